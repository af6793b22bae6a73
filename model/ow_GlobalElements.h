#pragma once
// ow_GlobalElements, stand-in: the database-wide elements of one database, as
// far as the values layer needs them (the unit elements).
//
// The full class is a persistent property object that also keeps the display
// formats, table labels, object tables and connection-point templates, and
// falls back to the definition database's elements for a unit it lacks. This
// stand-in keeps the unit elements of one database in memory only, sorted by
// their wide calculation unit (UTF-16 code units, case-sensitive); it owns
// none of them.

#include <vector>

class zel_UcString;
class zel_UnitElement;

class ow_GlobalElements {
public:
    ow_GlobalElements() = default;
    ow_GlobalElements(const ow_GlobalElements&) = delete;
    ow_GlobalElements& operator=(const ow_GlobalElements&) = delete;

    // The element whose calculation unit equals calcUnit exactly; null when none.
    zel_UnitElement* unitElement(const zel_UcString& calcUnit) const;
    // Adds the element at its sorted place; false for null or when an
    // element of that calculation unit is listed.
    bool addUnitElement(zel_UnitElement* element);

private:
    std::vector<zel_UnitElement*> m_elements;
};
