#include "VskrInfoCatalogue.h"

#include "SqliteCatalog.h"
#include "zel_CatalogueSelector.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vskrinfo {

// The time stamp as the system writes one (vc_DateTime::getTimeStampString):
// the date the user reads as it stands.
const wchar_t* const kDemoCatalogueStamp = L"2026-01-01 00:00:00";

int provideDemoCatalogue()
{
    const std::filesystem::path file(zel_CatalogueSelector::catalogueFile().copyAsUTF8());
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return 0;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    SqliteCatalog catalog(file.string(), SqliteCatalog::Mode::Create);
    if (!catalog.isOpen())
        return -1;
    struct Article {
        const wchar_t* pipeSpec;
        const wchar_t* type;
        SqliteCatalog::Values values;
    };
    const std::vector<Article> articles = {
        {L"DEMO",
         L"ZEL-PUMP",
         {{L"DESCRIPTION", L"Centrifugal pump 50 m3/h"},
          {L"CATALOG_GUID", L"DEMO-PUMP-50"},
          {L"CATALOG_TIMESTAMP", kDemoCatalogueStamp},
          {L"DN", L"DN50"}}},
        {L"DEMO",
         L"ZEL-PUMP",
         {{L"DESCRIPTION", L"Centrifugal pump 120 m3/h"},
          {L"CATALOG_GUID", L"DEMO-PUMP-120"},
          {L"CATALOG_TIMESTAMP", kDemoCatalogueStamp},
          {L"DN", L"DN80"}}},
        {L"DEMO",
         L"ZEL-VALV",
         {{L"DESCRIPTION", L"Gate valve DN50 PN16"},
          {L"CATALOG_GUID", L"DEMO-VALV-50"},
          {L"CATALOG_TIMESTAMP", kDemoCatalogueStamp},
          {L"DN", L"DN50"}}},
        {L"DEMO",
         L"ZEL-VALV",
         {{L"DESCRIPTION", L"Ball valve DN80 PN40"},
          {L"CATALOG_GUID", L"DEMO-VALV-80"},
          {L"CATALOG_TIMESTAMP", kDemoCatalogueStamp},
          {L"DN", L"DN80"}}},
    };
    int made = 0;
    for (const Article& article : articles)
        if (catalog.addEntry(article.pipeSpec, article.type, article.values) != 0)
            ++made;
    return made == static_cast<int>(articles.size()) ? made : -1;
}

}  // namespace vskrinfo
