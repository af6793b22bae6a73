#include "pdf_qpdf_probe.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

namespace pdfprobe {

int pageCount(const std::string& pdf)
{
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.processFile(pdf.c_str());
        return int(QPDFPageDocumentHelper(file).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::pair<std::string, int>> outlines(const std::string& pdf)
{
    std::vector<std::pair<std::string, int>> found;
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.processFile(pdf.c_str());
        QPDFOutlineDocumentHelper outline(file);
        const auto pages = QPDFPageDocumentHelper(file).getAllPages();
        for (auto& item : outline.getTopLevelOutlines()) {
            const QPDFObjectHandle target = item.getDestPage();
            int number = 0;
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i].getObjectHandle().getObjGen() == target.getObjGen())
                    number = int(i + 1);
            found.emplace_back(item.getTitle(), number);
        }
    } catch (const std::exception&) {
    }
    return found;
}

std::pair<int, int> mediaBox(const std::string& pdf)
{
    try {
        QPDF file;
        file.setSuppressWarnings(true);
        file.processFile(pdf.c_str());
        auto pages = QPDFPageDocumentHelper(file).getAllPages();
        if (pages.empty())
            return {0, 0};
        const auto box = pages[0].getMediaBox().getArrayAsRectangle();
        return {int(box.urx - box.llx + 0.5), int(box.ury - box.lly + 0.5)};
    } catch (const std::exception&) {
        return {0, 0};
    }
}

}  // namespace pdfprobe
