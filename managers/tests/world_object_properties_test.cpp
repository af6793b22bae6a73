// The built-in property values of plant objects: the no-graphic mark, the stamps, the drawing that shows
// the object, the link and article bits, the project and its values, the last revision comment, report
// documents, the article's values before the object's own and a space object's values; and writing the
// built-ins.

#include "users_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_Article.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace userstest;

namespace {

constexpr int kStructureKind = ow_LinkKind::STRUCTURE;
constexpr int kCompositeKind = ow_LinkKind::COMPOSITE;

class WorldObjectPropertiesTest : public UsersDbTest {
protected:
    struct Read {
        std::string text;
        bool readOnly = false;
    };
    // The value of the name, or nothing when the object does not answer it.
    static std::optional<Read> read(zel_PropertyObject* o, const wchar_t* name)
    {
        zel_Property* value = o->getProperty(zel_UcString(name));
        if (!value)
            return std::nullopt;
        Read r{vc_String(value->value().asWChar()).asChar(), value->isReadOnly()};
        o->deleteProperty(value);
        return r;
    }
    static std::string text(zel_PropertyObject* o, const wchar_t* name)
    {
        const std::optional<Read> r = read(o, name);
        return r ? r->text : "<none>";
    }
    static int write(zel_PropertyObject* o, const char* name, const wchar_t* text)
    {
        zel_Property value(name, text, o);
        return o->setProperty(&value, true);
    }
    zel_WorldObject* make(const char* type) { return world(type, L"o"); }
};

TEST_F(WorldObjectPropertiesTest, BuiltInValuesOfAPlainObject)
{
    zel_Project* project = newProject();
    project->setName(zel_UcString(L"Refinery"));
    set(project, "CLIENT", L"ACME");
    zel_WorldObject* pump = make("ZEL-PUMP");
    project->addWorldObject(pump);
    pump->setCanLink(true);
    pump->setCanHaveArticle(false);
    pump->setOptionBits(0x08, true);
    set(pump, "P_revisioncomment", L"first\nsecond");

    zel_WorldObject* loose = make("ZEL-PUMP");

    struct Case {
        zel_WorldObject* object;
        const wchar_t* name;
        const char* text;  // "<none>": not answered
        bool readOnly;
    } cases[] = {
        {pump, L"P_nographic", "1", false},
        {loose, L"P_nographic", "0", false},
        {pump, L"P_canlink", "1", false},
        {pump, L"P_canarticle", "0", false},
        {pump, L"P_acaddrawingname", "", false},
        {pump, L"P_project", "Refinery", true},
        {loose, L"P_project", "<none>", false},
        {pump, L"P_lastcomment", "second", true},
        {loose, L"P_lastcomment", "", true},
        {pump, L"P_PROJECT.CLIENT", "ACME", false},
        {pump, L"p_project.CLIENT", "ACME", false},  // the source word in any case
        {loose, L"P_PROJECT.CLIENT", "<none>", false},
        {pump, L"P_unknown", "<none>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        const std::optional<Read> r = read(c.object, c.name);
        EXPECT_EQ(r ? r->text : "<none>", c.text);
        if (r) {
            EXPECT_EQ(r->readOnly, c.readOnly);
        }
    }
    // The stamps are read-only texts.
    for (const wchar_t* name : {L"P_creationdatetime", L"P_creationdate", L"P_updatedatetime", L"P_updatedate"}) {
        const std::optional<Read> r = read(pump, name);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->readOnly);
    }
}

TEST_F(WorldObjectPropertiesTest, UserDataComesFromTheUsersLinkInTheCurrentProject)
{
    zel_Project* project = newProject();
    zel_WorldObject* link = world("VCS-ULNK", L"Maria", "plant.prj");
    set(link, "P_name", L"Maria");
    set(link, "PHONE", L"123");
    hold(project, link);
    zel_WorldObject* o = make("ZEL-PUMP");
    set(o, "OWNER", L"maria");
    set(o, "NOBODY", L"Kim");
    login(user(L"Maria", L"u1"));

    struct Case {
        const wchar_t* name;
        const char* valueName;  // "<none>": not answered
        const char* text;
    };
    const Case withProject[] = {
        // The link's own value (user names compared without case).
        {L"USERDATA.OWNER.PHONE", "PHONE", "123"},
        {L"userdata.OWNER.PHONE", "PHONE", "123"},  // the source word in any case
        {L"USERDATA.CURRENT.PHONE", "PHONE", "123"},
        // No such data: the user value itself.
        {L"USERDATA.OWNER.FAX", "OWNER", "maria"},
        {L"USERDATA.CURRENT.FAX", "_CURRENTUSER_", "Maria"},
        {L"USERDATA.NOBODY.PHONE", "NOBODY", "Kim"},
        {L"USERDATA.MISSING.PHONE", "<none>", ""},
    };
    ow_GlobalContext::instance().setCurrentProject(project, false);
    for (const Case& c : withProject) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        zel_Property* value = o->getProperty(zel_UcString(c.name));
        EXPECT_EQ(value ? value->name().asChar() : "<none>", std::string(c.valueName));
        if (value) {
            EXPECT_EQ(std::string(vc_String(value->value().asWChar()).asChar()), c.text);
            o->deleteProperty(value);
        }
    }
    // Without a current project only the user is answered.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_EQ(text(o, L"USERDATA.OWNER.PHONE"), "maria");
}

