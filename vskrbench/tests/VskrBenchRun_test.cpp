// One benchmark run through the dialog, with the tests' own database steps:
// every log line and figure, Bench.csv, the failure paths, and what the run
// stores and restores.

#include "VskrBench_test_support.h"

#include "vc_TokenString.h"

#include <climits>
#include <filesystem>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace benchtest {
namespace {

using namespace std::chrono_literals;

const std::wstring kRule = L"--------------------------------";
const std::string kHeader =
    "Start;Client;DB name;Project name;Object count;Duration (ms);Objects/sec;Size of objects (kB);kB/sec;"
    "MBit/sec;End\r\n";
const std::string kStampA = "2024-03-05 09:07:02";

class RunTest : public BenchWorld {
protected:
    // One single run of the dialog; the log pane as it stood after the run.
    std::wstring runOnce(const std::wstring& db = L"db1", const std::wstring& project = L"P1")
    {
        CVskrBenchDlg dialog;
        std::wstring log;
        script().type(IDC_DBNAME, db).type(IDC_PRJNAME, project).click(IDC_START_SINGLE);
        waitForRunEnd(dialog).then([&] {
            log = textOf(IDC_LOG);
            finalButtons = buttons();
        });
        script().click(IDOK);
        dialog.DoModal();
        return log;
    }

    static std::vector<std::wstring> startLines(const std::wstring& db = L"db1", const std::wstring& project = L"P1")
    {
        return {kRule, L"Benchmark started.", kStamp,
                L"Connection to project '" + project + L"' in database '" + db + L"'..."};
    }

