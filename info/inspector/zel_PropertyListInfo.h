#pragma once
// zel_PropertyListInfo: a small modal list of the properties of one object
// by name; chooseProperty returns a copy of the property the user picked,
// or an empty property (no owner, no value, empty name) after cancel or
// without a chosen line.

#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_Property.h"

class VListBox;
class VObject;
class zel_PropertyObject;

class zel_PropertyListInfo : public zel_InfoObject {
    V_CLASS(zel_PropertyListInfo)
public:
    zel_PropertyListInfo();
    explicit zel_PropertyListInfo(VWindow* owner);
    ~zel_PropertyListInfo() override;

    zel_Property chooseProperty(zel_PropertyObject* object);
    // Binds the controls and fills the list with the object's property names.
    void fillList(zel_PropertyObject* object);

    VListBox* tableView() const { return m_tableView; }
    const vc_Collection<zel_Property>& properties() const { return m_properties; }

private:
    zel_PropertyObject* m_object = nullptr;
    VListBox* m_tableView = nullptr;
    vc_Collection<zel_Property> m_properties;
};