TEST_F(WorldObjectPropertiesTest, TheUsersOwnDataComesBeforeTheirLinkInTheCurrentProject)
{
    zel_Project* project = newProject();
    zel_WorldObject* link = world("VCS-ULNK", L"Maria", "plant.prj");
    set(link, "P_name", L"Maria");
    set(link, "PHONE", L"123");
    set(link, "ROOM", L"B12");
    hold(project, link);
    ow_User* maria = user(L"Maria", L"u1");
    set(maria, "PHONE", L"555");
    ow_User* kim = user(L"Kim", L"u2");
    set(kim, "PHONE", L"777");
    zel_WorldObject* o = make("ZEL-PUMP");
    set(o, "OWNER", L"Kim");
    set(o, "LOWER", L"maria");
    login(maria);

    struct Case {
        const wchar_t* name;
        const char* valueName;
        const char* text;
    };
    // The user's own value is named as asked; a value of the link keeps its own name.
    const Case cases[] = {
        {L"USERDATA.CURRENT.PHONE", "USERDATA.CURRENT.PHONE", "555"},
        {L"USERDATA.OWNER.PHONE", "USERDATA.OWNER.PHONE", "777"},
        // The user stores no ROOM: the link in the project answers.
        {L"USERDATA.CURRENT.ROOM", "ROOM", "B12"},
        // The users' data are kept by their exact names; the link is found without case.
        {L"USERDATA.LOWER.PHONE", "PHONE", "123"},
        // Kim has neither data nor a link.
        {L"USERDATA.OWNER.ROOM", "OWNER", "Kim"},
    };
    ow_GlobalContext::instance().setCurrentProject(project, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        zel_Property* value = o->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(value->name().asChar()), c.valueName);
        EXPECT_EQ(std::string(vc_String(value->value().asWChar()).asChar()), c.text);
        o->deleteProperty(value);
    }
    // Without a current project nothing is looked up: the user alone is answered.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_EQ(text(o, L"USERDATA.CURRENT.PHONE"), "Maria");
}

TEST_F(WorldObjectPropertiesTest, TheDrawingNameIsThatOfTheFirstGraphicInADrawing)
{
    zel_WorldObject* pump = make("ZEL-PUMP");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    drawing->setName(zel_UcString(L"P&ID-7"));
    auto* loose = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    pump->addObjectGraphic(loose);
    auto* shown = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    pump->addObjectGraphic(shown);
    plantlinks::drawingLinkOf(shown) = drawing;
    EXPECT_EQ(text(pump, L"P_acaddrawingname"), "P&ID-7");
}

TEST_F(WorldObjectPropertiesTest, ReportValuesComeFromTheFirstFittingReportDocument)
{
    zel_WorldObject* owner = make("ZEL-PUMP");
    struct Report {
        const wchar_t* viewType;  // null: no VIEWTYPE
        const wchar_t* title;
    };
    for (const Report& r : {Report{nullptr, L"none"}, Report{L"ISO", L"iso"}, Report{L"ZODIDOZO", L"plan"},
                            Report{L"ZODIDOZO", L"second"}}) {
        zel_WorldObject* report = make("ZEL-REPO");
        if (r.viewType)
            set(report, "VIEWTYPE", r.viewType);
        set(report, "TITLE", r.title);
        ASSERT_EQ(owner->addSubObject(report, kCompositeKind), 1);
    }
    zel_WorldObject* other = make("ZEL-RDOC");  // not a report document
    set(other, "VIEWTYPE", L"ZODIDOZO");
    ASSERT_EQ(owner->addSubObject(other, kCompositeKind), 1);

    EXPECT_EQ(text(owner, L"REPO.DIDO:TITLE"), "plan");
    EXPECT_EQ(text(owner, L"rdoc.ISO:TITLE"), "iso");
    EXPECT_EQ(text(owner, L"REPO.:TITLE"), "iso");  // the first with a view type at all
    EXPECT_EQ(text(owner, L"REPO.DIDO:MISSING"), "<none>");
    EXPECT_EQ(text(owner, L"REPO.GOST:TITLE"), "<none>");
}

TEST_F(WorldObjectPropertiesTest, TheArticleAndASpaceAnswerBeforeTheObject)
{
    auto* article =
        new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"Pump DN80"), zel_String("ZEL-PUMP"));
    set(article, "DN", L"80");
    set(article, "P_viewstring", L"from article");
    zel_WorldObject* pump = make("ZEL-PUMP");
    set(pump, "DN", L"50");
    pump->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = article;

    zel_WorldObject* space = make("VCS-SPCE");
    set(space, "ROOMNO", L"12");
    set(space, "P_comment", L"space comment");
    ASSERT_EQ(space->addSubObject(pump, kStructureKind), 1);
    set(pump, "P_comment", L"own comment");
    // Last: every other change marks the tree text out of date.
    set(pump, "P_viewstring", L"own");

    struct Case {
        const wchar_t* name;
        const char* text;
        bool readOnly;
    } cases[] = {
        {L"DN", "80", true},
        {L"P_name", "Pump DN80", true},
        {L"P_viewstring", "own", false},
        {L"P_woart.DN", "50", false},
        {L"ROOMNO", "12", true},
        {L"P_comment", "own comment", false},  // "P_" names are not asked of the space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        const std::optional<Read> r = read(pump, c.name);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, c.text);
        EXPECT_EQ(r->readOnly, c.readOnly);
    }
    // Names that only begin like the forms "P_woart.<name>" and
    // "CadGraphic.<name>" answer nothing.
    for (const wchar_t* name : {L"P_woart", L"P_woartDN", L"P_woart.", L"CadGraphic", L"CadDrawing", L"CadGraphicDN"}) {
        SCOPED_TRACE(vc_String(name).asChar());
        EXPECT_FALSE(read(pump, name).has_value());
    }
    // The stored values: the article's first, never its view string.
    for (const auto& [name, expected] : {std::pair{"DN", "80"}, std::pair{"P_viewstring", "own"}}) {
        zel_Property* stored = pump->getStoredProperty(zel_String(name));
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(std::string(vc_String(stored->value().asWChar()).asChar()), expected);
        pump->deleteProperty(stored);
    }
}

