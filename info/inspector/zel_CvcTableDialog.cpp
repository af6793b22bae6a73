// Source unit ICVCTAB: the catalogue check table.
#include "zel_CvcTableDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Notifier.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WaitDialog.h"

#include <cmath>
#include <string>

V_CLASS_DEFINE(zel_CvcTableDialog, zel_InfoObject)

namespace zel_CvcTableDialog_cpp {

vc_String lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

}  // namespace zel_CvcTableDialog_cpp

namespace cvctab = zel_CvcTableDialog_cpp;

zel_CvcTableDialog::zel_CvcTableDialog()
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_CvcTableDialog::notifyDatabaseChanged, nullptr, nullptr,
                                                   nullptr, nullptr);
}

zel_CvcTableDialog::zel_CvcTableDialog(VWindow* owner) : zel_InfoObject(owner)
{
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_CvcTableDialog::notifyDatabaseChanged, nullptr, nullptr,
                                                   nullptr, nullptr);
}

zel_CvcTableDialog::~zel_CvcTableDialog() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
}

// ===== building and running =======================================================================

void zel_CvcTableDialog::setUpControls(Objects* objects)
{
    if (objects != nullptr)
        loadDialog(L"ccc.vrf", L"CvcTable");
    bindStandardControls(nullptr);
    if (objects != nullptr) {
        m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
        if (m_tableView != nullptr) {
            m_tableView->setUp();
            m_tableView->setFocus();
        }
    }
    m_exportButton = findControl(L"exporttocsv");
    const std::pair<const wchar_t*, void (zel_CvcTableDialog::*)()> buttons[] = {
        {L"exporttocsv", &zel_CvcTableDialog::onExport},
        {L"highlightobjects", &zel_CvcTableDialog::onHighlightObjects},
        {L"zoomobject", &zel_CvcTableDialog::onZoomObject},
        {L"panobject", &zel_CvcTableDialog::onPanObject},
        {L"cvcstart", &zel_CvcTableDialog::onStartCheck},
        {L"cvcapprove", &zel_CvcTableDialog::onApprove},
        {L"cvcreset", &zel_CvcTableDialog::onReset},
        {L"selector", &zel_CvcTableDialog::onUpdateFromCatalog},
    };
    for (const auto& [name, action] : buttons) {
        VWindow* window = findControl(name);
        if (auto* button = kit_cast<VButton>(window))
            button->uponClick([this, action = action] { (this->*action)(); });
    }
    for (const wchar_t* name : {L"highlightobjects", L"zoomobject", L"panobject"})
        if (VWindow* window = findControl(name))
            window->enable();
    const VFrame size = frame();
    m_minWidth = size.width;
    m_minHeight = size.height;
    setResizable(true);
    setPlacementName(L"CCCTABLEDLG");
    for (const wchar_t* name : {L"cvcstart", L"cvcapprove", L"cvcreset", L"selector", L"exporttocsv", L"zoomobject",
                                L"panobject", L"highlightobjects"})
        addResizeRuleByName(name, 100, 0, 0, 0);
    for (const wchar_t* name : {L"tableview", L"tableshade", L"outertableshade"})
        addResizeRuleByName(name, 0, 0, 100, 100);
}

void zel_CvcTableDialog::runTable(Objects* objects)
{
    VNotifier::instance().beginBusy();
    setUpControls(objects);
    setText(cvctab::lang(L"CCC_EDIT").wstr());
    if (m_tableView != nullptr && objects != nullptr) {
        m_tableView->setMultiSelect(1);
        m_tableView->setObjects(objects, 1, true);
        m_tableView->setLabelByName(zel_UcString(L"CCC"), false);
        m_tableView->setConfigEnabled(true);
        // The rows' objects are not to be cut, deleted or copied from here.
        m_tableView->setObjectCommandsEnabled(false);
        m_tableView->setCopyEnabled(false);
        m_tableView->resetSort(true);
        m_tableView->clearSelection(true);
    }
    VNotifier::instance().endBusy();
    showModal();
}

bool zel_CvcTableDialog::databaseChanged(const vc_Collection<vc_LinkAction>&,
                                         const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                                         const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_tableView == nullptr)
        return true;
    return m_tableView->updateAfterChanges(changes, deletes);
}

bool zel_CvcTableDialog::notifyDatabaseChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                               const vc_Collection<vc_ChangeAction>& changes,
                                               const vc_Collection<vc_Action>& actions,
                                               const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_CvcTableDialog*>(context)->databaseChanged(links, changes, actions, deletes);
}

void zel_CvcTableDialog::refreshObject(zel_PropertyObject* object, int flag)
{
    if (m_tableView != nullptr)
        m_tableView->updateObject(object, flag);
}

int zel_CvcTableDialog::keyPress(int key)
{
    constexpr int kTab = 9;
    constexpr int kShiftTab = 0x4000 | kTab;
    if (key == kTab)
        return focusNext();
    if (key == kShiftTab)
        return focusPrevious();
    return zel_InfoObject::keyPress(key);
}

