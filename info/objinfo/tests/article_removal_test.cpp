// Removing the article from plant objects with the removal actions.
#include "article_attach_world.h"

#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_accessData.h"
#include "zel_Article.h"

namespace articleattachtest {

class RemoveArticleTest : public ArticleAttachTest {
protected:
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        useFolder();
        ASSERT_TRUE(db->connectDatabase(db->articleDbName()));
        article = zel_Article(zel_UcString("red"), zel_String("ZEL-PUMP"), articles());
        ASSERT_NE(article.article(), nullptr);
        writeFile("keep.act", "P_kept_reset\r\n");
        writeFile("drop.act", "P_dropped_reset\r\n");
        setVariable("REMOVE_CATALOG_ENTRY_ACTION", "keep.act");
        setVariable("REMOVE_CATALOG_ENTRY_ACTION_ON_NOCLICK", "drop.act");
    }
    ow_ArticleManager* articles() { return db->accessData(db->articleDbName())->articleManager; }
    zel_WorldObject* pumpWithArticle()
    {
        zel_WorldObject* pump = object("ZEL-PUMP");
        pump->setArticle(article, false);
        set(pump, L"P_kept_reset", L"k");
        set(pump, L"P_dropped_reset", L"d");
        EXPECT_TRUE(pump->hasArticle());
        return pump;
    }
    void remove(const std::vector<zel_WorldObject*>& objects, int answer)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        giu_WorldObjectUtil util;
        util.removeArticles(list, answer);
    }

    zel_Article article;
};

TEST_F(RemoveArticleTest, TheAnswerChoosesTheValuesAndTheAction)
{
    const struct {
        int given;   // the caller's answer, -1 asks
        int button;  // the scripted button when asked
        bool removed;
        const wchar_t* kept;     // P_kept_reset afterwards
        const wchar_t* dropped;  // P_dropped_reset afterwards
        std::size_t asked;
    } cases[] = {
        {-1, 1, true, L"", L"d", 1},    // Yes: REMOVE_CATALOG_ENTRY_ACTION
        {-1, 2, true, L"k", L"", 1},    // No: REMOVE_CATALOG_ENTRY_ACTION_ON_NOCLICK
        {-1, 3, false, L"k", L"d", 1},  // Cancel: nothing
        {-1, 0, false, L"k", L"d", 1},  // nothing shown: nothing
        {0, 0, true, L"k", L"", 0},     // given 0: No without asking
        {5, 0, true, L"", L"d", 0},     // any other: Yes without asking
    };
    for (const auto& c : cases) {
        const std::vector<zel_WorldObject*> pumps = {pumpWithArticle(), pumpWithArticle()};
        view().asked.clear();
        view().answers = {c.button};
        remove(pumps, c.given);
        EXPECT_EQ(view().asked.size(), c.asked) << c.given << "/" << c.button;
        if (c.asked == 1) {
            EXPECT_EQ(view().asked[0], L"TITLE_REMOVEARTICLE|ASK_SETVALUES|3");
        }
        for (zel_WorldObject* pump : pumps) {
            EXPECT_EQ(pump->hasArticle(), !c.removed) << c.given << "/" << c.button;
            EXPECT_EQ(value(pump, L"P_kept_reset"), c.kept) << c.given << "/" << c.button;
            EXPECT_EQ(value(pump, L"P_dropped_reset"), c.dropped) << c.given << "/" << c.button;
        }
    }
}

TEST_F(RemoveArticleTest, ACheckedOutObjectKeepsItsArticleAndGetsNoAction)
{
    zel_WorldObject* out = pumpWithArticle();
    out->setOption(0x1000, true);
    zel_WorldObject* in = pumpWithArticle();
    remove({out, in}, 0);
    EXPECT_TRUE(out->hasArticle());
    EXPECT_EQ(value(out, L"P_dropped_reset"), L"d");
    EXPECT_FALSE(in->hasArticle());
    EXPECT_EQ(value(in, L"P_dropped_reset"), L"");
}

TEST_F(RemoveArticleTest, NoTableForAnObjectWithoutArticle)
{
    zel_WorldObject* bare = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    util.showObjectsWithSameArticle(bare);
    util.showObjectsWithSameArticle(nullptr);
    util.removeArticle(nullptr);
    EXPECT_TRUE(view().asked.empty());
}

}  // namespace articleattachtest
