#include "zel_TreeView.h"

#include "BitmapDllList.h"
#include "PClass.h"
#include "PError.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_InfoLine.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_TreeControl.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>

V_CLASS_DEFINE(zel_TreeView, VView)

zel_TreeView::DragState zel_TreeView::dragStateOfViews = zel_TreeView::Idle;
zel_PropertyObject* zel_TreeView::draggedObject = nullptr;

namespace zel_TreeView_cpp {

constexpr const char* kUnit = "ITREVIEW";

template <class T>
bool isKind(const zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<T>::Pointer(), 1);
}

template <class T>
bool isExactly(const zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<T>::Pointer(), 0);
}

// The bits of the link-kind keywords found anywhere in the word.
int linkKindsOfWord(const std::wstring& word)
{
    static const struct {
        const wchar_t* keyword;
        int bit;
    } kKeywords[] = {
        {L"COMPOSITE", zel_TreeView::kComposite},  {L"CONNECTED", zel_TreeView::kConnected},
        {L"CON_OUT", zel_TreeView::kConnectedOut}, {L"CON_IN", zel_TreeView::kConnectedIn},
        {L"STRUCTURE", zel_TreeView::kStructure},  {L"DOCUMENT", zel_TreeView::kDocument},
        {L"PROJECT", zel_TreeView::kProject},      {L"GRAPHIC", zel_TreeView::kGraphic},
    };
    int bits = 0;
    for (const auto& entry : kKeywords)
        if (word.find(entry.keyword) != std::wstring::npos)
            bits |= entry.bit;
    return bits;
}

std::wstring wordOf(const zel_UcTokenString& text, int index)
{
    if (index >= text.wordNumber())
        return std::wstring();
    return text.word(index).asWChar();
}

// The type numbers of the words of a list, in order.
void numberTypes(ow_TypeManager& types, const zel_UcTokenString& list, zel_TypeNumberList& numbers)
{
    numbers.clear();
    for (int i = 0; i < list.wordNumber(); ++i) {
        const std::wstring word = list.word(i).asWChar();
        if (word.empty())
            continue;
        numbers.append(types.typeNumber(zel_String(word.c_str())));
    }
}

// The objects of the structure owners walked up from the object (first
// owner each time) while the type is not the wanted one.
zel_PropertyObject* firstStructureOwner(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> owners;
    object->collectMajorObjects(owners, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    return owners.count() > 0 ? owners.at(0) : nullptr;
}

}  // namespace zel_TreeView_cpp

std::map<const zel_TreeView*, vc_Collection<zel_PropertyObject>*>& zel_TreeView::searchLists()
{
    static std::map<const zel_TreeView*, vc_Collection<zel_PropertyObject>*> lists;
    return lists;
}

std::map<const zel_TreeView*, int>& zel_TreeView::searchPositions()
{
    static std::map<const zel_TreeView*, int> positions;
    return positions;
}

// ===== construction =====

zel_TreeView::zel_TreeView()
{
    resetFields();
}

zel_TreeView::zel_TreeView(const VFrame& frame, VWindow* parent, zel_PropertyObject* root,
                           const zel_UcTokenString* definition)
    : VView(frame, parent)
{
    resetFields();
    m_rootObject = root;
    const zel_UcTokenString* chosen = definition;
    vc_Collection<zel_UcTokenString>& known = giu_GuiContext::instance().treeDefinitions();
    if (chosen == nullptr && known.count() > 0)
        chosen = known.at(0);
    // Without any definition the view shows its root alone.
    if (chosen != nullptr)
        setTreeDefinition(*chosen);
}

zel_TreeView::~zel_TreeView() noexcept
{
    try {
        if (m_pickedObject != nullptr)
            clearInsertObjects();
        delete m_popupMenu;
        m_popupMenu = nullptr;
        delete m_menuObject;
        m_menuObject = nullptr;
        delete m_mouseCursor;
        m_mouseCursor = nullptr;
        // The control goes before the font it is drawn with.
        delete m_treeControl;
        m_treeControl = nullptr;
        delete m_treeFont;
        m_treeFont = nullptr;
        setDragState(Idle);
        releaseIcons();
        auto& lists = searchLists();
        if (auto found = lists.find(this); found != lists.end()) {
            delete found->second;
            lists.erase(found);
        }
        searchPositions().erase(this);
    } catch (...) {
        reportCaughtException(zel_TreeView_cpp::kUnit, __LINE__);
    }
}

