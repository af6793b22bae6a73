#include "giu_MenuDump.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Dialog.h"
#include "zel_InfoSystemManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <memory>

namespace giu_MenuDump_cpp {

void dumpInto(const VMenu& menu, const std::string& indent, std::string& out)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        out += indent;
        if (item->isSeparator()) {
            out += "--\n";
            continue;
        }
        out += vc_String(item->label()).asChar();
        if (!item->isEnabled())
            out += " (greyed)";
        if (item->isChecked())
            out += " (checked)";
        out += '\n';
        if (item->submenu() != nullptr)
            dumpInto(*item->submenu(), indent + "  ", out);
    }
}

template <class T>
std::vector<zel_PropertyObject*> objectsOfClass(const vc_String& database)
{
    std::vector<zel_PropertyObject*> found;
    PLinkVstr objects = PClassObject<T>::Pointer()->select(database.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<T*>(objects[i].get()))
            found.push_back(object);
    return found;
}

}  // namespace giu_MenuDump_cpp

std::string giu_menuDump(const VMenu& menu)
{
    std::string out;
    giu_MenuDump_cpp::dumpInto(menu, "", out);
    return out;
}

std::string giu_dumpProjectMenus(const vc_String& database, zel_Project* project, const std::vector<std::string>& types,
                                 const vc_String& systemDb, giu_MenuWindow window)
{
    namespace dump = giu_MenuDump_cpp;
    std::vector<zel_PropertyObject*> shown = dump::objectsOfClass<zel_RootProject>(database);
    shown.push_back(project);
    vc_Collection<zel_PropertyObject> below;
    project->collectSubObjectsDeep(below, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                   zel_TypeNumberList(), zel_TypeNumberList(), -1);
    for (std::uint32_t k = 0; k < below.count(); ++k) {
        zel_PropertyObject* object = below.at(k);
        bool wanted = types.empty();
        for (const std::string& type : types)
            wanted = wanted || object->type() == type.c_str();
        if (wanted && object != project)
            shown.push_back(object);
    }
    for (zel_PropertyObject* object : dump::objectsOfClass<ow_WasteBasket>(database))
        shown.push_back(object);
    for (zel_PropertyObject* object : dump::objectsOfClass<ow_DeletePool>(database))
        shown.push_back(object);
    if (!systemDb.isEmpty())
        for (zel_PropertyObject* object : dump::objectsOfClass<ow_DbNetwork>(systemDb))
            shown.push_back(object);

    std::string text;
    const auto print = [&text](zel_PropertyObject* object, const VMenu* menu) {
        text +=
            "== " + std::string(object->type().asChar()) + " " + vc_String(object->name().asWChar()).asChar() + "\n";
        if (menu != nullptr)
            text += giu_menuDump(*menu);
    };
    if (window == giu_MenuWindow::PopupDialog) {
        zel_PopupDialog dialog(nullptr);
        giu_PopupUtil util;
        for (zel_PropertyObject* object : shown) {
            VPopupMenu menu;
            util.fillPopupMenu(&dialog, 0, 0, &menu, object);
            print(object, &menu);
        }
        return text;
    }
    // The windows hand their menus to the main view; one stands in for the
    // dump when none is registered.
    std::unique_ptr<zel_InfoSystemManager> standIn;
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (gui.mainView() == nullptr) {
        standIn = std::make_unique<zel_InfoSystemManager>();
        gui.setMainView(standIn.get());
    }
    VDialog frame(VFrame{0, 0, 800, 600}, nullptr, L"Popups");
    if (window == giu_MenuWindow::ProjectTree) {
        // The project tree window's tree: its table beside it, its part of a
        // right press (the window's Reload).
        auto* table = new zel_TableView(VFrame{0, 300, 800, 300}, &frame, 0, nullptr);
        zel_TreeView tree;
        tree.setMenuContext(table);
        tree.uponPopupMenu([](zel_TreeView*) {});
        for (zel_PropertyObject* object : shown) {
            VPopupMenu menu;
            print(object, tree.fillPopupMenu(&menu, object) ? &menu : nullptr);
        }
    } else {
        // The table shows each object alone in turn (a child of the frame).
        auto* table = new zel_TableView(VFrame{0, 0, 800, 600}, &frame, 0, nullptr);
        vc_Collection<zel_PropertyObject> rows;
        for (zel_PropertyObject* object : shown) {
            rows.clear();
            rows.append(object);
            table->setObjects(&rows, 0, false);
            print(object, table->buildObjectMenu(0, 0));
        }
    }
    if (standIn)
        gui.setMainView(nullptr);
    return text;
}

bool giu_logInMenuUser(const vc_String& systemDb, const vc_String& name)
{
    for (zel_PropertyObject* object : giu_MenuDump_cpp::objectsOfClass<ow_User>(systemDb)) {
        if (vc_String(object->name().asWChar()).compare(name, 0) != 0)
            continue;
        auto* user = static_cast<ow_User*>(object);
        ow_UserManager& users = *ow_UserManager::instance();
        users.setCurrentUser(theDatabase().loidText(user), user->name(), user->uid().asWChar());
        users.evaluateRights(user, nullptr);
        return true;
    }
    return false;
}
