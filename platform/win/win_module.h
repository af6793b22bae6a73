#pragma once
// The running program's own file (Windows: GetModuleFileName of the process).

#include <string>

namespace win {

// The full path of the running program's executable; empty when it cannot be read.
std::wstring GetModuleFileName();

}  // namespace win
