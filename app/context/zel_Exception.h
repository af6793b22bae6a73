#pragma once
// The exception some operations throw by value after they have reported a
// database error: the binding's error number and the place that threw.

#include <cstdint>

class zel_Exception {
public:
    // file: the source unit's name; not copied, so pass a literal.
    zel_Exception(int32_t code, const char* file, int32_t line) : m_code(code), m_file(file), m_line(line) {}

    int32_t code() const { return m_code; }
    const char* file() const { return m_file; }
    int32_t line() const { return m_line; }

    // The binding's text for the error number, cut to fit size bytes (with the
    // terminator). False when the buffer is null.
    bool description(char* buffer, int32_t size) const;

private:
    int32_t m_code;
    const char* m_file;
    int32_t m_line;
};
