#include "mfc_editListFromFile.h"

#include "kit.h"
#include "kit_Notifier.h"

V_CLASS_DEFINE(mfc_ListFromFileDialog, zel_InfoObject)

mfc_ListFromFileDialog::mfc_ListFromFileDialog() : zel_InfoObject(nullptr) {}

mfc_ListFromFileDialog::mfc_ListFromFileDialog(VWindow* owner, const zel_FileEditLine::ListChoice& choice)
    : zel_InfoObject(owner)
{
    loadDialog(vc_String(L"igtexts.vrf"), vc_String(L"ListFromFile"));
    if (!isLoaded())
        return;
    m_rows = kit_cast<VListBox>(findControl(vc_String(L"rows")));
    if (auto* clear = kit_cast<VPushButton>(findControl(vc_String(L"clearbutton")))) {
        if (choice.clearAllowed)
            clear->uponClick([this] {
                m_cleared = true;
                okPressed();
            });
        else
            clear->hide();
    }
    bindStandardControls(nullptr);
    if (m_rows != nullptr) {
        m_rows->setRows(choice.titles, choice.widths, choice.rows);
        m_rows->setChosenRow(startRow(choice));
    }
}

mfc_ListFromFileDialog::~mfc_ListFromFileDialog() = default;

int mfc_ListFromFileDialog::startRow(const zel_FileEditLine::ListChoice& choice)
{
    const bool byKey = choice.keyColumn >= 0 && !choice.keyValue.empty();
    const std::size_t column = byKey ? std::size_t(choice.keyColumn) : 0;
    const std::wstring& wanted = byKey ? choice.keyValue : choice.current;
    if (wanted.empty())
        return -1;
    for (std::size_t r = 0; r < choice.rows.size(); ++r)
        if (column < choice.rows[r].size() && choice.rows[r][column] == wanted)
            return int(r);
    return -1;
}

int mfc_ListFromFileDialog::run()
{
    if (!isLoaded())
        return zel_FileEditLine::kListCancelled;
    m_cleared = false;
    showModal();
    if (!wasAccepted())
        return zel_FileEditLine::kListCancelled;
    if (m_cleared)
        return zel_FileEditLine::kListCleared;
    const int row = m_rows != nullptr ? m_rows->chosenRow() : -1;
    return row >= 0 ? row : zel_FileEditLine::kListCancelled;
}

int mfc_editListFromFile(const zel_FileEditLine::ListChoice& choice)
{
    mfc_ListFromFileDialog dialog(VNotifier::instance().modalTop(), choice);
    return dialog.run();
}
