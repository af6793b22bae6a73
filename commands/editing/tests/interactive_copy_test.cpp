// The interactive copy: what the dialog is offered (owners at any depth,
// direct owners, structure sub objects), what the choice adds (the owners
// in between, the subs below a chosen sub), the option words, the drawing
// filter, and the copies the clipboard holds afterwards.
#include "copy_assign_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "cm_CopyInteractiveCmd.h"
#include "giu_SpecialLink.h"
#include "mi_CopyDialog.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_InfoManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

using namespace copytest;
using Lines = std::vector<std::string>;

// The copy dialog played by a script: records what it is offered and
// answers with the choice given.
class ScriptedCopyDialog : public mi_CopyDialog {
public:
    void setCopyEvenWhenNotConfirmed(bool on) override
    {
        calls.push_back(on ? "evenUnconfirmed 1" : "evenUnconfirmed 0");
    }
    void enableDrawingOptions() override { calls.push_back("drawingOptions"); }
    void setWithDocumentGroups(bool on) override { calls.push_back(on ? "documentGroups 1" : "documentGroups 0"); }
    void show(Objects& objects, Objects& allOwners, Objects& directOwners, Objects& subObjects) override
    {
        shown = {sorted(objects), sorted(allOwners), sorted(directOwners), sorted(subObjects)};
        calls.push_back("show");
    }
    bool confirmed() override { return ok; }
    bool takeSubObjects() override { return !subs.empty(); }
    void getSubObjects(Objects& result) override { append(result, subs); }
    bool takeOwners() override { return !owners.empty(); }
    void getOwners(Objects& result) override { append(result, owners); }
    bool resetObjectRevision() override { return options[0]; }
    bool resetDocumentRevision() override { return options[1]; }
    bool resetCreator() override { return options[2]; }
    bool enableAutoMerge() override { return options[3]; }
    bool resetCounter() override { return options[4]; }
    void getResetVisibility(bool& reset) override { reset = options[5]; }
    void proposeSubObjects(bool on) override { calls.push_back(on ? "proposeSubs 1" : "proposeSubs 0"); }

    static Lines sorted(const Objects& list)
    {
        Lines out = nptest::names(list);
        std::sort(out.begin(), out.end());
        return out;
    }
    static void append(Objects& result, const std::vector<zel_PropertyObject*>& list)
    {
        for (zel_PropertyObject* o : list)
            result.append(o);
    }

    bool ok = true;
    std::vector<zel_PropertyObject*> subs;
    std::vector<zel_PropertyObject*> owners;
    // Object revision, document revision, creator, auto merge, counter, visibility.
    bool options[6] = {false, false, true, false, true, false};
    std::vector<Lines> shown;
    Lines calls;
};

// A main view that hands out the scripted dialog, or none.
class CopyDialogView : public zel_InfoManager {
public:
    void* newCopyDialog() override
    {
        ++handedOut;
        return dialog;
    }
    void deleteCopyDialog(void* handed) override
    {
        EXPECT_EQ(handed, dialog);
        ++givenBack;
    }
    // The cut's question: what it asked, and the answer.
    bool askYesNoDefaultNo(const wchar_t*, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.emplace_back(format);
        return answerYes;
    }
    mi_CopyDialog* dialog = nullptr;
    int handedOut = 0;
    int givenBack = 0;
    std::vector<std::wstring> asked;
    bool answerYes = false;
};

