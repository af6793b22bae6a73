// The object's graphics: its object graphics and layout graphics with their back links, the drawings that
// show it, adding, removing and moving graphics together with their connection markers, the update marks,
// the graphics notice and the copy of an object's contents.

#include "zel_ObjectWithGraphic.h"

#include "CadEntityInterface.h"
#include "GraphicDefinitionFiles.h"
#include "ObjectEvalUtil.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "win_codepage.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Point.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kUnit = "OBJWGRA";
constexpr int kLayoutLink = 0x800;
constexpr int kMarkerLink = 0x400;
constexpr uint32_t kNoGraphicBit = 0x08;
constexpr o_4b kForceRedraw = 0x200;
constexpr int kText = 3;
constexpr int kLayout = 4;

// The language text of the key with this unit and the line, to the error manager (when one is registered).
void reportGraphicsKey(const wchar_t* key, int line)
{
    zel_ReportScope scope(true);
    if (!scope)
        return;
    const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr() + L"  ( " + vc_String(kUnit).wstr() +
                              L" / " + std::to_wstring(line) + L" )";
    scope->report(zel_UcString(text.c_str()));
}

bool isTextOrLayout(int reality)
{
    return reality == kText || reality == kLayout;
}

// Whether an object is recalculated when a graphic of it joined its drawing: not while the clipboard copies
// or pastes, not during a check run (unless the check run's switch lets changes through), and only for an
// object that counts for the part lists of the current project.
bool recalculatesOnNewGraphic(zel_ObjectWithGraphic* object)
{
    const ow_KernelState& state = ow_KernelState::instance();
    if (state.isPasting() || (state.isCheckRun() && !state.isCheckRunOverride()))
        return false;
    ObjectEvalUtil evaluation;
    return evaluation.isCountable(ow_GlobalContext::instance().currentProject(), object);
}

}  // namespace

// --- object graphics -----------------------------------------------------------------------------------------

void zel_ObjectWithGraphic::getObjectGraphics(vc_Collection<zel_XObjectGraphic>& graphics)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>())
                graphics.append(graphic);
        });
}

void zel_ObjectWithGraphic::addObjectGraphic(zel_XObjectGraphic* graphic)
{
    if (!graphic || !prepareChange() || !graphic->prepareChange())
        return;
    noteGraphicsChanged(true);
    if (zel_ObjectWithGraphic* previous = graphic->graphicObject(); previous && previous->prepareChange()) {
        zel_ChangeNotices::current()->linkRemoved(previous, graphic, ow_LinkKind::GRAPHIC);
        previous->pObjGraphics.remove(graphic);
        previous->noteChangeDone();
    }
    zel_ChangeNotices::current()->linkAdded(this, graphic, ow_LinkKind::GRAPHIC);
    if (!pObjGraphics.contains(graphic))
        pObjGraphics.add(graphic);
    if (!graphic->graphicEntry())
        chooseEntryForGraphic(graphic);
    if (graphic->applyLayerSettings() && recalculatesOnNewGraphic(this)) {
        vc_SSPCollection<zel_PropertyObject> done;
        recalculate(done, true, true, true);
    }
    noteChangeDone();
    graphic->noteChangeDone();
}

bool zel_ObjectWithGraphic::removeObjectGraphic(zel_XObjectGraphic* graphic, vc_Collection<vc_LinkAction>* actions)
{
    if (!graphic || !prepareChange() || !graphic->prepareChange() || graphic->graphicObject() != this)
        return false;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = markers.at(i);
            zel_ConnectionPoint* point = marker->getConnectionPoint();
            if (!point)
                return;
            point->removeMarker(marker);
            if (actions)
                actions->append(new vc_LinkAction(point, marker, kMarkerLink, 1));
        });
    zel_ChangeNotices::current()->linkRemoved(this, graphic, ow_LinkKind::GRAPHIC);
    pObjGraphics.remove(graphic);
    noteGraphicsChanged(true);
    noteChangeDone();
    graphic->noteChangeDone();
    return pObjGraphics.is_empty();
}