int zel_TreeView::free()
{
    delete this;
    return 1;
}

void zel_TreeView::resetFields()
{
    m_drawingMode = false;
    m_treeControl = nullptr;
    m_sorted = 0;
    m_pressX = 0;
    m_pressY = 0;
    m_askCount = false;
    m_showModificationTypes = false;
    m_hiddenTypeNumber1 = -1;
    m_hiddenTypeNumber2 = -1;
    m_editable = 1;
    m_afterDoubleClick = false;
    m_majorTree = false;
    m_quintarMode = settings::Quintar.on();
    m_linkKinds = 0;
    m_insertIndex = 0;
    m_typeListA.setSeparator(L",");
    m_typeListB.setSeparator(L",");
    setDragState(Idle);
    draggedObject = nullptr;
}

// ===== definition =====

bool zel_TreeView::setTreeDefinition(const zel_UcTokenString& definition)
{
    const std::wstring text = definition.asWChar();
    if (text == m_definition.asWChar())
        return false;
    m_showModificationTypes = text.find(L"VCS-MODI") != std::wstring::npos;
    m_definition = zel_UcTokenString(text.c_str(), L";");
    m_typeListA = zel_UcTokenString(zel_TreeView_cpp::wordOf(m_definition, 4).c_str(), L",");
    m_typeListB = zel_UcTokenString(zel_TreeView_cpp::wordOf(m_definition, 5).c_str(), L",");
    m_typeNumbersDatabase = nullptr;
    numberTypeLists();
    m_majorTree = zel_TreeView_cpp::wordOf(m_definition, 1) == L"MAJOR";
    m_linkKinds = zel_TreeView_cpp::linkKindsOfWord(zel_TreeView_cpp::wordOf(m_definition, 2));
    return true;
}

void zel_TreeView::numberTypeLists()
{
    if (m_rootObject == nullptr)
        return;
    ow_TypeManager* types = m_rootObject->typeManager();
    // What the lists become without a type manager: they restrict nothing.
    if (types == nullptr) {
        m_typeNumbersA.clear();
        m_typeNumbersB.clear();
        m_typeNumbersDatabase = nullptr;
        return;
    }
    if (types == m_typeNumbersDatabase)
        return;
    // The numbers belong to one database: a root in another one gets its own.
    const bool otherDatabase = m_typeNumbersDatabase != nullptr;
    m_typeNumbersDatabase = types;
    zel_TreeView_cpp::numberTypes(*types, m_typeListA, m_typeNumbersA);
    zel_TreeView_cpp::numberTypes(*types, m_typeListB, m_typeNumbersB);
    if (!m_showModificationTypes && (m_hiddenTypeNumber1 == -1 || otherDatabase)) {
        m_hiddenTypeNumber1 = types->typeNumber(zel_String("VCS-MODI"));
        m_hiddenTypeNumber2 = types->typeNumber(zel_String("QBR-TREC"));
    }
}

zel_UcString zel_TreeView::treeName() const
{
    return zel_UcString(zel_TreeView_cpp::wordOf(m_definition, 0).c_str());
}

// ===== building =====

zel_TreeView* zel_TreeView::buildTree(int depth)
{
    if (m_rootObject == nullptr)
        return this;
    numberTypeLists();
    auto& lists = searchLists();
    if (auto found = lists.find(this); found == lists.end())
        lists[this] = new vc_Collection<zel_PropertyObject>();
    else
        found->second->clear();
    searchPositions()[this] = 0;

    delete m_treeControl;
    m_treeControl = nullptr;
    delete m_treeFont;
    m_treeFont = nullptr;

    const auto [width, height] = clientSize();
    m_treeControl = new zel_TreeControl(VFrame{0, 0, width, height}, this, zel_TreeControl::kTreeViewStyle);
    if (m_drawingMode)
        m_treeControl->setMarkDrawnObjects(true);
    m_treeFont = new VFont(vc_Environment::getTreeFont().asWChar(), vc_Environment::getTreeFontSize(),
                           vc_Environment::getTreeFontIsBold() != 0);
    m_treeControl->setFont(m_treeFont);
    if (const std::function<void(zel_TreeView&)>& install = fileDropInstaller())
        install(*this);

    VNotifier& notifier = VNotifier::instance();
    notifier.beginBusy();
    try {
        releaseIcons();
        vc_Collection<zel_PropertyObject> work;
        insertSubtree(work, m_rootObject, 0, m_quintarMode ? 1 : depth, false);
        m_treeControl->selectObject(m_rootObject);
        notifySelectionChanged();
    } catch (...) {
        notifier.endBusy();
        throw;
    }
    notifier.endBusy();
    return this;
}

