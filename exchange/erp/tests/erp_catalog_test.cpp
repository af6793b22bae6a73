// The catalogue steps of the ERP run: outdated objects leave the selection
// before the request is written, and the returned article values reach the
// catalogue and give the objects new shared articles. Over a real SQLite
// catalogue and, where the arguments matter, a recording library.

#include "catalog_test_world.h"

#include "ErpInterface.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

namespace catalogtest {
namespace {

class ErpCatalogTest : public CatalogTest {
protected:
    void TearDown() override
    {
        for (uint32_t i = 0; i < results.count(); ++i)
            results.at(i)->clearAndDestroy();
        results.clearAndDestroy();
        CatalogTest::TearDown();
    }

    static std::wstring loid(zel_PropertyObject* object)
    {
        return zel_UcString(theDatabase().loidText(object).asChar()).asWChar();
    }
    // A result line: the LOID list, then pairs of value and field.
    void line(const std::wstring& loids, const std::vector<std::pair<const wchar_t*, const wchar_t*>>& pairs)
    {
        auto* record = new ErpRecord;
        record->append(new ErpPair(vc_String(loids), vc_String(L"LOID")));
        for (const auto& [value, field] : pairs)
            record->append(new ErpPair(vc_String(value), vc_String(field)));
        results.append(record);
    }
    static std::wstring join(std::initializer_list<zel_PropertyObject*> objects)
    {
        std::wstring out;
        for (zel_PropertyObject* o : objects)
            out += (out.empty() ? L"" : L",") + loid(o);
        return out;
    }
    void makeCatalogue(const std::vector<std::tuple<const wchar_t*, const wchar_t*, SqliteCatalog::Values>>& entries)
    {
        SqliteCatalog file(catalogueFile(), SqliteCatalog::Mode::Create);
        ASSERT_TRUE(file.isOpen()) << file.openError();
        for (const auto& [catalogue, type, values] : entries)
            ASSERT_NE(file.addEntry(catalogue, type, values), 0);
    }
    static std::string entryValue(const std::string& path, const wchar_t* catalogue, const wchar_t* guid,
                                  const wchar_t* name)
    {
        SqliteCatalog file(path);
        const long long entry = file.findEntryByValue(catalogue, L"", L"CATALOG_GUID", guid);
        std::wstring value;
        if (!entry || !file.findValue(entry, name, value))
            return "<none>";
        return narrow(value);
    }

    ErpRecordList results;
    ErpInterface erp;
};

TEST_F(ErpCatalogTest, OutdatedObjectsLeaveTheSelectionForTheIgnoredListOnce)
{
    writeCheckConfig("ZEL-PIPE\n");
    makeCatalogue({{L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}}},
                   {L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-2"}, {L"CATALOG_TIMESTAMP", L"T2"}}},
                   {L"K1", L"ZEL-PUMP", {{L"CATALOG_GUID", L"g-2"}, {L"CATALOG_TIMESTAMP", L"T2"}}}});
    SqliteCatalog catalog(catalogueFile());
    SqliteSelectorLibrary library(catalog);
    InstalledLibrary installed(&library);

