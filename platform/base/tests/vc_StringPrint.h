#pragma once
// Lets GoogleTest show a vc_String in failure messages as readable UTF-8.

#include "vc_String.h"

#include <ostream>

static inline void PrintTo(const vc_String& s, std::ostream* os)
{
    *os << '"' << s.copyAsUTF8() << '"';
}
