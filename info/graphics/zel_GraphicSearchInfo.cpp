// Stand-in of the slide manager: it picks nothing yet.
#include "zel_GraphicSearchInfo.h"

zel_GraphicSearchInfo::zel_GraphicSearchInfo(VWindow* parent) : m_parent(parent) {}

zel_GraphicSearchInfo::~zel_GraphicSearchInfo() = default;

zel_GraphicEntry* zel_GraphicSearchInfo::selectGraphic(vc_Collection<zel_GraphicEntry>*, const zel_String&,
                                                       const wchar_t*)
{
    return nullptr;
}

zel_GraphicEntry* zel_GraphicSearchInfo::selectGraphicFor(zel_PropertyObject*, const zel_String& objectType)
{
    return selectGraphic(nullptr, objectType, nullptr);
}
