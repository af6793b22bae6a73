// The command base: the run's step machine, the child pair, copies, and the
// bracket the attached CAD application sees around every run.
#include "FakeCadHost.h"

#include "ow_UtilityContext.h"
#include "zel_CmdInterpreter.h"
#include "zel_Command.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmd_base_test {

// A command whose steps follow a script: each step logs "<name> <counter>"
// (to the host's command line when one is attached, always to the shared
// trace) and then does what the script says for that call.
class ScriptCmd : public zel_Command {
public:
    using Body = std::function<int(ScriptCmd&, int call)>;
    ScriptCmd(std::string name, std::vector<std::string>& trace, Body body, bool* destroyed = nullptr)
        : m_name(std::move(name)), m_trace(trace), m_body(std::move(body)), m_destroyed(destroyed)
    {}
    ~ScriptCmd() override
    {
        m_trace.push_back(m_name + " destroyed");
        if (m_destroyed)
            *m_destroyed = true;
    }
    int step() override
    {
        const std::string line = m_name + " " + std::to_string(m_step);
        m_trace.push_back(line);
        if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
            host->message(zel_UcString(std::wstring(line.begin(), line.end()).c_str()));
        return m_body(*this, m_calls++);
    }
    int& counter() { return m_step; }

private:
    std::string m_name;
    std::vector<std::string>& m_trace;
    Body m_body;
    bool* m_destroyed;
    int m_calls = 0;
};

// Answers the listed values, one per call.
ScriptCmd::Body answers(std::vector<int> values)
{
    return [values](ScriptCmd&, int call) { return values.at(size_t(call)); };
}

class CommandBaseTest : public ::testing::Test {
protected:
    void TearDown() override { host.detach(); }
    cadtest::FakeCadHost host;
    std::vector<std::string> trace;
};

struct StepCase {
    const char* name;
    ScriptCmd::Body body;
    std::vector<std::string> steps;  // the counter at each call
    int result;
    int counterAfter;
};

TEST_F(CommandBaseTest, RunCallsTheStepsUntilOneAnswersAndCountsEveryCall)
{
    const std::vector<StepCase> cases = {
        {"first step ends", answers({1}), {"c 1"}, 1, 2},
        {"another end value passes on", answers({3}), {"c 1"}, 3, 2},
        {"negative end value", answers({-1}), {"c 1"}, -1, 2},
        {"three steps", answers({0, 0, 1}), {"c 1", "c 2", "c 3"}, 1, 4},
        {"counter 0 restarts at step 1",
         [](ScriptCmd& c, int call) {
             if (call == 1)
                 c.counter() = 0;
             return call == 3 ? 1 : 0;
         },
         {"c 1", "c 2", "c 1", "c 2"},
         1,
         3},
        {"counter 4 jumps to step 5",
         [](ScriptCmd& c, int call) {
             if (call == 0)
                 c.counter() = 4;
             return call == 1 ? 7 : 0;
         },
         {"c 1", "c 5"},
         7,
         6},
    };
    for (bool attached : {false, true}) {
        for (const StepCase& row : cases) {
            SCOPED_TRACE(std::string(row.name) + (attached ? ", host attached" : ", no host"));
            if (attached)
                host.attach();
            host.clearCalls();
            trace.clear();
            {
                ScriptCmd command("c", trace, row.body);
                EXPECT_EQ(command.stepCount(), 1);
                EXPECT_EQ(command.run(), row.result);
                EXPECT_EQ(command.stepCount(), row.counterAfter);
                std::vector<std::string> stepped(trace.begin(), trace.end());
                EXPECT_EQ(stepped, row.steps);
            }
            std::vector<std::string> expectedCalls;
            if (attached) {
                expectedCalls.push_back("startHostCommand");
                for (const std::string& s : row.steps)
                    expectedCalls.push_back("message " + s);
                expectedCalls.push_back("endHostCommand");
            }
            EXPECT_EQ(host.calls(), expectedCalls);
            host.detach();
        }
    }
}

