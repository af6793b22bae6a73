// The simulated CAD host: each operation of the four host interfaces on a
// small drawing, with its answer, what it changed in the drawing (as dump
// lines) and the call it logged; the refusals that change nothing; attaching;
// and the operations that make objects of the system (graphics, markers,
// copies, links) on real databases.

#include "SimulatedCadHost.h"

#include "cad_test_fixture.h"

#include "cad_DrawingDump.h"
#include "cad_DrawingFile.h"
#include "ow_UtilityContext.h"
#include "vc_Array.h"
#include "vc_Collection.h"
#include "zel_Angle.h"
#include "zel_BinData.h"
#include "zel_GraphicEntry.h"
#include "zel_Line.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_XAssignArea.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Host = SimulatedCadHost;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

cad::Drawing fixtureDrawing()
{
    cad::Drawing drawing;
    std::string error;
    EXPECT_TRUE(cad::readDrawing(readFile(std::string(SIMULATED_HOST_FIXTURES) + "/host_drawing.json"), drawing, error))
        << error;
    return drawing;
}

zel_UcString u(const char* text)
{
    return zel_UcString(text);
}

std::string text(const zel_UcString& value)
{
    return cadtest::narrow(value);
}

std::string number(double value)
{
    char out[64];
    std::snprintf(out, sizeof out, "%g", std::abs(value) < 1e-12 ? 0.0 : value);
    return out;
}

std::string point(const zel_Point& p)
{
    return "(" + number(p.x()) + "," + number(p.y()) + "," + number(p.z()) + ")";
}

zel_PolyLine polylineOf(std::initializer_list<zel_Point> points)
{
    zel_PolyLine line;
    const zel_Point* previous = nullptr;
    for (const zel_Point& p : points) {
        if (previous)
            line.append(new zel_Line(*previous, p));
        previous = &p;
    }
    return line;
}

std::string pointsOf(const zel_PolyLine& line)
{
    std::string out;
    for (int32_t i = 0; i < line.segmentCount(); ++i)
        out += (i ? " " : "") + point(line.segment(i)->getStartPoint()) + "-" + point(line.segment(i)->getEndPoint());
    return out;
}

struct HostCase {
    const char* name;
    // Makes the call (and any before it) and gives the answer as text.
    std::function<std::string(Host&)> call;
    std::string answer;
    std::string changes;  // cad::dumpChanges of the fixture and the drawing after
    std::string log;      // the host's call log, one line each
};

