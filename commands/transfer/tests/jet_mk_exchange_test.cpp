// The MK exchange: the mapping files, an export of a plant object's MK rows
// into an Access-type database and their import into another plant object,
// the level objects an import makes from the type texts of the table, and an
// import that fails on a row and leaves nothing behind.

#include "jet_world.h"

#include "CmdSystem.h"
#include "ow_GlobalContext.h"
#include "zel_MKExchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace jet_mk_exchange_test {

using jettest::Rows;
using jettest::textOf;
using jettest::widen;

std::string fixture(const char* name)
{
    return std::string(COMMANDS_FIXTURES) + "/transfer/tests/fixtures/" + name;
}

class MKExchange : public jettest::JetWorld {
protected:
    vc_String headerMapping() const { return vc_String(fixture("jet_MappingHeader.csv").c_str()); }
    vc_String tableMapping() const { return vc_String(fixture("jet_MappingTable.csv").c_str()); }

    zel_WorldObject* mkRow(zel_WorldObject* parent, const wchar_t* number, const wchar_t* text, const wchar_t* amount)
    {
        zel_WorldObject* row = plantObject("ZEL-MCLI", number, parent);
        set(row, L"EDVNR", number);
        set(row, L"TEXT", text);
        set(row, L"AMOUNT", amount);
        return row;
    }
    // Runs the command with the database file and the two table names.
    template <class Command>
    void run(Command& command, const std::string& path, const std::wstring& header, const std::wstring& table)
    {
        chooseFile(path);
        view->answers = {header, table};
        EXPECT_EQ(command.run(), 1);
    }
    void exportRows(zel_PropertyObject* from, const std::string& path)
    {
        zel_MKExportCmd command(from, headerMapping(), tableMapping());
        run(command, path, L"HEAD", L"ROWS");
    }
    void importRows(zel_PropertyObject* into, const std::string& path)
    {
        zel_MKImportCmd command(into, headerMapping(), tableMapping());
        run(command, path, L"HEAD", L"ROWS");
    }
    std::vector<std::wstring> rowTexts(zel_PropertyObject* parent)
    {
        std::vector<std::wstring> texts;
        for (zel_PropertyObject* row : below(parent, "ZEL-MCLI"))
            texts.push_back(value(row, L"EDVNR") + L":" + value(row, L"TEXT") + L":" + value(row, L"AMOUNT"));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

TEST_F(MKExchange, AMappingFileEndsAtItsAtLineOrAfterTwoHundredFields)
{
    zel_MKMapping mapping;
    ASSERT_TRUE(mapping.read(tableMapping()));
    ASSERT_EQ(mapping.fields.size(), 8u);
    const zel_MKMapping::Field& type = mapping.fields[3];
    EXPECT_EQ(type.field, L"PTYPE");
    EXPECT_EQ(type.type, L'T');
    EXPECT_EQ(type.length, 20);
    EXPECT_EQ(type.level, 1);
    EXPECT_EQ(type.creates, 1);
    EXPECT_EQ(mapping.fields[5].counts, 1);
    ASSERT_EQ(mapping.levels.size(), 2u);
    EXPECT_EQ(mapping.levels[1].property, L"MOTORS");
    EXPECT_EQ(mapping.levels[1].entries, 3);

    struct Case {
        const char* what;
        std::string text;
        std::size_t fields;
        std::size_t levels;
    };
    std::string many;
    for (int i = 0; i < 250; ++i)
        many += "F" + std::to_string(i) + ";P;T;10;0\n";
    const Case cases[] = {
        {"line 5 begins with @", "A;P;T;1;0\nB;P;T;1;0\nC;P;T;1;0\nD;P;T;1;0\n@ rest\nE;P;T;1;0\n", 4, 1},
        {"200 field lines at most", many, 200, 0},
        {"a letter that is no field kind", "A;P;Q;1;0\nB;P;T;1;0\n", 2, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mapping.read(vc_String(this->mapping("m.csv", c.text).c_str())));
        EXPECT_EQ(mapping.fields.size(), c.fields) << c.what;
        // Every reading starts from empty lists.
        EXPECT_EQ(mapping.levels.size(), c.levels) << c.what;
    }
    EXPECT_EQ(mapping.fields[0].type, 0) << "Q creates no field";
    EXPECT_FALSE(mapping.read(vc_String(file("missing.csv").c_str())));
    EXPECT_TRUE(mapping.fields.empty());
}

TEST_F(MKExchange, ExportWritesTheHeaderRecordAndTheSortedRowsAndTheImportMakesThemAgain)
{
    set(anchor, L"DESCRIPTION", L"Cooling water plant");
    set(anchor, L"ORDER", L"4711");
    mkRow(anchor, L"2", L"Second row", L"7");
    mkRow(anchor, L"1", L"First", L"3");
    const std::string path = file("mk.mdb");
    exportRows(anchor, path);
    EXPECT_TRUE(console.lines.empty()) << vc_String(console.lines.front().c_str()).asChar();
    EXPECT_EQ(view->asked, (std::vector<std::wstring>{
                               textOf(L"TITLE_ASK_ACCESSTABLENAME") + L"|HEADER|" + textOf(L"ASK_ACCESSTABLENAME"),
                               textOf(L"TITLE_ASK_ACCESSTABLENAME") + L"|TABLE|" + textOf(L"ASK_ACCESSTABLENAME")}));

    std::map<std::wstring, Rows> tables = readDatabase(path);
    // The X field has no column; the T field keeps its first 10 characters.
    EXPECT_EQ(tables[L"HEAD"], (Rows{{L"PLANTDESC", L"ORDERNO"}, {L"Cooling wa", L"4711"}}));
    const Rows& rows = tables[L"ROWS"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              (std::vector<std::wstring>{L"ID", L"TXT", L"AMT", L"PTYPE", L"PSIZE", L"PCOUNT", L"MTYPE", L"MPOWER"}));
    // The first record marks the table; the rows follow by EDVNR.
    EXPECT_EQ(rows[1], (std::vector<std::wstring>{L"-1", L"-1"}));
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{L"1", L"First", L"3"}));
    EXPECT_EQ(rows[3], (std::vector<std::wstring>{L"2", L"Secon", L"7"}));

