#include "FakeCadHost.h"

#include "ow_UtilityContext.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_BinData.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_Vector.h"
#include "zel_GraphicEntry.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_XCadObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cadtest {

namespace {

std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string pointText(double x, double y, double z)
{
    return "(" + number(x) + "," + number(y) + "," + number(z) + ")";
}

std::string pointText(const zel_Point& p)
{
    return pointText(p.x(), p.y(), p.z());
}

}  // namespace

std::string narrow(const zel_UcString& text)
{
    std::string out;
    for (const wchar_t* c = text.asWChar(); c && *c; ++c)
        out += *c < 0x80 ? char(*c) : '?';
    return out;
}

FakeCadHost::~FakeCadHost()
{
    detach();
}

void FakeCadHost::attach()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    context.setCadApplication(this);
    context.setCadEntityInterface(this);
    context.setCadConnectionInterface(this);
    context.setCadGeometryInterface(this);
    m_attached = true;
}

void FakeCadHost::detach()
{
    if (!m_attached)
        return;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    context.setCadApplication(nullptr);
    context.setCadEntityInterface(nullptr);
    context.setCadGeometryInterface(nullptr);
    context.setCadConnectionInterface(nullptr);
    m_attached = false;
}

std::string FakeCadHost::newHandle()
{
    return "E" + std::to_string(m_next++);
}

std::string FakeCadHost::addEntity(double x, double y, double z)
{
    const std::string handle = newHandle();
    Entity& e = m_entities[handle];
    e.point[0] = x;
    e.point[1] = y;
    e.point[2] = z;
    return handle;
}

std::string FakeCadHost::transcript() const
{
    std::string text;
    for (const std::string& line : m_calls)
        text += line + "\n";
    return text;
}

void FakeCadHost::record(const std::string& operation, const std::string& rest)
{
    m_calls.push_back(rest.empty() ? operation : operation + " " + rest);
    if (throwing.count(operation))
        throw std::runtime_error("host failure in " + operation);
}

int FakeCadHost::answer(const std::string& operation, int value) const
{
    return failing.count(operation) ? 0 : value;
}

FakeCadHost::Entity* FakeCadHost::find(const zel_UcString& handle)
{
    auto it = m_entities.find(narrow(handle));
    return it == m_entities.end() ? nullptr : &it->second;
}

// --- application ------------------------------------------------------------------------------------------

bool FakeCadHost::layerDataEnabled()
{
    record("layerDataEnabled", "");
    return answer("layerDataEnabled", 1) != 0;
}

void FakeCadHost::beforeCadObjectDeleted()
{
    record("beforeCadObjectDeleted", "");
}

void FakeCadHost::pointToCurrentDrawing(zel_CadDrawing*, zel_Point& point)
{
    record("pointToCurrentDrawing", pointText(point));
    point = zel_Point(point.x() + drawingOffset[0], point.y() + drawingOffset[1], point.z() + drawingOffset[2]);
}

void FakeCadHost::cadObjectDeleted(zel_XCadObject*)
{
    record("cadObjectDeleted", "");
}

void FakeCadHost::rasterPositionTexts(const zel_Point& origin, zel_UcString& position, zel_UcString& x,
                                      zel_UcString& y)
{
    record("rasterPositionTexts", pointText(origin));
    const std::string px = "X" + number(origin.x());
    const std::string py = "Y" + number(origin.y());
    position = (px + "/" + py).c_str();
    x = px.c_str();
    y = py.c_str();
}

int FakeCadHost::insertBlock(const zel_UcString& blockName, const zel_UcString& filePath, const zel_Point& point,
                             double scale, double rotation, zel_UcString& handle)
{
    record("insertBlock", narrow(blockName) + " " + narrow(filePath) + " " + pointText(point) + " " + number(scale) +
                              " " + number(rotation));
    if (!answer("insertBlock", 1))
        return 0;
    handle = addEntity(point.x(), point.y(), point.z()).c_str();
    return 1;
}

