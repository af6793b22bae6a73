// zel_MdiTreeDialog: the table filled from the tree's selection, the selection
// passed between tree, table and followers, and the data transfer between
// the panes.

#include "zel_MdiTreeDialog.h"
#include "zel_MdiTreeDialog_detail.h"

#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_InspectorInfo.h"
#include "zel_PropertyObject.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_ViewerInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zel_MdiTreeDialog_cpp {

// The link-kind bits of the keywords in a definition's word 2.
int linkKindBits(const std::wstring& kinds)
{
    int bits = 0;
    const struct {
        const wchar_t* keyword;
        int bit;
    } table[] = {{L"COMPOSITE", 0x4}, {L"CONNECTED", 0x20}, {L"STRUCTURE", 0x8},
                 {L"DOCUMENT", 0x2},  {L"PROJECT", 0x1},    {L"GRAPHIC", 0x10}};
    for (const auto& entry : table)
        if (kinds.find(entry.keyword) != std::wstring::npos)
            bits |= entry.bit;
    return bits;
}

bool isReadOnly()
{
    return ow_GlobalContext::instance().kernelState().isReadOnly();
}

}  // namespace zel_MdiTreeDialog_cpp

// ===== the table ===================================================================================

void zel_MdiTreeDialog::rememberTableObjects()
{
    std::vector<const zel_PropertyObject*> objects;
    objects.reserve(m_tableObjects.count());
    for (std::uint32_t i = 0; i < m_tableObjects.count(); ++i)
        objects.push_back(m_tableObjects.at(i));
    // A walk's objects come sorted by address already.
    if (!std::is_sorted(objects.begin(), objects.end()))
        std::sort(objects.begin(), objects.end());
    m_tableObjectSet = std::move(objects);
}

bool zel_MdiTreeDialog::isTableObject(zel_PropertyObject* object) const
{
    return object != nullptr && std::binary_search(m_tableObjectSet.begin(), m_tableObjectSet.end(),
                                                   static_cast<const zel_PropertyObject*>(object));
}

void zel_MdiTreeDialog::fillTable(bool resetFilters)
{
    if (m_rootObject != nullptr && m_tableView != nullptr &&
        m_definitions.at(static_cast<std::uint32_t>(m_currentDefinitionIndex)) != nullptr) {
        // A refill after changes keeps the user's sort and the object the
        // current cell was on (not its row's place, which the new rows give
        // another object).
        const auto sortKeys = resetFilters ? std::vector<std::pair<int, bool>>() : m_tableView->sortKeys();
        zel_PropertyObject* current = resetFilters ? nullptr : m_tableView->currentObject();
        m_tableObjects.clear();
        const bool editing = m_tableView->isEditing();
        if (m_onlySub && m_treeView != nullptr) {
            zel_PropertyObject* o = treeSelected();
            if (o != nullptr) {
                const zel_TokenString typesA(zel_String(mtd::word(m_currentDefinition, 4).c_str()), ",");
                const zel_TokenString typesB(zel_String(mtd::word(m_currentDefinition, 5).c_str()), ",");
                if (m_allLevels) {
                    o->collectObjectsBySpec(m_tableObjects, zel_TokenString(m_currentDefinition), 0);
                } else {
                    const int bits = mtd::linkKindBits(mtd::word(m_currentDefinition, 2));
                    if (mtd::word(m_currentDefinition, 1) == L"MAJOR")
                        o->collectMajorObjectsBySpec(m_tableObjects, bits, typesA, typesB);
                    else
                        o->collectSubObjectsBySpec(m_tableObjects, bits, typesA, typesB);
                }
                treeHideModificationTypes(m_tableObjects);
                if (m_tableObjects.count() == 0)
                    m_tableObjects.append(o);
            }
        } else if (!m_onlySub || m_treeView == nullptr) {
            m_rootObject->collectObjectsBySpec(m_tableObjects, zel_TokenString(m_currentDefinition), 0);
            treeHideModificationTypes(m_tableObjects);
        }
        if (ow_UserManager* users = ow_UserManager::instance())
            users->filterByAcl(m_tableObjects);
        rememberTableObjects();
        m_tableView->setObjects(&m_tableObjects, 0, resetFilters);
        m_tableView->sortAgain(sortKeys);
        m_tableView->setRedraw(false);
        if (!editing) {
            m_tableView->clearSelection(false);
            m_tableView->setCurrentObject(treeSelected());
        }
        if (isTableObject(current) && (editing || !isTableObject(treeSelected())))
            m_tableView->setCurrentObject(current);
        // The new rows closed the editor the user was typing in: it opens
        // again at the current cell.
        if (editing)
            m_tableView->beginCellEdit();
        m_tableView->setRedraw(true);
        // The rows go to the core once: a publication the changes above
        // posted hands them over when the queue is handled.
        for (zel_TableView* view : {m_tableView, m_secondTableView})
            if (view != nullptr && (view->table() == nullptr || !view->table()->publishPending()))
                view->publishRows();
    }
    updateObjectManagerButtons();
}

