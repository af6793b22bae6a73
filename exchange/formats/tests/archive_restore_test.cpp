// Archiving on real databases: marking a network entry for archiving, the
// look-up of database names, and a restore that brings the project's files
// from the archive into the restored database.

#include "owu_QbrArchiv.h"

#include "admin_test_support.h"
#include "schema_fixture.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive_restore_test {

using namespace dbtest;

const auto kWholePath = SCHEMA_MEMBER(zel_Project, pUcWholePath);

// Records the lines written to the error file.
class RecordingErrors : public zel_ErrorManager {
public:
    std::vector<std::wstring> lines;
};

class ArchiveRestoreTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        ::mkdir(dir.file("tmp").c_str(), 0700);
        ::mkdir(dir.file("arch").c_str(), 0755);
        rewriteIni("TEMP_PATH=" + dir.file("tmp") + "\n[QBR_ARCHIVE]\nArchivPath=" + dir.file("arch") + "\n");
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        domain = entry("VCS-DOM", L"plant", nullptr);
        host = entry("VCS-NODE", L"srv1", domain);
    }

    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        EXPECT_NE(made, nullptr);
        if (parent != nullptr && made != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    static std::vector<std::wstring> groupsAbove(ow_DbNetwork* entry)
    {
        vc_Collection<zel_PropertyObject> majors;
        entry->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<std::wstring> names;
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            names.emplace_back(majors.at(i)->name().asWChar());
        return names;
    }

    ow_DbNetwork* domain = nullptr;
    ow_DbNetwork* host = nullptr;
};

TEST_F(ArchiveRestoreTest, MarkingPutsTheEntryBelowTheFirstGroupOfTheName)
{
    ow_DbNetwork* first = entry("VCS-DBGP", L"Zum Archivieren", host);
    entry("VCS-DBGP", L"Zum Archivieren", host);
    entry("VCS-DB", L"other.prj", host);  // a database entry of another name is no group
    ow_DbNetwork* database = entry("VCS-DB", L"p1.prj@srv1", host);
    database->setPropertyText(vc_String(L"P_archiveDbName"), vc_String(L"old"), false);
    db->commit();

    owu_QbrArchiv archive;
    EXPECT_FALSE(archive.assignArchiveGroup(nullptr, archive.archiveFolderName()));
    EXPECT_FALSE(archive.assignArchiveGroup(database, vc_String(L"Papierkorb")));
    EXPECT_FALSE(archive.errorText().isEmpty());
    EXPECT_EQ(groupsAbove(database), (std::vector<std::wstring>{L"srv1"}));

    ASSERT_TRUE(archive.assignArchiveGroup(database, archive.archiveFolderName()));
    const std::vector<std::wstring> above = groupsAbove(database);
    ASSERT_EQ(above.size(), 2u);
    EXPECT_EQ(above[1], L"Zum Archivieren");
    vc_Collection<zel_PropertyObject> subs;
    first->subEntries(subs);
    ASSERT_EQ(subs.count(), 1u);
    EXPECT_EQ(subs.at(0), database);
    EXPECT_TRUE(database->getPropertyValue(L"P_archiveDbName").isEmpty());

    // An entry that has no such value yet gets it, empty.
    ow_DbNetwork* second = entry("VCS-DB", L"p2.prj@srv1", host);
    ASSERT_TRUE(archive.assignArchiveGroup(second, archive.archiveFolderName()));
    zel_Property* given = second->getProperty(zel_UcString(L"P_archiveDbName"));
    EXPECT_NE(given, nullptr);
    if (given)
        second->deleteProperty(given);
}

