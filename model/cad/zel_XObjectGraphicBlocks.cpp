// Source unit XOBJGRA: the block of an object graphic in its drawing, under a name no other process or
// thread makes, from a file inside the library folder; the take-over of entities, the copy for new entities
// and the updates of the graphic in its drawing.

#include "zel_XObjectGraphic.h"

#include "CadConnectionInterface.h"
#include "CadEntityInterface.h"
#include "ConnectionServices.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr const char* kBlocksUnit = "XOBJGRA";

// Process-wide: every block name takes the next number, also when two threads make names at once.
std::atomic<int> g_blockCounter{0};

}  // namespace

zel_UcString zel_XObjectGraphic::newBlockName()
{
    const int counter = g_blockCounter.fetch_add(1);
    const long seconds = long(static_cast<int32_t>(std::time(nullptr) & 0xffffffff));
    char name[64];
    std::snprintf(name, sizeof name, "zel_%ld_%ld_%d", seconds, long(::getpid()), counter);
    return zel_UcString(name);
}

int zel_XObjectGraphic::createEntities()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_XCadEvent* application = context.cadApplication();
    if (!application)
        return 0;
    zel_OwnedProperty blockFile(this, zel_UcString(L"P_blockfilename"));
    if (!blockFile || blockFile->value().length() == 0) {
        return 0;
    }
    const zel_UcString path = ow_GraphicEntry::libraryFilePath(blockFile->value().asWChar());
    blockFile.reset();
    if (path.length() == 0)
        return 0;

    const zel_UcString blockName = newBlockName();
    zel_UcString handle;
    const int result = application->insertBlock(blockName, path, zel_Point(0.0, 0.0, 0.0), 1.0, 0.0, handle);
    if (result) {
        clearHandles();
        vc_Collection<zel_Property> values;
        getProperties(values, 255);
        if (CadEntityInterface* entities = context.cadEntityInterface())
            entities->writeEntityAttributes(handle, values);
        deletePropertyList(values);
        appendHandle(handle);
        updatePropertyTexts();
    }
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
            if (zel_XConnectionMarker* marker = pConnectionMarker[i].as<zel_XConnectionMarker>())
                marker->attachSubEntity();
        });
    // Texts drawn inside the block take their entities there too.
    for (std::size_t i = 0; i < pPropertyTexts.size(); ++i)
        ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
            if (zel_XPropertyText* text = pPropertyTexts[i].as<zel_XPropertyText>())
                text->attachToBlockEntity();
        });
    return result;
}

void zel_XObjectGraphic::appendHandle(const zel_UcString& handle)
{
    if (!prepareChange())
        return;
    ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        if (!entities)
            return;
        if (!pGraEntry.is_null()) {
            ow_GraphicEntry* entry = pGraEntry.get();
            if (!entry)
                return;
            const int reality = entry->getGraphicKey().getReality();
            if (reality == zel_GraphicKey::Text || reality == zel_GraphicKey::Layout)
                return;
        }
        vc_Collection<zel_Property> values;
        entities->readEntityAttributes(handle, values, this);
        // Last first: of two values of one name the first in the list is stored last and wins.
        for (std::uint32_t i = values.count(); i-- > 0;)
            if (zel_Property* value = values.at(i)) {
                // A value the host made has no stored text behind it: its own text is stored.
                if (value->storedProperty())
                    setPropertyFrom(value);
                else
                    setPropertyText(vc_String(value->name().asChar()), vc_String(value->value().asWChar()), false);
            }
        deletePropertyList(values);
    });
    zel_XCadObject::appendHandle(handle);
    noteChangeDone();
}

void zel_XObjectGraphic::refreshAllFromDrawing(bool alsoAreas)
{
    readProperties();
    refreshSubObjectsFromDrawing();
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
        if (!context.cadApplication() || !alsoAreas || isNoAreaUpdate())
            return;
        ow_GraphicEntry* entry = pGraEntry.is_null() ? nullptr : pGraEntry.get();
        if (!entry || entry->getGraphicKey().getReality() == zel_GraphicKey::Text)
            return;
        zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
        ow_GlobalContext::instance().updateGraphicAreas(drawing, this, 1);
        if (ConnectionServices* connections = context.connectionServices())
            connections->updateGraphicConnections(drawing, this, 1);
    });
    if (CadEntityInterface* entities = context.cadEntityInterface())
        entities->graphicChanged(this);
}

zel_XCadObject* zel_XObjectGraphic::copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles)
{
    zel_XObjectGraphic* copy = nullptr;
    const bool fromEntry = ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
        if (ow_GraphicEntry* entry = pGraEntry.is_null() ? nullptr : pGraEntry.get())
            copy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
    });
    if (!fromEntry || !copy)
        copy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    // The switch is given back as it was found: a caller that had it off keeps it off.
    const int32_t before = context.setCopyEntitiesWithObjects(0);
    copy->copyFrom(*this);
    copy->clearHandles();
    context.setCopyEntitiesWithObjects(before);
    CadConnectionInterface* connections = context.cadConnectionInterface();
    if (connections && connections->copyGraphic(this, copy, callerValue, (long long)handles.count())) {
        if (zel_OwnedProperty layer{this, zel_UcString(L"Layer")}) {
            copy->setPropertyFrom(layer.get());
        }
        return copy;
    }
    // Without the connection interface nobody accepts the copy: it goes again.
    copy->deleteObject();
    return nullptr;
}

void zel_XObjectGraphic::updateInDrawing()
{
    // Writing the properties calls this again when the entity refuses them outside the current drawing; the
    // graphic being updated already is not updated a second time (that would open its drawing without end).
    static thread_local std::vector<const zel_XObjectGraphic*> updating;
    if (std::find(updating.begin(), updating.end(), this) != updating.end())
        return;
    updating.push_back(this);
    struct Leave {
        std::vector<const zel_XObjectGraphic*>& list;
        ~Leave() { list.pop_back(); }
    } leave{updating};
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    zel_XCadEvent* application = context.cadApplication();
    void* opened = nullptr;
    bool stop = false;
    ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
        zel_CadDrawing* own = getDrawing();
        if (!current || own == current || !isUpdatePending())
            return;
        if (!application) {
            stop = true;
            return;
        }
        zel_UcString handle;
        getHandle(handle);
        opened = application->openDrawing(own, &handle, 0);
        if (!opened)
            stop = true;
    });
    if (stop)
        return;
    ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
        const bool here = current && getDrawing() == current && isUpdatePending();
        if (!here && !opened)
            return;
        if (pHandles.wordNumber() > 0 && !checkEntities())
            return;
        updatePropertyTexts();
        setUpdatePending(false);
    });
    if (opened)
        ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] { application->closeDrawing(opened, 0); });
}
