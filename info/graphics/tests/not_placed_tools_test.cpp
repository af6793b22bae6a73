// The not-placed objects dialog's tools: the root picked in the drawing of a
// scripted CAD host, the connection paths of a pipeline through a recording
// command system, the merge with a picked object, and the choice of the
// default graphic entry with its messages.

#include "not_placed_world.h"

#include "SimulatedCadHost.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_MultiTableDialog.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace not_placed_tools_test {

using nptest::names;

// The simulated CAD host, whose pick of one object succeeds or fails; the
// user's picks are its picked objects.
class PickingHost : public SimulatedCadHost {
public:
    int selectObject(const zel_UcString& prompt) override
    {
        prompts.push_back(nptest::narrow(prompt));
        return succeeds ? 1 : 0;
    }
    void pick(const std::vector<zel_PersistentObject*>& objects)
    {
        pickedObjects.clear();
        for (zel_PersistentObject* object : objects)
            pickedObjects.append(object);
    }
    bool succeeds = true;
    std::vector<std::string> prompts;
};

// The command system: every member may end a path; the paths it is given
// between the ends asked for; the merges run.
class RecordingCommands : public VirtualCmdSystem {
public:
    void connectionPathEnds(const vc_Collection<zel_PropertyObject>& objects, bool starts,
                            vc_Collection<zel_PropertyObject>& out) override
    {
        members = nptest::names(objects);
        endsAsked.push_back(starts);
        out.appendAllIfAbsent(objects);
    }
    void searchConnectionPaths(const vc_Collection<zel_PropertyObject>& starts,
                               const vc_Collection<zel_PropertyObject>& ends,
                               vc_Collection<vc_Collection<zel_PropertyObject>>& found) override
    {
        for (const auto& path : paths)
            if (path.front() != path.back() && starts.indexOf(path.front()) != -1 && ends.indexOf(path.back()) != -1) {
                auto* made = new vc_Collection<zel_PropertyObject>;
                for (zel_PropertyObject* object : path)
                    made->append(object);
                found.append(made);
            }
    }
    std::vector<std::string> members;
    std::vector<bool> endsAsked;
    bool runCommand(const char* name, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects) override
    {
        std::string line = std::string(name) + " " + nptest::narrow(object->name());
        for (std::uint32_t i = 0; objects != nullptr && i < objects->count(); ++i)
            line += " " + nptest::narrow(objects->at(i)->name());
        commands.push_back(line);
        return true;
    }
    std::vector<std::vector<zel_PropertyObject*>> paths;
    bool mergeObjects(zel_PropertyObject* source, zel_PropertyObject* target, int structures, int components,
                      int graphics, bool deleteSource) override
    {
        commands.push_back("merge " + nptest::narrow(source->name()) + " into " + nptest::narrow(target->name()) + " " +
                           std::to_string(structures) + " " + std::to_string(components) + " " +
                           std::to_string(graphics) + (deleteSource ? " delete" : " keep"));
        return true;
    }
    std::vector<std::string> commands;
};

class RecordingErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.push_back(nptest::narrow(zel_UcString(text))); }
    bool askYesNo(zel_UcString question) override
    {
        questions.push_back(nptest::narrow(question));
        return yes;
    }
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool yes = false;
};

class BoxView : public zel_InfoManager {
public:
    int infoBox(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        std::string line = nptest::narrow(zel_UcString(format));
        for (const auto& arg : args.values())
            line += " " + nptest::narrow(zel_UcString(arg.text.c_str()));
        boxes.push_back(line);
        return 1;
    }
    std::vector<std::string> boxes;
};

class NotPlacedToolsTest : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        ow_GlobalContext::instance().setCmdSystem(&commands);
        ow_GlobalContext::instance().setErrorManager(&errors);
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        NotPlacedWorld::TearDown();
    }
    static void selectInTree(zel_NonplacedDialog& dialog, std::initializer_list<zel_PropertyObject*> path)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : path)
            objects.append(object);
        dialog.treeView()->selectPath(objects);
        dialog.onTreeSelection();
    }
    RecordingCommands commands;
    RecordingErrors errors;
    BoxView view;
    PickingHost host;
    ui::Core& core = ui::Core::instance();
};