TEST_F(CommandBaseTest, ASecondRunStartsAtStepOneAgain)
{
    ScriptCmd command("c", trace, answers({0, 1, 0, 1}));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"c 1", "c 2", "c 1", "c 2"}));
}

TEST_F(CommandBaseTest, AChildLeftFromAnEarlierRunIsDeletedBeforeTheFirstStep)
{
    bool childGone = false;
    ScriptCmd parent("p", trace, [&](ScriptCmd& self, int call) {
        if (call == 0)
            self.setChild(new ScriptCmd("c", trace, answers({1}), &childGone));
        else
            EXPECT_EQ(self.child(), nullptr) << "the child of the first run is still there";
        return 1;
    });
    parent.run();
    ASSERT_NE(parent.child(), nullptr);
    EXPECT_FALSE(childGone);
    parent.run();
    EXPECT_TRUE(childGone);
    EXPECT_EQ(parent.child(), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"p 1", "c 1", "c destroyed", "p 1"}));
}

TEST_F(CommandBaseTest, SetChildDeletesThePreviousChildFirstAndRunsTheNewOneToItsEnd)
{
    host.attach();
    ScriptCmd parent("p", trace, answers({1}));
    auto* first = new ScriptCmd("first", trace, answers({1}));
    EXPECT_EQ(parent.setChild(first), 1);
    auto* second = new ScriptCmd("second", trace, answers({0, 5}));
    EXPECT_EQ(parent.setChild(second), 5);
    EXPECT_EQ(parent.child(), second);
    EXPECT_EQ(second->parent(), &parent);
    EXPECT_EQ(second->stepCount(), 3) << "the child has finished when setChild returns";
    EXPECT_EQ(trace, (std::vector<std::string>{"first 1", "first destroyed", "second 1", "second 2"}));
    // Each child run is bracketed on its own.
    EXPECT_EQ(host.calls(),
              (std::vector<std::string>{"startHostCommand", "message first 1", "endHostCommand", "startHostCommand",
                                        "message second 1", "message second 2", "endHostCommand"}));
}

TEST_F(CommandBaseTest, SetChildWithNoChildDeletesTheOldOneAndRunsNothing)
{
    ScriptCmd parent("p", trace, answers({1}));
    bool gone = false;
    parent.setChild(new ScriptCmd("c", trace, answers({1}), &gone));
    host.attach();
    host.clearCalls();
    EXPECT_EQ(parent.setChild(nullptr), 0);
    EXPECT_TRUE(gone);
    EXPECT_EQ(parent.child(), nullptr);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(CommandBaseTest, SetChildWithTheSameChildRunsItAgainWithoutDeletingIt)
{
    ScriptCmd parent("p", trace, answers({1}));
    bool gone = false;
    auto* child = new ScriptCmd("c", trace, answers({1, 2}), &gone);
    parent.setChild(child);
    EXPECT_EQ(parent.setChild(child), 2);
    EXPECT_FALSE(gone);
    EXPECT_EQ(parent.child(), child);
}

TEST_F(CommandBaseTest, DeletingAChildLeavesItsParentWithoutOne)
{
    bool gone = false;
    {
        ScriptCmd parent("p", trace, answers({1}));
        auto* child = new ScriptCmd("c", trace, answers({1}), &gone);
        parent.setChild(child);
        delete child;
        EXPECT_TRUE(gone);
        EXPECT_EQ(parent.child(), nullptr);
        trace.clear();
    }  // the parent's destruction must not touch the deleted child
    EXPECT_EQ(trace, (std::vector<std::string>{"p destroyed"}));
}

TEST_F(CommandBaseTest, DestroyingAParentDestroysItsChildChain)
{
    auto* parent = new ScriptCmd("p", trace, answers({1}));
    auto* child = new ScriptCmd("c", trace, answers({1}));
    parent->setChild(child);
    child->setChild(new ScriptCmd("g", trace, answers({1})));
    trace.clear();
    delete parent;
    EXPECT_EQ(trace, (std::vector<std::string>{"p destroyed", "c destroyed", "g destroyed"}));
}

TEST_F(CommandBaseTest, ACopyHasNoChildNoParentAndTheSourcesInterpreter)
{
    zel_CmdInterpreter one;
    zel_CmdInterpreter* interpreter = &one;
    struct Ender : zel_Command {
        Ender() = default;
        explicit Ender(zel_CmdInterpreter* i) : zel_Command(i) {}
        int step() override { return 1; }
    };
    // A source that is a child and has a child of its own.
    Ender holder;
    auto* source = new Ender(interpreter);
    holder.setChild(source);
    auto* ender = new Ender;
    source->setChild(ender);

    zel_Command copy(*source);
    EXPECT_EQ(copy.child(), nullptr);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.interpreter(), interpreter);

    Ender target;
    target.setChild(new Ender);
    target = *source;
    EXPECT_EQ(target.child(), nullptr);
    EXPECT_EQ(target.parent(), nullptr);
    EXPECT_EQ(target.interpreter(), interpreter);

    // Assigning a command to itself changes nothing.
    zel_Command& same = *source;
    static_cast<zel_Command&>(*source) = same;
    EXPECT_EQ(source->child(), ender);
    EXPECT_EQ(source->parent(), &holder);
    EXPECT_EQ(source->interpreter(), interpreter);
}