TEST_F(WorldObjectPropertiesTest, WritingBuiltIns)
{
    zel_WorldObject* o = make("ZEL-PUMP");
    set(o, "GEWERK", L"4");
    set(o, "P_revisioncomment", L"first");
    struct Case {
        const char* name;
        const wchar_t* value;
        int result;
        const wchar_t* readBack;
        const char* expected;
    } cases[] = {
        {"P_gewerk", L"5", 3, L"GEWERK", "4"},  // one of the bits is set already
        {"P_gewerk", L"2", 2, L"GEWERK", "6"},
        {"P_canlink", L"0", 3, L"P_canlink", "0"},
        {"P_canlink", L"1", 2, L"P_canlink", "1"},
        {"P_canarticle", L"1", 2, L"P_canarticle", "1"},
        {"P_nographic", L"0", 3, L"P_nographic", "0"},
        {"P_nographic", L"1", 2, L"P_nographic", "1"},
        {"P_lastcomment", L"second", 2, L"P_revisioncomment", "first\nsecond"},
        {"P_lastcomment", L"", 2, L"P_lastcomment", ""},
    };
    o->setCanLink(false);
    o->setCanHaveArticle(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + vc_String(c.value).asChar());
        EXPECT_EQ(write(o, c.name, c.value), c.result);
        EXPECT_EQ(text(o, c.readBack), c.expected);
    }
    // A stored change makes the cached calculated values stale.
    zel_WorldObject* fresh = make("ZEL-PUMP");
    EXPECT_FALSE(fresh->hasOptionBits(0x04));
    set(fresh, "DN", L"50");
    EXPECT_EQ(write(fresh, "DN", L"65"), 2);
    EXPECT_TRUE(fresh->hasOptionBits(0x04));
}

TEST_F(WorldObjectPropertiesTest, ListedNamesInOrderWithTheArticleValues)
{
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-PUMP"));
    set(article, "DN", L"80");
    set(article, "MATERIAL", L"steel");
    zel_WorldObject* o = make("ZEL-PUMP");
    set(o, "DN", L"50");
    o->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = article;

    vc_Collection<zel_Property> values;
    o->getProperties(values, 0x4 | 0x8);
    std::vector<std::string> names;
    std::string dn;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        names.push_back(values.at(i)->name().asChar());
        if (names.back() == "DN")
            dn = vc_String(values.at(i)->value().asWChar()).asChar();
    }
    o->deletePropertyList(values);
    const std::vector<std::string> head(names.begin(), names.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"P_nographic", "P_creationdatetime", "P_creationdate", "P_updatedatetime",
                                              "P_updatedate"}));
    const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("DN"), at("P_name"));
    EXPECT_LT(at("P_name"), at("P_lastcomment"));
    EXPECT_EQ(at("P_lastcomment") + 1, at("P_canlink"));
    EXPECT_EQ(at("P_canlink") + 1, at("P_canarticle"));
    EXPECT_EQ(at("MATERIAL"), std::ptrdiff_t(names.size()) - 1);  // replaced nothing: appended
    EXPECT_EQ(dn, "80");
    EXPECT_EQ(std::count(names.begin(), names.end(), "DN"), 1);

    vc_Collection<zel_Property> plain;
    zel_WorldObject* other = make("ZEL-PUMP");
    other->getProperties(plain, 0x8);
    for (std::uint32_t i = 0; i < plain.count(); ++i)
        EXPECT_NE(std::string(plain.at(i)->name().asChar()), "P_nographic");
    other->deletePropertyList(plain);
}

TEST_F(WorldObjectPropertiesTest, ATreeLabelResetsTheTreeTextsOfItsType)
{
    zel_WorldObject* pipe = make("ZEL-PIPE");
    zel_WorldObject* other = make("ZEL-PIPE");
    zel_WorldObject* pump = make("ZEL-PUMP");
    for (zel_WorldObject* o : {pipe, other, pump})
        set(o, "P_viewstring", L"cached");
    commit();

    struct Case {
        const wchar_t* label;
        bool persistent;
        bool answer;
    } cases[] = {
        {L"TREE_ZEL-PIPE", true, false}, {L"TreeZEL-PIPE", true, false},
        {L"Default", true, false},       {L"TREEZEL-PIPE", false, false},  // a label in memory only
        {L"TREEZEL-PIPE", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.label).asChar());
        std::unique_ptr<zel_TableLabel> transient;
        zel_TableLabel* label = nullptr;
        if (c.persistent) {
            label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel;
        } else {
            transient = std::make_unique<zel_TableLabel>();
            label = transient.get();
        }
        label->setName(zel_UcString(c.label));
        EXPECT_EQ(label->resetViewStrings(), c.answer);
        EXPECT_EQ(text(pipe, L"P_viewstring"), c.answer ? "$empty$" : "cached");
    }
    EXPECT_EQ(text(other, L"P_viewstring"), "$empty$");
    EXPECT_EQ(text(pump, L"P_viewstring"), "cached");
}

