// The information dialog of a property object on the headless core: the OK
// protocol of the base, a deleted root object closing the dialog, the sort
// state kept per user, the order of the property groups and the rows of an
// article written into the article.

#include "world_object_test_world.h"

#include "sld_test_builder.h"

#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_Article.h"
#include "zel_Property.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_SldView.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace property_object_dialog_test_cpp {

// Counts the stores of the OK protocol.
class CountingInfo : public zel_PersistentObjectInfo {
public:
    void storeValues() override
    {
        ++stores;
        zel_PersistentObjectInfo::storeValues();
    }
    int stores = 0;
};

class PropertyObjectDialogTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }
    static std::wstring userValue(const wchar_t* name)
    {
        return vc_Environment::getRegUserVar(vc_String(), name).wstr();
    }
    // The row of the property of that name; null when none.
    static zel_TableLine* rowOf(zel_PropertyObjectInfo& info, const char* name)
    {
        for (std::uint32_t i = 0; i < info.tableLines().count(); ++i) {
            auto* line = static_cast<zel_TableLine*>(info.tableLines().at(i));
            zel_Property* helpName = line->getProperty(zel_UcString("P_helpname"));
            if (helpName != nullptr && std::wstring(helpName->value().asWChar()) == vc_String(name).wstr())
                return line;
        }
        return nullptr;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(PropertyObjectDialogTest, EveryOkStoresOnceAndTheBaseBuildsNoSelectionMenu)
{
    CountingInfo info;
    info.okPressed();
    EXPECT_EQ(info.stores, 1);
    EXPECT_EQ(info.wasAccepted(), 1);
    info.okPressed();
    EXPECT_EQ(info.stores, 2) << "a second press after an accepted run stores again, once";

    VPopupMenu menu;
    vc_Collection<zel_PropertyObject> selection;
    selection.append(object("ZEL-PUMP"));
    info.showSelectionPopupMenu(0, 0, &menu, 0, selection);
    EXPECT_EQ(menu.count(), 0u);
    EXPECT_FALSE(info.popupHasSelection()) << "a dialog has no popup utility";
    VMenu* made = info.showPopupMenu(0, 0, nullptr, 0);
    EXPECT_NE(made, nullptr) << "without a menu the base makes one";
}

TEST_F(PropertyObjectDialogTest, DeletingTheRootObjectClosesTheDialogAndWritesNothingBack)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"P-1"));
    zel_PropertyObjectInfo info;
    bool opened = false;
    ui::Core::instance().script().then([&] {
        opened = info.loadedDialog() != nullptr && info.rootObject() == pump;
        info.findControl(L"name")->setText(L"edited");
        vc_Collection<vc_LinkAction> links;
        vc_Collection<vc_ChangeAction> changes;
        vc_Collection<vc_Action> created;
        vc_Collection<vc_DeleteAction> deletes;
        vc_DeleteAction gone(pump);
        deletes.append(&gone);
        EXPECT_TRUE(zel_PropertyObjectInfo::notifyObjectsChanged(&info, links, changes, created, deletes));
    });
    EXPECT_EQ(info.open(pump), nullptr) << "the dialog ends without an object";
    EXPECT_TRUE(opened);
    EXPECT_EQ(info.wasCancelled(), 1);
    EXPECT_EQ(info.currentObject(), nullptr);
    EXPECT_EQ(std::wstring(pump->name().asWChar()), L"P-1") << "nothing is stored into a deleted object";

    zel_PropertyObjectInfo none;
    EXPECT_EQ(none.open(nullptr), nullptr);
    EXPECT_EQ(none.loadedDialog(), nullptr);
}

// A default object (state 0) is the pattern of new objects: without the
// right to create objects its dialog refuses OK, and neither the Enter key
// nor F5 stores what the user typed. Other objects and other users store.
struct RightCase {
    const char* name;
    int state;
    bool mayCreate;
    bool stores;
};

class PropertyObjectDialogRightTest : public PropertyObjectDialogTest,
                                      public ::testing::WithParamInterface<RightCase> {};

