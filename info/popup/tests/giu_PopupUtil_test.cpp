// The popup builder on real objects: the menus of every object kind for
// several users against golden text, the object and source kinds, which
// information object adds entries, selections, the add-object submenu, the
// visibility entries and the CAD entries with a scripted CAD host.

#include "popup_test_world.h"

#include "SimulatedCadHost.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_TableLine.h"
#include "zel_WorldObjectInfo.h"
#include "zel_XCadEvent.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace giu_PopupUtil_test_cpp {

using popuptest::expectGolden;

// The CAD host as a script: its kind and release.
struct ScriptedCadHost : zel_XCadEvent {
    double version = 19.0;
    double mapLength(double length) override { return length; }
    double hostRelease() override { return version; }
};

// The drawing commands the highlight entry runs, and what the user is told.
struct ShowingCommands : VirtualCmdSystem {
    ShowingCommands() : m_previous(ow_GlobalContext::instance().cmdSystem())
    {
        ow_GlobalContext::instance().setCmdSystem(this);
    }
    ~ShowingCommands() override { ow_GlobalContext::instance().setCmdSystem(m_previous); }
    ShowingCommands(const ShowingCommands&) = delete;
    ShowingCommands& operator=(const ShowingCommands&) = delete;
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool) override
    {
        if (view == DrawingView::Highlight)
            highlighted.push_back(object);
        return 1;
    }
    std::vector<zel_PropertyObject*> highlighted;

private:
    VirtualCmdSystem* m_previous;
};

struct ToldMessages : zel_ErrorManager {
    ToldMessages() : m_previous(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~ToldMessages() override { ow_GlobalContext::instance().setErrorManager(m_previous); }
    ToldMessages(const ToldMessages&) = delete;
    ToldMessages& operator=(const ToldMessages&) = delete;
    void showMessage(const wchar_t* text) override { told.emplace_back(text); }
    std::vector<std::wstring> told;

private:
    zel_ErrorManager* m_previous;
};

class PopupBuilderTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        view = std::make_unique<infotest::MainViewScope>();
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setAppMode(0);
        ow_UtilityContext::instance().entryCollection()->clear();
        view.reset();
        PopupWorld::TearDown();
    }
    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    std::unique_ptr<zel_TableLine> propertyLine()
    {
        auto line = std::make_unique<zel_TableLine>(zel_UcString(L"line"));
        line->setPropertyText(vc_String(L"P_helpname"), vc_String(L"DIAMETER"), false);
        line->setPropertyText(vc_String(L"P_helptype"), vc_String(L"ZEL-PIPE"), false);
        line->setPropertyText(vc_String(L"DIAMETER"), vc_String(L"50"), false);
        return line;
    }
    std::vector<std::string> lines(const std::string& dump)
    {
        std::vector<std::string> result;
        std::stringstream in(dump);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    std::unique_ptr<infotest::MainViewScope> view;
};

TEST_F(PopupBuilderTest, MenusPerObjectKindAndUser)
{
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* tank = world("ZEL-TANK");
    zel_WorldObject* sheet = world("VCS-SPCE");
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    auto* pool = new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    std::unique_ptr<zel_TableLine> line = propertyLine();
    ow_DbNetwork* domain = entry("VCS-DOM", L"plant", nullptr);
    ow_DbNetwork* host = entry("VCS-NODE", vc_String(this->host().c_str()).wstr().c_str(), domain);
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj", host);
    wintest::ScopedEnv tankExport("TANKEXPORT", "ON");

    const std::vector<NamedObject> objects{
        {"root project", root},   {"project", project},       {"pipe", pipe},
        {"tank", tank},           {"property sheet", sheet},  {"waste basket", basket},
        {"delete pool", pool},    {"drawing", drawing},       {"property line", line.get()},
        {"empty space", nullptr}, {"network domain", domain}, {"network database", database},
    };
    const std::vector<Login> users{
        {"administrator", [&] { asAdministrator(); }},
        {"user with a read-only pipe account",
         [&] {
             asUser({}, L"31", {{"ZEL-PIPE", L"3"}});
         }},
        {"user who may change formats and visibility",
         [&] {
             asUser({"CHANGE_FORMAT", "SETVISIBILITY"}, L"1", {{"ZEL-PIPE", L"31"}});
         }},
        {"administrator, read-only session", [&] { asReadOnlyAdministrator(); }},
    };
    const std::string text = menusPerUser(users, objects, [&](zel_PropertyObject* object) { return popup(object); });
    expectGolden("menus.txt", text);
}

