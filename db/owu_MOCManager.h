#pragma once
// owu_MOCManager, stand-in: the change-tracking manager of the open project
// database. Connecting the project database makes it, the session close
// deletes it (ObjectListHolder keeps it). The tracking itself (".moc"
// configurations, change notices by mail) belongs with the assembly
// constructor and change tracking.

class vc_DeleteAction;
class zel_PropertyObject;

class owu_MOCManager {
public:
    owu_MOCManager() = default;
    owu_MOCManager(const owu_MOCManager&) = delete;
    owu_MOCManager& operator=(const owu_MOCManager&) = delete;
    virtual ~owu_MOCManager() = default;

    // The snapshot of an object about to be deleted, taken while it still
    // exists: when deletions are tracked for its type, the record is marked
    // tracked and given the object's property names and values; true then.
    // Stand-in: no ".moc" configuration is read yet, so deletions are not
    // tracked and no record is touched.
    virtual bool onObjectDeleted(zel_PropertyObject* /*object*/, vc_DeleteAction* /*action*/) { return false; }
};
