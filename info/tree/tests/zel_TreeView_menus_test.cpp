// The tree view's menus on real objects: the extra entries of the popup
// menu and of the project tree window's Extra menu, and the object entries
// of the right-button menu, as key snapshots per class, type, rights,
// session, project-manager mode and user administration; greyed entries
// whose commands are refused; and golden dumps of whole menus.

#include "../../popup/tests/popup_test_world.h"

#include "giu_GuiContext.h"
#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuDump.h"
#include "giu_PopupUtil.h"
#include "giu_ReportUtil.h"
#include "giu_UserManagement.h"
#include "info_test_support.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_WasteBasket.h"
#include "owu_Pdf.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_CadDrawing.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The report templates' folder of the test program (report_menus_test.cpp):
// the report menus read one template tree per process, at their first use,
// so the popup menus' Reports submenus use the same folder.
namespace reportmenustest {
const std::string& reportFolder();
}

namespace zel_TreeView_menus_test_cpp {

using popuptest::expectGolden;

// Every key the tree menus label entries with.
const wchar_t* const kMenuKeys[] = {
    L"MENU_ASSIGNOWNERBYTREE",
    L"MENU_ASSIGNOBJECTS",
    L"MENU_ADDGRAPHIC",
    L"MENU_PROPERTYCHECK",
    L"MENU_CLEANDB",
    L"MENU_REMUNUSEDGRAPHICS",
    L"MENU_REMUNUSEDLOOPDIAGRAM",
    L"MENU_REMSAPPROPS",
    L"MENU_SETTINGS",
    L"MENU_FONTS",
    L"MENU_PDFCONFIG",
    L"MENU_CONTEXTCONFIG",
    L"MENU_STARTCCC",
    L"MENU_EDITUNITS",
    L"MENU_PROPAGATECONNECTIONPOINT",
    L"MENU_SPLITOBJECTS",
    L"MENU_TRANSLATEOBJECTS",
    L"MENU_IMPORTDOCUMENTS",
    L"MENU_RESETCOPYFLAG",
    L"MENU_REINITPROJECTDATABASE",
    L"MENU_REMOVE_AUTOMERGE",
    L"MENU_SHOW_VISIBILITY",
    L"MENU_REMOVEFROMMAJOR",
    L"MENU_SHOWPROPERTIES",
    L"MENU_SELECTSHOWPROPERTIES",
    L"MENU_EDITSHOWPROPS",
    L"MENU_SAVESHOWPROPS",
    L"MENU_DELETESHOWPROPS",
    L"MENU_REPORTS",
    L"MENU_TREEVIEW",
    L"MENU_EXPORT_DBSTRUCT",
    L"MENU_IMPORT_DBSTRUCT",
    L"MENU_CONNECTWIRE",
    L"MENU_CHANGEWIRE",
    L"MENU_DISCONNECTWIRE",
    L"MENU_CONNECTCABLE",
    L"MENU_CHANGECABLE",
    L"MENU_DISCONNECTCABLE",
    L"MENU_CUT",
    L"MENU_COPY",
    L"MENU_PASTE",
    L"MENU_PASTEMULTI",
    L"MENU_DATAFROM",
    L"MENU_DATATO",
    L"MENU_CALCULATELIGHT",
    L"MENU_IMPORTROLLS",
    L"MENU_UPDATEROLLS",
    L"MENU_SEARCH",
    L"MENU_CREATEPDF",
    L"MENU_NEUTRALDWGEXPORT",
    L"MENU_RELOAD",
    L"MENU_ACTUAL",
};

std::string narrow(const std::wstring& text)
{
    return vc_String(text).copyAsUTF8();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

bool startsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::wstring& text, const std::wstring& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The key an entry's label comes from; the label itself when none does.
std::string keyOf(const std::wstring& label)
{
    static const std::map<std::wstring, std::string> byText = [] {
        std::map<std::wstring, std::string> map;
        for (const wchar_t* key : kMenuKeys) {
            const bool added = map.emplace(text(key), narrow(key)).second;
            EXPECT_TRUE(added) << narrow(key) << " shares its text with another key";
        }
        return map;
    }();
    const auto found = byText.find(label);
    if (found != byText.end())
        return found->second;
    if (startsWith(label, text(L"MENU_ADDTABSELOBJS_TEXT1") + L" ") &&
        endsWith(label, text(L"MENU_ADDTABSELOBJS_TEXT2")))
        return "MENU_ADDTABSELOBJS_TEXT1";
    if (startsWith(label, text(L"MENU_MERGETABSELOBJS_TEXT1") + L" ") &&
        endsWith(label, text(L"MENU_MERGETABSELOBJS_TEXT2")))
        return "MENU_MERGETABSELOBJS_TEXT1";
    const std::wstring deleteText = text(L"TEXT_DELETE");
    if (startsWith(label, deleteText.substr(0, deleteText.find(L"%s"))))
        return "TEXT_DELETE";
    return narrow(label);
}

// A menu as its keys: "-" in front of a greyed entry, the entries of a
// submenu as "key/entry" after it (the report templates' and owners' entries
// by their labels).
std::vector<std::string> keys(const VMenu& menu, const std::string& prefix = "")
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        if (item->isSeparator()) {
            lines.push_back(prefix + "--");
            continue;
        }
        const std::string key = keyOf(item->label());
        lines.push_back((item->isEnabled() ? "" : "-") + prefix + key);
        if (item->submenu() != nullptr && key != "MENU_SHOWPROPERTIES" && key != "MENU_REPORTS")
            for (const std::string& line : keys(*item->submenu(), prefix + key + "/"))
                lines.push_back(line);
    }
    return lines;
}

// The item of the key (first level), null when there is none.
VMenuItem* entry(const VMenu& menu, const wchar_t* key)
{
    return menu.itemLabelled(text(key));
}

class TreeMenusTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        reports = std::make_unique<dbtest::ScopedEnv>("REPORT_PATH", reportmenustest::reportFolder());
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 800, 600}, nullptr, L"Tree");
        project->setName(zel_UcString(L"P-100"));
        pipe = named(world("ZEL-PIPE"), L"pipe 1");
        pipe->setKindCode(1);
        tank = named(world("ZEL-TANK"), L"tank 1");
        tank->setKindCode(2);
    }
    void TearDown() override
    {
        table = nullptr;
        dialog.reset();
        reports.reset();
        giu_GuiContext::instance().setAppMode(0);
        ow_KernelState::instance().setUserAdministration(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        vc_Environment::CvcActive(false);
        owu_Pdf::psPrinter = owu_Pdf::converter = owu_Pdf::outputPath = vc_String();
        owu_Pdf::settingsLoaded = false;
        PopupWorld::TearDown();
    }

    template <class T>
    T* make(const char* type, const wchar_t* name)
    {
        T* made = new (PClassObject<T>::Pointer()) T;
        made->setType(type);
        made->setName(zel_UcString(name));
        return made;
    }
    static zel_WorldObject* named(zel_WorldObject* object, const wchar_t* name)
    {
        object->setName(zel_UcString(name));
        return object;
    }

    // A table view beside the tree showing the objects, the given ones
    // selected.
    zel_TableView* tableSelecting(std::vector<zel_PropertyObject*> shown, std::vector<zel_PropertyObject*> selected)
    {
        table = new zel_TableView(VFrame{0, 0, 600, 300}, dialog.get(), 0, nullptr);
        for (zel_PropertyObject* object : shown)
            rows.append(object);
        table->setObjects(&rows, 0, false);
        table->setMultiSelect(1);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (i == 0)
                table->setCurrentObject(selected[i]);
            else
                table->selectObject(selected[i], true, false);
        }
        return table;
    }

    // The extra entries: the popup menu's share (extra false) or the Extra
    // menu's submenu.
    std::vector<std::string> extraKeys(zel_PropertyObject* object, bool extra, zel_TableView* besides = nullptr)
    {
        VPopupMenu bar;
        VPopupMenu submenu;
        zel_TreeView::fillExtraMenu(&view, &bar, &submenu, object, extra, besides);
        if (extra) {
            EXPECT_EQ(bar.count(), 0u) << "the Extra entries go into the submenu only";
        }
        return keys(extra ? submenu : bar);
    }
    std::vector<std::string> popupKeys(zel_PropertyObject* object)
    {
        VPopupMenu menu;
        view.fillPopupMenu(&menu, object);
        return keys(menu);
    }
    std::string popupDump(zel_PropertyObject* object)
    {
        VPopupMenu menu;
        view.fillPopupMenu(&menu, object);
        return giu_menuDump(menu);
    }
    // Builds the object's Extra menu and chooses the entry of the key;
    // whether the entry was enabled.
    bool chooseExtra(zel_PropertyObject* object, const wchar_t* key)
    {
        VPopupMenu bar;
        VPopupMenu submenu;
        zel_TreeView::fillExtraMenu(&view, &bar, &submenu, object, true, nullptr);
        VMenuItem* item = entry(submenu, key);
        EXPECT_NE(item, nullptr) << narrow(key);
        if (item == nullptr)
            return false;
        item->choose();
        return item->isEnabled();
    }
    std::string extraDump(zel_PropertyObject* object)
    {
        VPopupMenu bar;
        VPopupMenu submenu;
        zel_TreeView::fillExtraMenu(&view, &bar, &submenu, object, true, nullptr);
        return giu_menuDump(submenu);
    }

    std::unique_ptr<dbtest::ScopedEnv> reports;
    std::unique_ptr<VDialog> dialog;
    zel_TreeView view;
    zel_TableView* table = nullptr;
    vc_Collection<zel_PropertyObject> rows;
    zel_WorldObject* pipe = nullptr;
    zel_WorldObject* tank = nullptr;
};

using Keys = std::vector<std::string>;

const Keys kShowProperties{"MENU_SHOWPROPERTIES"};

// ===== the extra entries ================================================================================

TEST_F(TreeMenusTest, ExtraEntriesPerClassAndCaller)
{
    auto* root = make<zel_RootProject>("RootProject", L"plant");
    auto* drawing = make<zel_CadDrawing>("CadDrawing", L"sheet 1");
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        bool extra;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"a plain object of kind 1 from the popup menu",
         pipe,
         false,
         {"MENU_ASSIGNOWNERBYTREE", "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "MENU_ASSIGNOBJECTS",
          "MENU_ADDGRAPHIC", "MENU_PROPAGATECONNECTIONPOINT", "MENU_SPLITOBJECTS"}},
        {"an object of another kind: no assign-objects entry",
         tank,
         false,
         {"MENU_ASSIGNOWNERBYTREE", "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "MENU_ADDGRAPHIC",
          "MENU_PROPAGATECONNECTIONPOINT", "MENU_SPLITOBJECTS"}},
        {"a plain object in the Extra menu",
         tank,
         true,
         {"MENU_ASSIGNOWNERBYTREE", "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "MENU_ADDGRAPHIC",
          "MENU_PROPERTYCHECK", "MENU_SETTINGS", "MENU_SETTINGS/MENU_FONTS", "MENU_SETTINGS/MENU_PDFCONFIG",
          "MENU_SETTINGS/MENU_CONTEXTCONFIG", "MENU_EDITUNITS", "MENU_SHOWPROPERTIES", "MENU_PROPAGATECONNECTIONPOINT",
          "MENU_SPLITOBJECTS", "MENU_TRANSLATEOBJECTS", "MENU_IMPORTDOCUMENTS", "MENU_RESETCOPYFLAG",
          "MENU_SHOW_VISIBILITY"}},
        {"the project in the Extra menu",
         project,
         true,
         {"-MENU_ADDTABSELOBJS_TEXT1",
          "-MENU_MERGETABSELOBJS_TEXT1",
          "MENU_ADDGRAPHIC",
          "MENU_PROPERTYCHECK",
          "MENU_CLEANDB",
          "MENU_CLEANDB/MENU_REMUNUSEDGRAPHICS",
          "MENU_CLEANDB/MENU_REMUNUSEDLOOPDIAGRAM",
          "MENU_SETTINGS",
          "MENU_SETTINGS/MENU_FONTS",
          "MENU_SETTINGS/MENU_PDFCONFIG",
          "MENU_SETTINGS/MENU_CONTEXTCONFIG",
          "MENU_EDITUNITS",
          "MENU_SHOWPROPERTIES",
          "MENU_PROPAGATECONNECTIONPOINT",
          "MENU_SPLITOBJECTS",
          "MENU_TRANSLATEOBJECTS",
          "MENU_IMPORTDOCUMENTS",
          "MENU_RESETCOPYFLAG",
          "MENU_REINITPROJECTDATABASE",
          "MENU_REMOVE_AUTOMERGE",
          "MENU_SHOW_VISIBILITY"}},
        {"the root project: no owner or table entries",
         root,
         false,
         {"MENU_ADDGRAPHIC", "MENU_PROPAGATECONNECTIONPOINT", "MENU_SPLITOBJECTS"}},
        {"a drawing",
         drawing,
         false,
         {"MENU_ASSIGNOWNERBYTREE", "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "MENU_ADDGRAPHIC",
          "MENU_PROPAGATECONNECTIONPOINT", "MENU_SPLITOBJECTS"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extraKeys(c.object, c.extra), c.expected) << c.name;
}

