// ZIP archives: writing a file and a folder, extracting with and without the
// entries' folders, and the archives that extraction refuses.

#include "owu_Zip.h"

#include "win_test_support.h"

#include "vc_Environment.h"
#include "vc_String.h"
#include "win_file.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <linux/capability.h>
#include <map>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace archive_zip_test {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

struct Entry {
    std::string name;
    std::string bytes;
    bool link = false;
    bool stored = false;  // without compression, so that its bytes stand in the archive as they are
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
        if (entry.stored)
            zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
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

// Bytes as a failure may show them: long ones by their size and a hash.
std::string shortly(const std::string& bytes)
{
    if (bytes.size() <= 40)
        return bytes;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

// Every file and folder below the folder (hidden ones too, links as links)
// with the bytes of the files: what an extraction may or may not change.
std::map<std::string, std::string> treeOf(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string relative = std::filesystem::relative(it->path(), folder).string();
        if (it->is_symlink())
            tree[relative] = "link to " + std::filesystem::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = shortly(readBytes(it->path().string()));
    }
    return tree;
}

// Sets the four bytes at offset to the number, least significant first, as ZIP headers hold it.
void setLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The archive with the size an entry declares changed in its local and its
// central header alike, so that the archive stays consistent but the data
// run on past the declared end.
void declareSize(const std::string& path, const std::string& name, std::uint32_t size)
{
    std::string bytes = readBytes(path);
    const auto headerNamed = [&](const std::string& signature, std::size_t nameLengthAt, std::size_t nameAt) {
        for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
            const std::size_t length = static_cast<unsigned char>(bytes[at + nameLengthAt]) |
                                       static_cast<unsigned char>(bytes[at + nameLengthAt + 1]) << 8;
            if (bytes.compare(at + nameAt, length, name) == 0 && length == name.size())
                return at;
        }
        return std::string::npos;
    };
    const std::size_t local = headerNamed(std::string("PK\x03\x04", 4), 26, 30);
    const std::size_t central = headerNamed(std::string("PK\x01\x02", 4), 28, 46);
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    setLittleEndian(bytes, local + 22, size);
    setLittleEndian(bytes, central + 24, size);
    writeBytes(path, bytes);
}

// Changes one byte of a stored entry's data, found by its text.
void damage(const std::string& path, const std::string& data)
{
    std::string bytes = readBytes(path);
    const std::size_t at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x55;
    writeBytes(path, bytes);
}

// A process id that no process has: a child that has ended and been waited for.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs the work in a child process and gives its exit status; a child that
// has not ended within 20 seconds is killed, so that a fault fails the test
// instead of hanging it.
int inChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(work());
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

// Takes away the process's power to write where the permission bits forbid
// it (an administrator's CAP_DAC_OVERRIDE and CAP_FOWNER); nothing changes
// for a process that has none.
void obeyPermissions()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[0].effective &= ~(1u << capability);
    ::syscall(SYS_capset, &header, data);
}

// Reads the environment again when the test's INI file is no longer named.
struct ReloadAtEnd {
    ~ReloadAtEnd() { vc_Environment::reload(); }
};

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("out").c_str(), 0755);
        zip.setExtractFolder(vc_String(TempDir::widen(dir.file("out"))));
        limits("");
    }
    vc_String path(const std::string& name) const { return vc_String(TempDir::widen(dir.file(name))); }
    // The entries of the extraction limits' section in the test's INI file.
    void limits(const std::string& lines)
    {
        writeBytes(dir.file("voskare.ini"), "[QBR_ARCHIVE]\n" + lines);
        vc_Environment::reload();
    }

    TempDir dir;
    ReloadAtEnd reload;
    ScopedEnv ini{"VOSKARE_INI", dir.file("voskare.ini")};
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

