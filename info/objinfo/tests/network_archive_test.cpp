// Archiving databases and restoring them from their archives on real
// databases: the move into the archive group, the no-automatic-archiving
// mark, and restores from a ZIP archive made of a stream of a real database,
// with the request file in the temporary folder.

#include "network_entries_world.h"

#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "owu_Zip.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace network_archive_test_cpp {

using nettest::EntriesTest;

class ArchiveTest : public EntriesTest {
protected:
    void SetUp() override
    {
        EntriesTest::SetUp();
        archivePath = dir.file("archive");
        ::mkdir(archivePath.c_str(), 0755);
        setSettings("[QBR_ARCHIVE]\nArchivFolder=Archive\nRecycleBinFolder=Bin\nArchivPath=" + archivePath + "\n");
        archiveGroup = entry("VCS-DBGP", L"Archive", hostEntry);
        binGroup = entry("VCS-DBGP", L"Bin", hostEntry);
        db->commit();
    }
    std::vector<std::string> namesBelow(ow_DbNetwork* parent)
    {
        vc_Collection<zel_PropertyObject> below;
        parent->subEntries(below);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            names.push_back(vc_String(below.at(i)->name().asWChar()).asChar());
        return names;
    }
    std::string requestFile() const { return dir.file("tmp") + "/RestoreFromArchiv.txt"; }
    void writeRequests(const std::string& lines, mode_t mode = 0600)
    {
        dbtest::writeBytes(requestFile(), lines);
        ::chmod(requestFile().c_str(), mode);
    }
    // An archive of a real database: its stream in the ZIP file the request
    // names ("<archive>/<name>/<name>.zip").
    void makeArchive(const std::string& database, const std::string& archived)
    {
        makeProject(database);
        zel_DbNetworkInfo exporter;
        exporter.setPopupEntry(databaseEntry);
        zel_String stream(vc_String((dir.file("tmp") + "/" + archived).c_str()).asChar());
        NameValueList profile;
        ASSERT_TRUE(exporter.streamOutDatabase(full, stream, &profile));
        const std::string folder = archivePath + "/" + archived;
        ::mkdir(folder.c_str(), 0755);
        CZip zip;
        zip.setArchivePath(vc_String((folder + "/" + archived + ".zip").c_str()));
        ASSERT_TRUE(zip.zipFile(vc_String((dir.file("tmp") + "/" + archived).c_str())));
        ::unlink((dir.file("tmp") + "/" + archived).c_str());
    }
    std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const auto& box : core().messageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    std::string archivePath;
    ow_DbNetwork* archiveGroup = nullptr;
    ow_DbNetwork* binGroup = nullptr;
};

TEST_F(ArchiveTest, ArchivingMovesTheEntryIntoTheArchiveGroupAfterAYes)
{
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj@srv1", hostEntry);
    db->commit();
    zel_DbNetworkInfo info;
    info.setPopupEntry(database);
    VMenuItem item;

    core().script().answer(7);
    info.archiveDatabase(item);
    EXPECT_TRUE(namesBelow(archiveGroup).empty()) << "no: nothing moved";

    // A user without the archiving right is not even asked.
    asUser({"CREATEDATABASE"});
    const std::size_t asked = core().messageBoxes().size();
    info.archiveDatabase(item);
    EXPECT_EQ(core().messageBoxes().size(), asked);
    EXPECT_TRUE(namesBelow(archiveGroup).empty());

    asUser({"DBARCHIVEXP"});
    core().script().answer(6);
    info.archiveDatabase(item);
    EXPECT_EQ(namesBelow(archiveGroup), (std::vector<std::string>{"plant.prj@srv1"}));
    EXPECT_TRUE(core().script().empty());
}

