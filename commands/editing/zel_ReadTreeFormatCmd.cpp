#include "zel_ReadTreeFormatCmd.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Split.h"
#include "zel_String.h"
#include "zel_UcTokenString.h"

#include <vector>

namespace zel_ReadTreeFormatCmd_cpp {

constexpr const wchar_t kWholeTree[] = L"WHOLETREE;SUB;PROJECT,STRUCTURE,COMPOSITE;;";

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

}  // namespace zel_ReadTreeFormatCmd_cpp

zel_ReadTreeFormatCmd::~zel_ReadTreeFormatCmd() = default;

std::wstring zel_ReadTreeFormatCmd::readFormat(const vc_String& path)
{
    vc_FileReader reader;
    if (!reader.open(path))
        return L"";
    std::vector<std::wstring> words;
    std::wstring secondTypes;
    for (int position = 0; !reader.eof(); ++position) {
        const vc_String line = reader.getLine();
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

std::wstring zel_ReadTreeFormatCmd::forApplication(const std::wstring& format, const std::string& applicationName)
{
    using namespace zel_ReadTreeFormatCmd_cpp;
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

int zel_ReadTreeFormatCmd::step()
{
    using namespace zel_ReadTreeFormatCmd_cpp;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.clearTreeDefinitions();
    const std::string application = ow_GlobalContext::instance().applicationName().asChar();
    bool any = false;
    for (const vc_String& path : vc_Environment::getTdfFiles()) {
        const std::wstring read = readFormat(path);
        if (read.empty())
            continue;
        const std::wstring used = forApplication(read, application);
        if (used.empty())
            continue;
        gui.addTreeDefinition(new zel_UcTokenString(used.c_str(), L";"));
        any = true;
    }
    if (!any)
        gui.addTreeDefinition(new zel_UcTokenString(kWholeTree, L";"));
    return 1;
}
