#pragma once
// gi_CheckOutWorker: builds the work copy of a server project in a client
// database from the parameters of a check-out run: connects the client
// database, finds or makes its root project and the work-copy project,
// copies the out session's objects, makes their links again, stamps and
// protects the copies, records a check session in the work copy and, at a
// successful end only, writes "EXIT <root project> <work-copy project>" into
// the status file. In copy mode (DO_STRING "COPY;<project>") the objects
// are copied into a project of the client database without a check session,
// with the copy options and the paste container.
//
// The dialog runs it in its own thread (gi_CheckOut::runWorker); the
// check-out program (tools/checkout) runs the same in a process of its own.
// Both give the worker where its protocol lines go and how the status file
// is written.

#include <functional>

#include "vc_String.h"

class VWindow;
class ow_Database;
class ow_NamedContainer;
class zel_PropertyObject;
struct gi_CheckOutParameters;

class gi_CheckOutWorker {
public:
    // Results of run.
    enum Result : int { Done = 0, Failed = 1, NoCheckManager = 4, NotConnected = 10 };

    struct Hooks {
        // One protocol line.
        std::function<void(const vc_String& line)> protocol;
        // One time-stamped line of the language key; without it the line
        // goes to protocol.
        std::function<void(const wchar_t* key)> stampedProtocol;
        // The exit text into the status file.
        std::function<void(const vc_String& text)> writeStatus;
        // The parent window of the merge of the copies; may be null.
        VWindow* parent = nullptr;
    };

    explicit gi_CheckOutWorker(Hooks hooks);

    int run(const gi_CheckOutParameters& parameters);

    // Stores the value into the object's property, when the object has it
    // (the check-out time of objects and copies).
    static void storeValue(zel_PropertyObject* object, const wchar_t* name, const vc_String& value);

    // The paste container of a copy run, kept after the run when it holds
    // copies (the dialog releases it again when it closes).
    ow_NamedContainer* pasteContainer = nullptr;

private:
    // The steps of run, in their order; Run holds what they share.
    struct Run;
    bool domainIsLocal(ow_Database& db);
    bool lockDatabases(const Run& run);
    int buildWorkCopy(Run& run, const gi_CheckOutParameters& parameters);
    void readServerSide(Run& run, const gi_CheckOutParameters& parameters);
    void findWorkProject(Run& run, const vc_String& target);
    void copyObjects(Run& run);
    void copyAndAnnounce(Run& run, bool notices);
    void stampCopies(Run& run);
    void linkCopies(Run& run, const vc_String& linkRecords);
    void protectDocuments(Run& run);
    int recordCheckSession(Run& run);

    void line(const vc_String& text);
    void textLine(const wchar_t* key, const vc_String& middle, const wchar_t* endKey);
    void stampedLine(const wchar_t* key);

    Hooks m_hooks;
    bool m_details = false;
};
