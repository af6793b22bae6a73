// The external-model list of a database ("[Pumps]1[Valves]0"): any text
// gives models with non-empty names free of "[" and "]", never more than
// the text has "[" plus one.

#include "fuzz_support.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_String.h"

#include <string>

#define MODELS_REQUIRE(x) fuzz::require((x), #x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = vc_String(bytes.c_str()).wstr();
    size_t opens = 0;
    for (wchar_t c : text)
        opens += c == L'[';
    const auto models = owu_DefaultObjectUtil::externalModels(text);
    MODELS_REQUIRE(models.size() <= opens + 1);
    for (const auto& model : models) {
        MODELS_REQUIRE(!model.name.empty());
        MODELS_REQUIRE(model.name.find(L'[') == std::wstring::npos);
        MODELS_REQUIRE(model.name.find(L']') == std::wstring::npos);
    }
    return 0;
}
