#pragma once
// A folder of one conversion alone in the temporary folder: made with a
// unique name for this user only, and removed with all it holds at the end.
// Intermediate files of the PDF output go there, never beside the users'
// files and never under a fixed name in the shared temporary folder.

#include "vc_String.h"

#include <string>

class owu_PdfWorkFolder {
public:
    owu_PdfWorkFolder();
    ~owu_PdfWorkFolder();
    owu_PdfWorkFolder(const owu_PdfWorkFolder&) = delete;
    owu_PdfWorkFolder& operator=(const owu_PdfWorkFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    // The folder (native form), and a path inside it.
    std::wstring path() const { return m_path; }
    vc_String file(const std::wstring& name) const;

private:
    std::wstring m_path;
};
