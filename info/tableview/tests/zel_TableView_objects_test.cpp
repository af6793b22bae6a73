// The table view's object commands on stored objects: cut and delete with
// the user's delete rights, table lines kept from deletion, the structure
// question of added objects, documents read along composite loops, the
// article commands' session and rights tests, and the start of a data
// transfer.

#include "zel_TableView_popup_world.h"

#include "clipboard_commands.h"

#include "ITABVIEW_popup.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_StoredInstances.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_ValueCollection.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include "ow_UtilityContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel_TableView_objects_test_cpp {

// The main view as the commands ask it: yes/no questions answered as told
// and kept, error boxes kept.
class AskedView : public zel_InfoManager {
public:
    AskedView() : zel_InfoManager(false) {}
    bool askYesNo(bool, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(caption) + L"|" + format);
        return answer;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        errors.push_back(std::wstring(caption) + L"|" + format);
        return 1;
    }
    // The user's pick in the object manager: the objects of picked.
    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String&, const zel_UcTokenString&, bool,
                       zel_PropertyObject*, bool) override
    {
        ++pickRequests;
        for (zel_PropertyObject* object : picked)
            result->append(object);
    }
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return false;
    }
    std::vector<zel_PropertyObject*> edited;
    bool answer = true;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
    std::vector<zel_PropertyObject*> picked;
    int pickRequests = 0;
    // Three-button questions: kept, answered with button.
    int askWithButtons(bool, const wchar_t* title, const wchar_t*, const wchar_t*, const wchar_t*,
                       const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(title) + L"|" + format);
        return button;
    }
    int button = 3;
};

// The article and sheet services, recording which was asked for which
// objects.
class RecordingServices : public zel_TableObjectServices {
public:
    void chooseArticleBySelector(vc_Collection<zel_PropertyObject>& objects) override { note("selector", objects); }
    void chooseArticle(vc_Collection<zel_PropertyObject>& objects, zel_TableView&) override
    {
        note("database", objects);
    }
    void removeArticles(vc_Collection<zel_PropertyObject>& objects) override { note("remove", objects); }
    void addSpecSheets(vc_Collection<zel_PropertyObject>& objects) override { note("sheet", objects); }
    void propagateConnections(vc_Collection<zel_PropertyObject>& objects) override { note("propagate", objects); }
    void note(const char* what, vc_Collection<zel_PropertyObject>& objects)
    {
        std::string line = what;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            line += " " + vc_String(objects.at(i)->name().asWChar()).copyAsUTF8();
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

class TableViewObjectsTest : public tablepopuptest::TablePopupWorld {
protected:
    void SetUp() override
    {
        TablePopupWorld::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        previousClipBoards = context.clipBoardManager();
        clipBoards = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager;
        context.setClipBoardManager(clipBoards);
        zel_TableObjectServices::install(&services);
        // Copy and cut run the command system's interactive copy.
        previousCommands = context.cmdSystem();
        context.setCmdSystem(&commands);
    }
    void TearDown() override
    {
        // The owner's tree dialog is kept for the next choice, as the program keeps it: it goes with the test.
        zel_TreeView::setRegisteredTreeDialog(nullptr);
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        zel_TableObjectServices::install(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        giu_GuiContext::instance().setTransferSource(nullptr);
        ow_GlobalContext::instance().setClipBoardManager(previousClipBoards);
        TablePopupWorld::TearDown();
    }
    bool clipBoardEmpty() { return clipBoards->isEmpty(zel_UcString(vc_Environment::userName().asWChar())); }

    zel_ClipBoardManager* clipBoards = nullptr;
    zel_ClipBoardManager* previousClipBoards = nullptr;
    RecordingServices services;
    infotest::ClipboardCommands commands;
    VirtualCmdSystem* previousCommands = nullptr;
};

TEST_F(TableViewObjectsTest, CutTakesTheCurrentRowOnlyAndKeepsTheDeleteRights)
{
    // Several rows selected: only the current row's object is cut.
    show({pipe, pipe2, tank}, {1, 2});
    view->setCurrentCell(0, 0, false);
    view->cutCurrentObject();
    EXPECT_TRUE(pipe->isDeleted());
    EXPECT_FALSE(pipe2->isDeleted());
    EXPECT_FALSE(tank->isDeleted());
    EXPECT_FALSE(clipBoardEmpty());
}

TEST_F(TableViewObjectsTest, ACutTheUserMayNotDeleteLeavesObjectAndClipboardAlone)
{
    asUser({}, L"31", {{"ZEL-PIPE", L"7"}});
    show({pipe});
    view->cutCurrentObject();
    EXPECT_FALSE(pipe->isDeleted()) << "no delete right on pipes";
    EXPECT_TRUE(clipBoardEmpty());

    asAdministrator();
    ow_KernelState::instance().setReadOnly(true);
    view->cutCurrentObject();
    EXPECT_FALSE(pipe->isDeleted()) << "a read-only session";
    ow_KernelState::instance().setReadOnly(false);
    view->setCutEnabled(false);
    view->cutCurrentObject();
    EXPECT_FALSE(pipe->isDeleted()) << "cutting switched off";
}

TEST_F(TableViewObjectsTest, TheSystemCopyGoesIntoOneClipboardManagerOfTheSystemDatabase)
{
    wintest::ScopedEnv inSystem("CLIPBOARD_IN_ARTDB", std::string("OFF"));
    const vc_String systemDb = db->systemDbName();
    show({pipe});
    view->onSystemCopy();
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), clipBoards) << "the session's manager is current again";
    EXPECT_TRUE(clipBoardEmpty()) << "the session's clipboard got nothing";
    EXPECT_TRUE(db->isConnected(systemDb)) << "connected before, so left connected";
    auto* stored = ow_storedOrNewInstance<zel_ClipBoardManager>(*db, systemDb);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->isEmpty(zel_UcString(vc_Environment::userName().asWChar())));
    view->onSystemCopy();
    EXPECT_EQ(ow_storedOrNewInstance<zel_ClipBoardManager>(*db, systemDb), stored) << "made once, then reused";
}

