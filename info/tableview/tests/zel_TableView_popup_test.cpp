// The table view's object menu on stored objects: when no menu is shown,
// the entries per row object, row selection, user and session as key
// snapshots, the delete label, the ERP and Movex submenus per variant, and
// the "remove from" submenu with its command.

#include "zel_TableView_popup_world.h"

#include "ITABVIEW_popup.h"
#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuDump.h"
#include "info_test_support.h"
#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_WasteBasket.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_RootProject.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel_TableView_popup_test_cpp {

using Keys = std::vector<std::string>;

// The keys the object menu labels its entries with.
const wchar_t* const kKeys[] = {
    L"MENU_COPYUSER",
    L"MENU_WORK_COPY",
    L"MENU_CHECK_OUT",
    L"MENU_CHECK_IN",
    L"MENU_CHECK_SYNC",
    L"MENU_CHECK_COPY",
    L"MENU_DEL_SESSION",
    L"MENU_DEL_LOCKS",
    L"MENU_SET_LOCKS",
    L"MENU_WRITEFILE",
    L"MENU_WRITEFILEREADONLY",
    L"MENU_CANCELWRITEFILE",
    L"MENU_READFILE",
    L"MENU_PURGEDOCUMENTS",
    L"MENU_RECREATEREPORT",
    L"MENU_PRINTREPORT",
    L"MENU_EXPLODESUMOBJ",
    L"MENU_NUMBERING",
    L"MENU_CLEARMODIFY",
    L"MENU_DELETETERMS",
    L"MENU_MOVETERMS",
    L"MENU_DISCONNECTWIRE",
    L"MENU_MOVEWIRE",
    L"MENU_ADDBRIDGE",
    L"MENU_DELBRIDGE",
    L"MENU_DATAFROM",
    L"MENU_DATATO",
    L"MENU_ADDSUBOBJS",
    L"MENU_EDITSUBOBJS",
    L"MENU_ADDARTICLE",
    L"MENU_REMOVEARTICLE",
    L"MENU_ADDSPECSHEET",
    L"MENU_ADDGRAPHIC",
    L"MENU_DELSELECTEDOBJS",
    L"MENU_CUT",
    L"MENU_COPY",
    L"MENU_SYSTEMCOPY",
    L"MENU_ASSIGNOWNERBYTREE",
    L"MENU_REMOVEFROMMAJOR",
    L"MENU_REPORTS",
    L"MENU_EDITONLYOBJECTPROPERTY",
    L"MENU_PROPAGATECONNECTIONPOINT",
    L"MENU_CLEARANDUNLOCKPROPERTY",
    L"MENU_SETTODEFAULTVALUE",
    L"MENU_SAPMENU",
    L"MENU_MOVEXMENU",
    L"MENU_SAP_SC_PM_NEWMOD",
    L"MENU_SAP_SC_PM_DELETE",
    L"MENU_SAP_MAT_ANLEGEN",
    L"MENU_SAP_BANF_LOESCHEN",
    L"MENU_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT",
    L"MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT",
    L"MENU_SAP_BEST_UPDT",
    L"MENU_SAP_SHIP_INFO",
    L"MENU_MOVEX_KM_PJST",
    L"MENU_MOVEX_KM_ITEM",
    L"MENU_MOVEX_KM_EXEC",
    L"MENU_MOVEX_KM_PROD",
};

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::string keyOfLabel(const std::wstring& label)
{
    static const std::map<std::wstring, std::string> byText = [] {
        std::map<std::wstring, std::string> map;
        for (const wchar_t* key : kKeys)
            EXPECT_TRUE(map.emplace(text(key), vc_String(key).copyAsUTF8()).second)
                << vc_String(key).copyAsUTF8() << " shares its text";
        return map;
    }();
    const auto found = byText.find(label);
    return found != byText.end() ? found->second : vc_String(label).copyAsUTF8();
}