TEST_F(TreeMenusTest, NoExtraEntriesForTheWasteBasketANetworkEntryADeletedObjectOrInUserAdministration)
{
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    ow_DbNetwork* domain = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"plant"));
    zel_WorldObject* deleted = named(world("ZEL-PIPE"), L"gone");
    deleted->setDeleted(true);
    for (bool extra : {false, true}) {
        EXPECT_EQ(extraKeys(basket, extra), Keys{});
        EXPECT_EQ(extraKeys(domain, extra), Keys{});
        EXPECT_EQ(extraKeys(deleted, extra), Keys{});
        EXPECT_EQ(extraKeys(nullptr, extra), Keys{});
        ow_KernelState::instance().setUserAdministration(true);
        EXPECT_EQ(extraKeys(pipe, extra), Keys{});
        ow_KernelState::instance().setUserAdministration(false);
    }
    VPopupMenu submenu;
    zel_TreeView::fillExtraMenu(&view, nullptr, &submenu, pipe, true, nullptr);
    EXPECT_EQ(submenu.count(), 0u) << "no menu";
}

TEST_F(TreeMenusTest, ProjectManagerModeKeepsTheCheckUnitsAndShownPropertiesOfTheExtraGroup)
{
    giu_GuiContext::instance().setAppMode(1);
    vc_Environment::CvcActive(true);
    EXPECT_EQ(extraKeys(project, true),
              (Keys{"-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "MENU_ADDGRAPHIC", "MENU_PROPERTYCHECK",
                    "MENU_EDITUNITS", "MENU_SHOWPROPERTIES", "MENU_PROPAGATECONNECTIONPOINT", "MENU_SPLITOBJECTS",
                    "MENU_TRANSLATEOBJECTS", "MENU_IMPORTDOCUMENTS", "MENU_RESETCOPYFLAG", "MENU_REINITPROJECTDATABASE",
                    "MENU_REMOVE_AUTOMERGE", "MENU_SHOW_VISIBILITY"}));
}

TEST_F(TreeMenusTest, TheCvcEntryFollowsTheSwitchAndIsGreyedInAReadOnlySession)
{
    const auto cvc = [&] {
        const Keys all = extraKeys(tank, true);
        for (const std::string& key : all)
            if (key == "MENU_STARTCCC" || key == "-MENU_STARTCCC")
                return key;
        return std::string("absent");
    };
    EXPECT_EQ(cvc(), "absent");
    vc_Environment::CvcActive(true);
    EXPECT_EQ(cvc(), "MENU_STARTCCC");
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(cvc(), "-MENU_STARTCCC");
}

TEST_F(TreeMenusTest, TheSapCleaningEntryOnlyForTheYokSystemAndGreyedWithoutAdministratorRight)
{
    struct Case {
        const char* name;
        const char* sap;
        zel_PropertyObject* object;
        bool administrator;
        Keys cleaning;
    };
    const std::vector<Case> cases{
        {"SAP off, a plain object: no cleaning submenu", "SAP=OFF\nSAP_SYSTEM=YOK_WS\n", tank, true, {}},
        {"another SAP system, a plain object: no cleaning submenu", "SAP=ON\nSAP_SYSTEM=R3\n", tank, true, {}},
        {"the YOK system for an administrator",
         "SAP=ON\nSAP_SYSTEM=YOK_WS\n",
         tank,
         true,
         {"MENU_CLEANDB", "MENU_CLEANDB/MENU_REMSAPPROPS"}},
        {"the YOK system for a user",
         "SAP=ON\nSAP_SYSTEM=YOK_WS\n",
         tank,
         false,
         {"MENU_CLEANDB", "-MENU_CLEANDB/MENU_REMSAPPROPS"}},
        {"the YOK system on the project",
         "SAP=ON\nSAP_SYSTEM=YOK_WS\n",
         project,
         false,
         {"MENU_CLEANDB", "MENU_CLEANDB/MENU_REMUNUSEDGRAPHICS", "MENU_CLEANDB/MENU_REMUNUSEDLOOPDIAGRAM",
          "-MENU_CLEANDB/MENU_REMSAPPROPS"}},
    };
    for (const Case& c : cases) {
        rewriteIni(std::string("[SAP-INITIALISIERUNG]\n") + c.sap);
        if (c.administrator)
            asAdministrator();
        else
            asUser({}, L"31", {});
        Keys cleaning;
        for (const std::string& key : extraKeys(c.object, true))
            if (key.find("MENU_CLEANDB") != std::string::npos)
                cleaning.push_back(key);
        EXPECT_EQ(cleaning, c.cleaning) << c.name;
    }
}

TEST_F(TreeMenusTest, TheTableEntriesNeedASelectionOtherThanTheObjectAloneAndTheMergeOneType)
{
    zel_WorldObject* pipe2 = named(world("ZEL-PIPE"), L"pipe 2");
    zel_WorldObject* pipe3 = named(world("ZEL-PIPE"), L"pipe 3");
    struct Case {
        const char* name;
        std::vector<zel_PropertyObject*> selected;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"the object alone", {pipe}, {"-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1"}},
        {"another object of its type", {pipe2}, {"MENU_ADDTABSELOBJS_TEXT1", "MENU_MERGETABSELOBJS_TEXT1"}},
        {"the object and another of its type",
         {pipe, pipe2},
         {"MENU_ADDTABSELOBJS_TEXT1", "MENU_MERGETABSELOBJS_TEXT1"}},
        {"two objects, one of another type",
         {pipe2, tank},
         {"MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1"}},
        {"two of its type", {pipe2, pipe3}, {"MENU_ADDTABSELOBJS_TEXT1", "MENU_MERGETABSELOBJS_TEXT1"}},
    };
    for (const Case& c : cases) {
        rows.clear();
        zel_TableView* besides = tableSelecting({pipe, pipe2, pipe3, tank}, c.selected);
        const Keys all = extraKeys(pipe, false, besides);
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(Keys(all.begin() + 1, all.begin() + 3), c.expected) << c.name;
    }
}

