#include "win_profile.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace win {

namespace {
enum class Kind { Blank, Comment, Section, Entry, Malformed, BadSection };
enum class Encoding { Ansi, Utf8Mark, Utf16Mark };

struct Line {
    Kind kind = Kind::Blank;
    std::wstring text;   // the line as read or as last written
    std::wstring name;   // section name or key
    std::wstring value;  // entry value, quotes removed
    std::string raw;     // the bytes read, line end included; empty once the line is written
    std::wstring eol;    // the line's end: L"\r\n", L"\n", or empty for a last line without one
};

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring_view trim(std::wstring_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::wstring unquote(std::wstring_view v)
{
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::wstring(v);
}

Line classify(std::wstring text)
{
    Line line;
    std::wstring_view t = trim(text);
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == L';' || t.front() == L'#') {
        line.kind = Kind::Comment;
    } else if (t.front() == L'[') {
        size_t close = t.find(L']');
        if (close == std::wstring_view::npos) {
            line.kind = Kind::BadSection;
        } else {
            line.kind = Kind::Section;
            line.name = std::wstring(trim(t.substr(1, close - 1)));
        }
    } else {
        size_t eq = t.find(L'=');
        std::wstring_view key = eq == std::wstring_view::npos ? std::wstring_view() : trim(t.substr(0, eq));
        if (key.empty()) {
            line.kind = Kind::Malformed;
        } else {
            line.kind = Kind::Entry;
            line.name = std::wstring(key);
            line.value = unquote(trim(t.substr(eq + 1)));
        }
    }
    line.text = std::move(text);
    return line;
}

bool hasLineBreak(std::wstring_view s)
{
    return s.find_first_of(L"\r\n") != std::wstring_view::npos || s.find(L'\0') != std::wstring_view::npos;
}

bool validSection(std::wstring_view section)
{
    return !hasLineBreak(section) && section.find(L']') == std::wstring_view::npos &&
           trim(section).size() == section.size();
}

bool validKey(std::wstring_view key)
{
    return !key.empty() && !hasLineBreak(key) && key.find(L'=') == std::wstring_view::npos && key.front() != L'[' &&
           key.front() != L';' && key.front() != L'#' && trim(key).size() == key.size();
}

// The value as written to a line, so that reading the line gives it back:
// blanks at either end or quotes around it are protected by one more pair of quotes.
std::wstring encodeValue(std::wstring_view value)
{
    bool quoted =
        value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front();
    if (quoted || trim(value).size() != value.size())
        return L"\"" + std::wstring(value) + L"\"";
    return std::wstring(value);
}

// Parses a leading decimal integer as Windows' GetPrivateProfileInt does.
bool leadingInt(std::wstring_view text, int& out)
{
    text = trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9')
        return false;
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    out = static_cast<int>(value);
    return true;
}
}  // namespace

struct Profile::Data {
    std::vector<Line> lines;
    Encoding encoding = Encoding::Ansi;
    bool crlf = false;  // new lines end with CR LF (as the file's first line does)
    std::string mark;   // the byte-order mark read
    std::string tail;   // bytes after the last line that make no line (an odd byte of UTF-16)

    std::wstring decode(std::string_view bytes) const
    {
        switch (encoding) {
        case Encoding::Utf16Mark:
            return utf16leToWide(bytes);
        case Encoding::Utf8Mark:
            return utf8ToWide(bytes);
        case Encoding::Ansi:
            break;
        }
        return ansiToWide(bytes);
    }
    std::string encode(std::wstring_view text) const
    {
        switch (encoding) {
        case Encoding::Utf16Mark:
            return wideToUtf16le(text);
        case Encoding::Utf8Mark:
            return wideToUtf8(text);
        case Encoding::Ansi:
            break;
        }
        return wideToAnsi(text);
    }

