#include "vc_DbObject.h"

#include <cwchar>
#include <cwctype>

namespace vc_DbObject_cpp {

// An unsigned decimal number at the start of the word (white space before it
// skipped); 0 when there is none, the largest part beyond 32 bits.
std::uint32_t unsignedPart(const vc_String& word)
{
    const wchar_t* p = word.asWChar();
    while (*p && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    std::uint64_t value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - L'0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace vc_DbObject_cpp

void vc_DbConvLoid::toString(vc_String& text) const
{
    text.format(L"%u.%u.%u", part1, part2, part3);
}

void vc_DbConvLoid::fromString(const vc_String& text)
{
    const vc_TokenString words(text, vc_String(L"."));
    // Words count from 0: the first word is part1, so that toString's text
    // reads back as the same id.
    const int count = words.wordNumber();
    part1 = count > 0 ? vc_DbObject_cpp::unsignedPart(words.word(0)) : 0;
    part2 = count > 1 ? vc_DbObject_cpp::unsignedPart(words.word(1)) : 0;
    part3 = count > 2 ? vc_DbObject_cpp::unsignedPart(words.word(2)) : 0;
}

void vc_DbConvLoid::getParts(std::uint32_t& third, std::uint32_t& second, std::uint32_t& first) const
{
    third = part3;
    second = part2;
    first = part1;
}

void vc_DbConvLoid::setParts(std::uint32_t third, std::uint32_t first)
{
    part3 = third;
    part1 = first;
}

void vc_DbObject::setTypes(const vc_String& first, const vc_String& second)
{
    type1 = first;
    type2 = second;
}

void vc_DbObject::getTypes(vc_String& first, vc_String& second) const
{
    first = type1;
    second = type2;
}

void vc_DbObject::setAll(const vc_DbConvLoid& id, const vc_String& first, const vc_String& second,
                         const vc_Collection<vc_TokenString>& properties,
                         const vc_Collection<vc_TokenString>& linkEntries)
{
    setLoid(id);
    setTypes(first, second);
    setProps(properties);
    setLinks(linkEntries);
}

void vc_DbObject::getAll(vc_DbConvLoid& id, vc_String& first, vc_String& second,
                         vc_Collection<vc_TokenString>& properties, vc_Collection<vc_TokenString>& linkEntries) const
{
    getLoid(id);
    getTypes(first, second);
    getProps(properties);
    getLinks(linkEntries);
}
