#include "zel_MultiTableDialog.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

V_CLASS_DEFINE(zel_MultiTableDlg, zel_TableDialog)

namespace zel_MultiTableDialog_cpp {

// One remembered scroll-bar answer for every multi-table dialog.
int rememberedColumnState = 0;

}  // namespace zel_MultiTableDialog_cpp

zel_MultiTableDlg::zel_MultiTableDlg() = default;

zel_MultiTableDlg::zel_MultiTableDlg(VWindow* owner) : zel_TableDialog(owner) {}

zel_MultiTableDlg::~zel_MultiTableDlg() noexcept
{
    deleteListNames();
}

void zel_MultiTableDlg::deleteListNames()
{
    for (std::uint32_t i = 0; i < m_listNames.count(); ++i)
        delete m_listNames.at(i);
    m_listNames.clear();
}

void zel_MultiTableDlg::buildListNames()
{
    if (m_lists == nullptr)
        return;
    deleteListNames();
    for (std::uint32_t i = 0; i < m_lists->count(); ++i) {
        vc_String name = m_sheetBaseName;
        name += std::to_wstring(i + 1).c_str();
        m_listNames.append(new vc_String(name));
    }
}

void zel_MultiTableDlg::prepare(const wchar_t* title, const vc_String& sheetBaseName, Lists& lists,
                                const zel_UcString& labelName, int mode, int startSheet)
{
    m_lists = &lists;
    m_sheetBaseName = sheetBaseName;
    if (lists.count() > std::uint32_t(kSheetCount))
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->infoBox(zel_LangInterface::langStr(L"TITLE_MULTITABLE").wstr().c_str(), L"%s",
                          zel_LangInterface::langStr(L"INFO_MORETHAN40LISTS"));
    loadDialog(L"igendlga.vrf", L"MultiListTable");
    buildDialog(nullptr);
    m_paging.bind(*this);
    buildListNames();
    m_paging.beginLayout();
    std::vector<vc_String> titles;
    for (std::uint32_t i = 0; i < m_listNames.count() && i < std::uint32_t(kSheetCount); ++i)
        titles.push_back(*m_listNames.at(i));
    m_paging.layoutRest(*this, 0, titles);
    zel_TableView* view = bindTableView();
    if (title != nullptr)
        setText(title);
    if (view != nullptr && lists.count() != 0) {
        view->setMultiSelect(mode);
        view->setHandlers(nullptr, &zel_TableDialog::ignoreDoubleClick, [this](int, int) { showPopupMenu(); });
        Objects* first = lists.at(0);
        view->setObjects(first, 1, true);
        if (labelName.length() != 0)
            view->setLabelByName(labelName, true);
        if (first != nullptr && first->count() != 0)
            view->setCurrentRow(0);
        zel_SheetDialogs::columnStateRule(*view, zel_MultiTableDialog_cpp::rememberedColumnState);
    }
    if (startSheet < 0 || startSheet >= kSheetCount)
        startSheet = 0;
    sheetPressed(startSheet + 1);
}

void zel_MultiTableDlg::showLists(const wchar_t* title, const vc_String& sheetBaseName, Lists& lists,
                                  const zel_UcString& labelName, int mode, int startSheet)
{
    VNotifier::instance().beginBusy();
    prepare(title, sheetBaseName, lists, labelName, mode, startSheet);
    VNotifier::instance().endBusy();
    showModal();
}

void zel_MultiTableDlg::selectedObjects(Objects& out)
{
    if (tableView() != nullptr)
        tableView()->selectedObjects(out);
}

void zel_MultiTableDlg::sheetPressed(int k)
{
    VControl* button = sheetButton(k - 1);
    VControl* current = m_paging.currentButton();
    if (current == nullptr || button == nullptr || button == current)
        return;
    zel_SheetPaging::setPressed(current, false);
    m_paging.setCurrentButton(button);
    zel_SheetPaging::setPressed(button, true);
    const std::uint32_t list = std::uint32_t(k - 1);
    if (m_lists == nullptr || m_lists->count() == 0 || list >= m_listNames.count())
        return;
    m_currentList = int(list);
    zel_TableView* view = tableView();
    if (view == nullptr)
        return;
    Objects selected;
    view->selectedObjects(selected);
    if (selected.count() > 1)
        view->resetSort(true);
    view->setCurrentRow(0);
    view->setObjects(m_lists->at(list), 1, true);
    zel_SheetDialogs::columnStateRule(*view, zel_MultiTableDialog_cpp::rememberedColumnState);
}

std::unique_ptr<VPopupMenu> zel_MultiTableDlg::buildPopupMenu()
{
    if (tableView() == nullptr)
        return nullptr;
    return zel_SheetDialogs::buildPopup(this, *tableView(), nullptr);
}

void zel_MultiTableDlg::showPopupMenu()
{
    std::unique_ptr<VPopupMenu> menu = buildPopupMenu();
    if (menu == nullptr)
        return;
    const auto [x, y] = ui::Core::instance().cursorPosition();
    menu->track(this, x, y);
}

bool zel_MultiTableDlg::databaseChanged(const vc_Collection<vc_LinkAction>& links,
                                        const vc_Collection<vc_ChangeAction>& changes,
                                        const vc_Collection<vc_Action>& actions,
                                        const vc_Collection<vc_DeleteAction>& deletes)
{
    // The table removes its rows first, while the shown list still matches
    // its rows; a shown list that lost objects is then shown again, so that
    // no row points into the shortened list.
    const bool result = zel_TableDialog::databaseChanged(links, changes, actions, deletes);
    if (m_lists == nullptr)
        return result;
    for (std::uint32_t i = 0; i < m_lists->count(); ++i) {
        Objects* list = m_lists->at(i);
        if (list == nullptr)
            continue;
        const std::uint32_t before = list->count();
        zel_SheetDialogs::removeDeleted(*list, deletes);
        if (list->count() != before && int(i) == m_currentList && tableView() != nullptr &&
            tableView()->tableModel() != nullptr && tableView()->tableModel()->objects() == list)
            tableView()->setObjects(list, 1, false);
    }
    return result;
}
