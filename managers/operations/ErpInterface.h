#pragma once
// The ERP settings as far as object deletion and the report run ask them:
// whether the SAP interface and its change manager are in use. Made on the
// stack for one query.

class ErpInterface {
public:
    // True when the environment section "SAP-INITIALISIERUNG" has
    // "USE_CHANGE_MANAGER" 1 and a non-empty "OBSERVATION".
    bool usesChangeManager();
    // True when the entry "SAP" of the environment section
    // "SAP-INITIALISIERUNG" is "ON"; without ERP settings it is off.
    bool isSapOn();
};