int zel_ObjectWithGraphic::moveObjectGraphic(zel_XObjectGraphic* graphic, zel_ObjectWithGraphic* target, int)
{
    if (!graphic || !target || !prepareChange())
        return 1;
    // The target and the graphic are asked before anything leaves this object: a graphic taken away here and
    // then refused there would belong to nobody.
    if (!target->prepareChange() || !graphic->prepareChange()) {
        noteChangeDone();
        return 1;
    }
    const bool wasOwn = graphic->graphicObject() == this;
    zel_ChangeNotices::current()->linkRemoved(this, graphic, ow_LinkKind::GRAPHIC);
    pObjGraphics.remove(graphic);
    target->addObjectGraphic(graphic);
    if (graphic->graphicObject() != target) {
        // The target did not take it after all: the graphic stays where it was.
        if (wasOwn) {
            pObjGraphics.add(graphic);
            zel_ChangeNotices::current()->linkAdded(this, graphic, ow_LinkKind::GRAPHIC);
        }
        noteChangeDone();
        return 1;
    }
    try {
        if (ow_GraphicEntry* entry = graphic->graphicEntry()) {
            zel_GraphicEntry handle(entry, graphicEntryManager(), this);
            target->addGraphicEntry(&handle);
        }
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, this, kUnit, __LINE__);
    }
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XConnectionMarker* marker = markers.at(i);
            zel_ConnectionPoint* point = marker->getConnectionPoint();
            zel_ConnectionPoint* there =
                target->findConnectionPoint(zel_String(win::wideToUtf8(marker->name().asWChar()).c_str()));
            if (there && there == point)
                return;
            if (point)
                point->removeMarker(marker);
            if (point && !there) {
                {
                    ow_model::DefaultDatabaseSwitch inDatabase(target);
                    there = target->checkPersistent() ? new (PClassObject<zel_ConnectionPoint>::Pointer())
                                                            zel_ConnectionPoint(*point)
                                                      : new zel_ConnectionPoint(*point);
                }
                vc_Collection<zel_ConnectionPoint> partners;
                point->getConnectedPoints(partners);
                for (std::uint32_t j = 0; j < partners.count(); ++j)
                    there->connect(partners.at(j));
                target->addConnectionPoint(there);
            }
            if (there)
                marker->setConnectionPoint(there);
        });
    noteChangeDone();
    return 0;
}

void zel_ObjectWithGraphic::markObjectGraphicsForUpdate(bool pending)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>())
                graphic->setUpdatePending(pending);
        });
}

bool zel_ObjectWithGraphic::hasGraphicToUpdate()
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i) {
        bool pending = false;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            pending = graphic && graphic->isUpdatePending();
        });
        if (pending)
            return true;
    }
    return false;
}

int zel_ObjectWithGraphic::updateObjectGraphics()
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>())
                graphic->updateInDrawing();
        });
    return int(pObjGraphics.size());
}

bool zel_ObjectWithGraphic::isLastMainGraphic(zel_XObjectGraphic* graphic)
{
    auto isMain = [](zel_XObjectGraphic* candidate) {
        const int reality = candidate->reality();
        return reality != zel_GraphicKey::Text && reality != zel_GraphicKey::Layout;
    };
    // A graphic that cannot be read counts as none (reported), the given one as the others.
    bool counts = false;
    if (graphic)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] { counts = isMain(graphic); });
    if (!counts)
        return false;
    bool other = false;
    for (std::size_t i = 0; i < pObjGraphics.size() && !other; ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* candidate = pObjGraphics[i].as<zel_XObjectGraphic>();
            other = candidate && candidate != graphic && isMain(candidate);
        });
    return !other;
}

void zel_ObjectWithGraphic::highlightObjectGraphics()
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>())
                graphic->highlightEntities();
        });
}

