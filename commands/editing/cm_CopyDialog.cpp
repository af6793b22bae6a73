#include "cm_CopyDialog.h"

#include "kit.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

V_CLASS_DEFINE(cm_CopyDialog, zel_InfoObject)

namespace cm_CopyDialog_cpp {

std::vector<std::vector<std::wstring>> rowsOf(const cm_CopyDialog::Objects& objects)
{
    std::vector<std::vector<std::wstring>> rows;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        // The type by its text, as the user knows it.
        rows.push_back(
            {object->treeText().asWChar(), zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr()});
    }
    return rows;
}

}  // namespace cm_CopyDialog_cpp

cm_CopyDialog::cm_CopyDialog() : zel_InfoObject(nullptr) {}

cm_CopyDialog::cm_CopyDialog(VWindow* owner) : zel_InfoObject(owner) {}

cm_CopyDialog::~cm_CopyDialog() = default;

VCheckBox* cm_CopyDialog::box(const wchar_t* name)
{
    return loadedDialog() != nullptr ? kit_cast<VCheckBox>(findControl(vc_String(name))) : nullptr;
}

void cm_CopyDialog::show(Objects& /*objects*/, Objects& allOwners, Objects& /*directOwners*/, Objects& subObjects)
{
    loadDialog(vc_String(L"igcopy.vrf"), vc_String(L"CopyDialog"));
    if (!loadedDialog())
        return;
    bindStandardControls(nullptr);
    setText(zel_LangInterface::langStr(L"TITLE_COPYDIALOG").wstr());
    fill(allOwners, subObjects);
    showModal();
}

void cm_CopyDialog::fill(Objects& allOwners, Objects& subObjects)
{
    using namespace cm_CopyDialog_cpp;
    m_offeredOwners.clear();
    m_offeredSubs.clear();
    m_offeredOwners.appendAllIfAbsent(allOwners);
    m_offeredSubs.appendAllIfAbsent(subObjects);
    const std::wstring name = zel_LangInterface::langStr(L"TEXT_COPY_OWNERS").wstr();
    const std::wstring subsName = zel_LangInterface::langStr(L"TEXT_COPY_SUBOBJECTS").wstr();
    const std::wstring type = zel_LangInterface::langStr(L"TEXT_COPY_TYPE").wstr();
    m_ownerList = kit_cast<VListBox>(findControl(vc_String(L"owners")));
    m_subList = kit_cast<VListBox>(findControl(vc_String(L"subobjects")));
    if (m_ownerList != nullptr)
        m_ownerList->setRows({name, type}, {200, 90}, rowsOf(m_offeredOwners));
    if (m_subList != nullptr)
        m_subList->setRows({subsName, type}, {200, 90}, rowsOf(m_offeredSubs));
    const struct {
        const wchar_t* name;
        bool on;
        bool offered;
    } boxes[] = {
        {L"takeowners", false, m_offeredOwners.count() != 0},
        {L"takesubs", m_proposeSubs && m_offeredSubs.count() != 0, m_offeredSubs.count() != 0},
        {L"resetobjrev", m_options[0], true},
        {L"resetdocurev", m_options[1], true},
        {L"resetcreator", m_options[2], true},
        {L"automerge", m_options[3], true},
        {L"resetcounter", m_options[4], true},
        {L"resetvisibility", m_options[5], m_drawingOptions},
    };
    for (const auto& b : boxes)
        if (VCheckBox* control = box(b.name)) {
            control->setChecked(b.on);
            if (b.offered)
                control->enable();
            else
                control->disable();
        }
}

void cm_CopyDialog::applyValues()
{
    const auto checked = [this](const wchar_t* name, bool otherwise) {
        VCheckBox* control = box(name);
        return control != nullptr ? control->isChecked() : otherwise;
    };
    m_takeOwners = checked(L"takeowners", false);
    m_takeSubs = checked(L"takesubs", false);
    m_options[0] = checked(L"resetobjrev", m_options[0]);
    m_options[1] = checked(L"resetdocurev", m_options[1]);
    m_options[2] = checked(L"resetcreator", m_options[2]);
    m_options[3] = checked(L"automerge", m_options[3]);
    m_options[4] = checked(L"resetcounter", m_options[4]);
    m_options[5] = m_drawingOptions && checked(L"resetvisibility", m_options[5]);
    const int row = m_ownerList != nullptr ? m_ownerList->chosenRow() : -1;
    m_chosenOwner = row >= 0 && static_cast<std::uint32_t>(row) < m_offeredOwners.count()
                        ? m_offeredOwners.at(static_cast<std::uint32_t>(row))
                        : nullptr;
}

void cm_CopyDialog::getSubObjects(Objects& result)
{
    if (m_takeSubs)
        result.appendAllIfAbsent(m_offeredSubs);
}

void cm_CopyDialog::getOwners(Objects& result)
{
    if (takeOwners())
        result.appendIfAbsent(m_chosenOwner);
}
