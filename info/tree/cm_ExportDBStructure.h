#pragma once
// cm_ExportDBStructure: the structure of the database network (the entries
// of the types "VCS-DOM", "VCS-NODE", "VCS-DBGP" and "VCS-DB" of the system
// database, their values and their links) written to and re-created from a
// neutral database file in its compressed Unicode form ("VCDBCONVERT-CU").
//
// A record per entry: the LOID of the entry, its class name and type code,
// its values as "name;value" (line ends inside a value written as "|"), and
// its links as "MAJLNK;<kind>;<major LOID>;<own LOID>" and
// "SUBLNK;<kind>;<own LOID>;<sub LOID>".
//
// The import replaces the network only when the whole file could be read and
// every entry in it could be made: the new entries are built first and the
// old ones deleted last, so a damaged or foreign file leaves the network as
// it was. Domains ("VCS-DOM") are kept; a domain of the file whose name an
// existing domain bears is that domain, so an import never doubles them.

#include "vc_String.h"

#include <map>
#include <string>
#include <vector>

struct vc_NeutralRecord;
class zel_WorldObject;

class cm_ExportDBStructure {
public:
    // Writes the file; false when the system database is not connected or the
    // file could not be written (an old file at the path then stays).
    static bool exportStructure(const vc_String& fileName);
    // Re-creates the network from the file; false, with the network unchanged,
    // when no object manager is open, the file cannot be read or an entry of
    // it cannot be made.
    static bool importStructure(const vc_String& fileName);

private:
    // The new entry of a record in the system database; null when the record
    // is no network entry or the entry cannot be made.
    static zel_WorldObject* createStructureObject(const vc_NeutralRecord& record);
    // Links the entries made (by the old LOIDs of their records) as the
    // records' SUBLNK lines say, each link once; database errors go up.
    static void resolveLinks(const std::vector<vc_NeutralRecord>& records,
                             const std::map<std::wstring, zel_WorldObject*>& byOldLoid);
};
