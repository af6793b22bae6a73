// Choosing an article of the article database for plant objects in the
// table dialog with sheets.
#include "article_attach_world.h"

#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_accessData.h"
#include "zel_Article.h"
#include "zel_TableSheetDialog.h"
#include "zel_TableView.h"

namespace articleattachtest {

class ChooseArticleTest : public ArticleAttachTest {
protected:
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->articleDbName()));
        for (const char* name : {"red", "blue"})
            pumpArticles.push_back(zel_Article(zel_UcString(name), zel_String("ZEL-PUMP"), articles()).article());
        ASSERT_NE(pumpArticles[1], nullptr);
    }
    ow_ArticleManager* articles() { return db->accessData(db->articleDbName())->articleManager; }
    // The name of the article the object links to (the shared article of
    // its own database equal to the chosen one); "-" for none.
    static std::wstring articleOf(zel_WorldObject* object)
    {
        zel_Article* handle = object->getArticle();
        std::wstring name = L"-";
        if (handle != nullptr && handle->article() != nullptr)
            name = handle->article()->name().asWChar();
        zel_WorldObject::deleteArticle(handle);
        return name;
    }
    // Makes the article current in the dialog that opens, then OK or Cancel;
    // records the dialog's label and row count.
    void chooseInDialog(ow_Article* article, bool ok)
    {
        core.script().then([this, article, ok] {
            auto* dialog = dynamic_cast<zel_TableSheetDlg*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            vc_Collection<zel_PropertyObject> shown;
            dialog->tableView()->shownObjects(shown);
            shownRows = shown.count();
            label = dialog->tableView()->userLabelName().wstr();
            dialog->tableView()->setCurrentObject(article);
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    bool choose(const std::vector<zel_WorldObject*>& objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        giu_WorldObjectUtil util;
        return util.chooseArticleFromTable(list, nullptr);
    }

    std::vector<ow_Article*> pumpArticles;
    std::uint32_t shownRows = 0;
    std::wstring label;
};

TEST_F(ChooseArticleTest, AWrongTypeAnywhereInTheListChangesNothing)
{
    // Only the third differs: comparing the first with its neighbour alone
    // would pass this list.
    const std::vector<zel_WorldObject*> mixed = {object("ZEL-PUMP"), object("ZEL-PUMP"), object("ZEL-VALV")};
    EXPECT_FALSE(choose(mixed));
    for (zel_WorldObject* o : mixed)
        EXPECT_EQ(articleOf(o), L"-");
    EXPECT_FALSE(choose({}));
}

TEST_F(ChooseArticleTest, TheChosenArticleIsLinkedToEveryObject)
{
    // The pumps' filter line lets every pump article through (both have a
    // name after the object's empty one).
    useFolder();
    writeFile("pumps.flt", "ZEL-PUMP;0;0;P_name;>=;P_name\r\n");
    const std::vector<zel_WorldObject*> pumps = {object("ZEL-PUMP"), object("ZEL-PUMP"), object("ZEL-PUMP")};
    chooseInDialog(pumpArticles[1], true);
    EXPECT_TRUE(choose(pumps));
    EXPECT_EQ(shownRows, 2u);
    for (zel_WorldObject* o : pumps)
        EXPECT_EQ(articleOf(o), L"blue");
}

TEST_F(ChooseArticleTest, TheRowsAreTheArticlesTheFilterLinesLetThrough)
{
    // Only the article whose name equals the object's passes; a type
    // without filter lines offers no row at all.
    useFolder();
    writeFile("pumps.flt", "# pumps by name\r\nZEL-PUMP;0;0;P_name;=;P_name\r\n");
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"blue"));
    chooseInDialog(pumpArticles[1], true);
    EXPECT_TRUE(choose({pump}));
    EXPECT_EQ(shownRows, 1u);
    EXPECT_EQ(articleOf(pump), L"blue");
    writeFile("pumps.flt", "ZEL-VALV;0;0;P_name;=;P_name\r\n");
    zel_WorldObject* other = object("ZEL-PUMP");
    chooseInDialog(pumpArticles[0], false);
    EXPECT_TRUE(choose({other}));
    EXPECT_EQ(shownRows, 0u);
}

TEST_F(ChooseArticleTest, ACancelledDialogChangesNoObject)
{
    const std::vector<zel_WorldObject*> pumps = {object("ZEL-PUMP"), object("ZEL-PUMP")};
    chooseInDialog(pumpArticles[0], false);
    EXPECT_TRUE(choose(pumps));
    for (zel_WorldObject* o : pumps)
        EXPECT_EQ(articleOf(o), L"-");
}

}  // namespace articleattachtest
