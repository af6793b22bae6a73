// The simulated CAD host: construction, the log, what it keeps on entities,
// and the application's operations.

#include "SimulatedCadHost.h"

#include "SimulatedCadHostText.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcTokenString.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <optional>

using namespace simhost;

SimulatedCadHost::SimulatedCadHost()
{
    m_drawing.reserveHandlesBelow(kFirstHandle);
}

SimulatedCadHost::SimulatedCadHost(cad::Drawing drawing) : m_drawing(std::move(drawing)) {}

SimulatedCadHost::~SimulatedCadHost()
{
    detach();
    unregisterExplorer();
}

void SimulatedCadHost::attach()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    context.setCadApplication(this);
    context.setCadEntityInterface(this);
    context.setCadConnectionInterface(this);
    context.setCadGeometryInterface(this);
    m_attached = true;
}

void SimulatedCadHost::detach()
{
    if (!m_attached)
        return;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    // Only what is still ours is taken out: another host may have been attached since.
    if (context.cadApplication() == this)
        context.setCadApplication(nullptr);
    if (context.cadEntityInterface() == this)
        context.setCadEntityInterface(nullptr);
    if (context.cadGeometryInterface() == this)
        context.setCadGeometryInterface(nullptr);
    if (context.cadConnectionInterface() == this)
        context.setCadConnectionInterface(nullptr);
    unregisterExplorer();
    m_attached = false;
}

void SimulatedCadHost::defineBlock(const std::wstring& name, std::vector<BlockMarker> markers)
{
    m_blocks[name] = std::move(markers);
}

