// The file helpers of the ERP runs: the stored password, GUID and property
// placeholders in exchange file names, the wait for the result file on a
// virtual clock, the ".bak" moves and the folders they need.

#include "ErpInterface.h"

#include "electric_test_world.h"

#include "ow_GlobalContext.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace erp_files_test {

namespace fs = std::filesystem;
using dbtest::readBytes;
using dbtest::writeBytes;

std::string narrow(const vc_String& text)
{
    return text.asChar();
}

// --- the stored password ----------------------------------------------------------------------------------

TEST(ErpPassword, EachStoredCodeIsCombinedWithTheLoginInTurn)
{
    const struct {
        const char* label;
        const wchar_t* stored;
        const wchar_t* login;
        const wchar_t* plain;
    } cases[] = {
        // 'p' ^ 'k', 'w' ^ 'k': a login of one character serves every position.
        {"one character", L"\x1B\x1C", L"k", L"pw"},
        // "abc": a, b, a, b - the last character is never used.
        {"three characters", L")\x0B@]", L"abc", L"Hi!?"},
        // "ab": the position starts again at once, so only a is used.
        {"two characters", L")\x08", L"ab", L"Hi"},
        // Only the low 8 bits of each combined code reach the result.
        {"high bits dropped", L"\x011B", L"k", L"p"},
        // Codes above 127 are characters of the Windows Latin code page.
        {"latin letter", L"\x82", L"k", L"\u00E9"},
        {"euro sign", L"\xEB", L"k", L"\u20AC"},
        // A stored character equal to its login character gives code 0: nothing.
        {"zero code", L"kpk", L"k", L"\x1B"},
        {"empty login", L"abc", L"", L"abc"},
        {"empty stored text", L"", L"abc", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ErpInterface::unscrambleErpPassword(vc_String(c.stored), vc_String(c.login)).wstr(), c.plain);
    }
}

// --- GUIDs and placeholders -------------------------------------------------------------------------------

const std::wregex kGuid(L"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

class ErpPlaceholders : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        set(project, "PRJ_NO", L"4711");
        set(project, "SELF", L"<PRJ_NO>");
        set(project, "UP", L"..\\..\\etc/x");
        set(project, "DOTS", L"..");
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ElectricTest::TearDown();
    }
    // Both texts expanded by one call.
    std::pair<std::wstring, std::wstring> expand(const wchar_t* first, const wchar_t* second)
    {
        vc_String a(first), b(second);
        erp.expandPlaceholders(a, b);
        return {a.wstr(), b.wstr()};
    }

    ErpInterface erp;
};

TEST_F(ErpPlaceholders, ANewGuidTextHasTheRegistryFormWithoutBraces)
{
    vc_String one, two;
    erp.newGuidText(one);
    erp.newGuidText(two);
    EXPECT_TRUE(std::regex_match(one.wstr(), kGuid)) << narrow(one);
    EXPECT_NE(one.wstr(), two.wstr());
}

TEST_F(ErpPlaceholders, OneGuidServesBothNamesOfOneCall)
{
    const auto [result, request] = expand(L"P:\\erp\\res_<GUID>.txt", L"P:\\erp\\req_<guid>_<Guid>.txt");
    std::wsmatch match;
    ASSERT_TRUE(std::regex_search(result, match, kGuid));
    const std::wstring guid = match.str();
    EXPECT_EQ(result, L"P:\\erp\\res_" + guid + L".txt");
    EXPECT_EQ(request, L"P:\\erp\\req_" + guid + L"_" + guid + L".txt");

    const auto [again, unused] = expand(L"<GUID>", L"");
    EXPECT_TRUE(std::regex_match(again, kGuid));
    EXPECT_NE(again, guid);
    EXPECT_EQ(unused, L"");
}

TEST_F(ErpPlaceholders, PropertiesOfTheCurrentProjectFillTheirPlaceholders)
{
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"req_<PRJ_NO>.txt", L"req_4711.txt"},
        {L"<PRJ_NO><PRJ_NO>", L"47114711"},
        {L"req_<NO_SUCH>.txt", L"req_.txt"},
        {L"no placeholder", L"no placeholder"},
        {L"open <PRJ_NO", L"open <PRJ_NO"},
        {L"a>b<PRJ_NO>c", L"a>b4711c"},
        {L"<<PRJ_NO>>", L">"},
        // A value is never expanded again, so a value naming itself ends.
        {L"x<SELF>y", L"x_PRJ_NO_y"},
        // A value may name no other folder.
        {L"out\\<UP>.txt", L"out\\.._.._etc_x.txt"},
        {L"out\\<DOTS>\\f.txt", L"out\\__\\f.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.text).asChar());
        EXPECT_EQ(expand(c.text, L"").first, c.expected);
        EXPECT_EQ(expand(L"", c.text).second, c.expected);
    }
}

