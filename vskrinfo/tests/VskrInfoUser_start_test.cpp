// The start dialog as the user meets it in the running information program
// (started as its main starts it, on Qt's screenless platform, over the
// demo): a double click on the project's row opens the project, as OK does.

#include "VskrInfoUser_walk.h"
#include "VskrInfo_cells.h"
#include "VskrInfo_road.h"

#include "gi_SelectStartObjectDialog.h"
#include "zel_VoskareView.h"

#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <string>

namespace vskrinfo_user_start_test {

using vskrinfo_test::InfoProgramTest;

class InfoStartDialogTest : public InfoProgramTest {};

// The network opened down to the demo project in the start dialog, the
// project's row picked; then a double click on it, no OK: the main view
// opens its tree window on the project.
TEST_F(InfoStartDialogTest, ADoubleClickOnTheProjectOpensIt)
{
    makeDemo(12);
    bool doubleClicked = false;
    bool stillOpenAfter = false;
    zel_VoskareView* opened = nullptr;
    std::string trace;
    const auto started = std::chrono::steady_clock::now();
    vskrinfo::Observer watch;
    watch.mainViewShown = [&](zel_VoskareView& view) { opened = &view; };
    watch.started = [&] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                trace += "late; ";
                timer->stop();
                vskrinfo::requestQuit();
                return;
            }
            auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (!doubleClicked) {
                // Opened down to the project and its row picked (OK may be
                // pressed now): the user double-clicks the row instead.
                if (vskrinfo_user::UserWalk::pickTheDemo(dialog) == nullptr)
                    return;
                QTreeView* tree = vskrinfo_test::treeViewOf(dialog->tree());
                const QRect row = tree->visualRect(tree->currentIndex());
                doubleClicked = true;
                trace += "double click; ";
                QPointer<QWidget> viewport(tree->viewport());
                QTimer::singleShot(0, qApp, [viewport, row] {
                    if (viewport != nullptr)
                        vskrinfo_test::doubleClickAsTheUser(viewport, row.center());
                });
                return;
            }
            if (opened == nullptr || opened->treeWindows().empty()) {
                // Still the start dialog a while after the double click.
                if (dialog != nullptr && std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
                    stillOpenAfter = true;
                    trace += "the start dialog stayed; ";
                    dialog->close();
                    timer->stop();
                }
                return;
            }
            trace += "main view; ";
            timer->stop();
            vskrinfo::requestQuit();
        });
        timer->start(30);
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    const int result = vskrinfo::runProgram(argc, argv, watch);
    ui::Core::instance().reset();
    SCOPED_TRACE(trace);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(doubleClicked);
    EXPECT_FALSE(stillOpenAfter) << "the double click did not open the project";
    EXPECT_NE(opened, nullptr);
}

// Without the database tools (DB_TOOLS_PATH names a folder that has none)
// the domain's node cannot be named, and the start dialog's tree stays
// empty: before the user sees it so, a box says why, naming the tool.
TEST_F(InfoStartDialogTest, WithoutTheDatabaseToolsTheStartDialogSaysWhyItIsEmpty)
{
    makeDemo(12);
    const std::string noTools = dir.file("no-tools");
    std::filesystem::create_directories(noTools);
    wintest::ScopedEnv tools{"DB_TOOLS_PATH", noTools};
    std::string boxText;
    bool boxBeforeDialog = false;
    int treeRows = -1;
    std::string trace;
    const auto started = std::chrono::steady_clock::now();
    vskrinfo::Observer watch;
    watch.started = [&] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                trace += "late; ";
                timer->stop();
                vskrinfo::requestQuit();
                return;
            }
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                if (boxText.empty()) {
                    boxText = box->text().toStdString();
                    boxBeforeDialog =
                        dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop()) == nullptr ||
                        !vskrinfo_test::widgetOf(VNotifier::instance().modalTop())->isVisible();
                }
                trace += "box; ";
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            QWidget* shown = dialog != nullptr ? vskrinfo_test::widgetOf(dialog) : nullptr;
            if (shown == nullptr || !shown->isVisible())
                return;
            QTreeView* tree = dialog->tree() != nullptr ? vskrinfo_test::treeViewOf(dialog->tree()) : nullptr;
            treeRows = tree != nullptr && tree->model() != nullptr ? tree->model()->rowCount() : 0;
            trace += "start dialog; ";
            timer->stop();
            dialog->close();
        });
        timer->start(30);
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    vskrinfo::runProgram(argc, argv, watch);
    ui::Core::instance().reset();
    SCOPED_TRACE(trace);
    EXPECT_EQ(treeRows, 0) << "the start dialog was not seen empty";
    vc_String wanted;
    wanted = placeArgument(zel_LangInterface::langStr(L"INFO_START_NO_DOMAIN"),
                           vc_String(noTools.c_str()) + vc_String(L"/oscp"));
    EXPECT_EQ(boxText, wanted.copyAsUTF8());
    EXPECT_TRUE(boxBeforeDialog) << "the box came after the empty dialog was shown";
}

}  // namespace vskrinfo_user_start_test
