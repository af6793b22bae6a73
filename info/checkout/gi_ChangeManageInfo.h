#pragma once
// gi_ChangeManageInfo: the change manager of the information layer. It keeps
// the current change order ("VCS-ORDR" below the project) and stamps that
// order's number ("ORDER_NO") on objects as the project's settings ask:
// "USEORDERS" "YES" stamps new objects; "UPDATEORDERS" "AUTO" stamps
// changes of revision-relevant editable properties and article changes,
// "MAN" article changes after one question per update.
//
// It has no window of its own: it listens to the update manager and asks
// the user only when an order must be chosen or a manual stamp confirmed.
// The information layer's start makes one instance and registers it as the
// GUI context's change manager (giu_GuiContext::changeOrderInfo).

#include "vc_String.h"
#include "zel_InfoObject.h"

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
template <class T>
class vc_Collection;

class gi_ChangeManageInfo : public zel_InfoObject {
    V_CLASS(gi_ChangeManageInfo)
public:
    // Listens to updates and to the closing of projects.
    gi_ChangeManageInfo();
    // Listens to updates only.
    explicit gi_ChangeManageInfo(VWindow* owner);
    ~gi_ChangeManageInfo() override;

    // Always true.
    virtual bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                          const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);

    // Chooses the current order of the current project: its only open
    // order, the open one its "ORDER_NO" names, else the user's choice.
    void selectOrder();
    // Makes the order (an object of type "VCS-ORDR") or none current and
    // publishes its number; any other object changes nothing.
    void setCurrentOrder(zel_PropertyObject* order);
    void assignOrder(zel_PropertyObject* object);
    void assignOrderToNewObject(zel_PropertyObject* object);
    void assignOrderOnChange(zel_PropertyObject* object, const vc_String& propertyName);

    zel_PropertyObject* currentOrder() const { return m_currentOrder; }
    const vc_String& orderNumber() const { return m_orderNumber; }

    // Makes the program's change manager when there is none yet (the
    // start-up of the information layer; safe to call again).
    static void install();

private:
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);
    static bool projectClosedCallback(void* context);
    void initMembers(bool listenToProjectClose);
    void readSettings();

    zel_PropertyObject* m_currentOrder = nullptr;
    zel_PropertyObject* m_project = nullptr;
    bool m_warnedNoOrder = false;
    int m_useOrders = -1;
    int m_updateOrders = -1;
    vc_String m_orderNumber;
};
