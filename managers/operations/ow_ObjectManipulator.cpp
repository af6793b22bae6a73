// ow_ObjectManipulator: recording what a drawing command did to CAD-side
// objects, and bringing the database in line at the end of the command.

#include "ow_ObjectManipulator.h"

#include "CadEntityInterface.h"
#include "ConnectionServices.h"
#include "ObjectListHolder.h"
#include "ObjectPairMap.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "owu_AreaManager.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <typeinfo>
#include <vector>

namespace {

constexpr char kManipulatorUnit[] = "OOBJMANI";

ow_Database& manipulatorDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

// A valid object (the database manager's isValid) that is still persistent.
bool isValidPersistent(const zel_PersistentObject* object)
{
    return isValid(object) && object->checkPersistent();
}

struct TextFields : zel_XPropertyText {
    static constexpr auto graphic = &TextFields::pObjGra;
};

struct MarkerFields : zel_XConnectionMarker {
    static constexpr auto graphic = &MarkerFields::pObjectGraphic;
};

struct GraphicFields : zel_XObjectGraphic {
    static constexpr auto texts = &GraphicFields::pPropertyTexts;
};

// A graphic of reality TEXT or LAYOUT: it never makes its object a candidate
// for deletion nor a copy of it.
bool isTextOrLayout(zel_XObjectGraphic* graphic)
{
    const int reality = graphic->reality();
    return reality == zel_GraphicKey::Text || reality == zel_GraphicKey::Layout;
}

// Deletes one CAD-side object now: without sub objects, into a delete pool of
// kind 0, checking for order positions first.
void deleteNow(zel_PropertyObject* object)
{
    zel_ObjectDeleter deleter;
    deleter.deleteObject(object, 0, false, false, true);
}

CadEntityInterface* entities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

// Whether the entity of a CAD-side object is gone from the drawing: it has a
// handle and the host says no entity of that handle exists.
bool entityGone(zel_XCadObject* object, CadEntityInterface* cad)
{
    if (!cad)
        return false;
    zel_UcString handle;
    object->getHandle(handle);
    return handle.length() > 0 && cad->entityExists(handle) == 0;
}

void refreshInDrawing(zel_XCadObject* object, CadEntityInterface* cad)
{
    if (!cad)
        return;
    zel_UcString handle;
    if (object->getHandle(handle).length() > 0)
        cad->refreshEntity(object->getQualifiedHandle());
}

template <class T>
void graphicsAmong(const vc_Collection<T>& objects, vc_Collection<zel_XObjectGraphic>& graphics)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(objects.at(i)))
            graphics.appendIfAbsent(graphic);
}

// The process-wide guard of updateTouchedConnections against re-entry.
bool s_connectionUpdateRunning = false;

// The object graphic that a property text or a connection marker belongs
// to; the graphic itself for an object graphic.
zel_XObjectGraphic* graphicOf(zel_PropertyObject* object)
{
    zel_XObjectGraphic* graphic = nullptr;
    ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] {
        if (auto* own = dynamic_cast<zel_XObjectGraphic*>(object))
            graphic = own;
        else if (auto* text = dynamic_cast<zel_XPropertyText*>(object))
            graphic = (text->*TextFields::graphic).get();
        else if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object))
            graphic = (marker->*MarkerFields::graphic).get();
    });
    return graphic;
}

// The plant object behind a CAD-side object; null when there is none.
zel_ObjectWithGraphic* ownerOf(zel_PropertyObject* object)
{
    zel_XObjectGraphic* graphic = graphicOf(object);
    return graphic ? graphic->graphicObject() : nullptr;
}

void warnUser(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}

}  // namespace

namespace {
// The CAD-side objects below this layer reach addGraphicToUpdate through the global context.
struct InstallGraphicToUpdate {
    InstallGraphicToUpdate()
    {
        ow_GlobalContext::setGraphicToUpdateHook([](ow_ObjectManipulator& manipulator, zel_XObjectGraphic* graphic) {
            manipulator.addGraphicToUpdate(graphic);
        });
    }
} g_installGraphicToUpdate;
}  // namespace

ow_ObjectManipulator& ow_ObjectManipulator::instance()
{
    static ow_ObjectManipulator manipulator;
    return manipulator;
}

// --- state ----------------------------------------------------------------------------------------------------

void ow_ObjectManipulator::initialize()
{
    m_enabled = true;
    m_erasedCheckPending = false;
    m_resetCreator = false;
    m_shareConnectionMarkers = false;
    for (auto* list : {&m_propertyTexts, &m_changedGraphics, &m_touchedGraphics, &m_erasedObjects, &m_restoreList[0],
                       &m_restoreList[1], &m_handledGraphics})
        list->clear();
    m_copies.clear();
    m_sources.clear();
    m_deleteList = nullptr;
}

