#pragma once
// owu_Pdf: the PDF output of documents and drawings. Documents are printed to
// PostScript by their office program (or exported as PDF by it), the
// PostScript is turned into PDF by Ghostscript, and several PDF files can be
// joined into one with a bookmark per file. Drawings are plotted by the CAD
// program from a job file that names the printer, the output folder and the
// drawings.
//
// The object lives on its caller's stack for one export run. Its settings are
// process-wide, read from the section "QBR_PDF" once per process.
//
// How the Windows services are done here:
// - The PostScript printer is reached through the Printer interface below.
//   Paper size and orientation are changed for the jobs of this object only
//   (its job settings); the printer's defaults, which every user of the
//   machine shares, are never rewritten.
// - Word, Excel and Visio are reached through the OfficeConverter interface;
//   its real form runs LibreOffice without a window, as a program named in
//   the settings.
// - Ghostscript is the library libgs, linked in, or a libgs.so found below
//   the folder "GS_DLL_ROOT" names; each conversion runs it in a process of
//   its own (the program vskr_gs), killed past the time limit "GS_TIMEOUT".
//   The Acrobat Distiller and Acrobat's document object do not exist here:
//   PostScript is distilled by Ghostscript as well, and PDF files are joined
//   with qpdf.
// - Every conversion works in a private temporary folder of its own, and its
//   result replaces the target only when the conversion succeeded, so a
//   failed run leaves the earlier file as it was.

#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

template <class T>
class vc_Collection;
class zel_PropertyObject;

// The job settings of a print: which of the fields count (the Windows
// DEVMODE bits DM_ORIENTATION 0x1 and DM_PAPERSIZE 0x2), the orientation
// (1 portrait, 2 landscape) and the paper (a Windows DMPAPER_ code: 1 Letter,
// 8 A3, 9 A4 ...).
struct PrintJobSettings {
    static constexpr uint32_t kOrientation = 0x1;
    static constexpr uint32_t kPaperSize = 0x2;
    uint32_t fields = 0;
    int16_t orientation = 0;
    int16_t paperSize = 0;
};

// A printer as the PDF output needs it.
class Printer {
public:
    virtual ~Printer() = default;
    // Whether a printer of that name exists and can be used.
    virtual bool exists(const std::wstring& name) = 0;
    // The printer's default job settings as its driver gives them; false when
    // there is no such printer.
    virtual bool defaults(const std::wstring& name, PrintJobSettings& settings) = 0;
    // The printer's papers in the driver's order: name and DMPAPER_ code.
    virtual std::vector<std::pair<std::wstring, int16_t>> papers(const std::wstring& name) = 0;

    // The printer the PDF output uses; the system's print service when none
    // was installed (tests install their own).
    static Printer& installed();
    static void install(Printer* printer);
    // The system's print service.
    static Printer& systemPrinter();
};

// The office programs that print or export documents.
class OfficeConverter {
public:
    enum Program { Word = 0, Excel = 1, Visio = 2 };
    // The page set-up a print asks for: the job settings (Word), or a paper
    // code with landscape and fit-on-one-page (Visio).
    struct Page {
        PrintJobSettings job;
        int paperCode = 0;
        bool landscape = false;
        bool fitOnOnePage = false;
    };

    virtual ~OfficeConverter() = default;
    // Starts the program, or finds it running; false when it is not there.
    virtual bool start(Program program) = 0;
    // Ends a program start answered true for.
    virtual void quit(Program program) = 0;
    // Prints the document to a PostScript file on the printer. True when the
    // program was asked to print (the file may still be missing).
    virtual bool printToPs(Program program, const std::wstring& document, const std::wstring& printer, const Page& page,
                           const std::wstring& psFile) = 0;
    // The sheet names of a workbook in their order; false when it cannot be
    // opened.
    virtual bool sheetNames(const std::wstring& workbook, std::vector<std::wstring>& names) = 0;
    // Prints sheet number (from 1) of a workbook to a PostScript file.
    virtual bool printSheetToPs(const std::wstring& workbook, int number, const std::wstring& printer,
                                const std::wstring& psFile) = 0;
    // Saves the document as PDF.
    virtual bool exportPdf(Program program, const std::wstring& document, const std::wstring& pdfFile) = 0;
    // Saves the document in another format, named as the office program
    // names it ("docx", "doc"); the converted file replaces target whole.
    // False when the conversion failed or this converter converts nothing
    // but to PDF (the default).
    virtual bool convertTo(const std::wstring& document, const std::wstring& format, const std::wstring& target);

