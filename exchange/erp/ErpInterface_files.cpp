// The services around the hand-over of files to an ERP bridge: the stored
// password, unique exchange file names, the wait for the result file, the
// backup copies of exchange files and the folders they go into.

#include "ErpInterface.h"

#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_guid.h"
#include "win_path.h"
#include "win_time.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <filesystem>
#include <string>

namespace {

// How often the wait sleeps, and how long it lets pass between two looks.
constexpr uint32_t kSleepMs = 500;
constexpr uint32_t kLookEveryMs = 1000;

ErpInterface::WaitHost g_defaultWaitHost;
ErpInterface::WaitHost* g_waitHost = nullptr;

ErpInterface::WaitHost& waitHost()
{
    return g_waitHost ? *g_waitHost : g_defaultWaitHost;
}

// Whether any entry matches the path, which may hold wildcards in its last part.
bool resultFileThere(const vc_String& path)
{
    win::FindData entry;
    win::FileFind find;
    return find.First(path.wstr(), entry);
}

// Nothing stands at the path, or a plain file that may be replaced: never a
// link (wherever it leads), a folder, a pipe or a device.
bool mayReplace(const std::wstring& nativePath)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(win::ToOsPath(nativePath), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    return !error && status.type() == std::filesystem::file_type::regular;
}

bool isPlainFile(const std::wstring& nativePath)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(win::ToOsPath(nativePath), error);
    return !error && status.type() == std::filesystem::file_type::regular;
}

// The path without separators at its end (a root keeps its one).
std::wstring withoutTrailingSeparators(const std::wstring& path)
{
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && win::IsPathSeparator(trimmed.back()))
        trimmed.pop_back();
    return trimmed;
}

// A property value that becomes part of a file name: it may name no other
// folder, so separators, drive colons and other characters no file name
// holds become "_", and so does a value of dots alone ("." and "..").
void makeNamePart(vc_String& value)
{
    ow_FileUtil::replaceInvalidChars(value);
    const std::wstring& text = value.wstr();
    if (!text.empty() && text.find_first_not_of(L'.') == std::wstring::npos)
        value = vc_String(std::wstring(text.size(), L'_'));
}

// Replaces the placeholders of one text. The search goes on behind each
// replacement, so a value that itself holds "<...>" is taken as it is and the
// expansion always ends.
void expandText(vc_String& text, vc_String& guid, ErpInterface& erp, zel_PropertyObject* project)
{
    std::wstring s = text.wstr();
    std::wstring::size_type from = 0;
    for (;;) {
        const auto open = s.find(L'<', from);
        if (open == std::wstring::npos)
            break;
        const auto close = s.find(L'>', open + 1);
        if (close == std::wstring::npos)
            break;
        const vc_String name(s.substr(open + 1, close - open - 1));
        vc_String value;
        if (name.compare(vc_String(L"GUID"), 0) == 0) {
            if (guid.isEmpty())
                erp.newGuidText(guid);
            value = guid;
        } else if (project) {
            if (zel_OwnedProperty property{project, zel_UcString(name.asWChar())}) {
                zel_UcString formatted;
                value = vc_String(property->formattedValueTo(formatted).asWChar());
                property.reset();
                makeNamePart(value);
            }
        }
        s = s.substr(0, open) + value.wstr() + s.substr(close + 1);
        from = open + value.wstr().size();
    }
    text = vc_String(std::move(s));
}

}  // namespace

// --- the wait host ----------------------------------------------------------------------------------------

ErpInterface::WaitHost::~WaitHost() = default;

uint32_t ErpInterface::WaitHost::tickCount()
{
    return win::GetTickCount();
}

void ErpInterface::WaitHost::sleep(uint32_t milliseconds)
{
    win::Sleep(milliseconds);
}

void ErpInterface::WaitHost::setBusy(bool /*busy*/) {}

bool ErpInterface::WaitHost::chooseFile(const vc_String& /*title*/, const vc_String& /*initialFolder*/,
                                        const vc_String& /*filter*/, vc_String& /*path*/)
{
    return false;
}

ErpInterface::WaitHost* ErpInterface::setWaitHost(WaitHost* host)
{
    WaitHost* previous = g_waitHost;
    g_waitHost = host;
    return previous;
}

// --- password and names -----------------------------------------------------------------------------------

