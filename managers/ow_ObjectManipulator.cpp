// ow_ObjectManipulator: recording what a drawing command did to CAD-side
// objects, and bringing the database in line at the end of the command.

#include "ow_ObjectManipulator.h"

#include "CadEntityInterface.h"
#include "ObjectListHolder.h"
#include "ObjectPairMap.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kManipulatorUnit[] = "OOBJMANI";

ow_Database& manipulatorDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

bool isValid(const zel_PersistentObject* object)
{
    return object && manipulatorDatabase().isValidObject(object, false) && object->checkPersistent();
}

struct TextFields : zel_XPropertyText {
    static constexpr auto graphic = &TextFields::pObjGra;
};

struct MarkerFields : zel_XConnectionMarker {
    static constexpr auto graphic = &MarkerFields::pObjectGraphic;
};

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

bool ow_ObjectManipulator::objectModified(zel_PropertyObject* object)
{
    if (!isValid(object))
        return false;
    ow_model::guardAccess(object, kManipulatorUnit, __LINE__, [&] {
        if (dynamic_cast<zel_XObjectGraphic*>(object)) {
            m_changedGraphics.appendIfAbsent(object);
            if (zel_ObjectWithGraphic* owner = ownerOf(object))
                ObjectListHolder::objectList().appendIfAbsent(owner);
        }
        if (dynamic_cast<zel_XPropertyText*>(object))
            m_propertyTexts.appendIfAbsent(object);
    });
    return true;
}

bool ow_ObjectManipulator::objectErased(zel_PropertyObject* object)
{
    if (!m_enabled || !isValid(object))
        return false;
    if (dynamic_cast<zel_XPropertyText*>(object)) {
        zel_XObjectGraphic* graphic = graphicOf(object);
        if (!graphic)
            return false;
        m_erasedObjects.appendIfAbsent(graphic);
        return true;
    }
    if (dynamic_cast<zel_XConnectionMarker*>(object) || dynamic_cast<zel_XObjectGraphic*>(object)) {
        m_erasedObjects.appendIfAbsent(object);
        return true;
    }
    return false;
}

bool ow_ObjectManipulator::objectDeleted(zel_PropertyObject* object)
{
    if (!isValid(object))
        return false;
    zel_PropertyObject* graphic = object;
    if (dynamic_cast<zel_XPropertyText*>(object) || dynamic_cast<zel_XConnectionMarker*>(object)) {
        zel_XObjectGraphic* own = graphicOf(object);
        if (!isValid(own)) {
            // A detail whose graphic is gone goes at once.
            delete object;
            return false;
        }
        graphic = own;
    }
    for (std::uint32_t i = m_sources.count(); i-- > 0;)
        if (m_sources.at(i) == graphic || m_sources.at(i) == object) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
            warnUser(L"SYSWARNING_OBJDELETED");
        }
    if (dynamic_cast<zel_XObjectGraphic*>(graphic) && ownerOf(graphic)) {
        m_erasedObjects.appendIfAbsent(graphic);
        return true;
    }
    return false;
}

bool ow_ObjectManipulator::graphicChanged(zel_PropertyObject* graphic)
{
    if (!isValid(graphic))
        return false;
    auto* cad = dynamic_cast<zel_XCadObject*>(graphic);
    if (CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface(); cad && entities) {
        zel_UcString handle;
        cad->getHandle(handle);
        if (handle.length() > 0 && entities->entityExists(handle) == 0)
            return false;
    }
    m_touchedGraphics.appendIfAbsent(graphic);
    return true;
}

