#include "cm_WayDialogs.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "zel_LangInterface.h"

#include <algorithm>
#include <string>
#include <vector>

V_CLASS_DEFINE(cm_WayDetailsDialog, zel_InfoObject)
V_CLASS_DEFINE(cm_WayResultsDialog, zel_InfoObject)
V_CLASS_DEFINE(cm_WaySelectDialog, zel_InfoObject)

namespace cm_WayDialogs_cpp {

cm_WayDialogs* g_installed = nullptr;

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::wstring cell(const vc_String* value)
{
    return value != nullptr ? value->wstr() : std::wstring();
}

// The columns of a way's table: area, device, terminal, then the jumper
// marks of the rows that have them.
void showTable(VListBox* list, cm_WayDialogs::Table* table)
{
    if (list == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    std::size_t columns = 3;
    for (std::uint32_t r = 0; table != nullptr && r < table->count(); ++r) {
        vc_Collection<vc_String>* cells = table->at(r);
        rows.emplace_back();
        for (std::uint32_t c = 0; cells != nullptr && c < cells->count(); ++c)
            rows.back().push_back(cell(cells->at(c)));
        columns = std::max(columns, rows.back().size());
    }
    std::vector<std::wstring> titles = {text(L"WAY_COL_AREA"), text(L"WAY_COL_DEVICE"), text(L"WAY_COL_TERMINAL")};
    std::vector<int> widths = {150, 150, 90};
    while (titles.size() < columns) {
        titles.push_back(text(L"WAY_COL_JUMPER"));
        widths.push_back(70);
    }
    for (auto& row : rows)
        row.resize(columns);
    list->setRows(titles, widths, rows);
}

}  // namespace cm_WayDialogs_cpp

namespace cwd = cm_WayDialogs_cpp;

// ===== the choice of dialogs =====================================================================

cm_WayDialogs& cm_WayDialogs::current()
{
    static cm_OwnWayDialogs own;
    return cwd::g_installed != nullptr ? *cwd::g_installed : own;
}

void cm_WayDialogs::install(cm_WayDialogs* dialogs)
{
    cwd::g_installed = dialogs;
}

int cm_OwnWayDialogs::waydetailsdialog(const vc_String& name, Table& table)
{
    cm_WayDetailsDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(name, table);
}

int cm_OwnWayDialogs::wayresultsdialog(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
                                       vc_Collection<Table>& tables, int& chosen)
{
    cm_WayResultsDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(names, numbers, tables, chosen);
}

int cm_OwnWayDialogs::waySelectdialog(vc_String& name)
{
    cm_WaySelectDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(name);
}

// ===== the details of one way =====================================================================

cm_WayDetailsDialog::cm_WayDetailsDialog() : zel_InfoObject(nullptr) {}
cm_WayDetailsDialog::cm_WayDetailsDialog(VWindow* owner) : zel_InfoObject(owner) {}
cm_WayDetailsDialog::~cm_WayDetailsDialog() = default;

int cm_WayDetailsDialog::run(const vc_String& name, cm_WayDialogs::Table& table)
{
    loadDialog(vc_String(L"igway.vrf"), vc_String(L"WayDetails"));
    if (loadedDialog() == nullptr)
        return 0;
    bindStandardControls(nullptr);
    setText(cwd::text(L"TITLE_WAYDETAILS"));
    if (VWindow* label = findControl(vc_String(L"wayname")))
        label->setText(name.wstr());
    m_table = kit_cast<VListBox>(findControl(vc_String(L"waytable")));
    cwd::showTable(m_table, &table);
    showModal();
    return wasAccepted() != 0 ? 1 : 0;
}

// ===== several ways ===============================================================================

cm_WayResultsDialog::cm_WayResultsDialog() : zel_InfoObject(nullptr) {}
cm_WayResultsDialog::cm_WayResultsDialog(VWindow* owner) : zel_InfoObject(owner) {}
cm_WayResultsDialog::~cm_WayResultsDialog() = default;

int cm_WayResultsDialog::run(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
                             vc_Collection<cm_WayDialogs::Table>& tables, int& chosen)
{
    loadDialog(vc_String(L"igway.vrf"), vc_String(L"WayResults"));
    if (loadedDialog() == nullptr)
        return 0;
    bindStandardControls(nullptr);
    setText(cwd::text(L"TITLE_WAYRESULTS"));
    m_tables = &tables;
    m_ways = kit_cast<VListBox>(findControl(vc_String(L"ways")));
    m_table = kit_cast<VListBox>(findControl(vc_String(L"waytable")));
    if (m_ways != nullptr) {
        std::vector<std::vector<std::wstring>> rows;
        for (std::uint32_t i = 0; i < names.count(); ++i)
            rows.push_back({cwd::cell(names.at(i)), cwd::cell(numbers.at(i))});
        m_ways->setRows({cwd::text(L"WAY_COL_NAME"), cwd::text(L"WAY_COL_JUMPERS")}, {140, 80}, rows);
        m_ways->uponRowChosen([this] { showWay(m_ways->chosenRow()); });
        if (!rows.empty())
            m_ways->setChosenRow(chosen >= 1 && chosen <= static_cast<int>(rows.size()) ? chosen - 1 : 0);
        showWay(m_ways->chosenRow());
    }
    showModal();
    if (wasAccepted() == 0 || m_chosen < 0)
        return 0;
    chosen = m_chosen + 1;
    return 1;
}

void cm_WayResultsDialog::showWay(int row)
{
    cm_WayDialogs::Table* table =
        m_tables != nullptr && row >= 0 ? m_tables->at(static_cast<std::uint32_t>(row)) : nullptr;
    cwd::showTable(m_table, table);
}

void cm_WayResultsDialog::applyValues()
{
    m_chosen = m_ways != nullptr ? m_ways->chosenRow() : -1;
}

// ===== the name of the way =========================================================================

cm_WaySelectDialog::cm_WaySelectDialog() : zel_InfoObject(nullptr) {}
cm_WaySelectDialog::cm_WaySelectDialog(VWindow* owner) : zel_InfoObject(owner) {}
cm_WaySelectDialog::~cm_WaySelectDialog() = default;

int cm_WaySelectDialog::run(vc_String& name)
{
    loadDialog(vc_String(L"igway.vrf"), vc_String(L"WaySelect"));
    if (loadedDialog() == nullptr)
        return 0;
    bindStandardControls(nullptr);
    setText(cwd::text(L"TITLE_WAYSELECT"));
    m_name = kit_cast<VEditLine>(findControl(vc_String(L"wayname")));
    if (m_name != nullptr)
        m_name->setText(name.wstr());
    m_text = name;
    showModal();
    if (wasAccepted() == 0)
        return 0;
    name = m_text;
    return 1;
}

void cm_WaySelectDialog::applyValues()
{
    if (m_name != nullptr)
        m_text = vc_String(m_name->text().c_str());
}
