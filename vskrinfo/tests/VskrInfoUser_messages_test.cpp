// What the information program says to its user, and how often: the quick
// insert's notice that no default object has the name typed, once for each
// request. Started as its main starts it, on Qt's screenless platform, over
// the demo; the user's keys and clicks are real input events.

#include "VskrInfoUser_walk.h"
#include "VskrInfo_road.h"

#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_QuickInsertDialog.h"
#include "zel_VoskareView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vskrinfo_user_messages_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;

class InfoMessagesTest : public InfoProgramTest {};

// A user's steps in the running program, one after the other: each is
// called on every turn of the walk until it answers true.
struct Step {
    std::string name;
    std::function<bool()> act;
};

int walkSteps(const char* pictures, std::vector<Step>& steps, zel_VoskareView** mainView,
              zel_MdiTreeDialog** treeWindow)
{
    RoadWalker walker(pictures);
    std::size_t index = 0;
    auto begun = std::chrono::steady_clock::now();
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        *mainView = &main;
        *treeWindow = &window;
        if (index >= steps.size())
            return false;
        if (vskrinfo_test::waitedTooLong(begun, std::chrono::seconds(30))) {
            ADD_FAILURE() << "the walk stopped at: " << steps[index].name;
            if (QMessageBox* box = vskrinfo_test::openQuestion())
                box->reject();
            return false;
        }
        if (steps[index].act()) {
            ++index;
            begun = std::chrono::steady_clock::now();
        }
        return index < steps.size();
    };
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    const int result = vskrinfo::runProgram(argc, argv, walker.observer());
    ui::Core::instance().reset();
    std::string trace;
    for (const std::string& line : walker.report.trace)
        trace += line + "; ";
    EXPECT_FALSE(walker.report.late) << trace;
    EXPECT_EQ(index, steps.size()) << trace;
    return result;
}

// A key or a click after this turn: what it opens runs a loop of its own.
void later(std::function<void()> input)
{
    QTimer::singleShot(0, qApp, std::move(input));
}

// The field the user types into: the widget, or the line inside it.
QLineEdit* lineEditOf(QWidget* shown)
{
    if (shown == nullptr)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(shown))
        return line;
    return shown->findChild<QLineEdit*>();
}

// Tree > Quick object insert, a name that no default object has and five of
// them asked for, by Enter in the name's field and by a click on Insert: the
// notice comes once for each request, and OK on it ends it.
TEST_F(InfoMessagesTest, QuickInsertSaysOnceThatNoDefaultObjectHasTheName)
{
    makeDemo(12);
    zel_VoskareView* main = nullptr;
    zel_MdiTreeDialog* window = nullptr;
    QPointer<QLineEdit> field;
    QPointer<QAbstractButton> insert;
    std::vector<std::string> boxes;
    auto quiet = std::chrono::steady_clock::now();
    const QString missing = QString::fromStdWString(zel_LangInterface::langStr(L"I1000_CANNOTFINDDEFOBJ").wstr());
    // Every box is answered as the user answers it: a click on its button.
    const auto answerBoxes = [&](std::chrono::milliseconds calm) {
        if (QMessageBox* box = vskrinfo_test::openQuestion()) {
            boxes.push_back(box->text().toStdString());
            QAbstractButton* ok = box->buttons().isEmpty() ? nullptr : box->buttons().front();
            if (ok != nullptr) {
                QPointer<QAbstractButton> target(ok);
                later([target] {
                    if (target != nullptr)
                        QTest::mouseClick(target, Qt::LeftButton);
                });
            }
            quiet = std::chrono::steady_clock::now();
            return false;
        }
        return std::chrono::steady_clock::now() - quiet > calm;
    };
    std::vector<Step> steps = {
        {"Tree > Quick object insert",
         [&] {
             QAction* entry =
                 vskrinfo_user::menuAction(widgetOf(main), {L"MENU_TREE", L"MENU_QUICKOBJECTINSERT"});
             if (entry == nullptr || !entry->isEnabled())
                 return false;
             entry->trigger();
             return true;
         }},
        {"the dialog shown",
         [&] {
             zel_QuickInsertDialog* dialog = main->quickInsertDialog();
             if (dialog == nullptr || !main->isQuickInsertShown())
                 return false;
             field = qobject_cast<QLineEdit*>(widgetOf(dialog->findControl(vc_String(L"objectid"))));
             insert = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"insertbutton"))));
             return field != nullptr && field->isVisible() && insert != nullptr;
         }},
        {"a name no default object has, typed and Enter",
         [&] {
             QTest::mouseClick(field, Qt::LeftButton);
             QTest::keyClicks(field, QStringLiteral("NOSUCHOBJECT"));
             // Five of them.
             zel_QuickInsertDialog* dialog = main->quickInsertDialog();
             QLineEdit* countField = lineEditOf(widgetOf(dialog->findControl(vc_String(L"numbertoquickinsert"))));
             if (countField == nullptr) {
                 ADD_FAILURE() << "no count field";
                 return true;
             }
             QTest::mouseClick(countField, Qt::LeftButton);
             countField->selectAll();
             QTest::keyClicks(countField, QStringLiteral("5"));
             QTest::mouseClick(field, Qt::LeftButton);
             QPointer<QLineEdit> target(field);
             later([target] {
                 if (target != nullptr)
                     QTest::keyClick(target, Qt::Key_Return);
             });
             quiet = std::chrono::steady_clock::now();
             return true;
         }},
        {"the boxes after Enter answered", [&] { return answerBoxes(std::chrono::milliseconds(1500)); }},
        {"Insert clicked",
         [&] {
             boxes.push_back("--");
             QPointer<QAbstractButton> target(insert);
             later([target] {
                 if (target != nullptr)
                     QTest::mouseClick(target, Qt::LeftButton);
             });
             quiet = std::chrono::steady_clock::now();
             return true;
         }},
        {"the boxes after the click answered", [&] { return answerBoxes(std::chrono::milliseconds(1500)); }},
    };
    const int result = walkSteps("messages_quickinsert", steps, &main, &window);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{missing.toStdString(), "--", missing.toStdString()}));
}

}  // namespace vskrinfo_user_messages_test
