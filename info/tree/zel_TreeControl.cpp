#include "zel_TreeControl.h"

#include "ObjectPairMap.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_TreeControl, VControl)

namespace zel_TreeControl_cpp {

constexpr const char* kUnit = "ITRECTRL";
// A node's text is read up to this many characters for the text search.
constexpr int kSearchTextLimit = 128;

std::uintptr_t address(const void* object)
{
    return reinterpret_cast<std::uintptr_t>(object);
}

// The two sides of a pair in the handle map. The map compares its pointers by
// address and never reads them, so an item and a handle's number can stand
// there.
zel_PersistentObject* itemSide(zel_TreeItem* item)
{
    return reinterpret_cast<zel_PersistentObject*>(item);
}

zel_PersistentObject* handleSide(zel_TreeHandle handle)
{
    return reinterpret_cast<zel_PersistentObject*>(static_cast<std::uintptr_t>(handle));
}

}  // namespace zel_TreeControl_cpp

bool zel_TreeControl::ItemOrder::operator()(const zel_TreeItem* a, const zel_TreeItem* b) const
{
    if (a->object != b->object)
        return zel_TreeControl_cpp::address(a->object) > zel_TreeControl_cpp::address(b->object);
    return a->handle > b->handle;
}

// ===== construction and set-up =====

zel_TreeControl::zel_TreeControl()
{
    setKind(ui::ControlKind::Tree);
    registerWithUpdates();
}

zel_TreeControl::zel_TreeControl(const VFrame& frame, zel_TreeView* owner, std::uint32_t kitStyle)
{
    setKind(ui::ControlKind::Tree);
    m_owner = owner;
    // The kit style 16 asks for a border; a tree control is always visible
    // and clips its siblings.
    std::uint32_t style = ui::style::Visible | ui::style::TabStop | ui::style::VScroll | ui::style::HScroll;
    if (kitStyle & kTreeViewStyle)
        style |= ui::style::Border;
    registerWithUpdates();
    create(owner, frame, style);
}

zel_TreeControl::~zel_TreeControl()
{
    if (!m_detached)
        if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
            updates->removeObserver(this);
    m_nodes.reset();
    for (zel_TreeItem* item : m_items)
        delete item;
    m_items.clear();
    m_handleMap.reset();
    m_stateBitmap.reset();
    m_imageLists.clear();
}

void zel_TreeControl::detachFromUpdates()
{
    if (m_detached)
        return;
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->removeObserver(this);
    m_detached = true;
}

void zel_TreeControl::registerWithUpdates()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->addObserver(this, &zel_TreeControl::updateCallback, nullptr, nullptr, nullptr, nullptr);
}

void zel_TreeControl::created()
{
    m_nodes = std::make_unique<ui::TreeNodes>(handle());
    m_nodes->setListener(this);
    const VFrame shown = frame();
    m_nodes->setVisibleCount(shown.height / std::max(m_nodes->metrics().rowHeight, 1));
    announceData();
}

int zel_TreeControl::setImageLists(const vc_Collection<VBitMap>& bitmaps, vc_ValueCollection<long>& indexes)
{
    indexes.clear();
    std::vector<std::wstring> names;
    std::vector<std::wstring> files;
    for (std::uint32_t i = 0; i < bitmaps.count(); ++i) {
        const VBitMap* bitmap = bitmaps.at(i);
        indexes.append(static_cast<long>(names.size()));
        names.push_back(bitmap ? bitmap->name() : std::wstring());
        files.push_back(bitmap ? bitmap->path() : std::wstring());
    }
    // The state marks: one strip, a mark every 6 pixels, loaded once.
    if (!m_stateBitmap)
        m_stateBitmap = std::make_unique<VBitMap>(L"ChkBox");
    m_imageLists = {m_stateBitmap->name()};
    m_imageLists.insert(m_imageLists.end(), names.begin(), names.end());
    if (m_nodes) {
        m_nodes->setImageFiles(files, m_stateBitmap->path());
        m_nodes->setImages(std::move(names), m_stateBitmap->name());
    }
    return 1;
}

// ===== the item order =====

