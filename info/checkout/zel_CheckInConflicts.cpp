// The conflict table of a check-in (see the header).

#include "zel_CheckInConflicts.h"

#include "ow_CheckEntries.h"
#include "ow_OutSession.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <utility>

using namespace ow_check;

namespace zel_CheckInConflicts_cpp {

int number(const std::wstring& word)
{
    return int(std::wcstol(word.c_str(), nullptr, 10));
}

Ref refOf(const std::vector<std::wstring>& words, std::size_t first)
{
    return refOfWords(o_4b(number(words[first])), o_4b(number(words[first + 1])));
}

std::wstring nameOf(zel_PropertyObject* object)
{
    return object ? std::wstring(object->name().asWChar()) : std::wstring();
}

// The name of the object a reference of the work copy's lists names: a new
// object of the work copy by its position, else the source object.
std::wstring nameInWorkCopy(ow_CheckPrjManager* workCopy, Ref ref)
{
    if (isNewObjectRef(ref)) {
        const std::size_t position = std::size_t(uint32_t(secondWord(ref)));
        return position < workCopy->newObjectCount() ? nameOf(workCopy->newObjectAt(position)) : std::wstring();
    }
    return nameOf(objectOfRef(ref));
}

void positions(ow_OutSession* session, int& links, int& changes)
{
    int newObjects = 0;
    int deletions = 0;
    links = 0;
    changes = 0;
    if (session)
        session->getIndexes(newObjects, deletions, links, changes);
}

const zel_CheckInConflicts::Line& noLine()
{
    static const zel_CheckInConflicts::Line none;
    return none;
}

}  // namespace zel_CheckInConflicts_cpp

namespace zcc = zel_CheckInConflicts_cpp;

bool zel_CheckInConflicts::isCounter(const std::wstring& property)
{
    return property.rfind(L"COUNTER_", 0) == 0;
}

void zel_CheckInConflicts::collect(ow_CheckPrjManager* workCopy, ow_CheckPrjManager* source, ow_OutSession* workSession,
                                   const ow_CheckPrjManager::RefSet& selected)
{
    m_lines.clear();
    if (!workCopy || !source)
        return;
    int ownLinks = 0, ownChanges = 0, sourceLinks = 0, sourceChanges = 0;
    zcc::positions(workSession, ownLinks, ownChanges);
    zcc::positions(workSession ? ow_CheckPrjManager::sourceSessionOf(workSession) : nullptr, sourceLinks,
                   sourceChanges);

    std::vector<std::wstring> rows;
    workCopy->collectValueConflicts(sourceChanges, ownChanges, source, selected, rows);
    // The work copy's change positions by object and property, read once:
    // a line then finds what it covers without walking the lists again.
    std::map<std::pair<Ref, std::wstring>, std::vector<int>> changesOf;
    if (!rows.empty())
        for (int p = std::max(ownChanges, 0); p < workCopy->changeCount(); ++p) {
            std::wstring name, oldValue, newValue;
            if (parseChange(workCopy->changeTextAt(std::size_t(p)), name, oldValue, newValue))
                changesOf[{workCopy->changeObjectAt(std::size_t(p)), name}].push_back(p);
        }
    for (const std::wstring& row : rows) {
        // name|old|new|source's new|object|object|own|source[|user|time|host], values escaped
        const std::vector<std::wstring> words = vc_split(row, L'|');
        if (words.size() < 8)
            continue;
        Line line;
        line.kind = Kind::Value;
        line.property = unescapeValue(words[0]);
        line.workCopy = unescapeValue(words[2]);
        line.source = unescapeValue(words[3]);
        line.object = zcc::refOf(words, 4);
        line.ownPosition = zcc::number(words[6]);
        line.sourcePosition = zcc::number(words[7]);
        if (words.size() >= 11) {
            line.user = unescapeValue(words[8]);
            line.time = unescapeValue(words[9]);
            line.host = unescapeValue(words[10]);
        }
        const auto covered = changesOf.find({line.object, line.property});
        if (covered != changesOf.end())
            line.covered = covered->second;
        if (isCounter(line.property)) {
            line.counter = true;
            line.workCopyWins = !(zcc::number(line.workCopy) < zcc::number(line.source));
        }
        m_lines.push_back(line);
    }

    rows.clear();
    workCopy->collectLinkConflicts(sourceLinks, ownLinks, source, selected, rows);
    // The work copy's article entries by major object and its one-major
    // structure entries by sub object.
    std::map<Ref, std::vector<int>> articlesOf, majorsOf;
    if (!rows.empty())
        for (int p = std::max(ownLinks, 0); p < workCopy->linkCount(); ++p) {
            const o_2b value = workCopy->linkValueAt(std::size_t(p));
            if (linkKindOf(value) == ow_LinkKind::ARTICLELINK)
                articlesOf[workCopy->majorAt(std::size_t(p))].push_back(p);
            else if (linkKindOf(value) == ow_LinkKind::STRUCTURE && hasCardinalityFlag(value))
                majorsOf[workCopy->subAt(std::size_t(p))].push_back(p);
        }
    for (const std::wstring& row : rows) {
        const bool article = row.find(L'>') != std::wstring::npos;
        const std::vector<std::wstring> words = vc_split(row, article ? L'>' : L'<');
        if (words.size() < 8)
            continue;
        Line line;
        line.kind = article ? Kind::Article : Kind::Link;
        line.object = zcc::refOf(words, 4);
        line.ownPosition = zcc::number(words[6]);
        line.sourcePosition = zcc::number(words[7]);
        if (article) {
            // The two article records by their own LOIDs.
            line.workCopy = zcc::nameOf(objectOfRef(zcc::refOf(words, 0)));
            line.source = zcc::nameOf(objectOfRef(zcc::refOf(words, 2)));
        } else {
            line.workCopy = zcc::nameInWorkCopy(workCopy, zcc::refOf(words, 0));
            line.source = zcc::nameOf(objectOfRef(zcc::refOf(words, 2)));
            if (words.size() >= 11) {
                line.user = words[8];
                line.time = words[9];
                line.host = words[10];
            }
        }
        const std::map<Ref, std::vector<int>>& index = article ? articlesOf : majorsOf;
        const auto covered = index.find(line.object);
        if (covered != index.end())
            line.covered = covered->second;
        m_lines.push_back(line);
    }
}

