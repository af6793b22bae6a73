#pragma once
// zel_PreviewCmd: shows the drawing of an object in the viewer configured
// for the drawing's application, as a program of its own that is started
// and not waited for. The object is a graphic, a drawing or an object with
// graphics; the highlight and zoom commands hand the drawing over already
// chosen. All the work is done in the first step, whose answer is 1.

#include "zel_Command.h"

class zel_CadDrawing;
class zel_PropertyObject;

class zel_PreviewCmd : public zel_Command {
public:
    zel_PreviewCmd() = default;
    explicit zel_PreviewCmd(zel_PropertyObject* object) : m_object(object) {}
    zel_PreviewCmd(zel_PropertyObject* object, bool useGivenDrawing, zel_CadDrawing* drawing)
        : m_object(object), m_useGivenDrawing(useGivenDrawing), m_givenDrawing(drawing)
    {}
    ~zel_PreviewCmd() override;

    int step() override;

private:
    zel_CadDrawing* findDrawing();

    zel_PropertyObject* m_object = nullptr;
    bool m_useGivenDrawing = false;
    zel_CadDrawing* m_givenDrawing = nullptr;
};
