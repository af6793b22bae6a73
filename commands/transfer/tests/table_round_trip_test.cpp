// The round trip a user makes with the table of a tree window: the table's
// own CSV or spreadsheet XML export, one name changed in the file, the file
// imported through the CSV or the spreadsheet import: the object has the new
// name, the others stay as they were.

#include "csv_world.h"

#include "cmd_ExcelXmlImport.h"
#include "kit.h"
#include "zel_CSVImport.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <memory>
#include <vector>

namespace table_round_trip_test {

using namespace csvtest;

class TableRoundTrip : public CsvWorld {
protected:
    void SetUp() override
    {
        CsvWorld::SetUp();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 800, 600}, nullptr, L"Pumps");
        for (zel_PropertyObject* pump : {P1, P2, E})
            rows.append(pump);
    }
    void TearDown() override
    {
        dialog.reset();
        CsvWorld::TearDown();
    }
    // The table as a tree window shows it, with these columns.
    zel_TableView* show(const char* columns, const wchar_t* titles)
    {
        table = new zel_TableView(VFrame{0, 0, 780, 400}, dialog.get(), 0, nullptr);
        table->setObjects(&rows, 1, true);
        table->setColumnProperties(zel_TokenString(columns, ";"));
        table->setColumnTitles(zel_UcTokenString(titles, L";"));
        return table;
    }
    std::wstring nameOf(zel_PropertyObject* object) const { return object->name().asWChar(); }

    vc_Collection<zel_PropertyObject> rows;
    std::unique_ptr<VDialog> dialog;
    zel_TableView* table = nullptr;
};

// The tree window's table shows the names alone; the import finds objects
// by their identity only. Both exports lead with it, once.
struct Columns {
    const char* what;
    const char* columns;
    const wchar_t* titles;
};
const std::vector<Columns> kTables = {
    {"the names alone", "P_name;DESCRIPTION", L"Name;Description"},
    {"the identity shown", "P_loid;P_name;DESCRIPTION", L"Identity;Name;Description"},
};

TEST_F(TableRoundTrip, ANameChangedInTheTablesCsvIsImported)
{
    for (const Columns& c : kTables) {
        SCOPED_TRACE(c.what);
        P2->setName(zel_UcString(L"PUMP-2"));
        show(c.columns, c.titles);
        const std::string exported = table->csvText();
        const std::string first = exported.substr(0, exported.find(';'));
        EXPECT_EQ(first.substr(first.size() - 8), "(P_loid)") << exported;
        EXPECT_EQ(exported.find("(P_loid)"), exported.rfind("(P_loid)")) << "one identity column";
        wintest::writeBytes(file("table.csv"), replaced(exported, "PUMP-2", "PUMP-TWO"));
        chooseFile(file("table.csv"));
        view.buttons.push_back(2);  // import at once, without the review
        view.asked.clear();
        zel_CSVImport command;
        command.run();
        EXPECT_EQ(nameOf(P2), L"PUMP-TWO") << exported;
        EXPECT_EQ(nameOf(P1), L"PUMP-1");
        EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump 1");
        EXPECT_EQ(command.writeFailures(), 0);
        EXPECT_FALSE(view.wasAsked(L"yesno")) << "no line without its object";
    }
}

TEST_F(TableRoundTrip, ANameChangedInTheTablesSpreadsheetXmlIsImported)
{
    for (const Columns& c : kTables) {
        SCOPED_TRACE(c.what);
        P2->setName(zel_UcString(L"PUMP-2"));
        show(c.columns, c.titles);
        const std::string exported = table->spreadsheetXmlText();
        EXPECT_EQ(exported.find("(P_loid)"), exported.rfind("(P_loid)")) << "one identity column";
        wintest::writeBytes(file("table.xml"), replaced(exported, ">PUMP-2<", ">PUMP-TWO<"));
        view.buttons.push_back(2);
        cmd_ExcelXmlImport command(vc_String(file("table.xml").c_str()));
        command.run();
        EXPECT_EQ(nameOf(P2), L"PUMP-TWO") << exported;
        EXPECT_EQ(nameOf(P1), L"PUMP-1");
        EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Pump 1");
        EXPECT_FALSE(command.problems());
    }
}

}  // namespace table_round_trip_test
