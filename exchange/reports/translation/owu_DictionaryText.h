#pragma once
// A dictionary file (".dic") as its lines, read in the encoding it was
// written in and written back byte for byte: lines that were not changed
// keep their bytes and their line ends, changed lines are encoded as the
// file was. UTF-16LE (with the mark FF FE, or without it when the text begins
// with ASCII characters each followed by a zero byte) and UTF-8 (with or
// without its mark) are recognised; other narrow text is Windows-1252, as
// the dictionaries that older installations wrote are.

#include "vc_String.h"

#include <string>
#include <vector>

class owu_DictionaryText {
public:
    enum class Encoding { Utf16le, Utf8, Cp1252 };

    // False when the file cannot be read (missing, not a regular file).
    bool read(const vc_String& path);
    void parse(const std::string& bytes);
    std::string bytes() const;

    Encoding encoding() const { return m_encoding; }
    bool isUnicode() const { return m_encoding == Encoding::Utf16le; }
    std::size_t lineCount() const { return m_lines.size(); }
    const vc_String& line(std::size_t index) const { return m_lines[index].text; }
    void setLine(std::size_t index, const vc_String& text);
    // The lines from the position on become these, in the file's encoding
    // and with its line end; the last line ends as the file's last did.
    void replaceLines(std::size_t from, const std::vector<vc_String>& lines);
    bool changed() const { return m_changed; }
    const std::string& original() const { return m_original; }

    // The comment test of the dictionary readers: an empty line, or one whose
    // first character other than blanks is ";" or "#".
    static bool isComment(const vc_String& line);
    // The cells of a line are its pieces split at ";" (an empty line is one
    // empty cell); join puts them back.
    static vc_String join(const std::vector<std::wstring>& cells);

private:
    struct Line {
        vc_String text;
        std::string raw;  // the line's bytes without its end
        std::string end;  // "\n", "\r\n" (or their UTF-16 units), or nothing for a last line without one
        bool changed = false;
    };

    std::string encode(const vc_String& text) const;

    Encoding m_encoding = Encoding::Utf8;
    std::string m_mark;  // the byte order mark the file began with, if any
    std::vector<Line> m_lines;
    std::string m_original;
    bool m_changed = false;
};
