#pragma once
// zel_ChangeNotices: what the object model announces about its changes, and
// what the layers below the update manager ask of it. The update manager
// implements it; the layers that announce changes (the persistent base, the
// database object, the property objects) reach it through current() and so
// never depend on the manager itself.
//
// Until a provider is set (the managers' start-up sets the update manager),
// current() answers an object that drops every notice: mode 0, no change goes
// on without its lock, nothing is observed.

#include <cstdint>

class ow_AppUpdateManager;
class zel_CadDrawing;
class zel_Project;
class zel_PropertyObject;
class zel_WorldObject;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
template <class T>
class vc_Collection;

class zel_ChangeNotices {
public:
    using UpdateCallback = bool (*)(void* context, const vc_Collection<vc_LinkAction>& links,
                                    const vc_Collection<vc_ChangeAction>& changes,
                                    const vc_Collection<vc_Action>& created,
                                    const vc_Collection<vc_DeleteAction>& deletes);
    using ProjectOpenedCallback = bool (*)(void* context, zel_Project* project);
    using ProjectClosedCallback = bool (*)(void* context);
    using NotifyCallback = bool (*)(void* context, const wchar_t* text, vc_Collection<zel_WorldObject>& objects);
    using ActionsCallback = bool (*)(void* context, const vc_Collection<vc_Action>& actions);

    using Provider = zel_ChangeNotices* (*)();

    // The current receiver of notices (see above).
    static zel_ChangeNotices* current();
    // null: back to the receiver that drops every notice.
    static void setProvider(Provider provider);

    virtual ~zel_ChangeNotices() = default;

    // --- around a change ------------------------------------------------------------------------
    // Asked before an object is marked dirty; true lets the change go on
    // without the write lock.
    virtual bool changeStarting() { return false; }

    // While one lives on this thread, the changes that begin are records
    // that reading makes on its way: a property's definition at the first
    // read of the property, a pooled value, a type's number. They are
    // written and locked as any change, but they are no change of the
    // user's: the receiver does not take them for one that is waiting to be
    // committed.
    class ReadRecords {
    public:
        ReadRecords();
        ~ReadRecords();
        ReadRecords(const ReadRecords&) = delete;
        ReadRecords& operator=(const ReadRecords&) = delete;
    };
    static bool makingReadRecords();
    // Whether a change of the user's waits for the commit: a change of a
    // stored object that began outside every ReadRecords scope since the
    // last commit or discard. What only reading made is written with the
    // next commit but asks the user nothing.
    static void noteChangeBegins();
    static bool userChangeWaiting();
    // The commit wrote the session's changes, or a discard dropped them.
    static void changesSettled();
    virtual void lockWaitStarting() {}
    virtual void lockWaitEnded() {}

    // --- the session ------------------------------------------------------------------------------
    virtual void flush(bool /*commit*/) {}
    // The current project became project (a zel_Project in practice).
    virtual int projectOpened(zel_PropertyObject* /*project*/) { return 0; }
    virtual void projectClosed() {}
    virtual void refreshObjectManager() {}
    // 0 off, 1 persistent objects only, any other value all objects.
    virtual void setMode(int32_t /*mode*/) {}
    virtual int32_t mode() const { return 0; }
    // This client's stored inbox of notices from other clients; owned by
    // the receiver once set.
    virtual void setAppUpdateManager(ow_AppUpdateManager* /*manager*/) {}
    virtual ow_AppUpdateManager* appUpdateManager() const { return nullptr; }

    // --- announcing changes -------------------------------------------------------------------
    virtual void objectCreated(zel_PropertyObject* /*object*/) {}
    virtual void linkAdded(zel_PropertyObject* /*object*/, zel_PropertyObject* /*linkedObject*/, int32_t /*linkKind*/)
    {}
    virtual void linkRemoved(zel_PropertyObject* /*object*/, zel_PropertyObject* /*linkedObject*/, int32_t /*linkKind*/)
    {}
    virtual void propertyChanged(zel_PropertyObject* /*object*/, const char* /*name*/, const wchar_t* /*oldValue*/,
                                 const wchar_t* /*newValue*/, int32_t /*index*/)
    {}
    virtual void propertyChanged(zel_PropertyObject* /*object*/, const char* /*name*/, const char* /*oldValue*/,
                                 const char* /*newValue*/, int32_t /*index*/)
    {}
    virtual void propertyRemoved(zel_PropertyObject* /*object*/, const char* /*name*/) {}
    virtual void objectDeleted(zel_PropertyObject* /*object*/, bool /*purge*/, bool /*once*/) {}
    virtual void beginCommand(const wchar_t* /*name*/, zel_PropertyObject* /*object*/) {}
    virtual void endCommand(const wchar_t* /*name*/, zel_PropertyObject* /*object*/) {}
    virtual void notify(const wchar_t* /*text*/, vc_Collection<zel_WorldObject>& /*objects*/) {}
    // An object whose tree text went out of date: in multi-user update mode the receiver brings it up to
    // date later.
    virtual void rememberObject(zel_PropertyObject* /*object*/) {}

    // --- the host's drawings -----------------------------------------------------------------------
    // The CAD host opened, closed, activated, deactivated or saved the drawing (zel_XCadEvent reports
    // them); the receiver hands them to its drawing observers.
    virtual void drawingOpened(zel_CadDrawing* /*drawing*/) {}
    virtual void drawingClosed(zel_CadDrawing* /*drawing*/) {}
    virtual void drawingActivated(zel_CadDrawing* /*drawing*/) {}
    virtual void drawingDeactivated(zel_CadDrawing* /*drawing*/) {}
    virtual void drawingSaved(zel_CadDrawing* /*drawing*/) {}

    // --- observers ------------------------------------------------------------------------------
    virtual void addObserver(void* /*context*/, UpdateCallback /*update*/, ProjectOpenedCallback /*opened*/,
                             ProjectClosedCallback /*closed*/, NotifyCallback /*notify*/,
                             ActionsCallback /*removedProperties*/)
    {}
    virtual void removeObserver(void* /*context*/) {}
};
