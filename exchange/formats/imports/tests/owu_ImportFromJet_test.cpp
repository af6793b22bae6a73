// The table import: a workbook or an Access-type file whose rows name plant
// objects by "P_loid" writes the values of the other columns (with the unit
// column after a magnitude) into those objects, and only the ones that
// differ; rows of unknown objects or of another project are passed over.

#include "../../../reports/lists/tests/list_test_world.h"

#include "owu_ImportFromJet.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ChangeNotices.h"
#include "zel_JetInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace owu_ImportFromJet_test {

using Row = std::vector<std::wstring>;

class ImportFromJet : public listtest::ListTest {
protected:
    std::string extraIni() const override { return ListTest::extraIni() + "ADO_PROVIDER=Test.Provider\n"; }

    // Writes a table of the header and the rows (an empty text leaves the
    // field empty) into a new database file; its path.
    std::string writeTable(const std::string& name, const std::wstring& table, const Row& header,
                           const std::vector<Row>& rows)
    {
        const std::string path = outFolder() + "/" + name;
        zel_JetInterface* jet = zel_JetInterface::jetInter();
        EXPECT_EQ(jet->createDB(vc_String(path.c_str()).asWChar()), 0);
        EXPECT_EQ(jet->newTable(table.c_str()), 0);
        for (const std::wstring& field : header)
            EXPECT_EQ(jet->createTableField(field.c_str(), zel_JetInterface::Text, 255), 0);
        for (const Row& row : rows) {
            EXPECT_EQ(jet->newLine(), 0);
            for (std::size_t i = 0; i < row.size(); ++i)
                EXPECT_EQ(jet->setField(static_cast<int>(i), row[i].c_str()), 0);
            EXPECT_EQ(jet->writeLine(), 0);
        }
        EXPECT_EQ(jet->closeDB(), 0) << vc_String(jet->getLastError()).asChar();
        return path;
    }

    static std::wstring loid(zel_PropertyObject* object)
    {
        return vc_String(theDatabase().loidText(object).asChar()).wstr();
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }

    const Row header{L"P_loid", L"Description (DESCRIPTION)", L"Length (LENGTH)", L"Unit (NAME_UNIT)", L"COUNT"};
};

TEST_F(ImportFromJet, WritesTheRowsValuesIntoTheObjectsTheyName)
{
    for (const char* file : {"pipes.xls", "pipes.mdb"}) {
        SCOPED_TRACE(file);
        set(P1, "DESCRIPTION", L"Feed line");
        set(P1, "LENGTH", L"1500");
        set(P2, "LENGTH", L"2250");
        const std::string path = writeTable(file, L"Pipes", header,
                                            {{loid(P1), L"New feed", L"2", L"m", L"4"},
                                             {L"9.9.999999", L"Nobody", L"1", L"m", L"1"},
                                             {loid(P2), L"Return line", L"3000", L"", L""}});
        owu_ImportFromJet import(vc_String(path.c_str()), vc_String(L"Pipes"));
        ASSERT_TRUE(import.run()) << import.lastError().asChar();
        EXPECT_EQ(value(P1, L"DESCRIPTION"), L"New feed");
        // 2 m in the definition's millimetres.
        EXPECT_EQ(P1->getPropertyValue(L"LENGTH").asDouble(), 2000.0);
        EXPECT_EQ(value(P1, L"COUNT"), L"4");
        // No unit in the row: the value is taken in the definition's unit;
        // an empty COUNT field leaves the count alone.
        EXPECT_EQ(P2->getPropertyValue(L"LENGTH").asDouble(), 3000.0);
        EXPECT_EQ(value(P2, L"COUNT"), L"5");
        EXPECT_EQ(value(P2, L"DESCRIPTION"), L"Return line");
    }
}

// Records the names of the properties changed on the objects (not the
// built-ins that follow a change).
class ChangeRecorder : public zel_ChangeNotices {
public:
    static ChangeRecorder& instance()
    {
        static ChangeRecorder recorder;
        return recorder;
    }
    static zel_ChangeNotices* provide() { return &instance(); }
    void propertyChanged(zel_PropertyObject*, const char* name, const wchar_t*, const wchar_t*, int32_t) override
    {
        record(name);
    }
    void propertyChanged(zel_PropertyObject*, const char* name, const char*, const char*, int32_t) override
    {
        record(name);
    }
    void record(const char* name)
    {
        if (std::string(name).rfind("P_", 0) != 0)
            names.emplace_back(name);
    }
    std::vector<std::string> names;
};

// Imports the table "Pipes" of the file with the changes recorded afresh.
bool runRecorded(const std::string& path)
{
    ChangeRecorder::instance().names.clear();
    zel_ChangeNotices::setProvider(&ChangeRecorder::provide);
    owu_ImportFromJet import(vc_String(path.c_str()), vc_String(L"Pipes"));
    const bool ok = import.run();
    zel_ChangeNotices::setProvider(nullptr);
    return ok;
}

TEST_F(ImportFromJet, WritesOnlyValuesThatDiffer)
{
    const std::string path = writeTable("same.xls", L"Pipes", {L"P_loid", L"DESCRIPTION", L"COUNT", L"WEIGHT"},
                                        {{loid(P1), L"Feed line", L"4", value(P1, L"WEIGHT")}});
    ASSERT_TRUE(runRecorded(path));
    EXPECT_EQ(ChangeRecorder::instance().names, (std::vector<std::string>{"COUNT"}));
    EXPECT_EQ(value(P1, L"COUNT"), L"4");
}

