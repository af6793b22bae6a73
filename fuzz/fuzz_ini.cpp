// The INI reader (profile files and per-user values): any bytes parse, every
// query answers, and what is read is written back byte for byte, but for the
// lines written since.

#include "fuzz_support.h"
#include "win_profile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    win::Profile profile;
    profile.Parse(bytes);
    fuzz::require(profile.Serialize() == bytes, "a profile read and written unchanged lost bytes");
    for (const std::wstring& section : profile.SectionNames()) {
        for (const auto& [key, value] : profile.SectionEntries(section)) {
            std::wstring read;
            fuzz::require(profile.GetString(section, key, read), "a listed key cannot be read");
            (void)profile.GetInt(section, key, 7);
        }
    }
    (void)profile.GetString(L"", L"top", L"dflt");
    // A write changes its line alone: the result reads back the value.
    if (profile.SetString(L"Fuzz", L"key", L"value ;with=signs")) {
        win::Profile again;
        again.Parse(profile.Serialize());
        fuzz::require(again.GetString(L"Fuzz", L"key", L"") == L"value ;with=signs", "a written value is lost");
    }
    for (const std::wstring& section : profile.SectionNames())
        if (!profile.SectionEntries(section).empty())
            profile.DeleteKey(section, profile.SectionEntries(section).front().first);
    if (!profile.SectionNames().empty())
        profile.DeleteSection(profile.SectionNames().front());
    (void)profile.Serialize();
    return 0;
}
