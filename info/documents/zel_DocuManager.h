#pragma once
// zel_DocuManager: the connection of documents and drawings to an outside
// document-management system. The system only calls it: which system serves
// it, and how document values are mapped, is the installed manager's
// business. Without one installed, the built-in manager answers that no
// system is available, so no document-management entry or question is
// offered. Every caller fetches docuManager() anew before each call and
// never keeps it.
//
// The operations on a document take a zel_CadDrawing or an ow_Document
// (never null) and answer non-zero on success.

#include "vc_String.h"

class zel_InfoManager;
class zel_PropertyObject;

class zel_DocuManager {
public:
    virtual ~zel_DocuManager();

    // The installed manager, or the built-in one without a system.
    static zel_DocuManager* docuManager();
    // Installs a manager (not owned); null goes back to the built-in one.
    static void install(zel_DocuManager* manager);

    // Non-zero: the document-management system is available.
    virtual int initSystem(zel_InfoManager* infoSystem);
    // 0: not in the system; 1: known and checked in; 2: checked out by
    // this user.
    virtual int status(zel_PropertyObject* document);
    virtual int newDocument(zel_PropertyObject* document);
    virtual int checkOut(zel_PropertyObject* document);
    virtual int checkIn(zel_PropertyObject* document);
    virtual int cancelCheckout(zel_PropertyObject* document);
    // Reads the document's values from the system into the object.
    virtual int readValues(zel_PropertyObject* document);
    // Writes the object's values to the system; callers do not look at the
    // answer.
    virtual int writeValues(zel_PropertyObject* document);

    // ===== no system configured =====
    // Whether a document-management system is configured: a manager other
    // than the built-in one is installed.
    static bool isSystemConfigured();
    // The plain statement that no document-management system is configured
    // (language text of "DOCUMANAGER_NOT_CONFIGURED").
    static vc_String notConfiguredText();

private:
    // The built-in manager's answer to an action asked of it all the same:
    // the statement goes to the error manager and the action fails.
    static int refuseWithoutSystem();
};
