// The choice of a default object to insert: the table of the default
// objects, the two insert buttons and the copy of the chosen object.
#include "zel_SelectObjectInfo.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "kit_Window.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_PersistentObject.h"
#include "zel_PropertyObject.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_ValuesDetail.h"

#include <string>

V_CLASS_DEFINE(zel_SelectObjectInfo, zel_InfoObject)

namespace zel_SelectObjectInfo_cpp {

constexpr const char* kUnit = "ISELOBJ";
constexpr std::size_t kDescriptionLength = 256;

}  // namespace zel_SelectObjectInfo_cpp

zel_SelectObjectInfo::zel_SelectObjectInfo() = default;

zel_SelectObjectInfo::zel_SelectObjectInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_SelectObjectInfo::~zel_SelectObjectInfo() = default;

void zel_SelectObjectInfo::setUpControls()
{
    bindStandardControls(nullptr);
    m_insertWithDialogButton = findControl(L"insertwithdialog");
    if (auto* button = kit_cast<VButton>(m_insertWithDialogButton))
        button->uponClick([this] { onInsertWithDialog(); });
    m_insertOnlySymbolButton = findControl(L"insertonlysymbol");
    if (auto* button = kit_cast<VButton>(m_insertOnlySymbolButton))
        button->uponClick([this] { onInsertOnlySymbol(); });
    m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
    if (m_tableView)
        m_tableView->setUp();
}

void zel_SelectObjectInfo::onInsertWithDialog()
{
    m_withDialog = true;
    okPressed();
}

void zel_SelectObjectInfo::onInsertOnlySymbol()
{
    m_withDialog = false;
    okPressed();
}

vc_Collection<zel_PropertyObject> zel_SelectObjectInfo::chooseObject(vc_Collection<zel_PropertyObject>* defaults,
                                                                     const zel_TokenString& columns)
{
    m_withDialog = false;
    // The wait cursor while the layout is read and the table filled.
    giu_GuiContext::instance().beginBusy();
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Defaultlist"));
    setUpControls();
    if (m_tableView && m_tableView->tableModel()) {
        const zel_TokenString names(columns, ":");
        zel_TableModel* model = m_tableView->tableModel();
        model->setColumnProperties(names);
        zel_UcTokenString titles(L"", L":");
        for (int i = 0; i < names.wordNumber(); ++i)
            titles.addWord(zel_UcString(zel_LangInterface::langStr(vc_String(names.word(i).asChar())).wstr().c_str()));
        model->setColumnTitles(titles, 0);
        m_tableView->refresh(false, false);
        model->setObjects(defaults, true);
        m_tableView->fitColumnWidths(true);
        m_tableView->refresh(true, false);
    }
    giu_GuiContext::instance().endBusy();
    showModal();
    vc_Collection<zel_PropertyObject> result;
    zel_PropertyObject* chosen = wasAccepted() && m_tableView ? m_tableView->currentObject() : nullptr;
    if (!chosen)
        return result;
    // The copy of the object's own class (the persistent copy), not a plain
    // property object of its values.
    const zel_PersistentObject* pattern = chosen;
    // The right the object manager asks before it makes an object of the type.
    if (!giu_mayCreateOrSay(chosen->type()))
        return result;
    zel_PropertyObject* copy = dynamic_cast<zel_PropertyObject*>(pattern->copyPersistent());
    if (!copy)
        return result;
    if (m_withDialog || copy->name() == zel_UcString(L"new"))
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->editObject(copy, 0, 0);
    try {
        copy->setObjectState(0);
    } catch (const PError& error) {
        zel_detail::reportCaughtDatabaseLine(error, zel_SelectObjectInfo_cpp::kUnit, __LINE__,
                                             zel_SelectObjectInfo_cpp::kDescriptionLength);
    }
    result.append(copy);
    return result;
}
