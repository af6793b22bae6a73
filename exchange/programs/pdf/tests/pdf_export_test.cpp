// Documents of a stored project exported to PDF below the output folder: the
// office programs are the test's own, Ghostscript and qpdf are real.

#include "pdf_test_world.h"

#include "PClass.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pdftest {

namespace fs = std::filesystem;

class PdfExportTest : public PdfTest {
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        pdfSection += "EXCEL_SHEET_EXCEPTION=chart\n";
        rewriteIni("");
        owu_Pdf::loadSettings();
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        define("SHEET", "ZEL-RDOC", 1);
        define("PDF_FILENAME", "VCS-DGRP", 0);
        docs = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        project->addWorldObject(docs);
        project->addSubObject(docs, ow_LinkKind::STRUCTURE);
        docs->setPropertyText(vc_String(L"FOLDER"), vc_String(L"Docs"), false);
        win::CreateDirectories(docs->getFilePath().asWChar());
    }
    // A document of the group with a file of that name holding the bytes.
    ow_Document* document(const wchar_t* fileName, const std::string& bytes = "content")
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        project->addWorldObject(made);
        docs->addSubObject(made, ow_LinkKind::STRUCTURE);
        made->setFileName(zel_UcString(fileName));
        writeFile(osPath(made->filePath().asWChar()), bytes);
        return made;
    }
    static std::string osPath(const std::wstring& path) { return win::ToOsPath(win::ToNativePath(path)); }
    // Where the PDF of a document file lies: below the output folder, in the
    // document's folder path.
    std::string pdfOf(ow_Document* made, const std::wstring& name) const { return osPath(pdfName(made, name)); }
    // The same as the messages name it.
    std::wstring pdfName(ow_Document* made, const std::wstring& name) const
    {
        return owu_Pdf::outputPath.wstr() + win::SplitPath(made->filePath().asWChar()).dir + name;
    }
    std::wstring text(const wchar_t* key, const std::wstring& first, const std::wstring& second = L"")
    {
        vc_String made;
        made.format(zel_LangInterface::langStr(vc_String(key)).asWChar(), first.c_str(), second.c_str());
        return made.wstr();
    }

    ow_DocuGroup* docs = nullptr;
};

TEST_F(PdfExportTest, AWordDocumentIsPrintedAndConvertedBelowTheOutputFolder)
{
    ow_Document* pump = document(L"Pump.DOCX");
    // A file of the PostScript's name beside the document is the user's.
    const std::string beside = osPath(win::SplitPath(pump->filePath().asWChar()).dir) + "Pump.ps";
    writeFile(beside, "mine");
    ow_Document* valve = document(L"Valve.rtf");
    {
        owu_Pdf pdf;
        pdf.documentToPdf(pump, nullptr);
        const std::string made = pdfOf(pump, L"Pump.pdf");
        EXPECT_EQ(readFile(made).substr(0, 5), "%PDF-");
        EXPECT_EQ(pageCount(made), 1);
        EXPECT_EQ(osPath(pdf.resultPath.wstr()), made);

        pdf.documentToPdf(pump, L"Pump_Revision_B");
        EXPECT_EQ(pageCount(pdfOf(pump, L"Pump_Revision_B.pdf")), 1);
        pdf.documentToPdf(valve, nullptr);
        EXPECT_EQ(pageCount(pdfOf(valve, L"Valve.pdf")), 1);
        EXPECT_TRUE(errors.events.empty()) << (errors.events.empty() ? L"" : errors.events[0]);
    }
    EXPECT_EQ(readFile(beside), "mine");
    // Word was started once for the run, printed on the configured printer
    // three times, and quit at the end.
    ASSERT_EQ(office.calls.size(), 5u);
    EXPECT_EQ(office.calls[0], L"start 0");
    EXPECT_EQ(office.calls[1], L"print 0 " + std::wstring(pump->filePath().asWChar()) + L" on PS Out");
    EXPECT_EQ(office.calls[4], L"quit 0");
}