TEST_F(TreeMenusTest, TheTableEntriesAreNamedAfterTheObjectsType)
{
    VPopupMenu menu;
    zel_TreeView::fillExtraMenu(&view, &menu, &menu, pipe, false, nullptr);
    ASSERT_GE(menu.count(), 3u);
    EXPECT_EQ(menu.itemAt(1)->label(),
              text(L"MENU_ADDTABSELOBJS_TEXT1") + L" " + text(L"ZEL-PIPE") + text(L"MENU_ADDTABSELOBJS_TEXT2"));
    EXPECT_EQ(menu.itemAt(2)->label(),
              text(L"MENU_MERGETABSELOBJS_TEXT1") + L" " + text(L"ZEL-PIPE") + text(L"MENU_MERGETABSELOBJS_TEXT2"));
}

TEST_F(TreeMenusTest, RightsGreyTheExtraEntries)
{
    // No link, create or delete right on any type, no named right.
    asUser({}, L"3", {});
    EXPECT_EQ(extraKeys(pipe, true),
              (Keys{"-MENU_ASSIGNOWNERBYTREE", "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1",
                    "-MENU_ASSIGNOBJECTS", "-MENU_ADDGRAPHIC", "MENU_PROPERTYCHECK", "MENU_SETTINGS",
                    "MENU_SETTINGS/MENU_FONTS", "MENU_SETTINGS/MENU_PDFCONFIG", "MENU_SETTINGS/MENU_CONTEXTCONFIG",
                    "-MENU_EDITUNITS", "MENU_SHOWPROPERTIES", "MENU_PROPAGATECONNECTIONPOINT", "-MENU_SPLITOBJECTS",
                    "-MENU_TRANSLATEOBJECTS", "-MENU_IMPORTDOCUMENTS", "MENU_RESETCOPYFLAG", "MENU_SHOW_VISIBILITY"}));
    const Keys projectKeys = extraKeys(project, true);
    for (const char* key : {"-MENU_REINITPROJECTDATABASE", "-MENU_REMOVE_AUTOMERGE", "-MENU_ADDTABSELOBJS_TEXT1"})
        EXPECT_NE(std::find(projectKeys.begin(), projectKeys.end(), key), projectKeys.end()) << key;
}

TEST_F(TreeMenusTest, TheRemoveFromOwnerSubmenuListsTheOwnersTheUserMaySee)
{
    zel_WorldObject* area = named(world("ZEL-AREA"), L"north");
    zel_WorldObject* hidden = named(world("ZEL-AREA"), L"secret");
    auto* drawing = make<zel_CadDrawing>("CadDrawing", L"sheet 1");
    hold(area, pipe);
    hold(hidden, pipe);
    drawing->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    set(hidden, "P_acl", L"someone-else");
    asUser({}, L"31", {});
    const Keys all = extraKeys(pipe, true);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(Keys(all.begin(), all.begin() + 2),
              (Keys{"MENU_REMOVEFROMMAJOR", "MENU_REMOVEFROMMAJOR/" + narrow(text(L"ZEL-AREA")) + ": north"}))
        << "no drawing, no owner the access list hides";
    ASSERT_EQ(view.ownerObjects().count(), 1u);
    EXPECT_EQ(view.ownerObjects().at(0), area);
    EXPECT_EQ(extraKeys(pipe, false)[0], "MENU_ASSIGNOWNERBYTREE") << "not in the popup menu's share";

    asUser({}, L"15", {});
    EXPECT_EQ(extraKeys(pipe, true)[0], "-MENU_REMOVEFROMMAJOR") << "no link right";
    EXPECT_EQ(extraKeys(tank, true)[0], "-MENU_ASSIGNOWNERBYTREE") << "no owner, no submenu";
}

TEST_F(TreeMenusTest, TheRemoveFromOwnerEntriesShowTheOwnersTreeTextsAndKeepANetworkEntrysOnlyOwner)
{
    // Two areas of one name: their tree label's second column tells them
    // apart.
    auto* treeLabel = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    treeLabel->setName(zel_UcString(L"TREEZEL-AREA"));
    treeLabel->setTableProperties(zel_TokenString("P_name:AREA_CODE", ":"));
    pipe->globalElements()->addTableLabel(treeLabel);
    zel_WorldObject* north = named(world("ZEL-AREA"), L"area");
    zel_WorldObject* south = named(world("ZEL-AREA"), L"area");
    set(north, "AREA_CODE", L"N");
    set(south, "AREA_CODE", L"S");
    hold(north, pipe);
    hold(south, pipe);
    ASSERT_NE(north->treeText(), north->name()) << "the label gives the tree text more than the name";
    const std::string area = narrow(text(L"ZEL-AREA")) + ": ";
    const Keys owners = extraKeys(pipe, true);
    ASSERT_GE(owners.size(), 3u);
    EXPECT_EQ(Keys(owners.begin(), owners.begin() + 3),
              (Keys{"MENU_REMOVEFROMMAJOR", "MENU_REMOVEFROMMAJOR/" + area + narrow(north->treeText().asWChar()),
                    "MENU_REMOVEFROMMAJOR/" + area + narrow(south->treeText().asWChar())}));

    // A network entry, for the administrator: only while another owner
    // holds it too.
    ow_DbNetwork* first = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"plant"));
    ow_DbNetwork* second = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"site"));
    ow_DbNetwork* host = ow_DbNetwork::createEntry(zel_String("VCS-NODE"), zel_UcString(L"host"));
    const auto offered = [&] {
        const Keys all = popupKeys(host);
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& key) { return key.rfind("MENU_REMOVEFROMMAJOR", 0) == 0; });
    };
    hold(first, host);
    EXPECT_EQ(offered(), 0) << "its only owner";
    hold(second, host);
    EXPECT_EQ(offered(), 3) << "the submenu and both owners";
}

// ===== the popup menu ===================================================================================

