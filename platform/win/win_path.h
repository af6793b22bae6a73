#pragma once
// Paths. The system builds paths the Windows way, with "\" (and sometimes a
// drive such as "c:"); on disk the separator is "/". This module is the one
// place that converts, so every other module takes either form.

#include <string>
#include <string_view>

namespace win {

// The path with every "\" turned into "/". A leading drive ("c:\x", "C:")
// becomes the folder configured for its letter (SetDriveFolder, else the
// process environment's VOSKARE_DRIVE_<LETTER>, e.g. VOSKARE_DRIVE_P=/srv/p);
// an unconfigured drive is dropped, which leaves the rest rooted at "/".
// Nothing else changes. docs/paths.md has the whole policy.
std::wstring ToNativePath(std::wstring_view path);

// The folder a drive letter stands for (native form, without a trailing
// "/"); an empty folder removes the mapping, so the letter is dropped again.
// Set at start-up or in tests; safe beside readers on other threads.
void SetDriveFolder(wchar_t letter, std::wstring_view folder);
// The configured folder of the letter; empty when it has none.
std::wstring DriveFolder(wchar_t letter);

// The native path of `path` when, once converted, it lies inside the folder
// `root` (or is the folder itself); empty otherwise. A relative path is taken
// relative to root. "." and ".." are resolved by their text first, then the
// deepest part that exists on disk is resolved through its links, so neither
// a ".." nor a symbolic link leads out of root. root itself must be given
// whole (absolute); an empty root confines nothing and gives empty.
std::wstring ConfinePath(std::wstring_view root, std::wstring_view path);
// Whether ConfinePath gives a path.
inline bool IsInsideFolder(std::wstring_view root, std::wstring_view path)
{
    return !ConfinePath(root, path).empty();
}
// The native path as the bytes the file system takes (UTF-8), and back.
std::string ToOsPath(std::wstring_view path);
std::wstring FromOsPath(std::string_view bytes);

// True for "\" and "/".
inline bool IsPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// dir and name with one "\" between them (none added when dir is empty or
// already ends with a separator; a separator at the start of name is dropped).
std::wstring JoinPath(std::wstring_view dir, std::wstring_view name);

// Splits as Windows' _wsplitpath: drive ("c:" or empty), directory with its
// trailing separator, file name without extension, extension with its ".".
// Either separator is accepted; each part keeps the separators it was given.
struct PathParts {
    std::wstring drive;
    std::wstring dir;
    std::wstring name;
    std::wstring ext;
};
PathParts SplitPath(std::wstring_view path);
// SplitPath's extension with "A" to "Z" lowered (other characters stay):
// ".DOCX" for "C:\\Reports\\Pump.DOCX" is ".docx". What the report engines
// compare with their known extensions.
std::wstring LowerExtension(std::wstring_view path);

// Upper-cases one character with the full Unicode mapping, whatever the
// process locale; Windows compares file, section and key names this way.
wchar_t UpperCaseChar(wchar_t c);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// The text in upper or lower case, character by character, with the same
// mapping, whatever the process locale (as vc_upper and vc_lower above).
std::wstring UpperCase(std::wstring text);
std::wstring LowerCase(std::wstring text);

// The native path of an existing file or folder whose name matches `path`
// but for letter case, found component by component (an exact match wins at
// every level; among several inexact ones the first in code-unit order).
// Empty when nothing matches.
std::wstring FindPathNoCase(std::wstring_view path);
// The file as it lies on disk: FindPathNoCase's answer, or the path itself
// when nothing matches (the suite names configuration files in its own
// letter case; the folder may hold them in any).
std::wstring PathOnDiskNoCase(std::wstring_view path);

}  // namespace win
