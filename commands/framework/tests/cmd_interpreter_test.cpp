// The command interpreter on a stored project: the table of message names,
// the capital-letter rule, the project selection first, the child flag, the
// flush and deletion after every command (also when it throws) and the host
// calls of a series of messages against a golden trace.
#include "FakeCadHost.h"
#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_CmdInterpreter.h"
#include "zel_Command.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cmd_interpreter_test {

using Lines = std::vector<std::string>;

// What the recording commands did, in order.
Lines g_trace;
// The body of each message's command (absent: finish at once); it gets the
// command and the number of the step.
std::map<std::string, std::function<int(zel_Command&, int)>> g_bodies;

std::string narrow(const zel_UcString& text)
{
    return cadtest::narrow(text);
}

void note(const std::string& line)
{
    g_trace.push_back(line);
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->message(zel_UcString(std::wstring(line.begin(), line.end()).c_str()));
}

class RecordingCmd : public zel_Command {
public:
    RecordingCmd(zel_CmdInterpreter* interpreter, std::string name) : zel_Command(interpreter), m_name(std::move(name))
    {
        note(m_name + " built" + (interpreter ? "" : " without interpreter"));
    }
    ~RecordingCmd() override { note(m_name + " deleted"); }
    int step() override
    {
        note(m_name + " step " + std::to_string(m_step));
        const auto body = g_bodies.find(m_name);
        return body == g_bodies.end() ? 1 : body->second(*this, m_step);
    }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// A factory for each name of the table, by its position.
template <std::size_t I>
zel_Command* makeRecorded(zel_CmdInterpreter* interpreter)
{
    return new RecordingCmd(interpreter, zel_CmdInterpreter::messageNames().at(I));
}
template <std::size_t... I>
std::vector<zel_CmdInterpreter::Factory> factoriesOf(std::index_sequence<I...>)
{
    return {&makeRecorded<I>...};
}
const std::vector<zel_CmdInterpreter::Factory>& recordedFactories()
{
    static const std::vector<zel_CmdInterpreter::Factory> all = factoriesOf(std::make_index_sequence<20>());
    return all;
}

zel_Command* makeSpecialSelection(zel_CmdInterpreter* interpreter, const zel_UcString* className)
{
    auto* command = new RecordingCmd(interpreter, "SelectSpecialCmd");
    note(std::string("SelectSpecialCmd class ") + (className ? narrow(*className) : "(asks the user)"));
    return command;
}

class Reports : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { reported.push_back(narrow(text)); }
    Lines reported;
};

class BoxView : public zel_InfoManager {
public:
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        boxes.push_back((caption ? narrow(zel_UcString(caption)) + ": " : std::string()) +
                        narrow(zel_UcString(format)));
        return 1;
    }
    Lines boxes;
};

class InterpreterTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        // The packages' own registrations are put back after each test.
        for (const std::string& name : zel_CmdInterpreter::messageNames())
            saved[name] = {zel_CmdInterpreter::messageFactory(name), zel_CmdInterpreter::classNameFactory(name)};
        g_trace.clear();
        g_bodies.clear();
        errorsBefore = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        host.detach();
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setErrorManager(errorsBefore);
        for (const auto& [name, factories] : saved) {
            if (factories.second)
                zel_CmdInterpreter::registerMessage(name, factories.second);
            else
                zel_CmdInterpreter::registerMessage(name, factories.first);
        }
        g_bodies.clear();
        InfoProjectTest::TearDown();
    }
    // Every name of the table runs a recording command from now on.
    static void registerAll()
    {
        const Lines& names = zel_CmdInterpreter::messageNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] != "Child")
                zel_CmdInterpreter::registerMessage(names[i], recordedFactories()[i]);
    }
    static void unregisterAll()
    {
        for (const std::string& name : zel_CmdInterpreter::messageNames())
            zel_CmdInterpreter::registerMessage(name, zel_CmdInterpreter::Factory(nullptr));
    }
    void send(const char* name) { interpreter.interpret(zel_UcString(vc_String(name).wstr().c_str())); }

    zel_CmdInterpreter interpreter;
    Reports reports;
    zel_ErrorManager* errorsBefore = nullptr;
    cadtest::FakeCadHost host;
    std::map<std::string, std::pair<zel_CmdInterpreter::Factory, zel_CmdInterpreter::ClassNameFactory>> saved;
};

