#pragma once
// The ERP settings as far as object deletion asks them: whether the SAP
// change manager is in use. Made on the stack for one query.

class ErpInterface {
public:
    // True when the environment section "SAP-INITIALISIERUNG" has
    // "USE_CHANGE_MANAGER" 1 and a non-empty "OBSERVATION".
    bool usesChangeManager();
};
