#pragma once
// qbr_AucotecDialogs: what the Aucotec exchange asks of the user interface.
// The exchange sits below the information layer, so it owns this interface
// and the information layer installs its implementation at start-up: the
// selection table of a run step and the busy phase around the reading of the
// files and the database. The folder dialog and the processing of pending
// change notifications are those of owu_FileDialogs.
//
// Without an installed implementation (a batch run, a program without
// windows) the exchange has nobody to ask: every selection table answers
// "declined" (and the folder dialog "cancelled"), so nothing is written,
// created, changed or deleted on a guess.

#include "vc_Collection.h"
#include "vc_String.h"

class zel_PropertyObject;
class zel_TokenString;
class zel_UcTokenString;

class qbr_AucotecDialogs {
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    virtual ~qbr_AucotecDialogs() = default;

    // The selection table: the rows with the columns (titles and property
    // names, ";"-separated), the preselected rows marked, the first of them
    // the current row; mode 1 lets the user choose several rows. True when
    // OK was pressed; the chosen rows are then appended to chosen.
    virtual bool runSelection(const vc_String& title, Objects& rows, const zel_UcTokenString& titles,
                              const zel_TokenString& columns, int mode, Objects& preselected, Objects& chosen);
    virtual void beginBusy() {}
    virtual void endBusy() {}
    // A notice to the user: why a run did nothing, or what it wrote. Without
    // a user nobody hears it.
    virtual void tell(const vc_String& /*text*/) {}

    // The installed implementation, else the one without a user.
    static qbr_AucotecDialogs& current();
    // Installs the implementation (not owned); null goes back to the one
    // without a user.
    static void install(qbr_AucotecDialogs* dialogs);
};

// A busy phase for the length of a scope, ended also when an exception
// leaves it.
class qbr_AucotecBusy {
public:
    qbr_AucotecBusy() { qbr_AucotecDialogs::current().beginBusy(); }
    ~qbr_AucotecBusy() { qbr_AucotecDialogs::current().endBusy(); }
    qbr_AucotecBusy(const qbr_AucotecBusy&) = delete;
    qbr_AucotecBusy& operator=(const qbr_AucotecBusy&) = delete;
};
