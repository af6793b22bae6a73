// The call-stack dump of error reports.

#include "zel_CallStackLines.h"
#include "zel_ErrorReport.h"

#include "vc_String.h"
#include "win_callstack.h"
#include "win_codepage.h"
#include "win_thread.h"

#include <atomic>

namespace {

constexpr int kLineLimit = 511;
constexpr unsigned kFrameLimit = 256;

// Per thread: a dump on one thread never replaces the text that another
// thread's report is about to write.
thread_local vc_String t_pending;

std::atomic<bool> g_symbolsReady{false};
std::atomic<bool> g_symbolsFailed{false};

vc_String cut(const std::wstring& text)
{
    return vc_String(text.size() > kLineLimit ? text.substr(0, kLineLimit) : text);
}

vc_String hexWord(uint32_t word)
{
    vc_String text;
    text.format(L"=0x%08X", word);
    return text;
}

uint32_t parameterWord(uintptr_t frame, unsigned k)
{
    uint32_t word = 0;
    win::ReadStackWord(frame + 8 + 4 * k, word);
    return word;
}

// The parameter list of a readable name: the last parenthesised group
// (before qualifiers such as " const"), so that "(anonymous namespace)"
// in front of a name is not taken for it. False when there is none.
bool parameterList(const std::wstring& name, std::size_t& open, std::size_t& close)
{
    close = name.rfind(L')');
    if (close == std::wstring::npos)
        return false;
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (name[i] == L')')
            ++depth;
        else if (name[i] == L'(' && --depth == 0) {
            open = i;
            return true;
        }
    }
    return false;
}

}  // namespace

vc_String callStackFunctionText(const std::string& name, uintptr_t frame)
{
    const std::wstring readable = win::ansiToWide(name);
    std::size_t open = 0;
    std::size_t close = 0;
    if (readable.find(L"(void)") != std::wstring::npos || readable.find(L"()") != std::wstring::npos ||
        !parameterList(readable, open, close))
        return cut(readable);
    // Each parameter, ended by its "," or the closing ")", gets its value.
    std::wstring text = readable.substr(0, open + 1);
    unsigned k = 0;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const wchar_t c = readable[i];
        if (c == L'<' || c == L'(' || c == L'[')
            ++depth;
        else if (c == L'>' || c == L')' || c == L']')
            --depth;
        if (c == L',' && depth == 0)
            text += hexWord(parameterWord(frame, k++)).wstr();
        text += c;
    }
    text += hexWord(parameterWord(frame, k)).wstr();
    text += readable.substr(close);
    return cut(text);
}

vc_String callStackLocationText(uintptr_t address)
{
    vc_String text;
    std::string file;
    int line = 0;
    std::string module;
    if (win::SymGetLineFromAddr(address, file, line))
        text.format(L"%s(%d)", win::ansiToWide(file).c_str(), line);
    else if (win::SymGetModuleName(address, module) && module != "?")
        text.format(L"%s!0x%08X", win::ansiToWide(module).c_str(), static_cast<uint32_t>(address));
    else
        text.format(L"0x%08X", static_cast<uint32_t>(address));
    return text;
}

__attribute__((noinline)) void dumpCallStack()
{
    t_pending.clear();
    if (g_symbolsFailed.load())
        return;
    if (!g_symbolsReady.load()) {
        // The symbols come from the binaries themselves; there is no search
        // path to build.
        g_symbolsReady.store(true);
        if (!win::SymInitialize()) {
            g_symbolsFailed.store(true);
            return;
        }
    }
    // The walk begins with the caller of this function.
    const std::vector<win::StackFrame> frames = win::CaptureStackFrames(1, kFrameLimit);
    const uint32_t thread = win::GetCurrentThreadId();
    vc_String text;
    text.format(L"Call stack info(thread=0x%X) : %s\r\n", thread, L"");
    for (const win::StackFrame& frame : frames) {
        std::string name;
        const vc_String function =
            win::SymFromAddr(frame.address, name) ? callStackFunctionText(name, frame.frame) : vc_String(L"?");
        const std::wstring line = L"     " + callStackLocationText(frame.address).wstr() + L" : " + function.wstr();
        text += cut(line);
        text += L"\r\n";
    }
    vc_String last;
    last.format(L"Call stack info(thread=0x%X) finished", thread);
    text += last;
    t_pending = text;
}

const vc_String& callStackText()
{
    return t_pending;
}

void clearCallStackText()
{
    t_pending.clear();
}

void releaseSymbols()
{
    if (!g_symbolsReady.load() || g_symbolsFailed.load())
        return;
    win::SymCleanup();
    g_symbolsReady.store(false);
    g_symbolsFailed.store(false);
}
