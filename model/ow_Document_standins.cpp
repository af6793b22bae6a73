// STAND-IN: the least of the document's file-name operation that the copies of plant objects need (a
// dependent copy of a document takes a free file name). The documents' own work replaces it with the full
// operation (side files of the old name, the notice to the database object) and deletes this file.

#include "ow_Document.h"

#include "vc_Collection.h"
#include "zel_ChangeNotices.h"

#include <cwctype>
#include <string>

namespace {

bool equalNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

}  // namespace

bool ow_Document::setFileName(const zel_UcString& text)
{
    const std::wstring given = text.asWChar();
    const std::size_t last = given.rfind(L'\\');
    const std::wstring name = last == std::wstring::npos ? given : given.substr(last + 1);
    if (equalNoCase(name, pUcFileName.asWChar()) || name.find_first_of(L"<>:\"/\\|*?") != std::wstring::npos)
        return false;
    if (!prepareChange())
        return false;
    zel_ChangeNotices::current()->propertyChanged(this, "P_filename", pUcFileName.asWChar(), given.c_str(), 0);
    pUcFileName = zel_UcString(name.c_str());
    vc_SSPCollection<zel_PropertyObject> done;
    recalculate(done, true, true, true);
    noteChangeDone();
    return true;
}