TEST_F(ErpPlaceholders, WithoutACurrentProjectOnlyGuidsAreFilled)
{
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    const auto [first, second] = expand(L"a<PRJ_NO>b", L"<GUID>");
    EXPECT_EQ(first, L"ab");
    EXPECT_TRUE(std::regex_match(second, kGuid));
}

// --- the wait for the result file -------------------------------------------------------------------------

// A clock that moves only when the wait sleeps; the answer file can be made
// to arrive at a time on it. The file question is answered from a script.
class VirtualHost : public ErpInterface::WaitHost {
public:
    uint32_t tickCount() override { return now; }
    void sleep(uint32_t milliseconds) override
    {
        ++sleeps;
        if (moves)
            now += milliseconds;
        if (!arrivingFile.empty() && now - start >= arrivesAfter) {
            writeBytes(arrivingFile, "answer");
            arrivingFile.clear();
        }
    }
    void setBusy(bool busy) override { busyCalls.push_back(busy); }
    bool chooseFile(const vc_String& title, const vc_String& folder, const vc_String& filter, vc_String& path) override
    {
        ++questions;
        askedTitle = title.wstr();
        askedFolder = folder.wstr();
        askedFilter = filter.wstr();
        if (!answer)
            return false;
        path = vc_String(answer);
        return true;
    }

    uint32_t start = 1000;
    uint32_t now = 1000;
    bool moves = true;
    uint32_t sleeps = 0;
    std::string arrivingFile;
    uint32_t arrivesAfter = 0;
    std::vector<bool> busyCalls;
    int questions = 0;
    std::wstring askedTitle, askedFolder, askedFilter;
    const wchar_t* answer = nullptr;
};

class ErpWait : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        writeBytes(dir.file("more.lng"), "TITLE_SELECTIMPORTFILE=Pick the answer\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("more.lng").c_str())));
        fs::create_directories(dir.file("in"));
        previous = ErpInterface::setWaitHost(&host);
    }
    void TearDown() override
    {
        ErpInterface::setWaitHost(previous);
        DbTest::TearDown();
    }
    // The host starts its clock at `start`.
    void startAt(uint32_t start)
    {
        host.start = start;
        host.now = start;
    }

    VirtualHost host;
    ErpInterface::WaitHost* previous = nullptr;
    ErpInterface erp;
};

