// The not-placed objects dialog's list: the placed test per graphic key, the
// three sub-object modes and their buttons, the paging of the slide strip,
// and the tree definitions (sorting, default by root type, the last choice,
// reload, the editor and the stored sort order).

#include "giu_GuiContext.h"
#include "not_placed_world.h"
#include "tree_definition_files.h"
#include "zel_UcTokenString.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyValueBox.h"
#include "zel_SldView.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace not_placed_list_test {

using nptest::names;

class NotPlacedListTest : public nptest::NotPlacedWorld {};

// What a key has: no entry, an entry without graphic, an entry whose
// graphic lies in no drawing, or one whose graphic lies in the drawing.
enum class Has { Nothing, Entry, Loose, Drawn };

TEST_F(NotPlacedListTest, EachKeyInPriorityOrderDecidesWhetherTheObjectIsPlaced)
{
    struct Case {
        const char* what;
        Has first;             // the 3D key
        Has second;            // the 2D key
        const char* expected;  // "not placed", "without entry" or "placed"
    };
    const Case cases[] = {
        {"both keys drawn", Has::Drawn, Has::Drawn, "placed"},
        {"the first drawn, the second an entry without graphic", Has::Drawn, Has::Entry, "not placed"},
        {"the first drawn, no entry for the second", Has::Drawn, Has::Nothing, "without entry"},
        {"no entry for the first, the second not drawn", Has::Nothing, Has::Entry, "not placed"},
        {"no entry at all", Has::Nothing, Has::Nothing, "without entry"},
        {"the first's graphic in no drawing", Has::Loose, Has::Drawn, "not placed"},
        {"the second's graphic in no drawing", Has::Drawn, Has::Loose, "not placed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* candidate = named(object("ZEL-PUMP"), L"Candidate");
        int loose = 0;
        for (const auto& [key, has] : {std::pair{&threeD, c.first}, std::pair{&twoD, c.second}}) {
            if (has == Has::Nothing)
                continue;
            giveEntry(candidate, *key, 0, key == &threeD ? L"pump3d.dwg" : L"pump2d.dwg");
            if (has == Has::Loose || has == Has::Drawn)
                giveGraphic(candidate, *key, has == Has::Drawn);
            loose += has == Has::Loose ? 1 : 0;
        }
        const int graphicsBefore = graphicCount(candidate);
        zel_NonplacedDialog dialog;
        vc_Collection<zel_PropertyObject> candidates, notPlaced, withoutEntry;
        candidates.append(candidate);
        dialog.classifyObjects(candidates, notPlaced, withoutEntry);
        const std::string found = notPlaced.count() == 1      ? "not placed"
                                  : withoutEntry.count() == 1 ? "without entry"
                                                              : "placed";
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(notPlaced.count() + withoutEntry.count(), std::string(c.expected) == "placed" ? 0u : 1u);
        // The listing only lists: a graphic that lies in no drawing stays
        // with its object.
        EXPECT_EQ(graphicCount(candidate), graphicsBefore) << loose << " graphic(s) in no drawing";
    }
}

TEST_F(NotPlacedListTest, MarkedObjectsOthersThanPlantObjectsAndConstructionSetsWithDrawnParts)
{
    zel_WorldObject* marked = named(object("ZEL-PUMP"), L"Marked");
    giveEntry(marked, threeD);
    marked->setNoGraphic(true);

    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");

    // A construction set counts as placed for a key once one of its parts
    // has a graphic for any current key.
    zel_WorldObject* set = named(object("ZEL-CSET"), L"Set");
    giveEntry(set, threeD, 4, L"set.dwg");
    giveEntry(set, twoD, 4, L"set2d.dwg");
    zel_WorldObject* part = named(object("ZEL-PUMP", set), L"Part");
    giveEntry(part, twoD, 0, L"part2d.dwg");
    giveGraphic(part, twoD, true);

    zel_WorldObject* emptySet = named(object("ZEL-CSET"), L"Empty set");
    giveEntry(emptySet, threeD, 4, L"set.dwg");

    zel_NonplacedDialog dialog;
    vc_Collection<zel_PropertyObject> candidates, notPlaced, withoutEntry;
    for (zel_PropertyObject* o : std::vector<zel_PropertyObject*>{marked, plain, set, emptySet})
        candidates.append(o);
    dialog.classifyObjects(candidates, notPlaced, withoutEntry);
    EXPECT_EQ(names(notPlaced), (std::vector<std::string>{"Empty set"}));
    EXPECT_TRUE(names(withoutEntry).empty());

    // Without current keys nothing is listed.
    keys().clear();
    notPlaced.clear();
    dialog.classifyObjects(candidates, notPlaced, withoutEntry);
    EXPECT_EQ(notPlaced.count() + withoutEntry.count(), 0u);
}

// Pump and valve are not placed, motor lacks an entry, unit 1 is placed.
class NotPlacedModesTest : public NotPlacedListTest {
protected:
    void SetUp() override
    {
        NotPlacedListTest::SetUp();
        giveEntry(pump, threeD, 0, L"pump.dwg");
        giveEntry(valve, threeD, 0, L"valve.dwg");
        giveEntry(unit1, threeD, 0, L"unit.dwg");
        giveGraphic(unit1, threeD, true);
        giveEntry(unit1, twoD, 0, L"unit2d.dwg");
        giveGraphic(unit1, twoD, true);
    }
    static void selectInTree(zel_NonplacedDialog& dialog, std::initializer_list<zel_PropertyObject*> path)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : path)
            objects.append(object);
        dialog.treeView()->selectPath(objects);
        ASSERT_EQ(dialog.currentTreeObject(), *(path.end() - 1));
        dialog.onTreeSelection();
    }
    static std::vector<std::string> shownRows(zel_NonplacedDialog& dialog)
    {
        vc_Collection<zel_PropertyObject> shown;
        dialog.objectTable()->shownObjects(shown);
        return names(shown);
    }
};

