#pragma once
// zel_ObjectTableReader: reads one object table from its file into the
// global elements of a database: a name line ("TABLENAME" and the name),
// the table's header line, then its lines. Comment lines are skipped and
// not counted. A file whose first counted line is no name line stores
// nothing and hints "ERROR_WRONGFILEENTRY" for each further line, naming
// the file and the line.

#include "zel_FileReader.h"

#include <string>
#include <vector>

class ow_GlobalElements;
class vc_String;
class zel_ObjectTable;

class zel_ObjectTableReader : public zel_FileReader {
public:
    using Words = std::vector<std::wstring>;

    zel_ObjectTableReader() = default;
    explicit zel_ObjectTableReader(const vc_String& path);

    // Into the named database (the definition database for an empty name),
    // which is the default database meanwhile.
    void read(const vc_String& database);
    void setReplaceFlag(bool replace) { m_replace = replace; }
    // A name given here names the table instead of the file's name line.
    void setTableName(const std::wstring& name)
    {
        if (!name.empty())
            m_tableName = name;
    }
    // One line; the count of lines handled so far (0 for a comment line).
    int readLine(const std::wstring& line);

    zel_ObjectTable* currentTable() const { return m_table; }

private:
    int m_lineCount = 0;
    zel_ObjectTable* m_table = nullptr;
    ow_GlobalElements* m_target = nullptr;
    bool m_replace = false;
    std::wstring m_tableName;
    std::wstring m_path;
    int m_fileLine = 0;
};
