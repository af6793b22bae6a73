#pragma once
// Shared inside the values layer only: the text algorithms of the persistent
// strings, their copies, and the report of a database error of a copy
// operation.

#include "PError.h"
#include "zel_PersistentObject.h"

#include <cstddef>
#include <new>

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

// A new transient copy of s; null when memory runs out.
template <class T>
zel_PersistentObject* transientCopy(const T& s)
{
    try {
        return new T(s);
    } catch (const std::bad_alloc&) {
    } catch (const PError& e) {
        if (e.get_error_number() != PError::NoMemory)
            throw;
    }
    return nullptr;
}

// A new persistent copy of s in the session's default database; null on a
// database error, which is reported as caught at line of unit.
template <class T>
zel_PersistentObject* persistentCopy(const T& s, const char* unit, int line, std::size_t maxDescription)
{
    try {
        return new (PClassObject<T>::Pointer()) T(s);
    } catch (const PError& e) {
        reportCaughtDatabaseLine(e, unit, line, maxDescription);
    }
    return nullptr;
}

}  // namespace zel_detail
