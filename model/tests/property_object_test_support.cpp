#include "property_object_test_support.h"

namespace proptest {

std::vector<o_2b> valuesOf(const zel_TypeNumberList& list)
{
    std::vector<o_2b> values;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        values.push_back(list.at(i));
    return values;
}

WalkNode::WalkNode(const wchar_t* name, const char* type) : zel_PropertyObject(zel_UcString(name))
{
    pType = type;
}

void WalkNode::answer(const std::map<int, std::vector<zel_PropertyObject*>>& links,
                      vc_Collection<zel_PropertyObject>& result, int linkKinds)
{
    for (const auto& [kind, objects] : links) {
        if (!(linkKinds & kind))
            continue;
        for (zel_PropertyObject* object : objects)
            result.append(object);
    }
}

void WalkNode::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                 const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    subCalls.push_back(WalkCall{linkKinds, valuesOf(listA), valuesOf(listB)});
    answer(m_subs, result, linkKinds);
}

void WalkNode::collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                   const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    majorCalls.push_back(WalkCall{linkKinds, valuesOf(listA), valuesOf(listB)});
    answer(m_majors, result, linkKinds);
}

}  // namespace proptest