class CopyTest : public Ed4World {
protected:
    void SetUp() override
    {
        Ed4World::SetUp();
        previousClipboard = ow_GlobalContext::instance().clipBoardManager();
        if (previousClipboard == nullptr) {
            ownClipboard = makeIn<zel_ClipBoardManager>(project());
            ow_GlobalContext::instance().setClipBoardManager(ownClipboard);
        }
        previousView = giu_GuiContext::instance().mainView();
        view.dialog = &dialog;
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(previousView);
        ow_GlobalContext::instance().setClipBoardManager(previousClipboard);
        Ed4World::TearDown();
    }
    zel_ClipBoardManager* clipboard() const { return ow_GlobalContext::instance().clipBoardManager(); }
    // With the host: unit 1 shown in a 2-D drawing, the area made by another
    // program (MADE_BY), the pump with an entry of its own.
    void showUnitOneAndLetAnotherProgramMakeTheArea()
    {
        host.attach();
        giveEntry(unit1, twoD);
        giveGraphic(unit1, twoD, true);
        area->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"Someone"), false);
        giveEntry(pump, twoD);
    }
    // The names of the copies the user's clipboard holds, sorted.
    Lines held()
    {
        zel_ClipBoard* board = clipboard()->clipBoardFor(zel_UcString(vc_Environment::userName().wstr().c_str()));
        if (board == nullptr)
            return {"<no clipboard>"};
        vc_Collection<zel_PropertyObject> copies;
        board->heldObjects(copies);
        Lines out = nptest::names(copies);
        std::sort(out.begin(), out.end());
        return out;
    }
    static cm_CopyInteractiveCmd::Objects list(std::vector<zel_PropertyObject*> objects)
    {
        cm_CopyInteractiveCmd::Objects out;
        for (zel_PropertyObject* o : objects)
            out.append(o);
        return out;
    }

    ScriptedCopyDialog dialog;
    CopyDialogView view;

private:
    zel_ClipBoardManager* previousClipboard = nullptr;
    zel_ClipBoardManager* ownClipboard = nullptr;
    zel_InfoManager* previousView = nullptr;
};

TEST_F(CopyTest, TheDialogIsOfferedOwnersAndSubsAndTheChoiceAddsTheOwnersInBetween)
{
    // Area > Unit 1 > Pump > (structure) Gasket > Bolt, and a "VCS-MODI" below the gasket.
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    zel_WorldObject* bolt = named(object("ZEL-MOTR", gasket), L"Bolt");
    zel_WorldObject* mod = named(object("VCS-MODI", gasket), L"Mod");
    zel_WorldObject* manager = named(object("VCS-UMGR"), L"Users");
    manager->addSubObject(pump, ow_LinkKind::STRUCTURE);
    dialog.subs = {gasket};
    dialog.owners = {area};
    cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(dialog.shown.size(), 4u);
    EXPECT_EQ(dialog.shown[0], (Lines{"Pump"}));
    EXPECT_EQ(dialog.shown[1], (Lines{"Area", "Unit 1"})) << "all owners, no user manager";
    EXPECT_EQ(dialog.shown[2], (Lines{"Unit 1"})) << "direct owners";
    EXPECT_EQ(dialog.shown[3], (Lines{"Gasket"})) << "structure subs";
    EXPECT_EQ(dialog.calls, (Lines{"evenUnconfirmed 0", "documentGroups 0", "show"}));
    EXPECT_EQ(view.givenBack, 1);
    // The chosen area two levels up brings the unit in between.
    EXPECT_EQ(ScriptedCopyDialog::sorted(command.getChosenObjects()), (Lines{"Area", "Bolt", "Gasket", "Unit 1"}));
    EXPECT_EQ(ScriptedCopyDialog::sorted(command.getSubObjects()), (Lines{"Bolt", "Gasket"})) << "no VCS-MODI";
    (void)mod;
    (void)bolt;
    EXPECT_EQ(held(), Lines{}) << "dialog only: nothing copied";
}

