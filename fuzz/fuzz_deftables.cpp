// The definition tables and rule files of an installation (units, table
// labels, articles, view types, object tables, link-type, connection-type
// and connection-point files): any bytes are read without a fault, and the
// rule readers warn exactly once for every line that is neither a comment
// nor of their own keywords.

#include "PError.h"
#include "fuzz_settings.h"
#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_LinkReaderCmd.h"
#include "zel_ObjectTableReader.h"
#include "zel_TableReader.h"
#include "zel_UcString.h"

#include <cwctype>
#include <initializer_list>
#include <string>

namespace {

std::string tableFile()
{
    return fuzz::scratchFolder() + "/fuzz.tab";
}

class Counter : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override
    {
        if (std::wstring(text ? text : L"").find(m_unknown) != std::wstring::npos)
            ++unknownLines;
    }
    void showMessage(const wchar_t*) override {}
    void reportFormatted(const wchar_t*, ...) override {}
    int unknownLines = 0;

private:
    std::wstring m_unknown = zel_LangInterface::langStr(vc_String(L"W2002")).wstr();
};

// The lines a rule reader of these keywords must warn about.
int foreignLines(std::initializer_list<const wchar_t*> keywords)
{
    zel_FileReader reader(zel_UcString(tableFile().c_str()));
    int count = 0;
    while (!reader.eof()) {
        const std::wstring line = reader.readLine();
        if (line.empty() && reader.eof())
            break;
        std::wstring first = line.substr(0, line.find(L';'));
        for (wchar_t& c : first)
            c = wchar_t(std::towupper(wint_t(c)));
        bool own = false;
        for (const wchar_t* keyword : keywords)
            own = own || first == keyword;
        if (!own && !zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
            ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::useGlobalSettings("PROJECT_PATH=" + fuzz::scratchFolder() + "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(tableFile(), data, size);
    const vc_String path(tableFile().c_str());
    Counter counter;
    ow_GlobalContext::instance().setErrorManager(&counter);

    zel_UnitReader(path).read();
    zel_TableLabelReader(path).read();
    // Without a session an article cannot be made: that database error is
    // the caller's, as every database error of these readers.
    try {
        zel_ArticleFileReader(path).read();
    } catch (const PError&) {
    }
    zel_ViewTableReader(path).read();
    zel_ObjectTableReader(path).read(vc_String(L""));
    zel_ConnectionPointDefinitionReader::read(path);

    counter.unknownLines = 0;
    zel_LinkReaderCmd(path).run();
    fuzz::require(counter.unknownLines == foreignLines({L"LINK", L"GRAPHICLINK"}),
                  "the link reader's warnings and the foreign lines differ");
    counter.unknownLines = 0;
    zel_ConnectionReader(path).run();
    fuzz::require(counter.unknownLines == foreignLines({L"CONNECTION"}),
                  "the connection reader's warnings and the foreign lines differ");

    ow_GlobalContext::instance().setErrorManager(nullptr);
    return 0;
}
