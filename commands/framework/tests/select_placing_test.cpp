// The two placing selections. The not-placed choice: only with a project and
// a drawing; the outside dialog gets the owner (or the project); owners of
// the drawing are refused. The special selection: the class name is looked
// up among the stored persistent classes, never used as query text; one
// object goes to the object editor first.

#include "project_selection_world.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_NonplacedDialog.h"
#include "zel_Project.h"
#include "zel_SelectNotPlacedCmd.h"
#include "zel_SelectObjectInfo.h"
#include "zel_SelectSpecialObjectCmd.h"
#include "zel_SldView.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace select_placing_test {

using selectiontest::narrow;
using selectiontest::ScriptedViewScope;

class LoggingCad : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    int promptString(zel_UcString& text, const zel_UcString& prompt) override
    {
        calls.push_back("promptString " + narrow(prompt.asWChar()));
        text = zel_UcString(typed.c_str());
        return 1;
    }
    void message(const zel_UcString& text) override { calls.push_back("message " + narrow(text.asWChar())); }
    std::wstring typed;
    std::vector<std::string> calls;
};

class RecordingErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(narrow(text)); }
    bool askYesNo(zel_UcString question) override
    {
        asked.push_back(narrow(question.asWChar()));
        return answer;
    }
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    bool answer = false;
};

class OutsideChoice : public zel_OutsideNonplacedDialog {
public:
    OutsideChoice(std::vector<zel_PropertyObject*> objects, bool accept, zel_PropertyObject** root)
        : m_objects(std::move(objects)), m_accept(accept), m_root(root)
    {}
    bool choose(zel_PropertyObject* root) override
    {
        *m_root = root;
        return m_accept;
    }
    void selectedObjects(vc_Collection<zel_PropertyObject>& objects) override
    {
        for (zel_PropertyObject* object : m_objects)
            objects.append(object);
    }

private:
    std::vector<zel_PropertyObject*> m_objects;
    bool m_accept;
    zel_PropertyObject** m_root;
};

class PlacingTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        ow_UtilityContext::instance().setCadApplication(&cad);
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        drawing->setType("CadDrawing");
        project->addWorldObject(drawing);
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        InfoProjectTest::TearDown();
    }
    void openDrawing()
    {
        ow_GlobalContext::instance().setCurrentProject(project, false);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }
    void offer(ScriptedViewScope& scope, std::vector<zel_PropertyObject*> objects, bool accept)
    {
        scope.view().nonplacedDialog = [this, objects, accept]() -> void* {
            zel_OutsideNonplacedDialog* dialog = new OutsideChoice(objects, accept, &dialogRoot);
            return dialog;
        };
    }
    static std::vector<zel_ObjectWithGraphic*> graphics(const zel_SelectObjectCmd& command)
    {
        std::vector<zel_ObjectWithGraphic*> out;
        for (uint32_t i = 0; i < command.graphicObjects().count(); ++i)
            out.push_back(command.graphicObjects().at(i));
        return out;
    }
    static std::string text(const wchar_t* key)
    {
        return narrow(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
    }

    LoggingCad cad;
    RecordingErrors errors;
    zel_ErrorManager* previousErrors = nullptr;
    zel_CadDrawing* drawing = nullptr;
    zel_PropertyObject* dialogRoot = nullptr;
    // The current graphic key of a test that needs one (the shared list
    // forgets it in TearDown). On the heap: its destructor may throw.
    std::unique_ptr<zel_GraphicKey> key = std::make_unique<zel_GraphicKey>();
};

// ===== not placed ==================================================================================

TEST_F(PlacingTest, WithoutAProjectOrADrawingNothingIsOffered)
{
    ScriptedViewScope scope;
    for (bool withProject : {false, true}) {
        ow_GlobalContext::instance().setCurrentProject(withProject ? project : nullptr, false);
        ow_GlobalContext::instance().setCurrentDrawing(withProject ? nullptr : drawing);
        zel_NonplacedCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(scope.view().calls.empty());
    }
}

TEST_F(PlacingTest, TheOutsideDialogGetsTheOwnerOrTheProjectAndTheChosenObjectsArePlaced)
{
    ScriptedViewScope scope;
    openDrawing();
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* set = world("ZEL-CSET");
    offer(scope, {pump, set}, true);
    {
        zel_NonplacedCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(dialogRoot, project);
        EXPECT_EQ(graphics(command), (std::vector<zel_ObjectWithGraphic*>{pump, set}))
            << "a connection set chosen directly is placed as it is";
    }
    zel_WorldObject* owner = world("ZEL-AREA");
    zel_NonplacedCmd command(owner);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialogRoot, owner);
    EXPECT_TRUE(errors.asked.empty()) << "no connection set to offer";
}

TEST_F(PlacingTest, ADialogNotAcceptedPlacesNothing)
{
    ScriptedViewScope scope;
    openDrawing();
    offer(scope, {world("ZEL-PUMP")}, false);
    zel_NonplacedCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(graphics(command).empty());
    EXPECT_TRUE(cad.calls.empty());
}

