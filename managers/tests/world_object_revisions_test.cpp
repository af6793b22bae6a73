// Revisions of plant objects: the count, the stamp, the revision object with the values it keeps and the
// read-only revision file beside the document's file; report languages; and the object's read-only list,
// its entry in the database network and its leaving the type master.

#include "compound_file.h"
#include "console_catcher.h"
#include "formula_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace formulatest;
using managerstest::readBytes;
using managerstest::ScopedEnv;
using managerstest::writeBytes;

namespace {

using managerstest::ConsoleCatcher;

class WorldObjectRevisionsTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        m_dom->set_default_db("plant.def");
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        m_dom->set_default_db("plant.sys");
        ow_GlobalContext::instance().setObjectManager(manager);
        zel_WorldObject* definition = make("VCS-REVI", L"revision");
        // The values a revision object of this installation has.
        for (const char* name : {"P_filename", "REVISION", "P_comment", "P_revisioncomment"})
            set(definition, name, L"");
        manager->addDefinitionObject(definition);

        folder = dir.file("docs");
        ASSERT_TRUE(win::CreateDirectories(std::wstring(folder.begin(), folder.end())));
        writeBytes(folder + "/pump.dwg", "drawing");
        doc = make("ZEL-RDOC", L"pump");
        set(doc, "P_filename", wide(folder + "/pump.dwg").c_str());
        set(doc, "REVISION", L"A");
        set(doc, "P_revisioncomment", L"");
        set(doc, "P_comment", L"shown");
        set(doc, "MAKER", L"acme");
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        FormulaTest::TearDown();
    }

    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    static std::vector<zel_WorldObject*> revisionsOf(zel_WorldObject* o)
    {
        vc_Collection<zel_PropertyObject> parts;
        o->collectSubObjects(parts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_WorldObject*> found;
        for (std::uint32_t i = 0; i < parts.count(); ++i)
            if (parts.at(i)->type() == "VCS-REVI")
                found.push_back(static_cast<zel_WorldObject*>(parts.at(i)));
        return found;
    }
    int revise(zel_WorldObject* o, const wchar_t* text, bool makeRevision = true, bool skipCount = false,
               bool background = false)
    {
        const zel_UcTokenString words(text, L"|");
        return o->revisions(makeRevision, false, &words, background, skipCount, false, false);
    }

    zel_ObjectManager* manager = nullptr;
    zel_WorldObject* doc = nullptr;
    std::string folder;
    ConsoleCatcher console;
};

TEST_F(WorldObjectRevisionsTest, ARevisionKeepsTheDocumentsValuesAndFreezesItsFile)
{
    EXPECT_EQ(revise(doc, L"first issue|B"), 1);
    EXPECT_EQ(property(doc, L"REVISION"), L"B");
    EXPECT_EQ(property(doc, L"P_lastobjrevisionuser"), std::wstring(vc_Environment::userName().wstr()));

    const std::vector<zel_WorldObject*> made = revisionsOf(doc);
    ASSERT_EQ(made.size(), 1u);
    zel_WorldObject* revision = made[0];
    const std::string frozen = folder + "/pump_REVISION_B.dwg";
    EXPECT_EQ(property(revision, L"P_filename"), wide(frozen));
    EXPECT_EQ(readBytes(frozen), "drawing");
    EXPECT_TRUE(win::IsFileReadOnly(wide(frozen)));

    // The sign, the comments and the stamps reach the revision; other values only when all are copied.
    EXPECT_EQ(property(revision, L"REVISION"), L"B");
    EXPECT_EQ(property(revision, L"P_comment"), L"shown");
    EXPECT_EQ(property(revision, L"P_revisioncomment"), L"first issue");
    EXPECT_EQ(property(revision, L"P_lastobjrevisionuser"), std::wstring(vc_Environment::userName().wstr()));
    EXPECT_EQ(property(revision, L"MAKER"), L"<none>");

    // The same sign again: the file exists, so no copy, but a revision object all the same.
    writeBytes(folder + "/pump.dwg", "changed");
    EXPECT_EQ(revise(doc, L"again|B"), 1);
    EXPECT_EQ(revisionsOf(doc).size(), 2u);
    EXPECT_EQ(readBytes(frozen), "drawing");
}

