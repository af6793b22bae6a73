#pragma once
// The demo database as a project database the network shows: the demo
// generator makes its project on its own, while the start dialog and the
// main view find a database's projects below its root project (the store
// object).

#include "vc_String.h"

namespace vskrinfo {

// Files every project of the database that is not below its root project
// yet below it (the root project is made when missing) and commits. The
// session must be open; the database is connected for the work and
// disconnected again when it was not connected before. Answers the projects
// filed now, or -1 when the database cannot be connected or has no root
// project (a read-only database, say).
int fileProjectsBelowRoot(const vc_String& database);

}  // namespace vskrinfo
