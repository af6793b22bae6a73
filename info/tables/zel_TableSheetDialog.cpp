#include "zel_TableSheetDialog.h"

#include "QBRDatabaseMgr.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SheetButton.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <unordered_set>
#include <vector>

V_CLASS_DEFINE(zel_TableSheetDlg, zel_TableDialog)

namespace zel_TableSheetDialog_cpp {

// One remembered scroll-bar answer for every table sheet dialog.
int rememberedColumnState = 0;

// Transient objects, and stored ones the database still holds.
bool isShowable(zel_PropertyObject* object)
{
    return object != nullptr && (!object->is_persistent() || theDatabase().isValidObject(object, false));
}

}  // namespace zel_TableSheetDialog_cpp

zel_TableSheetDlg::zel_TableSheetDlg() = default;

zel_TableSheetDlg::zel_TableSheetDlg(VWindow* owner) : zel_TableDialog(owner) {}

zel_TableSheetDlg::~zel_TableSheetDlg() noexcept
{
    for (std::uint32_t i = 0; i < m_sheetNames.count(); ++i)
        delete m_sheetNames.at(i);
}

void zel_TableSheetDlg::buildSheetNames()
{
    if (m_allObjects == nullptr)
        return;
    for (std::uint32_t i = 0; i < m_sheetNames.count(); ++i)
        delete m_sheetNames.at(i);
    m_sheetNames.clear();
    // Names seen so far: one look-up per object instead of a walk over the names.
    std::unordered_set<std::wstring> seen;
    for (std::uint32_t i = 0; i < m_allObjects->count(); ++i) {
        zel_PropertyObject* object = m_allObjects->at(i);
        std::wstring value;
        if (object == nullptr || !propertyText(object, L"P_SHEET", value))
            continue;
        if (seen.insert(value).second)
            m_sheetNames.append(new vc_String(value));
    }
}

void zel_TableSheetDlg::layoutSheets(bool withFavourites)
{
    m_paging.beginLayout();
    if (VControl* result = sheetButton(0)) {
        m_paging.setCurrentButton(result);
        if (auto* sheet = kit_cast<zel_SheetButton>(result))
            sheet->setHighlighted(1);
        zel_SheetPaging::setPressed(result, true);
        m_paging.placeLeading(result, zel_LangInterface::langStr(L"TEXT_SEARCHRESULT"));
    }
    if (VControl* favourites = sheetButton(1)) {
        if (withFavourites) {
            zel_SheetPaging::setPressed(favourites, false);
            if (auto* sheet = kit_cast<zel_SheetButton>(favourites))
                sheet->setHighlighted(1);
            m_paging.placeLeading(favourites, zel_LangInterface::langStr(L"TEXT_FAVORIT"));
        } else {
            favourites->hide();
        }
    }
    std::vector<vc_String> titles;
    for (std::uint32_t i = 0; i < m_sheetNames.count() && i < std::uint32_t(kSheetCount - 2); ++i)
        titles.push_back(*m_sheetNames.at(i));
    m_paging.layoutRest(*this, 2, titles);
}

void zel_TableSheetDlg::prepare(Objects& searchResult, Objects& allObjects, const zel_UcString& labelName)
{
    m_searchResult = &searchResult;
    m_allObjects = &allObjects;
    loadDialog(L"igendlga.vrf", L"Tabellesheet");
    buildDialog(nullptr);
    m_paging.bind(*this);
    buildSheetNames();
    layoutSheets(false);
    zel_TableView* view = bindTableView();
    setText(zel_LangInterface::langStr(L"TITLE_SELECTARTICLE").wstr());
    if (view == nullptr)
        return;
    view->setHandlers(nullptr, &zel_TableDialog::ignoreDoubleClick, [this](int, int) { showPopupMenu(); });
    if (view->tableModel() != nullptr)
        view->tableModel()->disableTypeFilter();
    view->setObjects(m_searchResult, 1, true);
    view->setLabelByName(labelName, true);
    if (m_searchResult->count() != 0)
        view->setCurrentRow(0);
    zel_SheetDialogs::columnStateRule(*view, zel_TableSheetDialog_cpp::rememberedColumnState);
}

zel_PropertyObject* zel_TableSheetDlg::chooseObject(Objects& searchResult, Objects& allObjects,
                                                    const zel_UcString& labelName, const char* typeCode)
{
    VNotifier::instance().beginBusy();
    prepare(searchResult, allObjects, labelName);
    VNotifier::instance().endBusy();
    showModal();
    if (!wasAccepted() || tableView() == nullptr)
        return nullptr;
    zel_PropertyObject* chosen = tableView()->currentObject();
    if (chosen == nullptr || typeCode == nullptr)
        return chosen;
    // A stored article is shared by every object linked to it: changing its
    // type here would change it for all of them, so only a transient one
    // takes the caller's type.
    if (vc_String(chosen->type().asChar()) != vc_String(typeCode) && !chosen->is_persistent() &&
        !ow_KernelState::instance().isReadOnly())
        chosen->setType(typeCode);
    return chosen;
}

