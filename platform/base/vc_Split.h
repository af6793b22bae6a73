#pragma once
// The pieces of a text between its separators: the one split every layer
// uses for lists held in one text (";"-lists of settings, "|"-lists of
// files, "$"-patterns, a line's fields).
//
// Separators are found from the left without overlap. A separator at the
// start or the end, or two in a row, enclose an empty piece; what happens to
// empty pieces is the caller's choice (vc_Pieces). An empty separator text,
// or an empty set of separator characters, leaves the whole text one piece.
// For the words of a token string that is kept and changed, see vc_TokenString.

#include <string>
#include <string_view>
#include <vector>

// Which pieces a split gives.
enum class vc_Pieces {
    all,        // every piece, empty ones too: the empty text is one empty piece
    allOrNone,  // every piece, but the empty text is no piece at all (a list of no words)
    nonEmpty,   // the pieces that are not empty
    trimmed,    // each piece without the blanks and tabs around it; the empty ones left out
};

// At each occurrence of the separator character.
std::vector<std::wstring> vc_split(std::wstring_view text, wchar_t separator, vc_Pieces pieces = vc_Pieces::all);
// At each occurrence of the separator text ("||", "\r\n", ...).
std::vector<std::wstring> vc_split(std::wstring_view text, std::wstring_view separator,
                                   vc_Pieces pieces = vc_Pieces::all);
// At each character that is one of the separators ("()": at "(" and at ")").
std::vector<std::wstring> vc_splitAny(std::wstring_view text, std::wstring_view separators,
                                      vc_Pieces pieces = vc_Pieces::all);

// The narrow forms, for texts that are bytes (names, command lines of tools).
std::vector<std::string> vc_split(std::string_view text, char separator);
std::vector<std::string> vc_split(std::string_view text, std::string_view separator);
