// Source unit OPROP: the property value's comparisons, filters and
// arithmetic. Values are read from their texts by data type; results are
// written back as texts ("%.20lf" for numbers, decimal for integers).

#include "zel_Property.h"

#include "ow_PropertyDefinition.h"
#include "vc_DateTime.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_PropertyObject.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool isTextType(int type)
{
    return type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO;
}

// The text types of the arithmetic: texts, memos and dates.
bool isWordType(int type)
{
    return type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO || type == ow_PropertyDataType::DATE;
}

bool isNumberType(int type)
{
    return type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL ||
           type == ow_PropertyDataType::BOOL;
}

bool isRealOrMagnitude(int type)
{
    return type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE;
}

bool isCalculable(int type)
{
    return type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL ||
           type == ow_PropertyDataType::MAGNITUDE;
}

vc_String asVc(const zel_UcString& text)
{
    return vc_String(text.asWChar());
}

bool isNumberText(const zel_UcString& text)
{
    return text.length() > 0 && asVc(text).isNum();
}

bool hasWildcard(const std::wstring& text)
{
    return text.find_first_of(L"*?#%") != std::wstring::npos;
}

}  // namespace

// --- comparison -----------------------------------------------------------------------------------------

bool zel_Property::isLess(zel_Property& other)
{
    const int a = dataType();
    const int b = other.dataType();
    if (isTextType(a))
        return isTextType(b) && value() < other.value();
    if (isNumberType(a))
        return (b == ow_PropertyDataType::INTEGER || b == ow_PropertyDataType::REAL)
                   ? doubleValue() < other.doubleValue()
                   : true;
    if (a == ow_PropertyDataType::MAGNITUDE) {
        if (isTextType(b) || b == ow_PropertyDataType::DATE)
            return true;
        if (b == ow_PropertyDataType::MAGNITUDE)
            return double(magnitude().value()) < double(other.magnitude().value());
        return false;
    }
    if (a == ow_PropertyDataType::DATE)
        return b == ow_PropertyDataType::DATE && vc_DateTime::compareDate(asVc(value()), asVc(other.value()));
    return false;
}

bool zel_Property::isEqual(zel_Property& other)
{
    if (m_property == other.m_property)
        return true;
    const int a = dataType();
    const int b = other.dataType();
    if (isNumberType(a))
        return isNumberType(b) && doubleValue() == other.doubleValue();
    if (a == ow_PropertyDataType::MAGNITUDE && b == ow_PropertyDataType::MAGNITUDE) {
        if (definitionUnit() == other.definitionUnit())
            return std::fabs(doubleValue() - other.doubleValue()) < zel_Tolerance;
        return magnitude() == other.magnitude();
    }
    if (a == ow_PropertyDataType::DATE && b == ow_PropertyDataType::DATE)
        return vc_DateTime::isDateEqual(asVc(value()), asVc(other.value()));
    return value() == other.value();
}

bool zel_Property::isLessThanText(const zel_UcString& text)
{
    const int type = dataType();
    if (isWordType(type))
        return value() < text;
    if (isNumberType(type))
        return isNumberText(text) && doubleValue() < text.asDouble();
    if (type == ow_PropertyDataType::MAGNITUDE)
        return isNumberText(text) && double(magnitude().value()) < text.asDouble();
    return false;
}

bool zel_Property::isEqualToText(const zel_UcString& text)
{
    const int type = dataType();
    if (isNumberType(type))
        return isNumberText(text) && doubleValue() == text.asDouble();
    if (type == ow_PropertyDataType::MAGNITUDE)
        return isNumberText(text) && std::fabs(doubleValue() - text.asDouble()) < zel_Tolerance;
    return value() == text;
}

// --- filters ------------------------------------------------------------------------------------------------