bool ow_ObjectManipulator::addPropertyText(zel_PropertyObject* text)
{
    if (!text)
        return false;
    m_propertyTexts.appendIfAbsent(text);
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
                ow_model::guardAccess(nullptr, kManipulatorUnit, __LINE__, [&] { basket->dropDeletePools(restore, kind); });
            restore.clear();
        }
        if (!processErased())
            return false;
        purgeInvalid();
        if (m_sources.count() > 0 && !copyStep(flag))
            return false;
        checkErasedEntities();
        ObjectListHolder::objectList().clear();
        m_restoreList[0].clear();
        m_restoreList[1].clear();
        m_touchedGraphics.clear();
        m_handledGraphics.clear();
        if (CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface())
            entities->finishUpdate();
        return true;
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, kManipulatorUnit, __LINE__);
    }
    return false;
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
        if (!isValid(object))
            continue;
        if (dynamic_cast<zel_XConnectionMarker*>(object) || dynamic_cast<zel_XPropertyText*>(object)) {
            details.append(object);
            set.erase(set.begin() + std::ptrdiff_t(i));
            continue;
        }
        zel_ObjectWithGraphic* owner = ownerOf(object);
        if (!owner || dynamic_cast<zel_CadDrawing*>(owner))
            continue;
        ow_model::guardAccess(owner, kManipulatorUnit, __LINE__, [&] {
            vc_Collection<zel_XObjectGraphic> graphics;
            owner->getObjectGraphics(graphics);
            bool remains = false;
            for (std::uint32_t g = 0; g < graphics.count() && !remains; ++g)
                remains = !inSet(graphics.at(g));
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
        if (!isValid(m_sources.at(i))) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
        }
    for (std::uint32_t i = m_copies.count(); i-- > 0;)
        if (!isValid(m_copies.at(i))) {
            m_sources.removeAt(i);
            m_copies.removeAt(i);
        }
    for (auto* list : {&m_propertyTexts, &m_changedGraphics, &m_touchedGraphics})
        for (std::uint32_t i = list->count(); i-- > 0;)
            if (!isValid(list->at(i)))
                list->removeAt(i);
}

bool ow_ObjectManipulator::checkErasedEntities()
{
    // The scan of the drawing for entities that are gone needs the host's
    // entities; without them there is nothing to compare.
    if (!ow_GlobalContext::instance().currentDrawing() || !m_erasedCheckPending ||
        !ow_UtilityContext::instance().cadEntityInterface())
        return true;
    m_erasedCheckPending = false;
    return true;
}

void ow_ObjectManipulator::updateTouchedConnections()
{
    if (!ow_GlobalContext::instance().currentDrawing() || !host())
        return;
    m_touchedGraphics.clear();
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
        vc_Collection<zel_PropertyObject> owners;
        for (std::uint32_t i = 0; i < m_sources.count(); ++i) {
            auto* source = dynamic_cast<zel_PropertyObject*>(m_sources.at(i));
            if (!source || dynamic_cast<zel_XPropertyText*>(source))
                continue;
            zel_ObjectWithGraphic* owner = ownerOf(source);
            if (owner && !dynamic_cast<zel_CadDrawing*>(owner))
                owners.appendIfAbsent(owner);
        }
        bool chosen = false;
        {
            zel_ReportScope scope;
            chosen = scope && scope->chooseCopyObjects(owners, objectsToCopy, options, flag, skipSet);
        }
        if (!chosen) {
            // The copy is refused: the CAD-side copies go, the host takes its command back.
            for (std::uint32_t i = m_copies.count(); i-- > 0;)
                if (isValid(m_copies.at(i)))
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
        progress->cad->progressSet(static_cast<int>(progress->share * (progress->block + double(position + 1) / count)));
}

}  // namespace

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
    // Connection markers last: they re-link to the copies of their graphics.
    const std::uint32_t total = blockCopies.count();
    for (std::uint32_t i = 0, visited = 0; visited < total; ++visited) {
        if (dynamic_cast<zel_XConnectionMarker*>(blockCopies.at(i))) {
            blockSources.append(blockSources.removeAt(i));
            blockCopies.append(blockCopies.removeAt(i));
        } else {
            ++i;
        }
    }
    ObjectPairMap pairs(blockSources, blockCopies);
    pairs.setSkipSet(skipSet);
    ManipulatorBlockProgress progress{host(), share, block};
    zel_ObjectCopier::relink(pairs, &reportManipulatorBlockProgress, &progress);
    vc_Collection<zel_PersistentObject> made;
    made.appendAll(pairs.seconds());
    if (!options.isEmpty()) {
        zel_ObjectCopier::deleteRevisionCopies(made, options);
        purgeInvalid();
    }
    for (std::uint32_t i = 0; i < made.count(); ++i)
        if (auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(made.at(i)))
            ObjectListHolder::objectList().appendIfAbsent(withGraphic);
}
