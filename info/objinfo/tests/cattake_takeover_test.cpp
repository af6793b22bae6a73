// Taking over a catalogue item: the new shared article, its values, the
// check state, the default database and the translation.
#include "cattake_test_world.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_UnitElement.h"

namespace cattaketest {

class CatTakeOverTest : public CatTakeTest {
protected:
    void SetUp() override
    {
        CatTakeTest::SetUp();
        ow_GlobalElements* elements = elementsOf(definitions());
        ASSERT_TRUE(elements->addUnitElement(
            makeIn<zel_UnitElement>(definitions(), zel_UcString(L"m"), zel_UcString(L"m"), 1.0, 0.0)));
        ASSERT_TRUE(elements->addUnitElement(
            makeIn<zel_UnitElement>(definitions(), zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0.0)));
        vc_Environment::CvcActive(false);
    }
    void TearDown() override
    {
        vc_Environment::CvcActive(false);
        vc_DateTime::clearTestTime();
        CatTakeTest::TearDown();
    }
    void takeOver(zel_WorldObject* object, const char* file, giu_WorldObjectUtil* shared = nullptr)
    {
        CatalogItem item;
        readItem(file, item);
        giu_WorldObjectUtil own;
        giu_WorldObjectUtil& util = shared != nullptr ? *shared : own;
        util.takeOverCatalogItem(*item.root(), object, false);
    }
};

TEST_F(CatTakeOverTest, TheItemBecomesTheObjectsArticle)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    takeOver(pump, "pump.item");
    ow_Article* article = articleOf(pump);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(text(article, L"DESCRIPTION"), L"Centrifugal pump\nDN 80");
    EXPECT_EQ(text(article, L"MANUFACTURER"), L"KSB");
    EXPECT_EQ(text(pump, L"MANUFACTURER"), L"KSB");
    EXPECT_EQ(std::string(article->type().asChar()), "ZEL-PUMP");
    // 80 mm stored in the definition's unit.
    zel_Property* diameter = article->getProperty(zel_UcString(L"DIAMETER_O"));
    ASSERT_NE(diameter, nullptr);
    EXPECT_NEAR(diameter->doubleValue(), 0.08, 1e-9);
    article->deleteProperty(diameter);
}

TEST_F(CatTakeOverTest, AnEqualItemGivesOneSharedArticle)
{
    zel_WorldObject* first = object("ZEL-PUMP");
    zel_WorldObject* second = object("ZEL-PUMP");
    ow_ArticleManager* manager = first->getArticleManager();
    ASSERT_NE(manager, nullptr);
    const int before = manager->articleCount();
    giu_WorldObjectUtil util;
    takeOver(first, "pump.item", &util);
    takeOver(second, "pump.item", &util);
    ASSERT_NE(articleOf(first), nullptr);
    EXPECT_EQ(articleOf(first), articleOf(second));
    EXPECT_EQ(manager->articleCount(), before + 1);
    // Taking the same item over again keeps the one article.
    takeOver(first, "pump.item", &util);
    EXPECT_EQ(articleOf(first), articleOf(second));
    EXPECT_EQ(manager->articleCount(), before + 1);
}

}  // namespace cattaketest
