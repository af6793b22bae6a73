// The CAD simulation on the demo's pipeline: a demo made as scripts/run-info
// makes it (the demo generator, then vskr_infodemo), and vskr_cadsim run as a
// program on the drawing the demo drew, generating the flanged joint between
// the two pipes and overlaying the centre line, with what they made; the
// piping edits' refusals.

#include "win_process.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace cadsimpipingtest {
namespace {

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

// The print with the object identifiers the dump shows as they are (those of the hidden copies a run keeps
// as templates) left out: identifiers differ from run to run.
std::string withoutIdentifiers(const std::string& print)
{
    static const std::regex identifier("\"data:LOID\" = \"[0-9.]+\"");
    return std::regex_replace(print, identifier, "\"data:LOID\" = \"...\"");
}

class CadSimPipingTest : public ::testing::Test {
protected:
    // One demo for the suite, made by the programs that make it for a user.
    static void SetUpTestSuite()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vskr_cadsim_piping_XXXXXX").string();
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
        const auto [made, madeSaid] = run(VSKR_DEMODB, {"-objects", "10", "demo.prj", "Demo"});
        ASSERT_EQ(made, 0) << madeSaid;
        const auto [filed, filedSaid] = run(VSKR_INFODEMO, {"demo.prj"});
        ASSERT_EQ(filed, 0) << filedSaid;
        s_firstDemoRun = filedSaid;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        std::filesystem::remove_all(s_root, ec);
    }

