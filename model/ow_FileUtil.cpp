// The object model's file utilities.

#include "ow_FileUtil.h"

#include "vc_TokenString.h"
#include "win_file.h"

#include <string>

bool createDirectoryPath(const vc_String& path)
{
    const std::wstring wide = path.wstr();
    if (wide.empty() || win::FileExists(wide))
        return false;
    return win::DirectoryExists(wide) || win::CreateDirectories(wide);
}

bool fileExists(const vc_String& path)
{
    return win::PathExists(path.wstr());
}

bool ow_FileUtil::isValidFolderName(const vc_String& name)
{
    const std::wstring wide = name.wstr();
    if (wide.find_first_of(L"/\\:*?<>|\"") != std::wstring::npos)
        return false;
    return wide.empty() || wide.back() != L' ';
}

int ow_FileUtil::pathKind(const vc_String& path)
{
    const std::wstring wide = path.wstr();
    if (win::DirectoryExists(wide))
        return 1;
    return win::PathExists(wide) ? -1 : 0;
}

bool ow_FileUtil::setFolderPermissions(const vc_String& folders, const vc_String& /*visibility*/,
                                       const vc_String& /*readOnly*/)
{
    const vc_TokenString list(folders, vc_String(L"|"));
    for (int i = 0; i < list.wordNumber(); ++i) {
        std::wstring folder = list.word(i).wstr();
        if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
            folder.pop_back();
        if (folder.empty() || win::FileExists(folder))
            continue;
        if (!win::DirectoryExists(folder))
            win::CreateDirectories(folder);
    }
    return true;
}

bool isSingleFolderName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring::npos;
}
