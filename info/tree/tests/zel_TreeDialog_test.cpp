// The tree dialog on the tree world, headless: the definitions and their
// recent list, the default by root type, the list in both modes and along
// both directions, the coupling of tree and list, the update notices, the
// sheets, the keys and the button commands.

#include "tree_definition_files.h"
#include "tree_test_world.h"

#include "PClass.h"
#include "SimulatedCadHost.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommandDialogs.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Text.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyValueBox.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeDialog_test {

using treetest::TreeWorld;

class TreeDialogTest : public TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        layoutFolder = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        giu_GuiContext::instance().clearTreeDefinitions();
    }
    void TearDown() override
    {
        giu_GuiContext::instance().clearTreeDefinitions();
        layoutFolder.reset();
        TreeWorld::TearDown();
    }
    void define(std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* text : texts)
            giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(text, L";"));
    }
    // A dialog loaded and bound on the root, not run.
    std::unique_ptr<zel_TreeDialog> open(zel_PropertyObject* root)
    {
        auto dialog = std::make_unique<zel_TreeDialog>();
        EXPECT_TRUE(dialog->prepare(root));
        return dialog;
    }
    static std::vector<std::string> names0(const zel_TreeDialog& dialog)
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < dialog.definitions().count(); ++i)
            out.push_back(treetest::narrow(dialog.definitions().at(i)->word(0)));
        return out;
    }
    static std::string sep() { return std::string(60, '-'); }
    // Selects the last object of the path from the root, opening the levels.
    static void select(zel_TreeDialog& dialog, std::initializer_list<zel_PropertyObject*> path)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : path)
            objects.append(object);
        dialog.treeView()->selectPath(objects);
        ASSERT_EQ(dialog.selectedObject(), *(path.end() - 1));
    }

    std::unique_ptr<wintest::ScopedEnv> layoutFolder;
};

TEST_F(TreeDialogTest, DefinitionsAreSortedByNameAndTheDefaultFollowsTheRootTypeAsAWholeCode)
{
    define({L"ZETA;SUB;STRUCTURE;ZEL-AREA;;", L"ALPHA;SUB;STRUCTURE;VCS-DBGP,ZEL-PIPE;;",
            L"BETA;SUB;STRUCTURE;ZEL-PIPE;;", L"GAMMA;SUB;STRUCTURE,COMPOSITE; ZEL-UNIT , Project;;"});
    zel_TreeDialog dialog;
    EXPECT_EQ(names0(dialog), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA", "ZETA"}));
    struct Case {
        const char* type;
        int expected;
    };
    const Case cases[] = {
        {"ZEL-PIPE", 0},                    // the first in sorted order of the two that name it
        {"ZEL-AREA", 3},  {"ZEL-UNIT", 2},  // blanks around a code do not count
        {"Project", 2},   {"VCS-DB", -1},   // only the front of "VCS-DBGP": no match
        {"ZEL-PIP", -1},                    // only the front of "ZEL-PIPE"
        {"ZEL-NONE", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.defaultDefinitionFor(zel_String(c.type)), c.expected) << c.type;

    auto onPipe = open(pipe1);
    EXPECT_EQ(onPipe->currentDefinition(), 0);
    EXPECT_EQ(onPipe->definitionChoice()->selection(), 0);
    auto onUnit = open(unit1);
    EXPECT_EQ(onUnit->currentDefinition(), 2);
    auto onSwitch = open(networkSwitch);  // an unknown type gets the first definition
    EXPECT_EQ(onSwitch->currentDefinition(), 0);
}

TEST_F(TreeDialogTest, RecentListKeepsEightEntriesAboveTheSeparator)
{
    for (int i = 0; i < 12; ++i) {
        const std::wstring text = L"DEF" + std::to_wstring(10 + i) + L";SUB;STRUCTURE;;;";
        giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(text.c_str(), L";"));
    }
    auto dialog = open(project);
    zel_PropertyValueBox& choice = *dialog->definitionChoice();
    ASSERT_EQ(dialog->currentDefinition(), 0);

    // The first choice: one recent line and the separator on top; the
    // chosen full-list line is now two lines lower.
    dialog->onDefinitionChosen(3);
    EXPECT_EQ(dialog->currentDefinition(), 5);
    EXPECT_EQ(choice.selection(), 5);
    EXPECT_EQ(names0(*dialog)[0], ">DEF13");
    EXPECT_EQ(names0(*dialog)[1], sep());
    EXPECT_EQ(choice.entries()[0], L">DEF13");
    EXPECT_EQ(choice.entries().size(), dialog->definitions().count());

    // Nine different definitions in a fresh dialog: eight recent lines,
    // the oldest gone.
    std::vector<std::string> names;
    auto fresh = open(project);
    for (int k = 0; k < 9; ++k) {
        // the full list starts after the recent lines and the separator
        const std::vector<std::string> now = names0(*fresh);
        std::size_t full = 0;
        while (full < now.size() && now[full] != sep())
            ++full;
        full = full < now.size() ? full + 1 : 0;
        fresh->onDefinitionChosen(static_cast<int>(full) + k);
    }
    names = names0(*fresh);
    ASSERT_EQ(names[8], sep());
    EXPECT_EQ(names[0], ">DEF18");
    EXPECT_EQ(names[7], ">DEF11");  // ">DEF10", the oldest, dropped out
    EXPECT_EQ(fresh->definitions().count(), 12u + 9u);
    EXPECT_EQ(fresh->definitionChoice()->entries().size(), 21u);

    // Choosing one that is recent again: its line moves to the top, no
    // duplicate; choosing the recent line itself selects line 0.
    const int defFifteenInFull = 9 + 5;
    ASSERT_EQ(names[static_cast<std::size_t>(defFifteenInFull)], "DEF15");
    fresh->onDefinitionChosen(defFifteenInFull);
    names = names0(*fresh);
    EXPECT_EQ(names[0], ">DEF15");
    EXPECT_EQ(std::count(names.begin(), names.end(), ">DEF15"), 1);
    EXPECT_EQ(names[8], sep());
    EXPECT_EQ(fresh->currentDefinition(), defFifteenInFull);
    fresh->onDefinitionChosen(6);  // the recent line ">DEF12"
    names = names0(*fresh);
    EXPECT_EQ(names[0], ">DEF12");
    EXPECT_EQ(std::count(names.begin(), names.end(), ">DEF12"), 1);
    EXPECT_EQ(fresh->currentDefinition(), 0);
    EXPECT_EQ(fresh->definitionChoice()->selection(), 0);

    // The separator line is no choice.
    fresh->onDefinitionChosen(8);
    EXPECT_EQ(fresh->currentDefinition(), 0);
    EXPECT_EQ(fresh->definitionChoice()->selection(), 0);
}

TEST_F(TreeDialogTest, ListShowsTheWholeTreeOrWhatLiesAlongTheLinkKindsOfTheSelection)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    zel_TreeView* tree = dialog->treeView();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(dialog->listView(), nullptr);
    tree->expandAllItems();

    // Only-sub on (the start): the list follows the tree's selection.
    select(*dialog, {project, area1, unit1});
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Pump 1", "Pipe 1", "Pipe 2", "Pipe 3"}));
    select(*dialog, {project, area1, unit1, pump});
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Motor 1", "Coupling 1"}));
    select(*dialog, {project, area1, unit1, pipe1});
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Pipe 1"}));  // a leaf lists itself

    // Only-sub off: the whole tree's objects, without the hidden types.
    dialog->onOnlySub();
    EXPECT_FALSE(dialog->onlySub());
    const std::vector<std::string> whole = names(dialog->objects());
    for (const char* name : {"Area 1", "Unit 2", "Motor 1", "Valve 2", "Instrument 2"})
        EXPECT_NE(std::find(whole.begin(), whole.end(), name), whole.end()) << name;
    for (const char* hidden : {"Modification 1", "Record 1"})
        EXPECT_EQ(std::find(whole.begin(), whole.end(), hidden), whole.end()) << hidden;
}