// A window of the kit class the table view's context-menu stand-in has.
class CDummyContextMenu : public VWindow {
    V_CLASS(CDummyContextMenu)
public:
    CDummyContextMenu() = default;
};
V_CLASS_DEFINE(CDummyContextMenu, VWindow)

TEST_F(PopupBuilderTest, ObjectAndSourceKinds)
{
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    auto* pool = new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    auto* plain = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject;
    ow_DbNetwork* domain = entry("VCS-DOM", L"plant", nullptr);
    std::unique_ptr<zel_TableLine> line = propertyLine();
    zel_TableLine bareLine(zel_UcString(L"bare"));

    const struct {
        const char* what;
        zel_PropertyObject* object;
        uint32_t kind;
    } cases[] = {
        {"network entry (a plant object by class)", domain, giu_PopupUtil::NetworkEntry},
        {"waste basket", basket, giu_PopupUtil::WasteBasket},
        {"delete pool", pool, giu_PopupUtil::DeletePool},
        {"root project (a plant object by class)", root, giu_PopupUtil::RootProject},
        {"project", project, giu_PopupUtil::Project},
        {"drawing", drawing, giu_PopupUtil::CadDrawing},
        {"plant object", world("ZEL-PIPE"), giu_PopupUtil::WorldObject},
        {"property line", line.get(), giu_PopupUtil::PropertyLine},
        {"table line without a property name", &bareLine, giu_PopupUtil::Other},
        {"other property object", plain, giu_PopupUtil::Other},
        {"no object", nullptr, giu_PopupUtil::Other},
    };
    for (const auto& c : cases) {
        util.setObject(c.object);
        EXPECT_EQ(util.getObjectKind(), c.kind) << c.what;
        EXPECT_EQ(util.currentObject(), c.object) << c.what;
    }

    // An object of no kind gets no sections and no information object's
    // entries.
    EXPECT_EQ(popup(plain), "");
    zel_InfoObject* plainInfo = util.infoObject();
    ASSERT_NE(plainInfo, nullptr);
    EXPECT_EQ(typeid(*plainInfo), typeid(zel_InfoObject));

    CDummyContextMenu dummy;
    VPopupMenu menu;
    util.fillPopupMenu(&dummy, 0, 0, &menu, project);
    EXPECT_EQ(util.getSourceKind(), giu_PopupUtil::TableView);
    EXPECT_EQ(util.infoState(), 1);
    // A window of no known kind is neither a tree nor a table, whatever the
    // popup before came from.
    VPopupMenu second;
    util.fillPopupMenu(window.get(), 0, 0, &second, nullptr);
    EXPECT_EQ(util.getSourceKind(), giu_PopupUtil::NoWindow);
    EXPECT_EQ(util.infoState(), 0);
    util.setWindow(nullptr);
    EXPECT_EQ(util.getSourceKind(), giu_PopupUtil::NoWindow);
    // Without a window nothing is built.
    VPopupMenu none;
    util.fillPopupMenu(nullptr, 0, 0, &none, project);
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(PopupBuilderTest, OnlyTheInformationObjectOfTheSameBuildAddsEntries)
{
    zel_WorldObject* user = world("VCS-USER");
    auto* basket = new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
    const std::string userMenu = popup(user);
    ASSERT_NE(dynamic_cast<zel_WorldObjectInfo*>(util.infoObject()), nullptr);
    EXPECT_EQ(userMenu,
              "TEXT_EDIT\nMENU_CHGPWD\nMENU_COPYUSER\nMENU_COPYUSER_CATALOG\nMENU_SETVISIBILITY\nMENU_SETACCESS\n");
    EXPECT_EQ(
        popup(basket),
        "TEXT_EDIT\nMENU_EMPTY_TRASH\nMENU_WORKFLOW\n  MENU_CHECK_REV\n  MENU_CHECK_STAT\nMENU_SETVISIBILITY\nMENU_SETACCESS\n");
}

TEST_F(PopupBuilderTest, ASelectionTakesItsKindFromTheFirstObject)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* valve = world("ZEL-VALV");
    vc_Collection<zel_PropertyObject> selection;
    selection.append(pipe);
    selection.append(valve);
    VPopupMenu menu;
    util.fillPopupMenuList(window.get(), 0, 0, &menu, selection, true);
    EXPECT_EQ(util.getObjectKind(), giu_PopupUtil::WorldObject);
    EXPECT_EQ(util.currentObject(), pipe);
    EXPECT_TRUE(util.isSeveralObjects());
    auto* info = dynamic_cast<zel_WorldObjectInfo*>(util.infoObject());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->selectedObjects().count(), 2u);
    // A flagged selection is not edited as one object and gets no access list.
    // The plant object's own entries come first: the second object as a
    // parent to edit, files and defaults (no articles for several).
    EXPECT_EQ(giu_menuDump(menu), "MENU_EDITMAJOR\n  ZEL-VALV: \nMENU_SELECTFILE\nMENU_ADDTODEFAULT\n"
                                  "MENU_WORKFLOW\n  MENU_CHECK_REV\n  MENU_CHECK_STAT\nMENU_SETVISIBILITY\n");

    VPopupMenu single;
    util.fillPopupMenu(window.get(), 0, 0, &single, pipe);
    EXPECT_FALSE(util.isSeveralObjects());
    EXPECT_EQ(util.selection().count(), 0u);
    EXPECT_EQ(
        giu_menuDump(single),
        "TEXT_EDIT\nMENU_SELECTFILE\nMENU_ADDARTICLE\nMENU_REMOVEARTICLE\nMENU_ADDSPECSHEET\nMENU_SEARCHSAMEARTICLE\nMENU_ADDTODEFAULT\nMENU_WORKFLOW\n  MENU_CHECK_REV\n  MENU_CHECK_STAT\n"
        "MENU_SETVISIBILITY\nMENU_SETACCESS\n");
}

