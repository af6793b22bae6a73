#include "cad_DrawingFile.h"

#include "cad_DrawingDump.h"
#include "cad_test_support.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using cad::Drawing;
using cadtest::fixturePath;
using cadtest::readFile;

// VOSKARE_UPDATE_GOLDEN=1 writes the golden file anew instead of comparing.
void expectGolden(const std::string& actual, const std::string& name)
{
    const std::string path = fixturePath(name);
    if (const char* update = std::getenv("VOSKARE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, readFile(path)) << "golden file " << path;
}

TEST(DrawingFile, TheFixtureReadsAndWritesToTheSameBytes)
{
    const std::string text = readFile(fixturePath("sample.json"));
    ASSERT_FALSE(text.empty());
    Drawing d;
    std::string error;
    ASSERT_TRUE(cad::readDrawing(text, d, error)) << error;
    EXPECT_EQ(cad::writeDrawing(d), text);
    EXPECT_TRUE(d.callLog().empty()) << "reading is no edit";
    EXPECT_EQ(d.nextHandle(), L"D");
    EXPECT_TRUE(d.layer(L"LOCKED")->locked) << "locked after its entities were read onto it";
}

TEST(DrawingFile, TheFixtureDumpsAsItsGoldenFile)
{
    expectGolden(cad::dumpDrawing(cadtest::sampleDrawing()), "sample.dump");
}

// A drawing with every kind of entity and every value away from its default.
Drawing everything()
{
    Drawing d;
    d.addLayer({L"Rohr ö", 3, false, true, false});
    d.setVariable(L"UNITS", L"INCH");
    d.setVariable(L"SCALE", L"1:50");
    const std::wstring block = d.insert(cad::blockReference(L"PUMP", {1.25, -2, 3}, {2, 2, 1}, 45)).handle();
    cad::Entity pipe = cad::polyline({{0, 0, 0}, {0.1, 0.2, 0.3}, {5, 5, 5}}, true);
    pipe.layer = L"Rohr ö";
    pipe.colour = 0;
    pipe.visible = false;
    pipe.attributes = {{L"TEXT", L"line\nbreak \"quoted\""}, {L"EMPTY", L""}};
    const std::wstring line = d.insert(pipe).handle();
    d.insert(cad::arc({1, 1, 0}, 0.5, 350, 10));
    cad::Entity label = cad::text({3, 4, 0}, 1.8, L"Ventil \u00f6 \u20ac");
    label.rotation = 90;
    d.insert(label);
    d.insert(cad::marker({1.25, -2, 3}, {0, 0, -1}, L"CONNECT", 4, block));
    d.insert(cad::marker({9, 9, 0}, {1, 1, 0}, L"", 0));
    d.group({block, line}, L"");
    d.highlight(line);
    d.select({line, block});
    d.setLayer({L"Rohr ö", 3, true, true, true});
    return d;
}

TEST(DrawingFile, WritingThenReadingGivesTheSameDrawing)
{
    const Drawing original = everything();
    const std::string text = cad::writeDrawing(original);
    Drawing read;
    std::string error;
    ASSERT_TRUE(cad::readDrawing(text, read, error)) << error << "\n" << text;
    EXPECT_TRUE(read.sameContent(original)) << cad::dumpDrawing(read) << "\n---\n" << cad::dumpDrawing(original);
    EXPECT_EQ(read.nextHandle(), original.nextHandle());
    EXPECT_EQ(cad::writeDrawing(read), text);
}

TEST(DrawingFile, FilesOnDiskReadAndWrite)
{
    wintest::TempDir dir;
    const Drawing original = everything();
    std::string error;
    ASSERT_TRUE(cad::writeDrawingFile(dir.file("d.json"), original, error)) << error;
    Drawing read;
    ASSERT_TRUE(cad::readDrawingFile(dir.file("d.json"), read, error)) << error;
    EXPECT_TRUE(read.sameContent(original));
    EXPECT_FALSE(cad::readDrawingFile(dir.file("missing.json"), read, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    EXPECT_FALSE(cad::writeDrawingFile(dir.file("no/such/folder/d.json"), original, error));
}

// A drawing file around the given entities, markers and layers, on line 1.
std::string drawingText(const std::string& entities, const std::string& markers = "[]",
                        const std::string& layers = "[]")
{
    return "{\"format\": \"voskare-drawing\", \"version\": 1, \"layers\": " + layers + ", \"entities\": " + entities +
           ", \"markers\": " + markers + "}";
}

const std::string kLine = "{\"handle\": \"1\", \"type\": \"line\", \"vertices\": [[0, 0], [1, 0]]}";

TEST(DrawingFile, RefusesWhatIsNoDrawingAndNamesThePlace)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"[]", "line 1 (top): expected an object"},
        {"{\"version\": 1}", "line 1 (format): missing"},
        {"{\"format\": \"dxf\", \"version\": 1}", "line 1 (format): expected \"voskare-drawing\""},
        {"{\"format\": \"voskare-drawing\", \"version\": 2}", "line 1 (version): only version 1 is known"},
        {"{\"format\": \"voskare-drawing\", \"version\": 1.5}", "line 1 (version): expected a whole number"},
        {"{\"format\": \"voskare-drawing\", \"version\": 1, \"entites\": []}", "line 1 (entites): unknown key"},
        {"{\"format\": \"voskare-drawing\", \"version\": 1, \"variables\": {\"A\": 1}}",
         "line 1 (variables.A): expected a text"},
        {"{\"format\": \"voskare-drawing\", \"version\": 1, \"nextHandle\": \"x\"}",
         "line 1 (nextHandle): not a handle"},
        {drawingText("{}"), "line 1 (entities): expected an array"},
        {drawingText("[1]"), "line 1 (entities[0]): expected an object"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"circle\"}]"), "line 1 (entities[0].type): unknown entity type"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"marker\"}]"), "line 1 (entities[0].type): unknown entity type"},
        {drawingText("[{\"type\": \"line\", \"vertices\": [[0, 0], [1, 0]]}]"), "line 1 (entities[0].handle): missing"},
        {drawingText("[{\"handle\": \"1a\", \"type\": \"line\"}]"), "line 1 (entities[0].handle): not a handle"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\"}]"), "line 1 (entities[0].vertices): missing"},
        {drawingText("[" + kLine + ", " + kLine + "]"), "line 1 (entities[1]): handle 1 is taken"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"vertices\": [[0, 0], [1, 0], [2, 0]]}]"),
         "line 1 (entities[0]): a line has two vertices"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"vertices\": [[0, 0], [1]]}]"),
         "line 1 (entities[0].vertices[1]): expected a point"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"vertices\": [[\"0\", 0], [1, 0]]}]"),
         "line 1 (entities[0].vertices[0][0]): expected a number"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"radius\": 1, \"vertices\": [[0, 0], [1, 0]]}]"),
         "line 1 (entities[0].radius): unknown key for a line"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"arc\", \"centre\": [0, 0], \"radius\": -1, \"startAngle\": 0, "
                     "\"endAngle\": 90}]"),
         "line 1 (entities[0]): the radius must be positive"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"arc\", \"centre\": [0, 0], \"radius\": 1, \"startAngle\": 0}]"),
         "line 1 (entities[0].endAngle): missing"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"block\", \"insertion\": [0, 0]}]"),
         "line 1 (entities[0].block): missing"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"polyline\", \"closed\": 1, \"vertices\": [[0, 0], [1, 0]]}]"),
         "line 1 (entities[0].closed): expected true or false"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"group\", \"members\": [\"2\"]}]"),
         "line 1 (entities[0]): no entity 2"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"layer\": \"PIPE\", \"vertices\": [[0, 0], [1, 0]]}]"),
         "line 1 (entities[0]): no layer PIPE"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"colour\": 300, \"vertices\": [[0, 0], [1, 0]]}]"),
         "line 1 (entities[0].colour): a colour is 0 to 256"},
        {drawingText("[{\"handle\": \"1\", \"type\": \"line\", \"attributes\": {\"A\": 2}, \"vertices\": [[0, 0], [1, "
                     "0]]}]"),
         "line 1 (entities[0].attributes.A): expected a text"},
        {drawingText("[]", "[{\"handle\": \"2\", \"origin\": [0, 0], \"direction\": [1, 0], \"owner\": \"7\"}]"),
         "line 1 (markers[0]): no entity 7"},
        {drawingText("[]", "[{\"handle\": \"2\", \"type\": \"marker\", \"origin\": [0, 0], \"direction\": [1, 0]}]"),
         "line 1 (markers[0].type): unknown key"},
        {drawingText("[]", "[{\"handle\": \"2\", \"origin\": [0, 0], \"direction\": [0, 0]}]"),
         "line 1 (markers[0]): a marker needs a direction"},
        {drawingText("[]", "[]", "[{\"name\": \"A\"}, {\"name\": \"A\"}]"),
         "line 1 (layers[1]): layer A is given twice"},
        {drawingText("[]", "[]", "[{\"name\": \"A\", \"colour\": 0}]"),
         "line 1 (layers[0].colour): a layer colour is 1 to 255"},
        {drawingText("[]", "[]", "[{\"colour\": 2}]"), "line 1 (layers[0].name): missing"},
        {"{\"format\": \"voskare-drawing\", \"version\": 1, \"selection\": [\"5\"]}",
         "line 1 (selection[0]): no entity 5"},
        {"{\"format\": \"voskare-drawing\",\n \"version\": 1,\n \"entities\": [\n  {\"handle\": \"1\",\n   \"type\": "
         "\"text\", \"position\": [0, 0], \"height\": 0, \"text\": \"\"}]}",
         "line 4 (entities[0]): the text height must be positive"},
        {"{\"format\": \"voskare-drawing\",\n \"version\": 1,\n \"entities\": [\n  {\"handle\": \"1\",\n   \"type\": "
         "\"text\",\n   \"position\": [0, true]}]}",
         "line 6 (entities[0].position[1]): expected a number"},
        {"{\"format\": \"voskare-drawing\",\n \"version\": 1,\n \"entities\": [}", "line 3, column 15: unexpected"},
    };
    for (const Case& c : cases) {
        Drawing d = cadtest::sampleDrawing();
        const std::string before = cad::writeDrawing(d);
        std::string error;
        EXPECT_FALSE(cad::readDrawing(c.text, d, error)) << c.text;
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text << "\n" << error;
        EXPECT_EQ(cad::writeDrawing(d), before) << "a failed read leaves the drawing as it was: " << c.text;
    }
}

TEST(DrawingFile, OptionalValuesTakeTheirDefaults)
{
    Drawing d = cadtest::drawingFrom(
        drawingText("[{\"handle\": \"1\", \"type\": \"block\", \"block\": \"B\", \"insertion\": [1, 2]}]",
                    "[{\"handle\": \"2\", \"origin\": [0, 0], \"direction\": [1, 0]}]"));
    const cad::Entity* block = d.entity(L"1");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->layer, L"0");
    EXPECT_EQ(block->scale, (cad::Vector{1, 1, 1}));
    EXPECT_EQ(block->insertion, (cad::Point{1, 2, 0})) << "a point of two numbers lies at z 0";
    EXPECT_EQ(block->colour, cad::kColourByLayer);
    EXPECT_TRUE(block->visible);
    EXPECT_EQ(d.entity(L"2")->markerNumber, 0);
    EXPECT_EQ(d.nextHandle(), L"3") << "without nextHandle, the one after the highest";
}

}  // namespace
