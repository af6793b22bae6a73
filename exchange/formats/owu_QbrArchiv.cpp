#include "owu_QbrArchiv.h"

#include "owu_ArchiveSteps.h"

#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"

#include <string>

namespace owu_QbrArchiv_cpp {

constexpr char kQbrUnit[] = "owu_QbrArchiv";
constexpr wchar_t kQbrRequestFile[] = L"RestoreFromArchiv.txt";

}  // namespace owu_QbrArchiv_cpp

using namespace owu_QbrArchiv_cpp;

owu_QbrArchiv::owu_QbrArchiv() : m_lastModelChange(vc_String(), vc_String(L"."))
{
    readConfiguration();
}

void owu_QbrArchiv::readConfiguration()
{
    m_archiveFolderName = settings::ArchivFolder.text();
    if (m_archiveFolderName.isEmpty())
        m_archiveFolderName = owu_ArchiveSteps::kDefaultArchiveGroup;
    m_recycleBinFolderName = settings::ArchiveRecycleBinFolder.text();
    m_archivePath = settings::ArchivPath.text();
    m_lastModelChange.assign(settings::LastModelChange.text());
    m_customerNaming = settings::YokEnv.on();
}

bool owu_QbrArchiv::isDatabaseNameUsed(const vc_String& name, zel_PropertyObject* except)
{
    return owu_ArchiveSteps::isDatabaseNameUsed(name, except, kQbrUnit);
}

bool owu_QbrArchiv::assignArchiveGroup(zel_PropertyObject* entry, const vc_String& groupName)
{
    return owu_ArchiveSteps::assignArchiveGroup(entry, groupName, m_errorText, kQbrUnit);
}

bool owu_QbrArchiv::hasRestoreRequests()
{
    std::vector<std::wstring> lines;
    if (!owu_ArchiveSteps::readLines(owu_ArchiveSteps::tempFile(kQbrRequestFile), lines))
        return false;
    for (const std::wstring& line : lines)
        if (!line.empty())
            return true;
    return false;
}

bool owu_QbrArchiv::readRestoreRequests(std::vector<vc_String>& names)
{
    names.clear();
    m_requestFile = owu_ArchiveSteps::tempFile(kQbrRequestFile);
    std::vector<std::wstring> lines;
    if (!owu_ArchiveSteps::readLines(m_requestFile, lines))
        return false;
    for (const std::wstring& line : lines)
        if (!line.empty())
            names.emplace_back(vc_trimmed(line, L" \t\r\n"));
    return !names.empty();
}

bool owu_QbrArchiv::prepareRestore(const vc_String& name)
{
    const vc_String part = owu_ArchiveSteps::databasePart(name);
    // The name comes from a file outside the system: it names one folder
    // below the archive path and never leads elsewhere.
    if (!owu_ArchiveSteps::isPlainFolderName(part))
        return false;
    m_archiveFolder = vc_String(m_archivePath.wstr() + L"\\" + part.wstr());
    m_baseName = owu_ArchiveSteps::baseName(part, m_customerNaming);
    return true;
}

bool owu_QbrArchiv::extractDatabaseFile(vc_String& databaseFile)
{
    m_zipFile = vc_String(m_archiveFolder.wstr() + L"\\" + m_baseName.wstr() + L".zip");
    return owu_ArchiveSteps::extractDatabaseFile(m_zipFile, databaseFile, kQbrUnit);
}

bool owu_QbrArchiv::adjustProjectFiles(const vc_String& databaseName)
{
    return owu_ArchiveSteps::adjustProjectFiles(m_archiveFolder, databaseName, kQbrUnit, nullptr);
}

void owu_QbrArchiv::removeRestoreRequest(const vc_String& name)
{
    if (m_requestFile.isEmpty())
        return;
    std::string bytes;
    const std::wstring native = win::ToNativePath(m_requestFile.wstr());
    if (!win::ReadFileBytes(native, bytes, 1 << 24))
        return;
    // The lines are kept byte for byte, line ends included; only the request's go.
    std::string kept;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(start, end - start);
        if (vc_trimmed(win::FromOsPath(line), L" \t\r\n") != name.wstr())
            kept += line;
        start = end;
    }
    if (kept.size() != bytes.size())
        win::WriteFileAtomically(native, kept);
}

bool owu_QbrArchiv::needsProjectUpdate() const
{
    return owu_ArchiveSteps::needsProjectUpdate(m_lastModelChange, m_zipFile);
}

bool owu_QbrArchiv::readFirstLine(const vc_String& path, vc_String& line)
{
    return owu_ArchiveSteps::readFirstLine(path, line);
}

void owu_QbrArchiv::findProjectFilesFolder(vc_String& folder) const
{
    folder = owu_ArchiveSteps::findProjectFilesFolder(m_archiveFolder);
}
