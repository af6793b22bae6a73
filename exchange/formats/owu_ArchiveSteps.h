#pragma once
// The steps both forms of the project archiving share (owu_QbrArchiv.h):
// moving network entries below groups, finding and reading archive folders,
// extracting the database file and bringing the project files back.

#include "vc_String.h"
#include "vc_TokenString.h"

#include <functional>
#include <string>
#include <vector>

class zel_PropertyObject;

namespace owu_ArchiveSteps {

// The name of the archive group when the settings name none.
inline const wchar_t kDefaultArchiveGroup[] = L"Zum Archivieren";

// The request name up to its first "@" (all of it without one).
vc_String databasePart(const vc_String& name);
// The base name of the archive files: the database part itself, or with the
// customer naming its first L + 4 characters, L being the length of the last
// word of the upper-cased part split at ".PRJ_".
vc_String baseName(const vc_String& databasePart, bool customerNaming);
// Whether the name can stand as one folder below the archive path: not
// empty, no separator, not "." or "..".
bool isPlainFolderName(const vc_String& name);
// The temporary folder's file of the name.
vc_String tempFile(const wchar_t* name);
// The lines of a text file (UTF-8, "\r\n" or "\n"; a last line without its
// end counts); false when the file cannot be read.
bool readLines(const vc_String& path, std::vector<std::wstring>& lines);
// Trimmed of blanks, tabs and line ends at both ends.

bool isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except, const char* unit);
bool assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName, vc_String& errorText, const char* unit);
// Extracts the ZIP file without its folder names into the temporary folder;
// the database file is the first file. An archive holding two files of one
// name is refused (either could be the database file). On failure the reason
// and the entry it concerns go to the error file.
bool extractDatabaseFile(const vc_String& zipFile, vc_String& databaseFile, const char* unit);
bool readFirstLine(const vc_String& path, vc_String& line);
vc_String findProjectFilesFolder(const vc_String& archiveFolder);
// connected is called with the database name once it is connected.
bool adjustProjectFiles(const vc_String& archiveFolder, const vc_String& databaseName, const char* unit,
                        const std::function<void()>& connected);
bool needsProjectUpdate(const vc_TokenString& lastChange, const vc_String& zipFile);
// The error file's line of a language text: the text, "  ( ", the unit,
// " / ", the line and " )".
void writeError(const wchar_t* key, const char* unit, int line);

}  // namespace owu_ArchiveSteps
