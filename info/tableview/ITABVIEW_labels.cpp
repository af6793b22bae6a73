// The table view's labels: choosing a table label by name (the user's
// choice, the name, "Default", a new "Default"), making a label's columns
// the model's, and the notice of changed and removed objects.
#include "zel_TableView.h"

#include "PClass.h"
#include "PError.h"
#include "PObject.h"
#include "ow_GlobalElements.h"
#include "ow_ModelGuards.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SelectListButton.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"
#include "zel_UcTokenString.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ITABVIEW_labels_cpp {

constexpr int kCreateDefaultLine = 3112;
constexpr int kRemoveRowsLine = 7428;
constexpr int kRemovedWalkLine = 7492;
constexpr int kDefaultWidth = 160;

bool isDefaultName(const zel_UcString& name)
{
    return std::wstring(name.asWChar()) == L"Default";
}

// A width word: a positive number, else the default width.
int widthOf(const zel_String& word)
{
    const char* text = word.asChar();
    if (text == nullptr || *text == '\0')
        return kDefaultWidth;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || value <= 0 || value > 100000)
        return kDefaultWidth;
    return static_cast<int>(value);
}

// A label no list took: a stored one is removed from its database.
void destroyLabel(zel_TableLabel* label)
{
    try {
        if (label->checkPersistent())
            label->remove();
        else
            delete label;
    } catch (const PError&) {
        // Nothing more can be done with it.
    }
}

}  // namespace ITABVIEW_labels_cpp

// ===== choosing a label =====

void zel_TableView::setLabelByName(const zel_UcString& name, bool redraw)
{
    using namespace ITABVIEW_labels_cpp;
    if (m_model == nullptr)
        return;
    zel_PropertyObject* first = m_model->rowObject(0);
    if (first == nullptr)
        return;
    ow_GlobalElements* elements = first->globalElements();
    if (elements == nullptr)
        return;

    zel_TableLabel* found = nullptr;
    const vc_String chosen = vc_Environment::getRegUserVar(vc_String(), userLabelKey());
    if (!chosen.isEmpty())
        found = elements->tableLabel(zel_UcString(chosen.wstr().c_str()));
    if (found == nullptr)
        found = elements->tableLabel(name);
    if (found != nullptr) {
        m_label = found;
        if (m_partner != nullptr)
            m_partner->m_label = found;
    } else if (!isDefaultName(name)) {
        setLabelByName(zel_UcString(L"Default"), redraw);
        return;
    } else {
        // Applied, but not the view's label: the next choice looks again.
        bool listed = false;
        found = createDefaultLabel(elements, listed);
        if (found == nullptr)
            return;
        if (!listed) {
            // The elements refused it: its columns are shown, the label goes.
            applyLabel(found, true);
            m_labelName = found->name();
            destroyLabel(found);
            if (redraw)
                invalidate();
            return;
        }
    }
    applyLabel(found, true);
    m_labelName = found->name();
    if (redraw)
        invalidate();
}

zel_TableLabel* zel_TableView::createDefaultLabel(ow_GlobalElements* elements, bool& listed)
{
    using namespace ITABVIEW_labels_cpp;
    listed = false;
    zel_TableLabel* made = nullptr;
    try {
        ow_model::DefaultDatabaseSwitch inElements(elements);
        if (!elements->checkPersistent())
            made = new zel_TableLabel();
        else
            made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        made->setName(zel_UcString(L"Default"));
        made->setTableProperties(zel_TokenString("P_name", ":"));
        made->setShade(m_table != nullptr && m_table->shade() != 0);
        made->setGrid(m_table != nullptr && m_table->grid() == 1);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, "ITABVIEW", kCreateDefaultLine);
        if (made != nullptr)
            destroyLabel(made);
        return nullptr;
    }
    // Transient global elements do not delete the labels they list: such a
    // label stays the caller's, shown once and deleted.
    if (!elements->checkPersistent() || !elements->addTableLabel(made))
        return made;
    listed = true;
    zel_TableLabel* again = elements->tableLabel(zel_UcString(L"Default"));
    return again != nullptr ? again : made;
}

// ===== a label's columns =====

