// The settings table: the readers of each kind, and the table against the
// configuration page of the documentation.
#include "vc_Settings.h"

#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_StringPrint.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vc_Settings_test_cpp {

std::string narrow(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* c = text; *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// One reading of a text by an on/off rule.
struct OnOffCase {
    const wchar_t* text;
    bool switchOff;  // the suite's switch, default off
    bool switchOn;   // the suite's switch, default on
    bool exactlyOn;
    bool exactlyOne;
    bool unlessZero;
    bool unlessOff;
    bool oneBlanksDropped;
};

// The one rule for switches reads "on", "ON", "1" and "yes" alike, whatever
// the letter case and blanks; settings with a rule of their own keep it.
const OnOffCase kOnOffCases[] = {
    {L"ON", true, true, true, false, true, true, false},      {L"on", true, true, false, false, true, true, false},
    {L"On", true, true, false, false, true, true, false},     {L" ON ", true, true, false, false, true, true, false},
    {L"1", true, true, false, true, true, true, true},        {L"2", true, true, false, false, true, true, false},
    {L"-1", true, true, false, false, true, true, false},     {L"yes", true, true, false, false, true, true, false},
    {L"OFF", false, false, false, false, true, false, false}, {L"off", false, false, false, false, true, true, false},
    {L"0", false, false, false, false, false, true, false},   {L"no", false, false, false, false, true, true, false},
    {L"", false, true, false, false, true, true, false},      {L"maybe", false, true, false, false, true, true, false},
    {L"1x", false, true, false, false, true, true, false},    {L" 1 ", true, true, false, false, true, true, true},
};

TEST(SettingsOnOff, EachRuleReadsTheTextsAsDeclared)
{
    constexpr vc_OnOffSetting switchOff{L"T_SWITCH"};
    constexpr vc_OnOffSetting switchOn{L"T_SWITCH", true};
    constexpr vc_OnOffSetting exactlyOn{L"T_SWITCH", false, vc_OnOffRule::ExactlyOn};
    constexpr vc_OnOffSetting exactlyOne{L"T_SWITCH", false, vc_OnOffRule::ExactlyOne};
    constexpr vc_OnOffSetting unlessZero{L"T_SWITCH", true, vc_OnOffRule::UnlessExactlyZero};
    constexpr vc_OnOffSetting unlessOff{L"T_SWITCH", true, vc_OnOffRule::UnlessExactlyOff};
    constexpr vc_OnOffSetting oneBlanksDropped{L"T_SWITCH", false, vc_OnOffRule::OneBlanksDropped};
    for (const OnOffCase& c : kOnOffCases) {
        const vc_String text(c.text);
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(switchOff.reads(text), c.switchOff);
        EXPECT_EQ(switchOn.reads(text), c.switchOn);
        EXPECT_EQ(exactlyOn.reads(text), c.exactlyOn);
        EXPECT_EQ(exactlyOne.reads(text), c.exactlyOne);
        EXPECT_EQ(unlessZero.reads(text), c.unlessZero);
        EXPECT_EQ(unlessOff.reads(text), c.unlessOff);
        EXPECT_EQ(oneBlanksDropped.reads(text), c.oneBlanksDropped);
    }
}

// Each setting keeps the reading its own rule gives it, through the
// configuration as the program reads it: one setting of each rule kind and
// the texts that tell the rules apart ("1", "YES" and "on" set
// VSKR_ADO64COM32 no more than they open the object editor).
TEST(SettingsOnOff, EachSettingReadsByItsOwnRuleThroughTheConfiguration)
{
    const struct {
        const vc_OnOffSetting& setting;
        const wchar_t* written;
        bool read;
    } cases[] = {
        {settings::Ado64Com32, L"ON", true},
        {settings::Ado64Com32, L"on", false},
        {settings::Ado64Com32, L"1", false},
        {settings::Ado64Com32, L"YES", false},
        {settings::ShowObjectEditorOnNew, L"on", false},
        {settings::ShowObjectEditorOnNew, L"ON", true},
        {settings::MultiUserUpdate, L"on", true},
        {settings::MultiUserUpdate, L"1", false},
        {settings::SysDebug, L"On", true},
        {settings::LoadProjectDefaults, L"1", true},
        {settings::LoadProjectDefaults, L"ON", false},
        {settings::HideDeleted, L"YES", false},
        {settings::SelectOnWoCountSkip, L"YES", true},
        {settings::SelectOnWoCountSkip, L"yes", false},
        {settings::SelectOnWoCountSkip, L"1", false},
        {settings::CommitBeforeUpdate, L"OFF", false},
        {settings::CommitBeforeUpdate, L"off", true},
        {settings::CommitBeforeUpdate, L"0", true},
        {settings::VisioF5, L"off", false},
        {settings::VisioF5, L"0", true},
        {settings::CadDeleteAutoOptions, L"0", false},
        {settings::CadDeleteAutoOptions, L"OFF", true},
        {settings::UseExistingFilesInMainDefFiles, L"NO", false},
        {settings::UseExistingFilesInMainDefFiles, L"OFF", true},
        {settings::UseExistingFilesInMainDefFiles, L"0", true},
        // Settings no rule of their own was given for keep the suite's switch.
        {settings::CalcAlways, L"on", true},
        {settings::CalcAlways, L"1", true},
        {settings::CalcAlways, L"no", false},
    };
    vc_Environment::reload();
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.setting.key()) + "=" + narrow(c.written));
        vc_EnvironmentScope value(vc_String(c.setting.key()), vc_String(c.written));
        EXPECT_EQ(c.setting.on(), c.read);
    }
    for (const auto& c : cases)
        EXPECT_EQ(c.setting.on(), c.setting.defaultOn()) << "unset again: " << narrow(c.setting.key());
    // A number setting takes "on" as 1.
    {
        vc_EnvironmentScope release(vc_String(settings::FastReleaseObjectCount.key()), vc_String(L"on"));
        EXPECT_EQ(settings::FastReleaseObjectCount.read(), 1);
    }
    vc_Environment::reload();
}