    // The converter the PDF output uses: LibreOffice when none was installed.
    static OfficeConverter& installed();
    static void install(OfficeConverter* converter);
    // LibreOffice, run without a window: the office program that
    // ProcessRunner::findOfficeProgram finds ("OFFICE_PROGRAM" of section
    // "QBR_PDF", else LibreOffice's usual places). Each conversion runs in
    // a private folder with a profile of its own, within
    // owu_Pdf::officeTimeLimit; the PDF replaces its target whole, only
    // when the program ended well and made one. The one office road of the
    // system: the PDF output, the workbooks' and the RTF documents' export.
    static OfficeConverter& libreOffice();
    // Why the last conversion of libreOffice on this thread failed (the
    // document or the office program missing, the program past its time
    // limit, its exit code, no PDF made, the PDF not put in place); empty
    // after one that succeeded.
    static std::wstring lastFailure();
};

class owu_Pdf {
public:
    owu_Pdf();
    // Quits the office programs this object started.
    ~owu_Pdf();
    owu_Pdf(const owu_Pdf&) = delete;
    owu_Pdf& operator=(const owu_Pdf&) = delete;

    // --- settings ---------------------------------------------------------------------------------

    // Reads the five settings of section "QBR_PDF" ("PDF_OUTPUT_PATH" first
    // from the environment section in use).
    static void loadSettings();
    // True when printer, converter and output path are all set.
    static bool isPdfConfigured();
    // Whether "GHOSTSCRIPT" or "GHOSTWRITER" is the converter.
    static bool usesGhostscript();
    // How long one Ghostscript run may take, in milliseconds: "GS_TIMEOUT"
    // seconds (at most a day; empty, 0 or no number: 120), read at each use.
    static uint32_t ghostscriptTimeLimit();
    // How long one office conversion may take: "OFFICE_TIMEOUT" seconds,
    // the same way (default 120).
    static uint32_t officeTimeLimit();

    static vc_String psPrinter;
    static vc_String converter;
    static vc_String outputPath;
    static vc_String cadPrinter;
    static vc_TokenString sortKeys;
    static bool settingsLoaded;

    // --- the PostScript printer -------------------------------------------------------------------

    bool isPsPrinterAvailable();
    // Paper size as the only field of this object's print jobs.
    bool activatePaperSize();
    // Paper size and orientation of the plot jobs, or (paperName null) the
    // earlier ones given back through paperCode and orientation.
    bool setPlotPaper(const wchar_t* paperName, bool& landscape, int16_t& paperCode, int16_t& orientation);
    // Either the orientation (paperMode false) or the paper of the jobs.
    bool setPlotOrientationOrPaper(const wchar_t* paperName, bool paperMode, int16_t value, int16_t& previous);
    // The job settings the next print of this object uses.
    const PrintJobSettings& jobSettings() const { return m_job; }

    // --- PostScript and PDF -----------------------------------------------------------------------