TEST_P(PropertyObjectDialogRightTest, OkNeedsTheCreateRightOnADefaultObject)
{
    const RightCase& c = GetParam();
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"P-1"));
    pump->setObjectState(c.state);
    if (!c.mayCreate)
        ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    bool okEnabled = !c.stores;
    bool typed = false;
    std::wstring afterF5;
    core.script()
        .then([&] {
            okEnabled = info.okButton()->isEnabled();
            typed = core.type(info.findControl(L"name")->handle(), L"P-2");
            core.pressKey(info.findControl(L"name")->handle(), 116);
            afterF5 = pump->name().asWChar();
            core.pressEnter(info.handle());
        })
        .then([&] { core.click(info.cancelButton()->handle()); });
    info.open(pump);
    EXPECT_TRUE(typed);
    EXPECT_EQ(okEnabled, c.stores);
    EXPECT_EQ(info.isStoreRefused(), !c.stores);
    EXPECT_EQ(afterF5, c.stores ? L"P-2" : L"P-1") << "F5 stores first";
    EXPECT_EQ(info.wasAccepted(), c.stores ? 1 : 0) << "Enter is OK";
    EXPECT_EQ(std::wstring(pump->name().asWChar()), c.stores ? L"P-2" : L"P-1");
}

INSTANTIATE_TEST_SUITE_P(Rights, PropertyObjectDialogRightTest,
                         ::testing::Values(RightCase{"defaultObjectWithoutRight", 0, false, false},
                                           RightCase{"defaultObjectWithRight", 0, true, true},
                                           RightCase{"projectObjectWithoutRight", 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The object's switches ("noarticle", "canlink", "nographic") may be
// changed on a plant object ("canlink" only when something holds it as a
// component); on a CAD-side graphic object none of them.
TEST_F(PropertyObjectDialogTest, TheSwitchesAreOffForACadSideGraphic)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* held = object("ZEL-VALV");
    pump->addSubObject(held, ow_LinkKind::COMPOSITE);
    auto* graphic = makeIn<zel_XObjectGraphic>(project());
    pump->addObjectGraphic(graphic);
    const struct {
        const char* what;
        zel_PropertyObject* shown;
        std::vector<bool> enabled;  // noarticle, canlink, nographic
    } cases[] = {
        {"a plant object nothing holds", pump, {true, false, true}},
        {"a component", held, {true, true, true}},
        {"a CAD-side graphic", graphic, {false, false, false}},
    };
    ui::Core& core = ui::Core::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_PropertyObjectInfo info;
        std::vector<bool> enabled;
        core.script().then([&] {
            for (const wchar_t* name : {L"noarticle", L"canlink", L"nographic"})
                enabled.push_back(info.findControl(name) != nullptr && info.findControl(name)->isEnabled());
            core.click(info.cancelButton()->handle());
        });
        info.open(c.shown);
        EXPECT_EQ(enabled, c.enabled);
    }
}

// Going from object to object in the dialog, the highlight button follows
// whether the object shows in a drawing: an object with graphics or a
// CAD-side graphic does, a plain property object does not.
TEST_F(PropertyObjectDialogTest, TheHighlightButtonFollowsTheObjectShown)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    auto* graphic = makeIn<zel_XObjectGraphic>(project());
    pump->addObjectGraphic(graphic);
    zel_PropertyObject* note = newObject(project(), "ZEL-NOTE");
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    std::vector<std::pair<std::string, bool>> seen;
    core.script().then([&] {
        const auto look = [&](const char* what) {
            VWindow* button = info.findControl(L"highlightobjects");
            seen.emplace_back(what, button != nullptr && button->isEnabled());
        };
        look("the pump");
        info.setObject(graphic);
        look("its CAD-side graphic");
        info.setObject(note);
        look("a plain object");
        info.setObject(pump);
        look("the pump again");
        core.click(info.cancelButton()->handle());
    });
    info.open(pump);
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<std::string, bool>>{
            {"the pump", true}, {"its CAD-side graphic", true}, {"a plain object", false}, {"the pump again", true}}));
}