// The menu as keys: "-" before a greyed entry; a submenu's entries follow
// it as "key/entry" (the reports submenu's templates are left out).
Keys keysOf(const VMenu& menu, const std::string& prefix = "")
{
    Keys lines;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        const std::string key = item->isSeparator() ? "--" : keyOfLabel(item->label());
        lines.push_back((item->isEnabled() || item->isSeparator() ? "" : "-") + prefix + key);
        if (item->submenu() != nullptr && key != "MENU_REPORTS")
            for (const std::string& line : keysOf(*item->submenu(), prefix + key + "/"))
                lines.push_back(line);
    }
    return lines;
}

VMenuItem* entry(const VMenu& menu, const wchar_t* key)
{
    return menu.itemLabelled(text(key));
}

class TableViewPopupTest : public tablepopuptest::TablePopupWorld {
protected:
    void TearDown() override
    {
        ow_KernelState::instance().setUserAdministration(false);
        zel_TableView::forgetErpSwitches();
        TablePopupWorld::TearDown();
    }
    Keys menuKeys(int row, int column = 0)
    {
        VPopupMenu* menu = view->buildObjectMenu(row, column);
        return menu != nullptr ? keysOf(*menu) : Keys{"(no menu)"};
    }
    // The entries of the keys, in menu order, from the menu of a click.
    Keys only(const Keys& all, std::initializer_list<const char*> wanted)
    {
        Keys picked;
        for (const std::string& line : all)
            for (const char* key : wanted) {
                const std::string bare = line[0] == '-' ? line.substr(1) : line;
                if (bare == key || bare.rfind(std::string(key) + "/", 0) == 0)
                    picked.push_back(line);
            }
        return picked;
    }
};

TEST_F(TableViewPopupTest, NoMenuForASumsTableTheInspectorADeletedRowOrAClickBesideTheRows)
{
    show({pipe, tank});
    EXPECT_NE(view->buildObjectMenu(0, 0), nullptr);

    struct Inspector : zel_TableView::Inspector {
        void editingBegan() override {}
        void editingEnded() override {}
        void updateValues() override {}
        void takeFocusBack() override {}
        void restoreOnTop() override {}
    } inspector;
    view->setInspector(&inspector);
    EXPECT_EQ(view->buildObjectMenu(0, 0), nullptr) << "the inspector's table";
    EXPECT_EQ(view->objectMenu(), nullptr) << "the earlier menu went with the click";
    view->setInspector(nullptr);

    tank->setDeleted(true);
    EXPECT_EQ(view->buildObjectMenu(1, 0), nullptr) << "a deleted row object";
    tank->setDeleted(false);

    EXPECT_EQ(view->buildObjectMenu(7, 0), nullptr) << "no row object and no row selection";

    view->setColumnProperties(zel_TokenString("P_sum;P_name", ";"));
    EXPECT_EQ(view->buildObjectMenu(0, 0), nullptr) << "the sums label";
}

TEST_F(TableViewPopupTest, AWasteBasketRowGetsNoneOfTheTablesEntries)
{
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    show({basket, pipe});
    VPopupMenu* menu = view->buildObjectMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->count(), 0u);
}