void zel_MdiTreeDialog::updateObjectManagerButtons()
{
    if (m_objectManagerSingleButton == nullptr || m_objectManagerMultiButton == nullptr)
        return;
    bool enable = m_rootObject != nullptr && !mtd::isReadOnly();
    if (enable && m_rootObject->kindCode() == 6) {
        vc_Collection<zel_PropertyObject> projects;
        m_rootObject->collectSubObjectsBySpec(projects, 0x1, zel_TokenString("", ","), zel_TokenString("", ","));
        enable = projects.count() != 0;
    }
    for (VButton* button : {m_objectManagerSingleButton, m_objectManagerMultiButton})
        enable ? button->enable() : button->disable();
}

// ===== selection ===================================================================================

namespace zel_MdiTreeDialog_cpp {

bool hasMultiRowSelection(zel_TableView* table)
{
    zel_TableModel* model = table->tableModel();
    return model != nullptr && model->selectedRows() != nullptr && model->selectedRows()[0] >= 0;
}

}  // namespace zel_MdiTreeDialog_cpp

void zel_MdiTreeDialog::syncTableTo(zel_MdiTreeDialog& window)
{
    giu_BusyPhase busy;
    mtd::g_treeDrivesTable = false;
    if (window.m_onlySub) {
        window.fillTable(true);
        window.m_tableView->setCurrentRow(0);
    } else {
        window.m_tableView->setCurrentObject(window.treeSelected());
    }
    mtd::g_treeDrivesTable = true;
}

bool zel_MdiTreeDialog::onTreeSelection()
{
    zel_PropertyObject* o = nullptr;
    if (m_treeView != nullptr) {
        o = treeSelected();
        if (o == mtd::g_lastTreeSelection)
            return true;
        mtd::g_lastTreeSelection = o;
    }
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    if (m_treeView != nullptr && m_tableView != nullptr && o != nullptr && updates != nullptr && updates->isEnabled() &&
        !mtd::hasMultiRowSelection(m_tableView))
        syncTableTo(*this);
    if (m_inspector != nullptr && !m_inspector->isHidden())
        m_inspector->refresh(o, true, true, false);
    if (m_viewer != nullptr && !m_viewer->isHidden()) {
        m_viewer->showObject(o);
        // The keys stay with the tree.
        if (m_treeView != nullptr)
            m_treeView->setFocus();
    }
    updateFollowers();
    return true;
}

void zel_MdiTreeDialog::updateFollowers()
{
    // A window may follow itself through a chain; each is walked once.
    std::vector<zel_MdiTreeDialog*> walked{this};
    std::vector<zel_MdiTreeDialog*> pending{this};
    while (!pending.empty()) {
        zel_MdiTreeDialog* leader = pending.back();
        pending.pop_back();
        if (leader->m_treeView == nullptr || leader->m_tableView == nullptr)
            continue;
        for (std::uint32_t i = 0; i < leader->m_followers.count(); ++i) {
            zel_MdiTreeDialog* f = leader->m_followers.at(i);
            if (f == nullptr || std::find(walked.begin(), walked.end(), f) != walked.end())
                continue;
            walked.push_back(f);
            if (f->m_treeView == nullptr || f->m_tableView == nullptr)
                continue;
            try {
                f->treeSetRoot(leader->treeSelected());
                if (!mtd::hasMultiRowSelection(f->m_tableView))
                    syncTableTo(*f);
                // The follower's own selection handler stops at the same
                // selection as the leader's: its inspector is told here.
                if (f->m_inspector != nullptr && !f->m_inspector->isHidden())
                    f->m_inspector->refresh(f->treeSelected(), true, true, false);
                pending.push_back(f);
            } catch (...) {
                // A follower that fails is left as it is; the others go on.
                mtd::g_treeDrivesTable = true;
            }
        }
    }
}