zel_TreeControl::ItemSet::iterator zel_TreeControl::findItem(zel_PropertyObject* object, zel_TreeHandle handle) const
{
    auto& items = const_cast<ItemSet&>(m_items);
    if (handle != 0) {
        zel_TreeItem key(object);
        key.handle = handle;
        return items.find(&key);
    }
    // The items of one object lie together, the largest handle first.
    zel_TreeItem key(object);
    key.handle = ~zel_TreeHandle(0);
    auto at = items.lower_bound(&key);
    if (at != items.end() && (*at)->object == object)
        return at;
    return items.end();
}

void zel_TreeControl::buildHandleMap()
{
    if (m_handleMap)
        return;
    m_handleMap = std::make_unique<ObjectPairMap>();
    for (zel_TreeItem* item : m_items)
        addToHandleMap(item);
}

void zel_TreeControl::addToHandleMap(zel_TreeItem* item)
{
    using namespace zel_TreeControl_cpp;
    m_handleMap->add(itemSide(item), handleSide(item->handle), false);
}

void zel_TreeControl::forgetItem(zel_TreeItem* item)
{
    m_items.erase(item);
    if (m_handleMap)
        m_handleMap->removeByFirst(zel_TreeControl_cpp::itemSide(item));
}

zel_TreeItem* zel_TreeControl::itemOfHandle(zel_TreeHandle handle)
{
    if (handle == 0)
        return nullptr;
    buildHandleMap();
    return reinterpret_cast<zel_TreeItem*>(m_handleMap->firstOf(zel_TreeControl_cpp::handleSide(handle)));
}

// ===== the rules of a node's look =====

zel_UcString zel_TreeControl::nodeText(zel_PropertyObject* object)
{
    if (object == nullptr)
        return zel_UcString();
    zel_UcString text = m_owner == nullptr || m_owner->isEditable() != 0 ? object->treeText() : object->name();
    // A row without a name says what it is (the waste basket has none).
    if (text.length() == 0)
        text = zel_UcString(zel_LangInterface::langStr(vc_String(object->type().asChar())).asWChar());
    return text;
}

int zel_TreeControl::stateImageOf(zel_PropertyObject* object)
{
    int state = 1;
    if (object->hasCheckOutMark())
        state += 1;
    if (object->isReadOnly())
        state += 2;
    return state;
}

bool zel_TreeControl::boldOf(zel_PropertyObject* object)
{
    if (isDrawnInCurrentDrawing(object))
        return true;
    return std::wstring(object->getPropertyValue(L"COPYFLAG").asWChar()) == L"1";
}

int zel_TreeControl::iconOf(zel_PropertyObject* object, bool load)
{
    if (m_owner == nullptr || object == nullptr)
        return 0;
    // The icon shows the object's type text, which may say more than its
    // type code: a drawing whose file is missing or kept in the database, a
    // network entry that is not available, the kind of symbol a graphic is.
    const std::unique_ptr<zel_String> text(object->typeCopy());
    const char* type = text ? text->asChar() : object->type().asChar();
    int index = m_owner->typeIconIndex(type);
    if (index < 1 && load) {
        m_owner->loadTypeIcon(type);
        index = m_owner->typeIconIndex(type);
    }
    return std::max(index, 0);
}

// ===== items =====

zel_TreeHandle zel_TreeControl::insertItem(zel_TreeHandle parent, zel_PropertyObject* object, int childrenMode,
                                           bool append)
{
    if (object == nullptr || !m_nodes || (parent != 0 && !m_nodes->exists(parent)))
        return 0;
    ui::TreeNodes::Node values;
    values.stateImage = stateImageOf(object);
    values.bold = boldOf(object);
    values.icon = values.selectedIcon = iconOf(object, true);
    values.hasButton = childrenMode != 0;

    auto* item = new zel_TreeItem(object);
    if (childrenMode >= 0)
        item->childrenPending = false;

    ui::TreeInsert where = append ? ui::TreeInsert::Last : ui::TreeInsert::First;
    if ((typeIs(object, "ZEL-ENDD") || typeIs(object, "ZEL-TERM")) && typeIs(objectOfHandle(parent), "ZEL-NDSW")) {
        // End devices and terminals keep their order below a network switch.
        where = ui::TreeInsert::Last;
    } else if (m_sortedInsert != 0) {
        where = ui::TreeInsert::Sorted;
        values.text = nodeText(object).asWChar();
        item->textStale = false;
    }
    values.param = reinterpret_cast<std::uintptr_t>(item);
    const zel_TreeHandle handle = m_nodes->insert(parent, where, values);
    if (handle == 0) {
        delete item;
        return 0;
    }
    item->handle = handle;
    m_items.insert(item);
    if (m_handleMap)
        addToHandleMap(item);
    return handle;
}