TEST_F(NotPlacedToolsTest, APickedRunOrCentreLineMakesItsPipelineTheRoot)
{
    zel_WorldObject* pipeline = named(object("ZEL-PLIN", area), L"Line");
    zel_WorldObject* run = named(object("ZEL-PRUN", pipeline), L"Run");
    zel_WorldObject* lonelyRun = named(object("ZEL-3DCL", area), L"Centre line");
    struct Case {
        const char* what;
        bool succeeds;
        std::vector<zel_PersistentObject*> picked;
        const char* root;  // the root after the pick
        int runs;          // modal runs of the dialog
    };
    const Case cases[] = {
        {"a run below a pipeline", true, {run}, "Line", 2},
        {"a centre line without pipeline", true, {lonelyRun}, "Centre line", 2},
        {"a plain object", true, {valve}, "Valve", 2},
        {"nothing picked keeps the root", true, {}, "Area", 2},
        {"a failed pick ends the dialog", false, {valve}, "Area", 1},
    };
    ow_UtilityContext::instance().setCadApplication(&host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.succeeds = c.succeeds;
        host.pick(c.picked);
        zel_NonplacedDialog dialog;
        int runs = 0;
        core.script().then([&] {
            ++runs;
            dialog.selectRootInDrawing();
        });
        if (c.runs == 2)
            core.script().then([&] {
                ++runs;
                EXPECT_EQ(dialog.treeView()->rootObject(), dialog.rootObject()) << "the tree was built anew";
                core.click(dialog.cancelButton()->handle());
            });
        dialog.open(area);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(nptest::narrow(dialog.rootObject()->name()), c.root);
    }
    EXPECT_EQ(host.prompts.front(), "CMD_select_single");

    // Without a host nothing happens.
    ow_UtilityContext::instance().setCadApplication(nullptr);
    auto dialog = prepared(area);
    dialog->selectRootInDrawing();
    EXPECT_EQ(dialog->rootObject(), area);
}

// A pipeline of three pipes connected in a row: a - b - c.
class NotPlacedPathTest : public NotPlacedToolsTest {
protected:
    void SetUp() override
    {
        NotPlacedToolsTest::SetUp();
        line = named(object("ZEL-PLIN", area), L"Line");
        a = named(object("ZEL-PIPE", line), L"A");
        b = named(object("ZEL-PIPE", line), L"B");
        c = named(object("ZEL-PIPE", line), L"C");
        a->addSubObject(b, ow_LinkKind::CONNECTED);
        b->addSubObject(c, ow_LinkKind::CONNECTED);
        for (zel_WorldObject* pipe : {a, b, c})
            for (zel_GraphicKey* key : {&threeD, &twoD})
                giveEntry(pipe, *key, 0, key == &threeD ? L"pipe.dwg" : L"pipe2d.dwg");
    }
    zel_WorldObject* line = nullptr;
    zel_WorldObject* a = nullptr;
    zel_WorldObject* b = nullptr;
    zel_WorldObject* c = nullptr;
};

TEST_F(NotPlacedPathTest, PathsWithoutObjectsToPlaceAndNoPathsAreReported)
{
    auto dialog = prepared(area);
    // Only a pipeline searches.
    selectInTree(*dialog, {area, unit1});
    VWindow* pathButton = dialog->findControl(L"pathbutton");
    ASSERT_NE(pathButton, nullptr);
    EXPECT_FALSE(pathButton->isEnabled());
    dialog->showObjectPaths();
    EXPECT_TRUE(errors.messages.empty());

    selectInTree(*dialog, {area, line});
    EXPECT_TRUE(pathButton->isEnabled());
    dialog->showObjectPaths();
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"INFO_NOPATHSFOUND"}));
    // The pipeline's pipes (with what is connected to them) are the members
    // among which the command system finds the starts, then the ends.
    EXPECT_EQ(commands.members, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(commands.endsAsked, (std::vector<bool>{true, false}));

    for (zel_WorldObject* pipe : {a, b, c})
        for (zel_GraphicKey* key : {&threeD, &twoD})
            giveGraphic(pipe, *key, true);
    commands.paths = {{a, b, c}};
    errors.messages.clear();
    dialog->showObjectPaths();
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"INFO_PATHSWITHOUTGRAPHICTOPLACE"}));
    EXPECT_FALSE(dialog->pathSelectionChosen());
}

TEST_F(NotPlacedPathTest, AChosenPathIsTheResultInPlaceOfTheTableSelection)
{
    giveGraphic(b, threeD, true);
    giveGraphic(b, twoD, true);
    commands.paths = {{a, b, c}, {c, b, a}};
    zel_NonplacedDialog dialog;
    core.script().then([&] {
        selectInTree(dialog, {area, line});
        dialog.objectTable()->setCurrentObject(dialog.notPlacedObjects().at(0));
        dialog.showObjectPaths();
    });
    core.script().then([&] {
        // The choice shows one list per path with objects to place.
        auto* chooser = kit_cast<zel_MultiTableDlg>(VNotifier::instance().modalTop());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->listNames().count(), 2u);
        EXPECT_TRUE(errors.messages.empty());
        core.click(chooser->okButton()->handle());
    });
    dialog.open(area);
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_TRUE(dialog.pathSelectionChosen());
    vc_Collection<zel_PropertyObject> result;
    result.append(valve);  // replaced, not appended to
    dialog.selectedObjects(result);
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(nptest::narrow(result.at(0)->name()), "A") << "the chooser's current row of the first path";
}

