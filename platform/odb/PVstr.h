#pragma once
// Vectors: variable-length runs of bytes held with an object.
//
// PVstr is an 8-byte handle to a heap block {uint32 size, uint32 capacity,
// bytes...}; null is the empty vector. Every block keeps one 0 byte after its
// size, so a vector of char is always terminated in memory (PString relies on
// it; the 0 is not stored). Vectors are values: copy and assignment copy the
// bytes. A block decoded together with its object lives inside the object's
// memory; it is copied out on the first change of its size. Objects read
// from a database may share a block of equal bytes; it is copied out on the
// first write (any non-const access to the bytes).

#include "engine/vblock.h"
#include "odb_types.h"

#include <cstddef>
#include <cstdint>

struct _V_ACT;

class PVstr {
public:
    PVstr() noexcept : m_block(nullptr) {}
    // Activation: builds nothing and writes nothing.
    explicit PVstr(_V_ACT*) noexcept {}
    PVstr(const PVstr& other);
    PVstr(PVstr&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    PVstr& operator=(const PVstr& other);
    PVstr& operator=(PVstr&& other) noexcept;
    ~PVstr() { release(); }

    bool is_empty() const noexcept { return get_size_bytes() == 0; }
    // Inline, as the reading data_bytes: loops ask for the size at every
    // step, and the block's header is all there is to read.
    std::size_t get_size_bytes() const noexcept { return m_block ? static_cast<const odb::VBlock*>(m_block)->size : 0; }
    // Grows (new bytes zero) or shrinks to n bytes.
    void set_size_bytes(std::size_t n);
    // Frees the bytes; the vector is empty.
    void release() noexcept;

    // Writable bytes: a block shared with other objects (see
    // engine/vector_pool.h) is copied out first, so reading through the
    // const form is cheaper. Raises PError::NoMemory.
    void* data_bytes();
    const void* data_bytes() const noexcept
    {
        return m_block ? static_cast<const odb::VBlock*>(m_block)->bytes() : nullptr;
    }

    void set_bytes(const void* bytes, std::size_t n);
    void append_bytes(const void* bytes, std::size_t n);
    void insert_bytes(std::size_t pos, const void* bytes, std::size_t n);
    void remove_bytes(std::size_t pos, std::size_t n);

    bool equal_bytes(const PVstr& other) const noexcept;
    // The block when the bytes are one shared by the objects that hold equal
    // bytes (engine/vector_pool.h), else null: while any object holds it, its
    // address stands for its bytes, so callers may key answers by it.
    const void* shared_block() const noexcept
    {
        return m_block && odb::vblockShared(static_cast<const odb::VBlock*>(m_block)) ? m_block : nullptr;
    }

    // The handle, for the engine.
    void* _v_block() const noexcept { return m_block; }
    void _v_set_block(void* b) noexcept { m_block = b; }

private:
    void reserve(std::size_t n);
    void* m_block;
};

// A typed view: a vector of E (a scalar type).
template <class E>
class Vstr : public PVstr {
public:
    Vstr() noexcept = default;
    explicit Vstr(_V_ACT* a) noexcept : PVstr(a) {}

    std::size_t size() const noexcept { return get_size_bytes() / sizeof(E); }
    void set_size(std::size_t n) { set_size_bytes(n * sizeof(E)); }
    E* data() { return static_cast<E*>(data_bytes()); }
    const E* data() const noexcept { return static_cast<const E*>(data_bytes()); }
    E& operator[](std::size_t i) { return data()[i]; }
    const E& operator[](std::size_t i) const noexcept { return data()[i]; }
    void add(const E& e) { append_bytes(&e, sizeof(E)); }
    void set(const E* elems, std::size_t n) { set_bytes(elems, n * sizeof(E)); }
    void insert(std::size_t i, const E& e) { insert_bytes(i * sizeof(E), &e, sizeof(E)); }
    void remove_at(std::size_t i) { remove_bytes(i * sizeof(E), sizeof(E)); }
};

// Narrow text: a vector of char whose size is the text's length.
class PString : public PVstr {
public:
    PString() noexcept = default;
    explicit PString(_V_ACT* a) noexcept : PVstr(a) {}
    PString(const char* text) { assign(text); }

    // The text; "" for the empty string (never null).
    const char* c_str() const noexcept
    {
        const void* d = data_bytes();
        return d ? static_cast<const char*>(d) : "";
    }
    operator const char*() const noexcept { return c_str(); }
    // Writable bytes (the terminating 0 follows them).
    char* buffer() { return static_cast<char*>(data_bytes()); }
    std::size_t get_length() const noexcept { return get_size_bytes(); }

    // A null text gives the empty string.
    PString& assign(const char* text);
    PString& assign(const char* text, std::size_t n);
    PString& operator=(const char* text) { return assign(text); }
    PString& append(const char* text);
    PString& append(const char* text, std::size_t n);
    PString& operator+=(const char* text) { return append(text); }
    // Byte-wise comparison, like strcmp.
    int compare(const char* text) const noexcept;
    bool operator==(const char* text) const noexcept { return compare(text) == 0; }
    bool operator==(const PString& other) const noexcept { return equal_bytes(other); }
};
