#pragma once
// What the clipboard's source files share.

#include "vc_String.h"

#include <functional>

class ow_Database;
class zel_PersistentObject;
class zel_PropertyObject;
template <class T>
class vc_Collection;

namespace clipboard {

inline constexpr const char kClipBoardUnit[] = "OCLIPBRD";
inline constexpr const char kClipManagerUnit[] = "OCLIPMGR";

ow_Database& database();
// The language text of the key as a warning to the user; false when no
// error manager is registered to show it.
bool warn(const wchar_t* key);
// A paste that gives up: the warning, and the note that the user was told
// why (zel_ClipBoard::failureTold).
void refusePaste(const wchar_t* key);
// A paste begins: no reason noted yet.
void beginPaste();
// The user was told why the paste gives up (a refusal shown elsewhere).
void notePasteFailureTold();
// The language text of the key, the unit and the line, to the error file.
void reportKey(const wchar_t* key, const char* unit, int line);
// Whether the ";"-separated options hold the word.
bool hasWord(const vc_String& options, const wchar_t* word);
bool inList(const vc_Collection<zel_PropertyObject>& list, const zel_PropertyObject* object);
void collectMajors(zel_PropertyObject* object, int kinds, vc_Collection<zel_PropertyObject>& result);
void collectSubs(zel_PropertyObject* object, int kinds, vc_Collection<zel_PropertyObject>& result);

// Deletes the copies that keep does not hold on to and that are still valid.
void deleteCopiesExcept(vc_Collection<zel_PropertyObject>& copies,
                        const std::function<bool(zel_PropertyObject*)>& keep);

}  // namespace clipboard
