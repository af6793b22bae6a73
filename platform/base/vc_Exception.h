#pragma once
// The base library's exception object. Throwers obtain it from
// getExceptionObject and throw the pointer; the catcher owns it and deletes it.

#include <cstddef>
#include <string>

class vc_Exception {
public:
    enum Code {
        NoMemory = 1000,    // memory could not be had
        OutOfRange = 1001,  // a position outside the elements of a value array
    };

    vc_Exception(int code, std::string text, const char* file, int line);
    virtual ~vc_Exception() = default;

    // Never returns null. When no memory is left for a new object, a reserved
    // object is handed out instead; deleting it is harmless.
    static vc_Exception* getExceptionObject(int code, const char* file, int line);

    int code() const { return m_code; }
    const std::string& text() const { return m_text; }
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

    // The standard text of a code, "" for codes the library does not know.
    static const char* codeText(int code);

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* p) noexcept;
    static void operator delete(void*, void*) noexcept {}

private:
    int m_code;
    std::string m_text;
    std::string m_file;
    int m_line;
};
