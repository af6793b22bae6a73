// The popup-menu builder: the object kinds, the source windows, the order of
// the sections around the information object's entries, and the CAD entries.
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_CadDrawingInfo.h"
#include "zel_DbNetworkInfo.h"
#include "zel_Dialog.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_ProjectInfo.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

V_CLASS_DEFINE(giu_PopupUtil, VDialog)

vc_String giu_activeActivityFile;
vc_String giu_activeShowPropertiesFile;

namespace giu_PopupUtil_cpp {

using giu_PopupUtil_sections_cpp::isExactly;
using giu_PopupUtil_sections_cpp::isKind;
namespace gps = giu_PopupUtil_sections_cpp;

// Whether the window's kit class is the named one or derived from it.
bool windowIsKindOf(const VObject* window, const char* name)
{
    for (const VClass* record = &window->classOf(); record != nullptr; record = record->base())
        if (record->name() == name)
            return true;
    return false;
}

// The busy cursor, with the mouse captured, while a network entry opens.
class BusyScope {
public:
    BusyScope() { VNotifier::instance().beginBusy(); }
    ~BusyScope() { VNotifier::instance().endBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace giu_PopupUtil_cpp

namespace gpu = giu_PopupUtil_cpp;

giu_PopupUtil::giu_PopupUtil() = default;

giu_PopupUtil::~giu_PopupUtil()
{
    m_sourceTreeView = nullptr;
}

giu_PopupUtil& giu_PopupUtil::shared()
{
    // Made once and kept to the end of the process: the entries of the last
    // popup and its information object refer to it, and it is a window of
    // the kit, which must not be torn down after the kit's own statics.
    static giu_PopupUtil* const util = new giu_PopupUtil();
    return *util;
}

void giu_PopupUtil::buildMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object, int mode)
{
    if (menu == nullptr)
        return;
    giu_PopupUtil& util = shared();
    util.setSourceTreeView(nullptr);
    util.fillPopupMenu(window, 0, 0, menu, object);
    applyMenuDescription(menu, object, mode);
}

void giu_PopupUtil::dropRepeatedEntries(VMenu& menu, std::size_t from, std::size_t to)
{
    to = std::min(to, menu.count());
    std::set<std::wstring> own;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        if ((i < from || i >= to) && !item->isSeparator())
            own.insert(item->label());
    }
    for (std::size_t i = to; i-- > from;) {
        const VMenuItem* item = menu.itemAt(i);
        if (!item->isSeparator() && own.count(item->label()) != 0)
            menu.remove(i);
    }
}

void giu_PopupUtil::fillPopupMenu(VObject* window, int x, int y, VMenu* menu, zel_PropertyObject* object)
{
    m_severalObjects = false;
    m_selection.clear();
    buildPopupMenu(window, x, y, menu, object);
}

void giu_PopupUtil::fillPopupMenuList(VObject* window, int x, int y, VMenu* menu,
                                      vc_Collection<zel_PropertyObject> objects, bool several)
{
    m_selection = objects;
    m_severalObjects = several;
    buildPopupMenu(window, x, y, menu, objects.count() > 0 ? objects.at(0) : nullptr);
}

void giu_PopupUtil::setObject(zel_PropertyObject* object)
{
    m_currentObject = object;
    m_objectKind = Other;
    if (object == nullptr)
        return;
    if (gpu::isExactly<ow_DbNetwork>(object))
        m_objectKind = NetworkEntry;
    else if (gpu::isExactly<ow_WasteBasket>(object))
        m_objectKind = WasteBasket;
    else if (gpu::isExactly<ow_DeletePool>(object))
        m_objectKind = DeletePool;
    else if (gpu::isExactly<zel_RootProject>(object))
        m_objectKind = RootProject;
    else if (gpu::isExactly<zel_Project>(object))
        m_objectKind = Project;
    else if (gpu::isExactly<zel_CadDrawing>(object))
        m_objectKind = CadDrawing;
    else if (gpu::isKind<zel_WorldObject>(object))
        m_objectKind = WorldObject;
    if (gpu::isKind<zel_TableLine>(object)) {
        zel_Property* name = object->getProperty(zel_UcString(L"P_helpname"));
        if (name != nullptr) {
            object->deleteProperty(name);
            m_objectKind = PropertyLine;
        }
    }
}

void giu_PopupUtil::setWindow(VObject* window)
{
    if (window == nullptr) {
        m_infoState = 0;
        m_sourceKind = NoWindow;
        m_infoObject = nullptr;
        return;
    }
    // Another window (a popup dialog, a sheet dialog) is neither: what the
    // previous popup's window was says nothing of this one's entries.
    m_sourceKind = NoWindow;
    if (gpu::windowIsKindOf(window, "zel_TreeView"))
        m_sourceKind = TreeView;
    else if (gpu::windowIsKindOf(window, "zel_TableView") || gpu::windowIsKindOf(window, "CDummyContextMenu"))
        m_sourceKind = TableView;
    m_infoState = static_cast<int32_t>(m_sourceKind);
}

void giu_PopupUtil::adoptInfoObject(std::unique_ptr<zel_InfoObject> info)
{
    // The entries of the previous popup are gone with its menu; its
    // information object goes now.
    m_ownedInfo = std::move(info);
    m_infoObject = m_ownedInfo.get();
}

void giu_PopupUtil::buildPopupMenu(VObject* window, int, int, VMenu* menu, zel_PropertyObject* object)
{
    if (window == nullptr)
        return;
    setObject(object);
    setWindow(window);
    VWindow* owner = kit_cast<VWindow>(window);

    addEditEntry(window, menu, object);
    addAddObjectMenu(window, menu, object);
    addActivityEntries(window, menu, object);
    addPropertyEntries(window, menu, object);

    bool madeInfo = false;
    switch (m_objectKind) {
    case NetworkEntry: {
        auto info = std::make_unique<zel_DbNetworkInfo>(owner);
        info->setPopupEntry(static_cast<ow_DbNetwork*>(object));
        adoptInfoObject(std::move(info));
        madeInfo = true;
        break;
    }
    case WorldObject: {
        auto info = std::make_unique<zel_WorldObjectInfo>(owner);
        info->setObject(object);
        // The information object asks the popup whether it was opened on
        // several objects.
        info->setPopupUtil(this);
        adoptInfoObject(std::move(info));
        madeInfo = true;
        break;
    }
    case Project: {
        auto info = std::make_unique<zel_ProjectInfo>(owner);
        info->setProject(static_cast<zel_Project*>(object));
        info->setPopupUtil(this);
        adoptInfoObject(std::move(info));
        madeInfo = true;
        break;
    }
    case CadDrawing: {
        auto info = std::make_unique<zel_CadDrawingInfo>(owner);
        info->attachObject(object);
        info->setPopupUtil(this);
        adoptInfoObject(std::move(info));
        madeInfo = true;
        break;
    }
    case RootProject:
        addRootProjectEntries(window, menu, object);
        break;
    case WasteBasket:
        addWasteBasketEntries(window, menu, object);
        break;
    case DeletePool:
        addDeletePoolEntries(window, menu, object);
        break;
    default:
        adoptInfoObject(std::make_unique<zel_InfoObject>(owner));
        return;
    }
    if (madeInfo) {
        m_infoState = 1;
        const bool forSelection = m_severalObjects || m_selection.count() > 0;
        if (auto* network = dynamic_cast<zel_DbNetworkInfo*>(m_infoObject)) {
            if (forSelection) {
                vc_Collection<ow_DbNetwork> entries;
                for (std::uint32_t i = 0; i < m_selection.count(); ++i)
                    if (gpu::isExactly<ow_DbNetwork>(m_selection.at(i)))
                        entries.append(static_cast<ow_DbNetwork*>(m_selection.at(i)));
                network->showPopupMenuForSeveral(0, 0, menu, 0, entries);
            } else {
                network->showPopupMenu(0, 0, menu, 0);
            }
        } else if (auto* persistent = dynamic_cast<zel_PersistentObjectInfo*>(m_infoObject)) {
            if (forSelection)
                persistent->showSelectionPopupMenu(0, 0, menu, 0, m_selection);
            else
                persistent->showPopupMenu(0, 0, menu, 0);
        }
    }
    addProjectUserEntries(window, menu, object);
    addWorkflowMenu(window, menu, object);
    addPlantEntries(window, menu, object);
    addDocumentFileEntries(window, menu, object);
    addCadEntries(window, menu);
}

// ===== CAD entries =====================================================================================

void giu_PopupUtil::addCadEntries(VObject* window, VMenu* menu)
{
    // The CAD entries are for a CAD program of kind 0 after release 18.
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (menu == nullptr || host == nullptr || host->hostKind() != 0 || !(host->hostRelease() > 18.0))
        return;
    const bool popupDialog = kit_cast<zel_PopupDialog>(window) != nullptr;
    if (popupDialog) {
        bool threeD = false;
        if (vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection()) {
            for (std::uint32_t i = 0; i < keys->count() && !threeD; ++i) {
                try {
                    const zel_GraphicKey* key = keys->at(i);
                    threeD = key != nullptr && key->getReality() == 0;
                } catch (...) {
                    // An entry that cannot be read is passed over.
                }
            }
        }
        if (threeD) {
            vc_String label;
            label.format(zel_LangInterface::langStr(vc_String(L"SET_TRANSPERANCY")).asWChar());
            addLabelledEntry(menu, label.wstr(), &giu_PopupUtil::onSetTransparency, {});
        }
    }
    if (popupDialog && isCrossReference())
        addEntry(menu, L"MENU_HIGHLIGHT_TARGET", &giu_PopupUtil::onHighlightTarget,
                 [this] { return findTargetObject() != nullptr || gpu::gps::refuse(L"MENUWHY_NOTARGET"); });
}

bool giu_PopupUtil::isCrossReference() const
{
    return m_currentObject != nullptr && m_currentObject->type() == "ZEL-CREF";
}

zel_WorldObject* giu_PopupUtil::findTargetObject() const
{
    if (!gpu::isKind<zel_WorldObject>(m_currentObject) || m_currentObject->typeManager() == nullptr)
        return nullptr;
    zel_TypeNumberList types;
    types.append(m_currentObject->typeManager()->typeNumber(m_currentObject->type()));
    vc_Collection<zel_PropertyObject> connected;
    m_currentObject->collectSubObjects(connected, ow_LinkKind::CONNECTED, types, types);
    if (connected.count() != 1 || !gpu::isKind<zel_WorldObject>(connected.at(0)))
        return nullptr;
    return static_cast<zel_WorldObject*>(connected.at(0));
}

void giu_PopupUtil::onHighlightTarget(VMenuItem&)
{
    zel_WorldObject* target = findTargetObject();
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (ow_UtilityContext::instance().cadApplication() == nullptr || target == nullptr || commands == nullptr)
        return;
    vc_Collection<zel_XObjectGraphic> graphics;
    target->getObjectGraphics(graphics);
    for (std::uint32_t i = graphics.count(); i-- > 0;) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (graphic != nullptr && graphic->getGraphicKey().getReality() == 3)
            graphics.removeAt(i);
    }
    // The highlight command shows it in its drawing, opening that when needed.
    zel_PropertyObject* shown = graphics.count() == 1 ? static_cast<zel_PropertyObject*>(graphics.at(0)) : target;
    commands->showInDrawing(VirtualCmdSystem::DrawingView::Highlight, shown, false);
}