TEST(SettingsNumber, ReadsWholeNumbersWithinTheRangeElseTheDefault)
{
    constexpr vc_NumberSetting plain{L"T_NUMBER", 3, L"3", 1, 3599};
    constexpr vc_NumberSetting capped{L"T_NUMBER", 60, L"60", 1, 3600, vc_NumberSetting::MaximumAbove};
    const struct {
        const wchar_t* text;
        long plain;
        long capped;
    } cases[] = {
        {L"", 3, 60},
        {L"10", 10, 10},
        {L" 10 ", 10, 10},
        {L"0", 3, 60},
        {L"-4", 3, 60},
        {L"ten", 3, 60},
        {L"10s", 3, 60},
        {L"ON", 1, 1},
        {L"off", 3, 60},
        {L"3599", 3599, 3599},
        {L"3600", 3, 3600},
        {L"99999", 3, 3600},
        {L"99999999999999999999", 3, 3600},
        {L"-99999999999999999999", 3, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(plain.reads(vc_String(c.text)), c.plain);
        EXPECT_EQ(capped.reads(vc_String(c.text)), c.capped);
    }
}

// Every number setting of the table and what a number beyond an int reads
// as: the readers keep ints and durations, so no setting hands out more than
// its reader holds (4294967295 once became -1, 99999999999 ran the clock over).
TEST(SettingsNumber, EveryNumberSettingKeepsWithinWhatItsReaderHolds)
{
    const std::wstring beyondInt = L"99999999999";
    const struct {
        const vc_NumberSetting& setting;
        long read;
    } cases[] = {
        {settings::MultiUser, 0},
        {settings::ReleaseSysObjects, 0},
        {settings::FastReleaseObjectCount, 0},
        {settings::SplitTypeMasters, 0},
        {settings::VersantFeHeapSize, 10},
        {settings::VersantFeHeapSizeMax, 1000},
        {settings::VersantFeHeapSizeIncrement, 10},
        {settings::PingTimeout, 3},
        {settings::UnzipMaxSizeMb, 1L << 24},
        {settings::UnzipMaxRatio, 1L << 20},
        {settings::BridgeWaitTime, 0xFFFFFFFEL},
        {settings::PdvaWaitTime, 0xFFFFFFFFL},
        {settings::SelectOnWoCount, 99999999999L},
        {settings::ChgActionOptimizeCount, INT_MAX},
        {settings::PathSearchMaxRoutes, 99999999999L},
        {settings::PathSearchMaxSteps, 99999999999L},
        {settings::CatalogSelectorRows, 1000000},
        {settings::XlsxMaxEntryMb, 1048576},
        {settings::XlsxMaxTotalMb, 1048576},
        {settings::XlsxMaxRatio, 1048576},
        {settings::DocxMaxPartMb, 256},
        {settings::ReportInsertFileMaxKb, 99999999999L},
        {settings::RadenoTimeout, INT_MAX},
        {settings::PrintTimeout, 3600},
        {settings::GsTimeout, 86400},
        {settings::OfficeTimeout, 86400},
        {settings::IsometVaz, 99999999999L},
        {settings::TableFontSize, 8},
        {settings::MaxParentTypes, INT_MAX},
    };
    std::set<const vc_Setting*> listed;
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.setting.key()));
        listed.insert(&c.setting);
        EXPECT_EQ(c.setting.reads(vc_String(beyondInt)), c.read);
        // 2^32 - 1: the same wherever the reader holds an int.
        if (c.read == INT_MAX || c.read == c.setting.defaultValue()) {
            EXPECT_EQ(c.setting.reads(vc_String(L"4294967295")), c.read);
        }
    }
    // A new number setting is added here, with what its reader can hold.
    for (const vc_Setting* entry : settings::all())
        if (entry->kind() == vc_SettingKind::Number) {
            EXPECT_TRUE(listed.count(entry)) << narrow(entry->key()) << " is not in this table";
        }
}

