#pragma once
// Message boxes without an owner window. There is no desktop behind the
// core here: the box is one line on standard error, and the answer is the
// one its OK button gives.

#include <cstdint>

namespace win {

inline constexpr uint32_t MB_OK = 0x0;
inline constexpr int IDOK = 1;

// Writes caption (when given) and text as one line to standard error and
// returns IDOK.
int MessageBox(const wchar_t* text, const wchar_t* caption, uint32_t type);

}  // namespace win
