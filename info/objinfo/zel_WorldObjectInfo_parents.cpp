// The commands of plant objects on their place in the structure and their
// calculated values: editing a parent or another selected object, attaching
// objects to a parent, recalculating a subtree, clearing its change marks,
// and the MK list exchange.
#include "zel_WorldObjectInfo.h"

#include "PError.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_WiringHelper.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"
#include "zel_WorldObject.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace zel_WorldObjectInfo_parents_cpp {

constexpr const char* kUnit = "IWRLDOBJ";

// An access failure of one object: the key's text with the database's
// description, or with the caught error's call stack for any other failure.
void reportAccessFailure(const std::function<void()>& work, int line)
{
    try {
        work();
    } catch (const PError& error) {
        const std::wstring text = zel_LangInterface::langStr(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB")).wstr();
        reportCaughtDatabaseError(vc_String((text + L": " + vc_String(error.what()).wstr()).c_str()), kUnit, line);
    } catch (const std::exception&) {
        reportCaughtException(kUnit, line);
    }
}

zel_PropertyObject* propertyObjectAt(const vc_Collection<zel_PersistentObject>& rows, int position)
{
    if (position < 0 || static_cast<std::uint32_t>(position) >= rows.count())
        return nullptr;
    return dynamic_cast<zel_PropertyObject*>(rows.at(static_cast<std::uint32_t>(position)));
}

// The object opened for editing as itself: the pending offer to copy a
// parent's link (the link flag) is dropped first.
bool edit(zel_PropertyObject* object)
{
    ow_UtilityContext::instance().setLinkMode(0);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr && view->editObject(object, 0, 0);
}

// The object and everything below it by the kinds, in walk order, each once.
vc_Collection<zel_PropertyObject> withSubTree(zel_PropertyObject* object, const char* kinds)
{
    vc_Collection<zel_PropertyObject> list;
    list.append(object);
    object->collectObjectsByKeywords(list, "SUB", kinds, zel_TypeNumberList(), zel_TypeNumberList(), 0);
    return list;
}

// The MK list files below the default folder.
vc_String mkFile(const wchar_t* name)
{
    return vc_String((vc_Environment::defaultPath().wstr() + L"\\zel-et\\" + name).c_str());
}

}  // namespace zel_WorldObjectInfo_parents_cpp

namespace wpar = zel_WorldObjectInfo_parents_cpp;

void zel_WorldObjectInfo::editSelectedObject(VMenuItem& item)
{
    if (m_selected.count() == 0 || item.itemData() < 0 ||
        static_cast<std::uint32_t>(item.itemData()) >= m_selected.count())
        return;
    wpar::edit(m_selected.at(static_cast<std::uint32_t>(item.itemData())));
}

void zel_WorldObjectInfo::editParentAndUpdate(VMenuItem& item)
{
    zel_PropertyObject* parent = wpar::propertyObjectAt(m_majorRows, item.itemData());
    if (parent == nullptr)
        return;
    const unsigned char before = parent->lockCounter();
    wpar::edit(parent);
    // An unchanged parent leaves its sub objects as they are.
    if (parent->lockCounter() == before)
        return;
    wpar::reportAccessFailure(
        [parent] {
            vc_Collection<zel_PropertyObject> subs;
            parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            parent->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
            vc_SSPCollection<zel_PropertyObject> done;
            for (std::uint32_t i = 0; i < subs.count(); ++i) {
                zel_PropertyObject* sub = subs.at(i);
                wpar::reportAccessFailure(
                    [&done, sub] {
                        sub->recalculate(done, true, true, true);
                        if (auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(sub)) {
                            graphic->markObjectGraphicsForUpdate(true);
                            graphic->updateObjectGraphics();
                        }
                    },
                    1684);
            }
        },
        1688);
}

void zel_WorldObjectInfo::copyParentLink(VMenuItem& item)
{
    zel_PropertyObject* parent = wpar::propertyObjectAt(m_linkRows, item.itemData());
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (parent == nullptr || commands == nullptr || ow_UtilityContext::instance().cadApplication() == nullptr)
        return;
    // The assign-all command with the parent and no objects: the user picks
    // them in the CAD host.
    commands->assignAll(parent, nullptr);
}