zel_XObjectGraphic* FakeCadHost::insertBlock(zel_GraphicEntry* entry, const zel_UcString& filePath,
                                             zel_ObjectWithGraphic* object, const zel_Point& point, double scaleX,
                                             double scaleY, const zel_Angle& rotation)
{
    record("insertBlock", narrow(entry ? entry->graphicFileName() : zel_UcString()) + " " + narrow(filePath) + " " +
                              (object ? narrow(object->name()) : std::string("-")) + " " + pointText(point) + " " +
                              number(scaleX) + " " + number(scaleY) + " " + number(double(rotation)));
    return answer("insertBlock", 1) ? insertedGraphic : nullptr;
}

bool FakeCadHost::suppressesDrawingScale()
{
    record("suppressesDrawingScale", scalesSymbols ? "-> 1" : "-> 0");
    return scalesSymbols;
}

void FakeCadHost::deselectEntity(const zel_UcString& handle)
{
    record("deselectEntity", narrow(handle));
}

void FakeCadHost::selectEntity(const zel_UcString& handle)
{
    record("selectEntity", narrow(handle));
}

void FakeCadHost::getVariable(int scope, const zel_UcString& name, zel_UcString& value)
{
    record("getVariable", std::to_string(scope) + " " + narrow(name));
    auto it = variables.find(narrow(name));
    if (it != variables.end())
        value = it->second.c_str();
}

// --- change notification and the host's session -----------------------------------------------------

void FakeCadHost::registerUpdateCallback(void (*callback)())
{
    events.push_back("registerUpdateCallback");
    updateCallback = callback;
}

void* FakeCadHost::beginDialogScope()
{
    events.push_back("beginDialogScope");
    return this;
}

void FakeCadHost::endDialogScope(void* token)
{
    events.push_back(std::string("endDialogScope ") + (token == this ? "own" : "other"));
}

void FakeCadHost::selectedObjects(vc_Collection<zel_PersistentObject>& objects)
{
    events.push_back("selectedObjects");
    for (uint32_t i = 0; i < selection.count(); ++i)
        objects.append(selection.at(i));
}

void FakeCadHost::eraseDeletedGraphics(const zel_UcString& loidText, const zel_UcTokenString& handles)
{
    std::string line = "eraseDeletedGraphics " + narrow(loidText);
    for (int i = 0; i < handles.wordNumber(); ++i)
        line += " " + narrow(handles.word(i));
    events.push_back(line);
}

int FakeCadHost::selectObjects(const zel_UcString& prompt)
{
    events.push_back("selectObjects " + narrow(prompt));
    return selectAnswer;
}

void FakeCadHost::progressStart(const zel_UcString& text, int low, int high)
{
    events.push_back("progressStart " + narrow(text) + " " + std::to_string(low) + " " + std::to_string(high));
}

int FakeCadHost::setDrawingValue(int drawing, const zel_UcString& name, const zel_UcString& value)
{
    events.push_back("setDrawingValue " + std::to_string(drawing) + " " + narrow(name) + " " + narrow(value));
    drawingValues[name.asWChar()] = value.asWChar();
    return 1;
}

int FakeCadHost::getDrawingValue(int, const zel_UcString& name, zel_UcString& value)
{
    auto it = drawingValues.find(name.asWChar());
    if (it == drawingValues.end())
        return 0;
    value = zel_UcString(it->second.c_str());
    return 1;
}

int FakeCadHost::setDrawingValue2(int drawing, const zel_UcString& name, const zel_UcString& value)
{
    events.push_back("setDrawingValue2 " + std::to_string(drawing) + " " + narrow(name) + " " + narrow(value));
    drawingValues2[name.asWChar()] = value.asWChar();
    return 1;
}

int FakeCadHost::getDrawingValue2(int, const zel_UcString& name, zel_UcString& value)
{
    auto it = drawingValues2.find(name.asWChar());
    if (it == drawingValues2.end())
        return 0;
    value = zel_UcString(it->second.c_str());
    return 1;
}

