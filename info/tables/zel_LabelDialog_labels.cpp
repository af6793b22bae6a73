// The named labels of the label editor: which labels of the label store fit
// the edited context, how "labelname" shows them, and choosing, saving and
// deleting them.

#include "zel_LabelDialog.h"

#include "ITblInterface.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_ModelGuards.h"
#include "ow_accessData.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableLabel.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace zel_LabelDialog_labels_cpp {

const wchar_t* const kUserPrefix = L"USER_";
const char* const kUnit = "ILABLDLG";
// The lines the database errors of saving and deleting are reported with.
constexpr int kReplaceLine = 1153;
constexpr int kCreateLine = 1167;
constexpr int kDeleteLine = 1327;

// The prefix of a context's label names; null for the contexts without one.
const wchar_t* prefixOf(int context)
{
    switch (context) {
    case zel_LabelDialog::kTreeUnderscoreLabel:
        return L"TREE_";
    case zel_LabelDialog::kArticleLabel:
        return L"ARTICLE";
    case zel_LabelDialog::kInspectorLabel:
        return L"INSPECTOR";
    case zel_LabelDialog::kObjectManagerLabel:
        return L"OBJECTMANAGER";
    case zel_LabelDialog::kNotPlacedLabel:
        return L"NONPLACED";
    default:
        return nullptr;
    }
}

}  // namespace zel_LabelDialog_labels_cpp

ow_GlobalElements* zel_LabelDialog::labelStore()
{
    zel_PropertyObject* near = m_table != nullptr ? m_table->rowObject(0) : m_sourceObject;
    if (near != nullptr)
        return near->globalElements();
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const ow_accessData* record = database.accessData(database.projectDbName());
    return record != nullptr ? record->globalElements : nullptr;
}

zel_UcString zel_LabelDialog::labelDisplayName(const zel_UcString& labelName)
{
    using namespace zel_LabelDialog_labels_cpp;
    const std::wstring name = labelName.asWChar();
    if (zel_LabelDialog::hasPrefix(name, kUserPrefix))
        return zel_UcString(name.substr(std::wcslen(kUserPrefix)).c_str());
    std::wstring shown = displayText(zel_String(name.c_str())).asWChar();
    const wchar_t* prefix = prefixOf(m_context);
    if (shown == name && prefix != nullptr && zel_LabelDialog::hasPrefix(name, prefix)) {
        const std::wstring rest = name.substr(std::wcslen(prefix));
        if (!rest.empty()) {
            const std::wstring restText = displayText(zel_String(rest.c_str())).asWChar();
            if (!restText.empty())
                shown = restText;
        }
    }
    return zel_UcString(shown.c_str());
}

int zel_LabelDialog::selectedLabelIndex() const
{
    return m_labelChoice != nullptr ? m_labelChoice->selection() : -1;
}

void zel_LabelDialog::fillLabelNames()
{
    using namespace zel_LabelDialog_labels_cpp;
    if (m_labelChoice == nullptr)
        return;
    m_labelNames.clear();
    struct Entry {
        std::wstring shown;
        std::wstring name;
    };
    std::vector<Entry> entries;
    if (ow_GlobalElements* store = labelStore()) {
        vc_Collection<zel_TableLabel> labels;
        store->tableLabels(labels);
        for (std::uint32_t i = 0; i < labels.count(); ++i) {
            const std::wstring name = labels.at(i)->name().asWChar();
            if (!zel_LabelDialog::hasPrefix(name, kUserPrefix) && contextOf(zel_UcString(name.c_str())) != m_context)
                continue;
            const std::wstring shown = labelDisplayName(zel_UcString(name.c_str())).asWChar();
            if (shown.empty())
                continue;
            entries.push_back({shown, name});
        }
    }
    // By display name, then by label name, in plain character order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.shown + L";" + a.name < b.shown + L";" + b.name; });
    std::vector<std::wstring> shown;
    for (const Entry& entry : entries) {
        shown.push_back(entry.shown);
        m_labelNames.push_back(entry.name);
    }
    m_labelChoice->setEditable(true);
    m_labelChoice->setEntries(shown);
    m_labelChoice->uponChosen([this] { labelChosen(); });

    if (m_table == nullptr)
        return;
    int selected = m_labelChoice->find(labelDisplayName(m_table->labelName()).asWChar());
    if (selected < 0)
        selected = m_labelChoice->find(zel_LangInterface::langStr(vc_String(L"Default")).wstr());
    if (selected < 0)
        return;
    m_labelChoice->setSelection(selected);
    if (m_widths.empty())
        if (ow_GlobalElements* store = labelStore())
            takeWidths(store->tableLabel(zel_UcString(m_labelNames[std::size_t(selected)].c_str())));
}

