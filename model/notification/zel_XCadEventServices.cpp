// zel_XCadEvent: the bodies the system gives the CAD event interface (source
// unit "XCADEVN" in error reports): the change handler that brings the
// graphics of changed objects up to date and erases the entities of deleted
// ones, the 3D key test, the drawing file change, the assignment of the
// selected objects through the command system, and the services on the
// host's selection. The object model installs them at start-up.

#include "zel_XCadEvent.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "engine/registry.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <string>

namespace {

const char* const kUnit = "XCADEVN";

template <class F>
void guarded(int32_t line, F&& work)
{
    try {
        work();
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, kUnit, line);
    } catch (...) {
        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUnit, line);
    }
}

zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}

// Whether a graphic change resets calculated values: read once per process,
// on unless "OFF".
bool resetsCalculatedValues()
{
    static std::once_flag once;
    static bool reset = true;
    std::call_once(once, [] { reset = settings::LmcResetCalcPropsOnGraphicChange.on(); });
    return reset;
}

bool changeHandler(zel_XCadEvent& /*event*/, const vc_Collection<vc_LinkAction>& /*links*/,
                   const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& /*actions*/,
                   const vc_Collection<vc_DeleteAction>& deletes)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    if (!context.currentDrawing() || !project)
        return false;
    zel_XCadEvent* cad = host();
    if (cad) {
        cad->beginBatch();
        cad->lockHostInterface();
    }
    try {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        vc_Collection<zel_PropertyObject> changed;
        for (uint32_t i = 0; i < changes.count(); ++i) {
            guarded(1798, [&] {
                const vc_ChangeAction* change = changes.at(i);
                zel_PropertyObject* object = change->object();
                if (!object || !db->isValidObject(object, true))
                    return;
                if (changed.indexOf(object) < 0)
                    changed.append(object);
                if (object == project && std::string(object->type().asChar()) == "Project" &&
                    change->propertyName().compare(vc_String(L"ATTEXCHANGE"), 1) == 0 && cad)
                    cad->attributeExchangeChanged();
            });
        }
        if (!vc_Environment::isCalcAlways() && resetsCalculatedValues()) {
            vc_SSPCollection<zel_PropertyObject> done;
            for (uint32_t i = 0; i < changed.count(); ++i) {
                guarded(1828, [&] {
                    if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(changed.at(i)))
                        if (zel_ObjectWithGraphic* owner = graphic->graphicObject())
                            owner->recalculate(done, false, true, false);
                });
            }
        }
        vc_Collection<zel_PropertyObject>* updateList = ow_UtilityContext::instance().graphicRefreshList();
        const auto putOnUpdateList = [&](zel_PropertyObject* object) {
            if (updateList && updateList->indexOf(object) < 0)
                updateList->append(object);
        };
        for (uint32_t i = 0; i < changed.count(); ++i) {
            guarded(1856, [&] {
                zel_PropertyObject* object = changed.at(i);
                if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
                    owner->markObjectGraphicsForUpdate(true);
                    owner->updateObjectGraphics();
                    putOnUpdateList(owner);
                } else if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object)) {
                    zel_ObjectWithGraphic* owner = graphic->graphicObject();
                    if (changed.indexOf(owner) < 0)
                        graphic->updateInDrawing();
                    putOnUpdateList(graphic);
                }
            });
        }
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        for (uint32_t i = 0; i < deletes.count(); ++i) {
            guarded(1874, [&] {
                const vc_DeleteAction* deletion = deletes.at(i);
                if (deletion->loidText().isEmpty() || !entities)
                    return;
                const zel_UcTokenString handles(zel_UcString(deletion->handles().asWChar()), zel_UcString(L";"));
                entities->eraseDeletedGraphics(zel_UcString(deletion->loidText().asWChar()), handles);
            });
        }
    } catch (...) {
        reportCaughtException(kUnit, 1880);
    }
    if (cad) {
        cad->unlockHostInterface();
        cad->endBatch();
    }
    return true;
}

