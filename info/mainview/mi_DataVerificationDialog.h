#pragma once
// mi_DataVerificationDialog: the dialog in which the user reviews imported
// table data before an import goes on, handed out by the main view
// (zel_InfoManager::newDataVerificationDialog) and given back to it
// (deleteDataVerificationDialog). It shows the verification grid and lets
// the user mark differing cells "take the database value" (state 4); on OK
// the differing cells left as they are become accepted for import (state 3).

class owu_VerificationData;
class vc_String;

class mi_DataVerificationDialog {
public:
    virtual ~mi_DataVerificationDialog() = default;
    // The title the dialog shows for the file (unused by the imports).
    virtual void setTitle(const vc_String& title) = 0;
    // The grid (not owned; it must outlive the dialog's run), its column
    // labels (";"-separated) and the imported file's path.
    virtual void setData(owu_VerificationData* data, const vc_String& columns, const vc_String& fileName) = 0;
    virtual bool isAccepted() = 0;
    // Shows the dialog modally.
    virtual void run() = 0;
};
