// Source unit USELMGR: the selection manager's unit look-ups.

#include "zel_SelectionManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_Float.h"
#include "zel_Magnitude.h"
#include "zel_MapEntry.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <string>
#include <vector>

namespace {

// The unit elements of the open project database, else of the definition database.
ow_GlobalElements* unitElementsHolder()
{
    ow_Database& db = theDatabase();
    const vc_String& database = db.projectDbName().isEmpty() ? db.definitionDbName() : db.projectDbName();
    if (database.isEmpty())
        return nullptr;
    ow_accessData* record = db.accessData(database);
    return record ? record->globalElements : nullptr;
}

}  // namespace

zel_SelectionManager& zel_SelectionManager::instance()
{
    static zel_SelectionManager manager;
    return manager;
}

bool zel_SelectionManager::unitFactors(zel_UcString& unit, zel_Float& mulFactor, zel_Float& addFactor)
{
    if (unit.length() == 0)
        return false;
    ow_GlobalElements* elements = unitElementsHolder();
    if (!elements)
        return false;
    const zel_UnitElement* element = elements->unitElement(unit);
    m_lastConversionOk = false;
    if (!element)
        return false;
    mulFactor = element->mulFactor();
    addFactor = element->addFactor();
    unit = element->ucBaseUnit();
    m_lastConversionOk = true;
    return true;
}

bool zel_SelectionManager::conversionFactors(const zel_Magnitude& magnitude, const zel_UcString& target,
                                             zel_Float& factor, zel_Float& offset)
{
    factor = 1.0;
    offset = 0.0;
    zel_UcString from = magnitude.unit();
    zel_UcString to = target;
    zel_Float m1(1.0), a1(0.0), m2(1.0), a2(0.0);
    if (!unitFactors(from, m1, a1) || !unitFactors(to, m2, a2))
        return false;
    if (!(from == to)) {
        m_lastConversionOk = false;
        return false;
    }
    m_lastConversionOk = true;
    factor = m1 / m2;
    // n in the first unit is n*m1 + a1 in the base unit, which is
    // (n*m1 + a1 - a2) / m2 in the target unit.
    offset = (a1 - a2) / m2;
    return true;
}

bool zel_SelectionManager::splitValueAndUnit(const vc_String& text, vc_String& value, vc_String& unit)
{
    const std::vector<std::wstring> words = vc_split(text.wstr(), L' ', vc_Pieces::nonEmpty);
    if (words.empty())
        return false;
    ow_GlobalElements* elements = unitElementsHolder();
    if (!elements)
        return false;

    // From the last word backwards: the shortest trailing run that names a
    // unit wins; the first word is the value's.
    for (std::size_t k = words.size() - 1; k >= 1; --k) {
        std::wstring candidate;
        for (std::size_t i = k; i < words.size(); ++i)
            candidate += (i == k ? L"" : L" ") + words[i];
        if (!elements->unitElement(zel_UcString(candidate.c_str())))
            continue;
        std::wstring rest;
        for (std::size_t i = 0; i < k; ++i)
            rest += (i == 0 ? L"" : L" ") + words[i];
        unit = vc_String(candidate);
        value = vc_String(rest);
        return true;
    }
    return false;
}