zel_XObjectGraphic* zel_ObjectWithGraphic::insertGraphic(zel_GraphicEntry* entry, const zel_Point* point, double scaleX,
                                                         double scaleY, const zel_Angle* rotation)
{
    if (!prepareChange())
        return nullptr;
    zel_XObjectGraphic* graphic = nullptr;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host && entry && entry->entry()) {
        double x = scaleX;
        double y = scaleY;
        zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
        if (entry->graphicKey().getReality() == zel_GraphicKey::Symbol && !host->suppressesDrawingScale() && drawing) {
            x *= drawing->getCurrentScale();
            y *= drawing->getCurrentScale();
        }
        graphic = host->insertBlock(entry, entry->blockFileName(), this, point ? *point : zel_Point(),
                                    x * entry->scaleX(), y * entry->scaleY(), rotation ? *rotation : zel_Angle());
        if (graphic)
            graphic->writeProperties();
    }
    applyAssemblyRules(graphic, scaleX, false);
    noteChangeDone();
    return graphic;
}

zel_XObjectGraphic* zel_ObjectWithGraphic::placeDefaultGraphic()
{
    if (!prepareChange())
        return nullptr;
    zel_GraphicEntry* entry = findGraphicEntryForActiveKeys();
    if (!entry) {
        noteChangeDone();
        return nullptr;
    }
    zel_XObjectGraphic* graphic = nullptr;
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        graphic =
            host->insertBlock(entry, entry->blockFileName(), this, zel_Point(0.0, 0.0, 0.0), 1.0, 1.0, zel_Angle(0.0));
    applyAssemblyRules(graphic, 1.0, true);
    zel_GraphicEntry::deleteEntry(&entry);
    noteChangeDone();
    return graphic;
}

int zel_ObjectWithGraphic::refreshObjectGraphics()
{
    if (!ow_UtilityContext::instance().cadApplication())
        return 0;
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>())
                graphic->updatePropertyTexts();
        });
    return int(pObjGraphics.size());
}

bool zel_ObjectWithGraphic::canAddObjectGraphic(zel_XObjectGraphic* graphic)
{
    if (!prepareChange())
        return false;
    bool answer = graphic && !isTextOrLayout(graphic->reality());
    for (std::size_t i = 0; answer && i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* other = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (other && other != graphic && !isTextOrLayout(other->reality()))
                answer = false;
        });
    noteChangeDone();
    return answer;
}

zel_UcString zel_ObjectWithGraphic::getDrawingName()
{
    zel_UcString name;
    if (pObjGraphics.is_empty())
        return name;
    ow_model::guardAccess(this, kUnit, __LINE__, [&] {
        zel_XObjectGraphic* graphic = pObjGraphics[0].as<zel_XObjectGraphic>();
        zel_CadDrawing* drawing = graphic ? graphic->getDrawing() : nullptr;
        if (drawing)
            name = drawing->name();
    });
    return name;
}

void zel_ObjectWithGraphic::getDrawings(vc_Collection<zel_CadDrawing>& drawings)
{
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (zel_CadDrawing* drawing = graphic ? graphic->getDrawing() : nullptr)
                drawings.append(drawing);
        });
}

bool zel_ObjectWithGraphic::hasOtherGraphicAssignment(zel_XObjectGraphic* asking, const zel_TokenString& assignment)
{
    if (pObjGraphics.size() < 2 || std::strcmp(assignment.word(2).asChar(), "1") == 0)
        return false;
    const std::string property = assignment.word(1).asChar();
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i) {
        zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
        if (!graphic || graphic == asking)
            continue;
        ow_GraphicEntry* entry = graphic->graphicEntry();
        if (!entry)
            continue;
        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        for (std::uint32_t j = 0; j < assignments.count(); ++j) {
            zel_TokenString* other = assignments.at(j);
            if (other && property == other->word(1).asChar() && std::strcmp(other->word(2).asChar(), "1") != 0)
                return true;
        }
    }
    return false;
}

