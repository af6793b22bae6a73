#pragma once
// Text helpers the property value, its format and the magnitudes share.

#include <string>

namespace zel_propertytext {

// "," and "." both separate decimals; the last one is the decimal point and
// the others go ("1.234,5" gives "1234.5").
inline std::wstring normalisedDecimal(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L',')
            c = L'.';
    const std::size_t last = text.rfind(L'.');
    if (last == std::wstring::npos)
        return text;
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'.' || i == last)
            out += text[i];
    return out;
}

}  // namespace zel_propertytext
