// The check-out run's files and protocol rows: the parameter file written
// in its fixed key order and read back by the worker's rules, the status
// file's bytes before and after the worker's exit line, the private
// temporary files, the protocol stamp and the protocol control's rows.

#include "info_test_support.h"

#include "gi_CheckOut.h"
#include "kit.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace checkout_files_test {

std::string fixture(const char* name)
{
    return (std::filesystem::path(infotest::layerLayouts()).parent_path() / "checkout" / "tests" / "fixtures" / name)
        .string();
}

vc_String wide(const std::string& path)
{
    return vc_String(std::wstring(path.begin(), path.end()).c_str());
}

gi_CheckOutParameters sample()
{
    gi_CheckOutParameters p;
    p.serverDbName = vc_String(L"plant.prj@host1");
    p.clientDbName = vc_String(L"work.prj@host1");
    p.projectLoid = vc_String(L"1234:5678");
    p.outSessionLoid = vc_String(L"1234:9999");
    p.addString = vc_String(L"1;2;ZEL-VALV;3;4;ZEL-VALV;7;8@1;2;ZEL-VALV;5;6;ZEL-PIPE;0;32;B;A");
    p.messageFile = vc_String(L"/tmp/p/message-AbC123");
    p.statusFile = vc_String(L"/tmp/p/status-XyZ789");
    p.clientDomain = vc_String(L"DEFAULT");
    p.doString = vc_String(L"COPY;Target project");
    p.recheckObjects = vc_String(L"1234:11;1234:12");
    p.dialogStatus = 0x0002 | 0x0004 | 0x0080 | 0x0800;
    return p;
}

class CheckOutFilesTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
    }
};

TEST_F(CheckOutFilesTest, ParameterFileHoldsTheKeysInTheirOrderByteForByte)
{
    const std::string path = dir.file("params.txt");
    ASSERT_TRUE(sample().write(wide(path)));
    EXPECT_EQ(wintest::readBytes(path), wintest::readBytes(fixture("checkout_parameters.txt")));

    gi_CheckOutParameters back;
    ASSERT_TRUE(back.read(wide(path)));
    const gi_CheckOutParameters want = sample();
    EXPECT_EQ(back.serverDbName, want.serverDbName);
    EXPECT_EQ(back.addString, want.addString);
    EXPECT_EQ(back.recheckObjects, want.recheckObjects);
    EXPECT_EQ(back.dialogStatus, want.dialogStatus);
    EXPECT_TRUE(back.copyMode());
    EXPECT_EQ(back.targetProject(), vc_String(L"Target project"));
}

