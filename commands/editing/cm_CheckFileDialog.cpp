#include "cm_CheckFileDialog.h"

#include "kit.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

V_CLASS_DEFINE(cm_CheckFileDialog, zel_InfoObject)

namespace cm_CheckFileDialog_cpp {

std::wstring W(const zel_UcString& text)
{
    const wchar_t* units = text.asWChar();
    return units != nullptr ? std::wstring(units) : std::wstring();
}

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace cm_CheckFileDialog_cpp

cm_CheckFileDialog::cm_CheckFileDialog() : zel_InfoObject(nullptr) {}

cm_CheckFileDialog::cm_CheckFileDialog(VWindow* owner) : zel_InfoObject(owner) {}

cm_CheckFileDialog::~cm_CheckFileDialog() = default;

bool cm_CheckFileDialog::prepare(const vc_Collection<zel_UcTokenString>& files)
{
    using namespace cm_CheckFileDialog_cpp;
    m_names.clear();
    m_paths.clear();
    for (std::uint32_t i = 0; i < files.count(); ++i) {
        if (files.at(i) == nullptr)
            continue;
        // A file's name is shown as its language text, as in the table of
        // the rule files.
        m_names.push_back(zel_LangInterface::langStr(vc_String(W(files.at(i)->word(1)))).wstr());
        m_paths.push_back(W(files.at(i)->word(2)));
    }
    m_marks.assign(m_paths.size(), false);
    loadDialog(vc_String(L"igchkfile.vrf"), vc_String(L"CheckFileChoice"));
    if (loadedDialog() == nullptr)
        return false;
    bindStandardControls(nullptr);
    setText(lang(L"TITLE_CHECKFILECHOICE"));
    m_list = kit_cast<VListBox>(findControl(vc_String(L"files")));
    if (m_list != nullptr)
        m_list->uponDoubleClick([this] { toggleChosen(); });
    if (auto* mark = kit_cast<VPushButton>(findControl(vc_String(L"markbutton"))))
        mark->uponClick([this] { toggleChosen(); });
    if (auto* all = kit_cast<VPushButton>(findControl(vc_String(L"allbutton"))))
        all->uponClick([this] { markAll(true); });
    if (auto* none = kit_cast<VPushButton>(findControl(vc_String(L"nonebutton"))))
        none->uponClick([this] { markAll(false); });
    showRows();
    return true;
}

void cm_CheckFileDialog::showRows()
{
    using namespace cm_CheckFileDialog_cpp;
    if (m_list == nullptr)
        return;
    const int chosen = m_list->chosenRow();
    std::vector<std::vector<std::wstring>> rows;
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        // The path as the system writes it, with its own separators; the
        // chosen paths go back as they were listed.
        rows.push_back({m_marks[i] ? L"X" : L"", m_names[i], win::ToNativePath(m_paths[i])});
    m_list->setRows({lang(L"TEXT_CHECKFILE_USE"), lang(L"TEXT_CHECKFILE_NAME"), lang(L"TEXT_CHECKFILE_PATH")},
                    {40, 180, 340}, rows);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < rows.size())
        m_list->setChosenRow(chosen);
}

void cm_CheckFileDialog::toggleChosen()
{
    const int row = m_list != nullptr ? m_list->chosenRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_marks.size())
        return;
    m_marks[static_cast<std::size_t>(row)] = !m_marks[static_cast<std::size_t>(row)];
    showRows();
}

void cm_CheckFileDialog::markAll(bool on)
{
    m_marks.assign(m_paths.size(), on);
    showRows();
}

int cm_CheckFileDialog::choose(const vc_Collection<zel_UcTokenString>& files, zel_PropertyObject* /*object*/,
                               vc_Collection<vc_String>& paths)
{
    if (!prepare(files)) {
        // Tells the user that the dialog could not be loaded.
        showModal();
        return 1;
    }
    showModal();
    if (!wasAccepted())
        return 1;
    bool any = false;
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        if (m_marks[i]) {
            paths.append(new vc_String(m_paths[i]));
            any = true;
        }
    const int row = m_list != nullptr ? m_list->chosenRow() : -1;
    if (!any && row >= 0 && static_cast<std::size_t>(row) < m_paths.size())
        paths.append(new vc_String(m_paths[static_cast<std::size_t>(row)]));
    return 0;
}
