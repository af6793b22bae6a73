// The drag cursors of a tree view on the Qt presenter (Qt's screenless
// platform): the named cursor of each drag situation is the Qt cursor shape
// that says the same on the view's widget, and no name gives the normal
// cursor back.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "ui_QtTreeDrag.h"
#include "zel_TreeView.h"

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zel_TreeView_events_qt_test_cpp {

class DragCursorQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void TearDown() override
    {
        ui::hideDragCursors();
        InfoTest::TearDown();
    }
};

TEST_F(DragCursorQtTest, EachDragCursorIsTheQtShapeThatSaysTheSame)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    ui::showDragCursors(presenter);
    {
        VDialog host(VFrame{0, 0, 300, 400}, nullptr, std::wstring(L"Trees"));
        auto* view = new zel_TreeView(VFrame{0, 0, 300, 400}, &host, nullptr, nullptr);
        host.show();
        QWidget* widget = presenter.widget(view->handle());
        ASSERT_NE(widget, nullptr);
        const struct {
            const wchar_t* name;
            Qt::CursorShape shape;
        } cases[] = {
            {L"MOVEOK", Qt::DragMoveCursor},       {L"MOVECURSOR", Qt::DragMoveCursor},
            {L"OKCOPYCURSOR", Qt::DragCopyCursor}, {L"STOPCOPYCURSOR", Qt::ForbiddenCursor},
            {L"INSERTOK", Qt::CrossCursor},        {L"INSERTSTOP", Qt::ForbiddenCursor},
            {L"DATATOOK", Qt::PointingHandCursor}, {L"DATAFROMNOT", Qt::ForbiddenCursor},
            {L"OKCURSOR", Qt::DragLinkCursor},     {L"STOPCURSOR", Qt::ForbiddenCursor},
        };
        for (const auto& c : cases) {
            view->setDragCursor(vc_String(c.name));
            EXPECT_EQ(widget->cursor().shape(), c.shape) << vc_String(c.name).copyAsUTF8();
            EXPECT_EQ(ui::windowCursor(view->handle()), c.name);
        }
        view->setDragCursor(vc_String());
        EXPECT_FALSE(widget->testAttribute(Qt::WA_SetCursor));
        EXPECT_TRUE(ui::windowCursor(view->handle()).empty());
    }
    core.setPresenter(nullptr);
}

// A drag's moves read the left button and Ctrl from the core: the mouse
// events of the screen set them.
TEST_F(DragCursorQtTest, TheMouseEventsGiveTheButtonAndTheModifiers)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VDialog host(VFrame{0, 0, 300, 400}, nullptr, std::wstring(L"Trees"));
        auto* view = new zel_TreeView(VFrame{0, 0, 300, 400}, &host, nullptr, nullptr);
        host.show();
        QWidget* widget = presenter.widget(view->handle());
        ASSERT_NE(widget, nullptr);
        QTest::mousePress(widget, Qt::LeftButton, Qt::ControlModifier, QPoint(40, 40));
        EXPECT_TRUE(core.keyDown(ui::kKeyLeftButton));
        EXPECT_TRUE(core.keyDown(ui::kKeyControl));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(80, 90));
        EXPECT_FALSE(core.keyDown(ui::kKeyLeftButton));
        EXPECT_FALSE(core.keyDown(ui::kKeyControl));
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_TreeView_events_qt_test_cpp