void zel_TableSheetDlg::showRows(Objects& rows)
{
    zel_TableView* view = tableView();
    if (view == nullptr)
        return;
    view->setCurrentRow(0);
    view->setObjects(&rows, 1, true);
    zel_SheetDialogs::columnStateRule(*view, zel_TableSheetDialog_cpp::rememberedColumnState);
}

void zel_TableSheetDlg::sheetPressed(int k)
{
    VControl* button = sheetButton(k - 1);
    VControl* current = m_paging.currentButton();
    if (k == 1 && current == nullptr)
        return;
    if (button == nullptr || button == current)
        return;
    std::vector<zel_PropertyObject*> rows;
    if (k == 2) {
        if (m_allObjects != nullptr)
            for (std::uint32_t i = 0; i < m_allObjects->count(); ++i) {
                zel_PropertyObject* object = m_allObjects->at(i);
                std::wstring value;
                if (zel_TableSheetDialog_cpp::isShowable(object) && propertyText(object, L"P_FAVOR", value) &&
                    value == L"*")
                    rows.push_back(object);
            }
    } else if (k >= 3) {
        const std::uint32_t name = std::uint32_t(k - 3);
        if (m_allObjects == nullptr || name >= m_sheetNames.count())
            return;
        const vc_String& sheet = *m_sheetNames.at(name);
        for (std::uint32_t i = 0; i < m_allObjects->count(); ++i) {
            zel_PropertyObject* object = m_allObjects->at(i);
            std::wstring value;
            if (zel_TableSheetDialog_cpp::isShowable(object) && propertyText(object, L"P_SHEET", value) &&
                value == sheet.wstr())
                rows.push_back(object);
        }
    }
    if (current != nullptr)
        zel_SheetPaging::setPressed(current, false);
    m_paging.setCurrentButton(button);
    zel_SheetPaging::setPressed(button, true);
    if (k == 1) {
        if (m_searchResult != nullptr)
            showRows(*m_searchResult);
        return;
    }
    m_shownRows.clear();
    for (zel_PropertyObject* object : rows)
        m_shownRows.append(object);
    showRows(m_shownRows);
}

std::unique_ptr<VPopupMenu> zel_TableSheetDlg::buildPopupMenu()
{
    if (tableView() == nullptr)
        return nullptr;
    return zel_SheetDialogs::buildPopup(this, *tableView(), [this] { toggleFavourite(); });
}

void zel_TableSheetDlg::showPopupMenu()
{
    std::unique_ptr<VPopupMenu> menu = buildPopupMenu();
    if (menu == nullptr)
        return;
    const auto [x, y] = ui::Core::instance().cursorPosition();
    menu->track(this, x, y);
}

void zel_TableSheetDlg::toggleFavourite()
{
    if (tableView() == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    zel_PropertyObject* object = tableView()->currentObject();
    if (object == nullptr)
        return;
    zel_OwnedProperty favour(object, zel_UcString(L"P_FAVOR"));
    if (!favour)
        return;
    const bool marked = vc_String(favour->value().asWChar()) == vc_String(L"*");
    favour->setValue(marked ? L"" : L"*");
    // The value handed out is a copy: it goes back into the object's stored value.
    object->setProperty(favour.get(), false);
    favour.reset();
    if (m_paging.currentButton() != nullptr && m_paging.currentButton() == sheetButton(1)) {
        // The favourites sheet is formed again.
        m_paging.setCurrentButton(nullptr);
        sheetPressed(2);
    }
}

bool zel_TableSheetDlg::databaseChanged(const vc_Collection<vc_LinkAction>& links,
                                        const vc_Collection<vc_ChangeAction>& changes,
                                        const vc_Collection<vc_Action>& actions,
                                        const vc_Collection<vc_DeleteAction>& deletes)
{
    // The table removes its rows first, while the collection it shows still
    // matches its rows; when it shows all objects themselves (the caller's
    // search result may be the same collection) they are shown again, so
    // that no row points into the shortened collection.
    const bool result = zel_TableDialog::databaseChanged(links, changes, actions, deletes);
    if (m_allObjects == nullptr)
        return result;
    const std::uint32_t before = m_allObjects->count();
    zel_SheetDialogs::removeDeleted(*m_allObjects, deletes);
    if (m_allObjects->count() != before && tableView() != nullptr && tableView()->tableModel() != nullptr &&
        tableView()->tableModel()->objects() == m_allObjects)
        tableView()->setObjects(m_allObjects, 1, false);
    return result;
}