// A main view that hands out its table dialog: the paths are chosen in it,
// and it goes back to the view afterwards.
TEST_F(NotPlacedPathTest, TheMainViewsTableDialogShowsThePathsWhenItHandsOneOut)
{
    struct HandingView : BoxView {
        void* newTableDialog() override
        {
            handed = new zel_MultiTableDlg(giu_GuiContext::instance().dialogParent());
            return static_cast<zel_TableDialog*>(handed);
        }
        void deleteTableDialog(void* dialog) override
        {
            returned = dialog == static_cast<zel_TableDialog*>(handed);
            delete static_cast<zel_TableDialog*>(dialog);
        }
        zel_MultiTableDlg* handed = nullptr;
        bool returned = false;
    } handing;
    giu_GuiContext::instance().setMainView(&handing);
    giveGraphic(b, threeD, true);
    giveGraphic(b, twoD, true);
    commands.paths = {{a, b, c}};
    zel_NonplacedDialog dialog;
    zel_MultiTableDlg* shown = nullptr;
    core.script().then([&] {
        selectInTree(dialog, {area, line});
        dialog.showObjectPaths();
    });
    core.script().then([&] {
        shown = kit_cast<zel_MultiTableDlg>(VNotifier::instance().modalTop());
        ASSERT_NE(shown, nullptr);
        core.click(shown->okButton()->handle());
    });
    dialog.open(area);
    giu_GuiContext::instance().setMainView(&view);
    ASSERT_NE(handing.handed, nullptr);
    EXPECT_EQ(shown, handing.handed) << "the main view's dialog, not one of the dialog's own";
    EXPECT_TRUE(handing.returned);
    EXPECT_TRUE(dialog.pathSelectionChosen());
}

