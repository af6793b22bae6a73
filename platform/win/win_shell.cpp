#include "win_shell.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "win_system.h"

#include <fnmatch.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace win {

namespace {

constexpr intptr_t kFound = 33;

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
std::string baseFolder(const wchar_t* variable, const char* homeDefault)
{
    std::wstring value;
    if (GetEnvironmentVariable(variable, value) && !value.empty() && value[0] == L'/')
        return wideToUtf8(value);
    return wideToUtf8(GetHomeDirectory()) + "/" + homeDefault;
}

// An XDG folder list: the variable's absolute entries, else the default.
std::vector<std::string> folderList(const wchar_t* variable, const char* defaults)
{
    std::wstring value;
    std::string text =
        GetEnvironmentVariable(variable, value) && !value.empty() ? wideToUtf8(value) : std::string(defaults);
    std::vector<std::string> folders;
    std::istringstream in(text);
    for (std::string folder; std::getline(in, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
    return folders;
}

std::vector<std::string> dataFolders()
{
    std::vector<std::string> folders{baseFolder(L"XDG_DATA_HOME", ".local/share")};
    for (const std::string& folder : folderList(L"XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(folder);
    return folders;
}

std::vector<std::string> applicationFolders()
{
    std::vector<std::string> folders;
    for (const std::string& folder : dataFolders())
        folders.push_back(folder + "/applications");
    return folders;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// --- the MIME type of a document name ----------------------------------------------------------

struct GlobMatch {
    std::string type;
    int weight = -1;
    size_t length = 0;
};

void consider(GlobMatch& best, const std::string& type, int weight, const std::string& glob, bool caseSensitive,
              const std::string& name)
{
    const int flags = caseSensitive ? 0 : FNM_CASEFOLD;
    if (::fnmatch(glob.c_str(), name.c_str(), flags) != 0)
        return;
    if (weight > best.weight || (weight == best.weight && glob.size() > best.length))
        best = {type, weight, glob.size()};
}

// "weight:type:glob[:flags]" lines (globs2) or "type:glob" lines (globs).
bool readGlobs(const std::string& file, bool withWeights, const std::string& name, GlobMatch& best)
{
    std::ifstream in(file);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ':');)
            fields.push_back(field);
        if (withWeights && fields.size() >= 3) {
            const bool caseSensitive = fields.size() >= 4 && fields[3].find("cs") != std::string::npos;
            consider(best, fields[1], std::atoi(fields[0].c_str()), fields[2], caseSensitive, name);
        } else if (!withWeights && fields.size() >= 2) {
            consider(best, fields[0], 50, fields[1], false, name);
        }
    }
    return true;
}

// "type ext ext ..." lines of /etc/mime.types.
std::string typeFromMimeTypes(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    const std::string extension = lowerAscii(name.substr(dot + 1));
    std::ifstream in("/etc/mime.types");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string type;
        words >> type;
        for (std::string word; words >> word;)
            if (lowerAscii(word) == extension)
                return type;
    }
    return {};
}

std::string mimeTypeOf(const std::string& name)
{
    GlobMatch best;
    for (const std::string& folder : dataFolders())
        if (!readGlobs(folder + "/mime/globs2", true, name, best))
            readGlobs(folder + "/mime/globs", false, name, best);
    return best.weight >= 0 ? best.type : typeFromMimeTypes(name);
}

// --- the application of a type ---------------------------------------------------------------

// The desktop-file ids a list file names for the type, in its order.
std::vector<std::string> listedApplications(const std::string& file, const wchar_t* section, const std::string& type)
{
    std::vector<std::string> ids;
    Profile profile;
    if (!profile.Load(utf8ToWide(file)))
        return ids;
    std::wstring value;
    if (!profile.GetString(section, utf8ToWide(type), value))
        return ids;
    std::istringstream in(wideToUtf8(value));
    for (std::string id; std::getline(in, id, ';');)
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

std::vector<std::string> candidateApplications(const std::string& type)
{
    std::vector<std::string> listFolders{baseFolder(L"XDG_CONFIG_HOME", ".config")};
    for (const std::string& folder : folderList(L"XDG_CONFIG_DIRS", "/etc/xdg"))
        listFolders.push_back(folder);
    for (const std::string& folder : applicationFolders())
        listFolders.push_back(folder);

    std::vector<std::string> ids;
    const auto add = [&ids](const std::vector<std::string>& more) { ids.insert(ids.end(), more.begin(), more.end()); };
    for (const std::string& folder : listFolders)
        add(listedApplications(folder + "/mimeapps.list", L"Default Applications", type));
    for (const std::string& folder : applicationFolders())
        add(listedApplications(folder + "/defaults.list", L"Default Applications", type));
    for (const std::string& folder : applicationFolders())
        add(listedApplications(folder + "/mimeinfo.cache", L"MIME Cache", type));
    return ids;
}

bool isExecutableFile(const std::string& path)
{
    return FileExists(utf8ToWide(path)) && ::access(path.c_str(), X_OK) == 0;
}

// The program of an "Exec" line: its first word, unquoted, found in PATH
// when it names no folder.
std::string programOfExec(const std::string& exec)
{
    size_t i = exec.find_first_not_of(" \t");
    if (i == std::string::npos)
        return {};
    std::string word;
    if (exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            word += exec[i];
        }
    } else {
        word = exec.substr(i, exec.find_first_of(" \t", i) - i);
    }
    if (word.empty())
        return {};
    if (word.find('/') != std::string::npos)
        return isExecutableFile(word) ? word : std::string();
    std::wstring path;
    GetEnvironmentVariable(L"PATH", path);
    std::istringstream in(wideToUtf8(path));
    for (std::string folder; std::getline(in, folder, ':');) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + word;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::string programOfApplication(const std::string& id)
{
    for (const std::string& folder : applicationFolders()) {
        Profile desktop;
        if (!desktop.Load(utf8ToWide(folder + "/" + id)))
            continue;
        std::wstring exec;
        if (desktop.GetString(L"Desktop Entry", L"Exec", exec))
            return programOfExec(wideToUtf8(exec));
        return {};
    }
    return {};
}

}  // namespace

intptr_t FindExecutable(std::wstring_view document, std::wstring& program)
{
    if (!FileExists(document))
        return SE_ERR_FNF;
    const std::wstring native = ToNativePath(document);
    const std::string name = wideToUtf8(native.substr(native.rfind(L'/') + 1));
    const std::string type = mimeTypeOf(name);
    if (type.empty())
        return SE_ERR_NOASSOC;
    for (const std::string& id : candidateApplications(type)) {
        const std::string found = programOfApplication(id);
        if (!found.empty()) {
            program = FromOsPath(found);
            return kFound;
        }
    }
    return SE_ERR_NOASSOC;
}

}  // namespace win
