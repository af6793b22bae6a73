#pragma once
// Result cells whose value holds ";" the way the exchange files carry it, as
// "¦" (U+00A6, here in UTF-8), several of them naming another field of the
// object: each value must land whole in its own column's property and leave
// every other property alone. The ERP, PDV-A, Movex and SAP run tests answer
// with them.

#include <string>
#include <vector>

namespace hostile {

struct Cell {
    std::string cell;    // the cell as the result file holds it
    std::string stored;  // the value the property holds afterwards (plain ASCII)

    std::wstring storedWide() const { return std::wstring(stored.begin(), stored.end()); }
};

// The cells, with other the name of a property the object has.
inline std::vector<Cell> cells(const std::string& other)
{
    const std::string bar = "\xC2\xA6";
    return {
        {"Pump" + bar + other, "Pump;" + other},
        {bar + other, ";" + other},
        {"a" + bar + "b" + bar + "c", "a;b;c"},
        {"Pump" + bar, "Pump;"},
        {bar, ";"},
        {"Pump" + bar + other + bar + "x", "Pump;" + other + ";x"},
    };
}

}  // namespace hostile