// The diagram program (host kind 1) has the dialog refresh itself first:
// the dialog sends itself F5 once its run has begun, before the user does
// anything; with another host, or none, no key comes.
class F5CountingInfo : public zel_PropertyObjectInfo {
public:
    int keyPress(int key) override
    {
        if (key == 116)
            ++refreshes;
        return zel_PropertyObjectInfo::keyPress(key);
    }
    int refreshes = 0;
};

class KindedHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

TEST_F(PropertyObjectDialogTest, UnderTheDiagramProgramTheDialogRefreshesFirst)
{
    const struct {
        const char* what;
        bool host;
        int kind;
        int refreshes;
    } cases[] = {
        {"no CAD host", false, 0, 0},
        {"the CAD program", true, 0, 0},
        {"the diagram program", true, 1, 1},
    };
    zel_WorldObject* pump = object("ZEL-PUMP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KindedHost host;
        host.setHostKind(c.kind);
        ow_UtilityContext::instance().setCadApplication(c.host ? &host : nullptr);
        ui::Core& core = ui::Core::instance();
        F5CountingInfo info;
        int beforeTheUser = -1;
        core.script().then([&] { beforeTheUser = info.refreshes; }).then([&] {
            core.click(info.cancelButton()->handle());
        });
        info.open(pump);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        EXPECT_EQ(beforeTheUser, c.refreshes);
        EXPECT_EQ(info.refreshes, c.refreshes) << "one refresh, not one per step";
    }
}

// The dialog never becomes smaller than the layout it was set up with; the
// first resize fills the table again, keeping the user's edit, and later
// resizes keep the rows as they are.
TEST_F(PropertyObjectDialogTest, TheDialogKeepsItsSizeAndTheFirstResizeRefills)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"T1"), false);
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    VFrame setUp{};
    VFrame shrunk{};
    VFrame grown{};
    bool filledBefore = true;
    bool refilled = false;
    bool keptRows = false;
    core.script().then([&] {
        setUp = info.frame();
        filledBefore = info.isTableFilled();
        zel_TableLine* row = rowOf(info, "PUMP_TAG");
        ASSERT_NE(row, nullptr);
        zel_Property edited("P_value", L"T2", nullptr);
        row->setProperty(&edited, false);
        core.setClientSize(info.handle(), ui::Size{setUp.width / 2, setUp.height / 2});
        shrunk = info.frame();
        zel_TableLine* again = rowOf(info, "PUMP_TAG");
        refilled = again != nullptr && again != row && info.isTableFilled();
        const auto [w, h] = info.clientSize();
        core.setClientSize(info.handle(), ui::Size{w + 40, h + 30});
        grown = info.frame();
        keptRows = rowOf(info, "PUMP_TAG") == again;
        core.click(info.cancelButton()->handle());
    });
    info.open(pump);
    EXPECT_EQ(info.minimumSize(), std::make_pair(setUp.width, setUp.height));
    EXPECT_FALSE(filledBefore);
    EXPECT_EQ(shrunk.width, setUp.width) << "not narrower than the layout";
    EXPECT_EQ(shrunk.height, setUp.height) << "not lower than the layout";
    EXPECT_TRUE(refilled) << "the first resize fills the table";
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_TAG"), vc_String(L"T2")) << "the edit made before is not lost";
    EXPECT_EQ(grown.width, setUp.width + 40);
    EXPECT_EQ(grown.height, setUp.height + 30);
    EXPECT_TRUE(keptRows) << "a later resize keeps the rows";

    zel_PropertyObjectInfo unset;
    EXPECT_EQ(unset.minimumSize(), std::make_pair(100, 100));
}

// The table of one object's properties edits in place and offers no filter
// line above its columns.
TEST_F(PropertyObjectDialogTest, ThePropertyTableHasNoFilterLine)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"T1"), false);
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    std::size_t filters = 99;
    bool editing = false;
    core.script().then([&] {
        zel_TableView* view = info.tableView();
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->rowCount(), 0);
        filters = view->filterButtons().size();
        editing = (view->flags() & 2) != 0;
        core.click(info.cancelButton()->handle());
    });
    info.open(pump);
    EXPECT_EQ(filters, 0u);
    EXPECT_TRUE(editing) << "the cells edit in place";
}

