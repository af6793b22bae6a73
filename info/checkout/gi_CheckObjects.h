#pragma once
// gi_CheckObjects: which administrative data of copied objects a database
// copy resets: object and document revisions, creators with their times,
// counters, access lists and the ERP order data. The dialog changes nothing
// itself; the caller reads the answers after the modal run.
//
// A layout without one of the first four boxes asks for that reset; a
// missing access-list or ERP box leaves that data alone. The ERP box is
// offered only with the YOK web-service ERP interface.

#include "zel_InfoObject.h"

class VCheckBox;

class gi_CheckObjects : public zel_InfoObject {
    V_CLASS(gi_CheckObjects)
public:
    gi_CheckObjects();
    // noCancel: the cancel button is disabled, so only OK (or the window's
    // close) ends the dialog.
    explicit gi_CheckObjects(VWindow* owner, bool noCancel = false);
    ~gi_CheckObjects() override;

    // Loads "CheckObjects" of "igendlge.vrf", sets it up and runs it
    // modally; wasAccepted() tells OK.
    void show();

    bool resetObjectRevision() const;
    bool resetDocumentRevision() const;
    bool resetCreator() const;
    bool resetCounter() const;
    bool resetAccessLists() const;
    bool resetErpData() const;

private:
    void clear();
    void setUpControls();

    VCheckBox* resetDocumentRevisionBox = nullptr;
    VCheckBox* resetCreatorBox = nullptr;
    VCheckBox* resetObjectRevisionBox = nullptr;
    VCheckBox* resetCounterBox = nullptr;
    VCheckBox* resetAccessListsBox = nullptr;
    VCheckBox* resetErpDataBox = nullptr;
    bool noCancel = false;
};