void FakeCadHost::activeDrawingPath(zel_UcString& path)
{
    if (!drawingFilePath.empty())
        path = zel_UcString(drawingFilePath.c_str());
}

void FakeCadHost::setDrawingName(int drawing, const zel_UcString& name)
{
    events.push_back("setDrawingName " + std::to_string(drawing) + " " + narrow(name));
}

void* FakeCadHost::openDrawing(zel_CadDrawing*, const zel_UcString* handle, int mode)
{
    record("openDrawing", (handle ? narrow(*handle) : std::string("-")) + " " + std::to_string(mode));
    return answer("openDrawing", 1) ? this : nullptr;
}

void FakeCadHost::closeDrawing(void*, int mode)
{
    record("closeDrawing", std::to_string(mode));
}

// --- connection lines ---------------------------------------------------------------------------------------

void FakeCadHost::message(const zel_UcString& text)
{
    record("message", narrow(text));
}

void FakeCadHost::takeEntity(const zel_UcString& handle)
{
    record("takeEntity", narrow(handle));
}

int FakeCadHost::runFunction(const zel_UcString& keyword)
{
    record("runFunction", narrow(keyword));
    return answer("runFunction", 1);
}

int FakeCadHost::usesInches()
{
    record("usesInches", "");
    return inches ? 1 : 0;
}

int FakeCadHost::findLineEndEntity(const zel_UcString& lineHandle, int end, zel_UcString& handle)
{
    record("findLineEndEntity", narrow(lineHandle) + " " + std::to_string(end));
    if (!find(lineHandle) || !answer("findLineEndEntity", 1))
        return 0;
    const std::string vertex = narrow(lineHandle) + ":" + std::to_string(end);
    m_entities[vertex].type = "VERTEX";
    handle = vertex.c_str();
    return 1;
}

void FakeCadHost::placeConnectionMarker(const zel_UcString& markerHandle, const zel_Point& first,
                                        const zel_Point& second, double a, double b, double c)
{
    record("placeConnectionMarker", narrow(markerHandle) + " " + pointText(first) + " " + pointText(second) + " " +
                                        number(a) + " " + number(b) + " " + number(c));
}

// --- entities ---------------------------------------------------------------------------------------------

int FakeCadHost::getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z)
{
    record("getScaleFactors", narrow(handle));
    x = y = z = 1;
    return answer("getScaleFactors", find(handle) ? 1 : 0);
}

int FakeCadHost::getRotation(const zel_UcString& handle, zel_Angle& angle)
{
    record("getRotation", narrow(handle));
    angle = 0.0;
    return answer("getRotation", find(handle) ? 1 : 0);
}

int FakeCadHost::getInsertionPoint(const zel_UcString& handle, zel_Point& point)
{
    Entity* e = find(handle);
    record("getInsertionPoint", narrow(handle) + (e ? " " + pointText(e->point[0], e->point[1], e->point[2]) : ""));
    if (!e || !answer("getInsertionPoint", 1))
        return 0;
    point = zel_Point(e->point[0], e->point[1], e->point[2]);
    return 1;
}

int FakeCadHost::getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>&,
                                vc_Collection<zel_XAssignArea>&)
{
    record("getAssignAreas", narrow(handle));
    return 0;
}

int FakeCadHost::entityExists(const zel_UcString& handle)
{
    record("entityExists", narrow(handle));
    return find(handle) ? 1 : 0;
}

int FakeCadHost::setInsertionPoint(const zel_UcString& handle, const zel_Point& point)
{
    record("setInsertionPoint", narrow(handle) + " " + pointText(point));
    Entity* e = find(handle);
    if (!e || !answer("setInsertionPoint", 1))
        return 0;
    e->point[0] = point.x();
    e->point[1] = point.y();
    e->point[2] = point.z();
    return 1;
}

