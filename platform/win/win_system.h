#pragma once
// The process environment and the names of this computer, user and process.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// True when the variable is set (also to an empty text); value then holds it,
// else it is emptied. Values are taken as UTF-8.
bool GetEnvironmentVariable(std::wstring_view name, std::wstring& value);
// Sets the variable for this process and the programs it starts. False for an
// empty name or one that holds "=".
bool SetEnvironmentVariable(std::wstring_view name, std::wstring_view value);
// Removes the variable (Windows: SetEnvironmentVariable with no value).
bool DeleteEnvironmentVariable(std::wstring_view name);
// Every variable as a "NAME=value" entry, in the order the process keeps them
// (Windows: GetEnvironmentStrings).
std::vector<std::wstring> GetEnvironmentStrings();

namespace detail {
// The entries as the bytes the process keeps them, copied under the lock
// that guards every change made through this module; for starting programs.
std::vector<std::string> EnvironmentEntries();
}  // namespace detail

// This machine's name for recognising it: the variable COMPUTERNAME when it is
// set and not empty, else the host name.
std::wstring GetComputerName();
// The host name as the system reports it; empty when it cannot be read.
std::wstring GetHostName();
// The login name of the user running the process.
std::wstring GetUserName();
// The user's home folder ($HOME, else the account's home).
std::wstring GetHomeDirectory();
uint32_t GetCurrentProcessId();

}  // namespace win
