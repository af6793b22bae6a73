#include "owu_QbrArchiv.h"

#include "vc_Environment.h"
#include "win_file.h"

#include <string>

owu_QbrArchiv::owu_QbrArchiv()
{
    const vc_String section(L"QBR_ARCHIVE");
    m_archiveFolder = vc_Environment::getEntry(section, L"ArchivFolder");
    if (m_archiveFolder.isEmpty())
        m_archiveFolder = L"Zum Archivieren";
    m_recycleBinFolder = vc_Environment::getEntry(section, L"RecycleBinFolder");
    m_archivePath = vc_Environment::getEntry(section, L"ArchivPath");
}

bool owu_QbrArchiv::isRestorePending() const
{
    std::string bytes;
    const std::wstring file = vc_Environment::tempPath().wstr() + L"/RestoreFromArchiv.txt";
    if (!win::ReadFileBytes(file, bytes, 1 << 20))
        return false;
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            return true;
        start = end + 1;
    }
    return false;
}
