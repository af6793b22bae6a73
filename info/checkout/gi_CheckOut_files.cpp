// The check-out run's files and protocol lines: the parameter file between
// the dialog and the worker, the status file, the private temporary folder
// the run's files live in, and the protocol control's rows.

#include "gi_CheckOut.h"

#include "kit.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "zel_LangInterface.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gi_CheckOut_files_cpp {

uint32_t number(const std::vector<std::wstring>& words, std::size_t i)
{
    if (i >= words.size())
        return 0;
    return static_cast<uint32_t>(std::wcstoll(words[i].c_str(), nullptr, 10));
}

vc_String word(const std::vector<std::wstring>& words, std::size_t i)
{
    return i < words.size() ? vc_String(words[i].c_str()) : vc_String();
}

}  // namespace gi_CheckOut_files_cpp

using namespace gi_CheckOut_files_cpp;

void appendLineEnd(vc_String& text)
{
    text += L"\r\n";
}

vc_String protocolStamp(long long secondsSinceEpoch)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return vc_String(text);
}

vc_String protocolStamp()
{
    return protocolStamp(static_cast<long long>(std::time(nullptr)));
}

vc_String stampedProtocolLine(const wchar_t* key)
{
    vc_String line = zel_LangInterface::langStr(vc_String(key));
    line += L" ";
    line += protocolStamp();
    appendLineEnd(line);
    return line;
}

// ----- the parameter file ----------------------------------------------------

bool gi_CheckOutParameters::copyMode() const
{
    return vc_split(doString.wstr(), L';').front() == L"COPY";
}

vc_String gi_CheckOutParameters::targetProject() const
{
    if (!copyMode())
        return vc_String();
    return word(vc_split(doString.wstr(), L';'), 1);
}

bool gi_CheckOutParameters::write(const vc_String& path) const
{
    vc_FileWriter writer;
    if (!writer.open(path, false))
        return false;
    const std::pair<const wchar_t*, vc_String> lines[] = {
        {L"SERVER_DB_NAME", serverDbName},
        {L"CLIENT_DB_NAME", clientDbName},
        {L"PROJECT_LOID", projectLoid},
        {L"OUTSESSION_LOID", outSessionLoid},
        {L"ADD_STRING", addString},
        {L"MSG_FILE", messageFile},
        {L"STATUS_FILE", statusFile},
        {L"CLIENT_DOMAIN", clientDomain},
        {L"DO_STRING", doString},
        {L"RECHECK_OBJECTS", recheckObjects},
        {L"DIALOG_STATUS", vc_String(std::to_wstring(dialogStatus).c_str())},
    };
    bool written = true;
    for (const auto& line : lines) {
        vc_String text(line.first);
        text += L"=";
        text += line.second;
        written = writer.writeLine(text) && written;
    }
    return writer.close() && written;
}

void gi_CheckOutParameters::readText(const std::string& text)
{
    const std::wstring wide = win::utf8ToWide(text);
    for (std::wstring line : vc_split(wide, L'\n')) {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        const auto equals = line.find(L'=');
        const std::wstring key = line.substr(0, equals);
        const vc_String value(equals == std::wstring::npos ? L"" : line.c_str() + equals + 1);
        if (key == L"SERVER_DB_NAME")
            serverDbName = value;
        else if (key == L"CLIENT_DB_NAME")
            clientDbName = value;
        else if (key == L"PROJECT_LOID")
            projectLoid = value;
        else if (key == L"OUTSESSION_LOID")
            outSessionLoid = value;
        else if (key == L"ADD_STRING")
            addString = value;
        else if (key == L"MSG_FILE")
            messageFile = value;
        else if (key == L"STATUS_FILE")
            statusFile = value;
        else if (key == L"CLIENT_DOMAIN")
            clientDomain = value;
        else if (key == L"DO_STRING")
            doString = value;
        else if (key == L"RECHECK_OBJECTS")
            recheckObjects = value;
        else if (key == L"DIALOG_STATUS")
            dialogStatus = static_cast<int32_t>(std::wcstol(value.asWChar(), nullptr, 10));
    }
}

bool gi_CheckOutParameters::read(const vc_String& path)
{
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    std::string text;
    while (!reader.eof()) {
        text += vc_toUtf8(reader.getLine().wstr());
        text += '\n';
    }
    readText(text);
    return !reader.failed();
}

// ----- link records ----------------------------------------------------------

