// owu_Pdf: office documents printed to PostScript or saved as PDF by their
// programs, through the OfficeConverter. Its real form is LibreOffice,
// started without a window for each document: it saves the document as PDF
// into a private folder, and Ghostscript prints that PDF to PostScript.

#include "owu_Pdf.h"
#include "owu_PdfWorkFolder.h"

#include "ProcessRunner.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace owu_Pdf_office_cpp {

// LibreOffice knows no printing of one sheet and no print job settings from
// outside: a workbook is printed whole, as one sheet named after its file.
class LibreOffice : public OfficeConverter {
public:
    bool start(Program) override
    {
        std::wstring found;
        return ProcessRunner::findOfficeProgram(found) == ProcessRunner::Lookup::Found;
    }
    void quit(Program) override {}
    bool printToPs(Program, const std::wstring& document, const std::wstring&, const Page&,
                   const std::wstring& psFile) override
    {
        owu_PdfWorkFolder work;
        vc_String pdf;
        if (!work.ok())
            return failed(L"No private temporary folder can be made for the conversion.");
        if (!convert(document, work, pdf))
            return false;
        owu_Pdf converter;
        converter.pdfToPs(pdf, vc_String(psFile.c_str()));
        return true;
    }
    bool sheetNames(const std::wstring& workbook, std::vector<std::wstring>& names) override
    {
        if (!win::FileExists(workbook))
            return false;
        names.assign(1, win::SplitPath(workbook).name);
        return true;
    }
    bool printSheetToPs(const std::wstring& workbook, int number, const std::wstring& printer,
                        const std::wstring& psFile) override
    {
        return number == 1 && printToPs(Excel, workbook, printer, Page(), psFile);
    }
    bool exportPdf(Program, const std::wstring& document, const std::wstring& pdfFile) override
    {
        owu_PdfWorkFolder work;
        vc_String pdf;
        if (!work.ok())
            return failed(L"No private temporary folder can be made for the conversion.");
        if (!convert(document, work, pdf))
            return false;
        if (!owu_Pdf::storeFile(pdf, vc_String(pdfFile.c_str())))
            return failed(L"The PDF file cannot be put in place: " + pdfFile);
        return true;
    }
    bool convertTo(const std::wstring& document, const std::wstring& format, const std::wstring& target) override
    {
        owu_PdfWorkFolder work;
        vc_String made;
        if (!work.ok())
            return failed(L"No private temporary folder can be made for the conversion.");
        if (!convert(document, work, made, format))
            return false;
        if (!owu_Pdf::storeFile(made, vc_String(target.c_str())))
            return failed(L"The converted file cannot be put in place: " + target);
        return true;
    }

private:
    // The document saved as PDF in the work folder, with a profile of its
    // own there so that a LibreOffice the user has open is not disturbed.
    static bool convert(const std::wstring& document, const owu_PdfWorkFolder& work, vc_String& pdf,
                        const std::wstring& format = L"pdf")
    {
        lastFailure().clear();
        const std::wstring path = win::ToNativePath(document);
        if (!win::FileExists(path))
            return failed(L"The document to convert does not exist: " + path);
        std::wstring office;
        if (ProcessRunner::findOfficeProgram(office) != ProcessRunner::Lookup::Found)
            return failed(L"The office program (OFFICE_PROGRAM of section QBR_PDF) was not found.");
        const std::wstring folder = work.path();
        const std::vector<std::wstring> args = {office,
                                                L"-env:UserInstallation=file://" + folder + L"/profile",
                                                L"--headless",
                                                L"--norestore",
                                                L"--convert-to",
                                                format,
                                                L"--outdir",
                                                folder,
                                                path};
        int exitCode = -1;
        const uint32_t limit = owu_Pdf::officeTimeLimit();
        switch (ProcessRunner().runExternalProgramWithin(args, limit, {}, &exitCode)) {
        case ProcessRunner::WaitEnd::Ended:
            break;
        case ProcessRunner::WaitEnd::TimedOut:
            return failed(L"The office program did not finish within " + std::to_wstring(limit / 1000) +
                          L" s (OFFICE_TIMEOUT of section QBR_PDF) and was ended: " + office);
        case ProcessRunner::WaitEnd::NotStarted:
        case ProcessRunner::WaitEnd::Cancelled:
            return failed(L"The office program could not be started: " + office);
        }
        if (exitCode != 0)
            return failed(L"The office program ended with exit code " + std::to_wstring(exitCode) + L": " + office);
        pdf = work.file(win::SplitPath(path).name + L"." + format);
        struct stat status {};
        const std::string made = win::ToOsPath(pdf.wstr());
        if (::lstat(made.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
            return failed(L"The office program made no " + (format == L"pdf" ? std::wstring(L"PDF") : format) +
                          L" file of " + path);
        return true;
    }
    static bool failed(const std::wstring& why)
    {
        lastFailure() = why;
        return false;
    }

public:
    // Each thread converts on its own: the reason is the thread's.
    static std::wstring& lastFailure()
    {
        thread_local std::wstring failure;
        return failure;
    }
};

OfficeConverter* g_converter = nullptr;

}  // namespace owu_Pdf_office_cpp

bool OfficeConverter::convertTo(const std::wstring&, const std::wstring&, const std::wstring&)
{
    return false;
}

OfficeConverter& OfficeConverter::libreOffice()
{
    static owu_Pdf_office_cpp::LibreOffice converter;
    return converter;
}

OfficeConverter& OfficeConverter::installed()
{
    return owu_Pdf_office_cpp::g_converter ? *owu_Pdf_office_cpp::g_converter : libreOffice();
}

std::wstring OfficeConverter::lastFailure()
{
    return owu_Pdf_office_cpp::LibreOffice::lastFailure();
}

void OfficeConverter::install(OfficeConverter* converter)
{
    owu_Pdf_office_cpp::g_converter = converter;
}

bool owu_Pdf::startOffice(OfficeConverter::Program program)
{
    bool& started = program == OfficeConverter::Word    ? wordServer
                    : program == OfficeConverter::Excel ? excelServer
                                                        : visioServer;
    // A program once started serves the following documents of the run.
    if (!started)
        started = OfficeConverter::installed().start(program);
    return started;
}

int owu_Pdf::visioPaperCode(const vc_String& paper)
{
    std::wstring text = paper.wstr();
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    static const struct {
        const wchar_t* contained;
        int code;
    } kPapers[] = {{L"letter", 1}, {L"legal", 5}, {L"a3", 8}, {L"a4", 9}, {L"a5", 11}, {L"b4", 12}, {L"b5", 13}};
    for (const auto& paperCode : kPapers)
        if (text.find(paperCode.contained) != std::wstring::npos)
            return paperCode.code;
    return 0;
}

bool owu_Pdf::printWordToPs(const vc_String& documentFile, const vc_String& printerName, const vc_String& psFile)
{
    if (documentFile.wstr().empty() || psFile.wstr().empty() || !startOffice(OfficeConverter::Word))
        return false;
    if (settings::ActivatePaperSize.on())
        activatePaperSize();
    OfficeConverter::Page page;
    page.job = m_job;
    return OfficeConverter::installed().printToPs(OfficeConverter::Word, documentFile.wstr(), printerName.wstr(), page,
                                                  psFile.wstr());
}

bool owu_Pdf::printExcelToPs(const vc_String& workbookFile, const vc_String& printerName, const vc_String& targetFile)
{
    vc_TokenString exceptions(vc_String(L"VOSKARE_SYS"));
    exceptions.addWord(settings::ExcelSheetException.text());
    if (!startOffice(OfficeConverter::Excel))
        return false;
    OfficeConverter& office = OfficeConverter::installed();
    std::vector<std::wstring> sheets;
    if (!office.sheetNames(workbookFile.wstr(), sheets))
        return false;
    // The sheets' print files, named after the target and the sheet's number
    // (Book.ps_1 ...), lie in a private folder until they are joined.
    owu_PdfWorkFolder work;
    if (!work.ok())
        return false;
    const std::wstring target = win::SplitPath(targetFile.wstr()).name + win::SplitPath(targetFile.wstr()).ext;
    vc_Collection<vc_String> printed;
    for (size_t i = 0; i < sheets.size(); ++i) {
        bool excepted = false;
        for (int w = 0; w < exceptions.wordNumber() && !excepted; ++w)
            excepted = vc_equalsNoCase(sheets[i], exceptions.word(w).wstr());
        if (excepted)
            continue;
        const vc_String sheetFile = work.file(target + L"_" + std::to_wstring(i + 1));
        if (office.printSheetToPs(workbookFile.wstr(), int(i + 1), printerName.wstr(), sheetFile.wstr()))
            printed.append(new vc_String(sheetFile));
    }
    writeBookmarkedPs(printed, targetFile);
    printed.clearAndDestroy();
    return true;
}

bool owu_Pdf::printVisioToPs(const vc_String& drawingFile, const vc_String& printerName, const vc_String& outputFile)
{
    if (drawingFile.wstr().empty() || outputFile.wstr().empty() || !startOffice(OfficeConverter::Visio))
        return false;
    OfficeConverter::Page page;
    vc_String paper = vc_Environment::getRegUserVar(vc_String(), vc_String(L"PDF_CAD_PAPERSIZE"));
    if (paper.wstr().empty())
        paper = vc_String(L"A4");
    const vc_String landscape = vc_Environment::getRegUserVar(vc_String(), vc_String(L"PDF_CAD_LANDSCAPE"));
    page.paperCode = visioPaperCode(paper);
    page.landscape = landscape.wstr().empty() || landscape.wstr() == L"1";
    page.fitOnOnePage = true;
    return OfficeConverter::installed().printToPs(OfficeConverter::Visio, drawingFile.wstr(), printerName.wstr(), page,
                                                  outputFile.wstr());
}

bool owu_Pdf::exportVisioToPdf(const vc_String& drawingFile, const vc_String& pdfFile)
{
    if (drawingFile.wstr().empty() || pdfFile.wstr().empty() || !startOffice(OfficeConverter::Visio))
        return false;
    return OfficeConverter::installed().exportPdf(OfficeConverter::Visio, drawingFile.wstr(), pdfFile.wstr());
}
