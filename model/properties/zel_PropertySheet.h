#pragma once
// zel_PropertySheet: one sheet (property group) of the property dialogs and
// tables: its key (e.g. "PGR_COUNTER", shown as the key's language text),
// the names of the properties on it in the order added, and its position
// among the sheets (lists of sheets hold them in ascending position). Owned
// by the list that holds it.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

class zel_PropertySheet {
public:
    zel_PropertySheet(const vc_String& name, int order)
        : m_name(name), m_properties(vc_String(), vc_String(L";")), m_order(order)
    {}
    zel_PropertySheet(const zel_PropertySheet& other) = default;
    virtual ~zel_PropertySheet() = default;
    // Name, position and property list; assigning a sheet to itself changes nothing.
    zel_PropertySheet& operator=(const zel_PropertySheet& other)
    {
        if (this != &other) {
            m_name = other.m_name;
            m_order = other.m_order;
            m_properties = other.m_properties;
        }
        return *this;
    }

    const vc_String& name() const { return m_name; }
    const vc_TokenString& properties() const { return m_properties; }
    int order() const { return m_order; }
    int position() const { return m_order; }
    void setPosition(int position) { m_order = position; }
    void addProperty(const vc_String& name) { m_properties.addWord(name); }

    // Appends a new text for each property name of the sheet, in order; the
    // collection's owner deletes them.
    void propertyNames(vc_Collection<vc_String>& names) const
    {
        const int count = m_properties.wordNumber();
        for (int i = 0; i < count; ++i)
            names.append(new vc_String(m_properties.word(i)));
    }
    // A new list with the given list's separator: the words of the given
    // list that are on the sheet, in the given list's order, repeats kept.
    // The caller owns it.
    vc_TokenString* commonProperties(const vc_TokenString& list) const
    {
        auto* common = new vc_TokenString(vc_String(), list.token());
        const int count = list.wordNumber();
        for (int i = 0; i < count; ++i) {
            const vc_String word = list.word(i);
            if (m_properties.findWord(word) != -1)
                common->addWord(word);
        }
        return common;
    }

private:
    vc_String m_name;
    vc_TokenString m_properties;
    int m_order;
};
