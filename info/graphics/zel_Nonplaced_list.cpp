// The not-placed objects dialog: its tree definitions, the coupling of tree
// and table, the collection of the candidates, the placed test per graphic
// key, the table and the strip of slides with its paging.
#include "zel_ErrorManager.h"
#include "zel_MdiTreeDialog.h"
#include "zel_NonplacedDialog.h"
#include "zel_TreeDialog.h"

#include "giu_GuiContext.h"
#include "mfc_treeDefinitionDialog.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyValueBox.h"
#include "zel_SldView.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zel_Nonplaced_list_cpp {

// The tableFollowsTree guard of the coupling, shared by all such dialogs.
bool tableFollowsTree = true;

bool isMajor(const zel_UcTokenString& definition)
{
    return std::wcscmp(definition.word(1).asWChar(), L"MAJOR") == 0;
}

bool contains(const zel_UcString& text, const wchar_t* part)
{
    return *part != L'\0' && std::wcsstr(text.asWChar(), part) != nullptr;
}

std::wstring typeCodeOf(const zel_PropertyObject* object)
{
    return zel_UcString(object->type().asChar()).asWChar();
}

std::wstring shownName(const zel_UcTokenString& definition)
{
    return zel_LangInterface::langStr(vc_String(definition.word(0).asWChar())).wstr();
}

void press(VButton* button, bool pressed)
{
    if (button == nullptr)
        return;
    button->setPressedState(pressed);
    button->invalidate();
}

// The link kinds of a definition's word 2 and their bits, in the order the
// sub-object and the major-object collections walk them.
struct LinkKind {
    const wchar_t* word;
    int bit;
};
constexpr LinkKind kSubOrder[] = {{L"GRAPHIC", 16}, {L"PROJECT", 1},    {L"STRUCTURE", 8},
                                  {L"DOCUMENT", 2}, {L"CONNECTED", 32}, {L"COMPOSITE", 4}};
constexpr LinkKind kMajorOrder[] = {{L"COMPOSITE", 4}, {L"CONNECTED", 32}, {L"STRUCTURE", 8},
                                    {L"DOCUMENT", 2},  {L"PROJECT", 1},    {L"GRAPHIC", 16}};

}  // namespace zel_Nonplaced_list_cpp

using namespace zel_Nonplaced_list_cpp;

// ===== definitions ===============================================================================

// Copies of the session's definitions sorted by name, compared as wide
// texts; of equal names the one that came later stands first.
void zel_NonplacedDialog::loadTreeDefinitions()
{
    m_treeDefinitions.clearAndDestroy();
    vc_Collection<zel_UcTokenString>& source = giu_GuiContext::instance().treeDefinitions();
    std::vector<zel_UcTokenString*> copies;
    copies.reserve(source.count());
    for (std::uint32_t i = source.count(); i > 0; --i)
        copies.push_back(new zel_UcTokenString(*source.at(i - 1)));
    std::stable_sort(copies.begin(), copies.end(), [](const zel_UcTokenString* a, const zel_UcTokenString* b) {
        return std::wcscmp(a->word(0).asWChar(), b->word(0).asWChar()) < 0;
    });
    for (zel_UcTokenString* copy : copies)
        m_treeDefinitions.append(copy);
}

void zel_NonplacedDialog::fillTreeTypeList()
{
    if (m_treeTypeList == nullptr)
        return;
    std::vector<std::wstring> lines;
    lines.reserve(m_treeDefinitions.count());
    for (std::uint32_t i = 0; i < m_treeDefinitions.count(); ++i)
        lines.push_back(shownName(*m_treeDefinitions.at(i)));
    m_treeTypeList->setEntries(std::move(lines));
    if (m_rootObject == nullptr)
        return;
    const int last = lastTreeDefinitionIndex();
    if (last < 0 || static_cast<std::uint32_t>(last) >= m_treeDefinitions.count()) {
        const std::wstring code = typeCodeOf(m_rootObject);
        m_treeDefinitionIndex = 0;
        for (std::uint32_t i = 0; i < m_treeDefinitions.count(); ++i)
            if (contains(m_treeDefinitions.at(i)->word(3), code.c_str())) {
                m_treeDefinitionIndex = static_cast<int>(i);
                break;
            }
    } else {
        m_treeDefinitionIndex = last;
    }
    m_treeTypeList->setSelection(m_treeDefinitionIndex);
    const bool major = static_cast<std::uint32_t>(m_treeDefinitionIndex) < m_treeDefinitions.count() &&
                       isMajor(*m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex)));
    m_subTree = !major;
    setDirectionButtons(m_subTree);
}