// With both archiving variants set up the popup offers both archive
// entries; each moves the database into its own variant's group.
TEST_F(ArchiveTest, EachArchiveEntryOfThePopupArchivesIntoItsOwnVariantsGroup)
{
    const std::string otherPath = dir.file("other");
    ::mkdir(otherPath.c_str(), 0755);
    setSettings("[QBR_ARCHIVE]\nArchivFolder=Archive\nRecycleBinFolder=Bin\nArchivPath=" + archivePath +
                "\n[ARCHIVIERUNG]\nBatchAskForProject=ask\nArchivFolder=Other\nPath=" + otherPath + "\n");
    ow_DbNetwork* otherGroup = entry("VCS-DBGP", L"Other", hostEntry);
    const struct {
        const wchar_t* key;
        const wchar_t* database;
        ow_DbNetwork* group;
    } cases[] = {
        {L"ARCHIV_DB_MENU", L"first.prj@srv1", archiveGroup},
        {L"ARCHIV_DB", L"second.prj@srv1", otherGroup},
    };
    for (const auto& c : cases) {
        ow_DbNetwork* database = entry("VCS-DB", c.database, hostEntry);
        db->commit();
        zel_DbNetworkInfo info;
        info.setPopupEntry(database);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        VMenuItem* chosen = nullptr;
        for (std::size_t i = 0; i < menu.count(); ++i)
            if (menu.itemAt(i)->label() == zel_LangInterface::langStr(vc_String(c.key)).wstr())
                chosen = menu.itemAt(i);
        ASSERT_NE(chosen, nullptr) << vc_String(c.key).asChar();
        core().script().answer(6);
        chosen->choose();
        const std::vector<std::string> below = namesBelow(c.group);
        EXPECT_NE(std::find(below.begin(), below.end(), vc_String(c.database).asChar()), below.end())
            << vc_String(c.key).asChar();
    }
    EXPECT_EQ(namesBelow(archiveGroup), (std::vector<std::string>{"first.prj@srv1"}));
    EXPECT_EQ(namesBelow(otherGroup), (std::vector<std::string>{"second.prj@srv1"}));
}

TEST_F(ArchiveTest, TheNoAutoArchiveMarkTogglesForAdministratorsOnly)
{
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj@srv1", hostEntry);
    zel_DbNetworkInfo info;
    info.setPopupEntry(database);
    VMenuItem item;
    const struct {
        bool administrator;
        const char* after;
    } steps[] = {{true, "1"}, {true, "0"}, {false, "0"}, {true, "1"}};
    for (const auto& step : steps) {
        if (step.administrator)
            asAdministrator();
        else
            asUser({"DBARCHIVEXP"});
        info.toggleNoAutoArchive(item);
        EXPECT_EQ(std::string(database->getPropertyValue(L"P_noAutoArchive").asChar()), step.after);
    }
}

// The popup's entry: the first choice makes the mark a text value of the
// entry with a general display format of its own in the system database,
// the entry shows ticked while it reads "1", and the mark takes only its
// two choices.
TEST_F(ArchiveTest, TheNoAutoArchiveEntryMakesAFormattedMarkAndShowsItTicked)
{
    // The customer archiving offers the entry.
    const std::string otherPath = dir.file("other");
    ::mkdir(otherPath.c_str(), 0755);
    setSettings("[ARCHIVIERUNG]\nBatchAskForProject=ask\nArchivFolder=Other\nPath=" + otherPath + "\n");
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj@srv1", hostEntry);
    db->commit();
    asAdministrator();
    const auto choose = [&](bool ticked) {
        zel_DbNetworkInfo info;
        info.setPopupEntry(database);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        const std::wstring label = zel_LangInterface::langStr(vc_String(L"NEVER_ARCHIV_DB_AUTOMATICALLY")).wstr();
        VMenuItem* chosen = nullptr;
        for (std::size_t i = 0; i < menu.count(); ++i)
            if (menu.itemAt(i)->label() == label)
                chosen = menu.itemAt(i);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->isChecked(), ticked);
        chosen->choose();
    };
    const auto format = [&]() -> zel_PropertyFormat* {
        ow_accessData* system = db->accessData(db->systemDbName());
        return system != nullptr && system->globalElements != nullptr
                   ? system->globalElements->format(zel_String("P_noAutoArchive_VCS-DB"))
                   : nullptr;
    };
    ASSERT_EQ(format(), nullptr);

    choose(false);
    EXPECT_EQ(std::string(database->getPropertyValue(L"P_noAutoArchive").asChar()), "1");
    zel_PropertyFormat* made = format();
    ASSERT_NE(made, nullptr) << "the mark's display format in the system database";
    EXPECT_EQ(std::string(made->sheets().asChar()), "PGR_GENERAL");

    choose(true);
    EXPECT_EQ(std::string(database->getPropertyValue(L"P_noAutoArchive").asChar()), "0");
    EXPECT_EQ(format(), made) << "one format, made once";

    // The mark's definition takes only its two choices.
    database->setPropertyValue(vc_String(L"P_noAutoArchive"), L"2");
    EXPECT_EQ(std::string(database->getPropertyValue(L"P_noAutoArchive").asChar()), "0");
    zel_OwnedProperty mark{database, zel_UcString(L"P_noAutoArchive")};
    ASSERT_TRUE(mark);
    ASSERT_NE(mark->definition(), nullptr);
    EXPECT_EQ(std::string(mark->definition()->step().asChar()), "0%:1%");
    EXPECT_EQ(std::string(mark->definition()->accessTypeName().asChar()), "EDITABLE");
}