// With the main view registered, its popup builder adds the object's own
// entries: in front of the table's for the row's object, after the document
// entries for a row selection, alone for a waste basket's row, and the empty
// space's (activities, undo) below the rows. An entry both have stands once,
// where the table puts it.
TEST_F(TableViewPopupTest, TheMainViewsBuilderAddsTheObjectsEntries)
{
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    show({pipe, tank, basket});
    const Keys own = menuKeys(0);
    const Keys basketWithout = menuKeys(2);
    infotest::MainViewScope main;
    const auto builderKeys = [&](zel_PropertyObject* object) {
        VPopupMenu menu;
        main.view().fillPopupMenu(view, &menu, object);
        return keysOf(menu);
    };
    const auto count = [](const Keys& keys, const std::string& key) {
        return std::count_if(keys.begin(), keys.end(),
                             [&](const std::string& k) { return k == key || k == "-" + key; });
    };

    Keys expected = builderKeys(pipe);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front().rfind("TEXT_EDIT", 0), 0u);
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(menuKeys(0), expected) << "the row's object: its own entries first";

    EXPECT_EQ(basketWithout, Keys{});
    EXPECT_EQ(menuKeys(2), builderKeys(basket)) << "a waste basket's row";
    EXPECT_EQ(count(menuKeys(2), "MENU_EMPTY_TRASH"), 1);

    const Keys below = menuKeys(7);
    EXPECT_EQ(below, builderKeys(nullptr)) << "below the rows";
    EXPECT_EQ(count(below, "MENU_UNDO"), 1);

    // The switch gives the row's object and the table the entry that
    // clears the modification marks: one, the table's (after its work copy
    // submenu).
    wintest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    EXPECT_EQ(count(builderKeys(pipe), "MENU_CLEARMODIFY"), 1);
    const Keys both = menuKeys(0);
    EXPECT_EQ(count(both, "MENU_CLEARMODIFY"), 1);
    EXPECT_GT(std::find(both.begin(), both.end(), "MENU_CLEARMODIFY") - both.begin(),
              std::find(both.begin(), both.end(), "MENU_WORK_COPY") - both.begin());

    // A row selection: the document entries, then the builder's for the
    // selection, then the rest of the table's.
    show({pipe, tank}, {0, 1});
    const Keys selection = menuKeys(0);
    const auto at = [&](const std::string& key) {
        return std::find(selection.begin(), selection.end(), key) - selection.begin();
    };
    ASSERT_LT(at("MENU_WORK_COPY"), static_cast<long>(selection.size()));
    ASSERT_LT(at("MENU_WORKFLOW"), static_cast<long>(selection.size())) << "the selection's workflow submenu";
    EXPECT_LT(at("MENU_WORK_COPY"), at("MENU_WORKFLOW"));
    EXPECT_LT(at("MENU_WORKFLOW"), at("MENU_CUT"));
}

// A right press on the table window below its rows opens the view's menu of
// no row; a dialog's own handler is for its rows only.
TEST_F(TableViewPopupTest, ARightPressBelowTheRowsOpensTheMenuOfTheEmptySpace)
{
    infotest::MainViewScope main;
    show({pipe, tank});
    ASSERT_NE(view->table(), nullptr);
    core.script().answer(0);
    view->table()->rightButtonDown(40, 280);
    ASSERT_NE(view->objectMenu(), nullptr) << "a menu was shown";
    EXPECT_NE(entry(*view->objectMenu(), L"MENU_UNDO"), nullptr);
    EXPECT_EQ(entry(*view->objectMenu(), L"MENU_CUT"), nullptr) << "no object's entries";

    show({pipe, tank});
    int called = 0;
    view->setHandlers(nullptr, nullptr, [&](int, int) { ++called; });
    view->table()->rightButtonDown(40, 280);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(view->objectMenu(), nullptr);
}