TEST_F(NotPlacedModesTest, TheModesListTheWholeRootOrWhatLiesBelowTheTreesObject)
{
    auto dialog = prepared(area);
    ASSERT_NE(dialog->treeView(), nullptr);
    ASSERT_NE(dialog->objectTable(), nullptr);
    // The start mode lists what lies directly below the tree's object: the
    // tree starts on the root, whose direct sub objects are placed or have
    // no entry.
    EXPECT_EQ(dialog->subObjectMode(), 1);

    struct Step {
        const char* what;
        void (zel_NonplacedDialog::*press)();
        int mode;
        std::vector<std::string> notPlaced;
    };
    selectInTree(*dialog, {area, unit1});
    EXPECT_EQ(names(dialog->notPlacedObjects()), (std::vector<std::string>{"Pump"}));
    EXPECT_EQ(names(dialog->objectsWithoutEntry()), (std::vector<std::string>{"Motor"}));
    const Step steps[] = {
        {"allsub from mode 1", &zel_NonplacedDialog::onAllSub, 2, {"Pump"}},
        {"onlysub from mode 2 gives the whole root", &zel_NonplacedDialog::onOnlySub, 0, {"Pump", "Valve"}},
        {"onlysub from mode 0", &zel_NonplacedDialog::onOnlySub, 1, {"Pump"}},
        {"allsub again", &zel_NonplacedDialog::onAllSub, 2, {"Pump"}},
        {"allsub in mode 2 goes back to mode 1", &zel_NonplacedDialog::onAllSub, 1, {"Pump"}},
    };
    VButton* onlySub = kit_cast<VButton>(dialog->findControl(L"onlysub"));
    VButton* allSub = kit_cast<VButton>(dialog->findControl(L"allsub"));
    ASSERT_NE(onlySub, nullptr);
    ASSERT_NE(allSub, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ((*dialog).*(step.press))();
        EXPECT_EQ(dialog->subObjectMode(), step.mode);
        auto sorted = names(dialog->notPlacedObjects());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, step.notPlaced);
        EXPECT_EQ(onlySub->isPressed(), step.mode != 0);
        EXPECT_EQ(allSub->isPressed(), step.mode == 2);
        auto rows = shownRows(*dialog);
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, step.notPlaced) << "the table shows the list";
    }
    // Mode 1 follows the tree: unit 2 lists its valve.
    selectInTree(*dialog, {area, unit2});
    EXPECT_EQ(names(dialog->notPlacedObjects()), (std::vector<std::string>{"Valve"}));
    // Sheet 3 shows the objects without an entry in the table.
    selectInTree(*dialog, {area, unit1});
    dialog->selectSheet2();
    EXPECT_EQ(shownRows(*dialog), (std::vector<std::string>{"Motor"}));
    dialog->selectSheet1();
    EXPECT_EQ(shownRows(*dialog), (std::vector<std::string>{"Pump"}));
}

