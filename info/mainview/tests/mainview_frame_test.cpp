// The main view's frame: the File menu's enabling per session state, the
// keys, save, the unsaved-changes question on close and exit, the stored
// window placement, the view types and the tree-window limit.

#include "info_test_support.h"

#include "ErpInterface.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "SimulatedCadHost.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "numbering_tool_world.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_test_support.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace mainview_frame_test {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

using ShownMessages = numberingtooltest::MessageRecorder;

// The questions for a typed answer the user is asked (each declined).
class AskedTexts : public zel_ErrorManager {
public:
    AskedTexts() { ow_GlobalContext::instance().setErrorManager(this); }
    ~AskedTexts() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    bool askText(const vc_String& question, vc_String&, int32_t) override
    {
        asked.push_back(question.wstr());
        return false;
    }
    std::vector<std::wstring> asked;
};

class MainViewFrameTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        view = std::make_unique<zel_VoskareView>(VFrame{10, 20, 1200, 760}, L"main");
        savedProjectName = theDatabase().projectDbName();
    }
    void TearDown() override
    {
        view.reset();
        ow_KernelState& kernel = ow_GlobalContext::instance().kernelState();
        kernel.setReadOnly(false);
        kernel.setDataChanged(false);
        vc_Environment::setMultiUser(vc_NoMultiUser);
        giu_GuiContext::instance().setAppMode(0);
        theDatabase().setProjectDbName(savedProjectName);
        zel_VoskareView::setProgramPath(L"");
        ow_UtilityContext::instance().entryCollection()->clear();
        InfoProjectTest::TearDown();
    }
    static ow_KernelState& kernel() { return ow_GlobalContext::instance().kernelState(); }
    // A new object in the session: a change not saved yet.
    void changeSomething() { world("ZEL-PIPE"); }
    std::wstring stored(const wchar_t* name) const
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(name)).wstr();
    }

    std::unique_ptr<zel_VoskareView> view;
    vc_String savedProjectName;
};

// ===== the File menu ===============================================================================

TEST_F(MainViewFrameTest, FileMenuEntriesFollowTheSessionState)
{
    struct Case {
        const char* what;
        bool open;
        bool readOnly;
        int appMode;
        const char* catalogue;
        // open db, close db, open tree, save, exit
        bool expected[5];
    };
    const Case cases[] = {
        {"none open", false, false, 0, "", {true, false, false, true, true}},
        {"project open", true, false, 0, "", {true, true, true, true, true}},
        {"read-only with a project", true, true, 0, "", {true, true, true, false, true}},
        // Without the catalogue entry every later entry moves up one place;
        // Exit must stay enabled all the same.
        {"read-only, selector catalogue", true, true, 0, "SeLeKtor", {true, true, true, false, true}},
        {"none open, selector catalogue", false, false, 0, "selector", {true, false, false, true, true}},
        {"application mode 1", true, false, 1, "", {false, true, true, true, true}},
    };
    const wchar_t* keys[5] = {L"MENU_OPENPROJECTDATABASE", L"MENU_CLOSEPROJECTDATABASE", L"MENU_OPENTREE", L"MENU_SAVE",
                              L"MENU_EXIT"};
    for (const Case& c : cases) {
        wintest::ScopedEnv catalogue("ZEL_USECATALOG", std::string(c.catalogue));
        zel_VoskareView main;
        main.setStoreObject(c.open ? project : nullptr);
        kernel().setReadOnly(c.readOnly);
        giu_GuiContext::instance().setAppMode(c.appMode);
        main.mainMenuBar();
        VPopupMenu* file = main.fileMenu();
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->open()) << "the File menu has an opening handler";
        const bool selector = std::string(c.catalogue).size() > 0;
        EXPECT_EQ(file->itemLabelled(text(L"MENU_CHANGEARTICLEDATABASE")) == nullptr, selector) << c.what;
        for (int i = 0; i < 5; ++i) {
            VMenuItem* item = file->itemLabelled(text(keys[i]));
            ASSERT_NE(item, nullptr) << c.what;
            EXPECT_EQ(item->isEnabled(), c.expected[i]) << c.what << ": entry " << i;
        }
        kernel().setReadOnly(false);
        giu_GuiContext::instance().setAppMode(0);
    }
}

TEST_F(MainViewFrameTest, TheMenuBarAndToolBarsHoldTheirEntries)
{
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\n");
    zel_VoskareView main(VFrame{0, 0, 1200, 700}, L"main");
    VMenu* bar = main.mainMenuBar();
    EXPECT_EQ(main.mainMenuBar(), bar) << "built once";
    ASSERT_EQ(bar->count(), 2u);
    EXPECT_EQ(bar->itemAt(0)->label(), text(L"MENU_FILE"));
    EXPECT_EQ(bar->itemAt(1)->label(), text(L"MENU_HELP"));
    VPopupMenu* file = main.fileMenu();
    EXPECT_EQ(file->count(), 13u);
    EXPECT_EQ(file->itemAt(12)->label(), text(L"MENU_IMPORT_FROM_SAP"));
    {
        // The SAP import without a parameter file of its own asks for one.
        AskedTexts questions;
        file->itemAt(12)->choose();
        EXPECT_EQ(questions.asked, (std::vector<std::wstring>{text(L"ASK_INSERTSAPPARAMFILE")}));
    }

    // Twenty buttons on the main bar, seventeen of them blank; three on the
    // project bar.
    VToolBar* tools = main.mainToolBar();
    EXPECT_EQ(main.mainToolBar(), tools);
    ASSERT_EQ(tools->childWindows().size(), 20u);
    int blank = 0;
    for (VWindow* button : tools->childWindows())
        blank += button->name().empty() ? 1 : 0;
    EXPECT_EQ(blank, 17);
    EXPECT_EQ(tools->childWindows()[8]->name(), L"OPENDATABASE");
    EXPECT_EQ(tools->childWindows()[9]->name(), L"SAVE");
    EXPECT_EQ(tools->childWindows()[19]->name(), L"HELP");
    ASSERT_EQ(main.projectToolBar()->childWindows().size(), 3u);
    EXPECT_EQ(main.projectToolBar()->childWindows()[1]->name(), L"OPENTREE");
}

