#include "gi_CheckObjects.h"

#include "ErpInterface.h"
#include "kit.h"
#include "vc_String.h"

V_CLASS_DEFINE(gi_CheckObjects, zel_InfoObject)

gi_CheckObjects::gi_CheckObjects() : zel_InfoObject(nullptr) {}

gi_CheckObjects::gi_CheckObjects(VWindow* parent) : zel_InfoObject(parent) {}

gi_CheckObjects::~gi_CheckObjects() = default;

bool gi_CheckObjects::open()
{
    loadDialog(vc_String(L"igendlge.vrf"), vc_String(L"CheckObjects"));
    if (!loadedDialog())
        return false;
    ErpInterface erp;
    m_erpOffered = erp.isSapOn() && erp.sapSystem() == vc_String(L"YOK_WS");
    if (!m_erpOffered) {
        if (VWindow* erpSwitch = findControl(vc_String(L"reseterp")))
            erpSwitch->hide();
    }
    showModal();
    return wasAccepted() != 0;
}

bool gi_CheckObjects::switchState(const wchar_t* name, bool missing)
{
    auto* box = kit_cast<VCheckBox>(findControl(vc_String(name)));
    if (box == nullptr)
        return missing;
    return box->isChecked();
}

bool gi_CheckObjects::isResetObjectRevision()
{
    return switchState(L"resetobjrev", true);
}

bool gi_CheckObjects::isResetDocumentRevision()
{
    return switchState(L"resetdocurev", true);
}

bool gi_CheckObjects::isResetCreator()
{
    return switchState(L"resetcreator", true);
}

bool gi_CheckObjects::isResetCounter()
{
    return switchState(L"resetcounter", true);
}

bool gi_CheckObjects::isResetVisibility()
{
    return switchState(L"resetpacl", false);
}

bool gi_CheckObjects::isResetErp()
{
    return m_erpOffered && switchState(L"reseterp", false);
}