void ow_ObjectManipulator::reset()
{
    ObjectListHolder::objectList().clear();
    m_copies.clear();
    m_sources.clear();
    m_propertyTexts.clear();
    m_changedGraphics.clear();
    m_touchedGraphics.clear();
    m_erasedObjects.clear();
    m_erasedCheckPending = false;
}

bool ow_ObjectManipulator::requestErasedCheck()
{
    if (!m_enabled)
        return false;
    m_erasedCheckPending = true;
    return true;
}

void ow_ObjectManipulator::setCopyModes(bool resetCreator, bool shareConnectionMarkers)
{
    m_resetCreator = resetCreator;
    m_shareConnectionMarkers = shareConnectionMarkers;
}

// --- recording -----------------------------------------------------------------------------------------------

bool ow_ObjectManipulator::addCopyPair(zel_PersistentObject* source, zel_PersistentObject* copy)
{
    if (!source || !copy)
        return false;
    m_sources.append(source);
    m_copies.append(copy);
    return true;
}

zel_XCadObject* ow_ObjectManipulator::objectCopied(zel_XCadObject* source,
                                                   const vc_Collection<zel_UcString>& /*oldHandles*/,
                                                   const vc_Collection<zel_UcString>& newHandles, bool attach)
{
    if (!source || !m_enabled || !isValidPersistent(source))
        return nullptr;
    zel_XCadObject* copy = nullptr;
    ow_model::guardAccess(source, kManipulatorUnit, __LINE__, [&] {
        copy = source->copyForHandles(0, newHandles);
        if (!copy)
            return;
        zel_ObjectWithGraphic* owner = ownerOf(source);
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(copy);
        if (!attach && graphic && owner && std::strcmp(owner->type().asChar(), "CadDrawing") == 0) {
            // A copy of a drawing's own graphic (a frame, a title block) stays with the drawing.
            owner->addObjectGraphic(graphic);
            return;
        }
        addCopyPair(source, copy);
    });
    return copy;
}

bool ow_ObjectManipulator::objectModified(zel_PropertyObject* object)
{
    if (!isValidPersistent(object))
        return false;
    ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] {
        if (auto* cad = dynamic_cast<zel_XCadObject*>(object))
            cad->readProperties();
        if (dynamic_cast<zel_XObjectGraphic*>(object)) {
            m_changedGraphics.appendIfAbsent(object);
            if (zel_ObjectWithGraphic* owner = ownerOf(object))
                ObjectListHolder::objectList().appendIfAbsent(owner);
        }
        if (typeid(*object) == typeid(zel_XPropertyText)) {
            // The user's edit of the text goes into the shown property (or is undone where it may not).
            static_cast<zel_XPropertyText*>(object)->takeOverEditedText();
            m_propertyTexts.appendIfAbsent(object);
        }
    });
    return true;
}

bool ow_ObjectManipulator::objectErased(zel_PropertyObject* object)
{
    if (!m_enabled || !isValidPersistent(object))
        return false;
    bool recorded = false;
    ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] {
        if (dynamic_cast<zel_XPropertyText*>(object)) {
            if (zel_XObjectGraphic* graphic = graphicOf(object)) {
                m_erasedObjects.appendIfAbsent(graphic);
                recorded = true;
            }
            return;
        }
        if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object)) {
            recorded = true;
            // A marker inside its graphic's entity goes and comes with the graphic.
            if (marker->isSubGraphic())
                return;
            // A marker at the end of a line that is still drawn only loses its flow symbol.
            zel_XObjectGraphic* graphic = marker->objectGraphic();
            if (graphic && marker->getLineEnd() != 0 && graphic->checkEntities() && marker->resetLineFlowSymbol())
                return;
            m_erasedObjects.appendIfAbsent(object);
            return;
        }
        if (dynamic_cast<zel_XObjectGraphic*>(object)) {
            m_erasedObjects.appendIfAbsent(object);
            recorded = true;
        }
    });
    return recorded;
}

void ow_ObjectManipulator::dropPairsOf(const zel_PersistentObject* source, const zel_PersistentObject* alsoSource)
{
    for (std::uint32_t i = m_sources.count(); i-- > 0;)
        if (m_sources.at(i) == source || (alsoSource && m_sources.at(i) == alsoSource)) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
            warnUser(L"SYSWARNING_OBJDELETED");
        }
}

