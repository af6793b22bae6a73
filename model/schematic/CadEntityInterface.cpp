// The entity and geometry interfaces' answers that are texts: a host that cannot give
// them answers the empty text.

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"

#include "zel_UcString.h"

zel_UcString CadEntityInterface::entityTypeName(const zel_UcString& /*handle*/)
{
    return zel_UcString();
}

zel_UcString CadEntityInterface::copyEntity(const zel_UcString& /*handle*/)
{
    return zel_UcString();
}

zel_UcString CadEntityInterface::findSymbolEntity(const zel_UcString& /*text*/)
{
    return zel_UcString();
}

zel_UcString CadGeometryInterface::getEntityHandle()
{
    return zel_UcString();
}
