// InstallationCatalogue: the installation's catalogue file, opened once and shared.

#include "InstallationCatalogue.h"

#include "SqliteCatalog.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_codepage.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <filesystem>
#include <system_error>

InstallationCatalogue& InstallationCatalogue::instance()
{
    static InstallationCatalogue catalogue;
    return catalogue;
}

InstallationCatalogue::~InstallationCatalogue() = default;

std::string InstallationCatalogue::file()
{
    const vc_String configured = settings::CatalogFile.text();
    if (!configured.isEmpty())
        return configured.copyAsUTF8();
    const std::wstring root = vc_Environment::rootPath().wstr();
    return win::wideToUtf8(root.empty() ? std::wstring(L"catalogue.sqlite") : root + L"/catalogue.sqlite");
}

SqliteCatalog* InstallationCatalogue::catalogue()
{
    const std::string path = file();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_open && m_openPath == path)
        return m_open->isOpen() ? m_open.get() : nullptr;
    m_open.reset();
    // Only a regular file is a catalogue: SQLite would make an empty database
    // of a name that is not there, or read whatever a device gives.
    std::error_code error;
    std::string why;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = "no such file";
    } else {
        auto opened = std::make_unique<SqliteCatalog>(path, SqliteCatalog::Mode::Update);
        if (opened->isOpen()) {
            m_open = std::move(opened);
            m_openPath = path;
            m_reportedPath.clear();
            return m_open.get();
        }
        why = opened->openError();
    }
    if (m_reportedPath != path) {
        m_reportedPath = path;
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            const std::wstring text =
                std::wstring(zel_LangInterface::langStr(vc_String("CATALOG_FILE_NOT_OPENED")).asWChar()) + L" " +
                win::utf8ToWide(path) + L": " + win::utf8ToWide(why);
            errors->reportWarning(text.c_str());
        }
    }
    return nullptr;
}

void InstallationCatalogue::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_open.reset();
    m_openPath.clear();
    m_reportedPath.clear();
}

bool InstallationCatalogue::select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                                   const vc_String& pipeSpecName)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    SqliteCatalog* open = catalogue();
    return open != nullptr && open->select(part, queries, pipeSpecName);
}

void InstallationCatalogue::query(const zel_String& typeCode, const vc_String& catalogName,
                                  const vc_Collection<vc_TokenString>& queries, const vc_TokenString& columns,
                                  std::vector<std::vector<vc_TokenString>>& result)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (SqliteCatalog* open = catalogue())
        open->query(typeCode, catalogName, queries, columns, result);
}