// The delete command that the table's Delete runs: its class and the objects.
class DeleteCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object,
                    vc_Collection<zel_PropertyObject>* objects) override
    {
        std::vector<zel_PropertyObject*> given;
        for (uint32_t i = 0; objects != nullptr && i < objects->count(); ++i)
            given.push_back(objects->at(i));
        ran.push_back({className, object, given});
        return known;
    }
    struct Run {
        std::string className;
        zel_PropertyObject* object;
        std::vector<zel_PropertyObject*> objects;
    };
    std::vector<Run> ran;
    bool known = true;
};

// The paste command as the table reaches it: what it is given is noted, and
// the copies are the clipboard manager's, as the command's are; refuse
// answers as a refused create right does.
class PastingCommands : public VirtualCmdSystem {
public:
    int pasteObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_Collection<zel_PropertyObject>& targets,
                     const vc_String& options, vc_Collection<zel_PropertyObject>& created) override
    {
        calls.push_back({list(objects), list(targets), options.copyAsUTF8()});
        if (refuse)
            return -1;
        zel_ClipBoardManager* manager = ow_GlobalContext::instance().clipBoardManager();
        int done = 0;
        for (std::uint32_t i = 0; manager != nullptr && i < targets.count(); ++i)
            done += manager->copyAndPaste(zel_UcString(vc_Environment::userName().asWChar()), objects, targets.at(i),
                                          created, options, false, nullptr)
                        ? 1
                        : 0;
        return done;
    }
    static std::vector<zel_PropertyObject*> list(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::vector<zel_PropertyObject*> all;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            all.push_back(objects.at(i));
        return all;
    }
    struct Call {
        std::vector<zel_PropertyObject*> objects;
        std::vector<zel_PropertyObject*> targets;
        std::string options;
    };
    std::vector<Call> calls;
    bool refuse = false;
};

