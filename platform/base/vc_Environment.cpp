#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "vc_TokenString.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "win_registry.h"
#include "win_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const wchar_t* const kGlobalSection = L"GLOBAL";
const wchar_t* const kDefaultSection = L"DEFAULT";

// Settings with a value of their own when nothing names them.
struct BuiltInDefault {
    const wchar_t* name;
    const wchar_t* value;
};
// Constant: read by other modules' static initialisers too.
constexpr BuiltInDefault kBuiltInDefaults[] = {
    {settings::DbaAccount.key(), settings::DbaAccount.defaultText()},
};

struct State {
    bool loaded = false;
    std::wstring iniFile;
    // Where it was looked for, found or not.
    std::wstring iniFileLookedFor;
    // Why the file there could not be read; empty when it was read or is missing.
    std::wstring iniFileProblem;
    win::Profile ini;
    std::wstring requestedSection;
    std::wstring section;
    // The user name the program set; the account name while unset.
    bool userNameSet = false;
    std::wstring userName;
};

std::mutex g_lock;
// Built on first use: other modules' static initialisers may read the
// environment before this file's own globals would exist. Never destroyed:
// objects that end at exit (the database manager closing its session) read
// the environment after every function-local static made later is gone.
State& theState()
{
    static State* state = new State;
    return *state;
}
// Set once the environment has been read, so that the hot accessors below
// need no lock afterwards.
std::atomic<bool> g_loaded{false};

// Read on every object release, so kept apart from the lock.
std::atomic<int> g_multiUser{0};
std::atomic<int> g_fastReleaseObjectCount{0};
std::atomic<int> g_releaseSysObjects{0};
std::atomic<bool> g_releaseObjectsDuringReport{false};

// What a setting's value is trimmed of: blanks, tabs and line ends.
constexpr std::wstring_view kSettingBlanks = L" \t\r\n";

std::wstring withoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && win::IsPathSeparator(path.back()))
        path.pop_back();
    return path;
}

// VOSKARE_INI when it is set, else voskare.ini in the user's configuration
// folder. A file named on purpose is the only one taken: when it is missing
// the program must say so, not carry on with another.
std::wstring iniFileLookedFor()
{
    std::wstring named;
    if (win::GetEnvironmentVariable(L"VOSKARE_INI", named) && !named.empty())
        return named;
    return win::UserConfigDirectory() + L"/voskare.ini";
}

bool iniLookup(const State& s, const std::wstring& name, std::wstring& value)
{
    return s.ini.GetString(s.section, name, value) || s.ini.GetString(kGlobalSection, name, value);
}

// Values set for the time of a scope (vc_EnvironmentScope), innermost last,
// by name; guarded by g_lock.
std::map<std::wstring, std::vector<std::wstring>>& scopedValues()
{
    static std::map<std::wstring, std::vector<std::wstring>> values;
    return values;
}

// The order of every configuration lookup: a value set for a scope, chosen
// section, [GLOBAL], process environment, built-in default.
std::wstring lookup(const State& s, const std::wstring& name)
{
    std::wstring value;
    if (name.empty())
        return value;
    if (auto scoped = scopedValues().find(name); scoped != scopedValues().end() && !scoped->second.empty())
        return scoped->second.back();
    if (iniLookup(s, name, value) || win::GetEnvironmentVariable(name, value))
        return value;
    for (const BuiltInDefault& d : kBuiltInDefaults)
        if (win::EqualsNoCase(name, d.name))
            return d.value;
    return {};
}

