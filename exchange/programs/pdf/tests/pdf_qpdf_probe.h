#pragma once
// What the PDF tests read back from a PDF file through qpdf. qpdf's headers
// build only as C++17 with some compilers, so this interface uses nothing but
// the standard library.

#include <string>
#include <utility>
#include <vector>

namespace pdfprobe {

// The number of pages; -1 when the file cannot be read.
int pageCount(const std::string& pdf);
// The top-level bookmarks: title and page number (0: no page).
std::vector<std::pair<std::string, int>> outlines(const std::string& pdf);
// Width and height of the first page in points, rounded; 0, 0 without one.
std::pair<int, int> mediaBox(const std::string& pdf);

}  // namespace pdfprobe
