// The project XML import: a project-defaults file is imported only with the
// right header entry and its "CurrentProject" element; the database-network
// information's project defaults reach it through the command layer.
#include "transfer_world.h"

#include "cmd_PrjXmlImport.h"
#include "zel_DbNetworkInfo.h"

namespace project_xml_import_test {

using namespace transfertest;

class ProjectXmlImport : public TransferWorld {
protected:
    std::string file(const std::string& header, const std::string& element = "CurrentProject")
    {
        return writeFile("defaults.xml", "<?xml version=\"1.0\"?>\n" + header + "\n<" + element +
                                             "><PROPERTY name=\"COMPANY\" add=\"true\">Acme</PROPERTY></" + element +
                                             ">\n");
    }
};

TEST_F(ProjectXmlImport, TheHeaderDecides)
{
    const struct {
        const char* what;
        std::string header;
        std::string element;
        bool imported;
    } cases[] = {
        {"the header", "<?VOSKARE-application progid=\"VOSKARE.ObjectData\" version=\"0.1\"?>", "CurrentProject", true},
        {"a trailing zero", "<?VOSKARE-application version='0.10' progid='VOSKARE.ObjectData'?>", "CurrentProject",
         true},
        {"another version", "<?VOSKARE-application progid=\"VOSKARE.ObjectData\" version=\"0.2\"?>", "CurrentProject",
         false},
        {"no version", "<?VOSKARE-application progid=\"VOSKARE.ObjectData\"?>", "CurrentProject", false},
        {"another kind", "<?VOSKARE-application progid=\"VOSKARE.Other\" version=\"0.1\"?>", "CurrentProject", false},
        {"no header", "", "CurrentProject", false},
        {"no CurrentProject", "<?VOSKARE-application progid=\"VOSKARE.ObjectData\" version=\"0.1\"?>", "Project",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        project->setPropertyText(vc_String(L"COMPANY"), vc_String(L"before"), false);
        cmd_PrjXmlImport command(project, vc_String(file(c.header, c.element).c_str()));
        EXPECT_EQ(command.importFile(), c.imported);
        EXPECT_EQ(value(project, L"COMPANY"), c.imported ? "Acme" : "before");
    }
    EXPECT_FALSE(cmd_PrjXmlImport(project, vc_String(writeFile("broken.xml", "<?VOSKARE").c_str())).importFile());
    EXPECT_FALSE(cmd_PrjXmlImport(project, vc_String(dir.file("missing.xml").c_str())).importFile());
}

TEST_F(ProjectXmlImport, TheCommandAndTheProjectDefaults)
{
    cmd_PrjXmlImport idle;
    EXPECT_EQ(idle.run(), 1) << "the default command does nothing";

    cmd_PrjXmlImport command(project, vc_String(fixture("project_defaults_CompanyData.xml").c_str()));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(value(project, L"COMPANY"), "Plant Builders Ltd.");
    EXPECT_EQ(value(project, L"CITY"), "Lund") << "a Properties element groups";

    // The network information's project defaults run this import.
    project->setPropertyText(vc_String(L"COMPANY"), vc_String(L"before"), false);
    zel_DbNetworkInfo::importProjectDefaultsFile(nullptr, project,
                                                 vc_String(fixture("project_defaults_CompanyData.xml").c_str()));
    EXPECT_EQ(value(project, L"COMPANY"), "Plant Builders Ltd.");
}

}  // namespace project_xml_import_test
