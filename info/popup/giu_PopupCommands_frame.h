#pragma once
// The frame the popup commands share: the busy phase, the notices on the
// console and the change notice of a database-network entry.

class zel_ObjectManager;
class zel_PropertyObject;
class zel_String;

// The wait cursor with the mouse captured for the life of the scope, so that
// every path out of a command ends it.
class giu_BusyPhase {
public:
    giu_BusyPhase();
    ~giu_BusyPhase();
    giu_BusyPhase(const giu_BusyPhase&) = delete;
    giu_BusyPhase& operator=(const giu_BusyPhase&) = delete;
};

// The language text of the key as a console message of the registered error
// manager; dropped when none is registered.
void giu_consoleNotice(const wchar_t* key);

// Tells the views that the object behind a network entry changed (the
// placeholder change of the entry).
void giu_announceEntryChange(zel_PropertyObject* entry);

// The session's object manager, which the commands make their objects
// with: the definition database's first one is registered when none is.
// Null when the definition database holds none; the user is told so in a
// box of the main view unless quiet (a step of a command that told once).
zel_ObjectManager* giu_sessionObjectManager(bool quiet = false);

// The create right of the type code, as the object manager asks it before it
// makes an object: false after a box of the main view (the layer's own
// without one) that tells the user "SYSWARNING_NO_CREATE_RIGHT" and the
// type. The roads that copy or make objects themselves ask it first.
bool giu_mayCreateOrSay(const zel_String& type);