// Keeps what the error manager shows.
class ShownMessages : public zel_ErrorManager {
public:
    ShownMessages() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownMessages() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// The table's Delete hands the selected objects, table lines left out, to
// the delete command (which tests the rights and asks); nothing while the
// view is locked, the session read-only or only table lines are chosen. A
// command system without the delete command says so.
TEST_F(TableViewObjectsTest, DeleteHandsTheObjectsWithoutTableLinesToTheDeleteCommand)
{
    auto* line = new (PClassObject<zel_TableLine>::Pointer()) zel_TableLine;
    line->setType("ZEL-LINE");
    DeleteCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    struct Case {
        const char* name;
        std::vector<int> rows;
        bool locked;
        bool readOnly;
        bool ran;
    };
    const std::vector<Case> cases{
        {"locked", {0, 1}, true, false, false},
        {"read-only", {0, 1}, false, true, false},
        {"only the table line", {1}, false, false, false},
        {"a pipe and a table line", {0, 1}, false, false, true},
    };
    for (const Case& c : cases) {
        commands.ran.clear();
        show({pipe, line}, c.rows);
        view->setDeleteLocked(c.locked);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        view->deleteSelectedObjects();
        ow_KernelState::instance().setReadOnly(false);
        if (!c.ran) {
            EXPECT_TRUE(commands.ran.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(commands.ran.size(), 1u) << c.name;
        EXPECT_EQ(commands.ran[0].className, "zel_DeleteCmd");
        EXPECT_EQ(commands.ran[0].objects, std::vector<zel_PropertyObject*>{pipe});
        EXPECT_FALSE(pipe->isDeleted()) << "the command deletes, not the view";
    }
    view->setDeleteLocked(false);
    show({pipe}, {0});
    commands.known = false;
    ShownMessages messages;
    view->deleteSelectedObjects();
    EXPECT_EQ(messages.shown,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_NODELETECOMMAND")).wstr()});
    ow_GlobalContext::instance().setCmdSystem(nullptr);
}

TEST_F(TableViewObjectsTest, TheStructureQuestionOnlyForStructureObjectsWithSubObjectsAmongTheRows)
{
    AskedView asked;
    giu_GuiContext::instance().setMainView(&asked);
    zel_WorldObject* unit = named(world("ZEL-UNIT"), L"unit");
    unit->setKindCode(1);
    hold(unit, pipe);
    hold(unit, tank);
    show({pipe, pipe2});
    struct Case {
        const char* name;
        zel_PropertyObject* chosen;
        bool answer;
        std::size_t questions;
        std::vector<zel_PropertyObject*> expected;
    };
    const std::vector<Case> cases{
        {"a structure object: its sub-object among the rows is added", unit, true, 1, {unit, pipe}},
        {"the answer no", unit, false, 1, {unit}},
        {"no structure object: no question", pipe2, true, 0, {pipe2}},
    };
    for (const Case& c : cases) {
        asked.questions.clear();
        asked.answer = c.answer;
        vc_Collection<zel_PropertyObject> chosen;
        chosen.append(c.chosen);
        view->addStructureObjects(chosen);
        std::vector<zel_PropertyObject*> got;
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            got.push_back(chosen.at(i));
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(asked.questions.size(), c.questions) << c.name;
    }
}

// Add sub-objects: the main view's object manager picks the objects, and a
// copy of each goes below every selected row the rules allow (a part of the
// tank, both being components); no pick adds nothing.
TEST_F(TableViewObjectsTest, AddSubObjectsPastesCopiesOfTheObjectManagersPickBelowTheSelectedRows)
{
    AskedView asked;
    giu_GuiContext::instance().setMainView(&asked);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    context.setObjectManager(manager);
    show({tank, pipe}, {0});
    constexpr int kLinked = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;
    const auto pipesBelowTank = [this] {
        vc_Collection<zel_PropertyObject> subs;
        tank->collectSubObjects(subs, kLinked, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.count();
    };

    PastingCommands commands;
    context.setCmdSystem(&commands);
    view->onAddSubObjects();
    EXPECT_EQ(asked.pickRequests, 1) << "the main view's object manager was asked";
    EXPECT_EQ(pipesBelowTank(), 0u) << "nothing picked, nothing added";

    asked.picked = {pipe2};
    view->onAddSubObjects();
    EXPECT_EQ(asked.pickRequests, 2);
    vc_Collection<zel_PropertyObject> subs;
    tank->collectSubObjects(subs, kLinked, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(subs.count(), 1u);
    EXPECT_NE(subs.at(0), pipe2) << "a copy, not the picked object";
    EXPECT_STREQ(subs.at(0)->type().asChar(), "ZEL-PIPE");
    EXPECT_TRUE(asked.errors.empty());
    // One paste command for the selected rows, with the counters reset.
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(commands.calls[0].objects, std::vector<zel_PropertyObject*>{pipe2});
    EXPECT_EQ(commands.calls[0].targets, std::vector<zel_PropertyObject*>{tank});
    EXPECT_EQ(commands.calls[0].options, "resetCounter");

    // A refused right is told by the paste command: no second box here.
    commands.refuse = true;
    view->onAddSubObjects();
    EXPECT_TRUE(asked.errors.empty());
    EXPECT_EQ(pipesBelowTank(), 1u);
    // Without the paste command the table says that nothing was added.
    context.setCmdSystem(nullptr);
    view->onAddSubObjects();
    EXPECT_EQ(asked.errors.size(), 1u);
    EXPECT_EQ(pipesBelowTank(), 1u);
    context.setObjectManager(previous);
    zel_ObjectManager::discardSessionTables();
}

TEST_F(TableViewObjectsTest, ReadingDocumentsFollowsACompositeLoopOnce)
{
    auto* first = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    first->setType("ZEL-RDOC");
    auto* second = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    second->setType("ZEL-RDOC");
    first->addSubObject(second, ow_LinkKind::COMPOSITE);
    second->addSubObject(first, ow_LinkKind::COMPOSITE);
    // Their files on disk in the project's folder.
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    std::wstring folder = project->getProjectPath().asWChar();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    win::CreateDirectories(folder);
    const wchar_t* names[] = {L"first.txt", L"second.txt"};
    ow_Document* documents[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        project->addWorldObject(documents[i]);
        documents[i]->setFileName(zel_UcString(names[i]));
        wintest::writeBytes(win::ToOsPath(documents[i]->filePath().asWChar()), "text");
    }
    // Only the first is selected: the second comes in over the link, and
    // the loop back to the first ends the walk.
    show({first, second}, {0});
    view->onReadFiles();
    for (ow_Document* document : documents) {
        EXPECT_TRUE(document->hasNoFile()) << "read into the database";
        EXPECT_FALSE(win::FileExists(document->filePath().asWChar())) << "the disk file goes after the read";
    }
}

TEST_F(TableViewObjectsTest, ArticleCommandsTestTheSessionTheRightAndTheCatalogueSetting)
{
    auto* line = new (PClassObject<zel_TableLine>::Pointer()) zel_TableLine;
    line->setType("ZEL-LINE");
    line->setName(zel_UcString(L"line"));
    show({pipe, line, tank}, {0, 1, 2});

    ow_KernelState::instance().setReadOnly(true);
    view->onAddArticle();
    view->onRemoveArticle();
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_TRUE(services.calls.empty()) << "nothing in a read-only session";

    view->onAddArticle();
    {
        wintest::ScopedEnv catalogue("ZEL_USECATALOG", std::string("selector"));
        view->onAddArticle();
    }
    view->onRemoveArticle();
    asUser({}, L"31", {});
    view->onRemoveArticle();
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"database pipe 1 tank 1", "selector pipe 1 tank 1", "remove pipe 1 tank 1"}))
        << "plant objects only; removing needs the catalogue right";
}

TEST_F(TableViewObjectsTest, SheetsAndPropagationTakeThePlantObjectsOutsideAReadOnlySession)
{
    auto* line = new (PClassObject<zel_TableLine>::Pointer()) zel_TableLine;
    line->setType("ZEL-LINE");
    line->setName(zel_UcString(L"line"));
    show({pipe, line, tank}, {0, 1, 2});
    ow_KernelState::instance().setReadOnly(true);
    view->onAddSpecSheets();
    view->onPropagateConnectionPoints();
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_TRUE(services.calls.empty()) << "nothing in a read-only session";
    view->onAddSpecSheets();
    view->onPropagateConnectionPoints();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sheet pipe 1 tank 1", "propagate pipe 1 tank 1"}));
}

// Clear modification marks: the marks of every plant object chosen in the
// table, with what hangs below it; the others and a read-only session keep
// theirs.
TEST_F(TableViewObjectsTest, ClearModifyEmptiesTheMarksOfTheChosenPlantObjects)
{
    zel_WorldObject* part = named(world("ZEL-MOTR"), L"part");
    hold(pipe, part);
    for (zel_PropertyObject* o : {static_cast<zel_PropertyObject*>(pipe), static_cast<zel_PropertyObject*>(part),
                                  static_cast<zel_PropertyObject*>(tank)})
        o->setPropertyText(vc_String(L"OJM_MODIFY"), vc_String(L"A"), false);
    auto mark = [](zel_PropertyObject* o) { return o->getPropertyValue(L"OJM_MODIFY").wstr(); };
    show({pipe, tank}, {0});
    ow_KernelState::instance().setReadOnly(true);
    view->onClearModify();
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_EQ(mark(pipe), L"A") << "nothing in a read-only session";
    view->onClearModify();
    EXPECT_EQ(mark(pipe), L"");
    EXPECT_EQ(mark(part), L"") << "below the chosen object";
    EXPECT_EQ(mark(tank), L"A") << "not chosen";
}

TEST_F(TableViewObjectsTest, WithoutInstalledServicesTheArticleUtilityAsksBeforeRemoving)
{
    // The services the program runs: the article utility asks whether the
    // article's values stay; Cancel leaves the objects alone.
    zel_TableObjectServices::install(nullptr);
    EXPECT_NE(dynamic_cast<zel_TableWorldObjectServices*>(&zel_TableObjectServices::current()), nullptr);
    AskedView asked;
    giu_GuiContext::instance().setMainView(&asked);
    show({pipe, tank}, {0, 1});
    view->onRemoveArticle();
    ASSERT_EQ(asked.questions.size(), 1u);
    const std::wstring title = zel_LangInterface::langStr(vc_String(L"TITLE_REMOVEARTICLE")).wstr();
    EXPECT_EQ(asked.questions[0].rfind(title + L"|", 0), 0u) << vc_String(asked.questions[0].c_str()).copyAsUTF8();
    EXPECT_TRUE(services.calls.empty());
}

// Show sub-objects: the parts and structure objects below the selected
// rows, each once, listed in the main view's table dialog when it hands one
// out (and given back to it), else in one of the view's own.
TEST_F(TableViewObjectsTest, ShowSubObjectsListsThemInTheMainViewsTableDialogWhenItHandsOneOut)
{
    struct HandingView : AskedView {
        void* newTableDialog() override
        {
            handed = new zel_TableDialog(giu_GuiContext::instance().dialogParent());
            return handed;
        }
        void deleteTableDialog(void* dialog) override
        {
            returned = dialog == handed;
            delete static_cast<zel_TableDialog*>(dialog);
        }
        zel_TableDialog* handed = nullptr;
        bool returned = false;
    };
    ui::Core& core = ui::Core::instance();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    zel_WorldObject* unit = named(world("ZEL-UNIT"), L"unit");
    hold(unit, pipe);
    hold(unit, tank);
    hold(pipe2, tank);
    for (const bool handsOne : {true, false}) {
        SCOPED_TRACE(handsOne ? "the main view's dialog" : "the view's own");
        HandingView handing;
        AskedView plain;
        giu_GuiContext::instance().setMainView(handsOne ? static_cast<zel_InfoManager*>(&handing) : &plain);
        show({unit, pipe2}, {0, 1});
        view->setCutEnabled(true);
        zel_TableDialog* shown = nullptr;
        std::vector<std::string> listed;
        core.script().then([&] {
            shown = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(shown, nullptr);
            ASSERT_NE(shown->tableView(), nullptr);
            for (int row = 0; row < shown->tableView()->rowCount(); ++row)
                listed.push_back(vc_String(shown->tableView()->rowObject(row)->name().asWChar()).copyAsUTF8());
        });
        core.script().close();
        view->onEditSubObjects();
        core.script().clear();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"pipe 1", "tank 1"})) << "each once";
        if (handsOne) {
            EXPECT_EQ(shown, handing.handed);
            EXPECT_TRUE(handing.returned);
        } else {
            EXPECT_NE(shown, nullptr);
        }
        giu_GuiContext::instance().setMainView(nullptr);
    }
}

