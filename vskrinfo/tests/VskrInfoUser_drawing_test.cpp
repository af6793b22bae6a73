// A drawn object of the demo in the running information program (started
// as its main starts it, on Qt's screenless platform, over the demo with its
// pipeline drawn in the drawing "PIPING"): the object dialog's property
// table leaves its rows alone at Ctrl+X and Delete, and the tree dialog that
// its tree button opens shows the object in its drawing through the drawing
// commands, which tell the user why they cannot when no CAD program, editor
// or viewer is there.

#include "VskrInfoUser_steps.h"

#include "VskrInfoDemoPiping.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

namespace vskrinfo_user_drawing_test {

using vskrinfo_test::widgetOf;
using namespace vskrinfo_user_steps;

// The kit dialog on top of the modal stack, when it is one of that class
// and shown.
template <class Dialog>
Dialog* shownDialog()
{
    auto* dialog = dynamic_cast<Dialog*>(VNotifier::instance().modalTop());
    QWidget* window = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
    return window != nullptr && window->isVisible() ? dialog : nullptr;
}

// A click on the dialog's control of that name, as the user clicks it;
// false when it is not there or not enabled.
bool clickControl(zel_InfoObject& dialog, const wchar_t* name)
{
    auto* button = qobject_cast<QAbstractButton*>(widgetOf(dialog.findControl(vc_String(name))));
    if (button == nullptr || !button->isVisible() || !button->isEnabled())
        return false;
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    return true;
}

// The open box's text, the box closed; empty while none is open.
bool takeBox(std::string& text)
{
    QMessageBox* box = openBox();
    if (box == nullptr)
        return false;
    text = box->text().toStdString();
    box->accept();
    return true;
}

class InfoDrawingTest : public vskrinfo_test::InfoProgramTest {};

TEST_F(InfoDrawingTest, TheObjectDialogAndItsTreeDialogWorkOnTheDrawnPipe)
{
    makeDemo(12);
    db->openSession();
    ASSERT_FALSE(vskrinfo::giveProjectDemoPiping(vc_String(L"demo.prj")).empty());
    db->closeSession(true);

    vskrinfo_test::RoadWalker walker("drawing_pipe");
    zel_MdiTreeDialog* tree = nullptr;
    zel_InfoObject* objectDialog = nullptr;
    int propertyRows = -1;
    int rowsAfterKeys = -1;
    bool keysOpenedSomething = false;
    bool treeButtonClicked = false;
    zel_PropertyObject* treeDialogRoot = nullptr;
    std::string zoomSays, panSays;
    bool zoomEnabled = false, panEnabled = false;
    StepWalk steps({
        {"the pipe P-1 picked in the tree",
         [&](zel_TableView&, QTableView&) {
             QTreeView* view = tree != nullptr ? vskrinfo_test::treeViewOf(tree->treeView()) : nullptr;
             if (view == nullptr)
                 return false;
             for (const QModelIndex& row : vskrinfo_test::rowsOf(view)) {
                 if (row.data().toString().contains(QStringLiteral("P-1"))) {
                     view->setCurrentIndex(row);
                     return tree->currentObject() != nullptr;
                 }
             }
             for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
                 if (!view->isExpanded(row) && view->model()->hasChildren(row))
                     view->expand(row);
             return false;
         }},
        {"Ctrl+Enter opens its dialog",
         [&](zel_TableView&, QTableView&) {
             QTreeView* view = vskrinfo_test::treeViewOf(tree->treeView());
             view->activateWindow();
             view->setFocus(Qt::MouseFocusReason);
             if (QApplication::focusWidget() != view)
                 return false;
             // After the step: the dialog runs a loop of its own.
             QTimer::singleShot(0, view, [view] { QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier); });
             return true;
         }},
        {"Ctrl+X and Delete in the property table",
         [&](zel_TableView&, QTableView&) {
             objectDialog = shownDialog<zel_InfoObject>();
             auto* table = objectDialog != nullptr
                               ? kit_cast<zel_TableView>(objectDialog->findControl(vc_String(L"maintableview")))
                               : nullptr;
             QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
             if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 2)
                 return false;
             propertyRows = grid->model()->rowCount();
             const QPoint at = grid->visualRect(grid->model()->index(1, 0)).center();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
             QTest::keyClick(grid, Qt::Key_Delete);
             return true;
         }},
        {"the property table as it was",
         [&](zel_TableView&, QTableView&) {
             keysOpenedSomething = openBox() != nullptr || VNotifier::instance().modalTop() != objectDialog;
             if (keysOpenedSomething)
                 return true;
             auto* table = kit_cast<zel_TableView>(objectDialog->findControl(vc_String(L"maintableview")));
             QTableView* grid = table != nullptr ? gridOf(*table) : nullptr;
             rowsAfterKeys = grid != nullptr && grid->model() != nullptr ? grid->model()->rowCount() : -1;
             return true;
         }},
        {"the tree button",
         [&](zel_TableView&, QTableView&) {
             treeButtonClicked = objectDialog != nullptr && clickControl(*objectDialog, L"treebutton");
             return true;
         }},
        {"the tree dialog, Zoom",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = shownDialog<zel_TreeDialog>();
             if (dialog == nullptr || dialog->selectedObject() == nullptr)
                 return false;
             treeDialogRoot = dialog->selectedObject();
             zoomEnabled = clickControl(*dialog, L"zoomobject");
             return true;
         }},
        {"what Zoom says", [&](zel_TableView&, QTableView&) { return !zoomEnabled || takeBox(zoomSays); }},
        {"the tree dialog, Pan",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = shownDialog<zel_TreeDialog>();
             if (dialog == nullptr || openBox() != nullptr)
                 return false;
             panEnabled = clickControl(*dialog, L"panobject");
             return true;
         }},
        {"what Pan says", [&](zel_TableView&, QTableView&) { return !panEnabled || takeBox(panSays); }},
        {"the tree dialog closed",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = shownDialog<zel_TreeDialog>();
             if (dialog == nullptr)
                 return openBox() == nullptr;
             dialog->close();
             return false;
         }},
        {"the object dialog closed",
         [&](zel_TableView&, QTableView&) {
             auto* dialog = shownDialog<zel_InfoObject>();
             if (dialog == nullptr)
                 return true;
             if (dialog->cancelButton() != nullptr)
                 ui::Core::instance().click(dialog->cancelButton()->handle());
             else
                 dialog->close();
             return false;
         }},
    });
    walker.afterPick = [&](zel_VoskareView&, zel_MdiTreeDialog& window) {
        tree = &window;
        return steps.walk(window);
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(steps.stoppedAt, "");
    EXPECT_FALSE(keysOpenedSomething) << "Ctrl+X and Delete on a property line neither cut nor delete it";
    EXPECT_EQ(rowsAfterKeys, propertyRows) << "the property table keeps its rows";
    EXPECT_TRUE(treeButtonClicked) << "the object dialog has its tree button";
    ASSERT_NE(treeDialogRoot, nullptr) << "the tree dialog opens on the object";
    EXPECT_TRUE(zoomEnabled) << "a drawn object can be zoomed to";
    EXPECT_TRUE(panEnabled);
    // Without a CAD program the drawing must be opened from its file: the
    // demo's drawing "PIPING" names no file on disk.
    const std::string notFound = shown(L"ERROR_FILENOTFOUND").toStdString();
    EXPECT_NE(zoomSays.find(notFound.substr(0, notFound.find('%'))), std::string::npos) << zoomSays;
    EXPECT_NE(panSays.find(notFound.substr(0, notFound.find('%'))), std::string::npos) << panSays;
}

}  // namespace vskrinfo_user_drawing_test