bool threeDimensionalKeyActive(zel_XCadEvent& /*event*/)
{
    if (!ow_GlobalContext::instance().currentDrawing())
        return false;
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (!keys)
        return false;
    for (uint32_t i = 0; i < keys->count(); ++i)
        if (keys->at(i) && keys->at(i)->getReality() == 0)
            return true;
    return false;
}

void drawingFileChanged(zel_XCadEvent& /*event*/, const zel_UcString& fileName)
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing)
        return;
    drawing->setName(fileName);
    drawing->updateFileInfo();
    if (vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection())
        drawing->setGraphicKeys(*keys);
    drawing->setDbName(zel_String(getDatabaseMgr()->getDatabase()->projectDbName().asWChar()));
}

void assignSelectedObjects(zel_XCadEvent& event, zel_PropertyObject* target)
{
    zel_XCadEvent* cad = host();
    vc_Collection<zel_PropertyObject> selected;
    if (cad && cad->selectObjects(zel_UcString(zel_LangInterface::langStr(vc_String(L"ASK_OBJECTS")).asWChar()))) {
        zel_UcString worldObjects(L"zel_WorldObject");
        vc_Collection<zel_UcString> names;
        names.append(&worldObjects);
        event.selectedObjectsOfTypes(names, selected);
        names.clear();
    }
    if (selected.count() == 0)
        return;
    event.progressStart(zel_UcString(zel_LangInterface::langStr(vc_String(L"ACAD_CMDS_0174")).asWChar()), 0,
                        int(selected.count()));
    const bool quintar = settings::Quintar.on();
    ow_KernelState& kernel = ow_KernelState::instance();
    for (uint32_t i = 0; i < selected.count(); ++i) {
        if (quintar)
            kernel.setInteractiveSelection(true);
        if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
            commands->assignAll(target, selected.at(i));
        kernel.setInteractiveSelection(false);
        event.progressSet(int(i + 1));
    }
    cad->finishCommand();
    event.progressEnd();
}

// Whether the object is an instance of the named persistent class (or of a
// class derived from it); false for a name the binding does not know.
bool isInstanceOf(zel_PersistentObject* object, const std::wstring& className)
{
    PClass* cls = odb::findClass(std::string(vc_String(className.c_str()).asChar()));
    return cls != nullptr && object->is_instance_of(cls, 1);
}

// The plant object that owns a CAD-side object: an object graphic's object,
// null for other CAD-side objects.
zel_ObjectWithGraphic* ownerOf(zel_XCadObject* cadObject)
{
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(cadObject);
    return graphic ? graphic->graphicObject() : nullptr;
}

struct InstallBodies {
    InstallBodies()
    {
        zel_XCadEvent::SystemBodies bodies;
        bodies.update = &changeHandler;
        bodies.is3dKeyActive = &threeDimensionalKeyActive;
        bodies.drawingFileChanged = &drawingFileChanged;
        bodies.assignSelectedObjects = &assignSelectedObjects;
        zel_XCadEvent::setSystemBodies(bodies);
    }
};

}  // namespace

vc_Collection<zel_PropertyObject>* ow_UtilityContext::graphicRefreshList() const
{
    // Program-wide, never destroyed; the graphic update command works it off.
    static auto* list = new vc_Collection<zel_PropertyObject>();
    return list;
}

vc_Collection<zel_PropertyObject>* ow_UtilityContext::updatedObjects() const
{
    // Program-wide, never destroyed: the graphics update appends what it refreshed.
    static auto* list = new vc_Collection<zel_PropertyObject>();
    return list;
}

void zel_installCadEventBodies()
{
    static InstallBodies installed;
}