TEST_F(PlacingTest, OwnersOfTheDrawingAreRefusedWithOneNoticeAndNothingLeftIsToldToTheCad)
{
    ScriptedViewScope scope;
    openDrawing();
    zel_WorldObject* area = world("ZEL-AREA");
    zel_WorldObject* plant = world("ZEL-PLNT");
    zel_WorldObject* pump = world("ZEL-PUMP");
    area->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    plant->addSubObject(area, ow_LinkKind::STRUCTURE);
    offer(scope, {area, pump, plant}, true);
    {
        zel_NonplacedCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(graphics(command), std::vector<zel_ObjectWithGraphic*>{pump});
        EXPECT_EQ(errors.shown, std::vector<std::string>{text(L"INFO_NOADDBECAUSEMAJOR")}) << "once for both";
        EXPECT_TRUE(cad.calls.empty());
    }
    offer(scope, {area}, true);
    zel_NonplacedCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(graphics(command).empty());
    EXPECT_EQ(cad.calls, std::vector<std::string>{"message " + text(L"ACAD_SYNC_OBJ")});
}

TEST_F(PlacingTest, AConnectionSetStillToPlaceIsOfferedInsteadOfItsMember)
{
    ScriptedViewScope scope;
    openDrawing();
    vc_Collection<zel_GraphicKey>& keys = *ow_UtilityContext::instance().entryCollection();
    keys.clear();
    keys.append(key.get());
    zel_WorldObject* set = world("ZEL-CSET");
    {
        zel_GraphicEntry entry(set->graphicEntryManager(), *key, zel_UcString(L"set.dwg"), set->type(), 0,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        set->addGraphicEntry(&entry);
    }
    zel_WorldObject* pump = world("ZEL-PUMP");
    set->addSubObject(pump, ow_LinkKind::STRUCTURE);
    struct Case {
        bool answer;
        bool setAlreadyDone;  // graphic option bit 8
        zel_ObjectWithGraphic* placed;
        std::size_t questions;
    };
    for (const Case& c : {Case{false, false, pump, 1}, Case{true, false, set, 1}, Case{true, true, pump, 0}}) {
        errors.asked.clear();
        errors.answer = c.answer;
        set->setOptionBits(8, c.setAlreadyDone);
        offer(scope, {pump}, true);
        zel_NonplacedCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(graphics(command), std::vector<zel_ObjectWithGraphic*>{c.placed}) << c.answer << c.setAlreadyDone;
        ASSERT_EQ(errors.asked.size(), c.questions);
        if (c.questions == 1) {
            EXPECT_EQ(errors.asked[0], text(L"YESNO_PLACEMAJORCSET"));
        }
        EXPECT_EQ(command.currentObject(), pump);
    }
}

TEST_F(PlacingTest, WithTheSwitchOnTheLayersOwnDialogIsShownAndCancellingPlacesNothing)
{
    ScriptedViewScope scope;
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    openDrawing();
    world("ZEL-PUMP");
    bool shown = false;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_NonplacedDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr) << "the not-placed dialog runs";
        shown = true;
        core.click(dialog->cancelButton()->handle());
    });
    zel_NonplacedCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(graphics(command).empty());
    EXPECT_TRUE(scope.view().calls.empty()) << "the outside dialog is not asked for";
    EXPECT_TRUE(cad.calls.empty());
}

// The command opened on the pump: the user lists the whole root ("onlysub" pressed off) and double-clicks
// the pump's slide; the command places what the dialog hands out.
TEST_F(PlacingTest, WithTheSwitchOnTheObjectChosenInTheLayersDialogIsPlaced)
{
    ScriptedViewScope scope;
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    vc_Collection<zel_GraphicKey>& keys = *ow_UtilityContext::instance().entryCollection();
    keys.clear();
    keys.append(key.get());
    giu_GuiContext::instance().clearTreeDefinitions();
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(L"NP_PROJECT;SUB;PROJECT;;;", L";"));
    openDrawing();
    zel_WorldObject* pump = world("ZEL-PUMP");
    {
        zel_GraphicEntry entry(pump->graphicEntryManager(), *key, zel_UcString(L"pump.dwg"), pump->type(), 0,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        pump->addGraphicEntry(&entry);
    }
    std::vector<zel_PropertyObject*> listed;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_NonplacedDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        auto* wholeRoot = kit_cast<VButton>(dialog->findControl(vc_String(L"onlysub")));
        ASSERT_NE(wholeRoot, nullptr);
        core.click(wholeRoot->handle());
        for (std::uint32_t i = 0; i < dialog->notPlacedObjects().count(); ++i)
            listed.push_back(dialog->notPlacedObjects().at(i));
        zel_SldView* slide = dialog->slideView(0);
        if (slide == nullptr) {
            ADD_FAILURE() << "no slide view";
            core.click(dialog->cancelButton()->handle());
            return;
        }
        slide->leftButtonDown(4, 4);
        slide->leftButtonDoubleClick(4, 4);
        slide->leftButtonUp(4, 4);
    });
    zel_NonplacedCmd command(pump);
    EXPECT_EQ(command.run(), 1);
    giu_GuiContext::instance().clearTreeDefinitions();
    EXPECT_TRUE(core.script().empty()) << "the dialog ran";
    EXPECT_EQ(listed, std::vector<zel_PropertyObject*>{pump});
    EXPECT_EQ(graphics(command), std::vector<zel_ObjectWithGraphic*>{pump});
    EXPECT_TRUE(scope.view().calls.empty()) << "the outside dialog is not asked for";
}

