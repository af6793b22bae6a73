#pragma once
// The encodings of the check-out change lists (ow_CheckPrjManager).
//
// Object references. A reference names an object by two 32-bit words kept
// in an 8-byte field of the stored lists (declared o_double there): the
// first word in the low half, the second in the high half. The field is only
// ever a carrier of those 64 bits: references are made, compared and tested
// for "none" as unsigned integers and copied bytewise, never through
// floating-point arithmetic or comparison, because packed LOID words can form
// NaN, negative-zero or denormal patterns that would compare wrongly (a NaN
// never equals itself, -0.0 equals 0.0) or be changed on the way. Only the
// all-zero pattern means "no object". The engine stores the field's bytes as
// they are, so the file holds the exact words.
//
// Link values. A link entry's 16-bit value carries the link kind, the
// cardinality flag of a structure link and, through its sign, whether the
// link was removed. The kinds and flags fit below bit 15, so the sign alone
// tells a removal: the "1:1" flag is kept as 0x2000, not as bit 15, which
// would make every added 1:1 link read as a removal (and a removed one
// overflow the 16 bits into an addition).
//
// Change texts. "name|old|new": the property name, the old and the new value,
// each value with "%" written "%25" and "|" written "%7C", so that a "|"
// inside a value never moves the words. Reading undoes exactly these two
// escapes and leaves any other "%" alone, so texts recorded before the
// escaping read as they were unless they hold "%25" or "%7C" themselves.

#include <cstdint>
#include <string>

#include "odb_types.h"

class zel_PropertyObject;

namespace ow_check {

// --- references ---------------------------------------------------------------------------------

using Ref = uint64_t;

inline Ref refOfWords(o_4b first, o_4b second)
{
    return (Ref(uint32_t(second)) << 32) | uint32_t(first);
}
inline o_4b firstWord(Ref ref)
{
    return o_4b(uint32_t(ref));
}
inline o_4b secondWord(Ref ref)
{
    return o_4b(uint32_t(ref >> 32));
}
// A new object of the list's own project: first word 0, second its position.
inline Ref newObjectRef(int position)
{
    return Ref(uint32_t(position)) << 32;
}
inline bool isNewObjectRef(Ref ref)
{
    return ref != 0 && firstWord(ref) == 0;
}

// The bits of a stored field, and a field holding the bits.
Ref refFromField(const o_double& field);
o_double fieldFromRef(Ref ref);
// The property object of the session whose own LOID the reference names;
// null when none (any failure counts as none).
zel_PropertyObject* objectOfRef(Ref ref);
// The object's source reference: its pLoid1 and pLoid2.
Ref sourceRefOf(const zel_PropertyObject& object);
// The object's own LOID in its database as a reference; 0 for a transient one.
Ref ownRefOf(zel_PropertyObject& object);

// --- link values --------------------------------------------------------------------------------

constexpr int kOneToManyFlag = 0x4000;
constexpr int kOneToOneFlag = 0x2000;
// The 0x8000 flag of old lists; read like the others, never written.
constexpr int kOldOneToOneFlag = 0x8000;

// kind (with its cardinality flag) and whether the link was removed, as
// stored: the kind negated for a removal.
o_2b encodeLink(int kindWithFlags, bool removed);
// The link kind without flags, and whether the value is a removal (0 or
// negative).
int linkKindOf(o_2b value);
bool isRemoval(o_2b value);
// The magnitude with the flags (what identical links share).
int linkMagnitude(o_2b value);

// The object manager's link rule for structure links from one type code to
// another: its cardinality text ("1:n", "1:1", anything else) and the major
// types the rule names ("," separated): a sub under a "1:n" or "1:1" rule
// hangs under one structure object of those types only.
struct LinkRule {
    std::string cardinality;
    std::string majorTypes;
};
// The layer that holds the object manager installs the lookup at start-up
// (it answers an empty rule while the session has no object manager);
// without one no cardinality flag is recorded and no link conflict found.
using CardinalityLookup = LinkRule (*)(const char* majorType, const char* subType);
// Installs the lookup (null: none); the one installed before.
CardinalityLookup setCardinalityLookup(CardinalityLookup lookup);
// The rule for links from the major's type to the sub's; empty without a
// lookup or an object.
LinkRule linkRuleOf(zel_PropertyObject* major, zel_PropertyObject* sub);
// kOneToManyFlag, kOneToOneFlag or 0 for a structure link between the two.
int cardinalityFlag(zel_PropertyObject* major, zel_PropertyObject* sub);
// Whether a value, added or removed, carries either cardinality flag.
bool hasCardinalityFlag(o_2b value);
// Whether the ","-separated list names the type code (blanks around words
// ignored).
bool namesType(const std::string& majorTypes, const std::string& type);

// A failure reported with the language text of its key, the source unit and
// the line.
void reportKey(const char* key, const char* unit, int line);

// --- change texts --------------------------------------------------------------------------------

std::wstring composeChange(const std::wstring& name, const std::wstring& oldValue, const std::wstring& newValue);
// The three words; false when the text has fewer than two separators (the
// words present are still given, the others empty).
bool parseChange(const std::wstring& text, std::wstring& name, std::wstring& oldValue, std::wstring& newValue);
std::wstring escapeValue(const std::wstring& value);
std::wstring unescapeValue(const std::wstring& text);

}  // namespace ow_check
