#pragma once
// CFileComp: a file of text lines ended by CR LF, written or read either as
// plain 8-bit text or through one zlib stream (RFC 1950, default level and
// window). The owner switches compression on at a byte position of its
// choosing, so a plain header can precede compressed data in the same file.
// The direction (writing or reading) is fixed at construction.
//
// Text written while compressing is always 16-bit (UTF-16LE); the reader is
// told by its owner whether the inflated text is 16-bit (setUnicode).
//
// A writer never works on the named file itself: it writes a new file beside
// it and puts that in the file's place when it is closed, and only when
// everything was written. A failed export therefore leaves the old file, and a
// link at the path is replaced, never followed.
//
// Results of the zlib-facing operations are zlib's codes: 0 (Z_OK) success,
// negative values errors; a failed file write answers Z_ERRNO.

#include "vc_String.h"

#include <zlib.h>

#include <cstdio>
#include <string>

class CFileComp {
public:
    // Bytes of a chunk read from or written to the file.
    static constexpr int kChunkSize = 1000;

    CFileComp(const vc_String& path, bool writing);
    virtual ~CFileComp();
    CFileComp(const CFileComp&) = delete;
    CFileComp& operator=(const CFileComp&) = delete;

    // Closes an open file first (its failure is returned and nothing else
    // happens), then opens path: a writer creates it empty, a reader reads it.
    // 0 whether or not the file could be opened; isOpen tells.
    int open(const vc_String& path);
    // Ends compression of a writer (a failure of that is returned and the file
    // stays open), then closes the file; a writer's file then takes the
    // path's place. 0, or Z_ERRNO when the file could not be stored.
    int close();

    // A writer drops everything written so far, compressed or not, and goes
    // on from the first byte of an empty file; the path is not touched until
    // close. False without a file or for a reader.
    bool discardWritten();

    // Starts or ends the zlib stream; zlib's result. Asking for what is
    // already the case does nothing and gives 0.
    int setCompression(bool on);
    bool isCompressing() const { return m_compressing; }
    void setUnicode(bool on) { m_unicode = on; }
    bool isOpen() const { return m_file != nullptr; }
    const vc_String& fileName() const { return m_fileName; }

    // Writes the text and CR LF.
    int writeLine(const vc_String& text);
    // The next line without its CR LF; an empty text at the end of data.
    // Compressed data that ends before its zlib stream does answers
    // Z_BUF_ERROR, so that a cut-off dump is never taken for a whole one.
    int readLine(vc_String& text);
    // A reader: no further character remains, or a read has failed and none
    // can be had. True without a file and for a writer. It may read ahead into the buffer once the buffer is used up,
    // which is why it is not const.
    bool isEof();

    // The file position; -1 without a file.
    long tell() const;
    // Drops the buffered characters and moves to the absolute byte offset;
    // the zlib stream is left alone. False when the file cannot go there.
    bool seek(long offset);

private:
    // Scans lineBuffer from readPos; true with the line's end found. The
    // scanned characters are appended to the raw line bytes.
    bool scanLine(std::string& raw);
    // Brings the next chunk of text into lineBuffer. 0 with more text in
    // hand or at the end of data (more is false then), else a zlib error.
    int refill(bool& more);
    int refillCompressed(bool& more);
    // Reads up to size bytes from the file; sets m_fileDrained at its end.
    std::size_t readFile(unsigned char* into, std::size_t size);
    int writeBytes(const unsigned char* bytes, std::size_t count);
    int deflateBytes(const std::string& bytes);
    int finishDeflate();
    bool wideText() const { return m_unicode && m_compressing; }
    int charWidth() const { return wideText() ? 2 : 1; }
    unsigned charAt(int index) const;
    // The raw bytes of a completed line as text.
    vc_String lineText(const std::string& raw) const;
    // Puts the new file in the path's place (or drops it after a failure).
    int storeWrittenFile(bool ok);

    unsigned char lineBuffer[kChunkSize + 1] = {};
    unsigned char inputBuffer[kChunkSize + 1] = {};
    bool m_compressing = false;
    bool m_unicode = false;
    bool m_writeMode = false;
    bool m_crSeen = false;
    int m_readPos = 0;
    int m_lastValid = -1;
    z_stream m_zstream{};
    std::FILE* m_file = nullptr;
    vc_String m_fileName;

    // Reading: the file has given its last byte since the last seek.
    bool m_fileDrained = false;
    // Reading: something has been read from the file since open or seek.
    bool m_hasRead = false;
    // Reading compressed: the zlib stream has ended; bytes after it are ignored.
    bool m_streamEnded = false;
    // Reading compressed: inflate filled the whole output area last time and
    // may hold more output without new input.
    bool m_outputPending = false;
    // Reading 16-bit text: the first byte of a character whose second byte is
    // still to come from inflate, -1 when none.
    int m_oddByte = -1;
    // Reading: a zlib error met while looking ahead for isEof, for the next read.
    int m_pendingError = 0;
    // Reading: a read has answered that error; the data counts as ended.
    bool m_errorReported = false;
    // Writing: a write failed since open; the new file is then not stored.
    bool m_writeFailed = false;
    // Writing: the final path and the new file beside it.
    std::string m_finalPath;
    std::string m_tempPath;
};