// --- layout graphics -----------------------------------------------------------------------------------------

int zel_ObjectWithGraphic::getLayoutGraphics(vc_Collection<zel_XLayoutGraphic>& graphics)
{
    return getLayoutGraphicsOfType(graphics, -1);
}

int zel_ObjectWithGraphic::getLayoutGraphicsOfType(vc_Collection<zel_XLayoutGraphic>& graphics, int layoutType)
{
    for (std::size_t i = 0; i < pLayoutGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XLayoutGraphic* graphic = pLayoutGraphics[i].as<zel_XLayoutGraphic>();
            if (graphic && (layoutType == -1 || graphic->getLayoutType() == layoutType))
                graphics.append(graphic);
        });
    return int(pLayoutGraphics.size());
}

void zel_ObjectWithGraphic::addLayoutGraphic(zel_XLayoutGraphic* graphic)
{
    if (!graphic || graphic->getViewportObject() == this || !prepareChange() || !graphic->prepareChange())
        return;
    if (zel_ObjectWithGraphic* previous = graphic->getViewportObject(); previous && previous->prepareChange()) {
        zel_ChangeNotices::current()->linkRemoved(previous, graphic, kLayoutLink);
        previous->pLayoutGraphics.remove(graphic);
        previous->noteChangeDone();
    }
    zel_ChangeNotices::current()->linkAdded(this, graphic, kLayoutLink);
    pLayoutGraphics.add(graphic);
    noteChangeDone();
    graphic->noteChangeDone();
}

bool zel_ObjectWithGraphic::removeLayoutGraphic(zel_XLayoutGraphic* graphic)
{
    if (!graphic || !prepareChange() || !graphic->prepareChange() || graphic->getViewportObject() != this)
        return false;
    zel_ChangeNotices::current()->linkRemoved(this, graphic, kLayoutLink);
    pLayoutGraphics.remove(graphic);
    noteChangeDone();
    graphic->noteChangeDone();
    return pLayoutGraphics.is_empty();
}

// --- graphics notice ---------------------------------------------------------------------------------------

namespace {

// Types whose graphics show their composite relatives: the parts below them, or the objects above them.
bool cascadesToParts(const char* type)
{
    for (const char* code : {"ZEL-TANK", "ZEL-PFIT", "ZEL-MWAY"})
        if (std::strcmp(type, code) == 0)
            return true;
    return false;
}
bool cascadesToOwners(const char* type)
{
    for (const char* code : {"ZEL-POLT", "ZEL-PFLG", "ZEL-PBND", "ZEL-PBRD", "ZEL-TCAP", "ZEL-TBDY"})
        if (std::strcmp(type, code) == 0)
            return true;
    return false;
}

}  // namespace

void zel_ObjectWithGraphic::noteGraphicsChanged(bool cascade)
{
    if (!ow_UtilityContext::instance().graphicRefreshOnChange())
        return;
    const bool hasGraphics = !pObjGraphics.is_empty();
    if (hasGraphics)
        prepareChange();
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (!graphic)
                return;
            graphic->setOption(kForceRedraw, true);
            zel_ChangeNotices::current()->propertyChanged(graphic, "dummy", "d1", "d2", 0);
        });
    if (hasGraphics)
        noteChangeDone();
    if (!cascade)
        return;
    const char* own = type().asChar();
    vc_Collection<zel_PropertyObject> relatives;
    if (cascadesToParts(own))
        collectSubObjectsBySpec(relatives, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    else if (cascadesToOwners(own))
        collectMajorObjectsBySpec(relatives, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    for (std::uint32_t i = 0; i < relatives.count(); ++i) {
        zel_PropertyObject* relative = relatives.at(i);
        if (relative && relative->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()))
            static_cast<zel_ObjectWithGraphic*>(relative)->noteGraphicsChanged(false);
    }
}