TEST_F(PropertyObjectDialogTest, TheSortStateIsKeptPerUserAcrossDialogs)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo first;
    core.script().then([&] {
        ASSERT_NE(first.tableView(), nullptr);
        first.tableView()->sortDescending(0);
        core.click(first.okButton()->handle());
    });
    EXPECT_EQ(first.open(pump), pump);
    EXPECT_EQ(userValue(L"DLG_EDITTBLSORT"), L"2;0");

    zel_PropertyObjectInfo second;
    int column0 = -1;
    bool ascending = true;
    core.script().then([&] {
        column0 = second.tableView()->tableModel()->sortPosition(0);
        ascending = second.tableView()->tableModel()->isSortAscending(0);
        core.click(second.cancelButton()->handle());
    });
    second.open(pump);
    EXPECT_EQ(second.sortState(0), 2);
    EXPECT_NE(column0, -1) << "the next dialog sorts the name column";
    EXPECT_FALSE(ascending);
    EXPECT_EQ(userValue(L"DLG_EDITTBLSORT"), L"2;0") << "cancel keeps the state too";
}

TEST_F(PropertyObjectDialogTest, GroupsFollowTheirTextsAndSharedNamesFold)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    const struct {
        const char* property;
        const char* group;
    } props[] = {
        {"PUMP_HEAD", "PGR_ZETA"}, {"PUMP_FLOW", "PGR_ALPHA"}, {"PUMP_SPEED", "PGR_MID"}, {"PUMP_POWER", "PGR_ALPHA"}};
    for (const auto& p : props) {
        format(p.property, p.group);
        pump->setPropertyText(vc_String(p.property), vc_String(L"1"), false);
    }
    zel_PropertyObjectInfo info;
    info.bindObject(pump);
    std::vector<std::unique_ptr<zel_PropertyGroup>> groups;
    info.groupProperties(groups);
    std::vector<std::string> names;
    for (const auto& g : groups) {
        const std::string name = g->name().copyAsUTF8();
        if (name == "PGR_ALPHA" || name == "PGR_MID" || name == "PGR_ZETA")
            names.push_back(name + "=" + g->properties().copyAsUTF8());
    }
    const std::vector<std::string> expected = {"PGR_ALPHA=PUMP_FLOW;PUMP_POWER", "PGR_MID=PUMP_SPEED",
                                               "PGR_ZETA=PUMP_HEAD"};
    // Either order of the two members of one group is one group.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(names[0] == expected[0] || names[0] == "PGR_ALPHA=PUMP_POWER;PUMP_FLOW") << names[0];
    EXPECT_EQ(names[1], expected[1]);
    EXPECT_EQ(names[2], expected[2]);
}

// Once one property names a sheet, the others join the general sheet, so
// that the table, which shows a sheet's properties, still shows them; with
// no property on a sheet there is no group at all.
TEST_F(PropertyObjectDialogTest, PropertiesOnNoSheetJoinTheGeneralOneOnceAnotherHasASheet)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"T1"), false);
    zel_PropertyObjectInfo info;
    info.bindObject(pump);
    std::vector<std::unique_ptr<zel_PropertyGroup>> groups;
    info.groupProperties(groups);
    EXPECT_TRUE(groups.empty()) << "no property names a sheet";

    format("PUMP_HEAD", "PGR_ZETA");
    pump->setPropertyText(vc_String(L"PUMP_HEAD"), vc_String(L"4"), false);
    groups.clear();
    info.groupProperties(groups);
    std::map<std::string, std::string> members;
    for (const auto& g : groups)
        members[g->name().copyAsUTF8()] = ";" + g->properties().copyAsUTF8() + ";";
    ASSERT_EQ(members.count("PGR_ZETA"), 1u);
    EXPECT_EQ(members["PGR_ZETA"], ";PUMP_HEAD;");
    ASSERT_EQ(members.count("PGR_GENERAL"), 1u) << "the properties on no sheet";
    EXPECT_NE(members["PGR_GENERAL"].find(";PUMP_TAG;"), std::string::npos) << members["PGR_GENERAL"];
    EXPECT_NE(members["PGR_GENERAL"].find(";P_name;"), std::string::npos) << members["PGR_GENERAL"];
    EXPECT_EQ(members["PGR_GENERAL"].find(";PUMP_HEAD;"), std::string::npos) << "a property stays on its own sheet";

    // A property of the general sheet itself comes first there.
    format("PUMP_FLOW", "PGR_GENERAL");
    pump->setPropertyText(vc_String(L"PUMP_FLOW"), vc_String(L"9"), false);
    groups.clear();
    info.groupProperties(groups);
    int general = 0;
    for (const auto& g : groups)
        if (g->name().copyAsUTF8() == "PGR_GENERAL") {
            ++general;
            EXPECT_EQ(g->properties().word(0).copyAsUTF8(), "PUMP_FLOW");
            EXPECT_TRUE(g->properties().hasWord(vc_String(L"PUMP_TAG")));
        }
    EXPECT_EQ(general, 1) << "one general sheet";
}