void zel_NonplacedDialog::onTreeTypeChosen()
{
    if (m_treeTypeList == nullptr)
        return;
    const int chosen = m_treeTypeList->selection();
    if (chosen < 0 || static_cast<std::uint32_t>(chosen) >= m_treeDefinitions.count())
        return;
    m_treeDefinitionIndex = chosen;
    applyTreeDefinition(new zel_UcTokenString(*m_treeDefinitions.at(static_cast<std::uint32_t>(chosen))));
    lastTreeDefinitionIndex() = chosen;
}

void zel_NonplacedDialog::applyTreeDefinition(zel_UcTokenString* definition)
{
    std::unique_ptr<zel_UcTokenString> owned(definition);
    if (!owned)
        return;
    m_subTree = !isMajor(*owned);
    setDirectionButtons(m_subTree);
    if (m_treeTypeList == nullptr)
        return;
    if (m_treeView != nullptr) {
        m_treeView->setTreeDefinition(*owned);
        m_treeView->buildTree(1);
    }
    if (m_objectTable != nullptr) {
        m_objectTable->setLabelByName(owned->word(0), false);
        m_objectTable->refresh(true, false);
        rebuildObjectList();
    }
}

void zel_NonplacedDialog::reloadTreeDefinitions(const zel_UcString& name)
{
    loadTreeDefinitions();
    zel_UcString wanted = name;
    if (std::wcslen(wanted.asWChar()) == 0 && m_treeView != nullptr)
        wanted = m_treeView->treeDefinition().word(0);
    int found = -1;
    for (std::uint32_t i = 0; i < m_treeDefinitions.count() && found < 0; ++i)
        if (std::wcscmp(m_treeDefinitions.at(i)->word(0).asWChar(), wanted.asWChar()) == 0)
            found = static_cast<int>(i);
    if (found < 0 && m_rootObject != nullptr) {
        const std::wstring code = typeCodeOf(m_rootObject);
        for (std::uint32_t i = 0; i < m_treeDefinitions.count() && found < 0; ++i)
            if (contains(m_treeDefinitions.at(i)->word(3), code.c_str()))
                found = static_cast<int>(i);
    }
    m_treeDefinitionIndex = found < 0 ? 0 : found;
    const zel_UcTokenString* current = static_cast<std::uint32_t>(m_treeDefinitionIndex) < m_treeDefinitions.count()
                                           ? m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex))
                                           : nullptr;
    if (m_treeView != nullptr && current != nullptr) {
        m_treeView->setTreeDefinition(*current);
        m_treeView->buildTree(1);
    }
    if (m_treeTypeList != nullptr) {
        std::vector<std::wstring> lines;
        for (std::uint32_t i = 0; i < m_treeDefinitions.count(); ++i)
            lines.push_back(shownName(*m_treeDefinitions.at(i)));
        m_treeTypeList->setEntries(std::move(lines));
        m_treeTypeList->setSelection(m_treeDefinitionIndex);
    }
    if (m_objectTable != nullptr && current != nullptr) {
        std::wstring upper = current->word(0).asWChar();
        std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
        m_objectTable->setLabelByName(zel_UcString(upper.c_str()), false);
        m_objectTable->refresh(true, false);
        rebuildObjectList();
    }
    onTreeSelection();
}

// ===== direction, sort and modes =================================================================

void zel_NonplacedDialog::onSubView()
{
    m_subTree = true;
    setDirectionButtons(true);
    if (static_cast<std::uint32_t>(m_treeDefinitionIndex) >= m_treeDefinitions.count())
        return;
    auto* copy = new zel_UcTokenString(*m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex)));
    copy->delWord(1);
    copy->insWord(1, zel_UcString(L"SUB"));
    applyTreeDefinition(copy);
}

void zel_NonplacedDialog::onMajorView()
{
    m_subTree = false;
    setDirectionButtons(false);
    if (static_cast<std::uint32_t>(m_treeDefinitionIndex) >= m_treeDefinitions.count())
        return;
    auto* copy = new zel_UcTokenString(*m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex)));
    copy->delWord(1);
    copy->insWord(1, zel_UcString(L"MAJOR"));
    applyTreeDefinition(copy);
}