TEST_F(ArchiveTest, ARestoreBringsTheDatabaseBackAndTakesItsRequestOut)
{
    makeArchive("old.prj", "plant.prj");
    writeRequests("plant.prj@srv1\nother.prj@srv1\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(hostEntry);
    VMenuItem item;
    // The import asks the name (proposed: the part before ".prj"); the
    // second request has no archive.
    core().script().answerText(1, L"plant").answer(1).answer(1);
    info.restoreFromArchive(item);

    EXPECT_TRUE(exists("plant.prj"));
    const std::vector<std::string> below = namesBelow(hostEntry);
    EXPECT_NE(std::find(below.begin(), below.end(), local("plant.prj")), below.end());
    EXPECT_EQ(dbtest::readBytes(requestFile()), "other.prj@srv1\n") << "only the restored request goes";
    ASSERT_FALSE(core().questions().empty());
    EXPECT_EQ(core().questions().front().question.initialText, L"plant");
    const std::vector<std::wstring> shown = boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), L"ERR_FAILED_TO_UNZIP_DB_FILE") << "the request without archive";
    EXPECT_TRUE(namesBelow(binGroup).empty());
}

TEST_F(ArchiveTest, RequestsOthersCouldHavePlantedAreNotRead)
{
    makeArchive("old.prj", "plant.prj");
    zel_DbNetworkInfo info;
    info.setPopupEntry(hostEntry);
    VMenuItem item;

    // Refused, and the user is told which file and why: the entry was
    // offered for it and would otherwise do nothing.
    const auto expectRefusal = [&](const wchar_t* reasonKey, const char* what) {
        ASSERT_FALSE(core().messageBoxes().empty()) << what << ": no box";
        EXPECT_EQ(core().messageBoxes().back().text, reasonKey) << what;
        EXPECT_EQ(core().messageBoxes().back().caption, L"ERR_ARCHIV_RESTORE_FAILED") << what;
        EXPECT_TRUE(core().questions().empty()) << what;
        EXPECT_FALSE(exists("plant.prj")) << what;
        EXPECT_EQ(dbtest::readBytes(requestFile()), "plant.prj@srv1\n") << what << ": the request is kept";
    };
    for (const mode_t mode : {mode_t(0666), mode_t(0620), mode_t(0602)}) {
        writeRequests("plant.prj@srv1\n", mode);
        core().script().answer(1);
        info.restoreFromArchive(item);
        expectRefusal(L"ERR_RESTORE_REQUEST_WRITABLE_BY_OTHERS", "a request file others may write");
    }

    ::unlink(requestFile().c_str());
    dbtest::writeBytes(dir.file("elsewhere.txt"), "plant.prj@srv1\n");
    ::symlink(dir.file("elsewhere.txt").c_str(), requestFile().c_str());
    core().script().answer(1);
    info.restoreFromArchive(item);
    expectRefusal(L"ERR_RESTORE_REQUEST_NOT_A_FILE", "a request file that is a link");

    // No request file at all is no request: nothing to tell.
    ::unlink(requestFile().c_str());
    const std::size_t before = core().messageBoxes().size();
    info.restoreFromArchive(item);
    EXPECT_EQ(core().messageBoxes().size(), before) << "no request file";

    // A request that would lead out of the archive folder.
    ::unlink(requestFile().c_str());
    writeRequests("../plant.prj@srv1\n");
    core().script().answer(1);
    info.restoreFromArchive(item);
    EXPECT_EQ(boxes().back(), L"ERR_WRONG_REVISION");
    EXPECT_FALSE(exists("plant.prj"));

    // A user without the restore right.
    writeRequests("plant.prj@srv1\n");
    asUser({"CREATEDATABASE"});
    const std::size_t shown = core().messageBoxes().size();
    info.restoreFromArchive(item);
    EXPECT_EQ(core().messageBoxes().size(), shown);
    EXPECT_FALSE(exists("plant.prj"));
}