bool zel_Property::matches(const zel_UcString& filter, int code)
{
    const std::wstring f = filter.asWChar();
    const bool emptyFilter = f == L"---" || f == L"999999999";
    const bool empty = emptyFilter && isEmpty();
    const int type = dataType();
    if (isTextType(type) || emptyFilter) {
        const zel_UcString v = zel_UcString(vc_lower((value()).asWChar()).c_str());
        const zel_UcString pattern = zel_UcString(vc_lower((filter).asWChar()).c_str());
        if (hasWildcard(f)) {
            const bool hit = v.wildCardCheck(pattern, true);
            return code == 5 ? !hit : hit;
        }
        if (emptyFilter) {
            switch (code) {
            case 0:
            case 3:
            case 4:
                return empty;
            case 2:
            case 5:
                return !empty;
            default:
                return false;
            }
        }
        switch (code) {
        case 0:
            return v == pattern;
        case 1:
            return v < pattern;
        case 2:
            return v > pattern;
        case 3:
            return v >= pattern;
        case 4:
            return v <= pattern;
        case 5:
            return v != pattern;
        default:
            return false;
        }
    }
    if (type == ow_PropertyDataType::DATE) {
        const vc_String v = asVc(value());
        const vc_String d(f.c_str());
        switch (code) {
        case 0:
            return vc_DateTime::isDateEqual(v, d);
        case 1:
            return vc_DateTime::compareDate(v, d);
        case 2:
            return vc_DateTime::compareDate(d, v);
        case 3:
            return vc_DateTime::isDateEqual(v, d) || vc_DateTime::compareDate(d, v);
        case 4:
            return vc_DateTime::isDateEqual(v, d) || vc_DateTime::compareDate(v, d);
        case 5:
            return !vc_DateTime::isDateEqual(v, d);
        default:
            return vc_DateTime::compareDate(v, d);
        }
    }
    if (hasWildcard(f) && (code == 0 || code == 5)) {
        const bool hit = zel_UcString(vc_lower((formattedValue()).asWChar()).c_str())
                             .wildCardCheck(zel_UcString(vc_lower((filter).asWChar()).c_str()), true);
        return code == 5 ? !hit : hit;
    }
    double x = doubleValue();
    double y = filter.asDouble();
    if (type == ow_PropertyDataType::MAGNITUDE) {
        zel_Magnitude given(filter);
        if (given.unit().length() == 0)
            given.setUnit(definitionUnit());
        y = double(given.value());
        // The filter is in the base unit: so is the value it is compared with.
        x = double(magnitude().value());
    }
    switch (code) {
    case 0:
        return std::fabs(x - y) < 1e-5;
    case 1:
        return x < y;
    case 2:
        return x > y;
    case 3:
        return x >= y;
    case 4:
        return x <= y;
    case 5:
        return std::fabs(x - y) > 1e-5;
    default:
        return false;
    }
}

bool zel_Property::matchesFilter(zel_Property& filterValue)
{
    const std::wstring f = filterValue.value().asWChar();
    if (f.empty() || f[0] == L'*')
        return true;
    if (isEmpty())
        return false;
    const int type = dataType();
    const bool operatorFirst = f[0] == L'<' || f[0] == L'=' || f[0] == L'>';
    if (operatorFirst || isRealOrMagnitude(type)) {
        if (!operatorFirst || f.size() < 2)
            return true;
        const bool orEqual = f[1] == L'=';
        const std::size_t start = orEqual ? 2 : 1;
        if (f.size() <= start)
            return true;
        const double n = zel_UcString(f.substr(start, 39).c_str()).asDouble();
        const double x = doubleValue();
        switch (f[0]) {
        case L'<':
            return orEqual ? x <= n : x < n;
        case L'>':
            return orEqual ? x >= n : x > n;
        default:  // "=" compares; "==" is no form of its own
            return orEqual ? true : x == n;
        }
    }
    if (isWordType(type)) {
        const std::wstring v = value().asWChar();
        const std::size_t star = f.find(L'*');
        if (star != std::wstring::npos)
            return v.compare(0, star, f, 0, star) == 0 && v.size() >= star;
        return v == f;
    }
    return true;
}

// --- arithmetic -----------------------------------------------------------------------------------------------

void zel_Property::setNumber(double number)
{
    setValue(zel_UcString(number));
}

void zel_Property::setInteger(long long number)
{
    setValue(std::to_wstring(number).c_str());
}

void zel_Property::setTypeError()
{
    setValue(zel_UcString(zel_LangInterface::langStr(vc_String(L"ERROR_DIFFERENTTYPES")).asWChar()));
}

