// The information program's error manager: what is meant for the user comes
// up in a box of the main view, whole and as it stands; without a main view
// nothing is shown in a box.

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "zel_InfoErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BoxKeepingView : public zel_InfoManager {
public:
    BoxKeepingView() : zel_InfoManager(false) {}
    int infoBox(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        boxes.push_back(text.asWChar());
        return 1;
    }
    std::vector<std::wstring> boxes;
};

class InfoErrorManagerTest : public infotest::InfoTest {};

TEST_F(InfoErrorManagerTest, TextsForTheUserComeUpInTheMainViewsBox)
{
    BoxKeepingView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_InfoErrorManager errors;
    const std::wstring path = L"/a/rather/long/folder/of/the/temporary/files/voskare_table_100%s_0.csv";
    errors.showText(L"Nothing was found.");
    errors.showMessage(path.c_str());
    errors.reportAndShow(zel_UcString(L"The file could not be opened."));
    errors.messageBox(L"Refused.", L"Delete", 48);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(view.boxes,
              (std::vector<std::wstring>{L"Nothing was found.", path, L"The file could not be opened.", L"Refused."}))
        << "whole, and a \"%\" in a text is no directive";

    view.boxes.clear();
    errors.showText(L"Without a main view");
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(InfoErrorManagerTest, ALockWaitsPauseShowsTheBusyCursorAndGivesTheOneBeforeBack)
{
    ui::Core& core = ui::Core::instance();
    BoxKeepingView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_InfoErrorManager errors;
    struct Case {
        bool busyBefore;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        core.setBusy(c.busyBefore);
        errors.showLockPauseCursor(true);
        EXPECT_TRUE(core.isBusy()) << c.busyBefore;
        errors.showLockPauseCursor(false);
        EXPECT_EQ(core.isBusy(), c.busyBefore) << "the cursor before the pause is back";
    }
    core.setBusy(false);
    giu_GuiContext::instance().setMainView(nullptr);

    errors.showLockPauseCursor(true);
    EXPECT_FALSE(core.isBusy()) << "without a main view nothing changes";
    errors.showLockPauseCursor(false);
}

}  // namespace
