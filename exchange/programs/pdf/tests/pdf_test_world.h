#pragma once
// The test world of the PDF output: the list generator's stored project, the
// section "QBR_PDF" of the INI file, a printer and office programs of the
// test's own (no printer or office program exists here), an error manager
// that records what is reported, and readers of the PDF files made.

#include "../../../reports/lists/tests/list_test_world.h"
#include "owu_Pdf.h"

#include "ow_GlobalContext.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"

#include <map>
#include <string>
#include <vector>

namespace pdftest {

// Records the error file's lines and the messages shown.
class RecordingErrors : public zel_ErrorManager {
public:
    void reportWithUser(const wchar_t* text) override { events.push_back(L"error " + std::wstring(text)); }
    void showMessage(const wchar_t* text) override { events.push_back(L"message " + std::wstring(text)); }
    std::vector<std::wstring> events;
};

// A printer with papers and default job settings of the test's choosing;
// it counts how often it was asked.
class FakePrinter : public Printer {
public:
    bool exists(const std::wstring& asked) override
    {
        ++calls;
        return asked == name;
    }
    bool defaults(const std::wstring& asked, PrintJobSettings& settings) override
    {
        ++calls;
        if (asked != name)
            return false;
        settings = driverDefaults;
        return true;
    }
    std::vector<std::pair<std::wstring, int16_t>> papers(const std::wstring& asked) override
    {
        ++calls;
        return asked == name ? paperList : std::vector<std::pair<std::wstring, int16_t>>();
    }
    std::wstring name = L"PS Out";
    PrintJobSettings driverDefaults{PrintJobSettings::kOrientation | PrintJobSettings::kPaperSize, 1, 9};
    std::vector<std::pair<std::wstring, int16_t>> paperList{
        {L"A4 Extra", 53}, {L"A4", 9}, {L"Letter Small", 2}, {L"Letter", 1}, {L"A3", 8}};
    int calls = 0;
};

// Office programs that "print" by writing a PostScript page that names the
// document and record every call.
class FakeOffice : public OfficeConverter {
public:
    bool start(Program program) override
    {
        calls.push_back(L"start " + std::to_wstring(program));
        return available;
    }
    void quit(Program program) override { calls.push_back(L"quit " + std::to_wstring(program)); }
    bool printToPs(Program program, const std::wstring& document, const std::wstring& printer, const Page& page,
                   const std::wstring& psFile) override;
    bool sheetNames(const std::wstring& workbook, std::vector<std::wstring>& names) override
    {
        names = sheets;
        return win::FileExists(win::ToNativePath(workbook));
    }
    bool printSheetToPs(const std::wstring& workbook, int number, const std::wstring& printer,
                        const std::wstring& psFile) override;
    bool exportPdf(Program program, const std::wstring& document, const std::wstring& pdfFile) override;

    bool available = true;
    // Documents are printed only when this is set.
    bool writesFiles = true;
    std::vector<std::wstring> sheets;
    std::vector<std::wstring> calls;
    Page lastPage;
};

class PdfTest : public listtest::ListTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string extraIni() const override;

public:
    // A fixture file's path (tests/fixtures/<name>).
    static std::string fixturePathOf(const std::string& name);

protected:
    static std::string fixturePath(const std::string& name) { return fixturePathOf(name); }
    static vc_String wide(const std::string& path) { return vc_String(path.c_str()); }
    // Pages and bookmark titles (with their page numbers from 1) of a PDF
    // file, through qpdf; -1 pages when it is no PDF.
    static int pageCount(const std::string& pdf);
    static std::vector<std::pair<std::string, int>> outlines(const std::string& pdf);
    // Width and height of the first page's media box, in points.
    static std::pair<int, int> mediaBox(const std::string& pdf);
    // The entries of a folder, names only, sorted.
    static std::vector<std::string> entries(const std::string& folder);

    // What extraIni writes: more [GLOBAL] entries and other sections, then
    // the entries of section "QBR_PDF" (the last section, so rewriteIni's
    // entries join it).
    std::string iniSections;
    std::string pdfSection;

    RecordingErrors errors;
    FakePrinter printer;
    FakeOffice office;
};

}  // namespace pdftest