    static std::pair<int, std::string> run(const char* program, const std::vector<std::string>& args)
    {
        std::vector<std::wstring> argv{asciiWide(program)};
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
    // vskr_cadsim on the demo's drawing with the edits.
    static std::pair<int, std::string> cadsim(const std::string& editsPath)
    {
        return run(VSKR_CADSIM, {"-database", "demo.prj", drawingFile(), editsPath});
    }
    static std::string drawingFile() { return s_root + "/prj/demo.prj-piping.json"; }
    static std::string demoEdits() { return CADSIM_DEMO_EDITS; }
    static std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = s_root + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string s_root;
    static std::vector<std::wstring> s_environment;
    static std::string s_firstDemoRun;
};

std::string CadSimPipingTest::s_root;
std::vector<std::wstring> CadSimPipingTest::s_environment;
std::string CadSimPipingTest::s_firstDemoRun;

// The demo maker draws the pipeline once: its drawing file is there, and a second run leaves the project
// (and its catalogue) as it is.
TEST_F(CadSimPipingTest, TheDemoMakerDrawsThePipelineOnce)
{
    EXPECT_NE(s_firstDemoRun.find("drew the pipeline DEMO-PL"), std::string::npos) << s_firstDemoRun;
    EXPECT_NE(s_firstDemoRun.find("6 part types defined, 5 articles of PS-10 in the catalogue"), std::string::npos)
        << s_firstDemoRun;
    const std::string drawing = readFile(drawingFile());
    EXPECT_NE(drawing.find("\"ZEL-3DCL\""), std::string::npos) << "the centre line is drawn";
    EXPECT_NE(drawing.find("\"block\": \"PIPE\""), std::string::npos) << "the pipes are drawn";
    const auto [again, said] = run(VSKR_INFODEMO, {"demo.prj"});
    EXPECT_EQ(again, 0) << said;
    EXPECT_EQ(said.find("drew the pipeline"), std::string::npos) << said;
    EXPECT_EQ(readFile(drawingFile()), drawing);
}

// A demo maker that cannot write the drawing file says so and ends with a failure, and takes back what it made
// of the pipeline: once the file can be written, the next run draws the whole pipeline.
TEST_F(CadSimPipingTest, ADemoMakerThatCannotWriteTheDrawingLeavesNoHalfMadePipeline)
{
    const auto [made, madeSaid] = run(VSKR_DEMODB, {"-objects", "10", "other.prj", "Other"});
    ASSERT_EQ(made, 0) << madeSaid;
    const std::string blocked = s_root + "/prj/other.prj-piping.json";
    std::filesystem::create_directories(blocked + "/in-the-way");
    const auto [failed, failedSaid] = run(VSKR_INFODEMO, {"other.prj"});
    EXPECT_EQ(failed, 1) << failedSaid;
    EXPECT_NE(failedSaid.find("other.prj-piping.json"), std::string::npos) << failedSaid;
    std::filesystem::remove_all(blocked);

    const auto [drawn, drawnSaid] = run(VSKR_INFODEMO, {"other.prj"});
    EXPECT_EQ(drawn, 0) << drawnSaid;
    EXPECT_NE(drawnSaid.find("drew the pipeline DEMO-PL"), std::string::npos) << drawnSaid;
    EXPECT_NE(readFile(blocked).find("\"ZEL-3DCL\""), std::string::npos);
}

// vskr_menudump -user with the demo's user (the process's account, which the demo maker records with an
// engineer's rights): the project's entries the program greys for that user show greyed, and the same
// entries are enabled for the administrator's login of a run without -user.
TEST_F(CadSimPipingTest, TheMenuDumpGreysWhatTheProgramGreysForTheDemosUser)
{
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const auto [asUser, userSaid] =
        run(VSKR_MENUDUMP, {"-user", account->pw_name, "-type", "Project", "demo.prj", "Demo"});
    ASSERT_EQ(asUser, 0) << userSaid;
    const auto [asAdministrator, administratorSaid] = run(VSKR_MENUDUMP, {"-type", "Project", "demo.prj", "Demo"});
    ASSERT_EQ(asAdministrator, 0) << administratorSaid;
    for (const char* entry : {"MENU_ADDUSER", "  MENU_CHECK_STAT"}) {
        EXPECT_NE(userSaid.find(std::string("\n") + entry + " (greyed)\n"), std::string::npos) << entry << "\n"
                                                                                               << userSaid;
        EXPECT_NE(administratorSaid.find(std::string("\n") + entry + "\n"), std::string::npos) << entry << "\n"
                                                                                               << administratorSaid;
    }
    // What the engineer may do stays enabled.
    EXPECT_NE(userSaid.find("\nMENU_ADDDOCUGROUP\n"), std::string::npos) << userSaid;
}

// The joint between the facing ends of the two pipes gets two flanges, the gasket between their faces and
// the bolt object; the centre line gets its bend at the corner and a straight pipe on each leg. The made
// flanges stand between the pipes, turned to face each other, connected to the pipe ends and to each other.
// Nothing the edits make is stored: a second run prints the same.
TEST_F(CadSimPipingTest, TheDemoPipelinesJointAndOverlayMakeTheirParts)
{
    const auto [status, output] = cadsim(demoEdits());
    ASSERT_EQ(status, 0) << output;
    // The bolt object stands for the eight bolts of the flange faces, its length worked out from the two hole
    // depths, the gasket and the nut and washers.
    const std::size_t begin = output.find("piping\n");
    const std::size_t end = output.find("variables\n");
    ASSERT_EQ(begin, 0u) << output;
    ASSERT_NE(end, std::string::npos) << output;
    EXPECT_EQ(
        output.substr(begin, end - begin),
        "piping\n"
        "  joint P-1.2 P-2.1: made 2 ZEL-PFLG (WN-100), 1 ZEL-PGSK (GSK-100), 1 ZEL-PSCR (BOLT-M16); drew 6 entities\n"
        "    ZEL-PFLG WN-100 DN=100\n"
        "    ZEL-PFLG WN-100 DN=100\n"
        "    ZEL-PGSK GSK-100 DN=100 THICKNESS=0.003\n"
        "    ZEL-PSCR BOLT-M16 SCREW_TYPE=M16 SCREW_LENGTH=0.07000000000000000666 QUANTITY=8 QUANTITY_NUT=8 "
        "QUANTITY_WASHER=16\n"
        "  overlay CL-1: made 1 ZEL-PELB (ELB-100-90.0), 2 ZEL-PIPE (PIPE-100); drew 9 entities\n"
        "    ZEL-PELB ELB-100-90.0 DN=100\n"
        "    ZEL-PIPE PIPE-100 DN=100\n"
        "    ZEL-PIPE PIPE-100 DN=100\n");
    // The flanges between x = 1.8 and 2.0 (a flange is 0.1 long; the gasket has no graphic), the elbow at the
    // corner (5.85, 5) and the second leg's pipe turned up along it.
    for (
        const char* drawn :
        {"block \"FLANGE\" layer \"ZEL-PFLG_2D\" at (1.9500, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 180.0000",
         "block \"FLANGE\" layer \"ZEL-PFLG_2D\" at (1.8500, 0.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 0.0000",
         "block \"ELBOW\" layer \"ZEL-PELB_2D\" at (5.8500, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 0.0000\n",
         "block \"PIPE\" layer \"ZEL-PIPE_2D\" at (6.0000, 5.1500, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation 90.0000"})
        EXPECT_NE(output.find(drawn), std::string::npos) << drawn << "\n" << output;
    for (const char* connected :
         {"    P-1.2 (E3) -- Pipe flange_3.1 (EE)\n", "    P-2.1 (E5) -- Pipe flange_2.1 (EB)\n",
          "    Pipe flange_2.2 (EC) -- Pipe flange_3.2 (EF)\n"})
        EXPECT_NE(output.find(connected), std::string::npos) << connected << "\n" << output;

    const auto [again, repeated] = cadsim(demoEdits());
    EXPECT_EQ(again, 0) << repeated;
    EXPECT_EQ(withoutIdentifiers(repeated), withoutIdentifiers(output));
}

// As the user overlays a stretch of the centre line picked by two points: along the first leg only a pipe
// from the first point (the whole line's starts at 0); across the corner the bend as well; with a point off
// the line no stretch, so nothing is made.
TEST_F(CadSimPipingTest, ASectionOfTheCentreLineGetsTheBendsAndPipesOfThatStretch)
{
    std::string blocks;
    {
        std::istringstream edits(readFile(demoEdits()));
        for (std::string line; std::getline(edits, line);)
            if (line.rfind("block ", 0) == 0)
                blocks += line + "\n";
    }
    const struct {
        const char* name;
        const char* section;
        const char* made;
        std::vector<const char*> drawn;
    } cases[] = {
        {"first_leg.txt",
         "from 1 5 to 5 5",
         "  overlay CL-1 from 1 5 to 5 5: made 1 ZEL-PIPE (PIPE-100); drew 3 entities\n"
         "    ZEL-PIPE PIPE-100 DN=100\n",
         {"block \"PIPE\" layer \"ZEL-PIPE_2D\" at (1.0000, 5.0000, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
          "0.0000"}},
        {"corner.txt",
         "from 1 5 to 6 8",
         "  overlay CL-1 from 1 5 to 6 8: made 1 ZEL-PELB (ELB-100-90.0), 2 ZEL-PIPE (PIPE-100); drew 9 entities\n"
         "    ZEL-PELB ELB-100-90.0 DN=100\n"
         "    ZEL-PIPE PIPE-100 DN=100\n"
         "    ZEL-PIPE PIPE-100 DN=100\n",
         {"block \"ELBOW\" layer \"ZEL-PELB_2D\" at (5.8500, 5.0000, 0.0000)",
          "block \"PIPE\" layer \"ZEL-PIPE_2D\" at (1.0000, 5.0000, 0.0000)",
          "block \"PIPE\" layer \"ZEL-PIPE_2D\" at (6.0000, 5.1500, 0.0000) scale (1.0000, 1.0000, 1.0000) rotation "
          "90.0000"}},
        {"off_the_line.txt", "from 1 6 to 5 5", "  overlay CL-1 from 1 6 to 5 5: made nothing; drew 0 entities\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, output] =
            cadsim(file(c.name, blocks + "piping PIPING\noverlay CL-1 " + std::string(c.section) + "\n"));
        ASSERT_EQ(status, 0) << output;
        const std::size_t end = output.find("variables\n");
        ASSERT_NE(end, std::string::npos) << output;
        EXPECT_EQ(output.substr(0, end), "piping\n" + std::string(c.made));
        for (const char* drawn : c.drawn)
            EXPECT_NE(output.find(drawn), std::string::npos) << drawn << "\n" << output;
        EXPECT_EQ(output.find("block \"PIPE\" layer \"ZEL-PIPE_2D\" at (0.0000, 5.0000"), std::string::npos)
            << "no pipe before the first point\n"
            << output;
    }
}

// As the user drags the start of the overlaid centre line in the host and has the overlay follow: the parts at
// the first two vertices are placed anew (the bend where it was, as its vertex stayed) and the pieces of both
// segments are fitted to the new course, as the host's call log shows; a line that was never overlaid has no
// parts to move.
TEST_F(CadSimPipingTest, AMovedEndOfAnOverlaidLineTakesItsPartsAlong)
{
    std::string blocks;
    {
        std::istringstream edits(readFile(demoEdits()));
        for (std::string line; std::getline(edits, line);)
            if (line.rfind("block ", 0) == 0)
                blocks += line + "\n";
    }
    const std::string path =
        file("transform.txt", blocks + "piping PIPING\noverlay CL-1\ntransform CL-1 start to -2 5\n");
    const auto [status, output] = run(VSKR_CADSIM, {"-calls", "-database", "demo.prj", drawingFile(), path});
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("  transform CL-1 start to -2 5: made nothing; drew 0 entities\n"), std::string::npos)
        << output;
    const std::size_t moved = output.find("moveLineEnd ");
    ASSERT_NE(moved, std::string::npos) << output;
    const std::string after = output.substr(moved);
    EXPECT_TRUE(std::regex_search(after, std::regex("\ntransformEntity [0-9A-F]+ \\(5\\.85,5,0\\)")))
        << "the bend placed anew at its vertex\n"
        << after;
    EXPECT_TRUE(std::regex_search(
        after, std::regex("\nsetStartPoint [0-9A-F]+ \\(-2,5,0\\)\nsetEndPoint [0-9A-F]+ \\(6,5,0\\)\n")))
        << "the first leg's pipe fitted to the new start\n"
        << after;
    EXPECT_TRUE(std::regex_search(
        after, std::regex("\nsetStartPoint [0-9A-F]+ \\(6,5,0\\)\nsetEndPoint [0-9A-F]+ \\(6,10,0\\)\n")))
        << "the second leg's pipe fitted again\n"
        << after;

    const auto [refused, said] =
        cadsim(file("never_overlaid.txt", blocks + "piping PIPING\ntransform CL-1 end to 6 12\n"));
    EXPECT_NE(refused, 0) << said;
    EXPECT_NE(said.find("never_overlaid.txt: line 8: the overlay of CL-1 was not moved"), std::string::npos) << said;
}

TEST_F(CadSimPipingTest, RefusesPipingEditsItCannotPlay)
{
    const std::string blocks =
        "block FLANGE marker 1 at -0.05 0 towards -1 0\nblock FLANGE marker 2 at 0.05 0 towards 1 0\n";
    const struct {
        const char* name;
        std::string edits;
        const char* said;
    } cases[] = {
        {"no_drawing.txt", "piping NOPE\n", "no_drawing.txt: line 1: no drawing NOPE in the database demo.prj"},
        {"twice.txt", "piping PIPING\npiping PIPING\n",
         "twice.txt: line 2: the edits work in the drawing PIPING already"},
        {"before_piping.txt", "joint P-1.2 P-2.1\n", "before_piping.txt: line 1: no object P-1"},
        {"no_marker.txt", blocks + "piping PIPING\njoint P-1.2 P-2.9\n", "no_marker.txt: line 4: P-2 has no marker 9"},
        {"line_joint.txt", "piping PIPING\njoint CL-1.1 P-1.1\n", "line_joint.txt: line 2: CL-1 has no symbol"},
        {"pipe_overlay.txt", "piping PIPING\noverlay P-1\n", "pipe_overlay.txt: line 2: P-1 has no line"},
        {"half_section.txt", "piping PIPING\noverlay CL-1 from 1 5\n",
         "half_section.txt: line 2: overlay needs the name of a centre line [from <x> <y> to <x> <y>]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, output] = cadsim(file(c.name, c.edits));
        EXPECT_NE(status, 0) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace cadsimpipingtest