TEST_F(ArchiveTest, ACancelledImportKeepsTheRequestAndReportsTheFailure)
{
    makeArchive("old.prj", "plant.prj");
    writeRequests("plant.prj@srv1\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(hostEntry);
    VMenuItem item;
    core().script().answerText(0, L"").answer(1);
    info.restoreFromArchive(item);
    EXPECT_EQ(dbtest::readBytes(requestFile()), "plant.prj@srv1\n");
    EXPECT_EQ(boxes().back(), L"ERR_DURING_DBIMPORT_ON_ARCHIV");
    EXPECT_NE(errorFile().find("ERR_DURING_DBIMPORT_ON_ARCHIV  ( idbnet / "), std::string::npos) << errorFile();
    // The extracted dump does not stay in the temporary folder.
    EXPECT_NE(::access((dir.file("tmp") + "/plant.prj").c_str(), F_OK), 0);
}

// The customer's restore: one request in "reak.txt" with its version, the
// archive in the folder of that version, whose "version.txt" must match;
// after the restore the request file goes and the post-processing runs.
TEST_F(ArchiveTest, ACustomerRestoreTakesTheArchiveOfTheRequestedVersion)
{
    setSettings("[QBR_ARCHIVE]\nArchivFolder=Archive\nRecycleBinFolder=Bin\n[ARCHIVIERUNG]\nBatchAskForProject=1\n"
                "ArchivFolder=Archive\nRecycleBinFolder=Bin\nPath=" +
                archivePath + "\n");
    makeArchive("old.prj", "plant.prj");
    // The archive of version 3 lies in "<archive>/plant.prj_3".
    const std::string versioned = archivePath + "/plant.prj_3";
    ASSERT_EQ(::rename((archivePath + "/plant.prj").c_str(), versioned.c_str()), 0);
    const std::string request = dir.file("tmp") + "/reak.txt";
    zel_DbNetworkInfo info;
    info.setPopupEntry(hostEntry);
    VMenuItem item;

    struct Case {
        const char* name;
        std::string version;  // in "version.txt"
        bool restored;
    };
    for (const Case& c : {Case{"another version", "2", false}, Case{"the same version", "03", true}}) {
        SCOPED_TRACE(c.name);
        dbtest::writeBytes(versioned + "/version.txt", c.version + "\n");
        // Request, version, no revision reset, no creator reset, (unused), clear the order data.
        dbtest::writeBytes(request, "plant.prj@srv1\n3\n0\n0\n\n1\n");
        ::chmod(request.c_str(), 0600);
        const std::size_t shownBefore = core().messageBoxes().size();
        if (c.restored)
            // The import asks the name; the update question is declined.
            core().script().answerText(1, L"plant").answer(2);
        else
            core().script().answer(1);  // the box that says why not
        info.restoreYokArchive(item);
        EXPECT_TRUE(core().script().empty());
        EXPECT_EQ(exists("plant.prj"), c.restored);
        // A restore takes its request out; a refused one leaves it for the next try.
        EXPECT_EQ(::access(request.c_str(), F_OK) == 0, !c.restored);
        const std::vector<std::wstring> shown = boxes();
        if (c.restored) {
            EXPECT_EQ(shown.size(), shownBefore) << "no failure, of the restore or its post-processing";
        } else {
            ASSERT_EQ(shown.size(), shownBefore + 1);
            EXPECT_EQ(shown.back(), L"ERR_WRONG_REVISION");
        }
    }
}

}  // namespace network_archive_test_cpp
