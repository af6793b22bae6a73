// Source unit XOBJGRA: property values between a plant object and the entities of its graphic, along the
// property assignments of the graphic's entry, with the layer, insulation and collection values.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr const char* kTransferUnit = "XOBJGRA";

// Access types of a definition that the reading direction leaves alone (their values are calculated or
// linked), unless the value is one that passes on (PROPAGATE).
enum TransferAccess {
    Calculate = 2,
    Linkable = 3,
    CalcAlways = 7,
    Propagate = 12,
    FirstLink = 13,
    DirectMajor = 14,
    CalcOnDemand = 16
};

bool receivesReadBack(zel_Property& objectValue)
{
    const int access = objectValue.accessType();
    if (access == Propagate)
        return true;
    const bool calculated = access == Calculate || access == Linkable || access == CalcAlways || access == FirstLink ||
                            access == DirectMajor || access == CalcOnDemand;
    return !calculated && objectValue.formula().length() == 0;
}

bool sameUnit(zel_Property& a, zel_Property& b)
{
    return std::wcscmp(a.definitionUnit().asWChar(), b.definitionUnit().asWChar()) == 0;
}

enum class Direction { Write, Read };

}  // namespace

namespace xobjgra_transfer {

// The layer values both operations put into their list: the layer properties the graphic derives, then the
// insulation and collection values.
void appendLayerValues(zel_XObjectGraphic* graphic, vc_Collection<zel_Property>& values, bool guardFirst)
{
    auto derive = [&] {
        const int bits = graphic->determineLayerProperties();
        auto take = [&](const wchar_t* name) {
            if (zel_Property* value = graphic->getProperty(zel_UcString(name)))
                values.append(value);
        };
        if (bits & 1) {
            take(L"Layer");
            take(L"LayerColor");
        }
        if (bits & 2)
            take(L"Color");
        if (bits & 4)
            take(L"LayerLock");
    };
    if (guardFirst)
        ow_model::guardAccess(graphic, kTransferUnit, __LINE__, derive);
    else
        derive();
    graphic->updateInsulationCollectionProperties(values);
}

// One assignment in the given direction; the graphic value that goes to the entity joins the list.
void transferAssignment(zel_XObjectGraphic* graphic, zel_ObjectWithGraphic* owner, ow_GraphicEntry* entry,
                        zel_TokenString& assignment, Direction direction, vc_Collection<zel_Property>& values)
{
    const std::string mode = assignment.word(2).asChar();
    if (owner->hasOtherGraphicAssignment(graphic, assignment) && (direction == Direction::Read || mode == "2"))
        return;
    const zel_UcString graphicName(assignment.word(0).asChar());
    const zel_UcString objectName(assignment.word(1).asChar());
    zel_OwnedProperty graphicValue(graphic, nullptr);
    zel_OwnedProperty objectValue(owner, nullptr);
    auto release = [&] {
        graphicValue.reset();
        objectValue.reset();
    };
    if (direction == Direction::Write) {
        graphicValue.reset(graphic->getProperty(graphicName));
        objectValue.reset(graphicValue ? owner->getProperty(objectName) : nullptr);
    } else {
        objectValue.reset(owner->getProperty(objectName));
        graphicValue.reset(objectValue ? graphic->getProperty(graphicName) : nullptr);
    }
    if (!graphicValue || !objectValue || graphicValue->isEqual(*objectValue) ||
        !sameUnit(*graphicValue, *objectValue)) {
        release();
        return;
    }
    const bool toDrawing = direction == Direction::Write ? (mode == "1" || mode == "3") : mode == "1";
    if (!toDrawing) {
        objectValue->setValue(graphicValue->value());
        if (direction == Direction::Write || receivesReadBack(*objectValue))
            owner->setProperty(objectValue.get(), true);
        release();
        return;
    }
    graphicValue->setValue(objectValue->value());
    if (direction == Direction::Write && !graphicValue->isEqual(*objectValue)) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            const std::string text = std::string("INVALID_GRAPHIC_PROP (DIFFERENT TYPES): ") +
                                     graphicValue->name().asChar() + ", " + owner->type().asChar() + ", " +
                                     theDatabase().loidText(owner).asChar() + ", " + graphic->getHandles().asChar();
            errors->showText(zel_UcString(text.c_str()).asWChar());
        }
        release();
        return;
    }
    const zel_UcString& exchange = entry->getExchangePropertyName();
    const bool isExchange = exchange.length() != 0 &&
                            std::wcscmp(exchange.asWChar(), zel_UcString(objectValue->name().asChar()).asWChar()) == 0;
    if (isExchange)
        graphic->setEntityUpdateNeeded(true);
    else
        graphic->setProperty(graphicValue.get(), true);
    values.append(graphicValue.release());
    release();
}

}  // namespace xobjgra_transfer

