#include "win_path.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

struct Conversion {
    const wchar_t* given;
    const wchar_t* native;
};

TEST(ToNativePath, TurnsBackslashesAndDropsTheDrive)
{
    const Conversion cases[] = {
        {L"c:\\cfg\\voskare.ini", L"/cfg/voskare.ini"},
        {L"C:/cfg", L"/cfg"},
        {L"C:", L"/"},
        {L"c:\\", L"/"},
        {L"/home/anna/prj\\Bench.csv", L"/home/anna/prj/Bench.csv"},
        {L"relative\\dir\\file.txt", L"relative/dir/file.txt"},
        {L"\\\\server\\share\\x", L"//server/share/x"},
        {L"ab:c\\d", L"ab:c/d"},  // not a drive
        {L"c:rel", L"c:rel"},     // drive-relative forms are left alone
        {L"", L""},
    };
    for (const Conversion& c : cases)
        EXPECT_EQ(win::ToNativePath(c.given), c.native) << narrow(c.given);
}

TEST(ToOsPath, GivesUtf8Bytes)
{
    EXPECT_EQ(win::ToOsPath(L"c:\\Pr\u00FCfung\\\u20AC.txt"), "/Pr\xC3\xBC"
                                                              "fung/\xE2\x82\xAC.txt");
    EXPECT_EQ(win::FromOsPath("/Pr\xC3\xBC"
                              "fung"),
              L"/Pr\u00FCfung");
}

TEST(JoinPath, PutsOneSeparatorBetween)
{
    struct Case {
        const wchar_t* dir;
        const wchar_t* name;
        const wchar_t* joined;
    } cases[] = {
        {L"c:\\prj", L"Bench.csv", L"c:\\prj\\Bench.csv"},
        {L"c:\\prj\\", L"Bench.csv", L"c:\\prj\\Bench.csv"},
        {L"/home/a/", L"\\x", L"/home/a/x"},
        {L"", L"x.txt", L"x.txt"},
        {L"dir", L"", L"dir\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::JoinPath(c.dir, c.name), c.joined) << narrow(c.dir) << " + " << narrow(c.name);
}

TEST(SplitPath, SplitsAsWindowsDoes)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* dir;
        const wchar_t* name;
        const wchar_t* ext;
    } cases[] = {
        {L"C:\\Temp\\sub\\file.txt", L"C:", L"\\Temp\\sub\\", L"file", L".txt"},
        {L"/tmp/osc/", L"", L"/tmp/osc/", L"", L""},
        {L"archive.tar.gz", L"", L"", L"archive.tar", L".gz"},
        {L"dir\\.hidden", L"", L"dir\\", L"", L".hidden"},
        {L"noext", L"", L"", L"noext", L""},
        {L"a.dir/name", L"", L"a.dir/", L"name", L""},
    };
    for (const Case& c : cases) {
        win::PathParts parts = win::SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.drive) << narrow(c.path);
        EXPECT_EQ(parts.dir, c.dir) << narrow(c.path);
        EXPECT_EQ(parts.name, c.name) << narrow(c.path);
        EXPECT_EQ(parts.ext, c.ext) << narrow(c.path);
    }
}

TEST(LowerExtension, LowersTheExtensionOnly)
{
    const struct {
        const wchar_t* path;
        const wchar_t* ext;
    } cases[] = {
        {L"C:\\Reports\\Pump.DOCX", L".docx"},
        {L"/tmp/Lists.Dir/Report.Rtf", L".rtf"},
        {L"archive.TAR.GZ", L".gz"},
        {L"Folder.DOC/noext", L""},
        {L"Plan.D\u00D6C", L".d\u00D6c"},  // only A to Z are lowered
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::LowerExtension(c.path), c.ext) << narrow(c.path);
}

TEST(EqualsNoCase, IgnoresCaseBeyondAscii)
{
    EXPECT_TRUE(win::EqualsNoCase(L"UnitsMapping.cfg", L"UNITSMAPPING.CFG"));
    EXPECT_TRUE(win::EqualsNoCase(L"\u00C4rger", L"\u00E4RGER"));  // Ä / ä
    EXPECT_TRUE(win::EqualsNoCase(L"\u0416", L"\u0436"));          // Cyrillic Zhe
    EXPECT_FALSE(win::EqualsNoCase(L"abc", L"abd"));
    EXPECT_FALSE(win::EqualsNoCase(L"abc", L"abcd"));
}

class FindPathNoCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("Config").c_str(), 0755);
        ::mkdir(dir.file("Config/Sets").c_str(), 0755);
        wintest::writeBytes(dir.file("Config/UnitsMapping.cfg"), "x");
        wintest::writeBytes(dir.file("Config/Sets/\xC3\x84rger.cons"), "x");  // Ärger.cons
    }
    wintest::TempDir dir;
};

