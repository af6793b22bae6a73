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
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

    // The first column's texts of the item view that draws the list.
    std::vector<std::wstring> rowTexts(VWindow* control)
    {
        std::vector<std::wstring> texts;
        QWidget* widget = control != nullptr ? presenter.widget(control->handle()) : nullptr;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view == nullptr && widget != nullptr)
            view = widget->findChild<QAbstractItemView*>();
        if (view == nullptr || view->model() == nullptr)
            return texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts.push_back(view->model()->index(row, 0).data().toString().toStdWString());
        return texts;
    }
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

// The lists show the texts of the types and properties, as the rest of the
// program does; the search still runs on their codes.
TEST_F(SearchDialogQtTest, TheTypesAndPropertiesShowTheirTextsAndTheSearchRunsOnTheirCodes)
{
    const std::string texts = dir.file("texts.lng");
    wintest::writeBytes(texts, wintest::readBytes(infotest::englishLanguageFile()) +
                                   "\nPUMP=Pump\nVALVE=Valve\nSIZE=Nominal size\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.c_str())));
    ow_DbNetwork* database = infotest::networkEntry("VCS-DB", L"work.prj", nullptr);
    infotest::networkEntry("Project", L"Plant", database);
    std::vector<std::wstring> types, properties, conditions;
    std::unique_ptr<VTimer> closeHits;
    capture.whenShown("search_dialog_texts.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_SearchDialog&>(shown);
        types = rowTexts(dialog.list(L"types"));
        const auto pump = std::find(types.begin(), types.end(), L"Pump");
        ASSERT_NE(pump, types.end());
        core.chooseRow(dialog.list(L"types")->handle(), int(pump - types.begin()));
        properties = rowTexts(dialog.list(L"properties"));
        const auto size = std::find(properties.begin(), properties.end(), L"Nominal size");
        ASSERT_NE(size, properties.end());
        core.chooseRow(dialog.list(L"properties")->handle(), int(size - properties.begin()));
        core.chooseRow(dialog.list(L"operators")->handle(), 0);
        core.type(dialog.valueLine()->handle(), L"DN50");
        dialog.addCondition();
        conditions = rowTexts(dialog.list(L"conditions"));
        // The table of hits that follows is closed as soon as it shows.
        closeHits = std::make_unique<VTimer>([] {
            if (auto* table = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                table->close();
        });
        closeHits->start(50);
        core.click(dialog.okButton()->handle());
    });
    cm_SearchInDatabases command(project(), vc_String(L"Plant"));
    command.run();
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::wstring>{L"Pump", L"Valve"}));
    EXPECT_NE(std::find(properties.begin(), properties.end(), L"Name"), properties.end()) << "P_name's text";
    EXPECT_EQ(conditions, (std::vector<std::wstring>{L"Nominal size"}));
    // The pump alone: the chosen type and the condition went by their codes.
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    ASSERT_EQ(hits.count(), 1u);
    EXPECT_EQ(std::string(hits.at(0)->type().asChar()), "PUMP");
}

}  // namespace
}  // namespace searchqttest