void chooseSection(State& s)
{
    std::wstring section = vc_trimmed(s.requestedSection, kSettingBlanks);
    if (section.empty())
        section = vc_trimmed(s.ini.GetString(settings::DefaultDomain.section(), settings::DefaultDomain.key(), L""),
                             kSettingBlanks);
    s.section = section.empty() ? kDefaultSection : section;

    g_multiUser = static_cast<int>(settings::MultiUser.reads(lookup(s, settings::MultiUser.key())));
    g_fastReleaseObjectCount =
        static_cast<int>(settings::FastReleaseObjectCount.reads(lookup(s, settings::FastReleaseObjectCount.key())));
    g_releaseSysObjects =
        static_cast<int>(settings::ReleaseSysObjects.reads(lookup(s, settings::ReleaseSysObjects.key())));
    g_releaseObjectsDuringReport =
        settings::ReleaseObjectsDuringReport.reads(lookup(s, settings::ReleaseObjectsDuringReport.key()));
}

void load(State& s)
{
    s.iniFileLookedFor = iniFileLookedFor();
    s.iniFile.clear();
    s.iniFileProblem.clear();
    s.ini = win::Profile();
    // A file that is there but cannot be read (too large, not the user's to
    // read, a folder of that name) is no INI file either, but the user must
    // be told what is wrong with it, not that it is missing.
    struct stat st {};
    if (::stat(win::ToOsPath(s.iniFileLookedFor).c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
        std::wstring why;
        if (s.ini.Load(s.iniFileLookedFor, &why))
            s.iniFile = s.iniFileLookedFor;
        else
            s.iniFileProblem = why.empty() ? s.iniFileLookedFor + L" cannot be read" : why;
    }
    chooseSection(s);
    s.loaded = true;
    g_loaded = true;
}

State& loaded()
{
    if (!theState().loaded)
        load(theState());
    return theState();
}

std::wstring setting(const vc_Setting& entry)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return lookup(loaded(), entry.key());
}

std::wstring rootPathOf(const State& s)
{
    std::wstring root = vc_trimmed(lookup(s, settings::RootPath.key()), kSettingBlanks);
    if (root.empty() && !s.iniFile.empty())
        root = win::ToNativePath(win::SplitPath(s.iniFile).dir);  // the INI file's folder
    return withoutTrailingSeparators(root);
}

std::wstring globalCfgPathOf(const State& s)
{
    std::wstring path = vc_trimmed(lookup(s, settings::GlobalCfgPath.key()), kSettingBlanks);
    if (path.empty()) {
        std::wstring root = rootPathOf(s);
        if (!root.empty())
            path = root + L"/config";
    }
    return withoutTrailingSeparators(path);
}

// The user's data folder for files the system writes when no project path is
// configured; made on first use so that nothing written there is lost.
std::wstring defaultProjectPath()
{
    std::wstring base;
    if (!win::GetEnvironmentVariable(L"XDG_DATA_HOME", base) || base.empty() || base.front() != L'/')
        base = win::GetHomeDirectory() + L"/.local/share";
    std::wstring path = withoutTrailingSeparators(base) + L"/voskare";
    win::CreateDirectories(path);
    return path;
}

bool privateFile(const std::wstring& path)
{
    struct stat st {};
    return ::stat(win::ToOsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0;
}

std::wstring dbaPasswordOf(const State& s)
{
    // A password file must be readable by its owner alone; any other is ignored.
    std::wstring file = vc_trimmed(lookup(s, settings::DbaPasswordFile.key()), kSettingBlanks);
    if (!file.empty()) {
        std::string bytes;
        if (!privateFile(file) || !win::ReadFileBytes(file, bytes))
            return {};
        std::wstring text = vc_String(bytes.c_str(), static_cast<int>(bytes.size())).wstr();
        return text.substr(0, text.find_first_of(L"\r\n"));
    }
    std::wstring value;
    if (win::GetEnvironmentVariable(settings::DbaPassword.key(), value))
        return value;
    // In the INI file only while that file is private to its owner: a shared
    // INI file must not carry the password in the clear.
    if (!s.iniFile.empty() && privateFile(s.iniFile) && iniLookup(s, settings::DbaPassword.key(), value))
        return value;
    return {};
}

}  // namespace

vc_String vc_Environment::voskareInitFile()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return loaded().iniFile;
}

