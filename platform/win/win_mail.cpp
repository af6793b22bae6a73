// Mail through an outbox folder or a sendmail-compatible program.

#include "win_mail.h"

#include "win_codepage.h"
#include "win_process.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

bool isLabelChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-';
}

bool isLocalChar(wchar_t c)
{
    if (c <= 0x20 || c >= 0x7f)
        return false;
    return std::wcschr(L"\"(),:;<>@[\\]", c) == nullptr;
}

// A header text on one line.
std::string headerText(const std::wstring& text)
{
    std::string utf8 = wideToUtf8(text);
    for (char& c : utf8)
        if (c == '\r' || c == '\n')
            c = ' ';
    bool ascii = true;
    for (unsigned char c : utf8)
        if (c >= 0x80 || (c < 0x20 && c != '\t'))
            ascii = false;
    if (ascii)
        return utf8;
    // RFC 2047 encoded word, base64.
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "=?UTF-8?B?";
    for (std::size_t i = 0; i < utf8.size(); i += 3) {
        const uint32_t a = uint8_t(utf8[i]);
        const uint32_t b = i + 1 < utf8.size() ? uint8_t(utf8[i + 1]) : 0;
        const uint32_t c = i + 2 < utf8.size() ? uint8_t(utf8[i + 2]) : 0;
        const uint32_t n = (a << 16) | (b << 8) | c;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < utf8.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < utf8.size() ? digits[n & 63] : '=';
    }
    return out + "?=";
}

std::string dateText(int64_t date)
{
    const std::time_t t = std::time_t(date);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

bool makeFolder(const std::string& path)
{
    if (path.empty())
        return false;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeOutbox(const std::string& text, const std::wstring& folder, std::string& error,
                 std::string* written = nullptr)
{
    const std::string dir = wideToUtf8(folder);
    if (!makeFolder(dir)) {
        error = "the outbox folder cannot be made: " + dir;
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // The counter is padded so that the names of one process sort in the
    // order the messages were sent.
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%08u", counter++);
    const std::string base =
        dir + "/" + std::to_string(std::time(nullptr)) + "-" + std::to_string(::getpid()) + "-" + sequence;
    // Written under a temporary name and renamed, so that a reader of the
    // outbox never sees half a message.
    const std::string temporary = base + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "the message cannot be written: " + temporary;
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? std::size_t(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), (base + ".eml").c_str()) != 0) {
        ::unlink(temporary.c_str());
        error = "the message cannot be written: " + base + ".eml";
        return false;
    }
    if (written != nullptr)
        *written = base + ".eml";
    return true;
}

bool pipeToProgram(const std::string& text, const MailMessage& message, const std::wstring& program, std::string& error)
{
    std::vector<std::wstring> args = {program, L"-i", L"--"};
    for (const std::wstring& to : message.to)
        args.push_back(to);
    PipeHandle readEnd = kNoPipe;
    PipeHandle writeEnd = kNoPipe;
    if (!CreatePipe(readEnd, writeEnd)) {
        error = "no pipe for the mail program";
        return false;
    }
    ProcessOptions options;
    options.standardInput = readEnd;
    options.environment = MinimalEnvironment();
    Process process;
    const bool started = process.Start(args, options);
    ClosePipeHandle(readEnd);
    if (!started) {
        ClosePipeHandle(writeEnd);
        error = "the mail program cannot be started: " + process.StartError();
        return false;
    }
    const bool written = WritePipe(writeEnd, text.data(), text.size());
    ClosePipeHandle(writeEnd);
    process.Wait(0xFFFFFFFFu);
    if (!written || process.ExitCode() != 0) {
        error = "the mail program failed (exit " + std::to_string(process.ExitCode()) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool IsValidMailAddress(const std::wstring& address)
{
    if (address.empty() || address.size() > 254 || address[0] == L'-')
        return false;
    const std::size_t at = address.find(L'@');
    if (at == 0 || at == std::wstring::npos || address.find(L'@', at + 1) != std::wstring::npos)
        return false;
    const std::wstring local = address.substr(0, at);
    const std::wstring domain = address.substr(at + 1);
    if (local.size() > 64 || local.front() == L'.' || local.back() == L'.' || local.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : local)
        if (!isLocalChar(c))
            return false;
    if (domain.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = domain.find(L'.', start);
        const std::wstring label = domain.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == L'-' || label.back() == L'-')
            return false;
        for (wchar_t c : label)
            if (!isLabelChar(c))
                return false;
        if (dot == std::wstring::npos)
            break;
        start = dot + 1;
    }
    return true;
}

namespace {

std::string formatMessage(const MailMessage& message, int64_t date, bool draft)
{
    std::string text;
    if (!message.from.empty())
        text += "From: " + headerText(message.from) + "\r\n";
    if (!draft) {
        text += "To: ";
        for (std::size_t i = 0; i < message.to.size(); ++i)
            text += (i ? ", " : "") + headerText(message.to[i]);
        text += "\r\n";
    }
    text += "Subject: " + headerText(message.subject) + "\r\n";
    text += "Date: " + dateText(date) + "\r\n";
    if (draft)
        text += "X-Unsent: 1\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n";
    text += "\r\n";
    const std::string body = wideToUtf8(message.body);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r')
            continue;
        if (body[i] == '\n')
            text += "\r\n";
        else
            text += body[i];
    }
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        text += "\r\n";
    return text;
}

}  // namespace

std::string FormatMail(const MailMessage& message, int64_t date)
{
    return formatMessage(message, date, false);
}

std::string FormatDraft(const MailMessage& message, int64_t date)
{
    return formatMessage(message, date, true);
}

bool SaveDraft(const MailMessage& message, const MailSettings& settings, std::wstring& path, std::string& error)
{
    const std::string text =
        formatMessage(message, settings.date != 0 ? settings.date : int64_t(std::time(nullptr)), true);
    std::string written;
    if (!writeOutbox(text, settings.outboxFolder, error, &written))
        return false;
    path = utf8ToWide(written);
    return true;
}

bool SendMail(const MailMessage& message, const MailSettings& settings, std::string& error)
{
    if (message.to.empty()) {
        error = "no recipient";
        return false;
    }
    for (const std::wstring& to : message.to) {
        if (!IsValidMailAddress(to)) {
            error = "not a mail address: " + wideToUtf8(to);
            return false;
        }
    }
    const std::string text = FormatMail(message, settings.date != 0 ? settings.date : int64_t(std::time(nullptr)));
    if (!settings.program.empty())
        return pipeToProgram(text, message, settings.program, error);
    return writeOutbox(text, settings.outboxFolder, error);
}

}  // namespace win
