// The language-file reader: any file loads or is refused with a reason, and
// every text it gives is there to be asked for.

#include "fuzz_support.h"
#include "zel_LangInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/FUZZ.lng";
    fuzz::writeFile(path, data, size);
    vc_String error;
    (void)zel_LangInterface::loadFile(vc_String(path.c_str()), &error);
    (void)zel_LangInterface::langStr(L"KEY");
    (void)zel_LangInterface::langStr(L"");
    zel_LangInterface::addStr(L"KEY", L"OTHER");
    (void)zel_LangInterface::langStr(L"OTHER");
    zel_LangInterface::clear();
    return 0;
}
