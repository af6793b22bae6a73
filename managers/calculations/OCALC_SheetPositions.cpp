// Where schematic objects are drawn and where their counterparts are: the
// raster fields of an object's graphics ("RASTER"), sheet and field of a
// terminal ("POSITION"), the sheets of contacts and cross references
// ("PAGE"), the positions of the matching contacts of the other kind
// ("CROSS_REF" of a contact) and the data of the partner cross reference
// ("CROSS_REF", "DRAWING_NO", "PAGE_REF" ... of a cross reference).

#include "OCALC_named.h"

#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace calcmgr;
using namespace calcmgr::named;

namespace {

// The object's graphics in stored order, text graphics left out.
std::vector<zel_XObjectGraphic*> drawnGraphics(zel_PropertyObject* object)
{
    std::vector<zel_XObjectGraphic*> graphics;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!owner)
        return graphics;
    vc_Collection<zel_XObjectGraphic> found;
    owner->getObjectGraphics(found);
    for (uint32_t i = 0; i < found.count(); ++i)
        if (zel_XObjectGraphic* graphic = found.at(i))
            if (graphic->getGraphicKey().getReality() != zel_GraphicKey::Text)
                graphics.push_back(graphic);
    return graphics;
}

std::wstring joined(const std::vector<std::wstring>& entries)
{
    std::wstring text;
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += (i ? L";" : L"") + entries[i];
    return text;
}

// The non-empty values of the property on the object's drawn graphics, joined.
std::wstring graphicTexts(zel_PropertyObject* object, const wchar_t* name)
{
    std::vector<std::wstring> entries;
    for (zel_XObjectGraphic* graphic : drawnGraphics(object)) {
        bool present = false;
        const std::wstring text = textOr(graphic, name, present);
        if (present && !text.empty())
            entries.push_back(text);
    }
    return joined(entries);
}

// The texts of the values the object stores (standard values of its type
// left out), each once, in character order.
std::vector<std::wstring> signatureOf(zel_PropertyObject* object)
{
    vc_Collection<zel_Property> values;
    object->getProperties(values, 0x8 | 0x100);
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        long position = 0;
        if (value && object->findPropertyIndex(value->name().asChar(), position))
            texts.push_back(valueOf(value));
    }
    object->deletePropertyList(values);
    return sortedOnce(texts);
}

// "page.raster" of each object that has both, joined.
std::wstring positionsOf(const std::vector<zel_PropertyObject*>& objects)
{
    std::vector<std::wstring> entries;
    for (zel_PropertyObject* object : objects) {
        bool hasPage = false;
        bool hasRaster = false;
        const std::wstring page = textOr(object, L"PAGE", hasPage);
        const std::wstring raster = textOr(object, L"RASTER", hasRaster);
        if (hasPage && hasRaster)
            entries.push_back(page + L"." + raster);
    }
    return joined(entries);
}

std::wstring matchingContacts(zel_PropertyObject* contact)
{
    const char* otherKind = typeIs(contact, "ZEL-CONT") ? "ZEL-CON2" : "ZEL-CONT";
    std::vector<zel_PropertyObject*> candidates;
    for (zel_PropertyObject* major : majorsOf(contact, kStructureComposite, "")) {
        if (typeIs(major, "CadDrawing"))
            continue;
        for (zel_PropertyObject* sub : subsOf(major, kStructureComposite, otherKind))
            candidates.push_back(sub);
    }
    const std::vector<std::wstring> own = signatureOf(contact);
    std::vector<zel_PropertyObject*> matches;
    for (zel_PropertyObject* candidate : candidates)
        if (signatureOf(candidate) == own)
            matches.push_back(candidate);
    return positionsOf(matches);
}

std::wstring partnerData(zel_PropertyObject* reference, const std::wstring& name)
{
    static const struct {
        const wchar_t* keyword;
        const wchar_t* property;
    } kData[] = {
        {L"DRAWING", L"CadDrawing.P_filename"},
        {L"DRAWING_NO", L"CadDrawing.INT_DRAWINGNO"},
        {L"DRAWING_NO_EXT", L"CadDrawing.EXT_DRAWINGNO"},
        {L"PAGE_REF", L"PAGE"},
        {L"RASTER_REF", L"RASTER"},
        {L"DESCRIPTION_1_REF", L"DESCRIPTION_1"},
        {L"DESCRIPTION_2_REF", L"DESCRIPTION_2"},
        {L"DOC_TYPE_REF", L"DOC_TYPE"},
        {L"DOC_REV_REF", L"DOC_REV"},
    };
    const std::vector<zel_PropertyObject*> partners = subsOf(reference, ow_LinkKind::CONNECTED, "ZEL-CREF");
    std::vector<std::wstring> entries;
    if (name == L"CROSS_REF")
        return positionsOf(partners);
    for (const auto& data : kData) {
        if (name != data.keyword)
            continue;
        for (zel_PropertyObject* partner : partners) {
            bool present = false;
            const std::wstring text = textOr(partner, data.property, present);
            if (present)
                entries.push_back(text);
        }
    }
    return joined(entries);
}

}  // namespace

namespace calcmgr::named {

void rasterPositions(zel_PropertyObject* object, zel_Property* value)
{
    value->setValueText(graphicTexts(object, L"P_rasterpos").c_str());
}

void terminalPositions(zel_PropertyObject* object, zel_Property* value)
{
    std::vector<std::wstring> entries;
    for (zel_XObjectGraphic* graphic : drawnGraphics(object)) {
        bool hasRaster = false;
        bool hasSheet = false;
        const std::wstring raster = textOr(graphic, L"P_rasterpos", hasRaster);
        zel_CadDrawing* drawing = graphic->getDrawing();
        const std::wstring sheet = drawing ? textOr(drawing, L"SHEET", hasSheet) : std::wstring();
        if (hasRaster && hasSheet && !raster.empty())
            entries.push_back(sheet + L"." + raster);
    }
    value->setValueText(joined(entries).c_str());
}

void sheetsOf(zel_PropertyObject* object, zel_Property* value)
{
    value->setValueText(graphicTexts(object, L"CadDrawing.SHEET").c_str());
}

}  // namespace calcmgr::named

void zel_CalculationManager::crossReferenceText(zel_PropertyObject* object, zel_Property* value)
{
    if (!object || !value || !dynamic_cast<zel_ObjectWithGraphic*>(object))
        return;
    if (typeIs(object, "ZEL-CONT") || typeIs(object, "ZEL-CON2"))
        value->setValueText(matchingContacts(object).c_str());
    else if (typeIs(object, "ZEL-CREF"))
        value->setValueText(partnerData(object, ws(value->name())).c_str());
}