TEST_F(TreeDialogTest, OnlySubWalksTheLinkKindsInTheirOrderForBothDirections)
{
    // A pump of the unit that is also a composite part of the motor: the
    // sub objects along STRUCTURE come before those along COMPOSITE, and
    // upwards COMPOSITE owners come before STRUCTURE owners.
    hold(unit1, coupling, ow_LinkKind::STRUCTURE);
    define({L"DOWN;SUB;COMPOSITE,STRUCTURE;;;", L"UP;MAJOR;STRUCTURE,COMPOSITE;;;"});
    auto dialog = open(coupling);
    dialog->selectSheet2();
    ASSERT_EQ(dialog->currentDefinition(), 0);
    dialog->treeView()->selectObject(coupling);
    dialog->onDefinitionChosen(1);  // UP, now line 3 below ">UP" and the separator
    dialog->treeView()->selectObject(coupling);
    dialog->onTreeSelection();
    EXPECT_FALSE(dialog->subTree());
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Pump 1", "Unit 1"}));

    auto down = open(unit1);
    down->selectSheet2();
    down->treeView()->selectObject(pump);
    hold(pump, pipe1, ow_LinkKind::STRUCTURE);
    down->onTreeSelection();
    EXPECT_EQ(names(down->objects()), (std::vector<std::string>{"Pipe 1", "Motor 1", "Coupling 1"}));
}

TEST_F(TreeDialogTest, ListAndTreeFollowEachOther)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->onOnlySub();                              // the whole tree in the list
    select(*dialog, {project, area1, unit2, valve});  // the tree selects shown items only
    select(*dialog, {project, area1, unit1, pipe2});
    dialog->onTreeSelection();
    EXPECT_EQ(dialog->listView()->currentObject(), pipe2);
    // Without graphics there is nothing to show in a drawing.
    for (const wchar_t* name : {L"zoomobject", L"panobject", L"viewobjectindrawing"})
        EXPECT_FALSE(dialog->findControl(name)->isEnabled()) << vc_String(name).asChar();
    // A row chosen in the list selects its object in the tree.
    dialog->listView()->setCurrentObject(valve);
    dialog->onListSelection();
    EXPECT_EQ(dialog->selectedObject(), valve);
}

// While the user has several rows of the list chosen, the tree's following
// them (or any other selection change of the tree) leaves the list alone:
// moving the list's current row would lose what the user chose.
TEST_F(TreeDialogTest, SeveralRowsChosenInTheListStayWhenTheTreeSelectionChanges)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->onOnlySub();  // the whole tree in the list
    select(*dialog, {project, area1, unit1, pipe2});
    dialog->onTreeSelection();
    ASSERT_EQ(dialog->listView()->currentObject(), pipe2);
    zel_TableModel* model = dialog->listView()->tableModel();
    ASSERT_NE(model, nullptr);
    model->setSelection(new int[3]{0, 1, -1});
    select(*dialog, {project, area1, unit2, valve});
    dialog->onTreeSelection();
    EXPECT_EQ(dialog->listView()->currentObject(), pipe2);
    ASSERT_NE(model->selectedRows(), nullptr);
    EXPECT_EQ(model->selectedRows()[0], 0);
    EXPECT_EQ(model->selectedRows()[1], 1);
    // Without a choice of rows the list follows the tree again.
    model->setSelection(nullptr);
    dialog->onTreeSelection();
    EXPECT_EQ(dialog->listView()->currentObject(), valve);
}

// The list refilled while the user edits one of its cells (a change
// notice, the tree's selection): the cell is open again for editing.
TEST_F(TreeDialogTest, ARefillOfTheListReopensTheCellTheUserWasEditing)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    zel_TableView* list = dialog->listView();
    ASSERT_NE(list, nullptr);
    list->setCurrentObject(pipe2);
    list->table()->setCurrentCell(list->table()->currentRow(), 0);
    ASSERT_EQ(list->beginCellEdit(), 1);
    const int row = list->table()->currentRow();
    dialog->fillList(true, true);
    EXPECT_TRUE(list->isEditing()) << "the cell is open again";
    EXPECT_EQ(list->table()->currentRow(), row);
    list->endCellEdit(false);
}

