#include "zel_HighlightObjectsCmd.h"

#include "cm_DrawingOpener.h"
#include "giu_HighlightUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_XObjectGraphic.h"

#include <string>

namespace zel_HighlightObjectsCmd_cpp {
// Sub-objects over structure and composite links.
constexpr const char* kSubObjectSpec = ";SUB;STRUCTURE,COMPOSITE;;;;";
}  // namespace zel_HighlightObjectsCmd_cpp

zel_HighlightObjectsCmd::zel_HighlightObjectsCmd(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_objects.append(objects.at(i));
}

zel_HighlightObjectsCmd::~zel_HighlightObjectsCmd() = default;

void zel_HighlightObjectsCmd::expand(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    m_expanded.append(object);
    object->collectObjectsBySpec(m_expanded, zel_TokenString(zel_HighlightObjectsCmd_cpp::kSubObjectSpec, ";"), 0);
}

int zel_HighlightObjectsCmd::step()
{
    if (m_object == nullptr && m_objects.count() == 0) {
        cm_DrawingOpener::reportError("zel_HighlightObjectsCmd.cpp", __LINE__, L"ERROR_NOOBJECTSELECT");
        return 1;
    }

    m_expanded.clear();
    if (m_object != nullptr)
        expand(m_object);
    else
        for (std::uint32_t i = 0; i < m_objects.count(); ++i)
            expand(m_objects.at(i));

    m_graphics.clear();
    for (std::uint32_t i = 0; i < m_expanded.count(); ++i) {
        zel_PropertyObject* object = m_expanded.at(i);
        if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object))
            owner->getObjectGraphics(m_graphics);
        else if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
            m_graphics.append(graphic);
    }

    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    m_drawings.clear();
    for (std::uint32_t i = 0; i < m_graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = m_graphics.at(i);
        zel_CadDrawing* drawing = graphic != nullptr ? graphic->getDrawing() : nullptr;
        if (drawing == nullptr || m_drawings.find(drawing) != nullptr)
            continue;
        if (drawing == current)
            m_drawings.insertAt(0, drawing);
        else
            m_drawings.append(drawing);
    }
    if (m_drawings.count() == 0) {
        cm_DrawingOpener::reportMessage(L"WARNING_NO_GRAPHIC");
        return 1;
    }

    zel_CadDrawing* drawing = nullptr;
    if (m_useGivenDrawing) {
        drawing = m_givenDrawing;
    } else if (m_drawings.count() == 1) {
        drawing = m_drawings.at(0);
    } else {
        const std::wstring title = zel_LangInterface::langStr(vc_String(L"TITLE_SELDRAWING")).wstr();
        drawing = cm_DrawingOpener::choose(m_drawings, title.c_str(), true);
    }
    if (drawing == nullptr)
        return 1;

    if (ow_UtilityContext::instance().cadApplication() != nullptr && drawing == current) {
        giu_HighlightUtil().highlightObjects(m_expanded, false);
        return 1;
    }

    cm_DrawingOpener::Request request;
    request.drawing = drawing;
    request.verb = vc_String(L"highlight");
    for (std::uint32_t i = 0; i < m_graphics.count(); ++i)
        request.objects.append(m_graphics.at(i));
    request.highlight = true;
    request.previewObject = m_object;
    return cm_DrawingOpener::open(request);
}
