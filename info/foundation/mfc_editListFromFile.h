#pragma once
// The layer's value-list dialog (mfc_editListFromFile, declared with the
// file edit line): the list's rows under their titles in an item view, OK,
// clear (when the list allows it) and cancel.

#include "zel_FileEditLine.h"
#include "zel_InfoObject.h"

class VListBox;

class mfc_ListFromFileDialog : public zel_InfoObject {
    V_CLASS(mfc_ListFromFileDialog)
public:
    mfc_ListFromFileDialog();
    mfc_ListFromFileDialog(VWindow* owner, const zel_FileEditLine::ListChoice& choice);
    ~mfc_ListFromFileDialog() override;

    // The layout "ListFromFile" of "igtexts.vrf" was loaded.
    bool isLoaded() const { return loadedDialog() != nullptr; }
    // The row the dialog starts on: the one whose key column holds the key
    // value, else the one whose first column is the current text; -1 for none.
    static int startRow(const zel_FileEditLine::ListChoice& choice);
    // Runs the dialog: the chosen row, kListCleared, or kListCancelled
    // (cancelled, closed, OK without a row, or no layout).
    int run();
    VListBox* rowList() const { return m_rows; }

private:
    VListBox* m_rows = nullptr;
    bool m_cleared = false;
};
