#include "zel_TreeFormatFile.h"

#include "ow_GlobalContext.h"
#include "vc_FileReader.h"
#include "vc_Split.h"
#include "win_file.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <algorithm>

namespace zel_TreeFormatFile_cpp {

// The code a three-part name gives for the running application.
std::wstring applicationCode(const std::string& applicationName)
{
    if (applicationName == "Halvard")
        return L"HLV";
    if (applicationName == "Kovel")
        return L"KOV";
    if (applicationName == "Voskare-Veltrin")
        return L"VEL";
    return L"";
}

// A UTF-16 file's unit that no pair completes reads as a surrogate code of
// its own, which no text can hold: written back (as UTF-8) it would be lost.
bool holdsSurrogate(const std::wstring& text)
{
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

// Says why the file is not read, through the registered error manager, and
// to the caller that asked for the reason.
void refuse(const vc_String& path, const wchar_t* key, std::wstring* refusal)
{
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    const std::wstring::size_type at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, path.wstr());
    else
        text += L" " + path.wstr();
    if (refusal != nullptr)
        *refusal = text;
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportWarning(text.c_str());
}

bool storable(const std::wstring& word)
{
    if (word.find_first_of(L";\r\n") != std::wstring::npos)
        return false;
    return word.empty() || !vc_FileReader::isCommentLine(vc_String(word));
}

}  // namespace zel_TreeFormatFile_cpp

namespace zel_TreeFormatFile {

std::wstring read(const vc_String& path)
{
    return read(path, nullptr);
}

std::wstring read(const vc_String& path, std::wstring* refusal)
{
    if (refusal != nullptr)
        refusal->clear();
    vc_FileReader reader;
    if (!reader.open(path))
        return L"";
    std::vector<std::wstring> words;
    std::wstring secondTypes;
    for (int position = 0; !reader.eof(); ++position) {
        const vc_String line = reader.getLine();
        // Comment lines too: whatever the file holds must survive a rewrite.
        if (zel_TreeFormatFile_cpp::holdsSurrogate(line.wstr())) {
            zel_TreeFormatFile_cpp::refuse(path, L"TEXT_TREEDEF_UNPAIRED", refusal);
            return L"";
        }
        if (!line.isEmpty() && vc_FileReader::isCommentLine(line))
            continue;
        const std::wstring text = line.wstr();
        switch (position) {
        case 0:
            words.push_back(text);
            words.push_back(L"SUB");
            break;
        case 3:
            secondTypes = text;
            words.push_back(text);
            break;
        case 4:
            words.push_back(secondTypes + L"," + text);
            break;
        default:
            words.push_back(text);
            break;
        }
    }
    std::wstring format;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            format += L';';
        format += words[i];
    }
    return format;
}

std::wstring forApplication(const std::wstring& format, const std::string& applicationName)
{
    using namespace zel_TreeFormatFile_cpp;
    const std::wstring::size_type end = format.find(L';');
    const std::wstring name = format.substr(0, end);
    const std::vector<std::wstring> parts = vc_split(name, L'@');
    if (parts.size() != 3)
        return format;
    const std::wstring code = applicationCode(applicationName);
    if (code.empty() || parts[1] != code)
        return L"";
    return parts[2] + (end == std::wstring::npos ? std::wstring() : format.substr(end));
}

std::wstring shownName(const std::wstring& storedName)
{
    const std::vector<std::wstring> parts = vc_split(storedName, L'@');
    return parts.size() == 3 ? parts[2] : storedName;
}

bool toLines(const std::vector<std::wstring>& words, std::vector<std::wstring>& lines)
{
    using namespace zel_TreeFormatFile_cpp;
    lines.clear();
    if (words.size() < 2 || words[1] != L"SUB")
        return false;
    for (const std::wstring& word : words)
        if (!storable(word))
            return false;
    lines.push_back(words[0]);
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (i != 5) {
            lines.push_back(words[i]);
            continue;
        }
        // Word 5 is read as position 3 (word 4), "," and position 4.
        const std::wstring front = words[4] + L",";
        if (words[5].compare(0, front.size(), front) != 0)
            return false;
        lines.push_back(words[5].substr(front.size()));
    }
    // A line of its own only reads as a comment when it is not empty: the
    // remainder of word 5 is checked too.
    for (const std::wstring& line : lines)
        if (!storable(line))
            return false;
    return true;
}

bool write(const vc_String& path, const std::vector<std::wstring>& words)
{
    std::vector<std::wstring> lines;
    if (!toLines(words, lines) || path.isEmpty())
        return false;
    // The comment lines of the file written over stay, after the
    // definition's lines: there they move no word.
    {
        vc_FileReader old;
        if (old.open(path))
            while (!old.eof()) {
                const vc_String line = old.getLine();
                if (!line.isEmpty() && vc_FileReader::isCommentLine(line))
                    lines.push_back(line.wstr());
            }
    }
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::wstring& line : lines)
        bytes += vc_String(line).copyAsUTF8() + "\r\n";
    return win::WriteFileAtomically(path.wstr(), bytes);
}

}  // namespace zel_TreeFormatFile
