// Source unit XCADOBJ: the origin of a CAD-side object's entities, its handle list and the operations that
// hand its entities to the CAD host. Each operation tests the interface it needs first; without a host it
// takes its branch without host, which only reads or changes the stored data.

#include "zel_XCadObject.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vskr_XRefData.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kCadEntitiesUnit = "XCADOBJ";
constexpr double kOriginTolerance = 0.0001;

CadEntityInterface* hostEntities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

zel_XCadEvent* hostApplication()
{
    return ow_UtilityContext::instance().cadApplication();
}

zel_CadDrawing* currentCadDrawing()
{
    return ow_GlobalContext::instance().currentDrawing();
}

// The words of a handle list as wide texts, in order.
std::vector<zel_UcString> handlesOf(const zel_TokenString& list)
{
    std::vector<zel_UcString> handles;
    for (int i = 0, n = list.wordNumber(); i < n; ++i)
        handles.emplace_back(list.word(i).asChar());
    return handles;
}

// Deletes the texts of a collection of handles and empties it.
void dropTexts(vc_Collection<zel_UcString>& texts)
{
    for (std::uint32_t i = 0; i < texts.count(); ++i)
        delete texts.at(i);
    texts.clear();
}

// The stored parts of object graphics and graphic entries, read the way a derived class may.
struct CadGraphicParts : zel_XObjectGraphic {
    static constexpr auto entry = &CadGraphicParts::pGraEntry;
    static constexpr auto texts = &CadGraphicParts::pPropertyTexts;
};
struct CadEntryParts : ow_GraphicEntry {
    static constexpr auto key = &CadEntryParts::pGraphicKey;
};

// An object graphic itself (not of a derived class) that shows only property
// texts: it has texts and a graphic entry of reality TEXT, and no entity of
// its own.
bool isTextOnlyGraphic(zel_XCadObject* object)
{
    if (object->whatSlot() != PClassObject<zel_XObjectGraphic>::Pointer())
        return false;
    // Asked while the object is still being built (a copy joins its drawing
    // from the base constructor), the stored class already names the object
    // graphic but the object is not one yet.
    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object);
    if (!graphic || (graphic->*CadGraphicParts::texts).size() == 0)
        return false;
    const Link<ow_GraphicEntry>& link = graphic->*CadGraphicParts::entry;
    ow_GraphicEntry* entry = link.is_null() ? nullptr : link.get();
    return entry && (entry->*CadEntryParts::key).getReality() == zel_GraphicKey::Text;
}

// After prepareChange (refused: 0), call for each handle in list order with
// the entity interface; the answer of the last call, 0 without handles or
// without the interface.
template <class Call>
int eachEntityUnderChange(zel_XCadObject& object, Call&& call)
{
    if (!object.prepareChange())
        return 0;
    int result = 0;
    if (CadEntityInterface* entities = hostEntities()) {
        for (const zel_UcString& handle : handlesOf(object.getHandles()))
            result = call(*entities, handle);
    }
    object.noteChangeDone();
    return result;
}

}  // namespace

// --- origin ----------------------------------------------------------------------------------------------

zel_Point& zel_XCadObject::getOrigin()
{
    if (!isOriginValid())
        updateOrigin();
    return pOrigin;
}

int zel_XCadObject::updateOrigin()
{
    zel_CadDrawing* current = currentCadDrawing();
    if (pDrawing.link() != PLink(current))
        return 1;
    zel_XCadEvent* host = hostApplication();
    CadEntityInterface* entities = hostEntities();
    if (!host || !entities || !current || pHandles.wordNumber() == 0)
        return 0;
    zel_Point point;
    if (entities->getInsertionPoint(zel_UcString(pHandles.word(0).asChar()), point)) {
        if (isOriginValid() && point == pOrigin)
            return 1;
        setOrigin(point);
        updateRasterPosition();
        return 2;
    }
    bool drawingClosed = false;
    if (host->hostKind() == 1) {
        zel_UcString open(L"YES");
        host->getVariable(0, zel_UcString(L"IS_DRAWING_OPEN"), open);
        drawingClosed = std::wcscmp(open.asWChar(), L"YES") != 0;
    }
    if (!drawingClosed)
        setOriginValid(false);
    return 0;
}

