#include "vc_Split.h"

namespace {

template <class Unit>
constexpr const Unit* kBlanks = nullptr;
template <>
constexpr const wchar_t* kBlanks<wchar_t> = L" \t";
template <>
constexpr const char* kBlanks<char> = " \t";

// find(from, width) gives the position of the next separator at or after
// from and sets width to its length; npos when there is none.
template <class Unit, class Find>
std::vector<std::basic_string<Unit>> splitWith(std::basic_string_view<Unit> text, vc_Pieces pieces, Find find)
{
    using View = std::basic_string_view<Unit>;
    std::vector<std::basic_string<Unit>> out;
    if (text.empty() && pieces != vc_Pieces::all)
        return out;
    const auto keep = [&](View piece) {
        if (pieces == vc_Pieces::trimmed) {
            const std::size_t first = piece.find_first_not_of(kBlanks<Unit>);
            if (first == View::npos)
                return;
            piece = piece.substr(first, piece.find_last_not_of(kBlanks<Unit>) - first + 1);
        }
        if (piece.empty() && pieces != vc_Pieces::all && pieces != vc_Pieces::allOrNone)
            return;
        out.emplace_back(piece);
    };
    std::size_t start = 0;
    for (;;) {
        std::size_t width = 0;
        const std::size_t at = find(start, width);
        if (at == View::npos) {
            keep(text.substr(start));
            return out;
        }
        keep(text.substr(start, at - start));
        start = at + width;
    }
}

template <class Unit>
std::vector<std::basic_string<Unit>> splitAtText(std::basic_string_view<Unit> text,
                                                 std::basic_string_view<Unit> separator, vc_Pieces pieces)
{
    return splitWith(text, pieces, [&](std::size_t from, std::size_t& width) {
        width = separator.size();
        return separator.empty() ? std::basic_string_view<Unit>::npos : text.find(separator, from);
    });
}

template <class Unit>
std::vector<std::basic_string<Unit>> splitAtUnit(std::basic_string_view<Unit> text, Unit separator, vc_Pieces pieces)
{
    return splitWith(text, pieces, [&](std::size_t from, std::size_t& width) {
        width = 1;
        return text.find(separator, from);
    });
}

}  // namespace

std::vector<std::wstring> vc_split(std::wstring_view text, wchar_t separator, vc_Pieces pieces)
{
    return splitAtUnit(text, separator, pieces);
}

std::vector<std::wstring> vc_split(std::wstring_view text, std::wstring_view separator, vc_Pieces pieces)
{
    return splitAtText(text, separator, pieces);
}

std::vector<std::wstring> vc_splitAny(std::wstring_view text, std::wstring_view separators, vc_Pieces pieces)
{
    return splitWith(text, pieces, [&](std::size_t from, std::size_t& width) {
        width = 1;
        return text.find_first_of(separators, from);
    });
}

std::vector<std::string> vc_split(std::string_view text, char separator)
{
    return splitAtUnit(text, separator, vc_Pieces::all);
}

std::vector<std::string> vc_split(std::string_view text, std::string_view separator)
{
    return splitAtText(text, separator, vc_Pieces::all);
}