zel_Property operator+(zel_Property& a, zel_Property& b)
{
    zel_Property r(a);
    const int ta = a.dataType();
    const int tb = b.dataType();
    if (b.isEmpty())
        r.setValue(zel_UcString(a.value()));
    else if (a.isEmpty())
        r.setValue(zel_UcString(b.value()));
    else if (isWordType(ta) && isWordType(tb))
        r.setValue(a.value() + b.value());
    else if (isRealOrMagnitude(ta) && isRealOrMagnitude(tb))
        r.setNumber(a.doubleValue() + b.doubleValue());
    else if (ta == ow_PropertyDataType::INTEGER && tb == ow_PropertyDataType::INTEGER)
        r.setInteger((long long)a.intValue() + b.intValue());
    else
        r.setTypeError();
    return r;
}

zel_Property& zel_Property::operator+=(zel_Property& other)
{
    if (other.isEmpty())
        return *this;
    if (isEmpty()) {
        setValue(zel_UcString(other.value()));
        return *this;
    }
    const int a = dataType();
    const int b = other.dataType();
    if (!isWordType(a) || !isWordType(b)) {
        if (isRealOrMagnitude(a) && isRealOrMagnitude(b))
            setNumber(doubleValue() + other.doubleValue());
        else if (a == ow_PropertyDataType::INTEGER && b == ow_PropertyDataType::INTEGER)
            setInteger((long long)intValue() + other.intValue());
        else
            setTypeError();
        return *this;
    }
    const int access = accessType();
    const bool counter = access == 9 || access == 11;
    setValue(value() + (counter ? other.formattedValue() : zel_UcString(other.value())));
    return *this;
}

zel_Property& zel_Property::operator-=(zel_Property& other)
{
    if (other.isEmpty() || isEmpty())
        return *this;
    const int a = dataType();
    const int b = other.dataType();
    if (isRealOrMagnitude(a) && isRealOrMagnitude(b))
        setNumber(doubleValue() - other.doubleValue());
    else if (a == ow_PropertyDataType::INTEGER && b == ow_PropertyDataType::INTEGER)
        setInteger((long long)intValue() - other.intValue());
    else
        setTypeError();
    return *this;
}

zel_Property& zel_Property::operator*=(zel_Property& other)
{
    if (other.isEmpty()) {
        setValue(zel_UcString(other.value()));
        return *this;
    }
    if (isEmpty())
        return *this;
    const int a = dataType();
    const int b = other.dataType();
    if (isRealOrMagnitude(a) && isRealOrMagnitude(b))
        setNumber(doubleValue() * other.doubleValue());
    else if (a == ow_PropertyDataType::INTEGER && b == ow_PropertyDataType::INTEGER)
        setInteger((long long)intValue() * other.intValue());
    else
        setTypeError();
    return *this;
}

zel_Property& zel_Property::operator/=(zel_Property& other)
{
    if (other.isEmpty()) {
        setValue(zel_UcString(other.value()));
        return *this;
    }
    if (isEmpty())
        return *this;
    if (!isCalculable(dataType()) || !isCalculable(other.dataType())) {
        setTypeError();
        return *this;
    }
    // A zero divisor gives 0, as the division by a number does: no "inf"
    // reaches the stored text.
    const double divisor = other.doubleValue();
    setNumber(divisor == 0.0 ? 0.0 : doubleValue() / divisor);
    return *this;
}

zel_Property& zel_Property::operator+=(const zel_UcString& text)
{
    if (!isWordType(dataType())) {
        const vc_String report = vc_String(L"OPROP (line 3050) . [ERROR_WRONGOPERATOR]  ") +
                                 zel_LangInterface::langStr(vc_String(L"ERROR_WRONGOPERATOR"));
        zel_ReportScope scope;
        scope->reportWithUser(report.asWChar());
        return *this;
    }
    if (isEmpty())
        setValue(text);
    else
        setValue(value() + text);
    return *this;
}

zel_Property& zel_Property::operator*=(double factor)
{
    if (isEmpty())
        return *this;
    if (isCalculable(dataType()))
        setDoubleValue(factor * doubleValue());
    else
        setTypeError();
    return *this;
}

zel_Property& zel_Property::operator/=(double divisor)
{
    if (isEmpty())
        return *this;
    if (divisor == 0.0)
        setDoubleValue(0.0);
    else if (isCalculable(dataType()))
        setDoubleValue(doubleValue() / divisor);
    else
        setTypeError();
    return *this;
}

void zel_Property::squareRoot()
{
    if (isEmpty() || !isCalculable(dataType()))
        return;
    setNumber(std::sqrt(doubleValue()));
}