TEST_F(InterpreterTest, TheTableOfMessageNames)
{
    // The packages' message names and "Child", sorted.
    const Lines expected = {
        "AssignCmd",       "ChangeUCSCmd",     "CheckDrawingCmd",  "Child",        "DrawingAssCmd",
        "ExplorerCmd",     "Generate3DCmd",    "NewDefaultsCmd",   "NonplacedCmd", "ObjectDataCmd",
        "ObjectDialogCmd", "ObjectInfoCmd",    "OpenTable",        "OpenTree",     "ProjectTreeCmd",
        "PropertyTextCmd", "SelectProjectCmd", "SelectSpecialCmd", "Switch3DGr",   "UpdtGrCmd",
    };
    EXPECT_EQ(zel_CmdInterpreter::messageNames(), expected);
    // Only names of the table take a factory, and "Child" none.
    EXPECT_FALSE(zel_CmdInterpreter::registerMessage("Child", recordedFactories()[0]));
    EXPECT_FALSE(zel_CmdInterpreter::registerMessage("OpenTreeCmd", recordedFactories()[0]));
    EXPECT_FALSE(zel_CmdInterpreter::registerMessage("opentree", recordedFactories()[0]));
    EXPECT_EQ(zel_CmdInterpreter::messageFactory("OpenTreeCmd"), nullptr);
}

TEST_F(InterpreterTest, EveryNameOfTheTableRunsItsRegisteredCommandAndIsNotUnderstoodWithoutOne)
{
    for (bool registered : {false, true}) {
        if (registered)
            registerAll();
        else
            unregisterAll();
        for (const std::string& name : zel_CmdInterpreter::messageNames()) {
            if (name == "Child")
                continue;
            SCOPED_TRACE(name + (registered ? " registered" : " not registered"));
            g_trace.clear();
            reports.reported.clear();
            interpreter.setChildFlag(false);
            send(name.c_str());
            if (registered) {
                EXPECT_EQ(g_trace, (Lines{name + " built", name + " step 1", name + " deleted"}));
                EXPECT_TRUE(reports.reported.empty());
            } else {
                EXPECT_TRUE(g_trace.empty());
                EXPECT_EQ(reports.reported, Lines{"Message <" + name + "> not understood!"});
            }
            EXPECT_EQ(interpreter.currentCommand(), nullptr) << "the interpreter holds no command between messages";
        }
    }
}

TEST_F(InterpreterTest, NamesOutsideTheTableAndTheCapitalLetterRule)
{
    registerAll();
    struct Case {
        const char* name;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"", false},    {"openTree", false}, {"1OpenTree", false},    {" OpenTree", false}, {"_Child", false},
        {"B", true},    {"Bogus", true},     {"Open", true},          {"OpenTreeX", true},  {"OPENTREE", true},
        {"Zoom", true}, {"ChildCmd", true},  {"SelectProject", true}, {"Ärger", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        g_trace.clear();
        reports.reported.clear();
        send(row.name);
        EXPECT_TRUE(g_trace.empty());
        EXPECT_FALSE(interpreter.childFlag());
        if (row.reported)
            EXPECT_EQ(reports.reported, Lines{std::string("Message <") + row.name + "> not understood!"});
        else
            EXPECT_TRUE(reports.reported.empty());
    }
}

