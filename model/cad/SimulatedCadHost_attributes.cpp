// The simulated CAD host: the attributes, data keys and texts of the drawing's entities.

#include "SimulatedCadHost.h"
#include "SimulatedCadHost_detail.h"

#include "SimulatedCadHostText.h"

#include "QBRDatabaseMgr.h"
#include "cad_DrawingFile.h"
#include "ow_Database.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_BinData.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_XCadObject.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <set>

using namespace simhost;

// --- attributes, data keys and texts ----------------------------------------------------------------------

void SimulatedCadHost::readAttributeValues(const zel_UcString& qualifiedHandle, vc_Collection<zel_Property>& values)
{
    if (!call("readAttributeValues", vc_toAscii(qualifiedHandle)))
        return;
    const cad::Entity* e = find(qualifiedHandle);
    if (!e)
        return;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        if (!v)
            continue;
        const std::wstring name = propertyName(*v);
        if (name.rfind(kDataPrefix, 0) == 0)
            continue;
        if (const auto known = m_drawing.attribute(e->handle, name))
            v->setValue(uc(*known));
    }
}

void SimulatedCadHost::setPropertyTextValues(const vc_Collection<zel_UcString>& texts)
{
    std::string joined;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (std::uint32_t i = 0; i < texts.count(); ++i) {
        const std::wstring line = texts.at(i) ? vc_wide(*texts.at(i)) : std::wstring(L"(null)");
        joined += (i ? " | " : "") + vc_toAscii(line);
        const std::size_t separator = line.find(L';');
        if (separator != std::wstring::npos)
            values.emplace_back(line.substr(0, separator), line.substr(separator + 1));
    }
    if (!call("setPropertyTextValues", joined))
        return;
    for (const auto& [handle, text] : values) {
        const cad::Entity* e = m_drawing.entity(handle);
        if (e && e->kind == cad::EntityKind::Text)
            m_drawing.setText(handle, text);
    }
}

bool SimulatedCadHost::writeEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values)
{
    std::string list;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        list += (i ? "," : "") + std::string(v->name().asChar()) + "=" + vc_toAscii(v->value());
    }
    const bool asked = call("writeEntityAttributes", vc_toAscii(handle) + " " + list);
    const cad::Entity* e = find(handle);
    if (!e)
        return false;
    bool all = true;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        const std::wstring name = propertyName(*v);
        if (name.empty() || name.rfind(kDataPrefix, 0) == 0)
            continue;
        all = m_drawing.setAttribute(e->handle, name, vc_wide(v->value())) && all;
    }
    return asked && all;
}

void SimulatedCadHost::readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                                            zel_XObjectGraphic* /*graphic*/)
{
    if (!call("readEntityAttributes", vc_toAscii(handle)))
        return;
    for (const auto& [name, value] : attributes(handleOf(handle)))
        values.append(new zel_Property(vc_toAscii(name).c_str(), uc(value), nullptr));
}

void SimulatedCadHost::setEntityData(const zel_UcString& handle, const zel_UcString& key, const zel_UcString& value)
{
    if (call("setEntityData", vc_toAscii(handle) + " " + vc_toAscii(key) + "=" + vc_toAscii(value)))
        putData(handleOf(handle), vc_wide(key), vc_wide(value));
}

bool SimulatedCadHost::getDrawingAttribute(const zel_UcString& handle, int& value)
{
    if (!call("getDrawingAttribute", vc_toAscii(handle)))
        return false;
    const auto text = data(handleOf(handle), L"DRAWING_ATTRIBUTE");
    if (!text)
        return false;
    wchar_t* end = nullptr;
    const long read = std::wcstol(text->c_str(), &end, 10);
    if (text->empty() || *end != L'\0')
        return false;
    value = int(read);
    return true;
}

void SimulatedCadHost::setDrawingAttribute(const zel_UcString& handle, int value)
{
    if (call("setDrawingAttribute", vc_toAscii(handle) + " " + std::to_string(value)))
        putData(handleOf(handle), L"DRAWING_ATTRIBUTE", std::to_wstring(value));
}

void SimulatedCadHost::setStartArrow(const zel_UcString& lineHandle, int on)
{
    if (call("setStartArrow", vc_toAscii(lineHandle) + " " + std::to_string(on)))
        putData(handleOf(lineHandle), L"START_ARROW", std::to_wstring(on));
}

void SimulatedCadHost::setEndArrow(const zel_UcString& lineHandle, int on)
{
    if (call("setEndArrow", vc_toAscii(lineHandle) + " " + std::to_string(on)))
        putData(handleOf(lineHandle), L"END_ARROW", std::to_wstring(on));
}

zel_UcString SimulatedCadHost::findSymbolEntity(const zel_UcString& text)
{
    if (!call("findSymbolEntity", vc_toAscii(text)))
        return zel_UcString();
    const std::wstring wanted = vc_wide(text);
    if (wanted.empty())
        return zel_UcString();
    for (const cad::Entity* e : m_drawing.entities())
        if (e->kind == cad::EntityKind::BlockReference && sameText(e->blockName, wanted))
            return uc(e->handle);
    return zel_UcString();
}

bool SimulatedCadHost::getSymbolFile(const zel_UcString& markerHandle, zel_UcString& file)
{
    if (!call("getSymbolFile", vc_toAscii(markerHandle)))
        return false;
    const auto known = data(handleOf(markerHandle), L"SYMBOL_FILE");
    if (!known || known->empty())
        return false;
    file = uc(*known);
    return true;
}

bool SimulatedCadHost::insertPropertyText(const zel_UcString& graphicHandle, const zel_UcString& property,
                                          zel_UcString& handle)
{
    if (!call("insertPropertyText", vc_toAscii(graphicHandle) + " " + vc_toAscii(property)))
        return false;
    const cad::Entity* owner = find(graphicHandle);
    cad::Entity text = cad::text(owner ? referencePoint(*owner).value_or(cad::Point{}) : cad::Point{}, 2.5, L"");
    if (owner)
        text.layer = owner->layer;
    text.attributes[kDataPrefix + std::wstring(L"PROPERTY")] = vc_wide(property);
    if (owner)
        text.attributes[kDataPrefix + std::wstring(L"OWNER")] = owner->handle;
    const cad::EditResult made = m_drawing.insert(text);
    if (!made)
        return false;
    handle = uc(made.handle());
    return true;
}

bool SimulatedCadHost::readText(const zel_UcString& handle, zel_UcString& text)
{
    if (!call("readText", vc_toAscii(handle)))
        return false;
    const cad::Entity* e = find(handle);
    if (!e || e->kind != cad::EntityKind::Text)
        return false;
    text = uc(e->text);
    return true;
}

int SimulatedCadHost::writeText(const zel_UcString& handle, const zel_UcString& text)
{
    if (!call("writeText", vc_toAscii(handle) + " \"" + vc_toAscii(text) + "\""))
        return 0;
    return m_drawing.setText(handleOf(handle), vc_wide(text)) ? 1 : 0;
}

int SimulatedCadHost::queryXRef(const zel_UcString& handle, int& isXRef)
{
    if (!call("queryXRef", vc_toAscii(handle)) || !find(handle))
        return 0;
    isXRef = data(handleOf(handle), L"XREF") == std::wstring(L"1") ? 1 : 0;
    return 1;
}