std::vector<gi_CheckOutLinkRecord> gi_CheckOutLinkRecord::parse(const vc_String& text)
{
    std::vector<gi_CheckOutLinkRecord> records;
    if (text.isEmpty())
        return records;
    for (const std::wstring& recordText : vc_split(text.wstr(), L'@')) {
        const std::vector<std::wstring> w = vc_split(recordText, L';');
        gi_CheckOutLinkRecord record;
        record.a0 = number(w, 0);
        record.a1 = number(w, 1);
        record.aType = word(w, 2);
        record.b0 = number(w, 3);
        record.b1 = number(w, 4);
        record.bType = word(w, 5);
        record.position = static_cast<int32_t>(number(w, 6));
        record.linkKind = static_cast<int32_t>(number(w, 7));
        record.word8 = word(w, 8);
        record.word9 = word(w, 9);
        records.push_back(record);
    }
    return records;
}

vc_String gi_CheckOutLinkRecord::text() const
{
    std::wstring out = std::to_wstring(a0) + L";" + std::to_wstring(a1) + L";" + aType.wstr() + L";" +
                       std::to_wstring(b0) + L";" + std::to_wstring(b1) + L";" + bType.wstr() + L";" +
                       std::to_wstring(position) + L";" + std::to_wstring(linkKind);
    if (linkKind == 32)
        out += L";" + word8.wstr() + L";" + word9.wstr();
    return vc_String(out.c_str());
}

// ----- private temporary files -------------------------------------------------

vc_String gi_CheckOut::privateTempFolder()
{
    // One folder per process, made with a name nobody can foresee and open
    // to this user only, so that no other account can plant or read the
    // run's files. Made again when someone removed it.
    static std::mutex guard;
    static std::string folder;
    static std::string madeIn;
    std::lock_guard<std::mutex> lock(guard);
    std::string base = vc_toUtf8((vc_Environment::tempPath()).wstr());
    if (base.empty())
        base = "/tmp";
    struct stat info {};
    if (!folder.empty() && madeIn == base && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == geteuid())
        return vc_String(win::utf8ToWide(folder).c_str());
    std::string pattern = base + "/vskr-checkout-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        folder.clear();
        return vc_String();
    }
    folder = pattern;
    madeIn = base;
    return vc_String(win::utf8ToWide(folder).c_str());
}

vc_String gi_CheckOut::privateTempFile(const char* prefix)
{
    const vc_String folder = privateTempFolder();
    if (folder.isEmpty())
        return vc_String();
    std::string pattern = vc_toUtf8(folder.wstr()) + "/" + (prefix ? prefix : "run") + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return vc_String();
    ::close(fd);
    return vc_String(win::utf8ToWide(pattern).c_str());
}

bool gi_CheckOut::createRunFiles()
{
    statusFile = privateTempFile("status");
    messageFile = privateTempFile("message");
    if (statusFile.isEmpty() || messageFile.isEmpty())
        return false;
    // The message file is only a name until a separate worker writes it.
    ::unlink(vc_toUtf8(messageFile.wstr()).c_str());
    const int fd = ::open(vc_toUtf8(statusFile.wstr()).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "OK\0", 3) == 3;
    return ::close(fd) == 0 && written;
}

void gi_CheckOut::writeStatusFile(const vc_String& text)
{
    // The existing file only, never through a link, and held exclusively
    // while written; the bytes go over the start without truncating.
    const int fd = ::open(vc_toUtf8(statusFile.wstr()).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::string bytes;
        for (wchar_t c : text.wstr())
            bytes += static_cast<char>(c < 0x80 ? c : '?');
        const char* at = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
}

// ----- protocol rows -------------------------------------------------------------

void gi_CheckOut::appendProtocol(const vc_String& line)
{
    VWindow* control = findControl(vc_String(L"protocol"));
    if (control == nullptr)
        return;
    // The control keeps its own text and only the new row is added to it,
    // so a long run does not copy the whole protocol for every line.
    ui::Core::instance().appendText(control->handle(), std::wstring(L"\r\n") + line.wstr());
    control->invalidate();
    control->update();
    restorePlacement(true);
}

void gi_CheckOut::appendStampedProtocol(const wchar_t* key)
{
    stepText = stampedProtocolLine(key);
    appendProtocol(stepText);
    stepText = vc_String();
}

vc_String gi_CheckOut::protocol()
{
    VWindow* control = findControl(vc_String(L"protocol"));
    if (control == nullptr)
        return protocolText;
    return vc_String(control->text().c_str());
}