TEST_F(PopupBuilderTest, AddObjectSubmenuMatchesWholeTypeCodes)
{
    wintest::ScopedEnv mhlv("MHLV", "ON");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* tank = world("ZEL-TANK");
    const std::string texts = dbtest::readBytes(dir.file("info.lng")) +
                              "ZEL-VALV=Valve, manual\nZEL-FLAN=Flange\nZEL-TANK=Tank\nZEL-PUMP=Pump\n";
    dbtest::writeBytes(dir.file("info.lng"), texts);
    zel_LangInterface::clear();
    zel_LangInterface::loadFile(vc_String(dir.file("info.lng").c_str()));
    auto* objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(objects);
    objects->addAddRule(zel_TokenString("ZEL-PLIN,ZEL-PIPE;ZEL-VALV,Project,ZEL-FLAN,VCS-DGRP", ";"));
    // An owner code that only begins like the pipe's names another type.
    objects->addAddRule(zel_TokenString("ZEL-PIP;ZEL-TANK", ";"));
    objects->addAddRule(zel_TokenString("ZEL-PIPES;ZEL-PUMP", ";"));
    VPopupMenu menu;
    util.fillPopupMenu(window.get(), 0, 0, &menu, pipe);
    EXPECT_EQ(lines(giu_menuDump(menu)),
              (std::vector<std::string>{
                  "TEXT_EDIT", "MENU_ADD_OBJECT", "  Flange", "  Valve", "MENU_SELECTFILE", "MENU_ADDARTICLE",
                  "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE", "MENU_ADDTODEFAULT",
                  "MENU_WORKFLOW", "  MENU_CHECK_REV", "  MENU_CHECK_STAT", "MENU_SETVISIBILITY", "MENU_SETACCESS"}));
    ASSERT_EQ(util.addObjectEntries().size(), 2u);
    EXPECT_EQ(util.addObjectEntries()[1], vc_String(L"Valve, manual,ZEL-VALV"));
    EXPECT_EQ(menu.itemAt(1)->submenu()->itemAt(1)->itemData(), 1);
    EXPECT_EQ(menu.itemAt(1)->submenu()->itemAt(1)->help(), L"Valve");

    // A type that no rule names gets the submenu greyed.
    VPopupMenu tankMenu;
    util.fillPopupMenu(window.get(), 0, 0, &tankMenu, tank);
    EXPECT_EQ(lines(giu_menuDump(tankMenu))[1], "MENU_ADD_OBJECT (greyed)");
    // A session that has not registered its object manager yet takes the
    // definition database's, with the rules stored there.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    VPopupMenu registered;
    util.fillPopupMenu(window.get(), 0, 0, &registered, pipe);
    EXPECT_EQ(lines(giu_menuDump(registered))[1], "MENU_ADD_OBJECT");
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), objects);
    // Without any object manager the rules are not asked.
    delete objects;
    ASSERT_EQ(ow_GlobalContext::instance().objectManager(), nullptr);
    VPopupMenu withoutManager;
    util.fillPopupMenu(window.get(), 0, 0, &withoutManager, pipe);
    EXPECT_EQ(lines(giu_menuDump(withoutManager))[1], "MENU_ADD_OBJECT (greyed)");
}

