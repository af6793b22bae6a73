// The savepoint stepper on a real session: its counts as a table of
// operation sequences, and undo steps that roll the session back to the
// savepoints the recorded steps set.

#include "managers_test_support.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_GlobalContext.h"
#include "ow_UndoStepper.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"

#include <string>

namespace managerstest {
namespace {

class UndoStepperTest : public ManagersDbTest {
protected:
    std::string extraIni() const override { return "SYS_DB=plant\n" + multiUser(); }
    virtual std::string multiUser() const { return ""; }

    void SetUp() override
    {
        ManagersDbTest::SetUp();
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ManagersDbTest::TearDown();
    }

    zel_String* newText(const char* text) { return new (PClassObject<zel_String>::Pointer()) zel_String(text); }
    // The texts of the system database the session sees, its new ones too.
    size_t texts() { return PClassObject<zel_String>::Pointer()->select("plant.sys", 0, PPredicate()).size(); }

    // What the stepper wrote to the console while fn ran.
    template <class Fn>
    std::string consoleOf(Fn fn)
    {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }

    zel_ErrorManager console;
    ow_UndoStepper stepper;
};

// A sequence of operations, one letter each: r record, u undo, g open a
// group, G undo the group, s suspend, c resume, 0/1/2/5 set that mode.
struct CountCase {
    const char* label;
    const char* operations;
    int steps;
    bool groupOpen;
    int groupSteps;
    int mode;
};

const CountCase kCountCases[] = {
    {"every step counts", "rrr", 3, false, 0, 2},
    {"undo takes one back", "rrru", 2, false, 0, 2},
    {"mode 1 keeps the last step only", "1rrr", 1, false, 0, 1},
    {"mode 1 after steps keeps one", "rrr1", 1, false, 0, 1},
    {"mode 1 without steps keeps none", "1", 0, false, 0, 1},
    {"mode 0 resets", "rrgr0", 0, false, 0, 0},
    {"another mode changes only the mode", "rrgr5", 3, true, 1, 5},
    {"suspended steps are not recorded", "srrcr", 1, false, 0, 2},
    {"a group counts its own steps", "rgrr", 3, true, 2, 2},
    {"undoing a group leaves the steps before it", "rgrrG", 1, false, 0, 2},
    {"a group closes when its steps are undone", "rgruu", 0, false, 0, 2},
    {"undo steps count down the open group", "rgrrruu", 2, true, 1, 2},
    {"an empty group closes without undoing", "rgG", 1, false, 0, 2},
    {"undo with no step left changes nothing", "uu", 0, false, 0, 2},
    {"a group stops when no step is left", "grrmuuG", 0, false, 0, 2},
};

TEST_F(UndoStepperTest, CountsFollowTheOperations)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.label);
        stepper.reset();
        consoleOf([&] {
            for (const char* op = c.operations; *op; ++op) {
                switch (*op) {
                case 'r':
                    stepper.recordStep();
                    break;
                case 'u':
                    stepper.undoStep();
                    break;
                case 'g':
                    stepper.openGroup();
                    break;
                case 'G':
                    stepper.undoGroup();
                    break;
                case 's':
                    stepper.suspend();
                    break;
                case 'c':
                    stepper.resume();
                    break;
                case 'm':
                    break;  // a mark in the label's sense only
                default:
                    stepper.setMode(*op - '0');
                    break;
                }
            }
        });
        EXPECT_EQ(stepper.steps(), c.steps);
        EXPECT_EQ(stepper.isGroupOpen(), c.groupOpen);
        EXPECT_EQ(stepper.groupSteps(), c.groupSteps);
        EXPECT_EQ(stepper.mode(), c.mode);
    }
}

// The session keeps one savepoint, the last one set: every undo step goes
// back to it, whatever the count says.
TEST_F(UndoStepperTest, UndoStepsRollTheSessionBackToTheLastSavepoint)
{
    zel_String* text = newText("first");
    commit();
    stepper.recordStep();
    *text = "second";
    stepper.recordStep();
    *text = "third";
    const size_t before = texts();
    newText("added");
    ASSERT_EQ(texts(), before + 1);

    stepper.undoStep();
    EXPECT_STREQ(text->asChar(), "second");
    EXPECT_EQ(texts(), before);
    *text = "changed after the undo";
    stepper.undoStep();
    EXPECT_STREQ(text->asChar(), "second");
    EXPECT_EQ(stepper.steps(), 0);

    *text = "changed again";
    const std::string shown = consoleOf([&] { stepper.undoStep(); });
    EXPECT_NE(shown.find("INFO_NOUNDOSTEP"), std::string::npos) << shown;
    EXPECT_STREQ(text->asChar(), "changed again");
}

TEST_F(UndoStepperTest, AGroupIsUndoneAtOnce)
{
    zel_String* text = newText("before");
    commit();
    stepper.recordStep();
    stepper.openGroup();
    stepper.recordStep();
    *text = "in the group";
    stepper.recordStep();
    *text = "in the group again";

    stepper.undoGroup();
    EXPECT_STREQ(text->asChar(), "in the group");
    EXPECT_EQ(stepper.steps(), 1);
    EXPECT_FALSE(stepper.isGroupOpen());
}

TEST_F(UndoStepperTest, TheGlobalContextHandsOutTheProcesssStepper)
{
    EXPECT_EQ(ow_GlobalContext::instance().undoStepper(), &ow_UndoStepper::instance());
}

// Without a database in the environment nothing is recorded or undone.
class UndoStepperWithoutDatabaseTest : public UndoStepperTest {
protected:
    std::string extraIni() const override { return ""; }
};

TEST_F(UndoStepperWithoutDatabaseTest, NothingIsRecordedOrUndone)
{
    ASSERT_EQ(vc_Environment::useDatabase(), 0);
    stepper.recordStep();
    EXPECT_EQ(stepper.steps(), 0);
    EXPECT_EQ(consoleOf([&] { stepper.undoStep(); }), "");
}

// In multi-user mode 2 changes take update locks: no step is recorded and
// undo is refused with a message.
class UndoStepperMultiUserTest : public UndoStepperTest {
protected:
    std::string multiUser() const override { return "MULTIUSER=2\n"; }
};

TEST_F(UndoStepperMultiUserTest, NothingIsRecordedAndUndoIsRefused)
{
    zel_String* text = newText("kept");
    commit();
    stepper.recordStep();
    EXPECT_EQ(stepper.steps(), 0);
    *text = "changed";
    const std::string shown = consoleOf([&] { stepper.undoStep(); });
    EXPECT_NE(shown.find("INFO_NOUNDO"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("INFO_NOUNDOSTEP"), std::string::npos) << shown;
    EXPECT_STREQ(text->asChar(), "changed");
}

}  // namespace
}  // namespace managerstest
