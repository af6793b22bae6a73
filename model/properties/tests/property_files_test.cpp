// Property files on disk: value tables from list files (".lff") and the
// dynamic property files (".sop") that hide rule-controlled properties, read
// from the global configuration folder of a scratch INI file; bad files give
// no table or hide the properties, never a crash.

#include "property_store_fixture.h"

#include "OwDynPropManager.h"
#include "ow_ListFromFile.h"
#include "ow_ListFromFileData.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace storetest {
namespace {

namespace fs = std::filesystem;

class PropertyFilesTest : public PropertyStoreTest {
protected:
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n"; }

    // Writes a file below the global configuration folder.
    void put(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = fs::path(dir.file("cfg")) / relative;
        fs::create_directories(path.parent_path());
        dbtest::writeBytes(path.string(), bytes);
    }

    static std::string text(const vc_String* s) { return s ? s->asChar() : "<null>"; }
    static std::string text(const zel_UcString* s) { return s ? vc_String(s->asWChar()).asChar() : "<null>"; }
    static std::string row(const ow_ListFromFileData* table, int index)
    {
        const vc_TokenString* r = table->row(index);
        return r ? std::string(r->asChar()) : "<null>";
    }
};

// --- list files ----------------------------------------------------------------------------------------

TEST_F(PropertyFilesTest, AListFileGivesItsColumnsWidthsRowsAndOptions)
{
    put("ENGLISH/ListFromFile/MATERIAL_ZEL-PIPE.lff", "lff_config=NO_CLEAR_ALL;OTHER\r\n"
                                                      "MATERIAL;PRESSURE:80\r\n"
                                                      "1.4571;PN16\r\n"
                                                      "\r\n"
                                                      "# a comment\r\n"
                                                      "P235;PN40\r\n");
    ow_ListFromFile lists;
    ow_ListFromFileData* table = lists.getList(vc_String(L"ZEL-PIPE"), vc_String(L"MATERIAL"), nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->clearAllAllowed());
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(text(table->columnKey(0)), "MATERIAL");
    EXPECT_EQ(text(table->columnKey(1)), "PRESSURE");
    EXPECT_EQ(text(table->columnKey(2)), "<null>");
    EXPECT_EQ(table->columnWidth(0), 160);
    EXPECT_EQ(table->columnWidth(1), 80);
    EXPECT_EQ(text(table->columnText(1)), "PRESSURE_ZEL-PIPE");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(row(table, 0), "1.4571;PN16");
    EXPECT_EQ(row(table, 1), "P235;PN40");
    EXPECT_EQ(row(table, 2), "<null>");
    EXPECT_EQ(row(table, -1), "<null>");
}

TEST_F(PropertyFilesTest, AVariantsOwnFileComesBeforeTheBaseFile)
{
    put("ENGLISH/ListFromFile/COLOR_ZEL-PIPE.lff", "COLOR\nred\n");
    put("ENGLISH/ListFromFile/COLOR.lff", "COLOR\nblue\n");
    ow_ListFromFile lists;
    struct Case {
        const wchar_t* variant;
        const char* firstRow;
    };
    for (const Case& c : {Case{L"ZEL-PIPE", "red"}, Case{L"ZEL-PUMP", "blue"}, Case{L"", "blue"},
                          Case{L"ZEL-PIPE", "red"}, Case{L"", "blue"}}) {
        SCOPED_TRACE(vc_String(c.variant).asChar());
        ow_ListFromFileData* table = lists.getList(vc_String(c.variant), vc_String(L"COLOR"), nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(row(table, 0), c.firstRow);
    }
    // Each file once: asking again, also without variant, reads nothing anew.
    EXPECT_EQ(lists.listCount(), 2);
    lists.reset();
    EXPECT_EQ(lists.listCount(), 0);
}

TEST_F(PropertyFilesTest, TheProjectsFolderPropertyNamesTheFolder)
{
    put("ENGLISH/Plant7/SIZE.lff", "SIZE\nDN50\n");
    put("ENGLISH/ListFromFile/SIZE.lff", "SIZE\nDN80\n");
    zel_PropertyObject* project = newObject(this->project(), "Project");
    ow_ListFromFile lists;
    ow_ListFromFileData* table = lists.getList(vc_String(L""), vc_String(L"SIZE"), project);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(row(table, 0), "DN80");
    EXPECT_EQ(wide(lists.folderName()), L"ListFromFile");

    ASSERT_EQ(project->setPropertyText(vc_String(L"LISTFROMFILEDIR"), vc_String(L"Plant7"), false), 1);
    lists.reset();
    table = lists.getList(vc_String(L""), vc_String(L"SIZE"), project);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(row(table, 0), "DN50");
    EXPECT_EQ(wide(lists.folderName()), L"Plant7");
}

// A list file edited while the program runs is shown as it is now at the
// next request, in the same table; a file that is gone, or gives no table
// any more, falls back to the file without variant. One table per file.
TEST_F(PropertyFilesTest, AChangedListFileIsReadAgainInPlace)
{
    const std::string variantFile = "ENGLISH/ListFromFile/GRADE_ZEL-PIPE.lff";
    const std::string baseFile = "ENGLISH/ListFromFile/GRADE.lff";
    put(variantFile, "GRADE\nA1\n");
    put(baseFile, "GRADE\nB1\n");
    ow_ListFromFile lists;
    auto ask = [&](const wchar_t* variant) { return lists.getList(vc_String(variant), vc_String(L"GRADE"), nullptr); };
    auto setTime = [&](const std::string& relative, int seconds) {
        const fs::path path = fs::path(dir.file("cfg")) / relative;
        fs::last_write_time(path, fs::file_time_type(std::chrono::seconds(seconds)));
    };
    setTime(variantFile, 1000000);
    setTime(baseFile, 1000000);
    ow_ListFromFileData* pipe = ask(L"ZEL-PIPE");
    ow_ListFromFileData* plain = ask(L"");
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(row(pipe, 0), "A1");
    EXPECT_EQ(row(plain, 0), "B1");

    struct Step {
        const char* label;
        const std::string* file;
        const char* bytes;  // null: the file is removed
        int time;           // 0: as writing it leaves it
        const wchar_t* variant;
        const char* firstRow;
        int rows;
    };
    const Step steps[] = {
        {"untouched", &variantFile, "GRADE\nA1\n", 1000000, L"ZEL-PIPE", "A1", 1},
        {"longer", &variantFile, "GRADE;SIZE:40\nA2;DN50\nA3;DN80\n", 0, L"ZEL-PIPE", "A2;DN50", 2},
        {"same size, other time", &variantFile, "GRADE;SIZE:40\nA4;DN50\nA5;DN80\n", 2000000, L"ZEL-PIPE", "A4;DN50",
         2},
        {"base file without variant", &baseFile, "GRADE\nB2\nB3\n", 0, L"", "B2", 2},
        {"no header any more", &variantFile, "\nA6\n", 0, L"ZEL-PIPE", "B2", 2},
        {"back again", &variantFile, "GRADE\nA7\n", 0, L"ZEL-PIPE", "A7", 1},
        {"removed", &variantFile, nullptr, 0, L"ZEL-PIPE", "B2", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        const fs::path path = fs::path(dir.file("cfg")) / *s.file;
        if (s.bytes) {
            put(*s.file, s.bytes);
            if (s.time)
                setTime(*s.file, s.time);
        } else {
            fs::remove(path);
        }
        ow_ListFromFileData* table = ask(s.variant);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(row(table, 0), s.firstRow);
        EXPECT_EQ(table->rowCount(), s.rows);
        EXPECT_LE(lists.listCount(), 2);
    }
    // The table without variant was read again in place: its borrower sees the new rows.
    EXPECT_EQ(plain, ask(L""));
    EXPECT_EQ(row(plain, 1), "B3");
}

// Files that give no table: missing, an empty header, only the options
// line, a folder or a FIFO in the file's place, bytes that are no text.
TEST_F(PropertyFilesTest, BadListFilesGiveNoTable)
{
    put("ENGLISH/ListFromFile/EMPTYHEAD.lff", "\nvalue\n");
    put("ENGLISH/ListFromFile/ONLYCONFIG.lff", "LFF_CONFIG=NO_CLEAR_ALL\n");
    put("ENGLISH/ListFromFile/NOTHING.lff", "");
    fs::create_directories(fs::path(dir.file("cfg")) / "ENGLISH/ListFromFile/FOLDER.lff");
    ASSERT_EQ(::mkfifo((dir.file("cfg") + "/ENGLISH/ListFromFile/PIPE.lff").c_str(), 0600), 0);
    ow_ListFromFile lists;
    for (const wchar_t* base : {L"MISSING", L"EMPTYHEAD", L"ONLYCONFIG", L"NOTHING", L"FOLDER", L"PIPE"}) {
        SCOPED_TRACE(vc_String(base).asChar());
        EXPECT_EQ(lists.getList(vc_String(L"ZEL-PIPE"), vc_String(base), nullptr), nullptr);
        // The reason names the file that was tried last (the one without variant).
        const std::string why = lists.lastError().asChar();
        EXPECT_NE(why.find(std::string(vc_String(base).asChar()) + ".lff"), std::string::npos) << why;
    }
    EXPECT_EQ(lists.listCount(), 0);

    // Bytes that are no text still read as lines, without a crash.
    put("ENGLISH/ListFromFile/BINARY.lff", std::string("A;B\n\xff\xfe\x00\x01;\x80\x81\n", 13));
    ow_ListFromFileData* table = lists.getList(vc_String(L""), vc_String(L"BINARY"), nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 2);
}

// The folder comes from a project's property and the variant from a type
// code: neither leads a read out of the configuration folder, by "..", by a
// whole path or by a symbolic link, whatever the separator.
TEST_F(PropertyFilesTest, ListFilesOutsideTheConfigurationAreNotRead)
{
    const fs::path top = fs::path(dir.file("cfg")).parent_path();
    const std::string outside = (top / "outside").string();
    fs::create_directories(outside);
    dbtest::writeBytes(outside + "/SECRET.lff", "SECRET\nleaked\n");
    dbtest::writeBytes(outside + "/SECRET_X.lff", "SECRET\nleaked\n");
    put("ENGLISH/Inside/SECRET.lff", "SECRET\nkept\n");
    put("ENGLISH/ListFromFile/SECRET.lff", "SECRET\nkept\n");
    fs::create_directories(fs::path(dir.file("cfg")) / "ENGLISH");
    fs::create_directory_symlink(outside, fs::path(dir.file("cfg")) / "ENGLISH" / "Linked");
    fs::create_symlink(outside + "/SECRET.lff", fs::path(dir.file("cfg")) / "ENGLISH/ListFromFile/SECRET_LINK.lff");

    zel_PropertyObject* project = newObject(this->project(), "Project");
    struct Case {
        const wchar_t* folder;   // LISTFROMFILEDIR
        const wchar_t* variant;  // the type code asked for
        const char* firstRow;    // "<null>": no table
    };
    const Case cases[] = {
        {L"..\\..\\outside", L"", "<null>"},
        {L"../../outside", L"", "<null>"},
        {L"Inside\\..\\..\\..\\outside", L"", "<null>"},
        {L"Linked", L"", "<null>"},
        {L"Inside", L"", "kept"},
        {L"Inside\\..\\Inside", L"", "kept"},
        // A type code that climbs out falls back to the file without variant.
        {L"ListFromFile", L"..\\..\\..\\outside\\SECRET_X", "kept"},
        {L"ListFromFile", L"../../../outside/SECRET_X", "kept"},
        {L"ListFromFile", L"LINK", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.folder).asChar() + std::string(" ") + vc_String(c.variant).asChar());
        project->setPropertyText(vc_String(L"LISTFROMFILEDIR"), vc_String(c.folder), false);
        ow_ListFromFile lists;
        ow_ListFromFileData* table = lists.getList(vc_String(c.variant), vc_String(L"SECRET"), project);
        EXPECT_EQ(wide(lists.folderName()), c.folder);
        EXPECT_EQ(table ? row(table, 0) : std::string("<null>"), c.firstRow);
    }

    // A file read from inside that is later replaced by a link out of the
    // configuration is not followed when it is read again.
    project->setPropertyText(vc_String(L"LISTFROMFILEDIR"), vc_String(L"Inside"), false);
    ow_ListFromFile lists;
    ow_ListFromFileData* table = lists.getList(vc_String(L""), vc_String(L"SECRET"), project);
    ASSERT_NE(table, nullptr);
    const fs::path inside = fs::path(dir.file("cfg")) / "ENGLISH/Inside/SECRET.lff";
    fs::remove(inside);
    fs::create_symlink(outside + "/SECRET.lff", inside);
    table = lists.getList(vc_String(L""), vc_String(L"SECRET"), project);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(lists.listCount(), 0);
}

// --- dynamic property files -------------------------------------------------------------------------

TEST_F(PropertyFilesTest, ASopFileAllowsTheNamesOfTheRuleValuesLastLine)
{
    put("DynProp/ZEL-SOPA_KIND.sop", "# rule value;allowed names\n"
                                     "A;WEIGHT:LENGTH\n"
                                     "\n"
                                     "B;WEIGHT;ignored\n"
                                     "B;COLOR\n");
    OwDynPropManager manager;
    zel_PropertyObject* object = newObject(project(), "ZEL-SOPA");
    struct Case {
        const wchar_t* kind;
        const char* name;
        bool visible;
    };
    const Case cases[] = {
        {L"A", "WEIGHT", true},  {L"A", "LENGTH", true},  {L"A", "COLOR", false},  {L"B", "COLOR", true},
        {L"B", "WEIGHT", false}, {L"a", "WEIGHT", false}, {L"C", "WEIGHT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.kind).asChar()) + " " + c.name);
        zel_Property rule("KIND", c.kind, object);
        EXPECT_EQ(manager.isVisible(c.name, &rule), c.visible);
    }
    EXPECT_FALSE(manager.isVisible("WEIGHT", nullptr));
}

TEST_F(PropertyFilesTest, AMissingSopFileHidesUntilItAppears)
{
    OwDynPropManager manager;
    zel_PropertyObject* object = newObject(project(), "ZEL-SOPB");
    zel_Property rule("KIND", L"A", object);
    EXPECT_FALSE(manager.isVisible("WEIGHT", &rule));
    put("DynProp/ZEL-SOPB_KIND.sop", "A;WEIGHT\n");
    EXPECT_TRUE(manager.isVisible("WEIGHT", &rule));
    // Read once: a later change of the file is not seen.
    put("DynProp/ZEL-SOPB_KIND.sop", "A;LENGTH\n");
    EXPECT_TRUE(manager.isVisible("WEIGHT", &rule));
}

// The key of a ".sop" file holds the object's type code, which may hold
// anything: one that climbs out of the folder, by either separator or a
// symbolic link, reads nothing and hides the property.
TEST_F(PropertyFilesTest, SopFilesOutsideTheirFolderAreNotRead)
{
    const fs::path top = fs::path(dir.file("cfg")).parent_path();
    fs::create_directories(top / "outside");
    dbtest::writeBytes((top / "outside" / "T_KIND.sop").string(), "A;WEIGHT\n");
    put("DynProp/Sub/T_KIND.sop", "A;WEIGHT\n");
    fs::create_directory_symlink(top / "outside", fs::path(dir.file("cfg")) / "DynProp" / "Linked");
    struct Case {
        const char* type;
        bool visible;
    };
    const Case cases[] = {
        {"..\\..\\outside\\T", false},          {"../../outside/T", false}, {"Linked\\T", false},
        {"Sub\\..\\..\\..\\outside\\T", false}, {"Sub\\T", true},  // below the folder: still inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OwDynPropManager manager;
        zel_PropertyObject* object = newObject(project(), c.type);
        zel_Property rule("KIND", L"A", object);
        EXPECT_EQ(manager.isVisible("WEIGHT", &rule), c.visible);
    }
}

// A rule-controlled property that the object's rule value does not allow is
// hidden: its stored value reads as nothing, and so does its standard value.
TEST_F(PropertyFilesTest, AHiddenPropertyReadsAsNothing)
{
    put("DynProp/ZEL-SOPC_KIND.sop", "A;WEIGHT:P_activecheckout\n");
    ow_PropertyDefinition* weight = newDefinition(project(), "WEIGHT", "ZEL-SOPC");
    weight->setRule(zel_String("KIND"));
    weight->setRuleControlled(true);
    ow_PropertyDefinition* shadow = newDefinition(project(), "P_activecheckout", "ZEL-SOPC");
    shadow->setRule(zel_String("KIND"));
    shadow->setRuleControlled(true);
    shadow->setStandardProperty(zel_UcString(L"standard"), false);
    shadow->setDefaultProperty(true);

    zel_PropertyObject* object = newObject(project(), "ZEL-SOPC");
    ASSERT_EQ(object->setPropertyText(vc_String(L"KIND"), vc_String(L"A"), false), 1);
    ASSERT_EQ(object->setPropertyText(vc_String(L"WEIGHT"), vc_String(L"12"), false), 1);
    EXPECT_EQ(object->getPropertyValue(L"WEIGHT").wstr(), L"12");
    EXPECT_EQ(object->getPropertyValue(L"P_activecheckout").wstr(), L"standard");

    zel_Property* kind = object->getProperty(zel_UcString(L"KIND"));
    ASSERT_NE(kind, nullptr);
    kind->setValue(L"B");
    EXPECT_EQ(object->setProperty(kind, false), 2);
    object->deleteProperty(kind);
    EXPECT_EQ(object->getProperty(zel_UcString(L"WEIGHT")), nullptr);
    // Hidden, also where a built-in of the name exists.
    EXPECT_EQ(object->getProperty(zel_UcString(L"P_activecheckout")), nullptr);
    // Asked for as stored values, the stored one and the standard one are hidden as well.
    EXPECT_EQ(object->getStoredProperty(zel_String("WEIGHT")), nullptr);
    EXPECT_EQ(object->getStoredProperty(zel_String("P_activecheckout")), nullptr);
    // Allowed again, both are there.
    kind = object->getProperty(zel_UcString(L"KIND"));
    ASSERT_NE(kind, nullptr);
    kind->setValue(L"A");
    EXPECT_EQ(object->setProperty(kind, false), 2);
    object->deleteProperty(kind);
    for (const char* name : {"WEIGHT", "P_activecheckout"}) {
        zel_Property* stored = object->getStoredProperty(zel_String(name));
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(std::wstring(stored->value().asWChar()), std::string(name) == "WEIGHT" ? L"12" : L"standard");
        object->deleteProperty(stored);
    }
}

}  // namespace
}  // namespace storetest
