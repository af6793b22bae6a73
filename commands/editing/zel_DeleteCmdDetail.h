#pragma once
// Helpers shared by the delete command's two sources.

#include "vc_String.h"

class zel_InfoManager;
class zel_PropertyObject;

namespace zel_DeleteCmd_detail {

inline constexpr char kDeleteUnit[] = "CDELCMD";

vc_String delLang(const wchar_t* key);
// The registered main view; null when there is none.
zel_InfoManager* delMainView();
// The language text of the key on the console / in the error file and on
// the console; nothing without an error manager.
void delShowText(const wchar_t* key);
void delReportText(const wchar_t* key);
// The main view's yes/no question (default yes, no caption); no without a
// main view.
bool delAskYesNo(const wchar_t* key);
bool delIsType(zel_PropertyObject* object, const char* type);
int delIntProperty(zel_PropertyObject* object, const wchar_t* name, bool* present);

}  // namespace zel_DeleteCmd_detail
