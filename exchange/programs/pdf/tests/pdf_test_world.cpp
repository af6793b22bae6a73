#include "pdf_test_world.h"

#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"

#include "pdf_qpdf_probe.h"

#include <algorithm>
#include <filesystem>

namespace pdftest {

namespace fs = std::filesystem;

bool FakeOffice::printToPs(Program program, const std::wstring& document, const std::wstring& printer, const Page& page,
                           const std::wstring& psFile)
{
    calls.push_back(L"print " + std::to_wstring(program) + L" " + document + L" on " + printer);
    lastPage = page;
    if (!win::FileExists(win::ToNativePath(document)))
        return false;
    if (writesFiles)
        win::WriteFileAtomically(win::ToNativePath(psFile),
                                 "%!PS\n/Helvetica findfont 12 scalefont setfont 72 700 moveto (" +
                                     win::ToOsPath(win::SplitPath(document).name) + ") show showpage\n");
    return true;
}

bool FakeOffice::printSheetToPs(const std::wstring& workbook, int number, const std::wstring& printer,
                                const std::wstring& psFile)
{
    calls.push_back(L"sheet " + std::to_wstring(number) + L" to " + win::SplitPath(psFile).name +
                    win::SplitPath(psFile).ext + L" on " + printer);
    if (writesFiles)
        win::WriteFileAtomically(win::ToNativePath(psFile), "%!PS\n72 700 moveto showpage\n");
    return win::FileExists(win::ToNativePath(workbook));
}

bool FakeOffice::exportPdf(Program program, const std::wstring& document, const std::wstring& pdfFile)
{
    calls.push_back(L"export " + std::to_wstring(program) + L" " + document + L" to " + pdfFile);
    std::string bytes;
    return writesFiles && win::ReadFileBytes(win::FromOsPath(PdfTest::fixturePathOf("One.pdf")), bytes) &&
           win::WriteFileAtomically(win::ToNativePath(pdfFile), bytes);
}

void PdfTest::SetUp()
{
    pdfSection = "PDF_PS_PRINTER=PS Out\nPDF_CONVERTER=Ghostscript\nPDF_OUTPUT_PATH=" + dir.file("pdf") + "\n";
    ListTest::SetUp();
    rewriteIni("");
    owu_Pdf::loadSettings();
    owu_Pdf::settingsLoaded = true;
    // The system's own message texts, so that reports show their arguments.
    ASSERT_TRUE(zel_LangInterface::loadFile(
        vc_String((fs::path(__FILE__).parent_path() / "../../../../app/lang/ENGLISH.lng").c_str())));
    Printer::install(&printer);
    OfficeConverter::install(&office);
    ow_GlobalContext::instance().setErrorManager(&errors);
}

void PdfTest::TearDown()
{
    ow_GlobalContext::instance().setErrorManager(nullptr);
    Printer::install(nullptr);
    OfficeConverter::install(nullptr);
    ListTest::TearDown();
}

std::string PdfTest::extraIni() const
{
    return ListTest::extraIni() + iniSections + "[QBR_PDF]\n" + pdfSection;
}

std::string PdfTest::fixturePathOf(const std::string& name)
{
    return (fs::path(__FILE__).parent_path() / "fixtures" / name).string();
}

int PdfTest::pageCount(const std::string& pdf)
{
    return pdfprobe::pageCount(pdf);
}

std::vector<std::pair<std::string, int>> PdfTest::outlines(const std::string& pdf)
{
    return pdfprobe::outlines(pdf);
}

std::pair<int, int> PdfTest::mediaBox(const std::string& pdf)
{
    return pdfprobe::mediaBox(pdf);
}

std::vector<std::string> PdfTest::entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pdftest