void zel_TreeControl::removeItem(zel_TreeItem* item)
{
    if (item == nullptr || m_items.count(item) == 0)
        return;
    removeDescendants(item->handle);
    forgetItem(item);
    if (m_nodes)
        m_nodes->remove(item->handle);
    delete item;
}

bool zel_TreeControl::removeObject(zel_PropertyObject* object)
{
    zel_TreeItem* item = firstItemOf(object);
    if (item == nullptr)
        return false;
    removeItem(item);
    return true;
}

void zel_TreeControl::removeDescendants(zel_TreeHandle handle)
{
    vc_Collection<zel_TreeItem> below;
    collectDescendantItems(handle, below, true);
    for (std::uint32_t i = below.count(); i-- > 0;) {
        zel_TreeItem* item = below.at(i);
        forgetItem(item);
        if (m_nodes)
            m_nodes->remove(item->handle);
        delete item;
    }
}

void zel_TreeControl::removeAll()
{
    if (m_nodes)
        m_nodes->removeAll();
    for (zel_TreeItem* item : m_items)
        delete item;
    m_items.clear();
    m_handleMap.reset();
}

void zel_TreeControl::collectDescendantItems(zel_TreeHandle handle, vc_Collection<zel_TreeItem>& out, bool allLevels)
{
    if (!m_nodes)
        return;
    // An explicit stack: trees can be deep, the walk must not be.
    std::vector<std::pair<zel_TreeHandle, std::size_t>> stack{{handle, 0}};
    while (!stack.empty()) {
        auto& [at, next] = stack.back();
        const std::vector<ui::TreeNode>& children = m_nodes->children(at);
        if (next >= children.size()) {
            stack.pop_back();
            continue;
        }
        const zel_TreeHandle child = children[next++];
        if (zel_TreeItem* item = itemOfHandle(child))
            out.append(item);
        if (allLevels)
            stack.emplace_back(child, 0);
    }
}

void zel_TreeControl::collectObjectsBelow(zel_TreeHandle handle, vc_Collection<zel_PropertyObject>& out, bool allLevels)
{
    vc_Collection<zel_TreeItem> items;
    collectDescendantItems(handle, items, allLevels);
    for (std::uint32_t i = 0; i < items.count(); ++i)
        out.append(items.at(i)->object);
}

zel_TreeItem* zel_TreeControl::firstItemOf(zel_PropertyObject* object) const
{
    auto at = findItem(object, 0);
    return at == m_items.end() ? nullptr : *at;
}

zel_TreeHandle zel_TreeControl::handleOfObject(zel_PropertyObject* object) const
{
    zel_TreeItem* item = firstItemOf(object);
    return item == nullptr ? 0 : item->handle;
}

zel_PropertyObject* zel_TreeControl::objectOfHandle(zel_TreeHandle handle)
{
    zel_TreeItem* item = itemOfHandle(handle);
    if (item == nullptr || item->object == nullptr)
        return nullptr;
    // The object may have gone since the node was made (released from the
    // cache, its database left): only a live object of the session is
    // handed out. An object with the deleted mark can still be read.
    if (!theDatabase().isValidObject(item->object, false))
        return nullptr;
    return item->object;
}

zel_PropertyObject* zel_TreeControl::findObjectOfHandle(zel_TreeHandle handle) const
{
    for (zel_TreeItem* item : m_items)
        if (item->handle == handle)
            return item->object;
    return nullptr;
}

void zel_TreeControl::markObjectStale(zel_PropertyObject* object)
{
    for (auto at = findItem(object, 0); at != m_items.end() && (*at)->object == object; ++at)
        (*at)->textStale = true;
}

void zel_TreeControl::markAllStale()
{
    for (zel_TreeItem* item : m_items)
        item->textStale = true;
}

void zel_TreeControl::refreshIcon(zel_PropertyObject* object)
{
    const zel_TreeHandle handle = handleOfObject(object);
    if (handle == 0 || !m_nodes)
        return;
    const int icon = iconOf(object, true);
    m_nodes->setIcons(handle, icon, icon);
}

