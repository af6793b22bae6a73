// The tree view's PDF export on the tree world with document files on disk:
// which documents are exported under which names (the PDF copies land in
// the output folder), which drawings go to the plot list for the CAD host
// instead, what is left out, and the refusal without a printer. The
// printer and the office programs are the test's own: none exists here.

#include "tree_commands_support.h"

#include "PClass.h"
#include "ow_Document.h"
#include "owu_Pdf.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zel_TreeView_pdf_test_cpp {

namespace fs = std::filesystem;

class PsPrinter : public Printer {
public:
    bool exists(const std::wstring& asked) override { return available && asked == L"PS Out"; }
    bool defaults(const std::wstring&, PrintJobSettings& settings) override
    {
        settings = PrintJobSettings{};
        return available;
    }
    std::vector<std::pair<std::wstring, int16_t>> papers(const std::wstring&) override { return {{L"A4", 9}}; }
    bool available = true;
};

// Office programs that print nothing and record what they were given.
class RecordingOffice : public OfficeConverter {
public:
    bool start(Program) override { return true; }
    void quit(Program) override {}
    bool printToPs(Program, const std::wstring& document, const std::wstring&, const Page&,
                   const std::wstring&) override
    {
        printed.push_back(fs::path(win::ToOsPath(document)).filename().string());
        return false;
    }
    bool sheetNames(const std::wstring&, std::vector<std::wstring>&) override { return false; }
    bool printSheetToPs(const std::wstring&, int, const std::wstring&, const std::wstring&) override { return false; }
    bool exportPdf(Program, const std::wstring&, const std::wstring&) override { return false; }
    std::vector<std::string> printed;
};

class PdfExport : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        temp = ownTempFolder();
        out = dir.file("pdf");
        owu_Pdf::psPrinter = vc_String(L"PS Out");
        owu_Pdf::converter = vc_String(L"GHOSTSCRIPT");
        owu_Pdf::outputPath = vc_String(out.c_str());
        owu_Pdf::settingsLoaded = true;
        Printer::install(&printer);
        OfficeConverter::install(&office);
        realOpener = zel_TreeView::drawingOpener();
        zel_TreeView::drawingOpener() = [this](zel_PropertyObject* drawing) {
            opened.push_back(drawing);
            return opens;
        };
        define("DOCNAME", "ZEL-RDOC", L"");
        define("DOCNAME", "VCS-REVI", L"");
        define("REVISION", "VCS-REVI", L"");
        define("PDF_EXPORT", "ZEL-RDOC", L"");
        define("DOC_HASNOFILE", "ZEL-RDOC", L"");
        group = unit1;
    }
    void TearDown() override
    {
        zel_TreeView::drawingOpener() = realOpener;
        Printer::install(nullptr);
        OfficeConverter::install(nullptr);
        // The settings are the process's: the next test reads them afresh, not this test's folder.
        owu_Pdf::psPrinter = owu_Pdf::converter = owu_Pdf::outputPath = vc_String();
        owu_Pdf::settingsLoaded = false;
        fs::remove(plotList());
        temp.reset();
        TreeCommandWorld::TearDown();
    }
    // The output-name setting in the INI file's section "QBR_PDF".
    void nameFrom(const char* property)
    {
        std::ofstream(dir.file("voskare.ini"), std::ios::app) << "\n[QBR_PDF]\nPDF_OUTPUT_FNAME= " << property << " \n";
        vc_Environment::reload();
    }
    // A document (or drawing) of the type below unit 1, its file written in
    // the project's folder.
    template <class Document = ow_Document>
    Document* document(const char* type, const wchar_t* file)
    {
        auto* made = new (PClassObject<Document>::Pointer()) Document;
        made->setType(type);
        made->setName(zel_UcString(file));
        project->addWorldObject(made);
        made->setFileName(zel_UcString(file));
        writeFileOf(made);
        hold(group, made, ow_LinkKind::STRUCTURE);
        return made;
    }
    zel_CadDrawing* drawing(const wchar_t* file) { return document<zel_CadDrawing>("CadDrawing", file); }
    static void writeFileOf(ow_Document* document)
    {
        zel_UcString where;
        document->getFilePath(where);
        const std::string path = win::ToOsPath(where.asWChar());
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << fs::path(path).filename().string();
    }
    // The names of the files below the output folder, sorted.
    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        if (fs::exists(out))
            for (const auto& entry : fs::recursive_directory_iterator(out))
                if (entry.is_regular_file())
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string plotList() { return win::ToOsPath(owu_Pdf::batchPlotJobFile().wstr()); }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string loidOf(zel_PropertyObject* object)
    {
        return vc_String(object->getPropertyValue(L"P_loid")).asChar();
    }

    std::unique_ptr<wintest::ScopedEnv> temp;
    std::string out;
    PsPrinter printer;
    RecordingOffice office;
    std::function<bool(zel_PropertyObject*)> realOpener;
    bool opens = true;
    std::vector<zel_PropertyObject*> opened;
    zel_WorldObject* group = nullptr;
};