std::wstring SimulatedCadHost::blockNameOfFile(const std::wstring& file)
{
    std::wstring name = file;
    const std::size_t folder = name.find_last_of(L"\\/");
    if (folder != std::wstring::npos)
        name.erase(0, folder + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    for (wchar_t& c : name)
        c = wchar_t(std::towupper(c));
    return name;
}

// --- the drawing as the user handles it -----------------------------------------------------------------------

namespace {

std::string drawingText(zel_CadDrawing* drawing)
{
    return vc_toAscii(drawing->name());
}

}  // namespace

void SimulatedCadHost::openDocument(zel_CadDrawing* drawing)
{
    if (!drawing)
        return;
    closeDocument();
    m_document = drawing;
    m_events.push_back("drawingOpened " + drawingText(drawing));
    reportDrawingOpened(drawing);
    m_events.push_back("drawingActivated " + drawingText(drawing));
    reportDrawingActivated(drawing);
}

void SimulatedCadHost::saveDocument()
{
    if (!m_document)
        return;
    m_events.push_back("drawingSaved " + drawingText(m_document));
    reportDrawingSaved(m_document);
}

void SimulatedCadHost::closeDocument()
{
    zel_CadDrawing* drawing = m_document;
    if (!drawing)
        return;
    m_document = nullptr;
    m_events.push_back("drawingDeactivated " + drawingText(drawing));
    reportDrawingDeactivated(drawing);
    m_events.push_back("drawingClosed " + drawingText(drawing));
    reportDrawingClosed(drawing);
}

bool SimulatedCadHost::isDrawingOpen(const zel_UcString& path, int /*flag*/)
{
    if (!m_document || path.length() == 0)
        return false;
    zel_UcString open;
    m_document->getFilePath(open);
    return open.length() != 0 && open == path;
}

// --- the log -------------------------------------------------------------------------------------------------

std::string SimulatedCadHost::transcript() const
{
    std::string text;
    for (const std::string& line : m_calls)
        text += line + "\n";
    return text;
}

bool SimulatedCadHost::refuses(const std::string& /*operation*/)
{
    return false;
}

void SimulatedCadHost::record(const std::string& operation, const std::string& rest)
{
    m_calls.push_back(rest.empty() ? operation : operation + " " + rest);
}

bool SimulatedCadHost::call(const std::string& operation, const std::string& rest)
{
    record(operation, rest);
    return !refuses(operation);
}

// --- what the host keeps on entities -------------------------------------------------------------------

const cad::Entity* SimulatedCadHost::find(const zel_UcString& handle) const
{
    const std::wstring h = handleOf(handle);
    return h.empty() ? nullptr : m_drawing.entity(h);
}

std::optional<std::wstring> SimulatedCadHost::data(const std::wstring& handle, const std::wstring& key) const
{
    return m_drawing.attribute(handle, kDataPrefix + key);
}

bool SimulatedCadHost::putData(const std::wstring& handle, const std::wstring& key, const std::wstring& value)
{
    return bool(m_drawing.setAttribute(handle, kDataPrefix + key, value));
}

std::map<std::wstring, std::wstring> SimulatedCadHost::attributes(const std::wstring& handle) const
{
    std::map<std::wstring, std::wstring> out;
    if (const cad::Entity* e = m_drawing.entity(handle))
        for (const auto& [key, value] : e->attributes)
            if (key.rfind(kDataPrefix, 0) != 0)
                out[key] = value;
    return out;
}

std::wstring SimulatedCadHost::addEntity(const cad::Point& point)
{
    return insertBlockReference(L"ENTITY", point, {1, 1, 1}, 0, L"0");
}

std::optional<std::wstring> SimulatedCadHost::drawingValue(int store, const std::wstring& name) const
{
    return m_drawing.variable((store == 2 ? L"VALUES2:" : L"VALUES1:") + name);
}

bool SimulatedCadHost::ensureLayer(const std::wstring& layer)
{
    if (layer.empty())
        return false;
    return m_drawing.layer(layer) || m_drawing.addLayer({layer});
}

std::wstring SimulatedCadHost::newMarker(const cad::Point& at, const cad::Vector& direction, const std::wstring& kind,
                                         int number, const std::wstring& owner)
{
    cad::Entity marker = cad::marker(at, direction, kind, number, owner);
    if (const cad::Entity* o = owner.empty() ? nullptr : m_drawing.entity(owner))
        marker.layer = o->layer;
    return m_drawing.insert(marker).handle();
}

std::wstring SimulatedCadHost::insertBlockReference(const std::wstring& name, const cad::Point& at,
                                                    const cad::Vector& scale, double degrees, const std::wstring& layer)
{
    cad::Entity block = cad::blockReference(name, {0, 0, 0}, scale, 0);
    block.layer = ensureLayer(layer) ? layer : L"0";
    const cad::EditResult made = m_drawing.insert(block);
    if (!made)
        return L"";
    const std::wstring handle = made.handle();
    // The block's markers are made at the block's own coordinates, then turned and moved with it.
    auto definition = m_blocks.find(name);
    if (definition != m_blocks.end())
        for (const BlockMarker& m : definition->second) {
            const cad::Point origin{m.origin.x * scale.x, m.origin.y * scale.y, m.origin.z * scale.z};
            newMarker(origin, m.direction, m.kind, m.number, handle);
        }
    m_drawing.transform(handle, cad::translation(at).after(cad::rotationAbout({0, 0, 0}, degrees)));
    return handle;
}

// --- application ---------------------------------------------------------------------------------------------

void SimulatedCadHost::message(const zel_UcString& text)
{
    if (call("message", vc_toAscii(text)))
        m_drawing.message(vc_wide(text));
}

void SimulatedCadHost::sendCommandText(const zel_UcString& text)
{
    std::string line = vc_toAscii(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    call("sendCommandText", line);
}

void SimulatedCadHost::activeDrawingPath(zel_UcString& path)
{
    if (!drawingFilePath.empty())
        path = uc(drawingFilePath);
}

// The drawing keeps no history: the host cannot take a command back.
void SimulatedCadHost::undoCommand()
{
    record("undoCommand", "");
}

void SimulatedCadHost::progressStart(const zel_UcString& text, int low, int high)
{
    m_events.push_back("progressStart " + vc_toAscii(text) + " " + std::to_string(low) + " " + std::to_string(high));
    m_drawing.progressStart(vc_wide(text), low, high);
}

void SimulatedCadHost::progressSet(int position)
{
    m_events.push_back("progressSet " + std::to_string(position));
    m_drawing.progressSet(position);
}

void SimulatedCadHost::progressEnd()
{
    m_events.push_back("progressEnd");
    m_drawing.progressEnd();
}

bool SimulatedCadHost::layerDataEnabled()
{
    return call("layerDataEnabled");
}

// The deletion of a CAD-side object changes nothing in the drawing beyond the erasing the system asks for.
void SimulatedCadHost::beforeCadObjectDeleted()
{
    record("beforeCadObjectDeleted", "");
}

void SimulatedCadHost::cadObjectDeleted(zel_XCadObject* /*object*/)
{
    record("cadObjectDeleted", "");
}

void SimulatedCadHost::pointToCurrentDrawing(zel_CadDrawing* /*drawing*/, zel_Point& point)
{
    if (!call("pointToCurrentDrawing", logPoint(point)))
        return;
    point = zel_Point(point.x() + drawingOffset.x, point.y() + drawingOffset.y, point.z() + drawingOffset.z);
}

// The drawing has no frame of its own: the raster position is the coordinates as "X<x>/Y<y>".
void SimulatedCadHost::rasterPositionTexts(const zel_Point& origin, zel_UcString& position, zel_UcString& x,
                                           zel_UcString& y)
{
    if (!call("rasterPositionTexts", logPoint(origin)))
        return;
    const std::string px = "X" + number(origin.x());
    const std::string py = "Y" + number(origin.y());
    position = (px + "/" + py).c_str();
    x = px.c_str();
    y = py.c_str();
}

int SimulatedCadHost::insertBlock(const zel_UcString& blockName, const zel_UcString& filePath, const zel_Point& point,
                                  double scale, double rotation, zel_UcString& handle)
{
    if (!call("insertBlock", vc_toAscii(blockName) + " " + vc_toAscii(filePath) + " " + logPoint(point) + " " +
                                 number(scale) + " " + number(rotation)))
        return 0;
    std::wstring name = vc_wide(blockName);
    if (name.empty())
        name = blockNameOfFile(vc_wide(filePath));
    if (name.empty() || !std::isfinite(scale) || scale == 0)
        return 0;
    // A block of a name of its own (a graphic's) brings what its file defines.
    if (!m_blocks.count(name) && m_blocks.count(blockNameOfFile(vc_wide(filePath))))
        m_blocks[name] = m_blocks.at(blockNameOfFile(vc_wide(filePath)));
    const std::wstring made =
        insertBlockReference(name, toCad(point), {scale, scale, scale}, cad::radiansToDegrees(rotation), L"0");
    if (made.empty())
        return 0;
    putData(made, L"SYMBOL_FILE", vc_wide(filePath));
    handle = uc(made);
    return 1;
}

zel_XObjectGraphic* SimulatedCadHost::insertBlock(zel_GraphicEntry* entry, const zel_UcString& filePath,
                                                  zel_ObjectWithGraphic* object, const zel_Point& point, double scaleX,
                                                  double scaleY, const zel_Angle& rotation)
{
    if (!call("insertBlock", vc_toAscii(entry ? entry->graphicFileName() : zel_UcString()) + " " +
                                 vc_toAscii(filePath) + " " + (object ? vc_toAscii(object->name()) : std::string("-")) +
                                 " " + logPoint(point) + " " + number(scaleX) + " " + number(scaleY) + " " +
                                 number(double(rotation))))
        return nullptr;
    if (!entry || !entry->entry() || !object || scaleX == 0 || scaleY == 0)
        return nullptr;
    const std::wstring name = blockNameOfFile(vc_wide(entry->graphicFileName()));
    const std::wstring layer = vc_wide(entry->defaultLayerName());
    const double scaleZ = entry->scaleZ() != 0 ? entry->scaleZ() : 1.0;
    const std::wstring handle =
        insertBlockReference(name.empty() ? L"SYMBOL" : name, toCad(point), {scaleX, scaleY, scaleZ},
                             cad::radiansToDegrees(double(rotation)), layer);
    if (handle.empty())
        return nullptr;
    putData(handle, L"SYMBOL_FILE", vc_wide(filePath));

    // The graphic is the object's, made in its database; it shows the new entity and has a connection
    // marker for each marker of the block, standing for the marker entity.
    zel_XObjectGraphic* graphic = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(object);
        graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(*entry);
    }
    object->addObjectGraphic(graphic);
    graphic->appendHandle(uc(handle));
    for (const cad::Entity* m : m_drawing.markersOf(handle)) {
        zel_XConnectionMarker* marker = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(object);
            marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        }
        // The marker is named by its number, as the block numbers it.
        marker->setName(uc(std::to_wstring(m->markerNumber)));
        marker->setSubGraphic(true);
        marker->appendHandle(uc(m->handle));
        marker->setConnVector(toVector(m->direction));
        marker->setPositionIndex(m->markerNumber - 1);
        graphic->addConnectionMarker(marker, zel_String(std::to_string(m->markerNumber).c_str()));
        marker->updateOrigin();
    }
    return graphic;
}

