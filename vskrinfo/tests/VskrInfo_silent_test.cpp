// The information program's entries that once ended without a word, walked
// through the program's own start-up on Qt's screenless platform over the
// small demo database: Edit > Delete of the tree window asks the delete
// question of the shipped layout first and deletes only on OK; F3 and Delete
// pressed in the tree open the search window and the delete question.

#include "VskrInfo_road.h"

#include "ITABVIEW_replace_dialog.h"
#include "zel_InfoObject.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include <string>
#include <typeinfo>

namespace vskrinfo_silent_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;

// The rows below the project's row of the window's tree that show the text
// (the picked row's text when none is given, kept in picked).
int projectChildren(zel_MdiTreeDialog& window, QString& picked)
{
    QTreeView* view = vskrinfo_test::treeViewOf(window.treeView());
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return -1;
    if (picked.isEmpty())
        picked = view->currentIndex().data().toString();
    const QModelIndex project = view->model()->index(0, 0);
    int rows = 0;
    for (int row = 0; row < view->model()->rowCount(project); ++row)
        rows += view->model()->index(row, 0, project).data().toString() == picked ? 1 : 0;
    return rows;
}

// Edit > Delete twice on the picked object: the question cancelled, then
// answered with OK.
class DeleteWalk {
public:
    bool step(zel_VoskareView& view, zel_MdiTreeDialog& window)
    {
        auto* question = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        switch (m_state) {
        case 0:
        case 2: {
            if (m_state == 0)
                before = projectChildren(window, picked);
            else
                afterCancel = projectChildren(window, picked);
            QAction* entry = vskrinfo_test::menuEntry(vskrinfo_test::widgetOf(&view), QStringLiteral("Edit"),
                                                      QStringLiteral("Delete"));
            if (entry == nullptr || !entry->isEnabled())
                return false;
            ++m_state;
            entry->trigger();
            return true;
        }
        case 1:
        case 3: {
            if (question == nullptr || question->loadedDialog() == nullptr ||
                vskrinfo_test::widgetOf(question->loadedDialog()) == nullptr ||
                !vskrinfo_test::widgetOf(question->loadedDialog())->isVisible())
                return true;
            ++asked;
            if (auto* text = dynamic_cast<VTextBox*>(question->findControl(vc_String(L"question"))))
                shownQuestion = text->text();
            title = vskrinfo_test::widgetOf(question->loadedDialog())->windowTitle().toStdWString();
            if (m_state == 1)
                question->cancelPressed();
            else
                question->okPressed();
            ++m_state;
            return true;
        }
        default:
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                boxes += box->text().toStdString() + "; ";
                box->accept();
                return true;
            }
            if (VNotifier::instance().modalTop() != nullptr)
                return true;
            QApplication::processEvents();
            afterOk = projectChildren(window, picked);
            // The tree follows the deletion's notice; a few steps at most.
            return afterOk == before && ++m_waited < 30;
        }
    }
    int asked = 0;
    std::wstring shownQuestion;
    std::wstring title;
    int before = -1;
    int afterCancel = -1;
    int afterOk = -1;
    std::string boxes;
    QString picked;

private:
    int m_state = 0;
    int m_waited = 0;
};

TEST_F(InfoProgramTest, EditDeleteAsksTheDeleteQuestionAndDeletesOnlyOnOk)
{
    makeDemo(8);
    RoadWalker walker("delete");
    DeleteWalk walk;
    walker.afterPick = [&walk](zel_VoskareView& view, zel_MdiTreeDialog& window) { return walk.step(view, window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(walk.asked, 2) << "a question before each deletion";
    EXPECT_EQ(walk.shownQuestion, L"Delete the chosen object?") << "one object: the singular";
    EXPECT_EQ(walk.title, L"Delete");
    ASSERT_GT(walk.before, 0);
    EXPECT_EQ(walk.afterCancel, walk.before) << "cancelled: nothing goes";
    EXPECT_EQ(walk.afterOk, walk.before - 1)
        << "OK: the object goes; boxes: " << walk.boxes << "; row " << walk.picked.toStdString();
}

// Keys pressed in the window's tree as Qt delivers them: F3, then Delete.
class TreeKeyWalk {
public:
    bool step(zel_MdiTreeDialog& window)
    {
        QWidget* tree = vskrinfo_test::treeViewOf(window.treeView());
        auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        const bool shown = modal != nullptr && modal->loadedDialog() != nullptr &&
                           vskrinfo_test::widgetOf(modal->loadedDialog()) != nullptr &&
                           vskrinfo_test::widgetOf(modal->loadedDialog())->isVisible();
        switch (m_state) {
        case 0:
        case 2: {
            if (tree == nullptr)
                return false;
            const Qt::Key key = m_state == 0 ? Qt::Key_F3 : Qt::Key_Delete;
            ++m_state;
            // The user's click into the tree gives it the focus first. The
            // key comes after this step, as the user's would: what it opens
            // runs a loop of its own, and the walk's timer goes on only once
            // the step has ended.
            tree->setFocus(Qt::MouseFocusReason);
            QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(tree, &focus);
            QCoreApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            return true;
        }
        case 1:
        case 3:
            if (!shown) {
                if (++m_waited % 20 == 1)
                    seen += std::string(modal != nullptr ? typeid(*modal).name() : "none") + "/" +
                            std::to_string(modal != nullptr && modal->loadedDialog() != nullptr) + " ";
                return true;
            }
            if (m_state == 1)
                searchWindow = dynamic_cast<giu_SearchReplaceDialog*>(modal) != nullptr;
            else
                deleteQuestion = modal->findControl(vc_String(L"compositesubs")) != nullptr;
            modal->cancelPressed();
            ++m_state;
            return true;
        default:
            return VNotifier::instance().modalTop() != nullptr;
        }
    }
    bool searchWindow = false;
    bool deleteQuestion = false;
    std::string seen;

private:
    int m_state = 0;
    int m_waited = 0;
};

TEST_F(InfoProgramTest, F3AndDeleteInTheTreeOpenTheSearchWindowAndTheDeleteQuestion)
{
    makeDemo(8);
    RoadWalker walker("treekeys");
    TreeKeyWalk walk;
    walker.afterPick = [&walk](zel_VoskareView&, zel_MdiTreeDialog& window) { return walk.step(window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_TRUE(walk.searchWindow) << "F3: the search window; seen " << walk.seen;
    EXPECT_TRUE(walk.deleteQuestion) << "Delete: the delete question";
}

}  // namespace vskrinfo_silent_test
