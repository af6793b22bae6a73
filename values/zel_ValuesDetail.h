#pragma once
// Shared inside the values layer only: the text algorithms of the persistent
// strings and the report of a database error of a copy operation.

#include <cstddef>

class PError;

namespace zel_detail {

// The natural order on UTF-16 units (the stored form of zel_UcString), each
// text given with its length.
int compareNaturalUnits(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb, bool caseSensitive);

// The wildcard match of wildCardCheck on narrow bytes and on wide text.
bool wildCardMatch(const char* subject, const char* pattern, bool caseSensitive);
bool wildCardMatch(const wchar_t* subject, const wchar_t* pattern, bool caseSensitive);

// One line to the error manager's report: the time stamp, three blanks, the
// unit, "(", the line, ")", "caught database exception: " and the error's
// text, cut to maxDescription characters.
void reportCaughtDatabaseLine(const PError& error, const char* unit, int line, std::size_t maxDescription);

}  // namespace zel_detail
