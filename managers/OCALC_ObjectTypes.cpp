// The last stage of the named calculations: keywords whose meaning depends
// on the object's type (a reducer's offset, the minimum diameter and the
// nominal sizes of pipe lines). The calculation entry asks it for a
// calculated property without formula that no keyword calculation took.

#include "OCALC_named.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace calcmgr;
using calcmgr::named::typeIs;

namespace {

std::wstring twentyDecimals(double number)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.20lf", number);
    return vc_String(text).wstr();
}

void reducerOffset(zel_PropertyObject* object, zel_Property* value)
{
    zel_Property* symmetry = fetch(object, L"SYMMETRY");
    const bool asymmetrical = symmetry && valueOf(symmetry) == L"ASYMMETRICAL";
    release(object, symmetry);
    if (!asymmetrical)
        return;
    zel_Property* first = fetch(object, L"DIAMETER_O1");
    zel_Property* second = fetch(object, L"DIAMETER_O2");
    if (first && second)
        value->setValueText(twentyDecimals(std::fabs((first->doubleValue() - second->doubleValue()) / 2.0)).c_str());
    release(object, first);
    release(object, second);
}

void minimumDiameter(zel_PropertyObject* object, zel_Property* value)
{
    zel_Property* flow = fetch(object, L"FLOWRATE");
    zel_Property* speed = fetch(object, L"MAX_SPEED");
    if (flow && speed) {
        const double q = flow->doubleValue();
        const double v = speed->doubleValue();
        if (q > 0.0 && v > 0.0)
            value->setValueText(twentyDecimals(std::sqrt(4.0 * q / (v * 3.141592653589793))).c_str());
        else
            value->setValueText(L"0");
    }
    release(object, flow);
    release(object, speed);
}

// The nominal sizes of the pipe line's runs in their order: "---" for an
// empty one; runs without the property add nothing.
std::vector<std::wstring> runSizes(zel_PropertyObject* line)
{
    vc_Collection<zel_PropertyObject> runs;
    directSubs(line, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-PRUN", ";"), runs);
    std::vector<std::wstring> sizes;
    for (uint32_t i = 0; i < runs.count(); ++i) {
        zel_Property* size = runs.at(i) ? fetch(runs.at(i), L"DN") : nullptr;
        if (!size)
            continue;
        sizes.push_back(size->isEmpty() ? L"---" : valueOf(size));
        release(runs.at(i), size);
    }
    return sizes;
}

void nominalSizes(zel_PropertyObject* object, zel_Property* value)
{
    const std::vector<std::wstring> sizes = runSizes(object);
    if (sizes.empty()) {
        value->setValue(L"");
        return;
    }
    zel_UcTokenString words(zel_Formula::join(sizes, L"\u00a7$").c_str(), L"\u00a7$");
    words.sortNatural(true);
    words.replaceToken(L" / ");
    value->setValue(words.asWChar());
}

void largestNominalSize(zel_PropertyObject* object, zel_Property* value)
{
    double largest = 0.0;
    std::wstring kept;
    for (const std::wstring& size : runSizes(object)) {
        const double millimetres = zel_CalculationManager::sizeInMillimetres(size.c_str());
        if (millimetres > largest) {
            largest = millimetres;
            kept = size;
        }
    }
    value->setValue(kept.c_str());
}

}  // namespace

zel_Property* zel_CalculationManager::calculateByObjectType(zel_PropertyObject* object, const zel_String& keyword,
                                                            zel_Property* value)
{
    if (!object || !value || !keyword.asChar() || keyword.asChar()[0] == '\0')
        return value;
    resetValue(value);
    const std::string name = keyword.asChar();
    if (name == "OFFSET" && typeIs(object, "ZEL-PRED"))
        reducerOffset(object, value);
    else if (name == "MIN_DIAM" && (typeIs(object, "ZEL-PLIN") || typeIs(object, "ZEL-PRUN")))
        minimumDiameter(object, value);
    else if (name == "DN" && typeIs(object, "ZEL-PLIN"))
        nominalSizes(object, value);
    else if (name == "DNMAX" && typeIs(object, "ZEL-PLIN"))
        largestNominalSize(object, value);
    // The connection-point families (usages, devices, targets, wires,
    // terminals), the wire ends, sheet positions and cross references, and
    // the drawing counter are not calculated yet: they keep the preset.
    return value;
}
