#include "giu_MenuFile.h"

#include "vc_FileReader.h"
#include "vc_Split.h"

#include <string>
#include <utility>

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

int giu_MenuFile::findMenuKey(const vc_String& key) const
{
    for (std::size_t i = 0; i < m_hide.size(); ++i)
        if (m_hide[i].wstr() == key.wstr())
            return static_cast<int>(i);
    return -1;
}

int giu_MenuFile::findMenuGroup(const vc_String& key) const
{
    for (std::size_t i = 0; i < m_add.size(); ++i)
        if (m_add[i].front().wstr() == key.wstr())
            return static_cast<int>(i);
    return -1;
}

void giu_MenuFile::unhide(std::size_t index)
{
    if (index >= m_hide.size())
        return;
    m_hidden.erase(m_hide[index].wstr());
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
        const int earlier = findMenuGroup(words[3]);
        if (earlier >= 0) {
            m_add.erase(m_add.begin() + earlier);
            if (m_design && static_cast<std::size_t>(earlier) < m_addTexts.size())
                m_addTexts.erase(m_addTexts.begin() + earlier);
        }
        m_add.emplace_back(words.begin() + 3, words.end());
        if (m_design)
            m_addTexts.push_back(joined(words, 4));
    } else {
        const bool hide = command == L"HIDE";
        const vc_String head = m_design ? joined(words, 3) : vc_String();
        for (std::size_t i = 3; i < words.size(); ++i) {
            if (hide == (m_hidden.count(words[i].wstr()) > 0))
                continue;
            if (hide) {
                m_hide.push_back(words[i]);
                m_hidden.insert(words[i].wstr());
            } else {
                unhide(static_cast<std::size_t>(findMenuKey(words[i])));
            }
            if (m_design)
                m_hideShowTexts.push_back(head + L" " + words[i]);
        }
    }
}