TEST_F(TableViewObjectsTest, AnAdditionalOwnerIsOnlyChosenWhileAnObjectManagerGivesTheRules)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();
    ui::Core& core = ui::Core::instance();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    show({pipe, tank}, {0, 1});
    ASSERT_NE(pipe->project(), nullptr);

    // Without an object manager the tree dialog is not even opened.
    context.setObjectManager(nullptr);
    core.script().close();
    view->onAssignOwnerByTree();
    EXPECT_EQ(core.script().size(), 1u) << "no dialog ran";
    core.script().clear();

    // With one, the dialog runs; closed without a choice it links nothing.
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    context.setObjectManager(manager);
    core.script().close();
    view->onAssignOwnerByTree();
    EXPECT_TRUE(core.script().empty()) << "the dialog ran and was closed";
    core.script().clear();
    vc_Collection<zel_PropertyObject> owners;
    pipe->collectMajorObjects(owners, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                              zel_TypeNumberList());
    EXPECT_EQ(owners.indexOf(tank), -1);
    context.setObjectManager(previous);
}

// The owner chosen in the tree dialog takes every selected plant object, each linked as the tree view links
// one below a chosen owner; the chosen owner itself, when selected too, is passed over.
TEST_F(TableViewObjectsTest, TheChosenOwnerTakesEverySelectedObjectAsTheTreeLinksIt)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();
    ui::Core& core = ui::Core::instance();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    context.setObjectManager(manager);
    show({pipe, pipe2, tank}, {0, 1, 2});
    zel_PropertyObject* project = pipe->project();
    ASSERT_NE(project, nullptr);
    // The tank stands in the project's structure, where the structure tree of the dialog shows it.
    project->addSubObject(tank, ow_LinkKind::STRUCTURE);
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.clearTreeDefinitions();
    gui.addTreeDefinition(new zel_UcTokenString(L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;", L";"));
    bool chosen = false;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_TreeDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        vc_Collection<zel_PropertyObject> path;
        path.append(project);
        path.append(tank);
        dialog->treeView()->buildTree(3);
        dialog->treeView()->selectPath(path);
        chosen = dialog->selectedObject() == tank;
        core.click(dialog->findControl(L"endbutton")->handle());
    });
    view->onAssignOwnerByTree();
    core.script().clear();
    ASSERT_TRUE(chosen) << "the tank was chosen in the tree dialog";
    for (zel_WorldObject* object : {pipe, pipe2}) {
        vc_Collection<zel_PropertyObject> owners;
        object->collectMajorObjects(owners, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                    zel_TypeNumberList());
        EXPECT_NE(owners.indexOf(tank), -1) << object->name().asWChar();
    }
    vc_Collection<zel_PropertyObject> own;
    tank->collectMajorObjects(own, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                              zel_TypeNumberList());
    EXPECT_EQ(own.indexOf(tank), -1) << "not linked below itself";
    gui.clearTreeDefinitions();
    context.setObjectManager(previous);
}

