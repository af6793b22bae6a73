// The error manager (source unit OERRMGR).

#include "zel_ErrorManager.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "win_path.h"
#include "zel_ErrorReport.h"
#include "zel_FileWriter.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kReportLimit = 199;     // reportFormatted, messageFormatted
constexpr int kShowLimit = 1999;      // showFormatted
constexpr int kCatchTextLimit = 511;  // the language text of a catch site

// One report's lines reach its file together: no other report of this process
// writes between them, and the file is opened for appending (O_APPEND), so
// other processes' lines go before or after.
std::mutex g_fileLock;
// Console lines of different threads never mix within a line.
std::mutex g_consoleLock;

vc_String folderFile(const wchar_t* name)
{
    return vc_Environment::prjPath() + L"\\" + name;
}

vc_String cutTo(const vc_String& text, int limit)
{
    return text.length() > limit ? text.left(limit) : text;
}

vc_String formatted(const wchar_t* format, va_list args, int limit)
{
    vc_String text;
    if (format != nullptr)
        text.formatV(format, args);
    return cutTo(text, limit);
}

// Appends the lines (narrow text, CR LF added to each) to the file in the
// project folder; false when the file cannot be opened.
bool appendLines(const wchar_t* fileName, const std::vector<std::string>& lines)
{
    const vc_String path = folderFile(fileName);
    std::lock_guard<std::mutex> lock(g_fileLock);
    zel_FileWriter writer;
    if (!writer.openForAppend(path, false))
        return false;
    for (const std::string& line : lines)
        writer.writeLine(line.c_str());
    writer.close();
    return true;
}

bool appendErrorLine(const vc_String& line)
{
    return appendLines(L"voskare.err", {vc_narrow(line.wstr())});
}

void writeConsoleBytes(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(g_consoleLock);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// The text and a line end on the console.
void console(const vc_String& text)
{
    writeConsoleBytes(vc_narrow(text.wstr()) + "\n");
}

const wchar_t* orEmpty(const wchar_t* text)
{
    return text != nullptr ? text : L"";
}

vc_String catchSuffix(const char* unit, int32_t line)
{
    vc_String suffix;
    suffix.format(L"  ( %hs / %d )", unit != nullptr ? unit : "", line);
    return suffix;
}

}  // namespace

bool isFilePathArgument(const std::wstring& argument)
{
    if (argument.empty() || argument.find_first_of(L"\r\n") != std::wstring::npos)
        return false;
    if (argument.find_first_of(L"/\\") == std::wstring::npos)
        return false;
    const wchar_t first = argument.front();
    const bool drive = argument.size() > 2 && argument[1] == L':' &&
                       ((first >= L'A' && first <= L'Z') || (first >= L'a' && first <= L'z'));
    return first == L'/' || first == L'\\' || first == L'~' || first == L'.' || drive ||
           argument.find(L' ') == std::wstring::npos;
}

std::wstring shownPathArgument(const std::wstring& argument)
{
    // A stored path joined to a folder of this machine holds both
    // separators; shown so, the user reads two kinds of path in one.
    if (argument.find(L'/') == std::wstring::npos || argument.find(L'\\') == std::wstring::npos ||
        !isFilePathArgument(argument))
        return argument;
    return win::ToNativePath(argument);
}

std::wstring shownMessageArgument(const std::wstring& argument)
{
    constexpr std::size_t kLongPath = 64;
    constexpr std::size_t kKept = 30;
    const std::wstring path = shownPathArgument(argument);
    if (path.size() < kLongPath || !isFilePathArgument(path))
        return path;
    return path.substr(0, kKept) + L"..." + path.substr(path.size() - kKept);
}

vc_String placeArgument(const vc_String& text, const vc_String& argument)
{
    const std::wstring& t = text.wstr();
    for (const wchar_t* mark : {L"%s", L"%ls"}) {
        const std::size_t at = t.find(mark);
        if (at != std::wstring::npos) {
            std::wstring placed =
                t.substr(0, at) + shownPathArgument(argument.wstr()) + t.substr(at + std::wcslen(mark));
            return vc_String(std::move(placed));
        }
    }
    return text;
}

zel_ErrorManager::zel_ErrorManager(bool temporary) : m_temporary(temporary) {}