// A property group the user's role may not read (a group account with no
// read right) is no sheet of the dialog, and a property whose own group it
// is has no row, also on another sheet it belongs to; without the account
// both come back.
TEST_F(PropertyObjectDialogTest, AGroupTheRoleMayNotReadHasNoSheetAndItsPropertiesNoRows)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    format("PUMP_FLOW", "PGR_ALPHA");
    // Its own group is the first of its sheets.
    format("PUMP_HEAD", "PGR_ZETA:1;PGR_ALPHA");
    pump->setPropertyText(vc_String(L"PUMP_FLOW"), vc_String(L"9"), false);
    pump->setPropertyText(vc_String(L"PUMP_HEAD"), vc_String(L"4"), false);
    zel_WorldObject* accounts = object("VCS-ACON");
    zel_WorldObject* closed = object("VCS-GACC");
    closed->setPropertyText(vc_String(L"GACCOUNT"), vc_String(L"0"), false);
    closed->setPropertyText(vc_String(L"PROPERTYGROUP"), vc_String(L"PGR_ZETA"), false);
    accounts->addSubObject(closed, ow_LinkKind::STRUCTURE);
    ow_UserManager& users = *ow_UserManager::instance();
    users.loadGroupAccounts(accounts);
    ASSERT_EQ(users.groupAccounts().size(), 1u);

    struct Seen {
        std::vector<std::string> sheets;
        bool flowRow = false;
        bool headRow = false;
    };
    const auto look = [&] {
        Seen seen;
        zel_PropertyObjectInfo grouping;
        grouping.bindObject(pump);
        std::vector<std::unique_ptr<zel_PropertyGroup>> groups;
        grouping.groupProperties(groups);
        for (const auto& g : groups)
            seen.sheets.push_back(g->name().copyAsUTF8());
        ui::Core& core = ui::Core::instance();
        zel_PropertyObjectInfo info;
        core.script().then([&] {
            seen.flowRow = rowOf(info, "PUMP_FLOW") != nullptr;
            seen.headRow = rowOf(info, "PUMP_HEAD") != nullptr;
            core.click(info.cancelButton()->handle());
        });
        info.open(pump);
        return seen;
    };
    const auto has = [](const std::vector<std::string>& sheets, const char* name) {
        return std::find(sheets.begin(), sheets.end(), name) != sheets.end();
    };
    const Seen closedSeen = look();
    users.resetAccounts();
    const Seen openSeen = look();

    EXPECT_FALSE(has(closedSeen.sheets, "PGR_ZETA"));
    EXPECT_TRUE(has(closedSeen.sheets, "PGR_ALPHA"));
    EXPECT_TRUE(closedSeen.flowRow);
    EXPECT_FALSE(closedSeen.headRow) << "its own group may not be read";
    EXPECT_TRUE(has(openSeen.sheets, "PGR_ZETA"));
    EXPECT_TRUE(openSeen.flowRow);
    EXPECT_TRUE(openSeen.headRow);
}

