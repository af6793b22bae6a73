#include "giu_Trades.h"

#include "vc_String.h"
#include "zel_LangInterface.h"

std::wstring giu_tradeNames(int bits)
{
    const giu_Trade& all = giu_trades[0];
    if ((bits & all.mask) == all.mask)
        return zel_LangInterface::langStr(vc_String(all.key)).wstr();
    std::wstring names;
    for (const giu_Trade& trade : giu_trades)
        if (&trade != &all && (bits & trade.mask) != 0)
            names += (names.empty() ? L"" : L", ") + zel_LangInterface::langStr(vc_String(trade.key)).wstr();
    return names;
}