vc_String ErpInterface::unscrambleErpPassword(const vc_String& stored, const vc_String& login)
{
    const std::wstring& key = login.wstr();
    vc_String plain;
    std::size_t position = 0;
    for (const wchar_t c : stored.wstr()) {
        // The login's last character is never used: the position starts again
        // once it reaches it. An empty login leaves the codes as they are.
        if (position + 1 >= key.size())
            position = 0;
        const uint16_t mask = key.empty() ? 0 : static_cast<uint16_t>(key[position]);
        ++position;
        const char byte = static_cast<char>((static_cast<uint16_t>(c) ^ mask) & 0xFF);
        // One narrow character of the code page the stored passwords were
        // made in; a zero code ends no text here and adds nothing.
        if (byte != 0)
            plain += vc_String(win::toWide(std::string_view(&byte, 1), win::CP_1252));
    }
    return plain;
}

void ErpInterface::newGuidText(vc_String& out)
{
    const std::wstring text = win::NewGuidString();
    out = vc_String(text.substr(1, text.size() - 2));
}

void ErpInterface::expandPlaceholders(vc_String& first, vc_String& second)
{
    vc_String guid;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    expandText(first, guid, *this, project);
    expandText(second, guid, *this, project);
}

// --- the wait for the result file -------------------------------------------------------------------------

bool ErpInterface::waitForResultFile(vc_String& path, bool quiet)
{
    WaitHost& host = waitHost();
    const uint32_t start = host.tickCount();
    uint32_t lastLook = start;
    bool found = false;
    host.setBusy(true);
    if (resultWaitTime > 0) {
        // Every sleep lets kSleepMs pass, so the wait ends after this many of
        // them whatever the clock says.
        const uint64_t maxSleeps = resultWaitTime / kSleepMs + 2;
        for (uint64_t sleeps = 0;; ++sleeps) {
            const uint32_t now = host.tickCount();
            if (win::TickDiff(start, now) >= resultWaitTime || sleeps >= maxSleeps) {
                // One last look: a file that came since the last one counts,
                // also when the wait was too short for any look at all.
                found = resultFileThere(path);
                break;
            }
            if (win::TickDiff(lastLook, now) > kLookEveryMs) {
                if (resultFileThere(path)) {
                    found = true;
                    break;
                }
                lastLook = now;
            }
            host.sleep(kSleepMs);
        }
    }
    host.setBusy(false);

    if (found)
        return true;
    if (quiet)
        return false;

    const win::PathParts parts = win::SplitPath(path.wstr());
    vc_String chosen;
    if (!host.chooseFile(zel_LangInterface::langStr(vc_String(L"TITLE_SELECTIMPORTFILE")),
                         vc_String(parts.drive + parts.dir), vc_String(L"*.tmp|*.tmp;*.*||"), chosen))
        return false;
    if (chosen.isEmpty() || !win::FileExists(chosen.wstr()))
        return false;
    path = chosen;
    return true;
}

// --- backups and folders ----------------------------------------------------------------------------------

void ErpInterface::backupFile(const vc_String& path)
{
    if (path.isEmpty())
        return;
    const std::wstring source = win::ToNativePath(path.wstr());
    if (!isPlainFile(source))
        return;

    std::wstring target;
    if (logPath.isEmpty()) {
        target = source + L".bak";
    } else {
        ensureFolder(logPath);
        const win::PathParts parts = win::SplitPath(path.wstr());
        // The backup stays inside the log folder, also when a link stands in
        // its place.
        target = win::ConfinePath(win::ToNativePath(logPath.wstr()),
                                  win::ToNativePath(win::JoinPath(logPath.wstr(), parts.name + parts.ext + L".bak")));
        if (target.empty())
            return;
    }
    // The move replaces an older backup in one step: when it fails, the file
    // and the older backup both stay.
    if (mayReplace(target))
        win::MoveFile(source, target, true);
}

bool ErpInterface::ensureFolder(const vc_String& path)
{
    if (path.isEmpty())
        return false;
    // A folder named with a separator at its end is that folder.
    const std::wstring folder = withoutTrailingSeparators(path.wstr());
    const int kind = pathKind(vc_String(folder));
    if (kind == 1)
        return true;
    if (kind == -1)
        return false;
    const auto cut = folder.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0)
        ensureFolder(vc_String(folder.substr(0, cut)));
    return win::CreateDirectory(folder);
}

int ErpInterface::pathKind(const vc_String& path)
{
    return ow_FileUtil::folderStatus(path);
}

void ErpInterface::ensureFolderOfFile(const wchar_t* path)
{
    if (!path)
        return;
    const win::PathParts parts = win::SplitPath(path);
    std::wstring folder = parts.drive + parts.dir;
    if (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    if (folder.empty())
        return;
    if (ow_FileUtil::folderStatus(vc_String(folder)) == 0)
        createDirectoryPath(vc_String(folder));
}
