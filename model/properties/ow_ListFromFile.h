#pragma once
// ow_ListFromFile: the value tables of properties that take their values from
// list files. A table lies in
//     <global configuration path>\<language>\<folder>\<property>[_<type code>].lff
// where the folder is the value of the current project's property named by
// the setting "LISTFROMFILEPROP" (default "LISTFROMFILEDIR"), or
// "ListFromFile" when the project has none.
//
// Tables read stay until a project is made current (the global context calls
// reset) or the program ends; callers borrow them. A table whose file was
// changed since it was read (another modification time or size) is read
// again when it is next asked for, in place; one whose file is gone or no
// longer gives a table leaves the list at that request. So the list holds
// at most one table per file. A borrowed table (and its rows) is valid only
// until the next request for the same property.
//
// One holder for the program, reached through the global context
// (ow_GlobalContext::listFromFile); the object model installs it at start-up.

#include "ow_ListFromFileData.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_UcString.h"

#include <mutex>

class zel_PropertyObject;

class ow_ListFromFile {
public:
    ow_ListFromFile() = default;
    ow_ListFromFile(const ow_ListFromFile&) = delete;
    ow_ListFromFile& operator=(const ow_ListFromFile&) = delete;
    virtual ~ow_ListFromFile();

    // The table of the base name for the variant: a table read before for
    // that variant, else the file of the variant, else a table read before
    // without variant, else the file without variant; null when none can be
    // read. The table's column texts are those of the variant. object: the
    // project whose folder property counts (null: the current project).
    ow_ListFromFileData* getList(const vc_String& variant, const vc_String& baseName, zel_PropertyObject* object);
    // Reads the table of (base name, variant) and keeps it; null when the
    // file gives none.
    ow_ListFromFileData* loadList(const vc_String& baseName, const vc_String& variant, zel_PropertyObject* object);
    // Forgets every table and the folder name.
    void reset();

    const zel_UcString& folderName() const { return m_folderName; }
    // Why the last read gave no table (the file named); empty after a read
    // that gave one. Nothing is reported: a property without a list file
    // simply offers no list.
    const vc_String& lastError() const { return m_lastError; }
    int listCount() const { return int(m_lists.count()); }

private:
    // True when the table shows its file as it is now (read again when the
    // file changed); false when the file gives no table any more: the table
    // has then left the list and is deleted.
    bool keepCurrent(ow_ListFromFileData* table);

    zel_UcString m_folderPropertyName;
    zel_UcString m_folderName;
    vc_String m_lastError;
    vc_Collection<ow_ListFromFileData> m_lists;
    std::recursive_mutex m_lock;
};