bool ow_ObjectManipulator::objectDeleted(zel_PropertyObject* object)
{
    if (!object || !manipulatorDatabase().isValidObject(object, true))
        return false;
    zel_PropertyObject* graphic = object;
    if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object)) {
        // A marker inside its graphic's entity, or one whose line only loses its flow symbol, stays.
        bool keep = false;
        ow_model::guardAccess(marker, kManipulatorUnit, __LINE__,
                              [&] { keep = marker->isSubGraphic() || marker->resetLineFlowSymbol(); });
        if (!keep)
            ow_model::guardAccess(marker, kManipulatorUnit, __LINE__, [&] { deleteNow(marker); });
        return true;
    }
    if (dynamic_cast<zel_XPropertyText*>(object)) {
        zel_XObjectGraphic* own = graphicOf(object);
        if (!own || !manipulatorDatabase().isValidObject(own, true)) {
            // A text whose graphic is gone goes at once, and so do the pairs of that graphic.
            ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] { deleteNow(object); });
            if (own)
                dropPairsOf(own, nullptr);
            return false;
        }
        graphic = own;
    }
    dropPairsOf(graphic, object);
    if (dynamic_cast<zel_XObjectGraphic*>(graphic) && ownerOf(graphic)) {
        m_erasedObjects.appendIfAbsent(graphic);
        return true;
    }
    return false;
}

bool ow_ObjectManipulator::graphicChanged(zel_PropertyObject* graphic)
{
    if (!isValidPersistent(graphic))
        return false;
    auto* cad = dynamic_cast<zel_XCadObject*>(graphic);
    if (cad && entityGone(cad, entities()))
        return false;
    m_touchedGraphics.appendIfAbsent(graphic);
    return true;
}

bool ow_ObjectManipulator::addGraphicToUpdate(zel_XObjectGraphic* graphic)
{
    return graphicChanged(graphic);
}

bool ow_ObjectManipulator::addPropertyText(zel_PropertyObject* text)
{
    if (!text)
        return false;
    m_propertyTexts.appendIfAbsent(text);
    return true;
}

bool ow_ObjectManipulator::entityReplaced(zel_PropertyObject* graphic, const zel_UcString& newHandle, bool restoreKind)
{
    if (!graphic || !graphic->checkPersistent())
        return false;
    if (!manipulatorDatabase().isValidObject(graphic, true)) {
        // Deleted meanwhile: the next processing takes it back out of the waste basket.
        m_restoreList[restoreKind ? 1 : 0].appendIfAbsent(graphic);
        return true;
    }
    auto* cad = dynamic_cast<zel_XCadObject*>(graphic);
    auto* marker = dynamic_cast<zel_XConnectionMarker*>(graphic);
    if (cad && !marker) {
        ow_model::guardAccess(graphic, kManipulatorUnit, __LINE__, [&] {
            zel_UcString oldHandle;
            cad->getHandle(oldHandle);
            cad->replaceHandle(oldHandle, newHandle);
            if (m_handledGraphics.indexOf(graphic) >= 0)
                return;
            m_handledGraphics.append(graphic);
            auto* objectGraphic = dynamic_cast<zel_XObjectGraphic*>(graphic);
            zel_ObjectWithGraphic* owner = objectGraphic ? objectGraphic->graphicObject() : nullptr;
            if (!owner)
                return;
            zel_XCadEvent* cadHost = host();
            if (objectGraphic->isParametric()) {
                if (cadHost)
                    cadHost->graphicChanged3d(objectGraphic);
                return;
            }
            // The markers of the old entity went with it; the host places new ones.
            vc_Collection<zel_XConnectionMarker> markers;
            objectGraphic->getConnectionMarkers(markers);
            if (markers.count() > 0) {
                vc_Collection<zel_PropertyObject> doomed;
                for (std::uint32_t i = 0; i < markers.count(); ++i)
                    doomed.append(markers.at(i));
                zel_ObjectDeleter deleter;
                deleter.deleteObjects(doomed, 0, false, false, true);
            }
            if (cadHost)
                cadHost->graphicChanged(owner, objectGraphic, oldHandle);
        });
    } else if (marker && marker->isSubGraphic()) {
        ow_model::guardAccess(marker, kManipulatorUnit, __LINE__, [&] { marker->updateSubGraphic(newHandle); });
    }
    if (dynamic_cast<zel_XObjectGraphic*>(graphic))
        m_changedGraphics.appendIfAbsent(graphic);
    return true;
}

// --- processing -------------------------------------------------------------------------------------------------

