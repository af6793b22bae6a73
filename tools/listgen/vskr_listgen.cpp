// vskr_listgen: fills a list template for the project object of a project,
// as the list command of the object trees does.
//
//   vskr_listgen <database> <project> <template> <output>
//
// Reads the environment as the benchmark does (VOSKARE_INI, VERSANT_DB,
// VERSANT_DBID), connects the database, finds the project by its name and
// generates the list of the project object from <template> into <output>.
// The output's extension chooses its form: ".rtf" RTF text, ".csv" CSV,
// ".xml" XML, anything else plain text. Row templates are looked up in the
// template's folder. Exits with 1 when the template or the output cannot be
// opened. Nothing is written into the database.

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "vc_String.h"
#include "zel_ListToRtf.h"
#include "zel_Project.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run("vskr_listgen", "<database> <project> <template> <output>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 4)
            throw tools::UsageError{"the arguments are the database, the project, the template and the output"};
        const vc_String dbName(tools::databaseArgument(a[0]).c_str());
        const vc_String projectName(tools::plainArgument(a[1], "the project name").c_str());
        const std::string templateName = tools::plainArgument(a[2], "the template");
        const std::string outputName = tools::plainArgument(a[3], "the output");

        ow_Database& database = *getDatabaseMgr()->getDatabase();
        database.initDatabaseEnvironment();
        database.openSession();
        // The session ends here on every way out, without a commit.
        tools::SessionEnd sessionEnd{database};
        zel_Project* project = tools::connectedProject(database, dbName, projectName);

        const vc_String templatePath(templateName.c_str());
        const vc_String folder(std::filesystem::path(templateName).parent_path().string().c_str());
        const vc_String outputPath(outputName.c_str());
        int status = zel_ListToRtf::Ready;
        {
            zel_ListToRtf generator(false);
            // The list reads the values as stored: nothing is recalculated.
            generator.setRecalcAnswer(0);
            generator.generate(project, zel_UcString(templatePath.asWChar()), zel_UcString(folder.asWChar()),
                               zel_UcString(outputPath.asWChar()));
            status = generator.getStatus();
        }
        database.disconnectDatabase(dbName);
        database.closeSession(false);
        if (status == zel_ListToRtf::CannotOpenOutput)
            throw std::runtime_error("the output " + outputName + " cannot be written");
        if (status != zel_ListToRtf::Ready)
            throw std::runtime_error("the template " + templateName + " cannot be read");
    });
}