TEST_F(CheckOutFilesTest, ReaderSplitsAtTheFirstEqualsAndKeepsTheLastOfARepeatedKey)
{
    struct Case {
        const char* text;
        const wchar_t* client;
        const wchar_t* doString;
        bool copy;
        const wchar_t* target;
        int status;
    };
    const Case cases[] = {
        // A further "=" stays part of the value.
        {"CLIENT_DB_NAME=a=b@host\r\n", L"a=b@host", L"", false, L"", 0},
        // "COPY" alone: copy mode without a target project.
        {"DO_STRING=COPY\n", L"", L"COPY", true, L"", 0},
        {"DO_STRING=COPY;P 2\nDIALOG_STATUS=2182\n", L"", L"COPY;P 2", true, L"P 2", 2182},
        // Unknown keys, a line without "=", another order; the last one wins.
        {"DIALOG_STATUS=4\nNOISE=1\nCLIENT_DB_NAME\nCLIENT_DB_NAME=x\nCLIENT_DB_NAME=y\nDIALOG_STATUS=5", L"y", L"",
         false, L"", 5},
        // Keys are exact: letter case and blanks count.
        {"client_db_name=x\nCLIENT_DB_NAME =y\n", L"", L"", false, L"", 0},
        // A missing key leaves the value empty, a bad number reads 0.
        {"DIALOG_STATUS=abc\nDO_STRING=\n", L"", L"", false, L"", 0},
        {"DO_STRING=COPYX;P\n", L"", L"COPYX;P", false, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gi_CheckOutParameters p;
        p.readText(c.text);
        EXPECT_EQ(p.clientDbName, vc_String(c.client));
        EXPECT_EQ(p.doString, vc_String(c.doString));
        EXPECT_EQ(p.copyMode(), c.copy);
        EXPECT_EQ(p.targetProject(), vc_String(c.target));
        EXPECT_EQ(p.dialogStatus, c.status);
    }
    gi_CheckOutParameters missing;
    EXPECT_FALSE(missing.read(wide(dir.file("none.txt"))));
}

TEST_F(CheckOutFilesTest, LinkRecordsReadMissingWordsAsEmpty)
{
    EXPECT_TRUE(gi_CheckOutLinkRecord::parse(vc_String()).empty());
    const auto records =
        gi_CheckOutLinkRecord::parse(vc_String(L"1;2;ZEL-VALV;3;4;ZEL-PIPE;7;32;B;A@5;6;T@9;9;X;8;8;Y;1;-8"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].a0, 1u);
    EXPECT_EQ(records[0].b1, 4u);
    EXPECT_EQ(records[0].bType, vc_String(L"ZEL-PIPE"));
    EXPECT_EQ(records[0].linkKind, 32);
    EXPECT_EQ(records[0].word8, vc_String(L"B"));
    EXPECT_EQ(records[0].word9, vc_String(L"A"));
    EXPECT_EQ(records[1].aType, vc_String(L"T"));
    EXPECT_EQ(records[1].b0, 0u);
    EXPECT_EQ(records[1].linkKind, 0);
    EXPECT_EQ(records[2].linkKind, -8);
    // Written back, a record reads the same.
    EXPECT_EQ(records[0].text(), vc_String(L"1;2;ZEL-VALV;3;4;ZEL-PIPE;7;32;B;A"));
    EXPECT_EQ(records[2].text(), vc_String(L"9;9;X;8;8;Y;1;-8"));
}

TEST_F(CheckOutFilesTest, StatusFileHoldsOkAndZeroThenTheExitTextOverItsStart)
{
    gi_CheckOut dialog;
    ASSERT_TRUE(dialog.createRunFiles());
    const std::string status = dialog.statusFile.copyAsUTF8();
    EXPECT_EQ(wintest::readBytes(status), std::string("OK\0", 3));
    // The message file is a free name in the same private folder.
    EXPECT_FALSE(std::filesystem::exists(dialog.messageFile.copyAsUTF8()));
    EXPECT_EQ(std::filesystem::path(status).parent_path(),
              std::filesystem::path(dialog.messageFile.copyAsUTF8()).parent_path());

    dialog.writeStatusFile(vc_String(L"EXIT "));
    EXPECT_EQ(wintest::readBytes(status), "EXIT ");
    dialog.writeStatusFile(vc_String(L"EXIT 1:2 3:4"));
    EXPECT_EQ(wintest::readBytes(status), "EXIT 1:2 3:4");
    // Not truncated: a shorter text leaves the rest.
    dialog.writeStatusFile(vc_String(L"AB"));
    EXPECT_EQ(wintest::readBytes(status), "ABIT 1:2 3:4");

    // A missing file is not made.
    std::filesystem::remove(status);
    dialog.writeStatusFile(vc_String(L"EXIT "));
    EXPECT_FALSE(std::filesystem::exists(status));
}

TEST_F(CheckOutFilesTest, StatusFileIsNeverWrittenThroughALink)
{
    gi_CheckOut dialog;
    ASSERT_TRUE(dialog.createRunFiles());
    const std::string status = dialog.statusFile.copyAsUTF8();
    const std::string victim = dir.file("victim.txt");
    wintest::writeBytes(victim, "keep");
    std::filesystem::remove(status);
    std::filesystem::create_symlink(victim, status);
    dialog.writeStatusFile(vc_String(L"EXIT "));
    EXPECT_EQ(wintest::readBytes(victim), "keep");
}

TEST_F(CheckOutFilesTest, RunFilesLieInAPrivateFolderUnderUnforeseeableNames)
{
    const vc_String first = gi_CheckOut::privateTempFile("status");
    const vc_String second = gi_CheckOut::privateTempFile("status");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    const std::filesystem::path folder = std::filesystem::path(first.copyAsUTF8()).parent_path();
    EXPECT_EQ(folder.parent_path(), std::filesystem::path(vc_Environment::tempPath().copyAsUTF8()));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(first.copyAsUTF8().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Removed, the folder is made again.
    std::filesystem::remove_all(folder);
    const vc_String third = gi_CheckOut::privateTempFile("status");
    ASSERT_FALSE(third.isEmpty());
    EXPECT_TRUE(std::filesystem::exists(third.copyAsUTF8()));
}

TEST_F(CheckOutFilesTest, StampHasTwentyFourCharactersInEnglish)
{
    wintest::ScopedEnv tz("TZ", "UTC");
    tzset();
    EXPECT_EQ(protocolStamp(0), vc_String(L"Thu Jan 01 00:00:00 1970"));
    EXPECT_EQ(protocolStamp(1797843909), vc_String(L"Mon Dec 21 09:05:09 2026"));
    EXPECT_EQ(protocolStamp().length(), 24);
}

TEST_F(CheckOutFilesTest, ProtocolRowsAreAppendedToTheControl)
{
    gi_CheckOut dialog;
    // Without a protocol control the rows are dropped.
    dialog.appendProtocol(vc_String(L"lost"));
    EXPECT_EQ(dialog.protocol(), vc_String());

    dialog.loadDialog(vc_String(L"igendlgf.vrf"), vc_String(L"CheckOut"));
    ASSERT_NE(dialog.findControl(vc_String(L"protocol")), nullptr);
    dialog.appendProtocol(vc_String(L"x"));
    dialog.appendProtocol(vc_String(L"y"));
    EXPECT_EQ(dialog.protocol(), vc_String(L"\r\nx\r\ny"));
    // A line ending in CR LF leaves an empty row after it.
    dialog.appendProtocol(vc_String(L"z\r\n"));
    dialog.appendProtocol(vc_String(L"w"));
    EXPECT_EQ(dialog.protocol(), vc_String(L"\r\nx\r\ny\r\nz\r\n\r\nw"));

    dialog.appendStampedProtocol(L"BUTTON_CHECKOUT_START");
    const std::wstring text = dialog.protocol().wstr();
    const std::wstring row = L"\r\n" + zel_LangInterface::langStr(vc_String(L"BUTTON_CHECKOUT_START")).wstr() + L" ";
    const auto at = text.rfind(row);
    ASSERT_NE(at, std::wstring::npos);
    EXPECT_EQ(text.size(), at + row.size() + 24 + 2);
    EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
    EXPECT_TRUE(dialog.stepText.isEmpty());
}

}  // namespace checkout_files_test
