// The batch plot job file and the PDF of a plotted drawing, with the drives
// of the paths mapped into the test folder.

#include "pdf_test_world.h"

#include "PClass.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace pdftest {

namespace fs = std::filesystem;

class PdfPlotTest : public PdfTest {
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        for (wchar_t drive : {L'C', L'D', L'E'})
            win::SetDriveFolder(drive, win::FromOsPath(dir.file(std::string(1, char(std::tolower(drive))))));
        owu_Pdf::outputPath = vc_String(L"D:\\PDF");
        fs::create_directories(dir.file("c/Plant/Dwg"));
        writeFile(dir.file("c/Plant/Dwg/P-101.dwg"), "drawing");
        writeFile(dir.file("c/Plant/Dwg/P-101.ps"), readFile(fixturePath("Pump.ps")));
        writeFile(dir.file("c/Plant/Dwg/P-101.pdf"), readFile(fixturePath("Two.pdf")));
    }
    void TearDown() override
    {
        for (wchar_t drive : {L'C', L'D', L'E'})
            win::SetDriveFolder(drive, L"");
        PdfTest::TearDown();
    }
    std::string job() const { return win::ToOsPath(win::ToNativePath(owu_Pdf::batchPlotJobFile().wstr())); }
};

TEST_F(PdfPlotTest, TheJobFileNamesPrinterFolderConverterAndDrawings)
{
    auto* first = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    auto* second = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    vc_Collection<zel_PropertyObject> drawings;
    drawings.append(first);
    drawings.append(nullptr);
    drawings.append(second);
    owu_Pdf::converter = vc_String(L"GHOSTSCRIPT");
    owu_Pdf pdf;
    ASSERT_TRUE(pdf.writeBatchPlotJob(drawings));
    const std::string ids = std::string(first->getPropertyValue(L"P_loid").asChar()) + "\r\n" +
                            second->getPropertyValue(L"P_loid").asChar() + "\r\n";
    ASSERT_GT(ids.size(), 4u);
    EXPECT_EQ(readFile(job()), "PS Out\r\nD:\\PDF\r\nGHOSTSCRIPT\r\n" + ids);
    EXPECT_TRUE(pdf.batchPlotJobExists());
    // The job lies in this user's own folder.
    EXPECT_TRUE(win::IsUsersOwnFolder(fs::path(job()).parent_path().wstring()));

    // A later job replaces it.
    vc_Collection<zel_PropertyObject> none;
    ASSERT_TRUE(pdf.writeBatchPlotJob(none));
    EXPECT_EQ(readFile(job()), "PS Out\r\nD:\\PDF\r\nGHOSTSCRIPT\r\n");
    EXPECT_TRUE(pdf.deleteBatchPlotJob());
    EXPECT_FALSE(pdf.batchPlotJobExists());
    EXPECT_FALSE(pdf.deleteBatchPlotJob());
}

TEST_F(PdfPlotTest, AJobIsReadBackAndDeletedOnRequest)
{
    owu_Pdf pdf;
    vc_String printerName, folder, converterName;
    vc_Collection<vc_String> ids;
    EXPECT_FALSE(pdf.readBatchPlotJob(printerName, folder, converterName, ids, false));
    writeFile(job(), readFile(fixturePath("batchplot.job")));
    owu_Pdf::psPrinter = vc_String(L"unchanged");
    for (bool remove : {false, true}) {
        ASSERT_TRUE(pdf.readBatchPlotJob(printerName, folder, converterName, ids, remove));
        EXPECT_EQ(printerName.wstr(), L"PS Out");
        EXPECT_EQ(folder.wstr(), L"D:\\PDF");
        EXPECT_EQ(converterName.wstr(), L"GHOSTSCRIPT");
        ASSERT_EQ(ids.count(), 2u);
        EXPECT_EQ(ids.at(0)->wstr(), L"17");
        EXPECT_EQ(ids.at(1)->wstr(), L"18");
        ids.clearAndDestroy();
        EXPECT_EQ(pdf.batchPlotJobExists(), !remove);
    }
    EXPECT_EQ(owu_Pdf::psPrinter.wstr(), L"unchanged");
}