bool ow_ObjectManipulator::processEvents(bool flag)
{
    try {
        for (int kind = 0; kind < 2; ++kind) {
            vc_Collection<zel_PropertyObject>& restore = m_restoreList[kind];
            if (restore.count() == 0)
                continue;
            ow_Database& db = manipulatorDatabase();
            if (ow_WasteBasket* basket = db.wasteBasket(db.projectDbName()))
                ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__,
                                      [&] { basket->dropDeletePools(restore, kind); });
            restore.clear();
        }
        if (!processErased())
            return false;
        purgeInvalid();
        if (m_sources.count() > 0 && !copyStep(flag))
            return false;
        checkErasedEntities();
        refreshAfterEvents();
        ObjectListHolder::objectList().clear();
        m_restoreList[0].clear();
        m_restoreList[1].clear();
        m_touchedGraphics.clear();
        m_handledGraphics.clear();
        if (CadEntityInterface* cad = entities())
            ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__, [&] { cad->finishUpdate(); });
        return true;
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, kManipulatorUnit, __LINE__);
    }
    return false;
}

void ow_ObjectManipulator::refreshAfterEvents()
{
    // The graphics of the objects whose property texts changed.
    vc_Collection<zel_ObjectWithGraphic> textOwners;
    for (std::uint32_t i = 0; i < m_propertyTexts.count(); ++i)
        if (zel_ObjectWithGraphic* owner = ownerOf(m_propertyTexts.at(i)))
            textOwners.appendIfAbsent(owner);
    for (std::uint32_t i = 0; i < textOwners.count(); ++i)
        ow_model::guardAccess(textOwners.at(i), kManipulatorUnit, __LINE__,
                              [&] { textOwners.at(i)->updateObjectGraphics(); });

    vc_Collection<zel_PropertyObject> toRefresh;
    for (std::uint32_t i = 0; i < m_changedGraphics.count(); ++i)
        toRefresh.appendIfAbsent(m_changedGraphics.at(i));
    for (std::uint32_t i = 0; i < m_touchedGraphics.count(); ++i)
        toRefresh.appendIfAbsent(m_touchedGraphics.at(i));

    // Copies: their objects recalculate, their graphic values are read back, lines write theirs.
    vc_SSPCollection<zel_PropertyObject> recalculated;
    for (std::uint32_t i = 0; i < m_copies.count(); ++i) {
        auto* cad = dynamic_cast<zel_XCadObject*>(m_copies.at(i));
        if (!cad)
            continue;
        ow_model::guardAccess(cad, kManipulatorUnit, __LINE__, [&] {
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(cad))
                if (zel_ObjectWithGraphic* owner = graphic->graphicObject())
                    owner->recalculate(recalculated, true, true, true);
            cad->readProperties();
            if (dynamic_cast<zel_XConnection*>(cad))
                cad->writeProperties();
        });
    }
    for (std::uint32_t i = 0; i < toRefresh.count(); ++i) {
        auto* cad = dynamic_cast<zel_XCadObject*>(toRefresh.at(i));
        if (!cad)
            continue;
        ow_model::guardAccess(cad, kManipulatorUnit, __LINE__, [&] {
            cad->readProperties();
            if (dynamic_cast<zel_XConnection*>(cad))
                cad->writeProperties();
        });
    }

    // Areas and connections (the reset-creator copies stay where their objects are).
    if (!m_resetCreator) {
        zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
        owu_AreaManager* areas = ow_UtilityContext::instance().assignAreaService();
        vc_Collection<zel_XObjectGraphic> graphics;
        if (m_copies.count() == 0) {
            graphicsAmong(toRefresh, graphics);
            if (areas)
                ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__,
                                      [&] { areas->updateAreas(drawing, graphics, 0); });
            if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices())
                connections->updateGraphics(drawing, graphics, 0, 1);
        } else {
            graphicsAmong(m_copies, graphics);
            if (areas)
                ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__,
                                      [&] { areas->updateAreas(drawing, graphics, 1); });
            if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices())
                connections->updateGraphics(drawing, graphics, 1, 1);
        }
    }

    // The redrawing of the copies and of the changed graphics.
    CadEntityInterface* cad = entities();
    if (!cad)
        return;
    for (std::uint32_t i = 0; i < m_copies.count(); ++i) {
        zel_PersistentObject* copy = m_copies.at(i);
        if (!isValidPersistent(copy))
            continue;
        if (typeid(*copy) == typeid(zel_XObjectGraphic)) {
            auto* graphic = static_cast<zel_XObjectGraphic*>(copy);
            ow_model::guardAccess(graphic, kManipulatorUnit, __LINE__, [&] { refreshInDrawing(graphic, cad); });
        } else if (typeid(*copy) == typeid(zel_XPropertyText)) {
            // A copied text entity shows its source's value until it is written for its own object.
            auto* text = static_cast<zel_XPropertyText*>(copy);
            ow_model::guardAccess(text, kManipulatorUnit, __LINE__, [&] { text->updateTextInDrawing(); });
        }
    }
    for (std::uint32_t i = 0; i < toRefresh.count(); ++i)
        if (auto* object = dynamic_cast<zel_XCadObject*>(toRefresh.at(i)); object && isValidPersistent(object))
            ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] { refreshInDrawing(object, cad); });
}

