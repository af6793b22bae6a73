// The article and catalogue commands: the catalogue mode, the selector's
// kind of entry set for a command and set back afterwards, data sheets,
// removing an article, and renewing the article database from a file, where
// a cancelled file choice must not cost the articles of the type.

#include "info_test_support.h"
#include "user_admin_world.h"

#include "win_codepage.h"

#include "ow_ArticleManager.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_KelvornObject.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_system.h"
#include "zel_Article.h"
#include "zel_CatalogSelector.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace article_commands_test_cpp {

using Self = zel_WorldObjectInfo;

// A selector that offers its values as the property lines of the chosen
// entry and records the kind of entry and the type it was asked for.
class FakeSelector : public zel_CatalogSelector {
public:
    int selectorVersion() override { return version; }
    void setSelectorVersion(int v) override { version = v; }
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool) override
    {
        asked.push_back(std::to_string(version) + ":" + request.typeCode.asChar());
        if (!chooses)
            return 0;
        for (const auto& value : offered)
            item.properties.append(
                new vc_TokenString(vc_String((value.second.wstr() + L";" + value.first.wstr() + L";;;;;;;;").c_str())));
        return 1;
    }
    int version = 4;
    bool chooses = true;
    Values offered;
    std::vector<std::string> asked;
};

class ArticleTest : public useradmintest::UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->articleDbName()));
        zel_CatalogSelector::install(&selector);
    }
    void TearDown() override
    {
        zel_CatalogSelector::install(nullptr);
        UserAdminTest::TearDown();
    }
    ow_ArticleManager* articles() { return db->accessData(db->articleDbName())->articleManager; }
    std::string articleFile(const std::string& name, const std::string& lines)
    {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << "TYPE;P_colour\r\n" << lines;
        return path;
    }
    void readArticles(const std::string& path)
    {
        core.script().answerText(1, win::utf8ToWide(path));
        view->yes = false;
        zel_WorldObject* any = object("ZEL-PUMP");
        run(any, &Self::updateArticleDatabase);
    }

    FakeSelector selector;
};

TEST_F(ArticleTest, CatalogueModeFromTheSetting)
{
    const struct {
        const char* value;
        int mode;
    } cases[] = {{"selector", 1}, {"SELEKTOR", 1}, {"Selector", 1}, {"sel", 0}, {"", 0}};
    for (const auto& c : cases) {
        wintest::ScopedEnv setting("ZEL_USECATALOG", std::string(c.value));
        EXPECT_EQ(zel_WorldObjectInfo().catalogueMode(), c.mode) << c.value;
    }
}

TEST_F(ArticleTest, TheSelectorsKindIsSetBack)
{
    wintest::ScopedEnv setting("ZEL_USECATALOG", std::string("selector"));
    zel_WorldObject* pump = object("ZEL-PUMP");
    selector.offered = {{vc_String(L"P_colour"), vc_String(L"green")}};
    const struct {
        void (Self::*handler)(VMenuItem&);
        const char* asked;
    } cases[] = {
        {&Self::attachArticle, "1:ZEL-PUMP"},
        {&Self::attachPartsArticle, "2:ZEL-PUMP"},
        {&Self::attachCurrentArticle, "4:ZEL-PUMP"},
    };
    for (const auto& c : cases) {
        for (const bool chooses : {true, false}) {
            selector.asked.clear();
            selector.version = 4;
            selector.chooses = chooses;
            run(pump, c.handler);
            EXPECT_EQ(selector.asked, std::vector<std::string>{c.asked});
            EXPECT_EQ(selector.version, 4) << c.asked << ": the kind before is set back";
        }
    }
    EXPECT_EQ(pump->getPropertyValue(L"P_colour").wstr(), L"green");
}

TEST_F(ArticleTest, SpecSheetAnswers)
{
    selector.offered = {{vc_String(L"P_colour"), vc_String(L"green")},
                        {vc_String(L"P_size"), vc_String(L"DN50")},
                        {vc_String(L"REPORT_FORM"), vc_String(L"F2")}};
    const struct {
        int button;
        const wchar_t* colour;
        const wchar_t* size;
        const wchar_t* form;
    } cases[] = {
        {1, L"green", L"DN50", L"F2"},
        {2, L"red", L"DN50", L"F2"},
        {3, L"red", L"", L"F1"},
    };
    for (const auto& c : cases) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        pump->setPropertyText(vc_String(L"P_colour"), vc_String(L"red"), false);
        pump->setPropertyText(vc_String(L"REPORT_FORM"), vc_String(L"F1"), false);
        view->button = c.button;
        run(pump, &Self::createSpecSheet);
        EXPECT_EQ(pump->getPropertyValue(L"P_colour").wstr(), c.colour) << c.button;
        EXPECT_EQ(pump->getPropertyValue(L"P_size").wstr(), c.size) << c.button;
        EXPECT_EQ(pump->getPropertyValue(L"REPORT_FORM").wstr(), c.form) << c.button;
    }
}

// The value the open dialog's property table shows for the property; "(no
// row)" without its row.
std::wstring tableValue(zel_WorldObjectInfo& info, const char* name)
{
    for (std::uint32_t i = 0; i < info.tableLines().count(); ++i) {
        auto* line = static_cast<zel_TableLine*>(info.tableLines().at(i));
        zel_Property* helpName = line->getProperty(zel_UcString("P_helpname"));
        if (helpName == nullptr || std::wstring(helpName->value().asWChar()) != vc_String(name).wstr())
            continue;
        zel_Property* value = line->getProperty(zel_UcString("P_value"));
        return value != nullptr ? std::wstring(value->value().asWChar()) : L"";
    }
    return L"(no row)";
}

