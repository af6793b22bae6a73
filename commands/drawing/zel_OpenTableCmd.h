#pragma once
// zel_OpenTableCmd ("OpenTable"): lets the user select entities in the
// drawing of the CAD application and shows their plant objects in a table
// dialog, to look at and work with them (what is selected in the table is
// not used). Without a main view or a CAD application it ends at once.

#include "zel_Command.h"

class zel_XCadEvent;

class zel_OpenTableCmd : public zel_Command {
public:
    zel_OpenTableCmd() = default;
    explicit zel_OpenTableCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    ~zel_OpenTableCmd() override;

    int step() override;

private:
    void showTable(zel_XCadEvent* cad);
};
