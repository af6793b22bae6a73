#pragma once
// The two change-tracking managers as the layers below the plant utilities
// reach them. The database object makes one of each when it connects the
// project database and deletes them when the session closes; the deletion
// record and the project call the change-tracking manager while an object
// goes or the project's status changes. The managers themselves live with
// the plant utilities (plant/tracking/), whose start-up installs the maker
// here; until then (and in programs without the plant layer) connecting the
// project database makes none.

class vc_DeleteAction;
class zel_Project;
class zel_PropertyObject;

// What is asked of the change-tracking manager (owu_MOCManager).
class ow_ChangeTracking {
public:
    ow_ChangeTracking() = default;
    ow_ChangeTracking(const ow_ChangeTracking&) = delete;
    ow_ChangeTracking& operator=(const ow_ChangeTracking&) = delete;
    virtual ~ow_ChangeTracking() = default;

    // Reads the project's switches and configuration anew.
    virtual void configure(zel_Project* project) = 0;
    // The current project was closed: the tracking switches go off.
    virtual void reset() = 0;
    // Called while the object still exists, before it is deleted: when
    // deletions of it are tracked, the record is marked captured and given
    // the object's property names and values; true then.
    virtual bool captureDeletedObject(zel_PropertyObject* object, vc_DeleteAction* action) = 0;
    // The project's status changed: the current user is entered into the
    // project's user list again before the next tracking record.
    virtual void projectStateChanged() = 0;
};

// What is asked of the online check manager (owu_OnlineCheckManager).
class ow_OnlineChecking {
public:
    ow_OnlineChecking() = default;
    ow_OnlineChecking(const ow_OnlineChecking&) = delete;
    ow_OnlineChecking& operator=(const ow_OnlineChecking&) = delete;
    virtual ~ow_OnlineChecking() = default;

    virtual void configure(zel_Project* project) = 0;
};

// The maker of the two managers, installed once at start-up.
class ow_TrackingManagers {
public:
    using MakeChangeTracking = ow_ChangeTracking* (*)();
    using MakeOnlineChecking = ow_OnlineChecking* (*)();

    // null for either: that manager is not made.
    static void install(MakeChangeTracking changeTracking, MakeOnlineChecking onlineChecking);
    // A new manager, or null when no maker is installed.
    static ow_ChangeTracking* makeChangeTracking();
    static ow_OnlineChecking* makeOnlineChecking();
};
