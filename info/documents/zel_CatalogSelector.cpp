#include "zel_CatalogSelector.h"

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

// The built-in selector offers no catalogue: nothing is ever chosen.
int zel_CatalogSelector::mfc_showSelektor(Request&, vc_KelvornObject&, int, bool)
{
    return 0;
}

int zel_CatalogSelector::mfc_quickSelektor(Request&, vc_KelvornObject&)
{
    return 0;
}

int zel_CatalogSelector::mfc_quickMultiSelektor(Request&, const vc_Collection<vc_String>&, vc_Collection<vc_TokenString>&)
{
    return 0;
}

int zel_CatalogSelector::mfc_getCatalogItem(const vc_String&, Request&, vc_KelvornObject&)
{
    return 0;
}
