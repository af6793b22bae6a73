// The sheet line of the property-object dialog (the row of property-group
// tabs above the property table with its paging buttons), the menu of a
// table row and the table label of the current object's type.
#include "zel_PropertyObjectInfo.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Object.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_SheetButton.h"
#include "zel_SheetTabLine.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <string>

namespace zel_PropertyObjectInfo_sheets_cpp {

// The line a database error of the table label is reported with.
constexpr int kLabelLine = 941;

}  // namespace zel_PropertyObjectInfo_sheets_cpp

namespace zpos = zel_PropertyObjectInfo_sheets_cpp;

void zel_PropertyObjectInfo::setUpSheetLine()
{
    auto* previous = kit_cast<VControl>(findControl(L"changepresheets"));
    auto* next = kit_cast<VControl>(findControl(L"changenextsheets"));
    auto* all = kit_cast<VControl>(findControl(L"changeallsheets"));
    auto* cutOff = kit_cast<VControl>(findControl(L"cutoffsheetbutton"));
    m_sheetLine = kit_cast<gi_SheetLine>(findControl(L"sheetline"));
    if (m_sheetLine == nullptr || m_currentObject == nullptr)
        return;
    m_sheetLine->setHandlers<zel_PropertyObjectInfo>(this, &zel_PropertyObjectInfo::onSheetLineChoice, nullptr);
    m_sheetLine->attachControls(next, previous, all, cutOff);
    addToAllSheets(cutOff);
}

void zel_PropertyObjectInfo::showSheetLineEntries()
{
    if (m_sheetLine == nullptr)
        return;
    vc_Collection<zel_String> keys;
    std::vector<std::unique_ptr<zel_String>> owned;
    for (const auto& group : m_groups) {
        owned.push_back(std::make_unique<zel_String>(group->name().copyAsUTF8().c_str()));
        keys.append(owned.back().get());
    }
    m_sheetLine->setSheetKeys(keys);
    m_sheetLine->invalidate();
}

void zel_PropertyObjectInfo::pressTreeSheetButton()
{
    int sheet = -1;
    switch (m_treeKind) {
    case 1:
        sheet = m_compositeSheet ? 0 : 6;
        break;
    case 2:
        sheet = 2;
        break;
    case 3:
        sheet = 1;
        break;
    case 4:
        sheet = 3;
        break;
    case 5:
        sheet = 20;
        break;
    default:
        return;
    }
    if (auto* button = kit_cast<zel_SheetButton>(sheetButton(sheet)))
        button->setSelected(1);
}

void zel_PropertyObjectInfo::onTableRowMenu(int row)
{
    if (m_tableView == nullptr || m_currentObject == nullptr)
        return;
    int modelRow = m_tableView->tableModel() != nullptr ? m_tableView->tableModel()->objectIndex(row) : -1;
    if (modelRow == -1)
        modelRow = row;
    if (modelRow < 0 || static_cast<std::uint32_t>(modelRow) >= m_tableLines.count())
        return;
    zel_PropertyObject* line = m_tableLines.at(static_cast<std::uint32_t>(modelRow));
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    if (line == nullptr || mainView == nullptr)
        return;
    m_rowMenu = std::make_unique<VPopupMenu>();
    VWindow* window = loadedDialog() != nullptr ? loadedDialog() : this;
    mainView->fillPopupMenu(window, m_rowMenu.get(), line);
    // A line the builder has no entries for gives an empty menu: it is not
    // shown.
    if (m_rowMenu->count() == 0)
        return;
    const auto [x, y] = core().cursorPosition();
    m_rowMenu->track(window, x, y);
}

void zel_PropertyObjectInfo::editTableLabel()
{
    zel_PropertyObject* shown = m_currentObject;
    if (shown == nullptr || ow_KernelState::instance().isReadOnly())
        return;
    zel_TableLabel* label = nullptr;
    try {
        if (ow_GlobalElements* store = shown->globalElements())
            label = store->tableLabel(zel_UcString(shown->type().asChar()));
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "IPROPOBJ", zpos::kLabelLine);
        return;
    }
    if (label == nullptr)
        return;
    zel_TokenString names(label->getTableProperties().asChar(), ":");
    zel_UcTokenString titles(L"", L":");
    for (int i = 0; i < names.wordNumber(); ++i)
        titles.addWord(zel_UcString(zel_LangInterface::langStr(vc_String(names.word(i).asChar())).wstr().c_str()));
    m_labelDialog = std::make_unique<zel_LabelDialog>(loadedDialog() != nullptr ? loadedDialog() : this);
    m_labelDialog->editForObject(titles, names, shown, zel_LabelDialog::kOtherLabel);
    if (m_labelDialog->wasAccepted())
        label->setTableProperties(names);
}
