// The CAD simulation: the edits file read line by line (what each edit holds,
// and every refused line with its number), and the program run in an
// installation of its own on a small schematic, its print compared with a
// golden file byte for byte, and its refusals.

#include "cadsim_edits.h"

#include "win_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cadsimtest {
namespace {

using cadsim::Edit;

std::vector<Edit> editsOf(const std::string& text)
{
    std::istringstream in(text);
    return cadsim::readEdits(in);
}

TEST(CadSimEdits, EachEditTakesItsParts)
{
    const std::vector<Edit> edits =
        editsOf("# a comment line\n"
                "\n"
                "block PUMP marker 2 at 10 -0.5 towards 1 0   # after a comment sign the rest goes\n"
                "symbol ZEL-PUMP PUMP\r\n"
                "line ZEL-PIPE\n"
                "insert P-101 ZEL-PUMP at 1.5 2\n"
                "insert V_1 ZEL-VALV at -3 4 scale 2 rotation 90\n"
                "move P-101 to 5 6\n"
                "move P-101 by -1 0\n"
                "erase V_1\n"
                "connect L-1 P-101.2 V_1.1\n");
    ASSERT_EQ(edits.size(), 9u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::Block);
    EXPECT_EQ(edits[0].line, 3);
    EXPECT_EQ(edits[0].name, "PUMP");
    EXPECT_EQ(edits[0].number, 2);
    EXPECT_EQ(edits[0].y, -0.5);
    EXPECT_EQ(edits[0].dx, 1.0);
    EXPECT_EQ(edits[1].kind, Edit::Kind::Symbol);
    EXPECT_EQ(edits[1].type, "ZEL-PUMP");
    EXPECT_EQ(edits[1].block, "PUMP");
    EXPECT_EQ(edits[2].kind, Edit::Kind::Line);
    EXPECT_EQ(edits[3].kind, Edit::Kind::Insert);
    EXPECT_EQ(edits[3].x, 1.5);
    EXPECT_EQ(edits[3].rotation, 0.0);
    EXPECT_EQ(edits[3].scale, 1.0);
    EXPECT_EQ(edits[4].rotation, 90.0);
    EXPECT_EQ(edits[4].scale, 2.0);
    EXPECT_EQ(edits[5].kind, Edit::Kind::MoveTo);
    EXPECT_EQ(edits[6].kind, Edit::Kind::MoveBy);
    EXPECT_EQ(edits[6].x, -1.0);
    EXPECT_EQ(edits[7].kind, Edit::Kind::Erase);
    EXPECT_EQ(edits[8].kind, Edit::Kind::Connect);
    EXPECT_EQ(edits[8].name, "L-1");
    EXPECT_EQ(edits[8].first + "." + edits[8].firstPoint + " " + edits[8].second + "." + edits[8].secondPoint,
              "P-101.2 V_1.1");
    EXPECT_EQ(edits[8].line, 11);
}

TEST(CadSimEdits, TheEditsOfRulesLinesPropertiesAndRunsTakeTheirParts)
{
    const std::vector<Edit> edits = editsOf("connects ZEL-PIPE ZEL-VALV\n"
                                            "draw L-2 from 0 0 to 10 0 to 10 -5.5\n"
                                            "set L-2 BREAKMODE 1\n"
                                            "set project CONNPRUN 1\n"
                                            "break L-2 at 5 0\n"
                                            "combine L-2_2 L-2_3\n"
                                            "combine L-4 L-4\n");
    ASSERT_EQ(edits.size(), 7u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::Connects);
    EXPECT_EQ(edits[0].type + " " + edits[0].other, "ZEL-PIPE ZEL-VALV");
    EXPECT_EQ(edits[1].kind, Edit::Kind::Draw);
    EXPECT_EQ(edits[1].name, "L-2");
    const std::vector<std::pair<double, double>> course{{0, 0}, {10, 0}, {10, -5.5}};
    EXPECT_EQ(edits[1].points, course);
    EXPECT_EQ(edits[2].kind, Edit::Kind::Set);
    EXPECT_EQ(edits[2].name + " " + edits[2].property + " " + edits[2].value, "L-2 BREAKMODE 1");
    EXPECT_EQ(edits[3].name, "project");
    EXPECT_EQ(edits[4].kind, Edit::Kind::Break);
    EXPECT_EQ(edits[4].x, 5.0);
    EXPECT_EQ(edits[4].y, 0.0);
    EXPECT_EQ(edits[5].kind, Edit::Kind::Combine);
    EXPECT_EQ(edits[5].name + " " + edits[5].other, "L-2_2 L-2_3");
    // One object named twice: two lines of its own.
    EXPECT_EQ(edits[6].name + " " + edits[6].other, "L-4 L-4");
    EXPECT_EQ(edits[6].line, 7);
}

TEST(CadSimEdits, DeferralsTakeTheirWord)
{
    const std::vector<Edit> edits = editsOf("defer begin\ndefer end\ndefer flush\n");
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::DeferBegin);
    EXPECT_EQ(edits[1].kind, Edit::Kind::DeferEnd);
    EXPECT_EQ(edits[2].kind, Edit::Kind::DeferFlush);
    EXPECT_EQ(edits[2].line, 3);
}