TEST_F(FindPathNoCase, FindsTheFileComponentByComponent)
{
    std::wstring found = win::FindPathNoCase(dir.wpath() + L"\\CONFIG\\unitsmapping.CFG");
    EXPECT_EQ(found, dir.wfile("Config/UnitsMapping.cfg"));
    std::wstring umlaut = win::FindPathNoCase(dir.wpath() + L"/config/SETS/\u00E4RGER.CONS");
    EXPECT_EQ(umlaut, dir.wpath() + L"/Config/Sets/\u00C4rger.cons");
}

TEST_F(FindPathNoCase, AnExactPathComesBackUnchanged)
{
    EXPECT_EQ(win::FindPathNoCase(dir.wfile("Config/UnitsMapping.cfg")), dir.wfile("Config/UnitsMapping.cfg"));
    EXPECT_EQ(win::FindPathNoCase(dir.wpath() + L"/Config"), dir.wfile("Config"));
}

TEST_F(FindPathNoCase, PrefersTheExactNameWhereSeveralMatch)
{
    wintest::writeBytes(dir.file("Config/UNITSMAPPING.CFG"), "y");
    EXPECT_EQ(win::FindPathNoCase(dir.wpath() + L"/config/UNITSMAPPING.CFG"), dir.wfile("Config/UNITSMAPPING.CFG"));
    EXPECT_EQ(win::FindPathNoCase(dir.wpath() + L"/config/UnitsMapping.cfg"), dir.wfile("Config/UnitsMapping.cfg"));
}

TEST_F(FindPathNoCase, GivesNothingWhenNoNameMatches)
{
    EXPECT_EQ(win::FindPathNoCase(dir.wpath() + L"/Config/UnitsMapping.cfx"), L"");
    EXPECT_EQ(win::FindPathNoCase(dir.wpath() + L"/Missing/UnitsMapping.cfg"), L"");
    EXPECT_EQ(win::FindPathNoCase(L""), L"");
}

}  // namespace

namespace {

TEST(ToNativePath, MapsConfiguredDrivesToTheirFolders)
{
    wintest::ScopedEnv p("VOSKARE_DRIVE_P", std::string("/srv/plant/"));
    wintest::ScopedEnv q("VOSKARE_DRIVE_Q", std::string("relative/q"));  // not absolute: ignored
    const Conversion cases[] = {
        {L"P:\\Projects\\Unit 1\\a.dwg", L"/srv/plant/Projects/Unit 1/a.dwg"},
        {L"p:/x", L"/srv/plant/x"},
        {L"P:", L"/srv/plant"},
        {L"Q:\\x", L"/x"},
        {L"c:\\x", L"/x"},
    };
    for (const Conversion& c : cases)
        EXPECT_EQ(win::ToNativePath(c.given), c.native) << narrow(c.given);

    win::SetDriveFolder(L'p', L"/mnt/other");
    EXPECT_EQ(win::ToNativePath(L"P:\\x"), L"/mnt/other/x");
    win::SetDriveFolder(L'P', L"");
    EXPECT_EQ(win::ToNativePath(L"P:\\x"), L"/x");
}

TEST(ConfinePath, KeepsPathsInsideTheirRootFolder)
{
    wintest::TempDir dir;
    const std::wstring root = win::FromOsPath(dir.path()) + L"/root";
    ASSERT_EQ(::mkdir(win::ToOsPath(root).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(win::ToOsPath(root + L"/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(win::ToOsPath(win::FromOsPath(dir.path()) + L"/outside").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("../outside", win::ToOsPath(root + L"/escape").c_str()), 0);

    const struct {
        const wchar_t* path;
        const wchar_t* confined;  // relative to root; null: refused
    } cases[] = {
        {L"sub\\a.txt", L"/sub/a.txt"},
        {L"sub\\..\\b.txt", L"/b.txt"},
        {L"new\\deeper\\c.txt", L"/new/deeper/c.txt"},
        {L"", L""},
        {L"..\\outside\\x", nullptr},
        {L"sub\\..\\..\\outside", nullptr},
        {L"escape\\x", nullptr},  // a link that leads out
        {L"/etc/passwd", nullptr},
        {L"C:\\Windows", nullptr},
    };
    for (const auto& c : cases) {
        const std::wstring got = win::ConfinePath(root, c.path);
        if (c.confined)
            EXPECT_EQ(got, root + c.confined) << narrow(c.path);
        else
            EXPECT_EQ(got, L"") << narrow(c.path);
    }
    // Whole paths below root pass; a neighbour whose name starts like root does not.
    EXPECT_EQ(win::ConfinePath(root, root + L"\\sub"), root + L"/sub");
    EXPECT_EQ(win::ConfinePath(root, root + L"x\\a"), L"");
    EXPECT_EQ(win::ConfinePath(L"", L"a"), L"");
    EXPECT_EQ(win::ConfinePath(L"relative", L"a"), L"");
}

}  // namespace
