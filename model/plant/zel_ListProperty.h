#pragma once
// zel_ListProperty: a transient property value whose value is a list of
// objects, as the list built-ins of the property objects answer it. The list
// is the value's own collection, made when a list is first set; it holds the
// objects by pointer (shared with the caller's collection) and deletes them
// with the value only while the list flag is set.

#include "zel_Property.h"

class zel_ListProperty : public zel_Property {
public:
    // As the plain value: no list yet, list flag clear.
    using zel_Property::zel_Property;
    // Two values would release the same list.
    zel_ListProperty(const zel_ListProperty&) = delete;
    zel_ListProperty& operator=(const zel_ListProperty&) = delete;
    // Deletes the listed objects when the property owns them, then the list.
    ~zel_ListProperty() override;

    void setOwnsElements(bool owns) override { m_ownsObjects = owns; }
    bool ownsElements() const { return m_ownsObjects; }
    // Null until a list was set.
    vc_Collection<zel_PropertyObject>* valueList() const override { return m_list; }
    // Makes the list on first use, then takes a shallow copy of objects.
    void setValueList(const vc_Collection<zel_PropertyObject>& objects) override;

private:
    vc_Collection<zel_PropertyObject>* m_list = nullptr;
    bool m_ownsObjects = false;
};