// The SAP import's selection, and what the user is told.
class SapImportUser : public zel_ErrorManager {
public:
    SapImportUser() { ow_GlobalContext::instance().setErrorManager(this); }
    ~SapImportUser() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    int32_t selectCatalogItems(const vc_String&, const vc_String&, vc_Collection<vc_TokenString>&,
                               vc_Collection<vc_Collection<vc_TokenString>>& items, vc_Collection<vc_String>*,
                               vc_Collection<vc_String>*, const zel_UcString&, const wchar_t*, const vc_TokenString&,
                               const vc_String&, const vc_TokenString*) override
    {
        auto* item = new vc_Collection<vc_TokenString>();
        item->append(new vc_TokenString(vc_String(L"K1;ITEMKEY")));
        item->append(new vc_TokenString(vc_String(L"M-1;SAP_MATNO")));
        items.append(item);
        return 1;
    }
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;
};

// The SAP import with its parameter file and a chosen item, but no bridge
// program configured: the user is told the bridge could not be started.
TEST_F(MainViewFrameTest, TheSapImportWithoutABridgeProgramSaysSo)
{
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    const std::string sap = dir.file("sap");
    std::filesystem::create_directories(sap);
    wintest::writeBytes(sap + "/import.ini", "FIELDS=KEY;MATNR\nCAEFILE=" + sap + "/req.txt\nSAPFILE=" + sap +
                                                 "/res.txt\nASSIGNFILE=assign.txt\n");
    wintest::writeBytes(sap + "/assign.txt", "ITEMKEY;KEY\nSAP_MATNO;MATNR\n");
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_DEFAULT_PATH=" + sap + "/\nSAPINI_SAPCAE=import.ini\n");
    zel_VoskareView main(VFrame{0, 0, 1200, 700}, L"main");
    main.mainMenuBar();
    VMenuItem* import = main.fileMenu()->itemLabelled(text(L"MENU_IMPORT_FROM_SAP"));
    ASSERT_NE(import, nullptr);
    SapImportUser user;
    import->choose();
    EXPECT_EQ(wintest::readBytes(sap + "/req.txt"), "KEY;MATNR\r\nK1;M-1\r\n") << "the request was written";
    EXPECT_EQ(user.shown, (std::vector<std::wstring>{text(L"INFO_ERROR_ON_PROGRAM")}));
    EXPECT_NE(text(L"INFO_ERROR_ON_PROGRAM"), L"INFO_ERROR_ON_PROGRAM") << "a text, not its key";
}

TEST_F(MainViewFrameTest, WithoutSapTheFileMenuEndsWithExit)
{
    zel_VoskareView main;
    VPopupMenu* file = main.fileMenu() != nullptr ? main.fileMenu() : (main.mainMenuBar(), main.fileMenu());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->itemAt(file->count() - 1)->label(), text(L"MENU_EXIT"));
}

// ===== the title ===================================================================================

// The domain in the title is the node the database tools name: a node tool
// of the test's own prints it, whatever the environment's DOMAIN says.
TEST_F(MainViewFrameTest, TheTitleNamesTheDomainOnlyWhenThereIsOne)
{
    struct Case {
        const char* domain;
        bool readOnly;
        bool lockFree;
        std::wstring expected;
    };
    const std::wstring kovel = text(L"VOSKARE_KOVEL");
    const std::wstring readOnly = L" (" + text(L"TEXT_READONLY") + L")";
    const std::wstring domain = L" - " + text(L"TEXT_DOMAIN") + L" plantnet";
    const Case cases[] = {
        {"plantnet", false, false, kovel + domain},
        {"", false, false, kovel},
        {"plantnet", true, false, kovel + readOnly + domain},
        {"", true, false, kovel + readOnly},
        {"", true, true, text(L"VOSKARE_VELTRIN") + readOnly},
    };
    const std::string tools = dir.file("tools");
    std::filesystem::create_directories(tools);
    wintest::ScopedEnv toolsPath("DB_TOOLS_PATH", tools);
    wintest::ScopedEnv other("DOMAIN", std::string("fromtheenvironment"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + (c.readOnly ? " read-only" : "") + (c.lockFree ? " lock-free" : ""));
        // Only the first line the tool prints is the node.
        const std::string oscp = tools + "/oscp";
        wintest::writeBytes(oscp, "#!/bin/sh\n[ \"$1\" = -n ] && printf '" + std::string(c.domain) +
                                      (*c.domain != 0 ? "\\nsecond\\n" : "") + "'\n");
        std::filesystem::permissions(oscp, std::filesystem::perms::owner_all);
        kernel().setReadOnly(c.readOnly);
        kernel().setLockFree(c.lockFree);
        view->setUpFrame();
        EXPECT_EQ(view->text(), c.expected);
    }
    kernel().setLockFree(false);
}