    // resolution and paperSize null: "150x150" and letter; libraryPath null:
    // the library is looked for.
    bool psToPdf(const vc_String& psFile, const vc_String& pdfFile, const char* resolution = nullptr,
                 const char* paperSize = nullptr, const wchar_t* libraryPath = nullptr);
    bool pdfToPs(const vc_String& pdfFile, const vc_String& psFile, const wchar_t* libraryPath = nullptr);
    // The one "libgs.so" below rootFolder: its path and the version the
    // folder names between root and library give (1 without one); 0 (path
    // empty) for none or several.
    static double findGhostscriptLibrary(const vc_String& rootFolder, std::wstring& libraryPath);
    // A new file of a unique name in a private temporary folder of its own,
    // holding a copy of sourceFile when that exists; empty when none can be
    // made. removeTempCopy deletes the file and its folder.
    static vc_String makeTempCopy(const vc_String& sourceFile, const vc_String& extension);
    static void removeTempCopy(const vc_String& tempFile);
    // The bytes of from put in the place of to, whole or not at all; a link
    // or anything but a regular file at to is refused, never written through.
    static bool storeFile(const vc_String& from, const vc_String& to);
    // The PostScript files joined into targetFile with a bookmark per file.
    static bool writeBookmarkedPs(const vc_Collection<vc_String>& files, const vc_String& targetFile);
    // PostScript to PDF with the Distiller's settings (Ghostscript here).
    bool distill(const vc_String& psFile, const vc_String& pdfFile, const vc_String& options);
    // The PDF files' pages joined into one PDF, without their bookmarks.
    bool mergeWithAcrobat(const vc_Collection<vc_String>& files, const vc_String& targetFile);
    // The PDF files joined with the configured converter.
    bool mergePdfs(const vc_Collection<vc_String>& files, const vc_String& targetFile);

    // --- office documents -------------------------------------------------------------------------

    bool printWordToPs(const vc_String& documentFile, const vc_String& printerName, const vc_String& psFile);
    bool printExcelToPs(const vc_String& workbookFile, const vc_String& printerName, const vc_String& targetFile);
    bool printVisioToPs(const vc_String& drawingFile, const vc_String& printerName, const vc_String& outputFile);
    bool exportVisioToPdf(const vc_String& drawingFile, const vc_String& pdfFile);
    // The Visio paper code of a paper text (0 when none of the known ones).
    static int visioPaperCode(const vc_String& paper);

    // --- documents ----------------------------------------------------------------------------------

    void documentToPdf(zel_PropertyObject* document, const wchar_t* outputName);
    void copyPdfDocument(zel_PropertyObject* document, const wchar_t* outputName);
    void docuGroupToPdf(zel_PropertyObject* group, vc_Collection<zel_PropertyObject>& documents);

    // --- batch plot ---------------------------------------------------------------------------------

    // The job file: "$batchpsplot.up$" in this user's own temporary folder.
    static vc_String batchPlotJobFile();
    bool writeBatchPlotJob(const vc_Collection<zel_PropertyObject>& drawings);
    bool readBatchPlotJob(vc_String& printer, vc_String& outputFolder, vc_String& converterName,
                          vc_Collection<vc_String>& objectIds, bool deleteAfterReading);
    bool batchPlotJobExists();
    bool deleteBatchPlotJob();
    void plotFileToPdf(const wchar_t* drawingFile, const wchar_t* plotExtension, const wchar_t* paperSize,
                       const wchar_t* targetFile, bool besideTarget);

    // The PDF the last conversion through PostScript made.
    vc_String resultPath;

    // Which office programs this object started (they are quit at its end).
    bool wordServer = false;
    bool excelServer = false;
    bool visioServer = false;

private:
    // The key's text formatted with the two texts, into the error file of the
    // registered error manager (nothing without one).
    static void reportFailure(const wchar_t* key, const std::wstring& first, const std::wstring& second);
    bool startOffice(OfficeConverter::Program program);
    // Changes the job settings: reads the current ones, lets change alter
    // them, keeps them. False (nothing changed) when the printer is missing
    // or change answers false.
    template <class Change>
    bool updateJobSettings(Change change);
    bool lookUpPaper(const wchar_t* paperName, int16_t& code);

    PrintJobSettings m_job;
    bool m_jobRead = false;
};