TEST_F(ErpWait, TheFileIsAwaitedUpToTheWaitTime)
{
    const struct {
        const char* label;
        uint32_t waitMs;
        int64_t arrivesAfter;  // -1: never; 0: there from the start
        uint32_t start;
        bool found;
        uint32_t sleeps;
    } cases[] = {
        {"no wait time: no look at all", 0, 0, 1000, false, 0},
        {"seen at the first look after a second", 3000, 200, 1000, true, 3},
        {"seen at the end of the wait", 3000, 2600, 1000, true, 6},
        {"a wait of one second still looks once", 1000, 200, 1000, true, 2},
        {"never comes", 3000, -1, 1000, false, 6},
        {"comes too late", 3000, 3500, 1000, false, 6},
        {"the tick counter wraps meanwhile", 60000, -1, 0xFFFFF000u, false, 120},
        {"a minute, the file after half of it", 60000, 30200, 1000, true, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = dir.file("in/answer.txt");
        fs::remove(file);
        startAt(c.start);
        host.sleeps = 0;
        host.arrivingFile.clear();
        if (c.arrivesAfter == 0)
            writeBytes(file, "answer");
        else if (c.arrivesAfter > 0) {
            host.arrivingFile = file;
            host.arrivesAfter = static_cast<uint32_t>(c.arrivesAfter);
        }
        erp.resultWaitTime = c.waitMs;
        vc_String path(file.c_str());
        EXPECT_EQ(erp.waitForResultFile(path, true), c.found);
        EXPECT_EQ(host.sleeps, c.sleeps);
        EXPECT_EQ(narrow(path), file);
        EXPECT_EQ(host.questions, 0);
    }
}

TEST_F(ErpWait, ThePathMayHoldWildcards)
{
    writeBytes(dir.file("in/sap_0815.res"), "answer");
    erp.resultWaitTime = 2000;
    vc_String path((dir.file("in") + "\\sap_*.res").c_str());
    EXPECT_TRUE(erp.waitForResultFile(path, true));
    EXPECT_EQ(narrow(path), dir.file("in") + "\\sap_*.res");
    vc_String other((dir.file("in") + "\\other_*.res").c_str());
    EXPECT_FALSE(erp.waitForResultFile(other, true));
}

TEST_F(ErpWait, AClockThatStandsStillDoesNotHoldTheWaitForever)
{
    host.moves = false;
    erp.resultWaitTime = 5000;
    vc_String path(dir.file("in/none.txt").c_str());
    EXPECT_FALSE(erp.waitForResultFile(path, true));
    EXPECT_LE(host.sleeps, 12u);
}

TEST_F(ErpWait, TheWaitCursorShowsWhileWaiting)
{
    erp.resultWaitTime = 1000;
    vc_String path(dir.file("in/none.txt").c_str());
    erp.waitForResultFile(path, true);
    EXPECT_EQ(host.busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(ErpWait, WithoutTheFileTheUserMayPickOne)
{
    const std::string picked = dir.file("elsewhere.dat");
    writeBytes(picked, "picked");
    const std::wstring pickedWide(picked.begin(), picked.end());
    const std::wstring missingWide = pickedWide + L".gone";
    const struct {
        const char* label;
        const wchar_t* answer;
        bool result;
        bool pathIsPicked;
    } cases[] = {
        {"an existing file", pickedWide.c_str(), true, true},
        {"cancelled", nullptr, false, false},
        {"a file that is not there", missingWide.c_str(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host.questions = 0;
        host.answer = c.answer;
        erp.resultWaitTime = 1000;
        vc_String path(L"P:\\exchange\\answer.tmp");
        EXPECT_EQ(erp.waitForResultFile(path, false), c.result);
        EXPECT_EQ(path.wstr(), c.pathIsPicked ? pickedWide : std::wstring(L"P:\\exchange\\answer.tmp"));
        EXPECT_EQ(host.questions, 1);
        EXPECT_EQ(host.askedTitle, L"Pick the answer");
        EXPECT_EQ(host.askedFolder, L"P:\\exchange\\");
        EXPECT_EQ(host.askedFilter, L"*.tmp|*.tmp;*.*||");
    }
}

TEST_F(ErpWait, WithNobodyToAskNoFileIsTheAnswer)
{
    ErpInterface::setWaitHost(nullptr);
    erp.resultWaitTime = 0;
    vc_String path(dir.file("in/none.txt").c_str());
    EXPECT_FALSE(erp.waitForResultFile(path, false));
    EXPECT_EQ(narrow(path), dir.file("in/none.txt"));
}

// --- backups and folders ----------------------------------------------------------------------------------

class ErpBackup : public dbtest::DbTest {
protected:
    std::string exchangeFile(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(dir.file("x"));
        writeBytes(dir.file("x/" + name), bytes);
        return dir.file("x/" + name);
    }
    static bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

    ErpInterface erp;
};

TEST_F(ErpBackup, WithoutALogFolderTheFileGetsBakBesideItself)
{
    const std::string file = exchangeFile("res.tmp", "new answer");
    writeBytes(file + ".bak", "older answer");
    erp.backupFile(vc_String(file.c_str()));
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readBytes(file + ".bak"), "new answer");
}

TEST_F(ErpBackup, TheLogFolderIsMadeWithItsParents)
{
    const std::string file = exchangeFile("res.tmp", "answer");
    erp.logPath = vc_String((dir.file("logs") + "\\erp\\").c_str());
    erp.backupFile(vc_String(file.c_str()));
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readBytes(dir.file("logs/erp/res.tmp.bak")), "answer");

    const std::string second = exchangeFile("res.tmp", "second answer");
    erp.backupFile(vc_String(second.c_str()));
    EXPECT_EQ(readBytes(dir.file("logs/erp/res.tmp.bak")), "second answer");
}

TEST_F(ErpBackup, AMissingFileLeavesTheOlderBackup)
{
    fs::create_directories(dir.file("x"));
    writeBytes(dir.file("x/gone.tmp.bak"), "older answer");
    erp.backupFile(vc_String(dir.file("x/gone.tmp").c_str()));
    EXPECT_EQ(readBytes(dir.file("x/gone.tmp.bak")), "older answer");
    erp.backupFile(vc_String());
    EXPECT_EQ(readBytes(dir.file("x/gone.tmp.bak")), "older answer");
}

TEST_F(ErpBackup, NothingIsMovedOverALinkOrAFolder)
{
    fs::create_directories(dir.file("logs"));
    writeBytes(dir.file("outside.txt"), "not yours");
    const struct {
        const char* label;
        bool useLog;
        void (*plant)(const std::string& backup, const std::string& outside);
    } cases[] = {
        {"a link beside the file", false, [](const std::string& b, const std::string& o) { fs::create_symlink(o, b); }},
        {"a link in the log folder", true,
         [](const std::string& b, const std::string& o) { fs::create_symlink(o, b); }},
        {"a folder of the backup's name", false,
         [](const std::string& b, const std::string&) { fs::create_directories(b); }},
        {"a link to nowhere", true,
         [](const std::string& b, const std::string& o) { fs::create_symlink(o + ".none", b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = exchangeFile("res.tmp", "answer");
        const std::string backup = c.useLog ? dir.file("logs/res.tmp.bak") : file + ".bak";
        fs::remove_all(backup);
        c.plant(backup, dir.file("outside.txt"));
        erp.logPath = c.useLog ? vc_String((dir.file("logs") + "\\").c_str()) : vc_String();
        erp.backupFile(vc_String(file.c_str()));
        EXPECT_EQ(readBytes(file), "answer");
        EXPECT_EQ(readBytes(dir.file("outside.txt")), "not yours");
        EXPECT_FALSE(exists(dir.file("outside.txt.none")));
        fs::remove_all(backup);
    }
}

TEST_F(ErpBackup, ALogFolderThatIsALinkIsTheFolderItLeadsTo)
{
    fs::create_directories(dir.file("elsewhere"));
    fs::create_directory_symlink(dir.file("elsewhere"), dir.file("logs"));
    const std::string file = exchangeFile("res.tmp", "answer");
    erp.logPath = vc_String((dir.file("logs") + "\\").c_str());
    erp.backupFile(vc_String(file.c_str()));
    // The settings name the link: the folder it leads to is the log folder.
    EXPECT_EQ(readBytes(dir.file("elsewhere/res.tmp.bak")), "answer");
}

TEST_F(ErpBackup, FoldersAreMadeWhereNothingStands)
{
    writeBytes(dir.file("file"), "in the way");
    fs::create_directories(dir.file("there"));
    const struct {
        const char* label;
        std::string path;
        bool result;
        int kindAfter;
    } cases[] = {
        {"an existing folder", dir.file("there"), true, 1},
        {"an existing folder with a separator at its end", dir.file("there") + "\\", true, 1},
        {"a new folder with new parents", dir.file("a") + "\\b\\c", true, 1},
        {"a new folder named with a separator at its end", dir.file("n") + "\\m\\", true, 1},
        {"a file in the way", dir.file("file"), false, -1},
        {"a file as a parent", dir.file("file") + "\\sub", false, 0},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(erp.ensureFolder(vc_String(c.path.c_str())), c.result);
        if (!c.path.empty()) {
            std::string plain = c.path;
            while (plain.back() == '\\')
                plain.pop_back();
            EXPECT_EQ(erp.pathKind(vc_String(plain.c_str())), c.kindAfter);
        }
    }
    EXPECT_EQ(readBytes(dir.file("file")), "in the way");
    EXPECT_EQ(erp.pathKind(vc_String(dir.file("nothing").c_str())), 0);
}

TEST_F(ErpBackup, TheFolderOfAFileIsMadeWhenNothingIsThere)
{
    writeBytes(dir.file("blocker"), "a file");
    const struct {
        const char* label;
        std::string file;
        std::string folder;
        bool folderAfter;
    } cases[] = {
        {"missing folders", dir.file("req") + "\\deep\\request.txt", dir.file("req/deep"), true},
        {"an existing folder", dir.file("req") + "\\deep\\other.txt", dir.file("req/deep"), true},
        {"a file where the folder would be", dir.file("blocker") + "\\request.txt", dir.file("blocker"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const vc_String path(c.file.c_str());
        erp.ensureFolderOfFile(path.asWChar());
        EXPECT_EQ(fs::is_directory(c.folder), c.folderAfter);
        EXPECT_FALSE(exists(c.file));
    }
    EXPECT_EQ(readBytes(dir.file("blocker")), "a file");
    erp.ensureFolderOfFile(L"bare-name.txt");
    erp.ensureFolderOfFile(nullptr);
}

}  // namespace erp_files_test
