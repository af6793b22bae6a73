#pragma once
// The file utilities of the object model: folder creation, existence tests,
// the validity of a folder name and the creation of project folders with
// their permissions. Paths are built the Windows way ("\") and converted for
// the disk by the platform (win_path.h).

#include "vc_String.h"

#include <string>

// The folder and every missing parent: false for an empty path or when a file
// stands at the path; true when the folder exists afterwards.
bool createDirectoryPath(const vc_String& path);
// True when a file or folder is at the path.
bool fileExists(const vc_String& path);

class ow_FileUtil {
public:
    // False when the name holds / \ : * ? < > | or the double quotation mark,
    // or ends in a blank; true otherwise (also for an empty name).
    static bool isValidFolderName(const vc_String& name);
    // 0 nothing at the path, 1 a folder, -1 anything else.
    static int pathKind(const vc_String& path);
    // For each folder of the "|"-separated list (a trailing "\" dropped): a
    // missing folder is created with its parents, a file at the path is
    // skipped. The visibility and read-only lists hold the security
    // identifiers of each folder at the same position; this platform has no
    // access-control client, so they are not applied. True.
    static bool setFolderPermissions(const vc_String& folders, const vc_String& visibility,
                                     const vc_String& readOnly);
};

// Whether a name is one folder below its parent: not empty, not "." or "..",
// and without a path separator ("\" or "/").
bool isSingleFolderName(const std::wstring& name);
