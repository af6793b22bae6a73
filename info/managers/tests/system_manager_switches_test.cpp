// The information system manager: the per-user "INVOKE_OLD_" switches
// choosing between the outside user-interface implementation (a scripted
// double that records its calls) and the layer's own dialogs, the outside
// object editor's loop, the outside object manager's value, and the popup
// menus of its popup builder, which an object another client deleted does
// not get.
#include "info_test_support.h"

#include "CDummyContextMenu.h"
#include "PClass.h"
#include "PLink.h"
#include "forked_child.h"
#include "giu_PopupUtil.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "mi_MFCInfoSystem.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include "PClass.h"
#include "zel_ObjectTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace system_manager_switches_test_cpp {

// The outside implementation as a script: every call is recorded; the
// dialogs it lends are the addresses of its own markers.
class ScriptedOutside : public mi_MFCInfoSystem {
public:
    explicit ScriptedOutside(std::string& log) : m_log(log) {}

    int registerMfcWindow(std::uintptr_t, int) override { return 1; }
    int editObjectInputForm(zel_PropertyObject*, unsigned char mode, int a, int b, int c) override
    {
        m_log += "form(" + std::to_string(mode) + "," + std::to_string(a + b + c) + ");";
        return next(formAnswers, 1);
    }
    bool editObject(zel_PropertyObject*, bool& repeat) override
    {
        m_log += "editor;";
        repeat = next(editorRepeats, 0) != 0;
        return next(editorAnswers, 0) != 0;
    }
    void* newTableDialogWithMode(int mode) override
    {
        m_log += "tableWithMode(" + std::to_string(mode) + ");";
        return &tableDialog;
    }
    void* newTableDialog() override
    {
        m_log += "table;";
        return &tableDialog;
    }
    void deleteTableDialog(void* dialog) override { m_log += dialog == &tableDialog ? "deleteTable;" : "deleteOther;"; }
    void* newGraphicSearchDialog() override
    {
        m_log += "graphicSearch;";
        return &otherDialog;
    }
    void deleteGraphicSearchDialog(void*) override { m_log += "deleteGraphicSearch;"; }
    void* setVisibilityDialog() override
    {
        m_log += "visibility;";
        return &otherDialog;
    }
    void setObjectManagerValue(int value) override { m_log += "value(" + std::to_string(value) + ");"; }
    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& type, const zel_UcTokenString&,
                       unsigned char flag1, zel_PropertyObject* object, unsigned char flag2) override
    {
        m_log += std::string("objectManager(") + vc_String(type).asChar() + "," + std::to_string(flag1) + "," +
                 std::to_string(flag2) + (object ? ",object" : "") + ");";
        if (result && chosen)
            result->append(chosen);
    }
    int closeInfoSystem() override
    {
        m_log += "close;";
        return 0;
    }
    void forwardToOutside() override { m_log += "forward;"; }

    std::deque<int> formAnswers;
    std::deque<int> editorRepeats;
    std::deque<int> editorAnswers;
    zel_PropertyObject* chosen = nullptr;
    int tableDialog = 0;
    int otherDialog = 0;

private:
    static int next(std::deque<int>& answers, int otherwise)
    {
        if (answers.empty())
            return otherwise;
        const int value = answers.front();
        answers.pop_front();
        return value;
    }
    std::string& m_log;
};

class SystemManagerTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        manager = std::make_unique<zel_InfoSystemManager>(true);
        for (const wchar_t* name : kSwitches)
            setSwitch(name, nullptr);
    }
    void TearDown() override
    {
        for (const wchar_t* name : kSwitches)
            setSwitch(name, nullptr);
        manager.reset();
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    // Null removes the value.
    static void setSwitch(const wchar_t* name, const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value ? value : L""));
    }
    ScriptedOutside* install()
    {
        auto* outside = new ScriptedOutside(log);
        manager->setMfcInfoSystem(outside);
        return outside;
    }

    static constexpr const wchar_t* kSwitches[] = {L"INVOKE_OLD_OBJECT_EDITOR", L"INVOKE_OLD_TABLE_DIALOG",
                                                   L"INVOKE_OLD_SETVISIBILITY_DLG", L"INVOKE_OLD_OBJECT_MANAGER"};
    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<zel_InfoSystemManager> manager;
    std::string log;
};

