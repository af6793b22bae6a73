// The property-definition files (".obj"): any bytes are read without a
// fault; a file whose first line is no version line is refused as a whole,
// and in any other file every line of no known kind draws exactly one
// warning, and no other line does.

#include "fuzz_settings.h"
#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_DefinitionObjectReadCmd.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_PropertyDefinitionFile.h"
#include "zel_UcString.h"

#include <string>

namespace {

using File = zel_PropertyDefinitionFile;

std::string objFile()
{
    return fuzz::scratchFolder() + "/fuzz.obj";
}

class Counter : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override
    {
        if (std::wstring(text ? text : L"").find(m_unknown) != std::wstring::npos)
            ++unknownLines;
    }
    void showMessage(const wchar_t*) override { ++messages; }
    void reportFormatted(const wchar_t*, ...) override {}
    int unknownLines = 0;
    int messages = 0;

private:
    std::wstring m_unknown = zel_LangInterface::langStr(vc_String(L"W2002")).wstr();
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& scratch = fuzz::scratchFolder();
    fuzz::useGlobalSettings("PROJECT_PATH=" + scratch + "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(objFile(), data, size);

    // What the reader must do, worked out line by line beside it.
    int unknown = 0;
    bool refused = false;
    bool empty = false;
    {
        zel_FileReader reader(zel_UcString(objFile().c_str()));
        fuzz::require(reader.isOpen(), "the file just written cannot be read");
        std::wstring line = reader.readLine();
        empty = line.empty() && reader.eof();
        refused = !empty && !File::isVersionLine(File::splitWords(line));
        while (!empty && !refused && !reader.eof()) {
            line = reader.readLine();
            if (line.empty() && reader.eof())
                break;
            const File::Words words = File::splitWords(line);
            std::wstring joined;
            for (std::size_t i = 0; i < words.size(); ++i)
                joined += (i ? L";" : L"") + words[i];
            fuzz::require(joined == line, "the words of a line do not give the line back");
            const File::LineKind kind = File::kindOf(line, words);
            if (kind == File::LineKind::Type)
                fuzz::require(File::upper(File::word(words, 0)) == L"OBJECT", "a type line without OBJECT");
            if (kind == File::LineKind::Unknown)
                ++unknown;
        }
    }

    Counter counter;
    ow_GlobalContext::instance().setErrorManager(&counter);
    int result = 0;
    {
        zel_DefinitionObjectReadCmd command{vc_String(objFile().c_str())};
        result = command.run();
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
    fuzz::require(result == (refused ? 2 : 1), "the file's answer is wrong");
    fuzz::require(counter.unknownLines == (refused ? 0 : unknown), "unknown lines and warnings differ");
    fuzz::require(!refused || counter.messages == 1, "a refused file is not reported once");
    return 0;
}