vc_String vc_Environment::voskareInitFileLookedFor()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return vc_String(loaded().iniFileLookedFor);
}

vc_String vc_Environment::voskareInitFileProblem()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return vc_String(loaded().iniFileProblem);
}

void vc_Environment::setEnvSection(const vc_String& section)
{
    std::lock_guard<std::mutex> lock(g_lock);
    State& s = loaded();
    s.requestedSection = section.wstr();
    chooseSection(s);
}

vc_String vc_Environment::actualSection()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return loaded().section;
}

vc_String vc_Environment::getEnvironment(const vc_String& name)
{
    if (win::EqualsNoCase(name.wstr(), settings::DbaPassword.key()))
        return dbaPassword();
    std::lock_guard<std::mutex> lock(g_lock);
    return lookup(loaded(), name.wstr());
}

vc_String vc_Environment::getEntry(const vc_String& section, const vc_String& key)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return loaded().ini.GetString(section.wstr(), key.wstr(), L"");
}

std::vector<vc_String> vc_Environment::getAllSectionEntries(const vc_String& section)
{
    std::lock_guard<std::mutex> lock(g_lock);
    std::vector<vc_String> lines;
    for (const std::wstring& line : loaded().ini.SectionLines(section.wstr()))
        lines.emplace_back(line);
    return lines;
}

vc_String vc_Environment::getRegUserVar(const vc_String& section, const vc_String& key)
{
    std::wstring value;
    win::RegQueryString(section.wstr(), key.wstr(), value);
    return value;
}

bool vc_Environment::setRegUserVar(const vc_String& section, const vc_String& key, const vc_String& value)
{
    return win::RegSetString(section.wstr(), key.wstr(), value.wstr());
}

// The favourites are read from the per-user file at each call, like every
// per-user value, so that a list stored by another program counts at once.
vc_TokenString vc_Environment::getGraphicProperties(const vc_String& graphicType)
{
    return vc_TokenString(getEntry(vc_String(L"GRAPHIC_PROPERTIES"), graphicType), vc_String(L";"));
}

vc_String vc_Environment::getGraphicTypes()
{
    return vc_String(L"BLOCK;ASSIGNAREA;CONNECTION;MPLCONNECTION;OBJECT3DPIPE;LAYOUTGRAPHIC;VC3D_SEG4_CIRC;"
                     L"VC3D_ELBOW_CIRC;VC3D_BEND4_CIRC;VC3D_TJUNCTION_CIRC;VC3D_HOSE_CIRC;VC3D_JUNCTION_CIRC;"
                     L"VC3D_XJUNCTION_CIRC;VC3D_SEG6_CIRC;VC3D_Y_CIRC;VC3D_BEAM;VC3D_CAP_CIRC;VC3D_SEG2_CIRC;"
                     L"VC3D_ROUTE_CHAIN;VC3D_ROUTE_CROSS;VC3D_ROUTE_ELBOW;VC3D_ROUTE_JUNCTION;"
                     L"VC3D_ROUTE_ROTATED_TEE;VC3D_ROUTE_SEGMENT;VC3D_ROUTE_TEE;VC3D_SADDLE_CIRC;"
                     L"VC3D_TSADDLE_CIRC;VC3D_XSADDLE_CIRC;VC3D_BOX_RECT;VC3D_ELBOW_RECT;VC3D_SEG2_RECT;"
                     L"VC3D_SEG4_RECT;VC3D_SEG6_RECT;VC3D_TEE_RECT;VC3D_TRANSITION;VC3D_Y_RECT;VC3D_ARCTEE_RECT;"
                     L"VC3D_SECTION_BOX;VC3D_VARIANT");
}

vc_TokenString vc_Environment::getFavoritTypes()
{
    return vc_TokenString(getRegUserVar(L"ObjectManager", L"FAVORITTYPES"), vc_String(L","));
}

