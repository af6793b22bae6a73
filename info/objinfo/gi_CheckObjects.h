#pragma once
// gi_CheckObjects: what a database copy resets in the copy. Its switches
// say whether access lists, object and document revisions, creators,
// counters and the ERP order data are reset; the ERP switch is offered only
// with the YOK web-service ERP interface. Built on the dialog parent for one
// run.

#include "zel_InfoObject.h"

class gi_CheckObjects : public zel_InfoObject {
    V_CLASS(gi_CheckObjects)
public:
    gi_CheckObjects();
    explicit gi_CheckObjects(VWindow* parent);
    ~gi_CheckObjects() override;

    // Loads "CheckObjects" of "igendlge.vrf" and runs it modally; true when
    // it was left with OK.
    bool open();

    // The switches as the run left them: those of revisions, creators and
    // counters count as on when the dialog has no such switch, the access
    // lists and the ERP data as off.
    bool isResetObjectRevision();
    bool isResetDocumentRevision();
    bool isResetCreator();
    bool isResetCounter();
    bool isResetVisibility();
    bool isResetErp();

private:
    bool switchState(const wchar_t* name, bool missing);
    bool m_erpOffered = false;
};