TEST(CadSimEdits, DrawingEventsTakeTheirWord)
{
    const std::vector<Edit> edits = editsOf("drawing open\ndrawing save\ndrawing close\n");
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::DrawingOpen);
    EXPECT_EQ(edits[1].kind, Edit::Kind::DrawingSave);
    EXPECT_EQ(edits[2].kind, Edit::Kind::DrawingClose);
    EXPECT_EQ(edits[2].line, 3);
}

TEST(CadSimEdits, ThePipingEditsTakeTheirParts)
{
    const std::vector<Edit> edits =
        editsOf("piping PIPING\njoint P-1.2 P-2.1\noverlay CL-1\noverlay CL-1 from 1 5 to 6 8.5\n");
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::Piping);
    EXPECT_EQ(edits[0].name, "PIPING");
    EXPECT_EQ(edits[1].kind, Edit::Kind::Joint);
    EXPECT_EQ(edits[1].first + "." + edits[1].firstPoint + " " + edits[1].second + "." + edits[1].secondPoint,
              "P-1.2 P-2.1");
    EXPECT_EQ(edits[2].kind, Edit::Kind::Overlay);
    EXPECT_EQ(edits[2].name, "CL-1");
    EXPECT_EQ(edits[2].line, 3);
    EXPECT_TRUE(edits[2].points.empty()) << "the whole line";
    EXPECT_EQ(edits[3].kind, Edit::Kind::Overlay);
    EXPECT_EQ(edits[3].name, "CL-1");
    const std::vector<std::pair<double, double>> section{{1, 5}, {6, 8.5}};
    EXPECT_EQ(edits[3].points, section);
    const std::vector<Edit> moved = editsOf("transform CL-1 start to -2 5\ntransform CL-1 end to 6 12\n");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].kind, Edit::Kind::Transform);
    EXPECT_EQ(moved[0].name, "CL-1");
    EXPECT_EQ(moved[0].number, 0);
    EXPECT_EQ(std::make_pair(moved[0].x, moved[0].y), std::make_pair(-2.0, 5.0));
    EXPECT_EQ(moved[1].number, 1);
    EXPECT_EQ(std::make_pair(moved[1].x, moved[1].y), std::make_pair(6.0, 12.0));
}

TEST(CadSimEdits, AMessageTakesItsNameAndTheHostCommandsArguments)
{
    const std::vector<Edit> edits = editsOf("message OpenTree\nmessage ExplorerCmd near 13,1 @1A 0,0;5,5\n");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].kind, Edit::Kind::Message);
    EXPECT_EQ(edits[0].name, "OpenTree");
    EXPECT_TRUE(edits[0].arguments.empty());
    EXPECT_EQ(edits[1].name, "ExplorerCmd");
    EXPECT_EQ(edits[1].arguments, (std::vector<std::string>{"near", "13,1", "@1A", "0,0;5,5"}));
}