TEST_F(WorldObjectPropertiesTest, RemovingTheArticleKeepsItsValuesOrTakesItsGraphicEntries)
{
    const auto entries = SCHEMA_MEMBER(zel_ObjectWithGraphic, pGraphicEntry);
    const auto articleLink = SCHEMA_MEMBER(zel_WorldObject, pArticle);
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        auto* article =
            new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-PUMP"));
        set(article, "DN", L"80");
        set(article, "MATERIAL", L"steel");
        zel_WorldObject* o = make("ZEL-PUMP");
        set(o, "DN", L"50");
        auto* fromArticle = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        auto* own = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        (o->*entries).add(own);
        (o->*entries).add(fromArticle);
        ow_Database& db = *getDatabaseMgr()->getDatabase();
        const std::wstring list = vc_String(db.loidText(fromArticle).asChar()).wstr();
        set(o, "P_articlegraphicentries", list.c_str());
        o->*articleLink = article;
        ASSERT_EQ(text(o, L"DN"), "80");
        auto* shown = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        o->addObjectGraphic(shown);
        shown->setEntityUpdateNeeded(false);
        const bool refresh = ow_UtilityContext::instance().graphicRefreshOnChange();
        ow_UtilityContext::instance().setGraphicRefreshOnChange(true);

        o->removeArticle(keep, true);
        ow_UtilityContext::instance().setGraphicRefreshOnChange(refresh);
        EXPECT_FALSE(o->hasArticle());
        EXPECT_EQ(text(o, L"DN"), keep ? "80" : "50");
        EXPECT_EQ(text(o, L"MATERIAL"), keep ? "steel" : "<none>");
        EXPECT_EQ(text(o, L"P_articlegraphicentries"), "");
        EXPECT_EQ((o->*entries).size(), keep ? 2u : 1u);
        EXPECT_TRUE((o->*entries).contains(own));
        // An entry unlinked is a change of what the graphics show: their entities are to be written again.
        EXPECT_EQ(shown->isEntityUpdateNeeded(), !keep);
    }
    // Without an article nothing happens.
    zel_WorldObject* plain = make("ZEL-PUMP");
    set(plain, "P_articlegraphicentries", L"x");
    plain->removeArticle(false, false);
    EXPECT_EQ(text(plain, L"P_articlegraphicentries"), "x");
}

TEST_F(WorldObjectPropertiesTest, OnlyARemovedArticleChangesTheCatalogueCheckStatus)
{
    const bool before = vc_Environment::CvcActive(true);
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        vc_Environment::CvcActive(active);
        auto* first = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-PUMP"));
        auto* second = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"B"), zel_String("ZEL-PUMP"));
        set(second, "DN", L"100");
        zel_WorldObject* o = make("ZEL-PUMP");
        set(o, "OBJECT_STATUS", L"ASSIGNED");
        o->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = first;

        // Replacing the article is no removal: the status stays and the check is as it was.
        zel_Article replacement(second, o->getArticleManager());
        o->setArticle(replacement, false);
        EXPECT_EQ(text(o, L"DN"), "100");
        EXPECT_EQ(text(o, L"OBJECT_STATUS"), "ASSIGNED");
        EXPECT_EQ(vc_Environment::CvcActive(), active);

        o->removeArticle(false, false);
        EXPECT_FALSE(o->hasArticle());
        EXPECT_EQ(text(o, L"OBJECT_STATUS"), active ? "CATALOGENTRY_REMOVED" : "ASSIGNED");
    }
    vc_Environment::CvcActive(before);
}

// Two articles that became equal are merged by the next resort: the objects of the one with fewer objects
// take the other, and the surplus goes into the waste basket of its database, where it can be restored from;
// the consistency check deletes its surplus at once.
TEST_F(WorldObjectPropertiesTest, TheSurplusOfAnArticleMergeGoesIntoTheWasteBasket)
{
    zel_WorldObject* lonely = make("ZEL-PUMP");
    ow_ArticleManager* articles = lonely->getArticleManager();
    ASSERT_NE(articles, nullptr);
    const auto sharedOf = [&](const wchar_t* dn) {
        auto* made = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"P"), zel_String("ZEL-PUMP"));
        set(made, "DN", dn);
        ow_Article* shared = articles->getSharedArticle(made);
        delete made;
        return shared;
    };
    ow_Article* surplus = sharedOf(L"50");
    ow_Article* kept = sharedOf(L"80");
    ASSERT_NE(surplus, kept);
    lonely->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = surplus;
    for (int i = 0; i < 2; ++i)
        make("ZEL-PUMP")->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = kept;
    articles->resortArticles(1);
    set(surplus, "DN", L"80");
    articles->resortArticles(-1);
    EXPECT_EQ((lonely->*SCHEMA_MEMBER(zel_WorldObject, pArticle)).get(), kept);
    EXPECT_FALSE(PLink(surplus).is_deleted()) << "kept in the waste basket";
    EXPECT_TRUE(surplus->isDeleted());

    // The check merges at once.
    ow_Article* again = sharedOf(L"100");
    const PLink againLink(again);
    lonely->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = again;
    articles->resortArticles(1);
    set(again, "DN", L"80");
    EXPECT_TRUE(articles->clean(false, 0));
    articles->resortArticles(-1);
    EXPECT_EQ((lonely->*SCHEMA_MEMBER(zel_WorldObject, pArticle)).get(), kept);
    EXPECT_TRUE(againLink.is_deleted());
}

