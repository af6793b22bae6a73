#include "zel_TreeControl.h"

#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"

V_CLASS_DEFINE(zel_TreeControl, VControl)

bool zel_TreeControl::ItemOrder::operator()(const zel_TreeItem* a, const zel_TreeItem* b) const
{
    if (a->object != b->object)
        return reinterpret_cast<std::uintptr_t>(a->object) > reinterpret_cast<std::uintptr_t>(b->object);
    return a->handle > b->handle;
}

zel_TreeControl::zel_TreeControl()
{
    setKind(ui::ControlKind::Tree);
}

zel_TreeControl::zel_TreeControl(const VFrame& frame, zel_TreeView* owner, std::uint32_t kitStyle) : zel_TreeControl()
{
    m_owner = owner;
    (void)kitStyle;
    create(owner, frame, ui::style::Visible);
}

zel_TreeControl::~zel_TreeControl()
{
    for (zel_TreeItem* item : m_items)
        delete item;
}

void zel_TreeControl::created()
{
    m_nodes = std::make_unique<ui::TreeNodes>(handle());
    m_nodes->setListener(this);
    announceData();
}

int zel_TreeControl::setImageLists(const vc_Collection<VBitMap>&, vc_ValueCollection<long>&) { return 1; }
zel_TreeHandle zel_TreeControl::insertItem(zel_TreeHandle, zel_PropertyObject*, int) { return 0; }
void zel_TreeControl::removeItem(zel_TreeItem*) {}
bool zel_TreeControl::removeObject(zel_PropertyObject*) { return false; }
void zel_TreeControl::removeDescendants(zel_TreeHandle) {}
void zel_TreeControl::removeAll() {}
void zel_TreeControl::collectDescendantItems(zel_TreeHandle, vc_Collection<zel_TreeItem>&, bool) {}
void zel_TreeControl::collectObjectsBelow(zel_TreeHandle, vc_Collection<zel_PropertyObject>&, bool) {}
zel_TreeItem* zel_TreeControl::firstItemOf(zel_PropertyObject*) const { return nullptr; }
zel_TreeHandle zel_TreeControl::handleOfObject(zel_PropertyObject*) const { return 0; }
zel_PropertyObject* zel_TreeControl::objectOfHandle(zel_TreeHandle) { return nullptr; }
zel_PropertyObject* zel_TreeControl::findObjectOfHandle(zel_TreeHandle) const { return nullptr; }
zel_TreeItem* zel_TreeControl::itemOfHandle(zel_TreeHandle) { return nullptr; }
void zel_TreeControl::markObjectStale(zel_PropertyObject*) {}
void zel_TreeControl::markAllStale() {}
void zel_TreeControl::refreshIcon(zel_PropertyObject*) {}
void zel_TreeControl::refreshIcons() {}
zel_TreeHandle zel_TreeControl::findNextByText(zel_TreeHandle, const zel_UcString&, bool) { return 0; }
zel_TreeHandle zel_TreeControl::selectedHandle() const { return m_nodes ? m_nodes->selected() : 0; }
zel_PropertyObject* zel_TreeControl::selectedObject() { return nullptr; }
void zel_TreeControl::selectHandle(zel_TreeHandle) {}
zel_TreeHandle zel_TreeControl::selectObject(zel_PropertyObject*) { return 0; }
zel_TreeHandle zel_TreeControl::parentHandle(zel_TreeHandle) const { return 0; }
zel_TreeHandle zel_TreeControl::parentHandleChecked(zel_TreeHandle) const { return 0; }
zel_TreeHandle zel_TreeControl::hitTest(int, int, std::uint32_t& flags) const { flags = 0; return 0; }
zel_PropertyObject* zel_TreeControl::objectAt(int, int, std::uint32_t& flags) { flags = 0; return nullptr; }
int zel_TreeControl::childrenState(zel_TreeHandle) { return 0; }
void zel_TreeControl::setNoChildren(zel_TreeHandle) {}
void zel_TreeControl::setHasChildren(zel_TreeHandle) {}
void zel_TreeControl::expandOnUpdate(zel_TreeHandle) {}
void zel_TreeControl::expandSelectedOnUpdate() {}
void zel_TreeControl::expandSelectedAndChildren() {}
void zel_TreeControl::expandAll() {}
void zel_TreeControl::collapseSelected() {}
void zel_TreeControl::updateVisibleItems() {}
void zel_TreeControl::resetViewStrings() {}
bool zel_TreeControl::isDrawnInCurrentDrawing(zel_PropertyObject*) { return false; }
void zel_TreeControl::refreshDrawnMarks() {}
bool zel_TreeControl::updateCallback(void*, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    return true;
}
bool zel_TreeControl::onUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&) { return true; }
int zel_TreeControl::leftButtonDoubleClick(int, int) { return 0; }
int zel_TreeControl::leftButtonDown(int, int) { return 0; }
int zel_TreeControl::mouseLeave() { return 0; }
int zel_TreeControl::mouseMove(int, int) { return 0; }
int zel_TreeControl::leftButtonUp(int, int) { return 0; }
int zel_TreeControl::rightButtonDown(int, int) { return 1; }
int zel_TreeControl::keyPress(int) { return 0; }
int zel_TreeControl::sizeChanged(int, int) { return 0; }
void zel_TreeControl::nodeExpanding(ui::TreeNode) {}
void zel_TreeControl::selectionChanged(ui::TreeNode, ui::TreeNode, bool) {}
void zel_TreeControl::painting() {}
zel_UcString zel_TreeControl::nodeText(zel_PropertyObject*) { return zel_UcString(); }
int zel_TreeControl::stateImageOf(zel_PropertyObject*) { return 1; }
bool zel_TreeControl::boldOf(zel_PropertyObject*) { return false; }
int zel_TreeControl::iconOf(zel_PropertyObject*, bool) { return 0; }
zel_TreeControl::ItemSet::iterator zel_TreeControl::findItem(zel_PropertyObject*, zel_TreeHandle) const { return m_items.end(); }
void zel_TreeControl::buildHandleMap() {}
void zel_TreeControl::forgetItem(zel_TreeItem*) {}
void zel_TreeControl::registerWithUpdates() {}
void zel_TreeControl::refreshDrawnMarksFrom(zel_TreeHandle) {}
void zel_TreeControl::reportCaught(int) {}
void zel_TreeControl::reportAccessFailure(int, const std::exception*) {}
