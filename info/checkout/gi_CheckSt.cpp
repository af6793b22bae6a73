#include "gi_CheckSt.h"

#include "kit.h"

V_CLASS_DEFINE(gi_CheckSt, zel_InfoObject)

gi_CheckSt::gi_CheckSt() : zel_InfoObject(nullptr) {}

gi_CheckSt::gi_CheckSt(VWindow* parent) : zel_InfoObject(parent) {}

gi_CheckSt::~gi_CheckSt() = default;

void gi_CheckSt::runCheck(zel_PropertyObject* object, bool revision)
{
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(revision ? L"CheckRevision" : L"CheckStatus"));
    if (!loadedDialog())
        return;
    bindStandardControls(object);
    m_ran = true;
    showModal();
}

bool gi_CheckSt::isChecked(const wchar_t* name)
{
    if (!m_ran)
        return false;
    auto* box = kit_cast<VCheckBox>(findControl(vc_String(name)));
    return box && box->isChecked();
}

bool gi_CheckSt::inBackground()
{
    return isChecked(L"backround");
}

bool gi_CheckSt::onServer()
{
    return isChecked(L"onServer");
}
