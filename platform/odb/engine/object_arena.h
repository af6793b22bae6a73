#pragma once
// The memory of a session's persistent objects. Each object is one block:
// its descriptor (Cod), the block header, the object's memory (its vectors
// decoded inline after it). Blocks come from large chunks, side by side in
// the order they are made, with no allocator header of their own; a freed
// block is kept for the next block of its size. Blocks above kLargeBlock
// bytes get memory of their own. Everything goes back to the system with
// the arena (the end of the session).
//
// Freed memory stays mapped until then, so reading a block header at any
// address of the arena never faults (owns() tells which addresses those
// are); under the address sanitizer the memory of freed blocks, and of
// objects whose destructors ran, is poisoned all the same.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace odb {

class ObjectArena {
public:
    // 16, not 8: an object's own PObject part lies 8 bytes into it (after
    // the table of virtual operations), and the live-object check answers
    // for an object's start or its own part; with 8-byte starts a stale
    // pointer to an object's start could be the own part of an object made
    // since, 8 bytes before it, and be taken for live.
    static constexpr std::size_t kAlign = 16;
    static constexpr std::size_t kLargeBlock = 64 * 1024;

    ObjectArena() = default;
    ~ObjectArena();
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // A zero-filled block of bytes (rounded up to kAlign); PError::NoMemory
    // when none can be had.
    void* allocate(std::size_t bytes);
    // Gives a block back; bytes as asked for at allocate. The first
    // readablePrefix bytes stay readable (the arena keeps its free list in
    // the first 8 of them).
    void release(void* p, std::size_t bytes, std::size_t readablePrefix) noexcept;
    // Whether [p, p + n) lies inside one chunk or large block of the arena.
    bool owns(const void* p, std::size_t n) const noexcept;

    // Chunks made ready on another thread. Taking a fresh page costs the
    // kernel a fill with zeros at first touch; a group read that activates
    // many objects has that done beside it instead: between
    // beginPreparing(bytes) and endPreparing(), called by the arena's
    // thread, other threads (one or several at once) may call prepareChunk()
    // while the arena's thread allocates. prepareChunk maps and touches a
    // chunk of the size the arena would make next and hands it over, keeping
    // at most kReadyChunks ready or under way and making at most `bytes` in
    // all; false when it has nothing more to do. endPreparing (once the other
    // threads are done) gives back the chunks made ready but not taken.
    void beginPreparing(std::size_t bytes);
    bool prepareChunk();
    void endPreparing() noexcept;
    // A few chunks ahead: the other threads get ahead while the reading
    // starts and keep ahead through a slow chunk (fresh memory the system
    // has to fill may come at well under 1 GB/s to one thread).
    static constexpr std::size_t kReadyChunks = 4;
    // The size of the chunk the arena makes next.
    std::size_t nextChunkBytes() const noexcept { return m_chunkBytes; }

    // Takes over the memory of other (left empty, holding nothing): the
    // arena of a thread that made objects beside this one's. Its blocks are
    // this arena's from then on (released here, owned here); the unused
    // rest of its last chunk stays unused.
    void adopt(ObjectArena& other);

    // Memory the arena holds from the system.
    std::size_t reserved() const noexcept { return m_reserved; }

    static std::size_t rounded(std::size_t bytes) noexcept { return (bytes + kAlign - 1) & ~(kAlign - 1); }

    // Marks memory as not to be touched (address sanitizer builds), or as
    // usable again.
    static void poison(const void* p, std::size_t n) noexcept;
    static void unpoison(const void* p, std::size_t n) noexcept;
    // False when the sanitizer holds [p, p + n) poisoned.
    static bool readable(const void* p, std::size_t n) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void newChunk(std::size_t atLeast);
    void addChunk(char* chunk, std::size_t bytes);

    std::map<uintptr_t, std::size_t> m_regions;  // chunks and large blocks: start -> bytes
    std::vector<FreeBlock*> m_free;              // per size class (bytes / kAlign)
    char* m_next = nullptr;                      // the unused rest of the newest chunk
    char* m_end = nullptr;
    std::size_t m_chunkBytes = 256 * 1024;
    std::size_t m_reserved = 0;

    // Chunks made ready (see prepareChunk). m_preparing and m_prepareBytes
    // are set by the arena's thread before the other threads start; m_ready,
    // m_prepareLeft and m_inPreparation are shared under m_readyMutex.
    bool m_preparing = false;
    std::size_t m_prepareBytes = 0;  // each chunk made ready
    std::size_t m_prepareLeft = 0;
    std::size_t m_inPreparation = 0;  // chunks being made ready now
    std::mutex m_readyMutex;
    std::vector<char*> m_ready;  // oldest first
};

}  // namespace odb