int zel_XCadObject::compareOrigin(zel_XCadObject* other)
{
    if (!other)
        return 1;
    if (other == this)
        return 0;
    if (!isOriginValid())
        updateOrigin();
    if (!other->isOriginValid())
        other->updateOrigin();
    return pOrigin.compare(other->pOrigin, kOriginTolerance);
}

int zel_XCadObject::compareOriginToPoint(const zel_Point& point)
{
    if (!isOriginValid())
        updateOrigin();
    return pOrigin.compare(point, kOriginTolerance);
}

int zel_XCadObject::getValidOrigin(zel_Point& point)
{
    if (!isOriginValid())
        return 0;
    point = pOrigin;
    return 1;
}

bool zel_XCadObject::getOriginInCurrentDrawing(zel_Point& point)
{
    point = pOrigin;
    zel_XCadEvent* host = hostApplication();
    zel_CadDrawing* current = currentCadDrawing();
    if (pDrawing.is_null() || !host || !current || pDrawing.link() == PLink(current))
        return false;
    zel_CadDrawing* drawing = getDrawing();
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    if (!drawing || !references || !references->findValid(drawing))
        return false;
    host->pointToCurrentDrawing(drawing, point);
    return true;
}

int zel_XCadObject::moveTo(const zel_Point& target)
{
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return 0;
    const std::vector<zel_UcString> handles = handlesOf(pHandles);
    zel_Point first;
    if (handles.empty() || !entities->getInsertionPoint(handles[0], first) ||
        !entities->setInsertionPoint(handles[0], target)) {
        setOriginValid(false);
        return 0;
    }
    const zel_Vector shift(target - first);
    for (std::size_t i = 1; i < handles.size(); ++i) {
        zel_Point at;
        if (entities->getInsertionPoint(handles[i], at))
            entities->setInsertionPoint(handles[i], at + shift);
    }
    setOrigin(target);
    setOption(Moved, true);
    return target == first ? 1 : 2;
}

// --- layers, selection ---------------------------------------------------------------------------------

int zel_XCadObject::getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    layer = L"NOT_DEFINED";
    colour = 256;
    lineType = L"CONTINUOUS";
    return 1;
}

int zel_XCadObject::applyLayerSettings()
{
    if (!prepareChange())
        return 0;
    const int result = getGraphicObject() != nullptr && pHandles.wordNumber() > 0;
    noteChangeDone();
    return result;
}

void zel_XCadObject::deselectEntities()
{
    zel_XCadEvent* host = hostApplication();
    if (!host || isSubGraphic())
        return;
    for (const zel_UcString& handle : handlesOf(pHandles))
        host->deselectEntity(handle);
}

void zel_XCadObject::selectEntities()
{
    zel_XCadEvent* host = hostApplication();
    if (!host || isSubGraphic())
        return;
    for (const zel_UcString& handle : handlesOf(pHandles))
        host->selectEntity(handle);
}

void zel_XCadObject::writeConnectionSetData(int number)
{
    CadEntityInterface* entities = hostEntities();
    if (!entities || isSubGraphic())
        return;
    const zel_UcString key(L"ZEL-CONSET-NR");
    const zel_UcString value(number);
    for (const zel_UcString& handle : handlesOf(pHandles))
        entities->setEntityData(handle, key, value);
}

int zel_XCadObject::highlightEntities()
{
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return 0;
    for (const zel_UcString& handle : handlesOf(pHandles))
        entities->highlightEntity(handle);
    return 1;
}

int zel_XCadObject::setColourOfEntities(int colour)
{
    return eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        return entities.setEntityColour(handle, colour);
    });
}

// --- values passed to the entities ---------------------------------------------------------------------

int zel_XCadObject::forwardPairToEntities(int64_t a, int64_t b)
{
    return eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        return entities.forwardPair(handle, a, b);
    });
}

int zel_XCadObject::forwardSecondPairToEntities(int64_t a, int64_t b)
{
    return eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        return entities.forwardSecondPair(handle, a, b);
    });
}

int zel_XCadObject::forwardPointAndValuesToEntities(int64_t a, double& x, double& y, double& z)
{
    return eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        return entities.forwardPointAndValues(handle, a, x, y, z);
    });
}

