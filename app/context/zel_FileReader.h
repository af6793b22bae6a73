#pragma once
// Line-wise reader of text files, the base of the definition-file readers.
// A file whose first bytes look like UTF-16 little-endian text (the mark
// FF FE, or ASCII characters each followed by a zero byte) is read as UTF-16;
// any other file as narrow text in the ANSI code page, where CR LF reads as
// one line end.
//
// Lines come back without their CR LF, in pieces of at most 9999 bytes
// (narrow) or 9999 units (UTF-16): the rest of a longer line comes with the
// following calls. The text returned stays valid until the next read.
// readWholeLine gives a line whole instead, however long, for a reader to
// which a piece of a line is no line (a table's record).
//
// Only regular files are read: a FIFO, a device or a folder opens no file,
// and neither does a file larger than every reader's limit (win_file.h); a
// file that grows past the limit while it is read ends there.

#include <cstdio>
#include <string>

#include "vc_String.h"
#include "zel_Object.h"

class zel_UcString;
template <class T>
class vc_Collection;

class zel_FileReader : public zel_Object {
public:
    zel_FileReader() = default;
    explicit zel_FileReader(const zel_UcString& path);
    ~zel_FileReader() override;
    zel_FileReader(const zel_FileReader&) = delete;
    zel_FileReader& operator=(const zel_FileReader&) = delete;

    void open(const zel_UcString& path);
    bool isOpen() const { return m_file != nullptr; }
    void close();
    // True when no file is open or a read has reached the end of the file.
    bool eof() const;
    // The next line; an empty one at the end or when no file is open.
    const wchar_t* readLine();
    // The next line whole, its pieces joined, without its line end (a UTF-16
    // line's lone LF too); a NUL character in it stays in the text (readLine's
    // text ends there). False, and an empty line, at the end of the file or
    // when no file is open. After pushBack it gives the last line again.
    bool readWholeLine(std::wstring& line);
    // The next readLine returns the line last returned once more.
    bool pushBack();
    // To the first byte (a Unicode file's mark is read again); false without a file.
    bool rewind();
    bool seekToEnd();

    bool isUnicode() const { return m_unicode; }
    bool hadMark() const { return m_hadMark; }

    // True for an empty line and a line whose first character other than
    // blanks is ";" or "#".
    static bool isCommentLine(const zel_UcString& line);
    // Appends new strings with the full paths of the files in the folder tree
    // whose extension matches the pattern (letter case ignored); the caller
    // owns them.
    static void collectFiles(const zel_UcString& folder, vc_Collection<zel_UcString>& files,
                             const zel_UcString& extensionPattern);

    static constexpr int kMaxPiece = 9999;  // bytes or units of one read

private:
    // One piece into m_piece; m_pieceEnded tells whether the line ended in it.
    void readNarrow();
    void readUnicode();
    void readPiece();
    int nextByte();
    void unreadByte(int c);

    std::FILE* m_file = nullptr;
    bool m_unicode = false;
    bool m_hadMark = false;
    bool m_pushedBack = false;
    wchar_t m_line[10001] = {};
    std::wstring m_piece;
    bool m_pieceEnded = false;
    char m_raw[10000] = {};
    int m_carry = 0;  // bytes (or one unit) of a character cut at a piece's end
    char m_carried[4] = {};
    vc_String m_path;
    unsigned long long m_left = 0;  // bytes the reader may still take
};
