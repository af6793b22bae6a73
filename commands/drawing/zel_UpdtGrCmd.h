#pragma once
// zel_UpdtGrCmd ("UpdtGrCmd"): brings the graphics of the plant objects of
// the CAD application's selection up to date with the database. Graphics
// are not compared here: a graphic whose object changed carries an update
// mark, and exactly the objects with marked graphics are refreshed; the
// current project's "CADREFRESHALL" marks every graphic of the selection
// first. Each refreshed object is appended once to the utility context's
// updated objects. A failure on one object is reported and the others are
// still refreshed; nothing is rolled back.

#include "zel_Command.h"

class zel_UpdtGrCmd : public zel_Command {
public:
    zel_UpdtGrCmd() = default;
    explicit zel_UpdtGrCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    zel_UpdtGrCmd(const zel_UpdtGrCmd& other) : zel_Command(other) {}
    ~zel_UpdtGrCmd() override;

    // Always 1: the command finishes after its first step.
    int step() override;

private:
    void refresh();
};