int zel_XCadObject::moveBy(const zel_Vector& displacement)
{
    return eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        return entities.moveEntity(handle, displacement);
    });
}

void zel_XCadObject::forwardValueToEntities(int64_t a)
{
    eachEntityUnderChange(*this, [&](CadEntityInterface& entities, const zel_UcString& handle) {
        entities.forwardValue(handle, a);
        return 0;
    });
}

int zel_XCadObject::forwardValueToFirstEntity(int64_t a)
{
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return 0;
    const zel_UcString handle = getQualifiedHandle();
    return entities->forwardValueForEntity(handle.asWChar(), a);
}

// --- the entities themselves ---------------------------------------------------------------------------

int zel_XCadObject::eraseEntities()
{
    CadEntityInterface* entities = hostEntities();
    if (!entities || !prepareChange())
        return 0;
    if (isSubGraphic()) {
        noteChangeDone();
        return 0;
    }
    int result = 0;
    for (const zel_UcString& handle : handlesOf(pHandles))
        result = entities->eraseEntity(handle);
    if (pHandles.wordNumber() > 0) {
        const zel_String before(pHandles.asChar());
        pHandles.assign("");
        reportHandles(before);
    }
    noteChangeDone();
    return result;
}

int zel_XCadObject::saveEntities(bool erase)
{
    CadEntityInterface* entities = hostEntities();
    if (!entities || !prepareChange())
        return 0;
    if (!checkEntities()) {
        noteChangeDone();
        return 0;
    }
    if (isSubGraphic()) {
        if (erase && pHandles.wordNumber() > 0) {
            const zel_String before(pHandles.asChar());
            pHandles.assign("");
            reportHandles(before);
        }
        noteChangeDone();
        return 1;
    }
    const std::vector<zel_UcString> list = handlesOf(pHandles);
    if (list.empty()) {
        // Nothing to save. A block saved before stays: it may hold the only
        // copy of entities that were erased with it.
        noteChangeDone();
        return 0;
    }
    int result = 0;
    vc_Collection<zel_UcString> handles;
    for (const zel_UcString& handle : list)
        handles.append(new zel_UcString(handle));
    ow_model::guardAccess(this, kCadEntitiesUnit, __LINE__, [&] {
        if (pGraphicData.is_null()) {
            ow_model::DefaultDatabaseSwitch here(this);
            pGraphicData = new (PClassObject<zel_BinData>::Pointer()) zel_BinData;
        }
        result = entities->saveEntitiesToBlock(handles, *pGraphicData.get());
    });
    dropTexts(handles);
    if (erase) {
        for (const zel_UcString& handle : list)
            entities->eraseEntity(handle);
        const zel_String before(pHandles.asChar());
        pHandles.assign("");
        reportHandles(before);
    }
    noteChangeDone();
    return result;
}

int zel_XCadObject::restoreEntities()
{
    CadEntityInterface* entities = hostEntities();
    if (!entities || !prepareChange())
        return 0;
    if (pGraphicData.is_null()) {
        noteChangeDone();
        return 0;
    }
    if (isSubGraphic()) {
        noteChangeDone();
        return 1;
    }
    // The list is emptied so that a host that appends each restored entity
    // through appendHandle builds it anew; the former list is kept to be put
    // back when the host restores nothing.
    const zel_String before(pHandles.asChar());
    pHandles.assign("");
    int result = 0;
    vc_Collection<zel_UcString> restored;
    ow_model::guardAccess(this, kCadEntitiesUnit, __LINE__,
                          [&] { result = entities->restoreEntitiesFromBlock(*pGraphicData.get(), restored); });
    // Every restored entity is named in the list, whether or not the host
    // appended it itself.
    for (std::uint32_t i = 0; i < restored.count(); ++i) {
        const zel_String word(restored.at(i)->asWChar());
        if (word.length() > 0 && std::strcmp(word.asChar(), "0") != 0 && pHandles.findWord(word) < 0)
            pHandles.addWord(word);
    }
    if (restored.count() == 0 && pHandles.wordNumber() == 0)
        pHandles.assign(before);
    for (std::uint32_t i = 0; i < restored.count(); ++i) {
        const zel_String word = pHandles.word(int(i));
        if (word.length() > 0)
            entities->linkEntity(zel_UcString(word.asChar()), this);
    }
    dropTexts(restored);
    if (std::strcmp(before.asChar(), pHandles.asChar()) != 0)
        reportHandles(before);
    noteChangeDone();
    return result;
}

