// The PDV-A runs over a stored project with a fake command file: the files
// the structure run sends, the state written back from the state line, the
// refresh property, the filter, the project the other runs add, and the
// runs that end early (no objects, no command file, a command file that
// dies or answers nothing). And the walk of major chains over shared
// structures.

#include "pdva_test_world.h"

#include "hostile_result_values.h"

#include "ow_GlobalContext.h"
#include "zel_EventListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pdvatest {
namespace pdva_runs_test_cpp {

const char kStructure[] = "MENU_SAP_CMD_PDVACMD1";
const char kProject[] = "MENU_SAP_CMD_PDVACMD2";
const char kObjects[] = "MENU_SAP_CMD_PDVAOBJ";

class PdvaRunsTest : public PdvaTest {
protected:
    void SetUp() override
    {
        PdvaTest::SetUp();
        commandFile("cmd1.par", "OBJTYPE=ZEL-PLNT;ZEL-PIPE\r\nREFRESHFIELD=PDVA_SENT:1\r\n"
                                "FIELDS_TYPE=ZEL-PIPE;WEIGHT;TEXT\r\n");
        commandFile("cmd2.par", "OBJTYPE=Project;ZEL-PIPE\r\nREFRESHFIELD=PDVA_SENT\r\nFILTER=MEDIUM:EQUAL:steam\r\n");
        commandFile("cmd3.par", "OBJTYPE=ZEL-PIPE\r\nREFRESHFIELD=PDVA_SENT\r\nFILTER=MEDIUM:EQUAL:water\r\n");
    }
    // A command's file: its own lines and the exchange files all runs share.
    void commandFile(const std::string& name, const std::string& lines)
    {
        pdva(name, "INTERFACETYPE=PDV-A\r\nFIELDS=LOID;TEXT;LENGTH;UNIT\r\nCAEFILE=request.txt\r\n"
                   "SAPFILE=result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\n"
                   "DEFAULTFILE=default.txt\r\n" +
                       lines);
    }
    std::string args() const { return readFile(dir.file("args.txt")); }
    std::string expectedArgs() const
    {
        return "[" + script() + "]\n[" + pdvaPath(kPrefix + "request.txt") + "]\n[" + pdvaPath(kPrefix + "result.txt") +
               "]\n";
    }
    std::vector<std::string> values(const char* name) const
    {
        return {value(PL, name), value(P1, name), value(P2, name), value(E, name)};
    }
    std::vector<std::string> events(std::initializer_list<std::string> middle, const char* last = "WAIT_READY") const
    {
        std::vector<std::string> all = {"begin " + wait("WAIT_START_ERP_INTERFACE"),
                                        "0 " + wait("WAIT_START_ERP_INTERFACE")};
        all.insert(all.end(), middle.begin(), middle.end());
        all.push_back("end " + wait(last));
        return all;
    }
    std::vector<std::string> readSteps() const
    {
        return {"8 " + wait("WAIT_READ_FROM_ERP"), "9 " + wait("WAIT_READ_FROM_ERP")};
    }
};

TEST_F(PdvaRunsTest, TheStructureRunSendsObjectsAndMajorsAndWritesTheStateBack)
{
    answer("result.txt", "PDV-A\r\nanswer\r\nERFOLGREICH_IMPORTIERT;imported\r\n");
    set(P1, "DESCRIPTION", L"Feed line");
    // P1 twice: sent once; PL comes as P1's major.
    ASSERT_TRUE(run(kStructure, list({P1, P2, P1})));

    EXPECT_EQ(args(), expectedArgs());
    EXPECT_EQ(withMarks(runFile("request.txt")), golden("pdva_request_control.txt"));
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), golden("pdva_request_list.txt"));
    EXPECT_EQ(withMarks(runFile("ZEL-PLNT.dat")), golden("pdva_run_ZEL-PLNT.dat"));
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), golden("pdva_run_ZEL-PIPE.dat"));
    EXPECT_EQ(withMarks(runFile("STRUKTUR.dat")), golden("pdva_request_STRUKTUR.dat"));
    EXPECT_EQ(withMarks(runFile("LINKS.dat")), golden("pdva_request_LINKS.dat"));

    // Without a fourth line the answer is the run's own list: the values
    // sent come back, each object with the state of the answer.
    EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"ERFOLGREICH_IMPORTIERT", "ERFOLGREICH_IMPORTIERT",
                                                              "ERFOLGREICH_IMPORTIERT", "old"}));
    EXPECT_EQ(values("DESCRIPTION"), (std::vector<std::string>{"Water plant", "Feed line", "Return line", ""}));
    EXPECT_EQ(values("PDVA_SENT"), (std::vector<std::string>{"1", "1", "1", "0"}));
    EXPECT_EQ(recorder.events, events({readSteps()[0], readSteps()[1]}));
}