TEST_F(ImportFromJet, ComparesAMagnitudeInTheRowsUnit)
{
    struct Case {
        const wchar_t* number;
        const wchar_t* unit;
        double millimetres;
        bool written;
    };
    for (const Case& c : {Case{L"1.5", L"m", 1500.0, false}, Case{L"1500", L"m", 1500000.0, true},
                          Case{L"1500", L"mm", 1500.0, false}, Case{L"1500", L"", 1500.0, false}}) {
        SCOPED_TRACE(vc_String(c.number).asChar() + std::string(" ") + vc_String(c.unit).asChar());
        set(P1, "LENGTH", L"1500");
        const std::string path = writeTable("units.xls", L"Pipes", {L"P_loid", L"LENGTH", L"Unit (NAME_UNIT)"},
                                            {{loid(P1), c.number, c.unit}});
        ASSERT_TRUE(runRecorded(path));
        EXPECT_EQ(P1->getPropertyValue(L"LENGTH").asDouble(), c.millimetres);
        EXPECT_EQ(ChangeRecorder::instance().names.size(), c.written ? 1u : 0u);
    }
}

TEST_F(ImportFromJet, OpensByExtension)
{
    struct Case {
        const char* file;
        const wchar_t* extension;
        bool throughProvider;
    };
    for (const Case& c : {Case{"a.xls", L"XLS", false}, Case{"b.XlS", L"XLS", false}, Case{"c.xlsx", L"XLSX", true},
                          Case{"d.v1.mdb", L"MDB", true}}) {
        SCOPED_TRACE(c.file);
        const std::string path = writeTable(c.file, L"Pipes", header, {{loid(P1), L"Opened", L"", L"", L""}});
        zel_JetInterface::setDriver(nullptr);
        owu_ImportFromJet import(vc_String(path.c_str()), vc_String(L"Pipes"));
        EXPECT_EQ(import.extension().wstr(), c.extension);
        ASSERT_TRUE(import.run()) << import.lastError().asChar();
        const wchar_t* driver = zel_JetInterface::getDriver();
        EXPECT_EQ(driver != nullptr && std::wstring(driver) == L"Test.Provider", c.throughProvider);
        EXPECT_EQ(value(P1, L"DESCRIPTION"), L"Opened");
        set(P1, "DESCRIPTION", L"Feed line");
    }
}

TEST_F(ImportFromJet, FailsWithoutKeyRowsFileOrTable)
{
    const std::string noKey = writeTable("nokey.xls", L"Pipes", {L"LOID", L"DESCRIPTION"}, {{loid(P1), L"Changed"}});
    const std::string empty = writeTable("empty.xls", L"Pipes", header, {});
    struct Case {
        std::string file;
        const wchar_t* table;
    };
    for (const Case& c : {Case{noKey, L"Pipes"}, Case{empty, L"Pipes"}, Case{noKey, L"Other"},
                          Case{outFolder() + "/missing.xls", L"Pipes"}, Case{"", L"Pipes"}}) {
        SCOPED_TRACE(c.file);
        owu_ImportFromJet import(vc_String(c.file.c_str()), vc_String(c.table));
        EXPECT_FALSE(import.run());
        EXPECT_FALSE(zel_JetInterface::jetInter()->isOpen());
    }
    EXPECT_EQ(value(P1, L"DESCRIPTION"), L"Feed line");
}

TEST_F(ImportFromJet, PassesOverObjectsOfAnotherProject)
{
    const std::string path = writeTable("other.xls", L"Pipes", header, {{loid(P1), L"Elsewhere", L"", L"", L""}});
    ow_GlobalContext::instance().setCurrentProject(PL, false);
    owu_ImportFromJet import(vc_String(path.c_str()), vc_String(L"Pipes"));
    EXPECT_TRUE(import.run());
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_EQ(value(P1, L"DESCRIPTION"), L"Feed line");
}

TEST_F(ImportFromJet, ReadsAllRecordsAsPropertyValuePairs)
{
    const std::string path =
        writeTable("all.xls", L"Pipes", header, {{L"1.2.3", L"First", L"", L"", L"7"}, {L"4.5.6", L"", L"", L"", L""}});
    owu_ImportFromJet import(vc_String(path.c_str()), vc_String(L"Pipes"));
    ASSERT_TRUE(import.openDatabase());
    ASSERT_TRUE(import.openTable());
    vc_TokenString fields, properties;
    ASSERT_TRUE(import.readFieldNames(fields, properties));
    EXPECT_EQ(fields.wstr(), L"P_loid;Description (DESCRIPTION);Length (LENGTH);Unit (NAME_UNIT);COUNT");
    EXPECT_EQ(properties.wstr(), L"P_loid;DESCRIPTION;LENGTH;NAME_UNIT;COUNT");
    vc_ObjectCollection<vc_ObjectCollection<vc_TokenString>> records;
    ASSERT_TRUE(import.readRecords(records));
    std::vector<std::wstring> texts;
    for (std::uint32_t r = 0; r < records.count(); ++r) {
        std::wstring line;
        for (std::uint32_t f = 0; f < records.at(r)->count(); ++f)
            line += L"[" + records.at(r)->at(f)->wstr() + L"]";
        texts.push_back(line);
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"[P_loid;1.2.3][DESCRIPTION;First][COUNT;7]", L"[P_loid;4.5.6]"}));
    EXPECT_TRUE(import.closeTable());
    EXPECT_TRUE(import.closeDatabase());
}

}  // namespace owu_ImportFromJet_test