std::pair<int, int> zel_CvcTableDialog::minimumSize() const
{
    return recordedMinimum(m_minWidth, m_minHeight);
}

// ===== check-state values =========================================================================

vc_String zel_CvcTableDialog::checkDateNow()
{
    return vc_DateTime::getTimeStampString(vc_DateTime::now());
}

vc_String zel_CvcTableDialog::checkUserName()
{
    return vc_Environment::userName();
}

bool zel_CvcTableDialog::readValue(zel_PropertyObject* object, const wchar_t* name, vc_String& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    value = vc_String(property->value().asWChar());
    return true;
}

bool zel_CvcTableDialog::writeCheckValue(zel_PropertyObject* object, const wchar_t* name, const vc_String& text,
                                         bool withDefinition)
{
    const zel_UcString ucName(name);
    const zel_UcString ucText(text.asWChar());
    if (zel_OwnedProperty property{object, ucName}) {
        property->setValue(ucText);
        object->setProperty(property.get(), true);
    } else {
        auto* made = new zel_Property(zel_String(name), ucText, object);
        if (withDefinition)
            ow_GlobalContext::instance().defineProperty(made, m_cvcUtil.statusDefinition(vc_String(name)), true);
        zel_Property* value = made;
        object->setPropertyFrom(value);
        object->deleteProperty(value);
    }
    // The object may refuse the write (locked, checked out, no longer
    // writable): only what it holds now counts.
    vc_String now;
    const bool present = readValue(object, name, now);
    const bool empty = text.isEmpty() || text.wstr() == L"999999999";
    if (!present)
        return empty;
    if (empty)
        return now.isEmpty() || now.wstr() == L"999999999";
    return now.wstr() == text.wstr();
}

bool zel_CvcTableDialog::mayChangeCheckState(zel_PropertyObject* object)
{
    if (object == nullptr || ow_GlobalContext::instance().kernelState().isReadOnly())
        return false;
    if (object->isAccessDenied())
        return false;
    return ow_UserManager::instance()->mayWriteGroup(object->type(), zel_String("PGR_CVC")) != 0;
}

void zel_CvcTableDialog::keepWithStatus(Objects& objects, const wchar_t* status, const wchar_t* other)
{
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        try {
            vc_String value;
            const bool present = object != nullptr && readValue(object, L"OBJECT_STATUS", value);
            const bool wanted = present && (value.wstr() == status || (other != nullptr && value.wstr() == other));
            if (!wanted)
                objects.removeAt(i);
        } catch (...) {
            // An object whose status cannot be read stays in the list.
        }
    }
}

bool zel_CvcTableDialog::keepChangeable(Objects& objects)
{
    bool dropped = false;
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        if (!mayChangeCheckState(objects.at(i))) {
            objects.removeAt(i);
            dropped = true;
        }
    }
    return dropped;
}

void zel_CvcTableDialog::reportUnwritten(const Objects& unwritten)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (unwritten.count() == 0 || errors == nullptr)
        return;
    std::wstring text = cvctab::lang(L"CCC_STATUS_NOT_WRITTEN").wstr();
    for (std::uint32_t i = 0; i < unwritten.count(); ++i) {
        text += i == 0 ? L" " : L", ";
        text += unwritten.at(i)->getPropertyValue(L"P_name").wstr();
    }
    errors->showMessage(text.c_str());
}

void zel_CvcTableDialog::selectedRows(Objects& objects)
{
    if (m_tableView != nullptr)
        m_tableView->selectedObjects(objects);
}

// ===== the check ==================================================================================

void zel_CvcTableDialog::onStartCheck()
{
    if (m_tableView == nullptr)
        return;
    zel_WaitDialog wait(giu_GuiContext::instance().dialogParent());
    Objects rows;
    m_tableView->shownObjects(rows);
    VNotifier::instance().beginBusy();
    wait.open();
    wait.restorePlacement(true);
    wait.setProgress(1, cvctab::lang(L"CCC_CHEC_STATUS"));

    Objects chosen;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        zel_PropertyObject* object = rows.at(i);
        if (object == nullptr)
            continue;
        try {
            vc_String status;
            if (readValue(object, L"OBJECT_STATUS", status)) {
                if (status.wstr() == L"ASSIGNED" || status.wstr() == L"ACTUAL")
                    chosen.append(object);
            } else if (zel_Property* substitute = m_cvcUtil.timeStampProperty(object)) {
                object->deleteProperty(substitute);
                chosen.append(object);
            }
        } catch (...) {
            // An object whose properties cannot be read is left out.
        }
    }

    wait.setProgress(2, cvctab::lang(L"CCC_SORT_CATALOG"));
    vc_Collection<CatalogObjects> groups;
    m_cvcUtil.groupByCatalog(chosen, groups);
    const std::uint32_t count = groups.count();
    const double step = count == 0 ? 1.0 : 11.0 / count;
    Objects unwritten;
    for (std::uint32_t j = 0; j < count; ++j) {
        CatalogObjects* group = groups.at(j);
        wait.setProgress(static_cast<int>(std::trunc(j * step)) + 2, cvctab::lang(L"CCC_CHEC_STATUS"));
        vc_Collection<vc_String> stamps;
        const int result = m_cvcUtil.catalogTimeStamps(*group, stamps);
        for (std::uint32_t k = 0; k < group->objects.count(); ++k) {
            zel_PropertyObject* object = group->objects.at(k);
            try {
                bool written = writeCheckValue(object, L"OBJECT_CHK_DATE", checkDateNow(), true);
                written = writeCheckValue(object, L"OBJECT_CHK_NAME", checkUserName(), true) && written;
                const vc_String* stamp = k < stamps.count() ? stamps.at(k) : nullptr;
                const vc_String status = m_cvcUtil.catalogStatus(object, stamp, result);
                written = writeCheckValue(object, L"OBJECT_STATUS", status, true) && written;
                if (!written)
                    unwritten.append(object);
            } catch (...) {
                // The rest of this object is skipped; the check goes on.
            }
        }
        stamps.clearAndDestroy();
    }
    groups.clearAndDestroy();

    wait.setProgress(100, cvctab::lang(L"TEXT_READY"));
    VNotifier::instance().endBusy();
    reportUnwritten(unwritten);
}