int FakeCadHost::moveEntity(const zel_UcString& handle, const zel_Vector& displacement)
{
    record("moveEntity", narrow(handle) + " " + pointText(displacement));
    Entity* e = find(handle);
    if (!e || !answer("moveEntity", 1))
        return 0;
    e->point[0] += displacement.x();
    e->point[1] += displacement.y();
    e->point[2] += displacement.z();
    return 1;
}

int FakeCadHost::eraseEntity(const zel_UcString& handle)
{
    const bool there = find(handle) != nullptr;
    record("eraseEntity", narrow(handle));
    if (!there || !answer("eraseEntity", 1))
        return 0;
    m_entities.erase(narrow(handle));
    return 1;
}

zel_UcString FakeCadHost::copyEntity(const zel_UcString& handle)
{
    Entity* e = find(handle);
    if (!e || !answer("copyEntity", 1)) {
        record("copyEntity", narrow(handle) + " ->");
        return zel_UcString();
    }
    const Entity copy = *e;
    const std::string made = newHandle();
    m_entities[made] = copy;
    m_entities[made].linked = false;
    record("copyEntity", narrow(handle) + " -> " + made);
    return zel_UcString(made.c_str());
}

// The block holds one line per entity: its type and point.
int FakeCadHost::saveEntitiesToBlock(const vc_Collection<zel_UcString>& handles, zel_BinData& block)
{
    std::string list;
    std::string bytes;
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        const std::string h = narrow(*handles.at(i));
        list += (i ? "," : "") + h;
        auto it = m_entities.find(h);
        if (it == m_entities.end())
            continue;
        const Entity& e = it->second;
        bytes += e.type + " " + number(e.point[0]) + " " + number(e.point[1]) + " " + number(e.point[2]) + "\n";
    }
    record("saveEntitiesToBlock", list);
    if (!answer("saveEntitiesToBlock", 1))
        return 0;
    block.set(bytes.data(), int(bytes.size()));
    return 1;
}

int FakeCadHost::restoreEntitiesFromBlock(zel_BinData& block, vc_Collection<zel_UcString>& handles)
{
    record("restoreEntitiesFromBlock", std::to_string(block.size()) + " bytes");
    if (!answer("restoreEntitiesFromBlock", 1))
        return 0;
    std::istringstream in(std::string(block.data() ? block.data() : "", std::size_t(block.size())));
    std::string type;
    double x, y, z;
    while (in >> type >> x >> y >> z) {
        const std::string handle = addEntity(x, y, z);
        m_entities[handle].type = type;
        if (restoreMode != RestoreMode::AppendToObject)
            handles.append(new zel_UcString(handle.c_str()));
        if (restoreMode != RestoreMode::FillList && restoreTarget)
            restoreTarget->appendHandle(zel_UcString(handle.c_str()));
    }
    return 1;
}

void FakeCadHost::setEntityData(const zel_UcString& handle, const zel_UcString& key, const zel_UcString& value)
{
    record("setEntityData", narrow(handle) + " " + narrow(key) + "=" + narrow(value));
    if (Entity* e = find(handle))
        e->data[narrow(key)] = narrow(value);
}

bool FakeCadHost::writeEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values)
{
    std::string list;
    Entity* e = find(handle);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        const std::string name = v->name().asChar();
        const std::string text = narrow(v->value());
        list += (i ? "," : "") + name + "=" + text;
        if (e)
            e->attributes[name] = text;
    }
    record("writeEntityAttributes", narrow(handle) + " " + list);
    return answer("writeEntityAttributes", e ? 1 : 0) != 0;
}

void FakeCadHost::readAttributeValues(const zel_UcString& qualifiedHandle, vc_Collection<zel_Property>& values)
{
    record("readAttributeValues", narrow(qualifiedHandle));
    Entity* e = find(qualifiedHandle);
    if (!e)
        return;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* v = values.at(i);
        auto it = e->attributes.find(v->name().asChar());
        if (it != e->attributes.end())
            v->setValue(zel_UcString(it->second.c_str()));
    }
}

void FakeCadHost::linkEntity(const zel_UcString& handle, zel_XCadObject*)
{
    record("linkEntity", narrow(handle));
    if (Entity* e = find(handle))
        e->linked = true;
}