TEST_F(TableViewPopupTest, WholeMenusPerRowObjectSelectionUserAndSession)
{
    zel_WorldObject* user1 = systemObject("VCS-USER", L"anna");
    zel_WorldObject* user2 = systemObject("VCS-USER", L"bert");
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->setType("RootProject");
    root->setName(zel_UcString(L"plant"));
    struct Case {
        const char* name;
        std::vector<zel_PropertyObject*> rows;
        std::vector<int> selected;
        bool rowSelection;
    };
    const std::vector<Case> cases{
        {"one plant object, no row selection", {pipe, tank}, {}, false},
        {"two pipes selected", {pipe, pipe2, tank}, {0, 1}, true},
        {"a pipe and a tank selected", {pipe, pipe2, tank}, {0, 2}, true},
        {"a row selection of one row", {pipe, tank}, {1}, true},
        {"two users selected", {user1, user2}, {0, 1}, true},
        {"the root project", {root}, {}, false},
    };
    const std::vector<Login> logins{
        {"administrator", [this] { asAdministrator(); }},
        {"user without rights", [this] { asUser({}, L"31", {}); }},
        {"read-only administrator", [this] { asReadOnlyAdministrator(); }},
    };
    std::string text;
    for (const Login& login : logins) {
        for (const Case& c : cases) {
            login.login();
            show(c.rows, c.selected);
            text += std::string("== ") + login.name + " / " + c.name + "\n";
            for (const std::string& key : menuKeys(0))
                text += key + "\n";
        }
        ow_KernelState::instance().setReadOnly(false);
    }
    // The golden file lies beside this test.
    popuptest::expectGolden("../../../tableview/tests/fixtures/table_view_object_menus.txt", text);
}

TEST_F(TableViewPopupTest, DocumentAndReportItemsOnlyWithARowSelectionOfDocuments)
{
    auto* report1 = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    report1->setType("ZEL-REPO");
    auto* report2 = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    report2->setType("ZEL-REPO");
    auto* sheet = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    sheet->setType("ZEL-RDOC");
    const std::initializer_list<const char*> documentKeys{
        "MENU_WRITEFILE",      "MENU_WRITEFILEREADONLY", "MENU_CANCELWRITEFILE", "MENU_READFILE",
        "MENU_PURGEDOCUMENTS", "MENU_RECREATEREPORT",    "MENU_PRINTREPORT"};
    struct Case {
        const char* name;
        std::vector<int> selected;
        bool rowSelection;
        bool administrator;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"two reports",
         {0, 1},
         true,
         true,
         {"MENU_WRITEFILE", "MENU_WRITEFILEREADONLY", "MENU_CANCELWRITEFILE", "MENU_READFILE", "MENU_PURGEDOCUMENTS",
          "MENU_RECREATEREPORT", "MENU_PRINTREPORT"}},
        {"two reports for a user: purging greyed",
         {0, 1},
         true,
         false,
         {"MENU_WRITEFILE", "MENU_WRITEFILEREADONLY", "MENU_CANCELWRITEFILE", "MENU_READFILE", "-MENU_PURGEDOCUMENTS",
          "MENU_RECREATEREPORT", "MENU_PRINTREPORT"}},
        {"a report and another document: no report items",
         {0, 2},
         true,
         true,
         {"MENU_WRITEFILE", "MENU_WRITEFILEREADONLY", "MENU_CANCELWRITEFILE", "MENU_READFILE", "MENU_PURGEDOCUMENTS"}},
        {"a document and a pipe: none", {0, 3}, true, true, {}},
        {"one report without a row selection: none", {}, false, true, {}},
    };
    for (const Case& c : cases) {
        if (c.administrator)
            asAdministrator();
        else
            asUser({}, L"31", {});
        show({report1, report2, sheet, pipe}, c.selected);
        EXPECT_EQ(only(menuKeys(0), documentKeys), c.expected) << c.name;
    }
}

TEST_F(TableViewPopupTest, NumberingOnlyWithARowSelectionAndTheViewsSwitch)
{
    show({pipe, pipe2});
    EXPECT_EQ(only(menuKeys(0), {"MENU_NUMBERING"}), Keys{});
    show({pipe, pipe2}, {0, 1});
    EXPECT_EQ(only(menuKeys(0, 0), {"MENU_NUMBERING"}), Keys{"MENU_NUMBERING"});
    EXPECT_EQ(view->numberingColumn(), 0) << "the clicked column kept for the numbering";
    view->setNumberingEnabled(false);
    EXPECT_EQ(only(menuKeys(0), {"MENU_NUMBERING"}), Keys{});
}

