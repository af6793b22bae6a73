#include "win_profile.h"

#include "win_codepage.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using wintest::readBytes;
using wintest::writeBytes;

// The same file with either line end.
std::string withLineEnds(const std::string& lfText, bool crlf)
{
    if (!crlf)
        return lfText;
    std::string out;
    for (char c : lfText) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const char* const kSample = "; suite settings\n"
                            "top=before any section\n"
                            "[Database]\n"
                            "# the definition database\n"
                            "DEFAULTDB = plant.def@server \n"
                            "Path=\"C:\\Program Files\\voskare\"\n"
                            "List=a;b;c\n"
                            "  ; indented comment\n"
                            "Empty=\n"
                            "Dup=first\n"
                            "Dup=second\n"
                            "\n"
                            "[  Paths  ]\n"
                            "ROOT='/opt/voskare'\n"
                            "this line is malformed\n"
                            "=no key\n"
                            "[Broken\n"
                            "Hidden=not in any section\n"
                            "[database]\n"
                            "Later=from the second block\n";

class ProfileLineEnds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { profile.Parse(withLineEnds(kSample, GetParam())); }
    win::Profile profile;
};

TEST_P(ProfileLineEnds, ReadsSectionsKeysAndTrimmedValues)
{
    EXPECT_EQ(profile.GetString(L"Database", L"DEFAULTDB", L"?"), L"plant.def@server");
    EXPECT_EQ(profile.GetString(L"Database", L"List", L"?"), L"a;b;c") << "';' inside a value is no comment";
    EXPECT_EQ(profile.GetString(L"Database", L"Empty", L"?"), L"");
    EXPECT_EQ(profile.GetString(L"Paths", L"ROOT", L"?"), L"/opt/voskare");
    EXPECT_EQ(profile.GetString(L"Database", L"Path", L"?"), L"C:\\Program Files\\voskare");
    EXPECT_EQ(profile.GetString(L"", L"top", L"?"), L"before any section");
}

TEST_P(ProfileLineEnds, NamesCompareWithoutCase)
{
    EXPECT_EQ(profile.GetString(L"DATABASE", L"defaultdb", L"?"), L"plant.def@server");
    EXPECT_EQ(profile.GetString(L"paths", L"Root", L"?"), L"/opt/voskare");
    EXPECT_EQ(profile.GetString(L"Database", L"Later", L"?"), L"from the second block")
        << "a repeated section adds to the first";
}

TEST_P(ProfileLineEnds, CommentsAndMalformedLinesAreNoEntries)
{
    std::wstring value;
    EXPECT_FALSE(profile.GetString(L"Database", L"# the definition database", value));
    EXPECT_FALSE(profile.GetString(L"", L"; suite settings", value));
    EXPECT_FALSE(profile.GetString(L"Paths", L"this line is malformed", value));
    EXPECT_FALSE(profile.GetString(L"Paths", L"", value));
    EXPECT_FALSE(profile.GetString(L"Paths", L"Hidden", value)) << "entries after a broken header stay out";
    EXPECT_FALSE(profile.GetString(L"Broken", L"Hidden", value));
    EXPECT_EQ(profile.GetString(L"Database", L"Dup", L"?"), L"first");
}

TEST_P(ProfileLineEnds, ListsSectionsAndEntries)
{
    EXPECT_EQ(profile.SectionNames(), (std::vector<std::wstring>{L"Database", L"Paths"}));
    std::vector<win::ProfileEntry> entries = profile.SectionEntries(L"database");
    std::vector<std::wstring> keys;
    for (const auto& entry : entries)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"DEFAULTDB", L"Path", L"List", L"Empty", L"Dup", L"Dup", L"Later"}));
    EXPECT_TRUE(profile.HasSection(L"PATHS"));
    EXPECT_FALSE(profile.HasSection(L"Broken"));
    EXPECT_TRUE(profile.SectionEntries(L"nowhere").empty());
}

TEST_P(ProfileLineEnds, ChangingOneValueRewritesOnlyItsLine)
{
    const std::string original = withLineEnds(kSample, GetParam());
    ASSERT_TRUE(profile.SetString(L"database", L"defaultdb", L"other.def"));
    std::string expected = original;
    const std::string oldLine = "DEFAULTDB = plant.def@server ";
    expected.replace(expected.find(oldLine), oldLine.size(), "DEFAULTDB=other.def");
    EXPECT_EQ(profile.Serialize(), expected) << "comments, order, malformed lines and line ends stay";
}

