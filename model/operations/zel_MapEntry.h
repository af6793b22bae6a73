#pragma once
// One line of a map file: for an object type and one of its connection
// points, which property travels across a connection, in which direction,
// and with which partner entries (those of the other end with an equal group
// key). Lines are "type;property;direction;point;group;sixth"; missing words
// are empty. The selection manager keeps the entries sorted by compare().

#include "zel_String.h"

class zel_MapEntry {
public:
    // Direction codes: ">" out, "<" in, "<>" both; any other word none.
    enum Direction { None = 0, Out = 1, In = 2, Both = 3 };

    // A null line gives empty words and no direction.
    explicit zel_MapEntry(const wchar_t* line);

    void parse(const wchar_t* line);

    // Byte-wise (as strcmp): type code, then point name; with full also the
    // group key, the property name and the sixth word. Entries equal in every
    // text but not in direction give 1 whichever is asked, so neither sorts
    // before the other.
    int compare(const zel_MapEntry& other, bool full) const;
    bool operator==(const zel_MapEntry& other) const;

    const zel_String& typeCode() const { return m_type; }
    const zel_String& propertyName() const { return m_property; }
    int direction() const { return m_direction; }
    const zel_String& pointName() const { return m_point; }
    const zel_String& groupKey() const { return m_group; }
    const zel_String& sixthWord() const { return m_sixth; }

private:
    zel_String m_type;
    zel_String m_property;
    int m_direction = None;
    zel_String m_point;
    zel_String m_group;
    zel_String m_sixth;
};
