#pragma once
// The line format of default-object files (".def"), configuration sets
// (".cons") and graphic-entry definition files: lines split into words at
// ";", the keywords of the line kinds and their two matching rules, and the
// escapes of values. Reader and writer both use it.
//
// Escapes. The old format had no quoting: a ";" inside a value split it, and
// "\n" always meant a line break, so a value holding either did not survive
// a write and a read. Here a backslash escapes what follows it where that
// would otherwise be read as notation:
//   "\;"  a ";" that does not separate words,
//   "\n"  a line break (values only; elsewhere "\n" is two characters),
//   "\\"  one backslash, but only in a run of backslashes directly before
//         ";", before "n" (values) or at the end of a word.
// Every other backslash stands for itself, so paths such as "\PIPES\A.DWG"
// or "\\SERVER\SHARE" read as they are written.
//
// The escapes hold only in files that say so: the writer begins each file
// with the comment line kEscapesMark. Any other file is a file of the old
// format and reads exactly as the old reader read it (every ";" separates,
// backslashes stand for themselves, "\n" in a value is a line break), so a
// library value such as "C:\PLANT\" before its ";" keeps its backslash.

#include "vc_String.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class zel_FileReader;

// The kinds of lines by their word 0.
enum class zel_DefaultObjectLineKind {
    Other,
    Object,
    Structure,
    Composite,
    EndStructure,
    EndComposite,
    Attribute,
    ConnectionPoint,
    Article,
    Graphic,
    GraphicProp,
    GraphicVariant,
    GraphicLink,
    TimeStamp,
};

// One line split into words. Words are numbered from 0; a word beyond the
// end of the line reads as empty.
class zel_DefaultObjectLine {
public:
    zel_DefaultObjectLine() = default;
    // escaped: the line of a file with the escapes (kEscapesMark); else a
    // line of the old format.
    explicit zel_DefaultObjectLine(std::wstring text, bool escaped = true);

    const std::wstring& text() const { return m_text; }
    int wordCount() const { return int(m_bounds.size()); }
    // The word with "\;" and doubled backslashes decoded; "\n" stays as written.
    std::wstring word(int index) const;
    // The word as a value: also "\n" becomes a line break.
    std::wstring value(int index) const;
    // Everything from the start of the word to the end of the line, decoded
    // as a value: the value of a MEMO property, whose ";" belong to it.
    std::wstring valueToEnd(int index) const;
    // The line without word 0 and its separator, as written.
    std::wstring afterKeyword() const;

    // Word 0 upper-cased and cut at its first ".": the block keywords
    // (OBJECT, STRUCTURE, COMPOSITE, ENDSTRUCTURE, ENDCOMPOSITE); Other for any other.
    zel_DefaultObjectLineKind blockKind() const;
    // Word 0 compared exactly, case included: the content keywords
    // (ATTRIBUTE, CONNECTIONPOINT, ARTICLE, GRAPHIC, GRAPHICPROP,
    // GRAPHICVARIANT, GRAPHICLINK, TIMESTAMP); Other for any other.
    zel_DefaultObjectLineKind contentKind() const;
    // An empty line, or one whose first character other than blanks is ";" or "#".
    bool isComment() const;

private:
    std::wstring m_text;
    std::vector<std::pair<size_t, size_t>> m_bounds;  // start and end of each word in m_text
    bool m_escaped = true;
};

class zel_DefaultObjectFormat {
public:
    // The first line of every file the writer writes: its words use the
    // escapes. A comment, so that readers of the old format pass over it.
    static constexpr const wchar_t* kEscapesMark = L"#ESCAPES=1";

    // The text as a word of a line: ";" escaped, backslash runs doubled where
    // the reader would take them as escapes; with lineBreaks (values) line
    // breaks become "\n" and backslash runs before "n" are doubled too.
    static std::wstring encodeWord(const std::wstring& text, bool lineBreaks);
    // The reverse of encodeWord for the text of one word as written.
    static std::wstring decodeWord(const std::wstring& raw, bool lineBreaks);

    // Reports the language text of the key as a message, its first "%s"
    // (or "%ls") replaced by the argument and its second by the second
    // argument, followed by the line number when one is given.
    static void message(const char* key, const vc_String& argument, int lineNumber,
                        const vc_String& second = vc_String());
};

// The lines of one file, read through the base line reader (UTF-16 with the
// mark FF FE, or ANSI), with one line of read-ahead that can be handed back,
// and the number of the line last read for messages. A last line without a
// line end is a line like any other.
class zel_DefaultObjectFileReader {
public:
    zel_DefaultObjectFileReader();
    ~zel_DefaultObjectFileReader();
    zel_DefaultObjectFileReader(const zel_DefaultObjectFileReader&) = delete;
    zel_DefaultObjectFileReader& operator=(const zel_DefaultObjectFileReader&) = delete;

    // The path in the system's form ("\" or "/"); false when it cannot be read.
    bool open(const vc_String& path);
    bool isOpen() const;
    void close();
    // The next line; false at the end of the file.
    bool next(zel_DefaultObjectLine& line);
    // The next call of next gives the line last read once more.
    void pushBack();
    // Whether the line last read was the file's last.
    bool atEnd();
    // Whether the file began with the escapes' mark (its lines then use them).
    bool escaped() const { return m_escaped; }
    // The number (from 1) of the line last read.
    int lineNumber() const { return m_lineNumber; }
    // Whether the line last read was longer than a line may be: it then
    // reads as a blank line, which no reader takes.
    bool lastLineTooLong() const { return m_tooLong; }

    static constexpr int kMaxLineLength = 10000;

private:
    std::unique_ptr<zel_FileReader> m_reader;
    zel_DefaultObjectLine m_last;
    bool m_pushedBack = false;
    bool m_tooLong = false;
    bool m_escaped = false;
    int m_lineNumber = 0;
};
