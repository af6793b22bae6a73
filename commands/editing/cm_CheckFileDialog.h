#pragma once
// cm_CheckFileDialog: our choice of the rule files of a property check
// ("CheckFileChoice" of "igchkfile.vrf"). The files are listed with a mark,
// their name and their path; a double click on a row or "Mark" turns the
// mark of the chosen row on or off, "All" and "None" mark every row or none.
// OK hands back the marked files in list order; with no row marked, the
// chosen row counts as marked.

#include "mi_CheckFileChoice.h"
#include "zel_InfoObject.h"

#include <string>
#include <vector>

class VListBox;

class cm_CheckFileDialog : public zel_InfoObject, public mi_CheckFileChoice {
    V_CLASS(cm_CheckFileDialog)
public:
    cm_CheckFileDialog();
    explicit cm_CheckFileDialog(VWindow* owner);
    ~cm_CheckFileDialog() override;

    // Loads the layout, lists the files and runs the dialog modally: 0 after
    // OK (the marked paths appended), 1 after cancel or when the layout
    // cannot be loaded.
    int choose(const vc_Collection<zel_UcTokenString>& files, zel_PropertyObject* object,
               vc_Collection<vc_String>& paths) override;

    // For the callers' tests and the layout viewer: loads and fills the
    // dialog without running it.
    bool prepare(const vc_Collection<zel_UcTokenString>& files);
    VListBox* fileList() const { return m_list; }
    void toggleChosen();
    void markAll(bool on);
    const std::vector<bool>& marks() const { return m_marks; }

private:
    void showRows();

    VListBox* m_list = nullptr;
    std::vector<std::wstring> m_names;
    std::vector<std::wstring> m_paths;
    std::vector<bool> m_marks;
};
