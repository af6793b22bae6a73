#pragma once
// The thin table commands of the Jet engine: the Access table import and the
// object table's exports into an Access table or a workbook sheet. Each asks
// for a file and a table (or sheet) name and hands the work to the exchange
// layer's table utilities; the commands themselves never touch a database.
// Each does its whole work in its first step and answers 1.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Command.h"

class zel_PropertyObject;

// Imports the values of one table of an Access database into the objects its
// rows name (owu_ImportFromJet).
class zel_ImportAccessCmd : public zel_Command {
public:
    zel_ImportAccessCmd() = default;
    int step() override;
    void importTable();
};

// Writes the objects with the given columns into a table of an Access
// database (owu_XlsWriter). An empty object list asks nothing.
class zel_ExportToMdb : public zel_Command {
public:
    zel_ExportToMdb() = default;
    zel_ExportToMdb(const vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& labels,
                    const vc_TokenString& names);
    int step() override;
    void exportTable();

protected:
    vc_Collection<zel_PropertyObject> m_objects;  // not owned
    vc_TokenString m_labels;
    vc_TokenString m_names;
};

// Writes the objects into a sheet of a workbook. After the run the caller
// reads done() (false when a dialog was cancelled) and file() to open the
// written file.
class zel_ExportToXls : public zel_Command {
public:
    zel_ExportToXls() = default;
    zel_ExportToXls(const vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& labels,
                    const vc_TokenString& names);
    int step() override;
    void exportSheet();

    bool done() const { return m_done; }
    const vc_String& file() const { return m_file; }
    const vc_String& sheet() const { return m_sheet; }

    // The path with its extension replaced by ".xlsx" (or ".xlsx" added):
    // the extension of the workbook the writer makes.
    static vc_String withWorkbookExtension(const vc_String& path);

protected:
    bool m_done = true;
    vc_String m_file;
    vc_String m_sheet;
    vc_TokenString m_labels;
    vc_TokenString m_names;
    vc_Collection<zel_PropertyObject> m_objects;  // not owned
};