bool ow_ObjectManipulator::processErased()
{
    std::vector<zel_PropertyObject*> set;
    for (std::uint32_t i = 0; i < m_erasedObjects.count(); ++i)
        set.push_back(m_erasedObjects.at(i));
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    m_erasedObjects.clear();
    m_touchedGraphics.clear();
    if (set.empty())
        return true;
    auto inSet = [&](const zel_PropertyObject* object) { return std::binary_search(set.begin(), set.end(), object); };
    vc_Collection<zel_PropertyObject> details;
    std::vector<zel_PropertyObject*> noted;
    for (std::size_t i = set.size(); i-- > 0;) {
        zel_PropertyObject* object = set[i];
        if (!isValidPersistent(object))
            continue;
        if (dynamic_cast<zel_XConnectionMarker*>(object) || dynamic_cast<zel_XPropertyText*>(object)) {
            details.append(object);
            set.erase(set.begin() + std::ptrdiff_t(i));
            continue;
        }
        auto* erased = dynamic_cast<zel_XObjectGraphic*>(object);
        if (!erased)
            continue;
        ow_model::guardAccess(erased, kManipulatorUnit, __LINE__, [&] {
            if (isTextOrLayout(erased))
                return;
            zel_ObjectWithGraphic* owner = erased->graphicObject();
            if (!owner || dynamic_cast<zel_CadDrawing*>(owner))
                return;
            vc_Collection<zel_XObjectGraphic> graphics;
            owner->getObjectGraphics(graphics);
            bool remains = false;
            for (std::uint32_t g = 0; g < graphics.count() && !remains; ++g)
                remains = !inSet(graphics.at(g)) && !isTextOrLayout(graphics.at(g));
            if (!remains)
                noted.push_back(owner);
        });
    }
    vc_Collection<zel_PropertyObject> approval;
    for (zel_PropertyObject* object : set)
        approval.append(object);
    for (zel_PropertyObject* owner : noted)
        approval.appendIfAbsent(owner);
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    const int32_t mode = utility.operationMode();
    utility.setOperationMode(2);
    bool approved = false;
    {
        zel_ReportScope scope;
        approved = scope && scope->approveDeletion(approval, m_deleteList);
    }
    if (!approved && approval.count() > 0) {
        if (zel_XCadEvent* cad = host())
            cad->undoCommand();
        utility.setOperationMode(mode);
        return false;
    }
    for (std::uint32_t i = 0; i < details.count(); ++i)
        objectDeleted(details.at(i));
    utility.setOperationMode(mode);
    return true;
}

void ow_ObjectManipulator::purgeInvalid()
{
    for (std::uint32_t i = m_sources.count(); i-- > 0;)
        if (!isValidPersistent(m_sources.at(i))) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
        }
    for (std::uint32_t i = m_copies.count(); i-- > 0;)
        if (!isValidPersistent(m_copies.at(i))) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
        }
    for (auto* list : {&m_propertyTexts, &m_changedGraphics, &m_touchedGraphics})
        for (std::uint32_t i = list->count(); i-- > 0;)
            if (!isValidPersistent(list->at(i)))
                list->removeAt(i);
}

bool ow_ObjectManipulator::checkErasedEntities()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    CadEntityInterface* cad = entities();
    if (!drawing || !m_erasedCheckPending || !cad)
        return true;
    vc_Collection<zel_XCadObject> objects;
    ow_model::guardAccess(drawing, kManipulatorUnit, __LINE__, [&] { drawing->getXCadObjects(objects); });
    vc_Collection<zel_XCadObject> gone;
    vc_Collection<zel_PropertyObject> noted;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!isValidPersistent(object))
            continue;
        ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] {
            if (!entityGone(object, cad))
                return;
            gone.append(object);
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object)) {
                zel_ObjectWithGraphic* owner = graphic->graphicObject();
                if (!owner || !isValidPersistent(owner) || m_handledGraphics.indexOf(graphic) >= 0)
                    return;
                if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices())
                    connections->disconnectGraphic(graphic);
                if (owner->isLastMainGraphic(graphic))
                    noted.appendIfAbsent(owner);
                else
                    noted.appendIfAbsent(graphic);
            } else if (dynamic_cast<zel_XPropertyText*>(object)) {
                if (zel_XObjectGraphic* graphic = graphicOf(object))
                    noted.appendIfAbsent(graphic);
            }
        });
    }
    for (std::uint32_t i = 0; i < gone.count(); ++i) {
        auto* marker = dynamic_cast<zel_XConnectionMarker*>(gone.at(i));
        if (!marker || !isValidPersistent(marker) || marker->isSubGraphic())
            continue;
        if (marker->getLineEnd() == 0) {
            noted.appendIfAbsent(marker);
            continue;
        }
        // A marker at a line end whose line is still drawn only loses its flow symbol.
        bool lineGone = false;
        ow_model::guardAccess(marker, kManipulatorUnit, __LINE__, [&] {
            zel_XObjectGraphic* line = marker->objectGraphic();
            lineGone = line && gone.indexOf(line) >= 0;
        });
        if (!lineGone)
            ow_model::guardAccess(marker, kManipulatorUnit, __LINE__, [&] { marker->resetLineFlowSymbol(); });
    }
    if (noted.count() > 0) {
        ow_UtilityContext& utility = ow_UtilityContext::instance();
        const int32_t mode = utility.operationMode();
        utility.setOperationMode(0);
        ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__, [&] {
            zel_ObjectDeleter deleter;
            deleter.deleteObjects(noted, 0, false, true, true);
        });
        utility.setOperationMode(mode);
        purgeInvalid();
    }
    m_erasedCheckPending = false;
    return true;
}