bool vc_Environment::setFavoritTypes(const vc_TokenString& types)
{
    vc_TokenString stored(vc_String(L""), vc_String(L","));
    for (int i = 0; i < types.wordNumber(); ++i) {
        const vc_String word = types.word(i);
        if (!word.isEmpty())
            stored.addWord(word);
    }
    return setRegUserVar(L"ObjectManager", L"FAVORITTYPES", stored);
}

bool vc_Environment::isFavoritType(const vc_String& type)
{
    return !type.isEmpty() && getFavoritTypes().hasWord(type);
}

bool vc_Environment::getRegLocalVar(const vc_String& key, const vc_String& name, vc_String& value)
{
    std::wstring text;
    const bool found = win::RegQueryLocalMachineString(key.wstr(), name.wstr(), text);
    value = text;
    return found;
}

namespace vc_Environment_cpp {
// The machine-wide values kept for the next writeRegGlobal; guarded by g_lock.
std::vector<std::pair<std::wstring, std::wstring>>& pendingMachineValues()
{
    static std::vector<std::pair<std::wstring, std::wstring>> values;
    return values;
}
}  // namespace vc_Environment_cpp

void vc_Environment::setRegVar(const vc_String& name, const vc_String& value)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto& values = vc_Environment_cpp::pendingMachineValues();
    for (auto& kept : values)
        if (kept.first == name.wstr()) {
            kept.second = value.wstr();
            return;
        }
    values.emplace_back(name.wstr(), value.wstr());
}

bool vc_Environment::writeRegGlobal()
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        values.swap(vc_Environment_cpp::pendingMachineValues());
    }
    return values.empty() || win::RegSetLocalMachineStrings(values);
}

vc_String vc_Environment::dwgViewer()
{
    return settings::DwgViewer.text();
}

vc_String vc_Environment::rootPath()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return rootPathOf(loaded());
}

vc_String vc_Environment::globalCfgPath()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return globalCfgPathOf(loaded());
}

vc_String vc_Environment::configPath()
{
    std::lock_guard<std::mutex> lock(g_lock);
    const State& s = loaded();
    std::wstring path = vc_trimmed(lookup(s, settings::ConfigPath.key()), kSettingBlanks);
    return path.empty() ? globalCfgPathOf(s) : withoutTrailingSeparators(path);
}

vc_String vc_Environment::prjPath()
{
    std::wstring path = vc_trimmed(setting(settings::PrjPath), kSettingBlanks);
    return path.empty() ? defaultProjectPath() : withoutTrailingSeparators(path);
}

vc_String vc_Environment::tempPath()
{
    std::wstring path = vc_trimmed(setting(settings::TempPath), kSettingBlanks);
    return withoutTrailingSeparators(path.empty() ? win::GetTempPath() : path);
}

vc_String vc_Environment::ownTempPath()
{
    const std::wstring configured = win::ToNativePath(tempPath().wstr());
    if (!configured.empty() && win::IsUsersOwnWritableFolder(configured))
        return vc_String(configured.c_str());
    return withoutTrailingSeparators(win::GetUserTempPath());
}

vc_String vc_Environment::catalogPath()
{
    std::wstring path = vc_trimmed(setting(settings::CatalogPath), kSettingBlanks);
    return path.empty() ? rootPath() : withoutTrailingSeparators(path);
}

vc_String vc_Environment::defaultPath()
{
    std::wstring path = vc_trimmed(setting(settings::DefaultPath), kSettingBlanks);
    return path.empty() ? globalCfgPath() : withoutTrailingSeparators(path);
}

vc_String vc_Environment::reportPath()
{
    std::wstring path = vc_trimmed(setting(settings::ReportPath), kSettingBlanks);
    return path.empty() ? vc_String((rootPath().wstr() + L"\\report").c_str()) : withoutTrailingSeparators(path);
}

