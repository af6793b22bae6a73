#include "win_callstack.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <unwind.h>

#if WIN_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace win {

namespace {

struct Walk {
    std::vector<StackFrame>* frames;
    unsigned skip;
    unsigned limit;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* data)
{
    Walk& walk = *static_cast<Walk*>(data);
    const uintptr_t address = _Unwind_GetIP(context);
    const uintptr_t frame = _Unwind_GetCFA(context);
    if (address == 0 || frame == 0)
        return _URC_END_OF_STACK;
    if (walk.skip > 0) {
        --walk.skip;
        return _URC_NO_REASON;
    }
    if (walk.frames->size() >= walk.limit)
        return _URC_END_OF_STACK;
    walk.frames->push_back(StackFrame{address, frame});
    return _URC_NO_REASON;
}

// The readable form of a linker name; names that are not mangled stay. The
// optimiser's copies of a function (" [clone .constprop.0]") carry the name of
// the function they were made from: reports show that name.
std::string demangle(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status != 0 || readable == nullptr) ? std::string(name) : std::string(readable);
    std::free(readable);
    for (std::size_t clone; (clone = result.find(" [clone ")) != std::string::npos;) {
        const std::size_t end = result.find(']', clone);
        result.erase(clone, end == std::string::npos ? std::string::npos : end - clone + 1);
    }
    return result;
}

// Lookups are made at the call instruction, one byte before the return
// address: a call that ends a function would otherwise name the next one.
uintptr_t callSite(uintptr_t address)
{
    return address > 0 ? address - 1 : 0;
}

std::atomic<bool> g_initialized{false};

#if WIN_HAVE_LIBBACKTRACE
// The tables are loaded once per process and stay: the library cannot free
// them, so SymCleanup only forgets that they were asked for.
std::once_flag g_stateOnce;
backtrace_state* g_state = nullptr;

void ignoreError(void*, const char*, int) {}

backtrace_state* symbolState()
{
    std::call_once(g_stateOnce, [] { g_state = backtrace_create_state(nullptr, 1, ignoreError, nullptr); });
    return g_state;
}

void takeSymbol(void* data, uintptr_t, const char* symbol, uintptr_t, uintptr_t)
{
    if (symbol != nullptr && *symbol != '\0')
        *static_cast<std::string*>(data) = demangle(symbol);
}

struct LineInfo {
    std::string file;
    int line = 0;
    std::string function;
    bool found = false;
};

int takeLine(void* data, uintptr_t, const char* file, int line, const char* function)
{
    LineInfo& info = *static_cast<LineInfo*>(data);
    if (function != nullptr && info.function.empty())
        info.function = demangle(function);
    if (file != nullptr && line > 0 && !info.found) {
        info.file = file;
        info.line = line;
        info.found = true;
    }
    return 1;  // the innermost (inlined) location is the one wanted
}
#endif

struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
    bool known = false;
};

StackBounds threadStack()
{
    thread_local StackBounds bounds = [] {
        StackBounds b;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return b;
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0 && base != nullptr) {
            b.low = reinterpret_cast<uintptr_t>(base);
            b.high = b.low + size;
            b.known = true;
        }
        pthread_attr_destroy(&attr);
        return b;
    }();
    return bounds;
}

// The stack holds other functions' frames, which the address sanitizer keeps
// poisoned around their locals; this read is meant to look at them.
__attribute__((no_sanitize_address)) uint32_t readWord(uintptr_t address)
{
    uint32_t word = 0;
    const volatile unsigned char* p = reinterpret_cast<const volatile unsigned char*>(address);
    for (unsigned i = 0; i < sizeof word; ++i)
        word |= static_cast<uint32_t>(p[i]) << (8 * i);
    return word;
}

}  // namespace

__attribute__((noinline)) std::vector<StackFrame> CaptureStackFrames(unsigned skip, unsigned limit)
{
    std::vector<StackFrame> frames;
    // The first frame the unwinder reports is this function's own.
    Walk walk{&frames, skip + 1, limit};
    _Unwind_Backtrace(collectFrame, &walk);
    return frames;
}

bool SymInitialize()
{
#if WIN_HAVE_LIBBACKTRACE
    if (symbolState() == nullptr)
        return false;
#endif
    g_initialized.store(true);
    return true;
}

void SymCleanup()
{
    g_initialized.store(false);
}

bool SymFromAddr(uintptr_t address, std::string& name)
{
    name.clear();
    if (!g_initialized.load() || address == 0)
        return false;
#if WIN_HAVE_LIBBACKTRACE
    if (backtrace_state* state = symbolState()) {
        backtrace_syminfo(state, callSite(address), takeSymbol, ignoreError, &name);
        if (name.empty()) {
            LineInfo info;
            backtrace_pcinfo(state, callSite(address), takeLine, ignoreError, &info);
            name = info.function;
        }
        if (!name.empty())
            return true;
    }
#endif
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(callSite(address)), &info) != 0 && info.dli_sname != nullptr)
        name = demangle(info.dli_sname);
    return !name.empty();
}

bool SymGetLineFromAddr(uintptr_t address, std::string& file, int& line)
{
    file.clear();
    line = 0;
    if (!g_initialized.load() || address == 0)
        return false;
#if WIN_HAVE_LIBBACKTRACE
    if (backtrace_state* state = symbolState()) {
        LineInfo info;
        backtrace_pcinfo(state, callSite(address), takeLine, ignoreError, &info);
        if (info.found) {
            file = info.file;
            line = info.line;
            return true;
        }
    }
#endif
    return false;
}

bool SymGetModuleName(uintptr_t address, std::string& module)
{
    module.clear();
    if (!g_initialized.load() || address == 0)
        return false;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(callSite(address)), &info) == 0 || info.dli_fname == nullptr)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    module = slash != nullptr ? slash + 1 : info.dli_fname;
    return !module.empty();
}

bool ReadStackWord(uintptr_t address, uint32_t& word)
{
    word = 0;
    const StackBounds bounds = threadStack();
    if (!bounds.known || address < bounds.low || address > bounds.high - sizeof word)
        return false;
    word = readWord(address);
    return true;
}

}  // namespace win