void ow_ObjectManipulator::updateTouchedConnections()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    const int32_t mode = ow_UtilityContext::instance().operationMode();
    if (!drawing || !host() || mode == 2 || mode == 0 || s_connectionUpdateRunning)
        return;
    s_connectionUpdateRunning = true;
    CadEntityInterface* cad = entities();
    vc_Collection<zel_XObjectGraphic> graphics;
    for (std::uint32_t i = 0; i < m_touchedGraphics.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(m_touchedGraphics.at(i));
        if (!graphic || !isValidPersistent(graphic))
            continue;
        ow_model::guardAccess(graphic, kManipulatorUnit, __LINE__, [&] {
            if (!entityGone(graphic, cad))
                graphics.append(graphic);
        });
    }
    try {
        if (ConnectionServices* connections = ow_UtilityContext::instance().connectionServices())
            connections->updateGraphics(drawing, graphics, 0, 1);
    } catch (...) {
        s_connectionUpdateRunning = false;
        throw;
    }
    m_touchedGraphics.clear();
    s_connectionUpdateRunning = false;
}

namespace {

// The owners of the current drawing's CAD-side objects that pass the test,
// each once, the last found first.
template <class Test>
void collectDrawingOwners(vc_Collection<zel_ObjectWithGraphic>& objects, Test passes)
{
    objects.clear();
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing)
        return;
    vc_Collection<zel_XCadObject> cadObjects;
    drawing->getXCadObjects(cadObjects);
    for (std::uint32_t i = 0; i < cadObjects.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(cadObjects.at(i));
        if (!graphic || !passes(graphic))
            continue;
        zel_ObjectWithGraphic* owner = graphic->graphicObject();
        if (owner && objects.indexOf(owner) < 0)
            objects.insertAt(0, owner);
    }
}

}  // namespace

void ow_ObjectManipulator::collectDrawingPlantObjects(vc_Collection<zel_ObjectWithGraphic>& objects)
{
    collectDrawingOwners(objects, [](zel_XObjectGraphic* graphic) {
        if (typeid(*graphic) != typeid(zel_XObjectGraphic))
            return false;
        const int reality = graphic->reality();
        return reality == zel_GraphicKey::Real3D || reality == zel_GraphicKey::Real2D ||
               reality == zel_GraphicKey::Symbol;
    });
}

void ow_ObjectManipulator::collectDrawingAreaOwners(vc_Collection<zel_ObjectWithGraphic>& objects)
{
    collectDrawingOwners(objects,
                         [](zel_XObjectGraphic* graphic) { return typeid(*graphic) == typeid(zel_XAssignArea); });
}

// --- the copy step ------------------------------------------------------------------------------------------------

int ow_ObjectManipulator::blockLength(const vc_Collection<zel_PersistentObject>& sources)
{
    const int pairs = static_cast<int>(sources.count());
    int length = 1;
    while (length < pairs && sources.at(std::uint32_t(length)) != sources.at(0))
        ++length;
    return length;
}

bool ow_ObjectManipulator::chooseCopies(bool flag, vc_Collection<zel_PropertyObject>& objectsToCopy, vc_String& options,
                                        vc_SSPCollection<zel_PersistentObject>& skipSet)
{
    // The plant objects behind the copied entities are offered; texts and
    // text or layout graphics never bring their object along.
    vc_Collection<zel_PropertyObject> owners;
    for (std::uint32_t i = 0; i < m_sources.count(); ++i) {
        auto* source = dynamic_cast<zel_PropertyObject*>(m_sources.at(i));
        if (!source || dynamic_cast<zel_XPropertyText*>(source))
            continue;
        ow_model::guardAccess(source, kManipulatorUnit, __LINE__, [&] {
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(source); graphic && isTextOrLayout(graphic))
                return;
            zel_ObjectWithGraphic* owner = ownerOf(source);
            if (owner && !dynamic_cast<zel_CadDrawing*>(owner))
                owners.appendIfAbsent(owner);
        });
    }
    zel_ReportScope scope;
    return scope && scope->chooseCopyObjects(owners, objectsToCopy, options, flag, skipSet);
}