void zel_TreeControl::refreshIcons()
{
    if (!m_nodes)
        return;
    for (zel_TreeItem* item : m_items) {
        const int icon = iconOf(item->object, false);
        m_nodes->setIcons(item->handle, icon, icon);
    }
}

zel_TreeHandle zel_TreeControl::findNextByText(zel_TreeHandle start, const zel_UcString& pattern, bool caseSensitive)
{
    if (!m_nodes)
        return 0;
    zel_TreeHandle at = start != 0 ? start : m_nodes->firstTopLevel();
    if (at == 0)
        return 0;
    for (at = m_nodes->nextInTreeOrder(at); at != 0; at = m_nodes->nextInTreeOrder(at)) {
        std::wstring text = m_nodes->text(at);
        if (static_cast<int>(text.size()) > zel_TreeControl_cpp::kSearchTextLimit)
            text.resize(zel_TreeControl_cpp::kSearchTextLimit);
        if (zel_UcString(text.c_str()).wildCardCheck(pattern, caseSensitive))
            return at;
    }
    return 0;
}

// ===== selection, expansion and hit tests =====

zel_TreeHandle zel_TreeControl::selectedHandle() const
{
    return m_nodes ? m_nodes->selected() : 0;
}

zel_PropertyObject* zel_TreeControl::selectedObject()
{
    return objectOfHandle(selectedHandle());
}

void zel_TreeControl::selectHandle(zel_TreeHandle handle)
{
    if (!m_nodes)
        return;
    m_selectingItself = 1;
    m_nodes->select(handle);
    // The selected node is shown with the node above it whenever possible.
    auto showInView = [this](zel_TreeHandle node) {
        if (node == 0)
            return;
        zel_TreeHandle at = m_nodes->firstVisible();
        for (int i = 0; at != 0 && i < m_nodes->visibleCount(); ++i, at = m_nodes->nextVisible(at))
            if (at == node)
                return;
        m_nodes->ensureVisible(node);
    };
    if (handle != 0) {
        zel_TreeHandle above = m_nodes->previousSibling(handle);
        if (above == 0)
            above = m_nodes->parent(handle);
        showInView(above);
        showInView(handle);
    }
    m_selectingItself = 0;
}

zel_TreeHandle zel_TreeControl::selectObject(zel_PropertyObject* object)
{
    const zel_TreeHandle handle = handleOfObject(object);
    if (handle != 0)
        selectHandle(handle);
    return handle;
}

zel_TreeHandle zel_TreeControl::parentHandle(zel_TreeHandle handle) const
{
    return m_nodes ? m_nodes->parent(handle) : 0;
}

zel_TreeHandle zel_TreeControl::parentHandleChecked(zel_TreeHandle handle) const
{
    if (!m_nodes || handle == m_nodes->firstTopLevel())
        return 0;
    return m_nodes->parent(handle);
}

zel_TreeHandle zel_TreeControl::hitTest(int x, int y, std::uint32_t& flags) const
{
    flags = 0;
    if (!m_nodes)
        return 0;
    const zel_TreeHandle handle = m_nodes->hitTest(x, y, flags);
    return (flags & ui::treehit::OnItem) != 0 ? handle : 0;
}

zel_PropertyObject* zel_TreeControl::objectAt(int x, int y, std::uint32_t& flags)
{
    return objectOfHandle(hitTest(x, y, flags));
}

int zel_TreeControl::childrenState(zel_TreeHandle handle)
{
    if (handle == 0 || !m_nodes)
        return 0;
    const ui::TreeNodes::Node* node = m_nodes->node(handle);
    if (node == nullptr)
        return 0;
    if (zel_TreeItem* item = itemOfHandle(handle); item != nullptr && item->childrenPending)
        return -1;
    return node->hasButton ? 1 : 0;
}

void zel_TreeControl::setNoChildren(zel_TreeHandle handle)
{
    if (handle == 0 || !m_nodes)
        return;
    if (zel_TreeItem* item = itemOfHandle(handle))
        item->childrenPending = false;
    m_nodes->setHasButton(handle, false);
}

void zel_TreeControl::setHasChildren(zel_TreeHandle handle)
{
    if (handle == 0 || !m_nodes)
        return;
    if (zel_TreeItem* item = itemOfHandle(handle))
        item->childrenPending = false;
    m_nodes->setHasButton(handle, true);
}