zel_ErrorManager::~zel_ErrorManager()
{
    if (!m_temporary)
        return;
    std::lock_guard<std::recursive_mutex> lock(registrationLock());
    // Only its own registration: a manager registered meanwhile by someone
    // else stays registered.
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.errorManager() == this)
        context.setErrorManager(nullptr);
}

std::recursive_mutex& zel_ErrorManager::registrationLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void zel_ErrorManager::writeErrorFile(const wchar_t* text)
{
    appendErrorLine(vc_String(orEmpty(text)) + userMark() + L"  (" + dateTimeText() + L")");
}

void zel_ErrorManager::formatShort(const wchar_t* format, va_list args, zel_UcString& result)
{
    result = L"";
    if (format == nullptr)
        return;
    std::wstring text;
    va_list ap;
    va_copy(ap, args);
    for (const wchar_t* p = format; *p != L'\0'; ++p) {
        if (*p != L'%') {
            text += *p;
            continue;
        }
        ++p;
        if (*p == L'\0')
            break;
        if (*p == L'd') {
            text += std::to_wstring(va_arg(ap, int));
        } else if (*p == L's') {
            const wchar_t* argument = va_arg(ap, const wchar_t*);
            if (argument == nullptr) {
                // The text cannot be read: it is left out and the place reported.
                reportCaughtException("OERRMGR", 1489);
                continue;
            }
            text += shownMessageArgument(argument);
        }
        // Any other character after "%" is dropped together with the "%".
    }
    va_end(ap);
    result = text.c_str();
}

bool zel_ErrorManager::askText(const vc_String& question, vc_String& answer, int32_t)
{
    console(question);
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    answer = cutTo(vc_String(win::ansiToWide(line)), 256);
    return true;
}

void zel_ErrorManager::reportFormatted(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args, kReportLimit);
    va_end(args);
    appendErrorLine(text + dateTimeText());
    writeConsoleBytes(vc_narrow(text.wstr()) + "\r\n");
}

bool zel_ErrorManager::selectObjects(vc_Collection<zel_PropertyObject>&, int32_t)
{
    return false;
}

int32_t zel_ErrorManager::catalogSelection(vc_KelvornObject&, const vc_String&)
{
    return 0;
}

int32_t zel_ErrorManager::catalogSelectionWithRights(vc_KelvornObject&, const vc_String&, const vc_String&,
                                                     vc_Collection<vc_String>*, vc_Collection<vc_String>*,
                                                     const vc_TokenString&)
{
    return 0;
}

bool zel_ErrorManager::editProperty(zel_PropertyObject*, zel_Property*, const vc_String&)
{
    return false;
}

namespace {

// The report's line and the pending call stack (taken now when none is
// pending) go to the error file together; the stack is then cleared. When the
// file cannot be opened a pending stack stays for the next report, and one
// taken for this report is dropped.
void reportLineWithCallStack(const std::string& line)
{
    const bool pending = !callStackText().isEmpty();
    if (!pending)
        dumpCallStack();
    if (appendLines(L"voskare.err", {line, vc_narrow(callStackText().wstr())}) || !pending)
        clearCallStackText();
}

}  // namespace

void zel_ErrorManager::reportWithCallStack(const zel_UcString& text)
{
    const vc_String message(text.asWChar());
    reportLineWithCallStack(vc_narrow((message + dateTimeText()).wstr()));
    console(message);
}

void zel_ErrorManager::reportWithCallStackNarrow(const zel_String& text)
{
    reportLineWithCallStack(std::string(text.asChar()) + vc_narrow(dateTimeText().wstr()));
}

void zel_ErrorManager::log(const zel_String& text)
{
    if (m_logging != 1)
        return;
    appendLines(L"voskare.log", {std::string(text.asChar()) + "\t(" + vc_narrow(dateTimeText().wstr()) + ")"});
}

bool zel_ErrorManager::confirm(const zel_UcString& message, int32_t)
{
    console(vc_String(message.asWChar()));
    return true;
}

void zel_ErrorManager::report(const zel_UcString& text)
{
    appendErrorLine(vc_String(text.asWChar()) + dateTimeText());
}

void zel_ErrorManager::messageFormatted(int32_t, int32_t, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args, kReportLimit);
    va_end(args);
    report(zel_UcString(text.asWChar()));
}