TEST_F(NotPlacedModesTest, TheUpwardTreeChangesTheTreeButNotTheTable)
{
    auto dialog = prepared(area);
    dialog->onOnlySub();  // the whole root, whatever the tree shows
    ASSERT_EQ(dialog->subObjectMode(), 0);
    const auto before = names(dialog->notPlacedObjects());
    ASSERT_EQ(before.size(), 2u);
    dialog->onMajorView();
    EXPECT_FALSE(dialog->subTree());
    EXPECT_EQ(nptest::narrow(dialog->treeView()->treeDefinition().word(1)), "MAJOR");
    const auto* stored = dialog->treeDefinitions().at(static_cast<std::uint32_t>(dialog->treeDefinitionIndex()));
    EXPECT_EQ(nptest::narrow(stored->word(1)), "SUB") << "the stored definition stays";
    EXPECT_EQ(names(dialog->notPlacedObjects()), before);
    dialog->onSubView();
    EXPECT_TRUE(dialog->subTree());
    EXPECT_EQ(nptest::narrow(dialog->treeView()->treeDefinition().word(1)), "SUB");
}

// ===== paging ====================================================================================

class NotPlacedPagingTest : public NotPlacedListTest {
protected:
    // A new area with count not-placed pumps, each with a slide of its own.
    zel_WorldObject* pumps(int count)
    {
        zel_WorldObject* root = named(object("ZEL-AREA"), L"Pumps");
        for (int i = 0; i < count; ++i) {
            zel_WorldObject* made = named(object("ZEL-PUMP", root), (L"P" + std::to_wstring(100 + i)).c_str());
            giveEntry(made, threeD, 0, (L"p" + std::to_wstring(100 + i) + L".dwg").c_str());
        }
        return root;
    }
    static std::string slideOf(zel_NonplacedDialog& dialog, int view)
    {
        zel_SldView* shown = dialog.slideView(view);
        if (shown == nullptr || shown->isHidden())
            return "-";
        return nptest::narrow(shown->fileName());
    }
};

TEST_F(NotPlacedPagingTest, TheStripPagesOverTheNotPlacedObjects)
{
    struct Case {
        int objects;
        int scrollTo;
        int maximum;
        int first;
    };
    const Case cases[] = {
        {20, 0, 8, 0},  {20, 5, 8, 5}, {20, 8, 8, 8}, {20, 30, 8, 8},
        {20, -3, 8, 0}, {12, 4, 0, 0}, {5, 2, 0, 0},  {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.objects) + " objects, scrolled to " + std::to_string(c.scrollTo));
        auto dialog = prepared(pumps(c.objects));
        dialog->onOnlySub();  // the whole root
        ASSERT_EQ(dialog->subObjectMode(), 0);
        ASSERT_EQ(static_cast<int>(dialog->notPlacedObjects().count()), c.objects);
        EXPECT_EQ(dialog->slideScrollMaximum(), c.maximum);
        dialog->scrollSlides(c.scrollTo);
        EXPECT_EQ(dialog->firstSlide(), c.first);
        for (int view = 0; view < zel_NonplacedDialog::kSlideCount; ++view) {
            const int at = c.first + view;
            const std::string expected = at < c.objects ? "p" + std::to_string(100 + at) + ".sld" : std::string("-");
            EXPECT_EQ(slideOf(*dialog, view), expected) << "view " << view;
        }
    }
}

TEST_F(NotPlacedPagingTest, AClickOnASlideSelectsItsObjectAndMarksEveryViewOfASelectedObject)
{
    auto dialog = prepared(pumps(20));
    dialog->onOnlySub();
    dialog->scrollSlides(3);
    dialog->selectSlide(2);
    EXPECT_EQ(dialog->objectTable()->currentObject(), dialog->notPlacedObjects().at(5));
    for (int view = 0; view < zel_NonplacedDialog::kSlideCount; ++view)
        EXPECT_EQ(dialog->slideView(view)->isSelected() != 0, view == 2) << "view " << view;
    // Paging on keeps the mark with the object, not with the view.
    dialog->scrollSlides(4);
    for (int view = 0; view < zel_NonplacedDialog::kSlideCount; ++view)
        EXPECT_EQ(dialog->slideView(view)->isSelected() != 0, view == 1) << "view " << view;
    // The slides are filled only on the first sheet.
    dialog->selectSheet1();
    dialog->scrollSlides(0);
    EXPECT_EQ(nptest::narrow(dialog->slideView(0)->fileName()), "p104.sld");
    dialog->selectSheet0();
    EXPECT_EQ(slideOf(*dialog, 0), "p100.sld");
}

// ===== tree definitions ==========================================================================

