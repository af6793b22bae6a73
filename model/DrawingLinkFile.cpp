#include "DrawingLinkFile.h"

#include "win_profile.h"

vc_String DrawingLinkFile::linkFilePath(const vc_String& drawingPath)
{
    return drawingPath + vc_String(L".ddf");
}

bool DrawingLinkFile::write(const vc_String& drawingPath, const vc_String& loid, const vc_String& database) const
{
    if (!m_fileData)
        return false;
    const std::wstring path = linkFilePath(drawingPath).asWChar();
    const bool loidWritten = win::WritePrivateProfileString(L"VSKR", L"LOID", loid.asWChar(), path);
    const bool databaseWritten = win::WritePrivateProfileString(L"VSKR", L"DB", database.asWChar(), path);
    return loidWritten || databaseWritten;
}
