// The archiving settings, the request files of both forms, the archive
// folders they lead to, the extraction of the database file and the check
// whether a restored project needs the current model.

#include "owu_QbrArchiv.h"
#include "owu_Zip.h"

#include "db_test_support.h"

#include "vc_Environment.h"
#include "win_file.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <utime.h>
#include <vector>

namespace archive_request_test {

using namespace dbtest;
using wintest::TempDir;

std::string text(const vc_String& value)
{
    return value.copyAsUTF8();
}

std::vector<std::string> texts(const std::vector<vc_String>& values)
{
    std::vector<std::string> out;
    for (const vc_String& value : values)
        out.push_back(text(value));
    return out;
}

void writeZip(const std::string& path, const std::string& entry, const std::string& bytes)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

// An archive of several entries, in the order given.
void writeZipEntries(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void setTime(const std::string& path, int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&when);
    const utimbuf times{stamp, stamp};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

class ArchiveRequestTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ::mkdir(dir.file("tmp").c_str(), 0700);
        ::mkdir(dir.file("arch").c_str(), 0755);
        configure("");
    }
    // The settings sections after the temporary folder of the test.
    void configure(const std::string& sections) { rewriteIni("TEMP_PATH=" + dir.file("tmp") + "\n" + sections); }
    std::string temp(const std::string& name) const { return dir.file("tmp/" + name); }
    std::string arch(const std::string& name) const { return dir.file("arch/" + name); }
    std::string archivePath() const { return dir.file("arch"); }
};

TEST_F(ArchiveRequestTest, TheStandardSettingsAndTheirDefaults)
{
    owu_QbrArchiv plain;
    EXPECT_EQ(text(plain.archiveFolderName()), "Zum Archivieren");
    EXPECT_FALSE(plain.hasArchivePath());
    EXPECT_TRUE(plain.recycleBinFolderName().isEmpty());

    configure("[QBR_ARCHIVE]\nArchivFolder=Archiv 2\nRecycleBinFolder=Papierkorb\nArchivPath=D:\\Arch\n");
    owu_QbrArchiv set;
    EXPECT_EQ(text(set.archiveFolderName()), "Archiv 2");
    EXPECT_EQ(text(set.recycleBinFolderName()), "Papierkorb");
    EXPECT_TRUE(set.hasArchivePath());
}

TEST_F(ArchiveRequestTest, RequestLinesAreTrimmedAndEmptyLinesSkipped)
{
    owu_QbrArchiv archive;
    std::vector<vc_String> names;
    EXPECT_FALSE(owu_QbrArchiv::hasRestoreRequests());
    EXPECT_FALSE(archive.readRestoreRequests(names));

    wintest::writeBytes(temp("RestoreFromArchiv.txt"), "\r\n\n");
    EXPECT_FALSE(owu_QbrArchiv::hasRestoreRequests());

    wintest::writeBytes(temp("RestoreFromArchiv.txt"), "\n  \n X \r\nP1.prj@srv1");
    EXPECT_TRUE(owu_QbrArchiv::hasRestoreRequests());
    ASSERT_TRUE(archive.readRestoreRequests(names));
    EXPECT_EQ(texts(names), (std::vector<std::string>{"", "X", "P1.prj@srv1"}));
}

TEST_F(ArchiveRequestTest, ARestoredRequestLeavesTheOtherLinesAsTheyWere)
{
    owu_QbrArchiv archive;
    // Nothing is removed before the requests have been read.
    wintest::writeBytes(temp("RestoreFromArchiv.txt"), "A.prj\r\n B.prj \nC.prj\nB.prj");
    archive.removeRestoreRequest(vc_String(L"A.prj"));
    EXPECT_EQ(wintest::readBytes(temp("RestoreFromArchiv.txt")), "A.prj\r\n B.prj \nC.prj\nB.prj");

    std::vector<vc_String> names;
    ASSERT_TRUE(archive.readRestoreRequests(names));
    // Every line of the name goes, also the last one without a line end.
    archive.removeRestoreRequest(vc_String(L"B.prj"));
    EXPECT_EQ(wintest::readBytes(temp("RestoreFromArchiv.txt")), "A.prj\r\nC.prj\n");
    archive.removeRestoreRequest(vc_String(L"Z.prj"));
    EXPECT_EQ(wintest::readBytes(temp("RestoreFromArchiv.txt")), "A.prj\r\nC.prj\n");
}

