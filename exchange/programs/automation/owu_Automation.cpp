#include "owu_Automation.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>

namespace owu_Automation_cpp {
// (named: the unity build joins this file with others)

owu_AutomationHost g_noPrograms;
std::atomic<owu_AutomationHost*> g_installed{nullptr};

bool isInteger(int type)
{
    switch (type) {
    case owu_Variant::I2:
    case owu_Variant::I4:
    case owu_Variant::Currency:
    case owu_Variant::Error:
    case owu_Variant::I1:
    case owu_Variant::UI1:
    case owu_Variant::UI2:
    case owu_Variant::UI4:
    case owu_Variant::I8:
    case owu_Variant::UI8:
        return true;
    default:
        return false;
    }
}

bool isReal(int type)
{
    return type == owu_Variant::R4 || type == owu_Variant::R8 || type == owu_Variant::Date;
}

// Whether the integer fits the type's width.
bool fits(int type, long double value)
{
    switch (type) {
    case owu_Variant::I1:
        return value >= -128 && value <= 127;
    case owu_Variant::UI1:
        return value >= 0 && value <= 255;
    case owu_Variant::I2:
        return value >= -32768 && value <= 32767;
    case owu_Variant::UI2:
        return value >= 0 && value <= 65535;
    case owu_Variant::I4:
    case owu_Variant::Error:
        return value >= -2147483648.0L && value <= 2147483647.0L;
    case owu_Variant::UI4:
        return value >= 0 && value <= 4294967295.0L;
    case owu_Variant::UI8:
        return value >= 0 && value <= 18446744073709551615.0L;
    default:
        return value >= -9223372036854775808.0L && value <= 9223372036854775807.0L;
    }
}

// A whole text as a number; false when anything but the number is in it.
bool parseNumber(const std::wstring& text, double& number)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    number = std::wcstod(text.c_str(), &end);
    while (end && (*end == L' ' || *end == L'\t'))
        ++end;
    return end && *end == 0 && std::isfinite(number);
}

}  // namespace owu_Automation_cpp

owu_Variant::~owu_Variant()
{
    clear();
}

owu_Variant::owu_Variant(const owu_Variant& other)
    : type(other.type), integerValue(other.integerValue), realValue(other.realValue), textValue(other.textValue),
      dispatch(other.dispatch)
{
    if (dispatch)
        dispatch->addRef();
}

owu_Variant& owu_Variant::operator=(const owu_Variant& other)
{
    if (this == &other)
        return *this;
    if (other.dispatch)
        other.dispatch->addRef();
    clear();
    type = other.type;
    integerValue = other.integerValue;
    realValue = other.realValue;
    textValue = other.textValue;
    dispatch = other.dispatch;
    return *this;
}

owu_Variant owu_Variant::integer(int type, std::int64_t value)
{
    owu_Variant made;
    made.type = type;
    made.integerValue = value;
    return made;
}

owu_Variant owu_Variant::real(int type, double value)
{
    owu_Variant made;
    made.type = type;
    made.realValue = value;
    return made;
}

owu_Variant owu_Variant::boolean(bool value)
{
    return integer(Bool, value ? -1 : 0);
}

owu_Variant owu_Variant::text(const std::wstring& value)
{
    owu_Variant made;
    made.type = Text;
    made.textValue = value;
    return made;
}

owu_Variant owu_Variant::object(owu_Dispatch* value)
{
    owu_Variant made;
    made.type = Dispatch;
    made.dispatch = value;
    if (value)
        value->addRef();
    return made;
}

void owu_Variant::clear()
{
    owu_Dispatch* held = dispatch;
    type = Empty;
    integerValue = 0;
    realValue = 0.0;
    textValue.clear();
    dispatch = nullptr;
    if (held)
        held->release();
}

bool owu_Variant::changeType(int target)
{
    using namespace owu_Automation_cpp;
    if (target == type)
        return true;
    if (target == Empty) {
        clear();
        return true;
    }
    // The value as a number, where it is one.
    long double number = 0;
    bool numeric = true;
    if (type == Empty)
        number = 0;
    else if (isInteger(type) || type == Bool)
        number = static_cast<long double>(integerValue);
    else if (isReal(type))
        number = realValue;
    else if (type == Text) {
        double parsed = 0;
        if (target != Text && target != Bool && !parseNumber(textValue, parsed))
            return false;
        number = parsed;
    } else
        numeric = false;

    if (isInteger(target)) {
        if (!numeric)
            return false;
        const long double whole = std::nearbyint(number);
        if (!fits(target, whole))
            return false;
        const std::int64_t value = target == UI8 && whole > 9223372036854775807.0L
                                       ? static_cast<std::int64_t>(static_cast<std::uint64_t>(whole))
                                       : static_cast<std::int64_t>(whole);
        clear();
        type = target;
        integerValue = value;
        return true;
    }
    if (isReal(target)) {
        if (!numeric)
            return false;
        clear();
        type = target;
        realValue = static_cast<double>(number);
        return true;
    }
    if (target == Bool) {
        if (type == Text) {
            double parsed = 0;
            bool value = false;
            if (textValue == L"True" || textValue == L"true" || textValue == L"TRUE")
                value = true;
            else if (textValue == L"False" || textValue == L"false" || textValue == L"FALSE")
                value = false;
            else if (parseNumber(textValue, parsed))
                value = parsed != 0;
            else
                return false;
            clear();
            *this = boolean(value);
            return true;
        }
        if (!numeric)
            return false;
        const bool value = number != 0;
        clear();
        *this = boolean(value);
        return true;
    }
    if (target == Text) {
        std::wstring text;
        if (type == Empty)
            text.clear();
        else if (type == Bool)
            text = integerValue ? L"True" : L"False";
        else if (isInteger(type))
            text =
                type == UI8 ? std::to_wstring(static_cast<std::uint64_t>(integerValue)) : std::to_wstring(integerValue);
        else if (isReal(type)) {
            wchar_t buffer[64] = {};
            std::swprintf(buffer, 64, L"%.15g", realValue);
            text = buffer;
        } else
            return false;
        clear();
        type = Text;
        textValue = text;
        return true;
    }
    if (target == Dispatch || target == Unknown) {
        if (type != Dispatch && type != Unknown)
            return false;
        type = target;
        return true;
    }
    return false;
}

owu_Dispatch::~owu_Dispatch() = default;

owu_AutomationHost::~owu_AutomationHost() = default;

owu_Dispatch* owu_AutomationHost::activeObject(const vc_String& /*progId*/)
{
    return nullptr;
}

void owu_AutomationHost::showWindow(std::int32_t /*window*/, bool /*bringToTop*/) {}

owu_AutomationHost& owu_AutomationHost::instance()
{
    owu_AutomationHost* installed = owu_Automation_cpp::g_installed.load();
    return installed ? *installed : owu_Automation_cpp::g_noPrograms;
}

owu_AutomationHost* owu_AutomationHost::install(owu_AutomationHost* host)
{
    return owu_Automation_cpp::g_installed.exchange(host);
}
