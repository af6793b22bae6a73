// The tree type box on the tree window's tool bar, as the user switches
// between two tree types with the keyboard: each type the user chose is
// listed once among the recent ones, however often the user switches.
// Started as its main starts it over the demo; the keys are real input
// events.

#include "VskrInfoUser_run.h"
#include "VskrInfo_cells.h"

#include "zel_MdiTreeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vskrinfo_user_treebox_test {

using namespace vskrinfo_user;

class InfoTreeBoxTest : public InfoUserRun {};

QComboBox* treeBox(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    return tree != nullptr && tree->definitionBox() != nullptr
               ? qobject_cast<QComboBox*>(vskrinfo_test::widgetOf(tree->definitionBox()))
               : nullptr;
}

// Down or Up in the box until the row that reads text (without the recent
// mark) is current; the box hands each row it passes to the window, as
// the user's keys do.
bool chooseByKeys(QComboBox* box, const QString& text)
{
    const int target = box->findText(text, Qt::MatchExactly);
    if (target < 0)
        return false;
    box->setFocus();
    for (int step = 0; step < 40 && box->currentIndex() != target; ++step) {
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    return box->currentIndex() == target;
}

TEST_F(InfoTreeBoxTest, SwitchingTreeTypesListsEachRecentTypeOnce)
{
    makeDemo(12);
    static std::string trouble;
    Case walk;
    walk.name = "the tree type box: Connection tree, Structure tree, three times";
    walk.via = Via::Run;
    walk.run = [](World& world) {
        trouble.clear();
        QComboBox* box = treeBox(world);
        if (box == nullptr) {
            trouble = "the tree window has no tree type box";
            return;
        }
        for (int round = 0; round < 3 && trouble.empty(); ++round)
            for (const wchar_t* key : {L"TREE_CONNECTED", L"TREE_STRUCTURE"}) {
                const QString row = shown(key);
                if (trouble.empty() && !chooseByKeys(box, row)) {
                    trouble = "the keys do not reach the row " + utf8(row) + " in the box:";
                    for (int i = 0; i < box->count(); ++i)
                        trouble += (i > 0 ? " | " : " ") + utf8(box->itemText(i));
                    trouble += " (at row " + std::to_string(box->currentIndex()) + ")";
                }
            }
    };
    walk.effect = [](World& world) -> std::string {
        if (!trouble.empty())
            return trouble;
        QComboBox* box = treeBox(world);
        std::map<QString, int> rows;
        for (int i = 0; i < box->count(); ++i)
            ++rows[box->itemText(i)];
        for (const auto& [text, count] : rows)
            if (count > 1)
                return "the box lists '" + utf8(text) + "' " + std::to_string(count) + " times";
        for (const wchar_t* key : {L"TREE_CONNECTED", L"TREE_STRUCTURE"})
            if (rows.count(QStringLiteral(">") + shown(key)) == 0)
                return "the recent types do not name " + utf8(shown(key));
        return {};
    };
    const std::vector<Case> cases = {walk};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_treebox_test