TEST_F(NotPlacedToolsTest, MergingAcrossTypesAsksFirstAndTheKeptObjectStays)
{
    giveEntry(pump, threeD);
    zel_WorldObject* drawnPump = named(object("ZEL-PUMP", unit2), L"Drawn pump");
    zel_WorldObject* drawnValve = named(object("ZEL-VALV", unit2), L"Drawn valve");
    ow_UtilityContext::instance().setCadApplication(&host);
    struct Case {
        const char* what;
        std::vector<zel_PersistentObject*> picked;
        bool yes;
        std::vector<std::string> questions;
        std::vector<std::string> merges;
    };
    const Case cases[] = {
        {"same type", {drawnPump}, false, {}, {"merge Drawn pump into Pump 6 2 340 delete"}},
        {"another type, answered no", {drawnValve}, false, {"YESNO_MERGE_DIFFERENTTYPES"}, {}},
        {"another type, answered yes",
         {drawnValve},
         true,
         {"YESNO_MERGE_DIFFERENTTYPES"},
         {"merge Drawn valve into Pump 6 2 340 delete"}},
        {"two picked objects merge nothing", {drawnPump, drawnValve}, true, {}, {}},
    };
    auto dialog = prepared(area);
    selectInTree(*dialog, {area, unit1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.pick(c.picked);
        errors.yes = c.yes;
        errors.questions.clear();
        commands.commands.clear();
        dialog->objectTable()->setCurrentObject(pump);
        ASSERT_EQ(dialog->objectTable()->currentObject(), pump);
        // Bringing the dialogs back after the pick runs this one again.
        core.script().then([&] { dialog->endModal(0); });
        dialog->mergeWithDrawingObject();
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(errors.questions, c.questions);
        EXPECT_EQ(commands.commands, c.merges);
    }
    EXPECT_EQ(host.prompts.back(), "CMD_select_mergeobj");
}

TEST_F(NotPlacedToolsTest, TheDefaultEntryChoiceReportsKeysWithoutChoice)
{
    struct Case {
        const char* what;
        std::vector<std::pair<zel_GraphicKey*, const wchar_t*>> entries;
        std::vector<std::string> boxes;
        bool choice;  // the slide manager is shown for the 2D entries
    };
    const Case cases[] = {
        {"no entry for any key: the last key tried", {}, {"INFO_NOGRAENTRY 2D"}, false},
        {"one entry per key: the first such key",
         {{&threeD, L"a.dwg"}, {&twoD, L"b.dwg"}},
         {"INFO_ONLYONEGRAENTRY 3D"},
         false},
        {"several for the later key: the choice, no message",
         {{&threeD, L"a.dwg"}, {&twoD, L"b.dwg"}, {&twoD, L"c.dwg"}},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* candidate = named(object("ZEL-PUMP", unit1), L"Candidate");
        for (const auto& [key, file] : c.entries)
            giveEntry(candidate, *key, 0, file);
        // The menu's object is the table's current one; an object without
        // entries is not listed, so the table is given it for the test.
        vc_Collection<zel_PropertyObject> only;
        only.append(candidate);
        auto dialog = prepared(unit1);
        dialog->objectTable()->setObjects(&only, 0, false);
        dialog->objectTable()->setCurrentObject(candidate);
        ASSERT_EQ(dialog->objectTable()->currentObject(), candidate);
        view.boxes.clear();
        int chosenIn = 0;
        if (c.choice)
            core.script().then([&] {
                auto* manager = kit_cast<zel_GraphicSearchInfo>(VNotifier::instance().modalTop());
                ASSERT_NE(manager, nullptr);
                ++chosenIn;
                core.click(manager->okButton()->handle());
            });
        dialog->chooseDefaultGraphic();
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(chosenIn, c.choice ? 1 : 0);
        if (c.choice) {
            // The chosen 2D entry is the default one, the other is not.
            vc_Collection<zel_GraphicEntry> entries;
            candidate->getGraphicEntries(&entries);
            int defaults = 0;
            for (std::uint32_t i = 0; i < entries.count(); ++i)
                if (entries.at(i)->graphicKey().compare(twoD) == 0 && entries.at(i)->isDefaultEntry())
                    ++defaults;
            zel_GraphicEntry::deleteAll(entries);
            EXPECT_EQ(defaults, 1);
        }
        EXPECT_EQ(view.boxes, c.boxes);
    }
}

// The layer's own choice of default entries for the objects the not-placed command places: only an object
// with several entries of a key whose entry is not settled yet is asked about, after the notice; the entry
// picked in the slide manager becomes the key's only default, a cancelled choice changes nothing.
TEST_F(NotPlacedToolsTest, TheLayersDefaultEntryChoiceAsksOnlyWhereSeveralEntriesAreOpen)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> files;  // 2D entries
        int defaultAt;                      // index of the entry marked default first; -1: none
        bool shown;                         // the slide manager is offered
        bool accept;
        int defaults;  // 2D default entries afterwards
    };
    const Case cases[] = {
        {"two open entries, accepted", {L"b.dwg", L"c.dwg"}, -1, true, true, 1},
        {"two open entries, cancelled", {L"b.dwg", L"c.dwg"}, -1, true, false, 0},
        {"a default already", {L"b.dwg", L"c.dwg"}, 1, false, false, 1},
        {"one entry", {L"b.dwg"}, -1, false, false, 0},
    };
    const std::string notice =
        nptest::narrow(zel_UcString(zel_LangInterface::langStr(vc_String(L"INFO_SELDEFGRAENTRY")).wstr().c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* candidate = named(object("ZEL-PUMP", unit1), L"Candidate");
        for (std::size_t f = 0; f < c.files.size(); ++f) {
            zel_GraphicEntry entry(candidate->graphicEntryManager(), twoD, zel_UcString(c.files[f]), candidate->type(),
                                   0, zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(),
                                   zel_String(""));
            if (static_cast<int>(f) == c.defaultAt)
                entry.setDefaultEntry(true);
            candidate->addGraphicEntry(&entry);
        }
        vc_Collection<zel_PropertyObject> objects;
        objects.append(candidate);
        view.boxes.clear();
        int shown = 0;
        if (c.shown)
            core.script().then([&] {
                auto* manager = kit_cast<zel_GraphicSearchInfo>(VNotifier::instance().modalTop());
                ASSERT_NE(manager, nullptr);
                ++shown;
                core.click((c.accept ? manager->okButton() : manager->cancelButton())->handle());
            });
        zel_GraphicSearchInfo::chooseDefaultEntries(nullptr, objects);
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(shown, c.shown ? 1 : 0);
        EXPECT_EQ(view.boxes, c.shown ? std::vector<std::string>{notice} : std::vector<std::string>{});
        vc_Collection<zel_GraphicEntry> entries;
        candidate->getGraphicEntries(&entries);
        int defaults = 0;
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            if (entries.at(i)->graphicKey().compare(twoD) == 0 && entries.at(i)->isDefaultEntry())
                ++defaults;
        zel_GraphicEntry::deleteAll(entries);
        EXPECT_EQ(defaults, c.defaults);
    }
}

}  // namespace not_placed_tools_test
