// The menu of the tree view's empty space: the tree's levels, the search,
// inserting from the object manager or the catalogue selector, the rebuild,
// the CAD back-search switch and what the site's menu description files
// add for the space without object.
#include "zel_TreeView.h"

#include "PError.h"

#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "kit.h"
#include "kit_Menu.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TreeControl.h"
#include "zel_XCadEvent.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace zel_TreeView_space_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void addEntry(VMenu* menu, const wchar_t* key, const wchar_t* help, std::function<void(VMenuItem&)> handler)
{
    VMenuItem* item = menu->addItem(text(key), std::move(handler), -1);
    item->setHelp(text(help));
}

// A window of the named class or of a class derived from it.
bool isOfClass(VWindow* window, const char* name)
{
    if (window == nullptr)
        return false;
    for (const VClass* record = &window->classOf(); record != nullptr; record = record->base())
        if (record->name() == name)
            return true;
    return false;
}

bool backSearchOn()
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH")).wstr() == L"ON";
}

}  // namespace zel_TreeView_space_cpp

namespace zts = zel_TreeView_space_cpp;

bool zel_TreeView::spaceMenuOffersInserting() const
{
    if (giu_GuiContext::instance().appMode() == 1)
        return false;
    // Only the waste basket itself: a class derived from it keeps the entries.
    if (m_rootObject != nullptr && typeid(*m_rootObject) == typeid(ow_WasteBasket))
        return false;
    VWindow* parent = parentWindow();
    return parent != nullptr && !zts::isOfClass(parent, "gi_SelectStartObjectDialog");
}

bool zel_TreeView::spaceMenuOffersBackSearch() const
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr || host->hostKind() == 1 || !m_inTreeDialog)
        return false;
    return settings::DtBackSearch.on();
}

void zel_TreeView::fillSpaceMenu(VPopupMenu* menu)
{
    zts::addEntry(menu, L"MENU_SEARCH", L"MENUHELP_SEARCH", [this](VMenuItem&) { openSearchWindow(); });
    zts::addEntry(menu, L"MENU_LAYERNEXT", L"MENUHELP_LAYERNEXT", [this](VMenuItem&) { expandSelected(); });
    zts::addEntry(menu, L"MENU_LAYERPREV", L"MENUHELP_LAYERPREV", [this](VMenuItem&) { collapseSelected(); });
    zts::addEntry(menu, L"MENU_LAYERALL", L"MENUHELP_LAYERALL", [this](VMenuItem&) { expandAllItems(); });
    // The main view's entries of the empty space: the activities, undo and
    // redo.
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->fillPopupMenu(this, menu, nullptr);
    if (spaceMenuOffersInserting()) {
        zts::addEntry(menu, L"MENU_OBJECTMANAGERSINGLE", L"MENUHELP_OBJECTMANAGERSINGLE",
                      [this](VMenuItem&) { insertFromObjectManager(false); });
        zts::addEntry(menu, L"MENU_OBJECTMANAGERMULTI", L"MENUHELP_OBJECTMANAGERMULTI",
                      [this](VMenuItem&) { insertFromObjectManager(true); });
        zts::addEntry(menu, L"MENU_SELECTORSINGLE", L"MENUHELP_SELECTORSINGLE",
                      [this](VMenuItem&) { insertNewObject(); });
    }
    zts::addEntry(menu, inProjectTreeWindow() ? L"MENU_RELOAD" : L"MENU_ACTUAL", L"MENUHELP_ACTUAL",
                  [this](VMenuItem&) { buildTree(1); });
    if (spaceMenuOffersBackSearch()) {
        auto item =
            std::make_unique<VMenuItem>(zts::text(L"MENU_DT_BACKSEARCH"), [](VMenuItem&) { toggleBackwardSearch(); });
        item->check(zts::backSearchOn());
        menu->append(std::move(item));
    }
    // The empty space: the description files' lines for no object.
    giu_PopupUtil::applyMenuDescription(menu, nullptr, 1);
}

void zel_TreeView::showSpaceMenu(int x, int y)
{
    // Any earlier menu of this view (empty-space or object menu) goes.
    delete m_popupMenu;
    m_popupMenu = nullptr;
    auto* menu = new VPopupMenu;
    m_popupMenu = menu;
    fillSpaceMenu(menu);
    // The chosen command may rebuild the tree: nothing of the menu is used
    // after it.
    trackMenuAt(menu, x, y);
}

void zel_TreeView::runTreeSearch()
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    searchFromWindow();
    gui.endBusy();
}

void zel_TreeView::insertFromObjectManager(bool several)
{
    m_insertSeveral = several;
    pickObjectsToInsert(vc_String(), several ? 1 : 0);
}