void FakeCadHost::unlinkEntity(const zel_UcString& handle)
{
    record("unlinkEntity", narrow(handle));
    if (Entity* e = find(handle))
        e->linked = false;
}

int FakeCadHost::isObjectEntityValid(zel_XCadObject*)
{
    record("isObjectEntityValid", "");
    return entitiesValid;
}

int FakeCadHost::replaceObjectLoid(const wchar_t* savedLoid, const wchar_t* currentLoid)
{
    record("replaceObjectLoid", narrow(zel_UcString(savedLoid)) + " " + narrow(zel_UcString(currentLoid)));
    return answer("replaceObjectLoid", 1);
}

int FakeCadHost::setEntityColour(const zel_UcString& handle, int colour)
{
    record("setEntityColour", narrow(handle) + " " + std::to_string(colour));
    Entity* e = find(handle);
    if (!e || !answer("setEntityColour", 1))
        return 0;
    e->colour = colour;
    return 1;
}

void FakeCadHost::highlightEntity(const zel_UcString& handle)
{
    record("highlightEntity", narrow(handle));
}

void FakeCadHost::setEntityObjectType(const zel_UcString& qualifiedHandle, const zel_String& typeCode)
{
    record("setEntityObjectType", narrow(qualifiedHandle) + " " + typeCode.asChar());
}

int FakeCadHost::forwardPairForEntity(const zel_UcString& qualifiedHandle, int64_t a, int64_t b)
{
    record("forwardPairForEntity", narrow(qualifiedHandle) + " " + std::to_string(a) + " " + std::to_string(b));
    return answer("forwardPairForEntity", 1);
}

int FakeCadHost::forwardPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardPair", narrow(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return answer("forwardPair", 1);
}

int FakeCadHost::forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b)
{
    record("forwardSecondPair", narrow(handle) + " " + std::to_string(a) + " " + std::to_string(b));
    return answer("forwardSecondPair", 1);
}

int FakeCadHost::forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z)
{
    record("forwardPointAndValues", narrow(handle) + " " + std::to_string(a) + " " + pointText(x, y, z));
    return answer("forwardPointAndValues", 1);
}

int FakeCadHost::forwardValueForEntity(const wchar_t* qualifiedHandle, int64_t a)
{
    record("forwardValueForEntity", narrow(zel_UcString(qualifiedHandle)) + " " + std::to_string(a));
    return answer("forwardValueForEntity", 1);
}

void FakeCadHost::forwardValue(const zel_UcString& handle, int64_t a)
{
    record("forwardValue", narrow(handle) + " " + std::to_string(a));
}

zel_UcString FakeCadHost::entityTypeName(const zel_UcString& handle)
{
    record("entityTypeName", narrow(handle));
    Entity* e = find(handle);
    return zel_UcString(e ? e->type.c_str() : "");
}

int FakeCadHost::insertMarker(const zel_Point& position, zel_UcString& handle)
{
    record("insertMarker", pointText(position));
    if (!answer("insertMarker", 1))
        return 0;
    const std::string made = addEntity(position.x(), position.y(), position.z());
    m_entities[made].type = "MARKER";
    handle = made.c_str();
    return 1;
}

// --- schematic entities -------------------------------------------------------------------------------

void FakeCadHost::redrawEntity(const zel_UcString& handle)
{
    record("redrawEntity", narrow(handle));
}

void FakeCadHost::refreshObject(zel_XCadObject*)
{
    record("refreshObject", "");
}

bool FakeCadHost::getDrawingAttribute(const zel_UcString& handle, int& value)
{
    record("getDrawingAttribute", narrow(handle));
    Entity* e = find(handle);
    if (!e || !e->hasDrawingAttribute || !answer("getDrawingAttribute", 1))
        return false;
    value = e->drawingAttribute;
    return true;
}

