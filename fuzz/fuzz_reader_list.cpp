// The lines of a database initialisation's reader list: any text splits
// into lines whose keyword comes upper-cased and free of ";", whose file is
// free of ";", and a line that begins with "#" is never taken.

#include "fuzz_support.h"
#include "vc_String.h"
#include "zel_NewDefaultsCmd.h"

#include <cwctype>
#include <string>

#define READER_LIST_REQUIRE(x) fuzz::require((x), #x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = vc_String(bytes.c_str()).wstr();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        std::wstring keyword, file;
        if (zel_NewDefaultsCmd::readerListLine(line, keyword, file)) {
            READER_LIST_REQUIRE(!line.empty() && line.front() != L'#');
            READER_LIST_REQUIRE(keyword.find(L';') == std::wstring::npos);
            READER_LIST_REQUIRE(file.find(L';') == std::wstring::npos);
            for (wchar_t c : keyword)
                READER_LIST_REQUIRE(std::towupper(c) == std::wint_t(c));
            if (zel_NewDefaultsCmd::isKnownReader(keyword))
                READER_LIST_REQUIRE(!keyword.empty());
        }
        start = end + 1;
    }
    return 0;
}