void zel_TreeView::insertSubtree(vc_Collection<zel_PropertyObject>& work, zel_PropertyObject* object,
                                 zel_TreeHandle parent, int depth, bool noDescend, bool append)
{
    if (object == nullptr || m_treeControl == nullptr)
        return;
    const std::uint32_t start = work.count();
    if (depth > 0 && !noDescend)
        collectChildren(work, object, 0);
    const std::uint32_t end = work.count();
    loadTypeIcon(object->type().asChar());
    m_treeControl->setHasChildren(parent);
    int mode = depth > 0 ? 1 : -1;
    if (noDescend || !object->hasDependents())
        mode = 0;
    const zel_TreeHandle handle = m_treeControl->insertItem(parent, object, mode, append);
    if (handle == 0)
        return;
    const bool below =
        noDescend || typeIs(object, "CadDrawing") || typeIs(object, "VCS-CISS") || typeIs(object, "VCS-COSS");
    if (!typeIs(object, "ZEL-NDSW"))
        sortSiblings(work, start, end);
    bool inserted = false;
    for (std::uint32_t i = start; i < end; ++i) {
        insertSubtree(work, work.at(i), handle, std::max(depth - 1, 0), below);
        inserted = true;
    }
    if (inserted)
        m_treeControl->expandOnUpdate(handle);
}

void zel_TreeView::sortSiblings(vc_Collection<zel_PropertyObject>& list, std::uint32_t start, std::uint32_t end)
{
    if (m_sorted == 0 || end <= start)
        return;
    vc_Collection<zel_PropertyObject> range;
    for (std::uint32_t i = start; i < end; ++i)
        range.append(list.at(i));
    zel_ObjectSorter sorter(zel_TokenString("P_viewstring", ";"));
    sorter.sortByText(range);
    range.reverse();
    // The text sort drops nulls: the range keeps its length with what is left.
    for (std::uint32_t i = 0; i < end - start; ++i)
        list.replaceAt(start + i, i < range.count() ? range.at(i) : nullptr);
    if (m_treeControl != nullptr)
        m_treeControl->setSortedInsert(0);
}

int zel_TreeView::collectChildren(vc_Collection<zel_PropertyObject>& out, zel_PropertyObject* object,
                                  zel_TreeHandle handle)
{
    if (object == nullptr)
        return 0;
    vc_Collection<zel_PropertyObject> children;
    if (m_majorTree) {
        object->collectMajorObjects(children, m_linkKinds, m_typeNumbersA, m_typeNumbersB);
    } else {
        object->collectSubObjects(children, m_linkKinds, m_typeNumbersA, m_typeNumbersB);
        if (!m_showModificationTypes)
            hideModificationTypes(children);
        if (m_linkKinds & kComposite) {
            const bool hideDeleted = settings::HideDeleted.on();
            for (std::uint32_t i = children.count(); i-- > 0;) {
                zel_PropertyObject* child = children.at(i);
                if (child == nullptr || zel_TreeView_cpp::isKind<ow_Document>(child))
                    continue;
                if (hideDeleted && child->isDeleted()) {
                    children.removeAt(i);
                    continue;
                }
                // A composite part appears only under its own composite owners.
                vc_Collection<zel_PropertyObject> owners;
                child->collectMajorObjects(owners, kComposite, m_typeNumbersA, m_typeNumbersB);
                if (owners.count() > 0 && owners.indexOf(object) < 0)
                    children.removeAt(i);
            }
        }
        if (typeIs(object, "VCS-UMGR")) {
            for (std::uint32_t i = children.count(); i-- > 0;) {
                zel_PropertyObject* child = children.at(i);
                if (!zel_TreeView_cpp::isExactly<ow_User>(child))
                    continue;
                vc_Collection<zel_PropertyObject> holders;
                child->collectMajorObjects(holders, kStructure, zel_TypeNumberList(), zel_TypeNumberList());
                if (holders.count() > 1)
                    children.removeAt(i);
            }
        }
    }
    if (ow_UserManager* users = ow_UserManager::instance())
        users->filterByAcl(children);
    const std::uint32_t first = out.count();
    for (std::uint32_t i = 0; i < children.count(); ++i)
        out.append(children.at(i));
    if (m_treeControl != nullptr && handle != 0 && (m_linkKinds & (kConnected | kConnectedOut | kConnectedIn))) {
        // No ancestor of a node appears below it: a connected loop ends there.
        std::set<zel_PropertyObject*> ancestors;
        for (zel_TreeHandle at = handle; at != 0; at = m_treeControl->parentHandle(at))
            if (zel_PropertyObject* above = m_treeControl->objectOfHandle(at))
                ancestors.insert(above);
        for (std::uint32_t i = out.count(); i-- > first;)
            if (ancestors.count(out.at(i)) != 0)
                out.removeAt(i);
    }
    return static_cast<int>(out.count() - first);
}