bool SimulatedCadHost::suppressesDrawingScale()
{
    record("suppressesDrawingScale", scalesSymbols ? "-> 1" : "-> 0");
    return scalesSymbols;
}

void SimulatedCadHost::deselectEntity(const zel_UcString& handle)
{
    if (!call("deselectEntity", vc_toAscii(handle)))
        return;
    std::vector<std::wstring> kept = m_drawing.selection();
    kept.erase(std::remove(kept.begin(), kept.end(), handleOf(handle)), kept.end());
    m_drawing.select(kept);
}

void SimulatedCadHost::selectEntity(const zel_UcString& handle)
{
    if (call("selectEntity", vc_toAscii(handle)))
        m_drawing.addToSelection(handleOf(handle));
}

bool SimulatedCadHost::getVariable(int scope, const zel_UcString& name, zel_UcString& value)
{
    if (!call("getVariable", std::to_string(scope) + " " + vc_toAscii(name)))
        return false;
    const auto known = m_drawing.variable(vc_wide(name));
    if (!known)
        return false;
    value = uc(*known);
    return true;
}

// The host's one drawing is always open; the context handed back is the host itself.
void* SimulatedCadHost::openDrawing(zel_CadDrawing* /*drawing*/, const zel_UcString* handle, int mode)
{
    return call("openDrawing", (handle ? vc_toAscii(*handle) : std::string("-")) + " " + std::to_string(mode))
               ? this
               : nullptr;
}