TEST_F(NotPlacedListTest, DefinitionsAreSortedAndTheDefaultFollowsTheRootType)
{
    zel_NonplacedDialog bare;
    std::vector<std::string> sorted;
    for (std::uint32_t i = 0; i < bare.treeDefinitions().count(); ++i)
        sorted.push_back(nptest::narrow(bare.treeDefinitions().at(i)->word(0)));
    EXPECT_EQ(sorted, (std::vector<std::string>{"NP_ABOVE", "NP_COMPOSITE", "NP_STRUCTURE"}));

    struct Case {
        zel_PropertyObject* root;
        const char* expected;
    };
    const Case cases[] = {{area, "NP_STRUCTURE"}, {unit1, "NP_COMPOSITE"}, {pump, "NP_ABOVE"}};
    for (const Case& c : cases) {
        auto dialog = prepared(c.root);
        const int index = dialog->treeDefinitionIndex();
        EXPECT_EQ(nptest::narrow(dialog->treeDefinitions().at(static_cast<std::uint32_t>(index))->word(0)), c.expected);
        EXPECT_EQ(dialog->treeTypeList()->selection(), index);
        EXPECT_EQ(nptest::narrow(dialog->treeView()->treeDefinition().word(0)), c.expected);
    }
}

TEST_F(NotPlacedListTest, TheLastChoiceCarriesOverToTheNextDialog)
{
    {
        auto first = prepared(area);
        first->treeTypeList()->choose(0);  // NP_ABOVE, an upward tree
        EXPECT_EQ(first->treeDefinitionIndex(), 0);
        EXPECT_FALSE(first->subTree());
        EXPECT_EQ(nptest::narrow(first->treeView()->treeDefinition().word(0)), "NP_ABOVE");
    }
    EXPECT_EQ(zel_NonplacedDialog::lastTreeDefinitionIndex(), 0);
    auto second = prepared(unit1);
    EXPECT_EQ(second->treeDefinitionIndex(), 0) << "not the unit's default";
    EXPECT_FALSE(second->subTree());
    VButton* up = kit_cast<VButton>(second->findControl(L"treeupviewbutton"));
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->isPressed());
}

TEST_F(NotPlacedListTest, AReloadKeepsTheNameOrFallsBackToTheRootTypeThenToTheFirst)
{
    auto dialog = prepared(area);
    dialog->treeTypeList()->choose(1);  // NP_COMPOSITE
    struct Case {
        const char* what;
        std::vector<const wchar_t*> definitions;
        const wchar_t* name;
        const char* expected;
    };
    const Case cases[] = {
        {"the tree's own name", {nptest::kStructureTree, nptest::kCompositeTree}, L"", "NP_COMPOSITE"},
        {"a name given", {nptest::kStructureTree, nptest::kCompositeTree}, L"NP_STRUCTURE", "NP_STRUCTURE"},
        {"a missing name: the root's default",
         {L"AA;SUB;STRUCTURE;;;", nptest::kStructureTree},
         L"NP_GONE",
         "NP_STRUCTURE"},
        {"no default either: the first", {L"BB;SUB;STRUCTURE;;;", L"AA;SUB;COMPOSITE;;;"}, L"NP_GONE", "AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        giu_GuiContext::instance().clearTreeDefinitions();
        for (const wchar_t* text : c.definitions)
            define({text});
        dialog->reloadTreeDefinitions(zel_UcString(c.name));
        const auto* current = dialog->treeDefinitions().at(static_cast<std::uint32_t>(dialog->treeDefinitionIndex()));
        EXPECT_EQ(nptest::narrow(current->word(0)), c.expected);
        EXPECT_EQ(nptest::narrow(dialog->treeView()->treeDefinition().word(0)), c.expected);
        EXPECT_EQ(dialog->treeTypeList()->count(), static_cast<int>(c.definitions.size()));
    }
}

TEST_F(NotPlacedListTest, TheEditorChangesTheDefinitionsAndEveryOpenDialogReloadsThem)
{
    infotest::TreeFormatFolder files;
    files.file("np_composite.tdf", {"NP_COMPOSITE", "STRUCTURE,COMPOSITE", "ZEL-UNIT", ""});
    files.file("np_structure.tdf", {"NP_STRUCTURE", "STRUCTURE", "ZEL-AREA", ""});
    infotest::TreeFormatReadingCommands reading;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&reading);
    auto editing = prepared(area);
    auto other = prepared(unit1);
    ASSERT_EQ(nptest::narrow(other->treeView()->treeDefinition().word(0)), "NP_COMPOSITE");
    // Without an object manager the editor is not offered, and the user is
    // told why.
    {
        class ShownErrors : public zel_ErrorManager {
        public:
            void showMessage(const wchar_t* text) override { shown.push_back(text != nullptr ? text : L""); }
            std::vector<std::wstring> shown;
        } errors;
        zel_ErrorManager* previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        editing->editTreeDefinitions();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        EXPECT_EQ(infotest::openEditor(), nullptr);
        EXPECT_TRUE(reading.ran.empty());
        EXPECT_EQ(errors.shown,
                  std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"ERROR_NOOBJMGR")).wstr()});
    }

    std::wstring offered;
    infotest::whenEditorShows(ui::Core::instance(), [&](mfc_TreeDefinitionDialog& editor) {
        offered = editor.field(0)->text();
        ui::Core& core = ui::Core::instance();
        core.chooseRow(editor.definitionList()->handle(), 0);  // NP_COMPOSITE
        core.click(editor.findControl(vc_String(L"removebutton"))->handle());
        core.type(editor.field(0)->handle(), L"NP_NEW");
        core.type(editor.field(1)->handle(), L"STRUCTURE");
        core.click(editor.findControl(vc_String(L"addbutton"))->handle());
    });
    ow_GlobalContext::instance().setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);
    editing->editTreeDefinitions();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ow_GlobalContext::instance().setCmdSystem(previous);
    EXPECT_TRUE(ui::Core::instance().script().empty());
    EXPECT_EQ(offered, L"NP_STRUCTURE");
    EXPECT_EQ(files.names(), (std::vector<std::string>{"NP_NEW.tdf", "np_structure.tdf"}));
    EXPECT_EQ(nptest::narrow(editing->treeView()->treeDefinition().word(0)), "NP_NEW") << "the editor's choice";
    // The other dialog's tree showed the composite definition, which is
    // gone: it falls back to the first.
    EXPECT_EQ(other->treeDefinitions().count(), 2u);
    EXPECT_EQ(nptest::narrow(other->treeView()->treeDefinition().word(0)), "NP_NEW");
}

