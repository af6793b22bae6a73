// The dialogs a user reaches in the information program that only other
// dialogs' popups or tests opened before, walked through the program's own
// start-up over the demo with real clicks and keys: the object manager's
// buttons of its current object (its dialog, its graphics, the graphic keys),
// the object dialog's graphics button, the dialog of a stored object that is
// no plant object (a plant's CAD-side graphic), a long list in the
// warning list rather than a box, the catalogue changes the demo's user
// may make and the box that names a right the user lacks, the slide the
// demo ships, the graphic entry dialog beside the slides it edits, the
// Tarnel variant's object manager and the project database choice that
// the per-user switch asks for.

#include "VskrInfoUser_run.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "gi_SelectStartObjectDialog.h"
#include "ow_Database.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_MdiTreeDialog.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vskrinfo_user_reach_test_cpp {

using namespace vskrinfo_user;
using vskrinfo_test::widgetOf;

std::function<std::string()> sees(std::string event)
{
    return [event] { return event; };
}

// The layout a kit dialog was loaded from.
std::string layoutName(zel_InfoObject& dialog)
{
    VWindow* loaded = dialog.loadedDialog();
    const std::wstring tag = loaded != nullptr ? std::wstring(loaded->name()) : std::wstring();
    return vc_String(tag.substr(0, tag.find(L';')).c_str()).copyAsUTF8();
}

// What the case saw right after it pressed a button of a dialog: the
// events that followed "pressed:<name>" up to the next press.
std::vector<std::string> afterPress(World& world, const std::string& name)
{
    std::vector<std::string> after;
    bool in = false;
    for (const std::string& e : world.seen != nullptr ? world.seen->events : std::vector<std::string>()) {
        if (e.rfind("pressed:", 0) == 0) {
            in = e == "pressed:" + name;
            continue;
        }
        if (in)
            after.push_back(e);
    }
    return after;
}

// Each button of the case's dialog, pressed, opened what it must.
std::function<std::string(World&)> eachPressOpens(std::vector<std::pair<std::string, std::string>> opens)
{
    return [opens](World& world) -> std::string {
        for (const auto& [button, event] : opens) {
            const std::vector<std::string> after = afterPress(world, button);
            bool met = false;
            for (const std::string& e : after)
                met = met || e == event;
            if (!met)
                return "'" + button + "' did not open " + event;
        }
        return "";
    };
}

bool isPlant(zel_PropertyObject* object)
{
    return object != nullptr && std::string(object->type().asChar()) == "ZEL-PLNT";
}

bool isGraphic(zel_PropertyObject* object)
{
    return dynamic_cast<zel_XObjectGraphic*>(object) != nullptr;
}

// The installation's tree formats: the structure tree the windows open on,
// and a tree that shows the objects' graphics too.
constexpr const wchar_t* kGraphicsTree = L"Graphics of the plants";

// What the walk found inside the dialogs it met, by layout.
std::map<std::string, std::string>& found()
{
    static std::map<std::string, std::string> notes;
    return notes;
}

