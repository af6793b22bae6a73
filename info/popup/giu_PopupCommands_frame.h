#pragma once
// The frame the popup commands share: the busy phase, the notices on the
// console and the change notice of a database-network entry.

class zel_PropertyObject;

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
