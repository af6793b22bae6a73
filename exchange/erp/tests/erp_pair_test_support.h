#pragma once
// The pairs of exchange records as the ERP and SAP tests state them: the
// three words of a pair (value, field name, unit) side by side, never one
// text to be split again, so that a value holding ";" reads as what it is.

#include "ErpPair.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace erppairs {

struct Words {
    std::wstring value;
    std::wstring field;
    std::wstring unit;

    Words(std::wstring value_, std::wstring field_, std::wstring unit_ = std::wstring())
        : value(std::move(value_)), field(std::move(field_)), unit(std::move(unit_))
    {}
    bool operator==(const Words& other) const = default;
};

inline void PrintTo(const Words& words, std::ostream* out)
{
    *out << "{" << testing::PrintToString(words.value) << ", " << testing::PrintToString(words.field);
    if (!words.unit.empty())
        *out << ", unit " << testing::PrintToString(words.unit);
    *out << "}";
}

using Pairs = std::vector<Words>;

inline Words wordsOf(const ErpPair& pair)
{
    return Words(pair.value.wstr(), pair.field.wstr(), pair.unit.wstr());
}

// The pairs of a record, in order; none for no record.
inline Pairs pairsOf(const ErpRecord* record)
{
    Pairs pairs;
    for (uint32_t i = 0; record && i < record->count(); ++i)
        pairs.push_back(wordsOf(*record->at(i)));
    return pairs;
}

// A pair as one text for the tests' record displays: "[value | field]",
// with " | unit" before the "]" when it has one.
inline std::string displayOf(const ErpPair& pair)
{
    std::string text = "[" + std::string(pair.value.asChar()) + " | " + pair.field.asChar();
    if (!pair.unit.isEmpty())
        text += std::string(" | ") + pair.unit.asChar();
    return text + "]";
}

// The records of a list, one text per record: its pairs' displays in order.
inline std::vector<std::string> displaysOf(const vc_Collection<ErpRecord>& records)
{
    std::vector<std::string> lines;
    for (uint32_t r = 0; r < records.count(); ++r) {
        std::string line;
        for (uint32_t p = 0; records.at(r) && p < records.at(r)->count(); ++p)
            line += displayOf(*records.at(r)->at(p));
        lines.push_back(line);
    }
    return lines;
}

// A new record of the pairs; the caller destroys it with its pairs.
inline ErpRecord* recordOf(const Pairs& pairs)
{
    auto* record = new ErpRecord();
    for (const Words& words : pairs)
        record->append(new ErpPair(vc_String(words.value), vc_String(words.field), vc_String(words.unit)));
    return record;
}

}  // namespace erppairs
