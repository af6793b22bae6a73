#pragma once
// A named block of memory that another program opens by the same name, as
// Windows' CreateFileMappingW over the paging file gives it. Here the block
// is a POSIX shared-memory object, readable and writable by the own user
// only; its name is the Windows name with a leading "/" (Windows names carry
// no "/", and one in the name is turned into "_"), so "Local\ADDIN.EXE" is
// /dev/shm/Local\ADDIN.EXE. The block lives while the handle is open, as a
// mapping does: closing it removes the name.

#include <cstddef>
#include <string>

namespace win {

class SharedMemory {
public:
    SharedMemory() = default;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory() { close(); }

    // Makes the block, zero-filled, replacing a stale one of the same name
    // left by a program that ended without closing. False when it cannot be
    // made; the handle is closed then.
    bool create(const std::wstring& name, std::size_t size);
    bool isOpen() const { return m_fd >= 0; }
    // The whole block, or null when it cannot be mapped; unmap before the
    // next map.
    void* map();
    void unmap();
    void close();

    // The POSIX name of a Windows name.
    static std::string posixName(const std::wstring& name);

private:
    int m_fd = -1;
    std::size_t m_size = 0;
    void* m_view = nullptr;
    std::string m_name;
};

}  // namespace win