void zel_NonplacedDialog::onSortDown()
{
    if (m_treeView == nullptr || m_treeSortButton == nullptr)
        return;
    const bool down = m_treeSortButton->isPressed();
    m_treeView->setSorted(down ? 1 : 0);
    setUserValue(L"TREESORT", down ? L"1" : L"0");
    m_treeView->buildTree(1);
}

void zel_NonplacedDialog::onOnlySub()
{
    m_subObjectMode = m_subObjectMode == 0 ? 1 : 0;
    setModeButtons();
    rebuildObjectList();
    if (m_objectTable != nullptr)
        m_objectTable->setCurrentRow(0);
}

void zel_NonplacedDialog::onAllSub()
{
    m_subObjectMode = m_subObjectMode == 2 ? 1 : 2;
    setModeButtons();
    rebuildObjectList();
    if (m_objectTable != nullptr)
        m_objectTable->setCurrentRow(0);
}

// ===== coupling ==================================================================================

void zel_NonplacedDialog::onTreeSelection()
{
    if (m_treeView == nullptr || m_objectTable == nullptr)
        return;
    zel_TableModel* model = m_objectTable->tableModel();
    if (model == nullptr || model->selectedRows() == nullptr) {
        tableFollowsTree = false;
        if (m_subObjectMode != 0) {
            rebuildObjectList();
            m_objectTable->setCurrentRow(0);
        } else {
            m_objectTable->setCurrentObject(m_treeView->selectedObject());
        }
        tableFollowsTree = true;
    }
    if (m_pathButton != nullptr) {
        zel_PropertyObject* current = m_treeView->selectedObject();
        const bool pipeline = current != nullptr && std::string(current->type().asChar()) == "ZEL-PLIN";
        pipeline ? m_pathButton->enable() : m_pathButton->disable();
    }
}

void zel_NonplacedDialog::onTableRow()
{
    if (!tableFollowsTree) {
        tableFollowsTree = true;
        return;
    }
    if (m_treeView == nullptr || m_objectTable == nullptr)
        return;
    if (zel_PropertyObject* current = m_objectTable->currentObject())
        m_treeView->selectObject(current);
}

// ===== the object list ===========================================================================

void zel_NonplacedDialog::rebuildObjectList()
{
    const zel_UcTokenString* definition =
        m_treeDefinitionIndex >= 0 && static_cast<std::uint32_t>(m_treeDefinitionIndex) < m_treeDefinitions.count()
            ? m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex))
            : nullptr;
    if (m_rootObject != nullptr && m_objectTable != nullptr && definition != nullptr) {
        m_notPlacedObjects.clear();
        m_objectsWithoutEntry.clear();
        vc_Collection<zel_PropertyObject> candidates;
        if (m_subObjectMode == 1 && m_treeView != nullptr) {
            if (zel_PropertyObject* current = m_treeView->selectedObject()) {
                candidates.append(current);
                const zel_TokenString listA(zel_String(definition->word(4).asWChar()), ",");
                const zel_TokenString listB(zel_String(definition->word(5).asWChar()), ",");
                const zel_UcString kinds = definition->word(2);
                const bool major = isMajor(*definition);
                for (const LinkKind& kind : major ? kMajorOrder : kSubOrder) {
                    if (!contains(kinds, kind.word))
                        continue;
                    if (major)
                        current->collectMajorObjectsBySpec(candidates, kind.bit, listA, listB);
                    else
                        current->collectSubObjectsBySpec(candidates, kind.bit, listA, listB);
                }
            }
        } else if (m_subObjectMode == 2 && m_treeView != nullptr) {
            if (zel_PropertyObject* current = m_treeView->selectedObject()) {
                candidates.append(current);
                current->collectObjectsBySpec(candidates, zel_TokenString(*definition), 0);
            }
        } else {
            candidates.append(m_rootObject);
            m_rootObject->collectObjectsBySpec(candidates, zel_TokenString(*definition), 0);
        }
        classifyObjects(candidates, m_notPlacedObjects, m_objectsWithoutEntry);
        refreshTable();
        m_slideScrollMaximum = std::max(0, static_cast<int>(m_notPlacedObjects.count()) - kSlideCount);
        m_firstSlide = 0;
        m_slideScrollPosition = 0;
    }
    refreshSlides();
}

