// Tree > Edit tree definitions... in an installation without tree-format
// files: the editor lists the program's own two trees the window uses, by
// their texts, and shows the one clicked with its link kinds' texts;
// Cancel leaves the Tree type menu as it was; OK writes them into files of
// the configuration, and the menu still offers both.

#include "VskrInfoUser_run.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "mfc_treeDefinitionDialog.h"
#include "zel_UcTokenString.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vskrinfo_user_treedef_test {

using namespace vskrinfo_user;

class InfoUserTreeDefinitionsTest : public InfoUserRun {};

// The entries of Tree > Tree type, as the user opens the submenu.
std::string treeTypes(World& world)
{
    QAction* types = menuAction(world.frame(), {L"MENU_TREE", L"MENU_TREETYPE"});
    if (types == nullptr || types->menu() == nullptr)
        return "(no Tree type menu)";
    std::string entries;
    for (QAction* entry : types->menu()->actions())
        if (!entry->isSeparator())
            entries += (entries.empty() ? "" : "|") + utf8(plain(entry->text()));
    return entries;
}

// "" when Tree type offers both of the program's trees and nothing else.
std::string offersBoth(World& world)
{
    const std::string entries = treeTypes(world);
    const std::string structure = utf8(shown(L"TREE_STRUCTURE"));
    const std::string connected = utf8(shown(L"TREE_CONNECTED"));
    return entries == structure + "|" + connected || entries == connected + "|" + structure
               ? ""
               : "Tree type offers " + entries;
}

std::string sessionNames()
{
    std::string names;
    const vc_Collection<zel_UcTokenString>& definitions = giu_GuiContext::instance().treeDefinitions();
    for (std::uint32_t i = 0; i < definitions.count(); ++i)
        names += (names.empty() ? "" : "|") + vc_String(definitions.at(i)->word(0).asWChar()).copyAsUTF8();
    return names;
}

int tdfFiles(const std::string& folder)
{
    int files = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files += entry.path().extension() == ".tdf" ? 1 : 0;
    return files;
}

// What the editor lists: the two trees, on screen by their texts; the
// first one chosen, its fields show its name and its link kinds by their
// texts too.
std::string listed(zel_InfoObject& dialog)
{
    auto* editor = dynamic_cast<mfc_TreeDefinitionDialog*>(&dialog);
    if (editor == nullptr || editor->definitionList() == nullptr)
        return "not the tree-definition editor";
    const int rows = editor->definitionList()->rowCount();
    std::string names;
    for (const mfc_TreeDefinitionDialog::Entry& entry : editor->entries())
        names += (names.empty() ? "" : "|") + vc_String(entry.words.front().c_str()).copyAsUTF8();
    if (rows != 2 || names != "TREE_STRUCTURE|TREE_CONNECTED")
        return std::to_string(rows) + " rows: " + names;
    auto* list = qobject_cast<QTreeWidget*>(vskrinfo_test::widgetOf(editor->definitionList()));
    if (list == nullptr || list->topLevelItemCount() != 2)
        return "the list shows no two rows";
    std::string shownRows;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < list->columnCount(); ++column)
            shownRows += (shownRows.empty() ? "" : "|") + utf8(list->topLevelItem(row)->text(column));
    if (shownRows != utf8(shown(L"TREE_STRUCTURE")) + "|" + utf8(shown(L"TREE_CONNECTED")))
        return "the list shows " + shownRows;
    // The user clicks the first row.
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QApplication::processEvents();
    const auto fieldText = [editor](int field) {
        QWidget* shownField = vskrinfo_test::widgetOf(editor->field(field));
        auto* line = qobject_cast<QLineEdit*>(shownField);
        return line != nullptr ? utf8(line->text()) : std::string("(no field)");
    };
    const std::string links =
        utf8(shown(L"TEXT_TREEDEF_LINK_STRUCTURE")) + ", " + utf8(shown(L"TEXT_TREEDEF_LINK_COMPOSITE"));
    if (fieldText(0) != utf8(shown(L"TREE_STRUCTURE")) || fieldText(1) != links)
        return "the fields show '" + fieldText(0) + "' and '" + fieldText(1) + "'";
    return "";
}

TEST_F(InfoUserTreeDefinitionsTest, TheEditorShowsTheDefinitionsInUseAndCancelChangesNothing)
{
    makeDemo(6);
    const std::string config = dir.file("cfg");
    std::filesystem::create_directories(config);
    rewriteIni("CONFIG_PATH=" + config + "\nGLOBAL_CFG_PATH=" + config + "\n");
    std::vector<Case> cases;
    const auto edit = [](const char* name, bool confirm) {
        Case c;
        c.name = name;
        c.via = Via::Menu;
        c.path = {L"MENU_TREE", L"MENU_EDITTREEDEF"};
        c.expected = [] { return std::string("dialog:TreeDefinitions"); };
        c.confirm = confirm;
        c.inside = listed;
        return c;
    };
    {
        Case c = edit("Tree > Edit tree definitions..., cancelled", false);
        c.effect = [config](World& world) {
            if (!world.inside.empty())
                return "the editor listed " + world.inside;
            if (sessionNames() != "TREE_STRUCTURE|TREE_CONNECTED")
                return "the session's definitions are " + sessionNames();
            if (tdfFiles(config) != 0)
                return std::string("cancel wrote files");
            return offersBoth(world);
        };
        cases.push_back(c);
    }
    {
        Case c = edit("Tree > Edit tree definitions..., OK", true);
        c.effect = [config](World& world) {
            if (!world.inside.empty())
                return "the editor listed " + world.inside;
            if (tdfFiles(config) != 2)
                return std::to_string(tdfFiles(config)) + " tree-format files written";
            if (sessionNames() != "TREE_STRUCTURE|TREE_CONNECTED" && sessionNames() != "TREE_CONNECTED|TREE_STRUCTURE")
                return "the session's definitions are " + sessionNames();
            return offersBoth(world);
        };
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
}

}  // namespace vskrinfo_user_treedef_test