    auto pipe = [&](const wchar_t* name, const wchar_t* guid, const char* type = "ZEL-PIPE") {
        return withArticle(type, name, {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", guid}, {"CATALOG_TIMESTAMP", L"T1"}});
    };
    zel_WorldObject* actual = pipe(L"ACTUAL", L"g-1");
    zel_WorldObject* outdated = pipe(L"OUTDATED", L"g-2");
    zel_WorldObject* manual = pipe(L"MANUAL", L"g-2");
    set(manual, "OBJECT_STATUS", L"MANUAL_OK");
    zel_WorldObject* marked = pipe(L"MARKED", L"g-1");
    set(marked, "OBJECT_STATUS", L"NOT_ACTUAL");
    zel_WorldObject* unknown = pipe(L"UNKNOWN", L"g-x");
    zel_WorldObject* pump = pipe(L"PUMP", L"g-2", "ZEL-PUMP");  // not a checked type
    zel_WorldObject* plain = make("ZEL-PIPE", L"PLAIN");
    set(plain, "CATALOG_ID", L"K1");
    set(plain, "CATALOG_TIMESTAMP", L"T0");

    vc_Collection<zel_PropertyObject> selected;
    for (zel_WorldObject* o : {actual, outdated, manual, marked, unknown, pump, plain})
        selected.append(o);
    vc_Collection<zel_PropertyObject> ignored;
    ignored.append(marked);  // already ignored: not a second time
    erp.removeOutdatedCatalogObjects(selected, ignored);
    EXPECT_EQ(namesOf(selected), L"ACTUAL,MANUAL,UNKNOWN,PUMP,PLAIN");
    EXPECT_EQ(namesOf(ignored), L"MARKED,OUTDATED");
    // Nothing is stored in the objects.
    EXPECT_EQ(valueOf(outdated, "OBJECT_STATUS"), L"");
}

TEST_F(ErpCatalogTest, ThePreCheckAsksOnlyForObjectsNotMarkedAndNothingWithoutConfiguration)
{
    RecordingLibrary library;
    InstalledLibrary installed(&library);
    auto pipe = [&](const wchar_t* name, const wchar_t* guid) {
        return withArticle("ZEL-PIPE", name,
                           {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", guid}, {"CATALOG_TIMESTAMP", L"T1"}});
    };
    zel_WorldObject* a = pipe(L"A", L"g-1");
    zel_WorldObject* m = pipe(L"M", L"g-2");
    set(m, "OBJECT_STATUS", L"MANUAL_OK");
    zel_WorldObject* n = pipe(L"N", L"g-3");
    set(n, "OBJECT_STATUS", L"NOT_ACTUAL");
    zel_WorldObject* b = pipe(L"B", L"g-4");
    auto selection = [&] {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : {a, m, n, b})
            list.append(o);
        return list;
    };

    {
        SCOPED_TRACE("no check configuration");
        vc_Collection<zel_PropertyObject> selected = selection();
        vc_Collection<zel_PropertyObject> ignored;
        erp.removeOutdatedCatalogObjects(selected, ignored);
        EXPECT_EQ(namesOf(selected), L"A,M,N,B");
        EXPECT_EQ(ignored.count(), 0u);
        EXPECT_TRUE(library.calls.empty());
    }

    writeCheckConfig("ZEL-PIPE\n");
    // The candidates come last first: B, then A.
    library.answerStamps = {L"T9", L"T1"};
    vc_Collection<zel_PropertyObject> selected = selection();
    vc_Collection<zel_PropertyObject> ignored;
    erp.removeOutdatedCatalogObjects(selected, ignored);
    ASSERT_EQ(library.calls.size(), 1u);
    EXPECT_EQ(library.calls[0].ids, (std::vector<std::string>{"g-4", "g-1"}));
    EXPECT_EQ(namesOf(selected), L"A,M");
    EXPECT_EQ(namesOf(ignored), L"N,B");

    // A catalogue that cannot be asked removes nothing beyond the marked objects.
    library.result = 1;
    vc_Collection<zel_PropertyObject> again = selection();
    vc_Collection<zel_PropertyObject> none;
    erp.removeOutdatedCatalogObjects(again, none);
    EXPECT_EQ(namesOf(again), L"A,M,B");
}

// A sum row names two objects of one article: the catalogue entry takes the returned values and a new time
// stamp, and both objects are linked to one new shared article that carries them. Empty, "---" and
// "999999999" values and fields outside the list change nothing.
TEST_F(ErpCatalogTest, TheUpdateRelinksTheObjectsToANewSharedArticle)
{
    makeCatalogue({{L"K1",
                    L"ZEL-PUMP",
                    {{L"CATALOG_GUID", L"g-1"},
                     {L"CATALOG_TIMESTAMP", L"T1"},
                     {L"DN", L"50"},
                     {L"MATERIAL", L"iron"},
                     {L"WEIGHT", L"12"}}}});
    SqliteCatalog catalog(catalogueFile(), SqliteCatalog::Mode::Update);
    ASSERT_TRUE(catalog.isOpen()) << catalog.openError();
    SqliteSelectorLibrary library(catalog);
    InstalledLibrary installed(&library);

    zel_WorldObject* a = withArticle("ZEL-PUMP", L"A",
                                     {{"CATALOG_ID", L"K1"},
                                      {"CATALOG_GUID", L"g-1"},
                                      {"CATALOG_TIMESTAMP", L"T1"},
                                      {"DN", L"50"},
                                      {"MATERIAL", L"iron"},
                                      {"WEIGHT", L"12"}});
    ow_Article* old = articleOf(a);
    zel_WorldObject* b = make("ZEL-PUMP", L"B");
    b->setArticle(zel_Article(old, b->getArticleManager()), false);
    ASSERT_EQ(articleOf(b), old);
    set(a, "P_articlegraphicentries", L"kept");

    line(join({a, b}), {{L"80", L"DN"},
                        {L"steel", L"MATERIAL"},
                        {L"---", L"WEIGHT"},
                        {L"999999999", L"COLOR"},
                        {L"", L"NOTE"},
                        {L"7", L"OTHER"}});
    erp.updateCatalogObjects(vc_TokenString(vc_String(L"DN;MATERIAL;WEIGHT;COLOR;NOTE")), project, results);

    const std::string stamp = entryValue(catalogueFile(), L"K1", L"g-1", L"CATALOG_TIMESTAMP");
    EXPECT_NE(stamp, "T1");
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"DN"), "80");
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"MATERIAL"), "steel");
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"WEIGHT"), "12");
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"COLOR"), "<none>");

    ow_Article* renewed = articleOf(a);
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, old);
    EXPECT_EQ(articleOf(b), renewed);
    EXPECT_EQ(articleValue(a, "DN"), "80");
    EXPECT_EQ(articleValue(a, "MATERIAL"), "steel");
    EXPECT_EQ(articleValue(a, "WEIGHT"), "12");
    EXPECT_EQ(articleValue(a, "CATALOG_TIMESTAMP"), stamp);
    // The old article stays as it was; the objects keep no copies of the values.
    EXPECT_EQ(narrow(valueOf(old, "DN")), "50");
    EXPECT_EQ(valueOf(a, "P_woart.DN"), L"");
    EXPECT_EQ(valueOf(a, "P_articlegraphicentries"), L"kept");

    // A second run with the same values finds nothing to change: neither the entry nor the link changes.
    erp.updateCatalogObjects(vc_TokenString(vc_String(L"DN;MATERIAL")), project, results);
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"CATALOG_TIMESTAMP"), stamp);
    EXPECT_EQ(articleOf(a), renewed);
}