// A construction set that dissolves its intermediate owners ("REMOVEMAJORS" 1) keeps its partners joined
// through "CSET" points: they are offered with the owners, whether the set is among the objects or among
// their owners; a set that does not dissolve, and points of other names, bring nothing.
TEST_F(CopyTest, TheConstructionSetsPartnersAreOfferedWithTheOwners)
{
    auto joinAt = [](zel_WorldObject* a, zel_WorldObject* b, const wchar_t* name) {
        zel_ConnectionPoint* points[2] = {};
        zel_WorldObject* objects[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            points[i] = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
            points[i]->setName(zel_UcString(name));
            objects[i]->addConnectionPoint(points[i]);
        }
        points[0]->connect(points[1]);
    };
    struct Case {
        const char* title;
        const wchar_t* removeMajors;  // null: the set has no such value
        bool setIsCopied;             // the set itself is copied, not the pump under it
        Lines owners;                 // all owners offered
    };
    const Case cases[] = {
        {"the set owns the copied pump", L"1", false, {"Area", "Partner", "Set", "Unit 1"}},
        {"the set itself is copied", L"1", true, {"Partner"}},
        {"the set does not dissolve", L"0", false, {"Area", "Set", "Unit 1"}},
        {"no value", nullptr, false, {"Area", "Set", "Unit 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* set = named(object("ZEL-CSET"), L"Set");
        if (c.removeMajors != nullptr)
            set->setPropertyText(vc_String("REMOVEMAJORS"), vc_String(c.removeMajors), false);
        zel_WorldObject* partner = named(object("ZEL-MOTR"), L"Partner");
        joinAt(set, partner, L"CSET1");
        joinAt(set, named(object("ZEL-MOTR"), L"Plain"), L"X1");
        set->addSubObject(pump, ow_LinkKind::STRUCTURE);
        dialog.shown.clear();
        cm_CopyInteractiveCmd command(list({c.setIsCopied ? static_cast<zel_PropertyObject*>(set) : pump}), nullptr,
                                      true, false, false);
        EXPECT_EQ(command.run(), 1);
        ASSERT_EQ(dialog.shown.size(), 4u);
        EXPECT_EQ(dialog.shown[1], c.owners);
        set->removeSubObject(pump, ow_LinkKind::STRUCTURE);
    }
}

TEST_F(CopyTest, TheObjectsJoinedToADissolvingCableSetAreOfferedWithIt)
{
    // The pump hangs under a cable set that dissolved its medium: the medium is joined to the set at a "CSET"
    // point, another object at a point of another name.
    zel_WorldObject* set = named(object("ZEL-CSET"), L"Set");
    set->setPropertyText(vc_String(L"REMOVEMAJORS"), vc_String(L"1"), false);
    ASSERT_EQ(set->addSubObject(pump, ow_LinkKind::STRUCTURE), 1);
    giu_SpecialLink links;
    links.connectNamedPoints(set, zel_String("CSET7"), named(object("ZEL-MEDI"), L"Medium"), zel_String("CSET7"));
    links.connectNamedPoints(set, zel_String("X"), named(object("ZEL-MEDI"), L"Plain"), zel_String("X"));
    cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(dialog.shown.size(), 4u);
    EXPECT_EQ(dialog.shown[1], (Lines{"Area", "Medium", "Set", "Unit 1"})) << "all owners";
    EXPECT_EQ(dialog.shown[2], (Lines{"Medium", "Set", "Unit 1"})) << "direct owners";

    // Without the dissolving switch the set is offered alone.
    set->setPropertyText(vc_String(L"REMOVEMAJORS"), vc_String(L"0"), false);
    cm_CopyInteractiveCmd plain(list({pump}), nullptr, true, false, false);
    EXPECT_EQ(plain.run(), 1);
    ASSERT_EQ(dialog.shown.size(), 4u);
    EXPECT_EQ(dialog.shown[2], (Lines{"Set", "Unit 1"}));
}

TEST_F(CopyTest, OptionWordsFollowTheDialogsChoice)
{
    struct Case {
        const char* what;
        bool options[6];
        bool drawingMode;
        const char* expected;
    };
    const Case cases[] = {
        {"defaults", {false, false, true, false, true, false}, false, "resetCreator;resetCounter"},
        {"all on",
         {true, true, true, true, true, true},
         false,
         "resetVisibility;resetObjectRevision;resetDocumentRevision;resetCreator;enableAutoMerge;resetCounter"},
        {"all off", {false, false, false, false, false, false}, false, ""},
        {"visibility and merge", {false, false, false, true, false, true}, false, "resetVisibility;enableAutoMerge"},
        {"drawing copy mode",
         {false, false, true, false, true, false},
         true,
         "resetCreator;resetCounter;skipMadeByObjs"},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.options), std::end(c.options), dialog.options);
        cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
        if (c.drawingMode)
            command.setDrawingCopyMode();
        EXPECT_EQ(command.run(), 1) << c.what;
        EXPECT_EQ(std::string(command.getOptionText().asChar()), c.expected) << c.what;
        bool visibility = !c.options[5];
        command.getResetVisibility(visibility);
        EXPECT_EQ(visibility, c.options[5]) << c.what;
    }
    // Without the automatic drawing options the drawing mode adds no word.
    vc_EnvironmentScope off(vc_String(L"CADCOPY_AUTO_OPTIONS"), vc_String(L"0"));
    cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
    command.setDrawingCopyMode();
    EXPECT_EQ(std::string(command.getOptionText().asChar()), "resetCreator;resetCounter");
}

