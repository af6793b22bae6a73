// The readers of each kind of setting.
#include "vc_Setting.h"

#include "vc_Environment.h"
#include "vc_Text.h"
#include "win_process.h"

#include <cerrno>
#include <cwchar>
#include <string>

namespace {

// A whole decimal number, nothing else; false for any other text. A number
// beyond the range of long reads as the nearest end of the range, so that it
// stays above (or below) every limit.
bool wholeNumber(const std::wstring& text, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != L'\0')
        return false;
    value = parsed;  // LONG_MAX or LONG_MIN on ERANGE
    return true;
}

}  // namespace

vc_String vc_Setting::text() const
{
    if (m_section != nullptr && *m_section != L'\0')
        return vc_Environment::getEntry(vc_String(m_section), vc_String(m_key));
    return vc_Environment::getEnvironment(vc_String(m_key));
}

bool vc_OnOffSetting::reads(const vc_String& text) const
{
    switch (m_rule) {
    case vc_OnOffRule::ExactlyOn:
        return text.wstr() == L"ON";
    case vc_OnOffRule::ExactlyOne:
        return text.wstr() == L"1";
    case vc_OnOffRule::UnlessExactlyZero:
        return text.wstr() != L"0";
    case vc_OnOffRule::UnlessExactlyOff:
        return text.wstr() != L"OFF";
    case vc_OnOffRule::ExactlyYes:
        return text.wstr() == L"YES";
    case vc_OnOffRule::OnAnyCase:
        return vc_upper(text.wstr()) == L"ON";
    case vc_OnOffRule::UnlessOffAnyCase:
        return vc_upper(text.wstr()) != L"OFF";
    case vc_OnOffRule::UnlessExactlyNo:
        return text.wstr() != L"NO";
    case vc_OnOffRule::OneBlanksDropped:
        return vc_trimmed(text.wstr(), L" \t\r\n") == L"1";
    case vc_OnOffRule::Switch:
        break;
    }
    const std::wstring t = vc_upper(vc_trimmed(text.wstr(), L" \t\r\n"));
    if (t == L"ON" || t == L"YES")
        return true;
    if (t == L"OFF" || t == L"NO")
        return false;
    long number = 0;
    if (wholeNumber(t, number))
        return number != 0;
    return m_defaultOn;
}

long vc_NumberSetting::reads(const vc_String& text) const
{
    const std::wstring t = vc_upper(vc_trimmed(text.wstr(), L" \t\r\n"));
    long value = 0;
    if (t == L"ON")
        value = 1;
    else if (t == L"OFF")
        value = 0;
    else if (!wholeNumber(t, value))
        return m_default;
    if (value < m_minimum)
        return m_default;
    if (value > m_maximum)
        return m_above == MaximumAbove ? m_maximum : m_default;
    return value;
}

vc_String vc_TextSetting::read() const
{
    vc_String value = text();
    return value.isEmpty() ? vc_String(defaultText()) : value;
}

bool vc_TextSetting::is(const wchar_t* value) const
{
    return text().wstr() == value;
}

std::vector<std::wstring> vc_commandWords(const std::wstring& text)
{
    // A leading program word: the first word of a command line knows no
    // escapes, the others do; every word here is read alike.
    std::vector<std::wstring> words = win::CommandLineToArgv(L"x " + text);
    if (!words.empty())
        words.erase(words.begin());
    return words;
}

std::vector<std::wstring> vc_ProgramSetting::command() const
{
    std::vector<std::wstring> words = vc_commandWords(read().wstr());
    if (!words.empty() && words.front().empty())
        words.clear();
    return words;
}