TEST_F(PopupBuilderTest, VisibilityInProjectManagerMode)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    asUser({}, L"31", {});
    ow_KernelState::instance().setReadOnly(true);
    // A user who may not make default objects gets that entry greyed too.
    EXPECT_EQ(
        popup(pipe),
        "TEXT_EDIT\nMENU_ADDARTICLE (greyed)\nMENU_REMOVEARTICLE (greyed)\nMENU_ADDSPECSHEET (greyed)\n"
        "MENU_SEARCHSAMEARTICLE\nMENU_ADDTODEFAULT (greyed)\nMENU_SETVISIBILITY (greyed)\nMENU_SETACCESS (greyed)\n");
    giu_GuiContext::instance().setAppMode(1);
    EXPECT_EQ(popup(pipe), "TEXT_EDIT\nMENU_SETVISIBILITY\n");
}

TEST_F(PopupBuilderTest, TheHighlightTargetIsTheOneConnectedCrossReference)
{
    ScriptedCadHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    ShowingCommands commands;
    // Objects connect through connection points of the same name.
    const auto pointed = [&](const char* type) {
        zel_WorldObject* object = world(type);
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
        point->setName(zel_UcString(L"A"));
        object->addConnectionPoint(point);
        return object;
    };
    const auto highlightEntry = [&](VPopupMenu& menu, zel_PropertyObject* object) {
        util.fillPopupMenu(window.get(), 0, 0, &menu, object);
        return menu.itemLabelled(L"MENU_HIGHLIGHT_TARGET");
    };
    zel_WorldObject* reference = pointed("ZEL-CREF");
    // Without a target the entry is greyed and says why; choosing it anyway
    // reaches no CAD host call (its rule is asked again) and says why in a box.
    VPopupMenu alone;
    VMenuItem* greyed = highlightEntry(alone, reference);
    ASSERT_NE(greyed, nullptr);
    EXPECT_FALSE(greyed->isEnabled());
    const std::wstring why = zel_LangInterface::langStr(vc_String(L"MENUWHY_NOTARGET")).wstr();
    EXPECT_EQ(greyed->whyGreyed(), why);
    ui::Core& core = ui::Core::instance();
    const std::size_t boxes = core.messageBoxes().size();
    core.script().answer(1);
    greyed->choose();
    EXPECT_TRUE(commands.highlighted.empty());
    ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(core.messageBoxes().back().text, why);

    zel_WorldObject* target = pointed("ZEL-CREF");
    zel_WorldObject* valve = pointed("ZEL-VALV");
    reference->addSubObject(target, ow_LinkKind::CONNECTED);
    reference->addSubObject(valve, ow_LinkKind::CONNECTED);
    util.setObject(reference);
    ASSERT_EQ(util.findTargetObject(), target);

    VPopupMenu menu;
    VMenuItem* highlight = highlightEntry(menu, reference);
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->isEnabled());
    // Without graphics the target object itself is highlighted, by the
    // highlight command.
    highlight->choose();
    ASSERT_EQ(commands.highlighted.size(), 1u);
    EXPECT_EQ(commands.highlighted[0], target);

    // Two targets: none.
    zel_WorldObject* second = pointed("ZEL-CREF");
    reference->addSubObject(second, ow_LinkKind::CONNECTED);
    util.setObject(reference);
    EXPECT_EQ(util.findTargetObject(), nullptr);
}