TEST_F(TableViewPopupTest, TerminalEntriesNeedTheSwitchAndTheirRowsAndColumns)
{
    zel_WorldObject* terminal = named(world("ZEL-TERM"), L"X1:1");
    zel_WorldObject* terminal2 = named(world("ZEL-TERM"), L"X1:2");
    set(terminal, "A_WIRE", L"W1");
    auto quintar = std::make_unique<wintest::ScopedEnv>("QUINTAR", std::string("ON"));
    const std::initializer_list<const char*> terminalKeys{"MENU_CLEARMODIFY",    "MENU_DELETETERMS", "MENU_MOVETERMS",
                                                          "MENU_DISCONNECTWIRE", "MENU_MOVEWIRE",    "MENU_ADDBRIDGE",
                                                          "MENU_DELBRIDGE"};
    show({terminal, terminal2});
    view->setColumnProperties(zel_TokenString("P_name;A_WIRE;E_WIRE", ";"));
    EXPECT_EQ(only(menuKeys(0, 1), terminalKeys), (Keys{"MENU_CLEARMODIFY", "MENU_DELETETERMS", "MENU_MOVETERMS",
                                                        "MENU_DISCONNECTWIRE", "MENU_MOVEWIRE", "MENU_DELBRIDGE"}))
        << "a terminal, its wire column filled";
    VMenuItem* disconnect = entry(*view->objectMenu(), L"MENU_DISCONNECTWIRE");
    ASSERT_NE(disconnect, nullptr);
    EXPECT_EQ(disconnect->itemData(), 1) << "the clicked column";
    EXPECT_EQ(only(menuKeys(0, 2), terminalKeys),
              (Keys{"MENU_CLEARMODIFY", "MENU_DELETETERMS", "MENU_MOVETERMS", "MENU_DELBRIDGE"}))
        << "the other wire column is empty";

    show({terminal, terminal2}, {0, 1});
    view->setColumnProperties(zel_TokenString("P_name;A_WIRE;E_WIRE", ";"));
    EXPECT_EQ(only(menuKeys(0, 1), terminalKeys),
              (Keys{"MENU_CLEARMODIFY", "MENU_DELETETERMS", "MENU_MOVETERMS", "MENU_ADDBRIDGE", "MENU_DELBRIDGE"}))
        << "with a row selection: both bridge entries, no wire entries";

    quintar.reset();
    EXPECT_EQ(only(menuKeys(0, 1), terminalKeys), Keys{});
}

TEST_F(TableViewPopupTest, TheDeleteEntryNamesTheTypeSafelyAndIsGreyedWhenLocked)
{
    // A text whose conversions ask for more than the one type text: they
    // stay as they are, nothing is read that was not given.
    const std::string texts = dir.file("delete.lng");
    wintest::writeBytes(texts, "TEXT_DELETE=Delete %s %n%s %d\nZEL-PIPE=Pipe\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.c_str())));
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->setType("RootProject");
    const std::wstring pipeLabel = L"Delete Pipe %n%s %d";
    const std::wstring rootLabel = L"Delete RootProject %n%s %d";
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        const std::wstring& label;
        bool locked;
        bool readOnly;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"a pipe", pipe, pipeLabel, false, false, true},
        {"a pipe while deleting is locked", pipe, pipeLabel, true, false, false},
        {"a pipe in a read-only session", pipe, pipeLabel, false, true, false},
        {"the root project", root, rootLabel, false, false, false},
    };
    for (const Case& c : cases) {
        show({c.object});
        view->setDeleteLocked(c.locked);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        ASSERT_NE(view->buildObjectMenu(0, 0), nullptr) << c.name;
        VMenuItem* item = view->objectMenu()->itemLabelled(c.label);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->isEnabled(), c.enabled) << c.name;
        ow_KernelState::instance().setReadOnly(false);
    }

    // Several chosen rows: their one delete entry is greyed by the same lock.
    for (const bool locked : {false, true}) {
        show({pipe, tank}, {0, 1});
        view->setDeleteLocked(locked);
        VPopupMenu* menu = view->buildObjectMenu(0, 0);
        ASSERT_NE(menu, nullptr);
        VMenuItem* item = entry(*menu, L"MENU_DELSELECTEDOBJS");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), !locked) << (locked ? "locked" : "not locked");
    }
    view->setDeleteLocked(false);
}