void SimulatedCadHost::closeDrawing(void* /*context*/, int mode)
{
    record("closeDrawing", std::to_string(mode));
}

void SimulatedCadHost::takeEntity(const zel_UcString& handle)
{
    record("takeEntity", vc_toAscii(handle));
    m_taken = handleOf(handle);
}

int SimulatedCadHost::runFunction(const zel_UcString& keyword)
{
    if (!call("runFunction", vc_toAscii(keyword)))
        return 0;
    const cad::Entity* line = m_drawing.entity(m_taken);
    if (!line || !line->isLinear())
        return 0;
    const std::wstring function = vc_wide(keyword);
    const bool done = function == L"FLOWSYMOFF" ? bool(m_drawing.removeAttribute(m_taken, L"data:FLOW_SYMBOL"))
                                                : putData(m_taken, L"FLOW_SYMBOL", function);
    return done ? 1 : 0;
}

int SimulatedCadHost::usesInches()
{
    record("usesInches", "");
    const auto units = m_drawing.variable(L"UNITS");
    return units && *units == L"INCH" ? 1 : 0;
}

void SimulatedCadHost::graphicChanged3d(zel_XObjectGraphic* /*graphic*/)
{
    record("graphicChanged3d", "");
}

void SimulatedCadHost::graphicChanged(zel_ObjectWithGraphic* /*object*/, zel_XObjectGraphic* /*graphic*/,
                                      const zel_UcString& oldHandle)
{
    record("graphicChanged", vc_toAscii(oldHandle));
}

// Messages about an object go to the message area, as every message of the host.
void SimulatedCadHost::showInfo(const zel_UcString& text, zel_PropertyObject* /*object*/)
{
    if (call("showInfo", vc_toAscii(text)))
        m_drawing.message(vc_wide(text));
}

void SimulatedCadHost::showWarning(const zel_UcString& text, zel_PropertyObject* /*object*/)
{
    if (call("showWarning", vc_toAscii(text)))
        m_drawing.message(vc_wide(text));
}