TEST_F(WorldObjectRevisionsTest, TheRevisionsValuesGoIntoACompoundDocumentBeforeItIsFrozen)
{
    struct Case {
        const char* file;
        const wchar_t* update;  // "PROP_DOCUPDATE", none when null
        std::map<std::string, std::string> written;
    } cases[] = {
        // Without a list only the sign goes in.
        {"sheet.doc", nullptr, {{"REVISION", "B"}, {"P_revisioncomment", "<none>"}}},
        // The listed names with the revision object's values; a name it lacks gets an empty value, and an
        // empty word between separators is no name.
        {"list.doc",
         L"P_revisioncomment::NOT_THERE:P_comment",
         {{"REVISION", "<none>"}, {"P_revisioncomment", "issued"}, {"NOT_THERE", ""}, {"P_comment", "shown"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        compoundfile::makeCompoundFile(path);
        zel_WorldObject* sheet = make("ZEL-RDOC", L"sheet");
        set(sheet, "P_filename", wide(path).c_str());
        set(sheet, "REVISION", L"A");
        set(sheet, "P_revisioncomment", L"");
        set(sheet, "P_comment", L"shown");
        if (c.update)
            set(sheet, "PROP_DOCUPDATE", c.update);
        ASSERT_EQ(revise(sheet, L"issued|B"), 1);

        // The document's file and its frozen copy both carry the values; every stream keeps its bytes.
        std::string frozen = path;
        frozen.insert(frozen.size() - 4, "_REVISION_B");
        for (const std::string& file : {path, frozen}) {
            SCOPED_TRACE(file);
            const compoundfile::Read read = compoundfile::readBack(file);
            for (const auto& [name, value] : c.written)
                EXPECT_EQ(read.property(name.c_str()), value) << name;
            EXPECT_EQ(read.wordDocument, compoundfile::body());
            EXPECT_EQ(read.inner, "inner");
        }
        EXPECT_TRUE(win::IsFileReadOnly(wide(frozen)));
    }
}

TEST_F(WorldObjectRevisionsTest, CopyingAllValuesIsASetting)
{
    ScopedEnv all("COPY_ALL_DOC_PROPS_ON_REVI", std::string("ON"));
    ASSERT_EQ(revise(doc, L"c|B"), 1);
    ASSERT_EQ(revisionsOf(doc).size(), 1u);
    // A value the revision object's type does not have is still not made.
    set(revisionsOf(doc)[0], "MAKER", L"");
    ASSERT_EQ(revise(doc, L"c|C"), 1);
    ASSERT_EQ(revisionsOf(doc).size(), 2u);
    EXPECT_EQ(property(revisionsOf(doc)[1], L"MAKER"), L"<none>");
}

TEST_F(WorldObjectRevisionsTest, WhatEachKindOfCallDoes)
{
    // A pump whose revisions are counted.
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    pump->setOption(0xc000, true);
    struct Case {
        const char* what;
        zel_WorldObject* FixtureObject;
        bool makeRevision;
        bool skipCount;
        bool background;
        const wchar_t* revisionAfter;  // of the object
        std::size_t revisionObjects;
        bool file;
        bool stamped;
    };
    const Case cases[] = {
        {"count only", doc, false, false, false, L"A", 0, false, false},
        {"skip the count", doc, true, true, false, L"A", 1, true, true},
        {"in the background", doc, true, false, true, L"B", 1, false, true},
        {"not a document", pump, true, false, false, L"<none>", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* o = c.FixtureObject == doc ? make("ZEL-RDOC", L"d") : pump;
        if (o != pump) {
            set(o, "P_filename", wide(folder + "/pump.dwg").c_str());
            set(o, "REVISION", L"A");
        }
        const std::string frozen = folder + "/pump_REVISION_" + (c.skipCount ? "A" : "B") + ".dwg";
        win::DeleteFile(wide(frozen));
        revise(o, L"text|B", c.makeRevision, c.skipCount, c.background);
        EXPECT_EQ(property(o, L"REVISION"), c.revisionAfter);
        EXPECT_EQ(revisionsOf(o).size(), c.revisionObjects);
        EXPECT_EQ(win::FileExists(wide(frozen)), c.file);
        EXPECT_EQ(property(o, L"P_lastobjrevisionuser") != L"<none>", c.stamped);
    }
}

TEST_F(WorldObjectRevisionsTest, TheRevisionFileNeverLeavesTheDocumentsFolder)
{
    // A sign that is a path, and a revision object whose file name points elsewhere.
    EXPECT_EQ(revise(doc, L"c|..\\..\\escaped"), 1);
    EXPECT_TRUE(revisionsOf(doc).empty());
    EXPECT_FALSE(win::FileExists(wide(dir.file("escaped.dwg"))));
    EXPECT_FALSE(win::FileExists(wide(folder + "/pump_REVISION_..\\..\\escaped.dwg")));

    set(doc, "REVISION", L"C");
    zel_WorldObject* revision = doc->makeRevisionDocument(nullptr, 2, nullptr);
    ASSERT_NE(revision, nullptr);
    set(revision, "P_filename", wide(dir.file("elsewhere.dwg")).c_str());
    EXPECT_EQ(doc->makeRevisionDocument(nullptr, 1, revision), nullptr);
    EXPECT_FALSE(win::FileExists(wide(dir.file("elsewhere.dwg"))));
}

TEST_F(WorldObjectRevisionsTest, AReportInALanguageTheProjectLacksStopsBeforeTheFile)
{
    set(project, "P_languages", L"DE;EN");
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_WorldObject* report = make("ZEL-REPO", L"list");
    set(report, "P_filename", wide(folder + "/pump.dwg").c_str());
    set(report, "REVISION", L"A");
    set(report, "REPORTLANGUAGE", L"3");
    // A language name that a formatter would read as conversions is shown as it is.
    set(report, "REPORTOUTPUTLANGUAGE", L"%s%n%ls");
    EXPECT_EQ(revise(report, L"c|B"), 0);
    EXPECT_EQ(revisionsOf(report).size(), 1u);
    EXPECT_FALSE(win::FileExists(wide(folder + "/pump_REVISION_B.dwg")));
    ASSERT_EQ(console.messages.size(), 1u);
    EXPECT_NE(console.messages[0].find(L"%s%n%ls"), std::wstring::npos)
        << std::string(console.messages[0].begin(), console.messages[0].end());

    // A language the project offers (any case) lets the revision through.
    set(report, "REPORTOUTPUTLANGUAGE", L"en");
    EXPECT_EQ(revise(report, L"c|C"), 1);
    EXPECT_TRUE(win::FileExists(wide(folder + "/pump_REVISION_C.dwg")));
}

TEST_F(WorldObjectRevisionsTest, ACabinetTakesTheHighestRevisionOfItsOrdersInQuintarMode)
{
    struct Case {
        const char* what;
        const char* quintar;
        std::vector<const wchar_t*> orders;  // null: an order without "REVISION"
        const wchar_t* revision;
    };
    const Case cases[] = {
        {"natural order", "ON", {L"9", nullptr, L"10", L"2"}, L"10"},
        {"letters ignore case", "ON", {L"b", L"C", L"a"}, L"C"},
        {"no orders", "ON", {}, L""},
        {"not in quintar mode", "OFF", {L"9"}, L"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv quintar("QUINTAR", std::string(c.quintar));
        zel_WorldObject* cabinet = make("ZEL-CABI", L"C1");
        set(cabinet, "REVISION", L"A");
        for (const wchar_t* sign : c.orders) {
            zel_WorldObject* order = make("VCS-OREV", L"order");
            if (sign)
                set(order, "REVISION", sign);
            ASSERT_TRUE(cabinet->addSubObject(order, ow_LinkKind::STRUCTURE));
        }
        revise(cabinet, L"c", true, true);  // no count: the value taken over stays
        EXPECT_EQ(property(cabinet, L"REVISION"), c.revision);
    }
}

// --- the read-only list, the type master, the network entry -------------------------------------------------

TEST_F(WorldObjectRevisionsTest, OnlyValuesEditedDirectlyGoOnTheReadOnlyList)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"R1");
    set(pipe, "SIZE", L"DN50");
    define(pipe, "TOTAL", TEXT, ow_PropertyAccessType::CALCULATE, L"SIZE+`!`");
    set(pipe, "TOTAL", L"x");
    struct Case {
        const char* step;
        bool set;  // set or clear
        const char* name;
        bool answer;
    };
    const Case cases[] = {
        {"calculated", true, "TOTAL", false},
        {"missing", true, "NOTHERE", false},
        {"editable", true, "SIZE", true},
        {"listed already", true, "SIZE", false},
        {"clear not listed", false, "TOTAL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(c.set ? pipe->setPropertyReadOnly(c.name) : pipe->clearPropertyReadOnly(c.name), c.answer);
    }
    EXPECT_FALSE(pipe->setPropertyReadOnly(nullptr));
    zel_Property* size = pipe->getProperty(zel_UcString(L"SIZE"));
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->isReadOnly());
    EXPECT_EQ(size->editState(), 4);
    pipe->deleteProperty(size);

    EXPECT_TRUE(pipe->clearPropertyReadOnly("SIZE"));
    EXPECT_FALSE(pipe->clearPropertyReadOnly("SIZE"));
    size = pipe->getProperty(zel_UcString(L"SIZE"));
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->isReadOnly());
    pipe->deleteProperty(size);
}

TEST_F(WorldObjectRevisionsTest, StateZeroTakesTheObjectOutOfItsTypeMaster)
{
    zel_WorldObject* kept = make("ZEL-PIPE", L"R1");
    zel_WorldObject* leaving = make("ZEL-PIPE", L"R2");
    kept->setObjectState(1);
    leaving->setObjectState(0);
    EXPECT_EQ(kept->project(), project);
    EXPECT_EQ(leaving->project(), nullptr);
}

TEST_F(WorldObjectRevisionsTest, TheNetworkEntryIsTheOneUnderTheObjectsDatabase)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"R1");
    EXPECT_EQ(pipe->getDatabaseObject(), nullptr);

    const zel_String loid = theDatabase().loidText(pipe);
    const zel_UcString ownDatabase(pipe->databaseName().asWChar());
    auto entryUnder = [&](const wchar_t* database) {
        ow_DbNetwork* db = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(database));
        ow_DbNetwork* folderEntry = ow_DbNetwork::createEntry(zel_String("VCS-FOLD"), zel_UcString(L"f"));
        ow_DbNetwork* entry = ow_DbNetwork::createEntry(zel_String("ZEL-PIPE"), zel_UcString(L"R1"));
        db->addSubObject(folderEntry, ow_LinkKind::STRUCTURE);
        folderEntry->addSubObject(entry, ow_LinkKind::STRUCTURE);
        entry->setLoid(loid);
        return entry;
    };
    // The entries are linked as the network's own refresh links them, without the object manager's rules.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ow_DbNetwork* elsewhere = entryUnder(L"other.prj");
    EXPECT_EQ(pipe->getDatabaseObject(), elsewhere);  // none matches: the first
    ow_DbNetwork* here = entryUnder(ownDatabase.asWChar());
    ow_DbNetwork* later = entryUnder(L"third.prj");
    (void)later;
    EXPECT_EQ(pipe->getDatabaseObject(), here);
}

TEST_F(WorldObjectRevisionsTest, ARootProjectFindsTheEntryNamedLikeItsDatabase)
{
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    EXPECT_EQ(root->getDatabaseObject(), nullptr);
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(L"other.prj"));
    EXPECT_EQ(root->getDatabaseObject(), nullptr);
    ow_DbNetwork* named = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(root->databaseName().asWChar()));
    ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(root->databaseName().asWChar()));
    EXPECT_EQ(root->getDatabaseObject(), named);
    // The entry that carries the root project's own LOID comes first.
    ow_DbNetwork* own = ow_DbNetwork::createEntry(zel_String("RootProject"), zel_UcString(L"root"));
    own->setLoid(theDatabase().loidText(root));
    EXPECT_EQ(root->getDatabaseObject(), own);
}

}  // namespace