TEST_F(ArchiveRestoreTest, ADatabaseNameIsFoundWithoutRegardToCase)
{
    ow_DbNetwork* one = entry("VCS-DB", L"P1.prj@srv1", host);
    entry("VCS-DBGP", L"p2.prj@srv1", host);  // a group of that name is no database
    db->commit();
    owu_QbrArchiv archive;
    EXPECT_TRUE(archive.isDatabaseNameUsed(vc_String(L"p1.PRJ@SRV1"), nullptr));
    EXPECT_FALSE(archive.isDatabaseNameUsed(vc_String(L"p1.prj@srv1"), one));
    EXPECT_FALSE(archive.isDatabaseNameUsed(vc_String(L"p2.prj@srv1"), nullptr));
}

// A project database "p1.prj" with a root project at the folder "P1", a
// project "Unit" and documents of the file names given; left disconnected.
class ProjectRestoreTest : public ArchiveRestoreTest {
protected:
    void SetUp() override
    {
        ArchiveRestoreTest::SetUp();
        // The recording manager stands in for the one the set-up registered,
        // which is given back when the test ends.
        shared = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(shared);
        ArchiveRestoreTest::TearDown();
    }

    vc_String makeProject(const std::vector<const wchar_t*>& files)
    {
        makeAdministeredDatabase("p1.prj");
        const vc_String full = name(local("p1.prj"));
        EXPECT_TRUE(db->connectDatabase(full));
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        root->setName(zel_UcString(L"root"));
        EXPECT_TRUE(root->setPath(zel_UcString(L"P1")));
        root->setPropertyText(vc_String(L"P_expirationDate"), vc_String(L"1.1.2030"), false);
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
        project->*kWholePath = zel_UcString(L"Unit");
        root->addSubObject(project, ow_LinkKind::STRUCTURE);
        for (const wchar_t* file : files) {
            auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
            document->setType("ZEL-RDOC");
            project->addWorldObject(document);
            document->setFileName(zel_UcString(file));
        }
        db->setDefaultDatabase(previous);
        db->commit();
        EXPECT_TRUE(db->disconnectDatabase(full));
        return full;
    }
    // The documents of the database with their file paths and whether their
    // files are kept in the database.
    std::vector<std::pair<std::wstring, bool>> documents(const vc_String& full)
    {
        std::vector<std::pair<std::wstring, bool>> found;
        EXPECT_TRUE(db->connectDatabase(full));
        const PLinkVstr links = PClassObject<ow_Document>::Pointer()->select(full.asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto* document = static_cast<ow_Document*>(links[i].get());
            found.emplace_back(document->filePath().asWChar(), document->hasNoFile());
        }
        EXPECT_TRUE(db->disconnectDatabase(full));
        return found;
    }
    // A value of every object of the class (and of the type, when given) in the database.
    template <class Class = zel_PropertyObject>
    std::vector<std::wstring> valuesOf(const vc_String& full, const char* type, const wchar_t* property)
    {
        std::vector<std::wstring> values;
        EXPECT_TRUE(db->connectDatabase(full));
        const PLinkVstr links = PClassObject<Class>::Pointer()->select(full.asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto* object = static_cast<zel_PropertyObject*>(links[i].get());
            if (object != nullptr && (type == nullptr || object->type() == zel_String(type)))
                values.push_back(object->getPropertyValue(property).wstr());
        }
        EXPECT_TRUE(db->disconnectDatabase(full));
        return values;
    }
    std::string projectFile(const std::string& name) const { return dir.file("prj/P1/Unit/" + name); }

    RecordingErrors errors;
    zel_ErrorManager* shared = nullptr;
};

