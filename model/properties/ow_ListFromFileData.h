#pragma once
// ow_ListFromFileData: one table of values read from a list file (".lff"),
// as the holder of such tables (ow_ListFromFile) keeps it. The holder finds a
// loaded table by its base name (a property name) and its variant (an
// object-type code, may be empty).
//
// The file, read line by line:
//     LFF_CONFIG=NO_CLEAR_ALL          optional; the prefix without letter case
//     DN;MATERIAL:80;PRESSURE          header: column keys, ":" and a width (160 without)
//     50;1.4571;PN16                   rows, ";"-separated, one value per column
// Empty lines and comment lines (vc_FileReader::isCommentLine) give no rows.
// The first value of each row is shown translated for the base name and the
// variant (zel_PropertyFormat::translatedValue, current language).
//
// A table remembers the file it was read from with the file's modification
// time and size, so that its holder can tell when the file was changed.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_UcString.h"

#include <cstdint>

class ow_ListFromFileData {
public:
    ow_ListFromFileData(const vc_String& baseName, const vc_String& variant);
    ow_ListFromFileData(const ow_ListFromFileData&) = delete;
    ow_ListFromFileData& operator=(const ow_ListFromFileData&) = delete;
    virtual ~ow_ListFromFileData();

    // The base name (a property name) and the variant (a type code).
    vc_String& name() { return m_baseName; }
    const vc_String& name() const { return m_baseName; }
    vc_String& suffix() { return m_variant; }
    const vc_String& suffix() const { return m_variant; }

    // Reads the file: false when it cannot be opened, is no regular file, or
    // its header line is empty (or missing). A line too long for the reader
    // ends the rows read so far.
    bool read(const vc_String& path, vc_String* error = nullptr);
    // The path given to the last read, and whether the file there is no
    // longer the one read: another modification time or size, or gone.
    const vc_String& path() const { return m_path; }
    bool changedOnDisk() const;
    // Takes the columns, rows, options and file stamp of the other table
    // (read again from the same file), which keeps none of them; borrowers
    // of this table then see the new contents.
    void takeContentsOf(ow_ListFromFileData& other);
    // The column texts become the language texts of "<key>_<variant>".
    void translateColumns(const vc_String& variant);

    int columnCount() const { return int(m_columnKeys.count()); }
    // Null for an index outside 0 to count-1.
    const zel_UcString* columnKey(int index) const;
    const vc_String* columnText(int index) const;
    int columnWidth(int index) const;
    int rowCount() const { return int(m_rows.count()); }
    const vc_TokenString* row(int index) const;
    bool clearAllAllowed() const { return m_clearAll; }

private:
    // Modification time (nanoseconds) and size of a file; present false when
    // there is no regular file.
    struct FileStamp {
        bool present = false;
        std::int64_t modified = 0;
        std::int64_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const vc_String& path);

    vc_String m_baseName;
    vc_String m_variant;
    vc_Collection<zel_UcString> m_columnKeys;
    vc_Collection<vc_String> m_columnTexts;
    vc_Collection<int> m_columnWidths;
    vc_Collection<vc_TokenString> m_rows;
    bool m_clearAll = true;
    vc_String m_path;
    FileStamp m_stamp;
};
