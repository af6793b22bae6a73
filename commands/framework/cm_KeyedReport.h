#pragma once
// The reports of the selection and database commands that a language key
// names: the unit, " (line ", the line, ") ", then for a key of fewer than
// 40 characters ". [", the key, "]  " and its language text (a longer key
// as it stands), with an extra text (a database name) after a blank. The
// line goes to the error file and the console (zel_ErrorManager::reportDetail of
// the registered manager, or of a temporary one without).

#include "vc_String.h"

void cm_reportKeyed(const wchar_t* key, const char* unit, int line, const vc_String& extra);

// The same report, and the key's language text with the extra text after a
// blank shown to the user (the manager's message output): for a failure of
// what the user chose, which the error file alone would keep from them.
void cm_reportKeyedAndTell(const wchar_t* key, const char* unit, int line, const vc_String& extra);