void FakeCadHost::setDrawingAttribute(const zel_UcString& handle, int value)
{
    record("setDrawingAttribute", narrow(handle) + " " + std::to_string(value));
    if (Entity* e = find(handle)) {
        e->drawingAttribute = value;
        e->hasDrawingAttribute = true;
    }
}

void FakeCadHost::setDirection(const zel_UcString& markerHandle, const zel_Vector& direction)
{
    record("setDirection", narrow(markerHandle) + " " + pointText(direction.x(), direction.y(), direction.z()));
    if (Entity* e = find(markerHandle)) {
        e->direction[0] = direction.x();
        e->direction[1] = direction.y();
        e->direction[2] = direction.z();
    }
}

void FakeCadHost::setScale(const zel_UcString& markerHandle, double factor)
{
    record("setScale", narrow(markerHandle) + " " + number(factor));
    if (Entity* e = find(markerHandle))
        e->scale = factor;
}

void FakeCadHost::setStartArrow(const zel_UcString& lineHandle, int on)
{
    record("setStartArrow", narrow(lineHandle) + " " + std::to_string(on));
    if (Entity* e = find(lineHandle))
        e->startArrow = on;
}

void FakeCadHost::setEndArrow(const zel_UcString& lineHandle, int on)
{
    record("setEndArrow", narrow(lineHandle) + " " + std::to_string(on));
    if (Entity* e = find(lineHandle))
        e->endArrow = on;
}

zel_UcString FakeCadHost::findSymbolEntity(const zel_UcString& text)
{
    record("findSymbolEntity", narrow(text));
    auto it = symbolEntities.find(narrow(text));
    if (it == symbolEntities.end() || !answer("findSymbolEntity", 1))
        return zel_UcString();
    return zel_UcString(it->second.c_str());
}

bool FakeCadHost::getSymbolFile(const zel_UcString& markerHandle, zel_UcString& file)
{
    record("getSymbolFile", narrow(markerHandle));
    Entity* e = find(markerHandle);
    if (!e || e->symbolFile.empty() || !answer("getSymbolFile", 1))
        return false;
    file = e->symbolFile.c_str();
    return true;
}

bool FakeCadHost::insertPropertyText(const zel_UcString& graphicHandle, const zel_UcString& property,
                                     zel_UcString& handle)
{
    record("insertPropertyText", narrow(graphicHandle) + " " + narrow(property));
    if (!answer("insertPropertyText", 1))
        return false;
    const std::string made = newHandle();
    Entity text;
    text.type = "TEXT";
    text.data["PROPERTY"] = narrow(property);
    if (Entity* owner = find(graphicHandle))
        std::copy(owner->point, owner->point + 3, text.point);
    m_entities[made] = text;
    handle = made.c_str();
    return true;
}

bool FakeCadHost::readText(const zel_UcString& handle, zel_UcString& text)
{
    record("readText", narrow(handle));
    Entity* e = find(handle);
    if (!e || !answer("readText", 1))
        return false;
    text = e->text.c_str();
    return true;
}

int FakeCadHost::writeText(const zel_UcString& handle, const zel_UcString& text)
{
    record("writeText", narrow(handle) + " \"" + narrow(text) + "\"");
    Entity* e = find(handle);
    if (!e || !answer("writeText", 1))
        return 0;
    e->text = narrow(text);
    return 1;
}

int FakeCadHost::queryXRef(const zel_UcString& handle, int& isXRef)
{
    record("queryXRef", narrow(handle));
    Entity* e = find(handle);
    if (!e || !answer("queryXRef", 1))
        return 0;
    isXRef = e->xref ? 1 : 0;
    return 1;
}

// --- geometry -------------------------------------------------------------------------------------------

int FakeCadHost::drawPolyline(const zel_PolyLine& polyline, const zel_UcString& layer, zel_UcString& handle)
{
    record("drawPolyline", std::to_string(polyline.segmentCount()) + " segments on \"" + narrow(layer) + "\"");
    if (!answer("drawPolyline", 1))
        return 0;
    const std::string made = newHandle();
    Entity line;
    line.type = "POLYLINE";
    line.layer = narrow(layer);
    line.polyline = std::make_shared<zel_PolyLine>(polyline);
    m_entities[made] = line;
    handle = made.c_str();
    return 1;
}

