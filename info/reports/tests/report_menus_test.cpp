// The report menu from the report folders, protected folders, favourites and
// the owner's handler.

#include "giu_ReportUtil.h"

#include "info_test_support.h"

#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_FileTree.h"
#include "vc_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace reportmenustest {

// The report folder of the menu tests. It lies in the scratch folder of the
// test that asks for it first and goes with that folder; the next test that
// asks makes it again. The menus read their template tree once per process,
// so the tests' worlds forget it after every test.
const std::string& reportFolder()
{
    static std::string folder;
    if (!folder.empty() && std::filesystem::is_directory(folder))
        return folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "voskare-reports-XXXXXX").string();
    folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    for (const char* file :
         {"Pipes/PipeList/start.tpl", "Pipes/Summary/start.rtf", "!Internal/start.tpl", "Both/start.tpl",
          "Both/start.rtf", "Zone/start.tpl", "Zone/Valves/start.tpl", "Empty/readme.txt", "start.tpl"}) {
        const std::filesystem::path path = std::filesystem::path(folder) / file;
        std::filesystem::create_directories(path.parent_path());
        dbtest::writeBytes(path.string(), "NAME=x\n");
    }
    return folder;
}

std::wstring templatePath(const std::string& relative)
{
    std::wstring path(reportFolder().begin(), reportFolder().end());
    path += L"\\";
    for (char c : relative)
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

void setRights(bool administrator)
{
    ow_UserManager::instance()->setBasicRights(administrator, false, false, false, false, false, false, false, false,
                                               false, false, false, false);
}

// The items of a menu with their datum, depth first.
void items(const VMenu& menu, std::vector<VMenuItem*>& into)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        into.push_back(menu.itemAt(i));
        if (menu.itemAt(i)->submenu() != nullptr)
            items(*menu.itemAt(i)->submenu(), into);
    }
}

class ReportMenus : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        reports = std::make_unique<dbtest::ScopedEnv>("REPORT_PATH", reportFolder());
        setRights(false);
    }
    void TearDown() override
    {
        setRights(false);
        InfoTest::TearDown();
    }
    std::wstring pathOf(const VMenuItem* item) const
    {
        return util.reportTemplates.at(static_cast<uint32_t>(item->itemData()))->wstr();
    }
    std::unique_ptr<dbtest::ScopedEnv> reports;
    giu_ReportUtil util;
};

TEST_F(ReportMenus, TemplateFoldersBecomeEntriesAndSubmenusProtectedOnesOnlyWithTheRight)
{
    const struct {
        bool administrator;
        std::vector<std::string> lines;
    } cases[] = {
        {false, {"Both", "Pipes", "  PipeList", "  Summary", "Zone", "Valves"}},
        {true, {"!Internal", "Both", "Pipes", "  PipeList", "  Summary", "Zone", "Valves"}},
    };
    for (const auto& c : cases) {
        setRights(c.administrator);
        VPopupMenu menu;
        EXPECT_TRUE(util.fillReportMenu(nullptr, &menu));
        EXPECT_EQ(infotest::menuLines(menu), c.lines) << c.administrator;
        EXPECT_EQ(util.reportTemplates.count(), c.lines.size() - 1) << "every entry but the submenu has a path";
    }
    // Each entry's datum names its template; a folder with both kinds of
    // definition file offers the first one once.
    setRights(false);
    VPopupMenu menu;
    util.fillReportMenu(nullptr, &menu);
    std::vector<VMenuItem*> all;
    items(menu, all);
    EXPECT_EQ(pathOf(all[0]), templatePath("Both/start.rtf"));
    EXPECT_EQ(pathOf(all[2]), templatePath("Pipes/PipeList/start.tpl"));
    EXPECT_EQ(pathOf(all[3]), templatePath("Pipes/Summary/start.rtf"));
    EXPECT_EQ(pathOf(all[5]), templatePath("Zone/Valves/start.tpl"));
    EXPECT_EQ(all[0]->help(), L"Both");
}