// clang-format off
const std::vector<HostCase>& hostCases()
{
    static const std::vector<HostCase> cases = {
        // --- application ---------------------------------------------------------------------------------
        {"message goes to the message area", [](Host& h) { h.message(u("Flange placed")); return std::string(); },
         "", "", "message Flange placed\n"},
        {"a variable the drawing has", [](Host& h) {
             zel_UcString value(L"NO");
             const bool known = h.getVariable(0, u("IS_DRAWING_OPEN"), value);
             return text(value) + (known ? " known" : " unknown");
         }, "YES known", "", "getVariable 0 IS_DRAWING_OPEN\n"},
        {"a variable it has not keeps the preset", [](Host& h) {
             zel_UcString value(L"NO");
             const bool known = h.getVariable(0, u("ZEL_SCALEFACTOR"), value);
             return text(value) + (known ? " known" : " unknown");
         }, "NO unknown", "", "getVariable 0 ZEL_SCALEFACTOR\n"},
        {"a drawing in millimetres", [](Host& h) { return std::to_string(h.usesInches()); }, "0", "", "usesInches\n"},
        {"a drawing in inches", [](Host& h) {
             h.drawing().setVariable(L"UNITS", L"INCH");
             return std::to_string(h.usesInches());
         }, "1", "variable \"UNITS\" = \"INCH\"\n", "usesInches\n"},
        {"insert a block with its markers", [](Host& h) {
             h.defineBlock(L"ARROW", {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{1, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
             zel_UcString handle;
             const int done = h.insertBlock(u("ARROW"), u("C:\\ARROWS\\ARROW.DWG"), zel_Point(10, 10, 0), 2.0,
                                            M_PI / 2, handle);
             return std::to_string(done) + " " + text(handle);
         }, "1 B",
         "+ B block \"ARROW\" layer \"0\" at (10.0000, 10.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 90.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"C:\\\\ARROWS\\\\ARROW.DWG\"\n"
         "+ C marker \"CONNECT\" 1 of B layer \"0\" at (10.0000, 8.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n"
         "+ D marker \"CONNECT\" 2 of B layer \"0\" at (10.0000, 12.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "insertBlock ARROW C:\\ARROWS\\ARROW.DWG (10,10,0) 2 1.5708\n"},
        {"a block without name is named after its file", [](Host& h) {
             zel_UcString handle;
             const int done = h.insertBlock(u(""), u("<root>\\APP\\arrowode.dwg"), zel_Point(0, 0, 0), 1.0, 0.0,
                                            handle);
             return std::to_string(done) + " " + text(handle);
         }, "1 B",
         "+ B block \"ARROWODE\" layer \"0\" at (0.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 0.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"<root>\\\\APP\\\\arrowode.dwg\"\n",
         "insertBlock  <root>\\APP\\arrowode.dwg (0,0,0) 1 0\n"},
        {"select and deselect entities", [](Host& h) {
             h.selectEntity(u("1"));
             h.selectEntity(u("3"));
             h.deselectEntity(u("1"));
             return std::string();
         }, "", "selection 3\n", "selectEntity 1\nselectEntity 3\ndeselectEntity 1\n"},
        {"select at a point", [](Host& h) { return std::to_string(h.selectAtPoint(zel_Point(5, 0, 0), 0)); }, "1",
         "selection 1\n", "selectAtPoint (5,0,0) 0\n"},
        {"select where nothing is", [](Host& h) { return std::to_string(h.selectAtPoint(zel_Point(99, 99, 0), 0)); },
         "0", "", "selectAtPoint (99,99,0) 0\n"},
        {"the drawing's value stores are variables", [](Host& h) {
             h.setDrawingValue(0, u("LOID"), u("1.0.7"));
             h.setDrawingValue2(0, u("LOID"), u("1.0.8"));
             zel_UcString one, two, none;
             const int a = h.getDrawingValue(0, u("LOID"), one);
             const int b = h.getDrawingValue2(0, u("LOID"), two);
             const int c = h.getDrawingValue(0, u("OTHER"), none);
             return std::to_string(a) + text(one) + " " + std::to_string(b) + text(two) + " " + std::to_string(c);
         }, "11.0.7 11.0.8 0",
         "variable \"VALUES1:LOID\" = \"1.0.7\"\nvariable \"VALUES2:LOID\" = \"1.0.8\"\n", ""},
        {"a point of a referenced drawing moves by the offset", [](Host& h) {
             h.drawingOffset = {100, 0, 0};
             zel_Point p(1, 2, 3);
             h.pointToCurrentDrawing(nullptr, p);
             return point(p);
         }, "(101,2,3)", "", "pointToCurrentDrawing (1,2,3)\n"},
        {"a flow symbol function on the taken line", [](Host& h) {
             h.takeEntity(u("2"));
             const int on = h.runFunction(u("FLOWSYMEND"));
             return std::to_string(on);
         }, "1",
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n    attribute \"data:FLOW_SYMBOL\" = \"FLOWSYMEND\"\n",
         "takeEntity 2\nrunFunction FLOWSYMEND\n"},
        {"the flow symbol switched off again", [](Host& h) {
             h.takeEntity(u("2"));
             h.runFunction(u("FLOWSYMEND"));
             return std::to_string(h.runFunction(u("FLOWSYMOFF")));
         }, "1", "", "takeEntity 2\nrunFunction FLOWSYMEND\nrunFunction FLOWSYMOFF\n"},
        {"a flow symbol function without a line", [](Host& h) {
             h.takeEntity(u("3"));
             return std::to_string(h.runFunction(u("FLOWSYMEND")));
         }, "0", "", "takeEntity 3\nrunFunction FLOWSYMEND\n"},
        {"messages about objects, the command line", [](Host& h) {
             h.showWarning(u("Too short"), nullptr);
             h.message(u("Done"));
             return std::to_string(h.drawing().callLog().size());
         }, "2", "", "showWarning Too short\nmessage Done\n"},
        {"zoom and pan to handles", [](Host& h) {
             zel_UcString one(L"1"), two(L"2"), none(L"FF");
             vc_Collection<zel_UcString> both, unknown, empty, second;
             both.append(&one);
             both.append(&two);
             unknown.append(&one);
             unknown.append(&none);
             second.append(&two);
             std::string out = std::to_string(h.zoomToHandles(both));
             out += std::to_string(h.zoomToHandles(unknown)) + std::to_string(h.zoomToHandles(empty));
             // The pan brings the polyline's middle to the middle of the view; a second pan finds it there.
             out += " " + std::to_string(h.panToHandles(second)) + std::to_string(h.panToHandles(second));
             out += std::to_string(h.panToHandles(unknown));
             return out + " " + point(zel_Point(h.viewCentre.x, h.viewCentre.y, h.viewCentre.z));
         }, "100 120 (15,5,0)", "",
         "zoomToHandles 1;2\nzoomToHandles 1;FF\nzoomToHandles -\npanToHandles 2\npanToHandles 2\n"
         "panToHandles 1;FF\n"},
        {"a redraw with new graphic keys takes the vectors away", [](Host& h) {
             h.drawVector(zel_Point(0, 0, 0), zel_Point(1, 0, 0), 71, 1);
             h.graphicKeysChanged();
             return std::to_string(h.drawing().temporaryVectors().size());
         }, "0", "", "drawVector (0,0,0) (1,0,0) 71 1\n"},

        // --- placement queries ---------------------------------------------------------------------------
        {"scale factors of a block", [](Host& h) {
             double x = 0, y = 0, z = 0;
             const int done = h.getScaleFactors(u("3"), x, y, z);
             return std::to_string(done) + " " + number(x) + " " + number(y) + " " + number(z);
         }, "1 2 2 2", "", "getScaleFactors 3\n"},
        {"scale factors of a line are one", [](Host& h) {
             double x = 0, y = 0, z = 0;
             const int done = h.getScaleFactors(u("1"), x, y, z);
             return std::to_string(done) + " " + number(x) + " " + number(y) + " " + number(z);
         }, "1 1 1 1", "", "getScaleFactors 1\n"},
        {"scale factors of no entity", [](Host& h) {
             double x = 0, y = 0, z = 0;
             return std::to_string(h.getScaleFactors(u("FF"), x, y, z));
         }, "0", "", "getScaleFactors FF\n"},
        {"the rotation in radians", [](Host& h) {
             zel_Angle angle;
             const int done = h.getRotation(u("3"), angle);
             return std::to_string(done) + " " + number(double(angle));
         }, "1 1.5708", "", "getRotation 3\n"},
        {"insertion points of a block, a marker, a line and an arc", [](Host& h) {
             std::string out;
             for (const char* handle : {"3", "4", "2", "9", "FF"}) {
                 zel_Point p(-1, -1, -1);
                 const int done = h.getInsertionPoint(u(handle), p);
                 out += std::to_string(done) + point(p) + " ";
             }
             return out;
         }, "1(5,5,0) 1(5,3,0) 1(10,0,0) 1(50,0,0) 0(-1,-1,-1) ", "",
         "getInsertionPoint 3 (5,5,0)\ngetInsertionPoint 4 (5,3,0)\ngetInsertionPoint 2 (10,0,0)\n"
         "getInsertionPoint 9 (50,0,0)\ngetInsertionPoint FF\n"},
        {"no areas: the drawing shows no other", [](Host& h) {
             vc_Collection<zel_PolyLine> boundaries;
             vc_Collection<zel_XAssignArea> areas;
             const int done = h.getAssignAreas(u("A"), boundaries, areas);
             return std::to_string(done) + " " + std::to_string(boundaries.count());
         }, "0 0", "", "getAssignAreas A\n"},
        {"lengths are the drawing's", [](Host& h) { return number(h.mapLength(12.5)); }, "12.5", "", ""},
        {"entities that exist", [](Host& h) {
             std::string out = std::to_string(h.entityExists(u("1")));
             out += std::to_string(h.entityExists(u("FF")));
             return out + std::to_string(h.entityExists(u("1&A")));
         }, "100", "", "entityExists 1\nentityExists FF\nentityExists 1&A\n"},
        {"the reference point", [](Host& h) {
             zel_Point p;
             const int done = h.entityReferencePoint(u("6"), p);
             return std::to_string(done) + point(p);
         }, "1(0,2,0)", "", "entityReferencePoint 6\n"},

        // --- sub-entities and directions ------------------------------------------------------------------
        {"a marker of a graphic by index, name and marker name", [](Host& h) {
             zel_UcString byIndex, byName, byNumber, byMarkerName, none;
             const int a = h.findSubEntityByIndex(u("3"), 1, byIndex);
             const int b = h.findSubEntityByName(u("3"), u("CONNECT"), byName);
             const int c = h.findSubEntityByName(u("3"), u("2"), byNumber);
             h.findSubEntityByMarkerName(u("3"), u("CONNECT"), byMarkerName);
             const int d = h.findSubEntityByIndex(u("3"), 5, none);
             return std::to_string(a) + text(byIndex) + " " + std::to_string(b) + text(byName) + " " +
                    std::to_string(c) + text(byNumber) + " " + text(byMarkerName) + " " + std::to_string(d);
         }, "15 14 15 4 0", "",
         "findSubEntityByIndex 3 1\nfindSubEntityByName 3 \"CONNECT\"\nfindSubEntityByName 3 \"2\"\n"
         "findSubEntityByMarkerName 3 \"CONNECT\"\nfindSubEntityByIndex 3 5\n"},
        {"the property text of a graphic by name", [](Host& h) {
             zel_UcString handle;
             const int done = h.findSubEntityByName(u("1"), u("TAG"), handle);
             return std::to_string(done) + text(handle);
         }, "16", "", "findSubEntityByName 1 \"TAG\"\n"},
        {"the connection points of a block", [](Host& h) {
             vc_Array<zel_Point> points;
             vc_Array<zel_Vector> directions;
             std::string out = std::to_string(h.getConnectionPoints(u("3"), points, directions));
             for (std::uint32_t i = 0; i < points.count(); ++i)
                 out += " " + point(points.at(i)) + point(directions.at(i));
             return out;
         }, "1 (5,3,0)(0,-1,0) (5,7,0)(0,1,0)", "", "getConnectionPoints 3\n"},
        {"no connection points of a line", [](Host& h) {
             vc_Array<zel_Point> points;
             vc_Array<zel_Vector> directions;
             return std::to_string(h.getConnectionPoints(u("1"), points, directions));
         }, "0", "", "getConnectionPoints 1\n"},
        {"directions and offsets into and out of a turned, scaled block", [](Host& h) {
             zel_Vector direction(0, 1, 0);
             h.toEntityDirection(u("3"), direction);
             zel_Vector back(direction);
             h.transformDirection(u("3"), back);
             zel_Vector offset(0, 4, 0);
             const int done = h.toEntityCoordinates(u("3"), offset);
             return point(direction) + " " + point(back) + " " + std::to_string(done) + point(offset);
         }, "(1,0,0) (0,1,0) 1(2,0,0)", "",
         "toEntityDirection 3 (0,1,0)\ntransformDirection 3 (1,0,0)\ntoEntityCoordinates 3 (0,4,0)\n"},
        {"no offset into an entity the drawing lacks", [](Host& h) {
             zel_Vector offset(1, 2, 3);
             const int done = h.toEntityCoordinates(u("FF"), offset);
             return std::to_string(done) + point(offset);
         }, "0(1,2,3)", "", "toEntityCoordinates FF (1,2,3)\n"},
        {"a marker placed turns to its first point", [](Host& h) {
             h.placeConnectionMarker(u("8"), zel_Point(30, 1, 0), zel_Point(29, 0, 0), 1, 2, 3);
             return std::string();
         }, "", "~ 8 marker \"\" 0 layer \"0\" at (30.0000, 0.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "placeConnectionMarker 8 (30,1,0) (29,0,0) 1 2 3\n"},
        {"the entity at a line's end is made once", [](Host& h) {
             zel_UcString first, again, last;
             const int a = h.findLineEndEntity(u("2"), 1, first);
             const int b = h.findLineEndEntity(u("2"), 1, again);
             const int c = h.findLineEndEntity(u("2"), -1, last);
             return std::to_string(a) + text(first) + " " + std::to_string(b) + text(again) + " " + std::to_string(c) +
                    text(last);
         }, "1B 1B 1C",
         "+ B marker \"END\" 1 of 2 layer \"PIPE\" at (10.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, 0.0000)\n"
         "+ C marker \"END\" -1 of 2 layer \"PIPE\" at (20.0000, 10.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "findLineEndEntity 2 1\nfindLineEndEntity 2 1\nfindLineEndEntity 2 -1\n"},
        {"no end entity of a block", [](Host& h) {
             zel_UcString handle;
             return std::to_string(h.findLineEndEntity(u("3"), 1, handle));
         }, "0", "", "findLineEndEntity 3 1\n"},
        {"the direction of a marker, a block and a line", [](Host& h) {
             std::string out;
             for (const char* handle : {"4", "3", "2", "FF"}) {
                 zel_Vector v(1, 0, 0);
                 h.entityDirection(u(handle), v);
                 out += point(v);
             }
             return out;
         }, "(0,-1,0)(0,1,0)(1,0,0)(1,0,0)", "", "entityDirection 4\nentityDirection 3\nentityDirection 2\nentityDirection FF\n"},

        // --- appearance ---------------------------------------------------------------------------------
        {"a colour set and read", [](Host& h) {
             int colour = 0;
             const int set = h.setEntityColour(u("1"), 5);
             const int read = h.entityColour(u("1"), colour);
             return std::to_string(set) + std::to_string(read) + " " + std::to_string(colour);
         }, "11 5",
         "~ 1 line layer \"PIPE\" colour 5\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "setEntityColour 1 5\nentityColour 1\n"},
        {"layer data makes the layer", [](Host& h) {
             h.setEntityLayerData(u("9"), u("VALVES"), 2, u("DASHED"));
             zel_UcString layer;
             const int done = h.entityLayer(u("9"), layer);
             return std::to_string(done) + text(layer);
         }, "1VALVES",
         "~ 9 arc layer \"VALVES\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000 colour 2\n"
         "    attribute \"data:LINETYPE\" = \"DASHED\"\n"
         "layer \"VALVES\" colour 7\n",
         "setEntityLayerData 9 VALVES 2 DASHED\nentityLayer 9\n"},
        {"highlight", [](Host& h) { h.highlightEntity(u("9")); return std::string(); }, "",
         "~ 9 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000 highlighted\n",
         "highlightEntity 9\n"},
        {"type names", [](Host& h) {
             h.putData(L"2", L"ENTITY_CLASS", L"VCDB_MPL");
             std::string out;
             for (const char* handle : {"3", "1", "2", "9", "6", "8", "FF"})
                 out += text(h.entityTypeName(u(handle))) + ",";
             return out;
         }, "INSERT,LINE,VCDB_MPL,ARC,TEXT,MARKER,,",
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n    attribute \"data:ENTITY_CLASS\" = \"VCDB_MPL\"\n",
         "entityTypeName 3\nentityTypeName 1\nentityTypeName 2\nentityTypeName 9\nentityTypeName 6\n"
         "entityTypeName 8\nentityTypeName FF\n"},
        {"the object type on the entity", [](Host& h) {
             h.setEntityObjectType(u("A"), zel_String("ZEL-PUMP"));
             const int there = h.updateEntity(u("A"), 0);
             return std::to_string(there) + std::to_string(h.updateEntity(u("FF"), 0));
         }, "10",
         "~ A block \"PUMP\" layer \"0\" at (40.0000, 40.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 0.0000\n"
         "    attribute \"data:OBJECT_TYPE\" = \"ZEL-PUMP\"\n    attribute \"data:XREF\" = \"1\"\n",
         "setEntityObjectType A ZEL-PUMP\nupdateEntity A 0\nupdateEntity FF 0\n"},
        {"values passed through keep the answer of a host that cannot", [](Host& h) {
             double x = 1, y = 2, z = 3;
             std::string out = std::to_string(h.forwardPair(u("1"), 7, -8));
             out += std::to_string(h.forwardSecondPair(u("1"), 9, 10));
             out += std::to_string(h.forwardPointAndValues(u("1"), 11, x, y, z));
             out += std::to_string(h.forwardValueForEntity(L"1", 13));
             return out + std::to_string(h.forwardPairForEntity(u("1"), 14, 15));
         }, "00000", "",
         "forwardPair 1 7 -8\nforwardSecondPair 1 9 10\nforwardPointAndValues 1 11 (1,2,3)\nforwardValueForEntity 1 13\n"
         "forwardPairForEntity 1 14 15\n"},

        // --- attributes, data keys, texts -----------------------------------------------------------------
        {"attributes read into values", [](Host& h) {
             vc_Collection<zel_Property> values;
             values.append(new zel_Property("DN", L"?", nullptr));
             values.append(new zel_Property("SYMBOL_FILE", L"?", nullptr));
             h.readAttributeValues(u("3"), values);
             const std::string out = text(values.at(0)->value()) + " " + text(values.at(1)->value());
             values.clearAndDestroy();
             return out;
         }, "50 ?", "", "readAttributeValues 3\n"},
        {"attributes written", [](Host& h) {
             vc_Collection<zel_Property> values;
             values.append(new zel_Property("DN", L"80", nullptr));
             values.append(new zel_Property("PN", L"16", nullptr));
             const bool done = h.writeEntityAttributes(u("3"), values);
             const bool none = h.writeEntityAttributes(u("FF"), values);
             values.clearAndDestroy();
             return std::to_string(done) + std::to_string(none);
         }, "10",
         "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 90.0000\n"
         "    attribute \"DN\" = \"80\"\n    attribute \"PN\" = \"16\"\n"
         "    attribute \"data:SYMBOL_FILE\" = \"valve.dwg\"\n",
         "writeEntityAttributes 3 DN=80,PN=16\nwriteEntityAttributes FF DN=80,PN=16\n"},
        {"attributes on a locked layer are refused", [](Host& h) {
             vc_Collection<zel_Property> values;
             values.append(new zel_Property("DN", L"80", nullptr));
             const bool done = h.writeEntityAttributes(u("7"), values);
             values.clearAndDestroy();
             return std::to_string(done);
         }, "0", "", "writeEntityAttributes 7 DN=80\n"},
        {"every attribute of an entity, without the data keys", [](Host& h) {
             vc_Collection<zel_Property> values;
             h.readEntityAttributes(u("3"), values, nullptr);
             std::string out;
             for (std::uint32_t i = 0; i < values.count(); ++i)
                 out += std::string(values.at(i)->name().asChar()) + "=" + text(values.at(i)->value()) + " ";
             values.clearAndDestroy();
             return out;
         }, "DN=50 ", "", "readEntityAttributes 3\n"},
        {"a data key", [](Host& h) { h.setEntityData(u("1"), u("ZEL-CONSET-NR"), u("7")); return std::string(); }, "",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n    attribute \"data:ZEL-CONSET-NR\" = \"7\"\n",
         "setEntityData 1 ZEL-CONSET-NR=7\n"},
        {"the drawing attribute", [](Host& h) {
             int value = 0;
             const bool before = h.getDrawingAttribute(u("9"), value);
             h.setDrawingAttribute(u("9"), 4);
             const bool after = h.getDrawingAttribute(u("9"), value);
             return std::to_string(before) + std::to_string(after) + " " + std::to_string(value);
         }, "01 4",
         "~ 9 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000\n"
         "    attribute \"data:DRAWING_ATTRIBUTE\" = \"4\"\n",
         "getDrawingAttribute 9\nsetDrawingAttribute 9 4\ngetDrawingAttribute 9\n"},
        {"arrows of a line", [](Host& h) {
             h.setStartArrow(u("1"), 1);
             h.setEndArrow(u("1"), 0);
             return std::string();
         }, "",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n    attribute \"data:END_ARROW\" = \"0\"\n"
         "    attribute \"data:START_ARROW\" = \"1\"\n",
         "setStartArrow 1 1\nsetEndArrow 1 0\n"},
        {"property text values", [](Host& h) {
             vc_Collection<zel_UcString> texts;
             texts.append(new zel_UcString(L"6;P-2"));
             texts.append(new zel_UcString(L"1;not a text"));
             h.setPropertyTextValues(texts);
             texts.clearAndDestroy();
             return std::string();
         }, "", "~ 6 text \"P-2\" layer \"0\" at (0.0000, 2.0000, 0.0000) height 2.5000 rotation 0.0000\n"
                "    attribute \"data:OWNER\" = \"1\"\n    attribute \"data:PROPERTY\" = \"TAG\"\n",
         "setPropertyTextValues 6;P-2 | 1;not a text\n"},
        {"a symbol found by its block", [](Host& h) {
             const std::string found = text(h.findSymbolEntity(u("valve")));
             return found + "," + text(h.findSymbolEntity(u("GATE")));
         }, "3,", "", "findSymbolEntity valve\nfindSymbolEntity GATE\n"},
        {"the symbol file of a block", [](Host& h) {
             zel_UcString file, none;
             const bool found = h.getSymbolFile(u("3"), file);
             return std::to_string(found) + text(file) + " " + std::to_string(h.getSymbolFile(u("A"), none));
         }, "1valve.dwg 0", "", "getSymbolFile 3\ngetSymbolFile A\n"},
        {"a property text at its graphic", [](Host& h) {
             zel_UcString handle;
             const bool made = h.insertPropertyText(u("3"), u("DN"), handle);
             return std::to_string(made) + text(handle);
         }, "1B",
         "+ B text \"\" layer \"0\" at (5.0000, 5.0000, 0.0000) height 2.5000 rotation 0.0000\n"
         "    attribute \"data:OWNER\" = \"3\"\n    attribute \"data:PROPERTY\" = \"DN\"\n",
         "insertPropertyText 3 DN\n"},
        {"a text read and written", [](Host& h) {
             zel_UcString before, none;
             const bool read = h.readText(u("6"), before);
             const int written = h.writeText(u("6"), u("P-9"));
             const bool notText = h.readText(u("1"), none);
             return std::to_string(read) + text(before) + " " + std::to_string(written) + std::to_string(notText);
         }, "1P-1 10", "~ 6 text \"P-9\" layer \"0\" at (0.0000, 2.0000, 0.0000) height 2.5000 rotation 0.0000\n"
                      "    attribute \"data:OWNER\" = \"1\"\n    attribute \"data:PROPERTY\" = \"TAG\"\n",
         "readText 6\nwriteText 6 \"P-9\"\nreadText 1\n"},
        {"external references", [](Host& h) {
             int a = -1, b = -1, c = -1;
             const int ra = h.queryXRef(u("A"), a);
             const int rb = h.queryXRef(u("3"), b);
             const int rc = h.queryXRef(u("FF"), c);
             return std::to_string(ra) + std::to_string(a) + " " + std::to_string(rb) + std::to_string(b) + " " +
                    std::to_string(rc) + std::to_string(c);
         }, "11 10 0-1", "", "queryXRef A\nqueryXRef 3\nqueryXRef FF\n"},

        // --- the entities themselves ----------------------------------------------------------------------
        {"erase a block with its markers", [](Host& h) {
             const int first = h.eraseEntity(u("3"));
             return std::to_string(first) + std::to_string(h.eraseEntity(u("3")));
         }, "10", "- 3\n- 4\n- 5\n", "eraseEntity 3\neraseEntity 3\n"},
        {"erase on a locked layer", [](Host& h) { return std::to_string(h.eraseEntity(u("7"))); }, "0", "",
         "eraseEntity 7\n"},
        {"the entities of deleted graphics are erased", [](Host& h) {
             zel_UcTokenString handles(L"1;FF;9", L";");
             h.eraseDeletedGraphics(u("1.0.5"), handles);
             return h.events().back();
         }, "eraseDeletedGraphics 1.0.5 1 FF 9", "- 1\n- 9\n", ""},
        {"copy a block", [](Host& h) {
             const std::string copied = text(h.copyEntity(u("3")));
             return copied + "," + text(h.copyEntity(u("FF")));
         },
         "B,",
         "+ B block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 90.0000\n"
         "    attribute \"DN\" = \"50\"\n    attribute \"data:SYMBOL_FILE\" = \"valve.dwg\"\n"
         "+ C marker \"CONNECT\" 1 of B layer \"0\" at (5.0000, 3.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n"
         "+ D marker \"CONNECT\" 2 of B layer \"0\" at (5.0000, 7.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "copyEntity 3 -> B\ncopyEntity FF ->\n"},
        {"saved entities come back under new handles", [](Host& h) {
             vc_Collection<zel_UcString> handles;
             handles.append(new zel_UcString(L"3"));
             handles.append(new zel_UcString(L"1"));
             zel_BinData block;
             const int saved = h.saveEntitiesToBlock(handles, block);
             handles.clearAndDestroy();
             h.eraseEntity(u("3"));
             h.eraseEntity(u("1"));
             h.clearCalls();
             vc_Collection<zel_UcString> restored;
             const int done = h.restoreEntitiesFromBlock(block, restored);
             std::string out = std::to_string(saved) + std::to_string(done);
             for (std::uint32_t i = 0; i < restored.count(); ++i)
                 out += " " + text(*restored.at(i));
             restored.clearAndDestroy();
             return out;
         }, "11 B C",
         "- 1\n- 3\n- 4\n- 5\n"
         "+ B block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 90.0000\n"
         "    attribute \"DN\" = \"50\"\n    attribute \"data:SYMBOL_FILE\" = \"valve.dwg\"\n"
         "+ C line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n"
         "+ D marker \"CONNECT\" 1 of B layer \"0\" at (5.0000, 3.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n"
         "+ E marker \"CONNECT\" 2 of B layer \"0\" at (5.0000, 7.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "restoreEntitiesFromBlock 1142 bytes\n"},
        {"a block that is no drawing restores nothing", [](Host& h) {
             zel_BinData block;
             block.set("type 1 2 3\n", 11);
             vc_Collection<zel_UcString> restored;
             const int done = h.restoreEntitiesFromBlock(block, restored);
             return std::to_string(done) + std::to_string(restored.count());
         }, "00", "", "restoreEntitiesFromBlock 11 bytes\n"},
        {"a new insertion point moves a block with its markers", [](Host& h) {
             return std::to_string(h.setInsertionPoint(u("3"), zel_Point(6, 5, 0)));
         }, "1",
         "~ 3 block \"VALVE\" layer \"0\" at (6.0000, 5.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 90.0000\n"
         "    attribute \"DN\" = \"50\"\n    attribute \"data:SYMBOL_FILE\" = \"valve.dwg\"\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (6.0000, 3.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (6.0000, 7.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "setInsertionPoint 3 (6,5,0)\n"},
        {"a move of a line takes its end entities along", [](Host& h) {
             zel_UcString end;
             h.findLineEndEntity(u("1"), -1, end);
             const int moved = h.moveEntity(u("1"), zel_Vector(0, 1, 0));
             return std::to_string(moved) + std::to_string(h.moveEntity(u("7"), zel_Vector(0, 1, 0)));
         }, "10",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 1.0000, 0.0000)\n    vertex (10.0000, 1.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n"
         "+ B marker \"END\" -1 of 1 layer \"PIPE\" at (10.0000, 1.0000, 0.0000) direction (1.0000, 0.0000, 0.0000)\n",
         "findLineEndEntity 1 -1\nmoveEntity 1 (0,1,0)\nmoveEntity 7 (0,1,0)\n"},
        {"a link puts the LOID on the entity, an unlink takes it off", [](Host& h) {
             h.linkEntity(u("9"), nullptr);
             h.replaceObjectLoid(L"", L"1.0.9");
             h.putData(L"9", L"LOID", L"1.0.8");
             h.replaceObjectLoid(L"1.0.8", L"1.0.9");
             h.linkEntity(u("A"), nullptr);
             h.unlinkEntity(u("A"));
             return std::string();
         }, "",
         "~ 9 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000\n"
         "    attribute \"data:LOID\" = \"1.0.9\"\n",
         "linkEntity 9\nreplaceObjectLoid  1.0.9\nreplaceObjectLoid 1.0.8 1.0.9\nlinkEntity A\nunlinkEntity A\n"},

        // --- markers and symbols ------------------------------------------------------------------------
        {"a marker's direction", [](Host& h) { h.setDirection(u("8"), zel_Vector(0, 2, 0)); return std::string(); },
         "", "~ 8 marker \"\" 0 layer \"0\" at (30.0000, 0.0000, 0.0000) direction (0.0000, 2.0000, 0.0000)\n",
         "setDirection 8 (0,2,0)\n"},
        {"a block turned to a direction", [](Host& h) { h.setDirection(u("A"), zel_Vector(-1, 0, 0)); return std::string(); },
         "", "~ A block \"PUMP\" layer \"0\" at (40.0000, 40.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 180.0000\n"
             "    attribute \"data:XREF\" = \"1\"\n",
         "setDirection A (-1,0,0)\n"},
        {"a block scaled to a factor", [](Host& h) { h.setScale(u("A"), 3); h.setScale(u("8"), 3); return std::string(); },
         "", "~ A block \"PUMP\" layer \"0\" at (40.0000, 40.0000, 0.0000) scale (3.0000, 3.0000, 3.0000) rotation 0.0000\n"
             "    attribute \"data:XREF\" = \"1\"\n",
         "setScale A 3\nsetScale 8 3\n"},

        // --- placing, joining, grouping ------------------------------------------------------------------
        {"lengths of a polyline and an arc", [](Host& h) {
             double a = 0, b = 0, c = -1;
             const int ra = h.entityLength(u("2"), a);
             const int rb = h.entityLength(u("9"), b);
             const int rc = h.entityLength(u("3"), c);
             return std::to_string(ra) + number(a) + " " + std::to_string(rb) + number(b) + " " + std::to_string(rc) +
                    number(c);
         }, "120 17.85398 0-1", "", "entityLength 2\nentityLength 9\nentityLength 3\n"},
        {"a line end turned into a direction", [](Host& h) {
             return std::to_string(h.setLineEndDirection(u("2"), 1, zel_Vector(1, 0, 0)));
         }, "1",
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (30.0000, 0.0000, 0.0000)\n",
         "setLineEndDirection 2 1 (1,0,0)\n"},
        {"a line start turned into a direction", [](Host& h) {
             return std::to_string(h.setLineEndDirection(u("1"), 0, zel_Vector(0, 1, 0)));
         }, "1",
         "~ 1 line layer \"PIPE\"\n    vertex (10.0000, -10.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "setLineEndDirection 1 0 (0,1,0)\n"},
        {"join at markers by position index", [](Host& h) {
             h.defineBlock(L"TEE", {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}});
             zel_UcString tee;
             h.insertBlock(u("TEE"), u("TEE.DWG"), zel_Point(0, 30, 0), 1, 0, tee);
             h.clearCalls();
             const int joined = h.joinAtMarkers(tee, u("3"), 0, 1, 0, false);
             return std::to_string(joined) + std::to_string(h.joinAtMarkers(tee, u("3"), 0, 7, 0, false));
         }, "10",
         "+ B block \"TEE\" layer \"0\" at (5.0000, 8.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 90.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"TEE.DWG\"\n"
         "+ C marker \"CONNECT\" 1 of B layer \"0\" at (5.0000, 7.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n",
         "joinAtMarkers B 3 0 1 0 0\njoinAtMarkers B 3 0 7 0 0\n"},
        {"dock by point numbers; no turn about an axis in the plane", [](Host& h) {
             h.defineBlock(L"TEE", {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{0, 1, 0}, {0, 1, 0}, L"CONNECT", 2}});
             zel_UcString tee;
             h.insertBlock(u("TEE"), u("TEE.DWG"), zel_Point(0, 30, 0), 1, 0, tee);
             h.clearCalls();
             return std::to_string(h.dockEntity(tee, u("3"), 1, 2, M_PI, true));
         }, "1",
         "+ B block \"TEE\" layer \"0\" at (5.0000, 8.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 90.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"TEE.DWG\"\n"
         "+ C marker \"CONNECT\" 1 of B layer \"0\" at (5.0000, 7.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n"
         "+ D marker \"CONNECT\" 2 of B layer \"0\" at (4.0000, 8.0000, 0.0000) direction (-1.0000, 0.0000, 0.0000)\n",
         "dockEntity B 3 1 2 3.14159 1\n"},
        {"dock onto a marker along z turns about it", [](Host& h) {
             h.defineBlock(L"TEE", {{{-1, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{0, 1, 0}, {0, 1, 0}, L"CONNECT", 2}});
             h.defineBlock(L"RISER", {{{0, 0, 1}, {0, 0, 1}, L"CONNECT", 1}});
             zel_UcString tee, riser;
             h.insertBlock(u("RISER"), u("RISER.DWG"), zel_Point(0, 0, 0), 1, 0, riser);
             h.insertBlock(u("TEE"), u("TEE.DWG"), zel_Point(0, 30, 0), 1, 0, tee);
             h.clearCalls();
             return std::to_string(h.dockEntity(tee, riser, 1, 1, M_PI / 2, true));
         }, "1",
         "+ B block \"RISER\" layer \"0\" at (0.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 0.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"RISER.DWG\"\n"
         "+ C marker \"CONNECT\" 1 of B layer \"0\" at (0.0000, 0.0000, 1.0000) direction (0.0000, 0.0000, 1.0000)\n"
         "+ D block \"TEE\" layer \"0\" at (0.0000, 0.0000, 2.0000) scale (1.0000, 1.0000, 1.0000) rotation 90.0000\n"
         "    attribute \"data:SYMBOL_FILE\" = \"TEE.DWG\"\n"
         "+ E marker \"CONNECT\" 1 of D layer \"0\" at (0.0000, 0.0000, 1.0000) direction (0.0000, 0.0000, -1.0000)\n"
         "+ F marker \"CONNECT\" 2 of D layer \"0\" at (-1.0000, 0.0000, 2.0000) direction (-1.0000, 0.0000, 0.0000)\n",
         "dockEntity D B 1 1 1.5708 1\n"},
        {"a named group", [](Host& h) {
             vc_Collection<zel_UcString> members;
             members.append(new zel_UcString(L"1"));
             members.append(new zel_UcString(L"2"));
             const int done = h.groupEntities(members, u("RUN"), 0);
             members.append(new zel_UcString(L"FF"));
             const int refused = h.groupEntities(members, u("RUN"), 0);
             members.clearAndDestroy();
             return std::to_string(done) + std::to_string(refused);
         }, "10", "+ B group \"RUN\" layer \"0\" members 1 2\n",
         "groupEntities 1,2 \"RUN\" 0\ngroupEntities 1,2,FF \"RUN\" 0\n"},
        {"a symbol against the flow is turned", [](Host& h) {
             const zel_Vector none(0, 0, 0);
             return std::to_string(h.orientToFlow(u("3"), zel_Point(5, 10, 0), zel_Point(5, 0, 0), none, none));
         }, "2",
         "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (2.0000, 2.0000, 2.0000) rotation 270.0000\n"
         "    attribute \"DN\" = \"50\"\n    attribute \"data:SYMBOL_FILE\" = \"valve.dwg\"\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (5.0000, 7.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (5.0000, 3.0000, 0.0000) direction (0.0000, -1.0000, 0.0000)\n",
         "orientToFlow 3 (5,10,0) (5,0,0)\n"},
        {"a symbol with the flow stays", [](Host& h) {
             const zel_Vector none(0, 0, 0);
             return std::to_string(h.orientToFlowAtMarkers(u("3"), zel_Point(5, 0, 0), zel_Point(5, 10, 0), none, none));
         }, "1", "", "orientToFlowAtMarkers 3 (5,0,0) (5,10,0)\n"},
        {"a line oriented to the flow from its end", [](Host& h) {
             const zel_Vector none(0, 0, 0);
             return std::to_string(h.orientToFlow(u("1"), zel_Point(10, 0, 0), zel_Point(0, 0, 0), none, none));
         }, "2",
         "~ 1 line layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (0.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "orientToFlow 1 (10,0,0) (0,0,0)\n"},
        {"transform from frame to frame", [](Host& h) {
             return std::to_string(h.transformEntity(u("A"), zel_Point(40, 40, 0), zel_Vector(1, 0, 0), zel_Vector(0, 1, 0),
                                                     zel_Point(0, 0, 0), zel_Vector(0, 1, 0), zel_Vector(-1, 0, 0), 0));
         }, "1",
         "~ A block \"PUMP\" layer \"0\" at (0.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 90.0000\n"
         "    attribute \"data:XREF\" = \"1\"\n",
         "transformEntity A (40,40,0) (1,0,0) (0,1,0) (0,0,0) (0,1,0) (-1,0,0) 0\n"},
        {"a line's start and end set, a block's refused", [](Host& h) {
             std::string out = std::to_string(h.setStartPoint(u("1"), zel_Point(0, -1, 0)));
             out += std::to_string(h.setEndPoint(u("1"), zel_Point(12, 0, 0)));
             return out + std::to_string(h.setEndPoint(u("3"), zel_Point(12, 0, 0)));
         }, "110",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, -1.0000, 0.0000)\n    vertex (12.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "setStartPoint 1 (0,-1,0)\nsetEndPoint 1 (12,0,0)\nsetEndPoint 3 (12,0,0)\n"},
        {"state and visibility", [](Host& h) {
             std::string out = std::to_string(h.setEntityState(u("9"), 0));
             out += std::to_string(h.setEntityVisible(u("9"), 0));
             return out + std::to_string(h.setEntityState(u("FF"), 1));
         }, "110",
         "~ 9 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000 hidden\n"
         "    attribute \"data:STATE\" = \"0\"\n",
         "setEntityState 9 0\nsetEntityVisible 9 0\nsetEntityState FF 1\n"},

        // --- connections and line geometry -----------------------------------------------------------------
        {"a reference marker of a graphic", [](Host& h) {
             zel_UcString handle, none;
             const int made = h.insertReferenceMarker(u("3"), zel_Point(5, 9, 0), handle, u("EXTERNAL_1"));
             const int refused = h.insertReferenceMarker(u("FF"), zel_Point(5, 9, 0), none, u("X"));
             return std::to_string(made) + text(handle) + std::to_string(refused);
         }, "1B0",
         "+ B marker \"EXTERNAL_1\" 0 of 3 layer \"0\" at (5.0000, 9.0000, 0.0000) direction (1.0000, 0.0000, 0.0000)\n",
         "insertReferenceMarker 3 (5,9,0) 'EXTERNAL_1'\ninsertReferenceMarker FF (5,9,0) 'X'\n"},
        {"a free marker", [](Host& h) {
             zel_UcString handle;
             const int made = h.insertMarker(zel_Point(7, 7, 0), handle);
             return std::to_string(made) + text(handle);
         }, "1B", "+ B marker \"\" 0 layer \"0\" at (7.0000, 7.0000, 0.0000) direction (1.0000, 0.0000, 0.0000)\n",
         "insertMarker (7,7,0)\n"},
        {"a named marker along the line", [](Host& h) {
             zel_UcString handle;
             const int made = h.insertNamedMarker(u("2"), zel_Point(20, 5, 0), handle, u("EXTERNAL_3"));
             return std::to_string(made) + text(handle);
         }, "1B",
         "+ B marker \"EXTERNAL_3\" 0 of 2 layer \"PIPE\" at (20.0000, 5.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "insertNamedMarker 2 (20,5,0) \"EXTERNAL_3\"\n"},
        {"a polyline drawn on a new layer", [](Host& h) {
             zel_UcString handle;
             const zel_PolyLine line = polylineOf({zel_Point(0, 50, 0), zel_Point(10, 50, 0), zel_Point(10, 60, 0)});
             const int made = h.drawPolyline(line, u("PIPES"), handle);
             return std::to_string(made) + text(handle);
         }, "1B",
         "+ B polyline layer \"PIPES\"\n    vertex (0.0000, 50.0000, 0.0000)\n    vertex (10.0000, 50.0000, 0.0000)\n"
         "    vertex (10.0000, 60.0000, 0.0000)\n"
         "layer \"PIPES\" colour 7\n",
         "drawPolyline 2 segments on \"PIPES\"\n"},
        {"a drawn polyline reads back unchanged until the drawing changes it", [](Host& h) {
             zel_UcString handle;
             h.drawPolyline(polylineOf({zel_Point(0, 50, 0), zel_Point(10, 50, 0)}), u("0"), handle);
             zel_PolyLine read;
             const int unchanged = h.readPolyline(read, handle);
             h.drawing().move(L"B", {0, 1, 0});
             const int changed = h.readPolyline(read, handle);
             const int again = h.readPolyline(read, handle);
             return std::to_string(unchanged) + std::to_string(changed) + std::to_string(again) + " " + pointsOf(read);
         }, "121 (0,51,0)-(10,51,0)",
         "+ B polyline layer \"0\"\n    vertex (0.0000, 51.0000, 0.0000)\n    vertex (10.0000, 51.0000, 0.0000)\n",
         "drawPolyline 1 segments on \"0\"\nreadPolyline B\nreadPolyline B\nreadPolyline B\n"},
        {"a polyline closed reads back with its closing segment", [](Host& h) {
             zel_PolyLine read;
             h.closePolyline(u("2"));
             const int done = h.readPolyline(read, u("2"));
             return std::to_string(done) + " " + pointsOf(read);
         }, "2 (10,0,0)-(20,0,0) (20,0,0)-(20,10,0) (20,10,0)-(10,0,0)",
         "~ 2 polyline layer \"PIPE\" closed\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n",
         "closePolyline 2\nreadPolyline 2\n"},
        {"no polyline of a block", [](Host& h) {
             zel_PolyLine read;
             return std::to_string(h.readPolyline(read, u("3")));
         }, "0", "", "readPolyline 3\n"},
        {"a line from start to end", [](Host& h) {
             const int done = h.createPolyline(zel_Point(0, 0, 0), zel_Point(0, 9, 0), 0, 0);
             return std::to_string(done) + text(h.getEntityHandle());
         }, "1B", "+ B polyline layer \"0\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (0.0000, 9.0000, 0.0000)\n",
         "createPolyline (0,0,0) (0,9,0) 0 0\n"},
        {"a section at the start shortens the line", [](Host& h) {
             zel_UcString first, second(L"x");
             const int done = h.moveLineSection(u("2"), first, second, zel_Point(10, 0, 0), zel_Point(15, 0, 0), false);
             return std::to_string(done) + text(first) + "," + text(second);
         }, "12,",
         "~ 2 polyline layer \"PIPE\"\n    vertex (15.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n",
         "moveLineSection 2 (10,0,0) (15,0,0) 0\n"},
        {"a section at the end shortens the line and its end entity follows", [](Host& h) {
             zel_UcString end, first, second;
             h.findLineEndEntity(u("2"), -1, end);
             const int done = h.moveLineSection(u("2"), first, second, zel_Point(20, 5, 0), zel_Point(20, 10, 0), false);
             return std::to_string(done) + text(first) + "," + text(second);
         }, "12,",
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 5.0000, 0.0000)\n"
         "+ B marker \"END\" -1 of 2 layer \"PIPE\" at (20.0000, 5.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "findLineEndEntity 2 -1\nmoveLineSection 2 (20,5,0) (20,10,0) 0\n"},
        {"a section inside cuts the line in two", [](Host& h) {
             zel_UcString first, second;
             const int done = h.moveLineSection(u("1"), first, second, zel_Point(4, 0, 0), zel_Point(6, 0, 0), false);
             return std::to_string(done) + text(first) + "," + text(second);
         }, "11,B",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (4.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n"
         "+ B line layer \"PIPE\"\n    vertex (6.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "moveLineSection 1 (4,0,0) (6,0,0) 0\n"},
        {"the whole line is no section", [](Host& h) {
             zel_UcString first, second;
             return std::to_string(h.moveLineSection(u("1"), first, second, zel_Point(0, 0, 0), zel_Point(10, 0, 0), false));
         }, "0", "", "moveLineSection 1 (0,0,0) (10,0,0) 0\n"},
        {"a line end moved", [](Host& h) {
             const int moved = h.moveLineEnd(u("1"), 1, zel_Point(10, 3, 0));
             return std::to_string(moved) + std::to_string(h.moveLineEnd(u("7"), 1, zel_Point(10, 3, 0)));
         }, "10",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 3.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "moveLineEnd 1 1 (10,3,0)\nmoveLineEnd 7 1 (10,3,0)\n"},
        {"a line renewed keeps its end entities", [](Host& h) {
             zel_UcString end, renewed;
             h.findLineEndEntity(u("1"), 1, end);
             const int done = h.renewEntity(u("1"), renewed);
             return std::to_string(done) + text(renewed);
         }, "1C",
         "- 1\n"
         "+ B marker \"END\" 1 of C layer \"PIPE\" at (0.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, 0.0000)\n"
         "+ C line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "findLineEndEntity 1 1\nrenewEntity 1\n"},
        {"a line broken at a point", [](Host& h) {
             zel_UcString first, second, end;
             h.findLineEndEntity(u("1"), -1, end);
             const int done = h.breakEntity(u("1"), first, second, zel_Point(3, 0, 0), true);
             return std::to_string(done) + text(first) + "," + text(second);
         }, "11,C",
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (3.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n"
         "+ B marker \"END\" -1 of C layer \"PIPE\" at (10.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, 0.0000)\n"
         "+ C line layer \"PIPE\"\n    vertex (3.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"TAG\" = \"P-1\"\n",
         "findLineEndEntity 1 -1\nbreakEntity 1 (3,0,0) 1\n"},
        {"a break given back: the pieces go, the line and its end entities come back as kept", [](Host& h) {
             zel_UcString end, first, second;
             h.findLineEndEntity(u("1"), -1, end);
             vc_Collection<zel_UcString> kept;
             kept.append(new zel_UcString(L"1"));
             zel_BinData block;
             const int saved = h.saveEntitiesToBlock(kept, block);
             kept.clearAndDestroy();
             h.breakEntity(u("1"), first, second, zel_Point(3, 0, 0), true);
             h.findLineEndEntity(first, -1, end);
             h.clearCalls();
             vc_Collection<zel_UcString> made;
             made.append(new zel_UcString(first));
             made.append(new zel_UcString(second));
             const int done = h.putBackEntitiesFromBlock(block, made);
             made.clearAndDestroy();
             return std::to_string(saved) + std::to_string(done);
         }, "11",
         "+ B marker \"END\" -1 of 1 layer \"PIPE\" at (10.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, 0.0000)\n",
         "putBackEntitiesFromBlock 697 bytes 1,C\n"},
        {"a renewal given back: the old handle again", [](Host& h) {
             vc_Collection<zel_UcString> kept;
             kept.append(new zel_UcString(L"1"));
             zel_BinData block;
             h.saveEntitiesToBlock(kept, block);
             kept.clearAndDestroy();
             zel_UcString renewed;
             h.renewEntity(u("1"), renewed);
             h.clearCalls();
             vc_Collection<zel_UcString> made;
             made.append(new zel_UcString(renewed));
             const int done = h.putBackEntitiesFromBlock(block, made);
             made.clearAndDestroy();
             return std::to_string(done) + text(renewed);
         }, "1B", "", "putBackEntitiesFromBlock 520 bytes B\n"},
        {"a block that is no drawing gives nothing back", [](Host& h) {
             zel_BinData block;
             block.set("type 1 2 3\n", 11);
             vc_Collection<zel_UcString> made;
             return std::to_string(h.putBackEntitiesFromBlock(block, made));
         }, "0", "", "putBackEntitiesFromBlock 11 bytes \n"},
        {"a break off the line", [](Host& h) {
             zel_UcString first, second;
             const int done = h.breakEntity(u("1"), first, second, zel_Point(3, 1, 0), true);
             return std::to_string(done) + text(first);
         }, "0", "", "breakEntity 1 (3,1,0) 1\n"},
        {"a stretch cut out of a polyline", [](Host& h) {
             zel_UcString first, second;
             const int done = h.cutEntity(u("2"), first, second, zel_Point(15, 0, 0), zel_Point(20, 5, 0), true);
             return std::to_string(done) + text(first) + "," + text(second);
         }, "12,B",
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (15.0000, 0.0000, 0.0000)\n"
         "+ B polyline layer \"PIPE\"\n    vertex (20.0000, 5.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n",
         "cutEntity 2 (15,0,0) (20,5,0) 1\n"},
        // The joint's end entities go; each end of the joined line keeps the one that lay there.
        {"two lines joined: each end keeps its own end entity", [](Host& h) {
             zel_UcString a, b, c, d, joined;
             h.findLineEndEntity(u("1"), 1, a);
             h.findLineEndEntity(u("1"), -1, b);
             h.findLineEndEntity(u("2"), 1, c);
             h.findLineEndEntity(u("2"), -1, d);
             const int done = h.joinEntities(u("1"), u("2"), 1, 0, joined, false);
             return std::to_string(done) + text(joined);
         }, "11",
         "~ 1 polyline layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 0.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n    attribute \"TAG\" = \"P-1\"\n"
         "- 2\n"
         "+ B marker \"END\" 1 of 1 layer \"PIPE\" at (0.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, 0.0000)\n"
         "+ E marker \"END\" -1 of 1 layer \"PIPE\" at (20.0000, 10.0000, 0.0000) direction (0.0000, 1.0000, 0.0000)\n",
         "findLineEndEntity 1 1\nfindLineEndEntity 1 -1\nfindLineEndEntity 2 1\nfindLineEndEntity 2 -1\n"
         "joinEntities 1 2 1 0 0\n"},
        {"joined as a new line", [](Host& h) {
             zel_UcString joined;
             const int done = h.joinEntities(u("1"), u("2"), 1, 0, joined, true);
             return std::to_string(done) + text(joined);
         }, "1B",
         "- 1\n- 2\n"
         "+ B polyline layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 0.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n    attribute \"TAG\" = \"P-1\"\n",
         "joinEntities 1 2 1 0 1\n"},
        {"ends that do not meet are not joined", [](Host& h) {
             zel_UcString joined;
             return std::to_string(h.joinEntities(u("1"), u("2"), 0, 0, joined, false));
         }, "0", "", "joinEntities 1 2 0 0 0\n"},
        {"a direction vector", [](Host& h) {
             h.drawVector(zel_Point(0, 0, 0), zel_Point(0, 5, 0), 71, 1);
             return std::string();
         }, "", "vectors\n  (0.0000, 0.0000, 0.0000) -> (0.0000, 5.0000, 0.0000) colour 71\n",
         "drawVector (0,0,0) (0,5,0) 71 1\n"},
    };
    return cases;
}
// clang-format on

std::string caseName(const ::testing::TestParamInfo<HostCase>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class SimulatedHostOperation : public ::testing::TestWithParam<HostCase> {};

TEST_P(SimulatedHostOperation, ActsOnTheDrawing)
{
    const HostCase& c = GetParam();
    const cad::Drawing before = fixtureDrawing();
    Host host(before);
    const std::string answer = c.call(host);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(cad::dumpChanges(before, host.drawing()), c.changes);
    EXPECT_EQ(host.transcript(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Fixture, SimulatedHostOperation, ::testing::ValuesIn(hostCases()), caseName);

// --- refusals and attaching ------------------------------------------------------------------------------

// A host that refuses every operation by name, as a test host injects failures.
class RefusingHost : public SimulatedCadHost {
public:
    using SimulatedCadHost::SimulatedCadHost;

protected:
    bool refuses(const std::string&) override { return true; }
};

TEST(SimulatedHost, ARefusedOperationIsLoggedAndChangesNothing)
{
    const cad::Drawing before = fixtureDrawing();
    RefusingHost host(before);
    zel_UcString handle;
    zel_Point p(1, 1, 1);
    EXPECT_EQ(host.insertBlock(u("VALVE"), u("VALVE.DWG"), zel_Point(0, 0, 0), 1, 0, handle), 0);
    EXPECT_EQ(host.eraseEntity(u("1")), 0);
    EXPECT_EQ(host.moveEntity(u("1"), zel_Vector(1, 0, 0)), 0);
    EXPECT_EQ(host.getInsertionPoint(u("3"), p), 0);
    EXPECT_TRUE(p == zel_Point(1, 1, 1));
    EXPECT_FALSE(host.layerDataEnabled());
    EXPECT_EQ(host.openDrawing(nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(text(host.copyEntity(u("3"))), "");
    host.setEntityData(u("1"), u("K"), u("V"));
    EXPECT_EQ(cad::dumpChanges(before, host.drawing()), "");
    EXPECT_EQ(host.transcript(), "insertBlock VALVE VALVE.DWG (0,0,0) 1 0\neraseEntity 1\nmoveEntity 1 (1,0,0)\n"
                                 "getInsertionPoint 3 (5,5,0)\nlayerDataEnabled\nopenDrawing - 1\ncopyEntity 3 ->\n"
                                 "setEntityData 1 K=V\n");
}

TEST(SimulatedHost, ANewHostStartsItsHandlesAtE1)
{
    SimulatedCadHost host;
    EXPECT_EQ(cadtest::narrow(zel_UcString(host.addEntity({1, 2, 3}).c_str())), "E1");
    EXPECT_EQ(cadtest::narrow(zel_UcString(host.addEntity({4, 5, 6}).c_str())), "E2");
    zel_Point p;
    EXPECT_EQ(host.getInsertionPoint(u("E2"), p), 1);
    EXPECT_TRUE(p == zel_Point(4, 5, 6));
    EXPECT_EQ(cadtest::narrow(host.entityTypeName(u("E1"))), "INSERT");
}

TEST(SimulatedHost, BlockNamesComeFromTheFileName)
{
    const struct {
        const wchar_t* file;
        const wchar_t* name;
    } cases[] = {{L"<root>\\APP\\ZEL\\ARROWS\\ARROWODE.DWG", L"ARROWODE"},
                 {L"valve.sld", L"VALVE"},
                 {L"/lib/pump.v2.dwg", L"PUMP.V2"},
                 {L"GATE", L"GATE"},
                 {L"", L""},
                 {L".dwg", L".DWG"}};
    for (const auto& c : cases)
        EXPECT_EQ(SimulatedCadHost::blockNameOfFile(c.file), c.name) << cadtest::narrow(zel_UcString(c.file));
}

TEST(SimulatedHost, IsAttachedOnlyExplicitlyAndLeavesWhatIsNotItsOwn)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    ASSERT_EQ(context.cadApplication(), nullptr) << "nothing attaches a host by itself";
    {
        SimulatedCadHost host;
        EXPECT_EQ(context.cadApplication(), nullptr);
        host.attach();
        EXPECT_EQ(context.cadApplication(), &host);
        EXPECT_EQ(context.cadEntityInterface(), &host);
        EXPECT_EQ(context.cadConnectionInterface(), &host);
        EXPECT_EQ(context.cadGeometryInterface(), &host);
        {
            SimulatedCadHost other;
            other.attach();
            EXPECT_EQ(context.cadApplication(), &other);
            host.detach();
            EXPECT_EQ(context.cadApplication(), &other) << "a host takes out only itself";
        }
        EXPECT_EQ(context.cadApplication(), nullptr) << "the destructor detaches";
        host.attach();
    }
    EXPECT_EQ(context.cadApplication(), nullptr);
    EXPECT_EQ(context.cadEntityInterface(), nullptr);
    EXPECT_EQ(context.cadConnectionInterface(), nullptr);
    EXPECT_EQ(context.cadGeometryInterface(), nullptr);
}

TEST(SimulatedHost, SessionCallsGoToTheEvents)
{
    SimulatedCadHost host;
    host.beginBatch();
    host.progressStart(u("Assigning"), 0, 3);
    host.progressSet(2);
    host.progressEnd();
    void* token = host.beginDialogScope();
    host.endDialogScope(token);
    host.setDrawingName(0, u("P&ID 1"));
    host.endBatch();
    EXPECT_EQ(host.events(), (std::vector<std::string>{"beginBatch", "progressStart Assigning 0 3", "progressSet 2",
                                                       "progressEnd", "beginDialogScope", "endDialogScope own",
                                                       "setDrawingName 0 P&ID 1", "endBatch"}));
    EXPECT_EQ(host.transcript(), "");
    zel_UcString name;
    host.hostDrawingName(name);
    EXPECT_EQ(cadtest::narrow(name), "P&ID 1");
    EXPECT_EQ(host.drawing().callLog(),
              (std::vector<std::wstring>{L"progressStart Assigning 0..3", L"progressSet 2", L"progressEnd"}));
}

}  // namespace

// --- with objects of the system -----------------------------------------------------------------------------

namespace cadtest {
namespace {

class SimulatedHostObjectTest : public CadObjectTest {};

TEST_F(SimulatedHostObjectTest, AHostsCopyIsBoundToTheSystemsCopyOfTheGraphic)
{
    SimulatedCadHost sim;
    sim.attach();
    auto* graphic = make<zel_XObjectGraphic>();
    const std::wstring entity = sim.addEntity({1, 2, 0});
    graphic->getHandles().assign(narrow(entity).c_str());
    const std::vector<std::wstring> copies = sim.copyEntities({entity, L"FF"}, {10, 0, 0});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1], L"") << "no entity FF to copy";
    EXPECT_EQ(pointOf(sim, narrow(copies[0])), "(11,2,0)");
    vc_Collection<zel_UcString> handles;
    handles.append(new zel_UcString(copies[0].c_str()));
    zel_XCadObject* copy = graphic->copyForHandles(0, handles);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(handlesOf(copy), narrow(copies[0]));
    EXPECT_NE(dataOf(sim, narrow(copies[0]), "LOID"), "") << "the copy's entity carries the copy's LOID";
    EXPECT_NE(dataOf(sim, narrow(copies[0]), "LOID"), dataOf(sim, narrow(entity), "LOID"));
    // The host's copy is bound once: another copy of the system's has none.
    zel_XCadObject* again = graphic->copyForHandles(0, handles);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(handlesOf(again), "");
    handles.clearAndDestroy();
    sim.detach();
}

// The delete command asks the host whether a drawing whose file is in use is open there (then it is this
// program's own, not another's): the host has exactly the file of the drawing the user has open.
TEST_F(SimulatedHostObjectTest, HasOpenOnlyTheFileOfTheDrawingTheUserOpened)
{
    SimulatedCadHost sim;
    sim.attach();
    zel_CadDrawing* first = drawing();
    zel_CadDrawing* second = drawing();
    first->setFileName(zel_UcString(L"first.dwg"));
    second->setFileName(zel_UcString(L"second.dwg"));
    zel_UcString firstPath;
    zel_UcString secondPath;
    first->getFilePath(firstPath);
    second->getFilePath(secondPath);
    ASSERT_NE(firstPath.length(), 0);
    ASSERT_FALSE(firstPath == secondPath);
    EXPECT_FALSE(sim.isDrawingOpen(firstPath, 0)) << "nothing open yet";
    sim.openDocument(first);
    EXPECT_TRUE(sim.isDrawingOpen(firstPath, 0));
    EXPECT_FALSE(sim.isDrawingOpen(secondPath, 0));
    EXPECT_FALSE(sim.isDrawingOpen(zel_UcString(L""), 0));
    sim.openDocument(second);
    EXPECT_FALSE(sim.isDrawingOpen(firstPath, 0)) << "opening the second closed the first";
    EXPECT_TRUE(sim.isDrawingOpen(secondPath, 0));
    sim.closeDocument();
    EXPECT_FALSE(sim.isDrawingOpen(secondPath, 0));
    sim.detach();
}

TEST_F(SimulatedHostObjectTest, TheSelectedObjectsAreThePickedOnesThenThoseOfTheSelectedEntities)
{
    SimulatedCadHost sim;
    sim.attach();
    // Two graphics whose entities lie at one point, a third one's elsewhere, and an entity of no object.
    auto* near = make<zel_XObjectGraphic>();
    auto* alsoNear = make<zel_XObjectGraphic>();
    auto* far = make<zel_XObjectGraphic>();
    near->appendHandle(zel_UcString(sim.addEntity({5, 0, 0}).c_str()));
    alsoNear->appendHandle(zel_UcString(sim.addEntity({5, 0, 0}).c_str()));
    alsoNear->appendHandle(zel_UcString(sim.addEntity({5, 0, 0}).c_str()));
    far->appendHandle(zel_UcString(sim.addEntity({50, 0, 0}).c_str()));
    sim.addEntity({5, 0, 0});
    auto* picked = make<zel_XObjectGraphic>();
    sim.pickedObjects.append(picked);
    sim.pickedObjects.append(near);

    ASSERT_EQ(sim.selectAtPoint(zel_Point(5, 0, 0), 0), 1);
    vc_Collection<zel_PersistentObject> selected;
    sim.selectedObjects(selected);
    std::vector<zel_PersistentObject*> found;
    for (uint32_t i = 0; i < selected.count(); ++i)
        found.push_back(selected.at(i));
    // The picked ones as given, then each object of the selection once that is not among them.
    EXPECT_EQ(found, (std::vector<zel_PersistentObject*>{picked, near, alsoNear}));

    sim.pickedObjects.clear();
    ASSERT_EQ(sim.selectAtPoint(zel_Point(50, 0, 0), 0), 1);
    selected.clear();
    sim.selectedObjects(selected);
    ASSERT_EQ(selected.count(), 1u);
    EXPECT_EQ(selected.at(0), far);
    sim.detach();
}

TEST_F(SimulatedHostObjectTest, AnObjectsEntitiesAreInOrderWhileAllAreInTheDrawing)
{
    SimulatedCadHost sim;
    zel_XCadObject* object =
        withHandles((narrow(sim.addEntity({0, 0, 0})) + ";" + narrow(sim.addEntity({1, 0, 0}))).c_str());
    EXPECT_EQ(sim.isObjectEntityValid(object), 1);
    EXPECT_EQ(sim.isObjectEntityValid(withHandles("")), 0);
    EXPECT_EQ(sim.isObjectEntityValid(nullptr), 0);
    sim.drawing().erase(L"E2");
    EXPECT_EQ(sim.isObjectEntityValid(object), 0);
}

}  // namespace
}  // namespace cadtest