// The list shows the column set named by the definition in use: when the
// dialog is bound, when the user chooses another definition, and after the
// definitions were reloaded (then by the name in capitals). It may hold
// several chosen rows.
TEST_F(TreeDialogTest, TheListTakesTheColumnSetNamedByTheDefinitionInUse)
{
    for (const auto& [name, columns] : {std::pair<const wchar_t*, const char*>{L"PUMPS", "P_name:P_desc"},
                                        {L"UNITS", "P_desc"},
                                        {L"MIXED", "P_name"}}) {
        auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        label->setName(zel_UcString(name));
        label->setTableProperties(zel_TokenString(columns, ":"));
        ASSERT_TRUE(pump->globalElements()->addTableLabel(label));
    }
    define({L"PUMPS;SUB;STRUCTURE,COMPOSITE;Project;;", L"UNITS;SUB;STRUCTURE;;;", L"mixed;SUB;STRUCTURE;;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    zel_TableView* list = dialog->listView();
    ASSERT_NE(list, nullptr);
    const auto columns = [list] { return std::string(list->columnProperties().asChar()); };
    EXPECT_EQ(columns(), "P_name:P_desc") << "bound on the root's default definition";
    EXPECT_EQ(list->tableModel()->multiSelect(), 1);

    dialog->onDefinitionChosen(1);  // UNITS
    EXPECT_EQ(treetest::narrow(dialog->treeView()->treeName()), "UNITS");
    EXPECT_EQ(columns(), "P_desc") << "the chosen definition's";

    dialog->reloadDefinitions(zel_UcString(L"mixed"));
    EXPECT_EQ(treetest::narrow(dialog->treeView()->treeName()), "mixed");
    EXPECT_EQ(columns(), "P_name") << "reloaded: the name in capitals";
}

// A data transfer begun in either view is begun in the other one as well,
// keeping the object the first view marked; ended in one, it ends in both.
TEST_F(TreeDialogTest, ADataTransferBegunOrEndedInOneViewIsInTheOtherToo)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    zel_TreeView* tree = dialog->treeView();
    zel_TableView* list = dialog->listView();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    tree->expandAllItems();
    select(*dialog, {project, area1, unit1});
    dialog->onTreeSelection();
    list->setCurrentObject(pipe2);

    EXPECT_TRUE(tree->beginDataFrom());
    EXPECT_EQ(zel_tableTransferMode(), 1) << "the list takes the pick too";
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), unit1) << "the tree's object, not the list's row";
    tree->clearDataMarks();
    EXPECT_EQ(zel_tableTransferMode(), 0) << "ended in the list as well";
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);

    list->beginDataTo();
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::DataTo) << "the tree takes the pick too";
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), pipe2) << "the list's object";
    list->cancelTransfer();
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle);
    EXPECT_EQ(zel_tableTransferMode(), 0);
}

// The dialog gives the focus back to the view that had it last: the list
// once the user was in it, the tree again once the user went back there.
TEST_F(TreeDialogTest, TheDialogKnowsWhetherTheListOrTheTreeHadTheFocusLast)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->show();
    ASSERT_TRUE(dialog->listView()->setFocus());
    EXPECT_TRUE(dialog->listHadFocus());
    ASSERT_TRUE(dialog->treeView()->takeFocus());
    EXPECT_FALSE(dialog->listHadFocus()) << "the tree took it";
    ASSERT_TRUE(dialog->listView()->setFocus());
    ASSERT_TRUE(dialog->treeView()->setFocus());
    EXPECT_FALSE(dialog->listHadFocus()) << "the tree got it from the kit";
}

// The main view as an Alt-activation of a tree item reaches it.
class EditingView : public zel_InfoManager {
public:
    EditingView() : zel_InfoManager(false) {}
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return false;
    }
    std::vector<zel_PropertyObject*> edited;
};

// An item activated with Alt held is edited by the main view as itself: the
// pending offer to copy a parent's link is dropped first. Without Alt the
// tree goes on with its own handling.
TEST_F(TreeDialogTest, AnAltActivationEditsTheObjectWithoutAPendingLinkCopy)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    EditingView view;
    giu_GuiContext::instance().setMainView(&view);
    auto dialog = open(project);
    dialog->treeView()->expandAllItems();
    select(*dialog, {project, area1, unit1});
    ow_UtilityContext::instance().setLinkMode(1);
    EXPECT_FALSE(dialog->onTreeActivate());
    EXPECT_TRUE(view.edited.empty());
    EXPECT_EQ(ow_UtilityContext::instance().linkMode(), 1);
    core.setKeyDown(0x12, true);
    EXPECT_TRUE(dialog->onTreeActivate());
    core.setKeyDown(0x12, false);
    EXPECT_EQ(view.edited, (std::vector<zel_PropertyObject*>{unit1}));
    EXPECT_EQ(ow_UtilityContext::instance().linkMode(), 0);
    giu_GuiContext::instance().setMainView(nullptr);
}

