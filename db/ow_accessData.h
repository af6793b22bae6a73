#pragma once
// ow_accessData, stand-in: the per-database record of the database object, as
// far as the values layer reads it (the database's global elements).
//
// The database object will hand the records out by database name
// (ow_Database::accessData, with ow_Database::definitionDbName for the
// definition database). Until it does, definitionAccessData stands for
// the record of the definition database: one record of the process, whose
// global elements its owner sets (null until then).

class ow_GlobalElements;

struct ow_accessData {
    ow_GlobalElements* globalElements = nullptr;  // not owned
};

// The definition database's record: getDatabaseMgr()->getDatabase()->
// accessData(definitionDbName()) once the database object has them.
ow_accessData& definitionAccessData();