TEST_F(PdfExportTest, FailuresAreReportedWithTheirFiles)
{
    ow_Document* list = document(L"List.txt");
    ow_Document* blank = document(L"Blank.doc");
    owu_Pdf pdf;
    pdf.documentToPdf(list, nullptr);
    const std::wstring path = list->filePath().asWChar();
    const std::string notMade = pdfOf(list, L"List.pdf");
    ASSERT_EQ(errors.events.size(), 2u);
    EXPECT_EQ(errors.events[0].rfind(L"error " + text(L"ERROR_OWUPDF_FILE2PS", path, L"").substr(0, 20), 0), 0u)
        << errors.events[0];
    EXPECT_EQ(errors.events[1], L"error " + text(L"ERROR_OWUPDF_PS2PDF", path, pdfName(list, L"List.pdf")));
    EXPECT_FALSE(fs::exists(notMade));
    EXPECT_TRUE(pdf.resultPath.wstr().empty());
    EXPECT_TRUE(office.calls.empty());

    // Printed, but the program made no file: only the conversion fails, and
    // the result names the PDF that was to be made.
    errors.events.clear();
    office.writesFiles = false;
    pdf.documentToPdf(blank, nullptr);
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_EQ(errors.events[0],
              L"error " + text(L"ERROR_OWUPDF_PS2PDF", blank->filePath().asWChar(), pdfName(blank, L"Blank.pdf")));
    EXPECT_EQ(osPath(pdf.resultPath.wstr()), pdfOf(blank, L"Blank.pdf"));

    // Without an error manager nothing is reported, and nothing breaks.
    ow_GlobalContext::instance().setErrorManager(nullptr);
    pdf.documentToPdf(list, nullptr);
    pdf.documentToPdf(nullptr, nullptr);
}

TEST_F(PdfExportTest, AnOutputNameCannotLeadOutOfTheOutputFolder)
{
    ow_Document* pump = document(L"Pump.docx");
    owu_Pdf pdf;
    pdf.documentToPdf(pump, L"../../../escaped");
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_NE(errors.events[0].find(L"escaped"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(dir.file("escaped.pdf")));
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("")))
        EXPECT_NE(entry.path().filename().string(), "escaped.pdf") << entry.path();
}

TEST_F(PdfExportTest, AWorkbookPrintsItsSheetsButTheExceptedOnes)
{
    office.sheets = {L"Data", L"VOSKARE_SYS", L"Chart"};
    ow_Document* book = document(L"Book.xlsx");
    owu_Pdf pdf;
    pdf.documentToPdf(book, nullptr);
    ASSERT_EQ(office.calls.size(), 2u);
    EXPECT_EQ(office.calls[1], L"sheet 1 to Book.ps_1 on PS Out");
    const std::string made = pdfOf(book, L"Book.pdf");
    EXPECT_EQ(pageCount(made), 1);
    EXPECT_EQ(outlines(made), (std::vector<std::pair<std::string, int>>{{"Book", 1}}));
    EXPECT_TRUE(errors.events.empty());
}

TEST_F(PdfExportTest, VisioDrawingsAreSavedAsPdfByVisio)
{
    ow_Document* plan = document(L"Plan.VSD");
    owu_Pdf pdf;
    pdf.documentToPdf(plan, L"Layout");
    const std::string made = pdfOf(plan, L"Layout.pdf");
    ASSERT_EQ(office.calls.size(), 2u);
    const std::wstring path = plan->filePath().asWChar();
    EXPECT_EQ(office.calls[1],
              L"export 2 " + path + L" to " + owu_Pdf::outputPath.wstr() + win::SplitPath(path).dir + L"Layout.pdf");
    EXPECT_EQ(pageCount(made), 1);
    EXPECT_TRUE(pdf.resultPath.wstr().empty());

    // A drawing is exported by its name, the path of its file.
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    project->addWorldObject(drawing);
    drawing->setName(zel_UcString(L"Scheme.vsd"));
    const std::wstring drawingPath = drawing->getPropertyValue(L"P_name").wstr();
    ASSERT_FALSE(drawingPath.empty());
    office.calls.clear();
    pdf.documentToPdf(drawing, nullptr);
    ASSERT_EQ(office.calls.size(), 1u);
    EXPECT_EQ(office.calls[0], L"export 2 " + drawingPath + L" to " + owu_Pdf::outputPath.wstr() +
                                   win::SplitPath(drawingPath).dir + L"Scheme.pdf");

    // A failed export is reported.
    office.writesFiles = false;
    office.available = false;
    owu_Pdf other;
    other.documentToPdf(plan, nullptr);
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_EQ(errors.events[0], L"error " + text(L"ERROR_OWUPDF_FILE2PDF", path,
                                                 owu_Pdf::outputPath.wstr() + win::SplitPath(path).dir + L"Plan.pdf"));
}