    zel_WorldObject* other = plantObject("ZEL-PLNT", L"Plant 2");
    importRows(other, path);
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(value(other, L"DESCRIPTION"), L"Cooling wa");
    // An O field is a number field: the value comes back as the number it
    // was, a whole number without a fraction.
    EXPECT_EQ(other->getPropertyValue(L"ORDER").asDouble(), 4711.0);
    EXPECT_EQ(rowTexts(other), (std::vector<std::wstring>{L"1:First:3", L"2:Secon:7"}));
    EXPECT_EQ(rowTexts(anchor), (std::vector<std::wstring>{L"1:First:3", L"2:Second row:7"})) << "left alone";
}

TEST_F(MKExchange, AnExportReplacesItsTablesAndLeavesTheOthers)
{
    const std::string path = file("existing.mdb");
    writeDatabase(path, {{L"OTHER", {{L"A"}, {L"kept"}}}, {L"ROWS", {{L"OLD"}, {L"old row"}}}});
    exportRows(anchor, path);
    std::map<std::wstring, Rows> tables = readDatabase(path);
    EXPECT_EQ(tables[L"OTHER"], (Rows{{L"A"}, {L"kept"}}));
    // Without MK rows the table holds the marking record alone; an import of
    // it makes none.
    EXPECT_EQ(tables[L"ROWS"].size(), 2u);
    EXPECT_EQ(tables[L"ROWS"][0][0], L"ID");
    zel_WorldObject* other = plantObject("ZEL-PLNT", L"Plant 2");
    importRows(other, path);
    EXPECT_TRUE(below(other, "ZEL-MCLI").empty());
}

