#pragma once
// Globally unique ids, as Windows creates and prints them.

#include <cstdint>
#include <string>

namespace win {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// A new random (version 4) GUID from the system's random source.
Guid CreateGuid();
// The registry text form: 38 characters, braces, upper-case hex digits,
// e.g. {6B29FC40-CA47-1067-B31D-00DD010662DA}.
std::wstring GuidToString(const Guid& guid);
// A new GUID in registry text form.
std::wstring NewGuidString();

}  // namespace win