// A returned value may hold ";": the catalogue entry and the new article get it whole, under its own name.
TEST_F(ErpCatalogTest, AValueHoldingSemicolonsReachesEntryAndArticleWhole)
{
    makeCatalogue(
        {{L"K1",
          L"ZEL-PUMP",
          {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}, {L"DN", L"50"}, {L"MATERIAL", L"iron"}}}});
    SqliteCatalog catalog(catalogueFile(), SqliteCatalog::Mode::Update);
    ASSERT_TRUE(catalog.isOpen()) << catalog.openError();
    SqliteSelectorLibrary library(catalog);
    InstalledLibrary installed(&library);
    zel_WorldObject* a = withArticle("ZEL-PUMP", L"A",
                                     {{"CATALOG_ID", L"K1"},
                                      {"CATALOG_GUID", L"g-1"},
                                      {"CATALOG_TIMESTAMP", L"T1"},
                                      {"DN", L"50"},
                                      {"MATERIAL", L"iron"}});

    line(loid(a), {{L"80;MATERIAL", L"DN"}, {L"st\u001Feel;x", L"MATERIAL"}});
    erp.updateCatalogObjects(vc_TokenString(vc_String(L"DN;MATERIAL")), project, results);

    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"DN"), "80;MATERIAL");
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"MATERIAL"), "st\x1F"
                                                                       "eel;x");
    EXPECT_EQ(articleValue(a, "DN"), "80;MATERIAL");
    EXPECT_EQ(articleValue(a, "MATERIAL"), "st\x1F"
                                           "eel;x");
}