TEST_F(PdfExport, EveryDocumentBelowTheObjectIsExportedOrLeftOut)
{
    document("ZEL-RDOC", L"first.pdf");
    document("ZEL-RDOC", L"Second.PDF");
    document("ZEL-RDOC", L"letter.doc");
    set(document("ZEL-RDOC", L"skipped.pdf"), "PDF_EXPORT", L"0");
    set(document("ZEL-RDOC", L"absent.pdf"), "DOC_HASNOFILE", L"1");
    set(document("ZEL-RDOC", L"kept.pdf"), "DOC_HASNOFILE", L"0");
    selecting(unit1)->createPdf();
    EXPECT_EQ(written(), (std::vector<std::string>{"Second.PDF", "first.pdf", "kept.pdf"}));
    EXPECT_EQ(office.printed, std::vector<std::string>{"letter.doc"}) << "converted, not copied";
    EXPECT_TRUE(opened.empty()) << "no drawing, no plot list";
    EXPECT_FALSE(fs::exists(plotList()));
}

TEST_F(PdfExport, ASelectedDocumentIsExportedAloneUnlessItIsExcluded)
{
    ow_Document* one = document("ZEL-RDOC", L"one.pdf");
    document("ZEL-RDOC", L"two.pdf");
    selecting(one)->createPdf();
    EXPECT_EQ(written(), std::vector<std::string>{"one.pdf"});

    fs::remove_all(out);
    set(one, "PDF_EXPORT", L"0");
    selecting(one)->createPdf();
    EXPECT_TRUE(written().empty());
}

TEST_F(PdfExport, TheOutputNamePropertyNamesOnlyTheDocumentsThatHaveIt)
{
    nameFrom("DOCNAME");
    set(document("ZEL-RDOC", L"a.pdf"), "DOCNAME", L"Alpha");
    document("ZEL-RDOC", L"b.pdf");
    selecting(unit1)->createPdf();
    EXPECT_EQ(written(), (std::vector<std::string>{"Alpha.pdf", "b.pdf"}));

    // A revision document adds its revision to the name.
    ow_Document* revision = document("VCS-REVI", L"r.pdf");
    set(revision, "DOCNAME", L"A100");
    set(revision, "REVISION", L"3");
    ow_Document* unnamed = document("VCS-REVI", L"u.pdf");
    set(unnamed, "REVISION", L"4");
    selecting(revision)->createPdf();
    selecting(unnamed)->createPdf();
    EXPECT_EQ(written(), (std::vector<std::string>{"A100_Revision_3.pdf", "Alpha.pdf", "b.pdf", "u.pdf"}));
}

TEST_F(PdfExport, AutoCadDrawingsGoToThePlotListOthersAreExportedLikeDocuments)
{
    zel_CadDrawing* plan = drawing(L"plan.dwg");
    zel_CadDrawing* loud = drawing(L"LOUD.DWG");
    drawing(L"sketch.doc");
    selecting(unit1)->createPdf();
    EXPECT_EQ(office.printed, std::vector<std::string>{"sketch.doc"}) << "converted like a document";
    // The drawings in reverse order of their positions; the first of them
    // is opened for the CAD host, which finds the list.
    EXPECT_EQ(bytesOf(plotList()),
              "PS Out\r\n" + out + "\r\nGHOSTSCRIPT\r\n" + loidOf(loud) + "\r\n" + loidOf(plan) + "\r\n");
    EXPECT_EQ(opened, std::vector<zel_PropertyObject*>{loud});
}

// The plot job is left only for the CAD program started on its first drawing,
// which plots what it lists: when none starts (the opener says so, or the
// file utility cannot open the drawing and says why), the job is deleted.
TEST_F(PdfExport, APlotJobNoCadProgramTookUpIsDeleted)
{
    zel_CadDrawing* plan = drawing(L"plan.dwg");
    opens = false;
    selecting(unit1)->createPdf();
    EXPECT_EQ(opened, std::vector<zel_PropertyObject*>{plan});
    EXPECT_FALSE(fs::exists(plotList()));

    // The file utility's own opener, which cannot open the drawing here
    // (it tells why: in this world the database check refuses).
    zel_TreeView::drawingOpener() = realOpener;
    selecting(unit1)->createPdf();
    EXPECT_FALSE(fs::exists(plotList()));
}

TEST_F(PdfExport, ADocumentKeptInTheDatabaseIsReadOutForTheExportAndInAgain)
{
    ow_Document* stored = document("ZEL-RDOC", L"stored.pdf");
    ASSERT_TRUE(stored->storeFileInDatabase());
    zel_UcString where;
    stored->getFilePath(where);
    fs::remove(win::ToOsPath(where.asWChar()));
    ASSERT_TRUE(stored->hasNoFile());
    selecting(stored)->createPdf();
    EXPECT_EQ(written(), std::vector<std::string>{"stored.pdf"});
    EXPECT_EQ(bytesOf(out + win::ToOsPath(win::SplitPath(where.asWChar()).dir) + "stored.pdf"), "stored.pdf");
    EXPECT_TRUE(stored->hasNoFile()) << "back in the database";
}

TEST_F(PdfExport, WithoutThePrinterOnlyTheMessageIsShown)
{
    document("ZEL-RDOC", L"first.pdf");
    printer.available = false;
    selecting(unit1)->createPdf();
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{text(L"ERROR_PDF_PRINTER")});
    EXPECT_TRUE(written().empty());
}

TEST_F(PdfExport, TheProgressStepIsSixteenDividedByTheNumberOfDocuments)
{
    struct Case {
        std::uint32_t count;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {20, std::vector<int>(20, 0)},
        {5, {0, 3, 6, 9, 12}},
        {1, {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> steps;
        for (std::uint32_t i = 0; i < c.count; ++i)
            steps.push_back(zel_TreeView::pdfProgress(static_cast<int>(i), c.count));
        EXPECT_EQ(steps, c.steps) << c.count;
    }
}

}  // namespace zel_TreeView_pdf_test_cpp
