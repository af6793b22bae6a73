#pragma once
// owu_ImportFromJet: writes property values from one table of an Access
// database, or one sheet of a workbook, into the objects that the table's
// rows name by their "P_loid" column. The other columns carry the values of
// the properties their field names stand for (owu_JetHelper::propertyName);
// a column whose property name holds "NAME_UNIT" (or its language text)
// is the unit of the column before it. Only values that differ from what
// the object shows are written; rows of objects of another project than the
// current one are left alone.
//
// All table access goes through the process-wide zel_JetInterface. A file
// whose extension is "XLS" opens as a workbook, any other through the
// provider that "ADO_PROVIDER" names. User-interface thread only.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

class owu_ImportFromJet {
public:
    owu_ImportFromJet(const vc_String& fileName, const vc_String& tableName);
    virtual ~owu_ImportFromJet();

    // Opens, imports, closes; true when the import and the close succeeded.
    bool run();
    // The Jet interface's text of its last failure.
    vc_String lastError() const;

    bool openDatabase();
    bool closeDatabase();
    bool openTable();
    bool closeTable();
    // The field names and their property names, ";"-separated.
    bool readFieldNames(vc_TokenString& fieldNames, vc_TokenString& propertyNames);
    bool importRecords();
    // Every record as a collection of "property;value" token strings (one
    // per field whose value reads); false without records.
    bool readRecords(vc_ObjectCollection<vc_ObjectCollection<vc_TokenString>>& records);

    const vc_String& extension() const { return m_extension; }

private:
    vc_String m_fileName;
    vc_String m_extension;
    vc_String m_tableName;
    bool m_open = false;
};
