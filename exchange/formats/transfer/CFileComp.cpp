#include "CFileComp.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace CFileComp_cpp {

// The version text handed to zlib's initialisation: any zlib of version 1
// accepts it.
constexpr const char* kZlibVersion = "1.1.3";

constexpr unsigned kCR = 0x0D;
constexpr unsigned kLF = 0x0A;

// A new file beside target, made with the umask's default permissions, never
// over anything that exists; -1 when none can be made.
int createBeside(const std::string& target, std::string& made)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    made.clear();
    return -1;
}

}  // namespace CFileComp_cpp

CFileComp::CFileComp(const vc_String& path, bool writing) : m_writeMode(writing)
{
    open(path);
}

CFileComp::~CFileComp()
{
    setCompression(false);
    close();
}

int CFileComp::open(const vc_String& path)
{
    m_fileName = path;
    if (m_file) {
        const int closed = close();
        if (closed != 0)
            return closed;
    }
    m_readPos = 0;
    m_lastValid = -1;
    m_crSeen = false;
    m_fileDrained = false;
    m_hasRead = false;
    m_writeFailed = false;
    const std::string osPath = win::ToOsPath(path.wstr());
    if (osPath.empty())
        return 0;
    if (m_writeMode) {
        std::string temp;
        const int fd = CFileComp_cpp::createBeside(osPath, temp);
        if (fd < 0)
            return 0;
        // The new file keeps the mode bits of the file it is to replace.
        struct stat old {};
        if (::lstat(osPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(fd, old.st_mode & 07777);
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(temp.c_str());
            return 0;
        }
        m_finalPath = osPath;
        m_tempPath = temp;
        return 0;
    }
    // Only a regular file is read: a FIFO or a device would wait or never end.
    const int fd = win::OpenFileToRead(path.wstr(), UINT64_MAX);
    if (fd < 0)
        return 0;
    m_file = ::fdopen(fd, "rb");
    if (!m_file)
        ::close(fd);
    return 0;
}

int CFileComp::close()
{
    if (!m_file)
        return 0;
    if (m_writeMode && m_compressing) {
        const int ended = setCompression(false);
        if (ended != 0)
            return ended;
    }
    bool ok = std::fflush(m_file) == 0;
    if (m_writeMode && ok)
        ok = ::fsync(::fileno(m_file)) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    m_readPos = 0;
    m_lastValid = -1;
    if (!m_writeMode)
        return 0;
    return storeWrittenFile(ok && !m_writeFailed);
}

bool CFileComp::discardWritten()
{
    if (!m_file || !m_writeMode)
        return false;
    if (m_compressing) {
        // The data is dropped, so the stream is not finished.
        deflateEnd(&m_zstream);
        m_compressing = false;
    }
    const bool ok =
        std::fflush(m_file) == 0 && ::ftruncate(::fileno(m_file), 0) == 0 && std::fseek(m_file, 0, SEEK_SET) == 0;
    // What failed before is gone with what it failed to write.
    m_writeFailed = !ok;
    return ok;
}

int CFileComp::storeWrittenFile(bool ok)
{
    if (m_tempPath.empty())
        return ok ? 0 : Z_ERRNO;
    const std::wstring temp = win::FromOsPath(m_tempPath);
    ok = ok && win::MoveFile(temp, win::FromOsPath(m_finalPath), true);
    if (!ok)
        win::DeleteFile(temp);
    m_tempPath.clear();
    m_finalPath.clear();
    return ok ? 0 : Z_ERRNO;
}

int CFileComp::setCompression(bool on)
{
    if (on == m_compressing)
        return 0;
    if (on) {
        m_zstream = z_stream{};
        m_zstream.next_in = inputBuffer;
        m_zstream.avail_in = 0;
        m_zstream.next_out = lineBuffer;
        m_zstream.avail_out = kChunkSize;
        m_streamEnded = false;
        m_outputPending = false;
        m_oddByte = -1;
        m_pendingError = Z_OK;
        m_errorReported = false;
        const int started =
            m_writeMode ? deflateInit_(&m_zstream, Z_DEFAULT_COMPRESSION, CFileComp_cpp::kZlibVersion,
                                       static_cast<int>(sizeof(z_stream)))
                        : inflateInit_(&m_zstream, CFileComp_cpp::kZlibVersion, static_cast<int>(sizeof(z_stream)));
        // A stream that did not start is never used: the writer's file is
        // then not stored, and the owner hears of the failure.
        if (started != Z_OK) {
            m_writeFailed = m_writeMode;
            return started;
        }
        m_compressing = true;
        return Z_OK;
    }
    int result = Z_OK;
    if (m_writeMode) {
        if (m_file) {
            result = finishDeflate();
            const int ended = deflateEnd(&m_zstream);
            if (result == Z_STREAM_END)
                result = ended;
            if (result != Z_OK)
                m_writeFailed = true;
        } else {
            deflateEnd(&m_zstream);
        }
    } else {
        result = inflateEnd(&m_zstream);
    }
    m_compressing = false;
    return result;
}

int CFileComp::writeBytes(const unsigned char* bytes, std::size_t count)
{
    if (count == 0)
        return Z_OK;
    if (std::fwrite(bytes, 1, count, m_file) != count) {
        m_writeFailed = true;
        return Z_ERRNO;
    }
    return Z_OK;
}

int CFileComp::finishDeflate()
{
    int answer = Z_OK;
    do {
        m_zstream.next_out = lineBuffer;
        m_zstream.avail_out = kChunkSize;
        answer = deflate(&m_zstream, Z_FINISH);
        if (writeBytes(lineBuffer, kChunkSize - m_zstream.avail_out) != Z_OK)
            return Z_ERRNO;
    } while (answer == Z_OK);
    return answer;
}

int CFileComp::deflateBytes(const std::string& bytes)
{
    m_zstream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    m_zstream.avail_in = static_cast<uInt>(bytes.size());
    int answer = Z_OK;
    for (;;) {
        m_zstream.next_out = lineBuffer;
        m_zstream.avail_out = kChunkSize;
        answer = deflate(&m_zstream, Z_NO_FLUSH);
        if (answer != Z_OK || m_zstream.avail_in == 0)
            break;
        if (writeBytes(lineBuffer, kChunkSize - m_zstream.avail_out) != Z_OK)
            answer = Z_ERRNO;
        if (answer != Z_OK)
            break;
    }
    if (answer != Z_ERRNO && writeBytes(lineBuffer, kChunkSize - m_zstream.avail_out) != Z_OK)
        answer = Z_ERRNO;
    // The text is gone once this returns; zlib must not keep pointing at it.
    m_zstream.next_in = inputBuffer;
    m_zstream.avail_in = 0;
    return answer;
}

int CFileComp::writeLine(const vc_String& text)
{
    if (!m_file || !m_writeMode)
        return Z_ERRNO;
    if (m_compressing)
        return deflateBytes(win::wideToUtf16le(text.wstr() + L"\r\n"));
    std::string bytes = text.asAsciiChar();
    bytes += "\r\n";
    return writeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

unsigned CFileComp::charAt(int index) const
{
    if (wideText())
        return lineBuffer[2 * index] | (unsigned(lineBuffer[2 * index + 1]) << 8);
    return lineBuffer[index];
}

bool CFileComp::scanLine(std::string& raw)
{
    const int width = charWidth();
    const int start = m_readPos;
    if (start > m_lastValid)
        return false;
    const auto take = [&](int from, int upTo) {  // characters [from, upTo)
        if (upTo > from)
            raw.append(reinterpret_cast<const char*>(lineBuffer) + std::size_t(from) * width,
                       std::size_t(upTo - from) * width);
    };
    for (int i = start; i <= m_lastValid; ++i) {
        const unsigned c = charAt(i);
        if (c == CFileComp_cpp::kLF && m_crSeen) {
            // The CR before it is not part of the line (when it ended the last
            // chunk it was held back already).
            take(start, i - 1);
            m_crSeen = false;
            m_readPos = i + 1;
            return true;
        }
        if (m_crSeen && i == start) {
            // A CR held back at the end of the last chunk and not followed by
            // LF belongs to the line after all.
            static const char kWideCR[2] = {'\r', '\0'};
            raw.append(kWideCR, std::size_t(width));
        }
        if (c == 0) {
            take(start, i);
            m_crSeen = false;
            m_readPos = i + 1;
            return true;
        }
        m_crSeen = c == CFileComp_cpp::kCR;
    }
    // A final CR is held back: the next chunk may begin with its LF.
    take(start, m_crSeen ? m_lastValid : m_lastValid + 1);
    m_readPos = m_lastValid + 1;
    return false;
}

std::size_t CFileComp::readFile(unsigned char* into, std::size_t size)
{
    m_hasRead = true;
    const std::size_t got = std::fread(into, 1, size, m_file);
    if (got < size)
        m_fileDrained = true;
    return got;
}

int CFileComp::refill(bool& more)
{
    more = false;
    if (m_compressing)
        return refillCompressed(more);
    if (m_fileDrained)
        return Z_OK;
    const std::size_t got = readFile(lineBuffer, kChunkSize);
    m_readPos = 0;
    m_lastValid = static_cast<int>(got) - 1;
    more = got > 0;
    return Z_OK;
}

int CFileComp::refillCompressed(bool& more)
{
    more = false;
    // Each pass reads new input, consumes input or ends the data, so the loop
    // ends on any file, whole, truncated or damaged.
    for (;;) {
        if (m_streamEnded)
            return Z_OK;  // bytes after the end of the zlib stream are not text
        if (m_zstream.avail_in == 0 && !m_outputPending) {
            // The file ended before the zlib stream did: the text is cut off,
            // and its last record must not pass for a whole one.
            if (m_fileDrained)
                return Z_BUF_ERROR;
            const std::size_t got = readFile(inputBuffer, kChunkSize);
            if (got == 0)
                return Z_BUF_ERROR;
            m_zstream.next_in = inputBuffer;
            m_zstream.avail_in = static_cast<uInt>(got);
        }
        // A character's first byte left over from the last chunk leads this one.
        int offset = 0;
        if (wideText() && m_oddByte >= 0) {
            lineBuffer[0] = static_cast<unsigned char>(m_oddByte);
            offset = 1;
        }
        m_zstream.next_out = lineBuffer + offset;
        m_zstream.avail_out = static_cast<uInt>(kChunkSize - offset);
        const int answer = inflate(&m_zstream, Z_NO_FLUSH);
        const int produced = kChunkSize - offset - static_cast<int>(m_zstream.avail_out);
        m_outputPending = m_zstream.avail_out == 0;
        if (answer == Z_STREAM_END) {
            m_streamEnded = true;
            m_outputPending = false;
            m_zstream.avail_in = 0;
        } else if (answer == Z_BUF_ERROR && produced == 0 && m_zstream.avail_in == 0) {
            // Nothing more without new input.
            m_outputPending = false;
        } else if (answer != Z_OK) {
            return answer;
        }
        const int total = offset + produced;
        m_readPos = 0;
        if (wideText()) {
            m_oddByte = (total % 2) ? lineBuffer[total - 1] : -1;
            m_lastValid = total / 2 - 1;
        } else {
            m_lastValid = total - 1;
        }
        if (m_lastValid >= 0) {
            more = true;
            return Z_OK;
        }
    }
}

vc_String CFileComp::lineText(const std::string& raw) const
{
    if (wideText())
        return vc_String(win::utf16leToWide(raw));
    return vc_String(raw.data(), static_cast<int>(raw.size()));
}

int CFileComp::readLine(vc_String& text)
{
    text.clear();
    if (!m_file || m_writeMode)
        return Z_OK;
    if (m_pendingError != Z_OK) {
        m_errorReported = true;
        return m_pendingError;
    }
    std::string raw;
    for (;;) {
        if (scanLine(raw)) {
            text = lineText(raw);
            return Z_OK;
        }
        bool more = false;
        const int answer = refill(more);
        if (answer != Z_OK) {
            // Nothing more can be read: every later read gives the same error
            // and the data counts as ended, so no caller reads on for ever.
            m_pendingError = answer;
            m_errorReported = true;
            text = lineText(raw);
            return answer;
        }
        if (!more) {
            // The last line had no CR LF; a CR it ended with is its own.
            if (m_crSeen) {
                raw.append("\r\0", std::size_t(charWidth()));
                m_crSeen = false;
            }
            text = lineText(raw);
            return Z_OK;
        }
    }
}

bool CFileComp::isEof()
{
    if (!m_file || m_writeMode || m_errorReported)
        return true;
    if (m_readPos <= m_lastValid)
        return false;
    // Before anything has been read there is no end to report: the owner reads
    // first and learns of an empty file from what the read gives.
    if (!m_hasRead)
        return false;
    // The buffer is used up, so the next chunk can be fetched now: that is the
    // only way to tell whether the file or inflate still hold text.
    bool more = false;
    const int answer = refill(more);
    if (answer != Z_OK) {
        m_pendingError = answer;  // the next read reports it
        return false;
    }
    return !more;
}

long CFileComp::tell() const
{
    return m_file ? std::ftell(m_file) : -1;
}

bool CFileComp::seek(long offset)
{
    m_readPos = 0;
    m_lastValid = -1;
    m_crSeen = false;
    m_fileDrained = false;
    m_hasRead = false;
    m_oddByte = -1;
    m_outputPending = false;
    m_streamEnded = false;
    m_pendingError = Z_OK;
    m_errorReported = false;
    if (!m_file || offset < 0)
        return false;
    return std::fseek(m_file, offset, SEEK_SET) == 0;
}
