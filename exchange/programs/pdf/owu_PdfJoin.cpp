#include "owu_PdfJoin.h"

// qpdf 11 wants to know that this code uses std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace owu_PdfJoin {

bool joinPages(const std::vector<std::string>& inputs, const std::string& output)
{
    try {
        // The inputs stay open until the output is written: its pages refer
        // to their objects.
        std::vector<std::unique_ptr<QPDF>> opened;
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper pages(merged);
        for (const std::string& path : inputs) {
            auto input = std::make_unique<QPDF>();
            input->setSuppressWarnings(true);
            input->processFile(path.c_str());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*input).getAllPages())
                pages.addPage(page, false);
            opened.push_back(std::move(input));
        }
        QPDFWriter writer(merged, output.c_str());
        writer.write();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace owu_PdfJoin
