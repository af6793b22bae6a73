#pragma once
// vc_CommandAction: one user command, the time window from its begin to its
// end. The update manager announces it when it begins and when it ends; the
// undo manager gathers into its own copy the action records that fall into
// the window, so that the command can be undone as a unit. The command owns
// the records of its four lists.

#include <cstdint>

#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"

class zel_PropertyObject;

class vc_CommandAction {
public:
    // Start stamped now, end not set, new; a null name leaves the name empty.
    vc_CommandAction(const wchar_t* name, zel_PropertyObject* object);
    // Name, object, both times and the new mark; the lists start empty.
    vc_CommandAction(const vc_CommandAction& other);
    vc_CommandAction& operator=(const vc_CommandAction&) = delete;
    // Deletes every record of the four lists.
    virtual ~vc_CommandAction();

    const vc_String& name() const { return m_name; }
    // The object the command was started on; null when none or gone.
    zel_PropertyObject* object() const;
    const vc_ActionTime& startTime() const { return m_startTime; }
    const vc_ActionTime& endTime() const { return m_endTime; }

    // Append a record; the command takes ownership.
    void addCreatedAction(vc_Action* action) { m_createdActions.append(action); }
    void addChangeAction(vc_ChangeAction* action) { m_changeActions.append(action); }
    void addLinkAction(vc_LinkAction* action) { m_linkActions.append(action); }
    void addDeleteAction(vc_DeleteAction* action) { m_deleteActions.append(action); }

    uint32_t createdCount() const { return m_createdActions.count(); }
    uint32_t changeCount() const { return m_changeActions.count(); }
    uint32_t linkCount() const { return m_linkActions.count(); }
    uint32_t deleteCount() const { return m_deleteActions.count(); }
    vc_Action* createdAt(uint32_t position) const { return m_createdActions.at(position); }
    vc_ChangeAction* changeAt(uint32_t position) const { return m_changeActions.at(position); }
    vc_LinkAction* linkAt(uint32_t position) const { return m_linkActions.at(position); }
    vc_DeleteAction* deleteAt(uint32_t position) const { return m_deleteActions.at(position); }
    vc_Collection<vc_Action>& createdActions() { return m_createdActions; }
    vc_Collection<vc_ChangeAction>& changeActions() { return m_changeActions; }
    vc_Collection<vc_LinkAction>& linkActions() { return m_linkActions; }
    vc_Collection<vc_DeleteAction>& deleteActions() { return m_deleteActions; }
    bool isEmpty() const;

    // The command's object is the given one and, with a name given, the
    // names are equal; without a name only a command with an empty name.
    bool matches(const wchar_t* name, const zel_PropertyObject* object) const;
    // Same start to the millisecond, same object, equal names.
    static bool isSameCommand(const vc_CommandAction& a, const vc_CommandAction& b);

    void stampEnd();
    void takeEndFrom(const vc_CommandAction& other) { m_endTime = other.m_endTime; }
    bool hasEnded() const { return m_endTime.isSet(); }
    bool isNew() const { return m_isNew; }
    void clearNew() { m_isNew = false; }

    // Whether the record's time lies in the command's window: from the start
    // to the end, both to the millisecond and included; open at the end
    // while the command runs.
    bool covers(const vc_Action& action) const;
    // Whether any recorded action concerns an object of the definition
    // database on which the session is opened.
    bool touchesDefinitionDatabase() const;

private:
    vc_ActionTime m_startTime;
    vc_ActionTime m_endTime;
    zel_PropertyObject* m_object = nullptr;
    int64_t m_objectIdentity = 0;
    vc_String m_name;
    vc_Collection<vc_Action> m_createdActions;
    vc_Collection<vc_ChangeAction> m_changeActions;
    vc_Collection<vc_LinkAction> m_linkActions;
    vc_Collection<vc_DeleteAction> m_deleteActions;
    bool m_isNew = true;
};
