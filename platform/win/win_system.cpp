#include "win_system.h"

#include "win_codepage.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace win {

namespace {
// getenv and setenv are not safe against each other; every access made
// through this module goes under this lock.
std::mutex g_envLock;

bool validName(std::wstring_view name)
{
    return !name.empty() && name.find(L'=') == std::wstring_view::npos && name.find(L'\0') == std::wstring_view::npos;
}

std::string passwdField(bool wantHome)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result)
        return {};
    const char* field = wantHome ? result->pw_dir : result->pw_name;
    return field ? field : "";
}
}  // namespace

bool GetEnvironmentVariable(std::wstring_view name, std::wstring& value)
{
    value.clear();
    if (!validName(name))
        return false;
    std::string osName = wideToUtf8(name);
    std::lock_guard<std::mutex> lock(g_envLock);
    const char* text = std::getenv(osName.c_str());
    if (!text)
        return false;
    value = osBytesToWide(text);
    return true;
}

bool SetEnvironmentVariable(std::wstring_view name, std::wstring_view value)
{
    if (!validName(name) || value.find(L'\0') != std::wstring_view::npos)
        return false;
    std::string osName = wideToUtf8(name);
    std::string osValue = wideToOsBytes(value);
    std::lock_guard<std::mutex> lock(g_envLock);
    return ::setenv(osName.c_str(), osValue.c_str(), 1) == 0;
}

bool DeleteEnvironmentVariable(std::wstring_view name)
{
    if (!validName(name))
        return false;
    std::string osName = wideToUtf8(name);
    std::lock_guard<std::mutex> lock(g_envLock);
    return ::unsetenv(osName.c_str()) == 0;
}

namespace detail {
std::vector<std::string> EnvironmentEntries()
{
    std::vector<std::string> entries;
    std::lock_guard<std::mutex> lock(g_envLock);
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}
}  // namespace detail

std::vector<std::wstring> GetEnvironmentStrings()
{
    std::vector<std::wstring> entries;
    for (const std::string& entry : detail::EnvironmentEntries())
        entries.push_back(osBytesToWide(entry));
    return entries;
}

std::wstring GetComputerName()
{
    std::wstring name;
    if (GetEnvironmentVariable(L"COMPUTERNAME", name) && !name.empty())
        return name;
    return GetHostName();
}

std::wstring GetHostName()
{
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return utf8ToWide(buffer);
}

namespace {
// The account name of the effective user, read from the account database once
// per effective user and process: objects made in bulk each record it, and a
// look-up opens and scans the account files.
std::string accountName()
{
    static std::mutex guard;
    static bool known = false;
    static uid_t knownUid = 0;
    static std::string name;
    const uid_t uid = ::geteuid();
    std::lock_guard<std::mutex> lock(guard);
    if (!known || knownUid != uid) {
        name = passwdField(false);
        knownUid = uid;
        known = true;
    }
    return name;
}
}  // namespace

std::wstring GetUserName()
{
    std::string name = accountName();
    if (!name.empty())
        return utf8ToWide(name);
    std::wstring value;
    if (GetEnvironmentVariable(L"USER", value) && !value.empty())
        return value;
    GetEnvironmentVariable(L"LOGNAME", value);
    return value;
}

std::wstring GetHomeDirectory()
{
    std::wstring home;
    if (GetEnvironmentVariable(L"HOME", home) && !home.empty())
        return home;
    return osBytesToWide(passwdField(true));
}

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

}  // namespace win