TEST_F(PopupBuilderTest, CadEntriesFollowTheHost)
{
    ScriptedCadHost host;
    zel_GraphicKey threeD;
    threeD.setReality(0);
    zel_GraphicKey text;
    text.setReality(3);
    zel_WorldObject* reference = world("ZEL-CREF");
    CDummyContextMenu dummy;

    const struct {
        const char* what;
        bool attached;
        int kind;
        double version;
        bool with3d;
        VObject* source;
        std::vector<std::string> cad;
    } cases[] = {
        {"no host", false, 0, 19.0, true, window.get(), {}},
        {"version 18.0", true, 0, 18.0, true, window.get(), {}},
        {"another host kind", true, 1, 19.0, true, window.get(), {}},
        {"a 3D key active", true, 0, 18.5, true, window.get(), {"SET_TRANSPERANCY", "MENU_HIGHLIGHT_TARGET (greyed)"}},
        {"only a text key", true, 0, 19.0, false, window.get(), {"MENU_HIGHLIGHT_TARGET (greyed)"}},
        {"not from a popup dialog", true, 0, 19.0, true, &dummy, {}},
    };
    ToldMessages messages;
    for (const auto& c : cases) {
        host.setHostKind(c.kind);
        host.version = c.version;
        ow_UtilityContext::instance().setCadApplication(c.attached ? &host : nullptr);
        auto* keys = ow_UtilityContext::instance().entryCollection();
        keys->clear();
        keys->append(&text);
        if (c.with3d)
            keys->append(&threeD);
        VPopupMenu menu;
        util.fillPopupMenu(c.source, 0, 0, &menu, reference);
        std::vector<std::string> all = lines(giu_menuDump(menu));
        std::vector<std::string> cad;
        for (const std::string& line : all)
            if (line.rfind("SET_TRANSPERANCY", 0) == 0 || line.rfind("MENU_HIGHLIGHT_TARGET", 0) == 0)
                cad.push_back(line);
        EXPECT_EQ(cad, c.cad) << c.what;
        if (VMenuItem* transparency = menu.itemLabelled(L"SET_TRANSPERANCY"))
            transparency->choose();
    }
    // The one case with the entry chose it once: without the outside user
    // interface's transparency dialog the user is told so.
    EXPECT_EQ(messages.told,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_COMMAND_NOT_AVAILABLE")).wstr()});
    ow_UtilityContext::instance().setCadApplication(nullptr);
    ow_UtilityContext::instance().entryCollection()->clear();
}

TEST_F(PopupBuilderTest, TheSimulatedHostIsACurrentCadProgramThatGetsTheCadEntries)
{
    // The host the tool and the tests attach answers its own release: a
    // cross reference's popup in it offers the CAD entries, and an older
    // release set on it takes them away again.
    SimulatedCadHost host;
    host.attach();
    zel_GraphicKey threeD;
    threeD.setReality(0);
    auto* keys = ow_UtilityContext::instance().entryCollection();
    keys->clear();
    keys->append(&threeD);
    zel_WorldObject* reference = world("ZEL-CREF");
    const struct {
        double release;
        std::vector<std::string> cad;
    } cases[] = {
        {host.release, {"SET_TRANSPERANCY", "MENU_HIGHLIGHT_TARGET (greyed)"}},
        {18.0, {}},
    };
    for (const auto& c : cases) {
        host.release = c.release;
        VPopupMenu menu;
        util.fillPopupMenu(window.get(), 0, 0, &menu, reference);
        std::vector<std::string> cad;
        for (const std::string& line : lines(giu_menuDump(menu)))
            if (line.rfind("SET_TRANSPERANCY", 0) == 0 || line.rfind("MENU_HIGHLIGHT_TARGET", 0) == 0)
                cad.push_back(line);
        EXPECT_EQ(cad, c.cad) << "release " << c.release;
    }
    keys->clear();
    host.detach();
}

TEST_F(PopupBuilderTest, PipelineLayoutsAndSwitchedPlantEntries)
{
    wintest::ScopedEnv quintar("QUINTAR", "ON");
    // The entries every plant object's information object adds.
    const auto generalEntry = [](const std::string& line) {
        const std::string name = line.substr(0, line.find(' '));
        for (const char* general :
             {"MENU_UPDATECSET", "MENU_SELECTFILE", "MENU_CLEARMODIFY", "MENU_ADDARTICLE", "MENU_REMOVEARTICLE",
              "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE", "MENU_ADDTODEFAULT"})
            if (name == general)
                return true;
        return false;
    };
    const auto plantEntries = [&](zel_PropertyObject* object) {
        std::vector<std::string> found;
        for (const std::string& line : lines(popup(object)))
            if (line != "TEXT_EDIT" && line.rfind("MENU_SET", 0) != 0 && line != "MENU_WORKFLOW" &&
                line.rfind("  ", 0) != 0 && !generalEntry(line))
                found.push_back(line);
        return found;
    };
    const auto layout = [] { return new (PClassObject<zel_XLayoutGraphic>::Pointer()) zel_XLayoutGraphic; };
    const auto plainGraphic = [] { return new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic; };

    zel_WorldObject* bare = world("ZEL-PLIN");
    zel_WorldObject* withLayoutPipe = world("ZEL-PLIN");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    withLayoutPipe->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    pipe->addObjectGraphic(layout());
    zel_WorldObject* withPlainPipe = world("ZEL-PLIN");
    zel_WorldObject* plainPipe = world("ZEL-PIPE");
    withPlainPipe->addSubObject(plainPipe, ow_LinkKind::STRUCTURE);
    plainPipe->addObjectGraphic(plainGraphic());
    zel_WorldObject* withOwnGraphic = world("ZEL-PLIN");
    withOwnGraphic->addObjectGraphic(plainGraphic());
    ow_DbNetwork* domain = entry("VCS-DOM", L"plant", nullptr);

    const struct {
        const char* what;
        zel_PropertyObject* object;
        bool readOnly;
        std::vector<std::string> entries;
    } cases[] = {
        {"a pipeline without graphics or pipes", bare, false, {"MENU_EXPORT2TOE"}},
        {"a pipe with a layout", withLayoutPipe, false, {"MENU_OPENLAYOUTS", "MENU_EXPORT2TOE"}},
        {"pipes without layouts", withPlainPipe, false, {"MENU_EXPORT2TOE"}},
        {"a graphic of its own, not a layout", withOwnGraphic, false, {"MENU_OPENLAYOUTS", "MENU_EXPORT2TOE"}},
        {"a cable tray starts the way search", world("ZEL-TROW"), false, {"MENU_EXPORT2TOE", "MENU_STARTWAYSEARCH"}},
        {"an end device, read-only session", world("ZEL-ENDD"), true, {"MENU_EXPORT2TOE"}},
        {"a node switch updates the way", world("ZEL-NDSW"), false, {"MENU_EXPORT2TOE", "MENU_UPDATE_WAY"}},
        {"a network entry is not exported", domain, false, {"MENU_ADDNODE", "MENU_SEARCHOBJS", "MENU_RELOAD"}},
    };
    for (const auto& c : cases) {
        ow_KernelState::instance().setReadOnly(c.readOnly);
        EXPECT_EQ(plantEntries(c.object), c.entries) << c.what;
    }
}

TEST_F(PopupBuilderTest, PropertyLineEntriesFollowTheDefinition)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    ow_PropertyManager* properties = pipe->propertyManager();
    ASSERT_NE(properties, nullptr);
    const auto define = [&](const char* name, int access) {
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PIPE"));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(access);
        EXPECT_TRUE(properties->addDefinition(definition));
    };
    define("ONCE", ow_PropertyAccessType::EDITABLEONETIME);
    define("FREE", ow_PropertyAccessType::EDITABLE);
    define("UNSET", ow_PropertyAccessType::EDITABLE);
    pipe->setPropertyText(vc_String(L"ONCE"), vc_String(L"c"), false);
    pipe->setPropertyText(vc_String(L"FREE"), vc_String(L"a"), false);
    // A line of the pipe's property table: the name of its property and the
    // pipe's value itself.
    const auto lineOf = [&](const wchar_t* name) {
        auto line = std::make_unique<zel_TableLine>(zel_UcString(L"line"));
        line->setPropertyText(vc_String(L"P_helpname"), vc_String(name), false);
        line->setPropertyText(vc_String(L"P_helptype"), vc_String(L"ZEL-PIPE"), false);
        if (zel_Property* value = pipe->getProperty(zel_UcString(name)))
            line->setPropertyFrom(value);
        return line;
    };
    const std::vector<std::string> always{"MENU_EDITPROPERTY", "MENU_VIEWPROPERTY", "MENU_EDITONLYOBJECTPROPERTY"};
    const auto with = [&](const std::string& extra) {
        std::vector<std::string> all = always;
        all.push_back(extra);
        return all;
    };
    const struct {
        const char* what;
        const wchar_t* property;
        std::vector<std::string> entries;
    } cases[] = {
        {"a value given once is cleared and unlocked, never set to its standard", L"ONCE",
         with("MENU_CLEARANDUNLOCKPROPERTY")},
        {"a value apart from the standard one", L"FREE", with("MENU_SETTODEFAULTVALUE")},
        {"no value stored on the object", L"UNSET", always},
        {"no definition", L"NOTDEFINED", always},
    };
    for (const auto& c : cases) {
        std::unique_ptr<zel_TableLine> line = lineOf(c.property);
        std::vector<std::string> shown;
        for (const std::string& entry : lines(popup(line.get())))
            shown.push_back(entry);
        EXPECT_EQ(shown, c.entries) << c.what;
    }
    // A read-only session shows none of them.
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(popup(lineOf(L"FREE").get()), "");
}

