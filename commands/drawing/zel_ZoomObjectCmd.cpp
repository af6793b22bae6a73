#include "zel_ZoomObjectCmd.h"

#include "cm_DrawingOpener.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

namespace zel_ZoomObjectCmd_cpp {

constexpr const wchar_t* kViewName = L"$VC_VIEW1";
// The key that keeps the new view, and the zoom result after which there is
// no saved view to bring back.
constexpr int kKeepViewKey = 86;
constexpr int kViewUnchanged = 2;

// The handle texts of one zoom: deleted however the zoom ends.
struct Handles {
    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() { list.clearAndDestroy(); }
    void add(zel_XObjectGraphic* graphic)
    {
        zel_UcString handle;
        graphic->getHandle(handle);
        list.append(new zel_UcString(handle));
    }
    vc_Collection<zel_UcString> list;
};

}  // namespace zel_ZoomObjectCmd_cpp

zel_ZoomObjectCmd::zel_ZoomObjectCmd(const vc_Collection<zel_XObjectGraphic>& graphics, bool pan) : m_pan(pan)
{
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        m_graphics.append(graphics.at(i));
}

zel_ZoomObjectCmd::~zel_ZoomObjectCmd() = default;

zel_CadDrawing* zel_ZoomObjectCmd::chooseDrawing()
{
    if (m_useGivenDrawing)
        return m_givenDrawing;
    if (m_graphic != nullptr)
        return m_graphic->getDrawing();
    if (auto* drawing = dynamic_cast<zel_CadDrawing*>(m_object))
        return drawing;

    vc_Collection<zel_XObjectGraphic> graphics;
    if (m_object != nullptr) {
        if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(m_object))
            owner->getObjectGraphics(graphics);
    } else {
        for (std::uint32_t i = 0; i < m_graphics.count(); ++i)
            graphics.append(m_graphics.at(i));
    }
    vc_Collection<zel_CadDrawing> drawings;
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (zel_CadDrawing* drawing = graphic != nullptr ? graphic->getDrawing() : nullptr)
            drawings.appendIfAbsent(drawing);
    }
    if (drawings.count() == 0)
        return nullptr;
    if (drawings.count() == 1)
        return drawings.at(0);
    if (m_currentDrawingOnly) {
        zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
        return current != nullptr && drawings.find(current) != nullptr ? current : nullptr;
    }
    return cm_DrawingOpener::choose(drawings, nullptr, false);
}

void zel_ZoomObjectCmd::zoomInPlace()
{
    using namespace zel_ZoomObjectCmd_cpp;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    const zel_UcString view(kViewName);
    Handles handles;
    // The view changes with the host's interface locked; the lock ends on every way out.
    const zel_HostInterfaceLock locked;
    try {
        host->saveView(view);
        if (m_object != nullptr) {
            vc_Collection<zel_XObjectGraphic> graphics;
            if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(m_object))
                owner->getObjectGraphics(graphics);
            for (std::uint32_t i = 0; i < graphics.count(); ++i)
                if (graphics.at(i) != nullptr && graphics.at(i)->getDrawing() == current)
                    handles.add(graphics.at(i));
            m_zoomResult = m_pan ? host->panToHandles(handles.list) : host->zoomToHandles(handles.list);
        } else if (m_graphic != nullptr) {
            m_zoomResult = m_pan ? host->panToObject(m_graphic) : host->zoomToObjectScaled(m_graphic, 5.0);
            handles.add(m_graphic);
        } else {
            for (std::uint32_t i = 0; i < m_graphics.count(); ++i)
                if (m_graphics.at(i) != nullptr && m_graphics.at(i)->getDrawing() == current)
                    handles.add(m_graphics.at(i));
            m_zoomResult = m_pan ? host->panToHandles(handles.list) : host->zoomToHandles(handles.list);
        }
        const zel_UcString prompt(zel_LangInterface::langStr(vc_String(L"TEXT_WAITFORSPACE")).asWChar());
        const int answer = host->highlightAndWait(&prompt, handles.list, m_currentDrawingOnly);
        host->restoreView(view, answer == kKeepViewKey && m_zoomResult != kViewUnchanged ? 1 : 0);
    } catch (...) {
        // A failure of the host ends the showing; the lock still ends with
        // the scope.
    }
}

int zel_ZoomObjectCmd::step()
{
    if (m_object == nullptr && m_graphic == nullptr && m_graphics.count() == 0) {
        cm_DrawingOpener::reportError("zel_ZoomObjectCmd.cpp", __LINE__, L"ERROR_NOOBJECTSELECT");
        return 1;
    }
    zel_CadDrawing* drawing = chooseDrawing();
    if (drawing == nullptr) {
        cm_DrawingOpener::reportMessage(L"WARNING_NO_GRAPHIC");
        return 1;
    }
    if (ow_UtilityContext::instance().cadApplication() != nullptr &&
        drawing == ow_GlobalContext::instance().currentDrawing()) {
        zoomInPlace();
        return 1;
    }

    cm_DrawingOpener::Request request;
    request.drawing = drawing;
    request.verb = vc_String(m_pan ? L"pan" : L"zoom");
    if (m_graphic != nullptr)
        request.objects.append(m_graphic);
    else if (m_object != nullptr)
        request.objects.append(m_object);
    else
        for (std::uint32_t i = 0; i < m_graphics.count(); ++i)
            request.objects.append(m_graphics.at(i));
    request.previewObject = m_object;
    return cm_DrawingOpener::open(request);
}