TEST_F(PdfPlotTest, AJobFileThatIsALinkIsReplacedNotFollowed)
{
    const std::string elsewhere = dir.file("elsewhere.txt");
    writeFile(elsewhere, "not a job");
    ::unlink(job().c_str());
    ASSERT_EQ(::symlink(elsewhere.c_str(), job().c_str()), 0);
    vc_Collection<zel_PropertyObject> none;
    owu_Pdf pdf;
    ASSERT_TRUE(pdf.writeBatchPlotJob(none));
    EXPECT_EQ(readFile(elsewhere), "not a job");
    EXPECT_EQ(readFile(job()), "PS Out\r\nD:\\PDF\r\nGhostscript\r\n");
}

TEST_F(PdfPlotTest, APlottedDrawingBecomesItsPdf)
{
    struct Case {
        const wchar_t* extension;
        const wchar_t* paper;
        const wchar_t* target;
        bool beside;
        const char* made;         // below the test folder
        const wchar_t* result;    // resultPath
        std::pair<int, int> box;  // of a converted page; {0, 0}: a copy of the plot's PDF
    } cases[] = {
        {L".ps", nullptr, nullptr, false, "d/PDF/Plant/Dwg/P-101.pdf", L"D:\\PDF\\Plant\\Dwg\\P-101.pdf", {612, 792}},
        {L".PS", L"a3", nullptr, false, "d/PDF/Plant/Dwg/P-101.pdf", L"D:\\PDF\\Plant\\Dwg\\P-101.pdf", {842, 1191}},
        {L".ps",
         nullptr,
         L"E:\\Deliver\\Sheet1.dwg",
         true,
         "e/Deliver/Sheet1.pdf",
         L"E:\\Deliver\\Sheet1.pdf",
         {612, 792}},
        {L".ps",
         nullptr,
         L"E:\\Deliver\\Sheet1.dwg",
         false,
         "d/PDF/Plant/Dwg/Sheet1.pdf",
         L"D:\\PDF\\Plant\\Dwg\\Sheet1.pdf",
         {612, 792}},
        {L".ps", nullptr, nullptr, true, "c/Plant/Dwg/P-101.pdf", L"C:\\Plant\\Dwg\\P-101.pdf", {612, 792}},
        {L".pdf", nullptr, nullptr, false, "d/PDF/Plant/Dwg/P-101.pdf", L"D:\\PDF\\Plant\\Dwg\\P-101.pdf", {0, 0}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.file("d"));
        fs::remove_all(dir.file("e"));
        // The plot's own PDF (the beside case converts over it).
        writeFile(dir.file("c/Plant/Dwg/P-101.pdf"), readFile(fixturePath("Two.pdf")));
        owu_Pdf pdf;
        pdf.plotFileToPdf(L"C:\\Plant\\Dwg\\P-101.dwg", c.extension, c.paper, c.target, c.beside);
        EXPECT_EQ(pdf.resultPath.wstr(), c.result);
        const std::string made = dir.file(c.made);
        if (c.box.first) {
            EXPECT_EQ(mediaBox(made), c.box) << made;
        } else {
            EXPECT_EQ(readFile(made), readFile(fixturePath("Two.pdf")));
        }
        EXPECT_TRUE(errors.events.empty());
    }
    // The plot file stays where it was.
    EXPECT_EQ(readFile(dir.file("c/Plant/Dwg/P-101.ps")), readFile(fixturePath("Pump.ps")));
}

TEST_F(PdfPlotTest, OnlyDrawingsArePlottedAndAMissingPlotIsReported)
{
    owu_Pdf pdf;
    pdf.resultPath = vc_String(L"earlier");
    pdf.plotFileToPdf(L"C:\\Plant\\Dwg\\P-101.doc", L".ps", nullptr, nullptr, false);
    EXPECT_TRUE(pdf.resultPath.wstr().empty());
    pdf.plotFileToPdf(nullptr, L".ps", nullptr, nullptr, false);
    pdf.plotFileToPdf(L"", L".ps", nullptr, nullptr, false);
    EXPECT_FALSE(fs::exists(dir.file("d")));
    EXPECT_TRUE(errors.events.empty());

    pdf.plotFileToPdf(L"C:\\Plant\\Dwg\\P-102.dwg", L".ps", nullptr, nullptr, false);
    EXPECT_EQ(pdf.resultPath.wstr(), L"D:\\PDF\\Plant\\Dwg\\P-102.pdf");
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_NE(errors.events[0].find(L"C:\\Plant\\Dwg\\P-102.ps"), std::wstring::npos) << errors.events[0];
    EXPECT_FALSE(fs::exists(dir.file("d/PDF/Plant/Dwg/P-102.pdf")));
}

}  // namespace pdftest