// A session in which nothing has needed the object manager yet: the import
// finds the one of the definition database and makes its rows with it.
TEST_F(MKExchange, TheImportFindsTheObjectManagerOfTheDefinitionDatabase)
{
    mkRow(anchor, L"1", L"First", L"3");
    const std::string path = file("mk.mdb");
    exportRows(anchor, path);
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_WorldObject* other = plantObject("ZEL-PLNT", L"Plant 2");
    importRows(other, path);
    EXPECT_EQ(rowTexts(other), (std::vector<std::wstring>{L"1:First:3"}));
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), objects);
}

// Keeps the types the import asks the object manager for.
class RecordingImport : public zel_MKImportCmd {
public:
    using zel_MKImportCmd::zel_MKImportCmd;
    std::vector<std::wstring> asked;

protected:
    zel_WorldObject* newObject(const wchar_t* type) override
    {
        asked.push_back(type);
        return zel_MKImportCmd::newObject(type);
    }
};

TEST_F(MKExchange, TheImportMakesLevelObjectsByTheLongestTypeAndCopiesThemByTheCount)
{
    const std::string path = file("levels.mdb");
    const std::vector<std::wstring> fields{L"ID", L"TXT", L"AMT", L"PTYPE", L"PSIZE", L"PCOUNT", L"MTYPE", L"MPOWER"};
    writeDatabase(path, {{L"HEAD", {{L"PLANTDESC"}, {L""}}},
                         {L"ROWS",
                          {fields,
                           {L"-1", L"-1"},
                           {L"5", L"Pump", L"1", L"ZEL-PUMP7", L"DN50", L"3", L"ZEL-MOTR", L"15"},
                           {L"6", L"Nothing", L"1", L"NO-SUCH", L"DN80", L"2", L"", L""}}}});
    RecordingImport command(anchor, headerMapping(), tableMapping());
    run(command, path, L"HEAD", L"ROWS");
    // The names the manager can make are known beforehand: a shortened text
    // that names nothing is never asked for.
    EXPECT_EQ(command.asked, (std::vector<std::wstring>{L"ZEL-MCLI", L"ZEL-PUMP", L"ZEL-MOTR", L"ZEL-MCLI"}));
    const std::vector<zel_PropertyObject*> rows = below(anchor, "ZEL-MCLI");
    ASSERT_EQ(rows.size(), 2u);
    zel_PropertyObject* pumpRow = value(rows[0], L"EDVNR") == L"5" ? rows[0] : rows[1];
    zel_PropertyObject* emptyRow = pumpRow == rows[0] ? rows[1] : rows[0];
    // "ZEL-PUMP7" names no object: the pump is made from "ZEL-PUMP"; the
    // count makes two copies of it.
    const std::vector<zel_PropertyObject*> pumps = below(pumpRow, "ZEL-PUMP");
    ASSERT_EQ(pumps.size(), 3u);
    for (zel_PropertyObject* pump : pumps)
        EXPECT_EQ(value(pump, L"SIZE"), L"DN50");
    // Level 4 is made from its text followed by the first level's text.
    const std::vector<zel_PropertyObject*> motors = below(pumpRow, "ZEL-MOTR");
    ASSERT_EQ(motors.size(), 1u);
    EXPECT_EQ(value(motors[0], L"POWER"), L"15");
    for (zel_PropertyObject* made : pumps)
        EXPECT_EQ(made->project(), plantProject);
    EXPECT_TRUE(below(emptyRow, "ZEL-PUMP").empty()) << "no type of the text";
    EXPECT_EQ(value(emptyRow, L"TEXT"), L"Nothing") << "the import takes the whole field";
}

// Fails to make the MK row of the second record.
class FailingImport : public zel_MKImportCmd {
public:
    using zel_MKImportCmd::zel_MKImportCmd;
    int rows = 0;

protected:
    zel_WorldObject* newObject(const wchar_t* type) override
    {
        if (std::wstring(type) == L"ZEL-MCLI" && ++rows == 2)
            return nullptr;
        return zel_MKImportCmd::newObject(type);
    }
};

