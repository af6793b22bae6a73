#pragma once
// zel_PropertySheet: one sheet (property group) of the property dialogs and
// tables: its key (e.g. "PGR_COUNTER", shown as the key's language text),
// the names of the properties on it in the order added, and its order
// number.

#include "vc_String.h"
#include "vc_TokenString.h"

class zel_PropertySheet {
public:
    zel_PropertySheet(const vc_String& name, int order) : m_name(name), m_properties(vc_String(), vc_String(L";")), m_order(order) {}
    virtual ~zel_PropertySheet() = default;

    const vc_String& name() const { return m_name; }
    const vc_TokenString& properties() const { return m_properties; }
    int order() const { return m_order; }
    void addProperty(const vc_String& name) { m_properties.addWord(name); }

private:
    vc_String m_name;
    vc_TokenString m_properties;
    int m_order;
};