TEST_F(NotPlacedListTest, TheTreeDialogsEditorAlsoReloadsTheOpenNotPlacedDialogs)
{
    infotest::TreeFormatFolder files;
    files.file("np_only.tdf", {"NP_ONLY", "STRUCTURE", "", ""});
    infotest::TreeFormatReadingCommands reading;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&reading);
    auto open = prepared(unit1);
    ASSERT_EQ(nptest::narrow(open->treeView()->treeDefinition().word(0)), "NP_COMPOSITE");
    zel_TreeDialog treeDialog;
    infotest::whenEditorShows(ui::Core::instance(), [](mfc_TreeDefinitionDialog&) {});
    ow_GlobalContext::instance().setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);
    treeDialog.onEditDefinitions();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    ow_GlobalContext::instance().setCmdSystem(previous);
    EXPECT_TRUE(ui::Core::instance().script().empty());
    // OK wrote the definitions in use beside the file's: the open dialog
    // reloaded the session's list, the file's definition among them, and
    // keeps the tree it showed.
    const vc_Collection<zel_UcTokenString>& session = giu_GuiContext::instance().treeDefinitions();
    ASSERT_EQ(open->treeDefinitions().count(), session.count());
    bool fileDefinition = false;
    for (std::uint32_t i = 0; i < open->treeDefinitions().count(); ++i)
        fileDefinition = fileDefinition || nptest::narrow(open->treeDefinitions().at(i)->word(0)) == "NP_ONLY";
    EXPECT_TRUE(fileDefinition);
    EXPECT_EQ(nptest::narrow(open->treeView()->treeDefinition().word(0)), "NP_COMPOSITE");
}

TEST_F(NotPlacedListTest, TheSortOrderIsKeptAsTheDialogsUserValue)
{
    {
        auto dialog = prepared(area);
        VButton* sort = kit_cast<VButton>(dialog->findControl(L"treesortdown"));
        ASSERT_NE(sort, nullptr);
        EXPECT_FALSE(sort->isPressed());
        EXPECT_EQ(dialog->treeView()->isSorted(), 0);
        sort->setPressedState(true);
        dialog->onSortDown();
        EXPECT_EQ(dialog->treeView()->isSorted(), 1);
        vc_String stored;
        dialog->getUserValue(L"TREESORT", stored);
        EXPECT_EQ(std::wstring(stored.wstr()), L"1");
    }
    auto next = prepared(area);
    EXPECT_TRUE(kit_cast<VButton>(next->findControl(L"treesortdown"))->isPressed());
    EXPECT_EQ(next->treeView()->isSorted(), 1);
    VButton* sort = kit_cast<VButton>(next->findControl(L"treesortdown"));
    sort->setPressedState(false);
    next->onSortDown();
    vc_String stored;
    next->getUserValue(L"TREESORT", stored);
    EXPECT_EQ(std::wstring(stored.wstr()), L"0");
}

}  // namespace not_placed_list_test