int zel_XCadObject::writeProperties()
{
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return 0;
    vc_Collection<zel_Property> values;
    getProperties(values, 8);
    for (std::uint32_t i = values.count(); i-- > 0;) {
        if (std::strncmp(values.at(i)->name().asChar(), "VC3D_VARIANT_", 13) == 0) {
            zel_Property* value = values.removeAt(i);
            deleteProperty(value);
        }
    }
    if (pHandles.wordNumber() > 0 && values.count() > 0)
        entities->writeEntityAttributes(getQualifiedHandle(), values);
    deletePropertyList(values);
    return 0;
}

int zel_XCadObject::readProperties()
{
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return 0;
    zel_XCadEvent* host = hostApplication();
    void* context = nullptr;
    if (host) {
        bool giveUp = false;
        ow_model::guardAccess(
            nullptr, kCadEntitiesUnit, __LINE__,
            [&] {
                zel_CadDrawing* drawing = getDrawing();
                context = host->openDrawing(drawing, nullptr, 1);
                if (!context && PLink(drawing) != PLink(currentCadDrawing()))
                    giveUp = true;
            },
            2);
        if (giveUp)
            return 0;
    }
    vc_Collection<zel_Property> values;
    getProperties(values, 8);
    if (pHandles.wordNumber() > 0 && values.count() > 0) {
        entities->readAttributeValues(getQualifiedHandle(), values);
        for (std::uint32_t i = 0; i < values.count(); ++i)
            setProperty(values.at(i), true);
    }
    deletePropertyList(values);
    updateOrigin();
    if (context)
        ow_model::guardAccess(
            nullptr, kCadEntitiesUnit, __LINE__, [&] { host->closeDrawing(context, 1); }, 2);
    return 1;
}

int zel_XCadObject::updateEntityLoid()
{
    if (!prepareChange())
        return 0;
    CadEntityInterface* entities = hostEntities();
    if (!entities) {
        noteChangeDone();
        return 0;
    }
    const zel_UcString saved(savedLoid().asChar());
    const zel_UcString current(theDatabase().loidText(this).asChar());
    const int result = entities->replaceObjectLoid(saved.asWChar(), current.asWChar());
    noteChangeDone();
    return result;
}

// --- the handle list -----------------------------------------------------------------------------------

zel_UcString zel_XCadObject::getQualifiedHandle()
{
    zel_UcString first;
    getHandle(first);
    if (first.length() == 0)
        return first;
    zel_UcString result(first);
    try {
        zel_CadDrawing* current = currentCadDrawing();
        if (pDrawing.link() == PLink(current))
            return result;
        zel_UcString reference;
        vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
        if (references && references->referenceHandle(pDrawing.get(), reference)) {
            result += L"&";
            result += reference.asWChar();
        }
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, this, kCadEntitiesUnit, __LINE__);
        result = first;
        result += L"&";
    } catch (...) {
        ow_model::reportAccessFailure(this, kCadEntitiesUnit, __LINE__);
        result = first;
        result += L"&";
    }
    return result;
}

void zel_XCadObject::clearHandles()
{
    if (!prepareChange())
        return;
    const zel_String before(pHandles.asChar());
    pHandles.assign("");
    reportHandles(before);
    noteChangeDone();
}

void zel_XCadObject::detachEntities(bool /*flag*/)
{
    if (!hostEntities() || pHandles.wordNumber() == 0)
        return;
    clearHandles();
}

int zel_XCadObject::recreateEntities()
{
    if (!hostEntities() || !prepareChange())
        return 0;
    const int answer = createEntities();
    noteChangeDone();
    return answer;
}