// Taking over the values of a plant object with an article: the article, the source's graphic entries beside
// the ones this object keeps, the source's list of article graphic entries, and (while the catalogue check
// runs) the source's check status. This object's own article entries go with its old article.
TEST_F(WorldObjectPropertiesTest, TakingOverValuesBringsTheSourcesArticleAndGraphicEntries)
{
    const bool before = vc_Environment::CvcActive(true);
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    const vc_Collection<zel_TokenString> none;
    auto entry = [&](const wchar_t* file) {
        return new (PClassObject<ow_GraphicEntry>::Pointer())
            ow_GraphicEntry(zel_GraphicKey(), zel_UcString(file), zel_String("ZEL-PUMP"), 0, zel_UcString(L""), 1.0,
                            1.0, 1.0, none, zel_String(""));
    };
    auto files = [](zel_WorldObject* o) {
        vc_Collection<zel_GraphicEntry> handles;
        o->getGraphicEntries(&handles);
        std::vector<std::string> out;
        for (uint32_t i = 0; i < handles.count(); ++i)
            out.push_back(vc_String(handles.at(i)->graphicFileName().asWChar()).asChar());
        zel_GraphicEntry::deleteAll(handles);
        return out;
    };
    const auto articleLink = SCHEMA_MEMBER(zel_WorldObject, pArticle);
    auto withArticle = [&](const char* name, const wchar_t* own, const wchar_t* fromArticle, const wchar_t* status) {
        auto* article = new (PClassObject<ow_Article>::Pointer())
            ow_Article(zel_UcString(vc_String(name).asWChar()), zel_String("ZEL-PUMP"));
        set(article, "DN", name[0] == 's' ? L"80" : L"50");
        zel_WorldObject* o = make("ZEL-PUMP");
        o->linkGraphicEntry(entry(own));
        ow_GraphicEntry* articleEntry = entry(fromArticle);
        o->linkGraphicEntry(articleEntry);
        set(o, "P_articlegraphicentries", vc_String(db.loidText(articleEntry).asChar()).wstr().c_str());
        set(o, "OBJECT_STATUS", status);
        o->*articleLink = article;
        return o;
    };
    zel_WorldObject* source = withArticle("source", L"s-own", L"s-article", L"CHECKED");
    zel_WorldObject* target = withArticle("target", L"t-own", L"t-article", L"NEW");
    const std::string sourceList = text(source, L"P_articlegraphicentries");

    EXPECT_TRUE(target->takeOverValues(target, false, false, false));
    EXPECT_EQ(files(target), (std::vector<std::string>{"t-own", "t-article"}));

    EXPECT_TRUE(target->takeOverValues(source, false, false, false));
    ASSERT_TRUE(target->hasArticle());
    EXPECT_EQ(text(target, L"DN"), "80");
    EXPECT_EQ(files(target), (std::vector<std::string>{"t-own", "s-own", "s-article"}));
    EXPECT_EQ(text(target, L"P_articlegraphicentries"), sourceList);
    EXPECT_EQ(text(target, L"OBJECT_STATUS"), "CHECKED");
    EXPECT_EQ(files(source), (std::vector<std::string>{"s-own", "s-article"})) << "the source keeps its entries";

    // From an object without article only the values come: the article and the entries stay.
    zel_WorldObject* plain = make("ZEL-PUMP");
    set(plain, "OBJECT_STATUS", L"PLAIN");
    zel_WorldObject* other = withArticle("other", L"o-own", L"o-article", L"NEW");
    EXPECT_TRUE(other->takeOverValues(plain, false, false, false));
    EXPECT_TRUE(other->hasArticle());
    EXPECT_EQ(files(other), (std::vector<std::string>{"o-own", "o-article"}));
    vc_Environment::CvcActive(before);
}

TEST_F(WorldObjectPropertiesTest, ALinkedArticlePropagatesItsValuesIntoTheObjectsParts)
{
    zel_WorldObject* pump = make("ZEL-PUMP");
    zel_WorldObject* seal = make("ZEL-SEAL");
    set(seal, "SEALTYPE", L"none");
    set(seal, "COLOUR", L"none");
    ASSERT_EQ(pump->addSubObject(seal, kCompositeKind), 1);
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"P"), zel_String("ZEL-PUMP"));
    set(article, "SEAL", L"graphite");
    set(article, "PAINT", L"red");
    // SEAL is propagated to the parts' SEALTYPE; PAINT is an ordinary value.
    zel_Property probe("SEAL", L"", pump);
    ASSERT_NE(probe.definition(), nullptr);
    probe.definition()->setAccessType(ow_PropertyAccessType::PROPAGATE);
    probe.definition()->setUcFormula(zel_UcString(L"SUB,ZEL-SEAL.SEALTYPE"));

    zel_Article handle(article, pump->getArticleManager());
    pump->setArticle(handle, false);
    ASSERT_TRUE(pump->hasArticle());
    EXPECT_EQ(text(seal, L"SEALTYPE"), "graphite");
    EXPECT_EQ(text(seal, L"COLOUR"), "none");
}

TEST_F(WorldObjectPropertiesTest, TheArticleDecidesTheLinkArticleAndGraphicBits)
{
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-PUMP"));
    set(article, "P_canlink", L"0");
    set(article, "P_nographic", L"1");
    set(article, "DN", L"80");
    zel_WorldObject* o = make("ZEL-PUMP");
    o->setCanLink(true);
    o->setCanHaveArticle(true);
    o->*SCHEMA_MEMBER(zel_WorldObject, pArticle) = article;
    zel_Article* handle = o->getArticle();
    ASSERT_NE(handle, nullptr);
    o->setArticle(*handle, true);
    EXPECT_EQ(zel_WorldObject::deleteArticle(handle), 0);
    EXPECT_FALSE(o->canLink());
    EXPECT_TRUE(o->canHaveArticle());  // the article does not answer it
    EXPECT_TRUE(o->hasOptionBits(0x08));
    EXPECT_EQ(zel_WorldObject::deleteArticle(nullptr), 0);
}

