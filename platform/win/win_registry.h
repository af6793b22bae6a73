#pragma once
// Per-user values, the part of the Windows registry the system uses. They live
// in one INI-style file, "$XDG_CONFIG_HOME/voskare/registry.ini" (the default
// folder is "~/.config"), one section per registry section; values without a
// section stand before the first section line. The file is rewritten whole
// through a temporary file and a rename, under a lock shared with other
// processes of the same user, so neither a crash nor a second program loses
// values. Every read looks at the file afresh.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

// The per-user folder "$XDG_CONFIG_HOME/voskare" (or "~/.config/voskare"),
// native form, without a trailing "/". A relative XDG_CONFIG_HOME is ignored,
// as the XDG rules say.
std::wstring UserConfigDirectory();
// The file that holds the per-user values.
std::wstring RegistryFilePath();

// True when the value exists; value then holds it (else it is emptied).
bool RegQueryString(std::wstring_view section, std::wstring_view name, std::wstring& value);
// Creates the folder and file when needed. False when the value cannot be
// stored (see Profile::SetString for names that the file cannot hold).
bool RegSetString(std::wstring_view section, std::wstring_view name, std::wstring_view value);
// Integers are kept as decimal text. False when the value is missing or is
// not a whole decimal integer.
bool RegQueryInt(std::wstring_view section, std::wstring_view name, int& value);
bool RegSetInt(std::wstring_view section, std::wstring_view name, int value);
bool RegDeleteValue(std::wstring_view section, std::wstring_view name);

// The machine-wide part of the registry (HKEY_LOCAL_MACHINE), as far as the
// system reads it. The one key known here is the system environment,
// "SYSTEM\CurrentControlSet\Control\Session Manager\Environment": its values
// are the entries of the machine's environment file, /etc/environment (or
// the file that VOSKARE_SYSTEM_ENVIRONMENT names), "NAME=value" lines. Key
// and value names compare without letter case, as the registry's do. True
// when the value exists; value then holds it (else it is emptied).
bool RegQueryLocalMachineString(std::wstring_view key, std::wstring_view name, std::wstring& value);
// The machine environment file that the query above reads.
std::wstring LocalMachineEnvironmentFile();
// Writes the values into that file in one replacement (a value that is
// empty removes its entry; the other lines stay as they are). False, with
// the file unchanged, for a name or value that the file cannot hold (line
// breaks, "=" in a name) or when the file cannot be read or written.
bool RegSetLocalMachineStrings(const std::vector<std::pair<std::wstring, std::wstring>>& values);

}  // namespace win
