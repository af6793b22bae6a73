#pragma once
// Small helpers of the connection manager's part generators (joint matching,
// gaskets and welds, size changes, couplings): point-kind tests, the
// deletion of a part the run made, the no-cut message and the project's
// drawing switches.

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "owu_PipingSupport.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_PropertyObject.h"

#include <cstring>
#include <cwchar>

namespace owu_parts {

using owu_piping::kUnit;

inline vc_String typeOf(zel_PropertyObject* object)
{
    return object ? vc_String(object->type().asChar()) : vc_String();
}

// A connection-point location ("VCS-CPLC").
inline bool isLocation(zel_ConnectionPoint* point)
{
    return isValid(point) && typeIs(point, "VCS-CPLC");
}

// A connection-point location that stands for a connection to an outside system: its name begins with
// "EXTERNAL_" (letter case counts).
inline bool isExternalLocation(zel_ConnectionPoint* point)
{
    if (!isLocation(point))
        return false;
    const wchar_t* name = point->name().asWChar();
    return name && std::wcsncmp(name, L"EXTERNAL_", 9) == 0;
}

// Deletes a part the run made, with the connection processing of the deletion off.
inline void deletePart(zel_PropertyObject* part)
{
    if (!isValid(part))
        return;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t previous = context.operationMode();
    context.setOperationMode(0);
    zel_ObjectDeleter().deleteObject(part, 0, false, false, true);
    context.setOperationMode(previous);
}

// The run's message for a part that could not be placed without cutting: the text of "INFO_CCM_NO_CUT"
// with the language text of the type code in it.
inline vc_String noCutMessage(const vc_String& typeCode)
{
    const vc_String format = zel_LangInterface::langStr(vc_String(L"INFO_CCM_NO_CUT"));
    const vc_String type = zel_LangInterface::langStr(typeCode);
    const int at = format.find(vc_String(L"%s"));
    if (at < 0)
        return format;
    return format.left(at) + type + format.mid(at + 2);
}

// A project switch ("DRAWGASKETS", "DRAWWELDS"): on when the current project's value is "ON".
inline bool projectSwitchOn(const wchar_t* name)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    return isValid(project) && project->getPropertyValue(name) == L"ON";
}

}  // namespace owu_parts