TEST_F(MKExchange, AnImportThatFailsOnARowLeavesNothingItMade)
{
    const std::string path = file("failing.mdb");
    const std::vector<std::wstring> fields{L"ID", L"TXT", L"AMT", L"PTYPE", L"PSIZE", L"PCOUNT"};
    writeDatabase(path, {{L"HEAD", {{L"PLANTDESC"}, {L"Changed"}}},
                         {L"ROWS",
                          {fields,
                           {L"1", L"One", L"1", L"ZEL-PUMP", L"DN50", L"2"},
                           {L"2", L"Two", L"1", L"ZEL-PUMP", L"DN50", L"1"},
                           {L"3", L"Three", L"1", L"ZEL-PUMP", L"DN50", L"1"}}}});
    const std::size_t before = storedPlantObjects();
    FailingImport command(anchor, headerMapping(), tableMapping());
    run(command, path, L"HEAD", L"ROWS");
    EXPECT_EQ(command.rows, 2);
    EXPECT_TRUE(below(anchor, "ZEL-MCLI").empty());
    EXPECT_EQ(storedPlantObjects(), before) << "the first row, its pump and the pump's copy are gone";
    EXPECT_EQ(value(anchor, L"DESCRIPTION"), L"Changed") << "the header record is not part of the rows";
}

TEST_F(MKExchange, FailuresAndCancelledQuestionsEndTheCommand)
{
    // Without an anchor nothing is asked.
    zel_MKExportCmd empty;
    EXPECT_EQ(empty.run(), 1);
    EXPECT_TRUE(ui::Core::instance().script().empty());

    // A cancelled file choice or table name ends the command quietly.
    {
        zel_MKExportCmd command(anchor, headerMapping(), tableMapping());
        chooseFile("");
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(view->asked.empty());
        chooseFile(file("never.mdb"));
        EXPECT_EQ(command.run(), 1);
        EXPECT_FALSE(std::filesystem::exists(file("never.mdb")));
    }
    EXPECT_TRUE(console.lines.empty());

    const std::string path = file("tables.mdb");
    writeDatabase(path, {{L"HEAD", {{L"PLANTDESC"}, {L"x"}}}});
    struct Case {
        const char* what;
        std::string file;
        std::wstring header;
        std::wstring table;
        std::wstring message;
    };
    const Case cases[] = {
        {"no database", file("missing.mdb"), L"HEAD", L"ROWS",
         textOf(L"ERROR_CANNOTOPENACCESSFILE") + L" " + widen(file("missing.mdb"))},
        {"no header table", path, L"NONE", L"ROWS", textOf(L"ERROR_CANNOTOPENACCESSTABLE") + L" NONE"},
        {"no table", path, L"HEAD", L"ROWS", textOf(L"ERROR_CANNOTOPENACCESSTABLE") + L" ROWS"},
    };
    for (const Case& c : cases) {
        console.lines.clear();
        zel_MKImportCmd command(anchor, headerMapping(), tableMapping());
        run(command, c.file, c.header, c.table);
        EXPECT_EQ(console.lines, std::vector<std::wstring>{c.message}) << c.what;
        EXPECT_FALSE(zel_JetInterface::jetInter()->isOpen()) << c.what;
    }
    EXPECT_EQ(value(anchor, L"DESCRIPTION"), L"x") << "the header record of the last run";
}

TEST_F(MKExchange, TheMenusRunTheCommandsByClassName)
{
    for (const char* name : {"zel_MKExportCmd", "zel_MKImportCmd", "zel_ImportAccessCmd"})
        EXPECT_NE(CmdSystem::commandClass(name), nullptr) << name;
    // Without a mapping file below the default folder the export still asks
    // for the database and writes its tables without fields.
    chooseFile("");
    EXPECT_TRUE(CmdSystem::instance().runCommand("zel_MKExportCmd", anchor, nullptr));
    EXPECT_TRUE(ui::Core::instance().script().empty());
}

}  // namespace jet_mk_exchange_test
