// Property values that travel along a connection: when two points are connected an empty receiving value
// takes the sender's, when they are disconnected the receiving value goes back to its standard value. The
// rules are the selection manager's map entries of the two owners' types and the two points' names.

#include "zel_ConnectionPoint.h"

#include "ObjectListHolder.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_Magnitude.h"
#include "zel_MapEntry.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_SelectionManager.h"
#include "zel_String.h"

#include <cmath>
#include <cstring>
#include <cwctype>
#include <string>

namespace {

constexpr const char* kPointUnit = "OCONNPNT";

bool endsInDigit(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    return length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9';
}

bool inObjectList(zel_PropertyObject* object)
{
    auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    return withGraphic && ObjectListHolder::objectList().indexOf(withGraphic) != -1;
}

// The data types of stored values.
enum { kText = 0, kInteger = 1, kReal = 2, kMagnitude = 3 };

}  // namespace

bool zel_ConnectionPoint::isEmptyConnectionValue(zel_Property* value)
{
    ow_PropertyDefinition* definition = value->definition();
    const int type = definition ? value->dataType() : kText;
    switch (type) {
    case kText: {
        const std::wstring text = value->value().asWChar();
        return text.empty() || text == L"999999999" || text == L"UNDEFINED" || text == L"NONE";
    }
    case kInteger: {
        const int number = value->intValue();
        return number == 0 || number == 999999999;
    }
    case kReal: {
        const double number = value->doubleValue();
        return number == 0.0 || number == 999999999.0;
    }
    case kMagnitude: {
        const double number = double(value->magnitude().value());
        return std::fabs(number) < 1.1e-10 || std::fabs(number - 999999999.0) < 1.1e-10;
    }
    default:
        return true;
    }
}

void zel_ConnectionPoint::passConnectionProperty(zel_PropertyObject* source, zel_PropertyObject* target,
                                                 const zel_String& sourceName, const zel_String& targetName, int mode)
{
    if (!target)
        return;
    if (mode == 1) {
        if (!endsInDigit(targetName.asChar())) {
            // Still connected at a point whose type code ends in a digit: the value stays.
            vc_Collection<zel_PropertyObject> objects;
            vc_Collection<vc_TokenString> descriptions;
            target->collectConnectionPoints(objects, descriptions);
            bool keep = false;
            auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(target);
            for (std::uint32_t i = descriptions.count(); owner && !keep && i-- > 0;) {
                const vc_TokenString* description = descriptions.at(i);
                zel_ConnectionPoint* point = owner->findConnectionPoint(zel_String(description->word(0).asChar()));
                if (point && endsInDigit(point->type().asChar()))
                    keep = true;
            }
            descriptions.clearAndDestroy();
            if (keep)
                return;
        }
        if (zel_OwnedProperty value{target, zel_UcString(targetName.asChar())}) {
            target->resetProperty(value.get());
        }
        return;
    }
    if (!source)
        return;
    zel_OwnedProperty from(source, zel_UcString(sourceName.asChar()));
    if (!from)
        return;
    zel_OwnedProperty to(target, zel_UcString(targetName.asChar()));
    if (to && isEmptyConnectionValue(to.get())) {
        zel_Property copy(*to);
        if (from->dataType() == kMagnitude)
            copy.setMagnitudeValue(from->magnitude());
        else
            copy.setValue(from->value());
        target->setProperty(&copy, true);
    }
    to.reset();
}

void zel_ConnectionPoint::exchangeConnectionProperties(zel_ConnectionPoint* other, int mode)
{
    zel_ObjectWithGraphic* ownerA = getGraphicObject();
    if (!ownerA || !other)
        return;
    zel_ObjectWithGraphic* ownerB = other->getGraphicObject();
    if (!ownerB)
        return;
    ow_model::guardAccess(this, kPointUnit, __LINE__, [&] {
        zel_SelectionManager& selection = zel_SelectionManager::instance();
        vc_Collection<zel_MapEntry> mapA;
        vc_Collection<zel_MapEntry> mapB;
        selection.findMapEntries(ownerA->type(), zel_String(win::wideToUtf8(name().asWChar()).c_str()), mapA);
        selection.findMapEntries(ownerB->type(), zel_String(win::wideToUtf8(other->name().asWChar()).c_str()), mapB);
        for (std::uint32_t i = 0; i < mapA.count(); ++i) {
            const zel_MapEntry* a = mapA.at(i);
            for (std::uint32_t j = 0; j < mapB.count(); ++j) {
                const zel_MapEntry* b = mapB.at(j);
                if (std::strcmp(a->groupKey().asChar(), b->groupKey().asChar()) != 0)
                    continue;
                const int da = a->direction();
                const int db = b->direction();
                if (da == zel_MapEntry::Out && (db == zel_MapEntry::In || db == zel_MapEntry::Both)) {
                    passConnectionProperty(ownerA, ownerB, a->propertyName(), b->propertyName(), mode);
                } else if (db == zel_MapEntry::Out && (da == zel_MapEntry::In || da == zel_MapEntry::Both)) {
                    passConnectionProperty(ownerB, ownerA, b->propertyName(), a->propertyName(), mode);
                } else if (da == zel_MapEntry::Both && db == zel_MapEntry::Both) {
                    // Both ways: the value goes to the one owner the object list holds, from the other.
                    const bool listedA = inObjectList(ownerA);
                    const bool listedB = inObjectList(ownerB);
                    if (listedA && !listedB)
                        passConnectionProperty(ownerB, ownerA, b->propertyName(), a->propertyName(), mode);
                    else if (listedB && !listedA)
                        passConnectionProperty(ownerA, ownerB, a->propertyName(), b->propertyName(), mode);
                }
            }
        }
    });
}