TEST_F(TableViewPopupTest, RemoveFromMajorOffersEachMajorOnceAndTakesTheRightPerObject)
{
    zel_WorldObject* unit = named(world("ZEL-UNIT"), L"unit 1");
    zel_WorldObject* area = named(world("ZEL-AREA"), L"area 1");
    hold(unit, pipe);
    hold(unit, tank);
    hold(area, pipe);
    show({pipe, tank}, {0, 1});
    EXPECT_EQ(
        only(menuKeys(0), {"MENU_REMOVEFROMMAJOR"}),
        (Keys{"MENU_REMOVEFROMMAJOR", "MENU_REMOVEFROMMAJOR/" + vc_String(text(L"ZEL-UNIT") + L": unit 1").copyAsUTF8(),
              "MENU_REMOVEFROMMAJOR/" + vc_String(text(L"ZEL-AREA") + L": area 1").copyAsUTF8()}));
    ASSERT_EQ(view->removableMajors().count(), 2u);
    EXPECT_EQ(view->removableMajors().at(0), unit);

    // A user who may link pipes but not tanks: the submenu is greyed, and
    // its command leaves the tank where it is.
    asUser({}, L"1", {{"ZEL-PIPE", L"31"}});
    VPopupMenu* menu = view->buildObjectMenu(0, 0);
    VMenuItem* owners = entry(*menu, L"MENU_REMOVEFROMMAJOR");
    ASSERT_NE(owners, nullptr);
    EXPECT_FALSE(owners->isEnabled()) << "not every selected object is the user's to unlink";
    owners->submenu()->itemAt(0)->choose();
    vc_Collection<zel_PropertyObject> left;
    unit->collectSubObjects(left, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                            zel_TypeNumberList());
    EXPECT_EQ(left.indexOf(pipe), -1) << "the pipe left the unit";
    EXPECT_NE(left.indexOf(tank), -1) << "the tank stays";

    show({tank});
    EXPECT_EQ(only(menuKeys(0), {"MENU_REMOVEFROMMAJOR"}).size(), 2u);
    show({area});
    EXPECT_EQ(only(menuKeys(0), {"MENU_REMOVEFROMMAJOR"}), Keys{}) << "no major: no submenu";
}

TEST_F(TableViewPopupTest, ValueEntriesOfTheCurrentColumnFollowTheDefinitionAndTheValue)
{
    // A property given once, and a free one with a standard value.
    const struct {
        const char* name;
        int access;
        const wchar_t* standard;
    } definitions[] = {{"ONCE", ow_PropertyAccessType::EDITABLEONETIME, nullptr},
                       {"FREE", ow_PropertyAccessType::EDITABLE, L"standard"}};
    for (const auto& d : definitions) {
        auto* made = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(d.name), zel_String("ZEL-PIPE"));
        if (d.standard != nullptr)
            made->setStandardProperty(zel_UcString(d.standard), true);
        made->setAccessType(d.access);
        made->setDataType(ow_PropertyDataType::TEXT);
        ASSERT_TRUE(pipe->propertyManager()->addDefinition(made));
    }
    set(pipe, "FREE", L"own");
    const std::initializer_list<const char*> valueKeys{"MENU_CLEARANDUNLOCKPROPERTY", "MENU_SETTODEFAULTVALUE"};
    struct Case {
        const char* name;
        int column;
        std::vector<int> rows;
        bool readOnly;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"a set-once column", 1, {}, false, {"MENU_CLEARANDUNLOCKPROPERTY", "MENU_SETTODEFAULTVALUE"}},
        {"a column with a value of its own", 2, {}, false, {"MENU_SETTODEFAULTVALUE"}},
        {"two objects selected: offered without a value", 2, {0, 1}, false, {"MENU_SETTODEFAULTVALUE"}},
        {"read-only", 1, {}, true, {"-MENU_CLEARANDUNLOCKPROPERTY", "-MENU_SETTODEFAULTVALUE"}},
        {"a column without a definition", 3, {}, false, {}},
    };
    for (const Case& c : cases) {
        show({pipe, pipe2}, c.rows);
        view->setColumnProperties(zel_TokenString("P_name;ONCE;FREE;NODEF", ";"));
        view->setCurrentCell(0, c.column, false);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        EXPECT_EQ(only(menuKeys(0, c.column), valueKeys), c.expected) << c.name;
        ow_KernelState::instance().setReadOnly(false);
    }
}

