#pragma once
// One setting of the suite's configuration: its key, where it is looked up,
// its kind and its default, and the one reader of that kind. The settings
// themselves are declared in vc_Settings.h, each once; a use reads its entry
// there (settings::Quintar.on(), settings::PingTimeout.read()) instead of
// naming the key where it is used.
//
// Where a setting is looked up: without a section, the chosen environment
// section of the INI file, then [GLOBAL], then the process environment
// (vc_Environment::getEnvironment); with a section, that INI section only
// (vc_Environment::getEntry).

#include "vc_String.h"

#include <climits>
#include <string>
#include <vector>

enum class vc_SettingKind {
    OnOff,    // a switch
    Number,   // a whole number
    Text,     // a word or a list
    Path,     // a file or a folder
    Program,  // a program to start, with or without its own options
};

// How an on/off setting reads its text.
enum class vc_OnOffRule {
    // The suite's switch, for every setting that names no rule of its own:
    // blanks dropped, any letter case; "ON", "YES" or a whole number other
    // than 0 is on, "OFF", "NO" or 0 is off; empty or any other text is the
    // setting's default.
    Switch,
    // On only for the exact text "ON": other letter case or blanks are off.
    ExactlyOn,
    // On only for the exact text "1": "ON", "YES" and the rest are off.
    ExactlyOne,
    // On unless the text is exactly "0" (an unset setting is on).
    UnlessExactlyZero,
    // On unless the text is exactly "OFF" (an unset setting is on).
    UnlessExactlyOff,
    // On only for "1" with blanks around it dropped.
    OneBlanksDropped,
    // On only for the exact text "YES".
    ExactlyYes,
    // On only for "ON" in any letter case ("on", "On"); blanks are not dropped.
    OnAnyCase,
    // On unless the text is "OFF" in any letter case (an unset setting is on).
    UnlessOffAnyCase,
    // On unless the text is exactly "NO" (an unset setting is on).
    UnlessExactlyNo,
};

class vc_Setting {
public:
    constexpr vc_Setting(vc_SettingKind kind, const wchar_t* key, const wchar_t* section, const wchar_t* defaultText)
        : m_kind(kind), m_key(key), m_section(section), m_default(defaultText)
    {}

    constexpr vc_SettingKind kind() const { return m_kind; }
    constexpr const wchar_t* key() const { return m_key; }
    // The INI section the setting is read from; empty for the environment
    // lookup (chosen section, [GLOBAL], process environment).
    constexpr const wchar_t* section() const { return m_section ? m_section : L""; }
    // The default as text (what the documentation names); empty for none.
    constexpr const wchar_t* defaultText() const { return m_default ? m_default : L""; }

    // The text as configured; empty when nobody names the setting.
    vc_String text() const;

private:
    vc_SettingKind m_kind;
    const wchar_t* m_key;
    const wchar_t* m_section;
    const wchar_t* m_default;
};

class vc_OnOffSetting : public vc_Setting {
public:
    constexpr vc_OnOffSetting(const wchar_t* key, bool defaultOn = false, vc_OnOffRule rule = vc_OnOffRule::Switch,
                              const wchar_t* section = nullptr)
        : vc_Setting(vc_SettingKind::OnOff, key, section, defaultOn ? L"ON" : L"OFF"), m_defaultOn(defaultOn),
          m_rule(rule)
    {}

    bool on() const { return reads(text()); }
    // How this setting reads a text.
    bool reads(const vc_String& text) const;
    constexpr vc_OnOffRule rule() const { return m_rule; }
    constexpr bool defaultOn() const { return m_defaultOn; }

private:
    bool m_defaultOn;
    vc_OnOffRule m_rule;
};

// A whole number: blanks dropped; "ON" counts as 1 and "OFF" as 0 (any
// letter case). Empty, not a whole number, or below the minimum: the
// default; above the maximum: the maximum when the setting says so, else the
// default.
class vc_NumberSetting : public vc_Setting {
public:
    enum Above { DefaultAbove, MaximumAbove };
    constexpr vc_NumberSetting(const wchar_t* key, long defaultValue, const wchar_t* defaultText,
                               long minimum = LONG_MIN, long maximum = LONG_MAX, Above above = DefaultAbove,
                               const wchar_t* section = nullptr)
        : vc_Setting(vc_SettingKind::Number, key, section, defaultText), m_default(defaultValue), m_minimum(minimum),
          m_maximum(maximum), m_above(above)
    {}

    long read() const { return reads(text()); }
    long reads(const vc_String& text) const;
    constexpr long defaultValue() const { return m_default; }

private:
    long m_default;
    long m_minimum;
    long m_maximum;
    Above m_above;
};

// A text, a path or a program: the text as configured, or the default when
// that is empty. The text is kept as the INI file gives it (blanks around it
// already dropped there).
class vc_TextSetting : public vc_Setting {
public:
    constexpr vc_TextSetting(const wchar_t* key, const wchar_t* defaultValue = nullptr,
                             vc_SettingKind kind = vc_SettingKind::Text, const wchar_t* section = nullptr)
        : vc_Setting(kind, key, section, defaultValue)
    {}

    vc_String read() const;
    // Whether the configured text is exactly this one.
    bool is(const wchar_t* value) const;
};

// Paths and programs read as texts do; their kind tells what they name.
struct vc_PathSetting : vc_TextSetting {
    constexpr vc_PathSetting(const wchar_t* key, const wchar_t* defaultValue = nullptr,
                             const wchar_t* section = nullptr)
        : vc_TextSetting(key, defaultValue, vc_SettingKind::Path, section)
    {}
};

// The words of a configured command (a program and its arguments): blanks
// and tabs separate, double quotes group and are dropped, as a Windows
// program reads its command line. The first word is read as the others, so
// a program whose path holds blanks is written in double quotes.
std::vector<std::wstring> vc_commandWords(const std::wstring& text);

struct vc_ProgramSetting : vc_TextSetting {
    constexpr vc_ProgramSetting(const wchar_t* key, const wchar_t* defaultValue = nullptr,
                                const wchar_t* section = nullptr)
        : vc_TextSetting(key, defaultValue, vc_SettingKind::Program, section)
    {}

    // The program and its arguments, as vc_commandWords splits the setting
    // (its default when it is not set); empty when it names no program.
    std::vector<std::wstring> command() const;
};
