#include "giu_MenuFile.h"

#include "vc_FileReader.h"
#include "vc_Split.h"
#include "win_path.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <sys/stat.h>

giu_MenuFile::giu_MenuFile(const vc_String& applicationKey, const vc_String& typeCode, bool design)
    : m_application(applicationKey), m_type(typeCode), m_design(design)
{}

vc_String giu_MenuFile::joined(const std::vector<vc_String>& words, std::size_t count)
{
    std::wstring text;
    for (std::size_t i = 0; i < count && i < words.size(); ++i) {
        if (i > 0)
            text += L' ';
        text += words[i].wstr();
    }
    return vc_String(std::move(text));
}

void giu_MenuFile::compact() const
{
    if (!m_stale)
        return;
    m_hide.clear();
    for (std::size_t i = 0; i < m_hideNamed.size(); ++i)
        if (!m_hideTaken[i])
            m_hide.push_back(m_hideNamed[i]);
    m_add.clear();
    m_addTexts.clear();
    for (std::size_t i = 0; i < m_addNamed.size(); ++i) {
        if (m_addReplaced[i])
            continue;
        m_add.push_back(m_addNamed[i]);
        if (m_design)
            m_addTexts.push_back(m_addNamedTexts[i]);
    }
    m_stale = false;
}

const std::vector<vc_String>& giu_MenuFile::hideList() const
{
    compact();
    return m_hide;
}

const std::vector<std::vector<vc_String>>& giu_MenuFile::addList() const
{
    compact();
    return m_add;
}

const std::vector<vc_String>& giu_MenuFile::addTexts() const
{
    compact();
    return m_addTexts;
}

int giu_MenuFile::findMenuKey(const vc_String& key) const
{
    if (m_hideAt.count(key.wstr()) == 0)
        return -1;
    compact();
    for (std::size_t i = 0; i < m_hide.size(); ++i)
        if (m_hide[i].wstr() == key.wstr())
            return static_cast<int>(i);
    return -1;
}

int giu_MenuFile::findMenuGroup(const vc_String& key) const
{
    if (m_addAt.count(key.wstr()) == 0)
        return -1;
    compact();
    for (std::size_t i = 0; i < m_add.size(); ++i)
        if (m_add[i].front().wstr() == key.wstr())
            return static_cast<int>(i);
    return -1;
}

void giu_MenuFile::unhide(std::size_t index)
{
    compact();
    if (index >= m_hide.size())
        return;
    const auto at = m_hideAt.find(m_hide[index].wstr());
    if (at != m_hideAt.end()) {
        m_hideTaken[at->second] = true;
        m_hideAt.erase(at);
    }
    // The list in force loses the key in place: it stays what it was.
    m_hide.erase(m_hide.begin() + static_cast<std::ptrdiff_t>(index));
}

void giu_MenuFile::problem(const vc_String& file, int lineNumber, const wchar_t* reason)
{
    m_problems.push_back(Problem{file, lineNumber, vc_String(reason)});
}

bool giu_MenuFile::readFile(const vc_String& path)
{
    m_files.push_back(path);
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    int lineNumber = 0;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        readLine(path, ++lineNumber, line);
    }
    if (reader.failed()) {
        problem(path, lineNumber + 1, L"line too long, the rest of the file is not read");
        return false;
    }
    return true;
}

void giu_MenuFile::readLine(const vc_String& file, int lineNumber, const vc_String& line)
{
    if (vc_FileReader::isCommentLine(line))
        return;
    vc_String trimmed = line;
    if (trimmed.trim().isEmpty())
        return;
    std::vector<vc_String> words;
    for (std::wstring& word : vc_split(line.wstr(), L';', vc_Pieces::allOrNone))
        words.emplace_back(std::move(word));
    if (words.size() < 4) {
        problem(file, lineNumber, L"fewer than four words");
        return;
    }
    const std::wstring& command = words[2].wstr();
    if (command != L"HIDE" && command != L"SHOW" && command != L"ADD" && command != L"SORT") {
        problem(file, lineNumber, L"unknown command");
        return;
    }
    const bool forApplication = words[0].wstr() == m_application.wstr() || words[0].wstr() == L"Default";
    const bool forType = words[1].wstr() == m_type.wstr() || words[1].wstr() == L"Default";
    if (!forApplication || !forType)
        return;

    if (command == L"SORT") {
        m_sort.assign(words.begin() + 3, words.end());
        m_hasSort = true;
        if (m_design)
            m_sortText = joined(words, 3);
    } else if (command == L"ADD") {
        // A later line of the same title replaces the earlier one.
        const auto earlier = m_addAt.find(words[3].wstr());
        if (earlier != m_addAt.end())
            m_addReplaced[earlier->second] = true;
        m_addAt[words[3].wstr()] = m_addNamed.size();
        m_addNamed.emplace_back(words.begin() + 3, words.end());
        m_addNamedTexts.push_back(m_design ? joined(words, 4) : vc_String());
        m_addReplaced.push_back(false);
        m_stale = true;
    } else {
        const bool hide = command == L"HIDE";
        const vc_String head = m_design ? joined(words, 3) : vc_String();
        for (std::size_t i = 3; i < words.size(); ++i) {
            const auto at = m_hideAt.find(words[i].wstr());
            if (hide == (at != m_hideAt.end()))
                continue;
            if (hide) {
                m_hideAt.emplace(words[i].wstr(), m_hideNamed.size());
                m_hideNamed.push_back(words[i]);
                m_hideTaken.push_back(false);
            } else {
                m_hideTaken[at->second] = true;
                m_hideAt.erase(at);
            }
            m_stale = true;
            if (m_design)
                m_hideShowTexts.push_back(head + L" " + words[i]);
        }
    }
}

