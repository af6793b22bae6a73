// The information program's entries that once ended without a word, walked
// through the program's own start-up on Qt's screenless platform over the
// small demo database: Edit > Delete of the tree window asks the delete
// question of the shipped layout first and deletes only on OK.

#include "VskrInfo_road.h"

#include "zel_InfoObject.h"

#include <QApplication>
#include <QMessageBox>

#include <string>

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
    EXPECT_EQ(walk.shownQuestion, L"Delete the 1 chosen objects?");
    EXPECT_EQ(walk.title, L"Delete");
    ASSERT_GT(walk.before, 0);
    EXPECT_EQ(walk.afterCancel, walk.before) << "cancelled: nothing goes";
    EXPECT_EQ(walk.afterOk, walk.before - 1)
        << "OK: the object goes; boxes: " << walk.boxes << "; row " << walk.picked.toStdString();
}

}  // namespace vskrinfo_silent_test
