#include "ow_FormattedNumber.h"

#include "ow_KernelState.h"
#include "vc_Split.h"
#include "win_codepage.h"
#include "win_locale.h"
#include "zel_LayerServices.h"
#include "zel_UnitElement.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char kInvalidFormat[] = "Invalid format";
const char kConversionError[] = "Conversion error";
const char kInvalidConversion[] = "Invalid conversion";

struct ImperialName {
    const char* name;
    int code;
};

constexpr ImperialName kImperialNames[] = {
    {"A1", -1},      {"A2", -2},       {"A4", -3},        {"A8", -4},     {"A16", -5},     {"A32", -6},
    {"A64", -7},     {"A128", -8},     {"A256", -9},      {"E", -100},    {"E.E", -101},   {"E.EE", -102},
    {"E.EEE", -103}, {"E.EEEE", -104}, {"E.EEEEE", -105}, {"F1", -1001},  {"F2", -1002},   {"F4", -1003},
    {"F8", -1004},   {"F16", -1005},   {"F32", -1006},    {"F64", -1007}, {"F128", -1008}, {"F256", -1009},
};

// The format code of an imperial pattern name; 0 for any other pattern.
int imperialCode(const char* pattern)
{
    for (const ImperialName& n : kImperialNames)
        if (std::strcmp(pattern, n.name) == 0)
            return n.code;
    return 0;
}

bool isDigitPlace(char c)
{
    return c == '#' || c == '@';
}

// Where the digit places and the point of a pattern stand.
struct PatternShape {
    int firstInt = -1;
    int lastInt = -1;
    int point = -1;
    int firstFrac = -1;
    int lastFrac = -1;
    int intPlaces = 0;
    int fracPlaces = 0;
    bool valid = false;

    int lastDigit() const { return point >= 0 ? lastFrac : lastInt; }
};

PatternShape readPattern(std::string_view p)
{
    PatternShape s;
    bool secondPoint = false;
    for (int i = 0; i < int(p.size()); ++i) {
        const char c = p[std::size_t(i)];
        if (c == '.') {
            if (s.point >= 0)
                secondPoint = true;
            else
                s.point = i;
        } else if (isDigitPlace(c)) {
            if (s.point < 0) {
                if (s.firstInt < 0)
                    s.firstInt = i;
                s.lastInt = i;
                ++s.intPlaces;
            } else {
                if (s.firstFrac < 0)
                    s.firstFrac = i;
                s.lastFrac = i;
                ++s.fracPlaces;
            }
        }
    }
    s.valid = !secondPoint && s.firstInt >= 0 && (s.point < 0 || s.firstFrac >= 0);
    return s;
}

// Where the digits and the point of the printed number stand.
struct NumberShape {
    int length = 0;
    int point = -1;
    bool valid = false;

    int lastIntDigit() const { return (point >= 0 ? point : length) - 1; }
    bool isFractionDigit(int pos) const { return point >= 0 && pos > point && pos < length; }
};

NumberShape readNumber(const char* n)
{
    NumberShape s;
    bool digitBefore = false;
    bool digitAfter = false;
    int i = 0;
    for (; n[i] && n[i] != ' '; ++i) {
        const char c = n[i];
        if (c == '-' && i == 0)
            continue;
        if (c == '.' && s.point < 0) {
            s.point = i;
            continue;
        }
        if (c < '0' || c > '9')
            return s;
        (s.point < 0 ? digitBefore : digitAfter) = true;
    }
    s.length = i;
    s.valid = digitBefore && (s.point < 0 || digitAfter);
    return s;
}

std::string joinWith(const std::vector<std::string>& words, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += separator;
        out += words[i];
    }
    return out;
}

// The user's separator as narrow text; Windows hands out at most three characters.
std::string userSeparator(win::LocaleInfoType type)
{
    std::wstring separator = win::GetUserLocaleInfo(type);
    if (separator.size() > 3)
        separator.resize(3);
    return win::wideToAnsi(separator);
}

// The unit element of a calculation unit, among the definition database's.
const zel_UnitElement* definitionUnitElement(const zel_UcString& unit)
{
    return zel_ObjectDescriptions::current().definitionUnitElement(unit);
}

}  // namespace

ow_FormattedNumber::ow_FormattedNumber() : value(0.0), pattern("@.@"), work{} {}

ow_FormattedNumber::ow_FormattedNumber(const char* pattern) : value(0.0), pattern(pattern), work{} {}

ow_FormattedNumber::ow_FormattedNumber(const zel_Float& value) : value(value), pattern("@.@"), work{} {}

ow_FormattedNumber::~ow_FormattedNumber() = default;

void ow_FormattedNumber::setUnit(const zel_UcString& unit)
{
    this->unit = unit;
}

int ow_FormattedNumber::setPattern(const zel_String& pattern)
{
    text.clear();
    this->pattern = pattern;
    if (const int code = imperialCode(this->pattern.asChar()))
        return code;
    const PatternShape shape = readPattern(this->pattern.asChar());
    if (!shape.valid) {
        text = kInvalidFormat;
        return 2;
    }
    return shape.fracPlaces;
}

const zel_String& ow_FormattedNumber::format(const zel_Float& value)
{
    this->value = value;
    formatValue();
    return text;
}

const zel_String& ow_FormattedNumber::format(const zel_String& pattern)
{
    this->pattern = pattern;
    formatValue();
    return text;
}

