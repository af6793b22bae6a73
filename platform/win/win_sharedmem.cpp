#include "win_sharedmem.h"

#include "win_codepage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

std::string SharedMemory::posixName(const std::wstring& name)
{
    std::wstring cleaned = name;
    for (wchar_t& c : cleaned)
        if (c == L'/')
            c = L'_';
    return "/" + wideToUtf8(cleaned);
}

bool SharedMemory::create(const std::wstring& name, std::size_t size)
{
    close();
    if (name.empty() || size == 0)
        return false;
    m_name = posixName(name);
    ::shm_unlink(m_name.c_str());
    m_fd = ::shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_fd < 0) {
        m_name.clear();
        return false;
    }
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        close();
        return false;
    }
    m_size = size;
    return true;
}

void* SharedMemory::map()
{
    if (m_fd < 0 || m_view != nullptr)
        return nullptr;
    void* view = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    m_view = view;
    return m_view;
}

void SharedMemory::unmap()
{
    if (m_view != nullptr)
        ::munmap(m_view, m_size);
    m_view = nullptr;
}

void SharedMemory::close()
{
    unmap();
    if (m_fd >= 0) {
        ::close(m_fd);
        ::shm_unlink(m_name.c_str());
    }
    m_fd = -1;
    m_size = 0;
    m_name.clear();
}

}  // namespace win