TEST(CadSimEdits, ABadLineIsRefusedWithItsNumber)
{
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"explode P-1", "line 2: unknown edit \"explode\""},
        {"insert P-1 ZEL-PUMP at 0", "line 2: expected y"},
        {"insert P-1 ZEL-PUMP 0 0", "line 2: insert needs a name, a type and \"at <x> <y>\""},
        {"insert P-1 ZEL-PUMP at 0 zero", "line 2: expected y, not \"zero\""},
        {"insert P-1 ZEL-PUMP at 0 nan", "line 2: expected y, not \"nan\""},
        {"insert P-1 ZEL-PUMP at 1e309 0", "line 2: expected x, not \"1e309\""},
        {"insert P-1 ZEL-PUMP at 0 0 scale inf", "line 2: expected a scale factor, not \"inf\""},
        {"move P-1 by -inf 0", "line 2: expected x, not \"-inf\""},
        {"draw L-2 from 0 0 to 1e400 0", "line 2: expected x, not \"1e400\""},
        {"insert P-1 ZEL-PUMP at 0 0 scale 0", "line 2: a scale factor must be positive"},
        {"insert P-1 ZEL-PUMP at 0 0 colour 3", "line 2: after the point an insert takes"},
        {"insert P-1 ZEL-PUMP at 0 0 rotation", "line 2: expected an angle in degrees"},
        {"insert P/1 ZEL-PUMP at 0 0", "line 2: expected a name (letters, digits, '-' and '_'), not \"P/1\""},
        {"move P-1 0 0", "line 2: move needs a name and \"to <x> <y>\" or \"by <dx> <dy>\""},
        {"move P-1 to 1 2 3", "line 2: move needs a name and \"to <x> <y>\" or \"by <dx> <dy>\"; \"3\" is too much"},
        {"erase", "line 2: expected a name"},
        {"erase P-1 P-2", "line 2: erase needs a name; \"P-2\" is too much"},
        {"connect L-1 P-1 V-1.1", "line 2: expected <name>.<point>, not \"P-1\""},
        {"connect L-1 P-1.2", "line 2: expected <name>.<point>"},
        {"block PUMP marker 0 at 0 0 towards 1 0", "line 2: a marker number is a whole number from 1 to 99"},
        {"block PUMP marker 1.5 at 0 0 towards 1 0", "line 2: a marker number is a whole number"},
        {"block PUMP marker 1 at 0 0 towards 0 0", "line 2: a marker needs a direction"},
        {"block PUMP marker 1 at 0 0 toward 1 0", "line 2: block needs a name and"},
        {"symbol ZEL-PUMP", "line 2: expected a block name"},
        {"line", "line 2: expected a type"},
        {"defer", "line 2: defer needs \"begin\", \"end\" or \"flush\""},
        {"defer later", "line 2: defer needs \"begin\", \"end\" or \"flush\""},
        {"defer end now", "line 2: defer needs \"begin\", \"end\" or \"flush\"; \"now\" is too much"},
        {"drawing", "line 2: drawing needs \"open\", \"save\" or \"close\""},
        {"drawing print", "line 2: drawing needs \"open\", \"save\" or \"close\""},
        {"drawing save now", "line 2: drawing needs \"open\", \"save\" or \"close\"; \"now\" is too much"},
        {"piping", "line 2: expected a drawing's name"},
        {"piping PIPING DEMO", "line 2: piping needs the name of a drawing of the database; \"DEMO\" is too much"},
        {"joint P-1.2", "line 2: expected <name>.<point>"},
        {"joint P-1 P-2.1", "line 2: expected <name>.<point>, not \"P-1\""},
        {"joint P-1.2 P-2.1 P-3.1", "line 2: joint needs two <name>.<point>; \"P-3.1\" is too much"},
        {"overlay", "line 2: expected the centre line's name"},
        {"overlay CL-1 CL-2", "line 2: overlay needs the name of a centre line [from <x> <y> to <x> <y>]"},
        {"overlay CL-1 from 1 5 to 6", "line 2: expected y"},
        {"overlay CL-1 from 1 5 at 6 8", "line 2: overlay needs the name of a centre line [from <x> <y> to <x> <y>]"},
        {"overlay CL-1 from 1 5 to 6 x", "line 2: expected y, not \"x\""},
        {"transform CL-1 middle to 6 12",
         "line 2: transform needs the name of a centre line, \"start\" or \"end\", and \"to <x> <y>\""},
        {"transform CL-1 end 6 12",
         "line 2: transform needs the name of a centre line, \"start\" or \"end\", and \"to <x> <y>\""},
        {"transform CL-1 end to 6", "line 2: expected y"},
        {"overlay CL-1 from 1 5 to 6 8 9",
         "line 2: overlay needs the name of a centre line [from <x> <y> to <x> <y>]; \"9\" is too much"},
        {"message", "line 2: expected a message name"},
        {"message Open/Tree", "line 2: expected a message name (letters, digits, '-' and '_'), not \"Open/Tree\""},
        {"connects ZEL-PIPE", "line 2: expected a second type"},
        {"connects ZEL-PIPE ZEL-VALV ZEL-PUMP", "line 2: connects needs two types; \"ZEL-PUMP\" is too much"},
        {"draw L-2 from 0 0", "line 2: draw needs the line's name and \"from <x> <y> to <x> <y>\""},
        {"draw L-2 0 0 to 1 0", "line 2: draw needs the line's name and"},
        {"draw L-2 from 0 0 to 1 0 via 2 0", "line 2: draw needs the line's name and"},
        {"draw L-2 from 0 0 to 1 0 to 1", "line 2: expected y"},
        {"draw L-2 from 0 0 to 0 0", "line 2: a line does not run from a point to the same point"},
        {"set L-2 BREAKMODE", "line 2: set needs an object, a type or \"project\", a property and a value"},
        {"set L-2 BREAKMODE 1 2",
         "line 2: set needs an object, a type or \"project\", a property and a value; \"2\" is too much"},
        {"set L-2 BREAK/MODE 1", "line 2: expected a property (letters, digits, '-' and '_'), not \"BREAK/MODE\""},
        {"break L-2 5 0", "line 2: break needs the line's name and \"at <x> <y>\""},
        {"break L-2 at 5", "line 2: expected y"},
        {"break L-2 at 5 0 now", "line 2: break needs the line's name and \"at <x> <y>\"; \"now\" is too much"},
        {"combine L-2", "line 2: expected the second line's name"},
        {"combine L-2 L-3 L-4", "line 2: combine needs the names of two lines; \"L-4\" is too much"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            editsOf(std::string("line ZEL-PIPE\n") + c.line + "\ninsert never read\n");
            ADD_FAILURE() << "not refused";
        } catch (const cadsim::EditError& refused) {
            EXPECT_EQ(refused.line, 2);
            EXPECT_EQ(refused.message().rfind(c.said, 0), 0u) << refused.message();
        }
    }
}

