// Files dropped from the desktop onto a tree view on the Qt presenter (Qt's
// screenless platform): the view's widget takes drags of local files, and a
// drop hands the folder and its files, in order, to the view's handler.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtFileDrop.h"
#include "ui_QtPresenter.h"
#include "zel_TreeView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zel_TreeView_filedrop_qt_test_cpp {

namespace fs = std::filesystem;

class FileDropQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(FileDropQtTest, ADroppedFolderComesWithItsFilesAndOtherDragsAreRefused)
{
    infotest::qtApplication();
    const fs::path folder = fs::temp_directory_path() / ("treecmdsa-drop-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Sheets" / "Inner");
    for (const fs::path& file :
         {folder / "Sheets" / "b.txt", folder / "Sheets" / "a.pdf", folder / "Sheets" / "Inner" / "c.txt"})
        std::ofstream(file) << "x";

    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VDialog host(VFrame{0, 0, 300, 400}, nullptr, std::wstring(L"Trees"));
        auto* view = new zel_TreeView(VFrame{0, 0, 300, 400}, &host, nullptr, nullptr);
        host.show();
        std::vector<std::wstring> got;
        int drops = 0;
        ASSERT_TRUE(ui::acceptFileDrops(presenter, view->handle(), [&](int, int, const std::vector<std::wstring>& e) {
            got = e;
            ++drops;
        }));
        QWidget* widget = presenter.widget(view->handle());
        ASSERT_NE(widget, nullptr);
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        QWidget* target = area != nullptr ? area->viewport() : widget;
        EXPECT_TRUE(target->acceptDrops());

        QMimeData text;
        text.setText("not a file");
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &refused);
        EXPECT_FALSE(refused.isAccepted()) << "a drag without files is not taken";

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromStdWString((folder / "Sheets").wstring()))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(drops, 1);
        const std::vector<std::wstring> expected{(folder / "Sheets").wstring(), (folder / "Sheets" / "Inner").wstring(),
                                                 (folder / "Sheets" / "Inner" / "c.txt").wstring(),
                                                 (folder / "Sheets" / "a.pdf").wstring(),
                                                 (folder / "Sheets" / "b.txt").wstring()};
        EXPECT_EQ(got, expected) << "the folder first, then its entries depth first in name order";
    }
    core.setPresenter(nullptr);
    fs::remove_all(folder);
}

}  // namespace zel_TreeView_filedrop_qt_test_cpp