TEST_F(PopupBuilderTest, ThePopupDialogsMenuGetsTheObjectsEntriesAfterItsOwn)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    VPopupMenu menu;
    menu.addItem(L"own", [](VMenuItem&) {});
    giu_PopupUtil::buildMenu(window.get(), &menu, pipe, 2);
    EXPECT_EQ(
        giu_menuDump(menu),
        "own\nTEXT_EDIT\nMENU_SELECTFILE\nMENU_ADDARTICLE\nMENU_REMOVEARTICLE\nMENU_ADDSPECSHEET\nMENU_SEARCHSAMEARTICLE\nMENU_ADDTODEFAULT\nMENU_WORKFLOW\n  MENU_CHECK_REV\n  MENU_CHECK_STAT\n"
        "MENU_SETVISIBILITY\nMENU_SETACCESS\n");
    EXPECT_EQ(giu_PopupUtil::shared().currentObject(), pipe);
    giu_PopupUtil::buildMenu(window.get(), nullptr, pipe, 2);
}

TEST_F(PopupBuilderTest, ConvertValueInItsOwnUnit)
{
    vc_String own(L"25");
    giu_PopupUtil::convertValue(own, vc_String(L"mm"), vc_String());
    EXPECT_EQ(own, vc_String(L"25.000000"));
}

}  // namespace giu_PopupUtil_test_cpp