vc_String vc_Environment::objectRtfPath()
{
    std::wstring path = vc_trimmed(setting(settings::ObjectRtfPath), kSettingBlanks);
    return path.empty() ? vc_String((globalCfgPath().wstr() + L"\\rtf").c_str()) : withoutTrailingSeparators(path);
}

vc_String vc_Environment::tempRTFFile(const vc_String& extension)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring folder = tempPath().wstr();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::wstring name = folder + L"\\vskr" + std::to_wstring(::getpid()) + L"_" +
                                  std::to_wstring(counter.fetch_add(1)) + extension.wstr();
        const std::string native = win::ToOsPath(name);
        const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return vc_String(name.c_str());
        }
        if (errno != EEXIST)
            break;
    }
    return vc_String();
}

vc_String vc_Environment::bibPath()
{
    return withoutTrailingSeparators(vc_trimmed(setting(settings::BibPath), kSettingBlanks));
}

vc_String vc_Environment::userName()
{
    {
        std::lock_guard<std::mutex> lock(g_lock);
        const State& s = theState();
        if (s.userNameSet)
            return s.userName;
    }
    return win::GetUserName();
}

void vc_Environment::setUserName(const vc_String& name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    State& s = theState();
    s.userName = name.wstr();
    s.userNameSet = true;
}

vc_String vc_Environment::computerName()
{
    return win::GetComputerName();
}

vc_String vc_Environment::language()
{
    std::wstring language = vc_trimmed(setting(settings::Language), kSettingBlanks);
    return language.empty() ? std::wstring(settings::Language.defaultText()) : language;
}

vc_MultiUserType vc_Environment::multiUser()
{
    if (!g_loaded.load()) {
        std::lock_guard<std::mutex> lock(g_lock);
        loaded();
    }
    return static_cast<vc_MultiUserType>(g_multiUser.load());
}

vc_MultiUserType vc_Environment::setMultiUser(vc_MultiUserType mode)
{
    const vc_MultiUserType previous = multiUser();
    g_multiUser.store(int(mode));
    return previous;
}

int vc_Environment::getUnitSystem()
{
    return vc_trimmed(setting(settings::UnitSystem), kSettingBlanks) == L"IMPERIAL" ? 1 : 0;
}

vc_String vc_Environment::sysdbName()
{
    return vc_trimmed(setting(settings::SysDb), kSettingBlanks);
}

int vc_Environment::useDatabase()
{
    return sysdbName().isEmpty() ? 0 : 1;
}

vc_String vc_Environment::articledbName()
{
    return vc_trimmed(setting(settings::ArtDb), kSettingBlanks);
}

vc_String vc_Environment::defaultdbName()
{
    return vc_trimmed(setting(settings::DefDb), kSettingBlanks);
}

vc_String vc_Environment::defaultHost()
{
    std::wstring host = vc_trimmed(setting(settings::DefaultHost), kSettingBlanks);
    return host.empty() ? win::GetHostName() : host;
}

vc_String vc_Environment::schemaFile()
{
    std::lock_guard<std::mutex> lock(g_lock);
    const State& s = loaded();
    std::wstring file = vc_trimmed(lookup(s, settings::SchemaFile.key()), kSettingBlanks);
    if (file.empty()) {
        std::wstring root = rootPathOf(s);
        if (!root.empty())
            file = root + L"/voskare.sch";
    }
    return file;
}

int vc_Environment::splitTypeMasters()
{
    // Looked up each time, so that a value set for a scope counts.
    std::lock_guard<std::mutex> lock(g_lock);
    return static_cast<int>(settings::SplitTypeMasters.reads(lookup(loaded(), settings::SplitTypeMasters.key())));
}

int vc_Environment::releaseSysObjects()
{
    multiUser();  // loads the environment when needed
    return g_releaseSysObjects.load();
}

int vc_Environment::fastReleaseObjectCount()
{
    multiUser();
    return g_fastReleaseObjectCount.load();
}

