#pragma once
// Printing the table views: the print dialog ("igprint.vrf", "TablePrint")
// and the table printer the program installs (zel_TableView::
// setTablePrinter). The dialog offers the system's print queues (as CUPS
// lists them, `lpstat -e`) and a PDF file, the pages (all or from-to) and
// the orientation. The table is always drawn as a PDF first, by the writer
// the program hands over (the Qt presenter's, ui::writeTablePdfPages); for a
// print queue that file goes to `lp -d <queue> <file>`. Both programs are
// started by argument vector and waited for at most PRINT_TIMEOUT seconds.
// Whatever fails is told to the user in a box of the main view; the user is
// told the table was printed only when the file was written or lp took it.

#include "ui_QtTablePrint.h"
#include "zel_InfoObject.h"
#include "zel_TableView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VCheckBox;
class VEditLine;
class VListBox;

// The table as the PDF writer gets it: the print form of the Qt presenter
// (cells row by row, row 0 the titles; widths and heights in pixels; the
// orientation and the pages to draw). The header holds no Qt.
using zel_TablePrintJob = ui::PrintedTable;

// What the user chose in the print dialog.
struct zel_TablePrintChoice {
    // The print queue; empty for a PDF file.
    std::wstring queue;
    // The PDF file, when no queue is chosen.
    std::wstring file;
    bool allPages = true;
    int fromPage = 1;
    int toPage = 1;
    bool landscape = false;
};

class zel_TablePrintDialog : public zel_InfoObject {
    V_CLASS(zel_TablePrintDialog)
public:
    zel_TablePrintDialog();
    // The queues listed after the PDF file, which is chosen first; file is
    // the PDF file offered.
    zel_TablePrintDialog(VWindow* owner, const std::vector<std::wstring>& queues, const std::wstring& file);
    ~zel_TablePrintDialog() override;

    bool isLoaded() const { return loadedDialog() != nullptr; }
    // Runs the dialog; the choice when the user printed, false when cancelled.
    bool choose(zel_TablePrintChoice& choice);
    // OK keeps the dialog open (after telling why) while the pages or the
    // file are not usable.
    void okPressed() override;

    VListBox* printers() const { return m_printers; }
    VEditLine* file() const { return m_file; }
    VCheckBox* allPages() const { return m_allPages; }
    VEditLine* fromPage() const { return m_fromPage; }
    VEditLine* toPage() const { return m_toPage; }
    VCheckBox* landscape() const { return m_landscape; }

private:
    // The page numbers take input only while "all pages" is off.
    void showPageRange();
    // The controls read into m_choice; false (after telling why) when they
    // do not make a print.
    bool readChoice();

    std::vector<std::wstring> m_queues;
    zel_TablePrintChoice m_choice;
    VListBox* m_printers = nullptr;
    VEditLine* m_file = nullptr;
    VCheckBox* m_allPages = nullptr;
    VEditLine* m_fromPage = nullptr;
    VEditLine* m_toPage = nullptr;
    VCheckBox* m_landscape = nullptr;
};

class zel_TablePrintService : public zel_TableView::zel_TablePrinter {
public:
    // Writes the job as a PDF file at the path: the number of pages written,
    // 0 when the chosen pages are not in the table (no file is left), -1
    // when the file could not be written.
    using PdfWriter = std::function<int(const std::wstring& path, const zel_TablePrintJob& job)>;
    explicit zel_TablePrintService(PdfWriter writer);

    // The print dialog over the table, then the print of what was chosen.
    void printTable(int rows, int columns, const std::vector<std::wstring>& cells, const std::wstring& sizes,
                    const std::wstring& title) override;
    // Prints the job as chosen and tells the user how it went; whether it
    // was printed.
    bool print(zel_TablePrintJob job, const zel_TablePrintChoice& choice);

    // The system's print queues (`lpstat -e`), in its order; none when
    // lpstat is missing, fails or takes too long.
    static std::vector<std::wstring> queues();
    // The limit of one run of lpstat or lp: PRINT_TIMEOUT seconds (60 when
    // empty, 0 or no number; at most an hour), in milliseconds.
    static std::uint32_t timeLimit();
    // The PDF file the dialog offers first: "voskare_table.pdf" in the
    // user's home folder; none without a home (the user names one).
    static std::wstring defaultFile();

private:
    bool sendToQueue(const std::wstring& queue, const std::wstring& file);

    PdfWriter m_writer;
};
