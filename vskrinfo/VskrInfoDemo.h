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

// The columns of the tables of the demo's project as the shipped
// definitions name them: the name, the comment and who changed the object
// last and when.
inline constexpr const char* kDemoTableColumns = "P_name:P_comment:P_updateuser";

// The lines of the inspector's label of each type of the demo's objects:
// the name, the generator's two texts, the comment, the demo's value kinds
// and who changed the object last. Names an object lacks are left out.
inline constexpr const char* kDemoInspectorLines =
    "P_name:P_DESCRIPTION:P_TAG:P_comment:DEMO_STATE:DEMO_FLOW:DEMO_SERVICE:DEMO_PLANT:DEMO_DATASHEET:"
    "DEMO_NOTES:P_updateuser";

// Gives the project database the standard table label "Default" with
// those columns when it has none, as a project made from the shipped
// definitions has, and the inspector's label ("INSPECTOR" and the type
// code) for every type of its objects that has none; commits. The session must be open. Answers 1 when made,
// 0 when there was one, -1 when the database cannot be connected or has no
// place for the label.
int giveProjectADefaultTableLabel(const vc_String& database);

// The demo's property kinds beside the plain texts the generator stores:
// every type of the project database's plant objects gets a definition of
// a flow with a unit, a state chosen from a list, a service date, notes
// (a long text), a data sheet file, each with a standard value, and a link
// to the plant or area the object is filed below, where it has none;
// commits. The
// session must be open. Answers the definitions made, or -1 when the
// database cannot be connected.
int giveProjectDemoValueKinds(const vc_String& database);

// The demo's catalogue: gives the definition database of the session an
// object manager when it has none, with the library "Demo" holding two
// default objects, the pump "Demo pump" (type "ZEL-PUMP", all trades) and
// the valve "Demo valve" (type "ZEL-VALV", of which the demo catalogue's
// valves are made), the link rules that file them below plants and areas
// and the add rule that offers both in a plant's or area's add-object
// submenu; commits. A manager
// that has default objects already is left as it is. The session must be
// open; the database is connected for the work and disconnected again when
// it was not connected before. Answers the default objects made (0 when
// there were some), or -1 when the definition database cannot be connected.
int giveDefinitionsADemoCatalogue();

// The definition objects of the report documents ("ZEL-REPO", the report of
// the project, and "ZEL-RDOC", the temporary one a shown report lives in)
// and of the projects' document groups ("VCS-DGRP") in the object manager
// of the definition database, where they are missing;
// commits. The session must be open. Answers the definitions made, or -1
// when the definition database cannot be connected.
int giveDefinitionsReportDocuments();

// The demo's environment names the node that holds its database-id
// registry (VERSANT_DBID_NODE, which the check-out and check-in compare with
// the node the database tool reports): when no setting names one, the node
// the tool reports is written into the [GLOBAL] section of the INI file the
// environment reads. Answers 1 when written, 0 when a node was named
// already, -1 when the tool names none or the file cannot be written.
int recordDomainNode();

// The demo catalogue's default object, library and type.
inline constexpr const wchar_t* kDemoDefaultObject = L"Demo pump";
inline constexpr const wchar_t* kDemoLibrary = L"Demo";
inline constexpr const char* kDemoDefaultType = "ZEL-PUMP";
inline constexpr const wchar_t* kDemoValveObject = L"Demo valve";
inline constexpr const char* kDemoValveType = "ZEL-VALV";

// The rights of the demo's user, a working engineer's: default objects and
// configuration sets made and removed, new projects and databases (a copy of
// one among them), the dictionary, the file names of the fill tool, the
// checking of documents and the calculations; and what the demo shows at
// work: the revision of objects and of the project, the project's states,
// the visibility and access of objects and a property's definition edited.
// Withheld, as an administrator's: the administrator's right itself (the
// status check asks it), deleting databases and projects, the users and
// their rights, archives, the catalogue's removal.
inline constexpr const wchar_t* kEngineerRights[] = {
    L"CREATEACCOUNT",         L"DELETEACCOUNT",   L"CREATECSETS",   L"DELETECSETS", L"CREATEPROJECTS",
    L"CREATEDATABASE",        L"EDITDICT",        L"FILLFILENAMES", L"CHECK_DOC",   L"ELECTCALCULATIONACCESS",
    L"MECHCALCULATIONACCESS", L"REVISIONOBJECTS", L"REVPROJECT",    L"SETPRJSTATE", L"SETVISIBILITY",
    L"CHANGE_FORMAT"};

// What recordAccountAsMember did.
enum class MemberRecord { Failed, NoAccount, NotBound, Recorded };

// Records the operating-system account the process runs under as a user of
// the system database, bound to that account (it logs in by the account
// alone and has no password), and links it to every project of the project
// database as a member, where it is not one yet; the user and its member
// links hold the engineer's rights (kEngineerRights; a project without
// roles takes its members' rights from their links) where they hold no
// value of them yet; commits. The session must be open. A user of that name who logs in by a password is left as it is
// (NotBound): the account does not take over someone's user. accountName
// receives the account's name.
MemberRecord recordAccountAsMember(const vc_String& database, vc_String& accountName);

}  // namespace vskrinfo