TEST_F(ZipTest, ARefusedArchiveChangesNothingInTheExtractionFolder)
{
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool keepFolderNames;
        std::string settings;
        const char* key;
        const char* entry;  // the entry the refusal names
        void (*spoil)(const std::string& archive);
    };
    const std::string zeros(3 << 20, '\0');
    const Case cases[] = {
        {"a bomb over the size limit",
         {{"P1.prj", "new"}, {"bomb.bin", zeros}},
         false,
         "UnzipMaxSizeMB=2\nUnzipMaxRatio=100000\n",
         "ERR_ZIP_TOO_LARGE",
         "bomb.bin",
         nullptr},
        {"files together over the size limit",
         {{"P1.prj", "new"}, {"x1", zeros.substr(0, 700000)}, {"x2", zeros.substr(0, 700000)}},
         true,
         "UnzipMaxSizeMB=1\nUnzipMaxRatio=100000\n",
         "ERR_ZIP_TOO_LARGE",
         "x2",
         nullptr},
        {"a bomb over the ratio",
         {{"P1.prj", "new"}, {"bomb.bin", zeros}},
         true,
         "UnzipMaxRatio=50\n",
         "ERR_ZIP_RATIO",
         "bomb.bin",
         nullptr},
        {"a damaged later entry",
         {{"P1.prj", "new"}, {"later.txt", "LATER-DATA", false, true}},
         false,
         "",
         "ERR_ZIP_DAMAGED",
         "later.txt",
         [](const std::string& archive) { damage(archive, "LATER-DATA"); }},
        {"data past the declared size",
         {{"P1.prj", "new"}, {"grow.bin", std::string(100000, 'x')}},
         false,
         "",
         "ERR_ZIP_DAMAGED",
         "grow.bin",
         [](const std::string& archive) { declareSize(archive, "grow.bin", 10); }},
        {"one flat name from two folders",
         {{"a/db.odb", "first"}, {"b/db.odb", "second"}},
         false,
         "",
         "ERR_ZIP_DUPLICATE_NAME",
         "b/db.odb",
         nullptr},
        {"one name but for letter case",
         {{"db/P1.prj", "first"}, {"DB/p1.PRJ", "second"}},
         true,
         "",
         "ERR_ZIP_DUPLICATE_NAME",
         "DB/p1.PRJ",
         nullptr},
        {"one path written two ways",
         {{"db/x.txt", "first"}, {"db/./x.txt", "second"}},
         true,
         "",
         "ERR_ZIP_DUPLICATE_NAME",
         "db/./x.txt",
         nullptr},
        {"a file where a folder must be",
         {{"db", "file"}, {"db/x.txt", "x"}},
         true,
         "",
         "ERR_ZIP_DUPLICATE_NAME",
         "db",
         nullptr},
        {"a file without a name",
         {{"P1.prj", "new"}, {"db/.", "x"}},
         false,
         "",
         "ERR_ZIP_REFUSED_NAME",
         "db/.",
         nullptr},
        {"a later file where a folder stands",
         {{"P1.prj", "new"}, {"sub", "x"}},
         false,
         "",
         "ERR_ZIP_TARGET",
         "sub",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.file("out"));
        ::mkdir(dir.file("out").c_str(), 0755);
        ::mkdir(dir.file("out/sub").c_str(), 0755);
        writeBytes(dir.file("out/P1.prj"), "old");
        writeBytes(dir.file("out/db.odb"), "old dump");
        limits(c.settings);
        writeArchive(dir.file("bad.zip"), c.entries);
        if (c.spoil != nullptr)
            c.spoil(dir.file("bad.zip"));
        const auto before = treeOf(dir.file("out"));
        EXPECT_FALSE(zip.unzip(path("bad.zip"), c.keepFolderNames));
        EXPECT_EQ(treeOf(dir.file("out")), before);
        EXPECT_EQ(text(zip.errorKey()), c.key);
        EXPECT_EQ(text(zip.errorEntry()), c.entry);
    }
}

TEST_F(ZipTest, TheLimitsLetOrdinaryArchivesThrough)
{
    writeBytes(dir.file("out/P1.prj"), "old");
    // Small files pass whatever their ratio; the size limit holds the sum exactly.
    limits("UnzipMaxSizeMB=1\nUnzipMaxRatio=2\n");
    const std::string half(512 << 10, '\0');
    writeArchive(dir.file("a.zip"), {{"db/P1.prj", half}, {"db/empty.txt", ""}, {"db/rest.bin", half}});
    ASSERT_TRUE(zip.unzip(path("a.zip"), false)) << text(zip.errorKey());
    EXPECT_EQ(readBytes(dir.file("out/P1.prj")), half);
    EXPECT_EQ(readBytes(dir.file("out/empty.txt")), "");
    EXPECT_TRUE(zip.errorKey().isEmpty());
    // Settings that are no positive number leave the defaults.
    limits("UnzipMaxSizeMB=0\nUnzipMaxRatio=many\n");
    writeArchive(dir.file("b.zip"), {{"big.bin", std::string(3 << 20, 'a')}});
    EXPECT_FALSE(zip.unzip(path("b.zip"), false));
    EXPECT_EQ(text(zip.errorKey()), "ERR_ZIP_RATIO");
    limits("UnzipMaxSizeMB=-1\nUnzipMaxRatio=99999999999999999999999\n");
    ASSERT_TRUE(zip.unzip(path("b.zip"), false)) << text(zip.errorKey());
    // Only the files of the extraction stand in the folder.
    EXPECT_EQ(filesIn(dir.file("out")), (std::vector<std::string>{"big.bin", "empty.txt", "P1.prj", "rest.bin"}));
}