TEST_F(PdfExportTest, AVisioFileInUseIsLeftAlone)
{
    ow_Document* plan = document(L"Busy.vsd");
    const std::string file = osPath(plan->filePath().asWChar());
    // Another program holds it open for writing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int held = ::open(file.c_str(), O_WRONLY);
        const char done = held >= 0 ? '1' : '0';
        (void)!::write(ready[1], &done, 1);
        for (;;)
            ::pause();
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');
    owu_Pdf pdf;
    pdf.documentToPdf(plan, nullptr);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_EQ(errors.events[0], L"message " + text(L"INFO_FILEISOPENED", plan->filePath().asWChar()));
    EXPECT_TRUE(office.calls.empty());
}

TEST_F(PdfExportTest, PdfDocumentsAreCopiedWithTheirOwnExtension)
{
    ow_Document* data = document(L"Data.PDF", readFile(fixturePath("One.pdf")));
    owu_Pdf pdf;
    pdf.copyPdfDocument(data, nullptr);
    EXPECT_EQ(readFile(pdfOf(data, L"Data.PDF")), readFile(fixturePath("One.pdf")));
    pdf.copyPdfDocument(data, L"Renamed");
    EXPECT_EQ(readFile(pdfOf(data, L"Renamed.PDF")), readFile(fixturePath("One.pdf")));
    EXPECT_TRUE(errors.events.empty());

    // A folder where the copy should go: the copy fails and says so.
    fs::create_directories(pdfOf(data, L"Blocked.PDF"));
    pdf.copyPdfDocument(data, L"Blocked");
    ASSERT_EQ(errors.events.size(), 1u);
    const std::wstring start = text(L"ERROR_OWUPDF_COPYOBJ2PDF", pdfName(data, L"Blocked.PDF"), L"");
    EXPECT_EQ(errors.events[0].rfind(L"error " + start, 0), 0u) << errors.events[0];
    EXPECT_GT(errors.events[0].size(), start.size() + 6);
}

TEST_F(PdfExportTest, AGroupsPdfJoinsItsDocumentsPdfsInSheetOrder)
{
    ow_Document* a = document(L"A.docx");
    ow_Document* b = document(L"B.docx");
    ow_Document* c = document(L"C.docx");
    set(a, "SHEET", L"2");
    set(b, "SHEET", L"1");
    set(c, "SHEET", L"3");
    fs::create_directories(fs::path(pdfOf(a, L"A.pdf")).parent_path());
    writeFile(pdfOf(a, L"A.pdf"), readFile(fixturePath("Two.pdf")));
    writeFile(pdfOf(b, L"B.pdf"), readFile(fixturePath("One.pdf")));  // C has no PDF
    struct Case {
        const wchar_t* name;
        const wchar_t* file;
    } cases[] = {{L"Handbook", L"Handbook.pdf"}, {L"Manual.PDF", L"Manual.PDF"}};
    for (const Case& k : cases) {
        set(docs, "PDF_FILENAME", k.name);
        vc_Collection<zel_PropertyObject> documents;
        for (ow_Document* d : {a, b, c})
            documents.append(d);
        owu_Pdf pdf;
        pdf.docuGroupToPdf(docs, documents);
        EXPECT_EQ(documents.at(0), b);
        const std::string joined = pdfOf(a, k.file);
        EXPECT_EQ(pageCount(joined), 3) << joined;
        EXPECT_EQ(outlines(joined), (std::vector<std::pair<std::string, int>>{{"B", 1}, {"A", 2}}));
    }
    // Not a group, or a group without the name: nothing.
    const auto before = entries(fs::path(pdfOf(a, L"A.pdf")).parent_path().string());
    vc_Collection<zel_PropertyObject> documents;
    documents.append(a);
    owu_Pdf pdf;
    pdf.docuGroupToPdf(a, documents);
    auto* other = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    project->addWorldObject(other);
    project->addSubObject(other, ow_LinkKind::STRUCTURE);
    other->setPropertyText(vc_String(L"FOLDER"), vc_String(L"Docs"), false);
    pdf.docuGroupToPdf(other, documents);
    EXPECT_EQ(entries(fs::path(pdfOf(a, L"A.pdf")).parent_path().string()), before);
}

}  // namespace pdftest