// The transparency dialog belongs to an outside user interface's object
// popup service, which this program does not have: the user is told so.
void giu_PopupUtil::onSetTransparency(VMenuItem&)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_COMMAND_NOT_AVAILABLE")).asWChar());
}

// ===== network entries and values ======================================================================

zel_PropertyObject* giu_PopupUtil::openNetworkObject(ow_DbNetwork* entry)
{
    if (entry == nullptr)
        return nullptr;
    gpu::BusyScope busy;
    return ow_DbNetwork::openProject(entry);
}

void giu_PopupUtil::closeNetworkObject(ow_DbNetwork* entry)
{
    if (entry == nullptr)
        return;
    gpu::BusyScope busy;
    ow_DbNetwork::closeProject(entry);
}

void giu_PopupUtil::convertValue(vc_String& value, const vc_String& unit, const vc_String& target)
{
    zel_Magnitude magnitude(zel_UcString(value.asWChar()), zel_UcString(unit.asWChar()));
    const double number =
        target.isEmpty() ? magnitude.valueIn(magnitude.unit()) : magnitude.valueIn(zel_UcString(target.asWChar()));
    char text[51];
    const int written = std::snprintf(text, sizeof text, "%f", number);
    value = written > 0 && written < int(sizeof text) ? vc_String(text) : vc_String();
}