TEST_F(PdvaRunsTest, AnswersInDataFilesOfTheirOwnGoBackIntoTheObjects)
{
    answer("result.txt", "PDV-A\r\nanswer\r\nERFOLGREICH_GELESEN;read\r\nanswer.lst\r\n");
    answer("answer.lst", "answer.dat\r\n");
    answer("answer.dat", "LOID;TEXT;PDVA_STATE\r\n<P1>;New text;\r\n<P2>;Other text;REJECTED\r\n");
    set(P2, "MEDIUM", L"water");
    vc_Collection<zel_PropertyObject>& objects = list({P1, P2, P1});
    ASSERT_TRUE(run(kObjects, objects));
    // The project was added to the caller's list, but its type is not sent.
    ASSERT_EQ(objects.count(), 4u);
    EXPECT_EQ(objects.at(3), project);
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), kPrefix + "ZEL-PIPE.dat\r\n");
    // The object run sends an object as often as it is given.
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), "LOID;TEXT;LENGTH;LENGTH_NAME_UNIT\r\n<P1>;Feed line;1500;mm\r\n"
                                                  "<P2>;Return line;2250;mm\r\n<P1>;Feed line;1500;mm\r\n");
    EXPECT_EQ(values("DESCRIPTION"), (std::vector<std::string>{"Water plant", "New text", "Other text", ""}));
    EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"old", "ERFOLGREICH_GELESEN", "REJECTED", "old"}));
    // The refresh property of the objects sent is reset.
    EXPECT_EQ(values("PDVA_SENT"), (std::vector<std::string>{"0", "", "", "0"}));
}

TEST_F(PdvaRunsTest, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    answer("result.txt", "PDV-A\r\nanswer\r\nERFOLGREICH_GELESEN;read\r\nanswer.lst\r\n");
    answer("answer.lst", "answer.dat\r\n");
    for (const char* other : {"MEDIUM", "PDVA_STATE"}) {
        for (const hostile::Cell& c : hostile::cells(other)) {
            SCOPED_TRACE(c.cell);
            set(P1, "DESCRIPTION", L"before");
            set(P1, "MEDIUM", L"water");
            set(P1, "PDVA_STATE", L"old");
            answer("answer.dat", "LOID;TEXT\r\n<P1>;" + c.cell + "\r\n");
            ASSERT_TRUE(run(kObjects, list({P1, E})));
            EXPECT_EQ(value(P1, "DESCRIPTION"), c.stored);
            EXPECT_EQ(value(P1, "MEDIUM"), "water");
            // The state the answer gives, the object naming none of its own.
            EXPECT_EQ(value(P1, "PDVA_STATE"), "ERFOLGREICH_GELESEN");
        }
    }
}

TEST_F(PdvaRunsTest, TheProjectRunSendsTheProjectWhenItsTypeIsListed)
{
    answer("result.txt", "a\r\nb\r\nERFOLGREICH_GELESEN\r\n");
    set(P1, "MEDIUM", L"steam");
    vc_Collection<zel_PropertyObject>& objects = list({P1, P2});
    ASSERT_TRUE(run(kProject, objects));
    EXPECT_EQ(objects.count(), 3u);
    EXPECT_EQ(runFile("Dateilist.lst"), kPrefix + "Project.dat\r\n" + kPrefix + "ZEL-PIPE.dat\r\n");
    EXPECT_EQ(withMarks(runFile("Project.dat")), "LOID;TEXT;LENGTH;LENGTH_NAME_UNIT\r\n<PRJ>;;;\r\n");
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), "LOID;TEXT;LENGTH;LENGTH_NAME_UNIT\r\n<P1>;Feed line;1500;mm\r\n");
    EXPECT_EQ(value(project, "PDVA_SENT"), "");
    EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"old", "ERFOLGREICH_GELESEN", "old", "old"}));
}