TEST_F(TreeMenusTest, PopupEntriesPerClassAndType)
{
    auto* root = make<zel_RootProject>("RootProject", L"plant");
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    zel_WorldObject* deleted = named(world("ZEL-PIPE"), L"gone");
    deleted->setDeleted(true);
    zel_WorldObject* wire = named(world("ZEL-WIRE"), L"w1");
    zel_WorldObject* cable = named(world("ZEL-ECAB"), L"c1");
    zel_WorldObject* room = named(world("ZEL-ROOM"), L"r1");
    zel_WorldObject* rolls = named(world("WUB-RPLN"), L"plan");
    auto* drawing = make<zel_CadDrawing>("CadDrawing", L"sheet 1");
    // No clipboard manager is open: nothing tells the rights that the
    // clipboard is empty.
    const Keys objectHead{"TEXT_DELETE",
                          "MENU_CUT",
                          "MENU_COPY",
                          "MENU_PASTE",
                          "MENU_PASTEMULTI",
                          "MENU_DATAFROM",
                          "MENU_DATATO",
                          "MENU_ASSIGNOWNERBYTREE",
                          "-MENU_ADDTABSELOBJS_TEXT1",
                          "-MENU_MERGETABSELOBJS_TEXT1",
                          "MENU_ADDGRAPHIC",
                          "MENU_PROPAGATECONNECTIONPOINT",
                          "MENU_SPLITOBJECTS"};
    const Keys tail{"MENU_REPORTS", "MENU_SEARCH", "MENU_PROPERTYCHECK"};
    const auto join = [](std::initializer_list<Keys> parts) {
        Keys all;
        for (const Keys& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Keys reload{"MENU_ACTUAL", "MENU_TREEVIEW"};
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"a plain object", tank, join({objectHead, tail, reload})},
        {"a wire", wire,
         join({{"TEXT_DELETE", "MENU_CONNECTWIRE", "MENU_CHANGEWIRE", "MENU_DISCONNECTWIRE"},
               Keys(objectHead.begin() + 1, objectHead.end()),
               tail,
               reload})},
        {"a cable", cable,
         join({{"TEXT_DELETE", "MENU_CONNECTCABLE", "MENU_CHANGECABLE", "MENU_DISCONNECTCABLE"},
               Keys(objectHead.begin() + 1, objectHead.end()),
               tail,
               reload})},
        {"a room", room, join({objectHead, {"MENU_CALCULATELIGHT"}, tail, reload})},
        {"a roll plan", rolls, join({objectHead, {"MENU_IMPORTROLLS", "MENU_UPDATEROLLS"}, tail, reload})},
        {"a drawing", drawing,
         join({{"TEXT_DELETE", "-MENU_CUT", "-MENU_COPY", "-MENU_PASTE", "-MENU_PASTEMULTI"},
               Keys(objectHead.begin() + 5, objectHead.end()),
               tail,
               {"MENU_NEUTRALDWGEXPORT"},
               reload})},
        {"the project: no delete, clipboard, data or extra entries", project, join({tail, reload})},
        {"the root project: no delete, wiring, data or extra entries", root,
         join({{"-MENU_CUT", "-MENU_COPY", "MENU_PASTE", "-MENU_PASTEMULTI"}, tail, reload})},
        {"the waste basket", basket, {"MENU_TREEVIEW"}},
        {"a deleted object", deleted, {"MENU_TREEVIEW"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupKeys(c.object), c.expected) << c.name;
}

// With the main view registered, its popup builder puts the object's own
// entries in front of the view's; a deleted object gets none (a delete pool
// its recovery), and a network entry whose project cannot be opened no menu.
TEST_F(TreeMenusTest, TheMainViewsBuilderPutsTheObjectsEntriesFirst)
{
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    auto* pool = new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool;
    pool->setDeleted(true);
    zel_WorldObject* deleted = named(world("ZEL-PIPE"), L"gone");
    deleted->setDeleted(true);
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        bool builderEntries;
    };
    const Case cases[] = {
        {"a plant object", tank, true},        {"the project", project, true},       {"the waste basket", basket, true},
        {"a deleted delete pool", pool, true}, {"a deleted object", deleted, false},
    };
    std::map<std::string, Keys> own;
    for (const Case& c : cases)
        own[c.name] = popupKeys(c.object);
    infotest::MainViewScope main;
    for (const Case& c : cases) {
        VPopupMenu builder;
        main.view().fillPopupMenu(&view, &builder, c.object);
        Keys expected = keys(builder);
        if (!c.builderEntries)
            expected.clear();
        else
            EXPECT_FALSE(expected.empty()) << c.name;
        expected.insert(expected.end(), own[c.name].begin(), own[c.name].end());
        EXPECT_EQ(popupKeys(c.object), expected) << c.name;
    }
    EXPECT_EQ(popupKeys(tank).front().rfind("TEXT_EDIT", 0), 0u);
    const Keys poolKeys = popupKeys(pool);
    EXPECT_NE(std::find(poolKeys.begin(), poolKeys.end(), "MENU_RECOVER"), poolKeys.end());

    ow_DbNetwork* unreachable = ow_DbNetwork::createEntry(zel_String("Project"), zel_UcString(L"nowhere"));
    VPopupMenu none;
    EXPECT_FALSE(view.fillPopupMenu(&none, unreachable)) << "no project to ask the rights of: no menu";
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(TreeMenusTest, AReadOnlySessionLeavesOutTheWiringAndGreysTheDataAndEditingEntries)
{
    zel_WorldObject* wire = named(world("ZEL-WIRE"), L"w1");
    zel_WorldObject* room = named(world("ZEL-ROOM"), L"r1");
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(popupKeys(wire), (Keys{"-TEXT_DELETE", "-MENU_CUT", "-MENU_COPY", "-MENU_PASTE", "-MENU_PASTEMULTI",
                                     "-MENU_DATAFROM", "-MENU_DATATO", "-MENU_ASSIGNOWNERBYTREE",
                                     "-MENU_ADDTABSELOBJS_TEXT1", "-MENU_MERGETABSELOBJS_TEXT1", "-MENU_ADDGRAPHIC",
                                     "MENU_PROPAGATECONNECTIONPOINT", "-MENU_SPLITOBJECTS", "MENU_REPORTS",
                                     "MENU_SEARCH", "MENU_PROPERTYCHECK", "MENU_ACTUAL", "MENU_TREEVIEW"}));
    const Keys roomKeys = popupKeys(room);
    EXPECT_NE(std::find(roomKeys.begin(), roomKeys.end(), "-MENU_CALCULATELIGHT"), roomKeys.end());
}

TEST_F(TreeMenusTest, ThePdfEntryForProjectsAndDocumentsWhenPdfOutputIsConfigured)
{
    auto* drawing = make<zel_CadDrawing>("CadDrawing", L"sheet 1");
    const auto hasPdf = [&](zel_PropertyObject* object) {
        const Keys all = popupKeys(object);
        return std::find(all.begin(), all.end(), "MENU_CREATEPDF") != all.end();
    };
    owu_Pdf::settingsLoaded = true;
    owu_Pdf::psPrinter = vc_String(L"PS Out");
    owu_Pdf::converter = vc_String(L"GHOSTSCRIPT");
    owu_Pdf::outputPath = vc_String();
    EXPECT_FALSE(hasPdf(project)) << "no output folder";
    owu_Pdf::outputPath = vc_String(L"/tmp/pdf");
    EXPECT_TRUE(hasPdf(project));
    EXPECT_TRUE(hasPdf(drawing)) << "a document";
    EXPECT_FALSE(hasPdf(tank));
    tank->setKindCode(9);
    EXPECT_TRUE(hasPdf(tank)) << "kind code 9";
}

TEST_F(TreeMenusTest, UserAdministrationOffersDeleteAndReportsOnly)
{
    ow_KernelState::instance().setUserAdministration(true);
    zel_WorldObject* user = systemObject("VCS-USER", L"anna");
    zel_WorldObject* account = systemObject("VCS-SACC", L"system");
    zel_WorldObject* folder = systemObject("VCS-FOLD", L"folder");
    struct Case {
        const char* name;
        zel_PropertyObject* object;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"the user manager: no delete entry", userManager, {"MENU_TREEVIEW"}},
        {"a user: no reports", user, {"TEXT_DELETE", "MENU_TREEVIEW"}},
        {"a system account: its delete entry greyed", account, {"-TEXT_DELETE", "MENU_TREEVIEW"}},
        {"another object", folder, {"TEXT_DELETE", "MENU_REPORTS", "MENU_TREEVIEW"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupKeys(c.object), c.expected) << c.name;
    asUser({}, L"31", {});
    EXPECT_EQ(popupKeys(user), Keys{"MENU_TREEVIEW"}) << "only administrators delete in the user administration";
}

TEST_F(TreeMenusTest, TheStructureEntriesOfADomainWithoutCurrentProjectAndTheImportNeedsTheRight)
{
    ow_DbNetwork* domain = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"plant"));
    ow_DbNetwork* node = ow_DbNetwork::createEntry(zel_String("VCS-NODE"), zel_UcString(L"host"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        zel_PropertyObject* object;
        Keys expected;
    };
    const std::vector<Case> cases{
        {"an administrator", [] {}, domain, {"MENU_TREEVIEW", "MENU_EXPORT_DBSTRUCT", "MENU_IMPORT_DBSTRUCT"}},
        {"a view that is not editable",
         [&] { view.setEditable(0); },
         domain,
         {"MENU_TREEVIEW", "MENU_EXPORT_DBSTRUCT", "-MENU_IMPORT_DBSTRUCT"}},
        {"a user who may create databases",
         [&] { asUser({"CREATEDATABASE"}, L"31", {}); },
         domain,
         {"MENU_TREEVIEW", "MENU_EXPORT_DBSTRUCT", "MENU_IMPORT_DBSTRUCT"}},
        {"a user without the network right",
         [&] { asUser({}, L"31", {}); },
         domain,
         {"MENU_TREEVIEW", "MENU_EXPORT_DBSTRUCT", "-MENU_IMPORT_DBSTRUCT"}},
        {"a read-only session",
         [] { ow_KernelState::instance().setReadOnly(true); },
         domain,
         {"MENU_TREEVIEW", "MENU_EXPORT_DBSTRUCT", "-MENU_IMPORT_DBSTRUCT"}},
        {"a current project",
         [&] { ow_GlobalContext::instance().setCurrentProject(project, false); },
         domain,
         {"MENU_TREEVIEW"}},
        {"a host entry", [] {}, node, {"MENU_TREEVIEW"}},
        {"the user administration",
         [] { ow_KernelState::instance().setUserAdministration(true); },
         domain,
         {"TEXT_DELETE", "MENU_REPORTS", "MENU_TREEVIEW"}},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(popupKeys(c.object), c.expected) << c.name;
        view.setEditable(1);
        asAdministrator();
        ow_KernelState::instance().setReadOnly(false);
        ow_KernelState::instance().setUserAdministration(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
    view.setEditable(0);
    EXPECT_EQ(popupKeys(tank).back(), "-MENU_TREEVIEW") << "without structure entries the tree label follows editable";
}

TEST_F(TreeMenusTest, TheDeleteEntryTakesTheTypesTextAndATransientObjectHasNone)
{
    // The language text is data: only its first "%s" takes the type's
    // text, nothing else in it is read as a format.
    wintest::writeBytes(dir.file("delete.lng"), "TEXT_DELETE=%d%n Delete %s and %s 100%%\nZEL-PIPE=Pipe\n");
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("delete.lng").c_str())));
    EXPECT_EQ(zel_TreeView::deleteEntryLabel(pipe).wstr(), L"%d%n Delete Pipe and %s 100%");
    VPopupMenu menu;
    view.fillPopupMenu(&menu, pipe);
    ASSERT_GT(menu.count(), 0u);
    EXPECT_EQ(menu.itemAt(0)->label(), L"%d%n Delete Pipe and %s 100%");

    zel_WorldObject transient;
    transient.setType("ZEL-PIPE");
    EXPECT_TRUE(zel_TreeView::deleteEntryLabel(&transient).isEmpty());
    EXPECT_TRUE(zel_TreeView::deleteEntryLabel(nullptr).isEmpty());
    zel_LangInterface::clear();
    EXPECT_EQ(popupKeys(&transient)[0], "MENU_CUT") << "no delete entry";
}

// ===== greyed entries refuse their commands =============================================================

TEST_F(TreeMenusTest, AGreyedEntryRefusesItsCommand)
{
    set(project, "P_automerge", L"{mark}");
    set(tank, "P_automerge", L"{mark}");
    const auto automerge = [&](zel_PropertyObject* object) { return object->getPropertyValue(L"P_automerge").wstr(); };
    const auto chooseRemoveAutomerge = [&] { return chooseExtra(project, L"MENU_REMOVE_AUTOMERGE"); };

    asUser({}, L"31", {});
    EXPECT_FALSE(chooseRemoveAutomerge()) << "no right to reset the merge marks";
    EXPECT_EQ(automerge(project), L"{mark}") << "refused";

    asUser({"RESETAUTOMERGE"}, L"31", {});
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_FALSE(chooseRemoveAutomerge()) << "a read-only session";
    EXPECT_EQ(automerge(tank), L"{mark}");
    ow_KernelState::instance().setReadOnly(false);

    EXPECT_TRUE(chooseRemoveAutomerge());
    EXPECT_EQ(automerge(project), L"");
    EXPECT_EQ(automerge(tank), L"") << "the project's objects too";
}

TEST_F(TreeMenusTest, AnEntryGreyedWhenBuiltStaysRefusedAndOneAllowedThenIsAskedAgain)
{
    // The rule is asked again when the entry is chosen: the rights of that
    // moment count, not those the menu was built with.
    set(project, "P_automerge", L"{mark}");
    VPopupMenu bar;
    VPopupMenu submenu;
    zel_TreeView::fillExtraMenu(&view, &bar, &submenu, project, true, nullptr);
    VMenuItem* item = entry(submenu, L"MENU_REMOVE_AUTOMERGE");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    asUser({}, L"31", {});
    item->choose();
    EXPECT_EQ(project->getPropertyValue(L"P_automerge").wstr(), L"{mark}");
}

TEST_F(TreeMenusTest, ResetCopyFlagReachesTheObjectsBelowAndNotInAReadOnlySession)
{
    zel_WorldObject* part = named(world("ZEL-PIPE"), L"part");
    hold(tank, part);
    hold(part, tank);  // a circle of links ends
    zel_WorldObject* bare = named(world("ZEL-PIPE"), L"bare");
    hold(tank, bare);
    set(tank, "COPYFLAG", L"1");
    set(part, "COPYFLAG", L"1");
    set(pipe, "COPYFLAG", L"1");
    const auto chooseResetCopyFlag = [&] { EXPECT_TRUE(chooseExtra(tank, L"MENU_RESETCOPYFLAG")); };
    ow_KernelState::instance().setReadOnly(true);
    chooseResetCopyFlag();
    EXPECT_EQ(tank->getPropertyValue(L"COPYFLAG").wstr(), L"1") << "the command tests the session itself";
    ow_KernelState::instance().setReadOnly(false);
    chooseResetCopyFlag();
    EXPECT_EQ(tank->getPropertyValue(L"COPYFLAG").wstr(), L"0");
    EXPECT_EQ(part->getPropertyValue(L"COPYFLAG").wstr(), L"0");
    EXPECT_EQ(pipe->getPropertyValue(L"COPYFLAG").wstr(), L"1") << "not below";
    EXPECT_EQ(bare->getPropertyValue(L"COPYFLAG").wstr(), L"") << "an object without the flag is left alone";
}

TEST_F(TreeMenusTest, TheMenuDescriptionFilesReshapeThePopupMenu)
{
    std::filesystem::create_directories(dir.file("cfg"));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
    wintest::writeBytes(dir.file("cfg/tree.mnu"), "Default;ZEL-TANK;HIDE;MENU_CUT;TEXT_DELETE;MENU_SEARCH\n");
    const Keys tankKeys = popupKeys(tank);
    for (const char* hidden : {"MENU_CUT", "TEXT_DELETE", "MENU_SEARCH"})
        EXPECT_EQ(std::find(tankKeys.begin(), tankKeys.end(), hidden), tankKeys.end()) << hidden;
    EXPECT_EQ(tankKeys[0], "MENU_COPY");
    const Keys pipeKeys = popupKeys(pipe);
    EXPECT_EQ(pipeKeys[0], "TEXT_DELETE") << "another type keeps its entries";
}

// The description files reshape the whole menu, the entries of the main
// view's popup builder included: in the tree's popup (sorted from its second
// entry) and in the table's (from its first).
TEST_F(TreeMenusTest, TheMenuDescriptionFilesReshapeTheObjectsOwnEntriesToo)
{
    std::filesystem::create_directories(dir.file("cfg"));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
    wintest::writeBytes(
        dir.file("cfg/tree.mnu"),
        "Default;ZEL-TANK;HIDE;MENU_SEARCHSAMEARTICLE\nDefault;ZEL-TANK;SORT;MENU_WORKFLOW;MENU_SEARCH\n");
    infotest::MainViewScope main;
    const auto has = [](const Keys& keys, const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    const Keys tree = popupKeys(tank);
    ASSERT_GE(tree.size(), 3u);
    EXPECT_FALSE(has(tree, "MENU_SEARCHSAMEARTICLE")) << "an entry of the builder hidden";
    EXPECT_EQ(tree[1], "MENU_WORKFLOW") << "an entry of the builder sorted";
    EXPECT_TRUE(has(popupKeys(pipe), "MENU_SEARCHSAMEARTICLE")) << "another type keeps it";

    zel_TableView* list = tableSelecting({tank}, {tank});
    VPopupMenu* menu = list->buildObjectMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    const Keys table = keys(*menu);
    EXPECT_FALSE(has(table, "MENU_SEARCHSAMEARTICLE"));
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0], "MENU_WORKFLOW");
}

