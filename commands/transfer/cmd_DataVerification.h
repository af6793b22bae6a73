#pragma once
// cmd_DataVerification: lets the user review imported table data before an
// import goes on. The importer fills the verification grid, hands it over
// with its column labels and its file (setData), runs the command and reads
// isAccepted; only then does it go on. On acceptance the cells in which the
// user took the database value get that value. Without a dialog from the
// main view nothing is shown and the import is not accepted.

#include "zel_Command.h"

#include "vc_String.h"

class owu_VerificationData;

class cmd_DataVerification : public zel_Command {
public:
    cmd_DataVerification() = default;
    ~cmd_DataVerification() override = default;

    void setData(owu_VerificationData* data, const vc_String& columns, const vc_String& fileName);
    // Runs the dialog; always 1.
    int step() override;
    bool isAccepted() const { return m_accepted; }

private:
    owu_VerificationData* m_data = nullptr;
    bool m_accepted = false;
    vc_String m_columns;
    vc_String m_fileName;
};