// ===== the switches =====

TEST_F(SystemManagerTest, TheSwitchesChooseTheOutsideImplementationOnlyForZeroOrNoValue)
{
    struct Operation {
        const wchar_t* switchName;
        std::function<void(zel_InfoSystemManager&)> call;
        std::string outsideCalls;
        // "1", and "0" or no value without an outside implementation, open
        // a dialog of the layer (its own tests).
        bool ownDialog = false;
    };
    const std::vector<Operation> operations = {
        {L"INVOKE_OLD_TABLE_DIALOG", [](zel_InfoSystemManager& m) { m.newTableDialog(); }, "table;"},
        {L"INVOKE_OLD_TABLE_DIALOG", [](zel_InfoSystemManager& m) { m.newTableDialogWithMode(4); },
         "tableWithMode(4);"},
        {L"INVOKE_OLD_SETVISIBILITY_DLG", [](zel_InfoSystemManager& m) { m.setVisibilityDialog(); }, "visibility;"},
        {L"INVOKE_OLD_OBJECT_MANAGER",
         [](zel_InfoSystemManager& m) {
             vc_Collection<zel_PropertyObject> result;
             m.objectManager(&result, vc_String(L"ZEL-PUMP"), zel_UcTokenString(L"", L";"), true, nullptr, false);
         },
         "value(-1);objectManager(ZEL-PUMP,1,0);", true},
        // An object that is not stored: the own editor answers false
        // without a dialog.
        {L"INVOKE_OLD_OBJECT_EDITOR",
         [](zel_InfoSystemManager& m) {
             zel_PropertyObject plain;
             m.editObject(&plain, 0, 1);
         },
         "editor;"},
    };
    struct Value {
        const wchar_t* value;  // null: no value
        bool outside;
    };
    const Value values[] = {{nullptr, true}, {L"0", true}, {L"1", false}, {L"2", false}};
    for (const Operation& operation : operations) {
        for (const Value& value : values) {
            for (bool installed : {true, false}) {
                const bool one = value.value != nullptr && std::wstring(value.value) == L"1";
                if (operation.ownDialog && (one || (value.outside && !installed)))
                    continue;
                SCOPED_TRACE(vc_String(operation.switchName).asChar() + std::string("=") +
                             (value.value ? vc_String(value.value).asChar() : "(none)") +
                             (installed ? " installed" : " none installed"));
                manager = std::make_unique<zel_InfoSystemManager>(true);
                log.clear();
                if (installed)
                    install();
                setSwitch(operation.switchName, value.value);
                operation.call(*manager);
                EXPECT_EQ(log, value.outside && installed ? operation.outsideCalls : "");
                setSwitch(operation.switchName, nullptr);
            }
        }
    }
}

TEST_F(SystemManagerTest, TheDialogsOfTheOutsideImplementationAreHandedOutAndBack)
{
    ScriptedOutside* outside = install();
    void* table = manager->newTableDialog();
    EXPECT_EQ(table, &outside->tableDialog);
    manager->deleteTableDialog(table);
    EXPECT_EQ(manager->newGraphicSearchDialog(), &outside->otherDialog);
    manager->deleteGraphicSearchDialog(&outside->otherDialog);
    // Those it does not lend stay null.
    EXPECT_EQ(manager->newDefaultGraphicDialog(), nullptr);
    EXPECT_EQ(manager->newObjectViewer(), nullptr);
    manager->closeInfoSystem();
    manager->forwardToOutside();
    EXPECT_EQ(log, "table;deleteTable;graphicSearch;deleteGraphicSearch;close;forward;");

    // Without an implementation nothing is forwarded and nothing breaks.
    manager = std::make_unique<zel_InfoSystemManager>(true);
    log.clear();
    EXPECT_EQ(manager->newTableDialog(), nullptr);
    manager->deleteTableDialog(nullptr);
    manager->closeInfoSystem();
    manager->forwardToOutside();
    EXPECT_EQ(log, "");
}