TEST_F(ZipTest, NoMoreBytesAreWrittenThanAnEntryDeclares)
{
    // 8 MB of data behind a header that declares 1000 bytes.
    writeArchive(dir.file("a.zip"), {{"grow.bin", std::string(8 << 20, '\0')}});
    declareSize(dir.file("a.zip"), "grow.bin", 1000);
    // The child may write 1 MB per file; a longer write ends it by SIGXFSZ.
    const int status = inChild([this] {
        const rlimit most{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &most);
        CZip extraction;
        extraction.setExtractFolder(path("out"));
        if (extraction.unzip(path("a.zip"), false))
            return 1;
        return extraction.errorKey().wstr() == L"ERR_ZIP_DAMAGED" ? 0 : 2;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << ": written past the declared size";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as extracted, 2: another refusal";
    EXPECT_TRUE(treeOf(dir.file("out")).empty());
}

TEST_F(ZipTest, AMoveThatFailsPutsBackWhatWasMovedBefore)
{
    // Every entry passes the checks; the last one cannot be moved into its
    // folder, which nobody may write into.
    writeBytes(dir.file("out/P1.prj"), "old");
    ::mkdir(dir.file("out/locked").c_str(), 0555);
    writeArchive(dir.file("a.zip"), {{"P1.prj", "new"}, {"new/deep/x.txt", "x"}, {"locked/y.txt", "y"}});
    const auto before = treeOf(dir.file("out"));
    const int status = inChild([this] {
        obeyPermissions();
        CZip extraction;
        extraction.setExtractFolder(path("out"));
        if (extraction.unzip(path("a.zip"), true))
            return 1;
        return extraction.errorKey().wstr() == L"ERR_ZIP_TARGET" && extraction.errorEntry().wstr() == L"locked/y.txt"
                   ? 0
                   : 2;
    });
    ::chmod(dir.file("out/locked").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as extracted, 2: another refusal";
    EXPECT_EQ(treeOf(dir.file("out")), before);
}

TEST_F(ZipTest, PrivateFoldersOfEndedRunsAreRemovedAndNoOthers)
{
    const std::string dead = std::to_string(endedProcess());
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> stale = {".unzip-" + dead + "-aB3dE9"};
    const std::vector<std::string> kept = {
        ".unzip-" + own + "-aB3dE9",  // a run of this process
        ".unzip-1-aB3dE9",            // a process that runs
        ".unzip-" + dead + "-aB3dE",  // not the name pattern
        ".unzip-" + dead + "-aB3d.9",
        ".unzip-0" + dead + "-aB3dE9",
        "unzip-" + dead + "-aB3dE9",
    };
    for (const std::string& name : stale) {
        ::mkdir(dir.file("out/" + name).c_str(), 0700);
        writeBytes(dir.file("out/" + name + "/n0"), "half written");
    }
    for (const std::string& name : kept)
        ::mkdir(dir.file("out/" + name).c_str(), 0700);
    writeBytes(dir.file("out/.unzip-" + dead + "-fILE00"), "a file of the pattern");
    ::mkdir(dir.file("elsewhere").c_str(), 0755);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("out/.unzip-" + dead + "-LiNK00").c_str()), 0);

    writeArchive(dir.file("a.zip"), {{"P1.prj", "new"}});
    ASSERT_TRUE(zip.unzip(path("a.zip"), false));
    std::vector<std::string> expected = kept;
    expected.push_back(".unzip-" + dead + "-fILE00");
    expected.push_back(".unzip-" + dead + "-LiNK00");
    expected.push_back("P1.prj");
    std::vector<std::string> found = filesIn(dir.file("out"));
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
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
    EXPECT_EQ(
        entryNames(dir.file("proj.zip")),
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
