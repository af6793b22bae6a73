#include "DrawingLinkFile.h"

#include "win_file.h"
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
    return win::UpdatePrivateProfile(path, [&](win::Profile& profile) {
        // A new link file is written as Windows writes profile files, with CR LF line ends: the
        // profile keeps the line end of a file's first line for the lines it adds.
        if (!win::PathExists(path))
            profile.Parse("[VSKR]\r\n");
        const bool loidSet = profile.SetString(L"VSKR", L"LOID", loid.asWChar());
        const bool databaseSet = profile.SetString(L"VSKR", L"DB", database.asWChar());
        return loidSet || databaseSet;
    });
}