TEST_F(PdvaRunsTest, WithoutTypesTheObjectRunSendsNoDataButTakesTheAnswer)
{
    commandFile("cmd3.par", "REFRESHFIELD=\r\n");
    answer("result.txt", "a\r\nb\r\nERFOLGREICH_GELESEN\r\nanswer.lst\r\n");
    answer("answer.lst", "answer.dat\r\n");
    answer("answer.dat", "LOID;TEXT\r\n<P1>;Drain\r\n");
    ASSERT_TRUE(run(kObjects, list({P1, E})));
    EXPECT_EQ(args(), expectedArgs());
    EXPECT_EQ(withMarks(runFile("request.txt")), golden("pdva_request_control.txt"));
    EXPECT_EQ(runFile("Dateilist.lst"), "");
    EXPECT_EQ(value(P1, "DESCRIPTION"), "Drain");
    EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"old", "ERFOLGREICH_GELESEN", "old", "old"}));
    EXPECT_EQ(values("PDVA_SENT"), (std::vector<std::string>{"0", "0", "0", "0"}));
}

TEST_F(PdvaRunsTest, ACommandFileThatAnswersNothingChangesNothingAndSaysWhy)
{
    struct Case {
        const char* what;
        bool dies;
    };
    for (const Case& c : {Case{"the command file dies", true}, Case{"it ends without an answer", false}}) {
        recorder.events.clear();
        fs::remove(dir.file("args.txt"));
        if (c.dies)
            writeFile(dir.file("die"), "");
        else
            fs::remove(dir.file("die"));
        EXPECT_FALSE(run(kStructure, list({P1, P2}))) << c.what;
        EXPECT_EQ(fs::exists(dir.file("args.txt")), !c.dies) << c.what;
        // The result file stays as the run made it: empty, an empty state.
        EXPECT_EQ(runFile("result.txt"), "") << c.what;
        EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"old", "old", "old", "old"})) << c.what;
        EXPECT_EQ(values("PDVA_SENT"), (std::vector<std::string>{"0", "0", "0", "0"})) << c.what;
        EXPECT_EQ(recorder.events, events({"8 " + wait("WAIT_READ_FROM_ERP"), "message " + lang("\n")})) << c.what;
    }
}

// An outside system's listener hears that the answer was read, once, before
// it goes into the objects; a run that reads no answer tells it nothing.
TEST_F(PdvaRunsTest, TheListenerHearsOfTheAnswerBeforeItIsWrittenBack)
{
    struct Listener : zel_EventListener {
        bool isInterfaceObject(zel_PropertyObject*) override { return false; }
        void exchangeResultsRead() override { seen.push_back(PdvaTest::value(object, "PDVA_STATE")); }
        zel_PropertyObject* object = nullptr;
        std::vector<std::string> seen;
    } listener;
    listener.object = P1;
    ow_GlobalContext::instance().setEventListener(&listener);

    writeFile(dir.file("die"), "");
    EXPECT_FALSE(run(kStructure, list({P1})));
    EXPECT_TRUE(listener.seen.empty()) << "no answer read";

    fs::remove(dir.file("die"));
    answer("result.txt", "PDV-A\r\nanswer\r\nERFOLGREICH_IMPORTIERT;imported\r\n");
    EXPECT_TRUE(run(kStructure, list({P1})));
    ow_GlobalContext::instance().setEventListener(nullptr);
    EXPECT_EQ(listener.seen, std::vector<std::string>{"old"});
    EXPECT_EQ(value(P1, "PDVA_STATE"), "ERFOLGREICH_IMPORTIERT");
}