// The keys are asked in priority order and the test stops at the first key
// that is not placed. A graphic that lies in no drawing counts as not placed
// and stays as it is: the listing changes nothing of the objects.
void zel_NonplacedDialog::classifyObjects(const vc_Collection<zel_PropertyObject>& candidates,
                                          vc_Collection<zel_PropertyObject>& notPlaced,
                                          vc_Collection<zel_PropertyObject>& withoutEntry)
{
    enum class State { None, WithoutEntry, NotPlaced };
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    const std::uint32_t keyCount = keys != nullptr ? keys->count() : 0;
    auto anyKeyPlaced = [&](zel_ObjectWithGraphic* object) {
        for (std::uint32_t k = 0; k < keyCount; ++k)
            if (keys->at(k) != nullptr && object->findObjectGraphic(*keys->at(k)) != nullptr)
                return true;
        return false;
    };
    for (std::uint32_t i = 0; i < candidates.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(candidates.at(i));
        if (object == nullptr || object->hasNoGraphic())
            continue;
        State state = State::None;
        for (std::uint32_t k = 0; k < keyCount && state != State::NotPlaced; ++k) {
            const zel_GraphicKey* key = keys->at(k);
            if (key == nullptr)
                continue;
            zel_GraphicEntry* entry = object->findGraphicEntry(*key, true);
            if (entry == nullptr) {
                state = State::WithoutEntry;
                continue;
            }
            bool placed = false;
            if (entry->graphicType() == 4) {
                vc_Collection<zel_PropertyObject> parts;
                object->collectSubObjectsBySpec(parts, 12, zel_TokenString("", ","), zel_TokenString("", ","));
                for (std::uint32_t p = 0; p < parts.count() && !placed; ++p)
                    if (auto* part = dynamic_cast<zel_ObjectWithGraphic*>(parts.at(p)))
                        placed = anyKeyPlaced(part);
            }
            zel_GraphicEntry::deleteEntry(&entry);
            if (placed)
                continue;
            zel_XObjectGraphic* graphic = object->findObjectGraphic(*key);
            if (graphic != nullptr && graphic->getDrawing() != nullptr)
                continue;
            state = State::NotPlaced;
        }
        if (state == State::NotPlaced)
            notPlaced.append(object);
        else if (state == State::WithoutEntry)
            withoutEntry.append(object);
    }
}

void zel_NonplacedDialog::refreshTable()
{
    if (m_objectTable == nullptr)
        return;
    const bool wasEditing = m_objectTable->isEditing();
    // Replacing the rows commits and closes an open edit line: it opens
    // again on the same object's cell while that object is still listed.
    zel_PropertyObject* edited =
        wasEditing && m_objectTable->editLine() != nullptr ? m_objectTable->editLine()->object() : nullptr;
    const int editedColumn = m_objectTable->editColumn();
    const bool wasHidden = m_objectTable->isHidden();
    m_objectTable->setObjects(m_currentSheet == 3 ? &m_objectsWithoutEntry : &m_notPlacedObjects, 0, false);
    m_objectTable->buildFilterButtons();
    if (m_objectTable->isHidden() == wasHidden)
        m_objectTable->invalidate();
    if (wasEditing) {
        vc_Collection<zel_PropertyObject>& listed = m_currentSheet == 3 ? m_objectsWithoutEntry : m_notPlacedObjects;
        if (edited != nullptr && listed.indexOf(edited) >= 0 && m_objectTable->table() != nullptr) {
            m_objectTable->setCurrentObject(edited);
            m_objectTable->table()->setCurrentCell(m_objectTable->table()->currentRow(), editedColumn);
            m_objectTable->beginCellEdit();
        }
    } else {
        m_objectTable->resetSort(true);
        if (zel_PropertyObject* current = currentTreeObject())
            m_objectTable->setCurrentObject(current);
    }
}