    std::string finalButtons;
};

// The worked figures, an empty project, a run faster than a tick, and a tick
// counter that wraps between the two readings.
TEST_F(RunTest, FiguresInTheLogAndInBenchCsv)
{
    struct Case {
        const char* name;
        std::int32_t count;
        std::uint32_t startTick;
        std::uint32_t endTick;
        std::vector<std::wstring> figures;
        std::string fields;
    };
    const Case cases[] = {
        {"12,000 in 1,500 ms",
         12000,
         0,
         1500,
         {L"Extracted objects: 12000", L"Duration: 1500 msec", L"Objects per second: 8000",
          L"Overall data size: ~1875 kB", L"Transferrate:", L"  ~1250 kB/sec", L"  ~9.77 MBit/sec"},
         "12000;1500;8000;1875;1250;'9.77"},
        {"1,000 in 160 ms",
         1000,
         1000,
         1160,
         {L"Extracted objects: 1000", L"Duration: 160 msec", L"Objects per second: 6250", L"Overall data size: ~156 kB",
          L"Transferrate:", L"  ~976 kB/sec", L"  ~7.63 MBit/sec"},
         "1000;160;6250;156;976;'7.63"},
        {"empty project",
         0,
         5,
         205,
         {L"Extracted objects: 0", L"Duration: 200 msec", L"Objects per second: 0", L"Overall data size: ~0 kB",
          L"Transferrate:", L"  ~0 kB/sec", L"  ~0.00 MBit/sec"},
         "0;200;0;0;0;'0.00"},
        {"0 ms counts as 1 ms",
         100,
         7,
         7,
         {L"Extracted objects: 100", L"Duration: 0 msec", L"Objects per second: 100000", L"Overall data size: ~15 kB",
          L"Transferrate:", L"  ~15625 kB/sec", L"  ~122.07 MBit/sec"},
         "100;0;100000;15;15625;'122.07"},
        {"tick counter wraps",
         2000,
         0xFFFFFF00u,
         0x00000100u,
         {L"Extracted objects: 2000", L"Duration: 512 msec", L"Objects per second: 3906", L"Overall data size: ~312 kB",
          L"Transferrate:", L"  ~610 kB/sec", L"  ~4.77 MBit/sec"},
         "2000;512;3906;312;610;'4.77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.reset();
        ::unlink(dir.file("prj/Bench.csv").c_str());
        steps.count = c.count;
        steps.startTick = c.startTick;
        steps.endTick = c.endTick;

        std::vector<std::wstring> lines = startLines();
        lines.insert(lines.end(), c.figures.begin(), c.figures.end());
        lines.insert(lines.end(), {L"Disconnect from project", L"Benchmark finished.", kStamp, kRule, L""});
        EXPECT_EQ(runOnce(), paneOf(lines));
        EXPECT_EQ(benchCsv(), kHeader + "'" + kStampA + ";host7;db1;P1;" + c.fields + ";'" + kStampA + "\r\n");
        EXPECT_EQ(finalButtons, "110");
    }
}

TEST_F(RunTest, SecondRunAppendsOneLineAndNoSecondHeader)
{
    steps.count = 10;
    steps.endTick = 1000;
    runOnce();
    core.reset();
    runOnce(L"db2", L"P2");
    const std::string line = ";10;1000;10;1;1;'0.01;'" + kStampA + "\r\n";
    EXPECT_EQ(benchCsv(), kHeader + "'" + kStampA + ";host7;db1;P1" + line + "'" + kStampA + ";host7;db2;P2" + line);
}

// No COMPUTERNAME (as on Linux): the Client field is the host name. A ";"
// in a name is not quoted and shifts the fields after it.
TEST_F(RunTest, ResultLineFieldsAreNeitherQuotedNorEscaped)
{
    ScopedEnv noComputer("COMPUTERNAME", std::nullopt);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    ASSERT_NE(host[0], '\0');
    steps.count = 1;
    steps.endTick = 1000;
    runOnce(L"db1", L"Plant;North");
    EXPECT_EQ(benchCsv(),
              kHeader + "'" + kStampA + ";" + host + ";db1;Plant;North;1;1000;1;0;0;'0.00;'" + kStampA + "\r\n");
}

// What goes wrong before the extraction is logged; nothing reaches Bench.csv,
// the names were stored all the same, the buttons come back.
TEST_F(RunTest, FailuresBeforeAndDuringTheExtraction)
{
    struct Case {
        FakeSteps::Outcome outcome;
        std::string error;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> connectReasons = {};
    };
    const std::string longError(300, 'x');
    const Case cases[] = {
        {FakeSteps::Outcome::ConnectFails, "", {L"Failed to connect to database."}},
        // The error manager's texts of the failed connection follow the
        // failure line, every line of them on its own line of the pane.
        {FakeSteps::Outcome::ConnectFails,
         "",
         {L"Failed to connect to database.", L"Database error: no such database  ( ODBASE / 88 )"},
         {L"Database error: no such database  ( ODBASE / 88 )"}},
        {FakeSteps::Outcome::ConnectFails,
         "",
         {L"Failed to connect to database.", L"first", L"second", L"third"},
         {L"first\r\nsecond\n\n", L"third"}},
        {FakeSteps::Outcome::DatabaseError,
         "object not found",
         {L"Failed to get project. Versant Error:", L"object not found"}},
        {FakeSteps::Outcome::DatabaseError,
         longError,
         {L"Failed to get project. Versant Error:", std::wstring(255, L'x')}},
        {FakeSteps::Outcome::UnknownError, "", {L"Failed to get project. Unknown Error."}},
        {FakeSteps::Outcome::NoProject, "", {L"Project does not exist. Disconnect and cancel benchmark."}},
        {FakeSteps::Outcome::ExtractionError,
         "lock conflict",
         {L"Failed to extract objects. Versant Error:", L"lock conflict"}},
        {FakeSteps::Outcome::ExtractionError,
         longError,
         {L"Failed to extract objects. Versant Error:", std::wstring(255, L'x')}},
        {FakeSteps::Outcome::ExtractionUnknown, "", {L"Failed to extract objects. Unknown Error."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines[0].begin(), c.lines[0].end()));
        core.reset();
        vc_Environment::setRegUserVar(L"VSKRBench", L"DBNAME", L"old");
        steps.outcome = c.outcome;
        steps.errorText = c.error;
        steps.connectReasons = c.connectReasons;
        std::vector<std::wstring> lines = startLines(L"wrongdb", L"P9");
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(runOnce(L"wrongdb", L"P9"), paneOf(lines));
        EXPECT_FALSE(benchCsvExists());
        EXPECT_EQ(finalButtons, "110");
        EXPECT_EQ(userValue(L"DBNAME"), L"wrongdb");
        EXPECT_EQ(userValue(L"PRJNAME"), L"P9");
    }
}

TEST_F(RunTest, BenchCsvThatCannotBeWrittenIsReportedInTheLog)
{
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    // A FIFO must neither hold the run until a reader comes nor take the
    // line when one is there: it is no result file.
    int fifoReader = -1;
    const auto fifo = [this] { ASSERT_EQ(::mkfifo(dir.file("prj/Bench.csv").c_str(), 0600), 0); };
    const Case cases[] = {
        {"project folder missing", [this] { ::rmdir(dir.file("prj").c_str()); }},
        {"Bench.csv is a folder", [this] { ::mkdir(dir.file("prj/Bench.csv").c_str(), 0755); }},
        {"Bench.csv is a FIFO nobody reads", fifo},
        {"Bench.csv is a FIFO with a reader",
         [&] {
             fifo();
             fifoReader = ::open(dir.file("prj/Bench.csv").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(fifoReader, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.reset();
        c.breakIt();
        steps.count = 5;
        steps.endTick = 10;
        const std::wstring log = runOnce();
        const std::wstring tail = paneOf(
            {L"Benchmark finished.", kStamp, kRule, L"", L"ATTENTION: failed to write to log file Bench.csv", L""});
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        EXPECT_EQ(finalButtons, "110");
        if (fifoReader >= 0) {
            char byte;
            EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "nothing was written into the FIFO";
            ::close(fifoReader);
            fifoReader = -1;
        }
        std::error_code ec;
        std::filesystem::remove(dir.file("prj/Bench.csv"), ec);
        ::mkdir(dir.file("prj").c_str(), 0755);
    }
}

// Rates that do not fit 32 bits are held at the limit instead of overflowing.
TEST(BenchFigures, RatesBeyondThirtyTwoBitsAreHeldAtTheLimit)
{
    const VskrBenchFigures huge = computeBenchFigures(INT32_MAX, 0);
    EXPECT_EQ(huge.objectsPerSecond, INT32_MAX);
    EXPECT_EQ(huge.kiloBytesTruncated, 335544319);
    EXPECT_EQ(huge.kiloBytesPerSecond, INT32_MAX);
    EXPECT_GT(huge.megaBitsPerSecond, 2.6e9);

    const VskrBenchFigures fits = computeBenchFigures(2000000, 1);
    EXPECT_EQ(fits.objectsPerSecond, 2000000000);
    EXPECT_EQ(computeBenchFigures(3000000, 1).objectsPerSecond, INT32_MAX);
}

TEST(BenchObjectSpec, SpecNamesTheLinkKindsAndTheTypeCodes)
{
    const vc_TokenString spec(benchmarkObjectSpecText(), vc_String(L";"));
    ASSERT_EQ(spec.wordNumber(), 5);
    EXPECT_EQ(spec.word(0), vc_String(L"Everything"));
    EXPECT_EQ(spec.word(1), vc_String(L"SUB"));
    EXPECT_EQ(spec.word(2), vc_String(L"PROJECT,STRUCTURE,COMPOSITE"));
    EXPECT_EQ(spec.word(3), vc_String(L""));

    const vc_TokenString codes(spec.word(4), vc_String(L","));
    ASSERT_EQ(codes.wordNumber(), 149);
    EXPECT_EQ(codes.word(0), vc_String(L"ZEL-ACAB"));
    EXPECT_EQ(codes.word(21), vc_String(L"ZEL-PC"));
    EXPECT_EQ(codes.word(148), vc_String(L"QBR-SSUP"));
    std::set<std::wstring> seen;
    for (int i = 0; i < codes.wordNumber(); ++i) {
        const std::wstring code = codes.word(i).wstr();
        EXPECT_TRUE(seen.insert(code).second) << "repeated: " << std::string(code.begin(), code.end());
        ASSERT_GE(code.size(), 6u);
        EXPECT_EQ(code[3], L'-');
        if (code != L"ZEL-PC") {
            EXPECT_EQ(code.size(), 8u) << std::string(code.begin(), code.end());
        }
    }
}

}  // namespace
}  // namespace benchtest
