#include "win_registry.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "win_system.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win {

namespace {
// Holds the per-user lock file locked for the life of the object. Readers
// take it shared, writers exclusive; a failure to lock (say, a read-only
// folder) leaves the operation to go on unlocked.
class FileLock {
public:
    FileLock(const std::wstring& path, bool exclusive)
    {
        m_fd = ::open(ToOsPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

std::wstring lockPath(const std::wstring& file)
{
    return file + L".lock";
}

// Reads, changes and writes the file under the exclusive lock.
template <typename Change>
bool update(Change change)
{
    const std::wstring dir = UserConfigDirectory();
    if (!CreateDirectories(dir))
        return false;
    const std::wstring file = RegistryFilePath();
    FileLock lock(lockPath(file), true);
    Profile profile;
    if (!profile.Load(file) && PathExists(file))
        return false;  // present but unreadable: writing would lose its values
    if (!change(profile))
        return false;
    // The values are the user's own business: readable by the user alone.
    return profile.Save(file, 0600);
}
}

std::wstring UserConfigDirectory()
{
    std::wstring base;
    if (!GetEnvironmentVariable(L"XDG_CONFIG_HOME", base) || base.empty() || base.front() != L'/')
        base = GetHomeDirectory() + L"/.config";
    while (base.size() > 1 && base.back() == L'/')
        base.pop_back();
    return base + L"/voskare";
}

std::wstring RegistryFilePath()
{
    return UserConfigDirectory() + L"/registry.ini";
}

bool RegQueryString(std::wstring_view section, std::wstring_view name, std::wstring& value)
{
    const std::wstring file = RegistryFilePath();
    value.clear();
    if (!PathExists(file))
        return false;
    FileLock lock(lockPath(file), false);
    Profile profile;
    profile.Load(file);
    return profile.GetString(section, name, value);
}

bool RegSetString(std::wstring_view section, std::wstring_view name, std::wstring_view value)
{
    return update([&](Profile& profile) { return profile.SetString(section, name, value); });
}

bool RegQueryInt(std::wstring_view section, std::wstring_view name, int& value)
{
    std::wstring text;
    if (!RegQueryString(section, name, text) || text.empty())
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    long long parsed = std::wcstoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != L'\0' || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool RegSetInt(std::wstring_view section, std::wstring_view name, int value)
{
    return RegSetString(section, name, std::to_wstring(value));
}

bool RegDeleteValue(std::wstring_view section, std::wstring_view name)
{
    const std::wstring file = RegistryFilePath();
    if (!PathExists(file))
        return false;
    return update([&](Profile& profile) { return profile.DeleteKey(section, name); });
}

bool RegQueryLocalMachineString(std::wstring_view key, std::wstring_view name, std::wstring& value)
{
    value.clear();
    if (!EqualsNoCase(key, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"))
        return false;
    Profile profile;
    if (!profile.Load(LocalMachineEnvironmentFile()))
        return false;
    return profile.GetString(L"", name, value);
}

std::wstring LocalMachineEnvironmentFile()
{
    std::wstring file;
    if (!GetEnvironmentVariable(L"VOSKARE_SYSTEM_ENVIRONMENT", file) || file.empty())
        file = L"/etc/environment";
    return file;
}

bool RegSetLocalMachineStrings(const std::vector<std::pair<std::wstring, std::wstring>>& values)
{
    const std::wstring file = LocalMachineEnvironmentFile();
    FileLock lock(lockPath(file), true);
    Profile profile;
    if (!profile.Load(file) && PathExists(file))
        return false;  // present but unreadable: writing would lose its values
    for (const auto& [name, value] : values) {
        if (value.empty())
            profile.DeleteKey(L"", name);
        else if (!profile.SetString(L"", name, value))
            return false;
    }
    // Everybody's programs read the machine's environment.
    return profile.Save(file, 0644);
}

} // namespace win
