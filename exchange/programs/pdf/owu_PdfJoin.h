#pragma once
// The joining of PDF files through qpdf, apart from the rest of the PDF
// output: qpdf's headers build only as C++17 with some compilers, so this
// file's interface uses nothing but the standard library.

#include <string>
#include <vector>

namespace owu_PdfJoin {

// Writes the pages of the inputs, file after file, into output (the files'
// own bookmarks are not taken). False when an input cannot be read or the
// output cannot be written.
bool joinPages(const std::vector<std::string>& inputs, const std::string& output);

}  // namespace owu_PdfJoin
