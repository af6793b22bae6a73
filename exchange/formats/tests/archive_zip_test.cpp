// ZIP archives: writing a file and a folder, extracting with and without the
// entries' folders, and the archives that extraction refuses.

#include "owu_Zip.h"

#include "win_test_support.h"

#include "vc_String.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace archive_zip_test {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;

struct Entry {
    std::string name;
    std::string bytes;
    bool link = false;
};

// An archive written by libzip itself, with names as given (also hostile ones).
void writeArchive(const std::string& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        if (entry.link)
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    if (entries.empty()) {
        // libzip writes no file for an archive without entries: the bare end record.
        zip_discard(archive);
        writeBytes(path, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
        return;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::vector<std::string> entryNames(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
    return names;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const win::FindData& entry : win::FindFiles(TempDir::widen(folder) + L"/*"))
        names.push_back(vc_String(entry.name).copyAsUTF8());
    return names;
}

std::string text(const vc_String& value)
{
    return value.copyAsUTF8();
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("out").c_str(), 0755);
        zip.setExtractFolder(vc_String(TempDir::widen(dir.file("out"))));
    }
    vc_String path(const std::string& name) const { return vc_String(TempDir::widen(dir.file(name))); }

    TempDir dir;
    CZip zip;
};

TEST(ZipExtractFolder, ASeparatorIsAppendedOnlyWhenMissing)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Tmp", L"C:\\Tmp\\"}, {L"C:/Tmp/", L"C:/Tmp/"}, {L"C:\\Tmp\\", L"C:\\Tmp\\"}, {L"", L"\\"}};
    for (const auto& [given, expected] : cases) {
        CZip zip;
        zip.setExtractFolder(vc_String(given));
        EXPECT_EQ(zip.extractFolder().wstr(), std::wstring(expected)) << vc_String(given).copyAsUTF8();
    }
}

TEST_F(ZipTest, WithoutFolderNamesAnEntryLandsDirectlyInTheExtractionFolder)
{
    writeArchive(dir.file("a.zip"), {{"db/", ""}, {"db/P1.prj", "database"}, {"db/sub/notes.txt", "notes"}});
    ASSERT_TRUE(zip.unzip(path("a.zip"), false));
    EXPECT_EQ(readBytes(dir.file("out/P1.prj")), "database");
    EXPECT_EQ(readBytes(dir.file("out/notes.txt")), "notes");
    EXPECT_EQ(filesIn(dir.file("out")), (std::vector<std::string>{"notes.txt", "P1.prj"}));
    vc_String first;
    zip.firstExtractedFile(first);
    std::string expected = dir.file("out") + "\\P1.prj";
    for (char& c : expected)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(text(first), expected);
    std::vector<vc_String> all;
    EXPECT_EQ(zip.extractedFiles(all), 2u);
}

TEST_F(ZipTest, WithFolderNamesTheTreeIsRebuiltAndExistingFilesReplaced)
{
    ::mkdir(dir.file("out/db").c_str(), 0755);
    writeBytes(dir.file("out/db/P1.prj"), "old");
    writeArchive(dir.file("a.zip"), {{"db/P1.prj", "new"}, {"db/sub/deep/x.txt", "x"}});
    ASSERT_TRUE(zip.unzip(path("a.zip"), true));
    EXPECT_EQ(readBytes(dir.file("out/db/P1.prj")), "new");
    EXPECT_EQ(readBytes(dir.file("out/db/sub/deep/x.txt")), "x");
    // No working file of the extraction is left beside its target.
    EXPECT_EQ(filesIn(dir.file("out/db")), (std::vector<std::string>{"P1.prj", "sub"}));
}

TEST_F(ZipTest, ArchivesThatWouldWriteOutsideTheFolderAreRefusedWhole)
{
    const std::vector<std::vector<Entry>> archives = {
        {{"good.txt", "g"}, {"../escaped.txt", "x"}},
        {{"good.txt", "g"}, {"db/../../escaped.txt", "x"}},
        {{"good.txt", "g"}, {dir.file("escaped.txt"), "x"}},
        {{"good.txt", "g"}, {"..\\escaped.txt", "x"}},
        {{"good.txt", "g"}, {"link", dir.file("escaped.txt"), true}},
    };
    for (bool keep : {true, false}) {
        for (const auto& entries : archives) {
            writeArchive(dir.file("bad.zip"), entries);
            EXPECT_FALSE(zip.unzip(path("bad.zip"), keep)) << entries.back().name;
            EXPECT_TRUE(filesIn(dir.file("out")).empty()) << entries.back().name;
            EXPECT_NE(::access(dir.file("escaped.txt").c_str(), F_OK), 0) << entries.back().name;
        }
    }
}

TEST_F(ZipTest, AFileIsNotWrittenThroughALinkStandingAtItsPlace)
{
    writeBytes(dir.file("victim.txt"), "keep");
    ASSERT_EQ(::symlink(dir.file("victim.txt").c_str(), dir.file("out/P1.prj").c_str()), 0);
    writeArchive(dir.file("a.zip"), {{"P1.prj", "overwritten"}});
    EXPECT_FALSE(zip.unzip(path("a.zip"), false));
    EXPECT_EQ(readBytes(dir.file("victim.txt")), "keep");
    // A linked folder that leads out of the extraction folder is refused too.
    ::mkdir(dir.file("elsewhere").c_str(), 0755);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("out/db").c_str()), 0);
    writeArchive(dir.file("b.zip"), {{"db/x.txt", "x"}});
    EXPECT_FALSE(zip.unzip(path("b.zip"), true));
    EXPECT_TRUE(filesIn(dir.file("elsewhere")).empty());
}

