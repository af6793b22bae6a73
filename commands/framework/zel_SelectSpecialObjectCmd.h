#pragma once
// zel_SelectSpecialObjectCmd: the objects of a named persistent class in
// the definition database (optionally only those of an instance type)
// become the command's graphic objects: a single one is opened in the
// object editor first, several are offered in a selection list.
//
// The class name may come from the user: it is only ever looked up among
// the registered persistent classes that the database stores, never put
// into a query as text. A name that is not such a class, or a class that is
// no property-object class, selects nothing.

#include "vc_Collection.h"
#include "zel_SelectObjectCmd.h"
#include "zel_UcString.h"

#include <cstdint>

class zel_PersistentObject;

class zel_SelectSpecialObjectCmd : public zel_SelectObjectCmd {
public:
    zel_SelectSpecialObjectCmd();
    // Asks the user for the class name on the CAD application's command line
    // (without a CAD application the class stays "zel_PropertyObject"). The
    // interpreter is not kept.
    explicit zel_SelectSpecialObjectCmd(zel_CmdInterpreter* interpreter);
    zel_SelectSpecialObjectCmd(zel_CmdInterpreter* interpreter, const zel_UcString& className);
    // Only objects of that instance type.
    zel_SelectSpecialObjectCmd(const zel_UcString& className, int32_t instanceType);
    zel_SelectSpecialObjectCmd(const zel_SelectSpecialObjectCmd& other);
    ~zel_SelectSpecialObjectCmd() noexcept override = default;

    int step() override;
    // Step 1: finds the objects; 1 when there are none.
    int selectObjects();
    void reset();

    const zel_UcString& className() const { return m_className; }
    int32_t instanceType() const { return m_instanceType; }
    bool filterOn() const { return m_filterOn; }
    const vc_Collection<zel_PropertyObject>& candidates() const { return m_candidates; }
    zel_PersistentObject* currentObject() const { return m_current; }

private:
    // The stored instances of the class (with derived classes) whose
    // instance type is the wanted one.
    bool findInstances(vc_Collection<zel_PropertyObject>& found);

    vc_Collection<zel_PropertyObject> m_candidates;
    bool m_filterOn = false;
    zel_PersistentObject* m_current = nullptr;
    int32_t m_instanceType = 0;
    zel_UcString m_className;
};
