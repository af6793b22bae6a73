#pragma once
// owu_JetHelper: what the exchanges that write or read Access (Jet) tables
// and workbooks through zel_JetInterface share: the default database file,
// the translation between property names and Jet column names through the
// DAO assignment file, and the column types of property data types. A
// stateless object; a user makes one on the stack before it works with the
// tables and drops it afterwards.
//
// Making one applies the ADO switch: when the configuration variable
// "ADO64_COM32" reads "ON", the process environment gets
// VSKR_ADO64COM32=ON, inherited by every program started afterwards and
// never taken back. Changing the environment is not safe while other
// threads read it: make the first helper on the user-interface thread
// before the worker threads start.
//
// The DAO assignment file (the variable "DAO_ASSIGN_FILE") holds lines of a
// property name and a column name separated by ";"; it is read into one
// process-wide list on first need, and again whenever that list is empty.
// User-interface thread only.

#include "vc_String.h"

class owu_JetHelper {
public:
    owu_JetHelper();
    ~owu_JetHelper() = default;

    static void enableAdo64Com32();

    // The file a database dialog starts with: the folder of the current
    // project (else the environment's project path) and "voskare.mdb", in
    // this system's form ("/" between folders).
    vc_String defaultDatabasePath();
    // The column of a property: the first assignment line's column for the
    // name (compared exactly), else the name itself.
    vc_String columnName(const vc_String& propertyName);
    // The property of a column: the part in parentheses of a title like
    // "Text (NAME)"; else the first assignment line's property for the
    // title, else the title itself.
    vc_String propertyName(const vc_String& columnTitle);
    // Empties the assignment list and reads the file again; a file that
    // cannot be read leaves it empty.
    void readAssignFile();
    // The column type (zel_JetInterface::FieldType) of a property data type;
    // MAGNITUDE is a number only when magnitudeAsNumber is set.
    int columnType(int dataType, bool magnitudeAsNumber);
    // The property data type of a column type.
    int dataType(int columnType);
};