TEST_F(CommandBaseTest, ACommandAssignedToLeavesItsParentWhichThenNeitherFindsNorDeletesIt)
{
    auto* parent = new ScriptCmd("p", trace, answers({1}));
    auto* child = new ScriptCmd("c", trace, answers({1}));
    parent->setChild(child);
    ScriptCmd other("o", trace, answers({1}));
    static_cast<zel_Command&>(*child) = other;
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->child(), nullptr);
    trace.clear();
    delete parent;  // must not delete the child a second time later
    EXPECT_EQ(trace, (std::vector<std::string>{"p destroyed"}));
    delete child;
    EXPECT_EQ(trace, (std::vector<std::string>{"p destroyed", "c destroyed"}));
}

TEST_F(CommandBaseTest, AThrowingStepStillEndsTheHostCommandAndPassesTheExceptionOn)
{
    host.attach();
    ScriptCmd command("t", trace, [](ScriptCmd&, int) -> int { throw std::runtime_error("step failed"); });
    EXPECT_THROW(command.run(), std::runtime_error);
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"startHostCommand", "message t 1", "endHostCommand"}));
}

TEST_F(CommandBaseTest, TheEndNoticeGoesToTheHostAttachedWhenTheRunEnds)
{
    // Attached during the run: told of the end only.
    cadtest::FakeCadHost later;
    {
        ScriptCmd command("a", trace, [&](ScriptCmd&, int) {
            later.attach();
            return 1;
        });
        command.run();
    }
    EXPECT_EQ(later.calls(), (std::vector<std::string>{"endHostCommand"}));
    later.detach();

    // Detached during the run: told of the start only.
    host.attach();
    host.clearCalls();
    {
        ScriptCmd command("d", trace, [&](ScriptCmd&, int) {
            host.detach();
            return 1;
        });
        command.run();
    }
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"startHostCommand", "message d 1"}));
}

TEST_F(CommandBaseTest, HostCallTraceOfAParentWithAChildAndOfAThrowingCommand)
{
    host.attach();
    ScriptCmd parent("parent", trace, [&](ScriptCmd& self, int call) {
        if (call == 0) {
            EXPECT_EQ(self.setChild(new ScriptCmd("child", trace, answers({0, 1}))), 1);
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(parent.run(), 1);
    // A child whose step throws: both brackets close, the parent's run
    // passes the exception on.
    ScriptCmd failing("failing", trace, [&](ScriptCmd& self, int) -> int {
        self.setChild(new ScriptCmd("thrower", trace, [](ScriptCmd&, int) -> int { throw std::runtime_error("x"); }));
        return 1;
    });
    EXPECT_THROW(failing.run(), std::runtime_error);
    cadtest::expectGoldenFile(std::string(COMMANDS_FIXTURES) + "/framework/tests/fixtures/command_runs.trace",
                              host.transcript());
}

}  // namespace cmd_base_test