void zel_TreeControl::expandOnUpdate(zel_TreeHandle handle)
{
    if (!m_nodes)
        return;
    if (ow_KernelState::instance().isFlushRunning() && !settings::TreeExpandOnUpdate.on())
        return;
    m_nodes->expand(handle);
}

void zel_TreeControl::expandSelectedOnUpdate()
{
    expandOnUpdate(selectedHandle());
}

void zel_TreeControl::expandSelectedAndChildren()
{
    if (!m_nodes)
        return;
    const zel_TreeHandle selected = selectedHandle();
    if (selected == 0)
        return;
    m_nodes->expand(selected);
    const std::vector<ui::TreeNode> children = m_nodes->children(selected);
    for (ui::TreeNode child : children)
        m_nodes->expand(child);
}

void zel_TreeControl::expandAll()
{
    if (!m_nodes)
        return;
    // Expanding reads children and so adds items: expand what is there now.
    std::vector<zel_TreeHandle> handles;
    handles.reserve(m_items.size());
    for (zel_TreeItem* item : m_items)
        handles.push_back(item->handle);
    for (zel_TreeHandle handle : handles)
        m_nodes->expand(handle);
}

void zel_TreeControl::collapseSelected()
{
    if (m_nodes)
        m_nodes->collapse(selectedHandle());
}

// ===== texts and marks =====

void zel_TreeControl::updateVisibleItems()
{
    if (!m_nodes)
        return;
    bool waitShown = false;
    zel_TreeHandle at = m_nodes->firstVisible();
    // The partly visible last row is made too.
    for (int i = 0; at != 0 && i <= m_nodes->visibleCount(); ++i, at = m_nodes->nextVisible(at)) {
        zel_TreeItem* item = itemOfHandle(at);
        if (item == nullptr || !item->textStale || item->object == nullptr)
            continue;
        zel_PropertyObject* object = item->object;
        if (!theDatabase().isValidObject(object, false))
            continue;
        const int state = stateImageOf(object);
        const bool editable = m_owner == nullptr || m_owner->isEditable() != 0;
        if (editable && !waitShown && m_owner != nullptr) {
            m_owner->showStatusText(
                zel_UcString(zel_LangInterface::langStr(vc_String(L"TEXT_WAITCREATEVIEWSTRINGS")).asWChar()));
            waitShown = true;
        }
        const zel_UcString text = nodeText(object);
        const bool bold = boldOf(object);
        if (object->is_instance_of(PClassObject<ow_DbNetwork>::Pointer()) ||
            object->is_instance_of(PClassObject<ow_Document>::Pointer())) {
            const int icon = iconOf(object, true);
            m_nodes->setIcons(at, icon, icon);
        }
        m_nodes->setText(at, text.asWChar());
        m_nodes->setState(at, state, bold);
        item->textStale = false;
    }
    if (waitShown)
        m_owner->showStatusText(zel_UcString());
}

void zel_TreeControl::resetViewStrings()
{
    const ViewRefreshScope refresh;
    std::vector<zel_TreeItem*> invalid;
    ow_Database& database = theDatabase();
    const zel_UcString viewString(L"P_viewstring");
    for (zel_TreeItem* item : m_items) {
        zel_PropertyObject* object = item->object;
        if (!database.isValidObject(object, false)) {
            invalid.push_back(item);
            continue;
        }
        // One object that cannot be reset must not keep the others, or the
        // invalid nodes, as they are: the failure is reported, the pass goes on.
        try {
            if (object->viewStringUnbuilt())
                continue;  // nothing to reset: no write
            zel_OwnedProperty value(object, viewString);
            if (!value)
                continue;
            value->setValue(L"$empty$");
            object->setProperty(value.get(), false);
        } catch (...) {
            reportCaught(__LINE__);
        }
    }
    for (zel_TreeItem* item : invalid)
        if (m_items.count(item) != 0)
            removeItem(item);
}

