#pragma once
// The base library's line writer for text files.
//
// open creates the file, or empties an existing one. In Unicode mode the file
// is UTF-16LE and begins with the mark FF FE; otherwise it is narrow text in
// the ANSI code page, without a mark. writeLine ends every line with CR LF, as
// the programs that read these files expect; writeString adds no line end.
// Narrow text given in Unicode mode, and wide text given in narrow mode, is
// converted with the ANSI code page (characters it lacks become "?").

#include "vc_String.h"

#include <cstdio>
#include <memory>
#include <string>

namespace win {
class FileReplacement;
}

class vc_FileWriter {
public:
    vc_FileWriter();
    vc_FileWriter(const vc_String& path, bool unicode);
    ~vc_FileWriter();
    vc_FileWriter(const vc_FileWriter&) = delete;
    vc_FileWriter& operator=(const vc_FileWriter&) = delete;

    // Closes the file in hand, then creates path. False (and isOpen false)
    // when it cannot be created.
    bool open(const vc_String& path, bool unicode);
    // The same for a file that users keep: the text goes into a new file
    // beside path (win::FileReplacement), which close puts in path's place
    // only when everything was written; a failed write leaves the old file as
    // it was. A link at path is replaced, never followed; a folder, FIFO or
    // device there is refused.
    bool openReplacing(const vc_String& path, bool unicode);
    bool isOpen() const { return m_file != nullptr; }
    bool isUnicode() const { return m_unicode; }
    // False when anything written since open was not stored (a full disk, say);
    // a file opened replacing then stays as it was.
    bool close();

    // Each answers false when no file is open or the write failed.
    bool writeLine(const vc_String& text);
    bool writeLine(const wchar_t* text);
    bool writeLine(const char* text);  // narrow text in the ANSI code page
    bool writeString(const vc_String& text);
    bool writeString(const wchar_t* text);
    bool writeString(const char* text);

private:
    bool put(const std::wstring& text, bool lineEnd);
    bool putNarrow(const char* text, bool lineEnd);
    bool putBytes(const std::string& bytes);

    std::FILE* m_file = nullptr;
    // Of a replacing open: the new file beside the one it replaces.
    std::unique_ptr<win::FileReplacement> m_replacement;
    bool m_unicode = false;
    bool m_failed = false;
};