// Unless the dialog resets the creator, the copies keep the creation user
// of their sources; with the reset they get the copying user. Either way the
// kernel state is as before afterwards.
TEST_F(CopyTest, TheCopiesKeepTheirCreatorUnlessTheDialogResetsIt)
{
    // The source's creator is the user the world was made by; the copy runs
    // as another.
    const std::wstring original = pump->getPropertyValue(L"P_creationuser").wstr();
    ASSERT_FALSE(original.empty());
    struct UserBack {
        vc_String name;
        ~UserBack() { vc_Environment::setUserName(name); }
    } back{vc_Environment::userName()};
    const std::wstring user = L"bert";
    ASSERT_NE(original, user);
    vc_Environment::setUserName(vc_String(user.c_str()));
    for (bool reset : {false, true}) {
        dialog.options[2] = reset;
        cm_CopyInteractiveCmd command(list({pump}), nullptr, false, false, false);
        EXPECT_EQ(command.run(), 1) << reset;
        ASSERT_EQ(held(), Lines{"Pump"}) << reset;
        zel_ClipBoard* board = clipboard()->clipBoardFor(zel_UcString(user.c_str()));
        vc_Collection<zel_PropertyObject> copies;
        board->heldObjects(copies);
        ASSERT_EQ(copies.count(), 1u);
        EXPECT_EQ(copies.at(0)->getPropertyValue(L"P_creationuser").wstr(), reset ? user : original) << reset;
        EXPECT_FALSE(ow_KernelState::instance().isCopying()) << reset;
        EXPECT_FALSE(ow_KernelState::instance().isNested()) << reset;
    }
}

TEST_F(CopyTest, CancelEmptyListAndNoDialog)
{
    // Not confirmed: 4 and nothing copied, unless the copy goes on anyway.
    dialog.ok = false;
    cm_CopyInteractiveCmd cancelled(list({pump}), nullptr, false, false, false);
    EXPECT_EQ(cancelled.run(), 4);
    EXPECT_EQ(held(), Lines{});
    EXPECT_EQ(view.givenBack, 1);
    cm_CopyInteractiveCmd anyway(list({pump}), nullptr, false, false, true);
    EXPECT_EQ(anyway.run(), 1);
    EXPECT_EQ(held(), Lines{"Pump"});

    // An empty list: no dialog, the result flag cleared.
    const int before = view.handedOut;
    cm_CopyInteractiveCmd empty(list({}), nullptr, false, false, false);
    EXPECT_EQ(empty.run(), 1);
    EXPECT_FALSE(empty.objectsPresent());
    EXPECT_EQ(view.handedOut, before);

    // Nothing to offer: no dialog, copied with the default words.
    zel_WorldObject* loose = named(object("ZEL-VALV"), L"Loose");
    cm_CopyInteractiveCmd plain(list({loose}), nullptr, false, false, false);
    EXPECT_EQ(plain.run(), 1);
    EXPECT_EQ(view.handedOut, before);
    EXPECT_EQ(std::string(plain.getOptionText().asChar()), "resetCreator;resetCounter");
    EXPECT_EQ(held(), Lines{"Loose"});

    // No main view dialog: the list is copied as it is.
    view.dialog = nullptr;
    cm_CopyInteractiveCmd withoutDialog(list({valve}), nullptr, false, false, false);
    EXPECT_EQ(withoutDialog.run(), 1);
    EXPECT_EQ(held(), Lines{"Valve"});
}