bool zel_TreeControl::isDrawnInCurrentDrawing(zel_PropertyObject* object)
{
    if (!m_markDrawnObjects || object == nullptr)
        return false;
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (drawing == nullptr || !object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()))
        return false;
    vc_Collection<zel_XObjectGraphic> graphics;
    try {
        static_cast<zel_ObjectWithGraphic*>(object)->getObjectGraphics(graphics);
    } catch (const std::exception& error) {
        reportAccessFailure(zel_TreeControl_cpp::kUnit, __LINE__, &error);
        return false;
    } catch (...) {
        reportAccessFailure(zel_TreeControl_cpp::kUnit, __LINE__, nullptr);
        return false;
    }
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        try {
            if (zel_XObjectGraphic* graphic = graphics.at(i); graphic != nullptr && graphic->getDrawing() == drawing)
                return true;
        } catch (const std::exception& error) {
            reportAccessFailure(zel_TreeControl_cpp::kUnit, __LINE__, &error);
        } catch (...) {
            reportAccessFailure(zel_TreeControl_cpp::kUnit, __LINE__, nullptr);
        }
    }
    return false;
}

void zel_TreeControl::refreshDrawnMarksFrom(zel_TreeHandle first)
{
    // Depth first with an explicit stack, each node after everything below it.
    std::vector<std::pair<zel_TreeHandle, bool>> stack;
    for (zel_TreeHandle at = first; at != 0; at = m_nodes->nextSibling(at))
        stack.emplace_back(at, false);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        auto [node, below] = stack.back();
        stack.pop_back();
        if (!below) {
            stack.emplace_back(node, true);
            const std::vector<ui::TreeNode>& children = m_nodes->children(node);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.emplace_back(*child, false);
            continue;
        }
        zel_TreeItem* item = itemOfHandle(node);
        if (item == nullptr || item->object == nullptr)
            continue;
        const bool drawn = isDrawnInCurrentDrawing(item->object);
        const ui::TreeNodes::Node* shown = m_nodes->node(node);
        if (shown != nullptr && shown->bold != drawn)
            m_nodes->setState(node, shown->stateImage, drawn);
    }
}

void zel_TreeControl::refreshDrawnMarks()
{
    if (!m_nodes)
        return;
    refreshDrawnMarksFrom(m_nodes->firstTopLevel());
    repaintNow();
}

// ===== the update manager =====

bool zel_TreeControl::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                     const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                                     const vc_Collection<vc_DeleteAction>&)
{
    if (context == nullptr)
        return true;
    return static_cast<zel_TreeControl*>(context)->onUpdate(links, changes);
}

bool zel_TreeControl::onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes)
{
    const ViewRefreshScope refresh;
    ow_Database& database = theDatabase();
    auto shownItem = [&](zel_PropertyObject* object) -> zel_TreeItem* {
        if (object == nullptr || !database.isValidObject(object, false))
            return nullptr;
        return firstItemOf(object);
    };
    auto sync = [this](zel_TreeItem* item) {
        if (m_owner == nullptr || item == nullptr)
            return;
        vc_Collection<zel_PropertyObject> work;
        m_owner->syncChildren(work, item);
    };
    std::vector<zel_PropertyObject*> majors;  // in the order met
    std::set<zel_PropertyObject*> majorSet;
    std::set<zel_PropertyObject*> rebuilt;
    std::set<zel_PropertyObject*> ownMajors;

    if (settings::OptimizeTreeUpdate.on()) {
        for (std::uint32_t i = 0; i < links.count(); ++i) {
            try {
                const vc_LinkAction* action = links.at(i);
                zel_PropertyObject* object = action ? action->object() : nullptr;
                if (shownItem(object) == nullptr)
                    continue;
                if (rebuilt.insert(object).second)
                    sync(firstItemOf(object));
                zel_PropertyObject* major = object->project();
                if (major == nullptr && m_owner != nullptr && typeIs(m_owner->rootObject(), "VCS-UMGR")) {
                    vc_Collection<zel_PropertyObject> owners;
                    object->collectMajorObjectsBySpec(owners, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-UMGR", ";"),
                                                      zel_TokenString("VCS-UMGR", ";"));
                    if (owners.count() > 0)
                        major = owners.at(0);
                }
                if (major == nullptr)
                    continue;
                if (major == object)
                    ownMajors.insert(major);
                else if (majorSet.insert(major).second)
                    majors.push_back(major);
            } catch (...) {
                reportCaught(__LINE__);
            }
        }
        for (zel_PropertyObject* major : majors) {
            try {
                if (ownMajors.count(major) == 0)
                    if (zel_TreeItem* item = shownItem(major))
                        sync(item);
            } catch (...) {
                reportCaught(__LINE__);
            }
        }
    } else {
        try {
            for (std::uint32_t i = 0; i < links.count(); ++i) {
                const vc_LinkAction* action = links.at(i);
                zel_PropertyObject* object = action ? action->object() : nullptr;
                if (shownItem(object) == nullptr)
                    continue;
                zel_PropertyObject* major = object->project();
                if (major != object)
                    sync(firstItemOf(object));
                if (major != nullptr && majorSet.insert(major).second)
                    majors.push_back(major);
            }
            for (zel_PropertyObject* major : majors)
                if (zel_TreeItem* item = shownItem(major))
                    sync(item);
        } catch (...) {
            reportCaught(__LINE__);
        }
    }

    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        try {
            const vc_ChangeAction* action = changes.at(i);
            zel_PropertyObject* object = action ? action->object() : nullptr;
            if (shownItem(object) != nullptr)
                markObjectStale(object);
        } catch (...) {
            reportCaught(__LINE__);
        }
    }
    updateVisibleItems();
    return true;
}

