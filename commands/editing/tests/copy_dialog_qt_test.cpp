// Our copy dialog drawn by the Qt presenter on Qt's screenless platform and
// run by the interactive copy: the owners and sub objects in real lists,
// the options in real check boxes; the user's choice goes back to the
// command. The picture (copy_dialog.png) is kept beside the test program.
#include "not_placed_world.h"

#include "cm_CopyDialog.h"
#include "cm_CopyInteractiveCmd.h"
#include "dialog_capture_qt.h"
#include "giu_GuiContext.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include <algorithm>

#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Lines = std::vector<std::string>;

class OwnDialogView : public zel_InfoManager {
public:
    void* newCopyDialog() override
    {
        made = new cm_CopyDialog;
        return static_cast<mi_CopyDialog*>(made);
    }
    void deleteCopyDialog(void* dialog) override
    {
        delete static_cast<cm_CopyDialog*>(static_cast<mi_CopyDialog*>(dialog));
    }
    cm_CopyDialog* made = nullptr;
};

class CopyDialogQtTest : public nptest::NotPlacedWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
        previousView = giu_GuiContext::instance().mainView();
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(previousView);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        NotPlacedWorld::TearDown();
    }

    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    OwnDialogView view;
    zel_InfoManager* previousView = nullptr;
};

TEST_F(CopyDialogQtTest, TheUsersChoiceGoesBackToTheCommand)
{
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    zel_WorldObject* bolt = named(object("ZEL-MOTR", gasket), L"Bolt");
    (void)bolt;
    int ownerRows = -1;
    int subRows = -1;
    int boxes = 0;
    Lines types;
    capture.whenShown("copy_dialog.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_CopyDialog&>(shown);
        ownerRows = dialog.ownerList()->rowCount();
        subRows = dialog.subObjectList()->rowCount();
        // The Type columns name the types by their texts.
        for (VListBox* list : {dialog.ownerList(), dialog.subObjectList()})
            if (const ui::WindowInfo* info = core.info(list->handle()))
                for (const std::vector<std::wstring>& row : info->rows)
                    types.push_back(vc_String(row.at(1).c_str()).copyAsUTF8());
        if (QWidget* window = presenter.widget(dialog.loadedDialog()->handle()))
            for (QCheckBox* box : window->findChildren<QCheckBox*>())
                boxes += box->isVisible() ? 1 : 0;
        // Take the owners up to the area (the second row, above the unit),
        // the subs, and the merge option.
        dialog.ownerList()->setChosenRow(1);
        dialog.box(L"takeowners")->setChecked(true);
        dialog.box(L"takesubs")->setChecked(true);
        dialog.box(L"automerge")->setChecked(true);
        dialog.box(L"resetcounter")->setChecked(false);
        core.click(dialog.okButton()->handle());
    });
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pump);
    cm_CopyInteractiveCmd command(objects, nullptr, true, false, false);
    EXPECT_EQ(command.run(), 1);
    capture.expectPicture();
    EXPECT_EQ(ownerRows, 2) << "Area and Unit 1";
    EXPECT_EQ(subRows, 1) << "Gasket";
    EXPECT_EQ(types, (Lines{"Unit", "Area", "Motor"}));
    EXPECT_EQ(boxes, 8);
    EXPECT_EQ(std::string(command.getOptionText().asChar()), "resetCreator;enableAutoMerge");
    Lines chosen = nptest::names(command.getChosenObjects());
    std::sort(chosen.begin(), chosen.end());
    // The area brings the unit in between; the gasket the bolt below it.
    EXPECT_EQ(chosen, (Lines{"Area", "Bolt", "Gasket", "Unit 1"}));
}

TEST_F(CopyDialogQtTest, CancelEndsTheCopyWith4)
{
    capture.whenShown("copy_dialog_cancel.png", [](zel_InfoObject&) {});
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pump);
    cm_CopyInteractiveCmd command(objects, nullptr, false, false, false);
    EXPECT_EQ(command.run(), 4);
}

}  // namespace