    // Calls fn(index) for every line of the named section's blocks, entries
    // and everything else; the unnamed section is the lines before the first
    // section line.
    template <typename Fn>
    void forSection(std::wstring_view section, Fn fn) const
    {
        bool inside = section.empty();
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == Kind::Section) {
                inside = EqualsNoCase(line.name, section);
                continue;
            }
            if (line.kind == Kind::BadSection) {
                inside = false;
                continue;
            }
            if (inside && !fn(i))
                return;
        }
    }

    const Line* findEntry(std::wstring_view section, std::wstring_view key) const
    {
        const Line* found = nullptr;
        forSection(section, [&](size_t i) {
            if (lines[i].kind == Kind::Entry && EqualsNoCase(lines[i].name, key)) {
                found = &lines[i];
                return false;
            }
            return true;
        });
        return found;
    }

    size_t firstHeader(std::wstring_view section) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Section && EqualsNoCase(lines[i].name, section))
                return i;
        return lines.size();
    }
};

Profile::Profile() : m_data(std::make_unique<Data>()) {}
Profile::~Profile() = default;
Profile::Profile(const Profile& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
Profile& Profile::operator=(const Profile& other)
{
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}
Profile::Profile(Profile&& other) noexcept : m_data(std::make_unique<Data>())
{
    m_data.swap(other.m_data);
}
Profile& Profile::operator=(Profile&& other) noexcept
{
    m_data.swap(other.m_data);
    return *this;
}

bool Profile::Load(std::wstring_view path, std::wstring* why)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, kMaxProfileFileBytes, why)) {
        *m_data = Data();
        return false;
    }
    Parse(bytes);
    return true;
}

void Profile::Parse(std::string_view bytes)
{
    Data data;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        data.encoding = Encoding::Utf16Mark;
        data.mark = std::string(bytes.substr(0, 2));
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        data.encoding = Encoding::Utf8Mark;
        data.mark = std::string(bytes.substr(0, 3));
    }
    std::string_view body = bytes.substr(data.mark.size());
    // Lines are cut in the bytes, so that each keeps its bytes as read: a
    // line end is LF (the unit 0x000A in UTF-16), with the CR before it.
    const size_t unit = data.encoding == Encoding::Utf16Mark ? 2 : 1;
    if (unit == 2 && body.size() % 2 != 0) {
        data.tail = std::string(body.substr(body.size() - 1));
        body.remove_suffix(1);
    }
    bool firstEnd = true;
    size_t pos = 0;
    while (pos < body.size()) {
        size_t end = pos;
        while (end < body.size() && !(body[end] == '\n' && (unit == 1 || body[end + 1] == '\0')))
            end += unit;
        const size_t next = end < body.size() ? end + unit : body.size();
        std::wstring text = data.decode(body.substr(pos, end - pos));
        Line line;
        if (end < body.size()) {
            const bool cr = !text.empty() && text.back() == L'\r';
            if (cr)
                text.pop_back();
            line.eol = cr ? L"\r\n" : L"\n";
            if (firstEnd)
                data.crlf = cr;
            firstEnd = false;
        }
        std::wstring eol = std::move(line.eol);
        line = classify(std::move(text));
        line.eol = std::move(eol);
        line.raw = std::string(body.substr(pos, next - pos));
        data.lines.push_back(std::move(line));
        pos = next;
    }
    *m_data = std::move(data);
}

std::string Profile::Serialize() const
{
    const Data& d = *m_data;
    const std::wstring newEol = d.crlf ? L"\r\n" : L"\n";
    std::string out = d.mark;
    if (out.empty() && d.encoding == Encoding::Utf16Mark)
        out = "\xFF\xFE";
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const Line& line = d.lines[i];
        // A line nobody wrote keeps its bytes (and its code page, its line
        // end) exactly; a written line is encoded anew.
        if (!line.raw.empty())
            out += line.raw;
        else
            out += d.encode(line.text + line.eol);
        // Every line but the last ends with a line end, also a formerly last
        // line that had none.
        if (line.eol.empty() && i + 1 < d.lines.size())
            out += d.encode(newEol);
    }
    return out + d.tail;
}

bool Profile::Save(std::wstring_view path, unsigned newFileMode) const
{
    return WriteFileAtomically(path, Serialize(), newFileMode);
}

