// The built-in catalogue selector over the installation's catalogue (the
// file of the setting CATALOG_FILE): the silent search takes the first
// entry of the request's type and class that meets every filter line (any
// class when the request names none) and hands out its values and its
// class; the item of an item text is the entry with that CATALOG_GUID.
// Without a catalogue file, or without a match, nothing is chosen.

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "SqliteSelectorLibrary.h"
#include "vc_KelvornObject.h"
#include "win_test_support.h"
#include "zel_CatalogSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace catalog_selector_builtin_test {
namespace {

class BuiltInSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallationCatalogue::instance().close();
        SqliteCatalog builder(file, SqliteCatalog::Mode::Create);
        ASSERT_TRUE(builder.isOpen()) << builder.openError();
        ASSERT_NE(builder.addEntry(L"P1", L"ZEL-VALV", {{L"DN", L"DN50"}, {L"PN", L"PN16"}, {L"NAME", L"V-16"}}), 0);
        ASSERT_NE(
            builder.addEntry(L"P1", L"ZEL-VALV",
                             {{L"DN", L"DN50"}, {L"PN", L"PN40"}, {L"NAME", L"V-40"}, {L"CATALOG_GUID", L"g-40"}}),
            0);
        ASSERT_NE(builder.addEntry(L"P2", L"ZEL-VALV", {{L"DN", L"DN80"}, {L"NAME", L"V-80"}}), 0);
        ASSERT_NE(builder.addEntry(L"P1", L"ZEL-PUMP", {{L"DN", L"DN50"}, {L"NAME", L"P-50"}}), 0);
    }
    void TearDown() override { InstallationCatalogue::instance().close(); }

    // The item's lines as texts.
    static std::vector<std::string> linesOf(const vc_KelvornObject& item)
    {
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < item.properties.count(); ++i)
            lines.push_back(item.properties.at(i)->copyAsUTF8());
        return lines;
    }

    wintest::TempDir dir;
    std::string file = dir.file("parts.sqlite");
    wintest::ScopedEnv setting{"CATALOG_FILE", file};
};

TEST_F(BuiltInSelectorTest, TheSilentSearchTakesTheFirstEntryThatMeetsEveryFilterLine)
{
    const struct {
        const char* what;
        const wchar_t* type;
        const wchar_t* catalogue;
        std::vector<const wchar_t*> filters;
        const char* name;  // the entry handed out; null: none
        const char* catalogueOut;
    } cases[] = {
        {"no filter: the first of the class", L"ZEL-VALV", L"P1", {}, "V-16", "P1"},
        {"every filter line holds", L"ZEL-VALV", L"P1", {L"0;1;DN;=;DN50", L"0;1;PN;=;PN25||PN40"}, "V-40", "P1"},
        {"the class chooses", L"ZEL-VALV", L"P2", {}, "V-80", "P2"},
        {"no class: every class, the entry's class handed back", L"ZEL-VALV", L"", {L"0;1;DN;=;DN80"}, "V-80", "P2"},
        {"the type chooses", L"ZEL-PUMP", L"P1", {L"0;1;DN;=;DN50"}, "P-50", "P1"},
        {"no entry meets the filter", L"ZEL-VALV", L"P1", {L"0;1;DN;=;DN999"}, nullptr, "P1"},
        {"no type: nothing", L"", L"P1", {}, nullptr, "P1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vc_Collection<vc_TokenString> lines;
        std::vector<vc_TokenString> owned;
        owned.reserve(c.filters.size());
        for (const wchar_t* filter : c.filters)
            owned.emplace_back(vc_String(filter), vc_String(L";"));
        for (vc_TokenString& line : owned)
            lines.append(&line);
        zel_CatalogSelector::Request request;
        request.typeCode = vc_String(c.type);
        request.catalogId = vc_String(c.catalogue);
        request.filterLines = &lines;
        vc_KelvornObject item;
        const int chosen = zel_CatalogSelector::selector()->mfc_quickSelektor(request, item);
        const std::vector<std::string> got = linesOf(item);
        if (c.name == nullptr) {
            EXPECT_EQ(chosen, 0);
            EXPECT_TRUE(got.empty());
            continue;
        }
        EXPECT_NE(chosen, 0);
        EXPECT_NE(std::find(got.begin(), got.end(), std::string(c.name) + ";NAME"), got.end()) << got.size();
        EXPECT_EQ(request.catalogId.copyAsUTF8(), c.catalogueOut);
    }
}

TEST_F(BuiltInSelectorTest, TheItemOfAnItemTextIsTheEntryWithThatGuid)
{
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(L"ZEL-VALV");
    vc_KelvornObject item;
    ASSERT_NE(zel_CatalogSelector::selector()->mfc_getCatalogItem(vc_String(L"g-40"), request, item), 0);
    EXPECT_EQ(linesOf(item), (std::vector<std::string>{"DN50;DN", "PN40;PN", "V-40;NAME", "g-40;CATALOG_GUID"}));
    EXPECT_EQ(request.catalogId.copyAsUTF8(), "P1");

    vc_KelvornObject none;
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_getCatalogItem(vc_String(L"g-00"), request, none), 0);
    EXPECT_EQ(none.properties.count(), 0u);
}

