// The article record of plant objects.
#include "iwoutil_WorldObjectUtil.h"

#include "vc_Environment.h"
#include "zel_CatalogSelector.h"

bool iwoutil_WorldObjectUtil::isPartsSelectorAvailable(const vc_String& selectorName)
{
    if (vc_Environment::getEnvironment(L"USE_PARTSOLUTION") != vc_String(L"ON"))
        return false;
    return zel_CatalogSelector::selector()->isSelectorAvailable(selectorName);
}