bool vc_Environment::releaseObjectsDuringReport()
{
    multiUser();
    return g_releaseObjectsDuringReport.load();
}

bool vc_Environment::changeKelvornCalculateToEditable()
{
    return settings::ChangeKelvornCalculateToEditable.reads(setting(settings::ChangeKelvornCalculateToEditable));
}

bool vc_Environment::isCalcAlways()
{
    return settings::CalcAlways.reads(setting(settings::CalcAlways));
}

bool vc_Environment::useCalcOnDemand()
{
    return settings::CalcOnDemand.reads(setting(settings::CalcOnDemand));
}

bool vc_Environment::isTarnel()
{
    return settings::Tarnel.reads(setting(settings::Tarnel));
}

bool vc_Environment::refreshOnReport()
{
    return settings::RefreshOnReport.reads(setting(settings::RefreshOnReport));
}

bool vc_Environment::viewstringOnDemand()
{
    return settings::ViewstringOnDemand.reads(setting(settings::ViewstringOnDemand));
}

namespace {
// -1 until the setting was read or the switch was set.
std::atomic<int> g_catalogueCheck{-1};
}  // namespace

bool vc_Environment::CvcActive()
{
    int state = g_catalogueCheck.load();
    if (state < 0) {
        int expected = -1;
        const int configured = settings::CvcActive.reads(setting(settings::CvcActive)) ? 1 : 0;
        g_catalogueCheck.compare_exchange_strong(expected, configured);
        state = g_catalogueCheck.load();
    }
    return state == 1;
}

bool vc_Environment::CvcActive(bool active)
{
    const bool previous = CvcActive();
    g_catalogueCheck.store(active ? 1 : 0);
    return previous;
}

vc_String vc_Environment::dbaAccount()
{
    return vc_trimmed(setting(settings::DbaAccount), kSettingBlanks);
}

vc_String vc_Environment::dbaPassword()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return dbaPasswordOf(loaded());
}

bool vc_Environment::isModuleActive(const vc_String&)
{
    return true;
}

std::vector<vc_String> vc_Environment::getFilesWithExtension(const vc_String& folder, const vc_String& extension)
{
    std::vector<vc_String> files;
    std::wstring wanted = extension.wstr();
    if (!wanted.empty() && wanted.front() == L'.')
        wanted.erase(0, 1);
    if (folder.isEmpty() || wanted.empty())
        return files;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder.wstr(), L"*"))) {
        if (entry.isDirectory)
            continue;
        size_t dot = entry.name.rfind(L'.');
        if (dot == std::wstring::npos || !win::EqualsNoCase(entry.name.substr(dot + 1), wanted))
            continue;
        files.emplace_back(win::JoinPath(folder.wstr(), entry.name));
    }
    return files;
}

std::vector<vc_String> vc_Environment::getMapFiles()
{
    std::vector<vc_String> files = getFilesWithExtension(globalCfgPath(), vc_String(L"map"));
    std::sort(files.begin(), files.end(), [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); });
    return files;
}

std::vector<vc_String> vc_Environment::getSolFiles()
{
    std::vector<vc_String> files = getFilesWithExtension(globalCfgPath(), vc_String(L"sol"));
    std::sort(files.begin(), files.end(), [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); });
    return files;
}

namespace vc_Environment_cpp {

std::vector<vc_String> configFilesWithExtension(const wchar_t* extension)
{
    const auto byName = [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); };
    const vc_String global = vc_Environment::globalCfgPath();
    const vc_String site = vc_Environment::configPath();
    std::vector<vc_String> files = vc_Environment::getFilesWithExtension(global, vc_String(extension));
    std::sort(files.begin(), files.end(), byName);
    if (site.wstr() != global.wstr()) {
        std::vector<vc_String> own = vc_Environment::getFilesWithExtension(site, vc_String(extension));
        std::sort(own.begin(), own.end(), byName);
        files.insert(files.end(), own.begin(), own.end());
    }
    return files;
}

}  // namespace vc_Environment_cpp