bool ow_FormattedNumber::formatImperial(int code)
{
    const zel_UnitElement* element = definitionUnitElement(unit);
    if (!element || !(element->ucBaseUnit() == L"m"))
        return false;
    wchar_t buffer[256];
    text = zel_String(value.format(code, buffer, 256, unit.asWChar()));
    return true;
}

void ow_FormattedNumber::formatValue()
{
    text.clear();
    const std::string p = pattern.asChar();
    if (unit.length() > 0) {
        const int code = imperialCode(p.c_str());
        if (code != 0 && formatImperial(code))
            return;
    }

    const PatternShape shape = readPattern(p);
    if (!shape.valid) {
        text = kInvalidFormat;
        return;
    }

    double divisor = 1.0;
    for (int i = shape.lastDigit() + 1; i < int(p.size()) && p[std::size_t(i)] == ','; ++i)
        divisor *= 1000.0;

    char printFormat[32];
    std::snprintf(printFormat, sizeof printFormat, "%%-%d.%df", shape.intPlaces, shape.fracPlaces);
    const double shown = value / divisor;
    const int printed = std::snprintf(work, sizeof work, printFormat, shown);
    if (printed < 0 || printed >= int(sizeof work)) {
        text = kConversionError;
        return;
    }
    // The printed width is the pattern's integer places, padded with blanks
    // on the right. The padding is not part of the number: left in place it
    // would keep the trailing zeros of a short number for '#' places.
    int end = printed;
    while (end > 0 && work[end - 1] == ' ')
        work[--end] = 0;
    if (shape.fracPlaces > 0 && std::strchr(work, '.')) {
        while (end > 0 && work[end - 1] == '0')
            work[--end] = 0;
        if (end > 0 && work[end - 1] == '.')
            work[--end] = 0;
    }

    const NumberShape number = readNumber(work);
    if (!number.valid) {
        text = kInvalidConversion;
        return;
    }

    // Integer part, right to left. The integer places of the pattern repeat
    // while the number has digits left; '@' pads with zeros only in the
    // first pass, so a number longer than the pattern is not padded inside.
    std::string integer;
    bool negative = false;
    bool repeating = false;
    int pp = shape.lastInt;
    int np = number.lastIntDigit();
    for (;;) {
        if (np >= 0 && work[np] == '-') {
            negative = true;
            --np;
            continue;
        }
        if (pp < shape.firstInt && np >= 0) {
            const bool separatorAfterFirst = shape.intPlaces >= 2 && !isDigitPlace(p[std::size_t(shape.firstInt + 1)]);
            pp = separatorAfterFirst ? shape.lastInt - 1 : shape.lastInt;
            repeating = true;
        }
        if (pp < 0)
            break;
        const char c = p[std::size_t(pp)];
        if (c == '#') {
            if (np >= 0)
                integer.insert(integer.begin(), work[np--]);
        } else if (c == '@') {
            if (np >= 0)
                integer.insert(integer.begin(), work[np--]);
            else if (!repeating)
                integer.insert(integer.begin(), '0');
        } else if (np >= 0 || pp < shape.firstInt) {
            integer.insert(integer.begin(), c);
        }
        --pp;
    }

    // Fraction part and text behind the number, left to right, the pattern
    // and the number in step.
    std::string fraction;
    bool fractionDigit = false;
    int pointAt = -1;
    int fp = shape.point >= 0 ? shape.point : shape.lastInt + 1;
    int nf = number.point >= 0 ? number.point : number.length;
    for (; fp < int(p.size()); ++fp, ++nf) {
        const char c = p[std::size_t(fp)];
        if (c == '#') {
            if (number.isFractionDigit(nf)) {
                fraction += work[nf];
                fractionDigit = true;
            }
        } else if (c == '@') {
            fraction += number.isFractionDigit(nf) ? work[nf] : '0';
            fractionDigit = true;
        } else if (c == ',') {
            if (fp <= shape.lastDigit())
                fraction += c;
        } else {
            if (fp == shape.point)
                pointAt = int(fraction.size());
            fraction += c;
        }
    }
    // A point without a digit behind it is not shown, also when text of the
    // pattern follows it.
    if (pointAt >= 0 && !fractionDigit)
        fraction.erase(std::size_t(pointAt), 1);

    std::string result = (negative ? "-" : "") + integer + fraction;
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    text = result.c_str();
    localize(text);
}

void ow_FormattedNumber::localize(zel_String& number)
{
    if (ow_KernelState::instance().isPlainNumbers())
        return;
    const std::string decimal = userSeparator(win::LOCALE_SDECIMAL);
    const std::string thousand = userSeparator(win::LOCALE_STHOUSAND);
    const std::string current = number.asChar();
    const bool changesPoint = decimal != "." && current.find('.') != std::string::npos;
    const bool changesComma = thousand != "," && current.find(',') != std::string::npos;
    if (!changesPoint && !changesComma)
        return;
    const std::vector<std::string> parts = vc_split(current, ".");
    std::string localized = joinWith(vc_split(parts[0], ","), thousand);
    if (parts.size() > 1 && !parts[1].empty())
        localized += decimal + parts[1];
    number = localized.c_str();
}

void ow_FormattedNumber::delocalize(zel_String& number)
{
    const std::string decimal = userSeparator(win::LOCALE_SDECIMAL);
    if (decimal == "." || decimal.empty())
        return;
    number = joinWith(vc_split(number.asChar(), decimal), ".").c_str();
}
