#include "zel_CatalogSelector.h"

namespace zel_CatalogSelector_cpp {

zel_CatalogSelector*& installed()
{
    static zel_CatalogSelector* selector = nullptr;
    return selector;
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