void SimulatedCadHost::showError(const zel_UcString& text, zel_PropertyObject* /*object*/)
{
    if (call("showError", vc_toAscii(text)))
        m_drawing.message(vc_wide(text));
}

// The drawing keeps no undo steps: a command bracket is only logged.
void SimulatedCadHost::startHostCommand()
{
    record("startHostCommand", "");
}

void SimulatedCadHost::endHostCommand()
{
    record("endHostCommand", "");
}

int SimulatedCadHost::getStringArgument(zel_String& text, int index, int& next)
{
    if (!call("getStringArgument", std::to_string(index)))
        return 0;
    if (index < 1 || std::size_t(index) > m_arguments.size())
        return -1;
    text = zel_String(m_arguments[std::size_t(index) - 1].c_str());
    next = index + 1;
    return 1;
}

int SimulatedCadHost::selectAtPoint(const zel_Point& point, int mode)
{
    if (!call("selectAtPoint", logPoint(point) + " " + std::to_string(mode)))
        return 0;
    return m_drawing.selectAtPoint(toCad(point), m_drawing.tolerance()) ? 1 : 0;
}

namespace {

std::string handleList(const vc_Collection<zel_UcString>& handles)
{
    std::string out;
    for (uint32_t i = 0; i < handles.count(); ++i)
        out += (i != 0 ? ";" : "") + vc_toAscii(*handles.at(i));
    return out.empty() ? "-" : out;
}

cad::Point centreOf(const cad::Box& box)
{
    return (box.min + box.max) * 0.5;
}

}  // namespace

// The box of the entities of the handles; empty when one names no entity of the drawing or none is given.
static cad::Box boxOfHandles(const cad::Drawing& drawing, const std::vector<std::wstring>& handles)
{
    cad::Box box;
    for (const std::wstring& handle : handles) {
        if (!drawing.exists(handle))
            return cad::Box{};
        box.merge(drawing.boundingBox(handle));
    }
    return box;
}

static std::vector<std::wstring> handlesOf(const vc_Collection<zel_UcString>& handles)
{
    std::vector<std::wstring> out;
    for (uint32_t i = 0; i < handles.count(); ++i)
        out.push_back(handleOf(*handles.at(i)));
    return out;
}

static std::vector<std::wstring> handlesOf(zel_PropertyObject* object)
{
    auto* cadObject = dynamic_cast<zel_XCadObject*>(object);
    if (cadObject == nullptr)
        return {};
    return vc_split(vc_wide(cadObject->getHandles()), L';', vc_Pieces::nonEmpty);
}

int SimulatedCadHost::zoomToHandles(const vc_Collection<zel_UcString>& handles)
{
    if (!call("zoomToHandles", handleList(handles)))
        return 0;
    const std::vector<std::wstring> list = handlesOf(handles);
    const cad::Box box = boxOfHandles(m_drawing, list);
    if (box.empty)
        return 0;
    m_drawing.zoomToEntities(list);
    viewCentre = centreOf(box);
    return 1;
}

int SimulatedCadHost::zoomToObjectScaled(zel_PropertyObject* object, double factor)
{
    const std::vector<std::wstring> list = handlesOf(object);
    std::string logged;
    for (const std::wstring& handle : list)
        logged += (logged.empty() ? "" : ";") + vc_toAscii(zel_UcString(handle.c_str()));
    if (!call("zoomToObjectScaled", (logged.empty() ? "-" : logged) + " " + number(factor)))
        return 0;
    cad::Box box = boxOfHandles(m_drawing, list);
    if (box.empty)
        return 0;
    const cad::Point centre = centreOf(box);
    box = cad::boxOf(centre + (box.min - centre) * factor, centre + (box.max - centre) * factor);
    m_drawing.zoomToBox(box);
    viewCentre = centre;
    return 1;
}

// The pan of the view that brings the entities' centre to its middle.
static int panTo(cad::Drawing& drawing, cad::Point& viewCentre, const std::vector<std::wstring>& list)
{
    const cad::Box box = boxOfHandles(drawing, list);
    if (box.empty)
        return 0;
    const cad::Point centre = centreOf(box);
    if (centre == viewCentre)
        return 2;
    drawing.pan(centre - viewCentre);
    viewCentre = centre;
    return 1;
}

