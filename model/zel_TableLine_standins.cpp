// Stand-ins: the line's own collection of values as plain name and text
// pairs, until the table line keeps transient property values.

#include "zel_TableLine.h"

namespace {

using Collection = std::vector<zel_TableLine::LineProperty>;

}  // namespace

zel_TableLine::~zel_TableLine() noexcept(false)
{
    delete static_cast<Collection*>(pPropertyCollect);
    pPropertyCollect = nullptr;
}

int zel_TableLine::setPropertyText(const vc_String& name, const vc_String& text, bool readOnly)
{
    auto* collection = static_cast<Collection*>(pPropertyCollect);
    if (!collection) {
        collection = new Collection;
        pPropertyCollect = collection;
    }
    collection->push_back(LineProperty{name, text, readOnly});
    return 1;
}

const std::vector<zel_TableLine::LineProperty>& zel_TableLine::lineProperties() const
{
    static const Collection none;
    const auto* collection = static_cast<const Collection*>(pPropertyCollect);
    return collection ? *collection : none;
}