int zel_XObjectGraphic::writeProperties()
{
    using namespace xobjgra_transfer;
    zel_ObjectWithGraphic* owner = nullptr;
    ow_GraphicEntry* entry = nullptr;
    int result = 1;
    bool go = false;
    ow_model::guardAccess(this, kTransferUnit, __LINE__, [&] {
        owner = pGraphicObj.get();
        entry = owner ? pGraEntry.get() : nullptr;
        if (!owner || pGraEntry.is_null() || pHandles.wordNumber() == 0 || !entry) {
            result = 0;
            return;
        }
        go = true;
    });
    if (!go)
        return result;
    vc_Collection<zel_TokenString> assignments;
    entry->getPropertyAssignments(assignments);
    vc_Collection<zel_Property> values;
    appendLayerValues(this, values, true);
    for (std::uint32_t i = 0; i < assignments.count(); ++i)
        ow_model::guardAccess(this, kTransferUnit, __LINE__, [&] {
            if (zel_TokenString* assignment = assignments.at(i))
                transferAssignment(this, owner, entry, *assignment, Direction::Write, values);
        });
    if (values.count() == 0 && !isEntityUpdateNeeded())
        return 1;
    result = 1;
    ow_model::guardAccess(this, kTransferUnit, __LINE__, [&] {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        if (!entities) {
            result = 0;
            return;
        }
        const zel_UcString handle = getQualifiedHandle();
        if (!entities->writeEntityAttributes(handle, values) &&
            getDrawing() != ow_GlobalContext::instance().currentDrawing()) {
            updateInDrawing();
            return;
        }
        if (pHandles.wordNumber() > 0 && !dynamic_cast<zel_XConnection*>(this)) {
            entities->refreshEntity(handle);
            entities->refreshGraphicEntities(this);
            refreshSubObjectsFromDrawing();
        }
    });
    deletePropertyList(values);
    return result;
}

int zel_XObjectGraphic::readProperties()
{
    using namespace xobjgra_transfer;
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    const bool refreshes = entities && pHandles.wordNumber() > 0 && !dynamic_cast<zel_XConnection*>(this);
    if (refreshes) {
        const zel_UcString handle = getQualifiedHandle();
        entities->refreshEntity(handle);
        entities->refreshGraphicEntities(this);
    }
    zel_XCadObject::readProperties();
    refreshSubObjectsFromDrawing();
    int result = 1;
    vc_Collection<zel_Property> values;
    ow_model::guardAccess(this, kTransferUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* owner = pGraphicObj.get();
        ow_GraphicEntry* entry = owner ? pGraEntry.get() : nullptr;
        if (!owner || !entry) {
            result = 0;
            return;
        }
        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        appendLayerValues(this, values, false);
        for (std::uint32_t i = 0; i < assignments.count(); ++i)
            if (zel_TokenString* assignment = assignments.at(i))
                transferAssignment(this, owner, entry, *assignment, Direction::Read, values);
        if (entities)
            entities->writeEntityAttributes(getQualifiedHandle(), values);
        updateOrigin();
    });
    deletePropertyList(values);
    return result;
}
