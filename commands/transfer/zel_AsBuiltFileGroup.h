#pragma once
// zel_AsBuiltFileGroup: what the as-built export knows of one file group
// ("QBR-FGRP"), the drawings and report documents that the document
// management system receives as one PDF besides their own: the members, whether
// their document codes differ and whether the group takes part in the export
// (0 refused, 1 accepted after the user's consent, 2 accepted without
// question).

#include "vc_Collection.h"
#include "vc_String.h"

class zel_PropertyObject;

class zel_AsBuiltFileGroup {
public:
    zel_AsBuiltFileGroup() = default;
    explicit zel_AsBuiltFileGroup(zel_PropertyObject* fileGroup);
    ~zel_AsBuiltFileGroup();
    zel_AsBuiltFileGroup(const zel_AsBuiltFileGroup& other);
    zel_AsBuiltFileGroup& operator=(const zel_AsBuiltFileGroup& other);

    void setGroup(zel_PropertyObject* fileGroup);
    // Name and members of the group; codesDiffer and status 1 at the first
    // member whose "LFF_DOC_CODE" is not the first member's.
    void load();
    // The members in the order their pages follow each other in the merged
    // PDF: by document code first when the codes differ, then drawing
    // counter and sheet.
    void sortedDocuments(vc_Collection<zel_PropertyObject>& sorted) const;

    const vc_String& name() const { return m_name; }
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    bool codesDiffer() const { return m_codesDiffer; }
    zel_PropertyObject* group() const { return m_group; }
    const vc_Collection<zel_PropertyObject>& members() const { return m_members; }
    // Sets a property value of the group (one it has); nothing without a group.
    void setGroupProperty(const wchar_t* name, const wchar_t* value);

private:
    zel_PropertyObject* m_group = nullptr;
    vc_Collection<zel_PropertyObject> m_members;
    vc_String m_name;
    bool m_codesDiffer = false;
    int m_status = 2;
};
