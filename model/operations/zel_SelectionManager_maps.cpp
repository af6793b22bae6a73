// Source unit USELMGR: the selection manager's map entries.

#include "zel_SelectionManager.h"

#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_FileReader.h"
#include "zel_MapEntry.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <string>

zel_SelectionManager::~zel_SelectionManager()
{
    m_mapEntries.clearAndDestroy();
}

namespace {

// The entries' own comparison answers 1 both ways for two entries that differ
// in their direction alone, so it is no order to halve by: taken as is, the
// search steps past an equal entry held beside such a twin and the same line
// is inserted a second time. Here those twins are equal; the direction is
// told apart among them by a walk over the run (a few entries at most).
int textOrder(const zel_MapEntry& key, const zel_MapEntry& probed, bool full)
{
    const int order = key.compare(probed, full);
    if (order > 0 && probed.compare(key, full) > 0)
        return 0;
    return order;
}

}  // namespace

zel_MapEntry* zel_SelectionManager::findMapEntry(const zel_MapEntry& key, int& position, bool full)
{
    int low = 0;
    int high = static_cast<int>(m_mapEntries.count()) - 1;
    int middle = 0;
    while (low <= high) {
        middle = (low + high) / 2;
        zel_MapEntry* probed = m_mapEntries.at(static_cast<std::uint32_t>(middle));
        const int order = textOrder(key, *probed, full);
        if (order == 0)
            break;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
            middle = low;
        }
    }
    if (low > high) {
        position = middle;
        return nullptr;
    }
    // Without the full flag the direction is not compared: any entry of the
    // run is a hit. With it, the entry of the key's direction is, and an entry
    // of a new direction goes after the run, behind the ones read before it.
    if (!full || key.compare(*m_mapEntries.at(static_cast<std::uint32_t>(middle)), true) == 0) {
        position = middle;
        return m_mapEntries.at(static_cast<std::uint32_t>(middle));
    }
    int first = middle;
    while (first > 0 && textOrder(key, *m_mapEntries.at(static_cast<std::uint32_t>(first - 1)), true) == 0)
        --first;
    const int count = static_cast<int>(m_mapEntries.count());
    int i = first;
    for (; i < count && textOrder(key, *m_mapEntries.at(static_cast<std::uint32_t>(i)), true) == 0; ++i) {
        if (key.compare(*m_mapEntries.at(static_cast<std::uint32_t>(i)), true) == 0) {
            position = i;
            return m_mapEntries.at(static_cast<std::uint32_t>(i));
        }
    }
    position = i;
    return nullptr;
}

void zel_SelectionManager::loadMapFiles()
{
    if (m_mapEntries.count() != 0)
        return;
    for (const vc_String& path : vc_Environment::getMapFiles()) {
        zel_FileReader reader{zel_UcString(path.asWChar())};
        while (reader.isOpen() && !reader.eof()) {
            const zel_UcString line(reader.readLine());
            if (zel_FileReader::isCommentLine(line))
                continue;
            auto* entry = new zel_MapEntry(line.asWChar());
            int position = 0;
            if (findMapEntry(*entry, position, true)) {
                delete entry;
                continue;
            }
            m_mapEntries.insertAt(static_cast<std::uint32_t>(position), entry);
        }
    }
}

void zel_SelectionManager::clearMapEntries()
{
    m_mapEntries.clearAndDestroy();
}

void zel_SelectionManager::findMapEntries(const zel_String& type, const zel_String& point,
                                          vc_Collection<zel_MapEntry>& entries)
{
    if (m_mapEntries.count() == 0)
        loadMapFiles();
    const std::wstring keyLine = vc_String(type.asChar()).wstr() + L";;;" + vc_String(point.asChar()).wstr();
    const zel_MapEntry key(keyLine.c_str());
    int position = 0;
    if (!findMapEntry(key, position, false))
        return;
    int first = position;
    while (first > 0 && key.compare(*m_mapEntries.at(static_cast<std::uint32_t>(first - 1)), false) == 0)
        --first;
    for (auto i = static_cast<std::uint32_t>(first);
         i < m_mapEntries.count() && key.compare(*m_mapEntries.at(i), false) == 0; ++i)
        entries.append(m_mapEntries.at(i));
}
