// The marking flags and document positions of the sum lines of the customer
// flows. A sum line lists the markings of its objects; objects whose
// marking must not be sent are taken out of that list. A sum line whose
// objects carry document numbers is followed by the line of a document
// position: a "ZEL-SAPD" object under those objects that SAP keeps as a
// position of its own.

#include "CustomerErpInterface.h"
#include "CustomerFlowFrame.h"

#include "ErpLineTable.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <array>
#include <vector>

namespace CustomerErpInterface_positions_cpp {

using ErpLineTable::joined;
using ErpLineTable::wordsOf;

constexpr int kStructure = 8;
const wchar_t kPositionType[] = L"ZEL-SAPD";

// The four document numbers, in the order the position object takes them.
const wchar_t* const kDocumentNumbers[] = {L"SAP_DOCMAIN_EL_NUM", L"SAP_DOCSEC_EL_NUM", L"SAP_DOCMAIN_P_NUM",
                                           L"SAP_DOCSEC_P_NUM"};

using CustomerFlowFrame::objectOfLoid;

// The names of a sum line that the position does not take from it.
bool keptFromPosition(const vc_String& name)
{
    for (const wchar_t* skipped : {L"PRODUCT_GROUP", L"KQD_SAP_ORDERTEXT", L"SAP_ORDER_NO", L"PLANT_BMK", L"P_name"})
        if (name == skipped)
            return true;
    return false;
}

// Takes every older position out from under the object; the positions
// themselves stay in the database.
void unlinkPositions(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> positions;
    object->collectSubObjectsBySpec(positions, kStructure, zel_TokenString("", ","),
                                    zel_TokenString(vc_String(kPositionType).asChar(), ","));
    for (uint32_t p = 0; p < positions.count(); ++p)
        if (zel_PropertyObject* position = positions.at(p))
            object->removeSubObject(position, kStructure);
}

}  // namespace CustomerErpInterface_positions_cpp

void CustomerErpInterface::applyMarkingFlags(vc_Collection<zel_PropertyObject>& sumLines)
{
    namespace cp = CustomerErpInterface_positions_cpp;
    const vc_String marking = exchangeAttributeName(L"PLANT_BMK", vc_String(L"*"));
    for (uint32_t i = 0; i < sumLines.count(); ++i) {
        zel_PropertyObject* line = sumLines.at(i);
        if (!line)
            continue;
        zel_OwnedProperty value(line, zel_UcString(marking.asWChar()));
        if (!value)
            continue;
        const std::vector<vc_String> markings = cp::wordsOf(vc_String(value->value().asWChar()), L",");
        value.reset();
        const std::vector<vc_String> loids = cp::wordsOf(line->getPropertyValue(L"SUMLOIDS"), L",");

        std::vector<vc_String> kept;
        for (size_t j = 0; j < loids.size(); ++j) {
            zel_PropertyObject* object = cp::objectOfLoid(loids[j]);
            if (!object)
                continue;
            if (object->getPropertyValue(L"KQD_MARKINGFLAG") != L"0") {
                kept.push_back(j < markings.size() ? markings[j] : vc_String());
                continue;
            }
            // Markings that do not go one to one with the objects cannot be
            // told apart: none of them is sent.
            if (markings.size() != loids.size()) {
                kept.clear();
                break;
            }
        }
        line->setPropertyValue(marking, cp::joined(kept, L",").asWChar());
    }
}

void CustomerErpInterface::addDocumentPositions(vc_Collection<zel_PropertyObject>& sumLines,
                                                const vc_TokenString& properties)
{
    namespace cp = CustomerErpInterface_positions_cpp;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    for (uint32_t i = 0; i < sumLines.count(); ++i) {
        zel_PropertyObject* line = sumLines.at(i);
        if (!line || !manager)
            continue;
        zel_WorldObject* position = manager->createObjectOfType(cp::kPositionType);
        if (!position)
            continue;

        std::array<int, 4> maxima{};
        zel_PropertyObject* last = nullptr;
        for (const vc_String& loid : cp::wordsOf(line->getPropertyValue(L"SUMLOIDS"), L",")) {
            zel_PropertyObject* object = cp::objectOfLoid(loid);
            if (!object)
                continue;
            last = object;
            cp::unlinkPositions(object);
            for (size_t n = 0; n < maxima.size(); ++n)
                maxima[n] = std::max(maxima[n], displayedInteger(object, cp::kDocumentNumbers[n]));
            // Objects before the first one with a document number do not get it.
            if (std::any_of(maxima.begin(), maxima.end(), [](int number) { return number > 0; }))
                object->addSubObject(position, cp::kStructure);
        }
        if (std::none_of(maxima.begin(), maxima.end(), [](int number) { return number > 0; })) {
            zel_ObjectDeleter(true).deleteObject(position, 0, false, false, false);
            continue;
        }

        for (size_t n = 0; n < maxima.size(); ++n) {
            vc_String number;
            number.format(L"%d", maxima[n]);
            position->setPropertyValue(vc_String(cp::kDocumentNumbers[n]), number.asWChar());
        }
        position->setPropertyValue(vc_String(L"ORDER_NO"), getPropertyValueOf(last, L"ORDER_NO").asWChar());
        const vc_String productGroup = defaultValue(externalFieldName(vc_String(L"PRODUCT_GROUP")));
        for (const wchar_t* group : {L"KQD_PRODGRP_KIT", L"KQD_PRODGRP_BUC"}) {
            const vc_String own = getPropertyValueOf(last, group);
            position->setPropertyValue(vc_String(group), (own.isEmpty() ? productGroup : own).asWChar());
        }

        vc_Collection<zel_Property> values;
        line->getProperties(values, 0x8 | 0x4);
        for (uint32_t v = 0; v < values.count(); ++v) {
            zel_Property* value = values.at(v);
            if (!value)
                continue;
            const vc_String name(value->name().asChar());
            if (cp::keptFromPosition(name))
                continue;
            vc_String text(value->value().asWChar());
            if (name == L"SAP_MATNO")
                text = getPropertyValueOf(last, L"SAP_MATNO") + L"-D";
            else if (name == L"MAT_PRICE")
                text = vc_String(L"0.01");
            else if (name == L"SAP_QUANTITY")
                text = vc_String(L"1");
            else if (name == L"SAP_POSTYPE")
                text = vc_String(L"N");
            position->setPropertyValue(name, text.asWChar());
        }
        line->deletePropertyList(values);

        sumLines.insertAt(i + 1, makeObjectSumLine(properties, position));
        ++i;
    }
}
