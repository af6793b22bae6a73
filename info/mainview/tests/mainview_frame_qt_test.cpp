// The main view drawn by the Qt presenter on Qt's screenless platform with
// its menu bar (File and Help), its main tool bar and its status line, no
// project database open. The picture (main_view.png) is kept beside the test
// program in artefacts/.

#include "info_qt_application.h"
#include "info_test_support.h"
#include "menu_nodes_qt.h"

#include "giu_GuiContext.h"
#include "ui_QtMenuBar.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_VoskareView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace mainview_frame_qt_test {

class MainViewQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        const std::filesystem::path texts =
            std::filesystem::path(__FILE__).parent_path() / "../../../app/lang/ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
    }
};

TEST_F(MainViewQtTest, TheFrameShowsItsMenuBarAndToolBar)
{
    infotest::qtApplication();
    const QString artefacts = QCoreApplication::applicationDirPath() + "/artefacts";
    QDir().mkpath(artefacts);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        zel_VoskareView main(VFrame{0, 0, 1280, 800}, L"main");
        main.setStoreObject(nullptr);
        main.show();
        EXPECT_EQ(main.setUpFrame(), 1);
        QWidget* frame = presenter.widget(main.handle());
        ASSERT_NE(frame, nullptr);
        main.fileMenu()->open();
        QMenuBar* bar = ui::showMenuBar(frame, infotest::menuNodesOf(*main.installedMenu()));
        ASSERT_NE(bar, nullptr);
        main.mainToolBar()->move(VFrame{0, bar->sizeHint().height(), main.clientSize().first, 40});
        QApplication::processEvents();

        QStringList menus;
        for (QAction* action : bar->actions())
            menus << action->text();
        EXPECT_EQ(menus, (QStringList{"File", "Help"}));
        QMenu* file = bar->actions().at(0)->menu();
        ASSERT_NE(file, nullptr);
        QStringList enabled;
        for (QAction* action : file->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text();
        // No project database: closing it and opening a tree are disabled.
        EXPECT_FALSE(enabled.contains("Close project database"));
        EXPECT_TRUE(enabled.contains("Open project database..."));
        EXPECT_TRUE(enabled.contains("Exit"));
        EXPECT_NE(frame->windowTitle().toStdWString().find(L"Kovel"), std::wstring::npos);

        // The status line: one line of text along the frame's bottom edge,
        // showing what the frame is handed.
        ASSERT_NE(main.statusBar(), nullptr);
        auto* line = qobject_cast<QLabel*>(presenter.widget(main.statusBar()->handle()));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->parentWidget(), frame);
        EXPECT_FALSE(line->wordWrap());
        EXPECT_EQ(line->geometry().bottom(), frame->height() - 1);
        EXPECT_EQ(line->width(), frame->width());
        main.showStatus(L"Save the changes");
        QApplication::processEvents();
        EXPECT_EQ(line->text(), QString("Save the changes"));
        EXPECT_TRUE(presenter.savePicture(main.handle(), (artefacts + "/main_view.png").toStdWString()));
    }
    core.setPresenter(nullptr);
}

}  // namespace mainview_frame_qt_test
