#pragma once
// ErpLineTable: the ";"-separated line tables the ERP and SAP exchanges read
// from their table files (assignment, configuration and default tables), the
// first-match look-up over them, and the condition a conditional assignment
// line puts on the reference object. Both exchange objects keep their own
// tables and rules of use; what they share is here.

#include "ErpPair.h"

#include "vc_Collection.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <functional>
#include <vector>

class vc_String;
class zel_PropertyObject;

namespace ErpLineTable {

// Empties the table (destroying its lines), then appends one ";" line per
// line of the file as read, skipping empty and comment lines. An empty
// path, or a file that cannot be read, leaves the table empty.
void read(vc_Collection<vc_TokenString>& table, const vc_String& path);

// The first line whose word `word` (counted from 0) equals the text
// exactly; null when none does. Later lines with the same key are never
// seen.
vc_TokenString* findLine(const vc_Collection<vc_TokenString>& table, int word, const vc_String& text);

// Whether a value may be taken under the conditional assignment line
// (property name; field; property of the reference object; text): true
// without a line, without a reference object, or when the reference lacks
// that property; otherwise whether the property's display text equals the
// line's text exactly.
bool conditionHolds(const vc_String& assignLine, zel_PropertyObject* reference);

// The words of a text split at the separator text, empty words kept (the
// empty text has none); and words joined again.
std::vector<vc_String> wordsOf(const vc_String& text, const wchar_t* separator);
vc_String joined(const std::vector<vc_String>& words, const wchar_t* joiner);

// The first pair of the record whose field name equals the text exactly;
// null when none does.
ErpPair* findPair(const ErpRecord& record, const vc_String& field);

// A new token-string entry of the words for a peer that takes entries as
// token strings and reads them word by word (the catalogue selector
// library). The words are joined by ";", or, when one of them holds a ";",
// by a character that none of them holds: every word reads back whole,
// whatever it holds. The caller owns the entry.
vc_TokenString* peerEntry(const std::vector<vc_String>& words);
// A new pair of a peer's entry: words 0, 1 and 3 are value, field and unit.
ErpPair* pairOfPeerEntry(const vc_TokenString& entry);
// A new peer entry of a pair: value and field, then an empty word and the
// unit when it has one.
vc_TokenString* peerEntryOfPair(const ErpPair& pair);

// Writes a result line back into the objects it names: the value of its
// first pair is a ","-list of LOIDs, and every object found for one gets
// each pair the caller takes (by position, counted from 0, and pair) in the
// property of the pair's field name: with a unit as a magnitude converted
// into the definition's unit, else as text, stored with recalculation. With
// storedOnly only stored properties are written. A LOID that finds no
// object, and a property the object lacks, are passed over.
void writeLineBack(const ErpRecord& line, const std::function<bool(uint32_t index, const ErpPair& pair)>& taken,
                   bool storedOnly);

// A property's display text read as a decimal integer (empty, "---" and
// other text give 0); false when the object has no such property.
bool integerValue(zel_PropertyObject* object, const wchar_t* name, int& number);

// Whether a file can be made at the path; leaves an empty one there (a link
// standing there is replaced, never written through).
bool makeEmptyFile(const vc_String& path, bool unicode);

// Whether both exchange files of a bridge run can be written; the result
// file is removed again, so that a bridge that leaves no answer is never
// taken to have given an earlier one.
bool prepareExchangeFiles(const vc_String& requestFile, const vc_String& resultFile);

}  // namespace ErpLineTable