// The command system's copy, as the tree's copy runs it: 1 only when the
// objects went into the clipboard, 4 when the dialog was cancelled, 0 when
// nothing was copied (an empty list).
TEST_F(CopyTest, TheCommandSystemsCopySaysWhetherTheObjectsWereCopied)
{
    dialog.ok = false;
    EXPECT_EQ(CmdSystem::instance().copyInteractive(list({pump})), 4);
    EXPECT_EQ(held(), Lines{});
    dialog.ok = true;
    EXPECT_EQ(CmdSystem::instance().copyInteractive(list({pump})), 1);
    EXPECT_EQ(held(), Lines{"Pump"});
    EXPECT_EQ(CmdSystem::instance().copyInteractive(list({})), 0);
    EXPECT_EQ(held(), Lines{"Pump"}) << "the clipboard keeps what it held";
}

// The command system's copy dialog alone, as a copy dropped in a tree asks
// it: cancelled, 4 and nothing chosen; confirmed, the owners and sub
// objects chosen there and the option words, and nothing is copied.
TEST_F(CopyTest, TheCopyDialogAloneGivesTheChoiceAndCopiesNothing)
{
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    dialog.subs = {gasket};
    dialog.owners = {area};
    vc_Collection<zel_PropertyObject> chosen;
    vc_String options(L"before");
    dialog.ok = false;
    EXPECT_EQ(CmdSystem::instance().chooseCopyObjects(list({pump}), chosen, options), 4);
    EXPECT_EQ(chosen.count(), 0u);
    EXPECT_EQ(options.wstr(), L"before");
    dialog.ok = true;
    EXPECT_EQ(CmdSystem::instance().chooseCopyObjects(list({pump}), chosen, options), 1);
    EXPECT_EQ(ScriptedCopyDialog::sorted(chosen), (Lines{"Area", "Gasket", "Unit 1"}));
    EXPECT_EQ(std::string(options.asChar()), "resetCreator;resetCounter");
    EXPECT_EQ(held(), Lines{}) << "nothing copied";
}

// The command system's cut, as the trees and tables run it: the copy
// first; cancelled, nothing goes; confirmed, the object and the sub objects
// taken along go into the clipboard and out of the project; a copy that
// copied nothing (no clipboard manager) deletes nothing.
TEST_F(CopyTest, TheCommandSystemsCutDeletesOnlyWhatWentIntoTheClipboard)
{
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    dialog.subs = {gasket};
    dialog.ok = false;
    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({pump})), 4);
    EXPECT_EQ(held(), Lines{});
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"})) << "cancelled: nothing goes";

    zel_ClipBoardManager* manager = clipboard();
    ow_GlobalContext::instance().setClipBoardManager(nullptr);
    dialog.ok = true;
    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({pump})), 0);
    ow_GlobalContext::instance().setClipBoardManager(manager);
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"})) << "nothing copied: nothing goes";
    EXPECT_EQ(below(pump), (Lines{"Gasket"}));

    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({pump})), 1);
    EXPECT_EQ(held(), (Lines{"Gasket", "Pump"}));
    EXPECT_EQ(below(unit1), (Lines{"Motor"})) << "the pump is cut";
    EXPECT_TRUE(gasket->isDeleted()) << "the sub object taken along is cut with it";
}

// A cut moves the object with what hangs below it: its copy dialog
// proposes the sub objects. When the user leaves one that nothing else
// holds, the cut asks first, naming it; no keeps the object (its copy stays
// in the clipboard), yes cuts it and the sub object stays without it. A sub
// object that another owner holds too needs no question.
TEST_F(CopyTest, ACutProposesTheSubObjectsAndAsksBeforeLeavingOneWithoutOwner)
{
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    dialog.subs = {};
    view.answerYes = false;
    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({pump})), 0);
    EXPECT_NE(std::find(dialog.calls.begin(), dialog.calls.end(), "proposeSubs 1"), dialog.calls.end());
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_NE(view.asked[0].find(L"Gasket"), std::wstring::npos) << "the question names the sub object";
    EXPECT_EQ(held(), Lines{"Pump"}) << "the copy stays in the clipboard";
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"})) << "no: the pump stays";
    EXPECT_EQ(below(pump), Lines{"Gasket"});

    view.answerYes = true;
    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({pump})), 1);
    EXPECT_EQ(view.asked.size(), 2u);
    EXPECT_TRUE(pump->isDeleted()) << "yes: the pump is cut";
    EXPECT_FALSE(gasket->isDeleted()) << "the sub object left stays";

    zel_WorldObject* seal = named(object("ZEL-MOTR", motor), L"Seal");
    unit2->addSubObject(seal, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(CmdSystem::instance().cutInteractive(list({motor})), 1);
    EXPECT_EQ(view.asked.size(), 2u) << "the seal keeps an owner: nothing to ask";
    EXPECT_TRUE(motor->isDeleted());
    EXPECT_EQ(below(unit2), (Lines{"Seal", "Valve"}));
}