// A new article marks every graphic of the object for an update whose entities are written again even where
// no value the graphic carries changed; taking the article away marks them for the update only.
TEST_F(WorldObjectPropertiesTest, ANewArticleHasTheGraphicsWrittenAgain)
{
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-PUMP"));
    set(article, "DN", L"80");
    zel_WorldObject* o = make("ZEL-PUMP");
    std::vector<zel_XObjectGraphic*> graphics;
    for (int i = 0; i < 2; ++i) {
        graphics.push_back(new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic);
        o->addObjectGraphic(graphics.back());
        graphics.back()->setEntityUpdateNeeded(false);
        graphics.back()->setUpdatePending(false);
    }
    const struct {
        const char* what;
        std::function<void()> change;
        bool written;
    } cases[] = {
        {"linked", [&] { o->setArticle(zel_Article(article, o->getArticleManager()), false); }, true},
        {"values only", [&] { o->setArticle(zel_Article(article, o->getArticleManager()), true); }, true},
        {"taken away", [&] { o->removeArticle(false, true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (zel_XObjectGraphic* graphic : graphics) {
            graphic->setEntityUpdateNeeded(false);
            graphic->setUpdatePending(false);
        }
        c.change();
        for (zel_XObjectGraphic* graphic : graphics) {
            EXPECT_TRUE(graphic->isUpdatePending());
            EXPECT_EQ(graphic->isEntityUpdateNeeded(), c.written);
        }
    }
    EXPECT_FALSE(o->hasArticle());
}

TEST_F(WorldObjectPropertiesTest, StoredValuesWithAccessorsOfTheirOwn)
{
    zel_WorldObject* o = make("ZEL-PUMP");
    o->setObjectState(0);
    ASSERT_EQ(o->objectState(), 0);
    struct Case {
        const wchar_t* stored;
        const char* answer;
    } files[] = {{L"pump.def:changed", "pump.def"}, {L"pump.def:other", "pump.def:other"}, {L"pump.def", "pump.def"}};
    for (const Case& c : files) {
        o->setDefaultFileName(vc_String(c.stored));
        EXPECT_EQ(std::string(o->getDefaultFileName().asChar()), c.answer);
        EXPECT_EQ(text(o, L"P_defaultFileName"), vc_String(c.stored).asChar());  // the stored text keeps its mark
    }
    zel_WorldObject* other = make("ZEL-PUMP");
    other->setObjectState(2);
    other->setDefaultFileName(vc_String(L"x.def"));
    EXPECT_EQ(text(other, L"P_defaultFileName"), "<none>");
    EXPECT_TRUE(other->getDefaultFileName().isEmpty());

    set(o, "P_shortname", L"old");
    o->setShortName(vc_String(L"ab"));
    EXPECT_EQ(std::string(o->getShortName().asChar()), "AB");

    o->setDefaultObjectLibrary(vc_String(L"lib1"));
    o->setDefaultObjectLibrary(vc_String(L""));  // changes nothing
    EXPECT_EQ(std::string(o->getDefaultObjectLibrary().asChar()), "lib1");
    o->setDefaultObjectLibrary(vc_String(L"lib2"));
    EXPECT_EQ(std::string(o->getDefaultObjectLibrary().asChar()), "lib2");

    set(o, "DEFAULTOBJECTCOUNT", L"1");
    o->setDefaultObjectCount(3);
    EXPECT_EQ(o->defaultObjectCount(), 3);
}

TEST_F(WorldObjectPropertiesTest, TheLastRevisionIsStamped)
{
    zel_WorldObject* o = make("ZEL-PUMP");
    set(o, "P_lastobjrevisionuser", L"someone else");
    o->stampRevision();
    EXPECT_EQ(text(o, L"P_lastobjrevisionuser"), std::string(vc_Environment::userName().asChar()));
    zel_String today;
    o->getCreationDateText(today);
    EXPECT_EQ(text(o, L"P_lastobjrevisiondate"), std::string(today.asChar()));
}

TEST_F(WorldObjectPropertiesTest, ALockedPipelineLocksItsParts)
{
    for (const char* type : {"ZEL-PLIN", "ZEL-PUMP"}) {
        SCOPED_TRACE(type);
        zel_WorldObject* o = make(type);
        zel_WorldObject* part = make("ZEL-PIPE");
        ASSERT_EQ(o->addSubObject(part, kCompositeKind), 1);
        set(o, "LAYER_LOCK_3D", L"0");
        EXPECT_EQ(write(o, "LAYER_LOCK_3D", L"1"), 2);
        EXPECT_EQ(text(o, L"LAYER_LOCK_3D"), "1");
        EXPECT_EQ(part->is3dLocked(), std::string(type) == "ZEL-PLIN");
    }
}

// A change through setProperty stamps the object's update time only for a
// property whose definition is copied into revisions and that is neither
// calculated nor linked; every other change is made without the stamp.
TEST_F(WorldObjectPropertiesTest, OnlyARevisionPropertyThatIsNeitherCalculatedNorLinkedStampsTheObject)
{
    const struct {
        const char* name;
        bool revision;
        int accessType;
        bool stamped;
    } cases[] = {
        {"REV_PLAIN", true, ow_PropertyAccessType::EDITABLE, true},
        {"PLAIN_VALUE", false, ow_PropertyAccessType::EDITABLE, false},
        {"REV_LINKED", true, ow_PropertyAccessType::LINKABLE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* o = make("ZEL-PUMP");
        const std::wstring name = vc_String(c.name).wstr();
        set(o, c.name, L"a");
        zel_Property probe(c.name, L"", o);
        ASSERT_NE(probe.definition(), nullptr);
        probe.definition()->setRevisionProperty(c.revision);
        probe.definition()->setAccessType(c.accessType);
        o->setUpdateDateTime(1000);
        commit();
        ASSERT_EQ(o->updateDateTime(), 1000);
        write(o, c.name, L"b");
        EXPECT_EQ(o->updateDateTime() != 1000, c.stamped) << o->updateDateTime();
        commit();
    }
}

class DataSheetTest : public WorldObjectPropertiesTest {
protected:
    std::string extraIni() const override { return "CATALOG_PATH=D:\\Cat\n"; }
};

TEST_F(DataSheetTest, DataSheetPathsStayInTheCatalogueFolder)
{
    const std::string base = "D:\\Cat\\Kelvorn";
    struct Case {
        const wchar_t* files;     // null: no KELVORNDOCUFILE
        const wchar_t* catalog;   // null: no CATALOG_ID
        const wchar_t* pipeSpec;  // null: no PIPE_SPEC
        std::string paths;
    } cases[] = {
        {L"a.pdf|b.pdf", L"DIN", nullptr, base + "\\DIN\\DataSheet\\a.pdf|" + base + "\\DIN\\DataSheet\\b.pdf"},
        {L"a.pdf", L"INDEX", L"P1", base + "\\P1\\DataSheet\\a.pdf"},
        {L"a.pdf", L"INDEX", L"", base + "\\INDEX\\DataSheet\\a.pdf"},
        {L"a.pdf", nullptr, nullptr, base + "\\DataSheet\\a.pdf"},
        {L"a.pdf|", L"DIN", nullptr, base + "\\DIN\\DataSheet\\a.pdf|" + base + "\\DIN\\DataSheet\\"},
        {L"", L"DIN", nullptr, ""},
        {nullptr, L"DIN", nullptr, ""},
        // Names from property values never lead out of the catalogue folder.
        {L"..\\..\\secret.txt|a.pdf|../b.pdf|C:x.pdf|..", L"DIN", nullptr, base + "\\DIN\\DataSheet\\a.pdf"},
        {L"a.pdf", L"..", nullptr, ""},
        {L"a.pdf", L"INDEX", L"..\\..\\Windows", ""},
    };
    for (const Case& c : cases) {
        zel_WorldObject* o = make("ZEL-PUMP");
        if (c.files)
            set(o, "KELVORNDOCUFILE", c.files);
        if (c.catalog)
            set(o, "CATALOG_ID", c.catalog);
        if (c.pipeSpec)
            set(o, "PIPE_SPEC", c.pipeSpec);
        SCOPED_TRACE(c.files ? vc_String(c.files).asChar() : "(none)");
        EXPECT_EQ(std::string(o->getDataSheetFileName().asChar()), c.paths);
    }
}

// Graphic entries with keys, graphics that show them and drawings that hold the graphics.
class GraphicStatusTest : public WorldObjectPropertiesTest {
protected:
    ow_GraphicEntry* entry(zel_WorldObject* owner, const char* viewType, int reality, int norm = 2)
    {
        auto* made = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        zel_GraphicKey& key = made->*SCHEMA_MEMBER(ow_GraphicEntry, pGraphicKey);
        key.*SCHEMA_MEMBER(zel_GraphicKey, pViewType) = zel_String(viewType);
        key.*SCHEMA_MEMBER(zel_GraphicKey, pReal) = reality;
        key.*SCHEMA_MEMBER(zel_GraphicKey, pNorm) = norm;
        (owner->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pGraphicEntry)).add(made);
        return made;
    }
    zel_XObjectGraphic* graphic(zel_WorldObject* owner, ow_GraphicEntry* shown, zel_CadDrawing* drawing = nullptr)
    {
        auto* made = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        made->*SCHEMA_MEMBER(zel_XObjectGraphic, pGraEntry) = shown;
        owner->addObjectGraphic(made);
        if (drawing)
            plantlinks::drawingLinkOf(made) = drawing;
        return made;
    }
    zel_CadDrawing* drawing(const wchar_t* file)
    {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        made->setName(zel_UcString(file));
        return made;
    }
    // A part of the tank whose own status for ZODIDOZO is the given one.
    zel_WorldObject* partWithStatus(zel_WorldObject* tank, int status)
    {
        zel_WorldObject* part = make("ZEL-PIPE");
        if (status != 0) {
            ow_GraphicEntry* e = entry(part, "ZODIDOZO", 1);
            if (status == 1)
                graphic(part, e);
        }
        EXPECT_EQ(tank->addSubObject(part, kCompositeKind), 1);
        return part;
    }
};

TEST_F(GraphicStatusTest, OwnEntriesAndGraphicsDecide)
{
    zel_WorldObject* placed = make("ZEL-PUMP");
    graphic(placed, entry(placed, "ZODIDOZO", 1));
    zel_WorldObject* expected = make("ZEL-PUMP");
    entry(expected, "ZODIDOZO", 2);
    zel_WorldObject* textOnly = make("ZEL-PUMP");
    graphic(textOnly, entry(textOnly, "ZODIDOZO", 3));
    zel_WorldObject* hidden = make("ZEL-PUMP");
    graphic(hidden, entry(hidden, "ZODIDOZO", 1));
    hidden->setOptionBits(0x08, true);
    struct Case {
        zel_WorldObject* object;
        const wchar_t* name;
        const char* status;
    } cases[] = {
        {placed, L"P_gsZODIDOZO", "1"},      {placed, L"P_gszodidozo", "1"},   {placed, L"P_gsISO", "0"},
        {expected, L"P_gsZODIDOZO", "-1"},   {textOnly, L"P_gsZODIDOZO", "0"}, {hidden, L"P_gsZODIDOZO", "0"},
        {placed, L"p_gsZODIDOZO", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        EXPECT_EQ(text(c.object, c.name), c.status);
    }
}

// Reading a date settles its definition as a date, and reading a graphic status makes its definition
// editable, once; the other stamps keep theirs.
TEST_F(GraphicStatusTest, ReadingADateOrAStatusSettlesItsDefinition)
{
    zel_WorldObject* o = make("ZEL-PUMP");
    const auto definitionOf = [&](const wchar_t* name) {
        zel_Property* value = o->getProperty(zel_UcString(name));
        ow_PropertyDefinition* definition = value ? value->definition() : nullptr;
        if (value)
            o->deleteProperty(value);
        return definition;
    };
    const struct {
        const wchar_t* name;
        int dataType;
    } dates[] = {
        {L"P_creationdate", ow_PropertyDataType::DATE},
        {L"P_updatedate", ow_PropertyDataType::DATE},
        {L"P_creationdatetime", ow_PropertyDataType::TEXT},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        ow_PropertyDefinition* definition = definitionOf(c.name);
        ASSERT_NE(definition, nullptr);
        if (c.dataType == ow_PropertyDataType::TEXT) {
            EXPECT_EQ(definition->dataType(), ow_PropertyDataType::TEXT);
            continue;
        }
        // Also a definition the first read already settled: it is asked again and stays.
        EXPECT_EQ(definition->dataType(), c.dataType);
        zel_Property* again = o->getProperty(zel_UcString(c.name));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->dataType(), c.dataType);
        o->deleteProperty(again);
    }
    ow_PropertyDefinition* status = definitionOf(L"P_gsZODIDOZO");
    ASSERT_NE(status, nullptr);
    status->setAccessType(ow_PropertyAccessType::READONLY);
    EXPECT_EQ(text(o, L"P_gsZODIDOZO"), "0");
    EXPECT_EQ(status->accessType(), ow_PropertyAccessType::EDITABLE);
}

TEST_F(GraphicStatusTest, CompositeRelativesDecideForTanksAndCaps)
{
    zel_WorldObject* empty = make("ZEL-TANK");
    EXPECT_EQ(text(empty, L"P_gsZODIDOZO"), "-1");
    EXPECT_EQ(text(empty, L"P_gsISO"), "0");
    zel_WorldObject* mixed = make("ZEL-TANK");
    for (int status : {1, 0, 1})
        partWithStatus(mixed, status);
    EXPECT_EQ(text(mixed, L"P_gsZODIDOZO"), "0");
    zel_WorldObject* missing = make("ZEL-TANK");
    for (int status : {1, -1, 0})
        partWithStatus(missing, status);
    EXPECT_EQ(text(missing, L"P_gsZODIDOZO"), "-1");
    EXPECT_EQ(text(make("ZEL-TBDY"), L"P_gsZODIDOZO"), "-1");
    EXPECT_EQ(text(make("ZEL-PBND"), L"P_gsZODIDOZO"), "0");
    // A tank and its cap ask each other; the circle ends.
    zel_WorldObject* tank = make("ZEL-TANK");
    zel_WorldObject* cap = make("ZEL-TCAP");
    ASSERT_EQ(tank->addSubObject(cap, kCompositeKind), 1);
    EXPECT_EQ(text(tank, L"P_gsZODIDOZO"), "1");
    EXPECT_EQ(text(cap, L"P_gsZODIDOZO"), "1");
}

TEST_F(GraphicStatusTest, ValuesOfDrawingsAndGraphicsAndTheEntryList)
{
    zel_WorldObject* o = make("ZEL-PUMP");
    ow_GraphicEntry* plan = entry(o, "ZODIDOZO", 1, 2);
    ow_GraphicEntry* iso = entry(o, "ISO", 0, 6);
    ow_GraphicEntry* label = entry(o, "ZODIDOZO", 3, 2);
    graphic(o, plan, drawing(L"b.dwg"));
    graphic(o, plan, drawing(L"a.dwg"));
    graphic(o, iso, drawing(L"c.dwg"));
    graphic(o, label, drawing(L"z.dwg"));  // text graphics do not count
    zel_XObjectGraphic* marked = graphic(o, iso, drawing(L"d.dwg"));
    set(marked, "HANDLE", L"7F");
    graphic(o, plan);  // not in a drawing
    // Without an entry a graphic has the default key: a symbol without view type.
    zel_XObjectGraphic* bare = graphic(o, nullptr, drawing(L"e.dwg"));
    set(bare, "HANDLE", L"9A");
    struct Case {
        const wchar_t* name;
        const char* list;
    } cases[] = {
        {L"CadDrawing.P_filename", "a.dwg:b.dwg:c.dwg:d.dwg:e.dwg"},
        {L"CadDrawing.ZODIDOZO:P_filename", "a.dwg:b.dwg"},
        {L"CadDrawing.ISO:P_filename.ignored", "c.dwg:d.dwg"},
        {L"CadGraphic.ISO:HANDLE", "7F"},
        {L"CadGraphic.:HANDLE", "9A"},
        {L"CadGraphic.P_handles", ""},
        {L"CadDrawing", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        EXPECT_EQ(text(o, c.name), c.list);
    }

    struct ListCase {
        const wchar_t* name;
        std::vector<ow_GraphicEntry*> entries;
    } lists[] = {
        {L"P_graphicentries", {plan, iso, label}},
        {L"P_graphicentries.::DIN", {plan, label}},
        {L"P_graphicentries.ZODIDOZO:TEXT", {label}},
        {L"P_graphicentries.ISO:3D:ISO", {iso}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        zel_Property* value = o->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->valueList(), nullptr);
        std::vector<ow_GraphicEntry*> got;
        for (std::uint32_t i = 0; i < value->valueList()->count(); ++i)
            got.push_back(static_cast<ow_GraphicEntry*>(value->valueList()->at(i)));
        EXPECT_EQ(got, c.entries);
        o->deleteProperty(value);  // the entries stay
    }
    EXPECT_EQ((o->*SCHEMA_MEMBER(zel_ObjectWithGraphic, pGraphicEntry)).size(), 3u);
}

}  // namespace