// A command file that has not ended within BRIDGE_WAIT_TIME, or whose wait the user cancels, is ended
// with what it started; the run fails and says why, and the answer it already left is not read.
TEST_F(PdvaRunsTest, ACommandFileThatRunsTooLongOrIsCancelledIsEndedAndItsAnswerNotRead)
{
    struct Case {
        const char* what;
        std::string settings;
        bool cancel;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"past the limit", "BRIDGE_WAIT_TIME=200\n", false, "INFO_ERP_BRIDGE_TIMEOUT"},
        {"cancelled", "", true, "INFO_ERP_BRIDGE_CANCELLED"},
    };
    answer("result.txt", "PDV-A\r\nanswer\r\nERFOLGREICH_IMPORTIERT;imported\r\n");
    writeFile(dir.file("linger"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moreSettings = c.settings;
        rewriteIni("");
        recorder.events.clear();
        recorder.cancel = c.cancel;

        const auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(run(kStructure, list({P1, P2})));
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_LT(tookMs, 5000) << "the command file was awaited to its end";

        EXPECT_EQ(args(), expectedArgs()) << "the command file ran";
        EXPECT_NE(runFile("result.txt").find("ERFOLGREICH_IMPORTIERT"), std::string::npos) << "it had answered";
        EXPECT_EQ(values("PDVA_STATE"), (std::vector<std::string>{"old", "old", "old", "old"}));
        EXPECT_EQ(values("PDVA_SENT"), (std::vector<std::string>{"0", "0", "0", "0"}));
        EXPECT_EQ(recorder.events,
                  (std::vector<std::string>{"begin " + wait("WAIT_START_ERP_INTERFACE"),
                                            "0 " + wait("WAIT_START_ERP_INTERFACE"), "end " + wait("WAIT_READY"),
                                            "message " + lang(c.message)}));
    }
}

TEST_F(PdvaRunsTest, ACommandFileThatCannotBeStartedIsNamedInTheMessage)
{
    struct Case {
        const char* what;
        std::string commandFile;  // the entry PDVA_COMMAND_FILE
        std::string settings;
        std::string shown;  // the program and script shown
    };
    const Case cases[] = {
        {"no such script", dir.file("missing.cmd"), "", "/bin/sh " + dir.file("missing.cmd")},
        // The fake script lies in the test folder, not in the exchange folder.
        {"a script without folder is looked for in the exchange folder only", "Voskare2Pdva.cmd", "",
         "/bin/sh " + pdvaPath("Voskare2Pdva.cmd")},
        {"an interpreter named without its folder", script(), "PDVA_INTERPRETER=sh\n", "sh " + script()},
    };
    for (const Case& c : cases) {
        commandFileEntry = c.commandFile;
        moreSettings = c.settings;
        rewriteIni("");
        recorder.events.clear();
        EXPECT_FALSE(run(kStructure, list({P1}))) << c.what;
        const std::string line =
            c.shown + " " + pdvaPath(kPrefix + "request.txt") + " " + pdvaPath(kPrefix + "result.txt");
        std::string message = lang("ERROR: %s");
        message.replace(message.find("%s"), 2, line);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin " + wait("WAIT_START_ERP_INTERFACE"),
                                                             "0 " + wait("WAIT_START_ERP_INTERFACE"),
                                                             "end " + wait("WAIT_READY"), "message " + message}))
            << c.what;
        EXPECT_FALSE(fs::exists(dir.file("args.txt"))) << c.what;
    }
}

TEST_F(PdvaRunsTest, RunsWithNothingToSendEndAtOnce)
{
    const std::vector<std::string> before = exchangeFiles();
    struct Case {
        const char* what;
        const char* key;
        std::vector<zel_PropertyObject*> objects;
    };
    const Case cases[] = {
        {"no objects", kStructure, {}},
        {"no object of a listed type", kStructure, {project}},
        {"only the project added, the pipe filtered out", kProject, {E}},
        {"the project added but not listed, the pipe filtered out", kObjects, {P2}},
    };
    for (const Case& c : cases) {
        recorder.events.clear();
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* o : c.objects)
            objects.append(o);
        EXPECT_TRUE(run(c.key, objects)) << c.what;
        EXPECT_EQ(recorder.events, events({})) << c.what;
        EXPECT_EQ(exchangeFiles(), before) << c.what;
        EXPECT_FALSE(fs::exists(dir.file("args.txt"))) << c.what;
    }

    // No command of the number: nothing at all.
    recorder.events.clear();
    EXPECT_FALSE(pdvaObject.runCommand(list({P1}), 999));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(PdvaRunsTest, TheFilterHoldsForMajorObjectsAsForTheObjectsSelected)
{
    commandFile("cmd1.par", "OBJTYPE=ZEL-PLNT;ZEL-PIPE\r\nFILTER=MEDIUM:EQUAL:water\r\n");
    answer("result.txt", "a\r\nb\r\nERFOLGREICH_GELESEN\r\n");
    // P2 (oil) fails; PL passes and comes as P1's major.
    ASSERT_TRUE(run(kStructure, list({P1, P2})));
    EXPECT_EQ(withMarks(runFile("STRUKTUR.dat")), "P_loid;Connect_to;Anzahl\r\n<PL>;<PRJ>;1\r\n<P1>;<PL>;1\r\n");

    // A major that fails the filter is not sent; its sub object still names it.
    set(PL, "MEDIUM", L"oil");
    ASSERT_TRUE(run(kStructure, list({P1, P2})));
    EXPECT_EQ(withMarks(runFile("STRUKTUR.dat")), "P_loid;Connect_to;Anzahl\r\n<P1>;<PL>;1\r\n");
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), kPrefix + "ZEL-PIPE.dat\r\n" + kPrefix + "STRUKTUR.dat\r\n");
}