TEST_F(CopyTest, TheDrawingFilterKeepsWhatTheCurrentDrawingShowsOut)
{
    // Unit 1 is shown in the current drawing, Area carries MADE_BY, the
    // valve's unit 2 is shown only as a text.
    showUnitOneAndLetAnotherProgramMakeTheArea();
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    for (bool drawingMode : {false, true}) {
        dialog.shown.clear();
        cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
        if (drawingMode)
            command.setDrawingCopyMode();
        command.run();
        ASSERT_EQ(dialog.shown.size(), drawingMode ? 0u : 4u);
        if (!drawingMode) {
            EXPECT_EQ(dialog.shown[1], (Lines{"Area", "Unit 1"}));
            EXPECT_TRUE(command.getExclusions().count() == 0);
        } else {
            // Both owners filtered out: nothing to offer, no dialog.
            EXPECT_EQ(ScriptedCopyDialog::sorted(command.getExclusions()), (Lines{"Area", "Unit 1"}));
        }
    }
}

// In a 3-D drawing (one of its graphic keys has the reality 3D) an owner
// made by another program is offered again; what the drawing shows is not.
TEST_F(CopyTest, InAThreeDDrawingOnlyWhatTheDrawingShowsIsFilteredOut)
{
    showUnitOneAndLetAnotherProgramMakeTheArea();
    vc_Collection<zel_GraphicKey> keys;
    keys.append(&threeD);
    drawing->setGraphicKeys(keys);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    dialog.shown.clear();
    cm_CopyInteractiveCmd command(list({pump}), nullptr, true, false, false);
    command.setDrawingCopyMode();
    command.run();
    ASSERT_FALSE(dialog.shown.empty());
    EXPECT_EQ(dialog.shown[1], (Lines{"Area"}));
    EXPECT_EQ(ScriptedCopyDialog::sorted(command.getExclusions()), (Lines{"Unit 1"}));
}

TEST_F(CopyTest, TheClipboardHoldsTheCopiesOfTheUnion)
{
    zel_WorldObject* gasket = named(object("ZEL-MOTR", pump), L"Gasket");
    dialog.subs = {gasket};
    dialog.owners = {unit1};
    cm_CopyInteractiveCmd command(list({pump, motor}), nullptr, false, false, false);
    EXPECT_EQ(command.run(), 1);
    std::ostringstream dump;
    for (const std::string& name : held())
        dump << name << "\n";
    dump << "options " << command.getOptionText().asChar() << "\n";
    std::ifstream in(std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/copy_clipboard.txt", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump.str(), golden);
    // The originals stay where they were.
    EXPECT_EQ(below(unit1), (Lines{"Motor", "Pump"}));
    EXPECT_EQ(below(pump), (Lines{"Gasket"}));
}

}  // namespace

namespace {

using namespace copytest;
using Lines = std::vector<std::string>;

class CopyNetworkTest : public Ed4World {};

TEST_F(CopyNetworkTest, DatabaseNodesAndGroupsCannotBeCopied)
{
    for (const char* type : {"VCS-DB", "VCS-NODE", "VCS-DBGP"}) {
        SCOPED_TRACE(type);
        reports.events.clear();
        auto* entry = makeIn<ow_DbNetwork>(project());
        entry->setType(type);
        cm_CopyInteractiveCmd::Objects objects;
        objects.append(pump);
        objects.append(entry);
        cm_CopyInteractiveCmd command(objects, nullptr, false, false, false);
        EXPECT_TRUE(command.objectSet().count() == 0) << "the set is emptied";
        EXPECT_TRUE(reports.has("INFO_CANNOTCOPYOBJ"));
        EXPECT_EQ(command.run(), 1);
        EXPECT_FALSE(command.objectsPresent());
    }
}

}  // namespace