TEST_F(BuiltInSelectorTest, WithoutACatalogueFileNothingIsChosen)
{
    wintest::ScopedEnv missing("CATALOG_FILE", dir.file("nothing-here.sqlite"));
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(L"ZEL-VALV");
    request.catalogId = vc_String(L"P1");
    vc_KelvornObject item;
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_quickSelektor(request, item), 0);
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_getCatalogItem(vc_String(L"g-40"), request, item), 0);
    EXPECT_EQ(item.properties.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing-here.sqlite")));
}

// The user's choice in the multiple choice: the entries named, in that order.
class PickingChoice : public CatalogueChoiceDialog {
public:
    std::vector<long long> chooseEntries(SqliteCatalog& catalog) override
    {
        ++shown;
        std::vector<long long> entries;
        for (const wchar_t* name : picked)
            entries.push_back(catalog.findEntryByValue(L"*", L"", L"NAME", name));
        return entries;
    }
    std::vector<const wchar_t*> picked;
    int shown = 0;
};

// The multiple choice hands out the wanted values of every entry the user
// chose, in the order chosen; an entry without a wanted property gives no
// line for it; a cancelled choice, or no catalogue, gives none.
TEST_F(BuiltInSelectorTest, TheMultipleChoiceHandsOutTheWantedValuesOfTheChosenEntries)
{
    PickingChoice choice;
    CatalogueChoiceDialog* const before = CatalogueChoiceDialog::installed();
    CatalogueChoiceDialog::install(&choice);
    vc_Collection<vc_String> wanted;
    wanted.append(new vc_String(L"PN"));
    wanted.append(new vc_String(L"DN"));
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(L"ZEL-VALV");

    choice.picked = {L"V-40", L"V-80"};
    vc_Collection<vc_TokenString> lines;
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_quickMultiSelektor(request, wanted, lines), 2);
    std::vector<std::string> got;
    for (uint32_t i = 0; i < lines.count(); ++i)
        got.push_back(lines.at(i)->copyAsUTF8());
    EXPECT_EQ(got, (std::vector<std::string>{"PN40;PN", "DN50;DN", "DN80;DN"}));
    lines.clearAndDestroy();

    choice.picked.clear();
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_quickMultiSelektor(request, wanted, lines), 0);
    EXPECT_EQ(lines.count(), 0u) << "cancelled";

    wintest::ScopedEnv missing("CATALOG_FILE", dir.file("nothing-here.sqlite"));
    InstallationCatalogue::instance().close();
    choice.picked = {L"V-40"};
    const int shownBefore = choice.shown;
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_quickMultiSelektor(request, wanted, lines), 0);
    EXPECT_EQ(lines.count(), 0u);
    EXPECT_EQ(choice.shown, shownBefore) << "no catalogue, no choice";
    CatalogueChoiceDialog::install(before);
    wanted.clearAndDestroy();
}

}  // namespace
}  // namespace catalog_selector_builtin_test