int SimulatedCadHost::panToHandles(const vc_Collection<zel_UcString>& handles)
{
    if (!call("panToHandles", handleList(handles)))
        return 0;
    return panTo(m_drawing, viewCentre, handlesOf(handles));
}

int SimulatedCadHost::panToObject(zel_PropertyObject* object)
{
    const std::vector<std::wstring> list = handlesOf(object);
    std::string logged;
    for (const std::wstring& handle : list)
        logged += (logged.empty() ? "" : ";") + vc_toAscii(zel_UcString(handle.c_str()));
    if (!call("panToObject", logged.empty() ? "-" : logged))
        return 0;
    return panTo(m_drawing, viewCentre, list);
}

void SimulatedCadHost::showObject(zel_PropertyObject* object, bool flag)
{
    call("showObject", (object != nullptr ? vc_toAscii(object->name()) : std::string("-")) + " " + (flag ? "1" : "0"));
}

void SimulatedCadHost::highlightObject(zel_PropertyObject* object)
{
    call("highlightObject", object != nullptr ? vc_toAscii(object->name()) : std::string("-"));
}

void SimulatedCadHost::showTableValue(zel_PropertyObject* object, const zel_UcString& text)
{
    call("showTableValue",
         (object != nullptr ? vc_toAscii(object->name()) : std::string("-")) + " " + vc_toAscii(text));
}

// The redraw takes the temporary vectors off the screen.
void SimulatedCadHost::graphicKeysChanged()
{
    m_events.push_back("graphicKeysChanged");
    m_drawing.clearTemporaryVectors();
}

// --- change notification and the host's session ------------------------------------------------------------

void SimulatedCadHost::registerUpdateCallback(void (*callback)())
{
    m_events.push_back("registerUpdateCallback");
    updateCallback = callback;
}

void SimulatedCadHost::beginDialogSuspend()
{
    record("beginDialogSuspend", "");
}

void SimulatedCadHost::endDialogSuspend()
{
    record("endDialogSuspend", "");
}

int SimulatedCadHost::setDialogSuspended(std::uintptr_t window, bool suspended)
{
    record("setDialogSuspended", std::to_string(window) + (suspended ? " on" : " off"));
    return suspended ? 0 : resumeAnswer;
}

void* SimulatedCadHost::beginDialogScope()
{
    m_events.push_back("beginDialogScope");
    return this;
}

void SimulatedCadHost::endDialogScope(void* token)
{
    m_events.push_back(std::string("endDialogScope ") + (token == this ? "own" : "other"));
}

void SimulatedCadHost::selectedObjects(vc_Collection<zel_PersistentObject>& objects)
{
    m_events.push_back("selectedObjects");
    for (uint32_t i = 0; i < pickedObjects.count(); ++i)
        objects.append(pickedObjects.at(i));
    // Then the objects the selected entities stand for (selectEntity, selectAtPoint), each once: an entity
    // carries its object's LOID while the two are linked.
    for (const std::wstring& handle : m_drawing.selection()) {
        const std::optional<std::wstring> loid = data(handle, L"LOID");
        if (!loid || loid->empty())
            continue;
        zel_PersistentObject* object = theDatabase().objectFromLoid(zel_String(vc_toAscii(*loid).c_str()));
        if (object && objects.indexOf(object) < 0)
            objects.append(object);
    }
}

int SimulatedCadHost::selectDrawingEntities()
{
    record("selectDrawingEntities", "");
    std::vector<std::wstring> handles;
    for (const cad::Entity* entity : m_drawing.entities())
        handles.push_back(entity->handle);
    if (handles.empty())
        return 0;
    return m_drawing.select(handles) ? 1 : 0;
}

int SimulatedCadHost::selectObjects(const zel_UcString& prompt)
{
    m_events.push_back("selectObjects " + vc_toAscii(prompt));
    return selectAnswer;
}