std::vector<vc_String> vc_Environment::getMnuFiles()
{
    return vc_Environment_cpp::configFilesWithExtension(L"mnu");
}

std::vector<vc_String> vc_Environment::getShpFiles()
{
    return vc_Environment_cpp::configFilesWithExtension(L"shp");
}

namespace vc_Environment_cpp {

void chkFilesBelow(const std::wstring& folder, int depth, std::vector<vc_String>& files)
{
    // A bound on the depth keeps a folder tree of any shape from running on.
    if (folder.empty() || depth > 16)
        return;
    std::vector<std::wstring> names;
    std::vector<std::wstring> folders;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*"))) {
        if (entry.isSymbolicLink || entry.name == L"." || entry.name == L"..")
            continue;
        if (entry.isDirectory) {
            folders.push_back(entry.name);
            continue;
        }
        const size_t dot = entry.name.rfind(L'.');
        if (dot != std::wstring::npos && win::EqualsNoCase(entry.name.substr(dot + 1), L"chk"))
            names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& name : names)
        files.emplace_back(win::JoinPath(folder, name));
    for (const std::wstring& sub : folders)
        chkFilesBelow(win::JoinPath(folder, sub), depth + 1, files);
}

}  // namespace vc_Environment_cpp

std::vector<vc_String> vc_Environment::getChkFiles()
{
    std::vector<vc_String> files;
    const vc_String global = globalCfgPath();
    const vc_String site = configPath();
    vc_Environment_cpp::chkFilesBelow(global.wstr(), 0, files);
    if (site.wstr() != global.wstr())
        vc_Environment_cpp::chkFilesBelow(site.wstr(), 0, files);
    return files;
}

std::vector<vc_String> vc_Environment::getTdfFiles()
{
    return vc_Environment_cpp::configFilesWithExtension(L"tdf");
}

std::vector<vc_String> vc_Environment::getFltFiles()
{
    return vc_Environment_cpp::configFilesWithExtension(L"flt");
}

std::vector<vc_String> vc_Environment::getCatFiles()
{
    std::vector<vc_String> files = vc_Environment_cpp::configFilesWithExtension(L"cac");
    const std::vector<vc_String> tables = vc_Environment_cpp::configFilesWithExtension(L"ctc");
    files.insert(files.end(), tables.begin(), tables.end());
    return files;
}

void vc_Environment::reload()
{
    std::lock_guard<std::mutex> lock(g_lock);
    theState().requestedSection.clear();
    theState().userNameSet = false;
    theState().userName.clear();
    load(theState());
    g_catalogueCheck.store(-1);
}

// --- values for the time of a scope -------------------------------------------------------------------------

vc_EnvironmentScope::vc_EnvironmentScope(const vc_String& name, const vc_String& value) : m_name(name.wstr())
{
    std::lock_guard<std::mutex> lock(g_lock);
    scopedValues()[m_name].push_back(value.wstr());
}

vc_EnvironmentScope::~vc_EnvironmentScope()
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto scoped = scopedValues().find(m_name);
    if (scoped == scopedValues().end())
        return;
    if (!scoped->second.empty())
        scoped->second.pop_back();
    if (scoped->second.empty())
        scopedValues().erase(scoped);
}