void zel_CvcTableDialog::onApprove()
{
    Objects objects;
    selectedRows(objects);
    if (objects.count() == 0)
        return;
    keepWithStatus(objects, L"NOT_ACTUAL", nullptr);
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    if (objects.count() == 0) {
        errors->showMessage(cvctab::lang(L"CCC_NO_OBJECTS_TO_APPROVE").asWChar());
        return;
    }
    if (keepChangeable(objects) && objects.count() == 0) {
        errors->showMessage(cvctab::lang(L"CCC_NO_RIGHT_CHECK_STATE").asWChar());
        return;
    }
    if (!errors->askYesNo(zel_UcString(cvctab::lang(L"CCC_YESNO_APPROVE_OBJECTS").asWChar())))
        return;
    Objects unwritten;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        try {
            bool written = writeCheckValue(object, L"OBJECT_CHK_DATE", checkDateNow(), false);
            written = writeCheckValue(object, L"OBJECT_CHK_NAME", checkUserName(), false) && written;
            written = writeCheckValue(object, L"OBJECT_STATUS", vc_String(L"MANUAL_OK"), false) && written;
            if (!written)
                unwritten.append(object);
        } catch (...) {
            unwritten.append(object);
        }
    }
    reportUnwritten(unwritten);
}

void zel_CvcTableDialog::onReset()
{
    Objects objects;
    selectedRows(objects);
    if (objects.count() == 0)
        return;
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    if (keepChangeable(objects) && objects.count() == 0) {
        errors->showMessage(cvctab::lang(L"CCC_NO_RIGHT_CHECK_STATE").asWChar());
        return;
    }
    if (!errors->askYesNo(zel_UcString(cvctab::lang(L"CCC_YESNO_RESET_STATUS").asWChar())))
        return;
    Objects unwritten;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        try {
            bool written = writeCheckValue(object, L"OBJECT_CHK_DATE", vc_String(L""), false);
            written = writeCheckValue(object, L"OBJECT_CHK_NAME", vc_String(L""), false) && written;
            written = writeCheckValue(object, L"OBJECT_STATUS", vc_String(L"999999999"), false) && written;
            if (!written)
                unwritten.append(object);
        } catch (...) {
            unwritten.append(object);
        }
    }
    reportUnwritten(unwritten);
}

// ===== export and the drawing =====================================================================

void zel_CvcTableDialog::onExport()
{
    if (m_tableView != nullptr)
        m_tableView->exportCsv();
}

void zel_CvcTableDialog::finishCadCommand(int result)
{
    if (result != 4) {
        enableOtherWindows();
        return;
    }
    zel_PropertyCheckDialog::closeDialogsUpToMainView(this);
}

void zel_CvcTableDialog::onHighlightObjects()
{
    disableOtherWindows();
    int result = 0;
    if (m_tableView != nullptr) {
        if (zel_PropertyObject* current = m_tableView->currentObject()) {
            if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
                result = commands->showInDrawing(VirtualCmdSystem::DrawingView::Highlight, current, false);
        }
        m_tableView->setFocus();
    }
    finishCadCommand(result);
}

void zel_CvcTableDialog::onZoomObject()
{
    disableOtherWindows();
    zel_PropertyObject* current = m_tableView != nullptr ? m_tableView->currentObject() : nullptr;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Zoom, current, false);
    if (m_tableView != nullptr)
        m_tableView->setFocus();
    enableOtherWindows();
}

void zel_CvcTableDialog::onPanObject()
{
    disableOtherWindows();
    zel_PropertyObject* current = m_tableView != nullptr ? m_tableView->currentObject() : nullptr;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Pan, current, false);
    if (m_tableView != nullptr)
        m_tableView->setFocus();
    enableOtherWindows();
}
