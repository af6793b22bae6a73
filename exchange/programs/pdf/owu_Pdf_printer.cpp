// The printer of the PDF output where no other is installed. Documents are
// never sent to a spooler here: the office program writes the print file
// itself and Ghostscript turns it into PDF, so the printer is the PostScript
// file printer every name stands for, with the common papers and the job
// defaults A4 portrait.

#include "owu_Pdf.h"

namespace owu_Pdf_printer_cpp {

class FilePrinter : public Printer {
public:
    bool exists(const std::wstring& name) override { return !name.empty(); }
    bool defaults(const std::wstring& name, PrintJobSettings& settings) override
    {
        if (name.empty())
            return false;
        settings.fields = PrintJobSettings::kOrientation | PrintJobSettings::kPaperSize;
        settings.orientation = 1;
        settings.paperSize = 9;
        return true;
    }
    std::vector<std::pair<std::wstring, int16_t>> papers(const std::wstring& name) override
    {
        if (name.empty())
            return {};
        return {{L"Letter", 1}, {L"Legal", 5},     {L"A3", 8},       {L"A4", 9},
                {L"A5", 11},    {L"B4 (JIS)", 12}, {L"B5 (JIS)", 13}};
    }
};

}  // namespace owu_Pdf_printer_cpp

Printer& Printer::systemPrinter()
{
    static owu_Pdf_printer_cpp::FilePrinter printer;
    return printer;
}