TEST_F(TableViewObjectsTest, ADataTransferStartsFromTheCurrentObjectOutsideAReadOnlySession)
{
    show({pipe, tank});
    view->setCurrentCell(1, 0, false);
    ow_KernelState::instance().setReadOnly(true);
    view->beginDataFrom();
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), nullptr);
    ow_KernelState::instance().setReadOnly(false);
    view->beginDataTo();
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), tank);
    EXPECT_EQ(zel_tableTransferMode(), 2);
    zel_setTableTransferMode(0);
}

TEST_F(TableViewObjectsTest, ADataTransferBegunInATreeDialogsListMarksItsTreeToo)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    zel_TreeDialog treeDialog;
    ASSERT_TRUE(treeDialog.prepare(project));
    ASSERT_NE(treeDialog.treeView(), nullptr);
    vc_Collection<zel_PropertyObject> rows;
    rows.append(pipe);
    auto* list = new zel_TableView(VFrame{0, 0, 300, 200}, &treeDialog, 0, nullptr);
    list->setObjects(&rows, 0, false);
    list->setCurrentCell(0, 0, false);
    zel_TreeView::setDragState(zel_TreeView::Idle);
    list->beginDataFrom();
    EXPECT_EQ(zel_TreeView::sharedDragState(), zel_TreeView::DataFrom) << "the tree shows the transfer too";
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), pipe) << "the transfer object stays the table's";
    zel_TreeView::setDragState(zel_TreeView::Idle);
    zel_setTableTransferMode(0);
}