// ===== the node store's notifications =====

void zel_TreeControl::nodeExpanding(ui::TreeNode node)
{
    zel_TreeItem* item = itemOfHandle(node);
    if (item == nullptr || !item->childrenPending || m_owner == nullptr)
        return;
    VNotifier& notifier = VNotifier::instance();
    notifier.beginBusy();
    try {
        m_owner->expandItem(objectOfHandle(node), node);
    } catch (...) {
        notifier.endBusy();
        throw;
    }
    notifier.endBusy();
}

void zel_TreeControl::selectionChanged(ui::TreeNode, ui::TreeNode, bool)
{
    if (m_owner != nullptr && m_selectingItself == 0)
        m_owner->notifySelectionChanged();
}

void zel_TreeControl::painting()
{
    updateVisibleItems();
}

// ===== the kit's events =====

int zel_TreeControl::leftButtonDoubleClick(int x, int y)
{
    if (m_owner != nullptr && m_owner->leftButtonDoubleClick(x, y) != 0)
        return 1;
    return VControl::leftButtonDoubleClick(x, y);
}

int zel_TreeControl::leftButtonDown(int x, int y)
{
    const ui::Handle self = handle();
    if (m_owner != nullptr)
        m_owner->leftButtonDown(x, y);
    if (VWindow::fromHandle(self) != this)
        return 1;
    return VControl::leftButtonDown(x, y);
}

int zel_TreeControl::mouseLeave()
{
    if (m_owner != nullptr)
        m_owner->mouseLeave();
    return VControl::mouseLeave();
}

int zel_TreeControl::mouseMove(int x, int y)
{
    if (m_owner != nullptr)
        m_owner->mouseMove(x, y);
    return VControl::mouseMove(x, y);
}

int zel_TreeControl::leftButtonUp(int x, int y)
{
    const ui::Handle self = handle();
    if (m_owner != nullptr)
        m_owner->leftButtonUp(x, y);
    if (VWindow::fromHandle(self) != this)
        return 1;
    return VControl::leftButtonUp(x, y);
}

int zel_TreeControl::rightButtonDown(int x, int y)
{
    if (m_owner == nullptr)
        return 1;
    return m_owner->rightButtonDown(x, y);
}

int zel_TreeControl::keyPress(int key)
{
    if (m_owner != nullptr)
        return m_owner->keyPress(key);
    return VControl::keyPress(key);
}

int zel_TreeControl::sizeChanged(int width, int height)
{
    if (m_nodes)
        m_nodes->setVisibleCount(height / std::max(m_nodes->metrics().rowHeight, 1));
    VControl::sizeChanged(width, height);
    return 0;
}

// ===== reports =====

void zel_TreeControl::reportCaught(int line)
{
    reportCaughtException(zel_TreeControl_cpp::kUnit, line);
}

void zel_TreeControl::reportAccessFailure(const char* unit, int line, const std::exception* error)
{
    const vc_String key(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    if (const auto* database = dynamic_cast<const PError*>(error))
        reportObjectDatabaseError(key, *database, nullptr, 2, unit, line);
    else
        reportObjectError(key, nullptr, 2, unit, line);
}

zel_TreeControl::ViewRefreshScope::ViewRefreshScope()
{
    ow_KernelState::instance().countRefresh(true);
}

zel_TreeControl::ViewRefreshScope::~ViewRefreshScope()
{
    ow_KernelState::instance().countRefresh(false);
}