TEST_F(TreeDialogTest, UpdateNoticesCloseOnRootDeletionRefillAndRedraw)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    const vc_Collection<vc_LinkAction> links;
    const vc_Collection<vc_Action> actions;
    vc_Collection<vc_ChangeAction> changes;
    {
        auto dialog = open(unit1);
        dialog->selectSheet2();
        dialog->show();
        dialog->treeView()->selectObject(unit1);
        dialog->onTreeSelection();
        ASSERT_EQ(dialog->objects().count(), 4u);
        // A listed object deleted: the list is filled again.
        vc_Collection<vc_DeleteAction> deletes;
        vc_DeleteAction gone(pipe3);
        deletes.append(&gone);
        unit1->removeSubObject(pipe3, ow_LinkKind::STRUCTURE);
        EXPECT_TRUE(dialog->onUpdate(links, changes, actions, deletes));
        EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Pump 1", "Pipe 1", "Pipe 2"}));
        EXPECT_FALSE(dialog->isHidden());
        // The root deleted: a free-standing dialog ends.
        vc_DeleteAction rootGone(unit1);
        vc_Collection<vc_DeleteAction> rootDeletes;
        rootDeletes.append(&rootGone);
        EXPECT_TRUE(dialog->onUpdate(links, changes, actions, rootDeletes));
        EXPECT_TRUE(dialog->isHidden());
    }
    {
        auto embedded = open(unit1);
        embedded->setEmbedded(true, 0);
        embedded->show();
        vc_DeleteAction rootGone(unit1);
        vc_Collection<vc_DeleteAction> rootDeletes;
        rootDeletes.append(&rootGone);
        EXPECT_TRUE(embedded->onUpdate(links, changes, actions, rootDeletes));
        EXPECT_FALSE(embedded->isHidden());
        EXPECT_EQ(embedded->rootObject(), unit1);
    }
}

TEST_F(TreeDialogTest, SheetsPlaceTheViewsAndFollowTheGrowth)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    EXPECT_TRUE(dialog->treeShown());
    EXPECT_TRUE(dialog->listShown());
    EXPECT_EQ(dialog->treeView()->frame().y, 77);
    EXPECT_EQ(dialog->treeView()->frame().height, 186);
    EXPECT_EQ(dialog->listView()->frame().y, 277);
    dialog->applyResizeRules(0, 100);
    EXPECT_EQ(dialog->listView()->frame().y, 327);
    EXPECT_EQ(dialog->listView()->frame().height, 236);
    EXPECT_EQ(dialog->treeView()->frame().height, 236);

    dialog->selectSheet0();
    EXPECT_TRUE(dialog->treeShown());
    EXPECT_FALSE(dialog->listShown());
    EXPECT_TRUE(dialog->listView()->isHidden());
    EXPECT_FALSE(dialog->listView()->isEnabled());
    EXPECT_EQ(dialog->treeView()->frame().y, 77);
    EXPECT_GE(dialog->treeView()->frame().height, 386);

    // A definition chosen while the list is hidden leaves it stale until
    // a sheet shows it.
    dialog->onOnlySub();
    dialog->onSubView();
    EXPECT_TRUE(dialog->listStale());
    dialog->selectSheet1();
    EXPECT_FALSE(dialog->listStale());
    EXPECT_TRUE(dialog->treeView()->isHidden());
    EXPECT_EQ(dialog->listView()->frame().y, 77);
}

TEST_F(TreeDialogTest, EmbeddedDialogPacksTheToolButtonsAndHidesDisabledOnes)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->setEmbedded(true, 0);
    VWindow* help = dialog->findControl(L"helpbutton");
    const int helpEdge = help->frame().x + help->frame().width;
    dialog->findControl(L"onlysub")->disable();
    VWindow* treeSheet = dialog->findControl(L"sheetbutton1");
    treeSheet->setText(L"F1 -  Tree");
    const int sheetWidth = treeSheet->frame().width;
    dialog->hideForEmbedding();
    dialog->packToolButtons();
    EXPECT_TRUE(help->isHidden());
    EXPECT_TRUE(dialog->findControl(L"inspector")->isHidden());
    EXPECT_TRUE(dialog->findControl(L"onlysub")->isHidden()) << "disabled: no greyed button takes room";
    int edge = helpEdge;
    for (const wchar_t* name :
         {L"searchword", L"treesortdown", L"objectmanagermulti", L"objectmanagersingle", L"edittreedef"}) {
        const VFrame at = dialog->findControl(name)->frame();
        EXPECT_EQ(at.x + at.width, edge) << vc_String(name).asChar();
        edge = at.x;
    }
    const VFrame choice = dialog->definitionChoice()->frame();
    EXPECT_EQ(choice.x + choice.width, edge - 5);
    EXPECT_EQ(choice.x, dialog->findControl(L"infotext")->frame().x);
    // The sheet buttons lose the key before their "-" and get narrower.
    EXPECT_EQ(treeSheet->text(), L"Tree");
    EXPECT_EQ(treeSheet->frame().width, sheetWidth - 60);
}

TEST_F(TreeDialogTest, KeysMoveTheFocusAndRefresh)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->show();
    dialog->treeView()->setFocus();
    EXPECT_EQ(dialog->keyPress(9), 1);
    EXPECT_TRUE(dialog->listView()->hasFocus());
    EXPECT_EQ(dialog->keyPress(0x4009), 1);  // from the list back to the tree
    EXPECT_TRUE(dialog->treeView()->hasFocus());
    dialog->selectSheet0();  // the list hidden: Tab stays on the tree
    dialog->treeView()->setFocus();
    dialog->keyPress(9);
    EXPECT_TRUE(dialog->treeView()->hasFocus());

    dialog->selectSheet2();
    select(*dialog, {project, area1, unit2});
    const std::vector<std::string> before = treetest::treeLines(*dialog->treeView()->treeControl());
    EXPECT_EQ(dialog->keyPress(0x2053), 1);  // Ctrl+S, Ctrl+N: nothing
    EXPECT_EQ(dialog->keyPress(0x204E), 1);
    EXPECT_TRUE(dialog->isEmbedded() || !dialog->isHidden());
    EXPECT_EQ(treetest::treeLines(*dialog->treeView()->treeControl()), before);
    // F5 reloads the tree; the list follows whatever the tree selects now.
    EXPECT_EQ(dialog->keyPress(0x74), 1);
    const std::vector<std::string> afterRefresh = names(dialog->objects());
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), afterRefresh);
}

