#pragma once
// The base library's line reader for text files.
//
// A file is read as UTF-16LE when it begins with the mark FF FE, or when its
// first bytes are plain ASCII characters each followed by a zero byte (UTF-16
// without a mark); as UTF-8 when it begins with the UTF-8 mark; otherwise as
// narrow text in the ANSI code page. A last byte of a UTF-16 file that makes
// no whole unit becomes U+FFFD. Lines end with LF or CR LF; the line end
// is not part of the line. A line longer than kMaxLineBytes ends the
// reading: eof() is then true and failed() tells why.

#include "vc_String.h"

#include <cstdio>
#include <string>

class vc_FileReader {
public:
    vc_FileReader();
    explicit vc_FileReader(const vc_String& path);
    ~vc_FileReader();
    vc_FileReader(const vc_FileReader&) = delete;
    vc_FileReader& operator=(const vc_FileReader&) = delete;

    // Closes the file in hand, then opens path; false when it cannot be read
    // or is not a regular file (a folder, a FIFO, a device).
    bool open(const vc_String& path);
    bool isOpen() const { return m_file != nullptr; }
    void close();

    // True when no line is left to read: at once for an empty or unopened
    // file, and right after the last line was read. So a loop
    //     while (!reader.eof()) { line = reader.getLine(); ... }
    // sees exactly the file's lines.
    bool eof();
    // The next line; empty when none is left (also when no file is open).
    vc_String getLine();
    vc_String readLine() { return getLine(); }

    // True when the file is read as UTF-16.
    bool isUnicode() const { return m_unicode; }

    // The longest line read (in bytes of the file).
    static constexpr size_t kMaxLineBytes = size_t(16) << 20;
    // True when the reading stopped at a line longer than kMaxLineBytes.
    bool failed() const { return m_failed; }

    // True when the first character other than blanks and tabs is ";" or "#".
    // Empty lines and lines of blanks only are no comments.
    static bool isCommentLine(const vc_String& line);

private:
    bool fill();  // reads more bytes; false at the end of the file
    bool takeLine(std::wstring& line);

    std::FILE* m_file = nullptr;
    bool m_unicode = false;
    bool m_utf8 = false;    // narrow text marked as UTF-8
    bool m_atEnd = false;   // nothing more to read from the file
    bool m_failed = false;  // stopped at a line past the limit
    std::string m_buffer;   // bytes read, not yet returned
    size_t m_pos = 0;       // first unread byte of m_buffer
};
