// Archiving on real databases: marking a network entry for archiving, the
// look-up of database names, and a restore that brings the project's files
// from the archive into the restored database.

#include "owu_QbrArchiv.h"

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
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
    EXPECT_NE(second->getProperty(zel_UcString(L"P_archiveDbName")), nullptr);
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

}  // namespace archive_restore_test