TEST_F(TreeDialogTest, ViewButtonsTurnTheTreeWhileTheListKeepsTheStoredDirection)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(pump);
    dialog->selectSheet2();
    dialog->treeView()->selectObject(pump);
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Motor 1", "Coupling 1"}));
    dialog->onMajorView();
    EXPECT_FALSE(dialog->subTree());
    EXPECT_TRUE(dialog->treeView()->majorTree());
    EXPECT_EQ(treetest::narrow(dialog->definitions().at(0)->word(1)), "SUB");
    dialog->treeView()->selectObject(pump);
    dialog->onTreeSelection();
    EXPECT_EQ(names(dialog->objects()), (std::vector<std::string>{"Motor 1", "Coupling 1"}));
    dialog->onSubView();
    EXPECT_TRUE(dialog->subTree());
    EXPECT_FALSE(dialog->treeView()->majorTree());
}

TEST_F(TreeDialogTest, SelectionModeEndsThroughEndOrQuit)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    for (bool end : {true, false}) {
        zel_TreeDialog dialog;
        VWindow* endButton = nullptr;
        core.script().then([&] {
            EXPECT_TRUE(dialog.okButton()->isHidden());
            EXPECT_TRUE(dialog.cancelButton()->isHidden());
            endButton = dialog.findControl(end ? L"endbutton" : L"quitbutton");
            ASSERT_NE(endButton, nullptr);
            EXPECT_FALSE(endButton->isHidden());
            core.click(endButton->handle());
        });
        dialog.loadSelectionDialog(project);
        EXPECT_EQ(dialog.endedWithEnd(), end);
        EXPECT_EQ(dialog.wasAccepted() != 0, end);
    }
}

TEST_F(TreeDialogTest, LoadWithDefinitionMakesItCurrentEverywhere)
{
    define({L"AAA;SUB;STRUCTURE;Project;;", L"BBB;SUB;COMPOSITE;;;"});
    zel_TreeDialog dialog;
    vc_String loaded;
    core.script().then([&] { core.click(dialog.okButton()->handle()); });
    dialog.loadTreeDialogWithDefinition(project, L"My tree", zel_String("BBB"), loaded, false);
    EXPECT_EQ(dialog.currentDefinition(), 1);
    EXPECT_EQ(dialog.definitionChoice()->selection(), 1);
    EXPECT_EQ(treetest::narrow(dialog.treeView()->treeName()), "BBB");
    EXPECT_EQ(dialog.text(), L"My tree");
    EXPECT_FALSE(loaded.wstr().empty());
    EXPECT_NE(loaded.wstr(), L"My tree");

    zel_TreeDialog unknown;
    core.script().then([&] { core.click(unknown.okButton()->handle()); });
    unknown.loadTreeDialogWithDefinition(project, L"", zel_String("NONE"), loaded, false);
    EXPECT_EQ(unknown.currentDefinition(), 0);
}

TEST_F(TreeDialogTest, TreeButtonOpensANestedDialogOnTheSelection)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->treeView()->selectObject(area2);
    zel_PropertyObject* nestedRoot = nullptr;
    core.script().then([&] {
        auto* nested = dynamic_cast<zel_TreeDialog*>(VNotifier::instance().modalTop());
        ASSERT_NE(nested, nullptr);
        nestedRoot = nested->rootObject();
        core.click(nested->cancelButton()->handle());
    });
    dialog->onTreeButton();
    EXPECT_EQ(nestedRoot, area2);
    EXPECT_EQ(dialog->rootObject(), project);
    EXPECT_EQ(dialog->selectedObject(), area2);
}

TEST_F(TreeDialogTest, EmbeddedTreeButtonReRootsByTheHeldKeys)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->setEmbedded(true, 0);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    struct Case {
        bool shift;
        bool ctrl;
        zel_PropertyObject* expected;
    };
    const Case cases[] = {
        {false, false, area1},
        {true, false, area1},  // no current drawing: Shift falls through
        {false, true, project},
        {true, true, project},
    };
    for (const Case& c : cases) {
        dialog->treeView()->setRootObject(project);
        dialog->treeView()->selectObject(area1);
        core.setKeyDown(0x10, c.shift);
        core.setKeyDown(0x11, c.ctrl);
        dialog->onTreeButton();
        EXPECT_EQ(dialog->rootObject(), c.expected) << c.shift << c.ctrl;
        EXPECT_EQ(dialog->treeView()->rootObject(), c.expected);
        EXPECT_FALSE(dialog->followDrawing());
    }
    core.setKeyDown(0x10, false);
    core.setKeyDown(0x11, false);
}

// A CAD host that counts the activation notices of the dialogs in its window.
class ActivationHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void activateDialog() override { ++activations; }
    int activations = 0;
};

TEST_F(TreeDialogTest, TheHostHearsOfEveryOtherActivationOfADialogInItsWindow)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->setEmbedded(true, 0);
    dialog->selectSheet2();
    dialog->show();
    auto outside = open(project);
    outside->show();
    ActivationHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    for (int i = 0; i < 4; ++i) {
        outside->setFocus();
        dialog->setFocus();
        EXPECT_TRUE(dialog->treeView()->hasFocus()) << "the activation hands the focus to the tree";
    }
    EXPECT_EQ(host.activations, 2);
    // The focus moving between the dialog's own views is no activation.
    for (int i = 0; i < 3; ++i) {
        dialog->listView()->setFocus();
        dialog->treeView()->setFocus();
    }
    EXPECT_EQ(host.activations, 2);
    // A dialog in a window of its own tells the host nothing.
    dialog->setEmbedded(false, 0);
    for (int i = 0; i < 4; ++i) {
        dialog->setFocus();
        outside->setFocus();
        EXPECT_TRUE(outside->treeView()->hasFocus());
    }
    EXPECT_EQ(host.activations, 2);
    // The dialog's own window taking the focus inside it is no activation.
    outside->listView()->setFocus();
    outside->setFocus();
    EXPECT_FALSE(outside->treeView()->hasFocus());
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