int SimulatedCadHost::selectObject(const zel_UcString& prompt)
{
    m_events.push_back("selectObject " + vc_toAscii(prompt));
    return selectAnswer;
}

int SimulatedCadHost::askWithListOption(const zel_UcString& question)
{
    m_events.push_back("askWithListOption " + vc_toAscii(question));
    return listOptionAnswer;
}

int SimulatedCadHost::setDrawingValue(int drawing, const zel_UcString& name, const zel_UcString& value)
{
    m_events.push_back("setDrawingValue " + std::to_string(drawing) + " " + vc_toAscii(name) + " " + vc_toAscii(value));
    if (refuses("setDrawingValue"))
        return 0;
    m_drawing.setVariable(L"VALUES1:" + vc_wide(name), vc_wide(value));
    return 1;
}

int SimulatedCadHost::getDrawingValue(int /*drawing*/, const zel_UcString& name, zel_UcString& value)
{
    const auto known = drawingValue(1, vc_wide(name));
    if (!known)
        return 0;
    value = uc(*known);
    return 1;
}

int SimulatedCadHost::setDrawingValue2(int drawing, const zel_UcString& name, const zel_UcString& value)
{
    m_events.push_back("setDrawingValue2 " + std::to_string(drawing) + " " + vc_toAscii(name) + " " +
                       vc_toAscii(value));
    if (refuses("setDrawingValue2"))
        return 0;
    m_drawing.setVariable(L"VALUES2:" + vc_wide(name), vc_wide(value));
    return 1;
}

int SimulatedCadHost::getDrawingValue2(int /*drawing*/, const zel_UcString& name, zel_UcString& value)
{
    const auto known = drawingValue(2, vc_wide(name));
    if (!known)
        return 0;
    value = uc(*known);
    return 1;
}

void SimulatedCadHost::setDrawingName(int drawing, const zel_UcString& name)
{
    m_events.push_back("setDrawingName " + std::to_string(drawing) + " " + vc_toAscii(name));
    m_drawingName = vc_wide(name);
}

void SimulatedCadHost::hostDrawingName(zel_UcString& name)
{
    if (!m_drawingName.empty())
        name = uc(m_drawingName);
}

// ===== explorer settings and highlighting ===========================================================================================

void SimulatedCadHost::saveView(const zel_UcString& name)
{
    record("saveView", vc_toAscii(name));
}

void SimulatedCadHost::restoreView(const zel_UcString& name, int flag)
{
    record("restoreView", vc_toAscii(name) + " " + std::to_string(flag));
}

void SimulatedCadHost::setSystemVariable(const zel_UcString& name, int value)
{
    record("setSystemVariable", vc_toAscii(name) + " " + std::to_string(value));
}

void SimulatedCadHost::lockHostInterface()
{
    ++m_interfaceLocks;
    m_events.push_back("lockHostInterface");
}

void SimulatedCadHost::unlockHostInterface()
{
    --m_interfaceLocks;
    m_events.push_back("unlockHostInterface");
}

void SimulatedCadHost::enableHostWindow(void* /*window*/, int flag)
{
    m_hostWindowEnabled = flag == 0;
    m_events.push_back("enableHostWindow " + std::to_string(flag));
}

int SimulatedCadHost::markObjects(const vc_Collection<zel_XCadObject>& objects)
{
    std::string handles;
    for (uint32_t i = 0; i < objects.count(); ++i)
        handles += (i != 0 ? "," : "") + std::string(objects.at(i)->getHandles().asChar());
    if (!call("markObjects", std::to_string(objects.count()) + " " + handles))
        return 0;
    return markAnswer;
}

int SimulatedCadHost::highlightAndWait(const zel_UcString* prompt, const vc_Collection<zel_UcString>& handles,
                                       bool flag)
{
    std::string list;
    for (uint32_t i = 0; i < handles.count(); ++i)
        list += (i != 0 ? ";" : "") + vc_toAscii(*handles.at(i));
    const std::string shown = prompt == nullptr ? "-" : "\"" + vc_toAscii(*prompt) + "\"";
    if (!call("highlightAndWait", shown + " " + list + " " + (flag ? "1" : "0")))
        return 0;
    return keyAnswer;
}