TEST_F(ZipTest, AFailedExtractionKeepsThePreviousResults)
{
    writeArchive(dir.file("a.zip"), {{"P1.prj", "database"}});
    ASSERT_TRUE(zip.unzip(path("a.zip"), false));
    writeBytes(dir.file("damaged.zip"), "PK\x03\x04 this is no archive");
    writeArchive(dir.file("empty.zip"), {});
    EXPECT_FALSE(zip.unzip(path("missing.zip"), false));
    EXPECT_FALSE(zip.unzip(path("damaged.zip"), false));
    vc_String first;
    zip.firstExtractedFile(first);
    EXPECT_NE(text(first).find("P1.prj"), std::string::npos);
    // An archive without entries is no success, and it has nothing to report.
    EXPECT_FALSE(zip.unzip(path("empty.zip"), false));
    zip.firstExtractedFile(first);
    EXPECT_TRUE(first.isEmpty());
}

TEST_F(ZipTest, AFileIsWrittenIntoANewUniqueArchiveBesideIt)
{
    ::mkdir(dir.file("src").c_str(), 0755);
    writeBytes(dir.file("src/data.txt"), "payload");
    ASSERT_TRUE(zip.zipFile(path("src/data.txt")));
    vc_String created;
    zip.createdArchivePath(created);
    const std::string archive = text(created);
    EXPECT_EQ(archive.rfind(dir.file("src/QBRZ"), 0), 0u) << archive;
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"data.txt"}));
    ASSERT_TRUE(zip.unzip(created, false));
    EXPECT_EQ(readBytes(dir.file("out/data.txt")), "payload");
}

TEST_F(ZipTest, AMissingFileGivesNoArchiveAndLeavesNoTemporaryFile)
{
    ::mkdir(dir.file("src").c_str(), 0755);
    EXPECT_FALSE(zip.zipFile(path("src/missing.txt")));
    vc_String created;
    zip.createdArchivePath(created);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(filesIn(dir.file("src")).empty());
    // With the archive path set, an old archive there is replaced only by a written one.
    zip.setArchivePath(path("named.zip"));
    writeBytes(dir.file("src/one.txt"), "1");
    ASSERT_TRUE(zip.zipFile(path("src/one.txt")));
    zip.createdArchivePath(created);
    EXPECT_EQ(text(created), dir.file("named.zip"));
    EXPECT_EQ(entryNames(dir.file("named.zip")), (std::vector<std::string>{"one.txt"}));
}

TEST_F(ZipTest, AFolderIsWrittenWithItsOwnNameInFrontOfTheEntries)
{
    ::mkdir(dir.file("Data").c_str(), 0755);
    ::mkdir(dir.file("Data/Proj").c_str(), 0755);
    ::mkdir(dir.file("Data/Proj/sub").c_str(), 0755);
    writeBytes(dir.file("Data/Proj/a.txt"), "a");
    writeBytes(dir.file("Data/Proj/.hidden"), "h");
    writeBytes(dir.file("Data/Proj/b.dat"), "b");
    writeBytes(dir.file("Data/Proj/sub/c.txt"), "c");
    writeBytes(dir.file("secret.txt"), "s");
    ASSERT_EQ(::symlink(dir.file("secret.txt").c_str(), dir.file("Data/Proj/link.txt").c_str()), 0);
    zip.setArchivePath(path("proj.zip"));

    ASSERT_TRUE(zip.zipFolder(path("Data/Proj/"), vc_String(), true));
    EXPECT_EQ(entryNames(dir.file("proj.zip")),
              (std::vector<std::string>{"Proj/", "Proj/.hidden", "Proj/a.txt", "Proj/b.dat", "Proj/sub/", "Proj/sub/c.txt"}));

    ASSERT_TRUE(zip.zipFolder(path("Data/Proj"), vc_String(L"*.txt"), false));
    EXPECT_EQ(entryNames(dir.file("proj.zip")), (std::vector<std::string>{"Proj/", "Proj/a.txt"}));

    // The archive is a plain ZIP file that other programs read.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is missing: the listing by python's zipfile module is not checked";
    }
    const std::string listing = dir.file("listing.txt");
    const std::string command = "python3 -m zipfile -l '" + dir.file("proj.zip") + "' > '" + listing + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readBytes(listing);
    EXPECT_NE(readBytes(listing).find("Proj/a.txt"), std::string::npos) << readBytes(listing);
}

TEST_F(ZipTest, AFolderWithoutMatchesOrWithoutArchivePathWritesNothing)
{
    ::mkdir(dir.file("Proj").c_str(), 0755);
    writeBytes(dir.file("Proj/a.txt"), "a");
    EXPECT_FALSE(zip.zipFolder(path("Proj"), vc_String(), true));
    zip.setArchivePath(path("proj.zip"));
    EXPECT_FALSE(zip.zipFolder(path("Missing"), vc_String(), true));
    EXPECT_FALSE(zip.zipFolder(path("Proj"), vc_String(L"*.dat"), true));
    EXPECT_NE(::access(dir.file("proj.zip").c_str(), F_OK), 0);
}

}  // namespace archive_zip_test