// ===== the object editor =====

TEST_F(SystemManagerTest, TheOutsideEditorRunsAgainWithItsInputFormWhileItAsksForIt)
{
    struct Case {
        const char* what;
        std::vector<int> editorRepeats;
        std::vector<int> editorAnswers;
        std::vector<int> formAnswers;
        bool result;
        std::string calls;
    };
    const Case cases[] = {
        {"accepted at once", {0}, {1}, {}, true, "editor;"},
        {"cancelled at once", {0}, {0}, {}, false, "editor;"},
        // The editor asks for the input form, which is done: accepted.
        {"form done", {1}, {0}, {1}, true, "editor;form(3,0);"},
        // The form cancels: the editor's answer stands.
        {"form cancelled", {1}, {1}, {5}, true, "editor;form(3,0);"},
        // The form goes on to the editor, which accepts.
        {"form then editor", {1, 0}, {0, 1}, {-1}, true, "editor;form(3,0);editor;"},
    };
    zel_WorldObject* pump = world("ZEL-PUMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager = std::make_unique<zel_InfoSystemManager>(true);
        log.clear();
        ScriptedOutside* outside = install();
        outside->editorRepeats.assign(c.editorRepeats.begin(), c.editorRepeats.end());
        outside->editorAnswers.assign(c.editorAnswers.begin(), c.editorAnswers.end());
        outside->formAnswers.assign(c.formAnswers.begin(), c.formAnswers.end());
        // The input form is skipped on the first round.
        EXPECT_EQ(manager->editObject(pump, 3, 1), c.result);
        EXPECT_EQ(log, c.calls);
    }
}

TEST_F(SystemManagerTest, WithoutAnOutsideEditorTheProjectDialogOpensAndAnswersWhetherItWasAccepted)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        bool shown = false;
        core.script().then([this, ok, &shown] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            shown = true;
            VWindow* button = ok ? dialog->okButton() : dialog->cancelButton();
            ASSERT_NE(button, nullptr);
            core.click(button->handle());
        });
        EXPECT_EQ(manager->editObject(project, 0, 0), ok);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(core.script().empty());
    }
}

TEST_F(SystemManagerTest, TheOwnEditorRefusesObjectsItHasNoDialogForWithoutShowingOne)
{
    zel_WorldObject* deleted = world("ZEL-PUMP");
    deleted->setDeleted(true);
    zel_PropertyObject plain;
    struct Case {
        const char* what;
        zel_PropertyObject* object;
    };
    for (const Case& c : {Case{"none", nullptr}, Case{"deleted", deleted}, Case{"not stored", &plain}}) {
        SCOPED_TRACE(c.what);
        // A dialog would take this step.
        core.script().then([] { ADD_FAILURE() << "a dialog was shown"; });
        EXPECT_FALSE(manager->editObject(c.object, 0, 0));
        EXPECT_EQ(core.script().size(), 1u);
        core.script().clear();
    }
    // A switch that chooses the own editor while an outside one is installed.
    install();
    setSwitch(L"INVOKE_OLD_OBJECT_EDITOR", L"1");
    EXPECT_FALSE(manager->editObject(deleted, 0, 0));
    EXPECT_EQ(log, "");
}

// A stored property object of any other class (an object table here) opens
// in the property-object dialog, which answers whether it was accepted.
TEST_F(SystemManagerTest, TheOwnEditorShowsAnyOtherStoredPropertyObjectInThePropertyObjectDialog)
{
    auto* table = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(zel_String("FLANGES"));
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        std::wstring layout;
        core.script().then([this, ok, &layout] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->loadedDialog(), nullptr);
            layout = dialog->loadedDialog()->name();
            VWindow* button = ok ? dialog->okButton() : dialog->cancelButton();
            ASSERT_NE(button, nullptr);
            core.click(button->handle());
        });
        EXPECT_EQ(manager->editObject(table, 0, 0), ok);
        EXPECT_EQ(layout.substr(0, layout.find(L';')), L"ZElObject");
        EXPECT_TRUE(core.script().empty());
    }
}

// ===== the object manager =====