// The frame's status line: made and shown by the frame's set-up, once,
// along the bottom of the client area, below the tree windows' area; it
// shows what a child window hands up (the status text of a button the
// mouse enters), and nothing takes a text before it exists.
TEST_F(MainViewFrameTest, TheFrameShowsItsStatusLineAtTheBottom)
{
    EXPECT_EQ(view->statusBar(), nullptr);
    EXPECT_EQ(view->showStatus(L"early"), 0) << "no status line yet";
    const VFrame before = view->childArea();
    EXPECT_EQ(view->setUpFrame(), 1);
    VStatusBar* bar = view->statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->parentWindow(), view.get());
    const ui::WindowInfo* info = core.info(bar->handle());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, ui::ControlKind::StatusBar);
    EXPECT_TRUE(info->visible);
    const auto client = view->clientSize();
    const VFrame at = bar->frame();
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y + at.height, client.second) << "along the bottom edge";
    EXPECT_EQ(at.width, client.first);
    EXPECT_EQ(view->childArea().height, before.height - at.height) << "the tree windows stay above it";
    view->setUpFrame();
    EXPECT_EQ(view->statusBar(), bar) << "one status line";
    int children = 0;
    for (VWindow* child : view->childWindows())
        children += dynamic_cast<VStatusBar*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(children, 1);

    // A child's status text, handed up as the mouse enters it.
    VWindow* open = nullptr;
    for (VWindow* button : view->mainToolBar()->childWindows())
        if (button->name() == L"OPENDATABASE")
            open = button;
    ASSERT_NE(open, nullptr);
    open->setStatusText(L"Opens a project database");
    core.mouseEnter(open->handle(), false);
    EXPECT_EQ(bar->text(), L"Opens a project database");
    EXPECT_EQ(view->showStatus(L""), 1);
    EXPECT_EQ(bar->text(), L"");

    // A window of the frame made later, or dragged over the bottom edge,
    // does not cover the line.
    auto* later = new VView(VFrame{0, 300, 400, 600}, view.get());
    view->placeStatusBar();
    const ui::WindowInfo* frameInfo = core.info(view->handle());
    ASSERT_NE(frameInfo, nullptr);
    EXPECT_EQ(frameInfo->stacking.back(), bar->handle()) << "the line is the frame's top child";
    delete later;

    // A larger frame: the line follows the bottom edge.
    view->move(VFrame{10, 20, 1000, 600});
    view->placeStatusBar();
    EXPECT_EQ(bar->frame().y + bar->frame().height, view->clientSize().second);
    EXPECT_EQ(bar->frame().width, view->clientSize().first);
}

// ===== keys and save ===============================================================================

// The user's key on the frame as the screen hands it to the UI core: with
// Ctrl held, the letter pressed in the frame's window.
bool pressWithCtrl(zel_VoskareView& view, int letter)
{
    ui::Core& core = ui::Core::instance();
    core.setKeyDown(ui::kKeyControl, true);
    const bool taken = core.pressKey(view.handle(), letter);
    core.setKeyDown(ui::kKeyControl, false);
    return taken;
}

TEST_F(MainViewFrameTest, CtrlSSavesUnlessReadOnlyAndCountsAsHandled)
{
    view->show();
    changeSomething();
    kernel().setReadOnly(true);
    ASSERT_TRUE(pressWithCtrl(*view, 'S'));
    EXPECT_TRUE(theDatabase().hasChangedObjects()) << "Ctrl+S saves nothing in a read-only session";
    EXPECT_FALSE(view->save());
    EXPECT_TRUE(theDatabase().hasChangedObjects()) << "nothing saved in a read-only session";

    kernel().setReadOnly(false);
    ASSERT_TRUE(pressWithCtrl(*view, 'S'));
    EXPECT_FALSE(theDatabase().hasChangedObjects());
    EXPECT_EQ(view->onKey('A'), 0) << "no child window takes other keys";
    changeSomething();
    ASSERT_TRUE(pressWithCtrl(*view, 'A'));
    EXPECT_TRUE(theDatabase().hasChangedObjects()) << "other keys save nothing here";
}

// ===== the unsaved-changes question ================================================================

TEST_F(MainViewFrameTest, ExitAsksAboutUnsavedChangesOnlyWhenItMust)
{
    struct Case {
        const char* what;
        bool change;
        bool readOnly;
        const char* projectName;
        vc_MultiUserType mode;
        bool dataChangedBit;
        int answer;  // -1: no question expected
        bool result;
        bool changedAfter;
    };
    const Case cases[] = {
        {"no change, read-only", false, true, "p.prj", vc_NoMultiUser, false, -1, true, false},
        {"read-only discards", true, true, "p.prj", vc_NoMultiUser, false, -1, true, false},
        {"no project database name commits", true, false, "", vc_NoMultiUser, false, -1, true, false},
        {"mode 2 commits", true, false, "p.prj", vc_MultiUserUpdate, false, -1, true, false},
        {"mode 1 with the bit commits", true, false, "p.prj", vc_MultiUser, true, -1, true, false},
        {"mode 1 without the bit asks: save", true, false, "p.prj", vc_MultiUser, false, 1, true, false},
        {"mode 0 asks: quit", true, false, "p.prj", vc_NoMultiUser, false, 2, true, false},
        {"mode 0 asks: cancel", true, false, "p.prj", vc_NoMultiUser, false, 3, false, true},
        {"mode 0 asks: closed", true, false, "p.prj", vc_NoMultiUser, false, 0, false, true},
    };
    for (const Case& c : cases) {
        // Discarding goes back to the last save point.
        theDatabase().commit();
        ASSERT_TRUE(theDatabase().setSavepoint());
        if (c.change)
            changeSomething();
        kernel().setReadOnly(c.readOnly);
        kernel().setDataChanged(c.dataChangedBit);
        vc_Environment::setMultiUser(c.mode);
        theDatabase().setProjectDbName(vc_String(c.projectName));
        zel_VoskareView main(VFrame{0, 0, 800, 600}, L"main");
        const std::size_t asked = core.questions().size();
        if (c.answer >= 0)
            core.script().answer(c.answer);
        EXPECT_EQ(main.exitApplication(), c.result) << c.what;
        EXPECT_EQ(main.isQuitting(), c.result) << c.what;
        ASSERT_EQ(core.questions().size(), asked + (c.answer >= 0 ? 1u : 0u)) << c.what;
        if (c.answer >= 0) {
            const ui::Question& question = core.questions().back().question;
            EXPECT_EQ(question.caption, text(L"TITLE_QUIT"));
            EXPECT_EQ(question.text, text(L"YESNO_SAVEDATA"));
            EXPECT_EQ(question.buttons,
                      (std::vector<std::wstring>{text(L"TEXT_SAVE"), text(L"TEXT_QUIT"), text(L"TEXT_CANCEL")}));
        }
        kernel().setReadOnly(false);
        theDatabase().setProjectDbName(savedProjectName);
        EXPECT_EQ(theDatabase().hasChangedObjects(), c.changedAfter) << c.what;
    }
}

