#include "zel_QuickInsertDialog.h"

#include "kit.h"
#include "ui_Core.h"
#include "zel_StepLine.h"
#include "zel_UpdateManager.h"

V_CLASS_DEFINE(zel_QuickInsertDialog, zel_InfoObject)

zel_QuickInsertDialog::zel_QuickInsertDialog() : zel_InfoObject(nullptr) {}

zel_QuickInsertDialog::zel_QuickInsertDialog(VWindow* owner) : zel_InfoObject(owner)
{
    loadDialog(vc_String(L"igendlgb.vrf"), vc_String(L"Quickobjectinsert"));
    bindStandardControls(nullptr);
    m_objectId = kit_cast<VEditLine>(findControl(vc_String(L"objectid")));
    m_count = kit_cast<zel_StepLine>(findControl(vc_String(L"numbertoquickinsert")));
    if (m_count != nullptr) {
        m_count->setValue(zel_Float(1.0));
        m_count->enable();
    }
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"insertbutton"))))
        button->uponClick([this] { insert(); });
}

void zel_QuickInsertDialog::focusObjectId()
{
    if (m_objectId == nullptr)
        return;
    m_objectId->setFocus();
    ui::Core::instance().setSelection(m_objectId->handle(), 0, int(m_objectId->text().size()), false);
}

vc_String zel_QuickInsertDialog::objectId()
{
    return m_objectId != nullptr ? vc_String(m_objectId->text()) : vc_String();
}

int zel_QuickInsertDialog::count()
{
    if (m_count == nullptr)
        return 0;
    const vc_String text = m_count->valueText();
    return text.isNum() ? text.asInt() : 0;
}

void zel_QuickInsertDialog::insert()
{
    if (m_handler == nullptr)
        return;
    zel_CommandActionScope action(L"OBJECT_INSERT", nullptr);
    m_handler->insert(objectId().wstr(), static_cast<unsigned>(count()));
}

int zel_QuickInsertDialog::keyPress(int key)
{
    if (key == 13) {
        insert();
        return 1;
    }
    return zel_InfoObject::keyPress(key);
}

int zel_QuickInsertDialog::close()
{
    hide();
    return 1;
}

void zel_QuickInsertDialog::okPressed()
{
    if (m_handler != nullptr)
        m_handler->insert(objectId().wstr(), static_cast<unsigned>(count()));
}
