#pragma once
// zel_PropertyObjectInfo: the information object of property objects. Its
// popup offers, in the work-copy mode of the configuration (QUINTAR on), the
// work-copy commands of the object shown in a tree; its change observer
// keeps an open information dialog in step with the database.

#include "vc_Collection.h"
#include "zel_PersistentObjectInfo.h"

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;

class zel_PropertyObjectInfo : public zel_PersistentObjectInfo {
    V_CLASS(zel_PropertyObjectInfo)
public:
    zel_PropertyObjectInfo();
    explicit zel_PropertyObjectInfo(VWindow* owner);
    ~zel_PropertyObjectInfo() noexcept override;

    // The work-copy submenu (QUINTAR on, an object, no CAD host, not the
    // project manager, the owner a tree view), then the base's popup.
    VMenu* showPopupMenu(int x, int y, VMenu* menu, int show) override;

    // The change observer of an open information dialog: the controls are
    // filled again from the object. True: the notices were taken.
    virtual bool objectsChanged(const vc_Collection<vc_LinkAction>& links,
                                const vc_Collection<vc_ChangeAction>& changes,
                                const vc_Collection<vc_Action>& created,
                                const vc_Collection<vc_DeleteAction>& deletes);
    // The update manager's callback; the context is the information object.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);

private:
    // The work-copy command of the entry's key on the shown object.
    void runWorkCopy(const wchar_t* key);
};