// What only reading made (a definition at the first read of a property, a
// type's number kept in its object, the tree's text) is stored on exit
// without a question, also where it changed a plant object; a change of the
// user's to the same object after it is asked about, and Quit discards both.
TEST_F(MainViewFrameTest, WhatOnlyReadingMadeIsStoredWithoutAQuestion)
{
    vc_Environment::setMultiUser(vc_NoMultiUser);
    theDatabase().setProjectDbName(vc_String(L"p.prj"));
    zel_WorldObject* pipe = world("ZEL-PIPE");
    theDatabase().commit();
    const auto read = [pipe] {
        const zel_ChangeNotices::ReadRecords reading;
        return pipe->prepareChange();
    };
    ASSERT_TRUE(read());
    ASSERT_TRUE(theDatabase().hasChangedObjects());
    const std::size_t asked = core.questions().size();
    {
        zel_VoskareView main(VFrame{0, 0, 800, 600}, L"main");
        EXPECT_TRUE(main.exitApplication());
    }
    EXPECT_EQ(core.questions().size(), asked) << "the user was asked about what reading made";
    EXPECT_FALSE(theDatabase().hasChangedObjects()) << "what reading made was not stored";

    ASSERT_TRUE(read());
    pipe->setPropertyText(vc_String(L"P_comment"), vc_String(L"mine"), false);
    {
        zel_VoskareView main(VFrame{0, 0, 800, 600}, L"main");
        core.script().answer(2);
        EXPECT_TRUE(main.exitApplication());
    }
    EXPECT_EQ(core.questions().size(), asked + 1) << "the user's change after a read was not asked about";
    EXPECT_FALSE(theDatabase().hasChangedObjects()) << "Quit kept the change";
    EXPECT_EQ(pipe->getPropertyValue(L"P_comment").wstr(), L"");
    theDatabase().setProjectDbName(savedProjectName);
}

TEST_F(MainViewFrameTest, CancellingTheQuestionKeepsTheProjectDatabaseAndItsWindows)
{
    view->setStoreObject(project);
    ASSERT_NE(view->openTreeWindow(project), nullptr);
    theDatabase().commit();
    changeSomething();
    theDatabase().setProjectDbName(vc_String(L"p.prj"));
    core.script().answer(3);
    EXPECT_FALSE(view->closeProjectDatabase());
    EXPECT_EQ(view->storeObject(), project);
    EXPECT_EQ(view->treeWindows().size(), 1u);
    EXPECT_TRUE(theDatabase().hasChangedObjects());
    theDatabase().setProjectDbName(savedProjectName);
}

TEST_F(MainViewFrameTest, ClosingWithoutAProjectDatabaseStillClosesEverything)
{
    zel_VoskareView main(VFrame{0, 0, 800, 600}, L"main");
    ASSERT_NE(main.openTreeWindow(project), nullptr);
    ASSERT_NE(main.openTreeWindow(project), nullptr);
    main.toggleQuickInsert();
    theDatabase().commit();
    EXPECT_TRUE(main.closeProjectDatabase());
    EXPECT_TRUE(main.treeWindows().empty());
    EXPECT_FALSE(main.isQuickInsertShown());
    EXPECT_EQ(main.storeObject(), nullptr);
    EXPECT_FALSE(main.hasProjectDatabase());
    EXPECT_EQ(main.installedToolBar(), main.mainToolBar());
    EXPECT_EQ(main.installedMenu(), main.mainMenuBar());
    EXPECT_TRUE(core.questions().empty());
}

TEST_F(MainViewFrameTest, InApplicationModeOneClosingAllWindowsClosesTheFrame)
{
    giu_GuiContext::instance().setAppMode(1);
    view->openTreeWindow(project);
    EXPECT_EQ(view->closeAllWindows(), 1);
    EXPECT_TRUE(view->treeWindows().empty());
    EXPECT_TRUE(view->isClosing());
    // The frame is asked to close, and asked again until it has gone.
    EXPECT_TRUE(zel_CmdInfoManager::isClosePending(view->handle()));
    EXPECT_FALSE(view->isHidden()) << "the close request is posted, not sent";
    core.processMessages();
    EXPECT_TRUE(view->isHidden());
    core.advance(std::chrono::milliseconds(zel_CmdInfoManager::kClosePeriodMs));
    core.processMessages();
    EXPECT_FALSE(zel_CmdInfoManager::isClosePending(view->handle()));
}

