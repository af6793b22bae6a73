#pragma once
// The trades a default or library object belongs to, as bits of the integer
// value of its property "GEWERK": the object manager's trade list and the
// property tables name them by these language texts.

#include <string>

struct giu_Trade {
    const wchar_t* key;     // the language key of the trade's name
    int mask;               // its bits of "GEWERK"
    const wchar_t* button;  // the object manager's button of the trade
};

// All trades first (every bit), then each trade in the order of the
// object manager's list.
inline constexpr giu_Trade giu_trades[] = {{L"NAME_GEWERK_ALL", 511, L"all"}, {L"NAME_GEWERK_AT", 1, L"at"},
                                           {L"NAME_GEWERK_HT", 2, L"ht"},     {L"NAME_GEWERK_LT", 4, L"lt"},
                                           {L"NAME_GEWERK_ET", 8, L"et"},     {L"NAME_GEWERK_CIRC", 16, L"ct"},
                                           {L"NAME_GEWERK_GAS", 32, L"gas"},  {L"NAME_GEWERK_ST", 64, L"san"},
                                           {L"NAME_GEWERK_AN", 256, L"an"},   {L"NAME_GEWERK_MT", 128, L"mt"}};

// The names of the trades of a "GEWERK" value, separated by ", ": the text
// of all trades when every bit is set; empty for none.
std::wstring giu_tradeNames(int bits);
