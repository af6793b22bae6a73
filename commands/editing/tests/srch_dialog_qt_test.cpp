// Our search dialog drawn by the Qt presenter on Qt's screenless platform:
// started on a project, it lists the database, the project and its types in
// real lists; a condition built by the user shows in the conditions' list.
// The picture (search_dialog.png) is kept beside the test program.
#include "srch_world.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "info_test_support.h"
#include "kit.h"
#include "network_test_support.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace srchtest {
namespace {

class SearchDialogQtTest : public SearchWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        SearchWorld::SetUp();
        infotest::qtApplication();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        core.setPresenter(&presenter);
        core.useRealTime(true);
        mfc_SearchDialog::installed() = nullptr;
        ow_GlobalContext::instance().setCurrentProject(plant, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        layouts.reset();
        SearchWorld::TearDown();
    }

    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(SearchDialogQtTest, TheListsAndAConditionAreDrawnInRealWidgets)
{
    ow_DbNetwork* database = infotest::networkEntry("VCS-DB", L"work.prj", nullptr);
    infotest::networkEntry("Project", L"Plant", database);
    int typeRows = -1;
    int conditionRows = -1;
    capture.whenShown("search_dialog.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_SearchDialog&>(shown);
        typeRows = capture.itemRows(dialog.list(L"types"));
        core.chooseRow(dialog.list(L"types")->handle(), 0);
        core.chooseRow(dialog.list(L"properties")->handle(), 0);
        core.chooseRow(dialog.list(L"operators")->handle(), 1);
        core.type(dialog.valueLine()->handle(), L"DN50");
        dialog.addCondition();
        conditionRows = capture.itemRows(dialog.list(L"conditions"));
    });
    cm_SearchInDatabases command(project(), vc_String(L"Plant"));
    EXPECT_EQ(command.run(), 1);
    capture.expectPicture();
    EXPECT_EQ(typeRows, 2) << "PUMP and VALVE";
    EXPECT_EQ(conditionRows, 1);
    // Cancelled: nothing was searched.
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    EXPECT_EQ(hits.count(), 0u);
}

}  // namespace
}  // namespace srchtest
