#pragma once
// Helpers of the undo manager's runs: the guard (source unit "ow_UndoManager"
// in error reports: a failure is reported at the guard's line and the run
// goes on) and the properties whose changes are never undone.

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_String.h"
#include "zel_ErrorReport.h"

#include <cstdint>

namespace undorun {

inline const char* const kUndoUnit = "ow_UndoManager";

template <class F>
void guarded(int32_t line, F&& work)
{
    try {
        work();
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, kUndoUnit,
                                  line);
    } catch (...) {
        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUndoUnit, line);
    }
}

// The open database.
inline ow_Database* database()
{
    return getDatabaseMgr()->getDatabase();
}

// Properties whose changes the undo leaves as they are.
inline bool isNeverUndone(const vc_String& propertyName)
{
    return propertyName.compare(vc_String(L"DEFAULTOBJECTCOUNT"), 1) == 0 ||
           propertyName.compare(vc_String(L"P_viewstring"), 1) == 0;
}

}  // namespace undorun
