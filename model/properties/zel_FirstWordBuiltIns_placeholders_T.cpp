// PLACEHOLDER (deleted when the tree and relation queries, default and library objects are built): no value.
#include "zel_FirstWordBuiltIns.h"

namespace firstword {

zel_Property* treeObjects(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* objectRelation(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* definitionObject(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}
zel_Property* defaultObject(zel_PropertyObject*, const std::wstring&)
{
    return nullptr;
}

}  // namespace firstword