bool Profile::GetString(std::wstring_view section, std::wstring_view key, std::wstring& value) const
{
    const Line* line = m_data->findEntry(section, key);
    if (!line) {
        value.clear();
        return false;
    }
    value = line->value;
    return true;
}

std::wstring Profile::GetString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue) const
{
    const Line* line = m_data->findEntry(section, key);
    return line ? line->value : std::wstring(defaultValue);
}

int Profile::GetInt(std::wstring_view section, std::wstring_view key, int defaultValue) const
{
    const Line* line = m_data->findEntry(section, key);
    int value = 0;
    return line && leadingInt(line->value, value) ? value : defaultValue;
}

bool Profile::SetString(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    if (!validSection(section) || !validKey(key) || hasLineBreak(value))
        return false;
    auto& lines = m_data->lines;
    const std::wstring newEol = m_data->crlf ? L"\r\n" : L"\n";
    Line* existing = const_cast<Line*>(m_data->findEntry(section, key));
    if (existing) {
        std::wstring eol = existing->eol;
        *existing = classify(existing->name + L"=" + encodeValue(value));
        existing->eol = std::move(eol);
        return true;
    }
    auto fresh = [&](std::wstring text) {
        Line line = classify(std::move(text));
        line.eol = newEol;
        return line;
    };
    Line entry = fresh(std::wstring(key) + L"=" + encodeValue(value));

    // After the last non-blank line of the section's first block.
    size_t start;
    if (section.empty()) {
        start = 0;
    } else {
        start = m_data->firstHeader(section);
        if (start == lines.size()) {
            if (!lines.empty() && lines.back().kind != Kind::Blank)
                lines.push_back(fresh(L""));
            lines.push_back(fresh(L"[" + std::wstring(section) + L"]"));
            lines.push_back(std::move(entry));
            return true;
        }
        ++start;
    }
    size_t end = start;
    while (end < lines.size() && lines[end].kind != Kind::Section && lines[end].kind != Kind::BadSection)
        ++end;
    size_t insertAt = end;
    while (insertAt > start && lines[insertAt - 1].kind == Kind::Blank)
        --insertAt;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    return true;
}

bool Profile::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    std::vector<size_t> doomed;
    m_data->forSection(section, [&](size_t i) {
        if (m_data->lines[i].kind == Kind::Entry && EqualsNoCase(m_data->lines[i].name, key))
            doomed.push_back(i);
        return true;
    });
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        m_data->lines.erase(m_data->lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return !doomed.empty();
}