TEST_F(ReportMenus, FavouritesThatTheMenuOffersFollowASeparator)
{
    setUserValue(L"REP_FAVOUR", templatePath("Pipes/Summary/start.rtf") + L";" + templatePath("Gone/start.tpl") + L";" +
                                    templatePath("Both/start.rtf"));
    VPopupMenu menu;
    util.fillReportMenu(nullptr, &menu);
    const std::vector<std::string> expected = {"Both",   "Pipes", "  PipeList", "  Summary", "Zone",
                                               "Valves", "--",    "Summary",    "Both"};
    EXPECT_EQ(infotest::menuLines(menu), expected);
    ASSERT_EQ(util.reportFavourites.count(), 2u);
    EXPECT_EQ(pathOf(menu.itemAt(menu.count() - 2)), templatePath("Pipes/Summary/start.rtf"));
    EXPECT_EQ(pathOf(menu.itemAt(menu.count() - 1)), templatePath("Both/start.rtf"));

    // A second fill starts afresh: the same paths and favourites, not twice.
    vc_Collection<zel_PropertyObject> none;
    VPopupMenu again;
    util.fillReportMenuForObjects(none, &again);
    EXPECT_EQ(util.reportFavourites.count(), 2u);
    EXPECT_EQ(util.reportTemplates.count(), 7u);
    EXPECT_EQ(util.currentObject, nullptr);

    // Without a stored value there is no separator.
    setUserValue(L"REP_FAVOUR", L"");
    VPopupMenu plain;
    util.fillReportMenu(nullptr, &plain);
    EXPECT_EQ(infotest::menuLines(plain).back(), "Valves");
}

TEST_F(ReportMenus, RememberingKeepsTenOnceEachNewestFirst)
{
    vc_Collection<vc_String> favourites;
    for (int i = 1; i <= 12; ++i)
        favourites.append(new vc_String(vc_String(L"t") + std::to_wstring(i).c_str()));
    util.rememberFavourite(vc_String(L"REP_FAVOUR"), favourites, vc_String(L"t5"));
    EXPECT_EQ(userValue(L"REP_FAVOUR"), L"t5;t1;t2;t3;t4;t6;t7;t8;t9;t10");
    EXPECT_EQ(favourites.count(), 12u) << "the list in memory is not cut";
    util.rememberFavourite(vc_String(L"DOC_FAVOUR"), favourites, vc_String(L"new"));
    EXPECT_EQ(userValue(L"DOC_FAVOUR"), L"new;t5;t1;t2;t3;t4;t6;t7;t8;t9");
    EXPECT_EQ(userValue(L"REP_FAVOUR"), L"t5;t1;t2;t3;t4;t6;t7;t8;t9;t10") << "each key is its own value";
    favourites.clearAndDestroy();
}

TEST_F(ReportMenus, WithAnOwnerEveryEntryCallsTheOwnersHandler)
{
    setUserValue(L"REP_FAVOUR", templatePath("Zone/start.tpl"));
    VWindow window;
    util.setOwner(&window);
    std::vector<std::wstring> chosen;
    util.ownerReportHandler = [&](VMenuItem& item) { chosen.push_back(pathOf(&item)); };
    VPopupMenu menu;
    util.fillReportMenu(nullptr, &menu);
    menu.itemLabelled(L"Both")->choose();
    menu.itemAt(menu.count() - 1)->choose();
    const std::vector<std::wstring> expected = {templatePath("Both/start.rtf"), templatePath("Zone/start.tpl")};
    EXPECT_EQ(chosen, expected);
}

// Declared last: the first operation that reads the shared tree chooses its
// patterns, and the menus above need both kinds of definition file.
TEST_F(ReportMenus, TheSharedTreeIsReadOnceAndFoldersBelowTheReportFolderDecideTheRight)
{
    vc_FileTree* tree = giu_ReportUtil::reportTemplateTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(giu_ReportUtil::reportTemplateTree(), tree);
    EXPECT_NE(tree->getRoot(), nullptr);

    const struct {
        std::wstring path;
        bool user;
        bool administrator;
    } cases[] = {
        {templatePath("Pipes/PipeList/start.tpl"), true, true},
        {templatePath("!Internal/start.tpl"), false, true},
        {templatePath("Pipes/!Inner/start.tpl"), false, true},
        {L"/elsewhere/!Secret/start.tpl", false, true},
        {L"/elsewhere/start!.tpl", true, true},
    };
    for (const auto& c : cases) {
        setRights(false);
        EXPECT_EQ(giu_ReportUtil::mayUseTemplatePath(vc_String(c.path)), c.user) << vc_String(c.path).asChar();
        setRights(true);
        EXPECT_EQ(giu_ReportUtil::mayUseTemplatePath(vc_String(c.path)), c.administrator);
    }
}

}  // namespace reportmenustest