bool ow_ObjectManipulator::copyStep(bool flag)
{
    const int pairs = static_cast<int>(m_sources.count());
    const int length = blockLength(m_sources);
    const int blocks = pairs / length;
    const double share = 100.0 / blocks;
    vc_Collection<zel_PropertyObject> objectsToCopy;
    vc_String options;
    vc_SSPCollection<zel_PersistentObject> skipSet;
    if (!m_resetCreator) {
        if (!chooseCopies(flag, objectsToCopy, options, skipSet)) {
            // The copy is refused: the CAD-side copies go, the host takes its command back.
            for (std::uint32_t i = m_copies.count(); i-- > 0;)
                if (isValidPersistent(m_copies.at(i)))
                    delete m_copies.at(i);
            m_copies.clear();
            if (zel_XCadEvent* cad = host())
                cad->undoCommand();
            return false;
        }
        for (std::uint32_t i = objectsToCopy.count(); i-- > 0;)
            if (m_sources.indexOf(objectsToCopy.at(i)) >= 0)
                objectsToCopy.removeAt(i);
    } else {
        options = L"resetCreator";
    }
    zel_XCadEvent* cad = host();
    if (cad)
        cad->progressStart(zel_UcString(zel_LangInterface::langStr(vc_String(L"INFO_COPY_PROGRESS")).asWChar()), 0,
                           100);
    for (int block = 0; block * length < pairs; ++block)
        copyBlock(block, length, share, objectsToCopy, options, skipSet);
    if (cad)
        cad->progressEnd();
    m_touchedGraphics.clear();
    return true;
}

namespace {

struct ManipulatorBlockProgress {
    zel_XCadEvent* cad;
    double share;
    int block;
};

void reportManipulatorBlockProgress(void* context, std::uint32_t position, std::uint32_t count)
{
    auto* progress = static_cast<ManipulatorBlockProgress*>(context);
    if (progress->cad && count > 0)
        progress->cad->progressSet(
            static_cast<int>(progress->share * (progress->block + double(position + 1) / count)));
}

}  // namespace

namespace {

// Moves the pairs whose copy is a connection marker to the end, in their order: markers re-link to the copies
// of their graphics.
void markersLast(vc_Collection<zel_PersistentObject>& sources, vc_Collection<zel_PersistentObject>& copies)
{
    const std::uint32_t total = copies.count();
    for (std::uint32_t i = 0, visited = 0; visited < total; ++visited) {
        if (dynamic_cast<zel_XConnectionMarker*>(copies.at(i))) {
            sources.append(sources.removeAt(i));
            copies.append(copies.removeAt(i));
        } else {
            ++i;
        }
    }
}

}  // namespace

