// owu_Pdf: the process-wide settings, the object's lifetime and the print job
// settings of the PostScript printer.

#include "owu_Pdf.h"

#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"

#include <algorithm>
#include <cstdint>
#include <string>

vc_String owu_Pdf::psPrinter;
vc_String owu_Pdf::converter;
vc_String owu_Pdf::outputPath;
vc_String owu_Pdf::cadPrinter;
vc_TokenString owu_Pdf::sortKeys;
bool owu_Pdf::settingsLoaded = false;

namespace owu_Pdf_settings_cpp {

// A CAD plotter configuration instead of a printer: its defaults are the CAD
// program's business.
bool isPlotterConfiguration(const vc_String& printer)
{
    const std::wstring name = printer.wstr();
    return name.size() >= 4 && win::EqualsNoCase(std::wstring_view(name).substr(name.size() - 4), L".pc3");
}

Printer* g_printer = nullptr;

}  // namespace owu_Pdf_settings_cpp

Printer& Printer::installed()
{
    return owu_Pdf_settings_cpp::g_printer ? *owu_Pdf_settings_cpp::g_printer : systemPrinter();
}

void Printer::install(Printer* printer)
{
    owu_Pdf_settings_cpp::g_printer = printer;
}

void owu_Pdf::loadSettings()
{
    psPrinter = settings::PdfPsPrinter.text();
    converter = settings::PdfConverter.text();
    outputPath = vc_Environment::getEntry(vc_Environment::actualSection(), vc_String(settings::PdfOutputPath.key()));
    if (outputPath.wstr().empty())
        outputPath = settings::PdfOutputPath.text();
    cadPrinter = settings::PdfAcadPrinter.text();
    sortKeys.assign(settings::SinglePdfSort.read());
    sortKeys.token(vc_String(L";"));
}

bool owu_Pdf::isPdfConfigured()
{
    if (!settingsLoaded) {
        loadSettings();
        settingsLoaded = true;
    }
    return !psPrinter.wstr().empty() && !converter.wstr().empty() && !outputPath.wstr().empty();
}

bool owu_Pdf::usesGhostscript()
{
    const std::wstring name = converter.wstr();
    return win::EqualsNoCase(name, L"GHOSTSCRIPT") || win::EqualsNoCase(name, L"GHOSTWRITER");
}

namespace owu_Pdf_settings_cpp {

// A time limit in seconds from the settings, in milliseconds: empty, 0, a
// negative number or no number give the default; at most a day.
uint32_t timeLimit(const vc_NumberSetting& setting)
{
    constexpr long kMostSeconds = 24L * 60 * 60;
    long seconds = 0;
    try {
        seconds = std::stol(setting.text().wstr());
    } catch (...) {
        seconds = 0;
    }
    if (seconds <= 0)
        seconds = setting.defaultValue();
    return uint32_t(std::min(seconds, kMostSeconds)) * 1000;
}

}  // namespace owu_Pdf_settings_cpp

uint32_t owu_Pdf::ghostscriptTimeLimit()
{
    return owu_Pdf_settings_cpp::timeLimit(settings::GsTimeout);
}

uint32_t owu_Pdf::officeTimeLimit()
{
    return owu_Pdf_settings_cpp::timeLimit(settings::OfficeTimeout);
}

owu_Pdf::owu_Pdf()
{
    if (!settingsLoaded) {
        loadSettings();
        settingsLoaded = true;
    }
}

owu_Pdf::~owu_Pdf()
{
    // A quit that fails is ignored: the program is let go all the same.
    OfficeConverter& office = OfficeConverter::installed();
    if (wordServer)
        office.quit(OfficeConverter::Word);
    if (excelServer)
        office.quit(OfficeConverter::Excel);
    if (visioServer)
        office.quit(OfficeConverter::Visio);
}

bool owu_Pdf::isPsPrinterAvailable()
{
    return Printer::installed().exists(psPrinter.wstr());
}

template <class Change>
bool owu_Pdf::updateJobSettings(Change change)
{
    Printer& printer = Printer::installed();
    const std::wstring name = psPrinter.wstr();
    if (!printer.exists(name))
        return false;
    PrintJobSettings settings = m_job;
    if (!m_jobRead && !printer.defaults(name, settings))
        return false;
    if (!change(settings))
        return false;
    m_job = settings;
    m_jobRead = true;
    return true;
}

bool owu_Pdf::lookUpPaper(const wchar_t* paperName, int16_t& code)
{
    const std::wstring wanted = std::wstring(paperName).substr(0, 64);
    const auto papers = Printer::installed().papers(psPrinter.wstr());
    for (const auto& [name, paperCode] : papers) {
        // The first paper whose name begins with the one asked for: A4 finds
        // A4 or A4 Extra, whichever the driver lists first.
        if (name.size() >= wanted.size() &&
            win::EqualsNoCase(std::wstring_view(name).substr(0, wanted.size()), wanted)) {
            code = paperCode;
            return true;
        }
    }
    return false;
}

bool owu_Pdf::activatePaperSize()
{
    return updateJobSettings([](PrintJobSettings& settings) {
        settings.fields = PrintJobSettings::kPaperSize;
        return true;
    });
}

bool owu_Pdf::setPlotPaper(const wchar_t* paperName, bool& landscape, int16_t& paperCode, int16_t& orientation)
{
    int16_t code = paperCode;
    int16_t wantedOrientation = orientation;
    if (paperName) {
        if (!cadPrinter.wstr().empty() || owu_Pdf_settings_cpp::isPlotterConfiguration(psPrinter))
            return false;
        if (!lookUpPaper(paperName, code))
            return false;
        wantedOrientation = landscape ? 2 : 1;
    }
    return updateJobSettings([&](PrintJobSettings& settings) {
        const bool canOrient = (settings.fields & PrintJobSettings::kOrientation) != 0;
        if (!canOrient) {
            if (settings.orientation == 2)
                landscape = true;
            else if (settings.orientation == 1)
                landscape = false;
        }
        if (paperName) {
            paperCode = settings.paperSize;
            orientation = settings.orientation;
        }
        settings.fields = PrintJobSettings::kPaperSize | (canOrient ? PrintJobSettings::kOrientation : 0);
        if (canOrient)
            settings.orientation = wantedOrientation;
        settings.paperSize = code;
        return true;
    });
}

bool owu_Pdf::setPlotOrientationOrPaper(const wchar_t* paperName, bool paperMode, int16_t value, int16_t& previous)
{
    if (paperName && owu_Pdf_settings_cpp::isPlotterConfiguration(psPrinter))
        return false;
    int16_t code = value;
    if (paperMode && paperName && !lookUpPaper(paperName, code))
        return false;
    return updateJobSettings([&](PrintJobSettings& settings) {
        if (!paperMode) {
            if (!(settings.fields & PrintJobSettings::kOrientation))
                return false;
            if (paperName)
                previous = settings.orientation;
            settings.fields = PrintJobSettings::kOrientation;
            settings.orientation = value;
            return true;
        }
        if (paperName)
            previous = settings.paperSize;
        settings.fields = PrintJobSettings::kPaperSize;
        settings.paperSize = code;
        return true;
    });
}