class PdvaChainTest : public PdvaTest {
protected:
    std::vector<std::string> chain(zel_PropertyObject* object, const char* typeList)
    {
        vc_TokenString loids(vc_String(), vc_String(L";"));
        vc_TokenString types(vc_String(), vc_String(L";"));
        owu_VSKRPDVA::collectMajorChain(object, vc_TokenString(vc_String(typeList), vc_String(L";")), loids, types);
        std::vector<std::string> out;
        for (int w = 0; w < loids.wordNumber(); ++w)
            out.push_back(nameOf(loids.word(w).asChar()) + ":" + types.word(w).asChar());
        return out;
    }
    std::string nameOf(const std::string& loidText)
    {
        for (zel_PropertyObject* o : made)
            if (loid(o) == loidText)
                return narrow(electrictest::ElectricTest::nameOf(o));
        return "?";
    }
    zel_WorldObject* object(const char* type, const wchar_t* name)
    {
        zel_WorldObject* o = make(type, name);
        made.push_back(o);
        return o;
    }
    std::vector<zel_PropertyObject*> made;
};

TEST_F(PdvaChainTest, TheLongestChainOfListedMajorsWins)
{
    zel_WorldObject* x = object("ZEL-PIPE", L"X");
    zel_WorldObject* a = object("ZEL-PLNT", L"A");
    zel_WorldObject* b = object("ZEL-PIPE", L"B");
    zel_WorldObject* c = object("ZEL-PLNT", L"C");
    zel_WorldObject* area = object("ZEL-AREA", L"AREA");
    link(a, x);
    link(b, x, 4);  // composite
    link(c, b);
    link(area, c);
    EXPECT_EQ(chain(x, "ZEL-PLNT;ZEL-PIPE"), (std::vector<std::string>{"B:ZEL-PIPE", "C:ZEL-PLNT"}));
    // A major of a type not listed ends the chain; listed ones go on.
    EXPECT_EQ(chain(x, "ZEL-PLNT;ZEL-PIPE;ZEL-AREA"),
              (std::vector<std::string>{"B:ZEL-PIPE", "C:ZEL-PLNT", "AREA:ZEL-AREA"}));
    EXPECT_EQ(chain(x, "ZEL-PLNT"), (std::vector<std::string>{"A:ZEL-PLNT"}));
    EXPECT_TRUE(chain(x, "ZEL-AREA").empty());
    EXPECT_TRUE(chain(area, "ZEL-PLNT;ZEL-PIPE;ZEL-AREA").empty());
}

TEST_F(PdvaChainTest, SharedStructuresAreWalkedOnce)
{
    // Twenty-four levels of two objects each, every object under both of the
    // level above: 2^24 paths to the top, each object walked once.
    const int levels = 24;
    std::vector<zel_WorldObject*> above;
    zel_WorldObject* bottom = nullptr;
    for (int level = 0; level < levels; ++level) {
        std::vector<zel_WorldObject*> here;
        for (int k = 0; k < 2; ++k) {
            const std::wstring name = L"L" + std::to_wstring(level) + L"." + std::to_wstring(k);
            here.push_back(object("ZEL-PIPE", name.c_str()));
        }
        for (zel_WorldObject* major : above)
            for (zel_WorldObject* sub : here)
                link(major, sub);
        above = here;
        bottom = here[0];
    }
    const std::vector<std::string> walked = chain(bottom, "ZEL-PIPE");
    ASSERT_EQ(walked.size(), size_t(levels - 1));
    EXPECT_EQ(walked.front().substr(0, 4), "L22.");
    EXPECT_EQ(walked.back().substr(0, 3), "L0.");
}

}  // namespace pdva_runs_test_cpp
}  // namespace pdvatest
