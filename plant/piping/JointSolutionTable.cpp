// JointSolutionTable: the rule files of the joint-type solutions, read
// once into three lists kept in step and sorted by the key pair, so that the
// connection manager's question for every pair of neighbouring ends is a
// binary search.

#include "JointSolutionTable.h"

#include "vc_Environment.h"
#include "vc_FileReader.h"

#include <cstdint>
#include <vector>

namespace {

// Code-unit order, letter case counting.
int compareKeys(const vc_String& a, const vc_String& b)
{
    return a.wstr().compare(b.wstr());
}

const vc_String& listSeparator()
{
    static const vc_String separator(L",");
    return separator;
}

}  // namespace

JointSolutionTable& JointSolutionTable::instance()
{
    static JointSolutionTable table;
    static const bool loaded = (table.load(), true);
    (void)loaded;
    return table;
}

JointSolutionTable::~JointSolutionTable()
{
    clear();
}

void JointSolutionTable::clear()
{
    m_firstKeys.clearAndDestroy();
    m_secondKeys.clearAndDestroy();
    m_partLists.clearAndDestroy();
}

bool JointSolutionTable::find(const vc_String& first, const vc_String& second, uint32_t& position) const
{
    // Signed bounds: an empty table gives high = -1, and the search ends at once with position 0.
    int64_t low = 0;
    int64_t high = int64_t(m_firstKeys.count()) - 1;
    int64_t mid = 0;
    while (high >= low) {
        mid = (low + high) / 2;
        const vc_String* firstKey = m_firstKeys.at(uint32_t(mid));
        const vc_String* secondKey = m_secondKeys.at(uint32_t(mid));
        int order = compareKeys(first, firstKey ? *firstKey : vc_String());
        if (order == 0)
            order = compareKeys(second, secondKey ? *secondKey : vc_String());
        if (order == 0) {
            position = uint32_t(mid);
            return true;
        }
        if (order < 0) {
            high = mid - 1;
        } else {
            mid = mid + 1;
            low = mid;
        }
    }
    position = uint32_t(mid);
    return false;
}

vc_TokenString JointSolutionTable::lookup(const vc_String& first, const vc_String& second) const
{
    uint32_t position = 0;
    if (find(first, second, position))
        if (const vc_TokenString* parts = m_partLists.at(position))
            return *parts;
    return vc_TokenString(vc_String(), listSeparator());
}

void JointSolutionTable::load()
{
    // Inserts the entry unless the pair is there already: the first line that defines a pair wins.
    auto insertIfAbsent = [this](const vc_String& first, const vc_String& second, const vc_String& parts) {
        uint32_t position = 0;
        if (find(first, second, position))
            return;
        m_firstKeys.insertAt(position, new vc_String(first));
        m_secondKeys.insertAt(position, new vc_String(second));
        m_partLists.insertAt(position, new vc_TokenString(parts, listSeparator()));
    };

    for (const vc_String& path : vc_Environment::getSolFiles()) {
        vc_FileReader reader;
        if (!reader.open(path))
            continue;
        while (!reader.eof()) {
            const vc_String line = reader.getLine();
            if (vc_FileReader::isCommentLine(line))
                continue;
            const vc_TokenString words(line, vc_String(L";"));
            const vc_String first = words.word(0);
            const vc_String second = words.word(1);
            const vc_TokenString parts(words.word(2), listSeparator());
            insertIfAbsent(first, second, parts);

            // The opposite direction: the same parts, last first.
            vc_TokenString reversed(vc_String(), listSeparator());
            for (int i = parts.wordNumber() - 1; i >= 0; --i)
                reversed.addWord(parts.word(i));
            insertIfAbsent(second, first, reversed);
        }
    }
}