// The focus coming into the dialog from another window activates it: the
// activation hands the focus to the view the user was in last and enables a
// shown inspector; a view the user clicked keeps the focus all the same.
TEST_F(TreeDialogTest, ComingBackToTheDialogActivatesItAndTheClickedViewKeepsTheFocus)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->show();
    auto outside = open(project);
    outside->show();
    dialog->toggleInspector();
    VWindow* inspector = dialog->inspector();
    ASSERT_NE(inspector, nullptr);

    dialog->listView()->setFocus();
    dialog->keyPress(9);  // Tab: to the tree, the last view the user was in
    ASSERT_TRUE(dialog->treeView()->hasFocus());
    outside->setFocus();
    inspector->disable();
    dialog->setFocus();
    EXPECT_TRUE(dialog->treeView()->hasFocus()) << "the activation's view";
    EXPECT_TRUE(inspector->isEnabled()) << "the shown inspector enabled again";

    // A click into the list of the inactive dialog activates it too; the
    // list keeps the focus.
    outside->setFocus();
    inspector->disable();
    dialog->listView()->setFocus();
    EXPECT_TRUE(inspector->isEnabled());
    EXPECT_TRUE(dialog->listView()->hasFocus());
    EXPECT_FALSE(dialog->treeView()->hasFocus());
    dialog->keyPress(9);
    EXPECT_TRUE(dialog->treeView()->hasFocus()) << "Tab goes on from where the user clicked";

    // A hidden inspector stays as it is.
    dialog->toggleInspector();
    ASSERT_TRUE(inspector->isHidden());
    inspector->disable();
    outside->setFocus();
    dialog->setFocus();
    EXPECT_FALSE(inspector->isEnabled());
}

// Ctrl+I opens the inspector on the selection and edits in it; the end of
// the edit gives the focus back to the view the user pressed the keys in.
TEST_F(TreeDialogTest, CtrlIEditsInTheInspectorAndGivesTheFocusBackToTheView)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    auto dialog = open(project);
    dialog->selectSheet2();
    dialog->show();
    for (const bool inList : {true, false}) {
        SCOPED_TRACE(inList ? "from the list" : "from the tree");
        VWindow* view = inList ? static_cast<VWindow*>(dialog->listView()) : dialog->treeView();
        view->setFocus();
        ASSERT_TRUE(ui::Core::instance().pressKey(view->handle(), 'I' | ui::kKeyFlagControl));
        auto* inspector = dynamic_cast<zel_InspectorInfo*>(dialog->inspector());
        ASSERT_NE(inspector, nullptr);
        EXPECT_FALSE(inspector->isHidden());
        EXPECT_EQ(inspector->shownObject(), dialog->selectedObject());
        EXPECT_FALSE(view->hasFocus()) << "the keys go to the inspector";
        inspector->returnFocus();  // as the inspector's table does when its edit ends
        EXPECT_TRUE(view->hasFocus()) << "not the main view: the view the user was in";
    }
}

TEST_F(TreeDialogTest, MergeTakesTheMajorObjectOfThePickedPartWhenItHasTheTreeObjectsType)
{
    struct Case {
        zel_PropertyObject* kept;
        zel_PropertyObject* picked;
        zel_PropertyObject* expected;
    };
    const Case cases[] = {
        {pump, motor, pump},          // the part's composite owner has the type
        {pipe1, pipe2, pipe2},        // same type: the picked one
        {unit1, pump, unit1},         // along structure too
        {area2, coupling, coupling},  // no major of that type: the picked one
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_TreeDialog::mergeCandidate(c.kept, c.picked), c.expected) << treetest::narrow(c.picked->name());
}

// A CAD host whose drawing selection the test sets.
class PickingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    int selectObject(const zel_UcString&) override
    {
        ++asked;
        return picking ? 1 : 0;
    }
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override
    {
        for (zel_PropertyObject* object : picked)
            objects.append(object);
    }
    bool isHostBusy() override { return busy; }
    void startHostCommand() override { ++commandsStarted; }
    bool picking = true;
    bool busy = false;
    int asked = 0;
    int commandsStarted = 0;
    std::vector<zel_PropertyObject*> picked;
};

// A main view that answers the yes-no questions from a queue (no when empty)
// and writes down the texts asked.
class AnsweringView : public zel_InfoManager {
public:
    AnsweringView() : zel_InfoManager(false) {}
    bool askYesNo(bool, const wchar_t*, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(format);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<bool> answers;
    std::vector<std::wstring> asked;
};

// The command system's merge as the dialog asks for it (the merge command
// itself lies above this layer: commands/editing/tests/merge_object_test.cpp
// runs it on the tree dialog's request): the objects and options written
// down, the merged object deleted as the command deletes it last.
class MergingCommands : public treetest::DeletingCommands {
public:
    bool mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures, int components,
                      int graphics, bool deleteSource) override
    {
        merges.push_back(treetest::narrow(source->name()) + " into " + treetest::narrow(target->name()) + " " +
                         std::to_string(structures) + " " + std::to_string(components) + " " +
                         std::to_string(graphics) + (deleteSource ? " deleted" : " kept"));
        if (deleteSource)
            source->setDeleted(true);
        return true;
    }
    std::vector<std::string> merges;
};

// An error manager that answers its yes-no questions with yes or no.
class QuestionedErrors : public zel_ErrorManager {
public:
    bool askYesNo(zel_UcString question) override
    {
        asked.push_back(question.asWChar());
        return yes;
    }
    bool yes = false;
    std::vector<std::wstring> asked;
};

