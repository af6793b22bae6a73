#include "cad_Drawing.h"

#include "cad_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using cad::Drawing;
using cad::EditResult;
using cad::LineEnd;
using cad::Point;
using cadtest::changes;
using cadtest::narrow;

const char* const kLine1Attributes = "    attribute \"DN\" = \"50\"\n"
                                     "    attribute \"LINE_NO\" = \"P-100\"\n";

std::string line1(const char* vertices)
{
    return std::string("~ 1 line layer \"PIPE\"\n") + vertices + kLine1Attributes;
}

struct EditCase {
    const char* name;
    std::function<EditResult(Drawing&)> edit;
    std::string expectedChanges;       // of a successful edit
    std::string expectedHandles = "";  // its result, space-separated
};

std::string joined(const std::vector<std::wstring>& handles)
{
    std::string out;
    for (const auto& h : handles)
        out += (out.empty() ? "" : " ") + narrow(h);
    return out;
}

// Each edit of the sample drawing and exactly what it changes.
const std::vector<EditCase>& editCases()
{
    static const std::vector<EditCase> cases = {
        {"move a line with its marker",
         [](Drawing& d) {
             return d.move(L"1", {1, 2, 0});
         },
         line1("    vertex (1.0000, 2.0000, 0.0000)\n    vertex (11.0000, 2.0000, 0.0000)\n") +
             "~ B marker \"CONNECT\" 1 of 1 layer \"PIPE\" at (9.0000, 2.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"},
        {"move a group moves its members and their markers",
         [](Drawing& d) {
             return d.move(L"9", {0, 1, 0});
         },
         line1("    vertex (0.0000, 1.0000, 0.0000)\n    vertex (10.0000, 1.0000, 0.0000)\n") +
             "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 6.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
             "0.0000\n"
             "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (4.0000, 6.0000, 0.0000) direction (-1.0000, 0.0000, "
             "0.0000)\n"
             "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (6.0000, 6.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"
             "~ B marker \"CONNECT\" 1 of 1 layer \"PIPE\" at (8.0000, 1.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"},
        {"erase a block takes its markers and leaves its group", [](Drawing& d) { return d.erase(L"3"); },
         "- 3\n- 4\n- 5\n~ 9 group \"G\" layer \"0\" members 1\n"},
        {"erase a group erases its members", [](Drawing& d) { return d.erase(L"9"); },
         "- 1\n- 3\n- 4\n- 5\n- 9\n- B\n"},
        {"copy a block copies its markers under new handles",
         [](Drawing& d) {
             return d.copy(L"3", {10, 0, 0});
         },
         "+ D block \"VALVE\" layer \"0\" at (15.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000\n"
         "+ E marker \"CONNECT\" 1 of D layer \"0\" at (14.0000, 5.0000, 0.0000) direction (-1.0000, 0.0000, "
         "0.0000)\n"
         "+ F marker \"CONNECT\" 2 of D layer \"0\" at (16.0000, 5.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n",
         "D E F"},
        {"copy a group groups the copies",
         [](Drawing& d) {
             return d.copy(L"9", {0, -10, 0});
         },
         std::string("+ D line layer \"PIPE\"\n    vertex (0.0000, -10.0000, 0.0000)\n    vertex (10.0000, -10.0000, "
                     "0.0000)\n") +
             kLine1Attributes +
             "+ E marker \"CONNECT\" 1 of D layer \"PIPE\" at (8.0000, -10.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"
             "+ F block \"VALVE\" layer \"0\" at (5.0000, -5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
             "0.0000\n"
             "+ 10 marker \"CONNECT\" 1 of F layer \"0\" at (4.0000, -5.0000, 0.0000) direction (-1.0000, 0.0000, "
             "0.0000)\n"
             "+ 11 marker \"CONNECT\" 2 of F layer \"0\" at (6.0000, -5.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"
             "+ 12 group \"G\" layer \"0\" members D F\n",
         "D E F 10 11 12"},
        {"rotate a block turns its markers",
         [](Drawing& d) {
             return d.rotate(L"3", {5, 5, 0}, 90);
         },
         "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "90.0000\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (5.0000, 4.0000, 0.0000) direction (0.0000, -1.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (5.0000, 6.0000, 0.0000) direction (0.0000, 1.0000, "
         "0.0000)\n"},
        {"scale a line about its start",
         [](Drawing& d) {
             return d.scale(L"1", {0, 0, 0}, 2);
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n") +
             "~ B marker \"CONNECT\" 1 of 1 layer \"PIPE\" at (16.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"},
        {"scale a text and an arc",
         [](Drawing& d) {
             return d.scale(L"7", {50, 0, 0}, 0.5);
         },
         "~ 7 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 2.5000 from 0.0000 to 90.0000\n"},
        {"break a line: the marker goes to the piece it lies on",
         [](Drawing& d) {
             return d.breakAt(L"1", {5, 0, 0});
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (5.0000, 0.0000, 0.0000)\n") +
             "~ B marker \"CONNECT\" 1 of D layer \"PIPE\" at (8.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"
             "+ D line layer \"PIPE\"\n    vertex (5.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n" +
             kLine1Attributes,
         "1 D"},
        {"break a polyline inside a segment",
         [](Drawing& d) {
             return d.breakAt(L"2", {20, 5, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 5.0000, 0.0000)\n"
         "+ D polyline layer \"PIPE\"\n    vertex (20.0000, 5.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n",
         "2 D"},
        {"break a polyline at an inner vertex",
         [](Drawing& d) {
             return d.breakAt(L"2", {20, 0, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "+ D polyline layer \"PIPE\"\n    vertex (20.0000, 0.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n",
         "2 D"},
        {"cut a line, points given backwards",
         [](Drawing& d) {
             return d.cut(L"1", {6, 0, 0}, {4, 0, 0});
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (4.0000, 0.0000, 0.0000)\n") +
             "~ B marker \"CONNECT\" 1 of D layer \"PIPE\" at (8.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
             "0.0000)\n"
             "+ D line layer \"PIPE\"\n    vertex (6.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n" +
             kLine1Attributes,
         "1 D"},
        {"cut a polyline across a vertex",
         [](Drawing& d) {
             return d.cut(L"2", {15, 0, 0}, {20, 5, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (15.0000, 0.0000, 0.0000)\n"
         "+ D polyline layer \"PIPE\"\n    vertex (20.0000, 5.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n",
         "2 D"},
        {"join where they meet", [](Drawing& d) { return d.join(L"1", L"2"); },
         "~ 1 polyline layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 0.0000, 0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n" +
             std::string(kLine1Attributes) + "- 2\n",
         "1"},
        {"join at given ends turns the pieces",
         [](Drawing& d) { return d.join(L"2", LineEnd::First, L"1", LineEnd::Last); },
         "- 1\n"
         "~ 2 polyline layer \"PIPE\"\n    vertex (20.0000, 10.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (10.0000, 0.0000, 0.0000)\n    vertex (0.0000, 0.0000, 0.0000)\n"
         "~ 9 group \"G\" layer \"0\" members 3\n"
         "~ B marker \"CONNECT\" 1 of 2 layer \"PIPE\" at (8.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n",
         "2"},
        {"renew gives a new handle that groups and markers follow", [](Drawing& d) { return d.renew(L"3"); },
         "- 3\n"
         "~ 4 marker \"CONNECT\" 1 of D layer \"0\" at (4.0000, 5.0000, 0.0000) direction (-1.0000, 0.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of D layer \"0\" at (6.0000, 5.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n"
         "~ 9 group \"G\" layer \"0\" members 1 D\n"
         "+ D block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000\n",
         "D"},
        {"move the last vertex of a line",
         [](Drawing& d) {
             return d.moveLineEnd(L"1", LineEnd::Last, {10, 5, 0});
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 5.0000, 0.0000)\n")},
        {"move the first vertex of a polyline",
         [](Drawing& d) {
             return d.moveLineEnd(L"2", LineEnd::First, {10, -5, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, -5.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n"},
        {"trim a polyline at its first end",
         [](Drawing& d) {
             return d.trim(L"2", LineEnd::First, {15, 0, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (15.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (20.0000, 10.0000, 0.0000)\n"},
        {"trim a polyline at its last end across a vertex",
         [](Drawing& d) {
             return d.trim(L"2", LineEnd::Last, {15, 0, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (15.0000, 0.0000, 0.0000)\n"},
        {"trim a line keeps its marker",
         [](Drawing& d) {
             return d.trim(L"1", LineEnd::Last, {6, 0, 0});
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (6.0000, 0.0000, 0.0000)\n")},
        {"new vertices for a polyline",
         [](Drawing& d) {
             return d.setVertices(L"2", {{10, 0, 0}, {10, 10, 0}});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (10.0000, 10.0000, 0.0000)\n"},
        {"close a polyline", [](Drawing& d) { return d.setClosed(L"2", true); },
         "~ 2 polyline layer \"PIPE\" closed\n    vertex (10.0000, 0.0000, 0.0000)\n    vertex (20.0000, 0.0000, "
         "0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n"},
        {"remove an attribute", [](Drawing& d) { return d.removeAttribute(L"1", L"DN"); },
         "~ 1 line layer \"PIPE\"\n    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 0.0000, 0.0000)\n"
         "    attribute \"LINE_NO\" = \"P-100\"\n"},
        {"remove an attribute the entity does not have", [](Drawing& d) { return d.removeAttribute(L"1", L"X"); }, ""},
        {"set a marker's direction",
         [](Drawing& d) {
             return d.setDirection(L"4", {0, 1, 0});
         },
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (4.0000, 5.0000, 0.0000) direction (0.0000, 1.0000, "
         "0.0000)\n"},
        {"orient to flow from the last vertex reverses",
         [](Drawing& d) {
             return d.orientToFlow(L"2", {20, 10, 0});
         },
         "~ 2 polyline layer \"PIPE\"\n    vertex (20.0000, 10.0000, 0.0000)\n    vertex (20.0000, 0.0000, 0.0000)\n"
         "    vertex (10.0000, 0.0000, 0.0000)\n",
         "2"},
        {"orient to flow from the first vertex keeps it",
         [](Drawing& d) {
             return d.orientToFlow(L"2", {10, 0, 0});
         },
         ""},
        {"group entities",
         [](Drawing& d) {
             return d.group({L"1", L"2"}, L"H");
         },
         "+ D group \"H\" layer \"0\" members 1 2\n", "D"},
        {"ungroup leaves the members", [](Drawing& d) { return d.ungroup(L"9"); }, "- 9\n"},
        {"set an attribute", [](Drawing& d) { return d.setAttribute(L"3", L"TAG", L"V-1"); },
         "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000\n    attribute \"TAG\" = \"V-1\"\n"},
        {"set a colour", [](Drawing& d) { return d.setColour(L"8", 2); },
         "~ 8 text \"P-101 \\\"Ventil\\\" ö\" layer \"0\" at (0.0000, 30.0000, 0.0000) height 2.5000 rotation "
         "0.0000 colour 2\n"},
        {"stretch moves the vertices in the box",
         [](Drawing& d) {
             return d.stretch(cad::boxOf({9, -1, -1}, {11, 1, 1}), {0, 2, 0});
         },
         line1("    vertex (0.0000, 0.0000, 0.0000)\n    vertex (10.0000, 2.0000, 0.0000)\n") +
             "~ 2 polyline layer \"PIPE\"\n    vertex (10.0000, 2.0000, 0.0000)\n    vertex (20.0000, 0.0000, "
             "0.0000)\n    vertex (20.0000, 10.0000, 0.0000)\n",
         "1 2"},
        {"stretch moves a block whose insertion is in the box",
         [](Drawing& d) {
             return d.stretch(cad::boxOf({3, 3, -1}, {7, 7, 1}), {1, 0, 0});
         },
         "~ 3 block \"VALVE\" layer \"0\" at (6.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (5.0000, 5.0000, 0.0000) direction (-1.0000, 0.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (7.0000, 5.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n",
         "3 4 5"},
        {"transform from frame to frame",
         [](Drawing& d) {
             return d.transformFrames(L"3", {5, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
         },
         "~ 3 block \"VALVE\" layer \"0\" at (0.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "90.0000\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (0.0000, -1.0000, 0.0000) direction (0.0000, -1.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (0.0000, 1.0000, 0.0000) direction (0.0000, 1.0000, "
         "0.0000)\n"},
        {"dock at markers that already point against each other",
         [](Drawing& d) { return d.dockAtMarkers(L"3", L"1", 1, 1); },
         "~ 3 block \"VALVE\" layer \"0\" at (9.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (8.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (10.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n"},
        {"dock at markers turns the moving entity against the fixed marker",
         [](Drawing& d) { return d.dockAtMarkers(L"3", L"1", 2, 1); },
         "~ 3 block \"VALVE\" layer \"0\" at (9.0000, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "180.0000\n"
         "~ 4 marker \"CONNECT\" 1 of 3 layer \"0\" at (10.0000, 0.0000, 0.0000) direction (1.0000, 0.0000, "
         "0.0000)\n"
         "~ 5 marker \"CONNECT\" 2 of 3 layer \"0\" at (8.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, "
         "0.0000)\n"},
        {"highlight", [](Drawing& d) { return d.highlight(L"3"); },
         "~ 3 block \"VALVE\" layer \"0\" at (5.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
         "0.0000 highlighted\n"},
        {"select keeps the order given",
         [](Drawing& d) {
             return d.select({L"3", L"1", L"3"});
         },
         "selection 3 1\n", "3 1"},
        {"select at a point",
         [](Drawing& d) {
             return d.selectAtPoint({8, 0, 0}, 0.01);
         },
         "selection 1 B\n", "1 B"},
        {"hide an entity", [](Drawing& d) { return d.setVisible(L"7", false); },
         "~ 7 arc layer \"0\" centre (50.0000, 0.0000, 0.0000) radius 5.0000 from 0.0000 to 90.0000 hidden\n"},
    };
    return cases;
}

class DrawingEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(DrawingEdit, ChangesExactlyWhatItShould)
{
    const EditCase& c = GetParam();
    const Drawing before = cadtest::sampleDrawing();
    Drawing after = before;
    const EditResult result = c.edit(after);
    ASSERT_TRUE(result) << narrow(result.error);
    EXPECT_EQ(changes(before, after), c.expectedChanges);
    EXPECT_EQ(joined(result.handles), c.expectedHandles);
    ASSERT_EQ(after.callLog().size(), 1u) << "one line per edit";
    EXPECT_NE(after.callLog().back().find(L" -> ok"), std::wstring::npos) << narrow(after.callLog().back());
}

std::string caseName(const ::testing::TestParamInfo<EditCase>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sample, DrawingEdit, ::testing::ValuesIn(editCases()), caseName);

struct BadEdit {
    const char* name;
    std::function<EditResult(Drawing&)> edit;
    const char* error;  // a part of the reason
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<BadEdit>& badEdits()
{
    static const std::vector<BadEdit> cases = {
        {"erase an unknown handle", [](Drawing& d) { return d.erase(L"FF"); }, "no entity FF"},
        {"move on a locked layer",
         [](Drawing& d) {
             return d.move(L"6", {1, 0, 0});
         },
         "locked layer LOCKED"},
        {"move by not a number",
         [](Drawing& d) {
             return d.move(L"1", {kNaN, 0, 0});
         },
         "not a valid"},
        {"rotate by not a number",
         [](Drawing& d) {
             return d.rotate(L"1", {0, 0, 0}, kNaN);
         },
         "not a valid"},
        {"scale by zero",
         [](Drawing& d) {
             return d.scale(L"1", {0, 0, 0}, 0);
         },
         "must be positive"},
        {"scale by a negative factor",
         [](Drawing& d) {
             return d.scale(L"1", {0, 0, 0}, -1);
         },
         "must be positive"},
        {"copy from a locked layer", [](Drawing& d) { return d.copy(L"6"); }, "locked"},
        {"break off the line",
         [](Drawing& d) {
             return d.breakAt(L"1", {5, 1, 0});
         },
         "not on the entity"},
        {"break at not a number",
         [](Drawing& d) {
             return d.breakAt(L"1", {kNaN, 0, 0});
         },
         "not on the entity"},
        {"cut at not a number",
         [](Drawing& d) {
             return d.cut(L"1", {4, 0, 0}, {kNaN, 0, 0});
         },
         "not on the entity"},
        {"transform to not a number",
         [](Drawing& d) {
             return d.transformFrames(L"3", {}, {1, 0, 0}, {0, 1, 0}, {}, {kNaN, 0, 0}, {0, 1, 0});
         },
         "not a valid transformation"},
        {"break at an end",
         [](Drawing& d) {
             return d.breakAt(L"1", {0, 0, 0});
         },
         "at an end"},
        {"break a block",
         [](Drawing& d) {
             return d.breakAt(L"3", {5, 5, 0});
         },
         "no line or polyline"},
        {"break a closed polyline",
         [](Drawing& d) {
             return d.breakAt(L"A", {45, 20, 0});
         },
         "closed"},
        {"break on a locked layer",
         [](Drawing& d) {
             return d.breakAt(L"6", {5, 20, 0});
         },
         "locked"},
        {"cut at one point",
         [](Drawing& d) {
             return d.cut(L"1", {5, 0, 0}, {5, 0, 0});
         },
         "the same"},
        {"cut from an end",
         [](Drawing& d) {
             return d.cut(L"1", {0, 0, 0}, {4, 0, 0});
         },
         "at an end"},
        {"cut off the line",
         [](Drawing& d) {
             return d.cut(L"1", {4, 0, 0}, {4, 3, 0});
         },
         "not on the entity"},
        {"join with a line it does not meet", [](Drawing& d) { return d.join(L"1", L"6"); }, "do not meet"},
        {"join given ends on a locked layer",
         [](Drawing& d) { return d.join(L"1", LineEnd::First, L"6", LineEnd::First); }, "locked"},
        {"join with an arc", [](Drawing& d) { return d.join(L"1", L"7"); }, "only lines and polylines"},
        {"join ends that do not meet", [](Drawing& d) { return d.join(L"1", LineEnd::First, L"2", LineEnd::First); },
         "do not meet"},
        {"join to itself", [](Drawing& d) { return d.join(L"1", LineEnd::Last, L"1", LineEnd::First); }, "itself"},
        {"join a closed polyline", [](Drawing& d) { return d.join(L"A", LineEnd::First, L"2", LineEnd::First); },
         "closed"},
        {"move a line end onto its other end", [](Drawing& d) { return d.moveLineEnd(L"1", LineEnd::Last, {}); },
         "no length"},
        {"move the end of a block", [](Drawing& d) { return d.moveLineEnd(L"3", LineEnd::Last, {}); },
         "no line or polyline"},
        {"trim at the other end",
         [](Drawing& d) {
             return d.trim(L"1", LineEnd::First, {10, 0, 0});
         },
         "at an end"},
        {"trim at its own end",
         [](Drawing& d) {
             return d.trim(L"1", LineEnd::First, {0, 0, 0});
         },
         "at an end"},
        {"trim off the line",
         [](Drawing& d) {
             return d.trim(L"1", LineEnd::First, {5, 2, 0});
         },
         "not on the entity"},
        {"trim a closed polyline",
         [](Drawing& d) {
             return d.trim(L"A", LineEnd::First, {45, 20, 0});
         },
         "closed"},
        {"trim a block",
         [](Drawing& d) {
             return d.trim(L"3", LineEnd::First, {5, 5, 0});
         },
         "no line or polyline"},
        {"close a line", [](Drawing& d) { return d.setClosed(L"1", true); }, "no polyline"},
        {"three vertices for a line",
         [](Drawing& d) {
             return d.setVertices(L"1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
         },
         "two vertices"},
        {"vertices for a block",
         [](Drawing& d) {
             return d.setVertices(L"3", {{0, 0, 0}, {1, 0, 0}});
         },
         "no line or polyline"},
        {"remove an attribute on a locked layer", [](Drawing& d) { return d.removeAttribute(L"6", L"X"); }, "locked"},
        {"zero direction",
         [](Drawing& d) {
             return d.setDirection(L"4", {0, 0, 0});
         },
         "needs a direction"},
        {"direction of a line",
         [](Drawing& d) {
             return d.setDirection(L"1", {0, 1, 0});
         },
         "no marker"},
        {"orient to flow from neither end",
         [](Drawing& d) {
             return d.orientToFlow(L"1", {5, 0, 0});
         },
         "neither end"},
        {"group of nothing", [](Drawing& d) { return d.group({}, L"E"); }, "needs members"},
        {"group of an unknown handle",
         [](Drawing& d) {
             return d.group({L"1", L"FF"}, L"E");
         },
         "no entity FF"},
        {"group of a group", [](Drawing& d) { return d.group({L"9"}, L"E"); }, "cannot hold a group"},
        {"group with a member twice",
         [](Drawing& d) {
             return d.group({L"1", L"1"}, L"E");
         },
         "twice"},
        {"ungroup what is no group", [](Drawing& d) { return d.ungroup(L"1"); }, "no group"},
        {"dock at a marker that is not there", [](Drawing& d) { return d.dockAtMarkers(L"3", L"1", 7, 1); },
         "has no marker 7"},
        {"dock onto itself", [](Drawing& d) { return d.dockAtMarkers(L"3", L"3", 1, 2); }, "itself"},
        {"transform with parallel directions",
         [](Drawing& d) {
             return d.transformFrames(L"3", {}, {1, 0, 0}, {2, 0, 0}, {}, {1, 0, 0}, {0, 1, 0});
         },
         "parallel"},
        {"renew on a locked layer", [](Drawing& d) { return d.renew(L"6"); }, "locked"},
        {"attribute without a key", [](Drawing& d) { return d.setAttribute(L"1", L"", L"x"); }, "needs a key"},
        {"onto an unknown layer", [](Drawing& d) { return d.setEntityLayer(L"1", L"NOPE"); }, "no layer NOPE"},
        {"onto a locked layer", [](Drawing& d) { return d.setEntityLayer(L"1", L"LOCKED"); }, "is locked"},
        {"colour out of range", [](Drawing& d) { return d.setColour(L"1", 300); }, "no colour 300"},
        {"text of a line", [](Drawing& d) { return d.setText(L"1", L"x"); }, "no text"},
        {"highlight an unknown handle", [](Drawing& d) { return d.highlight(L"FF"); }, "no entity FF"},
        {"select an unknown handle",
         [](Drawing& d) {
             return d.select({L"1", L"FF"});
         },
         "no entity FF"},
        {"select where nothing is",
         [](Drawing& d) {
             return d.selectAtPoint({100, 100, 0}, 0.01);
         },
         "nothing"},
        {"select where only a hidden entity is",
         [](Drawing& d) {
             return d.selectAtPoint({5, 40, 0}, 0.01);
         },
         "nothing"},
    };
    return cases;
}

class DrawingBadEdit : public ::testing::TestWithParam<BadEdit> {};

TEST_P(DrawingBadEdit, FailsWithReasonAndChangesNothing)
{
    const BadEdit& c = GetParam();
    const Drawing before = cadtest::sampleDrawing();
    Drawing after = before;
    const EditResult result = c.edit(after);
    EXPECT_FALSE(result);
    EXPECT_NE(narrow(result.error).find(c.error), std::string::npos) << narrow(result.error);
    EXPECT_TRUE(result.handles.empty());
    EXPECT_EQ(changes(before, after), "");
    EXPECT_EQ(cad::writeDrawing(after), cad::writeDrawing(before)) << "no layer, variable or handle changed either";
    ASSERT_EQ(after.callLog().size(), 1u);
    EXPECT_NE(after.callLog().back().find(L" -> failed: "), std::wstring::npos) << narrow(after.callLog().back());
}

std::string badCaseName(const ::testing::TestParamInfo<BadEdit>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sample, DrawingBadEdit, ::testing::ValuesIn(badEdits()), badCaseName);

// --- inserting ---------------------------------------------------------------------------------

struct InsertCase {
    const char* name;
    cad::Entity entity;
    const char* error;  // empty: inserted
};

cad::Entity onLayer(cad::Entity e, const wchar_t* layer)
{
    e.layer = layer;
    return e;
}

TEST(DrawingInsert, ChecksEveryKindOfEntity)
{
    const std::vector<InsertCase> cases = {
        {"line", cad::line({0, 0, 0}, {1, 0, 0}), ""},
        {"line of one point", cad::line({1, 1, 0}, {1, 1, 0}), "no length"},
        {"line of three vertices",
         [] {
             auto e = cad::line({}, {1, 0, 0});
             e.vertices.push_back({2, 0, 0});
             return e;
         }(),
         "two vertices"},
        {"polyline", cad::polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), ""},
        {"polyline of one vertex", cad::polyline({{0, 0, 0}}), "too few vertices"},
        {"closed polyline of two vertices", cad::polyline({{0, 0, 0}, {1, 0, 0}}, true), "too few vertices"},
        {"polyline with NaN", cad::polyline({{0, 0, 0}, {kNaN, 0, 0}}), "not a number"},
        {"arc", cad::arc({0, 0, 0}, 1, 0, 180), ""},
        {"arc of radius 0", cad::arc({0, 0, 0}, 0, 0, 180), "radius must be positive"},
        {"text", cad::text({0, 0, 0}, 2.5, L"T"), ""},
        {"text of height 0", cad::text({0, 0, 0}, 0, L"T"), "height must be positive"},
        {"block", cad::blockReference(L"PUMP", {1, 2, 0}), ""},
        {"block without a name", cad::blockReference(L"", {1, 2, 0}), "needs a block name"},
        {"block of scale 0", cad::blockReference(L"PUMP", {1, 2, 0}, {1, 0, 1}), "scale factor is zero"},
        {"free marker", cad::marker({0, 0, 0}, {0, 1, 0}, L"FLOW", 0), ""},
        {"marker of a block", cad::marker({0, 0, 0}, {0, 1, 0}, L"CONNECT", 3, L"3"), ""},
        {"marker without direction", cad::marker({0, 0, 0}, {0, 0, 0}, L"FLOW", 0), "needs a direction"},
        {"marker of an unknown owner", cad::marker({0, 0, 0}, {1, 0, 0}, L"C", 1, L"FF"), "no entity FF"},
        {"marker of a group", cad::marker({0, 0, 0}, {1, 0, 0}, L"C", 1, L"9"), "belongs to"},
        {"on an unknown layer", onLayer(cad::line({}, {1, 0, 0}), L"NOPE"), "no layer NOPE"},
        {"on a locked layer", onLayer(cad::line({}, {1, 0, 0}), L"LOCKED"), "is locked"},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d = cadtest::sampleDrawing();
        const Drawing before = d;
        const EditResult r = d.insert(c.entity);
        if (*c.error == '\0') {
            ASSERT_TRUE(r) << narrow(r.error);
            EXPECT_EQ(r.handle(), L"D") << "the next handle of the sample";
            ASSERT_TRUE(d.exists(L"D"));
            EXPECT_EQ(d.entity(L"D")->kind, c.entity.kind);
            EXPECT_EQ(d.nextHandle(), L"E");
        } else {
            EXPECT_FALSE(r);
            EXPECT_NE(narrow(r.error).find(c.error), std::string::npos) << narrow(r.error);
            EXPECT_EQ(cad::writeDrawing(d), cad::writeDrawing(before));
        }
    }
}

TEST(DrawingHandles, IncreaseInHexadecimalAndAreNeverGivenTwice)
{
    Drawing d;
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(d.insert(cad::line({double(i), 0, 0}, {double(i), 1, 0})));
    std::vector<std::wstring> handles;
    for (const cad::Entity* e : d.entities())
        handles.push_back(e->handle);
    const std::vector<std::wstring> expected = {L"1", L"2", L"3", L"4", L"5", L"6", L"7",  L"8", L"9",
                                                L"A", L"B", L"C", L"D", L"E", L"F", L"10", L"11"};
    EXPECT_EQ(handles, expected) << "in the order of their values, not of their texts";
    ASSERT_TRUE(d.erase(L"11"));
    EXPECT_EQ(d.insert(cad::line({}, {1, 0, 0})).handle(), L"12");
}

TEST(DrawingHandles, ReadAndWriteAsUpperCaseHexadecimal)
{
    EXPECT_EQ(Drawing::handleText(1), L"1");
    EXPECT_EQ(Drawing::handleText(255), L"FF");
    EXPECT_EQ(Drawing::handleText(0x1A2B), L"1A2B");
    EXPECT_EQ(Drawing::handleValue(L"1A2B"), 0x1A2Bu);
    for (const wchar_t* bad : {L"", L"0", L"0A", L"1a", L"G", L"1 ", L"12345678901234567"})
        EXPECT_FALSE(Drawing::handleValue(bad).has_value()) << narrow(bad);
}

TEST(DrawingRestore, RefusesTakenAndMalformedHandlesAndKeepsHandlesAbove)
{
    Drawing d;
    cad::Entity e = cad::line({}, {1, 0, 0});
    e.handle = L"2A";
    ASSERT_TRUE(d.restore(e));
    EXPECT_EQ(d.nextHandle(), L"2B");
    EXPECT_FALSE(d.restore(e)) << "taken";
    e.handle = L"2a";
    EXPECT_FALSE(d.restore(e));
    e.handle = L"5";
    ASSERT_TRUE(d.restore(e));
    EXPECT_EQ(d.nextHandle(), L"2B") << "a lower handle does not lower the next one";
}

// --- erasing members and groups ------------------------------------------------------------------

TEST(DrawingGroups, ErasingTheLastMemberRemovesTheGroup)
{
    Drawing d = cadtest::sampleDrawing();
    ASSERT_TRUE(d.group({L"7"}, L"ARC"));
    const std::wstring group = d.entities().back()->handle;
    EXPECT_EQ(d.groupsOf(L"7"), std::vector<std::wstring>{group});
    ASSERT_TRUE(d.erase(L"7"));
    EXPECT_FALSE(d.exists(group));
}

TEST(DrawingGroups, AGroupWithAMemberOnALockedLayerDoesNotMove)
{
    Drawing d = cadtest::sampleDrawing();
    const std::wstring group = d.group({L"1", L"6"}, L"MIXED").handle();
    const std::string before = cad::writeDrawing(d);
    EXPECT_FALSE(d.move(group, {1, 0, 0}));
    EXPECT_FALSE(d.erase(group));
    EXPECT_EQ(cad::writeDrawing(d), before) << "not even the unlocked member changed";
}

// The markers of an owner as a walk over every entity finds them, to hold
// markersOf() against after each edit that hands markers on.
std::vector<std::wstring> markersByScan(const Drawing& d, const std::wstring& owner)
{
    std::vector<std::wstring> out;
    for (const cad::Entity* e : d.entities())
        if (e->kind == cad::EntityKind::Marker && e->owner == owner)
            out.push_back(e->handle);
    return out;
}

std::vector<std::wstring> markerHandles(const Drawing& d, const std::wstring& owner)
{
    std::vector<std::wstring> out;
    for (const cad::Entity* m : d.markersOf(owner))
        out.push_back(m->handle);
    return out;
}

void expectMarkersAgreeWithEntities(const Drawing& d, const std::vector<std::wstring>& goneOwners)
{
    std::vector<std::wstring> owners = goneOwners;
    for (const cad::Entity* e : d.entities())
        owners.push_back(e->handle);
    for (const auto& owner : owners)
        EXPECT_EQ(markerHandles(d, owner), markersByScan(d, owner)) << "owner " << narrow(owner);
}

TEST(DrawingMarkers, FollowTheirOwnersThroughBreakJoinCopyRenewAndErase)
{
    using V = std::vector<std::wstring>;
    Drawing d;
    const std::wstring line = d.insert(cad::line({0, 0, 0}, {10, 0, 0})).handle();
    const std::wstring m1 = d.insert(cad::marker({1, 0, 0}, {1, 0, 0}, L"END", 1, line)).handle();
    const std::wstring m2 = d.insert(cad::marker({9, 0, 0}, {1, 0, 0}, L"END", 2, line)).handle();
    const std::wstring block = d.insert(cad::blockReference(L"VALVE", {20, 0, 0})).handle();
    const std::wstring bm = d.insert(cad::marker({20, 0, 0}, {1, 0, 0}, L"CP", 1, block)).handle();
    ASSERT_FALSE(line.empty() || m1.empty() || m2.empty() || block.empty() || bm.empty());
    EXPECT_EQ(markerHandles(d, line), (V{m1, m2}));
    EXPECT_EQ(markerHandles(d, block), V{bm});
    EXPECT_TRUE(markerHandles(d, L"").empty()) << "markers without an owner belong to no one";
    expectMarkersAgreeWithEntities(d, {});

    const EditResult broken = d.breakAt(line, {5, 0, 0});
    ASSERT_TRUE(broken) << narrow(broken.error);
    const std::wstring piece = broken.handles.at(1);
    EXPECT_EQ(markerHandles(d, line), V{m1});
    EXPECT_EQ(markerHandles(d, piece), V{m2});
    expectMarkersAgreeWithEntities(d, {});

    ASSERT_TRUE(d.join(line, piece));
    EXPECT_EQ(markerHandles(d, line), (V{m1, m2}));
    EXPECT_TRUE(markerHandles(d, piece).empty());
    expectMarkersAgreeWithEntities(d, {piece});

    const EditResult copied = d.copy(block, {0, 5, 0});
    ASSERT_TRUE(copied) << narrow(copied.error);
    ASSERT_EQ(copied.handles.size(), 2u);
    EXPECT_EQ(markerHandles(d, copied.handles.at(0)), V{copied.handles.at(1)});
    EXPECT_EQ(markerHandles(d, block), V{bm});
    expectMarkersAgreeWithEntities(d, {piece});

    const std::wstring renewed = d.renew(block).handle();
    EXPECT_EQ(markerHandles(d, renewed), V{bm});
    EXPECT_TRUE(markerHandles(d, block).empty());
    expectMarkersAgreeWithEntities(d, {piece, block});

    ASSERT_TRUE(d.erase(renewed));
    EXPECT_FALSE(d.exists(bm)) << "a block's marker goes with it";
    EXPECT_TRUE(markerHandles(d, renewed).empty());
    ASSERT_TRUE(d.erase(m1));
    EXPECT_EQ(markerHandles(d, line), V{m2});
    expectMarkersAgreeWithEntities(d, {piece, block, renewed});

    Drawing copy = d;
    EXPECT_EQ(markerHandles(copy, line), V{m2}) << "a copied drawing keeps its markers' owners";
}

TEST(DrawingSelection, ErasedAndRenewedEntitiesLeaveOrFollowTheSelection)
{
    Drawing d = cadtest::sampleDrawing();
    ASSERT_TRUE(d.select({L"1", L"3", L"7"}));
    ASSERT_TRUE(d.erase(L"1"));
    const std::wstring renewed = d.renew(L"3").handle();
    EXPECT_EQ(d.selection(), (std::vector<std::wstring>{renewed, L"7"}));
    d.clearSelection();
    EXPECT_TRUE(d.selection().empty());
}

TEST(DrawingEdit, ATurnAndItsInverseGiveTheDrawingBack)
{
    const Drawing before = cadtest::sampleDrawing();
    Drawing d = before;
    ASSERT_TRUE(d.rotate(L"9", {3, 4, 0}, 37));
    ASSERT_TRUE(d.rotate(L"9", {3, 4, 0}, -37));
    ASSERT_TRUE(d.scale(L"8", {1, 1, 0}, 3));
    ASSERT_TRUE(d.scale(L"8", {1, 1, 0}, 1.0 / 3));
    EXPECT_EQ(cad::dumpDrawing(d), cad::dumpDrawing(before));
}

// --- numbers beyond range ------------------------------------------------------------------------

// A drawing holds finite numbers only: an edit whose result overflows (a
// coordinate near the largest double moved, turned or scaled further, a
// point on a line too long to measure) or that is given NaN or infinity is
// refused with its reason, and the drawing stays as it was.
TEST(DrawingRange, EditsThatOverflowAreRefusedAndChangeNothing)
{
    const double kHuge = 1e308;
    const double kInf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::function<EditResult(Drawing&)> edit;
        const char* error;
    } cases[] = {
        {"move a far line further",
         [&](Drawing& d) {
             return d.move(L"1", {kHuge, 0, 0});
         },
         "beyond the range"},
        {"move a far block and its marker",
         [&](Drawing& d) {
             return d.move(L"2", {0, kHuge, 0});
         },
         "beyond the range"},
        {"move a group with a far member",
         [&](Drawing& d) {
             return d.move(L"9", {kHuge, 0, 0});
         },
         "beyond the range"},
        {"move by the largest double twice over",
         [&](Drawing& d) {
             return d.move(L"7", {kHuge * 10, 0, 0});
         },
         "not a valid"},
        {"copy a far line further",
         [&](Drawing& d) {
             return d.copy(L"1", {kHuge, 0, 0});
         },
         "beyond the range"},
        {"copy by infinity",
         [&](Drawing& d) {
             return d.copy(L"7", {kInf, 0, 0});
         },
         "not a valid offset"},
        {"scale a far line",
         [&](Drawing& d) {
             return d.scale(L"1", {0, 0, 0}, 10);
         },
         "beyond the range"},
        {"scale a huge arc",
         [&](Drawing& d) {
             return d.scale(L"4", {0, 0, 0}, 10);
         },
         "beyond the range"},
        {"scale a tall text",
         [&](Drawing& d) {
             return d.scale(L"5", {0, 0, 0}, 10);
         },
         "beyond the range"},
        {"scale a wide block",
         [&](Drawing& d) {
             return d.scale(L"8", {0, 0, 0}, 10);
         },
         "beyond the range"},
        {"scale by infinity",
         [&](Drawing& d) {
             return d.scale(L"7", {0, 0, 0}, kInf);
         },
         "must be positive"},
        {"scale about a point at infinity",
         [&](Drawing& d) {
             return d.scale(L"7", {kInf, 0, 0}, 2);
         },
         "must be positive"},
        {"turn a far block",
         [&](Drawing& d) {
             return d.rotate(L"2", {0, 0, 0}, 45);
         },
         "beyond the range"},
        {"turn by infinity",
         [&](Drawing& d) {
             return d.rotate(L"7", {0, 0, 0}, kInf);
         },
         "not a valid rotation"},
        {"transform a far line",
         [&](Drawing& d) {
             return d.transformFrames(L"1", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {kHuge, 0, 0}, {1, 0, 0}, {0, 1, 0});
         },
         "beyond the range"},
        {"transform by a factor that overflows",
         [&](Drawing& d) {
             cad::Transform t;
             t.factor = 10;
             return d.transform(L"4", t);
         },
         "beyond the range"},
        {"stretch a far end further",
         [&](Drawing& d) {
             return d.stretch(cad::boxOf({1.4e308, -1, -1}, {1.6e308, 1, 1}), {kHuge, 0, 0});
         },
         "beyond the range"},
        {"stretch by NaN",
         [&](Drawing& d) {
             return d.stretch(cad::boxOf({-1, -1, -1}, {2, 2, 1}), {kNaN, 0, 0});
         },
         "no valid displacement"},
        {"break a line too long to measure",
         [&](Drawing& d) {
             return d.breakAt(L"6", {0, 0, 0});
         },
         "beyond the range"},
        {"cut a line too long to measure",
         [&](Drawing& d) {
             return d.cut(L"6", {0, 0, 0}, {1, 0, 0});
         },
         "beyond the range"},
        {"trim a line too long to measure",
         [&](Drawing& d) {
             return d.trim(L"6", LineEnd::First, {0, 0, 0});
         },
         "beyond the range"},
        {"a line end at infinity",
         [&](Drawing& d) {
             return d.moveLineEnd(L"7", LineEnd::Last, {kInf, 0, 0});
         },
         "not a number"},
        {"vertices with NaN",
         [&](Drawing& d) {
             return d.setVertices(L"7", {{0, 0, 0}, {kNaN, 1, 0}});
         },
         "not a number"},
        {"a marker pointing to infinity",
         [&](Drawing& d) {
             return d.setDirection(L"3", {kInf, 0, 0});
         },
         "needs a direction"},
        {"insert at infinity",
         [&](Drawing& d) {
             return d.insert(cad::line({0, 0, 0}, {kInf, 0, 0}));
         },
         "not a number"},
        {"insert an arc of infinite radius",
         [&](Drawing& d) {
             return d.insert(cad::arc({0, 0, 0}, kInf, 0, 90));
         },
         "not a number"},
    };
    const Drawing before = cadtest::drawingFrom(cadtest::readFile(cadtest::fixturePath("far.json")));
    ASSERT_EQ(before.entityCount(), 9u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing after = before;
        const EditResult result = c.edit(after);
        EXPECT_FALSE(result);
        EXPECT_NE(narrow(result.error).find(c.error), std::string::npos) << narrow(result.error);
        EXPECT_EQ(cad::dumpDrawing(after), cad::dumpDrawing(before));
        EXPECT_EQ(cad::writeDrawing(after), cad::writeDrawing(before)) << "no handle given either";
        ASSERT_EQ(after.callLog().size(), 1u);
        EXPECT_NE(after.callLog().back().find(L" -> failed: "), std::wstring::npos) << narrow(after.callLog().back());
    }

    // Edits that stay within range still apply, also to far entities.
    Drawing d = before;
    ASSERT_TRUE(d.move(L"7", {1, 1, 0}));
    EXPECT_EQ(d.entity(L"7")->vertices[2], (Point{2, 2, 0}));
    ASSERT_TRUE(d.move(L"2", {-kHuge, 0, 0}));
    EXPECT_EQ(d.entity(L"3")->insertion.x, 1.6e308 - kHuge) << "the marker went with its block";
    ASSERT_TRUE(d.scale(L"4", {0, 0, 0}, 0.5));
    EXPECT_EQ(d.entity(L"4")->radius, 0.5e308);
    ASSERT_TRUE(d.stretch(cad::boxOf({1.4e308, -1, -1}, {1.6e308, 1, 1}), {-kHuge, 0, 0}));
    EXPECT_EQ(d.entity(L"1")->vertices[1].x, 1.5e308 - kHuge);
    std::string error;
    Drawing reread;
    ASSERT_TRUE(cad::readDrawing(cad::writeDrawing(d), reread, error)) << error;
}

// --- queries -------------------------------------------------------------------------------------

TEST(DrawingQueries, EntitiesNearAPoint)
{
    const Drawing d = cadtest::sampleDrawing();
    auto near = [&](Point p, double tolerance) {
        std::string out;
        for (const auto& h : d.entitiesNear(p, tolerance))
            out += (out.empty() ? "" : " ") + narrow(h);
        return out;
    };
    EXPECT_EQ(near({10, 0, 0}, 0.01), "1 2") << "where a line ends and a polyline begins";
    EXPECT_EQ(near({8, 0.005, 0}, 0.01), "1 B");
    EXPECT_EQ(near({5, 5, 0}, 0.01), "3") << "a block by its insertion point; the group is no entity here";
    EXPECT_EQ(near({5, 40, 0}, 0.01), "") << "layer off";
    const double r = 5 / std::sqrt(2.0);
    EXPECT_EQ(near({50 + r, r, 0}, 0.01), "7") << "on the arc";
    EXPECT_EQ(near({50, 0, 0}, 0.01), "") << "the arc's centre is not on it";
    EXPECT_EQ(near({45, 0, 0}, 0.01), "") << "on the circle but outside the arc's span";
    EXPECT_EQ(near({56, 0, 0}, 1.5), "7") << "within the tolerance";
}

TEST(DrawingQueries, LineGeometry)
{
    const Drawing d = cadtest::sampleDrawing();
    const auto ends = d.lineEnds(L"2");
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->first, (Point{10, 0, 0}));
    EXPECT_EQ(ends->second, (Point{20, 10, 0}));
    EXPECT_FALSE(d.lineEnds(L"3")) << "a block has no line ends";
    EXPECT_FALSE(d.lineEnds(L"FF"));

    const auto nearest = d.nearestPointOnLine(L"2", {25, 5, 0});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->point, (Point{20, 5, 0}));
    EXPECT_EQ(nearest->segment, 1u);
    EXPECT_DOUBLE_EQ(nearest->fraction, 0.5);
    EXPECT_DOUBLE_EQ(nearest->distance, 5);
    const auto closing = d.nearestPointOnLine(L"A", {44, 26, 0});
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->segment, 2u) << "the closing segment of a closed polyline counts";

    EXPECT_DOUBLE_EQ(*d.entityLength(L"2"), 20);
    EXPECT_DOUBLE_EQ(*d.entityLength(L"A"), 20 + std::sqrt(200.0));
    EXPECT_DOUBLE_EQ(*d.entityLength(L"7"), 5 * std::acos(-1.0) / 2);
    EXPECT_FALSE(d.entityLength(L"3"));
}

TEST(DrawingQueries, IntersectionsComeInTheOrderOfTheFirstEntity)
{
    Drawing d = cadtest::sampleDrawing();
    // A zigzag that crosses the polyline (10,0)-(20,0)-(20,10) twice.
    const std::wstring zigzag = d.insert(cad::polyline({{25, 5, 0}, {15, 5, 0}, {15, -5, 0}})).handle();
    auto texts = [](const std::vector<Point>& points) {
        std::string out;
        for (const Point& p : points)
            out += cad::pointText(p);
        return out;
    };
    EXPECT_EQ(texts(d.intersections(zigzag, L"2")), "(20.0000, 5.0000, 0.0000)(15.0000, 0.0000, 0.0000)");
    EXPECT_EQ(texts(d.intersections(L"2", zigzag)), "(15.0000, 0.0000, 0.0000)(20.0000, 5.0000, 0.0000)");
    const std::wstring down = d.insert(cad::line({10, 0, 0}, {10, -5, 0})).handle();
    EXPECT_EQ(texts(d.intersections(L"1", down)), "(10.0000, 0.0000, 0.0000)") << "ends that touch meet";
    EXPECT_EQ(texts(d.intersections(L"1", L"6")), "") << "parallel";
    EXPECT_EQ(texts(d.intersections(L"1", L"2")), "") << "collinear segments meet in no single point";
    EXPECT_EQ(texts(d.intersections(L"1", L"3")), "") << "a block is no line";
}

TEST(DrawingQueries, LayersAndBoxes)
{
    const Drawing d = cadtest::sampleDrawing();
    EXPECT_EQ(d.entitiesOnLayer(L"PIPE"), (std::vector<std::wstring>{L"1", L"2", L"B"}));
    EXPECT_TRUE(d.entitiesOnLayer(L"NOPE").empty());

    const cad::Box arcBox = d.boundingBox(L"7");
    EXPECT_EQ(cad::pointText(arcBox.min) + cad::pointText(arcBox.max),
              "(50.0000, 0.0000, 0.0000)(55.0000, 5.0000, 0.0000)");
    const cad::Box groupBox = d.boundingBox(L"9");
    EXPECT_EQ(cad::pointText(groupBox.min) + cad::pointText(groupBox.max),
              "(0.0000, 0.0000, 0.0000)(10.0000, 5.0000, 0.0000)");
    const cad::Box all = d.boundingBox();
    EXPECT_EQ(cad::pointText(all.min) + cad::pointText(all.max), "(0.0000, 0.0000, 0.0000)(55.0000, 40.0000, 0.0000)");
    EXPECT_TRUE(d.boundingBox(L"FF").empty);
}

TEST(DrawingQueries, AnArcAcrossZeroDegreesHasItsQuadrantPoints)
{
    Drawing d;
    const std::wstring h = d.insert(cad::arc({0, 0, 0}, 2, 270, 90)).handle();
    const cad::Box box = d.boundingBox(h);
    EXPECT_EQ(cad::pointText(box.min) + cad::pointText(box.max), "(0.0000, -2.0000, 0.0000)(2.0000, 2.0000, 0.0000)");
    EXPECT_DOUBLE_EQ(*d.entityLength(h), 2 * std::acos(-1.0));
}

// --- what the host only records ------------------------------------------------------------------

TEST(DrawingLog, RecordsShownCallsInOrderAndDumpsTheVectors)
{
    Drawing d;
    d.progressStart(L"Generating", 0, 3);
    d.progressSet(1);
    d.message(L"Flange placed");
    d.drawVector({0, 0, 0}, {1, 0, 0}, 71);
    d.zoomToEntities({L"1", L"2"});
    d.zoomToBox(cad::boxOf({0, 0, 0}, {1, 1, 0}));
    d.pan({2, 0, 0});
    d.progressEnd();
    EXPECT_EQ(d.erase(L"1").error, L"no entity 1");
    const std::vector<std::wstring> expected = {
        L"progressStart Generating 0..3",
        L"progressSet 1",
        L"message Flange placed",
        L"drawVector (0.0000, 0.0000, 0.0000) (1.0000, 0.0000, 0.0000) colour 71",
        L"zoomToEntities 1 2",
        L"zoomToBox (0.0000, 0.0000, 0.0000) (1.0000, 1.0000, 0.0000)",
        L"pan (2.0000, 0.0000, 0.0000)",
        L"progressEnd",
        L"erase 1 -> failed: no entity 1",
    };
    EXPECT_EQ(d.callLog(), expected);
    EXPECT_NE(cad::dumpDrawing(d).find("vectors\n  (0.0000, 0.0000, 0.0000) -> (1.0000, 0.0000, 0.0000) colour 71\n"),
              std::string::npos);
    EXPECT_EQ(d.entityCount(), 0u) << "a temporary vector is no entity";
    d.clearTemporaryVectors();
    EXPECT_TRUE(d.temporaryVectors().empty());
}

TEST(DrawingChanges, NameVariablesLayersAndVectorsThatChanged)
{
    const Drawing before = cadtest::sampleDrawing();
    Drawing after = before;
    EXPECT_EQ(changes(before, after), "");
    after.setVariable(L"UNITS", L"INCH");
    after.setVariable(L"NEW", L"1");
    cad::Layer pipe = *after.layer(L"PIPE");
    pipe.colour = 5;
    ASSERT_TRUE(after.setLayer(pipe));
    ASSERT_TRUE(after.addLayer({L"EXTRA", 2}));
    after.drawVector({0, 0, 0}, {0, 1, 0}, 71);
    EXPECT_EQ(changes(before, after), "variable \"NEW\" = \"1\"\n"
                                      "variable \"UNITS\" = \"INCH\"\n"
                                      "layer \"EXTRA\" colour 2\n"
                                      "layer \"PIPE\" colour 5\n"
                                      "vectors\n  (0.0000, 0.0000, 0.0000) -> (0.0000, 1.0000, 0.0000) colour 71\n");
    EXPECT_EQ(changes(after, before), "- variable \"NEW\"\n"
                                      "variable \"UNITS\" = \"MM\"\n"
                                      "- layer \"EXTRA\"\n"
                                      "layer \"PIPE\" colour 3\n"
                                      "vectors\n");
}

TEST(DrawingLayers, LayerZeroAlwaysExistsAndLayersAreUnique)
{
    Drawing d;
    ASSERT_NE(d.layer(L"0"), nullptr);
    EXPECT_TRUE(d.addLayer({L"PIPE", 3}));
    EXPECT_FALSE(d.addLayer({L"PIPE", 4}));
    EXPECT_EQ(d.layer(L"PIPE")->colour, 3);
    EXPECT_FALSE(d.addLayer({L"", 4}));
    EXPECT_FALSE(d.setLayer({L"NOPE", 1}));
    EXPECT_TRUE(d.setLayer({L"PIPE", 5, true}));
    EXPECT_TRUE(d.layer(L"PIPE")->locked);
}

TEST(DrawingVariables, KeepTheirValues)
{
    Drawing d;
    EXPECT_FALSE(d.variable(L"IS_DRAWING_OPEN"));
    d.setVariable(L"IS_DRAWING_OPEN", L"YES");
    d.setVariable(L"IS_DRAWING_OPEN", L"NO");
    EXPECT_EQ(d.variable(L"IS_DRAWING_OPEN"), L"NO");
    d.removeVariable(L"IS_DRAWING_OPEN");
    d.removeVariable(L"NEVER_SET");
    EXPECT_FALSE(d.variable(L"IS_DRAWING_OPEN"));
    EXPECT_TRUE(d.variables().empty());
}

}  // namespace