void ow_ObjectManipulator::addSelfPairs(vc_Collection<zel_PersistentObject>& sources,
                                        vc_Collection<zel_PersistentObject>& copies)
{
    if (sources.count() == 0)
        return;
    auto* first = dynamic_cast<zel_XCadObject*>(sources.at(0));
    zel_ObjectWithGraphic* owner = first ? ownerOf(first) : nullptr;
    if (!owner)
        return;
    auto self = [&](zel_PersistentObject* object) {
        if (object && sources.indexOf(object) < 0) {
            sources.append(object);
            copies.append(object);
        }
    };
    auto selfWithPoints = [&](zel_PropertyObject* object) {
        self(object);
        if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
            vc_Collection<zel_ConnectionPoint> points;
            withGraphic->getConnectionPoints(points);
            for (std::uint32_t i = 0; i < points.count(); ++i)
                self(points.at(i));
        }
    };
    ow_model::guardAccess(owner, kManipulatorUnit, __LINE__, [&] {
        selfWithPoints(owner);
        vc_Collection<zel_PropertyObject> below;
        const zel_TypeNumberList none;
        owner->collectSubObjectsDeep(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, none, none, 0);
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i) != owner)
                selfWithPoints(below.at(i));
    });
    ow_model::guardAccess(first, kManipulatorUnit, __LINE__, [&] {
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(first)) {
            if (m_shareConnectionMarkers) {
                vc_Collection<zel_XConnectionMarker> markers;
                graphic->getConnectionMarkers(markers);
                for (std::uint32_t i = 0; i < markers.count(); ++i)
                    self(markers.at(i));
            }
            if (graphic->reality() != zel_GraphicKey::Text) {
                auto& texts = graphic->*GraphicFields::texts;
                for (std::size_t i = 0; i < texts.size(); ++i)
                    if (zel_XPropertyText* text = texts[i].template as<zel_XPropertyText>();
                        text && !text->isSubGraphic())
                        self(text);
            }
        } else if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(first)) {
            if (zel_XObjectGraphic* graphic = marker->objectGraphic()) {
                self(graphic);
                vc_Collection<zel_XConnectionMarker> markers;
                graphic->getConnectionMarkers(markers);
                for (std::uint32_t i = 0; i < markers.count(); ++i)
                    if (markers.at(i) != marker)
                        self(markers.at(i));
            }
        }
    });
    if (dynamic_cast<zel_XPropertyText*>(first)) {
        // The text's graphic gets a copy of its own, without entities: the host made those.
        try {
            if (zel_XObjectGraphic* graphic = graphicOf(first); graphic && sources.indexOf(graphic) < 0) {
                zel_PersistentObject* copy = nullptr;
                {
                    zel_CopySwitchScope switches;
                    switches.entityCopyOff();
                    copy = zel_ObjectCopier::storedCopy(graphic);
                }
                if (auto* cadCopy = dynamic_cast<zel_XCadObject*>(copy)) {
                    cadCopy->clearHandles();
                    sources.append(graphic);
                    copies.append(copy);
                }
            }
        } catch (...) {
            // A graphic that cannot be copied leaves the text with the original's graphic.
        }
    }
    markersLast(sources, copies);
}

void ow_ObjectManipulator::copyBlock(int block, int length, double share,
                                     vc_Collection<zel_PropertyObject>& objectsToCopy, const vc_String& options,
                                     vc_SSPCollection<zel_PersistentObject>& skipSet)
{
    vc_Collection<zel_PersistentObject> blockSources;
    vc_Collection<zel_PersistentObject> blockCopies;
    for (int i = block * length; i < (block + 1) * length && i < int(m_sources.count()); ++i) {
        blockSources.append(m_sources.at(std::uint32_t(i)));
        blockCopies.append(m_copies.at(std::uint32_t(i)));
    }
    if (!options.isEmpty())
        zel_ObjectCopier::removeRevisionObjects(objectsToCopy, options);
    // The plant objects chosen for the copy, once per block.
    for (std::uint32_t i = 0; i < objectsToCopy.count(); ++i) {
        zel_PropertyObject* object = objectsToCopy.at(i);
        if (zel_PersistentObject* copy = zel_ObjectCopier::storedCopy(object)) {
            if (!options.isEmpty())
                if (auto* target = dynamic_cast<zel_PropertyObject*>(copy))
                    zel_ObjectCopier::applyResetOptions(target, options);
            blockSources.append(object);
            blockCopies.append(copy);
        }
    }
    markersLast(blockSources, blockCopies);
    if (m_resetCreator)
        addSelfPairs(blockSources, blockCopies);
    ObjectPairMap pairs(blockSources, blockCopies);
    ManipulatorBlockProgress progress{host(), share, block};
    {
        zel_CopySwitchScope switches;
        if (std::wcsstr(options.asWChar(), L"skipMadeByObjs")) {
            switches.skipMadeByObjects();
            pairs.setSkipSet(skipSet);
        }
        // In reset-creator mode the copies keep the host's entities: no entity, and no property text the
        // host did not copy, is copied while re-linking.
        if (m_resetCreator) {
            switches.entityCopyOff();
            switches.textCopyOff();
        }
        zel_ObjectCopier::relink(pairs, &reportManipulatorBlockProgress, &progress);
    }
    // After a block the relink of copied graphics copies their texts again.
    ow_UtilityContext::instance().setSubObjectCopyEnabled(1);
    vc_Collection<zel_PersistentObject> made;
    made.appendAll(pairs.seconds());
    if (!options.isEmpty()) {
        zel_ObjectCopier::deleteRevisionCopies(made, options);
        purgeInvalid();
    }
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    for (std::uint32_t i = 0; i < made.count(); ++i) {
        zel_PersistentObject* copy = made.at(i);
        if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(copy))
            ObjectListHolder::objectList().appendIfAbsent(withGraphic);
        if (m_resetCreator && current)
            if (auto* cad = dynamic_cast<zel_XCadObject*>(copy); cad && blockSources.indexOf(cad) < 0)
                ow_model::guardAccess(cad, kManipulatorUnit, __LINE__, [&] { current->addXCadObject(cad); });
    }
}