TEST_F(InterpreterTest, WithoutAProjectTheProjectSelectionRunsFirst)
{
    registerAll();
    BoxView view;
    giu_GuiContext::instance().setMainView(&view);
    // The program's own texts.
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    const std::string noProject = narrow(zel_LangInterface::langStr(vc_String("INFO_NOPROJECT")).wstr().c_str());
    ASSERT_NE(noProject, "INFO_NOPROJECT") << "the language text is missing";

    // The user selects nothing: the box, and the tree command is not built.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    send("OpenTree");
    EXPECT_EQ(g_trace, (Lines{"SelectProjectCmd built", "SelectProjectCmd step 1", "SelectProjectCmd deleted"}));
    EXPECT_EQ(view.boxes, Lines{noProject});

    // The user selects the project: the command follows.
    g_trace.clear();
    view.boxes.clear();
    g_bodies["SelectProjectCmd"] = [&](zel_Command&, int) {
        ow_GlobalContext::instance().setCurrentProject(project, false);
        return 1;
    };
    send("OpenTree");
    EXPECT_EQ(g_trace, (Lines{"SelectProjectCmd built", "SelectProjectCmd step 1", "SelectProjectCmd deleted",
                              "OpenTree built", "OpenTree step 1", "OpenTree deleted"}));
    EXPECT_TRUE(view.boxes.empty());

    // These run without a project; the project selection itself does not recurse.
    g_bodies.clear();
    for (const char* name : {"UpdtGrCmd", "NewDefaultsCmd", "CheckDrawingCmd", "SelectProjectCmd"}) {
        SCOPED_TRACE(name);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        g_trace.clear();
        send(name);
        EXPECT_EQ(g_trace,
                  (Lines{std::string(name) + " built", std::string(name) + " step 1", std::string(name) + " deleted"}));
    }
    EXPECT_TRUE(view.boxes.empty());

    // Without a main view nothing is shown, and still nothing is built.
    giu_GuiContext::instance().setMainView(nullptr);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    g_trace.clear();
    send("ObjectInfoCmd");
    EXPECT_EQ(g_trace, (Lines{"SelectProjectCmd built", "SelectProjectCmd step 1", "SelectProjectCmd deleted"}));

    // Without a project selection registered, its name is not understood first.
    unregisterAll();
    reports.reported.clear();
    giu_GuiContext::instance().setMainView(&view);
    view.boxes.clear();
    send("OpenTree");
    EXPECT_EQ(reports.reported, Lines{"Message <SelectProjectCmd> not understood!"});
    EXPECT_EQ(view.boxes, Lines{noProject});
}

TEST_F(InterpreterTest, ChildThenAMessageMakesTheNewCommandAChildOfTheInnermostRunningCommand)
{
    registerAll();
    zel_Command* innermostParent = nullptr;
    zel_Command* treeParent = nullptr;
    g_bodies["ObjectInfoCmd"] = [&](zel_Command& self, int step) {
        if (step == 1) {
            // A child of its own first: it finishes, and stays the innermost.
            self.setChild(new RecordingCmd(self.interpreter(), "inner"));
            innermostParent = self.child();
            return 0;
        }
        send("Child");
        EXPECT_TRUE(interpreter.childFlag());
        send("OpenTree");
        EXPECT_FALSE(interpreter.childFlag()) << "the install that found a running command clears the flag";
        EXPECT_EQ(interpreter.currentCommand(), &self) << "the current command is not changed";
        return 1;
    };
    g_bodies["OpenTree"] = [&](zel_Command& self, int) {
        treeParent = self.parent();
        return 1;
    };
    send("ObjectInfoCmd");
    EXPECT_EQ(treeParent, innermostParent);
    EXPECT_EQ(g_trace, (Lines{"ObjectInfoCmd built", "ObjectInfoCmd step 1", "inner built", "inner step 1",
                              "ObjectInfoCmd step 2", "OpenTree built", "OpenTree step 1", "ObjectInfoCmd deleted",
                              "inner deleted", "OpenTree deleted"}));
    EXPECT_EQ(interpreter.currentCommand(), nullptr);
}

TEST_F(InterpreterTest, TheChildFlagWithoutARunningCommandStaysForTheNextInstall)
{
    registerAll();
    send("Child");
    EXPECT_TRUE(interpreter.childFlag());
    send("OpenTree");
    EXPECT_TRUE(interpreter.childFlag());
    EXPECT_EQ(g_trace, (Lines{"OpenTree built", "OpenTree step 1", "OpenTree deleted"}));

    // "ChangeUCSCmd" sets the flag itself: an ordinary command when idle,
    // leaving the flag set ...
    interpreter.setChildFlag(false);
    g_trace.clear();
    send("ChangeUCSCmd");
    EXPECT_TRUE(interpreter.childFlag());
    EXPECT_EQ(g_trace, (Lines{"ChangeUCSCmd built", "ChangeUCSCmd step 1", "ChangeUCSCmd deleted"}));

    // ... and a child of the running command otherwise.
    interpreter.setChildFlag(false);
    g_trace.clear();
    zel_Command* ucsParent = nullptr;
    zel_Command* running = nullptr;
    g_bodies["ChangeUCSCmd"] = [&](zel_Command& self, int) {
        ucsParent = self.parent();
        return 1;
    };
    g_bodies["OpenTable"] = [&](zel_Command& self, int) {
        running = &self;
        send("ChangeUCSCmd");
        return 1;
    };
    send("OpenTable");
    EXPECT_EQ(ucsParent, running);
    EXPECT_FALSE(interpreter.childFlag());
}