// A case that opens the object manager (single) on the demo's plant, what
// the walk noted under forget forgotten first.
Case objectManager(const char* name, std::function<std::string()> expected, const char* forget = "")
{
    Case c = menu(name, {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"}, std::move(expected));
    const std::string note = forget;
    c.before = [note](World& world) {
        found().erase(note);
        pickTreeRow(world, isPlant);
    };
    return c;
}

// Reads, as the first popup menu shows, whether its Copy database entry
// may be chosen, then goes.
class CopyEntryReader : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr || event->type() != QEvent::Show)
            return false;
        std::string& note = found()["copy"];
        note = "no entry Copy database";
        for (QAction* action : menu->actions())
            if (plain(action->text()) == plain(shown(L"MENU_COPYDB")))
                note = action->isEnabled() ? "" : "Copy database is greyed";
        qApp->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

// The rectangle of a kit dialog's window on the screen.
QRect onScreen(VWindow* window)
{
    QWidget* widget = window != nullptr ? widgetOf(window) : nullptr;
    if (widget == nullptr)
        return QRect();
    widget = widget->window();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

std::vector<Case> cases()
{
    const std::string longList = "dialog:Warninglist";
    return {
        // The buttons of the current default object beside the table.
        [] {
            Case c = objectManager("Object manager: Edit, Graphics and Graphic keys of the current default object",
                                   sees("pressed:graphickey"));
            c.dialogButtons = {L"objectinfo", L"objectgraphics", L"graphickey"};
            c.effect = eachPressOpens({{"objectinfo", "dialog:ZElHTObject"},
                                       {"objectgraphics", "dialog:Objectslide-Manager"},
                                       {"graphickey", "dialog:Voreinstellungen"}});
            return c;
        }(),
        // The demo's user may make graphics of the default objects: New
        // graphic opens the graphic entry dialog, which stands beside the
        // slides it works for instead of over them.
        [] {
            Case c =
                objectManager("Object manager > Graphics > New graphic: the graphic entry dialog beside the slides",
                              sees("dialog:SymbolConfig"), "SymbolConfig");
            c.dialogButtons = {L"objectgraphics"};
            c.dialogButton = L"newgraphic";
            c.inside = [](zel_InfoObject& dialog) {
                if (layoutName(dialog) != "SymbolConfig")
                    return std::string();
                auto* owner = dynamic_cast<VWindow*>(dialog.parentWindow());
                const QRect own = onScreen(&dialog);
                const QRect slides = onScreen(owner);
                std::string& note = found()["SymbolConfig"];
                if (own.isEmpty() || slides.isEmpty())
                    note = "not drawn";
                else if (own.intersects(slides))
                    note = "over the slide manager: " + std::to_string(own.intersected(slides).width()) + " x " +
                           std::to_string(own.intersected(slides).height()) + " pixels of it covered";
                else
                    note = "beside";
                return std::string();
            };
            c.effect = [](World& world) {
                for (const std::string& e : afterPress(world, "newgraphic"))
                    if (e == "dialog:SymbolConfig")
                        return found()["SymbolConfig"] == "beside" ? std::string() : found()["SymbolConfig"];
                if (world.seen != nullptr && world.seen->has("pressed:newgraphic (greyed)"))
                    return std::string("New graphic is greyed for the demo's user");
                return std::string("New graphic opened no graphic entry dialog");
            };
            return c;
        }(),
        // The object dialog's graphics button.
        [] {
            Case c = menu("Object dialog: Graphics opens the object's graphic entries",
                          {L"MENU_TREE", L"MENU_OBJECTEDIT"}, sees("pressed:allgraphics"));
            c.before = [](World& world) { pickTreeRow(world, isPlant); };
            c.dialogButtons = {L"allgraphics"};
            c.effect = eachPressOpens({{"allgraphics", "dialog:Objectslide-Manager"}});
            return c;
        }(),
        // The demo's user may make and remove default objects and their
        // libraries: the buttons are there to press, and Import files asks
        // for the folder.
        [] {
            Case c = objectManager("Object manager: the library and default-object buttons are the demo's user's",
                                   sees("pressed:importdefobjs"), "Object-Manager");
            c.inside = [](zel_InfoObject& dialog) {
                if (layoutName(dialog) != "Object-Manager" || found().count("Object-Manager") != 0)
                    return std::string();
                std::string& note = found()["Object-Manager"];
                // Rename and delete stay greyed on the top-ten tab the
                // window opens on.
                for (const wchar_t* name :
                     {L"newbib", L"createdefaultobject", L"deletedefaultobject", L"importdefobjs"}) {
                    QWidget* button = widgetOf(dialog.findControl(vc_String(name)));
                    if (button == nullptr || !button->isEnabled())
                        note += (note.empty() ? "greyed: " : ", ") + vc_String(name).copyAsUTF8();
                }
                return std::string();
            };
            c.dialogButtons = {L"importdefobjs"};
            c.effect = [](World& world) {
                if (!found()["Object-Manager"].empty())
                    return found()["Object-Manager"];
                for (const std::string& e : afterPress(world, "importdefobjs"))
                    if (e.rfind("file:", 0) == 0 || e.rfind("dialog", 0) == 0)
                        return std::string();
                return std::string("Import files asked for no folder");
            };
            return c;
        }(),
        // A user without the right to make default objects is told so.
        [] {
            Case c = objectManager("Object manager: Import files without the right says which right is missing",
                                   [] { return "box:" + utf8(shown(L"SYSWARNING_NO_CREATE_RIGHT")); });
            const auto pick = c.before;
            c.before = [pick](World& world) {
                pick(world);
                // A user without the rights of the catalogue, for this case.
                ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false,
                                                           false, false, false, false, false);
            };
            c.after = [](World&) {
                ow_UserManager* users = ow_UserManager::instance();
                users->reloadCurrentUser(users->currentUserLoid());
            };
            c.dialogButtons = {L"importdefobjs"};
            return c;
        }(),
        // The demo ships the slide of an object without a picture of its own.
        [] {
            Case c =
                objectManager("Object manager > Detail view: the demo's slide, enlarged", sees("dialog:Slidezoom"));
            c.dialogButtons = {L"zoomslide"};
            return c;
        }(),
        // A list that needs more room than a box: the CSV import's lines
        // that name no object of the database, in the warning list.
        [longList] {
            Case c = menu("File > Import > CSV: the lines naming no object come up in the warning list",
                          {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_CSVIMPORT"}, sees(longList));
            c.fileName = "unknown.csv";
            // At once, not by the import dialog.
            c.answer = L"lt4009";
            c.inside = [](zel_InfoObject& dialog) {
                if (layoutName(dialog) != "Warninglist")
                    return std::string();
                VWindow* list = dialog.findControl(vc_String(L"errorlist"));
                VWindow* no = dialog.findControl(vc_String(L"nobutton"));
                std::string& note = found()["Warninglist"];
                const std::wstring text = list != nullptr ? list->text() : std::wstring();
                note = text.find(zel_LangInterface::langStr(L"ERROR_CSVNOOBJECTINLINE").wstr() + L"20") ==
                               std::wstring::npos
                           ? "the list does not show the twentieth line"
                       : no == nullptr || no->isHidden() ? "the list offers no No"
                                                         : "";
                return std::string();
            };
            c.effect = [](World&) { return found()["Warninglist"]; };
            return c;
        }(),
        // A stored object that is no project, drawing or plant object (the
        // plant's CAD-side graphic, in the tree of the installation's tree
        // format that shows graphics): Enter opens the property-object dialog.
        [] {
            Case c = menu("Tree > Tree type > the graphics tree: the plant's graphic is a row",
                          {L"MENU_TREE", L"MENU_TREETYPE", kGraphicsTree}, nullptr);
            c.effect = [](World& world) {
                return pickTreeRow(world, isGraphic) ? std::string() : std::string("no graphic in the tree");
            };
            return c;
        }(),
        [] {
            Case c;
            c.name = "Tree: Enter on the plant's graphic opens the property-object dialog";
            c.via = Via::Key;
            c.key = Qt::Key_Return;
            c.before = [](World& world) { pickTreeRow(world, isGraphic); };
            c.expected = sees("dialog:ZElObject");
            return c;
        }(),
        // With the per-user switch the command opens the start dialog
        // itself; without it the program lends the same dialog (the other
        // cases of the walk): File > Open shows it either way.
        [] {
            Case c = menu("File > Open project database with INVOKE_OLD_HLV_DIALOG 1: the start dialog",
                          {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}, sees("dialog:SelectStartObject"));
            c.answer = L"TEXT_QUIT";
            c.confirm = true;
            c.before = [](World&) {
                vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_HLV_DIALOG"), vc_String(L"1"));
            };
            c.after = [](World&) {
                vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_HLV_DIALOG"), vc_String(L""));
            };
            c.effect = [](World& world) {
                return world.treeWindows() > 0 ? std::string() : std::string("no tree window on the demo again");
            };
            return c;
        }(),
        // Last (the walk leaves the database for the start dialog): the
        // demo's user may copy a database of the network.
        [] {
            Case c = menu("Start dialog: the database's Copy database is the demo's user's",
                          {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}, sees("dialog:SelectStartObject"));
            c.answer = L"TEXT_QUIT";
            c.before = [](World&) { found().erase("copy"); };
            c.inDialog = [](World&, zel_InfoObject& dialog) {
                auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
                if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
                    return false;
                QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
                const QModelIndex database = view->currentIndex().parent();
                if (!database.isValid())
                    return false;
                view->setCurrentIndex(database);
                // The menu's entry is read as it shows (the walk closes it).
                qApp->installEventFilter(new CopyEntryReader(qApp));
                const QPoint at = view->visualRect(database).center();
                QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                    view->viewport()->mapToGlobal(at)));
                return true;
            };
            c.effect = [](World&) {
                return found().count("copy") == 0 ? std::string("the database's menu was not read") : found()["copy"];
            };
            return c;
        }(),
    };
}

class InfoUserReachTest : public InfoUserRun {};

TEST_F(InfoUserReachTest, TheDialogsOnlyOtherDialogsOrTestsOpenedAreReached)
{
    makeDemo(12);
    // A CAD-side graphic of the demo's plant: a stored object that is no
    // project, drawing or plant object.
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
    PLinkVstr plants = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    zel_WorldObject* plant = nullptr;
    for (std::size_t i = 0; i < plants.size() && plant == nullptr; ++i)
        if (auto* object = static_cast<zel_WorldObject*>(plants[i].get());
            std::string(object->type().asChar()) == "ZEL-PLNT")
            plant = object;
    ASSERT_NE(plant, nullptr);
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    ASSERT_EQ(plant->addSubObject(graphic, ow_LinkKind::GRAPHIC), 1);
    // The project knows the type of its graphics, as a drawing's make it.
    ASSERT_NE(plant->typeManager()->typeNumber(graphic->type()), 0);
    db->commit();
    plants.release();
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);
    // Twenty lines that name no object of the database.
    std::filesystem::create_directories(dir.file("out"));
    {
        std::ofstream csv(dir.file("out/unknown.csv"), std::ios::binary);
        csv << "P_loid (P_loid);Comment (P_comment)\r\n";
        for (int i = 1; i <= 20; ++i)
            csv << "\"'0.0." << (900000 + i) << "\";\"'x\"\r\n";
    }
    // A screen a desktop has, on which a dialog finds room beside another.
    {
        std::ofstream screen(dir.file("screen.json"));
        screen << R"({"screens": [{"name": "desktop", "width": 2560, "height": 1440, "logicalDpi": 96, )"
               << R"("logicalBaseDpi": 96}]})";
    }
    const std::string platform = "offscreen:configfile=" + dir.file("screen.json");
    std::filesystem::create_directories(dir.file("cfg"));
    std::ofstream(dir.file("cfg/a_structure.tdf")) << "TREE_STRUCTURE\nSTRUCTURE,COMPOSITE\nProject\n";
    std::ofstream(dir.file("cfg/b_graphics.tdf"))
        << vc_String(kGraphicsTree).copyAsUTF8() << "\nSTRUCTURE,COMPOSITE,GRAPHIC\nProject\n";
    const wintest::ScopedEnv formats("GLOBAL_CFG_PATH", dir.file("cfg"));
    found().clear();
    const std::vector<Case> walked = cases();
    expectWalked(run(walked, platform.c_str()), walked);

    // The Tarnel variant, as its installation starts the program: the
    // object manager has a window of its own, which opens on its table.
    const wintest::ScopedEnv tarnel("TARNEL", std::string("ON"));
    Case variant = objectManager("Object manager of the Tarnel variant", sees("dialog:Tarnel-Manager"));
    variant.inside = [](zel_InfoObject& dialog) {
        auto* manager = dynamic_cast<zel_NewObjectManagerInfo*>(&dialog);
        found()["Tarnel-Manager"] =
            manager == nullptr || manager->isTableSheet() ? "" : "the window opened on its slides";
        return std::string();
    };
    variant.effect = [](World&) { return found()["Tarnel-Manager"]; };
    expectWalked(run({variant}), {variant});
}

}  // namespace vskrinfo_user_reach_test_cpp
