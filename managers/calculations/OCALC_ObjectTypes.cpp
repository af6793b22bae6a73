// The last stage of the named calculations: keywords whose meaning depends
// on the object's type (a reducer's offset, the minimum diameter and the
// nominal sizes of pipe lines, the point families of schematic symbols, the
// ends of wires, sheet positions and cross references). The calculation
// entry asks it for a calculated property without formula that no keyword
// calculation took.

#include "OCALC_named.h"

#include "PClass.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace calcmgr;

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

// The keywords of a cross reference that read its partner's data.
bool partnerKeyword(const std::string& name)
{
    static const char* const kNames[] = {"DRAWING_NO",        "DRAWING_NO_EXT", "DRAWING",
                                         "PAGE_REF",          "RASTER_REF",     "DESCRIPTION_1_REF",
                                         "DESCRIPTION_2_REF", "DOC_TYPE_REF",   "DOC_REV_REF"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}

}  // namespace

zel_Property* zel_CalculationManager::calculateByObjectType(zel_PropertyObject* object, const zel_String& keyword,
                                                            zel_Property* value)
{
    if (!object || !value || !keyword.asChar() || keyword.asChar()[0] == '\0')
        return value;
    resetValue(value);
    const std::string name = keyword.asChar();
    // The letter families: "X_KIND" with X from A to H names the point.
    const bool lettered = name.size() > 2 && name[0] >= 'A' && name[0] <= 'H' && name[1] == '_';
    const std::string kind = lettered ? name.substr(2) : std::string();
    const zel_String point(lettered ? name.substr(0, 1).c_str() : "");
    const bool graphic = dynamic_cast<zel_ObjectWithGraphic*>(object) != nullptr;
    const bool wire = typeIs(object, "ZEL-WIRE") && graphic;
    static const struct {
        const char* kind;
        const char* property;
    } kLineFamilies[] = {
        {"WIRE", "WIRE_NUM"},
        {"COLOUR", "COLOUR"},
        {"CABLE_NO", "PLANT_BMK"},
        {"CABLE_TYPE", "SPECTEXT"},
        {"OJM_CABLE_TYPE", "OJM_SPECTEXT"},
    };
    const char* lineProperty = nullptr;
    for (const auto& family : kLineFamilies)
        if (kind == family.kind)
            lineProperty = family.property;

    if (kind == "USAGE")
        targetValues(object, value, zel_String("USAGE"), point);
    else if (name == "OFFSET" && typeIs(object, "ZEL-PRED"))
        reducerOffset(object, value);
    else if (name == "MIN_DIAM" && (typeIs(object, "ZEL-PLIN") || typeIs(object, "ZEL-PRUN")))
        minimumDiameter(object, value);
    else if (name == "DN" && typeIs(object, "ZEL-PLIN"))
        nominalSizes(object, value);
    else if (name == "DNMAX" && typeIs(object, "ZEL-PLIN"))
        largestNominalSize(object, value);
    else if (kind == "DEVICE")
        targetValues(object, value, zel_String("DEVICE"), point);
    else if (kind == "TARGET" || kind == "OJM_TARGET") {
        // Built in a copy and added to the preset result.
        zel_Property copy(*value);
        if (kind == "TARGET") {
            zel_Property* direction = fetch(object, L"DIR_CON_" + ws(point));
            const bool external = direction && valueOf(direction) == L"EXTERNAL";
            release(object, direction);
            targetDesignations(object, &copy, zel_String(external ? "DIN_BMK" : "DEVICE"), point);
        } else {
            ojmTargetText(object, &copy, point);
        }
        *value += copy;
    } else if (lineProperty)
        lineValues(object, value, zel_String(lineProperty), point);
    else if (kind == "TERMINAL")
        targetTerminals(object, value, point);
    else if (name == "CROSS_REF")
        crossReferenceText(object, value);
    else if (name == "P_drawingcounter" && dynamic_cast<zel_CadDrawing*>(object)) {
        // The drawings and reports of the drawing's project.
        zel_PropertyObject* owner = object->project();
        if (owner && owner->is_instance_of(PClassObject<zel_Project>::Pointer()))
            value->setValueText(std::to_wstring(static_cast<zel_Project*>(owner)->countDocuments()).c_str());
    } else if (wire && named::wireEndText(object, name, value)) {
    } else if (name == "RASTER" && graphic)
        named::rasterPositions(object, value);
    else if (name == "POSITION" && graphic && typeIs(object, "ZEL-TERM"))
        named::terminalPositions(object, value);
    else if (name == "PAGE" && graphic &&
             (typeIs(object, "ZEL-CONT") || typeIs(object, "ZEL-CON2") || typeIs(object, "ZEL-CREF")))
        named::sheetsOf(object, value);
    else if (graphic && typeIs(object, "ZEL-CREF") && partnerKeyword(name))
        crossReferenceText(object, value);
    return value;
}
