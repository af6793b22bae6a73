// The entity interface's answers that are texts: a host that cannot give
// them answers the empty text.

#include "CadEntityInterface.h"

#include "zel_UcString.h"

zel_UcString CadEntityInterface::entityTypeName(const zel_UcString& /*handle*/)
{
    return zel_UcString();
}

zel_UcString CadEntityInterface::copyEntity(const zel_UcString& /*handle*/)
{
    return zel_UcString();
}
