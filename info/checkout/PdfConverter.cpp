#include "PdfConverter.h"

#include "owu_Pdf.h"
#include "vc_String.h"
#include "win_file.h"

namespace PdfConverter_cpp {

class OfficePdf : public PdfConverter {
public:
    // The PDF output reads its settings once per process: a folder a caller
    // set (the as-built export leaves its own) is not put back to the setting.
    bool isConfigured() override { return owu_Pdf::isPdfConfigured(); }
    vc_String outputFolder() override { return owu_Pdf::outputPath; }
    void setOutputFolder(const vc_String& folder) override { owu_Pdf::outputPath = folder; }
    bool convertDocument(zel_PropertyObject* document) override
    {
        owu_Pdf pdf;
        pdf.documentToPdf(document, nullptr);
        return !pdf.resultPath.isEmpty() && win::FileExists(pdf.resultPath.wstr());
    }
};

PdfConverter* g_installed = nullptr;

}  // namespace PdfConverter_cpp

PdfConverter& PdfConverter::installed()
{
    static PdfConverter_cpp::OfficePdf office;
    return PdfConverter_cpp::g_installed != nullptr ? *PdfConverter_cpp::g_installed : office;
}

void PdfConverter::install(PdfConverter* converter)
{
    PdfConverter_cpp::g_installed = converter;
}