TEST_F(ArchiveRequestTest, TheRequestNameLeadsToTheArchiveFolderAndItsFiles)
{
    struct Case {
        const char* yokEnv;
        const wchar_t* request;
        std::string folder;
        std::string zip;
    };
    const Case cases[] = {
        {"0", L"P1.prj@srv1", "D:\\Arch\\P1.prj", "D:\\Arch\\P1.prj\\P1.prj.zip"},
        {"1", L"ab.prj_cd", "D:\\Arch\\ab.prj_cd", "D:\\Arch\\ab.prj_cd\\ab.prj.zip"},
        {"1", L"plain", "D:\\Arch\\plain", "D:\\Arch\\plain\\plain.zip"},
        {"", L"ab.prj_cd@n", "D:\\Arch\\ab.prj_cd", "D:\\Arch\\ab.prj_cd\\ab.prj_cd.zip"},
    };
    for (const Case& c : cases) {
        configure(std::string("[QBR_ARCHIVE]\nArchivPath=D:\\Arch\nYOK_ENV=") + c.yokEnv + "\n");
        owu_QbrArchiv archive;
        ASSERT_TRUE(archive.prepareRestore(vc_String(c.request)));
        EXPECT_EQ(text(archive.archiveFolder()), c.folder);
        vc_String file;
        EXPECT_FALSE(archive.extractDatabaseFile(file));
        EXPECT_EQ(text(archive.zipFilePath()), c.zip);
        EXPECT_TRUE(file.isEmpty());
    }
}

TEST_F(ArchiveRequestTest, ARequestNameThatLeavesTheArchivePathIsRefused)
{
    configure("[QBR_ARCHIVE]\nArchivPath=" + archivePath() + "\n");
    owu_QbrArchiv standard;
    for (const wchar_t* name : {L"", L"..", L".", L"..\\other", L"x/../../etc", L"C:\\abs", L"@srv"})
        EXPECT_FALSE(standard.prepareRestore(vc_String(name))) << vc_String(name).copyAsUTF8();
    configure("[ARCHIVIERUNG]\nPath=" + archivePath() + "\n");
    wintest::writeBytes(temp("reak.txt"), "..\\..\\x\n");
    owu_YokArchiv customer;
    ASSERT_TRUE(customer.readRestoreRequest());
    EXPECT_FALSE(customer.prepareRestore());
}

TEST_F(ArchiveRequestTest, TheDatabaseFileComesOutOfTheArchiveIntoTheTemporaryFolder)
{
    configure("[QBR_ARCHIVE]\nArchivPath=" + archivePath() + "\n");
    ::mkdir(arch("P1.prj").c_str(), 0755);
    writeZip(arch("P1.prj/P1.prj.zip"), "export/P1.prj.xml", "<database/>");
    owu_QbrArchiv archive;
    ASSERT_TRUE(archive.prepareRestore(vc_String(L"P1.prj@srv1")));
    vc_String file;
    ASSERT_TRUE(archive.extractDatabaseFile(file));
    EXPECT_EQ(wintest::readBytes(temp("P1.prj.xml")), "<database/>");
    EXPECT_NE(text(file).find("P1.prj.xml"), std::string::npos);
}

TEST_F(ArchiveRequestTest, ADatabaseFileThatCannotComeOutWholeLeavesTheTemporaryFolderAsItWas)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string settings;
        const char* reason;
    };
    const std::string zeros(3 << 20, '\0');
    const Case cases[] = {
        // Either could be the database file: neither may silently win.
        {"two database files of one name",
         {{"a/db.odb", "first"}, {"b/db.odb", "second"}},
         "",
         "ERR_ZIP_DUPLICATE_NAME: b/db.odb  ( owu_QbrArchiv / "},
        {"a bomb over the size limit",
         {{"db.odb", "new"}, {"bomb.bin", zeros}},
         "UnzipMaxSizeMB=2\n",
         "ERR_ZIP_TOO_LARGE: bomb.bin  ( owu_QbrArchiv / "},
        {"a bomb over the default ratio",
         {{"db.odb", "new"}, {"bomb.bin", zeros}},
         "",
         "ERR_ZIP_RATIO: bomb.bin  ( owu_QbrArchiv / "},
    };
    ::mkdir(arch("P1.prj").c_str(), 0755);
    wintest::writeBytes(temp("db.odb"), "previous dump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configure("[QBR_ARCHIVE]\nArchivPath=" + archivePath() + "\n" + c.settings);
        writeZipEntries(arch("P1.prj/P1.prj.zip"), c.entries);
        const std::vector<win::FindData> before = win::FindFiles(TempDir::widen(temp("*")));
        owu_QbrArchiv archive;
        ASSERT_TRUE(archive.prepareRestore(vc_String(L"P1.prj@srv1")));
        vc_String file;
        EXPECT_FALSE(archive.extractDatabaseFile(file));
        EXPECT_TRUE(file.isEmpty());
        EXPECT_EQ(wintest::readBytes(temp("db.odb")), "previous dump");
        EXPECT_EQ(win::FindFiles(TempDir::widen(temp("*"))).size(), before.size());
        EXPECT_NE(errorFile().find(c.reason), std::string::npos) << errorFile();
    }

    // The customer's form takes the same road.
    configure("[ARCHIVIERUNG]\nBatchAskForProject=1\nPath=" + archivePath() + "\n");
    writeZipEntries(arch("P1.prj/P1.prj.zip"), cases[0].entries);
    wintest::writeBytes(temp("reak.txt"), "P1.prj\n");
    owu_YokArchiv customer;
    ASSERT_TRUE(customer.readRestoreRequest());
    ASSERT_TRUE(customer.prepareRestore());
    vc_String file;
    EXPECT_FALSE(customer.extractDatabaseFile(file));
    EXPECT_EQ(wintest::readBytes(temp("db.odb")), "previous dump");
    EXPECT_NE(errorFile().find("ERR_ZIP_DUPLICATE_NAME: b/db.odb  ( owu_Yok_Archiv / "), std::string::npos)
        << errorFile();

    // A good archive still replaces the old file.
    writeZipEntries(arch("P1.prj/P1.prj.zip"), {{"export/db.odb", "new dump"}, {"export/notes.txt", "notes"}});
    ASSERT_TRUE(customer.extractDatabaseFile(file));
    EXPECT_EQ(wintest::readBytes(temp("db.odb")), "new dump");
    EXPECT_NE(text(file).find("db.odb"), std::string::npos) << text(file);
}