void zel_WorldObjectInfo::recalculateAll(VMenuItem&)
{
    if (m_worldObject == nullptr || ow_GlobalContext::instance().currentProject() == nullptr)
        return;
    const bool calcAlways = vc_Environment::isCalcAlways();
    const bool onDemand = vc_Environment::useCalcOnDemand();
    giu_BusyPhase busy;
    auto wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
    wait->open();
    wait->restorePlacement(true);
    wait->setProgress(0, zel_LangInterface::langStr(vc_String(L"TITLE_MFCSEARCHDIALOG")));
    // The run's switch: values calculated on demand are calculated (once
    // each) and stored while it is set; every change of it starts a new run.
    ow_KernelState& kernel = ow_KernelState::instance();
    kernel.setOnDemandCalc(true);

    wpar::reportAccessFailure(
        [&] {
            const vc_Collection<zel_PropertyObject> list =
                wpar::withSubTree(m_worldObject, "STRUCTURE,PROJECT,COMPOSITE");
            const std::uint32_t count = list.count();
            const int passes = (calcAlways ? 0 : 1) + (onDemand ? 1 : 0);
            const double increment = count == 0 ? 0.0 : 15.0 / (double(count) * (passes > 1 ? 2 : 1));
            double progress = 0.0;
            const auto show = [&](std::uint32_t i) {
                wchar_t text[64];
                std::swprintf(text, 64, L"%u / %u", i + 1, count);
                wait->setProgress(static_cast<int>(progress), vc_String(text));
            };
            if (!calcAlways) {
                vc_SSPCollection<zel_PropertyObject> done;
                for (std::uint32_t i = 0; i < count; ++i) {
                    show(i);
                    zel_PropertyObject* object = list.at(i);
                    if (auto* world = dynamic_cast<zel_WorldObject*>(object)) {
                        wpar::reportAccessFailure(
                            [&done, world] {
                                world->setOptionBits(4, true);
                                world->recalculate(done, false, true, true);
                            },
                            4920);
                    }
                    progress += increment;
                }
            }
            if (onDemand) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    show(i);
                    zel_PropertyObject* object = list.at(i);
                    wpar::reportAccessFailure(
                        [object] {
                            vc_Collection<zel_Property> values;
                            object->getStoredProperties(values);
                            for (std::uint32_t k = 0; k < values.count(); ++k) {
                                zel_Property* value = values.at(k);
                                if (value->accessType() != 16)
                                    continue;
                                zel_OwnedProperty computed(object, zel_UcString(value->name().asChar()));
                            }
                            object->deletePropertyList(values);
                        },
                        4956);
                    progress += increment;
                }
            }
        },
        4960);

    wait->setProgress(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
    wait.reset();
    kernel.setOnDemandCalc(false);
}

void zel_WorldObjectInfo::clearModifyMarks(VMenuItem&)
{
    if (m_worldObject != nullptr)
        giu_WiringHelper().clearModificationMarks(m_worldObject);
}

void zel_WorldObjectInfo::exportMk(VMenuItem&)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (m_worldObject == nullptr || commands == nullptr)
        return;
    // The object and its subtree, each against the rules of its own type;
    // an object whose check could not run is not exported either.
    const int failures = commands->checkObjectTree(m_worldObject, wpar::mkFile(L"etchk30.chk"));
    if (failures != 0) {
        giu_consoleNotice(L"SYSWARNING_NO_MKL_EXPORT");
        return;
    }
    commands->runCommand("zel_MKExportCmd", m_worldObject, nullptr);
}

void zel_WorldObjectInfo::importMk(VMenuItem&)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (m_worldObject == nullptr)
        return;
    vc_Collection<zel_PropertyObject> subs;
    m_worldObject->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        if (subs.at(i)->type() == zel_String("ZEL-MCLI")) {
            giu_consoleNotice(L"SYSWARNING_NO_MKL_IMPORT");
            return;
        }
    }
    if (commands != nullptr)
        commands->runCommand("zel_MKImportCmd", m_worldObject, nullptr);
}
