#pragma once
// cmd_ExportTableData: writes the current values of a list of objects, one
// row per object and one column per property, as table text (format 0) or
// as an Excel 2003 XML spreadsheet (format 1). The imports use it to get the
// database values they compare the file with. Set up, run (one step), read
// succeeded, destroy.

#include "zel_Command.h"

#include "vc_Collection.h"
#include "vc_String.h"

#include <string>
#include <vector>

class zel_PropertyObject;

class cmd_ExportTableData : public zel_Command {
public:
    cmd_ExportTableData() = default;
    ~cmd_ExportTableData() override = default;

    // The objects are copied as a list, not owned; titles and names are
    // ";"-separated, one word per column.
    void setUp(const vc_String& file, const vc_Collection<zel_PropertyObject>& objects, const std::wstring& titles,
               const std::wstring& names, int format);
    void setUp(const vc_String& file, const std::vector<zel_PropertyObject*>& objects,
               const std::vector<std::wstring>& titles, const std::vector<std::wstring>& names, int format);

    // Writes the file; the command always ends after this one step.
    int step() override;

    // The text of one cell, the column counted from 1: the property's
    // formatted value, the "P_not_exist" text without the property, the
    // "P_no_rights" text for a hidden or unreadable one, empty for column 0
    // or an empty row.
    std::wstring cellText(int row, int column);

    bool succeeded() const { return m_succeeded; }
    const vc_String& fileName() const { return m_fileName; }

    // The bytes the two writers produce (for the writers and their tests).
    std::string csvBytes();
    std::string xmlBytes();

    // More objects than this open a wait dialog while the rows are written.
    static constexpr int kWaitDialogObjects = 500;

private:
    void writeCsv();
    void writeXml();
    void reportFileOpenError();

    std::vector<zel_PropertyObject*> m_objects;
    std::vector<std::wstring> m_names;
    vc_String m_fileName;
    int m_format = 0;
    std::vector<std::wstring> m_titles;
    bool m_succeeded = true;
};
