#include "zel_PropertyDefinitionFile.h"

#include "vc_Split.h"
#include "zel_FileReader.h"
#include "zel_UcString.h"

#include <cwctype>

namespace zel_PropertyDefinitionFile_cpp {

struct TypeClass {
    const wchar_t* code;
    int bit;
};

constexpr TypeClass kTypeClasses[] = {
    {L"AT", 1}, {L"HT", 2}, {L"LT", 4}, {L"ET", 8}, {L"CT", 16}, {L"GT", 32}, {L"ST", 64}, {L"MT", 128}, {L"AN", 256},
};

const std::wstring kEmpty;

}  // namespace zel_PropertyDefinitionFile_cpp

using namespace zel_PropertyDefinitionFile_cpp;

zel_PropertyDefinitionFile::Words zel_PropertyDefinitionFile::splitWords(const std::wstring& line, wchar_t separator)
{
    return vc_split(line, separator, vc_Pieces::allOrNone);
}

const std::wstring& zel_PropertyDefinitionFile::word(const Words& words, std::size_t index)
{
    return index < words.size() ? words[index] : kEmpty;
}

std::wstring zel_PropertyDefinitionFile::upper(const std::wstring& text)
{
    std::wstring result(text);
    for (wchar_t& c : result)
        c = wchar_t(std::towupper(wint_t(c)));
    return result;
}

bool zel_PropertyDefinitionFile::isVersionLine(const Words& words)
{
    return words.size() == 2 && upper(words[0]) == L"VERSION" && upper(words[1]) == L"R11";
}

zel_PropertyDefinitionFile::LineKind zel_PropertyDefinitionFile::kindOf(const std::wstring& line, const Words& words)
{
    const std::wstring first = upper(word(words, 0));
    if (first == L"OBJECT")
        return LineKind::Type;
    if (first == L"CONNECTIONPOINT")
        return LineKind::ConnectionPoint;
    if (first == L"ATTRIBUTE")
        return LineKind::Property;
    if (first == L"ATTRIBUTEFORMAT")
        return LineKind::Format;
    if (zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
        return LineKind::Comment;
    const std::size_t colon = first.find(L':');
    if (colon != std::wstring::npos && first.compare(0, colon, L"ATTRIBUTE") == 0)
        return LineKind::PropertyWithRule;
    return LineKind::Unknown;
}

std::wstring zel_PropertyDefinitionFile::ruleOf(const Words& words)
{
    const std::wstring& first = word(words, 0);
    const std::size_t colon = first.find(L':');
    return colon == std::wstring::npos ? std::wstring() : first.substr(colon + 1);
}

int zel_PropertyDefinitionFile::typeClassBit(const std::wstring& code)
{
    for (const TypeClass& entry : kTypeClasses)
        if (code == entry.code)
            return entry.bit;
    return 0;
}

const wchar_t* zel_PropertyDefinitionFile::typeClassCode(int bits)
{
    for (const TypeClass& entry : kTypeClasses)
        if (bits == entry.bit)
            return entry.code;
    return L"";
}
