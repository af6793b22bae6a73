// Mail: address validation, the message text, the outbox, and a fake
// sendmail-compatible program that records its arguments and input.

#include "win_mail.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

TEST(MailAddress, OnlyPlainAddressesPass)
{
    struct Case {
        const wchar_t* address;
        bool valid;
    };
    const Case cases[] = {
        {L"anna@example.com", true},
        {L"a.b+c_d@mail.example-host.org", true},
        {L"x@localhost", true},
        {L"", false},
        {L"anna", false},
        {L"@example.com", false},
        {L"anna@", false},
        {L"anna@@example.com", false},
        {L"a@b@c", false},
        {L"-oQ/tmp/x@example.com", false},
        {L"anna@example.com -X/tmp/log", false},
        {L"anna@example.com\nBcc: eve@evil.org", false},
        {L"Anna <anna@example.com>", false},
        {L"anna@example.com,eve@evil.org", false},
        {L"anna;eve@example.com", false},
        {L"\"anna\"@example.com", false},
        {L"anna@exa mple.com", false},
        {L"anna@-example.com", false},
        {L"anna@example..com", false},
        {L".anna@example.com", false},
        {L"ann\u00e4@example.com", false},
        {L"$(touch x)@example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::IsValidMailAddress(c.address), c.valid) << win::wideToUtf8(c.address);
}

TEST(MailText, HeadersStayOnTheirLines)
{
    win::MailMessage message;
    message.to = {L"anna@example.com", L"bert@example.com"};
    message.subject = L"Changed\r\nBcc: eve@evil.org";
    message.body = L"line 1\nline 2\r\nStra\u00dfe";
    const std::string text = win::FormatMail(message, 0);
    EXPECT_NE(text.find("To: anna@example.com, bert@example.com\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << text;
    EXPECT_NE(text.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\nline 1\r\nline 2\r\nStra\xc3\x9f"
                        "e\r\n"),
              std::string::npos)
        << text;

    message.subject = L"\u00c4nderung";
    EXPECT_NE(win::FormatMail(message, 0).find("Subject: =?UTF-8?B?w4RuZGVydW5n?=\r\n"), std::string::npos);
}

TEST(MailSend, DefaultWritesOneEmlFileIntoTheOutbox)
{
    TempDir dir;
    win::MailSettings settings;
    settings.outboxFolder = dir.wfile("out/box");
    win::MailMessage message;
    message.to = {L"anna@example.com"};
    message.subject = L"Check-in";
    message.body = L"P-1 changed";
    std::string error;
    ASSERT_TRUE(win::SendMail(message, settings, error)) << error;
    ASSERT_TRUE(win::SendMail(message, settings, error)) << error;
    const std::vector<std::string> files = filesIn(dir.file("out/box"));
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files) {
        EXPECT_EQ(name.substr(name.size() - 4), ".eml");
        EXPECT_NE(readBytes(dir.file("out/box/" + name)).find("Subject: Check-in\r\n"), std::string::npos);
    }
}

TEST(MailSend, InvalidRecipientSendsNothing)
{
    TempDir dir;
    win::MailSettings settings;
    settings.outboxFolder = dir.wfile("outbox");
    win::MailMessage message;
    message.to = {L"anna@example.com", L"-t eve"};
    std::string error;
    EXPECT_FALSE(win::SendMail(message, settings, error));
    EXPECT_NE(error.find("-t eve"), std::string::npos);
    EXPECT_TRUE(filesIn(dir.file("outbox")).empty());
    message.to.clear();
    EXPECT_FALSE(win::SendMail(message, settings, error));
}

// The program gets the message on standard input and the recipients as
// single arguments after "-i --"; a shell would have run the "$(...)".
TEST(MailSend, ProgramGetsTheMessageOnItsInput)
{
    TempDir dir;
    const std::string script = dir.file("fake sendmail");
    writeBytes(script, "#!/bin/sh\n"
                       "out=\"$(dirname \"$0\")\"\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args\"\n"
                       "cat > \"$out/input\"\n"
                       "exit 0\n");
    ::chmod(script.c_str(), 0755);
    win::MailSettings settings;
    settings.program = dir.wfile("fake sendmail");
    settings.outboxFolder = dir.wfile("outbox");
    win::MailMessage message;
    message.to = {L"anna@example.com", L"b$(touch pwned)@example.com"};
    message.subject = L"Check-in";
    message.body = L"V-1: DN25 -> DN30";
    std::string error;
    ASSERT_FALSE(win::SendMail(message, settings, error)) << "not an address";
    message.to = {L"anna@example.com", L"bert@example.org"};
    ASSERT_TRUE(win::SendMail(message, settings, error)) << error;
    EXPECT_EQ(readBytes(dir.file("args")), "-i\n--\nanna@example.com\nbert@example.org\n");
    const std::string input = readBytes(dir.file("input"));
    EXPECT_NE(input.find("Subject: Check-in\r\n"), std::string::npos) << input;
    EXPECT_NE(input.find("V-1: DN25 -> DN30"), std::string::npos);
    EXPECT_TRUE(filesIn(dir.file("outbox")).empty());

    writeBytes(script, "#!/bin/sh\ncat > /dev/null\nexit 75\n");
    EXPECT_FALSE(win::SendMail(message, settings, error));
    EXPECT_NE(error.find("75"), std::string::npos);
    settings.program = dir.wfile("no such program");
    EXPECT_FALSE(win::SendMail(message, settings, error));
}

// A set date makes the outbox file the exact bytes of FormatMail; the file
// names sort in the order of sending, past ten messages too.
TEST(MailSend, SetDateGivesExactBytesAndNamesSortInSendingOrder)
{
    TempDir dir;
    win::MailSettings settings;
    settings.outboxFolder = dir.wfile("outbox");
    settings.date = 1700000000;
    win::MailMessage message;
    message.to = {L"anna@example.com"};
    message.subject = L"Check-in";
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        message.body = L"message " + std::to_wstring(i);
        std::string error;
        ASSERT_TRUE(win::SendMail(message, settings, error)) << error;
        expected.push_back(win::FormatMail(message, settings.date));
    }
    std::vector<std::string> files = filesIn(dir.file("outbox"));
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readBytes(dir.file("outbox/" + files[i])), expected[i]) << files[i];
    EXPECT_NE(expected[0].find("Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"), std::string::npos) << expected[0];
}

}  // namespace