void zel_TableView::applyLabel(zel_TableLabel* label, bool buildLabelColumns)
{
    using namespace ITABVIEW_labels_cpp;
    if (m_model == nullptr)
        return;
    if (label == nullptr) {
        zel_PropertyObject* first = m_model->rowObject(0);
        if (first != nullptr && first->type().length() > 0)
            setLabelByName(zel_UcString(first->type()), false);
        else
            setLabelByName(zel_UcString(L"Default"), false);
        return;
    }

    zel_TokenString columns(label->getTableProperties());
    zel_TokenString widths(label->colWidths());
    columns.setSeparator(":");
    // Each fixed column and each fixed width a word of its own.
    for (int i = m_fixedColumns.wordNumber(); i-- > 0;)
        columns.insWord(0, m_fixedColumns.word(i));
    for (int i = m_fixedWidths.wordNumber(); i-- > 0;)
        widths.insWord(0, m_fixedWidths.word(i));

    zel_UcTokenString titles(L"", L":");
    for (int i = 0; i < columns.wordNumber(); ++i)
        titles.addWord(propertyColumnTitle(columns.word(i)));
    m_model->setColumnProperties(columns);
    m_model->setColumnTitles(titles, m_fixedColumns.wordNumber());

    if (m_table != nullptr) {
        m_table->setGrid(label->hasGrid() ? 1 : 0);
        m_table->setShade(label->isShaded() ? 1 : 0);
    }
    if (buildLabelColumns)
        buildFilterButtons();
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_model->setColumnWidth(column, column < widths.wordNumber() ? widthOf(widths.word(column)) : kDefaultWidth);

    if (m_table != nullptr && m_table->currentColumn() >= m_model->columnCount()) {
        const int row = m_table->currentRow();
        m_table->setCurrentCell(row, 0);
        if (m_partner != nullptr && m_partner->m_table != nullptr)
            m_partner->m_table->setCurrentCell(row, 0);
    }
}

// ===== changed and removed objects =====

bool zel_TableView::updateAfterChanges(const vc_Collection<vc_ChangeAction>& changed,
                                       const vc_Collection<vc_DeleteAction>& removed)
{
    using namespace ITABVIEW_labels_cpp;
    if (m_model == nullptr || m_table == nullptr)
        return true;

    // The rows of every object, found in one walk over the rows. A deleted
    // object's memory may be gone: the rows are taken by the addresses they
    // hold, never by reading the objects.
    std::unordered_map<const zel_PropertyObject*, std::vector<int>> rowsOf;
    auto listRows = [&] {
        rowsOf.clear();
        const vc_Collection<zel_PropertyObject>* all = m_model->objects();
        if (all == nullptr)
            return;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const int index = m_model->objectIndex(row);
            if (index >= 0 && index < static_cast<int>(all->count()))
                if (const zel_PropertyObject* object = all->at(static_cast<std::uint32_t>(index)))
                    rowsOf[object].push_back(row);
        }
    };
    listRows();

    std::vector<int> goneRows;
    try {
        for (std::uint32_t i = 0; i < removed.count(); ++i) {
            const vc_DeleteAction* record = removed.at(i);
            if (record == nullptr || record->keptAddress() == nullptr)
                continue;
            try {
                // The address the record kept: when nothing lives there any
                // more, it was the deleted object; when something does, only
                // an object of the record's identity is it.
                const zel_PropertyObject* kept = record->keptAddress();
                auto at = rowsOf.find(kept);
                if (at != rowsOf.end() && (!odb::isLiveObject(kept) || vc_stillThere(kept, record->objectIdentity()))) {
                    goneRows.insert(goneRows.end(), at->second.begin(), at->second.end());
                    rowsOf.erase(at);
                }
            } catch (...) {
                reportCaughtException("ITABVIEW", kRemoveRowsLine);
            }
        }
    } catch (...) {
        reportCaughtException("ITABVIEW", kRemovedWalkLine);
        return true;
    }

    if (!goneRows.empty()) {
        // The rows that stay keep their order; the rows of a changed object
        // are found again below.
        m_model->removeRows(goneRows);
        listRows();
        m_model->deleteFilterButtons();
        applyFilters(false);
        buildFilterButtons();
        clearSelection(true);
        // No current cell beyond the rows that are left.
        if (m_table->currentRow() >= m_model->rowCount())
            setCurrentRow(m_model->rowCount() - 1);
        invalidate();
    }

    bool redrawn = false;
    std::unordered_set<const zel_PropertyObject*> handled;
    for (std::uint32_t i = 0; i < changed.count(); ++i) {
        const vc_ChangeAction* record = changed.at(i);
        zel_PropertyObject* object = record != nullptr ? record->object() : nullptr;
        if (object == nullptr || !handled.insert(object).second)
            continue;
        auto at = rowsOf.find(object);
        if (at == rowsOf.end() || at->second.empty())
            continue;
        m_table->redrawRow(at->second.front());
        redrawn = true;
    }
    if (redrawn && m_model->objects() != nullptr && (m_flags & 1) != 0) {
        for (zel_SelectListButton* button : filterButtons())
            button->markForRefill();
        if (FilterButtons* other = otherFilterButtons())
            for (zel_SelectListButton* button : *other)
                button->markForRefill();
    }
    return true;
}
