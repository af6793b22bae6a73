#include "win_memory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <vector>

namespace win {

bool ReadProcessMemory(const void* address, void* buffer, std::size_t size)
{
    if (!address || !buffer)
        return false;
    if (size == 0)
        return true;
    iovec local = {buffer, size};
    iovec remote = {const_cast<void*>(address), size};
    const ssize_t read = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    return read == static_cast<ssize_t>(size);
}

bool IsBadReadPtr(const void* address, std::size_t size)
{
    if (!address)
        return true;
    std::vector<unsigned char> buffer(size == 0 ? 1 : size);
    return !ReadProcessMemory(address, buffer.data(), size);
}

}  // namespace win