void zel_XCadObject::addHandle(const zel_UcString& handle)
{
    if (!prepareChange())
        return;
    const zel_String word(handle.asWChar());
    if (pHandles.findWord(word) >= 0) {
        noteChangeDone();
        return;
    }
    const zel_String before(pHandles.asChar());
    pHandles.insWord(0, word);
    reportHandles(before);
    CadEntityInterface* entities = hostEntities();
    if (entities && !isSubGraphic())
        entities->linkEntity(handle, this);
    if (!dynamic_cast<zel_XObjectGraphic*>(this))
        writeProperties();
    applyLayerSettings();
    updateOrigin();
    noteChangeDone();
}

void zel_XCadObject::appendHandle(const zel_UcString& handle)
{
    const zel_String word(handle.asWChar());
    if (word.length() == 0 || std::strcmp(word.asChar(), "0") == 0 || !prepareChange())
        return;
    if (pHandles.findWord(word) >= 0) {
        noteChangeDone();
        return;
    }
    const zel_String before(pHandles.asChar());
    pHandles.addWord(word);
    CadEntityInterface* entities = hostEntities();
    if (entities && !isSubGraphic())
        entities->linkEntity(handle, this);
    if (pHandles.wordNumber() == 1) {
        if (!dynamic_cast<zel_XObjectGraphic*>(this))
            writeProperties();
        applyLayerSettings();
        updateOrigin();
    }
    noteChangeDone();
    reportHandles(before);
}

void zel_XCadObject::dropHandle(const zel_UcString& handle)
{
    if (!prepareChange())
        return;
    const zel_String word(handle.asWChar());
    const int position = pHandles.findWord(word);
    if (position >= 0) {
        if (CadEntityInterface* entities = hostEntities())
            entities->unlinkEntity(zel_UcString(word.asChar()));
        const zel_String before(pHandles.asChar());
        pHandles.delWord(position);
        reportHandles(before);
    }
    noteChangeDone();
}

int zel_XCadObject::removeHandle(const zel_UcString& handle)
{
    if (!prepareChange())
        return 0;
    // An absent handle is no removal: the caller learns that nothing changed.
    const bool listed = pHandles.findWord(zel_String(handle.asWChar())) >= 0;
    dropHandle(handle);
    noteChangeDone();
    return listed ? 1 : 0;
}

int zel_XCadObject::swapHandles(zel_XCadObject* other)
{
    if (!other || !checkEntities() || !other->checkEntities() || !prepareChange())
        return 0;
    if (!other->prepareChange()) {
        noteChangeDone();
        return 0;
    }
    const std::vector<zel_UcString> mine = handlesOf(pHandles);
    const zel_String before(pHandles.asChar());
    pHandles.assign("");
    reportHandles(before);
    for (const zel_UcString& handle : handlesOf(other->pHandles))
        appendHandle(handle);
    // The other list is emptied and refilled; both changes are reported, so
    // observers never miss the handles it lost.
    const zel_String otherBefore(other->pHandles.asChar());
    other->pHandles.assign("");
    other->reportHandles(otherBefore);
    for (const zel_UcString& handle : mine)
        other->appendHandle(handle);
    other->noteChangeDone();
    noteChangeDone();
    return 1;
}

bool zel_XCadObject::checkEntities()
{
    if (!checkPersistent() || isSubGraphic())
        return true;
    CadEntityInterface* entities = hostEntities();
    if (!entities)
        return false;
    if (pHandles.wordNumber() == 0)
        return isTextOnlyGraphic(this);
    return entities->isObjectEntityValid(this) == 1;
}

// --- what this class leaves to the derived ones --------------------------------------------------------

int zel_XCadObject::createEntities()
{
    return 0;
}

zel_XCadObject* zel_XCadObject::copyForHandles(int64_t /*callerValue*/, const vc_Collection<zel_UcString>& /*handles*/)
{
    return nullptr;
}

bool zel_XCadObject::existsInDrawing()
{
    if (!is_persistent() || isSubGraphic())
        return true;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (entities == nullptr)
        return false;
    zel_UcString handle;
    getHandle(handle);
    return handle.length() != 0 && entities->entityExists(handle) != 0;
}

zel_PropertyObject* zel_XCadObject::getGraphicObject()
{
    return nullptr;
}

int zel_XCadObject::extensionHook(int64_t /*value*/)
{
    return 0;
}