TEST_F(ArchiveRequestTest, AnArchiveWrittenAfterTheLastModelChangeNeedsNoUpdate)
{
    struct Case {
        const char* lastChange;
        int year, month, day, hour, minute, second;
        bool needsUpdate;
    };
    const Case cases[] = {
        {"31.12.2010", 2011, 1, 1, 0, 0, 1, false},
        {"31.12.2010", 2010, 12, 31, 23, 59, 59, true},
        {"2010", 2011, 6, 1, 0, 0, 0, true},
        {"31.2.2010", 2011, 6, 1, 0, 0, 0, true},
        {"", 2011, 6, 1, 0, 0, 0, true},
    };
    ::mkdir(arch("P1.prj").c_str(), 0755);
    writeZip(arch("P1.prj/P1.prj.zip"), "P1.prj", "db");
    for (const Case& c : cases) {
        configure("[QBR_ARCHIVE]\nArchivPath=" + archivePath() + "\nLastModelChange=" + c.lastChange + "\n");
        setTime(arch("P1.prj/P1.prj.zip"), c.year, c.month, c.day, c.hour, c.minute, c.second);
        owu_QbrArchiv archive;
        // Without a ZIP file there is nothing to tell the age by.
        EXPECT_TRUE(archive.needsProjectUpdate());
        ASSERT_TRUE(archive.prepareRestore(vc_String(L"P1.prj")));
        vc_String file;
        archive.extractDatabaseFile(file);
        EXPECT_EQ(archive.needsProjectUpdate(), c.needsUpdate) << c.lastChange << " " << c.year;
    }
}

TEST_F(ArchiveRequestTest, TheFirstLineAndTheProjectFilesFolderOfAnArchive)
{
    vc_String line;
    EXPECT_FALSE(owu_QbrArchiv::readFirstLine(vc_String(arch("none.txt").c_str()), line));
    wintest::writeBytes(arch("version.txt"), "  03 \r\nrest\n");
    ASSERT_TRUE(owu_QbrArchiv::readFirstLine(vc_String(arch("version.txt").c_str()), line));
    EXPECT_EQ(text(line), "03");

    configure("[QBR_ARCHIVE]\nArchivPath=" + archivePath() + "\n");
    ::mkdir(arch("P1.prj").c_str(), 0755);
    wintest::writeBytes(arch("P1.prj/P1.prj.zip"), "");
    owu_QbrArchiv archive;
    ASSERT_TRUE(archive.prepareRestore(vc_String(L"P1.prj")));
    vc_String folder;
    archive.findProjectFilesFolder(folder);
    EXPECT_TRUE(folder.isEmpty());
    ::mkdir(arch("P1.prj/files").c_str(), 0755);
    archive.findProjectFilesFolder(folder);
    EXPECT_EQ(text(folder), archivePath() + "\\P1.prj\\files");
}