TEST_F(TreeMenusTest, TheShownPropertiesEntriesRunAfterTheMenuWasBuilt)
{
    // The submenu's commands run when the user chooses them, long after
    // the build returned: they must not lean on anything the build made.
    std::filesystem::create_directories(dir.file("cfg"));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
    wintest::writeBytes(dir.file("cfg/piping.shp"), "");
    giu_activeShowPropertiesFile = vc_String();
    auto submenu = std::make_unique<VPopupMenu>();
    {
        VPopupMenu bar;
        zel_TreeView::fillExtraMenu(&view, &bar, submenu.get(), tank, true, nullptr);
    }
    VMenuItem* shown = entry(*submenu, L"MENU_SHOWPROPERTIES");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->submenu(), nullptr);
    VMenuItem* choose = entry(*shown->submenu(), L"MENU_SELECTSHOWPROPERTIES");
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(choose->submenu(), nullptr);
    ASSERT_EQ(choose->submenu()->count(), 1u);
    choose->submenu()->itemAt(0)->choose();
    EXPECT_TRUE(endsWith(giu_activeShowPropertiesFile.wstr(), L"piping.shp")) << "the chosen file is in use";
    giu_activeShowPropertiesFile = vc_String();
}

// ===== the right button ================================================================================

class RightButtonTest : public TreeMenusTest {
protected:
    void SetUp() override
    {
        TreeMenusTest::SetUp();
        const zel_UcTokenString definition(L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;Project;;", L";");
        tree = new zel_TreeView(VFrame{0, 0, 400, 600}, dialog.get(), project, &definition);
        tree->setSelectionHandler(dialog.get(), [this](VObject*) { ++selections; });
        tree->buildTree(1);
        ASSERT_NE(tree->treeControl(), nullptr);
        selections = 0;
    }
    void TearDown() override
    {
        zel_TreeView::setDragState(zel_TreeView::Idle);
        TreeMenusTest::TearDown();
    }
    // A point on the object's node; fails when the tree does not show it.
    std::pair<int, int> pointOf(zel_PropertyObject* object)
    {
        for (int y = 9; y < 600; y += 18)
            for (int x = 0; x < 400; x += 2) {
                std::uint32_t flags = 0;
                if (tree->treeControl()->objectAt(x, y, flags) == object)
                    return {x, y};
            }
        ADD_FAILURE() << "not shown";
        return {-1, -1};
    }
    // A press of the right button on the object's node, through the tree
    // control as the kit delivers it; the menu answered with the entry
    // (0: none chosen).
    int pressOn(zel_PropertyObject* object, int chosen = 0)
    {
        const auto [x, y] = pointOf(object);
        core.script().answer(chosen);
        return tree->treeControl()->rightButtonDown(x, y);
    }
    // The command number the next menu of the object gives its entry.
    int idOf(zel_PropertyObject* object, const wchar_t* key)
    {
        VPopupMenu menu;
        tree->fillPopupMenu(&menu, object);
        VMenuItem* item = entry(menu, key);
        return item != nullptr ? item->id() : -1;
    }

    zel_TreeView* tree = nullptr;  // a child of the dialog
    int selections = 0;
};

TEST_F(RightButtonTest, SelectsTheClickedObjectAndShowsItsMenu)
{
    EXPECT_EQ(pressOn(tank), 1);
    EXPECT_EQ(tree->treeControl()->selectedObject(), tank);
    EXPECT_EQ(selections, 1) << "the selection changed";
    ASSERT_NE(tree->popupMenu(), nullptr);
    VPopupMenu expected;
    tree->fillPopupMenu(&expected, tank);
    EXPECT_EQ(giu_menuDump(*tree->popupMenu()), giu_menuDump(expected));
    EXPECT_EQ(keys(*tree->popupMenu()).back(), "MENU_TREEVIEW");
    EXPECT_EQ(keys(*tree->popupMenu()).at(keys(*tree->popupMenu()).size() - 2), "MENU_ACTUAL")
        << "not in a project tree window";

    EXPECT_EQ(pressOn(tank), 1);
    EXPECT_EQ(selections, 1) << "the same object again: no selection change";
    EXPECT_EQ(pressOn(pipe), 1);
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(keys(*tree->popupMenu())[0], "TEXT_DELETE");
}

TEST_F(RightButtonTest, TheChosenEntryRuns)
{
    EXPECT_EQ(pressOn(tank, idOf(tank, L"MENU_ACTUAL")), 1);
    EXPECT_EQ(tree->treeControl()->selectedObject(), project) << "the tree was built anew from its root";
    EXPECT_TRUE(core.script().empty()) << "the menu took its answer";
}

TEST_F(RightButtonTest, InAProjectTreeWindowThePressTellsTheWindowAndOffersReload)
{
    int told = 0;
    tree->uponPopupMenu([&](zel_TreeView* view) {
        EXPECT_EQ(view, tree);
        ++told;
    });
    EXPECT_EQ(pressOn(tank), 1);
    EXPECT_EQ(told, 1);
    const Keys shown = keys(*tree->popupMenu());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "MENU_RELOAD"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "MENU_ACTUAL"), shown.end());
}

