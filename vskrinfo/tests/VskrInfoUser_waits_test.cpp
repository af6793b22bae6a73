// The waits of long runs as the user sees them in the running information
// program (its own start-up over the demo, real input): the property check
// shows its progress in the program's wait display, and the recalculation
// of the project its small progress window, on the screen while the run
// keeps the program busy, not on a console nobody reads.

#include "VskrInfoUser_run.h"
#include "VskrInfoUser_waits.h"

#include "VskrInfoDemoFiles.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_InfoErrorManager.h"
#include "zel_PropertyCheckDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_waits_test {

using namespace vskrinfo_user;

class InfoWaitsTest : public InfoUserRun {};

// Extra > Check properties with the demo's rule file, every file chosen:
// while the rules run, the wait display ("Please wait") is on the screen
// with the rule being checked; then the findings come.
TEST_F(InfoWaitsTest, ThePropertyCheckShowsItsProgressInTheWaitDisplay)
{
    ASSERT_EQ(vskrinfo::provideDemoCheckRules(), 1);
    makeDemo(12);
    static std::unique_ptr<WaitWatch> watch;
    Case check = menu("Extra > Check properties, the demo's rules, all files chosen",
                      {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"}, [] { return std::string("dialog:Tabelleallgemein"); });
    check.confirm = true;
    check.before = [](World&) { watch = std::make_unique<WaitWatch>(); };
    check.inside = [](zel_InfoObject& dialog) {
        if (dynamic_cast<zel_PropertyCheckDialog*>(&dialog) == nullptr) {
            // The choice of the rule files: every file is marked, then OK.
            if (VWindow* all = dialog.findControl(vc_String(L"allbutton")))
                ui::Core::instance().click(all->handle());
            return std::string("the findings were not shown");
        }
        return std::string();
    };
    check.effect = [](World& world) -> std::string {
        if (watch == nullptr)
            return std::string("the case did not begin");
        const std::string seen = watch->describe();
        const bool progress = watch->sawTextBeginning("Line 0 / ", false);
        if (!world.inside.empty())
            return world.inside;
        return progress ? std::string() : "the check's progress was not shown: " + seen;
    };
    check.after = [](World&) { watch.reset(); };
    const std::vector<Case> cases = {check};
    expectWalked(run(cases), cases);
}

// The project's popup > Recalculate: the small progress window is on the
// screen while the objects are recalculated, with the object counted.
TEST_F(InfoWaitsTest, RecalculatingTheProjectShowsItsProgressWindow)
{
    makeDemo(12);
    static std::unique_ptr<WaitWatch> watch;
    Case recalculate;
    recalculate.name = "project row: Recalculate";
    recalculate.via = Via::TreeContext;
    recalculate.popupPath = {L"MENU_RECALC"};
    recalculate.expected = [] { return std::string(); };
    recalculate.before = [](World& world) {
        pickTreeRowOfType(world, "Project");
        watch = std::make_unique<WaitWatch>();
    };
    recalculate.effect = [](World&) -> std::string {
        if (watch == nullptr)
            return std::string("the case did not begin");
        const std::string seen = watch->describe();
        const bool title = watch->sawText(utf8(shown(L"TITLE_MFCSEARCHDIALOG")), true);
        const bool counted = watch->sawTextBeginning("1 / ", true);
        return title && counted ? std::string() : "the progress window was not seen: " + seen;
    };
    recalculate.after = [](World&) { watch.reset(); };
    const std::vector<Case> cases = {recalculate};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_waits_test
