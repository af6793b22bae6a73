#include "giu_OjmExchange.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <ctime>
#include <string>

namespace giu_OjmExchange_cpp {

vc_String value(zel_PropertyObject* object, const wchar_t* name)
{
    return object != nullptr ? object->getPropertyValue(name) : vc_String();
}

}  // namespace giu_OjmExchange_cpp

vc_String appendFixedField(const vc_String& line, const vc_String& text, int width)
{
    if (width <= 0)
        return line;
    std::wstring field = text.wstr().substr(0, static_cast<std::size_t>(width));
    field.resize(static_cast<std::size_t>(width), L' ');
    return line + vc_String(field);
}

vc_String ojmIdentNumber(zel_PropertyObject* object)
{
    const std::wstring ident = giu_OjmExchange_cpp::value(object, L"IDENT_NO").wstr();
    std::wstring result;
    for (std::size_t i = 1; i < ident.size(); ++i)
        if (ident[i] != L' ')
            result += ident[i];
    return vc_String(result);
}

vc_String ojmAreaText(zel_PropertyObject* object)
{
    const vc_String area = giu_OjmExchange_cpp::value(object, L"OJM_AREANO");
    const vc_TokenString words(area, vc_String(L" "));
    if (area.length() <= 4 || words.wordNumber() <= 4)
        return vc_String();
    return area.mid(2, 2) + L"*" + words.word(2) + L"*" + words.word(4);
}

vc_String ojmFunctionDigits(zel_PropertyObject* object)
{
    const vc_String function = giu_OjmExchange_cpp::value(object, L"OJM_CALCPLANTNOFUNC");
    return function.length() > 4 ? function.right(4) : vc_String();
}

vc_String ojmPlantText(zel_PropertyObject* object)
{
    if (object == nullptr)
        return vc_String();
    vc_Collection<zel_PropertyObject> areas;
    object->collectMajorObjectsBySpec(areas, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-AREA", ";"),
                                      zel_TokenString("", ";"));
    if (areas.count() == 0)
        return vc_String();
    zel_PropertyObject* area = areas.at(0);
    const vc_String number = giu_OjmExchange_cpp::value(area, L"OJM_PLANTNO");
    if (number.length() < 10) {
        const vc_String middle = number.length() < 2 ? giu_OjmExchange_cpp::value(object, L"OJM_FUNCTION") : number;
        return vc_String(L"E*") + middle + L"*" + giu_OjmExchange_cpp::value(area, L"OJM_AREA_NO");
    }
    return vc_String(L"E*") + number.left(5) + L"*" + number.mid(5, 5);
}

vc_String ojmExchangeLine(zel_PropertyObject* object, int day, int month, int year)
{
    const bool kindA = object != nullptr && std::string(object->type().asChar()) == "VCS-AKSA";
    vc_String date;
    date.format(L"%02d%02d%04d", day, month, year);
    vc_String line;
    line = appendFixedField(line, date, 8);
    line = appendFixedField(line, vc_String(L"ST"), 2);
    line = appendFixedField(line, vc_Environment::userName(), 6);
    line = appendFixedField(line, vc_String(kindA ? L"A" : L"B"), 1);
    line = appendFixedField(line, giu_OjmExchange_cpp::value(object, L"OJM_FUNCTION"), 5);
    line = appendFixedField(line, giu_OjmExchange_cpp::value(object, L"OJM_AGGREGATE"), 5);
    line = appendFixedField(line, kindA ? vc_String() : ojmFunctionDigits(object), 4);
    line = appendFixedField(line, giu_OjmExchange_cpp::value(object, L"OJM_MODIFY"), 1);
    line = appendFixedField(line, giu_OjmExchange_cpp::value(object, L"P_name"), 30);
    line = appendFixedField(line, vc_String(L"00"), 2);
    line = appendFixedField(line, vc_String(), 17);
    line = appendFixedField(line, ojmIdentNumber(object), 13);
    line = appendFixedField(line, ojmAreaText(object), 12);
    line = appendFixedField(line, ojmPlantText(object), 24);
    line = appendFixedField(line, vc_String(), 17);
    return line;
}

void writeOjmExchangeLine(vc_FileWriter& writer, zel_PropertyObject* object)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::wstring line = ojmExchangeLine(object, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900).wstr();
    for (wchar_t& c : line) {
        if (c < L' ' || c == 0x7F)
            c = L' ';
        else if (static_cast<unsigned long>(c) > 0xFFFF)
            c = L'?';
    }
    if (writer.isUnicode()) {
        writer.writeLine(vc_String(line));
        return;
    }
    writer.writeLine(win::fromWide(line, win::CP_1252).c_str());
}