int FakeCadHost::readPolyline(zel_PolyLine& polyline, const zel_UcString& lineHandle)
{
    record("readPolyline", narrow(lineHandle));
    Entity* e = find(lineHandle);
    if (!e || !e->polyline || !answer("readPolyline", 1))
        return 0;
    if (!e->geometryChanged)
        return 1;
    polyline = *e->polyline;
    e->geometryChanged = false;
    return 2;
}

void FakeCadHost::closePolyline(const zel_UcString& lineHandle)
{
    record("closePolyline", narrow(lineHandle));
}

int FakeCadHost::createPolyline(const zel_Point& start, const zel_Point& end, int a, int b)
{
    record("createPolyline",
           pointText(start) + " " + pointText(end) + " " + std::to_string(a) + " " + std::to_string(b));
    m_lastCreated.clear();
    if (!answer("createPolyline", 1))
        return 0;
    m_lastCreated = addEntity(start.x(), start.y(), start.z());
    m_entities[m_lastCreated].type = "POLYLINE";
    return 1;
}

zel_UcString FakeCadHost::getEntityHandle()
{
    return zel_UcString(m_lastCreated.c_str());
}

int FakeCadHost::insertNamedMarker(const zel_UcString& lineHandle, const zel_Point& position, zel_UcString& handle,
                                   const zel_UcString& name)
{
    record("insertNamedMarker", narrow(lineHandle) + " " + pointText(position) + " \"" + narrow(name) + "\"");
    if (!answer("insertNamedMarker", 1))
        return 0;
    const std::string made = addEntity(position.x(), position.y(), position.z());
    m_entities[made].type = "MARKER";
    m_entities[made].name = narrow(name);
    handle = made.c_str();
    return 1;
}

int FakeCadHost::moveLineSection(const zel_UcString& lineHandle, zel_UcString& first, zel_UcString& second,
                                 const zel_Point& from, const zel_Point& to, bool flag)
{
    record("moveLineSection",
           narrow(lineHandle) + " " + pointText(from) + " " + pointText(to) + " " + (flag ? "1" : "0"));
    if (!find(lineHandle) || !answer("moveLineSection", 1))
        return 0;
    first = lineHandle;
    second = zel_UcString();
    return 1;
}

bool FakeCadHost::copyGraphicEntity(zel_XCadObject*, zel_XCadObject*, int64_t a, int64_t b)
{
    record("copyGraphicEntity", std::to_string(a) + " " + std::to_string(b));
    return answer("copyGraphicEntity", 1) != 0;
}

// --- object graphics and connection markers (markers in the drawing, property transfer) ---------------

int FakeCadHost::insertReferenceMarker(const zel_UcString& graphicHandle, const zel_Point& position,
                                       zel_UcString& handle, const zel_UcString& name)
{
    record("insertReferenceMarker", narrow(graphicHandle) + " " + pointText(position) + " '" + narrow(name) + "'");
    if (!answer("insertReferenceMarker", 1))
        return 0;
    const std::string made = addEntity(position.x(), position.y(), position.z());
    m_entities[made].type = "MARKER";
    m_entities[made].name = narrow(name);
    handle = made.c_str();
    return 1;
}

int FakeCadHost::updateEntity(const zel_UcString& handle, int mode)
{
    record("updateEntity", narrow(handle) + " " + std::to_string(mode));
    return answer("updateEntity", find(handle) ? 1 : 0);
}

int FakeCadHost::toEntityCoordinates(const zel_UcString& graphicHandle, zel_Vector& offset)
{
    record("toEntityCoordinates", narrow(graphicHandle) + " " + pointText(offset));
    return answer("toEntityCoordinates", 1);
}

void FakeCadHost::toEntityDirection(const zel_UcString& graphicHandle, zel_Vector& vector)
{
    record("toEntityDirection", narrow(graphicHandle) + " " + pointText(vector));
}