TEST_F(MainViewFrameTest, OutsideApplicationModeOneClosingAllWindowsLeavesTheFrame)
{
    view->openTreeWindow(project);
    EXPECT_EQ(view->closeAllWindows(), 1);
    core.processMessages();
    EXPECT_FALSE(view->isHidden());
    EXPECT_FALSE(zel_CmdInfoManager::isClosePending(view->handle()));
}

// ===== quitting and the stored placement ===========================================================

TEST_F(MainViewFrameTest, QuitStoresThePlacementUnderTheModulesName)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* valueName;
        bool maximized;
        VFrame frame;
        const wchar_t* expected;  // empty: nothing stored
        const wchar_t* treeMax;   // TREEWNDMAX afterwards
    };
    const Case cases[] = {
        {L"C:\\Suite\\KOVEL.EXE", L"WND_KOVEL", false, {10, 20, 1200, 760}, L"10;20;1200;760", L"0"},
        {L"/opt/suite/bin/veltrin", L"WND_VELTRIN", true, {30, 40, 900, 700}, L"30;40;-900;-700", L"0"},
        {L"/opt/suite/bin/ostmar", L"WND_HLV", false, {1, 2, 300, 200}, L"1;2;300;200", L""},
        // Another program stores under the name the frame reads back.
        {L"/usr/bin/other", L"WND_", false, {5, 6, 700, 500}, L"5;6;700;500", L""},
        {L"/opt/suite/bin/kovel", L"WND_KOVEL", false, {5, 6, 0, 500}, L"", L"0"},
    };
    for (const Case& c : cases) {
        vc_Environment::setRegUserVar(vc_String(), vc_String(c.valueName), vc_String(L""));
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"TREEWNDMAX"), vc_String(L""));
        zel_VoskareView::setProgramPath(c.program);
        EXPECT_EQ(zel_VoskareView::placementValueName(c.program), c.valueName);
        zel_VoskareView main(VFrame{0, 0, 100, 100}, L"main");
        main.openTreeWindow(project);
        if (c.maximized)
            main.setPlacement(true, c.frame);
        else
            main.move(c.frame);
        theDatabase().commit();
        EXPECT_TRUE(main.quit());
        const std::wstring placement = stored(c.valueName);
        EXPECT_EQ(placement, c.expected) << c.valueName;
        EXPECT_EQ(stored(L"TREEWNDMAX"), c.treeMax) << c.valueName;
    }
}

TEST_F(MainViewFrameTest, ThePlacementStoredAtQuitPlacesTheNextMainView)
{
    struct Case {
        const wchar_t* program;
        bool maximized;
        VFrame frame;
    };
    const Case cases[] = {
        {L"/opt/suite/bin/kovel", false, {40, 30, 900, 640}},
        {L"D:\\Suite\\VELTRIN.EXE", true, {60, 50, 700, 500}},
        {L"/opt/suite/bin/ostmar", false, {5, 6, 300, 200}},
        // A program of none of the three words: written and read as "WND_".
        {L"/usr/bin/other", false, {12, 14, 500, 400}},
    };
    const std::vector<ui::Rect> savedScreens = core.screens();
    core.setScreens({{0, 0, 1920, 1080}});
    for (const Case& c : cases) {
        zel_VoskareView::setProgramPath(c.program);
        vc_Environment::setRegUserVar(vc_String(), vc_String(zel_InfoManager::placementValueName()), vc_String(L""));
        {
            // The first run: the class table's view, moved by the user, quit.
            zel_VoskareView first;
            if (c.maximized)
                first.setPlacement(true, c.frame);
            else
                first.move(c.frame);
            EXPECT_TRUE(first.quit());
        }
        EXPECT_NE(stored(zel_InfoManager::placementValueName().c_str()), L"") << c.program;
        // The next run's view reads the value back.
        zel_VoskareView next;
        EXPECT_EQ(next.isMaximized(), c.maximized) << c.program;
        const VFrame placed = c.maximized ? next.normalFrame() : next.frame();
        EXPECT_EQ(placed.x, c.frame.x) << c.program;
        EXPECT_EQ(placed.y, c.frame.y) << c.program;
        EXPECT_EQ(placed.width, c.frame.width) << c.program;
        EXPECT_EQ(placed.height, c.frame.height) << c.program;
    }
    core.setScreens(savedScreens);
}

TEST_F(MainViewFrameTest, WithACadProgramAttachedQuitStoresNothing)
{
    SimulatedCadHost cad;
    ow_UtilityContext::instance().setCadApplication(&cad);
    zel_VoskareView::setProgramPath(L"C:\\Suite\\KOVEL.EXE");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"WND_KOVEL"), vc_String(L""));
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"TREEWNDMAX"), vc_String(L""));
    view->openTreeWindow(project);
    theDatabase().commit();
    EXPECT_TRUE(view->quit());
    ow_UtilityContext::instance().setCadApplication(nullptr);
    EXPECT_EQ(stored(L"WND_KOVEL"), L"");
    EXPECT_EQ(stored(L"TREEWNDMAX"), L"");
}

// ===== view types ==================================================================================

