#include "zel_BinData.h"

#include "win_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 4096;

struct FileCloser {
    void operator()(std::FILE* f) const noexcept
    {
        if (f)
            std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Through the checks of every reader and writer: regular files only, so that
// a FIFO never holds the program and a device is never read without end.
FileHandle adopt(int fd, const char* mode)
{
    if (fd < 0)
        return FileHandle();
    std::FILE* file = ::fdopen(fd, mode);
    if (!file)
        ::close(fd);
    return FileHandle(file);
}

}  // namespace

zel_BinData::zel_BinData()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_BinData>::Pointer()->vppConstruct(this);
}

zel_BinData::zel_BinData(const zel_BinData& other) : zel_PersistentObject(other)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_BinData>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_BinData::~zel_BinData() noexcept(false) {}

zel_BinData& zel_BinData::operator=(const zel_BinData& other)
{
    if (this != &other && prepareChange())
        pBinaryData.set_bytes(other.pBinaryData.data_bytes(), other.pBinaryData.get_size_bytes());
    return *this;
}

void zel_BinData::append(char byte)
{
    if (prepareChange())
        pBinaryData.add(byte);
}

// A negative count is no count of bytes; it changes nothing.
void zel_BinData::append(const char* bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    if (prepareChange())
        pBinaryData.append_bytes(bytes, std::size_t(count));
}

void zel_BinData::append(const zel_BinData& other)
{
    // The vector copes with other being this block.
    if (other.isEmpty())
        return;
    if (prepareChange())
        pBinaryData.append_bytes(other.pBinaryData.data_bytes(), other.pBinaryData.get_size_bytes());
}

void zel_BinData::set(const char* bytes, int count)
{
    if (count < 0 || (count > 0 && !bytes))
        return;
    if (prepareChange())
        pBinaryData.set_bytes(bytes, std::size_t(count));
}

void zel_BinData::setSize(int size)
{
    if (size < 0)
        return;
    if (prepareChange())
        pBinaryData.set_size_bytes(std::size_t(size));
}

void zel_BinData::clear()
{
    if (prepareChange())
        pBinaryData.release();
}

char* zel_BinData::data() noexcept
{
    return pBinaryData.data();
}

char* zel_BinData::byteAt(int i) noexcept
{
    return pBinaryData.data() + i;
}

int zel_BinData::size() const noexcept
{
    return int(pBinaryData.get_size_bytes());
}

bool zel_BinData::isEmpty() const noexcept
{
    return pBinaryData.is_empty();
}

int zel_BinData::find(const char* text, int start) const
{
    const std::size_t length = text ? std::strlen(text) : 0;
    const std::size_t size = pBinaryData.get_size_bytes();
    if (size == 0 || length == 0)
        return 0;
    const char* bytes = pBinaryData.data();
    // A position before the block is read from its first byte.
    for (std::size_t p = start > 0 ? std::size_t(start) : 0; p + length <= size; ++p)
        if (bytes[p] == text[0] && std::memcmp(bytes + p, text, length) == 0)
            return int(p);
    return -1;
}

bool zel_BinData::replaceAll(const char* text, const char* replacement)
{
    if (isEmpty() || !text || !replacement)
        return false;
    const std::size_t length = std::strlen(text);
    if (length == 0 || length != std::strlen(replacement))
        return false;
    bool replaced = false;
    for (int p = find(text, 0); p >= 0; p = find(text, p + int(length))) {
        std::memcpy(byteAt(p), replacement, length);
        replaced = true;
    }
    return replaced;
}

int zel_BinData::writeToFile(const wchar_t* fileName, const win::ReplaceOptions& options) const
{
    if (!fileName || !*fileName)
        return 0;
    const std::string_view bytes = pBinaryData.is_empty()
                                       ? std::string_view()
                                       : std::string_view(pBinaryData.data(), pBinaryData.get_size_bytes());
    return win::WriteFileAtomically(fileName, bytes, options) ? 1 : 0;
}

int zel_BinData::readFromFile(const wchar_t* fileName)
{
    if (!prepareChange())
        return 0;
    if (!fileName || !*fileName)
        return 0;
    // The size is learnt from the open file, and the read must bring exactly
    // that many bytes. A block counts its bytes in an int.
    FileHandle file = adopt(win::OpenFileToRead(fileName, std::uint64_t(INT_MAX)), "rb");
    if (!file)
        return 0;
    struct stat st {};
    if (::fstat(::fileno(file.get()), &st) != 0)
        return 0;
    const std::uintmax_t expected = std::uintmax_t(st.st_size);
    // Read in pieces straight into a new vector, which takes the old one's
    // place only when exactly the expected bytes came: the file is never held
    // a second time on the way.
    Vstr<char> fresh;
    fresh.set_size(std::size_t(expected));
    std::size_t done = 0;
    while (done < expected) {
        const std::size_t want = std::min<std::size_t>(kChunk * 16, std::size_t(expected) - done);
        const std::size_t got = std::fread(fresh.data() + done, 1, want, file.get());
        if (got == 0)
            return 0;
        done += got;
    }
    // A file that grew while it was read is no whole copy either.
    if (std::fgetc(file.get()) != EOF)
        return 0;
    pBinaryData = std::move(fresh);
    return 1;
}
