// vskr_infodemo: makes a demo database of the demo generator a project
// database that the information program's start dialog shows.
//
//   vskr_infodemo <database>
//
// Reads the environment as the demo generator does, files the database's
// projects below its root project (made when missing) and records the
// operating-system account running it as a user of the system database,
// bound to the account, and as a member of the projects, with an engineer's
// rights: the information program logs that account in. The definition
// database gets the demo's catalogue for the object manager (a library with
// one default object, the link definitions and the add rules that put it
// below plants) when its object manager has none, and the definitions
// of the report documents where they are missing; the configuration folder
// gets a rule file of the property check, the report folder a report
// template and the installation root the slides of objects without a
// picture, where they are missing. What is there already stays as it is,
// so a second run changes nothing.

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfo.h"
#include "VskrInfoCatalogue.h"
#include "VskrInfoDemo.h"
#include "VskrInfoDemoFiles.h"
#include "VskrInfoDemoPiping.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "vc_Environment.h"

#include <string>

int main(int argc, char** argv)
{
    // The program's own start-up: the schema the demo ships holds the
    // classes the information program registers.
    vskrinfo::startUpLayers();
    return tools::run("vskr_infodemo", "<database>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 1)
            throw tools::UsageError{"the argument is the database"};
        const vc_String name(tools::databaseArgument(a[0]).c_str());
        ow_Database& database = theDatabase();
        database.initDatabaseEnvironment();
        database.openSession();
        const int filed = vskrinfo::fileProjectsBelowRoot(name);
        vc_String account;
        const vskrinfo::MemberRecord member =
            filed < 0 ? vskrinfo::MemberRecord::Failed : vskrinfo::recordAccountAsMember(name, account);
        const int catalogue = filed < 0 ? 0 : vskrinfo::giveDefinitionsADemoCatalogue();
        const int reportDocuments = filed < 0 ? 0 : vskrinfo::giveDefinitionsReportDocuments();
        const int label = filed < 0 ? 0 : vskrinfo::giveProjectADefaultTableLabel(name);
        const int kinds = filed < 0 ? 0 : vskrinfo::giveProjectDemoValueKinds(name);
        if (const std::string piping = filed < 0 ? "" : vskrinfo::giveProjectDemoPiping(name); !piping.empty())
            tools::say(piping);
        database.closeSession(true);
        if (filed < 0)
            throw PError(PError::NotConnected, "cannot file the projects of the database " + a[0]);
        tools::say("filed " + std::to_string(filed) + " project(s) below the root project of " + a[0]);
        if (catalogue < 0)
            throw PError(PError::NotConnected, "cannot connect the definition database for the object manager");
        if (reportDocuments < 0)
            throw PError(PError::NotConnected, "cannot give the object manager the documents' definitions");
        if (reportDocuments > 0)
            tools::say(
                "the object manager of the definition database got the definitions of the report documents and the document groups");
        if (label < 0)
            throw PError(PError::NotConnected, "cannot give " + a[0] + " the table label 'Default'");
        if (label > 0)
            tools::say("the tables of " + a[0] + " show the columns " + vskrinfo::kDemoTableColumns);
        if (kinds < 0)
            throw PError(PError::NotConnected, "cannot give " + a[0] + " the demo's property kinds");
        if (kinds > 0)
            tools::say("defined " + std::to_string(kinds) + " properties of the demo's value kinds");
        if (catalogue > 0)
            tools::say("the object manager of the definition database got the library 'Demo' with " +
                       std::to_string(catalogue) + " default objects");
        const int node = vskrinfo::recordDomainNode();
        if (node < 0)
            throw PError(PError::NotConnected, "cannot name the node of the database-id registry in the INI file");
        if (node > 0)
            tools::say("the INI file names the node of the database-id registry (VERSANT_DBID_NODE)");
        const int articles = vskrinfo::provideDemoCatalogue();
        if (articles < 0)
            throw PError(PError::NotConnected, "cannot make the catalogue file of the catalogue selector");
        if (articles > 0)
            tools::say("made the catalogue of the catalogue selector with " + std::to_string(articles) + " articles");
        // The files the property check and the report menus work on.
        const int rules = vskrinfo::provideDemoCheckRules();
        if (rules < 0)
            throw PError(PError::NotConnected, "cannot write the property check's rule file of the demo");
        if (rules > 0)
            tools::say(std::string("made the property check's rule file '") + vskrinfo::kDemoRuleFile + "'");
        const int slides = vskrinfo::provideDemoSlides();
        if (slides < 0)
            throw PError(PError::NotConnected, "cannot write the slides of the demo");
        if (slides > 0)
            tools::say("made the slides of objects without a picture of their own (" + std::to_string(slides) + ")");
        const int schema = vskrinfo::provideDemoSchema();
        if (schema < 0)
            throw PError(PError::NotConnected, "cannot write the schema file of the demo");
        if (schema > 0)
            tools::say("wrote the schema file '" + vc_Environment::schemaFile().copyAsUTF8() + "'");
        const int report = vskrinfo::provideDemoReportTemplate();
        if (report < 0)
            throw PError(PError::NotConnected, "cannot write the report template of the demo");
        if (report > 0)
            tools::say(std::string("made the report template '") + vskrinfo::kDemoReportTemplate + "'");
        const std::string user = account.copyAsUTF8();
        switch (member) {
        case vskrinfo::MemberRecord::Recorded:
            tools::say("the user '" + user + "' logs in by its account and is a member of the projects of " + a[0] +
                       ", with an engineer's rights");
            break;
        case vskrinfo::MemberRecord::NotBound:
            throw PError(PError::NotConnected,
                         "the user '" + user + "' of the system database logs in by a password: left as it is");
        case vskrinfo::MemberRecord::NoAccount:
            throw PError(PError::NotConnected, "the process's account has no name: no user recorded");
        case vskrinfo::MemberRecord::Failed:
            throw PError(PError::NotConnected, "cannot record the user in the system database");
        }
    });
}