// ===== the lines kept between popups =====

namespace giu_MenuFile_cpp {

// What tells a file's change: its identity on disk, its size and its times.
struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
    long long changed = 0;

    bool operator==(const Stamp& other) const
    {
        return present == other.present && device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

long long nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

Stamp stampOf(const vc_String& path)
{
    struct stat status {};
    Stamp stamp;
    if (::stat(win::ToOsPath(path.wstr()).c_str(), &status) != 0)
        return stamp;
    stamp.present = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = nanoseconds(status.st_mtim);
    stamp.changed = nanoseconds(status.st_ctim);
    return stamp;
}

long long now()
{
    timespec time{};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

// A file written less than this before it was read may be written again
// within the same step of the file system's clock, unseen by its stamp:
// such lines are read again next time.
constexpr long long kSettled = 2000000000LL;

struct Kept {
    std::vector<vc_String> files;
    std::vector<Stamp> stamps;
    bool settled = false;
    std::unique_ptr<giu_MenuFile> lines;
};

std::mutex& keptMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::wstring, Kept>& kept()
{
    static std::unordered_map<std::wstring, Kept> all;
    return all;
}

bool sameFiles(const std::vector<vc_String>& a, const std::vector<vc_String>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].wstr() != b[i].wstr())
            return false;
    return true;
}

}  // namespace giu_MenuFile_cpp

giu_MenuFile giu_MenuFile::lines(const vc_String& applicationKey, const vc_String& typeCode, bool design,
                                 const std::vector<vc_String>& files, bool* fresh)
{
    using namespace giu_MenuFile_cpp;
    std::vector<Stamp> stamps;
    stamps.reserve(files.size());
    for (const vc_String& file : files)
        stamps.push_back(stampOf(file));
    const std::wstring key = applicationKey.wstr() + L'\x1f' + typeCode.wstr() + L'\x1f' + (design ? L"1" : L"0");
    std::lock_guard<std::mutex> lock(keptMutex());
    Kept& entry = kept()[key];
    const bool same = entry.lines && entry.settled && sameFiles(entry.files, files) && entry.stamps == stamps;
    if (fresh != nullptr)
        *fresh = !same;
    if (same)
        return *entry.lines;
    const long long readAt = now();
    auto read = std::make_unique<giu_MenuFile>(applicationKey, typeCode, design);
    for (const vc_String& file : files)
        read->readFile(file);
    // Only the entries in force are kept: a copy for a popup is as small as
    // the lists it needs.
    read->compact();
    read->m_hideNamed = read->m_hide;
    read->m_hideTaken.assign(read->m_hide.size(), false);
    read->m_hideAt.clear();
    for (std::size_t i = 0; i < read->m_hide.size(); ++i)
        read->m_hideAt.emplace(read->m_hide[i].wstr(), i);
    read->m_addNamed = read->m_add;
    read->m_addNamedTexts.assign(read->m_add.size(), vc_String());
    for (std::size_t i = 0; i < read->m_addTexts.size() && i < read->m_add.size(); ++i)
        read->m_addNamedTexts[i] = read->m_addTexts[i];
    read->m_addReplaced.assign(read->m_add.size(), false);
    read->m_addAt.clear();
    for (std::size_t i = 0; i < read->m_add.size(); ++i)
        read->m_addAt[read->m_add[i].front().wstr()] = i;
    entry.settled = true;
    for (const Stamp& stamp : stamps)
        entry.settled = entry.settled && (!stamp.present || stamp.modified < readAt - kSettled);
    entry.files = files;
    entry.stamps = std::move(stamps);
    entry.lines = std::move(read);
    return *entry.lines;
}