void zel_ErrorManager::reportDetail(const zel_UcString& text, const wchar_t* detail)
{
    const vc_String message = vc_String(text.asWChar()) + orEmpty(detail);
    appendErrorLine(message + dateTimeText());
    console(message);
}

void zel_ErrorManager::reportAndShow(const zel_UcString& text)
{
    const vc_String message(text.asWChar());
    appendErrorLine(message + dateTimeText());
    console(message);
}

void zel_ErrorManager::reportWithUser(const wchar_t* text)
{
    const vc_String message(orEmpty(text));
    appendErrorLine(message + userMark() + L" (" + dateTimeText() + L")");
    console(message);
}

void zel_ErrorManager::reportWarning(const wchar_t* text)
{
    reportWithUser(text);
}

void zel_ErrorManager::showMessage(const wchar_t* text)
{
    console(vc_String(orEmpty(text)));
}

void zel_ErrorManager::showFormatted(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args, kShowLimit);
    va_end(args);
    console(text);
}

void zel_ErrorManager::showNarrowText(const char* text)
{
    writeConsoleBytes(std::string(text != nullptr ? text : "") + "\n");
}

void zel_ErrorManager::showText(const wchar_t* text)
{
    console(vc_String(orEmpty(text)));
}

bool zel_ErrorManager::askYesNo(zel_UcString)
{
    return false;
}

int32_t zel_ErrorManager::askYesNoCancel(zel_UcString)
{
    return 0;
}

int32_t zel_ErrorManager::askYesNoRemembered(zel_UcString)
{
    return 0;
}

void zel_ErrorManager::beginWait(const wchar_t* title)
{
    console(vc_String(orEmpty(title)));
}

bool zel_ErrorManager::waitCancelled()
{
    return false;
}

void zel_ErrorManager::waitText(const wchar_t* text)
{
    console(vc_String(orEmpty(text)));
}

void zel_ErrorManager::statusText(const wchar_t* text)
{
    console(vc_String(orEmpty(text)));
}

void zel_ErrorManager::waitProgress(const wchar_t* text, int32_t count)
{
    vc_String line;
    line.format(L"%d  %s", count, orEmpty(text));
    console(line);
}

void zel_ErrorManager::showHintList() {}

void zel_ErrorManager::clearErrorList() {}

const wchar_t* zel_ErrorManager::hintText()
{
    return nullptr;
}

bool zel_ErrorManager::selectObjectsFromList(vc_Collection<zel_PropertyObject>&, int32_t,
                                             vc_Collection<zel_PropertyObject>&, const wchar_t*)
{
    return false;
}

void zel_ErrorManager::showObjectList(const wchar_t*, vc_Collection<zel_PropertyObject>&) {}

void zel_ErrorManager::showLockWait(const wchar_t*) {}

void zel_ErrorManager::endLockWait() {}

void zel_ErrorManager::messageBox(const wchar_t* text, const wchar_t*, int32_t)
{
    if (text != nullptr)
        console(vc_String(text));
}

// ---- the registered manager ------------------------------------------------------------

zel_ReportScope::zel_ReportScope(bool create) : m_lock(zel_ErrorManager::registrationLock())
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    m_manager = context.errorManager();
    if (m_manager != nullptr || !create)
        return;
    m_manager = new zel_ErrorManager(true);
    context.setErrorManager(m_manager);
    m_created = true;
}

zel_ReportScope::~zel_ReportScope()
{
    if (m_created)
        delete m_manager;  // unregisters itself
}

// ---- the catch-site convention ---------------------------------------------------------

void reportCaughtException(const char* unit, int32_t line)
{
    const vc_String text =
        cutTo(zel_LangInterface::langStr(L"ERROR_IN_CATCH"), kCatchTextLimit) + catchSuffix(unit, line);
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

void reportCaughtDatabaseError(const vc_String& argument, const char* unit, int32_t line)
{
    const vc_String text =
        placeArgument(cutTo(zel_LangInterface::langStr(L"ERROR_IN_CATCH2"), kCatchTextLimit), argument) +
        catchSuffix(unit, line);
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

void reportCaughtDatabaseError(const PError& error, const char* unit, int32_t line)
{
    char description[256];
    error.description(description, sizeof description);
    reportCaughtDatabaseError(vc_String(description), unit, line);
}
