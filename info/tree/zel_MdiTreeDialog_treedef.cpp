// The project tree window's editing of the tree definitions.
#include "zel_MdiTreeDialog.h"

#include "giu_GuiContext.h"
#include "mfc_treeDefinitionDialog.h"
#include "zel_LangInterface.h"
#include "zel_NonplacedDialog.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_VoskareView.h"

#include <deque>
#include <set>
#include <vector>

int zel_MdiTreeDialog::onEditTreeDefinitions()
{
    // The editor works on the configuration's tree-format files alone: it
    // needs no object manager (a session need not have one stored), and the
    // window itself lives only in an open session.
    zel_UcString name = m_currentDefinition.wordNumber() > 0 ? m_currentDefinition.word(0) : zel_UcString(L"");
    zel_UpdateManagerInfo::instance()->flushPending();
    // Cancel wrote nothing: the definitions in use stay as they are (the
    // files alone would not give back the program's own).
    if (mfc_treeDefinitionDialog(zel_LangInterface::langStr(vc_String(L"TITLE_TREEDEF")).wstr(), name) != 0)
        return 1;
    // The edited files are read into the GUI context again.
    zel_TreeView::runCommand("zel_ReadTreeFormatCmd", nullptr);
    reloadDefinitions(name);

    reloadOtherTreeWindows(this);
    return 1;
}

void zel_MdiTreeDialog::reloadOtherTreeWindows(VWindow* except)
{
    // The project tree windows, the tree dialogs and the not-placed dialogs
    // that are open, and what lies below the dialogs' parent, breadth first.
    std::vector<zel_MdiTreeDialog*> trees;
    std::vector<zel_TreeDialog*> dialogs;
    std::vector<zel_NonplacedDialog*> nonplaced;
    std::set<VWindow*> seen;
    std::deque<VWindow*> walk;
    for (zel_MdiTreeDialog* window : openWindows())
        walk.push_back(window);
    if (VWindow* main = giu_GuiContext::instance().dialogParent())
        walk.push_back(main);
    for (zel_TreeDialog* dialog : zel_TreeDialog::openTreeDialogs())
        walk.push_back(dialog);
    for (zel_NonplacedDialog* list : zel_NonplacedDialog::openDialogs())
        walk.push_back(list);
    while (!walk.empty()) {
        VWindow* window = walk.front();
        walk.pop_front();
        if (!seen.insert(window).second)
            continue;
        for (VWindow* child : window->childWindows())
            walk.push_back(child);
        if (window == except)
            continue;
        if (auto* mdi = dynamic_cast<zel_MdiTreeDialog*>(window))
            trees.push_back(mdi);
        else if (auto* tree = dynamic_cast<zel_TreeDialog*>(window))
            dialogs.push_back(tree);
        else if (auto* list = dynamic_cast<zel_NonplacedDialog*>(window))
            nonplaced.push_back(list);
    }
    for (zel_MdiTreeDialog* window : trees)
        window->reloadDefinitions(zel_UcString(L""));
    for (zel_TreeDialog* window : dialogs)
        window->reloadDefinitions(zel_UcString(L""));
    for (zel_NonplacedDialog* window : nonplaced)
        window->reloadTreeDefinitions(zel_UcString(L""));
}
