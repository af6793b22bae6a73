#include "vc_Exception.h"

#include <cstdlib>
#include <new>

namespace {
// Storage for the one exception object handed out when the heap is exhausted.
alignas(vc_Exception) unsigned char g_reserve[sizeof(vc_Exception)];
bool g_reserveInUse = false;
}  // namespace

vc_Exception::vc_Exception(int code, std::string text, const char* file, int line)
    : m_code(code), m_text(std::move(text)), m_file(file ? file : ""), m_line(line)
{}

const char* vc_Exception::codeText(int code)
{
    switch (code) {
    case NoMemory:
        return "out of memory";
    case OutOfRange:
        return "position out of range";
    default:
        return "";
    }
}

void* vc_Exception::operator new(std::size_t size)
{
    void* p = std::malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void vc_Exception::operator delete(void* p) noexcept
{
    if (p == g_reserve) {
        g_reserveInUse = false;
        return;
    }
    std::free(p);
}

vc_Exception* vc_Exception::getExceptionObject(int code, const char* file, int line)
{
    try {
        return new vc_Exception(code, codeText(code), file, line);
    } catch (const std::bad_alloc&) {
        // The reserve holds short texts only, which need no heap.
        if (g_reserveInUse)
            reinterpret_cast<vc_Exception*>(g_reserve)->~vc_Exception();
        g_reserveInUse = true;
        return ::new (static_cast<void*>(g_reserve)) vc_Exception(code, std::string(), "", line);
    }
}