INSTANTIATE_TEST_SUITE_P(LfAndCrLf, ProfileLineEnds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

TEST(Profile, NewEntriesGoToTheEndOfTheirSection)
{
    win::Profile profile;
    profile.Parse("a=1\n[One]\nx=1\n\n[Two]\ny=2\n");
    ASSERT_TRUE(profile.SetString(L"one", L"z", L"3"));
    ASSERT_TRUE(profile.SetString(L"", L"b", L"2"));
    ASSERT_TRUE(profile.SetString(L"Three", L"w", L"4"));
    EXPECT_EQ(profile.Serialize(), "a=1\nb=2\n[One]\nx=1\nz=3\n\n[Two]\ny=2\n\n[Three]\nw=4\n");
}

TEST(Profile, UnnamedSectionEntriesGoBeforeTheFirstHeader)
{
    win::Profile profile;
    profile.Parse("[S]\nk=v\n");
    ASSERT_TRUE(profile.SetString(L"", L"LAST_DOMAIN", L"Plant"));
    EXPECT_EQ(profile.Serialize(), "LAST_DOMAIN=Plant\n[S]\nk=v\n");
}

TEST(Profile, ValuesSurviveAWriteAndReadBack)
{
    const wchar_t* values[] = {L"plain", L"  padded  ", L"\"quoted\"",        L"'single'", L"a;b;c",
                               L"",      L"x = y",      L"\u00C4rger \u20AC", L"\"",       L"#not a comment"};
    win::Profile profile;
    for (const wchar_t* value : values)
        ASSERT_TRUE(profile.SetString(L"S", L"k", value));
    for (const wchar_t* value : values) {
        ASSERT_TRUE(profile.SetString(L"S", L"k", value));
        win::Profile reread;
        reread.Parse(profile.Serialize());
        EXPECT_EQ(reread.GetString(L"S", L"k", L"?"), value);
        EXPECT_EQ(profile.GetString(L"S", L"k", L"?"), value);
    }
}

TEST(Profile, RefusesWhatALineCannotHold)
{
    win::Profile profile;
    EXPECT_FALSE(profile.SetString(L"S", L"", L"v"));
    EXPECT_FALSE(profile.SetString(L"S", L"a=b", L"v"));
    EXPECT_FALSE(profile.SetString(L"S", L";k", L"v"));
    EXPECT_FALSE(profile.SetString(L"S", L"[k", L"v"));
    EXPECT_FALSE(profile.SetString(L"S", L" k", L"v"));
    EXPECT_FALSE(profile.SetString(L"S]", L"k", L"v"));
    EXPECT_FALSE(profile.SetString(L"S", L"k", L"two\nlines"));
    EXPECT_FALSE(profile.SetString(L"S", L"k", L"cr\rhere"));
    EXPECT_EQ(profile.Serialize(), "") << "a refused write changes nothing";
}

TEST(Profile, IntegersReadAsWindowsReadsThem)
{
    win::Profile profile;
    profile.Parse("[N]\na=42\nb= -7 \nc=12abc\nd=abc\ne=99999999999\nf=+3\n");
    struct Case {
        const wchar_t* key;
        int expected;
    } cases[] = {{L"a", 42}, {L"b", -7}, {L"c", 12}, {L"d", -1}, {L"e", INT_MAX}, {L"f", 3}, {L"missing", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(profile.GetInt(L"N", c.key, -1), c.expected);
}

TEST(Profile, DeletesKeysAndSections)
{
    win::Profile profile;
    profile.Parse("top=1\n[A]\nk=1\nk=2\nj=3\n[B]\nm=1\n[a]\nk=4\n");
    EXPECT_TRUE(profile.DeleteKey(L"a", L"K"));
    EXPECT_FALSE(profile.DeleteKey(L"a", L"K"));
    EXPECT_EQ(profile.GetString(L"A", L"j", L"?"), L"3");
    EXPECT_TRUE(profile.DeleteSection(L"A"));
    EXPECT_FALSE(profile.HasSection(L"A"));
    EXPECT_FALSE(profile.DeleteSection(L"A"));
    EXPECT_EQ(profile.Serialize(), "top=1\n[B]\nm=1\n");
}

TEST(Profile, KeepsTheEncodingOfMarkedFiles)
{
    // UTF-16LE with its mark, CR LF line ends, as Windows tools write them.
    std::string utf16 = std::string("\xFF\xFE", 2) + win::wideToUtf16le(L"[S]\r\nName=\u00C4rger\r\n");
    win::Profile profile;
    profile.Parse(utf16);
    EXPECT_EQ(profile.GetString(L"S", L"Name", L"?"), L"\u00C4rger");
    ASSERT_TRUE(profile.SetString(L"S", L"More", L"x"));
    EXPECT_EQ(profile.Serialize(),
              std::string("\xFF\xFE", 2) + win::wideToUtf16le(L"[S]\r\nName=\u00C4rger\r\nMore=x\r\n"));

    win::Profile utf8;
    utf8.Parse("\xEF\xBB\xBF[S]\nName=\xC3\x84rger\n");
    EXPECT_EQ(utf8.GetString(L"s", L"name", L"?"), L"\u00C4rger");
    EXPECT_EQ(utf8.Serialize().substr(0, 3), "\xEF\xBB\xBF");
}

// Writing one key rewrites its line alone: every other line keeps its bytes,
// whatever its code page, line end or damage.
TEST(Profile, LinesNotWrittenKeepTheirBytes)
{
    const std::string utf16Mark("\xFF\xFE", 2);
    const struct {
        const char* what;
        std::string before;
        const wchar_t* key;
        std::string after;
    } cases[] = {
        {"Windows-1252 bytes in a file read as UTF-8",
         "[a]\r\nname=Gr\xFC\xDF"
         "e\r\nkey=1\r\n",
         L"key",
         "[a]\r\nname=Gr\xFC\xDF"
         "e\r\nkey=2\r\n"},
        {"mixed line ends, the last line without one", "[a]\nx=1\r\nkey=1\r\nz=3", L"key", "[a]\nx=1\r\nkey=2\r\nz=3"},
        {"a new key after a last line without line end", "[a]\nx=1\r\nz=3", L"new", "[a]\nx=1\r\nz=3\nnew=2\n"},
        {"bytes that are no UTF-8 in a marked file", "\xEF\xBB\xBF[a]\nbad=\xC3\x28\xFF\nkey=1\n", L"key",
         "\xEF\xBB\xBF[a]\nbad=\xC3\x28\xFF\nkey=2\n"},
        {"UTF-16 of odd length", utf16Mark + win::wideToUtf16le(L"[a]\r\nkey=1\r\nz=\u00C4") + "A", L"key",
         utf16Mark + win::wideToUtf16le(L"[a]\r\nkey=2\r\nz=\u00C4") + "A"},
        {"UTF-16 with a lone surrogate elsewhere",
         utf16Mark + win::wideToUtf16le(L"[a]\nkey=1\n") + std::string("s\0=\0\x00\xD8\n\0", 8), L"key",
         utf16Mark + win::wideToUtf16le(L"[a]\nkey=2\n") + std::string("s\0=\0\x00\xD8\n\0", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        win::Profile profile;
        profile.Parse(c.before);
        EXPECT_EQ(profile.Serialize(), c.before) << "read and written unchanged";
        ASSERT_TRUE(profile.SetString(L"a", c.key, L"2"));
        EXPECT_EQ(profile.Serialize(), c.after);
    }
}

TEST(Profile, ALastLineWithoutLineEndIsRead)
{
    win::Profile profile;
    profile.Parse("[S]\r\nk=v");
    EXPECT_EQ(profile.GetString(L"S", L"k", L"?"), L"v");
}

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    wintest::TempDir dir;
};

TEST_F(ProfileFile, PrivateProfileFunctionsReadAndWriteTheFile)
{
    const std::wstring path = dir.wfile("HYPERLINK.CFG");
    EXPECT_EQ(win::GetPrivateProfileString(L"S", L"k", L"dflt", path), L"dflt") << "missing file";
    ASSERT_TRUE(win::WritePrivateProfileString(L"S", L"k", L"v1", path));
    ASSERT_TRUE(win::WritePrivateProfileString(L"S", L"n", L"5", path));
    EXPECT_EQ(win::GetPrivateProfileString(L"s", L"K", L"dflt", path), L"v1");
    EXPECT_EQ(win::GetPrivateProfileInt(L"S", L"n", 0, path), 5);
    EXPECT_EQ(win::GetPrivateProfileSectionNames(path), std::vector<std::wstring>{L"S"});
    EXPECT_EQ(win::GetPrivateProfileSection(L"S", path).size(), 2u);
    EXPECT_EQ(readBytes(dir.file("HYPERLINK.CFG")), "[S]\nk=v1\nn=5\n");

    EXPECT_TRUE(win::DeletePrivateProfileKey(L"S", L"k", path));
    EXPECT_TRUE(win::DeletePrivateProfileSection(L"S", path));
    EXPECT_EQ(readBytes(dir.file("HYPERLINK.CFG")), "");
}

TEST_F(ProfileFile, AWindowsFileKeepsItsCommentsAndCrLf)
{
    writeBytes(dir.file("voskare.ini"), "; header\r\n[S]\r\nk=1\r\n");
    ASSERT_TRUE(win::WritePrivateProfileString(L"S", L"k", L"2", dir.wfile("voskare.ini")));
    EXPECT_EQ(readBytes(dir.file("voskare.ini")), "; header\r\n[S]\r\nk=2\r\n");
}

TEST_F(ProfileFile, OneKeyWrittenLeavesTheOtherLinesAsTheyWere)
{
    // A Windows file in Windows-1252, read where the ANSI code page is UTF-8.
    const std::string before = "; M\xFC"
                               "ller's settings\r\n[S]\r\npath=C:\\Gr\xFC\xDF"
                               "e\r\nk=1\r\n";
    writeBytes(dir.file("voskare.ini"), before);
    ASSERT_TRUE(win::WritePrivateProfileString(L"S", L"k", L"2", dir.wfile("voskare.ini")));
    EXPECT_EQ(readBytes(dir.file("voskare.ini")), "; M\xFC"
                                                  "ller's settings\r\n[S]\r\npath=C:\\Gr\xFC\xDF"
                                                  "e\r\nk=2\r\n");
}

TEST_F(ProfileFile, SpecialAndOversizedFilesAreNotRead)
{
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    writeBytes(dir.file("huge.ini"), "[S]\nk=v\n");
    ASSERT_EQ(::truncate(dir.file("huge.ini").c_str(), off_t(win::kMaxProfileFileBytes + 1)), 0);
    for (const auto& [path, why] :
         {std::pair{dir.wfile("fifo.ini"), L"is a pipe"}, std::pair{std::wstring(L"/dev/zero"), L"is a device"},
          std::pair{dir.wfile("huge.ini"), L"is larger than"}}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        win::Profile profile;
        std::wstring reason;
        EXPECT_FALSE(profile.Load(path, &reason));
        EXPECT_NE(reason.find(why), std::wstring::npos) << std::string(reason.begin(), reason.end());
        EXPECT_EQ(win::GetPrivateProfileString(L"S", L"k", L"dflt", path), L"dflt");
        // Never replaced by what could not be read.
        EXPECT_FALSE(win::WritePrivateProfileString(L"S", L"k", L"v", path));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("fifo.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Nor is a lock file made beside what is no profile file.
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("fifo.ini.lock")));
}

TEST_F(ProfileFile, NeverOverwritesWhatItCouldNotRead)
{
    ::mkdir(dir.file("taken").c_str(), 0755);
    EXPECT_FALSE(win::WritePrivateProfileString(L"S", L"k", L"v", dir.wfile("taken")));
    win::Profile profile;
    EXPECT_FALSE(profile.Load(dir.wfile("taken")));
    EXPECT_TRUE(profile.SectionNames().empty());
}

// --- writers of one file in several processes ----------------------------------------------------------

// Runs each cycle in a process of its own, rounds times, all at once, and
// waits (at most a bound) for them; true when every process ended well.
bool inParallelProcesses(const std::vector<std::function<bool(int)>>& cycles, int rounds)
{
    std::vector<pid_t> pids;
    for (const auto& cycle : cycles) {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            for (int i = 1; i <= rounds; ++i)
                if (!cycle(i))
                    ::_exit(1);
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (const pid_t pid : pids) {
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ok = false;
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// Every read-modify-write of a profile file holds the file's lock from the
// read to the rename: two processes that change one file at the same time
// lose none of each other's changes, whether they write other keys, delete
// keys or sections, or count one key up in turn.
TEST_F(ProfileFile, WritersInTwoProcessesLoseNoChange)
{
    constexpr int kRounds = 60;
    const std::wstring path = dir.wfile("shared.ini");
    const auto ownKey = [&](int i) { return win::WritePrivateProfileString(L"S", L"first", std::to_wstring(i), path); };
    const struct {
        const char* what;
        std::function<bool(int)> other;
        int second;  // the other key's value at the end (-1: none)
    } cases[] = {
        {"another key written",
         [&](int i) { return win::WritePrivateProfileString(L"S", L"second", std::to_wstring(i), path); }, kRounds},
        {"a key written and deleted",
         [&](int) {
             return win::WritePrivateProfileString(L"S", L"gone", L"x", path) &&
                    win::DeletePrivateProfileKey(L"S", L"gone", path);
         },
         -1},
        {"a section written and deleted",
         [&](int) {
             return win::WritePrivateProfileString(L"Gone", L"k", L"x", path) &&
                    win::DeletePrivateProfileSection(L"Gone", path);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(win::WritePrivateProfileString(L"S", L"first", L"0", path));
        ASSERT_TRUE(inParallelProcesses({ownKey, c.other}, kRounds));
        EXPECT_EQ(win::GetPrivateProfileInt(L"S", L"first", -1, path), kRounds);
        EXPECT_EQ(win::GetPrivateProfileInt(L"S", L"second", -1, path), c.second);
        EXPECT_EQ(win::GetPrivateProfileString(L"S", L"gone", L"none", path), L"none");
        win::Profile after;
        ASSERT_TRUE(after.Load(path));
        EXPECT_FALSE(after.HasSection(L"Gone"));
        ASSERT_TRUE(win::DeletePrivateProfileSection(L"S", path));
    }

    // Read, add one, write: the count is the sum of both processes' steps.
    const auto countUp = [&](int) {
        return win::UpdatePrivateProfile(path, [](win::Profile& profile) {
            return profile.SetString(L"S", L"count", std::to_wstring(profile.GetInt(L"S", L"count", 0) + 1));
        });
    };
    ASSERT_TRUE(inParallelProcesses({countUp, countUp}, kRounds));
    EXPECT_EQ(win::GetPrivateProfileInt(L"S", L"count", -1, path), 2 * kRounds);
}

// A change that has nothing to write writes nothing, and a file that cannot
// be read is neither written nor given a lock file beside it.
TEST_F(ProfileFile, AnUpdateWritesOnlyWhatItCanReadAndChange)
{
    const std::wstring path = dir.wfile("u.ini");
    EXPECT_FALSE(win::UpdatePrivateProfile(path, [](win::Profile&) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("u.ini")));
    EXPECT_FALSE(win::DeletePrivateProfileKey(L"S", L"k", dir.wfile("d.ini"))) << "a missing file has no key";
    EXPECT_FALSE(win::DeletePrivateProfileSection(L"S", dir.wfile("d.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.ini.lock")));
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    EXPECT_FALSE(win::UpdatePrivateProfile(dir.wfile("fifo.ini"), [](win::Profile&) { return true; }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("fifo.ini.lock")));
    // A link: the file it leads to is changed, the lock lies beside that file.
    writeBytes(dir.file("real.ini"), "[S]\nk=1\n");
    ASSERT_EQ(::symlink("real.ini", dir.file("link.ini").c_str()), 0);
    EXPECT_TRUE(win::WritePrivateProfileString(L"S", L"k", L"2", dir.wfile("link.ini")));
    EXPECT_EQ(readBytes(dir.file("real.ini")), "[S]\nk=2\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ini")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("real.ini.lock")));
}

// --- the section functions of Windows: raw lines and fixed buffers ------------------------------------------

TEST(Profile, SectionLinesAreTheLinesAsWindowsHandsThemOver)
{
    win::Profile profile;
    profile.Parse("[Defs]\n"
                  "; a comment\n"
                  "# A_B=1\n"
                  "  A_B = 1 \n"
                  "X_Y=1=2\n"
                  "no equals sign\n"
                  "Q=\"quoted\"\n"
                  "=no key\n"
                  "\n"
                  "[Other]\n"
                  "o=1\n"
                  "[defs]\n"
                  "Later=2\n");
    EXPECT_EQ(profile.SectionLines(L"DEFS"),
              (std::vector<std::wstring>{L"# A_B=1", L"A_B=1", L"X_Y=1=2", L"no equals sign", L"Q=\"quoted\"",
                                         L"=no key", L"Later=2"}));
    EXPECT_TRUE(profile.SectionLines(L"nowhere").empty());
    // The entries of the same section keep their own rules: comments and lines without "=" are none.
    EXPECT_EQ(profile.SectionEntries(L"Defs").size(), 4u);
}

TEST(Profile, TextsThatDoNotFitTheBufferGiveItsSizeLessTwo)
{
    win::Profile profile;
    profile.Parse("[AB]\nk=v\na=b\n[C]\n");
    // The names "AB" and "C" take 3 + 2 characters with their nulls, the lines "k=v" and "a=b" 4 + 4.
    struct Case {
        std::size_t size;
        int names;
        std::vector<std::wstring> namesKept;
        int lines;
        std::vector<std::wstring> linesKept;
    } cases[] = {
        {16384, 5, {L"AB", L"C"}, 8, {L"k=v", L"a=b"}},
        {11, 5, {L"AB", L"C"}, 8, {L"k=v", L"a=b"}},
        {10, 5, {L"AB", L"C"}, 8, {L"k=v", L"a=b"}},  // the lines need size - 2: reported as cut
        {9, 5, {L"AB", L"C"}, 7, {L"k=v"}},
        {6, 5, {L"AB", L"C"}, 4, {L"k=v"}},
        {5, 3, {L"AB"}, 3, {}},
        {3, 1, {}, 1, {}},
        {1, 0, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<std::wstring> names;
        std::vector<std::wstring> lines;
        EXPECT_EQ(profile.SectionNames(names, c.size), c.names);
        EXPECT_EQ(names, c.namesKept);
        EXPECT_EQ(profile.SectionLines(L"ab", lines, c.size), c.lines);
        EXPECT_EQ(lines, c.linesKept);
    }
}

TEST_F(ProfileFile, TheBufferFormsReadTheFile)
{
    std::string text = "[Small]\nk=v\n";
    // One section whose lines need 16382 characters and more, and names that need more than 16383.
    text += "[Big]\n";
    for (int i = 0; i < 2000; ++i)
        text += "KEY_" + std::to_string(10000 + i) + "=1\n";  // 12 characters a line with its null
    writeBytes(dir.file("defs.aec"), text);
    const std::wstring path = dir.wfile("defs.aec");
    std::vector<std::wstring> out;
    EXPECT_EQ(win::GetPrivateProfileSectionNames(out, 16384, path), 10);
    EXPECT_EQ(out, (std::vector<std::wstring>{L"Small", L"Big"}));
    EXPECT_EQ(win::GetPrivateProfileSection(L"small", out, 16384, path), 4);
    EXPECT_EQ(out, std::vector<std::wstring>{L"k=v"});
    EXPECT_EQ(win::GetPrivateProfileSection(L"Big", out, 16384, path), 16382);
    EXPECT_EQ(win::GetPrivateProfileSection(L"Big", out, 24003, path), 24000);
    EXPECT_EQ(out.size(), 2000u);

    std::string many;
    for (int i = 0; i < 1500; ++i)
        many += "[SECTION_" + std::to_string(1000 + i) + "]\n";  // 13 characters a name with its null
    writeBytes(dir.file("many.aec"), many);
    EXPECT_EQ(win::GetPrivateProfileSectionNames(out, 16384, dir.wfile("many.aec")), 16382);
    EXPECT_EQ(out.size(), 1260u);
    EXPECT_EQ(win::GetPrivateProfileSectionNames(out, 16384, dir.wfile("missing.aec")), 0);
    EXPECT_TRUE(out.empty());
}

}  // namespace
