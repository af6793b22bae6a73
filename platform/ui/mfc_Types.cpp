#include "mfc_Types.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

LANGID languageOfLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        return std::strncmp(value, "de", 2) == 0 ? ui::kLanguageGerman : ui::kLanguageEnglish;
    }
    return ui::kLanguageEnglish;
}

std::atomic<LANGID>& threadLanguage()
{
    static std::atomic<LANGID> language{languageOfLocale()};
    return language;
}

}  // namespace

int GetSystemMetrics(int index)
{
    // The standard icon is 32 by 32 pixels.
    return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls)
{
    return controls != nullptr && controls->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

LANGID GetThreadUILanguage()
{
    return threadLanguage().load();
}

void SetThreadUILanguage(LANGID language)
{
    threadLanguage().store(language);
}
