// zel_CalculationManager, the part the object model itself needs: the
// letter index that follows another (a revision's successor), which the
// revision step of every property object and the engine's formulas share.

#include "zel_CalculationManager.h"

#include "vc_String.h"

#include <string>

vc_String zel_CalculationManager::nextRevision(const vc_String& index)
{
    std::wstring text = index.wstr().substr(0, 15);
    const std::size_t n = text.size();
    if (n == 0)
        return vc_String(L"A");
    if (text[n - 1] != L'Z') {
        ++text[n - 1];
        return vc_String(text.c_str());
    }
    if (n == 1)
        return vc_String(L"AA");
    if (text[n - 2] != L'Z') {
        ++text[n - 2];
        text[n - 1] = L'A';
        return vc_String(text.c_str());
    }
    if (n == 2)
        return vc_String(L"AAA");
    // Three places at most are carried; "ZZZ" raises its first Z beyond the
    // letters, as it always has.
    ++text[n - 3];
    text[n - 2] = L'A';
    text[n - 1] = L'A';
    return vc_String(text.c_str());
}
