// Printing a table view to PDF through Qt's PDF writer: the view hands its
// titles, cells, widths and heights to the installed table printer, which
// here writes them as a PDF file; the text of the file is read back with
// pdftotext where it is installed. The file is kept beside the test binary
// (artefacts/table_print.pdf).

#include "info_qt_application.h"
#include "table_view_test_world.h"

#include "ui_QtTablePrint.h"
#include "win_test_support.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zel_TableView_menu_print_qt_test_cpp {

// A table printer as a program installs one: the column widths and row
// heights taken from the size list, the table written to a PDF file.
class PdfTablePrinter : public zel_TableView::zel_TablePrinter {
public:
    explicit PdfTablePrinter(std::wstring path) : m_path(std::move(path)) {}
    void printTable(int rows, int columns, const std::vector<std::wstring>& cells, const std::wstring& sizes,
                    const std::wstring& title) override
    {
        ui::PrintedTable table;
        table.rows = rows;
        table.columns = columns;
        table.cells = cells;
        table.title = title;
        const zel_UcTokenString list(sizes.c_str(), L";");
        for (int i = 0; i < list.wordNumber(); ++i) {
            const int size = std::stoi(std::wstring(list.word(i).asWChar()));
            (i < columns ? table.widths : table.heights).push_back(size);
        }
        written = ui::writeTablePdf(m_path, table);
    }
    bool written = false;

private:
    std::wstring m_path;
};

class TablePrintQt : public tableviewtest::TableViewWorld {};

TEST_F(TablePrintQt, TheShownRowsArePrintedAsAPdfTable)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    infotest::qtApplication();
    const std::string path = (infotest::artefactFolder() / "table_print.pdf").string();
    std::filesystem::remove(path);
    PdfTablePrinter printer(std::wstring(path.begin(), path.end()));
    zel_TableView::setTablePrinter(&printer);
    vc_Collection<zel_PropertyObject> rows;
    pick(rows, {0, 1, 2, 10, 20});
    zel_TableView* view = newView();
    view->setObjects(&rows, 0, true);
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
    view->setColumnTitles(zel_UcTokenString(L"Name;Medium;Size", L";"));
    view->onPrint();
    zel_TableView::setTablePrinter(nullptr);
    ASSERT_TRUE(printer.written);
    const std::string bytes = wintest::readBytes(path);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        return;
    const std::string textFile = dir.file("table.txt");
    ASSERT_EQ(std::system(("pdftotext -layout '" + path + "' '" + textFile + "'").c_str()), 0);
    const std::string text = wintest::readBytes(textFile);
    for (const char* expected : {"Name", "Medium", "Size", "Pipe 01", "Pump 01", "Valve 01", "Steam"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace zel_TableView_menu_print_qt_test_cpp
