// Our search dialog drawn by the Qt presenter on Qt's screenless platform:
// started on a project, it lists the database, the project and its types in
// real lists; a condition built by the user shows in the conditions' list.
// The picture (search_dialog.png) is kept beside the test program.
#include "property_store_fixture.h"

#include "cm_SearchDialog.h"
#include "cm_SearchInDatabases.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "info_test_support.h"
#include "kit.h"
#include "network_test_support.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace searchqttest {
namespace {

// A project of the open project database with a pump and a valve.
class SearchDialogQtTest : public storetest::PropertyStoreTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        infotest::qtApplication();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        db->setProjectDbName(project());
        for (const char* type : {"PUMP", "VALVE"})
            for (const char* name : {"P_name", "SIZE"})
                newDefinition(project(), name, type);
        plant = makeIn<zel_Project>(project());
        plant->setName(zel_UcString(L"Plant"));
        for (const char* type : {"PUMP", "VALVE"}) {
            auto* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
            made->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false);
            plant->addWorldObject(made);
        }
        core.setPresenter(&presenter);
        core.useRealTime(true);
        previousDialog = mfc_SearchDialog::installed();
        mfc_SearchDialog::installed() = nullptr;
        ow_GlobalContext::instance().setCurrentProject(plant, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        mfc_SearchDialog::installed() = previousDialog;
        core.useRealTime(false);
        core.setPresenter(nullptr);
        layouts.reset();
        db->setProjectDbName(vc_String());
        PropertyStoreTest::TearDown();
    }

    zel_Project* plant = nullptr;
    mfc_SearchDialog* previousDialog = nullptr;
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
}  // namespace searchqttest
