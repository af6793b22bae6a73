// Source unit USELMGR: the selection manager's unit look-ups.

#include "zel_SelectionManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_Float.h"
#include "zel_Magnitude.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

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