TEST(SettingsText, ReadsTheTextOrItsDefault)
{
    vc_Environment::reload();
    EXPECT_EQ(settings::SelTypeProp.read(), vc_String(L"TYPE"));
    {
        vc_EnvironmentScope set(vc_String(settings::SelTypeProp.key()), vc_String(L"SIZE"));
        EXPECT_EQ(settings::SelTypeProp.read(), vc_String(L"SIZE"));
        EXPECT_TRUE(settings::SelTypeProp.is(L"SIZE"));
        EXPECT_FALSE(settings::SelTypeProp.is(L"size"));
    }
    vc_Environment::reload();
}

// A configured program is a command: its words, a path with blanks in
// double quotes, the default when it is not set.
TEST(SettingsProgram, IsReadAsACommandOfWords)
{
    const struct {
        const wchar_t* configured;  // null: not set
        std::vector<std::wstring> command;
    } cases[] = {
        {nullptr, {L"xdg-open"}},
        {L"viewer", {L"viewer"}},
        {L"  viewer   --page  2 ", {L"viewer", L"--page", L"2"}},
        {L"\"/opt/my viewer/view\" --new-window", {L"/opt/my viewer/view", L"--new-window"}},
        {L"/opt/my viewer/view", {L"/opt/my", L"viewer/view"}},
        {L"\"\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured ? narrow(c.configured) : "not set");
        vc_Environment::reload();
        std::optional<vc_EnvironmentScope> set;
        if (c.configured)
            set.emplace(vc_String(settings::VoskareOpenProgram.key()), vc_String(c.configured));
        EXPECT_EQ(settings::VoskareOpenProgram.command(), c.command);
    }
    vc_Environment::reload();
}

// ===== the table against docs/configuration.md =====

using Documented = std::set<std::pair<std::string, std::string>>;  // section (empty: lookup), key

std::vector<std::string> cellsOf(const std::string& row)
{
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    for (std::size_t i = 1; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '`')
            code = !code;
        if (c == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
            continue;
        }
        if (c == '|' && !code) {
            cells.push_back(cell);
            cell.clear();
            continue;
        }
        cell += c;
    }
    return cells;
}

