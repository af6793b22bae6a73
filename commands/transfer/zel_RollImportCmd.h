#pragma once
// zel_RollImportCmd: builds or completes the tree of a roll plan ("WUB-RPLN")
// from a roll file (".rg2"): per line the zone ("BIEGEZONE" a bending zone
// "WUB-BEND", "RICHTZONE" a straightening zone "WUB-DIRC"), below it the
// segment ("WUB-SEGM", by "SEGNR") and below that the roll, each found or
// made and linked to its parent by a structure link.
//
// Line fields (";"): zone kind; segment number; roll segment number; roll
// type code; roll type; drive type; diameter, X and Y position in mm.
//
// A roll is found again by its roll segment number and the roll type the
// import wrote (field 5), among the rolls of type "WUB-ROLL" and of the
// line's own type code, so importing a file twice adds no roll. Nothing is
// committed here: the objects stay in the session like every other change.

#include "zel_Command.h"
#include "zel_UcString.h"

class zel_PropertyObject;
class zel_UcTokenString;

class zel_RollImportCmd : public zel_Command {
public:
    explicit zel_RollImportCmd(zel_PropertyObject* rollPlan = nullptr) : rollPlan(rollPlan) {}
    ~zel_RollImportCmd() noexcept override = default;

    int step() override;

    // The file dialog; 0 with the path kept, 1 when cancelled.
    int chooseFile();
    // 1 when the file cannot be opened, else every line imported and 0.
    int importFile();
    void importLine(const zel_UcTokenString& line);

    zel_PropertyObject* findOrCreateZone(zel_PropertyObject* plan, const zel_UcTokenString& line);
    zel_PropertyObject* findOrCreateSegment(zel_PropertyObject* zone, const zel_UcTokenString& line);
    zel_PropertyObject* findOrCreateRoll(zel_PropertyObject* segment, const zel_UcTokenString& line);

    zel_UcString fileName;
    zel_PropertyObject* rollPlan = nullptr;
};
