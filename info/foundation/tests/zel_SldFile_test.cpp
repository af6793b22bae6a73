// The slide-file reader: the three encodings of one slide against a golden
// command list, the rules that join and drop commands, the colour table, the
// drawing window, and files that are not slides or are damaged.

#include "sld_test_builder.h"
#include "zel_SldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace zel_SldFile_test_cpp {

using sldtest::Layout;
using sldtest::SlideBuilder;

std::string golden(const std::string& name)
{
    std::ifstream in(std::string(INFO_FOUNDATION_FIXTURES) + "/slides/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

zel_SldReadSettings settings(int width = 200, int height = 150)
{
    zel_SldReadSettings result;
    result.width = width;
    result.height = height;
    return result;
}

zel_SldReadResult read(const SlideBuilder& slide, zel_SldCommandList& commands,
                       const zel_SldReadSettings& with = settings())
{
    return zel_readSlide(slide.bytes().data(), slide.bytes().size(), with, commands);
}

// The command lines of a dump, without its window line.
std::string commandsOf(const zel_SldCommandList& commands)
{
    const std::string text = commands.dump();
    return text.substr(text.find('\n') + 1);
}

TEST(SlideFile, EveryEncodingOfTheHouseGivesTheGoldenCommands)
{
    struct Case {
        Layout layout;
        bool swapped;
        bool old;
    };
    for (const Case& c : {Case{Layout::LittleEndian, false, false}, Case{Layout::BigEndian, true, false},
                          Case{Layout::Old, false, true}}) {
        SCOPED_TRACE(int(c.layout));
        zel_SldCommandList commands;
        const zel_SldReadResult result = read(sldtest::house(c.layout), commands);
        ASSERT_EQ(result.status, zel_SldStatus::Read);
        EXPECT_EQ(result.swapped, c.swapped);
        EXPECT_EQ(result.oldFormat, c.old);
        EXPECT_EQ(result.unknownWords, 0);
        EXPECT_EQ(commands.dump(), golden("house.txt"));
    }
}

TEST(SlideFile, CommandsAreJoinedAndWithdrawnAsTheStrokesGo)
{
    struct Case {
        const char* what;
        SlideBuilder slide;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"two moves in a row leave the second", std::move(SlideBuilder().colour(1).colour(1).colour(1).end()),
         "colour 0xff0000\nmove 0 150\n"},
        {"a same colour adds no command but still its move",
         std::move(SlideBuilder().colour(1).vector(5, 5, 6, 6).colour(1).end()),
         "colour 0xff0000\nfromto 5 145 6 144\nmove 5 145\n"},
        {"a move directly before a vector elsewhere leaves only the segment",
         std::move(SlideBuilder().vector(1, 1, 2, 2).colour(1).colour(1).vector(50, 50, 60, 60).end()),
         "fromto 1 149 2 148\ncolour 0xff0000\nfromto 50 100 60 90\n"},
        {"a vector from the last end point goes on as a line-to",
         std::move(SlideBuilder().vector(1, 1, 2, 2).vector(2, 2, 3, 5).vector(3, 5, 9, 9).end()),
         "fromto 1 149 2 148\ndrawto 3 145\ndrawto 9 141\n"},
        {"after a fill the next vector starts a new segment",
         std::move(SlideBuilder()
                       .vector(1, 1, 2, 2)
                       .fillMark()
                       .solidFill(0, 0)
                       .solidFill(4, 0)
                       .solidFill(4, 4)
                       .fillMark()
                       .vector(2, 2, 3, 3)
                       .end()),
         "fromto 1 149 2 148\npolygon 0 150 4 150 4 146\nfromto 2 148 3 147\n"},
        {"fill vertices outside a fill sequence are ignored; an empty sequence adds nothing",
         std::move(SlideBuilder().solidFill(3, 3).fillMark().fillMark().vector(1, 1, 2, 2).end()),
         "fromto 1 149 2 148\n"},
        {"a fill still open at the end draws nothing, and the next read is whole",
         std::move(SlideBuilder().fillMark().solidFill(1, 1).solidFill(2, 1).end()), ""},
        {"offset and common-endpoint vectors take the last point",
         std::move(SlideBuilder().vector(10, 10, 20, 20).offsetVector(-1, 2, 3, -4).commonEndpoint(5, 5).end()),
         "fromto 10 140 20 130\nfromto 9 138 13 144\nfromto 9 138 14 133\n"},
        {"an ignored word and unknown words draw nothing",
         std::move(SlideBuilder().word(0xFC01).word(0x8123).word(0xFA00).vector(1, 1, 2, 2).end()),
         "fromto 1 149 2 148\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_SldCommandList commands;
        ASSERT_EQ(read(c.slide, commands).status, zel_SldStatus::Read);
        EXPECT_EQ(commandsOf(commands), c.expected);
        EXPECT_EQ(commands.polygons.size(),
                  std::size_t(std::count(commands.kinds.begin(), commands.kinds.end(), int(zel_SldPolygon))))
            << "every polygon has its place in the drawing order";
    }
}

TEST(SlideFile, UnknownWordsAreCountedAndTheRestIsRead)
{
    zel_SldCommandList commands;
    const zel_SldReadResult result =
        read(SlideBuilder().word(0x8123).vector(1, 1, 2, 2).word(0xFA00).word(0x9000).end(), commands);
    EXPECT_EQ(result.status, zel_SldStatus::Read);
    EXPECT_EQ(result.unknownWords, 3);
    EXPECT_EQ(commands.kinds.size(), 1u);
}

TEST(SlideFile, EveryHundredAndFiftyRecordsThePenIsLiftedOutsideAFill)
{
    SlideBuilder slide;
    for (int i = 0; i < 150; ++i)
        slide.vector(i, 0, i + 1, 0);
    SlideBuilder longer = slide;
    slide.end();
    zel_SldCommandList commands;
    ASSERT_EQ(read(slide, commands).status, zel_SldStatus::Read);
    ASSERT_EQ(commands.moves.size(), 1u);
    EXPECT_EQ(commands.moves[0].x, 149) << "to the last point, the start of the 150th vector";
    EXPECT_EQ(commands.moves[0].y, 150);
    EXPECT_EQ(commands.drawTos.size(), 150u) << "the first goes on from the start point (0, 0)";
    // The next vector starts a new stroke, which takes the move's place.
    ASSERT_EQ(read(longer.vector(150, 0, 151, 0).end(), commands).status, zel_SldStatus::Read);
    EXPECT_TRUE(commands.moves.empty());
    EXPECT_EQ(commands.kinds.back(), zel_SldDrawFromTo);
    EXPECT_EQ(commands.drawFromTos.size(), 1u);

    // Inside a fill sequence the count passes without a move.
    SlideBuilder fill;
    fill.fillMark();
    for (int i = 0; i < 160; ++i)
        fill.solidFill(i, 1);
    fill.fillMark().end();
    ASSERT_EQ(read(fill, commands).status, zel_SldStatus::Read);
    EXPECT_TRUE(commands.moves.empty());
    ASSERT_EQ(commands.polygons.size(), 1u);
    EXPECT_EQ(commands.polygons[0].size(), 160u);
}

TEST(SlideFile, ColourNumbersFollowTheColourTable)
{
    struct Case {
        int number;
        bool highContrast;
        bool previewColours;
        int32_t rgb;
    };
    const Case cases[] = {
        {1, false, true, 0xff0000},  {2, false, true, 0xffff00},    {3, false, true, 0x00ff00},
        {4, false, true, 0x00ffff},  {5, false, true, 0x0000ff},    {6, false, true, 0xff00ff},
        {7, false, true, 0x000000},  {7, true, true, 0xffffff},     {0, true, false, 0xffffff},
        {9, false, true, 0x000000},  {250, true, true, 0xff7f59},   {255, false, true, 0x000000},
        {10, false, true, 0xff0000}, {11, false, true, 0xff827f},   {15, false, true, 0x7f473f},
        {50, false, true, 0xffff00}, {249, false, true, 0x261313},  {1, false, false, 0x000000},
        {6, true, false, 0x000000},  {130, false, false, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        bool known = false;
        EXPECT_EQ(zel_slideColour(c.number, c.highContrast, c.previewColours, &known), c.rgb);
        EXPECT_TRUE(known);
    }
}

TEST(SlideFile, TheDrawingWindowFitsTheSlideToTheClientAreaAndGrowsWithTheZoom)
{
    struct Case {
        int width;
        int height;
        int zoom;
        uint16_t highX;
        uint16_t highY;
        double aspect;
        int top;
        int right;
        int bottom;
    };
    const Case cases[] = {
        {200, 100, 0, 400, 200, 2.0, -100, 400, 100},
        {200, 100, 5, 400, 200, 2.0, -150, 600, 100},
        {200, 150, 0, 200, 150, 200.0 / 150, 0, 200, 150},
        {0, 0, 0, 200, 150, 200.0 / 150, -150, 200, 0},  // no client area yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        zel_SldReadSettings with = settings(c.width, c.height);
        with.zoom = c.zoom;
        zel_SldCommandList commands;
        ASSERT_EQ(read(SlideBuilder(Layout::LittleEndian, c.highX, c.highY, c.aspect).end(), commands, with).status,
                  zel_SldStatus::Read);
        EXPECT_EQ(commands.windowTop, c.top);
        EXPECT_EQ(commands.windowRight, c.right);
        EXPECT_EQ(commands.windowBottom, c.bottom);
    }
}

TEST(SlideFile, FilesThatAreNoSlidesOrAreBrokenAreRefusedWithAnEmptyList)
{
    const auto bytesOf = [](const SlideBuilder& slide) { return slide.bytes(); };
    auto truncated = [&](std::vector<unsigned char> bytes, std::size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    const std::vector<unsigned char> house = bytesOf(sldtest::house(Layout::LittleEndian));
    std::vector<unsigned char> wrongId = house;
    wrongId[0] = 'a';
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        zel_SldStatus status;
    };
    const std::vector<Case> cases = {
        {"empty", {}, zel_SldStatus::InvalidHeader},
        {"another file", wrongId, zel_SldStatus::InvalidHeader},
        {"the identification only", truncated(house, 17), zel_SldStatus::Damaged},
        {"half a header", truncated(house, 25), zel_SldStatus::Damaged},
        {"an old header cut short", truncated(bytesOf(SlideBuilder(Layout::Old)), 32), zel_SldStatus::Damaged},
        {"no end word", truncated(house, house.size() - 2), zel_SldStatus::Damaged},
        {"a vector cut off", bytesOf(SlideBuilder().word(5).word(6)), zel_SldStatus::Damaged},
        {"an offset vector cut off", bytesOf(SlideBuilder().word(0xFB01).byte(1)), zel_SldStatus::Damaged},
        {"a common-endpoint vector cut off", bytesOf(SlideBuilder().word(0xFE01)), zel_SldStatus::Damaged},
        {"a solid fill cut off", bytesOf(SlideBuilder().word(0xFD00).word(1)), zel_SldStatus::Damaged},
        {"half a word at the end", bytesOf(SlideBuilder().vector(1, 1, 2, 2).byte(0)), zel_SldStatus::Damaged},
        {"a zero high x dot", bytesOf(SlideBuilder(Layout::LittleEndian, 0, 150).end()), zel_SldStatus::Damaged},
        {"a zero high y dot", bytesOf(SlideBuilder(Layout::BigEndian, 200, 0).end()), zel_SldStatus::Damaged},
        {"an aspect ratio that is no number",
         bytesOf(SlideBuilder(Layout::Old, 200, 150, std::numeric_limits<double>::quiet_NaN()).end()),
         zel_SldStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_SldCommandList commands;
        const zel_SldReadResult result = zel_readSlide(c.bytes.data(), c.bytes.size(), settings(), commands);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(commands.empty());
        EXPECT_TRUE(commands.colours.empty() && commands.moves.empty() && commands.drawFromTos.empty());
    }
    // A zoom so large that the drawing window leaves the integers.
    zel_SldReadSettings huge = settings();
    huge.zoom = std::numeric_limits<int>::max();
    zel_SldCommandList commands;
    EXPECT_EQ(read(SlideBuilder(Layout::LittleEndian, 65535, 150).vector(1, 1, 2, 2).end(), commands, huge).status,
              zel_SldStatus::Damaged);
    EXPECT_TRUE(commands.empty());
}

}  // namespace zel_SldFile_test_cpp
