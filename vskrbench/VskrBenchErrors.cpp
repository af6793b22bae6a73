#include "VskrBenchErrors.h"

#include "ow_GlobalContext.h"
#include "vc_Split.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdarg>

namespace {

// How deep this thread is in calls of a listener: a call that the plain
// manager carries out through another of its operations (a formatted
// message goes on as a report) keeps its text once, not twice.
thread_local int t_depth = 0;

vc_String formattedText(const wchar_t* format, va_list args)
{
    vc_String text;
    if (format != nullptr)
        text.formatV(format, args);
    return text;
}

}  // namespace

// Keeps a call's text when the call is the outermost one of the listener's
// own thread.
class VskrBenchErrorListener::Keep {
public:
    Keep(VskrBenchErrorListener& listener, const vc_String& text) : m_outermost(t_depth++ == 0)
    {
        if (!m_outermost || std::this_thread::get_id() != listener.m_thread)
            return;
        std::lock_guard<std::mutex> guard(listener.m_lock);
        listener.m_texts.push_back(text);
    }
    ~Keep() { --t_depth; }
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;

private:
    bool m_outermost;
};

VskrBenchErrorListener::VskrBenchErrorListener() : m_thread(std::this_thread::get_id())
{
    std::lock_guard<std::recursive_mutex> registration(registrationLock());
    ow_GlobalContext& context = ow_GlobalContext::instance();
    m_next = context.errorManager();
    context.setErrorManager(this);
}

VskrBenchErrorListener::~VskrBenchErrorListener()
{
    // A report in progress holds the lock: the listener is never taken away
    // under it.
    std::lock_guard<std::recursive_mutex> registration(registrationLock());
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.errorManager() == this)
        context.setErrorManager(m_next);
}

std::vector<vc_String> VskrBenchErrorListener::texts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_texts;
}

// Each operation goes on to the manager registered before, or is carried out
// as the plain manager does it. Every operation of the manager is passed on,
// so a manager of another kind registered before keeps all of its behaviour.
#define VSKR_PASS_ON(call) (m_next != nullptr ? m_next->call : zel_ErrorManager::call)

// ----- reports and messages: kept -----

void VskrBenchErrorListener::reportFormatted(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formattedText(format, args);
    va_end(args);
    Keep keep(*this, text);
    // The text formatted once; the manager cuts it to its own limit.
    VSKR_PASS_ON(reportFormatted(L"%s", text.asWChar()));
}

void VskrBenchErrorListener::messageFormatted(int32_t unused1, int32_t unused2, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formattedText(format, args);
    va_end(args);
    Keep keep(*this, text);
    VSKR_PASS_ON(messageFormatted(unused1, unused2, L"%s", text.asWChar()));
}

void VskrBenchErrorListener::showFormatted(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formattedText(format, args);
    va_end(args);
    Keep keep(*this, text);
    VSKR_PASS_ON(showFormatted(L"%s", text.asWChar()));
}

void VskrBenchErrorListener::reportWithCallStack(const zel_UcString& text)
{
    Keep keep(*this, vc_String(text.asWChar()));
    VSKR_PASS_ON(reportWithCallStack(text));
}

void VskrBenchErrorListener::reportWithCallStackNarrow(const zel_String& text)
{
    Keep keep(*this, vc_String(text.asChar()));
    VSKR_PASS_ON(reportWithCallStackNarrow(text));
}

void VskrBenchErrorListener::report(const zel_UcString& text)
{
    Keep keep(*this, vc_String(text.asWChar()));
    VSKR_PASS_ON(report(text));
}

void VskrBenchErrorListener::reportDetail(const zel_UcString& text, const wchar_t* detail)
{
    Keep keep(*this, vc_String(text.asWChar()) + vc_String(detail));
    VSKR_PASS_ON(reportDetail(text, detail));
}

void VskrBenchErrorListener::reportAndShow(const zel_UcString& text)
{
    Keep keep(*this, vc_String(text.asWChar()));
    VSKR_PASS_ON(reportAndShow(text));
}

void VskrBenchErrorListener::reportWithUser(const wchar_t* text)
{
    Keep keep(*this, vc_String(text));
    VSKR_PASS_ON(reportWithUser(text));
}

void VskrBenchErrorListener::showMessage(const wchar_t* text)
{
    Keep keep(*this, vc_String(text));
    VSKR_PASS_ON(showMessage(text));
}

void VskrBenchErrorListener::showNarrowText(const char* text)
{
    Keep keep(*this, vc_String(text));
    VSKR_PASS_ON(showNarrowText(text));
}

void VskrBenchErrorListener::showText(const wchar_t* text)
{
    Keep keep(*this, vc_String(text));
    VSKR_PASS_ON(showText(text));
}

void VskrBenchErrorListener::messageBox(const wchar_t* text, const wchar_t* title, int32_t style)
{
    Keep keep(*this, vc_String(text));
    VSKR_PASS_ON(messageBox(text, title, style));
}

