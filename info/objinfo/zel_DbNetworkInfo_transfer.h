#pragma once
// The small helpers the transfer commands of the database network share:
// language texts, entry types and console messages. Not for other units.

#include "ow_DbNetwork.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_String.h"

namespace zel_DbNetworkInfo_transfer {

inline constexpr char kTransferUnit[] = "idbnet";

inline vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key);
}

// A language text on the console.
inline void printMessage(const wchar_t* key)
{
    zel_ReportScope scope;
    scope->showMessage(text(key).asWChar());
}

}  // namespace zel_DbNetworkInfo_transfer