TEST_F(TreeDialogTest, MergeAsksTheUserAndHasTheCommandSystemMergeTheChosenObject)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    const std::wstring same = zel_LangInterface::langStr(vc_String(L"YESNO_MERGEOBJ")).wstr();
    const std::wstring types = zel_LangInterface::langStr(vc_String(L"YESNO_MERGE_DIFFERENTTYPES")).wstr();
    struct Case {
        const char* what;
        int picked;  // index into the objects below; -1 none, -2 two
        std::deque<bool> answers;
        bool errorsSayYes;
        const char* merge;  // null: nothing merged
        std::vector<std::wstring> asked;
        std::vector<std::wstring> errorsAsked;
    };
    const Case cases[] = {
        {"a part of another pump merges that pump", 1, {true}, false, "Pump 2 into Pump 1 6 2 340 deleted", {same}, {}},
        {"the same type merges the picked one", 0, {true}, false, "Pump 2 into Pump 1 6 2 340 deleted", {same}, {}},
        {"no to the merge", 0, {false}, true, nullptr, {same}, {}},
        {"other types, the error manager says yes",
         2,
         {true},
         true,
         "Pipe 1 into Pump 1 6 2 340 deleted",
         {same},
         {types}},
        {"other types, the error manager says no", 2, {true}, false, nullptr, {same}, {types}},
        {"two picked objects", -2, {true}, true, nullptr, {}, {}},
        {"nothing picked", -1, {true}, true, nullptr, {}, {}},
    };
    PickingHost host;
    AnsweringView view;
    QuestionedErrors errors;
    MergingCommands merging;
    ow_UtilityContext::instance().setCadApplication(&host);
    giu_GuiContext::instance().setMainView(&view);
    zel_ErrorManager* previousErrors = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&errors);
    ow_GlobalContext::instance().setCmdSystem(&merging);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump2 = under(unit2, "ZEL-PUMP", L"Pump 2");
        zel_WorldObject* motor2 = part(pump2, "ZEL-MOTR", L"Motor 2");
        zel_PropertyObject* const objects[] = {pump2, motor2, pipe1};
        auto dialog = open(project);
        select(*dialog, {project, area1, unit1, pump});
        host.picked.clear();
        if (c.picked >= 0)
            host.picked = {objects[c.picked]};
        else if (c.picked == -2)
            host.picked = {pipe1, pump2};
        view.answers = c.answers;
        view.asked.clear();
        errors.yes = c.errorsSayYes;
        errors.asked.clear();
        merging.merges.clear();
        dialog->onMerge();
        if (c.merge == nullptr)
            EXPECT_TRUE(merging.merges.empty());
        else
            EXPECT_EQ(merging.merges, std::vector<std::string>{c.merge});
        EXPECT_EQ(view.asked, c.asked);
        EXPECT_EQ(errors.asked, c.errorsAsked);
        EXPECT_FALSE(pump->isDeleted()) << "the kept object stays";
        pipe1->setDeleted(false);
    }
    ow_GlobalContext::instance().setCmdSystem(&commands);
    ow_GlobalContext::instance().setErrorManager(previousErrors);
    giu_GuiContext::instance().setMainView(nullptr);
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

TEST_F(TreeDialogTest, MergeInsideTheHostsWindowLeavesABusyHostAloneAndOtherwiseTellsItACommandBegins)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    PickingHost host;
    AnsweringView view;
    MergingCommands merging;
    ow_UtilityContext::instance().setCadApplication(&host);
    giu_GuiContext::instance().setMainView(&view);
    ow_GlobalContext::instance().setCmdSystem(&merging);
    struct Case {
        bool embedded;
        bool busy;
        int asked;
        int commandsStarted;
        bool merged;
    };
    const Case cases[] = {
        {true, true, 0, 0, false},
        {true, false, 1, 1, true},
        {false, true, 1, 0, true},  // a dialog of its own window does not ask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.embedded) + std::to_string(c.busy));
        zel_WorldObject* pump2 = under(unit2, "ZEL-PUMP", L"Pump 2");
        auto dialog = open(project);
        if (c.embedded)
            dialog->setEmbedded(true, 0);
        select(*dialog, {project, area1, unit1, pump});
        host.picked = {pump2};
        host.busy = c.busy;
        host.asked = 0;
        host.commandsStarted = 0;
        view.answers = {true};
        merging.merges.clear();
        dialog->onMerge();
        EXPECT_EQ(host.asked, c.asked);
        EXPECT_EQ(host.commandsStarted, c.commandsStarted);
        EXPECT_EQ(merging.merges.size(), c.merged ? 1u : 0u);
    }
    ow_GlobalContext::instance().setCmdSystem(&commands);
    giu_GuiContext::instance().setMainView(nullptr);
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

TEST_F(TreeDialogTest, MergeInTheSimulatedHostTakesThePickOnlyWhenTheUserPickedSomething)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    AnsweringView view;
    MergingCommands merging;
    giu_GuiContext::instance().setMainView(&view);
    ow_GlobalContext::instance().setCmdSystem(&merging);
    const std::string prompt =
        "selectObject " + vc_toAscii(zel_LangInterface::langStr(vc_String(L"CMD_select_mergeobj")).wstr().c_str());
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        zel_WorldObject* pump2 = under(unit2, "ZEL-PUMP", L"Pump 2");
        SimulatedCadHost host;
        host.pickedObjects.append(pump2);
        host.selectAnswer = answer;
        host.attach();
        auto dialog = open(project);
        select(*dialog, {project, area1, unit1, pump});
        view.answers = {true};
        merging.merges.clear();
        dialog->onMerge();
        host.detach();
        EXPECT_EQ(std::count(host.events().begin(), host.events().end(), prompt), 1);
        EXPECT_EQ(merging.merges.size(), answer != 0 ? 1u : 0u);
    }
    ow_GlobalContext::instance().setCmdSystem(&commands);
    giu_GuiContext::instance().setMainView(nullptr);
}