// One pass over the table's selection per refresh, so that a page costs the
// twelve views and the selection, whatever the length of the list.
void zel_NonplacedDialog::refreshSlides()
{
    if (m_currentSheet != 1)
        return;
    std::unordered_map<const zel_PropertyObject*, int> selectedTimes;
    if (m_objectTable != nullptr) {
        vc_Collection<zel_PropertyObject> selected;
        m_objectTable->selectedObjects(selected);
        for (std::uint32_t i = 0; i < selected.count(); ++i)
            ++selectedTimes[selected.at(i)];
    }
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    for (int i = 0; i < kSlideCount; ++i) {
        zel_SldView* view = m_slideViews[static_cast<std::size_t>(i)];
        if (view == nullptr)
            continue;
        const std::uint32_t at = static_cast<std::uint32_t>(m_firstSlide + i);
        auto* object =
            at < m_notPlacedObjects.count() ? dynamic_cast<zel_ObjectWithGraphic*>(m_notPlacedObjects.at(at)) : nullptr;
        if (object == nullptr) {
            view->hide();
            continue;
        }
        zel_GraphicEntry* entry = nullptr;
        for (std::uint32_t k = 0; keys != nullptr && k < keys->count() && entry == nullptr; ++k)
            if (keys->at(k) != nullptr)
                entry = object->findGraphicEntry(*keys->at(k), false);
        view->showSlide(entry != nullptr ? entry->slideFileName() : zel_UcString(L""), 0);
        zel_GraphicEntry::deleteEntry(&entry);
        view->show();
        const auto found = selectedTimes.find(object);
        const bool marked = found != selectedTimes.end() && found->second % 2 == 1;
        if (marked && view->isSelected() == 0)
            view->select(0);
        else if (!marked && view->isSelected() != 0)
            view->deselect(0);
    }
    for (zel_SldView* view : m_slideViews)
        if (view != nullptr)
            view->refresh(0);
}

void zel_NonplacedDialog::scrollSlides(int position)
{
    const int count = static_cast<int>(m_notPlacedObjects.count());
    if (count > kSlideCount) {
        m_firstSlide = std::clamp(position, 0, m_slideScrollMaximum);
        m_slideScrollPosition = m_firstSlide;
    } else {
        m_firstSlide = 0;
        m_slideScrollPosition = 0;
    }
    if (count > 0 && m_firstSlide >= count) {
        m_firstSlide = count - 1;
        m_slideScrollPosition = m_firstSlide;
    }
    refreshSlides();
}

void zel_NonplacedDialog::selectSlide(int index)
{
    if (m_objectTable == nullptr || index < 0 || index >= kSlideCount)
        return;
    const std::uint32_t at = static_cast<std::uint32_t>(m_firstSlide + index);
    if (at < m_notPlacedObjects.count())
        m_objectTable->selectObject(m_notPlacedObjects.at(at), false, true);
    refreshSlides();
}

void zel_NonplacedDialog::markSlideOfRow(int row)
{
    if (m_objectTable == nullptr)
        return;
    if (row == -1 && m_objectTable->table() != nullptr)
        row = m_objectTable->table()->currentRow();
    for (int i = 0; i < kSlideCount; ++i) {
        zel_SldView* view = m_slideViews[static_cast<std::size_t>(i)];
        if (view != nullptr && i != row && view->isSelected() != 0)
            view->deselect(1);
    }
    if (zel_SldView* view = slideView(row))
        view->select(1);
}

void zel_NonplacedDialog::collectObjectsOfDefinition(zel_PropertyObject* object)
{
    if (object == nullptr || static_cast<std::uint32_t>(m_treeDefinitionIndex) >= m_treeDefinitions.count())
        return;
    zel_UcTokenString walk(*m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex)));
    walk.delWord(1);
    walk.insWord(1, zel_UcString(m_subTree ? L"SUB" : L"MAJOR"));
    object->collectObjectsBySpec(m_notPlacedObjects, zel_TokenString(walk), 0);
}

// ===== the definition editor =====================================================================

// The editor is the one the tree dialogs use; after it the definition files
// are read again and every open tree window reloads them.
void zel_NonplacedDialog::editTreeDefinitions()
{
    // The editor works on the session's default objects: without an object
    // manager the user is told why it does not open.
    if (ow_GlobalContext::instance().objectManager() == nullptr) {
        if (zel_ReportScope scope; scope)
            scope->showMessage(zel_LangInterface::langStr(vc_String(L"ERROR_NOOBJMGR")).asWChar());
        return;
    }
    zel_UcString name = static_cast<std::uint32_t>(m_treeDefinitionIndex) < m_treeDefinitions.count()
                            ? m_treeDefinitions.at(static_cast<std::uint32_t>(m_treeDefinitionIndex))->word(0)
                            : zel_UcString(L"");
    zel_UpdateManagerInfo::instance()->flushPending();
    // Cancel wrote nothing: the definitions in use stay as they are.
    if (mfc_treeDefinitionDialog(zel_LangInterface::langStr(vc_String(L"TITLE_TREEDEF")).wstr(), name) != 0)
        return;
    zel_TreeView::runCommand("zel_ReadTreeFormatCmd", nullptr);
    reloadTreeDefinitions(name);
    zel_MdiTreeDialog::reloadOtherTreeWindows(this);
}
