// The graphic entry dialog and the merge dialog drawn by the Qt presenter on
// Qt's screenless platform: the type and view-type lists are real item views
// with a row per entry, the realities and merge options real check boxes.
// The pictures are kept beside the test program (artefacts/SymbolConfig.png,
// artefacts/MergeDialog.png).

#include "graphic_entry_world.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_LangInterface.h"
#include "zel_MergeInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace graphic_entry_dialogs_qt_test_cpp {

class GraphicEntryQtTest : public graphicentrytest::GraphicEntryTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        GraphicEntryTest::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        GraphicEntryTest::TearDown();
    }
    int checkBoxes(zel_InfoObject& dialog)
    {
        QWidget* window = presenter.widget(dialog.loadedDialog()->handle());
        int shown = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            shown += box->isVisible() ? 1 : 0;
        return shown;
    }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture shot{presenter, core};
};

TEST_F(GraphicEntryQtTest, TheGraphicEntryListsAreItemViews)
{
    addViewTypes({"DRAWING;PID;2D", "DRAWING;ISO;3D"});
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    int typeRows = -1, viewRows = -1, boxes = -1;
    shot.whenShown("SymbolConfig.png", [&](zel_InfoObject& shown) {
        typeRows = shot.itemRows(shown.findControl(L"graphictype"));
        viewRows = shot.itemRows(shown.findControl(L"viewtype"));
        boxes = checkBoxes(shown);
    });
    zel_GraphicEntryInfo dialog;
    EXPECT_EQ(dialog.edit(handle.get(), true), handle.get());
    EXPECT_EQ(typeRows, 39);
    EXPECT_EQ(viewRows, 2);
    EXPECT_EQ(boxes, 4) << "three realities and the scale lock";
    shot.expectPicture();
}

TEST_F(GraphicEntryQtTest, TheMergeOptionsAreCheckBoxes)
{
    zel_WorldObject* target = object("ZEL-PUMP");
    vc_Collection<zel_PropertyObject> sources;
    sources.append(object("ZEL-PUMP"));
    int boxes = -1;
    shot.whenShown("MergeDialog.png", [&](zel_InfoObject& shown) { boxes = checkBoxes(shown); });
    zel_MergeInfo dialog(nullptr);
    dialog.run(target, sources);
    EXPECT_EQ(boxes, 18);
    shot.expectPicture();
}

}  // namespace graphic_entry_dialogs_qt_test_cpp
