#include "ObjectEvalUtil.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <string>

bool ObjectEvalUtil::isCountable(zel_PropertyObject* project, zel_PropertyObject* object)
{
    if (!project || !object)
        return false;
    const std::wstring mode = ow_GlobalContext::instance().counterMode().wstr();
    zel_Property* flag = object->getProperty(zel_UcString(L"COUNTABLEFLAG"));
    if (!flag)
        return mode != L"MAN";
    const std::wstring text = flag->value().asWChar();
    object->deleteProperty(flag);
    if (text == L"0")
        return false;
    if (text == L"2")
        return mode != L"MAN";
    return true;
}