// ===== special selection ============================================================================

TEST_F(PlacingTest, TheClassNameComesFromTheCadCommandLineOrStaysThePropertyObject)
{
    cad.typed = L"zel_CadDrawing";
    zel_SelectSpecialObjectCmd asked(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(cad.calls, std::vector<std::string>{"promptString \nKlassenname : "});
    EXPECT_EQ(narrow(asked.className().asWChar()), "zel_CadDrawing");
    EXPECT_FALSE(asked.filterOn());

    ow_UtilityContext::instance().setCadApplication(nullptr);
    zel_SelectSpecialObjectCmd plain(static_cast<zel_CmdInterpreter*>(nullptr));
    EXPECT_EQ(narrow(plain.className().asWChar()), "zel_PropertyObject");

    zel_SelectSpecialObjectCmd filtered(zel_UcString(L"zel_WorldObject"), 7);
    EXPECT_TRUE(filtered.filterOn());
    EXPECT_EQ(filtered.instanceType(), 7);
}

TEST_F(PlacingTest, ANameThatIsNoStoredPropertyObjectClassSelectsNothing)
{
    ScriptedViewScope scope;
    theDatabase().commit();
    for (const wchar_t* name : {L"NoSuchClass", L"zel_PropertyObject' OR 1=1 --", L"zel_PropertyObject;DROP", L"",
                                L"zel_String", L"../zel_Project"}) {
        cad.calls.clear();
        zel_SelectSpecialObjectCmd command(nullptr, zel_UcString(name));
        EXPECT_EQ(command.run(), 1) << narrow(name);
        EXPECT_EQ(command.stepCount(), 2) << "ends at the first step: " << narrow(name);
        EXPECT_TRUE(graphics(command).empty());
        EXPECT_TRUE(scope.view().calls.empty());
    }
}

TEST_F(PlacingTest, OneStoredObjectIsEditedFirstAndThenPlacedWithoutAList)
{
    ScriptedViewScope scope;
    theDatabase().commit();
    zel_SelectSpecialObjectCmd command(nullptr, zel_UcString(L"zel_CadDrawing"));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(scope.view().calls, std::vector<std::string>{"editObject 0 0"});
    ASSERT_EQ(scope.view().edited.size(), 1u);
    EXPECT_EQ(scope.view().edited[0], drawing);
    EXPECT_EQ(graphics(command), std::vector<zel_ObjectWithGraphic*>{drawing});
    EXPECT_EQ(command.candidates().count(), 0u) << "forgotten after placing";
}

TEST_F(PlacingTest, SeveralStoredObjectsAreOfferedInTheSelectionList)
{
    ScriptedViewScope scope;
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    auto* second = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    second->setType("CadDrawing");
    project->addWorldObject(second);
    theDatabase().commit();
    for (bool ok : {false, true}) {
        cad.calls.clear();
        core.script().then([&] {
            auto* list = dynamic_cast<zel_SelectObjectInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(list, nullptr) << "the selection list runs";
            ASSERT_NE(list->tableView(), nullptr);
            list->tableView()->setCurrentRow(1);
            // The list confirms with "insert only the symbol".
            VWindow* button = ok ? list->insertOnlySymbolButton() : list->cancelButton();
            ASSERT_NE(button, nullptr);
            core.click(button->handle());
        });
        zel_SelectSpecialObjectCmd command(nullptr, zel_UcString(L"zel_CadDrawing"));
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(core.script().empty());
        EXPECT_TRUE(scope.view().edited.empty()) << "no object editor before the list";
        if (ok) {
            ASSERT_EQ(graphics(command).size(), 1u) << "the list's choice";
            // The list hands out a new copy of the chosen object.
            EXPECT_NE(graphics(command)[0], drawing);
            EXPECT_NE(graphics(command)[0], second);
            EXPECT_TRUE(cad.calls.empty());
        } else {
            EXPECT_TRUE(graphics(command).empty());
            EXPECT_EQ(cad.calls, std::vector<std::string>{"message " + text(L"ACAD_SYNC_OBJ")});
        }
    }
}

TEST_F(PlacingTest, AFilterOnAnotherInstanceTypeSelectsNothing)
{
    theDatabase().commit();
    zel_SelectSpecialObjectCmd command(zel_UcString(L"zel_CadDrawing"), 3);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(graphics(command).empty());
    zel_SelectSpecialObjectCmd unfiltered(zel_UcString(L"zel_CadDrawing"), 0);
    EXPECT_EQ(unfiltered.run(), 1);
    EXPECT_EQ(graphics(unfiltered), std::vector<zel_ObjectWithGraphic*>{drawing}) << "every stored object is type 0";
}

}  // namespace select_placing_test