void zel_ObjectWithGraphic::sendGraphicHandles()
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return;
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>();
            if (!graphic)
                return;
            const zel_TokenString& handles = graphic->getHandles();
            const int count = handles.wordNumber();
            for (int w = 0; w < count; ++w) {
                const zel_String handle = handles.word(w);
                if (handle.length() > 0)
                    entities->linkEntity(zel_UcString(handle.asChar()), graphic);
            }
        });
}

// --- graphic entries and the copy of contents --------------------------------------------------------------

namespace zel_ObjectWithGraphicGraphics_cpp {

// The value text of the object's property; empty without one.
std::wstring propertyText(zel_PropertyObject* object, const wchar_t* name)
{
    const zel_OwnedProperty value{object, object->zel_PropertyObject::getProperty(zel_UcString(name))};
    return value ? std::wstring(value->value().asWChar()) : std::wstring();
}

}  // namespace zel_ObjectWithGraphicGraphics_cpp

void zel_ObjectWithGraphic::refreshDefinitionFileEntries(zel_ObjectWithGraphic& source)
{
    namespace here = zel_ObjectWithGraphicGraphics_cpp;
    GraphicDefinitionFiles* files = GraphicDefinitionFiles::installed();
    const std::wstring info = here::propertyText(&source, L"P_egdinfo");
    if (!files || info.empty())
        return;
    // "<path>;<time stamp>", or the path alone when the file had no stamp.
    const size_t semicolon = info.find(L';');
    const vc_String path(info.substr(0, semicolon).c_str());
    const std::wstring stored = semicolon == std::wstring::npos ? std::wstring() : info.substr(semicolon + 1);
    const std::wstring current = files->timeStamp(path).wstr();
    if (current.empty() || current == stored)
        return;
    // The entries read from the file carry a stamp; those of the default
    // object's own lines have none (unless their line gives one) and stay.
    for (std::size_t i = 0; i < source.pGraphicEntry.size();) {
        ow_GraphicEntry* entry = nullptr;
        ow_model::guardAccess(&source, kUnit, __LINE__, [&] { entry = source.pGraphicEntry[i].as<ow_GraphicEntry>(); });
        if (entry && !entry->definitionStamp().isEmpty() && source.unlinkGraphicEntry(entry) >= 0)
            continue;
        ++i;
    }
    files->read(path, &source);
    setPropertyText(vc_String("P_egdinfo"), vc_String(here::propertyText(&source, L"P_egdinfo").c_str()), false);
}

void zel_ObjectWithGraphic::copyContents(const zel_ObjectWithGraphic& source)
{
    if (&source == this || !prepareChange())
        return;
    zel_PropertyObject::copyContents(source);
    pWOptions = source.pWOptions;
    if (std::strcmp(pType.asChar(), "ZEL-CSET") == 0)
        pWOptions = o_4b(uint32_t(pWOptions) & ~kNoGraphicBit);
    auto& from = const_cast<zel_ObjectWithGraphic&>(source);
    if (from.objectState() == 0)
        refreshDefinitionFileEntries(from);
    pGraphicEntry.set_size_bytes(0);
    if (from.databaseName() == databaseName()) {
        for (std::size_t i = 0; i < source.pGraphicEntry.size(); ++i)
            pGraphicEntry.add(source.pGraphicEntry[i]);
    } else {
        ow_GraphicEntryManager* manager = graphicEntryManager();
        for (std::size_t i = 0; manager && i < source.pGraphicEntry.size(); ++i)
            ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                ow_GraphicEntry* entry = source.pGraphicEntry[i].as<ow_GraphicEntry>();
                if (!entry) {
                    // A link that leads nowhere is said and passed by; the copy goes on with the next entry.
                    reportGraphicsKey(L"GRAPHICENTRY_IS_NULL", __LINE__);
                    return;
                }
                if (ow_GraphicEntry* shared = manager->graphicEntryFor(entry))
                    pGraphicEntry.add(shared);
            });
    }
    if (ow_KernelState::instance().isCopying())
        takeOverCreationData(&source);
    noteChangeDone();
}