// The keys the page's setting tables name: the first column of every table
// whose header starts "key" or "variable", outside the sections of the
// process environment and the per-user values. A cell that names an INI
// section ("`[QBR_ARCHIVE]` `ArchivPath`") documents keys of that section; a
// section of a chosen name ("`[<code>]`") and process environment variables
// are no table entries.
Documented documentedKeys(const std::string& page)
{
    Documented keys;
    std::istringstream lines(page);
    std::string line;
    bool skipSection = false;
    bool settingTable = false;
    bool header = false;
    const std::regex code("`([^`]+)`");
    const std::regex key("^[A-Za-z0-9_]+$");
    const std::regex section("^\\[([A-Za-z0-9_-]+)\\]$");
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0)
            skipSection = line == "## Environment variables" || line == "## Per-user values";
        if (line.empty() || line[0] != '|') {
            header = true;
            settingTable = false;
            continue;
        }
        const std::vector<std::string> cells = cellsOf(line);
        if (cells.empty())
            continue;
        if (header) {
            header = false;
            const std::string first = cells[0];
            settingTable = !skipSection && (first == " key " || first == " variable ");
            continue;
        }
        if (!settingTable || cells[0].find("---") != std::string::npos)
            continue;
        const std::string& cell = cells[0];
        if (cell.find("process environment") != std::string::npos || cell.find("[<") != std::string::npos)
            continue;
        std::string iniSection;
        std::vector<std::string> names;
        for (std::sregex_iterator it(cell.begin(), cell.end(), code), end; it != end; ++it) {
            const std::string word = (*it)[1];
            std::smatch m;
            if (std::regex_match(word, m, section))
                iniSection = m[1];
            else if (std::regex_match(word, key))
                names.push_back(word);
        }
        for (const std::string& name : names)
            keys.insert({iniSection, name});
    }
    return keys;
}

Documented tableKeys()
{
    Documented keys;
    for (const vc_Setting* entry : settings::all())
        keys.insert({narrow(entry->section()), narrow(entry->key())});
    return keys;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string where(const std::pair<std::string, std::string>& key)
{
    return key.first.empty() ? key.second : "[" + key.first + "] " + key.second;
}

TEST(SettingsTable, EveryEntryIsDocumentedWithItsSection)
{
    const std::string page = readFile(VOSKARE_DOCS_DIR "/configuration.md");
    ASSERT_FALSE(page.empty());
    const Documented documented = documentedKeys(page);
    for (const auto& entry : tableKeys())
        EXPECT_TRUE(documented.count(entry))
            << where(entry) << " is in the settings table but not in docs/configuration.md";
}

TEST(SettingsTable, EveryDocumentedKeyIsInTheTable)
{
    const Documented table = tableKeys();
    for (const auto& key : documentedKeys(readFile(VOSKARE_DOCS_DIR "/configuration.md")))
        EXPECT_TRUE(table.count(key)) << where(key) << " is documented but not in the settings table";
}

// Each key once, and every entry declared in vc_Settings.h listed in all().
TEST(SettingsTable, EachKeyIsDeclaredOnceAndListed)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const vc_Setting* entry : settings::all()) {
        const auto key = std::make_pair(narrow(entry->section()), narrow(entry->key()));
        EXPECT_TRUE(seen.insert(key).second) << where(key) << " is declared twice";
    }
    const std::string header = readFile(VOSKARE_BASE_DIR "/vc_Settings.h");
    const std::regex declaration("\ninline constexpr \\w+ \\w+\\{");
    const auto declared =
        std::distance(std::sregex_iterator(header.begin(), header.end(), declaration), std::sregex_iterator());
    EXPECT_EQ(static_cast<std::size_t>(declared), settings::all().size());
}

// A table of documented keys is read as the tables of the page are written.
TEST(SettingsTable, TheDocumentedKeysAreReadFromTheSettingTablesOnly)
{
    const std::string page = "## The suite's INI file\n\n"
                             "| key | meaning | default |\n|---|---|---|\n"
                             "| `A_KEY`, `B_KEY` (`[GLOBAL]` only) | x | y |\n"
                             "| `[QBR_ARCHIVE]` `ArchivPath` | x | |\n"
                             "| `[<code>]` `APP` | x | |\n\n"
                             "| file | content |\n|---|---|\n| `NOT_A_KEY` | x |\n\n"
                             "## Environment variables\n\n"
                             "| variable | use |\n|---|---|\n| `VOSKARE_INI` | x |\n";
    const Documented expected = {{"GLOBAL", "A_KEY"}, {"GLOBAL", "B_KEY"}, {"QBR_ARCHIVE", "ArchivPath"}};
    EXPECT_EQ(documentedKeys(page), expected);
}

}  // namespace vc_Settings_test_cpp
