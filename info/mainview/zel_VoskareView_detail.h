#pragma once
// What the sources of zel_VoskareView share (zel_VoskareView.cpp,
// zel_VoskareView_database.cpp, zel_VoskareView_menus.cpp).

#include <string>

class ow_KernelState;

namespace zel_VoskareView_cpp {

// The text of a key of the language files (zel_VoskareView.cpp).
std::wstring text(const wchar_t* key);

constexpr const char* kUnit = "ICADVIEW";

// Takes the graphic keys the view made out of the application's list and
// deletes them (zel_VoskareView_database.cpp).
void releaseMadeKeys();

// The kernel state of the session (zel_VoskareView.cpp).
ow_KernelState& kernel();

// Shows the text of a key in a message (zel_VoskareView.cpp).
void showMessageKey(const wchar_t* key);

}  // namespace zel_VoskareView_cpp

namespace vv = zel_VoskareView_cpp;
