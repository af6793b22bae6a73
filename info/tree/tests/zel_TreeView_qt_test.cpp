// A tree view of the tree world drawn by the Qt presenter on Qt's screenless
// platform: a real item view with the nodes' texts made at paint time, their
// icons and state marks, children read when a node is first expanded, and
// the user's choice of a node handed back to the view. The picture is kept
// beside the test binary (artefacts/tree_view.png).

#include "info_qt_application.h"
#include "tree_test_world.h"

#include "ui_QtPresenter.h"
#include "win_path.h"

#include <QApplication>
#include <QImage>
#include <QTreeView>

#include <cstdlib>

namespace treetest {

class TreeViewQt : public TreeWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(TreeViewQt, ATreeOfTheWorldReadsChildrenWhenExpandedAndReportsTheChoice)
{
    infotest::qtApplication();
    VNotifier::instance().setResourceFolder(
        win::JoinPath(std::wstring(vc_String(infotest::layerLayouts().c_str()).wstr()), L"bitmaps"));
    pipe2->setCheckOutMark(true);
    pump->setPropertyText(vc_String(L"COPYFLAG"), vc_String(L"1"), false);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        VDialog window(VFrame{40, 40, 320, 420}, nullptr, std::wstring(L"Plant tree"));
        zel_UcTokenString definition(kStructureTree, L";");
        auto* view = new zel_TreeView(VFrame{0, 0, 320, 400}, &window, project, &definition);
        int selections = 0;
        view->setSelectionHandler(&window, [&selections](VObject*) { ++selections; });
        view->setSorted(1);
        view->buildTree(1);
        window.show();
        QApplication::processEvents();

        auto* shown = qobject_cast<QTreeView*>(presenter.widget(view->treeControl()->handle()));
        ASSERT_NE(shown, nullptr);
        QAbstractItemModel* model = shown->model();
        ASSERT_EQ(model->rowCount(QModelIndex()), 1);
        const QModelIndex plant = model->index(0, 0, QModelIndex());
        EXPECT_TRUE(shown->isExpanded(plant));
        ASSERT_EQ(model->rowCount(plant), 2);
        shown->repaint();
        const QModelIndex area1 = model->index(0, 0, plant);
        EXPECT_EQ(model->data(area1, Qt::DisplayRole).toString(), QStringLiteral("Area 1")) << "made at paint";
        EXPECT_TRUE(model->hasChildren(area1)) << "an expand button before its children are read";
        EXPECT_EQ(model->rowCount(area1), 0);

        shown->expand(area1);
        QApplication::processEvents();
        ASSERT_EQ(model->rowCount(area1), 2) << "read on the first expansion";
        const QModelIndex unit1Row = model->index(0, 0, area1);
        shown->expand(unit1Row);
        const QModelIndex pumpRow = model->index(3, 0, unit1Row);
        shown->expand(pumpRow);
        shown->repaint();
        QApplication::processEvents();
        EXPECT_EQ(model->data(pumpRow, Qt::DisplayRole).toString(), QStringLiteral("Pump 1"));
        EXPECT_TRUE(model->data(pumpRow, Qt::FontRole).value<QFont>().bold()) << "COPYFLAG 1";
        EXPECT_FALSE(model->data(pumpRow, Qt::DecorationRole).isNull()) << "state mark and icon";

        const int before = selections;
        shown->setCurrentIndex(unit1Row);
        QApplication::processEvents();
        EXPECT_EQ(view->treeControl()->selectedObject(), unit1);
        EXPECT_EQ(selections, before + 1);

        const QImage picture = shown->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QString::fromStdString((infotest::artefactFolder() / "tree_view.png").string())));
    }
    core.setPresenter(nullptr);
}

}  // namespace treetest