void zel_TreeView::hideModificationTypes(vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        // 0 is no number at all: a type manager that could not number the
        // hidden types gives 0 for them, as it does for every object it has
        // not numbered (the waste basket's pools), and these stay shown.
        const int number = object->typeNumber();
        if (number != 0 && (number == m_hiddenTypeNumber1 || number == m_hiddenTypeNumber2))
            objects.removeAt(i);
    }
}

void zel_TreeView::expandItem(zel_PropertyObject* object, zel_TreeHandle handle)
{
    if (m_treeControl == nullptr || object == nullptr)
        return;
    const bool noDescend = typeIs(object, "CadDrawing") || typeIs(object, "VCS-CISS") || typeIs(object, "VCS-COSS");
    const bool belowSwitch = typeIs(object, "ZEL-NDSW");
    vc_Collection<zel_PropertyObject> children;
    collectChildren(children, object, handle);
    if (children.count() == 0) {
        m_treeControl->setNoChildren(handle);
        return;
    }
    if (!belowSwitch)
        sortSiblings(children, 0, children.count());
    if (belowSwitch || m_treeControl->sortedInsert() != 0 || !m_treeControl->nodes().children(handle).empty()) {
        for (std::uint32_t i = 0; i < children.count(); ++i) {
            vc_Collection<zel_PropertyObject> work;
            insertSubtree(work, children.at(i), handle, 0, noDescend);
        }
    } else {
        // Each child put first would end in the reverse order of the list and
        // move every sibling before it: the same nodes are appended from the
        // last child to the first, after the icons were loaded in the order
        // the nodes would have loaded them.
        for (std::uint32_t i = 0; i < children.count(); ++i)
            if (zel_PropertyObject* child = children.at(i))
                loadTypeIcon(child->type().asChar());
        for (std::uint32_t i = children.count(); i-- > 0;) {
            vc_Collection<zel_PropertyObject> work;
            insertSubtree(work, children.at(i), handle, 0, noDescend, true);
        }
    }
    m_treeControl->expandOnUpdate(handle);
}

// ===== keeping the tree in step =====

void zel_TreeView::syncChildren(vc_Collection<zel_PropertyObject>& found, zel_TreeItem* item)
{
    try {
        syncChildrenGuarded(found, item);
    } catch (const std::exception& error) {
        reportSyncFailure(__LINE__, &error);
    } catch (...) {
        reportSyncFailure(__LINE__, nullptr);
    }
}