TEST_F(SystemManagerTest, TheValueForTheOutsideObjectManagerIsGivenOnceThenMinusOne)
{
    ScriptedOutside* outside = install();
    zel_WorldObject* pump = world("ZEL-PUMP");
    outside->chosen = pump;
    vc_Collection<zel_PropertyObject> result;
    manager->setInfoSystemValue(7);
    manager->objectManager(&result, vc_String(L"ZEL-PUMP"), zel_UcTokenString(L"", L";"), false, project, true);
    manager->objectManager(&result, vc_String(L"ZEL-PUMP"), zel_UcTokenString(L"", L";"), false, nullptr, false);
    EXPECT_EQ(log, "value(7);objectManager(ZEL-PUMP,0,1,object);value(-1);objectManager(ZEL-PUMP,0,0);");
    EXPECT_EQ(manager->infoSystemValue(), -1);
    ASSERT_EQ(result.count(), 2u);
    EXPECT_EQ(result.at(0), pump);
}

// Without an outside object manager the layer's own opens; cancelled, it
// leaves the result as it was.
TEST_F(SystemManagerTest, WithoutAnOutsideObjectManagerTheOwnOneOpensAndCancelKeepsTheResult)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    vc_Collection<zel_PropertyObject> result;
    result.append(pump);
    std::string shown;
    ui::Core::instance().script().then([&] {
        auto* dialog = dynamic_cast<zel_NewObjectManagerInfo*>(VNotifier::instance().modalTop());
        ASSERT_NE(dialog, nullptr);
        shown = vc_String(dialog->loadedDialog()->name()).copyAsUTF8();
        dialog->close();
    });
    manager->objectManager(&result, vc_String(L"ZEL-PUMP"), zel_UcTokenString(L"", L";"), false, nullptr, false);
    EXPECT_TRUE(ui::Core::instance().script().empty());
    EXPECT_EQ(shown.substr(0, shown.find(';')), "Object-Manager");
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(result.at(0), pump);
}

// ===== popup menus =====

// A placeholder source window of an outside user interface with a mode of
// its own.
class ModeWindow : public CDummyContextMenu {
public:
    int popupMenuMode(zel_TreeView*) override { return 5; }
};

TEST_F(SystemManagerTest, PopupMenusAreFilledByOneBuilderThatKeepsItsState)
{
    EXPECT_EQ(manager->popupUtil(), nullptr);
    EXPECT_EQ(manager->popupMenuMode(), 0);
    EXPECT_EQ(manager->popupMenuValue(), 0);

    zel_WorldObject* pump = world("ZEL-PUMP");
    VPopupMenu menu;
    manager->fillPopupMenu(manager.get(), &menu, pump);
    giu_PopupUtil* builder = manager->popupUtil();
    ASSERT_NE(builder, nullptr);
    EXPECT_FALSE(infotest::menuLines(menu).empty());
    EXPECT_EQ(builder->currentObject(), pump);
    EXPECT_EQ(manager->popupMenuMode(), 0);

    // A placeholder window hands its mode to the builder.
    ModeWindow placeholder;
    VPopupMenu second;
    manager->fillPopupMenu(&placeholder, &second, pump);
    EXPECT_EQ(manager->popupUtil(), builder);
    EXPECT_EQ(manager->popupMenuMode(), 5);
}

TEST_F(SystemManagerTest, ACollectionsMenuIsFilledForACopyWithListModeOffOrOn)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-PUMP");
    vc_Collection<zel_PropertyObject> objects;
    objects.append(pump);
    objects.append(valve);
    struct Case {
        bool list;
        bool several;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.list ? "list" : "collection");
        VPopupMenu menu;
        if (c.list)
            manager->fillPopupMenuList(manager.get(), &menu, objects);
        else
            manager->fillCollectionPopupMenu(manager.get(), &menu, &objects);
        giu_PopupUtil* builder = manager->popupUtil();
        ASSERT_NE(builder, nullptr);
        EXPECT_EQ(builder->isSeveralObjects(), c.several);
        EXPECT_EQ(builder->currentObject(), pump);
        EXPECT_EQ(builder->selection().count(), 2u);
        EXPECT_FALSE(infotest::menuLines(menu).empty());
        // The caller's collection is left as it was.
        ASSERT_EQ(objects.count(), 2u);
        EXPECT_EQ(objects.at(0), pump);
    }
    // No collection: the builder fills the menu of the window's empty space.
    VPopupMenu empty;
    manager->fillCollectionPopupMenu(manager.get(), &empty, nullptr);
    EXPECT_EQ(manager->popupUtil()->currentObject(), nullptr);
}

}  // namespace system_manager_switches_test_cpp

