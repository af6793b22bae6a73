#include "gi_CheckObjects.h"

#include "ErpInterface.h"
#include "kit.h"
#include "vc_String.h"
#include "zel_LangInterface.h"

V_CLASS_DEFINE(gi_CheckObjects, zel_InfoObject)

gi_CheckObjects::gi_CheckObjects() : zel_InfoObject(nullptr)
{
    clear();
}

gi_CheckObjects::gi_CheckObjects(VWindow* owner, bool noCancel) : zel_InfoObject(owner)
{
    clear();
    this->noCancel = noCancel;
}

gi_CheckObjects::~gi_CheckObjects() = default;

void gi_CheckObjects::clear()
{
    noCancel = false;
}

void gi_CheckObjects::show()
{
    loadDialog(vc_String(L"igendlge.vrf"), vc_String(L"CheckObjects"));
    if (!loadedDialog())
        return;
    setUpControls();
    if (noCancel) {
        if (VWindow* cancel = findControl(vc_String(L"cancelbutton")))
            cancel->disable();
    }
    showModal();
}

void gi_CheckObjects::setUpControls()
{
    bindStandardControls(nullptr);
    setText(zel_LangInterface::langStr(L"TEXT_CHECKOBJECTS").wstr());
    const auto box = [this](const wchar_t* name) { return kit_cast<VCheckBox>(findControl(vc_String(name))); };
    resetDocumentRevisionBox = box(L"resetdocurev");
    resetCreatorBox = box(L"resetcreator");
    resetObjectRevisionBox = box(L"resetobjrev");
    resetCounterBox = box(L"resetcounter");
    resetAccessListsBox = box(L"resetpacl");
    resetErpDataBox = box(L"reseterp");
    if (resetAccessListsBox != nullptr)
        resetAccessListsBox->setChecked(true);
    if (resetErpDataBox != nullptr) {
        ErpInterface erp;
        if (!(erp.isSapOn() && erp.sapSystem() == vc_String(L"YOK_WS"))) {
            // Not offered: a box checked in the layout must not reset the
            // order data either, so it goes, and its answer with it.
            resetErpDataBox->setChecked(false);
            resetErpDataBox->disable();
            resetErpDataBox->hide();
            resetErpDataBox = nullptr;
        }
    }
}

namespace gi_CheckObjects_cpp {
bool missingOrChecked(const VCheckBox* box)
{
    return box == nullptr || box->isChecked();
}
bool presentAndChecked(const VCheckBox* box)
{
    return box != nullptr && box->isChecked();
}
}  // namespace gi_CheckObjects_cpp

bool gi_CheckObjects::resetObjectRevision() const
{
    return gi_CheckObjects_cpp::missingOrChecked(resetObjectRevisionBox);
}

bool gi_CheckObjects::resetDocumentRevision() const
{
    return gi_CheckObjects_cpp::missingOrChecked(resetDocumentRevisionBox);
}

bool gi_CheckObjects::resetCreator() const
{
    return gi_CheckObjects_cpp::missingOrChecked(resetCreatorBox);
}

bool gi_CheckObjects::resetCounter() const
{
    return gi_CheckObjects_cpp::missingOrChecked(resetCounterBox);
}

bool gi_CheckObjects::resetAccessLists() const
{
    return gi_CheckObjects_cpp::presentAndChecked(resetAccessListsBox);
}

bool gi_CheckObjects::resetErpData() const
{
    return gi_CheckObjects_cpp::presentAndChecked(resetErpDataBox);
}