namespace vc_Environment_treefont_cpp {

const wchar_t* const kSystemFace = L"MS Shell Dlg";
const wchar_t* const kSection = L"Fonts";

struct Font {
    vc_String face;  // empty: the system font
    int points = 8;
    int bold = 0;
};

struct Fonts {
    std::mutex lock;
    bool loaded = false;
    Font tree;
    Font table;
    Font ui;
};

Fonts& fonts()
{
    static Fonts all;
    return all;
}

int numberOr(const vc_String& text, int fallback)
{
    const std::wstring& digits = text.wstr();
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
        return fallback;
    return std::stoi(digits);
}

Font readFont(const std::wstring& prefix)
{
    Font font;
    font.face = vc_Environment::getRegUserVar(kSection, prefix + L"_FACE");
    font.points = numberOr(vc_Environment::getRegUserVar(kSection, prefix + L"_SIZE"), font.points);
    font.bold = vc_Environment::getRegUserVar(kSection, prefix + L"_BOLD").wstr() == L"1" ? 1 : 0;
    return font;
}

// The fonts, read from the per-user values when not in hand; the caller
// holds the lock.
Fonts& loaded()
{
    Fonts& all = fonts();
    if (!all.loaded) {
        all.tree = readFont(L"TREE");
        all.table = readFont(L"TABLE");
        all.ui = readFont(L"UI");
        all.loaded = true;
    }
    return all;
}

vc_String faceOf(const Font& font)
{
    return font.face.isEmpty() ? vc_String(kSystemFace) : font.face;
}

void storeFace(Font& font, const std::wstring& prefix, const vc_String& face)
{
    font.face = face;
    vc_Environment::setRegUserVar(kSection, prefix + L"_FACE", face);
}

void storeSize(Font& font, const std::wstring& prefix, int points)
{
    font.points = points;
    vc_Environment::setRegUserVar(kSection, prefix + L"_SIZE", std::to_wstring(points));
}

void storeBold(Font& font, const std::wstring& prefix, int bold)
{
    font.bold = bold != 0 ? 1 : 0;
    vc_Environment::setRegUserVar(kSection, prefix + L"_BOLD", font.bold ? L"1" : L"0");
}

}  // namespace vc_Environment_treefont_cpp

vc_String vc_Environment::getTreeFont()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::faceOf(vc_Environment_treefont_cpp::loaded().tree);
}

int vc_Environment::getTreeFontSize()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().tree.points;
}

int vc_Environment::getTreeFontIsBold()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().tree.bold;
}

void vc_Environment::setTreeFont(const vc_String& face)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeFace(vc_Environment_treefont_cpp::loaded().tree, L"TREE", face);
}

void vc_Environment::setTreeFontSize(int points)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeSize(vc_Environment_treefont_cpp::loaded().tree, L"TREE", points);
}

void vc_Environment::setTreeFontIsBold(int bold)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeBold(vc_Environment_treefont_cpp::loaded().tree, L"TREE", bold);
}

// ===== transl =====

bool vc_Environment::getFontTreeSystem()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().tree.face.isEmpty();
}

bool vc_Environment::getFontTableSystem()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().table.face.isEmpty();
}

bool vc_Environment::getFontUiSystem()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().ui.face.isEmpty();
}

vc_String vc_Environment::getTableFont()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::faceOf(vc_Environment_treefont_cpp::loaded().table);
}

int vc_Environment::getTableFontSize()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().table.points;
}

int vc_Environment::getTableFontIsBold()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::loaded().table.bold;
}

void vc_Environment::setTableFont(const vc_String& face)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeFace(vc_Environment_treefont_cpp::loaded().table, L"TABLE", face);
}

void vc_Environment::setTableFontSize(int points)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeSize(vc_Environment_treefont_cpp::loaded().table, L"TABLE", points);
}

void vc_Environment::setTableFontIsBold(int bold)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeBold(vc_Environment_treefont_cpp::loaded().table, L"TABLE", bold);
}

vc_String vc_Environment::getUiFont()
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    return vc_Environment_treefont_cpp::faceOf(vc_Environment_treefont_cpp::loaded().ui);
}

void vc_Environment::setUiFont(const vc_String& face)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::storeFace(vc_Environment_treefont_cpp::loaded().ui, L"UI", face);
}

void vc_Environment::setFontInit(bool initialised)
{
    std::lock_guard<std::mutex> guard(vc_Environment_treefont_cpp::fonts().lock);
    vc_Environment_treefont_cpp::fonts().loaded = initialised;
}