void zel_TreeView::syncChildrenGuarded(vc_Collection<zel_PropertyObject>& found, zel_TreeItem* first)
{
    zel_TreeControl* control = m_treeControl;
    if (control == nullptr || first == nullptr)
        return;
    // The kept children of each node are synchronised in turn: a work list
    // instead of recursion, so that deep trees cannot exhaust the stack.
    std::vector<zel_TreeHandle> pending{first->handle};
    while (!pending.empty()) {
        const zel_TreeHandle handle = pending.back();
        pending.pop_back();
        zel_TreeItem* item = control->itemOfHandle(handle);
        if (item == nullptr || control->childrenState(handle) == -1 || item->object == nullptr)
            continue;
        zel_PropertyObject* object = item->object;
        if (zel_TreeView_cpp::isKind<zel_CadDrawing>(control->objectOfHandle(control->parentHandle(handle))))
            continue;  // the children of drawings are never read again

        found.clear();
        collectChildren(found, object, handle);
        std::set<zel_PropertyObject*> wanted;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            wanted.insert(found.at(i));
        found.clear();
        vc_Collection<zel_TreeItem> children;
        control->collectDescendantItems(handle, children, false);

        std::vector<zel_TreeHandle> kept;
        for (std::uint32_t i = children.count(); i-- > 0;) {
            zel_TreeItem* child = children.at(i);
            if (auto at = wanted.find(child->object); at != wanted.end()) {
                wanted.erase(at);
                kept.push_back(child->handle);
                continue;
            }
            if (child->handle == keptSelection())
                keptSelection() = handle;
            zel_PropertyObject* gone = child->object;
            control->removeItem(child);
            const int state = dragState();
            if (gone != nullptr && gone == giu_GuiContext::instance().transferSource() &&
                (state == DataFrom || state == DataTo))
                clearDataMarks();
        }
        for (zel_PropertyObject* added : wanted) {
            found.append(added);
            control->setSortedInsert(m_sorted != 0 ? 1 : 0);
            vc_Collection<zel_PropertyObject> work;
            insertSubtree(work, added, handle, 0, false);
            control->setSortedInsert(0);
            control->expandOnUpdate(handle);
        }
        // The kept children in turn, the last first, each with its subtree.
        for (zel_TreeHandle child : kept)
            pending.push_back(child);
        std::reverse(pending.end() - static_cast<std::ptrdiff_t>(kept.size()), pending.end());
    }
}

void zel_TreeView::refreshChildren(zel_PropertyObject* object)
{
    if (m_treeControl == nullptr || object == nullptr)
        return;
    std::vector<zel_PropertyObject*> pending{object};
    // An object shown in several places is refreshed once: without this, two
    // objects shown below each other in different branches would refresh
    // each other for ever.
    std::set<zel_PropertyObject*> refreshed;
    while (!pending.empty()) {
        zel_PropertyObject* at = pending.back();
        pending.pop_back();
        if (!refreshed.insert(at).second)
            continue;
        const zel_TreeHandle handle = m_treeControl->handleOfObject(at);
        if (handle == 0) {
            buildTree(1);
            return;
        }
        if (m_treeControl->childrenState(handle) == -1)
            continue;
        vc_Collection<zel_PropertyObject> collected;
        collectChildren(collected, at, handle);
        vc_Collection<zel_PropertyObject> shown;
        m_treeControl->collectObjectsBelow(handle, shown, false);
        std::multiset<zel_PropertyObject*> wanted;
        for (std::uint32_t i = 0; i < collected.count(); ++i)
            wanted.insert(collected.at(i));
        std::vector<zel_PropertyObject*> leftShown;
        std::vector<zel_PropertyObject*> again;
        for (std::uint32_t i = shown.count(); i-- > 0;) {
            zel_PropertyObject* child = shown.at(i);
            auto match = wanted.find(child);
            if (match == wanted.end()) {
                leftShown.push_back(child);
                continue;
            }
            wanted.erase(match);
            if (zel_TreeItem* item = m_treeControl->firstItemOf(child))
                item->textStale = true;
            if (!typeIs(child, "Project"))
                again.push_back(child);
        }
        for (std::uint32_t i = 0; i < collected.count(); ++i) {
            zel_PropertyObject* child = collected.at(i);
            if (auto match = wanted.find(child); match != wanted.end()) {
                wanted.erase(match);
                m_treeControl->insertItem(handle, child, 1);
            }
        }
        for (zel_PropertyObject* child : leftShown)
            if (zel_TreeItem* item = m_treeControl->firstItemOf(child))
                m_treeControl->removeItem(item);
        for (zel_PropertyObject* child : again)
            pending.push_back(child);
    }
}

void zel_TreeView::refreshTree()
{
    if (m_treeControl == nullptr || m_rootObject == nullptr)
        return;
    m_treeControl->resetViewStrings();
    VNotifier& notifier = VNotifier::instance();
    notifier.beginBusy();
    try {
        const zel_TreeControl::ViewRefreshScope refresh;
        vc_Collection<zel_PropertyObject> work;
        syncChildren(work, m_treeControl->firstItemOf(m_rootObject));
        refreshChildren(m_rootObject);
        if (m_treeControl != nullptr)
            m_treeControl->selectObject(m_rootObject);
    } catch (...) {
        notifier.endBusy();
        throw;
    }
    notifier.endBusy();
}

