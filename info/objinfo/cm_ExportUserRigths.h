#pragma once
// cm_ExportUserRigths: the user structure of the system database (the world
// objects of the types "VCS-UMGR", "VCS-USER", "VCS-UGRP", "VCS-ROLE",
// "VCS-STAT", "VCS-GACC", "VCS-CACC" and "VCS-SACC") written to and read
// back from a neutral database file in its compressed wide form
// ("VCDBCONVERT-CU").
//
// A record per object: its LOID, its type code (TYPE1) and class name
// (TYPE2), its values as "name;value", and its links of every kind as
// "MAJLNK;<kind>;<major LOID>;<own LOID>" and
// "SUBLNK;<kind>;<own LOID>;<sub LOID>", so each link is in the records of
// both ends. A user's password travels only as the salted hash the user
// record stores ("P_password;<hash>"), never in clear; the import takes a
// hash only (anything else leaves the account locked).
//
// The import replaces the user structure only when the whole file could be
// read: the file is read and checked first, the new objects and their links
// are made next, and only then the old structure is deleted and the session
// committed. A damaged or foreign file leaves the user structure as it was.
// The existing user-management object stays and takes the file's place of
// one.

#include "vc_String.h"

class cm_ExportUserRigths {
public:
    // Writes the file; 1 when written. 0 when the system database is not
    // connected or the file could not be written (an old file at the path
    // stays then). With no object of the user structure the file is left
    // empty.
    int exportUsers(const vc_String& fileName);
    // Replaces the user structure by the file's; 1 when done. 0, with the
    // structure unchanged, when there is not exactly one object manager, the
    // system database is not connected, the file cannot be read to its end,
    // or a database error stops the import.
    int importUsers(const vc_String& fileName);
};
