// PLACEHOLDER (deleted when the property lists, unit variants and nominal sizes are built): no value.
#include "zel_FirstWordBuiltIns.h"

namespace firstword {

zel_Property* propertyList(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* noUnit(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* noUnitAsReal(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* noNull(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* onlyUnit(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* dn2value(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}

}  // namespace firstword