TEST_F(ArticleTest, TheOpenPropertyTableShowsTheValuesACommandSet)
{
    selector.offered = {{vc_String(L"P_colour"), vc_String(L"green")}};
    const struct {
        const char* what;
        const char* catalogue;
        void (Self::*handler)(VMenuItem&);
    } cases[] = {
        {"the data sheet", "", &Self::createSpecSheet},
        {"an article of the selector", "selector", &Self::attachArticle},
        {"a parts article of the selector", "", &Self::attachPartsArticle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv setting("ZEL_USECATALOG", std::string(c.catalogue));
        zel_WorldObject* pump = object("ZEL-PUMP");
        pump->setPropertyText(vc_String(L"P_colour"), vc_String(L"red"), false);
        zel_WorldObjectInfo info;
        info.loadDialog(L"igendlgc.vrf", L"ZElObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(pump);
        info.setPopupObject(pump);
        ASSERT_EQ(tableValue(info, "P_colour"), L"red");
        view->button = 1;
        VMenuItem item(L"entry", nullptr, -1);
        (info.*c.handler)(item);
        EXPECT_EQ(pump->getPropertyValue(L"P_colour").wstr(), L"green");
        EXPECT_EQ(tableValue(info, "P_colour"), L"green") << "the table shows the object as it is now";
    }
}

TEST_F(ArticleTest, RenewingTheArticleDatabase)
{
    readArticles(articleFile("old.csv", "ZEL-PUMP;red\r\nZEL-PUMP;blue\r\nZEL-VALV;grey\r\n"));
    ASSERT_EQ(articles()->articleCount(), 3);
    const std::string fresh = articleFile("fresh.csv", "ZEL-PUMP;black\r\n");
    zel_WorldObject* pump = object("ZEL-PUMP");
    const std::filesystem::path before = std::filesystem::current_path();

    // Yes to the question, then the file dialog cancelled: nothing lost.
    view->yes = true;
    core.script().answer(0);
    run(pump, &Self::updateArticleDatabase);
    EXPECT_EQ(articles()->articleCount(), 3) << "cancelled: the articles of the type stay";
    EXPECT_EQ(std::filesystem::current_path(), before);

    // No: the file's articles come beside the old ones.
    view->yes = false;
    core.script().answerText(1, win::utf8ToWide(fresh));
    run(pump, &Self::updateArticleDatabase);
    EXPECT_EQ(articles()->articleCount(), 4);

    // Yes: the pumps' articles are replaced, the valve's stays.
    view->yes = true;
    core.script().answerText(1, win::utf8ToWide(fresh));
    run(pump, &Self::updateArticleDatabase);
    EXPECT_EQ(articles()->articleCount(), 2);
    EXPECT_EQ(std::filesystem::current_path(), before);
    ASSERT_FALSE(view->questions.empty());
    EXPECT_EQ(view->questions.back(), L"no|TITLE_ARTDEL|ASK_ARTICLE_DELETE");

    // In catalogue mode 1 the command does nothing.
    wintest::ScopedEnv setting("ZEL_USECATALOG", std::string("selector"));
    const std::size_t asked = view->questions.size();
    run(pump, &Self::updateArticleDatabase);
    EXPECT_EQ(view->questions.size(), asked);
}

// Reading the file shows its progress over the main view until it is done.
TEST_F(ArticleTest, ReadingTheArticleFileShowsItsProgress)
{
    const std::string path = articleFile("shown.csv", "ZEL-PUMP;red\r\n");
    ASSERT_TRUE(view->exists());
    infotest::WaitWatch screen(view->handle());
    screen.file = win::utf8ToWide(path);
    view->yes = false;
    ui::Core::instance().setPresenter(&screen);
    run(object("ZEL-PUMP"), &Self::updateArticleDatabase);
    ui::Core::instance().setPresenter(nullptr);
    EXPECT_EQ(articles()->articleCount(), 1);
    ASSERT_EQ(screen.opened.size(), 1u) << "one wait dialog shown over the main view";
    EXPECT_EQ(screen.closed, screen.opened) << "closed when the file is read";
    const std::vector<std::wstring> steps = {zel_LangInterface::langStr(L"TEXT_READARTICLEFILE").wstr(),
                                             zel_LangInterface::langStr(L"TEXT_READY").wstr()};
    EXPECT_EQ(screen.shownOf(steps), steps);
}

TEST_F(ArticleTest, RemovingTheArticle)
{
    readArticles(articleFile("pumps.csv", "ZEL-PUMP;red\r\n"));
    vc_Collection<zel_Article> found;
    vc_Collection<zel_TokenString> all;
    articles()->findArticlesByTokens(all, found);
    ASSERT_EQ(found.count(), 1u);
    const struct {
        int button;
        bool removed;
    } cases[] = {{3, false}, {1, true}};
    for (const auto& c : cases) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        pump->setArticle(*found.at(0), false);
        ASSERT_TRUE(pump->hasArticle());
        view->button = c.button;
        run(pump, &Self::detachArticle);
        EXPECT_EQ(pump->hasArticle(), !c.removed) << c.button;
    }
    zel_WorldObject::deleteArticle(found.at(0));
}

}  // namespace article_commands_test_cpp