// ===== entries =========================================================================================

VMenuItem* giu_PopupUtil::addEntry(VMenu* menu, const wchar_t* key, Handler handler, std::function<bool()> allowed)
{
    return addLabelledEntry(menu, zel_LangInterface::langStr(vc_String(key)).wstr(), handler, std::move(allowed));
}

VMenuItem* giu_PopupUtil::addLabelledEntry(VMenu* menu, const std::wstring& label, Handler handler,
                                           std::function<bool()> allowed, int datum)
{
    // The rule's reason for a no goes with the greyed entry (the user reads
    // it when pointing at the entry); a rule that names none gets the general one.
    const auto whyNot = [](const std::function<bool()>& rule, vc_String& why) {
        gpu::gps::clearRefusal();
        if (rule())
            return false;
        why = gpu::gps::refusal().isEmpty() ? gpu::gps::text(L"MENUWHY_NOTHERE") : gpu::gps::refusal();
        return true;
    };
    vc_String why;
    const bool enabled = !allowed || !whyNot(allowed, why);
    VMenuItem* item = menu->addItem(
        label,
        [this, handler, allowed, whyNot, label](VMenuItem& chosen) {
            // The rule is asked again: a greyed entry run anyway does nothing
            // but say why.
            vc_String refused;
            if (allowed && whyNot(allowed, refused)) {
                tellGreyed(label, refused);
                return;
            }
            (this->*handler)(chosen);
        },
        datum);
    item->enable(enabled);
    item->setWhyGreyed(why.wstr());
    return item;
}

void giu_PopupUtil::greySubmenu(VMenuItem* holder, const vc_String& why)
{
    if (holder == nullptr)
        return;
    holder->enable(false);
    holder->setWhyGreyed((why.isEmpty() ? gpu::gps::text(L"MENUWHY_NOTHERE") : why).wstr());
}

void giu_PopupUtil::tellGreyed(const std::wstring& label, const vc_String& why)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    std::wstring title = label;
    title.erase(std::remove(title.begin(), title.end(), L'&'), title.end());
    view->infoBox(title.c_str(), why.wstr().c_str(), zel_MessageArgs());
}