TEST_F(ArchiveRequestTest, TheCustomerSettingsComeFromTheirOwnSection)
{
    configure("[ARCHIVIERUNG]\nBatchAskForProject=yes\nArchivFolder=\nRecycleBinFolder=Bin\nPath=D:\\Arch\n"
              "[QBR_ARCHIVE]\nArchivFolder=Standard\nArchivPath=E:\\Std\n");
    owu_YokArchiv customer;
    EXPECT_TRUE(customer.isRestoreConfigured());
    EXPECT_EQ(text(customer.archiveFolderName()), "Zum Archivieren");
    EXPECT_EQ(text(customer.recycleBinFolderName()), "Bin");

    // With the customer naming the standard section holds and nothing asks for batch requests.
    configure("[ARCHIVIERUNG]\nBatchAskForProject=yes\nPath=D:\\Arch\n"
              "[QBR_ARCHIVE]\nYOK_ENV=1\nArchivFolder=Standard\nArchivPath=E:\\Std\n");
    owu_YokArchiv named;
    EXPECT_FALSE(named.isRestoreConfigured());
    EXPECT_EQ(text(named.archiveFolderName()), "Standard");

    configure("[ARCHIVIERUNG]\nPath=D:\\Arch\n");
    EXPECT_FALSE(owu_YokArchiv().isRestoreConfigured());
}

TEST_F(ArchiveRequestTest, TheCustomerRequestFileCarriesTheVersionAndTheSwitches)
{
    configure("[ARCHIVIERUNG]\nBatchAskForProject=1\nPath=D:\\Arch\n");
    vc_Environment::setUserName(vc_String(L"anna"));
    owu_YokArchiv customer;
    vc_String name;
    EXPECT_FALSE(customer.nextRestoreRequest(name));
    wintest::writeBytes(temp("reak.txt"), "  \n3\n");
    EXPECT_FALSE(customer.readRestoreRequest());

    wintest::writeBytes(temp("reak.txt"), "P1.prj\n3\n 1 \n0\nsomebody\n1\n");
    ASSERT_TRUE(customer.nextRestoreRequest(name));
    EXPECT_EQ(text(name), "P1.prj");
    EXPECT_EQ(text(customer.requestedVersion()), "3");
    EXPECT_TRUE(customer.resetsDocumentRevision());
    EXPECT_FALSE(customer.resetsCreator());
    EXPECT_TRUE(customer.clearsSapData());
    EXPECT_EQ(text(customer.creatorName()), "anna");
    customer.prepareRestore();
    EXPECT_EQ(text(customer.archiveFolder()), "D:\\Arch\\P1.prj_3\\");
    vc_String file;
    customer.extractDatabaseFile(file);
    EXPECT_EQ(text(customer.zipFilePath()), "D:\\Arch\\P1.prj_3\\P1.prj.zip");

    // Missing lines read as empty; version 0 or none adds no suffix.
    for (const char* request : {"P1.prj\n0\n", "P1.prj"}) {
        wintest::writeBytes(temp("reak.txt"), request);
        ASSERT_TRUE(customer.readRestoreRequest());
        EXPECT_FALSE(customer.resetsDocumentRevision());
        customer.prepareRestore();
        EXPECT_EQ(text(customer.archiveFolder()), "D:\\Arch\\P1.prj\\");
    }
    customer.deleteRestoreRequest();
    EXPECT_NE(::access(temp("reak.txt").c_str(), F_OK), 0);
    vc_Environment::setUserName(vc_String());
}

TEST_F(ArchiveRequestTest, TheArchiveVersionMustMatchTheRequestedOne)
{
    configure("[ARCHIVIERUNG]\nBatchAskForProject=1\nPath=" + archivePath() + "\n");
    struct Case {
        const char* versionFile;  // null: no "version.txt"
        const char* requested;
        bool matches;
    };
    const Case cases[] = {
        {"03\n", "3", true}, {nullptr, "", true}, {nullptr, "2", false},  {"B\n", "b", true},
        {"2", "3", false},   {"abc", "0", true},  {" 7 \r\n", "7", true},
    };
    for (const Case& c : cases) {
        const std::string folder = std::string(c.requested).empty() || std::string(c.requested) == "0"
                                       ? arch("P1.prj")
                                       : arch("P1.prj_" + std::string(c.requested));
        const std::string name = std::string(c.requested) == "b" ? arch("P1.prj") : folder;
        ::mkdir(name.c_str(), 0755);
        ::unlink((name + "/version.txt").c_str());
        if (c.versionFile != nullptr)
            wintest::writeBytes(name + "/version.txt", c.versionFile);
        wintest::writeBytes(temp("reak.txt"), std::string("P1.prj\n") + c.requested + "\n");
        owu_YokArchiv customer;
        ASSERT_TRUE(customer.readRestoreRequest());
        EXPECT_EQ(customer.prepareRestore(), c.matches)
            << (c.versionFile ? c.versionFile : "(none)") << " / " << c.requested;
    }
}

}  // namespace archive_request_test