class MainViewTypesTest : public MainViewFrameTest {
protected:
    ow_GlobalElements* elements()
    {
        ow_accessData* data = theDatabase().accessData(theDatabase().definitionDbName());
        return data != nullptr ? data->globalElements : nullptr;
    }
    zel_ObjectTable* viewTypes() { return elements()->objectTable(zel_String("viewtypes")); }
    void addViewTypes(const std::vector<const char*>& lines)
    {
        zel_ObjectTable* table = viewTypes();
        if (table == nullptr) {
            auto* made = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(zel_String("viewtypes"));
            ASSERT_TRUE(elements()->addObjectTable(made, false));
            table = viewTypes();
        }
        for (const char* line : lines)
            table->addLine(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(line, ";"));
    }
    static std::vector<std::string> keyTexts()
    {
        std::vector<std::string> out;
        vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
        for (std::uint32_t i = 0; i < keys->count(); ++i) {
            zel_GraphicKey* key = keys->at(i);
            out.push_back(std::to_string(key->getNorm()) + "/" + std::to_string(key->getReality()) + "/" +
                          key->getViewType().asChar());
        }
        return out;
    }
};

TEST_F(MainViewTypesTest, EachViewTypeGivesNineKeysInOrder)
{
    ASSERT_NE(elements(), nullptr);
    addViewTypes({"DRAWING;PID;2D", "DRAWING;ISO;3D"});
    view->fillViewTypes();
    const std::vector<std::string> keys = keyTexts();
    ASSERT_EQ(keys.size(), 18u);
    const std::vector<std::string> first(keys.begin(), keys.begin() + 9);
    EXPECT_EQ(first, (std::vector<std::string>{"1/0/PID", "1/1/PID", "1/2/PID", "2/1/PID", "2/0/PID", "2/2/PID",
                                               "3/1/PID", "3/0/PID", "3/2/PID"}));
    EXPECT_EQ(keys[9], "1/0/ISO");

    // Six or more keys: the list stays as it is.
    addViewTypes({"DRAWING;P3;2D"});
    view->fillViewTypes();
    EXPECT_EQ(keyTexts().size(), 18u);
}

TEST_F(MainViewTypesTest, FewerThanSixKeysAreReplacedAndAMissingTableIsMadeEmpty)
{
    ASSERT_NE(elements(), nullptr);
    zel_GraphicKey foreign(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String("OLD"));
    ow_UtilityContext::instance().entryCollection()->append(&foreign);
    ASSERT_EQ(viewTypes(), nullptr);
    const vc_String defaultBefore = theDatabase().defaultDatabaseName();
    view->fillViewTypes();
    EXPECT_TRUE(keyTexts().empty());
    EXPECT_NE(viewTypes(), nullptr) << "an empty table of that name";
    EXPECT_EQ(theDatabase().defaultDatabaseName(), defaultBefore) << "the default comes back";
}

// ===== tree windows ================================================================================

TEST_F(MainViewFrameTest, ThirtyFurtherTreeWindowsOpenAfterTheFirst)
{
    ShownMessages messages;
    ASSERT_NE(view->openTreeWindow(project), nullptr);
    EXPECT_EQ(view->treeWindowCount(), 1);
    EXPECT_TRUE(view->activeTreeWindow()->isLastTree()) << "the first window is the main tree window";
    for (int i = 0; i < 30; ++i)
        ASSERT_NE(view->openTreeWindow(project), nullptr) << "further window " << i + 1;
    EXPECT_EQ(view->treeWindowCount(), 31);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(view->openTreeWindow(project), nullptr);
    EXPECT_EQ(view->treeWindows().size(), 31u);
    EXPECT_EQ(messages.messages, (std::vector<std::wstring>{text(L"NO_MORE_CADVIEWS")}));
    // Closing does not lower the count.
    view->closeChild(view->treeWindows().back());
    EXPECT_EQ(view->openTreeWindow(project), nullptr);
}

TEST_F(MainViewFrameTest, AnUnknownObjectReferenceOpensNothingAndDoesNotQuit)
{
    ShownMessages messages;
    view->setStoreObject(project);
    EXPECT_EQ(view->openTreeWindowsFor(vc_String(L"9999:9999")), 1);
    EXPECT_FALSE(view->isQuitting());
    EXPECT_TRUE(view->treeWindows().empty());
    ASSERT_EQ(messages.messages.size(), 1u);

    zel_WorldObject* pipe = world("ZEL-PIPE");
    const vc_String loid(theDatabase().loidText(pipe).asChar());
    EXPECT_EQ(view->openTreeWindowsFor(loid), 1);
    ASSERT_EQ(view->treeWindows().size(), 1u);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    EXPECT_TRUE(view->treeWindows()[0]->isLastTree());
}

}  // namespace mainview_frame_test

namespace mainview_frame_test {

// The command layer's project database choice: names the database the test
// gives (empty: the user cancelled the choice), records the commands asked.
class ChoosingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject*, vc_Collection<zel_PropertyObject>*) override
    {
        commands.emplace_back(className);
        if (std::string(className) == "zel_SelectProjectDbCmd")
            theDatabase().setProjectDbName(chosen);
        return true;
    }
    vc_String chosen;
    std::vector<std::string> commands;
};

class MainViewOpenTest : public MainViewFrameTest {
protected:
    void SetUp() override
    {
        MainViewFrameTest::SetUp();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        MainViewFrameTest::TearDown();
    }
    ChoosingCommands commands;
};