TEST_F(InterpreterTest, AMessageSentWhileACommandRunsNeverDeletesTheRunningCommand)
{
    // Without the child flag a running command asking for another would see
    // itself deleted under its feet; it becomes a child instead.
    registerAll();
    zel_Command* parentOfTree = nullptr;
    zel_Command* running = nullptr;
    g_bodies["ObjectDialogCmd"] = [&](zel_Command& self, int step) {
        running = &self;
        if (step == 1) {
            send("OpenTree");
            return 0;
        }
        return 1;
    };
    g_bodies["OpenTree"] = [&](zel_Command& self, int) {
        parentOfTree = self.parent();
        return 1;
    };
    send("ObjectDialogCmd");
    EXPECT_EQ(parentOfTree, running);
    EXPECT_EQ(g_trace, (Lines{"ObjectDialogCmd built", "ObjectDialogCmd step 1", "OpenTree built", "OpenTree step 1",
                              "ObjectDialogCmd step 2", "ObjectDialogCmd deleted", "OpenTree deleted"}));
}

TEST_F(InterpreterTest, AThrowingCommandIsStillFlushedAndDeletedAndTheExceptionPassesOn)
{
    registerAll();
    host.attach();
    g_bodies["Generate3DCmd"] = [](zel_Command&, int) -> int { throw std::runtime_error("generation failed"); };
    host.clearEvents();
    EXPECT_THROW(send("Generate3DCmd"), std::runtime_error);
    EXPECT_EQ(interpreter.currentCommand(), nullptr);
    EXPECT_EQ(g_trace, (Lines{"Generate3DCmd built", "Generate3DCmd step 1", "Generate3DCmd deleted"}));
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "stopTimer"), 1) << "flushed with the host";
    EXPECT_EQ(host.calls().back(), "message Generate3DCmd deleted");
    EXPECT_EQ(std::count(host.calls().begin(), host.calls().end(), "endHostCommand"), 1);

    // A child that throws: the flag is cleared, the running command's run
    // passes the exception on, and both are deleted.
    g_trace.clear();
    g_bodies["Generate3DCmd"] = [](zel_Command&, int) -> int { throw std::runtime_error("child failed"); };
    g_bodies["ExplorerCmd"] = [&](zel_Command&, int) {
        send("Child");
        send("Generate3DCmd");
        return 1;
    };
    EXPECT_THROW(send("ExplorerCmd"), std::runtime_error);
    EXPECT_FALSE(interpreter.childFlag());
    EXPECT_EQ(interpreter.currentCommand(), nullptr);
    EXPECT_EQ(g_trace, (Lines{"ExplorerCmd built", "ExplorerCmd step 1", "Generate3DCmd built", "Generate3DCmd step 1",
                              "ExplorerCmd deleted", "Generate3DCmd deleted"}));

    // The interpreter works on afterwards.
    g_trace.clear();
    g_bodies.clear();
    send("OpenTree");
    EXPECT_EQ(g_trace, (Lines{"OpenTree built", "OpenTree step 1", "OpenTree deleted"}));
}

TEST_F(InterpreterTest, HostCallTraceOfASeriesOfMessages)
{
    registerAll();
    zel_CmdInterpreter::registerMessage("SelectSpecialCmd", &makeSpecialSelection);
    host.attach();
    host.clearCalls();
    host.clearEvents();
    g_bodies["DrawingAssCmd"] = [&](zel_Command&, int step) {
        if (step == 1) {
            send("Child");
            send("ObjectDataCmd");
        }
        return step == 2 ? 1 : 0;
    };
    // The class name from the host's first command argument, or none.
    host.setCommandArguments({L"ZEL-PUMP"});
    send("SelectSpecialCmd");
    host.setCommandArguments({});
    send("SelectSpecialCmd");
    send("DrawingAssCmd");
    send("Bogus");
    send("Switch3DGr");
    // One flush with the host after each of the four commands the interpreter ran.
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "stopTimer"), 4);
    cadtest::expectGoldenFile(std::string(COMMANDS_FIXTURES) + "/framework/tests/fixtures/interpreter_runs.trace",
                              host.transcript());
}

}  // namespace cmd_interpreter_test