bool Profile::DeleteSection(std::wstring_view section)
{
    auto& lines = m_data->lines;
    std::vector<Line> kept;
    bool inside = section.empty();
    bool removed = false;
    for (Line& line : lines) {
        if (line.kind == Kind::Section) {
            inside = EqualsNoCase(line.name, section);
            if (inside) {
                removed = true;
                continue;
            }
        } else if (line.kind == Kind::BadSection) {
            inside = false;
        } else if (inside) {
            // The unnamed section has no line of its own; only its entries go.
            if (!section.empty() || line.kind == Kind::Entry) {
                removed = removed || line.kind == Kind::Entry;
                continue;
            }
        }
        kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    return removed;
}

bool Profile::HasSection(std::wstring_view section) const
{
    return m_data->firstHeader(section) != m_data->lines.size();
}

std::vector<std::wstring> Profile::SectionNames() const
{
    std::vector<std::wstring> names;
    for (const Line& line : m_data->lines) {
        if (line.kind != Kind::Section)
            continue;
        bool seen = false;
        for (const std::wstring& name : names)
            seen = seen || EqualsNoCase(name, line.name);
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

std::vector<ProfileEntry> Profile::SectionEntries(std::wstring_view section) const
{
    std::vector<ProfileEntry> entries;
    m_data->forSection(section, [&](size_t i) {
        const Line& line = m_data->lines[i];
        if (line.kind == Kind::Entry)
            entries.emplace_back(line.name, line.value);
        return true;
    });
    return entries;
}

std::vector<std::wstring> Profile::SectionLines(std::wstring_view section) const
{
    std::vector<std::wstring> lines;
    m_data->forSection(section, [&](size_t i) {
        const Line& line = m_data->lines[i];
        const std::wstring_view t = trim(line.text);
        if (t.empty() || t.front() == L';')
            return true;
        const size_t eq = t.find(L'=');
        if (eq == std::wstring_view::npos)
            lines.emplace_back(t);
        else
            lines.push_back(std::wstring(trim(t.substr(0, eq))) + L"=" + std::wstring(trim(t.substr(eq + 1))));
        return true;
    });
    return lines;
}

int Profile::SectionNames(std::vector<std::wstring>& names, std::size_t size) const
{
    names.clear();
    if (size < 2)
        return 0;
    std::size_t used = 0;
    for (std::wstring& name : SectionNames()) {
        if (used + name.size() + 1 > size - 1)
            return int(size - 2);
        used += name.size() + 1;
        names.push_back(std::move(name));
    }
    return int(used);
}

int Profile::SectionLines(std::wstring_view section, std::vector<std::wstring>& lines, std::size_t size) const
{
    lines.clear();
    if (size < 2)
        return 0;
    std::size_t used = 0;
    bool cut = false;
    for (std::wstring& line : SectionLines(section)) {
        if (used + line.size() + 1 > size - 2) {
            cut = true;
            break;
        }
        used += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return (cut || used >= size - 2) ? int(size - 2) : int(used);
}

std::wstring GetPrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view defaultValue,
                                     std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.GetString(section, key, defaultValue);
}

int GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int defaultValue, std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.GetInt(section, key, defaultValue);
}

bool UpdatePrivateProfile(std::wstring_view path, const std::function<bool(Profile&)>& change, unsigned newFileMode)
{
    // The lock lies beside the file a link leads to, so that writers that
    // name the file by another path take the same one.
    std::wstring target(path);
    const std::string os = ToOsPath(target);
    struct stat st {};
    if (os.empty())
        return false;
    if (::lstat(os.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(os.c_str(), nullptr);
        if (!real)
            return false;
        target = FromOsPath(real);
        std::free(real);
    }
    // Nothing is written over (nor a lock file made beside) a device, a
    // FIFO or a folder.
    if (::stat(ToOsPath(target).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    FileUpdateLock lock(target, true, newFileMode);
    Profile profile;
    if (!profile.Load(target) && PathExists(target))
        return false;  // there but unreadable: never overwrite what we could not read
    return change(profile) && profile.Save(target, newFileMode);
}

bool WritePrivateProfileString(std::wstring_view section, std::wstring_view key, std::wstring_view value,
                               std::wstring_view path)
{
    return UpdatePrivateProfile(path, [&](Profile& profile) { return profile.SetString(section, key, value); });
}

bool DeletePrivateProfileKey(std::wstring_view section, std::wstring_view key, std::wstring_view path)
{
    if (!PathExists(path))
        return false;
    return UpdatePrivateProfile(path, [&](Profile& profile) { return profile.DeleteKey(section, key); });
}

bool DeletePrivateProfileSection(std::wstring_view section, std::wstring_view path)
{
    if (!PathExists(path))
        return false;
    return UpdatePrivateProfile(path, [&](Profile& profile) { return profile.DeleteSection(section); });
}

std::vector<ProfileEntry> GetPrivateProfileSection(std::wstring_view section, std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.SectionEntries(section);
}

std::vector<std::wstring> GetPrivateProfileSectionNames(std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.SectionNames();
}

int GetPrivateProfileSectionNames(std::vector<std::wstring>& names, std::size_t size, std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.SectionNames(names, size);
}

int GetPrivateProfileSection(std::wstring_view section, std::vector<std::wstring>& lines, std::size_t size,
                             std::wstring_view path)
{
    Profile profile;
    profile.Load(path);
    return profile.SectionLines(section, lines, size);
}

}  // namespace win