void zel_XCadEvent::selectedObjectsOfTypes(const vc_Collection<zel_UcString>& classNames,
                                           vc_Collection<zel_PropertyObject>& result)
{
    vc_Collection<zel_PersistentObject> selection;
    selectedObjects(selection);
    for (uint32_t i = 0; i < selection.count(); ++i) {
        zel_PersistentObject* selected = selection.at(i);
        for (uint32_t n = 0; n < classNames.count(); ++n) {
            const std::wstring name = classNames.at(n)->asWChar();
            zel_PropertyObject* match = nullptr;
            if (auto* cadObject = dynamic_cast<zel_XCadObject*>(selected)) {
                zel_ObjectWithGraphic* owner = ownerOf(cadObject);
                if (owner && isInstanceOf(owner, name))
                    match = owner;
            } else if (isInstanceOf(selected, name)) {
                match = dynamic_cast<zel_PropertyObject*>(selected);
            }
            if (!match)
                continue;
            if (result.indexOf(match) < 0)
                result.append(match);
            break;
        }
    }
}

void zel_XCadEvent::selectedPlantObjects(vc_Collection<zel_PropertyObject>& result)
{
    vc_Collection<zel_PersistentObject> selection;
    selectedObjects(selection);
    for (uint32_t i = 0; i < selection.count(); ++i)
        if (auto* cadObject = dynamic_cast<zel_XCadObject*>(selection.at(i)))
            if (zel_ObjectWithGraphic* owner = ownerOf(cadObject); owner && result.indexOf(owner) < 0)
                result.append(owner);
}

void zel_XCadEvent::selectedCadObjects(vc_Collection<zel_XCadObject>& result)
{
    vc_Collection<zel_PersistentObject> selection;
    selectedObjects(selection);
    for (uint32_t i = 0; i < selection.count(); ++i)
        if (auto* cadObject = dynamic_cast<zel_XCadObject*>(selection.at(i)))
            result.append(cadObject);
}

zel_CadDrawing* zel_XCadEvent::drawingByName(const zel_UcString& name)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return nullptr;
    vc_Collection<zel_PropertyObject> drawings;
    project->collectSubObjectsBySpec(drawings, ow_LinkKind::STRUCTURE, zel_TokenString(zel_String("CadDrawing"), ";"),
                                     zel_TokenString());
    const std::wstring wanted = vc_upper(name.asWChar());
    for (uint32_t i = 0; i < drawings.count(); ++i)
        if (auto* drawing = dynamic_cast<zel_CadDrawing*>(drawings.at(i)))
            if (vc_upper(drawing->name().asWChar()) == wanted)
                return drawing;
    return nullptr;
}

zel_CadHostDialogScope::zel_CadHostDialogScope()
{
    if (zel_XCadEvent* cad = host())
        m_token = cad->beginDialogScope();
}

zel_CadHostDialogScope::~zel_CadHostDialogScope()
{
    if (m_token)
        if (zel_XCadEvent* cad = host())
            cad->endDialogScope(m_token);
    m_token = nullptr;
}

zel_HostInterfaceLock::zel_HostInterfaceLock() : m_host(host())
{
    if (m_host)
        m_host->lockHostInterface();
}

zel_HostInterfaceLock::~zel_HostInterfaceLock()
{
    if (m_host)
        m_host->unlockHostInterface();
}

namespace {

// How many modal runs are open: the host window is disabled by the first and enabled by the end of the
// last, so that a dialog opened from a dialog does not give the host back its window too early.
int g_openModalRuns = 0;

}  // namespace

zel_HostModalRun::zel_HostModalRun() : m_host(host())
{
    if (!m_host)
        return;
    m_window = reinterpret_cast<void*>(m_host->mainWindowHandle());
    if (g_openModalRuns++ == 0)
        m_host->enableHostWindow(m_window, 1);
}

zel_HostModalRun::~zel_HostModalRun()
{
    if (m_host && --g_openModalRuns == 0)
        m_host->enableHostWindow(m_window, 0);
}