void zel_LabelDialog::labelChosen()
{
    const int index = selectedLabelIndex();
    if (index < 0 || std::size_t(index) >= m_labelNames.size())
        return;
    ow_GlobalElements* store = labelStore();
    if (store == nullptr)
        return;
    const giu_BusyPhase busy;
    const std::wstring labelName = m_labelNames[std::size_t(index)];
    zel_TableLabel* label = store->tableLabel(zel_UcString(labelName.c_str()));
    const bool forOwnLabel =
        m_table != nullptr && label != nullptr && std::wstring(m_table->labelName().asWChar()) == labelName;
    if (m_labelChoice->entries()[std::size_t(index)].empty()) {
        if (m_table != nullptr && label != nullptr)
            takeWidths(label);
        return;
    }
    if (label == nullptr) {
        infoMessage(zel_LangInterface::langStr(vc_String(L"TITLE_STANDARDREAD")).asWChar(), L"%ls",
                    zel_LangInterface::langStr(vc_String(L"ERROR_NOTABLELABEL")).asWChar());
        return;
    }
    if (m_chosen.box != nullptr) {
        Batch batch(*this);
        std::fill(m_chosen.selected.begin(), m_chosen.selected.end(), 1);
        removeColumns();
        // The label's columns that are available, each moved on its own in
        // the label's order (names not available are skipped).
        std::map<std::wstring, int> availableAt;
        for (int i = m_available.count() - 1; i >= 0; --i)
            availableAt[m_available.texts[std::size_t(i)]] = i;
        std::fill(m_available.selected.begin(), m_available.selected.end(), 0);
        std::vector<std::wstring> moved;
        const zel_TokenString& columns = label->getTableProperties();
        for (int i = 0; i < columns.wordNumber(); ++i) {
            const zel_String name = columns.word(i);
            if (std::string(name.asChar()).empty())
                continue;
            const auto at = availableAt.find(propertyDisplayText(name).asWChar());
            if (at == availableAt.end() || m_available.isSelected(at->second))
                continue;
            m_available.selected[std::size_t(at->second)] = 1;
            moved.push_back(at->first);
        }
        if (m_available.box != nullptr && !moved.empty()) {
            const bool atInsertionPoint = addsAtInsertionPoint();
            m_available.takeSelected();
            placeColumns(moved, atInsertionPoint);
        }
    }
    if (m_gridBox != nullptr)
        m_gridBox->setChecked(label->hasGrid());
    if (m_shadeBox != nullptr)
        m_shadeBox->setChecked(label->isShaded());
    if (forOwnLabel)
        takeWidths(label);
}

zel_TableLabel* zel_LabelDialog::makeLabel()
{
    return new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
}

void zel_LabelDialog::destroyLabel(zel_TableLabel* label)
{
    label->remove();
}

void zel_LabelDialog::saveLabel()
{
    using namespace zel_LabelDialog_labels_cpp;
    if (m_labelChoice == nullptr)
        return;
    const giu_BusyPhase busy;
    const std::wstring typed = m_labelChoice->selectedText();
    if (typed.empty())
        return;
    ow_GlobalElements* store = labelStore();
    if (store == nullptr)
        return;
    int index = m_labelChoice->find(typed);
    if (index < 0) {
        // A name not in the list becomes a label of the user's.
        std::vector<std::wstring> entries = m_labelChoice->entries();
        entries.push_back(typed);
        m_labelChoice->setEntries(entries);
        index = static_cast<int>(entries.size()) - 1;
        m_labelChoice->setSelection(index);
        m_labelNames.push_back(kUserPrefix + typed);
    }
    const zel_UcString labelName(m_labelNames[std::size_t(index)].c_str());
    zel_TableLabel* old = store->tableLabel(labelName);
    const std::string columns = chosenNamesText();

    if (old != nullptr) {
        // The stored label is rewritten where it is: a table view that
        // shows it keeps a label that lives, and no replaced label is left
        // behind in the database at every OK.
        const zel_TokenString oldColumns = old->getTableProperties();
        const zel_TokenString oldWidths = old->colWidths();
        const bool oldGrid = old->hasGrid();
        const bool oldShade = old->isShaded();
        try {
            writeLabel(old, columns);
        } catch (const PError& error) {
            ow_model::reportDatabaseException(error, kUnit, kReplaceLine);
            // A failed save leaves the label as it was.
            try {
                old->setTableProperties(oldColumns);
                old->setColWidths(oldWidths);
                old->setGrid(oldGrid);
                old->setShade(oldShade);
            } catch (const PError&) {
                // Already reported: the save failed.
            }
        }
        return;
    }

    zel_TableLabel* label = nullptr;
    try {
        ow_model::DefaultDatabaseSwitch inStore(store);
        label = makeLabel();
        label->setName(labelName);
        writeLabel(label, columns);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, kCreateLine);
        if (label != nullptr) {
            try {
                destroyLabel(label);
            } catch (const PError&) {
                // Already reported: the save failed.
            }
        }
        return;
    }
    if (!store->addTableLabel(label)) {
        // Not listed, so of no use: it does not stay in the database.
        try {
            destroyLabel(label);
        } catch (const PError& error) {
            ow_model::reportDatabaseException(error, kUnit, kCreateLine);
        }
    }
}

void zel_LabelDialog::writeLabel(zel_TableLabel* label, const std::string& columns)
{
    label->setTableProperties(zel_TokenString(columns.c_str(), ":"));
    label->setGrid(m_gridBox != nullptr && m_gridBox->isChecked());
    label->setShade(m_shadeBox != nullptr && m_shadeBox->isChecked());
    label->setColWidths(widths());
}

void zel_LabelDialog::deleteLabel()
{
    using namespace zel_LabelDialog_labels_cpp;
    const int index = selectedLabelIndex();
    if (index < 0 || std::size_t(index) >= m_labelNames.size() || m_labelNames[std::size_t(index)].empty())
        return;
    ow_GlobalElements* store = labelStore();
    if (store == nullptr)
        return;
    zel_TableLabel* label = store->tableLabel(zel_UcString(m_labelNames[std::size_t(index)].c_str()));
    if (label == nullptr || label->isDefault() || !store->removeTableLabel(label))
        return;
    std::vector<std::wstring> entries = m_labelChoice->entries();
    entries.erase(entries.begin() + index);
    m_labelChoice->setEntries(entries);
    m_labelNames.erase(m_labelNames.begin() + index);
    try {
        destroyLabel(label);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, kDeleteLine);
    }
}
