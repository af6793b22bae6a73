#pragma once
// zel_ZoomObjectCmd: zooms or pans the CAD view to an object's graphics, one
// graphic or a list of graphics. In the drawing open in the CAD host the
// host shows them and waits for a key, then brings its saved view back
// (unless the user keeps the new one); any other drawing is opened first
// (cm_DrawingOpener). All the work is done in the first step; its answer is
// 4 when the CAD host was asked to open another drawing, 1 otherwise.

#include "vc_Collection.h"
#include "zel_Command.h"

class zel_CadDrawing;
class zel_PropertyObject;
class zel_XObjectGraphic;

class zel_ZoomObjectCmd : public zel_Command {
public:
    zel_ZoomObjectCmd() = default;
    zel_ZoomObjectCmd(zel_XObjectGraphic* graphic, bool pan) : m_graphic(graphic), m_pan(pan) {}
    zel_ZoomObjectCmd(zel_PropertyObject* object, bool pan) : m_object(object), m_pan(pan) {}
    zel_ZoomObjectCmd(zel_XObjectGraphic* graphic, bool useGivenDrawing, zel_CadDrawing* drawing, bool pan)
        : m_useGivenDrawing(useGivenDrawing), m_givenDrawing(drawing), m_graphic(graphic), m_pan(pan)
    {}
    zel_ZoomObjectCmd(zel_PropertyObject* object, bool useGivenDrawing, zel_CadDrawing* drawing, bool pan)
        : m_useGivenDrawing(useGivenDrawing), m_givenDrawing(drawing), m_object(object), m_pan(pan)
    {}
    // The graphics of the collection, in order (they stay the caller's).
    zel_ZoomObjectCmd(const vc_Collection<zel_XObjectGraphic>& graphics, bool pan);
    zel_ZoomObjectCmd(const zel_ZoomObjectCmd&) = delete;
    zel_ZoomObjectCmd& operator=(const zel_ZoomObjectCmd&) = delete;
    ~zel_ZoomObjectCmd() override;

    // With graphics in several drawings, keep to the current drawing (no
    // choice is offered); also handed to the host's wait.
    void setCurrentDrawingOnly(bool on) { m_currentDrawingOnly = on; }
    bool currentDrawingOnly() const { return m_currentDrawingOnly; }
    bool pan() const { return m_pan; }
    // The host's answer to the last zoom or pan.
    int zoomResult() const { return m_zoomResult; }

    int step() override;

private:
    zel_CadDrawing* chooseDrawing();
    void zoomInPlace();

    int m_zoomResult = 0;
    bool m_currentDrawingOnly = false;
    bool m_useGivenDrawing = false;
    zel_CadDrawing* m_givenDrawing = nullptr;
    zel_PropertyObject* m_object = nullptr;
    zel_XObjectGraphic* m_graphic = nullptr;
    vc_Collection<zel_XObjectGraphic> m_graphics;
    bool m_pan = false;
};