// ===== the ERP and Movex submenus =====

TEST_F(TableViewPopupTest, ErpSubmenusPerVariantSwitchesAndSelection)
{
    zel_WorldObject* deletion = named(world("QBR-SDEL"), L"gone");
    zel_WorldObject* plant = named(world("ZEL-PLNT"), L"plant");
    set(pipe2, "SAP_BANFNO", L"4711");
    set(tank, "KMST_ITEMID", L"I-1");
    const std::initializer_list<const char*> erpKeys{"MENU_SAPMENU", "MENU_MOVEXMENU", "PDV-A Interface",
                                                     "YOK_ws Interface", " Interface"};
    struct Case {
        const char* name;
        const char* sap;
        std::vector<zel_PropertyObject*> rows;
        std::vector<int> selected;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"SAP off", "SAP=OFF\nSAP_SYSTEM=SC_PM\n", {pipe}, {}, {}},
        {"SC_PM, a plain object",
         "SAP=ON\nSAP_SYSTEM=SC_PM\n",
         {pipe},
         {},
         {"MENU_SAPMENU", "MENU_SAPMENU/MENU_SAP_SC_PM_NEWMOD", "MENU_SAPMENU/MENU_SAP_SC_PM_DELETE"}},
        {"SC_PM, a deletion object",
         "SAP=ON\nSAP_SYSTEM=SC_PM\n",
         {deletion},
         {},
         {"MENU_SAPMENU", "MENU_SAPMENU/MENU_SAP_SC_PM_DELETE"}},
        {"YOK_WS with all switches",
         "SAP=ON\nSAP_SYSTEM=YOK_WS\nSAP_BANF_MAT_ANL=1\nSAP_BANF_LOE=1\nSAP_BANF_ANL_CS=1\nSAP_BANF_ANL_NCS=1\n",
         {pipe},
         {},
         {"MENU_SAPMENU", "MENU_SAPMENU/MENU_SAP_MAT_ANLEGEN", "MENU_SAPMENU/MENU_SAP_BANF_LOESCHEN",
          "MENU_SAPMENU/MENU_SAP_BANF_ANLEGEN_COMMERCIAL_SPLIT",
          "MENU_SAPMENU/MENU_SAP_BANF_ANLEGEN_NO_COMMERCIAL_SPLIT"}},
        {"YOK_WS without switches: no submenu", "SAP=ON\nSAP_SYSTEM=YOK_WS\n", {pipe}, {}, {}},
        {"a known variant in small letters has no entries of its own",
         "SAP=ON\nSAP_SYSTEM=YOK_ws\nSAP_BANF_LOE=1\n",
         {pipe},
         {},
         {"YOK_ws Interface", "YOK_ws Interface/MENU_SAP_BANF_LOESCHEN"}},
        {"no variant", "SAP=ON\nSAP_BANF_LOE=1\n", {pipe}, {}, {" Interface", " Interface/MENU_SAP_BANF_LOESCHEN"}},
        {"YOK_TBS, one object without a requisition", "SAP=ON\nSAP_SYSTEM=YOK_TBS\n", {pipe}, {}, {}},
        {"YOK_TBS, two objects one with a requisition",
         "SAP=ON\nSAP_SYSTEM=YOK_TBS\n",
         {pipe, pipe2},
         {0, 1},
         {"MENU_SAPMENU", "MENU_SAPMENU/MENU_SAP_BEST_UPDT", "MENU_SAPMENU/MENU_SAP_SHIP_INFO"}},
        {"PDV-A, one object",
         "SAP=ON\nSAP_SYSTEM=PDV-A\nSAP_BANF_LOE=1\n",
         {pipe},
         {},
         {"PDV-A Interface", "PDV-A Interface/MENU_SAP_BANF_LOESCHEN"}},
        {"PDV-A, two objects outside Kovel", "SAP=ON\nSAP_SYSTEM=PDV-A\nSAP_BANF_LOE=1\n", {pipe, pipe2}, {0, 1}, {}},
        {"KORTE_MEIS: both submenus under the Movex label",
         "SAP=ON\nSAP_SYSTEM=KORTE_MEIS\nSAP_BANF_LOE=1\n",
         {plant, tank},
         {0, 1},
         {"MENU_MOVEXMENU", "MENU_MOVEXMENU/MENU_SAP_BANF_LOESCHEN", "MENU_MOVEXMENU",
          "MENU_MOVEXMENU/MENU_MOVEX_KM_PJST", "MENU_MOVEXMENU/MENU_MOVEX_KM_ITEM",
          "MENU_MOVEXMENU/MENU_MOVEX_KM_EXEC"}},
        {"KORTE_MEIS: the Movex submenu shown empty",
         "SAP=ON\nSAP_SYSTEM=KORTE_MEIS\n",
         {pipe},
         {},
         {"MENU_MOVEXMENU"}},
    };
    for (const Case& c : cases) {
        rewriteIni(std::string("[SAP-INITIALISIERUNG]\n") + c.sap);
        zel_TableView::forgetErpSwitches();
        show(c.rows, c.selected);
        EXPECT_EQ(only(menuKeys(0), erpKeys), c.expected) << c.name;
    }

    // Read-only or in user administration: neither submenu.
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=SC_PM\n");
    show({pipe});
    ow_KernelState::instance().setUserAdministration(true);
    EXPECT_EQ(only(menuKeys(0), erpKeys), Keys{});
    ow_KernelState::instance().setUserAdministration(false);
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(only(menuKeys(0), erpKeys), Keys{});
}

