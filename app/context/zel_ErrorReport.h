#pragma once
// The texts of the object layer's error reports: the object error reports,
// the object description of lock-wait messages, the time-stamp text and the
// call-stack dump that serious failures carry to the error file.
//
// Modes of the object in the reports: 0 a property object (database, type,
// LOID), 1 any persistent object (database, LOID), 2 no object.

#include <cstdint>

class vc_String;
class zel_PersistentObject;
class PError;

// The report of a caught database error: the language text of key, " Line: ",
// line, ", File: ", unit, the object part of the mode, ". ", the error's
// description and the user mark " [user@computer]".
vc_String formatDatabaseErrorReport(const vc_String& key, const PError& error, zel_PersistentObject* object,
                                    int32_t mode, const char* unit, int32_t line);
// The report of an object error without an exception: the language text of
// key, the object part of the mode (with ", class: " and the class name when
// an object is given) and the user mark.
vc_String formatObjectErrorReport(const vc_String& key, zel_PersistentObject* object, int32_t mode);
// A description of the object in lines separated by CR LF: mode 0 any
// persistent object, 1 a property object, 2 a property definition; any other
// mode gives the empty text.
vc_String objectDescription(zel_PersistentObject* object, int32_t mode);

// The object layer's "(line" reports. A caught database error is shown on the
// console through the registered manager's showFormatted (nothing when none
// is registered); any other caught failure goes, with the unit, the line and
// a fresh call stack, to the error file through reportWithCallStack.
void reportObjectDatabaseError(const vc_String& key, const PError& error, zel_PersistentObject* object, int32_t mode,
                               const char* unit, int32_t line);
void reportObjectError(const vc_String& key, zel_PersistentObject* object, int32_t mode, const char* unit,
                       int32_t line);

// The user mark: " [", the user name, "@", the variable COMPUTERNAME, "]".
vc_String userMark();
// The current local date and time as day.month.year hour:minute:second,
// every number without leading zeros (5.3.2024 9:7:2).
vc_String dateTimeText();
// The same text as narrow text in buffer, cut to size bytes with the terminator.
void formatDateTime(char* buffer, int32_t size);

// The pending call-stack text is kept per thread: a dump on one thread never
// replaces the text another thread's report is about to write.
// Empties the pending text and fills it with the calling thread's stack.
void dumpCallStack();
const vc_String& callStackText();
void clearCallStackText();
// Forgets the symbol tables; the next dump loads them again.
void releaseSymbols();
