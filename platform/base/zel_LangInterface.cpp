#include "zel_LangInterface.h"

#include "vc_Text.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_module.h"
#include "win_path.h"
#include "win_system.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// The largest language file read (the suite's own are well under 1 MB).
constexpr uint64_t kMaxLanguageFileBytes = 16ull << 20;

struct Texts {
    std::shared_mutex lock;
    std::unordered_map<std::wstring, std::wstring> texts;
    // second key -> first key, as addStr linked them
    std::unordered_map<std::wstring, std::wstring> links;
    std::wstring language;
};

// Built on first use and never destroyed: texts are still asked for while
// other objects are torn down at exit.
Texts& store()
{
    static Texts* s = new Texts;
    return *s;
}

// The key whose text a key yields, following links. Links never form a
// cycle (addStr refuses those), but a bound keeps a damaged table harmless.
const std::wstring& resolve(const Texts& s, const std::wstring& key)
{
    const std::wstring* k = &key;
    for (int hops = 0; hops < 64; ++hops) {
        const auto it = s.links.find(*k);
        if (it == s.links.end())
            break;
        k = &it->second;
    }
    return *k;
}

std::wstring unescape(const std::wstring& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\\' && i + 1 < s.size()) {
            if (s[i + 1] == L'n') {
                out.push_back(L'\n');
                ++i;
                continue;
            }
            if (s[i + 1] == L'\\') {
                out.push_back(L'\\');
                ++i;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Parses a language file's bytes; malformed lines are listed in problems.
std::unordered_map<std::wstring, std::wstring> parse(const std::string& bytes, std::wstring& problems)
{
    std::unordered_map<std::wstring, std::wstring> texts;
    std::size_t pos = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    int lineNo = 0;
    while (pos <= bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        std::string raw = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::wstring line = win::utf8ToWide(raw);
        const std::wstring content = vc_trimmed(line, L" \t");
        if (content.empty() || content[0] == L'#' || content[0] == L';')
            continue;
        const std::size_t eq = line.find(L'=');
        const std::wstring key = eq == std::wstring::npos ? std::wstring() : vc_trimmed(line.substr(0, eq), L" \t");
        if (key.empty()) {
            if (!problems.empty())
                problems += L"; ";
            problems +=
                L"line " + std::to_wstring(lineNo) + (eq == std::wstring::npos ? L": no '='" : L": no key before '='");
            continue;
        }
        texts[key] = unescape(line.substr(eq + 1));
    }
    return texts;
}

bool readFile(const std::wstring& path, std::string& bytes, std::wstring& problem)
{
    std::wstring native = win::FindPathNoCase(path);
    if (native.empty())
        native = win::ToNativePath(path);
    // A regular file of at most the limit: a FIFO or a device is refused, not
    // waited for or read without end.
    std::wstring why;
    if (!win::ReadFileBytes(native, bytes, kMaxLanguageFileBytes, &why)) {
        problem = L"the language file " + why;
        return false;
    }
    return true;
}

bool load(const std::wstring& path, const std::wstring& language, vc_String* error)
{
    std::string bytes;
    std::wstring problems;
    if (!readFile(path, bytes, problems)) {
        if (error)
            *error = vc_String(problems);
        return false;
    }
    auto texts = parse(bytes, problems);
    {
        Texts& s = store();
        std::unique_lock guard(s.lock);
        s.texts.swap(texts);
        s.language = language;
    }
    if (error)
        *error = vc_String(problems);
    return true;
}

}  // namespace

vc_String zel_LangInterface::langStr(const vc_String& key)
{
    Texts& s = store();
    std::shared_lock guard(s.lock);
    const std::wstring& k = resolve(s, key.wstr());
    const auto it = s.texts.find(k);
    return vc_String(it != s.texts.end() ? it->second : k);
}

vc_String zel_LangInterface::similarStr(const vc_String& key)
{
    Texts& s = store();
    std::shared_lock guard(s.lock);
    const std::wstring& own = key.wstr();
    const std::wstring& linked = resolve(s, own);
    if (const auto it = s.texts.find(linked); it != s.texts.end())
        return vc_String(it->second);
    if (linked != own)
        return vc_String(linked);  // as langStr: the key it is linked to
    // Rarely asked (a name without a text of its own), so a walk over the
    // keys beats keeping a second index of every text.
    const std::wstring wanted = vc_upper(own);
    const std::wstring* nearest = nullptr;
    const auto consider = [&](const std::wstring& candidate) {
        if ((nearest == nullptr || candidate < *nearest) && vc_upper(candidate) == wanted &&
            s.texts.count(resolve(s, candidate)) != 0)
            nearest = &candidate;
    };
    for (const auto& [candidate, text] : s.texts)
        consider(candidate);
    for (const auto& [candidate, first] : s.links)
        consider(candidate);
    return vc_String(nearest != nullptr ? s.texts.find(resolve(s, *nearest))->second : own);
}

void zel_LangInterface::addStr(const vc_String& firstKey, const vc_String& secondKey)
{
    Texts& s = store();
    std::unique_lock guard(s.lock);
    // When the first key already yields the second key's text (directly or
    // through earlier links), linking back would make a cycle; the second key
    // then yields the first key's text already.
    if (resolve(s, firstKey.wstr()) == secondKey.wstr())
        return;
    s.links[secondKey.wstr()] = firstKey.wstr();
}

bool zel_LangInterface::loadLanguage(const vc_String& folder, const vc_String& language, vc_String* error)
{
    const std::wstring path = win::JoinPath(folder.wstr(), language.wstr() + L".lng");
    return load(path, language.wstr(), error);
}

bool zel_LangInterface::loadFile(const vc_String& path, vc_String* error)
{
    // The language is the file's name without folder and extension.
    const win::PathParts parts = win::SplitPath(path.wstr());
    return load(path.wstr(), parts.name, error);
}

vc_String zel_LangInterface::installedFolder()
{
    std::wstring folder;
    if (win::GetEnvironmentVariable(L"VOSKARE_LANG_DIR", folder) && !folder.empty())
        return vc_String(folder);
    const std::wstring program = win::GetModuleFileName();
    if (program.empty())
        return vc_String();
    const std::wstring bin = win::SplitPath(program).dir;
    return vc_String(win::JoinPath(win::JoinPath(bin, L".."), L"share/voskare/lang"));
}

bool zel_LangInterface::loadInstalled(const vc_String& language, vc_String* error)
{
    const vc_String folder = installedFolder();
    if (folder.isEmpty()) {
        if (error)
            *error = vc_String(L"the folder of the language files is not known");
        return false;
    }
    vc_String why;
    if (loadLanguage(folder, language, &why)) {
        if (error)
            *error = why;
        return true;
    }
    // A language without texts of its own shows the English ones rather
    // than bare keys.
    if (language.wstr() != L"ENGLISH" && loadLanguage(folder, vc_String(L"ENGLISH"), error))
        return true;
    if (error)
        *error = why;
    return false;
}

vc_String zel_LangInterface::language()
{
    Texts& s = store();
    std::shared_lock guard(s.lock);
    return vc_String(s.language);
}

void zel_LangInterface::clear()
{
    Texts& s = store();
    std::unique_lock guard(s.lock);
    s.texts.clear();
    s.links.clear();
    s.language.clear();
}