void zel_MdiTreeDialog::onTableSelection(int)
{
    const bool inspectorShown = m_inspector != nullptr && !m_inspector->isHidden();
    if (!mtd::g_treeDrivesTable || m_onlySub) {
        mtd::g_treeDrivesTable = true;
        // The inspector shows the row's object, the tree keeps its own.
        if (inspectorShown && m_tableView != nullptr)
            if (zel_PropertyObject* current = m_tableView->currentObject())
                m_inspector->refresh(current, true, true, false);
        return;
    }
    if (m_treeView != nullptr && m_tableView != nullptr) {
        zel_PropertyObject* current = m_tableView->currentObject();
        if (current != nullptr)
            treeSelectObject(current);
    }
    if (inspectorShown && m_inspector != nullptr && !m_inspector->isHidden())
        m_inspector->refresh(treeSelected(), true, true, false);
}

bool zel_MdiTreeDialog::onTreeDoubleClick()
{
    if (treeSelected() != nullptr && ui::Core::instance().keyDown(0x12)) {
        onObjectEdit();
        return true;
    }
    return false;
}

// ===== data transfer ===============================================================================

// A transfer begun in one pane is begun in the other too, so that the
// pick can be made in either (and Esc or a right click in either ends it);
// the transfer object stays the one the first pane set, which the other
// pane's start would replace by its own current object.
zel_PropertyObject* zel_MdiTreeDialog::beginDataFrom(VWindow* pane)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    if (mtd::g_inDataFrom)
        return context.transferSource();
    mtd::g_inDataFrom = true;
    zel_PropertyObject* t = context.transferSource();
    if (m_treeView != nullptr && static_cast<VWindow*>(m_treeView) != pane)
        m_treeView->beginDataFrom();
    if (m_tableView != nullptr && static_cast<VWindow*>(m_tableView) != pane)
        m_tableView->beginDataFrom();
    context.setTransferSource(t);
    mtd::g_inDataFrom = false;
    return t;
}

zel_PropertyObject* zel_MdiTreeDialog::beginDataTo(VWindow* pane)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    if (mtd::g_inDataTo)
        return context.transferSource();
    mtd::g_inDataTo = true;
    zel_PropertyObject* t = context.transferSource();
    if (m_treeView != nullptr && static_cast<VWindow*>(m_treeView) != pane)
        m_treeView->beginDataTo();
    if (m_tableView != nullptr && static_cast<VWindow*>(m_tableView) != pane)
        m_tableView->beginDataTo();
    context.setTransferSource(t);
    mtd::g_inDataTo = false;
    return t;
}

void zel_MdiTreeDialog::endDataTransfer(VWindow* pane)
{
    if (mtd::g_inEndTransfer)
        return;
    mtd::g_inEndTransfer = true;
    if (m_treeView != nullptr && static_cast<VWindow*>(m_treeView) != pane)
        m_treeView->clearDataMarks();
    if (m_tableView != nullptr && static_cast<VWindow*>(m_tableView) != pane)
        m_tableView->cancelTransfer();
    mtd::g_inEndTransfer = false;
}

zel_PropertyObject* zel_MdiTreeDialog::wireMoveWire()
{
    return mtd::g_wireMoveWire;
}

zel_PropertyObject* zel_MdiTreeDialog::wireMoveOldPoint()
{
    return mtd::g_wireMoveOldPoint;
}

zel_PropertyObject* zel_MdiTreeDialog::wireMoveWirePoint()
{
    return mtd::g_wireMoveWirePoint;
}

bool zel_MdiTreeDialog::setWireMove(zel_MdiTreeDialog*, zel_PropertyObject* wire, zel_PropertyObject* oldPoint,
                                    zel_PropertyObject* wirePoint)
{
    const bool changed =
        wire != mtd::g_wireMoveWire || oldPoint != mtd::g_wireMoveOldPoint || wirePoint != mtd::g_wireMoveWirePoint;
    mtd::g_wireMoveWire = wire;
    mtd::g_wireMoveOldPoint = oldPoint;
    mtd::g_wireMoveWirePoint = wirePoint;
    return changed;
}

zel_PropertyObject* zel_MdiTreeDialog::lastTreeSelection()
{
    return mtd::g_lastTreeSelection;
}

void zel_MdiTreeDialog::resetLastTreeSelection()
{
    mtd::g_lastTreeSelection = nullptr;
}

bool zel_MdiTreeDialog::treeDrivesTable()
{
    return mtd::g_treeDrivesTable;
}