TEST_F(MainViewOpenTest, OpeningAProjectDatabaseShowsTheProjectBarAndTheFirstWindow)
{
    makeDatabase("open.prj");
    ASSERT_TRUE(theDatabase().connectDatabase(vc_String(L"open.prj")));
    commands.chosen = vc_String(L"open.prj");
    theDatabase().commit();
    view->openProjectDatabase();
    EXPECT_EQ(commands.commands, (std::vector<std::string>{"zel_SelectProjectDbCmd"}));
    ASSERT_NE(view->storeObject(), nullptr);
    ASSERT_EQ(view->treeWindows().size(), 1u);
    // The active tree window shows its own bars in place of the project bar.
    EXPECT_EQ(view->installedToolBar(), view->treeWindows()[0]->toolBar());
    EXPECT_TRUE(view->treeWindows()[0]->isLastTree());
    EXPECT_EQ(view->treeWindowCount(), 1);

    // Closing the last window closes the project database, unasked.
    theDatabase().commit();
    view->closeChild(view->treeWindows()[0]);
    EXPECT_EQ(view->storeObject(), nullptr);
    EXPECT_TRUE(theDatabase().projectDbName().isEmpty());
    EXPECT_FALSE(theDatabase().isConnected(vc_String(L"open.prj")));
    EXPECT_EQ(view->installedToolBar(), view->mainToolBar());
    EXPECT_TRUE(core.questions().empty());
}

TEST_F(MainViewOpenTest, NoChosenDatabaseLeavesNothingOpen)
{
    commands.chosen = vc_String();
    theDatabase().commit();
    view->openProjectDatabase();
    EXPECT_EQ(view->storeObject(), nullptr);
    EXPECT_TRUE(view->treeWindows().empty());
    EXPECT_EQ(view->installedToolBar(), view->mainToolBar());
}

TEST_F(MainViewOpenTest, CancellingTheQuestionStopsTheOpening)
{
    view->setStoreObject(project);
    ASSERT_NE(view->openTreeWindow(project), nullptr);
    theDatabase().commit();
    ASSERT_TRUE(theDatabase().setSavepoint());
    changeSomething();
    theDatabase().setProjectDbName(vc_String(L"p.prj"));
    core.script().answer(3);
    view->openProjectDatabase();
    EXPECT_TRUE(commands.commands.empty()) << "no database chosen";
    EXPECT_EQ(view->storeObject(), project);
    EXPECT_EQ(view->treeWindows().size(), 1u);
    theDatabase().setProjectDbName(savedProjectName);
}