void zel_TreeView::refillForType(const zel_String& /*type*/, int /*mode*/)
{
    // Objects of any type may hang below any shown item, so the whole shown
    // tree is brought up to date rather than the items of the type alone.
    if (majorTreeRefuses() || m_treeControl == nullptr)
        return;
    zel_PropertyObject* current = selectedObject();
    refreshTree();
    if (current != nullptr && m_treeControl != nullptr && m_treeControl->handleOfObject(current) != 0)
        m_treeControl->selectObject(current);
}

void zel_TreeView::reloadFromMenu(VMenuItem&)
{
    buildTree(1);
}

// ===== the drop rule =====

zel_PropertyObject* zel_TreeView::hostOfType(zel_PropertyObject* object, const char* type)
{
    // The walk is bounded: a structure cycle must not hold it.
    std::set<zel_PropertyObject*> seen;
    for (zel_PropertyObject* at = object; at != nullptr && seen.insert(at).second;
         at = zel_TreeView_cpp::firstStructureOwner(at))
        if (typeIs(at, type))
            return at;
    return nullptr;
}

unsigned zel_TreeView::linkKindForDrop(zel_PropertyObject* parent, zel_PropertyObject* child)
{
    if (parent == nullptr || child == nullptr)
        return 0;
    const bool bothNetwork =
        zel_TreeView_cpp::isExactly<ow_DbNetwork>(parent) && zel_TreeView_cpp::isExactly<ow_DbNetwork>(child);
    if (dragState() == CopyDrag && bothNetwork) {
        if (typeIs(child, "VCS-DB") && (typeIs(parent, "VCS-DBGP") || typeIs(parent, "VCS-NODE")) &&
            child->mayEdit(0x8020))
            return kStructure;
        return 0;
    }
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (manager == nullptr)
        return 0;
    const unsigned kind = static_cast<unsigned>(manager->mayLink(parent, child));
    if (kind == 0)
        return 0;
    if ((typeIs(parent, "VCS-NODE") || typeIs(parent, "VCS-DBGP")) &&
        (typeIs(child, "VCS-DBGP") || typeIs(child, "VCS-DB"))) {
        zel_PropertyObject* parentHost = hostOfType(parent, "VCS-NODE");
        zel_PropertyObject* childHost = hostOfType(child, "VCS-NODE");
        if (parentHost != nullptr && childHost != nullptr && parentHost != childHost)
            return 0;
    }
    if (!typeIs(child, "VCS-DGRP") && !typeIs(child, "ZEL-RDOC") && !typeIs(child, "CadDrawing") &&
        !typeIs(child, "ZEL-REPO"))
        return kind;
    if (!bothNetwork) {
        zel_PropertyObject* parentProject = parent->project();
        zel_PropertyObject* childProject = child->project();
        if (parentProject != nullptr && childProject != nullptr && parentProject != childProject)
            return 0;
    } else {
        zel_PropertyObject* parentProject = hostOfType(parent, "Project");
        zel_PropertyObject* childProject = hostOfType(child, "Project");
        if (parentProject != nullptr && childProject != nullptr && parentProject != childProject)
            return 0;
    }
    return kind;
}

// ===== icons =====

bool zel_TreeView::loadIcon(const vc_String& name, bool always)
{
    const vc_String iconName = vc_String(L"SMALL_") + name;
    // An installation's extension bitmaps first, then the application's own.
    std::wstring path;
    if (std::unique_ptr<BitmapDllList::Bitmap> found = BitmapDllList::instance().loadBitmap(vc_String(L"SMALL"), name))
        path = found->path;
    else if (const VBitMap own(iconName.asWChar()); own.isLoaded())
        path = own.path();
    if (path.empty() && !always)
        return false;
    m_bitmapHandles.push_back(path);
    m_typeBitmaps.append(new VBitMap(iconName.asWChar(), path));
    m_typeIconNames.append(new vc_String(iconName));
    return !path.empty();
}

