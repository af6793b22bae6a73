#include "win_message.h"

#include "win_codepage.h"

#include <cstdio>
#include <string>

namespace win {

int MessageBox(const wchar_t* text, const wchar_t* caption, uint32_t)
{
    std::wstring line;
    if (caption && *caption)
        line = std::wstring(caption) + L": ";
    if (text)
        line += text;
    const std::string bytes = wideToUtf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
    return IDOK;
}

}  // namespace win
