#pragma once
// What the table dialog's CAD buttons hand their work to.
//
// zel_ZoomObjectCmd: STAND-IN for the command layer's zoom command, which a
// later issue builds above this layer; it does nothing yet.

#include "vc_Collection.h"

class zel_PropertyObject;

// Stand-in: does nothing yet.
class zel_ZoomObjectCmd {
public:
    enum Mode { Zoom = 0, Pan = 1 };
    zel_ZoomObjectCmd(zel_PropertyObject* object, Mode mode) : m_object(object), m_mode(mode) {}
    void setStayInDrawing(bool on) { m_stayInDrawing = on; }
    bool stayInDrawing() const { return m_stayInDrawing; }
    zel_PropertyObject* object() const { return m_object; }
    Mode mode() const { return m_mode; }
    // Stand-in: runs nothing; 0.
    int run() { return 0; }

private:
    zel_PropertyObject* m_object = nullptr;
    Mode m_mode = Zoom;
    bool m_stayInDrawing = false;
};