namespace system_manager_switches_test_cpp {

TEST_F(SystemManagerTest, AnEmptyCollectionOrOneWhoseFirstObjectIsNotStoredShowsNoMenu)
{
    zel_PropertyObject plain;
    vc_Collection<zel_PropertyObject> empty, unstored;
    unstored.append(&plain);
    for (vc_Collection<zel_PropertyObject>* objects :
         {static_cast<vc_Collection<zel_PropertyObject>*>(nullptr), &empty, &unstored}) {
        core.script().then([] { ADD_FAILURE() << "a menu was shown"; });
        manager->showObjectsInfo(objects);
        EXPECT_EQ(core.script().size(), 1u);
        core.script().clear();
        EXPECT_EQ(manager->popupUtil(), nullptr);
    }
}

}  // namespace system_manager_switches_test_cpp

namespace system_manager_switches_test_cpp {

// Keeps the lines the user is shown.
class ShownLines : public zel_ErrorManager {
public:
    ShownLines() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownLines() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showText(const wchar_t* text) override { lines.emplace_back(text ? text : L""); }
    std::vector<std::wstring> lines;
};

// Several clients on the databases: another one, a child process forked while
// this one has no session, deletes an object that this one still holds.
class SharedSystemManagerTest : public SystemManagerTest {
protected:
    std::string extraIni() const override { return "MULTIUSER=1\n"; }
};

TEST_F(SharedSystemManagerTest, AnObjectDeletedByAnotherClientIsReportedAndShowsNoMenu)
{
    zel_WorldObject* kept = world("ZEL-PUMP");
    zel_WorldObject* gone = world("ZEL-VALV");
    const odb::Loid keptId = kept->getloid();
    const odb::Loid goneId = gone->getloid();
    db->commit();
    db->closeSession(true);

    ow_Database* database = db;
    testsupport::Child child([=](testsupport::Child& self) {
        self.await('G');
        database->openSession();
        auto* there = PLink::fromLoid(goneId).as<zel_PropertyObject>();
        if (there == nullptr)
            ::_exit(4);
        there->deleteObject();
        database->commit();
        database->closeSession(true);
        self.tell('C');
    });
    ASSERT_TRUE(child.started());

    db->openSession();
    kept = PLink::fromLoid(keptId).as<zel_WorldObject>();
    gone = PLink::fromLoid(goneId).as<zel_WorldObject>();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(gone, nullptr);
    child.signal('G');
    ASSERT_TRUE(child.waitFor('C'));
    ASSERT_EQ(child.join(), 0);

    ShownLines shown;
    const std::wstring deleted = zel_LangInterface::langStr(vc_String(L"INFO_OBJ_DELETED")).asWChar();
    vc_Collection<zel_PropertyObject> objects;
    objects.append(gone);
    objects.append(kept);
    core.script().then([] { ADD_FAILURE() << "a menu was shown"; });
    manager->showObjectsInfo(&objects);
    EXPECT_EQ(core.script().size(), 1u) << "no menu for a collection whose first object is gone";
    core.script().clear();
    EXPECT_EQ(shown.lines, std::vector<std::wstring>{deleted});

    // The object that is still there gets its menu, and nothing is reported.
    shown.lines.clear();
    vc_Collection<zel_PropertyObject> present;
    present.append(kept);
    core.script().answer(0);
    manager->showObjectsInfo(&present);
    EXPECT_TRUE(core.script().empty()) << "the menu was shown";
    EXPECT_TRUE(shown.lines.empty());
}

}  // namespace system_manager_switches_test_cpp