TEST_F(RightButtonTest, APressDuringADragOrDataModeOnlyEndsIt)
{
    for (zel_TreeView::DragState state : {zel_TreeView::Insert, zel_TreeView::CopyDrag, zel_TreeView::MoveDrag,
                                          zel_TreeView::DataFrom, zel_TreeView::DataTo}) {
        zel_TreeView::setDragState(state);
        const auto [x, y] = pointOf(tank);
        EXPECT_EQ(tree->treeControl()->rightButtonDown(x, y), 1) << state;
        EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Idle) << state;
        EXPECT_EQ(tree->popupMenu(), nullptr) << "no menu in state " << state;
        EXPECT_EQ(selections, 0);
    }
}

TEST_F(RightButtonTest, EmptySpaceGetsNoObjectMenu)
{
    core.script().answer(0);
    EXPECT_EQ(tree->treeControl()->rightButtonDown(200, 590), 1);
    ASSERT_NE(tree->popupMenu(), nullptr) << "the empty-space menu";
    EXPECT_EQ(tree->popupMenu()->itemLabelled(text(L"MENU_COPY")), nullptr);
    EXPECT_EQ(selections, 0);
}

// ===== whole menus ======================================================================================

TEST_F(TreeMenusTest, MenusPerObjectAndUser)
{
    auto* root = make<zel_RootProject>("RootProject", L"plant");
    zel_WorldObject* wire = named(world("ZEL-WIRE"), L"w1");
    hold(project, tank);
    const std::vector<NamedObject> objects{
        {"root project", root}, {"project", project}, {"pipe", pipe}, {"tank", tank}, {"wire", wire}};
    const std::vector<Login> users{
        {"administrator", [&] { asAdministrator(); }},
        {"user with a read-only pipe account",
         [&] {
             asUser({}, L"31", {{"ZEL-PIPE", L"3"}});
         }},
        {"administrator, read-only session", [&] { asReadOnlyAdministrator(); }},
    };
    expectGolden("../../../tree/tests/fixtures/menus/popup_menus.txt",
                 menusPerUser(users, objects, [&](zel_PropertyObject* object) { return popupDump(object); }));
    expectGolden("../../../tree/tests/fixtures/menus/extra_menus.txt",
                 menusPerUser(users, objects, [&](zel_PropertyObject* object) { return extraDump(object); }));
}

}  // namespace zel_TreeView_menus_test_cpp