// --- the program --------------------------------------------------------------------------------------------

std::wstring asciiWide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fixture(const char* name)
{
    return std::string(CADSIM_FIXTURES) + "/" + name;
}

class CadSimProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_cadsim_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        s_root = tmpl;
        for (const char* folder : {"db", "prj", "config", "data"})
            std::filesystem::create_directory(s_root + "/" + folder);
        std::ofstream(s_root + "/voskare.ini")
            << "[GLOBAL]\nPRJ_PATH=" << s_root << "/prj\nDEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
        s_environment = {
            L"VOSKARE_INI=" + asciiWide(s_root + "/voskare.ini"), L"VERSANT_DB=" + asciiWide(s_root + "/db"),
            L"VERSANT_DBID=" + asciiWide(s_root + "/db"),         L"XDG_CONFIG_HOME=" + asciiWide(s_root + "/config"),
            L"XDG_DATA_HOME=" + asciiWide(s_root + "/data"),      L"HOME=" + asciiWide(s_root)};
        for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(kept))
                s_environment.push_back(asciiWide(std::string(kept) + "=" + value));
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static std::pair<int, std::string> run(const std::vector<std::string>& args)
    {
        std::vector<std::wstring> argv{asciiWide(VSKR_CADSIM)};
        for (const std::string& a : args)
            argv.push_back(asciiWide(a));
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        options.environment = s_environment;
        win::Process p;
        EXPECT_TRUE(p.Start(argv, options)) << p.StartError();
        if (!p.Wait(240000)) {
            ADD_FAILURE() << "the program did not end";
            p.Kill();
            p.Wait(10000);
        }
        return {p.ExitCode(), p.Output()};
    }
    static std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = s_root + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string s_root;
    static std::vector<std::wstring> s_environment;
};

std::string CadSimProgramTest::s_root;
std::vector<std::wstring> CadSimProgramTest::s_environment;

TEST_F(CadSimProgramTest, TheSchematicsDumpMatchesItsGoldenFile)
{
    const struct {
        std::vector<const char*> edits;  // played one file after the other
        const char* golden;
    } cases[] = {
        {{"schematic_edits.txt"}, "cadsim_schematic.txt"},
        // The connection upkeep after moving and erasing symbols at the ends of connected pipes.
        {{"upkeep_edits.txt"}, "cadsim_upkeep.txt"},
        // A valve placed on a pipe, moved off and placed again, then erased.
        {{"placed_on_line_edits.txt"}, "cadsim_placed_on_line.txt"},
        // Symbols connected marker to marker and through lines, lines drawn through and into symbols.
        {{"connect_symbols_edits.txt"}, "cadsim_connect_symbols.txt"},
        // Runs broken by command with the three break modes, and combined again.
        {{"pipe_breaks_edits.txt"}, "cadsim_pipe_breaks.txt"},
        {{"pipe_breaks_edits.txt", "pipe_combines_edits.txt"}, "cadsim_pipe_combines.txt"},
    };
    for (const auto& c : cases) {
        const std::string goldenPath = std::string(TOOLS_GOLDEN) + "/" + c.golden;
        std::string edits;
        for (const char* name : c.edits)
            edits += readFile(fixture(name));
        const std::string editsPath = c.edits.size() == 1 ? fixture(c.edits[0]) : file("played.txt", edits);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(std::string(c.golden) +
                         (pass == 0 ? ", databases made by the run" : ", databases there already"));
            const auto [status, output] = run({fixture("schematic.json"), editsPath});
            EXPECT_EQ(status, 0) << output;
            const char* update = std::getenv("VOSKARE_UPDATE_GOLDEN");
            if (update && std::string(update) == "1")
                std::ofstream(goldenPath, std::ios::binary) << output;
            EXPECT_EQ(output, readFile(goldenPath));
        }
    }
}

