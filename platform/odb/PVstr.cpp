#include "PVstr.h"

#include "PError.h"
#include "engine/vblock.h"
#include "engine/vector_pool.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace odb {

VBlock* vblockAllocate(std::size_t n, std::size_t capacity)
{
    if (capacity < n)
        capacity = n;
    if (capacity > kVBlockMaxSize)
        throw PError(PError::NoMemory, "a vector of " + std::to_string(n) + " bytes is too large");
    auto* b = static_cast<VBlock*>(std::malloc(sizeof(VBlock) + capacity + 1));
    if (!b)
        throw PError(PError::NoMemory, "no memory for a vector of " + std::to_string(n) + " bytes");
    b->size = uint32_t(n);
    b->cap = uint32_t(capacity);
    std::memset(b->bytes() + n, 0, capacity + 1 - n);
    return b;
}

void vblockFree(VBlock* b) noexcept
{
    if (!b)
        return;
    if (!vblockInline(b))
        std::free(b);
    else if (vblockShared(b))
        sharedHead(b)->holds.fetch_sub(1, std::memory_order_release);
}

VBlock* vblockUnshare(VBlock* b)
{
    VBlock* own = vblockAllocate(b->size, b->size);
    std::memcpy(own->bytes(), b->bytes(), b->size);
    vblockFree(b);
    return own;
}

}  // namespace odb

using odb::VBlock;

namespace {
inline VBlock* blk(void* p) noexcept
{
    return static_cast<VBlock*>(p);
}
inline const VBlock* blk(const void* p) noexcept
{
    return static_cast<const VBlock*>(p);
}
}  // namespace

PVstr::PVstr(const PVstr& other) : m_block(nullptr)
{
    if (other.m_block && blk(other.m_block)->size)
        set_bytes(other.data_bytes(), other.get_size_bytes());
}

PVstr& PVstr::operator=(const PVstr& other)
{
    if (this != &other)
        set_bytes(other.data_bytes(), other.get_size_bytes());
    return *this;
}

PVstr& PVstr::operator=(PVstr&& other) noexcept
{
    if (this != &other) {
        release();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

void* PVstr::data_bytes()
{
    if (!m_block)
        return nullptr;
    // Writable bytes: a block shared with other objects is copied out first.
    if (odb::vblockShared(blk(m_block)))
        m_block = odb::vblockUnshare(blk(m_block));
    return blk(m_block)->bytes();
}

void PVstr::release() noexcept
{
    odb::vblockFree(blk(m_block));
    m_block = nullptr;
}

// Makes room for n bytes in a heap block of our own, keeping the contents.
void PVstr::reserve(std::size_t n)
{
    VBlock* b = blk(m_block);
    if (b && !odb::vblockInline(b) && odb::vblockCapacity(b) >= n)
        return;
    const std::size_t old = b ? b->size : 0;
    std::size_t cap = b ? odb::vblockCapacity(b) : 0;
    cap = cap * 2 > n ? cap * 2 : n;
    if (cap < 8)
        cap = 8;
    if (cap > odb::kVBlockMaxSize)
        cap = n;
    VBlock* nb = odb::vblockAllocate(old, cap);
    if (old)
        std::memcpy(nb->bytes(), b->bytes(), old);
    odb::vblockFree(b);
    m_block = nb;
}

void PVstr::set_size_bytes(std::size_t n)
{
    if (n == 0) {
        release();
        return;
    }
    VBlock* b = blk(m_block);
    const std::size_t old = b ? b->size : 0;
    if (n == old)
        return;  // nothing to write (a shared block stays shared)
    if (n > old || (b && odb::vblockInline(b)))
        reserve(n);
    b = blk(m_block);
    if (n > old)
        std::memset(b->bytes() + old, 0, n - old);
    b->size = uint32_t(n);
    b->bytes()[n] = 0;  // a block of our own here
}

void PVstr::set_bytes(const void* bytes, std::size_t n)
{
    if (n == 0) {
        release();
        return;
    }
    VBlock* b = blk(m_block);
    if (b && !odb::vblockInline(b) && odb::vblockCapacity(b) >= n) {
        std::memmove(b->bytes(), bytes, n);
        b->size = uint32_t(n);
        b->bytes()[n] = 0;
        return;
    }
    VBlock* nb = odb::vblockAllocate(n, n);
    std::memcpy(nb->bytes(), bytes, n);
    release();
    m_block = nb;
}

void PVstr::append_bytes(const void* bytes, std::size_t n)
{
    insert_bytes(get_size_bytes(), bytes, n);
}

void PVstr::insert_bytes(std::size_t pos, const void* bytes, std::size_t n)
{
    if (n == 0)
        return;
    const std::size_t old = get_size_bytes();
    if (pos > old)
        throw PError(PError::BadArgument, "vector position past the end");
    if (n > odb::kVBlockMaxSize - old)
        throw PError(PError::NoMemory, "a vector would grow too large");
    // bytes may point into this vector: keep a copy across the reallocation.
    std::string copy;
    const char* src = static_cast<const char*>(bytes);
    const char* mine = static_cast<const char*>(std::as_const(*this).data_bytes());
    if (mine && src >= mine && src < mine + old) {
        copy.assign(src, n);
        src = copy.data();
    }
    reserve(old + n);
    VBlock* b = blk(m_block);
    std::memmove(b->bytes() + pos + n, b->bytes() + pos, old - pos);
    std::memcpy(b->bytes() + pos, src, n);
    b->size = uint32_t(old + n);
    b->bytes()[old + n] = 0;
}

void PVstr::remove_bytes(std::size_t pos, std::size_t n)
{
    const std::size_t old = get_size_bytes();
    if (pos > old || n > old - pos)
        throw PError(PError::BadArgument, "vector range past the end");
    if (n == 0)
        return;
    if (n == old) {
        release();
        return;
    }
    if (odb::vblockShared(blk(m_block)))
        m_block = odb::vblockUnshare(blk(m_block));
    VBlock* b = blk(m_block);
    std::memmove(b->bytes() + pos, b->bytes() + pos + n, old - pos - n);
    b->size = uint32_t(old - n);
    b->bytes()[old - n] = 0;
}

bool PVstr::equal_bytes(const PVstr& other) const noexcept
{
    const std::size_t n = get_size_bytes();
    if (n != other.get_size_bytes())
        return false;
    return n == 0 || std::memcmp(data_bytes(), other.data_bytes(), n) == 0;
}

// --- PString -----------------------------------------------------------------------

PString& PString::assign(const char* text)
{
    return assign(text, text ? std::strlen(text) : 0);
}

PString& PString::assign(const char* text, std::size_t n)
{
    if (!text)
        n = 0;
    set_bytes(text, n);
    return *this;
}

PString& PString::append(const char* text)
{
    return append(text, text ? std::strlen(text) : 0);
}

PString& PString::append(const char* text, std::size_t n)
{
    if (text && n)
        append_bytes(text, n);
    return *this;
}

int PString::compare(const char* text) const noexcept
{
    return std::strcmp(c_str(), text ? text : "");
}
