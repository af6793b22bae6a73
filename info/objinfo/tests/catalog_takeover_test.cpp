// Taking over a catalogue item: the new shared article, its values, the
// check state, the default database and the translation.
#include "catalog_takeover_world.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "owu_ObjectTranslator.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "win_test_support.h"
#include "zel_Project.h"
#include "zel_UnitElement.h"

#include <filesystem>

namespace catalogtakeovertest {

class CatalogTakeOverTest : public CatalogTakeTest {
protected:
    void SetUp() override
    {
        CatalogTakeTest::SetUp();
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
        CatalogTakeTest::TearDown();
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

TEST_F(CatalogTakeOverTest, TheItemBecomesTheObjectsArticle)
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

TEST_F(CatalogTakeOverTest, AnEqualItemGivesOneSharedArticle)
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

TEST_F(CatalogTakeOverTest, MultiLineTextsAndAnEmptyItem)
{
    const struct {
        const char* file;
        const wchar_t* description;
    } cases[] = {
        {"pump.item", L"Centrifugal pump\nDN 80"},
        {"lines.item", L"one\ntwo\nthree"},
        {"plain.item", L"no break here"},
        {"empty.item", L"<none>"},
    };
    for (const auto& c : cases) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        takeOver(pump, c.file);
        ow_Article* article = articleOf(pump);
        ASSERT_NE(article, nullptr) << c.file;
        EXPECT_EQ(text(article, L"DESCRIPTION"), c.description) << c.file;
    }
}

TEST_F(CatalogTakeOverTest, CheckStateOnlyWhileTheCatalogueCheckRuns)
{
    vc_DateTime::setTestTime(1766300000);
    const std::wstring stamp = vc_DateTime::getTimeStampString(1766300000).wstr();
    for (const bool active : {false, true}) {
        vc_Environment::CvcActive(active);
        zel_WorldObject* pump = object("ZEL-PUMP");
        takeOver(pump, "pump.item");
        // A second item replaces the first article.
        takeOver(pump, "lines.item");
        if (active) {
            EXPECT_EQ(text(pump, L"OBJECT_STATUS"), L"ASSIGNED");
            EXPECT_EQ(text(pump, L"OBJECT_CHK_NAME"), vc_Environment::userName().wstr());
            EXPECT_EQ(text(pump, L"OBJECT_CHK_DATE"), stamp);
        } else {
            EXPECT_EQ(text(pump, L"OBJECT_STATUS"), L"<none>");
            EXPECT_EQ(text(pump, L"OBJECT_CHK_NAME"), L"<none>");
            EXPECT_EQ(text(pump, L"OBJECT_CHK_DATE"), L"<none>");
        }
        EXPECT_EQ(text(articleOf(pump), L"DESCRIPTION"), L"one\ntwo\nthree");
    }
}

TEST_F(CatalogTakeOverTest, DefaultDatabaseAndResortHoldComeBackOnAnError)
{
    makeDatabase("other.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"other.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(project()));
    zel_WorldObject* pump = object("ZEL-PUMP");
    ow_ArticleManager* manager = pump->getArticleManager();
    const int holds = ow_ArticleManager::resortHolds();
    try {
        giu_DefaultDatabaseScope elsewhere(vc_String(L"other.prj"));
        giu_ResortHold hold(manager);
        EXPECT_EQ(db->defaultDatabaseName().wstr(), L"other.prj");
        EXPECT_EQ(ow_ArticleManager::resortHolds(), holds + 1);
        throw std::runtime_error("failed in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db->defaultDatabaseName().wstr(), project().wstr());
    EXPECT_EQ(ow_ArticleManager::resortHolds(), holds);
    // After a normal take-over the same holds.
    takeOver(pump, "pump.item");
    EXPECT_EQ(db->defaultDatabaseName().wstr(), project().wstr());
    EXPECT_EQ(ow_ArticleManager::resortHolds(), holds);
}

// Two projects with their own dictionaries: each object's texts are
// translated with its own project's files, not with the first one's.
TEST_F(CatalogTakeOverTest, EachProjectsObjectsUseItsOwnDictionaries)
{
    const std::string global = dir.file("global");
    std::filesystem::create_directories(global);
    for (const char* name : {"first.dic", "SECOND.DIC", "first.cts", "second.cts"})
        wintest::writeBytes(global + "/" + name, "");
    vc_EnvironmentScope globalFolder(vc_String(L"GLOBAL_CFG_PATH"), vc_String(global.c_str()));
    auto project_ = [&](const wchar_t* dictionary, const wchar_t* rules) {
        auto* made = makeIn<zel_Project>(project());
        made->setType("ZEL-PROJ");
        made->setPropertyText(vc_String(L"AUTOTRANS"), vc_String(L"1"), false);
        made->setPropertyText(vc_String(L"DICTIONARYFILE"), vc_String(dictionary), false);
        made->setPropertyText(vc_String(L"CTSFILE"), vc_String(rules), false);
        made->setPropertyText(vc_String(L"LANGUAGE"), vc_String(L"GERMAN"), false);
        made->setPropertyText(vc_String(L"LANGUAGE2"), vc_String(L"ENGLISH"), false);
        return made;
    };
    zel_Project* first = project_(L"first", L"first");
    zel_Project* second = project_(L"SECOND.DIC", L"second");
    giu_WorldObjectUtil util;
    ow_GlobalContext::instance().setCurrentProject(first, false);
    zel_WorldObject* one = object("ZEL-PUMP");
    takeOver(one, "pump.item", &util);
    ASSERT_NE(util.translator, nullptr);
    const vc_String firstDictionary = util.translator->firstDictionaryFile();
    EXPECT_NE(firstDictionary.wstr().find(L"first.dic"), std::wstring::npos) << firstDictionary.asChar();
    ow_GlobalContext::instance().setCurrentProject(second, false);
    zel_WorldObject* two = object("ZEL-PUMP");
    takeOver(two, "pump.item", &util);
    ASSERT_NE(util.translator, nullptr);
    const vc_String secondDictionary = util.translator->firstDictionaryFile();
    // The value that ends in ".DIC" gets no second extension.
    EXPECT_NE(secondDictionary.wstr().find(L"SECOND.DIC"), std::wstring::npos) << secondDictionary.asChar();
    EXPECT_EQ(secondDictionary.wstr().find(L".DIC.dic"), std::wstring::npos);
    EXPECT_EQ(util.language.wstr(), L"GERMAN");
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

}  // namespace catalogtakeovertest
