#pragma once
// The shell's file associations: which program opens a document.

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

// Windows' FindExecutable result codes below 33 that this module gives.
inline constexpr intptr_t SE_ERR_FNF = 2;       // the document does not exist
inline constexpr intptr_t SE_ERR_NOASSOC = 31;  // no program is associated with it

// Windows' FindExecutable: the program that opens the document. A result
// above 32 is success, and program then holds the program's path; otherwise
// program is left as it was.
//
// The association is the desktop's (the XDG rules): the document's MIME type
// by its name from the shared MIME globs ($XDG_DATA_HOME and $XDG_DATA_DIRS,
// "mime/globs2" or "mime/globs"; /etc/mime.types when they know the name
// not), then the type's default application from "mimeapps.list"
// ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the "applications" folders of
// the data folders), "defaults.list" and last "mimeinfo.cache"; the program
// is the first word of the application's "Exec" line, looked up in PATH when
// it names no folder.
intptr_t FindExecutable(std::wstring_view document, std::wstring& program);

}  // namespace win