// The button beside the type's slide opens the slide view's enlarged
// window on the same file, and the dialog is back when it closes.
TEST_F(PropertyObjectDialogTest, TheZoomButtonShowsTheTypesSlideEnlarged)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    std::wstring small;
    std::wstring enlarged;
    bool zoomOpened = false;
    core.script()
        .then([&] {
            auto* view = kit_cast<zel_SldView>(info.findControl(L"sldView"));
            auto* button = info.findControl(L"zoomsld");
            ASSERT_NE(view, nullptr);
            ASSERT_NE(button, nullptr);
            small = view->fileName().asWChar();
            // The type has no slide of its own: the general one is shown, written here.
            const std::filesystem::path file(win::ToNativePath(small));
            std::filesystem::create_directories(file.parent_path());
            sldtest::house(sldtest::Layout::LittleEndian).writeTo(file.string());
            core.click(button->handle());
        })
        .then([&] {
            auto* zoom = kit_cast<zel_InfoObject>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(zoom, nullptr);
            ASSERT_NE(zoom, &info);
            zoomOpened = true;
            if (auto* large = kit_cast<zel_SldView>(zoom->findControl(L"sldview")))
                enlarged = large->fileName().asWChar();
        })
        .close()
        .then([&] { core.click(info.cancelButton()->handle()); });
    info.open(pump);
    EXPECT_TRUE(zoomOpened);
    EXPECT_FALSE(small.empty());
    EXPECT_EQ(enlarged, small);
    EXPECT_TRUE(core.script().empty());
}

// The article lies in the plant object's own database, where the object's
// link to it leads, so the plant object answers the article's values.
TEST_F(PropertyObjectDialogTest, AnArticleRowIsWrittenIntoTheArticle)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"T1"), false);
    auto* article = makeIn<ow_Article>(project(), zel_UcString(L"A-1"), zel_String("ZEL-PUMP"));
    article->setPropertyText(vc_String(L"ART_WEIGHT"), vc_String(L"5"), false);
    ow_ArticleManager* manager = pump->getArticleManager();
    ASSERT_NE(manager, nullptr);
    manager->insertArticle(article);
    pump->setArticle(zel_Article(article, manager), false);
    ASSERT_TRUE(pump->hasArticle());
    ASSERT_EQ(pump->getPropertyValue(L"ART_WEIGHT"), vc_String(L"5"))
        << "the plant object answers its article's values";

    zel_PropertyObjectInfo info;
    info.loadDialog(L"igendlgc.vrf", L"ZElObject");
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.setUpControls(pump);
    zel_TableLine* articleRow = rowOf(info, "ART_WEIGHT");
    zel_TableLine* ownRow = rowOf(info, "PUMP_TAG");
    ASSERT_NE(articleRow, nullptr);
    ASSERT_NE(ownRow, nullptr);
    zel_Property edited("P_value", L"7", nullptr);
    articleRow->setProperty(&edited, false);
    zel_Property tag("P_value", L"T2", nullptr);
    ownRow->setProperty(&tag, false);
    info.writeBackTable();
    EXPECT_EQ(article->getPropertyValue(L"ART_WEIGHT"), vc_String(L"7"));
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_TAG"), vc_String(L"T2"));
    EXPECT_FALSE(articleRow->isChanged()) << "a written row is not written again";
}

// The button beside the tree button writes the property lines shown to a
// CSV file and hands it to the viewer.
TEST_F(PropertyObjectDialogTest, TheCsvButtonWritesThePropertyLines)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"P-101"));
    wintest::TempDir temp;
    wintest::ScopedEnv tempPath("TEMP_PATH", temp.path());
    wintest::ScopedEnv viewer("CSV_VIEWER", "true");
    ui::Core& core = ui::Core::instance();
    zel_PropertyObjectInfo info;
    bool clicked = false;
    core.script()
        .then([&] {
            auto* button = info.findControl(L"exporttocsv");
            ASSERT_NE(button, nullptr);
            core.click(button->handle());
            clicked = true;
        })
        .then([&] { core.click(info.cancelButton()->handle()); });
    info.open(pump);
    ASSERT_TRUE(clicked);
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        if (entry.path().extension() == ".csv")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("P-101"), std::string::npos) << bytes;
}

}  // namespace property_object_dialog_test_cpp
