#include "ow_GlobalElements.h"

#include "win_codepage.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <algorithm>
#include <string>

namespace {

// The key as stored: UTF-16 code units.
std::u16string keyOf(const zel_UcString& unit)
{
    return win::wideToUtf16(unit.asWChar());
}

}  // namespace

zel_UnitElement* ow_GlobalElements::unitElement(const zel_UcString& calcUnit) const
{
    const std::u16string key = keyOf(calcUnit);
    auto at = std::lower_bound(m_elements.begin(), m_elements.end(), key,
                               [](const zel_UnitElement* e, const std::u16string& k) {
                                   return keyOf(e->ucCalcUnit()) < k;
                               });
    if (at == m_elements.end() || keyOf((*at)->ucCalcUnit()) != key)
        return nullptr;
    return *at;
}

bool ow_GlobalElements::addUnitElement(zel_UnitElement* element)
{
    if (!element)
        return false;
    const std::u16string key = keyOf(element->ucCalcUnit());
    auto at = std::lower_bound(m_elements.begin(), m_elements.end(), key,
                               [](const zel_UnitElement* e, const std::u16string& k) {
                                   return keyOf(e->ucCalcUnit()) < k;
                               });
    if (at != m_elements.end() && keyOf((*at)->ucCalcUnit()) == key)
        return false;
    m_elements.insert(at, element);
    return true;
}