// The upkeep held back by deferrals: the pump moved away from the pipe's end is released from it only once the
// outermost deferral has ended (or a flush ran); the print shows what an open deferral still holds back.
TEST_F(CadSimProgramTest, DeferredUpkeepRunsWhenTheOutermostDeferralEnds)
{
    const std::string schematic = "block PUMP marker 2 at 10 0 towards 1 0\n"
                                  "block VALVE marker 1 at -5 0 towards -1 0\n"
                                  "symbol ZEL-PUMP PUMP\nsymbol ZEL-VALV VALVE\nline ZEL-PIPE\n"
                                  "insert P-101 ZEL-PUMP at 0 0\ninsert V-101 ZEL-VALV at 100 0\n"
                                  "connect L-1 P-101.2 V-101.1\n";
    const std::string joined = "    L-1.1 (15) -- P-101.2 (11)\n    L-1.2 (16) -- V-101.1 (13)\n";
    const std::string released = "    L-1.2 (16) -- V-101.1 (13)\n";
    const struct {
        const char* title;
        const char* edits;
        bool released;
    } cases[] = {
        {"no deferral", "move P-101 by 0 -20\n", true},
        {"a deferral left open", "defer begin\nmove P-101 by 0 -20\n", false},
        {"one deferral ended", "defer begin\nmove P-101 by 0 -20\ndefer end\n", true},
        {"nested, the inner one ended", "defer begin\ndefer begin\nmove P-101 by 0 -20\ndefer end\n", false},
        {"nested, both ended", "defer begin\ndefer begin\nmove P-101 by 0 -20\ndefer end\ndefer end\n", true},
        {"nested and flushed", "defer begin\ndefer begin\nmove P-101 by 0 -20\ndefer flush\n", true},
        {"an end without a begin", "defer end\nmove P-101 by 0 -20\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto [status, output] = run({fixture("schematic.json"), file("deferred.txt", schematic + c.edits)});
        EXPECT_EQ(status, 0) << output;
        const std::string heading = "\nconnections\n  markers\n";
        const std::size_t at = output.find(heading);
        ASSERT_NE(at, std::string::npos) << output;
        const std::size_t from = at + heading.size();
        const std::string markers = output.substr(from, output.find("  points\n", from) - from);
        EXPECT_EQ(markers, c.released ? released : joined);
    }
}

// The drawing events the host reports reach the change tracking through the update manager: with the
// project's drawing edit times switched on, opening the drawing makes its edit record, and saving and closing
// it write the times; the record stays after the close, and a drawing opened again gets a new one.
TEST_F(CadSimProgramTest, TheHostsDrawingEventsMakeTheDrawingEditRecords)
{
    const std::string edits = "block PUMP marker 2 at 10 0 towards 1 0\nsymbol ZEL-PUMP PUMP\n"
                              "insert P-101 ZEL-PUMP at 0 0\n";
    const std::string on = "set project NOTIFICATION_MODE 2\nset project RECORD_DRAWINGEDIT 1\n";
    const std::string edited = "drawing open\nmove P-101 by 0 -20\ndrawing save\ndrawing close\n";
    const std::string record = "  QBR-TREC\n    START_TIME set\n    END_TIME set\n    REVISION = \"\"\n";
    const struct {
        const char* title;
        std::string edits;
        std::string records;  // the print from "drawing records" on; empty: no such section
    } cases[] = {
        {"open, edit, save, close", on + edited, "drawing records\n" + record},
        {"left open: the tool closes it", on + "drawing open\nmove P-101 by 0 -20\n", "drawing records\n" + record},
        {"opened again after the close", on + edited + edited, "drawing records\n" + record + record},
        {"tracking off", "set project RECORD_DRAWINGEDIT 1\n" + edited, "drawing records\n"},
        {"drawing edit times off", "set project NOTIFICATION_MODE 2\n" + edited, "drawing records\n"},
        {"switched on after the drawing opened", "drawing open\n" + on + "drawing save\ndrawing close\n",
         "drawing records\n"},
        {"never opened", on + "move P-101 by 0 -20\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto [status, output] = run({fixture("schematic.json"), file("drawing.txt", edits + c.edits)});
        EXPECT_EQ(status, 0) << output;
        const std::size_t at = output.find("drawing records\n");
        EXPECT_EQ(at == std::string::npos ? std::string() : output.substr(at), c.records) << output;
    }

    const struct {
        const char* edits;
        const char* said;
    } refused[] = {
        {"drawing save\n", "line 4: the drawing is not open"},
        {"drawing open\ndrawing close\ndrawing close\n", "line 6: the drawing is not open"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.edits);
        const auto [status, output] = run({fixture("schematic.json"), file("closed.txt", edits + r.edits)});
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(std::string("closed.txt: ") + r.said), std::string::npos) << output;
    }
}

TEST_F(CadSimProgramTest, WithoutEditsTheDrawingIsPrintedAsItWasRead)
{
    const auto [status, output] = run({fixture("schematic.json")});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.rfind("variables\n", 0), 0u) << output;
    EXPECT_NE(output.find("  2 text \"P&ID 1\" layer \"FRAME\""), std::string::npos) << output;
    EXPECT_NE(output.find("\nconnections\n  markers\n  points\n  structure\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("calls\n"), std::string::npos);

    const auto [logged, withCalls] = run({"-calls", fixture("schematic.json")});
    EXPECT_EQ(logged, 0) << withCalls;
    EXPECT_EQ(withCalls.rfind("calls\nvariables\n", 0), 0u) << withCalls;
}

// The host sends the interpreter its messages as the CAD program does: the commands registered only as
// messages run, the host's explorer answers the explorer command, the windows a command opens come up and
// are closed, and a name the interpreter does not know is told.
TEST_F(CadSimProgramTest, TheHostsMessagesRunTheirCommands)
{
    const std::string schematic = "block PUMP marker 2 at 10 0 towards 1 0\n"
                                  "block VALVE marker 1 at -5 0 towards -1 0\n"
                                  "symbol ZEL-PUMP PUMP\nsymbol ZEL-VALV VALVE\nline ZEL-PIPE\n"
                                  "insert P-101 ZEL-PUMP at 0 0\ninsert V-101 ZEL-VALV at 100 0\n"
                                  "connect L-1 P-101.2 V-101.1\n";
    const struct {
        const char* message;
        std::vector<const char*> printed;  // in this order below the message's line
        std::vector<const char*> notPrinted;
    } cases[] = {
        // The point near the pipe's start snaps to it; one far from every end comes back as given.
        {"message ExplorerCmd near 13,1",
         {"call getWideStringArgument 1", "call getPointArgument 2", "call setExplorerPoint (10,0,0) picked"},
         {}},
        {"message ExplorerCmd far 50,30", {"call setExplorerPoint (50,30,0) picked"}, {}},
        {"message ExplorerCmd", {"call openHostBatch"}, {"setExplorerPoint"}},
        // The explorer asks for its settings: they come up, then the command explores again.
        {"message ExplorerCmd settings 94,2",
         {"call getPointArgument 2", "window \"Explorer settings\" closed", "call getPointArgument 2",
          "call setExplorerPoint (95,0,0) picked"},
         {}},
        {"message DrawingAssCmd", {"window \"Explorer settings\" closed"}, {}},
        // A modal window takes the host's window and locks its interface while it shows, and gives both
        // back when it closes.
        {"message ProjectTreeCmd",
         {"call startHostCommand", "host window disabled, interface locked", "window \"Object tree\" closed",
          "call endHostCommand"},
         {}},
        {"message NonplacedCmd", {"call message No objects to place."}, {}},
        {"message SelectProjectCmd", {"call startHostCommand", "call endHostCommand"}, {"window"}},
        // The graphics update has the host select the drawing's entities (and then reads their owners).
        {"message UpdtGrCmd", {"call startHostCommand", "call selectDrawingEntities", "call endHostCommand"}, {"told"}},
        // The information of the objects at the host's point, and the object dialog of an argument's object,
        // come up through the information program's own information manager.
        {"message ObjectInfoCmd",
         {"call selectAtPoint (0,0,0) 0", "call showObject P-101 1", "window \"test\" closed"},
         {"told"}},
        {"message ObjectDataCmd @10",
         {"call getEntityArgument 1", "call objectOfEntity 16", "window \"ObjectGraphic Edit\" closed"},
         {"told"}},
        {"message ObjectDataCmd", {"call getEntityArgument 1", "call getStringArgument 1"}, {"window"}},
        // The switch starts on: the first message turns it off and says so on the host's command line.
        {"message Switch3DGr", {"call message \n Achtung:  Die 3D - Generierung wurde ausgeschaltet !!!"}, {"told"}},
        // With the information manager as main view the table of the host's selection comes up.
        {"message OpenTable", {"call startHostCommand", "window \"Table\" closed"}, {"told"}},
        {"message NoSuchCmd", {"told Message <NoSuchCmd> not understood!"}, {"call"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto [status, output] =
            run({fixture("schematic.json"), file("messages.txt", schematic + c.message + "\n")});
        ASSERT_EQ(status, 0) << output;
        ASSERT_EQ(output.rfind("messages\n" + std::string(c.message) + "\n", 0), 0u) << output;
        const std::string section = output.substr(0, output.find("\nvariables\n") + 1);
        std::size_t at = 0;
        for (const char* line : c.printed) {
            const std::size_t found = section.find(std::string("  ") + line + "\n", at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << section;
            at = found;
        }
        for (const char* text : c.notPrinted)
            EXPECT_EQ(section.find(text), std::string::npos) << text << "\n" << section;
    }
}

// The object popup of the host's information command (two pumps at the host's point: the popup is the
// first one's, P-101): an entry chosen there runs through the host. The not-placed entry of the object
// hands the host its request with the object's identity; "hand graphics to" has the host's selection (both
// pumps) take the popup object's graphic key: the other pump's symbol (entity 12) is written and
// refreshed in the drawing, the popup object's own (entity 10) is not; a missing entry is told and
// nothing is sent.
TEST_F(CadSimProgramTest, AnEntryOfTheObjectPopupRunsThroughTheHost)
{
    const std::string schematic = "block PUMP marker 2 at 10 0 towards 1 0\nsymbol ZEL-PUMP PUMP\n"
                                  "insert P-101 ZEL-PUMP at 0 0\ninsert P-102 ZEL-PUMP at 0 0\n";
    const struct {
        const char* popup;
        std::vector<const char*> printed;  // in this order below the message's line
        std::vector<const char*> notPrinted;
    } cases[] = {
        {"popup MENU_ACAD_NONPLACED P-101",
         {"call selectAtPoint (0,0,0) 0", "call showObject P-101 1", "menu \"", "P-101\" chosen",
          "call sendCommandText (ZEL_NONPLACED \""},
         {"menu: no entry", "writeEntityAttributes"}},
        {"popup MENU_GRAPHICTO",
         {"call showObject P-101 1", "\" chosen", "call writeEntityAttributes 12", "call refreshEntity 12"},
         {"writeEntityAttributes 10", "refreshEntity 10", "sendCommandText"}},
        {"popup MENU_NO_SUCH_ENTRY", {"menu: no entry \"MENU_NO_SUCH_ENTRY\""}, {"sendCommandText", "writeEntity"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        const auto [status, output] =
            run({fixture("schematic.json"), file("popup.txt", schematic + c.popup + "\nmessage ObjectInfoCmd\n")});
        ASSERT_EQ(status, 0) << output;
        const std::string section = output.substr(0, output.find("\nvariables\n") + 1);
        std::size_t at = 0;
        for (const char* line : c.printed) {
            const std::size_t found = section.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << section;
            at = found;
        }
        for (const char* text : c.notPrinted)
            EXPECT_EQ(section.find(text), std::string::npos) << text << "\n" << section;
    }
}

// With the user's value "INVOKE_OLD_SYNC_DRAWING" = "1" the host's placing command opens the layer's own
// not-placed dialog instead of the main view's; the host's Cancel places nothing.
TEST_F(CadSimProgramTest, TheUsersSwitchMakesThePlacingCommandOpenTheLayersDialog)
{
    const std::string registry = s_root + "/config/voskare/registry.ini";
    std::filesystem::create_directories(s_root + "/config/voskare");
    const std::string edits = "message NonplacedCmd\n";
    const struct {
        const char* registry;  // nothing: no file
        std::vector<const char*> printed;
        std::vector<const char*> notPrinted;
    } cases[] = {
        {nullptr, {"call message No objects to place."}, {"window"}},
        {"[]\nINVOKE_OLD_SYNC_DRAWING=0\n", {"call message No objects to place."}, {"window"}},
        {"[]\nINVOKE_OLD_SYNC_DRAWING=1\n",
         {"window \"Objects not placed in a drawing\" closed"},
         {"No objects to place", "told", "failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registry != nullptr ? c.registry : "no file");
        std::filesystem::remove(registry);
        if (c.registry != nullptr)
            std::ofstream(registry, std::ios::binary) << c.registry;
        const auto [status, output] = run({fixture("schematic.json"), file("placing.txt", edits)});
        std::filesystem::remove(registry);
        ASSERT_EQ(status, 0) << output;
        ASSERT_EQ(output.rfind("messages\nmessage NonplacedCmd\n", 0), 0u) << output;
        const std::string section = output.substr(0, output.find("\nvariables\n") + 1);
        for (const char* line : c.printed)
            EXPECT_NE(section.find(std::string("  ") + line + "\n"), std::string::npos) << line << "\n" << section;
        for (const char* text : c.notPrinted)
            EXPECT_EQ(section.find(text), std::string::npos) << text << "\n" << section;
    }
}

TEST_F(CadSimProgramTest, RefusesWhatItDoesNotTake)
{
    const std::string edits =
        file("edits.txt", "symbol ZEL-PUMP PUMP\n\ninsert P-1 ZEL-PUMP at 0 0\nmove P-2 by 1 1\n");
    const std::string badLine = file("bad_line.txt", "symbol ZEL-PUMP PUMP\ninsert P-1 ZEL-PUMP at 0\n");
    const std::string twice = file("twice.txt", "symbol ZEL-PUMP PUMP\ninsert P-1 ZEL-PUMP at 0 0\n"
                                                "insert P-1 ZEL-PUMP at 5 0\n");
    const std::string noLine = file("no_line.txt", "symbol ZEL-PUMP PUMP\ninsert P-1 ZEL-PUMP at 0 0\n"
                                                   "insert P-2 ZEL-PUMP at 50 0\nconnect L-1 P-1.1 P-2.1\n");
    const std::string runs = "block VALVE marker 1 at -5 0 towards -1 0\nblock VALVE marker 2 at 5 0 towards 1 0\n"
                             "symbol ZEL-VALV VALVE\nline ZEL-PIPE\n"
                             "insert V-1 ZEL-VALV at 0 0\ninsert V-2 ZEL-VALV at 100 0\ninsert V-3 ZEL-VALV at 0 50\n"
                             "connect L-1 V-1.2 V-2.1\nconnect L-2 V-2.2 V-3.1\n";
    const std::string offLine = file("off_line.txt", runs + "break L-1 at 50 1\n");
    const std::string apart = file("apart.txt", runs + "draw L-3 from 0 -20 to 50 -20\ncombine L-1 L-3\n");
    // Lines of different nominal sizes are not combined while the project says so.
    const std::string sizes = file("sizes.txt", runs + "set L-1 DN 100\nset L-2 DN 80\nset project CONNPRUN 1\n"
                                                       "erase V-2\ncombine L-1 L-2\n");
    const std::string noSymbol = file("no_symbol.txt", runs + "move L-1 by 1 1\n");
    const std::string noLines = file("no_lines.txt", runs + "combine V-1 L-1\n");
    const std::string unknown = file("unknown.txt", runs + "set ZEL-PUMP DN 100\n");
    const std::string noDrawType = file("no_draw_type.txt", "draw L-1 from 0 0 to 1 0\n");
    // Edits whose results would not be finite: a symbol whose marker would lie beyond the largest double,
    // symbols moved by or to where the host cannot put them.
    const std::string pump = "block PUMP marker 1 at -10 0 towards -1 0\nblock PUMP marker 2 at 10 0 towards 1 0\n"
                             "symbol ZEL-PUMP PUMP\n";
    const std::string farInsert = file("far_insert.txt", pump + "insert P-1 ZEL-PUMP at 1.7e308 0 scale 1e307\n");
    const std::string farTurn =
        file("far_turn.txt", pump + "insert P-1 ZEL-PUMP at 0 1.2e308 scale 1e307\n"
                                    "insert P-2 ZEL-PUMP at 0 1.2e308 rotation 90 scale 1e307\n");
    const std::string farMove = file("far_move.txt", pump + "insert P-1 ZEL-PUMP at 1e308 0\nmove P-1 by 1e308 0\n");
    const std::string farMoveTo =
        file("far_move_to.txt", pump + "insert P-1 ZEL-PUMP at -1e308 0\nmove P-1 to 1e308 0\n");
    const std::string badDrawing = file("bad.json", "{\"format\": \"voskare-drawing\"}\n");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{}, "the arguments are"},
        {{fixture("schematic.json"), edits, "more"}, "the arguments are"},
        {{"-database"}, "-database needs a name"},
        {{"-database", "-x", fixture("schematic.json")}, "error"},
        {{badDrawing}, "bad.json: "},
        {{s_root + "/missing.json"}, "missing.json"},
        {{fixture("schematic.json"), s_root + "/missing.txt"}, "cannot read"},
        {{fixture("schematic.json"), badLine}, "bad_line.txt: line 2: expected y"},
        {{fixture("schematic.json"), edits}, "edits.txt: line 4: no object P-2"},
        {{fixture("schematic.json"), twice}, "twice.txt: line 3: the name P-1 is taken"},
        {{fixture("schematic.json"), noLine}, "no_line.txt: line 4: no line type"},
        {{fixture("schematic.json"), noDrawType}, "no_draw_type.txt: line 1: no line type"},
        {{fixture("schematic.json"), offLine}, "off_line.txt: line 10: L-1 has no line through the point"},
        {{fixture("schematic.json"), apart}, "apart.txt: line 11: the lines of L-1 and L-3 do not meet end to end"},
        {{fixture("schematic.json"), sizes}, "sizes.txt: line 14: the lines of L-1 and L-2 were not combined"},
        {{fixture("schematic.json"), noSymbol}, "no_symbol.txt: line 10: L-1 has no symbol"},
        {{fixture("schematic.json"), noLines}, "no_lines.txt: line 10: V-1 has no line"},
        {{fixture("schematic.json"), unknown}, "unknown.txt: line 10: no object or type ZEL-PUMP"},
        {{fixture("schematic.json"), farInsert},
         "far_insert.txt: line 4: the marker 2 of P-1 would lie beyond the range of drawing coordinates"},
        {{fixture("schematic.json"), farTurn},
         "far_turn.txt: line 5: the marker 2 of P-2 would lie beyond the range of drawing coordinates"},
        {{fixture("schematic.json"), farMove},
         "far_move.txt: line 5: the host did not move P-1: the result lies beyond the range of drawing coordinates"},
        {{fixture("schematic.json"), farMoveTo}, "far_move_to.txt: line 5: the host did not move P-1: not a valid"},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto& a : c.args)
            label += a + " ";
        SCOPED_TRACE(label);
        const auto [status, output] = run(c.args);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_EQ(output.find("variables\n"), std::string::npos) << "nothing printed after a refusal";
    }
}

}  // namespace
}  // namespace cadsimtest