TEST_F(ProjectRestoreTest, TheArchivedFilesAreStoredInTheRestoredDocuments)
{
    const vc_String full = makeProject({L"a.txt", L"missing.txt"});
    const std::string m = "p1.prj";
    ::mkdir(dir.file("arch/" + m).c_str(), 0755);
    ::mkdir(dir.file("arch/" + m + "/files").c_str(), 0755);
    ::mkdir(dir.file("arch/" + m + "/files/Unit").c_str(), 0755);
    writeBytes(dir.file("arch/" + m + "/files/Unit/a.txt"), "archived a");
    writeBytes(dir.file("arch/" + m + "/dump.txt"), "database dump");
    // The archive of the database file, as the archiving program writes it.
    {
        int error = 0;
        zip_t* archive = zip_open(dir.file("arch/" + m + "/" + m + ".zip").c_str(), ZIP_CREATE, &error);
        ASSERT_NE(archive, nullptr);
        zip_source_t* source = zip_source_file(archive, dir.file("arch/" + m + "/dump.txt").c_str(), 0, 0);
        ASSERT_GE(zip_file_add(archive, "db/p1.dump", source, 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    writeBytes(dir.file("tmp/RestoreFromArchiv.txt"), "other.prj\n" + std::string(full.asChar()) + "\n");

    owu_QbrArchiv archive;
    std::vector<vc_String> requests;
    ASSERT_TRUE(owu_QbrArchiv::hasRestoreRequests());
    ASSERT_TRUE(archive.readRestoreRequests(requests));
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_TRUE(archive.prepareRestore(requests[1]));
    vc_String extracted;
    ASSERT_TRUE(archive.extractDatabaseFile(extracted));
    EXPECT_EQ(readBytes(dir.file("tmp/p1.dump")), "database dump");
    ASSERT_TRUE(archive.adjustProjectFiles(requests[1]));
    archive.removeRestoreRequest(requests[1]);

    EXPECT_EQ(readBytes(dir.file("tmp/RestoreFromArchiv.txt")), "other.prj\n");
    EXPECT_FALSE(db->isConnected(full));
    const auto docs = documents(full);
    ASSERT_EQ(docs.size(), 2u);
    for (const auto& [path, inDatabase] : docs) {
        if (path.find(L"a.txt") != std::wstring::npos) {
            // Stored in the database, so the copy on disk is gone again.
            EXPECT_TRUE(inDatabase) << vc_String(path).copyAsUTF8() << " " << errorFile();
            EXPECT_NE(::access(projectFile("a.txt").c_str(), F_OK), 0);
        } else {
            EXPECT_FALSE(inDatabase);
        }
    }
    const std::string errorLines = errorFile();
    EXPECT_NE(errorLines.find("ERR_FAILED_TO_COPY_ARCHIV_PROJECT_FILE"), std::string::npos) << errorLines;
    // The restored project no longer expires.
    EXPECT_EQ(valuesOf<zel_RootProject>(full, nullptr, L"P_expirationDate"), (std::vector<std::wstring>{L""}));
}

TEST_F(ProjectRestoreTest, ThePostProcessingClearsTheNamedOrderValues)
{
    const vc_String full = makeProject({});
    ASSERT_TRUE(db->connectDatabase(full));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(full);
    for (int i = 0; i < 3; ++i) {
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("QBR-PUMP"), 2);
        object->setPropertyText(vc_String(L"A"), vc_String(L"a"), false);
        object->setPropertyText(vc_String(L"B"), vc_String(L"b"), false);
        object->setPropertyText(vc_String(L"C"), vc_String(L"c"), false);
    }
    db->setDefaultDatabase(previous);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(full));
    rewriteIni("TEMP_PATH=" + dir.file("tmp") +
               "\nERP_CLEAR_ORDERINFO=A:x;:y;B:\n[ARCHIVIERUNG]\nBatchAskForProject=1\nPath=" + dir.file("arch") +
               "\n");

    owu_YokArchiv customer;
    customer.setRestoreRequest(full, vc_String(), vc_String(), vc_String(L"0"), vc_String(L"0"), vc_String(),
                               vc_String(L" 1 "));
    ASSERT_TRUE(customer.prepareRestore());
    ASSERT_TRUE(customer.adjustProjectFiles(full));
    const bool nestedBefore = ow_KernelState::instance().isNested();
    EXPECT_TRUE(customer.postProcess()) << customer.errorText().copyAsUTF8();
    EXPECT_EQ(ow_KernelState::instance().isNested(), nestedBefore);
    EXPECT_FALSE(db->isConnected(full));
    EXPECT_EQ(valuesOf(full, "QBR-PUMP", L"A"), (std::vector<std::wstring>(3, L"x")));
    EXPECT_EQ(valuesOf(full, "QBR-PUMP", L"B"), (std::vector<std::wstring>(3, L"")));
    EXPECT_EQ(valuesOf(full, "QBR-PUMP", L"C"), (std::vector<std::wstring>(3, L"c")));

    // The resets change the user name and the nesting counter only for their pass.
    vc_Environment::setUserName(vc_String(L"anna"));
    for (const wchar_t* resetCreator : {L"0", L"1"}) {
        owu_YokArchiv reset;
        reset.setRestoreRequest(full, vc_String(), vc_String(), vc_String(L"1"), vc_String(resetCreator),
                                vc_String(L" bert "), vc_String(L"0"));
        ASSERT_TRUE(reset.prepareRestore());
        ASSERT_TRUE(reset.adjustProjectFiles(full));
        EXPECT_TRUE(reset.postProcess()) << reset.errorText().copyAsUTF8();
        EXPECT_EQ(ow_KernelState::instance().isNested(), nestedBefore);
        EXPECT_EQ(vc_Environment::userName().wstr(), L"anna");
        EXPECT_FALSE(db->isConnected(full));
    }
    vc_Environment::setUserName(vc_String());
}

TEST_F(ProjectRestoreTest, APostProcessingWithoutItsDatabaseFailsWithItsText)
{
    owu_YokArchiv nothing;
    EXPECT_TRUE(nothing.postProcess());  // no switch on: nothing to do
    for (const wchar_t* revision : {L"1", L"0"}) {
        owu_YokArchiv customer;
        customer.setRestoreRequest(vc_String(L"gone.prj"), vc_String(), vc_String(), vc_String(revision),
                                   vc_String(L"0"), vc_String(), vc_String(L"1"));
        // No restore connected a database: there is none to work on.
        EXPECT_FALSE(customer.postProcess());
        EXPECT_EQ(customer.errorText().copyAsUTF8(),
                  vc_String(revision).wstr() == L"1" ? "ERR_FAILED_TO_CONNECT_TO_DB1" : "ERR_FAILED_TO_CONNECT_TO_DB2");
    }
}

TEST_F(ProjectRestoreTest, AProjectFileIsNeverCopiedThroughALink)
{
    const vc_String full = makeProject({L"a.txt"});
    ::mkdir(dir.file("arch/p1.prj").c_str(), 0755);
    ::mkdir(dir.file("arch/p1.prj/files").c_str(), 0755);
    writeBytes(dir.file("secret.txt"), "secret");
    // The archived file is a link to a file elsewhere.
    ::mkdir(dir.file("arch/p1.prj/files/Unit").c_str(), 0755);
    ASSERT_EQ(::symlink(dir.file("secret.txt").c_str(), dir.file("arch/p1.prj/files/Unit/a.txt").c_str()), 0);
    owu_QbrArchiv archive;
    ASSERT_TRUE(archive.prepareRestore(full));
    EXPECT_TRUE(archive.adjustProjectFiles(full));
    const auto docs = documents(full);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_FALSE(docs[0].second);
    EXPECT_NE(::access(projectFile("a.txt").c_str(), F_OK), 0);
}

TEST_F(ProjectRestoreTest, ADatabaseWithoutRootProjectIsNoRestore)
{
    makeAdministeredDatabase("empty.prj");
    const vc_String full = name(local("empty.prj"));
    owu_QbrArchiv archive;
    ASSERT_TRUE(archive.prepareRestore(full));
    EXPECT_FALSE(archive.adjustProjectFiles(full));
    EXPECT_FALSE(db->isConnected(full));
    EXPECT_NE(errorFile().find("ERR_NO_ROOT_PROJECT_FOUND"), std::string::npos);
    EXPECT_FALSE(archive.adjustProjectFiles(vc_String(L"nosuch.prj")));
}

}  // namespace archive_restore_test
