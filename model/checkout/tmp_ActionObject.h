#pragma once
// tmp_ActionObject: one entry of one change list of a project's check-out
// manager, read out of the manager's persistent lists when it is made, so
// that the clean-up of the lists can sort and group the entries without
// further database access.
//
// The kinds and the lists they read: 0 a new object (pNewObj), 1 a deleted
// object (pDelObj), 2 a link (pMajObj, pSubObj, pLinkTyp), 3 a change
// (pChgObj, pUcChgStr). Object ids are the eight bytes of an object's LOID
// read as a double, as the lists store them; they are copied bit for bit.
//
// The manager makes the records with new, keeps them in a collection and in
// plain arrays while it sorts them, and deletes them; a record owns its name
// and nothing else.

#include <cstdint>

#include "zel_String.h"

class ow_CheckPrjManager;

class tmp_ActionObject {
public:
    static constexpr std::int32_t NEW_OBJECT = 0;
    static constexpr std::int32_t DELETED_OBJECT = 1;
    static constexpr std::int32_t LINK = 2;
    static constexpr std::int32_t CHANGE = 3;

    // Reads the entry at index of the kind's lists. A reading that fails
    // leaves its field as for the other kinds (0, or an empty name) and is
    // reported, except a new object that cannot be read (key 0).
    tmp_ActionObject(ow_CheckPrjManager* manager, std::int32_t kind, std::int32_t index);
    tmp_ActionObject(const tmp_ActionObject&) = delete;
    tmp_ActionObject& operator=(const tmp_ActionObject&) = delete;

    // The id of the entry's object (for a link: the major object's).
    double key() const { return m_key; }
    // For a link: the sub-object's id; else 0.
    double subKey() const { return m_subKey; }
    // A copy of the name into name, which is returned.
    zel_String& name(zel_String& name) const;
    // For a change: the changed property's name (the first word of the change
    // text); empty for the other kinds.
    zel_String& nameRef() { return m_name; }
    const zel_String& nameRef() const { return m_name; }
    std::int32_t kind() const { return m_kind; }
    std::int32_t index() const { return m_index; }
    ow_CheckPrjManager* manager() const { return m_manager; }
    // For a link: 1 when its link-type value is 0 or negative (a removed
    // link), else 0.
    std::int32_t linkFlag() const { return m_linkFlag; }
    // For a link: the magnitude of its link-type value.
    std::int32_t linkType() const { return m_linkType; }

private:
    std::int32_t m_kind;
    std::int32_t m_index;
    ow_CheckPrjManager* m_manager;
    double m_key = 0.0;
    double m_subKey = 0.0;
    zel_String m_name;
    std::int32_t m_linkFlag = 0;
    std::int32_t m_linkType = 0;
};