// ----- questions, progress, selections and the log file: passed on only -----

bool VskrBenchErrorListener::askText(const vc_String& question, vc_String& answer, int32_t mode)
{
    return VSKR_PASS_ON(askText(question, answer, mode));
}

bool VskrBenchErrorListener::selectObjects(vc_Collection<zel_PropertyObject>& objects, int32_t mode)
{
    return VSKR_PASS_ON(selectObjects(objects, mode));
}

int32_t VskrBenchErrorListener::catalogSelection(vc_KelvornObject& item, const vc_String& parameters)
{
    return VSKR_PASS_ON(catalogSelection(item, parameters));
}

int32_t VskrBenchErrorListener::catalogSelectionWithRights(vc_KelvornObject& item, const vc_String& parameters,
                                                           const vc_String& language,
                                                           vc_Collection<vc_String>* rightNames,
                                                           vc_Collection<vc_String>* rightValues,
                                                           const vc_TokenString& selectorTokens)
{
    return VSKR_PASS_ON(
        catalogSelectionWithRights(item, parameters, language, rightNames, rightValues, selectorTokens));
}

bool VskrBenchErrorListener::editProperty(zel_PropertyObject* object, zel_Property* property, const vc_String& text)
{
    return VSKR_PASS_ON(editProperty(object, property, text));
}

void VskrBenchErrorListener::log(const zel_String& text)
{
    // Without a manager before it, the listener's logging is off, as the
    // temporary manager's is: the log file is left alone, as it was.
    VSKR_PASS_ON(log(text));
}

bool VskrBenchErrorListener::confirm(const zel_UcString& message, int32_t style)
{
    return VSKR_PASS_ON(confirm(message, style));
}

bool VskrBenchErrorListener::askYesNo(zel_UcString question)
{
    return VSKR_PASS_ON(askYesNo(question));
}

int32_t VskrBenchErrorListener::askYesNoCancel(zel_UcString question)
{
    return VSKR_PASS_ON(askYesNoCancel(question));
}

void VskrBenchErrorListener::beginWait(const wchar_t* title)
{
    VSKR_PASS_ON(beginWait(title));
}

void VskrBenchErrorListener::waitText(const wchar_t* text)
{
    VSKR_PASS_ON(waitText(text));
}

// A status text is kept as well: the database layer tells why an open waits
// long (another client upgrading the database) that way.
void VskrBenchErrorListener::statusText(const wchar_t* text)
{
    Keep keep(*this, vc_String(text != nullptr ? text : L""));
    VSKR_PASS_ON(statusText(text));
}

void VskrBenchErrorListener::waitProgress(const wchar_t* text, int32_t count)
{
    VSKR_PASS_ON(waitProgress(text, count));
}

void VskrBenchErrorListener::showHintList()
{
    VSKR_PASS_ON(showHintList());
}

void VskrBenchErrorListener::clearErrorList()
{
    VSKR_PASS_ON(clearErrorList());
}

const wchar_t* VskrBenchErrorListener::hintText()
{
    return VSKR_PASS_ON(hintText());
}

bool VskrBenchErrorListener::selectObjectsFromList(vc_Collection<zel_PropertyObject>& objects, int32_t mode,
                                                   vc_Collection<zel_PropertyObject>& selected, const wchar_t* title)
{
    return VSKR_PASS_ON(selectObjectsFromList(objects, mode, selected, title));
}

void VskrBenchErrorListener::showObjectList(const wchar_t* title, vc_Collection<zel_PropertyObject>& objects)
{
    VSKR_PASS_ON(showObjectList(title, objects));
}

void VskrBenchErrorListener::showLockWait(const wchar_t* text)
{
    VSKR_PASS_ON(showLockWait(text));
}

void VskrBenchErrorListener::endLockWait()
{
    VSKR_PASS_ON(endLockWait());
}

void VskrBenchErrorListener::showLockPauseCursor(bool on)
{
    VSKR_PASS_ON(showLockPauseCursor(on));
}

bool VskrBenchErrorListener::approveDeletion(vc_Collection<zel_PropertyObject>& objects,
                                             vc_Collection<zel_PropertyObject>* callerList)
{
    return VSKR_PASS_ON(approveDeletion(objects, callerList));
}

bool VskrBenchErrorListener::chooseCopyObjects(vc_Collection<zel_PropertyObject>& owners,
                                               vc_Collection<zel_PropertyObject>& objectsToCopy, vc_String& options,
                                               bool flag, vc_SSPCollection<zel_PersistentObject>& skipSet)
{
    return VSKR_PASS_ON(chooseCopyObjects(owners, objectsToCopy, options, flag, skipSet));
}

#undef VSKR_PASS_ON

std::vector<vc_String> logLinesOf(const vc_String& text)
{
    std::vector<vc_String> lines;
    for (std::wstring& line : vc_splitAny(text.wstr(), L"\r\n", vc_Pieces::nonEmpty))
        lines.emplace_back(std::move(line));
    return lines;
}
