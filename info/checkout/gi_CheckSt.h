#pragma once
// gi_CheckSt: the check of a document before it is made again (the revision
// check of a report document, or its status check). It shows whether the
// report is to be made in the background, by the report generator, or on
// the generator's server, and is left with OK or cancel. Built on the
// dialog parent for one run.

#include "zel_InfoObject.h"

class gi_CheckSt : public zel_InfoObject {
    V_CLASS(gi_CheckSt)
public:
    gi_CheckSt();
    explicit gi_CheckSt(VWindow* parent);
    ~gi_CheckSt() override;

    // Loads "CheckRevision" (revision) or "CheckStatus" of "igendlgf.vrf"
    // for the object and runs it modally.
    void runCheck(zel_PropertyObject* object, bool revision);
    // The boxes as the run left them; unchecked when the dialog never ran.
    bool inBackground();
    bool onServer();
    // Left with OK.
    bool confirmed() const { return m_ran && wasAccepted() != 0; }

private:
    bool isChecked(const wchar_t* name);
    bool m_ran = false;
};