// The SAP updates at opening, as the configuration asks for them: each
// update run reads the parameter file of its key (a missing entry asks for
// one, an entry naming no file ends the run), sends the current project's
// objects to the bridge and writes the answer back into them. The fake
// bridge notes the parameter file of each call and answers the order
// updates with a status for the pipe.
TEST_F(MainViewOpenTest, TheSapUpdatesAtOpeningFollowTheConfiguration)
{
    const std::string sap = dir.file("sap");
    std::filesystem::create_directories(sap);
    const std::string bridge = dir.file("bridge.sh");
    const std::string calls = dir.file("calls.txt");
    wintest::writeBytes(bridge, "#!/bin/sh\n"
                                "for a; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
                                "name=$(basename \"$ini\" .ini)\n"
                                "echo \"$name\" >> '" +
                                    calls +
                                    "'\n"
                                    "[ -f '" +
                                    sap + "'/\"$name\".answer ] && cp '" + sap + "'/\"$name\".answer '" + sap +
                                    "'/\"$name\"-result.txt\n"
                                    "exit 0\n");
    std::filesystem::permissions(bridge, std::filesystem::perms::owner_all);
    const wintest::ScopedEnv bridgeProgram("SAP_BRIDGE_PROGRAM", bridge);
    wintest::writeBytes(sap + "/assign.txt", "P_loid;LOID\r\nSAP_RESNO;RSNUM\r\nSAP_STATUS;STATUS\r\n");
    for (const char* run : {"bestup", "shipup", "revicn", "best"})
        wintest::writeBytes(sap + "/" + run + ".ini", std::string("FIELDS=LOID;RSNUM;STATUS\r\nCAEFILE=") + run +
                                                          "-request.txt\r\nSAPFILE=" + run +
                                                          "-result.txt\r\nASSIGNFILE=assign.txt\r\nFILTER=\r\n");
    // A pipe of the current project with an order.
    zel_WorldObject* pipe = world("ZEL-PIPE");
    ASSERT_NE(pipe, nullptr);
    pipe->setPropertyText(vc_String(L"SAP_RESNO"), vc_String(L"700"), false);
    const std::string pipeLoid = theDatabase().loidText(pipe).asChar();
    for (const char* run : {"bestup", "best"})
        wintest::writeBytes(sap + "/" + run + ".answer",
                            "SUMLOIDS;STATUS\r\n" + pipeLoid + ";" + run + " delivered\r\n");
    ow_GlobalContext::instance().setCurrentProject(project, false);

    const std::string kqd = "SAP=ON\nSAP_UPDTATOPEN=ON\nSAP_SYSTEM=KQD-SAP\n";
    const std::string all = "MENU_SAP_CMD_KQD_BESTUP=bestup.ini\nMENU_SAP_CMD_KQD_SHIPUP=shipup.ini\n"
                            "MENU_SAP_CMD_KQD_REVICN=revicn.ini\n";
    struct Case {
        std::string ini;
        std::size_t asked;               // parameter files asked for
        std::vector<std::string> calls;  // the bridge's calls, by parameter file
        std::string status;              // the pipe's SAP_STATUS afterwards
    };
    const Case cases[] = {
        {kqd + all, 0, {"bestup"}, "bestup delivered"},
        {kqd, 3, {}, ""},
        {kqd + "MENU_SAP_CMD_KQD_BESTUP=none1.ini\nMENU_SAP_CMD_KQD_SHIPUP=shipup.ini\n", 1, {}, ""},
        {"SAP=ON\nSAP_UPDTATOPEN=ON\nSAP_SYSTEM=YOK_TBS\nSAP_BEST_UPDT=best.ini\n" + all,
         0,
         {"best"},
         "best delivered"},
        {"SAP=ON\nSAP_UPDTATOPEN=ON\nSAP_SYSTEM=YOK_TBS\n" + all, 1, {}, ""},
        {"SAP=ON\nSAP_UPDTATOPEN=ON\nSAP_SYSTEM=OTHER\nSAP_BEST_UPDT=best.ini\n" + all, 0, {}, ""},
        {"SAP=ON\nSAP_UPDTATOPEN=OFF\nSAP_SYSTEM=KQD-SAP\n" + all, 0, {}, ""},
        {"SAP=OFF\nSAP_UPDTATOPEN=ON\nSAP_SYSTEM=KQD-SAP\n" + all, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // The runs' command list is read once a process; each case reads its own.
        ErpInterface::forgetCustomCommands();
        std::filesystem::remove(calls);
        pipe->setPropertyText(vc_String(L"SAP_STATUS"), vc_String(L""), false);
        rewriteIni("[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + sap + "/\nSAP_LOGIN=!!!\nSAP_PWD=QRSTUV\n" + c.ini);
        AskedTexts questions;
        theDatabase().commit();
        view->openProjectDatabase();
        EXPECT_EQ(questions.asked, std::vector<std::wstring>(c.asked, text(L"ASK_INSERTSAPPARAMFILE")));
        std::vector<std::string> called;
        std::istringstream lines(wintest::readBytes(calls));
        for (std::string line; std::getline(lines, line);)
            called.push_back(line);
        EXPECT_EQ(called, c.calls);
        EXPECT_EQ(std::string(pipe->getPropertyValue(L"SAP_STATUS").asChar()), c.status);
    }
    ErpInterface::forgetCustomCommands();
}

}  // namespace mainview_frame_test

namespace mainview_frame_test {

TEST_F(MainViewFrameTest, TheQuintarLayoutOpensTwoWindowsSideBySide)
{
    wintest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    zel_VoskareView main(VFrame{0, 0, 1000, 600}, L"main");
    const auto size = main.clientSize();
    ASSERT_NE(main.openTreeWindow(project), nullptr);
    ASSERT_EQ(main.treeWindows().size(), 2u);
    zel_MdiTreeDialog* left = main.treeWindows()[0];
    zel_MdiTreeDialog* right = main.treeWindows()[1];
    EXPECT_TRUE(left->isLastTree());
    EXPECT_FALSE(right->isLastTree());
    EXPECT_EQ(left->frame().x, 0);
    EXPECT_EQ(left->frame().width, size.first * 3 / 10);
    EXPECT_EQ(right->frame().x, size.first * 3 / 10);
    EXPECT_EQ(right->frame().x + right->frame().width, size.first);
    EXPECT_EQ(main.treeWindowCount(), 1);
}

TEST_F(MainViewFrameTest, AFollowingWindowTakesTheRightFortyPerCent)
{
    zel_MdiTreeDialog* first = view->openTreeWindow(project);
    ASSERT_NE(first, nullptr);
    zel_MdiTreeDialog* follower = view->openTreeWindow(project, true);
    ASSERT_NE(follower, nullptr);
    const auto size = view->clientSize();
    EXPECT_EQ(follower->frame().x, size.first * 6 / 10);
    EXPECT_EQ(follower->frame().x + follower->frame().width, size.first);
    EXPECT_EQ(view->treeWindowCount(), 2);
}

// Shift held as a further tree window is asked for (the tree window's File
// menu, the main view's, or the tool button) links it to the active window:
// it opens in the right 40 per cent and follows the active one.
TEST_F(MainViewFrameTest, ShiftHeldAsATreeWindowIsAskedForLinksItToTheActiveWindow)
{
    view->setStoreObject(project);
    zel_MdiTreeDialog* first = view->openTreeWindow(project);
    ASSERT_NE(first, nullptr);
    const auto size = view->clientSize();
    VMenuItem* fileMenu = first->menuBar()->itemLabelled(text(L"MENU_FILE"));
    ASSERT_NE(fileMenu, nullptr);
    VMenuItem* openTree = fileMenu->submenu()->itemLabelled(text(L"MENU_OPENTREE"));
    ASSERT_NE(openTree, nullptr);
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "Shift held" : "no Shift");
        view->activateChild(first);
        const std::size_t before = view->treeWindows().size();
        core.setKeyDown(ui::kKeyShift, shift);
        openTree->choose();
        core.setKeyDown(ui::kKeyShift, false);
        ASSERT_EQ(view->treeWindows().size(), before + 1);
        zel_MdiTreeDialog* opened = view->treeWindows().back();
        EXPECT_EQ(opened->leader(), shift ? first : nullptr);
        EXPECT_EQ(first->followers().find(opened) != nullptr, shift);
        if (shift) {
            EXPECT_EQ(opened->frame().x, size.first * 6 / 10);
            EXPECT_EQ(opened->frame().x + opened->frame().width, size.first);
            EXPECT_FALSE(opened->isMaximized());
        } else {
            // Unlinked, it does not cover the window that fills the area:
            // the windows are laid out so that none lies over another.
            const VFrame a = first->frame();
            const VFrame b = opened->frame();
            EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height);
        }
    }
}

}  // namespace mainview_frame_test
