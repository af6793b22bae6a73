#include "giu_FileDialogUtil.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "ui_Core.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_file.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace giu_FileDialogUtil_cpp {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The core's file dialog on the dialog parent; false when cancelled.
bool runFileDialog(bool open, const std::wstring& title, const std::wstring& filter, const std::wstring& initialPath,
                   std::wstring& chosen)
{
    ui::FileChoice choice;
    choice.open = open;
    choice.title = title;
    choice.filter = filter;
    choice.initialPath = initialPath;
    VWindow* owner = giu_GuiContext::instance().dialogParent();
    return ui::Core::instance().chooseFile(owner != nullptr ? owner->topLevelWindow()->handle() : 0, choice, chosen);
}

// The extension a saved file gets from the filter's pair index (1-based):
// the part after "." of the pair's pattern, none for "*" or none at all.
std::wstring extensionOf(const std::wstring& filter, int index)
{
    const std::vector<std::wstring> words = vc_split(filter, L'|');
    const std::size_t at = static_cast<std::size_t>(2 * index - 1);
    if (index < 1 || at >= words.size())
        return {};
    const std::vector<std::wstring> parts = vc_split(words[at], L'.');
    if (parts.size() < 2 || parts[1].empty() || parts[1] == L"*")
        return {};
    return parts[1];
}

bool hasExtension(const std::wstring& path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1]))
            return false;
        if (path[i - 1] == L'.')
            return true;
    }
    return false;
}

}  // namespace giu_FileDialogUtil_cpp

using namespace giu_FileDialogUtil_cpp;

zel_UcString giu_FileDialogUtil::selectFile(const zel_UcString& title, const zel_UcString& filter,
                                            const zel_UcString& initialPath, int kind)
{
    const bool save = kind != kOpen && kind != kOpenExisting;
    const std::wstring filterText = filter.asWChar();
    std::wstring chosen;
    if (!runFileDialog(!save, title.asWChar(), filterText, initialPath.asWChar(), chosen))
        return zel_UcString();
    if (kind == kOpenExisting && !win::FileExists(chosen))
        return zel_UcString();
    // The dialog starts on the first pair and reports no other.
    const int filterIndex = filterText.empty() ? 0 : 1;
    if (save && !hasExtension(chosen) && filterIndex > 0) {
        const std::wstring extension = extensionOf(filterText, filterIndex);
        if (!extension.empty())
            chosen += L"." + extension;
    }
    return zel_UcString(chosen.c_str());
}

vc_TokenString giu_FileDialogUtil::selectFiles(const zel_UcString& title, const zel_UcString& filter,
                                               const zel_UcString& folder)
{
    std::wstring initial = folder.asWChar();
    initial += std::wstring(1, std::filesystem::path::preferred_separator) + L"*.*";
    std::wstring chosen;
    if (!runFileDialog(true, title.asWChar(), filter.asWChar(), initial, chosen))
        return vc_TokenString(vc_String(), vc_String(L" "));
    return vc_TokenString(vc_String(chosen), vc_String(L" "));
}

bool giu_FileDialogUtil::ensureDirectory(const zel_UcString& path, bool quiet)
{
    std::wstring directory = path.asWChar();
    if (!directory.empty() && win::DirectoryExists(directory)) {
        if (quiet)
            return true;
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return false;
        const vc_String caption = zel_LangInterface::langStr(L"TITLE_PATHEXIST");
        vc_String text = zel_LangInterface::langStr(L"YESNO_PATHEXIST");
        text += vc_String(directory);
        // The path is user data: passed without arguments, "%" signs and all.
        return view->askYesNo(false, caption.asWChar(), text.asWChar());
    }
    if (directory.empty())
        return false;
    if (!isSeparator(directory.back()))
        directory += std::filesystem::path::preferred_separator;
    return win::CreateDirectories(directory) && win::DirectoryExists(directory);
}

bool giu_FileDialogUtil::selectDirectory(const std::wstring& startPath, std::wstring& chosen)
{
    std::error_code failed;
    const std::filesystem::path remembered = std::filesystem::current_path(failed);
    std::size_t cut = startPath.size();
    while (cut > 0 && !isSeparator(startPath[cut - 1]))
        --cut;
    const std::wstring folder = cut > 0 ? startPath.substr(0, cut - 1) : std::wstring();
    if (!folder.empty())
        std::filesystem::current_path(folder, failed);
    const vc_String title = zel_LangInterface::langStr(L"TITLE_SELDIR");
    // Lists only folders and names without an extension.
    const bool confirmed = runFileDialog(true, title.wstr(), L"All Directories     |*. |", startPath, chosen);
    if (!remembered.empty())
        std::filesystem::current_path(remembered, failed);
    if (!confirmed)
        return false;
    // The chosen entry as a directory.
    if (chosen.empty() || !isSeparator(chosen.back()))
        chosen += std::filesystem::path::preferred_separator;
    return true;
}

zel_UcString giu_FileDialogUtil::selectDirectory(const zel_UcString& startPath)
{
    std::wstring chosen;
    if (!selectDirectory(std::wstring(startPath.asWChar()), chosen))
        return startPath;
    return zel_UcString(chosen.c_str());
}

zel_UcString giu_FileDialogUtil::chooseDirectory(const zel_UcString& startPath, bool selectFirst, bool quiet)
{
    std::wstring path = startPath.asWChar();
    if (selectFirst) {
        std::wstring chosen;
        if (selectDirectory(path, chosen))
            path = chosen;
    }
    while (!ensureDirectory(zel_UcString(path.c_str()), quiet)) {
        std::wstring chosen;
        // A cancelled choice would offer the same refused path again for
        // ever: it ends the offers.
        if (!selectDirectory(path, chosen))
            return zel_UcString();
        path = chosen;
    }
    return zel_UcString(path.c_str());
}
