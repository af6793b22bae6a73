#include "zel_TreeView.h"

#include "zel_TreeControl.h"

V_CLASS_DEFINE(zel_TreeView, VView)

zel_TreeView::DragState zel_TreeView::dragStateOfViews = zel_TreeView::Idle;
zel_PropertyObject* zel_TreeView::draggedObject = nullptr;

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

zel_TreeView::zel_TreeView() { resetFields(); }
zel_TreeView::zel_TreeView(const VFrame& frame, VWindow* parent, zel_PropertyObject* root, const zel_UcTokenString*)
    : VView(frame, parent)
{
    resetFields();
    m_rootObject = root;
}
zel_TreeView::~zel_TreeView() noexcept { setDragState(Idle); }
int zel_TreeView::free()
{
    delete this;
    return 1;
}
bool zel_TreeView::setTreeDefinition(const zel_UcTokenString&) { return false; }
zel_TreeView* zel_TreeView::buildTree(int) { return this; }
void zel_TreeView::refreshTree() {}
void zel_TreeView::refreshChildren(zel_PropertyObject*) {}
void zel_TreeView::syncChildren(vc_Collection<zel_PropertyObject>&, zel_TreeItem*) {}
int zel_TreeView::collectChildren(vc_Collection<zel_PropertyObject>&, zel_PropertyObject*, zel_TreeHandle) { return 0; }
void zel_TreeView::expandItem(zel_PropertyObject*, zel_TreeHandle) {}
unsigned zel_TreeView::linkKindForDrop(zel_PropertyObject*, zel_PropertyObject*) { return 0; }
void zel_TreeView::hideModificationTypes(vc_Collection<zel_PropertyObject>&) {}
void zel_TreeView::loadTypeIcon(const char*) {}
int zel_TreeView::typeIconIndex(const char*) const { return 0; }
void zel_TreeView::clearIcons() {}
zel_UcString zel_TreeView::treeName() const { return zel_UcString(); }
void zel_TreeView::setRootObject(zel_PropertyObject* object) { m_rootObject = object; }
void zel_TreeView::refreshDrawnMarks() {}
void zel_TreeView::beginObjectDrag(zel_PropertyObject*, bool) {}
void zel_TreeView::detachFromUpdates() {}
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
void zel_TreeView::endDataTransfer() {}
void zel_TreeView::clearInsertList() {}
void zel_TreeView::showStatusText(const zel_UcString&) {}
void zel_TreeView::resetFields() {}
void zel_TreeView::insertSubtree(vc_Collection<zel_PropertyObject>&, zel_PropertyObject*, zel_TreeHandle, int, bool) {}
void zel_TreeView::sortChildren(vc_Collection<zel_PropertyObject>&, std::uint32_t, std::uint32_t) {}
bool zel_TreeView::loadIcon(const vc_String&, bool) { return false; }
zel_PropertyObject* zel_TreeView::hostOfType(zel_PropertyObject*, const char*) { return nullptr; }
void zel_TreeView::reportSyncFailure(int, const std::exception*) {}