// A double click with Alt held edits the row's object through the main view
// as itself: the pending offer to copy a parent's link goes first. Without
// Alt the cell is edited and the flag stays.
TEST_F(TableViewObjectsTest, AnAltDoubleClickEditsTheRowsObjectWithoutAPendingLinkCopy)
{
    AskedView asked;
    giu_GuiContext::instance().setMainView(&asked);
    show({pipe, tank});
    view->setCurrentCell(1, 0, false);
    ow_UtilityContext::instance().setLinkMode(1);
    view->onDoubleClick(1, 0);
    view->endCellEdit(false);
    EXPECT_TRUE(asked.edited.empty());
    EXPECT_EQ(ow_UtilityContext::instance().linkMode(), 1);
    ui::Core::instance().setKeyDown(ui::kKeyMenu, true);
    view->onDoubleClick(1, 0);
    ui::Core::instance().setKeyDown(ui::kKeyMenu, false);
    EXPECT_EQ(asked.edited, (std::vector<zel_PropertyObject*>{tank}));
    EXPECT_EQ(ow_UtilityContext::instance().linkMode(), 0);
}

TEST_F(TableViewObjectsTest, ATreeDialogLearnsThatItsListTookTheFocus)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    zel_TreeDialog treeDialog;
    ASSERT_TRUE(treeDialog.prepare(project));
    auto* list = new zel_TableView(VFrame{0, 0, 300, 200}, &treeDialog, 0, nullptr);
    treeDialog.show();
    treeDialog.setListHadFocus(false);
    ASSERT_TRUE(list->setFocus());
    EXPECT_TRUE(treeDialog.listHadFocus());
}

}  // namespace zel_TableView_objects_test_cpp