void FakeCadHost::setEntityLayerData(const zel_UcString& handle, const zel_UcString& layer, int colour,
                                     const zel_UcString& lineType)
{
    record("setEntityLayerData", narrow(handle) + " " + narrow(layer) + " " + std::to_string(colour) + " " +
                                     narrow(lineType));
    if (Entity* e = find(handle)) {
        e->layer = narrow(layer);
        e->colour = colour;
    }
}

void FakeCadHost::graphicChanged(zel_XObjectGraphic*)
{
    record("graphicChanged", "");
}

void FakeCadHost::refreshEntity(const zel_UcString& qualifiedHandle)
{
    record("refreshEntity", narrow(qualifiedHandle));
}

void FakeCadHost::refreshGraphicEntities(zel_XObjectGraphic*)
{
    record("refreshGraphicEntities", "");
}

int FakeCadHost::copyGraphic(zel_XObjectGraphic*, zel_XObjectGraphic*, long long a, long long b)
{
    record("copyGraphic", std::to_string(a) + " " + std::to_string(b));
    return answer("copyGraphic", 1);
}

int FakeCadHost::getConnectionPoints(const zel_UcString& qualifiedHandle, vc_Array<zel_Point>& points,
                                     vc_Array<zel_Vector>& directions)
{
    record("getConnectionPoints", narrow(qualifiedHandle));
    for (const auto& p : connectionPoints)
        points.append(zel_Point(p[0], p[1], p[2]));
    for (const auto& d : connectionDirections)
        directions.append(zel_Vector(d[0], d[1], d[2]));
    return answer("getConnectionPoints", connectionPoints.empty() ? 0 : 1);
}

void FakeCadHost::readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                                       zel_XObjectGraphic*)
{
    record("readEntityAttributes", narrow(handle));
    for (const auto& [name, value] : entityAttributes)
        values.append(new zel_Property(name.c_str(), zel_UcString(value.c_str()), nullptr));
}

// --- golden files -------------------------------------------------------------------------------------

// --- object manipulator ------------------------------------------------------------------------------

int FakeCadHost::finishUpdate()
{
    record("finishUpdate", "");
    return answer("finishUpdate", 1);
}

void FakeCadHost::graphicChanged3d(zel_XObjectGraphic*)
{
    record("graphicChanged3d", "");
}

void FakeCadHost::graphicChanged(zel_ObjectWithGraphic*, zel_XObjectGraphic*, const zel_UcString& oldHandle)
{
    record("graphicChanged", narrow(oldHandle));
}

// --- property texts of object graphics ----------------------------------------------------------------------

void FakeCadHost::setPropertyTextValues(const vc_Collection<zel_UcString>& texts)
{
    std::string joined;
    for (std::uint32_t i = 0; i < texts.count(); ++i) {
        const std::string line = texts.at(i) ? narrow(*texts.at(i)) : std::string("(null)");
        joined += (i ? " | " : "") + line;
        const std::size_t separator = line.find(';');
        if (separator != std::string::npos)
            if (Entity* e = find(zel_UcString(line.substr(0, separator).c_str())))
                e->text = line.substr(separator + 1);
    }
    record("setPropertyTextValues", joined);
}

int FakeCadHost::findSubEntityByName(const zel_UcString& graphicHandle, const zel_UcString& name,
                                     zel_UcString& handle)
{
    record("findSubEntityByName", narrow(graphicHandle) + " \"" + narrow(name) + "\"");
    if (!answer("findSubEntityByName", 1))
        return 0;
    const std::string wanted = narrow(name);
    for (const auto& [entityHandle, entity] : m_entities)
        if (!wanted.empty() && entity.name == wanted) {
            handle = entityHandle.c_str();
            return 1;
        }
    return 0;
}

void expectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(CAD_HOST_GOLDEN) + "/" + name;
    const char* update = std::getenv("VOSKARE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << "golden file " << name;
}

}  // namespace cadtest
