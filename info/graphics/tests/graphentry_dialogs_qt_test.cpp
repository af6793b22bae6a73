// The graphic entry dialog and the merge dialog drawn by the Qt presenter on
// Qt's screenless platform: the type and view-type lists are real item views
// with a row per entry, the realities and merge options real check boxes.
// The pictures are kept beside the test program (artefacts/SymbolConfig.png,
// artefacts/MergeDialog.png).

#include "graphentry_world.h"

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

namespace graphentry_dialogs_qt_test_cpp {

class GraphEntryQtTest : public graphentrytest::GraphEntryTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        GraphEntryTest::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        GraphEntryTest::TearDown();
    }
    int itemRows(VWindow* control)
    {
        QWidget* widget = control != nullptr ? presenter.widget(control->handle()) : nullptr;
        if (widget == nullptr)
            return -1;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view == nullptr)
            view = widget->findChild<QAbstractItemView*>();
        return view != nullptr && view->model() != nullptr && view->isVisible() ? view->model()->rowCount() : -1;
    }
    int checkBoxes(zel_InfoObject& dialog)
    {
        QWidget* window = presenter.widget(dialog.loadedDialog()->handle());
        int shown = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            shown += box->isVisible() ? 1 : 0;
        return shown;
    }
    // Runs act on the dialog once it shows, keeps its picture and closes it
    // by cancel; a guard closes it should the action fail.
    void whenShown(const char* pictureName, const std::function<void(zel_InfoObject&)>& act)
    {
        const std::filesystem::path file = infotest::artefactFolder() / pictureName;
        std::filesystem::remove(file);
        m_picture = file;
        m_act = std::make_unique<VTimer>([this, act] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            size = presenter.widget(dialog->loadedDialog()->handle())->size();
            act(*dialog);
            QApplication::processEvents();
            saved = presenter.savePicture(dialog->loadedDialog()->handle(), m_picture.wstring());
            if (VNotifier::instance().modalTop() == dialog)
                core.click(dialog->cancelButton()->handle());
        });
        m_act->startOnce(50);
        m_guard = std::make_unique<VTimer>([] {
            if (auto* top = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                top->close();
        });
        m_guard->startOnce(10000);
    }
    void expectPicture()
    {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(m_picture));
        EXPECT_GT(size.width(), 0);
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 800);
    }

    ui::QtPresenter presenter{core};
    std::unique_ptr<VTimer> m_act, m_guard;
    std::filesystem::path m_picture;
    bool saved = false;
    QSize size;
};

TEST_F(GraphEntryQtTest, TheGraphicEntryListsAreItemViews)
{
    addViewTypes({"DRAWING;PID;2D", "DRAWING;ISO;3D"});
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    int typeRows = -1, viewRows = -1, boxes = -1;
    whenShown("SymbolConfig.png", [&](zel_InfoObject& shown) {
        typeRows = itemRows(shown.findControl(L"graphictype"));
        viewRows = itemRows(shown.findControl(L"viewtype"));
        boxes = checkBoxes(shown);
    });
    zel_GraphicEntryInfo dialog;
    EXPECT_EQ(dialog.edit(handle.get(), true), handle.get());
    EXPECT_EQ(typeRows, 39);
    EXPECT_EQ(viewRows, 2);
    EXPECT_EQ(boxes, 4) << "three realities and the scale lock";
    expectPicture();
}

TEST_F(GraphEntryQtTest, TheMergeOptionsAreCheckBoxes)
{
    zel_WorldObject* target = object("ZEL-PUMP");
    vc_Collection<zel_PropertyObject> sources;
    sources.append(object("ZEL-PUMP"));
    int boxes = -1;
    whenShown("MergeDialog.png", [&](zel_InfoObject& shown) { boxes = checkBoxes(shown); });
    zel_MergeInfo dialog(nullptr);
    dialog.run(target, sources);
    EXPECT_EQ(boxes, 18);
    expectPicture();
}

}  // namespace graphentry_dialogs_qt_test_cpp
