// Source unit USELMGR: the countable flag and property comparisons.

#include "ObjectEvalUtil.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cwchar>
#include <string>

bool ObjectEvalUtil::isCountable(zel_PropertyObject* project, zel_PropertyObject* object)
{
    if (!project || !object)
        return false;
    // Both texts compared where they lie, up to their first null (every
    // filing asks): no copies of them.
    const bool manual = std::wcscmp(ow_GlobalContext::instance().counterMode().asWChar(), L"MAN") == 0;
    static const zel_UcString kFlagName(L"COUNTABLEFLAG");
    static const std::string kFlagNarrow("COUNTABLEFLAG");
    // The name is no built-in's: a plain world object answers it without
    // the built-ins' name tests.
    zel_Property* flag = zel_WorldObject::plainNameValue(object, kFlagName, kFlagNarrow);
    if (!flag)
        return !manual;
    const wchar_t* const text = flag->value().asWChar();
    const bool off = std::wcscmp(text, L"0") == 0;
    const bool byMode = std::wcscmp(text, L"2") == 0;
    object->deleteProperty(flag);
    if (off)
        return false;
    if (byMode)
        return !manual;
    return true;
}

bool ObjectEvalUtil::compareProperties(zel_PropertyObject* object, const vc_String& name, zel_PropertyObject* other,
                                       const vc_String& otherName, const vc_String& op)
{
    zel_OwnedProperty first(object, zel_UcString(name.asWChar()));
    if (!first)
        return true;
    zel_Property* second = other ? other->getProperty(zel_UcString(otherName.asWChar())) : nullptr;
    bool literal = false;
    if (!second) {
        // No such property there: the name is a value of the first one's type.
        second = new zel_Property(*first);
        second->setValueText(otherName.asWChar(), 0);
        literal = true;
    }

    const std::wstring o = op.asWChar();
    bool result = false;
    if (o == L"<")
        result = first->isLess(*second);
    else if (o == L">")
        result = first->isGreater(*second);
    else if (o == L"=")
        result = first->isEqual(*second);
    else if (o == L"<>")
        result = !first->isEqual(*second);
    else if (o == L">=")
        result = first->isEqual(*second) || first->isGreater(*second);
    else if (o == L"<=")
        result = first->isEqual(*second) || first->isLess(*second);
    else if (o == L"LIKE")
        result = first->matches(zel_UcString(second->value().asWChar()), 0);
    else if (o == L"NOTLIKE")
        result = first->matches(zel_UcString(second->value().asWChar()), 5);

    first.reset();
    if (literal && !other)
        delete second;
    else
        other->deleteProperty(second);
    return result;
}