const zel_CheckInConflicts::Line& zel_CheckInConflicts::line(int row) const
{
    return row >= 0 && row < lineCount() ? m_lines[std::size_t(row)] : zcc::noLine();
}

void zel_CheckInConflicts::choose(int row, bool workCopyWins)
{
    if (row >= 0 && row < lineCount())
        m_lines[std::size_t(row)].workCopyWins = workCopyWins;
}

zel_UcString zel_CheckInConflicts::columnTitle(int column)
{
    switch (column) {
    case ObjectColumn:
        return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_OBJECT")).asWChar());
    case WhatColumn:
        return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_WHAT")).asWChar());
    case WorkCopyColumn:
        return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_WORKCOPY")).asWChar());
    case SourceColumn:
        return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_SOURCE")).asWChar());
    case AuthorColumn:
        return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_AUTHOR")).asWChar());
    default:
        return zel_UcString();
    }
}

zel_UcString zel_CheckInConflicts::cell(int row, int column) const
{
    if (row < 0 || row >= lineCount())
        return zel_UcString();
    const Line& l = m_lines[std::size_t(row)];
    switch (column) {
    case ObjectColumn:
        return zel_UcString(zcc::nameOf(objectOfRef(l.object)).c_str());
    case WhatColumn:
        if (l.kind == Kind::Link)
            return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_MAJOR")).asWChar());
        if (l.kind == Kind::Article)
            return zel_UcString(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_ARTICLE")).asWChar());
        return zel_UcString(l.property.c_str());
    case WorkCopyColumn:
        return zel_UcString(l.workCopy.c_str());
    case SourceColumn:
        return zel_UcString(l.source.c_str());
    case AuthorColumn:
        return zel_UcString((l.host.empty() ? l.user : l.user + L" (" + l.host + L")").c_str());
    default:
        return zel_UcString();
    }
}

void zel_CheckInConflicts::skipSets(ow_CheckPrjManager::SkipSet& changes, ow_CheckPrjManager::SkipSet& links) const
{
    ow_CheckPrjManager::SkipSet sourceValues, sourceLinks;
    choiceSets(changes, sourceValues, links, sourceLinks);
}

void zel_CheckInConflicts::choiceSets(ow_CheckPrjManager::SkipSet& ownValues, ow_CheckPrjManager::SkipSet& sourceValues,
                                      ow_CheckPrjManager::SkipSet& ownLinks,
                                      ow_CheckPrjManager::SkipSet& sourceLinks) const
{
    ownValues.clear();
    sourceValues.clear();
    ownLinks.clear();
    sourceLinks.clear();
    for (const Line& l : m_lines) {
        if (l.ownPosition < 0)
            continue;
        if (l.kind == Kind::Value) {
            if (!l.workCopyWins)
                ownValues.insert(l.covered.begin(), l.covered.end());
            else if (l.sourcePosition >= 0)
                sourceValues.insert(l.sourcePosition);
        } else if (l.workCopyWins) {
            ownLinks.insert(-(l.ownPosition + 1));
            if (l.sourcePosition >= 0)
                sourceLinks.insert(l.sourcePosition + 1);
        } else {
            for (int p : l.covered)
                ownLinks.insert(p + 1);
            if (l.sourcePosition >= 0)
                sourceLinks.insert(-(l.sourcePosition + 1));
        }
    }
}
