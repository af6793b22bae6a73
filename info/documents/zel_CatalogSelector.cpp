#include "zel_CatalogSelector.h"

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "giu_GuiContext.h"
#include "vc_KelvornObject.h"
#include "zel_CatalogueSelector.h"

#include <string>

namespace zel_CatalogSelector_cpp {

int& version()
{
    static int value = 1;
    return value;
}

zel_CatalogSelector*& installed()
{
    static zel_CatalogSelector* selector = nullptr;
    return selector;
}

// The class the request names, every class of the catalogue without one.
std::wstring classOf(const zel_CatalogSelector::Request& request)
{
    return request.catalogId.isEmpty() ? std::wstring(L"*") : request.catalogId.wstr();
}

// The item gets the entry's values ("value;name"), the request the entry's class.
int handOut(SqliteCatalog& catalog, long long entry, zel_CatalogSelector::Request& request, vc_KelvornObject& item)
{
    if (entry == 0)
        return 0;
    for (const auto& [name, value] : catalog.entryValues(entry))
        item.properties.append(new vc_TokenString(vc_String(value + L";" + name), vc_String(L";")));
    request.catalogId = vc_String(catalog.pipeSpecOf(entry));
    return 1;
}

} // namespace zel_CatalogSelector_cpp

zel_CatalogSelector::~zel_CatalogSelector() = default;

zel_CatalogSelector* zel_CatalogSelector::selector()
{
    static zel_CatalogSelector builtIn;
    zel_CatalogSelector* selector = zel_CatalogSelector_cpp::installed();
    return selector != nullptr ? selector : &builtIn;
}

void zel_CatalogSelector::install(zel_CatalogSelector* selector)
{
    zel_CatalogSelector_cpp::installed() = selector;
}

bool zel_CatalogSelector::isSelectorAvailable(const vc_String&)
{
    return false;
}

int zel_CatalogSelector::selectorVersion()
{
    return zel_CatalogSelector_cpp::version();
}

void zel_CatalogSelector::setSelectorVersion(int version)
{
    zel_CatalogSelector_cpp::version() = version;
}

int zel_CatalogSelector::showSelektor(vc_String&, vc_String&, Values&, int)
{
    return 0;
}

// The user chooses the article in our own selector dialog over the
// installation's catalogue; none when it cannot be opened or nothing is
// chosen.
int zel_CatalogSelector::mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr)
        return 0;
    zel_CatalogueSelectorDialog dialog(giu_GuiContext::instance().dialogParent());
    const long long entry = dialog.choose(*catalog, zel_CatalogueSelector::listLimit());
    if (entry == 0)
        return 0;
    for (const SqliteCatalog::Article& article : dialog.listed())
        if (article.id == entry)
            request.typeCode = vc_String(article.typeCode.c_str());
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}

// The first entry of the installation's catalogue, of the request's type and
// class, that meets every filter line ("0;1;" name, operator, value).
int zel_CatalogSelector::mfc_quickSelektor(Request& request, vc_KelvornObject& item)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr || request.typeCode.isEmpty())
        return 0;
    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    if (request.filterLines != nullptr)
        for (uint32_t i = 0; i < request.filterLines->count(); ++i)
            if (const vc_TokenString* line = request.filterLines->at(i))
                for (int w = 2; w < line->wordNumber(); ++w)
                    query.addWord(line->word(w));
    const long long entry = catalog->findEntry(zel_CatalogSelector_cpp::classOf(request), request.typeCode.wstr(),
                                               query);
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}

int zel_CatalogSelector::mfc_quickMultiSelektor(Request&, const vc_Collection<vc_String>&, vc_Collection<vc_TokenString>&)
{
    return 0;
}

// The entry of the installation's catalogue whose CATALOG_GUID is the item text.
int zel_CatalogSelector::mfc_getCatalogItem(const vc_String& itemText, Request& request, vc_KelvornObject& item)
{
    SqliteCatalog* catalog = InstallationCatalogue::instance().catalogue();
    if (catalog == nullptr || itemText.isEmpty())
        return 0;
    const long long entry = catalog->findEntryByValue(zel_CatalogSelector_cpp::classOf(request),
                                                      request.typeCode.wstr(), L"CATALOG_GUID", itemText.wstr());
    return zel_CatalogSelector_cpp::handOut(*catalog, entry, request, item);
}