TEST_F(TableViewPopupTest, ErpEntriesCarryTheirCodesAndTheSwitchesAreReadOnce)
{
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_TBS\nSAP_BANF_LOE=1\n");
    set(pipe, "SAP_BANFNO", L"1");
    show({pipe});
    VPopupMenu* menu = view->buildObjectMenu(0, 0);
    VMenuItem* sap = entry(*menu, L"MENU_SAPMENU");
    ASSERT_NE(sap, nullptr);
    std::vector<int> codes;
    for (std::size_t i = 0; i < sap->submenu()->count(); ++i)
        codes.push_back(sap->submenu()->itemAt(i)->itemData());
    EXPECT_EQ(codes, (std::vector<int>{8, 300, 301}));
    EXPECT_EQ(sap->submenu()->itemAt(0)->help(), text(L"MENUHELP_SAP_BANF_LOESCHEN"));

    // The switches stay as first read until they are forgotten.
    rewriteIni("[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_TBS\n");
    menu = view->buildObjectMenu(0, 0);
    EXPECT_EQ(entry(*menu, L"MENU_SAPMENU")->submenu()->count(), 3u);
    zel_TableView::forgetErpSwitches();
    menu = view->buildObjectMenu(0, 0);
    EXPECT_EQ(entry(*menu, L"MENU_SAPMENU")->submenu()->count(), 2u);
}

}  // namespace zel_TableView_popup_test_cpp
