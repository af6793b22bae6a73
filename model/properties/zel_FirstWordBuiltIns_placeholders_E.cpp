// PLACEHOLDER (deleted when the electrical object lists are built): no value.
#include "zel_FirstWordBuiltIns.h"

namespace firstword {

zel_Property* lvObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* directCables(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* aksaObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* usedLvObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* cvcObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* usedCvcObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* areaObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}

}  // namespace firstword