void zel_TreeView::loadTypeIcon(const char* typeCode)
{
    if (typeCode == nullptr || typeIconIndex(typeCode) > 0 || m_missingTypeIcons.count(typeCode) != 0)
        return;
    bool added = false;
    if (m_typeBitmaps.count() == 0) {
        // The base icons keep the indexes 0 to 2, found or not.
        for (const wchar_t* base : {L"LEAF", L"RO", L"OK"})
            loadIcon(vc_String(base), true);
        added = true;
    }
    if (loadIcon(vc_String(typeCode), false))
        added = true;
    else
        m_missingTypeIcons.insert(typeCode);
    if (added && m_treeControl != nullptr)
        m_treeControl->setImageLists(m_typeBitmaps, m_typeIconIndexes);
}

int zel_TreeView::typeIconIndex(const char* typeCode) const
{
    if (typeCode == nullptr)
        return 0;
    const vc_String name = vc_String(L"SMALL_") + vc_String(typeCode);
    for (std::uint32_t i = 0; i < m_typeIconNames.count(); ++i) {
        if (*m_typeIconNames.at(i) == name) {
            if (i < m_typeIconIndexes.count())
                return static_cast<int>(m_typeIconIndexes.at(i));
            return 0;
        }
    }
    return 0;
}

void zel_TreeView::releaseIcons()
{
    for (std::uint32_t i = 0; i < m_typeIconNames.count(); ++i)
        delete m_typeIconNames.at(i);
    m_typeIconNames.clear();
    for (std::uint32_t i = 0; i < m_typeBitmaps.count(); ++i)
        delete m_typeBitmaps.at(i);
    m_typeBitmaps.clear();
    m_bitmapHandles.clear();
    m_missingTypeIcons.clear();
    m_typeIconIndexes.clear();
}

// ===== setters and shared services =====

void zel_TreeView::setRootObject(zel_PropertyObject* object)
{
    try {
        m_rootObject = object;
        buildTree(1);
        notifySelectionChanged();
    } catch (...) {
        // A root that cannot be shown leaves the view as the build left it.
    }
}

void zel_TreeView::refreshDrawnMarks()
{
    if (m_treeControl != nullptr)
        m_treeControl->refreshDrawnMarks();
}

void zel_TreeView::beginObjectDrag(zel_PropertyObject* object, bool askCount)
{
    if (ow_KernelState::instance().isReadOnly())
        return;
    m_askCount = askCount;
    if (object != nullptr)
        draggedObject = object;
    setDragState(Insert);
}

void zel_TreeView::detachFromUpdates()
{
    if (m_treeControl != nullptr)
        m_treeControl->detachFromUpdates();
}

void zel_TreeView::setSelectionHandler(VObject* target, SelectionHandler handler)
{
    m_handlerTarget = target;
    m_selectionHandler = std::move(handler);
}

void zel_TreeView::setDoubleClickHandler(VObject* target, DoubleClickHandler handler)
{
    m_handlerTarget = target;
    m_doubleClickHandler = std::move(handler);
}

void zel_TreeView::notifySelectionChanged()
{
    if (m_handlerTarget != nullptr && m_selectionHandler)
        m_selectionHandler(m_handlerTarget);
}

zel_TreeHandle& zel_TreeView::keptSelection()
{
    static zel_TreeHandle kept = 0;
    return kept;
}

void zel_TreeView::clearDataMarks()
{
    const int state = dragState();
    if (state != DataFrom && state != DataTo)
        return;
    giu_GuiContext::instance().setTransferSource(nullptr);
    setDragState(Idle);
    m_cursorName = vc_String();
    delete m_mouseCursor;
    m_mouseCursor = nullptr;
    if (m_transferEnded)
        m_transferEnded(this);
}

void zel_TreeView::clearInsertObjects()
{
    m_insertIndex = 0;
    m_insertList.clear();
    if (m_pickedObject != nullptr) {
        if (draggedObject == m_pickedObject)
            draggedObject = nullptr;
        delete m_pickedObject;
        m_pickedObject = nullptr;
    }
}

void zel_TreeView::showStatusText(const zel_UcString& text)
{
    showStatus(text.asWChar());
}

void zel_TreeView::reportSyncFailure(int line, const std::exception* error)
{
    zel_TreeControl::reportAccessFailure(zel_TreeView_cpp::kUnit, line, error);
}
