#pragma once
// InstallationCatalogue: the installation's parts catalogue, the SQLite file
// (SqliteCatalog) that the setting CATALOG_FILE names, else
// "catalogue.sqlite" in the root path. It is the one owner of that file in a
// process: the programs hand it to their error manager (CatalogErrorHooks), so
// that piping joints and the centre-line overlay take their parts from it,
// and the catalogue selector library of the exchange layer
// (SqliteSelectorLibrary::installation) reads and changes the same file.
//
// The file is opened on first use, read only, and kept open while the
// setting names the same file; its first change (the catalogue update after
// an ERP run, the item numbers) opens it for writing (SqliteCatalog's Update
// mode). A file that is missing or no catalogue makes every selection answer
// false and every listing empty; why is said once per file through the
// registered error manager, and the file is tried again at the next use, so
// that a catalogue made later is found. A file that fails while it is read
// (an operation over its time bound, a value over its length bound) is said
// once and answers as one that cannot be opened until close() or until the
// setting names another file.

#include "CatalogSelector.h"

#include <memory>
#include <mutex>
#include <string>

class SqliteCatalog;

class InstallationCatalogue : public CatalogSelector {
public:
    // The process's catalogue.
    static InstallationCatalogue& instance();

    // The file the settings name now (UTF-8).
    static std::string file();

    // The open catalogue of the file the settings name; null when it cannot
    // be opened (said once per file). Stays valid until close() or until the
    // setting names another file.
    SqliteCatalog* catalogue();
    // Lets the open file go (the end of a session; the next use opens it anew).
    void close();

    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& pipeSpecName) override;
    void query(const zel_String& typeCode, const vc_String& catalogName, const vc_Collection<vc_TokenString>& queries,
               const vc_TokenString& columns, std::vector<std::vector<vc_TokenString>>& result) override;

    ~InstallationCatalogue() override;

private:
    InstallationCatalogue() = default;

    std::recursive_mutex m_lock;
    std::unique_ptr<SqliteCatalog> m_open;
    std::string m_openPath;      // the file m_open holds
    std::string m_reportedPath;  // the file whose refusal was said last
};
