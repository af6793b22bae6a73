#include "InstalledCatalogue.h"

#include "CatalogSelectorLibrary.h"
#include "InstallationCatalogue.h"
#include "SqliteSelectorLibrary.h"

InstalledCatalogue::InstalledCatalogue()
{
    CatalogSelectorLibrary::install(&SqliteSelectorLibrary::installation());
}

InstalledCatalogue::~InstalledCatalogue()
{
    if (CatalogSelectorLibrary::installed() == &SqliteSelectorLibrary::installation())
        CatalogSelectorLibrary::install(nullptr);
    InstallationCatalogue::instance().close();
}