TEST_F(TreeDialogTest, EditingDefinitionsReloadsThisAndEveryOtherOpenDialog)
{
    infotest::TreeFormatFolder files;
    files.file("areas.tdf", {"AREAS", "COMPOSITE", "ZEL-AREA", ""});
    files.file("keep.tdf", {"KEEP", "STRUCTURE", "", ""});
    files.file("lose.tdf", {"LOSE", "STRUCTURE", "ZEL-AREA", ""});
    infotest::TreeFormatReadingCommands reading;
    ow_GlobalContext::instance().setCmdSystem(&reading);
    reading.runCommand("zel_ReadTreeFormatCmd", nullptr, nullptr);
    auto first = open(area1);
    auto second = open(area1);
    ASSERT_EQ(treetest::narrow(first->currentDefinitionText()->word(0)), "AREAS");
    first->onDefinitionChosen(1);  // KEEP (sorted: AREAS, KEEP, LOSE)
    ASSERT_EQ(treetest::narrow(first->currentDefinitionText()->word(0)), "KEEP");
    second->onDefinitionChosen(2);  // LOSE
    ASSERT_EQ(treetest::narrow(second->currentDefinitionText()->word(0)), "LOSE");

    // Without an object manager the editor does not open (a script step
    // left untaken would show it), and the user is told why.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    {
        class ShownErrors : public zel_ErrorManager {
        public:
            void showMessage(const wchar_t* text) override { shown.push_back(text != nullptr ? text : L""); }
            std::vector<std::wstring> shown;
        } errors;
        zel_ErrorManager* previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        first->onEditDefinitions();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        EXPECT_EQ(infotest::openEditor(), nullptr);
        EXPECT_EQ(errors.shown,
                  std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"ERROR_NOOBJMGR")).wstr()});
    }

    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(manager);
    std::wstring shownName;
    infotest::whenEditorShows(core, [&](mfc_TreeDefinitionDialog& editor) {
        shownName = editor.field(0)->text();
        // LOSE is the last row of the three files.
        ASSERT_TRUE(core.chooseRow(editor.definitionList()->handle(), 2));
        ASSERT_EQ(editor.field(0)->text(), L"LOSE");
        core.click(editor.findControl(vc_String(L"removebutton"))->handle());
        // KEEP chosen again: its name comes back from the editor.
        core.chooseRow(editor.definitionList()->handle(), 1);
    });
    first->onEditDefinitions();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ow_GlobalContext::instance().setCmdSystem(&commands);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(shownName, L"KEEP") << "the editor opens on the dialog's definition";
    EXPECT_EQ(files.names(), (std::vector<std::string>{"areas.tdf", "keep.tdf"}));
    EXPECT_EQ(reading.ran, (std::vector<std::string>{"zel_ReadTreeFormatCmd", "zel_ReadTreeFormatCmd"}));
    EXPECT_EQ(first->definitions().count(), 2u);  // the recent list is gone
    EXPECT_EQ(treetest::narrow(first->currentDefinitionText()->word(0)), "KEEP");
    EXPECT_EQ(treetest::narrow(first->treeView()->treeName()), "KEEP");
    EXPECT_EQ(treetest::narrow(second->currentDefinitionText()->word(0)), "AREAS");  // the default by type
    EXPECT_EQ(second->definitionChoice()->entries().size(), 2u);
}

TEST_F(TreeDialogTest, PopupTreeChoiceIsTheSelectionDialogEndedWithEnd)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    giu_PopupCommandDialogs dialogs;
    std::vector<zel_TreeDialog*> shown;
    for (bool end : {true, false}) {
        std::wstring caption;
        core.script().then([&] {
            auto* dialog = dynamic_cast<zel_TreeDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            shown.push_back(dialog);
            caption = dialog->text();
            select(*dialog, {project, area2});
            core.click(dialog->findControl(end ? L"endbutton" : L"quitbutton")->handle());
        });
        const giu_PopupCommandDialogs::TreeChoice choice = dialogs.chooseInTree(L"Choose the end", project);
        EXPECT_EQ(caption, L"Choose the end");
        EXPECT_EQ(choice.accepted, end);
        EXPECT_EQ(choice.treeSelection, end ? area2 : nullptr);
    }
    // The first choice registered its dialog as the command system's tree
    // dialog, the second showed that one again; it is left out of selection
    // mode.
    zel_TreeDialog* registered = zel_TreeView::registeredTreeDialog();
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(shown, (std::vector<zel_TreeDialog*>{registered, registered}));
    EXPECT_FALSE(registered->selectionMode());
    zel_TreeView::setRegisteredTreeDialog(nullptr);
}

// The command system's drawing view answers that the CAD program took the
// drawing over (4): the host is about to switch drawings.
class HandingOverCommands : public VirtualCmdSystem {
public:
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool) override
    {
        shown.push_back(object);
        return view == DrawingView::Highlight ? 4 : 0;
    }
    std::vector<zel_PropertyObject*> shown;
};

TEST_F(TreeDialogTest, AHighlightHandedToTheCadProgramEndsTheRunningDialogAndNeverTheMainView)
{
    define({L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;"});
    zel_InfoManager mainView(true);
    mainView.show();
    giu_GuiContext::instance().setMainView(&mainView);
    HandingOverCommands handing;
    ow_GlobalContext::instance().setCmdSystem(&handing);
    // A tree dialog on the main view, run modally (as an owner or link
    // choice runs it): the outermost window below the main view is the
    // dialog itself.
    zel_TreeDialog dialog(&mainView);
    ASSERT_TRUE(dialog.prepare(project));
    select(dialog, {project, area2});
    bool stillRunning = false;
    core.script().then([&] {
        dialog.onHighlight();
        stillRunning = !dialog.wasCancelled();
        if (stillRunning)
            core.click(dialog.cancelButton()->handle());
    });
    dialog.showModal();
    const ui::WindowInfo* main = core.info(mainView.handle());
    const bool mainShown = main != nullptr && main->visible;
    giu_GuiContext::instance().setMainView(nullptr);
    ow_GlobalContext::instance().setCmdSystem(&commands);
    EXPECT_EQ(handing.shown, std::vector<zel_PropertyObject*>{area2});
    EXPECT_FALSE(stillRunning) << "the tree dialog stayed open";
    EXPECT_TRUE(mainShown) << "the main view was closed";
}

}  // namespace zel_TreeDialog_test