TEST_F(ErpCatalogTest, TheLibraryGetsKeysStampsAndRowsPerCatalogue)
{
    RecordingLibrary library;
    library.result = 1 | 8;
    InstalledLibrary installed(&library);
    MessageRecorder recorder;
    zel_WorldObject* config = withArticle(
        "ZEL-PUMP", L"C",
        {{"CATALOG_ID", L"K1"}, {"CFGGUID", L"c-1"}, {"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}});
    zel_WorldObject* emptyConfig =
        withArticle("ZEL-PIPE", L"E",
                    {{"CATALOG_ID", L"K1"}, {"CFGGUID", L""}, {"CATALOG_GUID", L"g-2"}, {"CATALOG_TIMESTAMP", L"T2"}});
    zel_WorldObject* configKey =
        withArticle("ZEL-PUMP", L"P", {{"CATALOG_ID", L"K1"}, {"CFGKEY", L"A(1)"}, {"CATALOG_GUID", L"g-3"}});
    zel_WorldObject* noKey = withArticle("ZEL-PUMP", L"N", {{"CATALOG_ID", L"K1"}, {"CATALOG_TIMESTAMP", L"T4"}});
    zel_WorldObject* other = withArticle("ZEL-TANK", L"K", {{"CATALOG_ID", L"K2"}, {"CATALOG_GUID", L"g-5"}});
    zel_WorldObject* noCatalogue = withArticle("ZEL-PUMP", L"Z", {{"CATALOG_ID", L""}, {"CATALOG_GUID", L"g-6"}});
    zel_WorldObject* plain = make("ZEL-PUMP", L"PLAIN");
    set(plain, "CATALOG_ID", L"K1");
    set(plain, "CATALOG_GUID", L"g-7");

    line(join({config, emptyConfig, configKey, noKey, other, noCatalogue, plain}) + L",9.9.9.9,not-a-loid",
         {{L"80", L"DN"}, {L"---", L"WEIGHT"}, {L"999999999", L"COLOR"}, {L"", L"NOTE"}, {L"x", L"OTHER"}});
    line(loid(emptyConfig), {{L"steel", L"MATERIAL"}});
    line(loid(other), {{L"---", L"DN"}});  // nothing to send: the object takes no part
    erp.updateCatalogObjects(vc_TokenString(vc_String(L"DN;MATERIAL;WEIGHT;COLOR;NOTE")), project, results);

    ASSERT_EQ(library.calls.size(), 2u);
    const RecordingLibrary::Call& k1 = library.calls[0];
    EXPECT_EQ(k1.catalogId, "K1");
    EXPECT_EQ(k1.ids, (std::vector<std::string>{"CFGGUID=c-1", "CATALOG_GUID=g-2", "CATALOG_GUID=g-2"}));
    EXPECT_EQ(k1.types, (std::vector<std::string>{"ZEL-PUMP", "ZEL-PIPE", "ZEL-PIPE"}));
    EXPECT_EQ(k1.rows, (std::vector<std::vector<std::string>>{{"DN;80"}, {"DN;80"}, {"MATERIAL;steel"}}));
    EXPECT_EQ(k1.stamps, (std::vector<std::string>{"T1=g-1|2", "T2=g-2|2", "T2=g-2|2"}));
    const RecordingLibrary::Call& k2 = library.calls[1];
    EXPECT_EQ(k2.catalogId, "K2");
    EXPECT_EQ(k2.ids, (std::vector<std::string>{"CATALOG_GUID=g-5"}));
    EXPECT_EQ(k2.stamps, (std::vector<std::string>{"|0"}));

    const std::vector<std::string> expected = {lang("ERPCATUPDERR_NOCCC"), lang("ERPCATUPDERR_OBJNOTFOUND"),
                                               lang("ERPCATUPDERR_OTHERTIMESTAMP"), lang("ERPCATUPDERR_OBJNOTFOUND"),
                                               lang("ERPCATUPDERR_OTHERTIMESTAMP")};
    EXPECT_EQ(recorder.messages, expected);
}

TEST_F(ErpCatalogTest, OnlyAChangedValueRelinksAndTakesTheNewStamp)
{
    RecordingLibrary library;
    library.answerStamps = {L"T9"};
    InstalledLibrary installed(&library);
    zel_WorldObject* o =
        withArticle("ZEL-PUMP", L"O",
                    {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}, {"DN", L"80"}});
    ow_Article* old = articleOf(o);
    const vc_TokenString properties(vc_String(L"DN;WEIGHT"));

    // Equal values, and a value for a property the article lacks: no change, whatever the new stamp.
    line(loid(o), {{L"80", L"DN"}, {L"5", L"WEIGHT"}});
    erp.updateCatalogObjects(properties, project, results);
    EXPECT_EQ(library.calls.size(), 1u);
    EXPECT_EQ(articleOf(o), old);
    EXPECT_EQ(articleValue(o, "CATALOG_TIMESTAMP"), "T1");

    for (uint32_t i = 0; i < results.count(); ++i)
        results.at(i)->clearAndDestroy();
    results.clearAndDestroy();
    line(loid(o), {{L"90", L"DN"}});
    erp.updateCatalogObjects(properties, project, results);
    EXPECT_NE(articleOf(o), old);
    EXPECT_EQ(articleValue(o, "DN"), "90");
    EXPECT_EQ(articleValue(o, "CATALOG_TIMESTAMP"), "T9");
    EXPECT_EQ(narrow(valueOf(old, "DN")), "80");
}

// The SQLite form of the library: which entry each key finds and what the bits of the answer say.
TEST_F(ErpCatalogTest, TheSqliteLibraryUpdatesOnlyEntriesTheObjectsTookLast)
{
    makeCatalogue({{L"K1", L"ZEL-PUMP", {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}, {L"DN", L"50"}}},
                   {L"K1", L"ZEL-PUMP", {{L"CFGGUID", L"c-1"}, {L"CATALOG_TIMESTAMP", L"C1"}, {L"DN", L"50"}}}});
    const std::string pristine = readBytes(catalogueFile());
    struct Case {
        const char* name;
        const wchar_t* key;
        const wchar_t* stamp;
        const wchar_t* type;
        int bits;
        const char* newStamp;  // word 0 of the stamp afterwards; null: a new one
    } cases[] = {
        {"entry", L"CATALOG_GUID=g-1", L"T1", L"ZEL-PUMP", 0, nullptr},
        {"unknown entry", L"CATALOG_GUID=g-9", L"T1", L"ZEL-PUMP", 1, "T1"},
        {"entry of another type", L"CATALOG_GUID=g-1", L"T1", L"ZEL-TANK", 1, "T1"},
        {"unknown key", L"NAME=g-1", L"T1", L"ZEL-PUMP", 1, "T1"},
        {"configuration", L"CFGGUID=c-1", L"C1=g-1", L"ZEL-PUMP", 0, nullptr},
        {"unknown configuration", L"CFGGUID=c-9", L"C1", L"ZEL-PUMP", 2, "C1"},
        {"configured entry missing", L"CFGGUID=c-1", L"C1=g-9", L"ZEL-PUMP", 4, "C1"},
        {"changed since", L"CATALOG_GUID=g-1", L"T0", L"ZEL-PUMP", 8, "T0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(catalogueFile(), pristine);
        SqliteCatalog catalog(catalogueFile(), SqliteCatalog::Mode::Update);
        SqliteSelectorLibrary library(catalog);
        vc_ObjectCollection<vc_String> keys;
        keys.append(new vc_String(c.key));
        vc_ObjectCollection<vc_String> types;
        types.append(new vc_String(c.type));
        vc_ObjectCollection<vc_TokenString> rows;
        rows.append(new vc_TokenString(vc_String(L"DN;80")));
        vc_Collection<vc_Collection<vc_TokenString>> allRows;
        allRows.append(&rows);
        vc_ObjectCollection<vc_TokenString> stamps;
        stamps.append(new vc_TokenString(vc_String(c.stamp), vc_String(L"=")));
        EXPECT_EQ(library.updateCatalogObjects(L"K1", keys, types, allRows, CatalogSelectorUser(), stamps), c.bits);
        const std::string after = stamps.at(0)->word(0).asChar();
        const bool updated = c.newStamp == nullptr;
        if (updated)
            EXPECT_NE(after, narrow(vc_TokenString(vc_String(c.stamp), vc_String(L"=")).word(0).wstr()));
        else
            EXPECT_EQ(after, c.newStamp);
        const long long entry = c.key[1] == L'F' ? catalog.findEntryByValue(L"K1", L"", L"CFGGUID", L"c-1")
                                                 : catalog.findEntryByValue(L"K1", L"", L"CATALOG_GUID", L"g-1");
        std::wstring dn;
        std::wstring stored;
        catalog.findValue(entry, L"DN", dn);
        catalog.findValue(entry, L"CATALOG_TIMESTAMP", stored);
        EXPECT_EQ(narrow(dn), updated ? "80" : "50");
        if (updated) {
            EXPECT_EQ(narrow(stored), after);
        }
    }
}

TEST_F(ErpCatalogTest, TheSqliteLibraryStoresItemNumbersAndAnswersWithoutAFile)
{
    makeCatalogue({{L"K1", L"ZEL-PUMP", {{L"CATALOG_GUID", L"g-1"}}}});
    {
        SqliteCatalog catalog(catalogueFile(), SqliteCatalog::Mode::Update);
        SqliteSelectorLibrary library(catalog);
        vc_ObjectCollection<vc_String> ids;
        vc_ObjectCollection<vc_String> types;
        vc_ObjectCollection<vc_String> numbers;
        for (const wchar_t* id : {L"g-1", L"g-2"}) {
            ids.append(new vc_String(id));
            types.append(new vc_String(L"ZEL-PUMP"));
            numbers.append(new vc_String(L"M-100"));
        }
        InstalledLibrary installed(&library);
        const CatalogSelectorUser user = CatalogSelectorUser::current();
        EXPECT_EQ(mfc_updateMovexItemId(L"K1", ids, types, user.rights1, user.rights2, user.name, user.uid,
                                        *user.tokens, numbers),
                  1);
    }
    EXPECT_EQ(entryValue(catalogueFile(), L"K1", L"g-1", L"KMST_ITEMID"), "M-100");

    // A catalogue file that is missing cannot be asked; nothing is installed: the same.
    SqliteCatalog missing(dir.file("missing.sqlite"));
    SqliteSelectorLibrary library(missing);
    vc_ObjectCollection<vc_String> ids;
    ids.append(new vc_String(L"g-1"));
    vc_ObjectCollection<vc_String> types;
    types.append(new vc_String(L"ZEL-PUMP"));
    vc_ObjectCollection<vc_String> stamps;
    EXPECT_NE(library.getCvcTimeStamps(L"K1", ids, types, CatalogSelectorUser(), stamps), 0);
    const vc_TokenString tokens;
    EXPECT_NE(mfc_getCvcTimeStamps(L"K1", ids, types, nullptr, nullptr, L"", L"", tokens, stamps), 0);
    EXPECT_EQ(stamps.count(), 0u);
}

}  // namespace
}  // namespace catalogtest
