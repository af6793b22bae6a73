#pragma once
// zel_HighlightObjectsCmd: highlights objects, with their structure and
// composite sub-objects, in the drawing that holds their graphics. In the
// drawing open in the CAD host the host highlights them; any other drawing
// is opened first (cm_DrawingOpener): the start-up file tells the drawing
// program what to show. All the work is done in the first step; its answer
// is 4 when the CAD host was asked to open another drawing (a dialog then
// gives way to it), 1 otherwise.

#include "vc_Collection.h"
#include "zel_Command.h"

class zel_CadDrawing;
class zel_PropertyObject;
class zel_XObjectGraphic;

class zel_HighlightObjectsCmd : public zel_Command {
public:
    zel_HighlightObjectsCmd() = default;
    explicit zel_HighlightObjectsCmd(zel_PropertyObject* object) : m_object(object) {}
    zel_HighlightObjectsCmd(zel_PropertyObject* object, bool useGivenDrawing, zel_CadDrawing* drawing)
        : m_object(object), m_givenDrawing(drawing), m_useGivenDrawing(useGivenDrawing)
    {}
    // The objects of the collection, in order (the objects stay the caller's).
    explicit zel_HighlightObjectsCmd(const vc_Collection<zel_PropertyObject>& objects);
    zel_HighlightObjectsCmd(const zel_HighlightObjectsCmd&) = delete;
    zel_HighlightObjectsCmd& operator=(const zel_HighlightObjectsCmd&) = delete;
    ~zel_HighlightObjectsCmd() override;

    int step() override;

    // What the last run worked with: each given object followed by its
    // sub-objects, their graphics, and the distinct drawings of the graphics
    // (the current drawing first).
    const vc_Collection<zel_PropertyObject>& expandedObjects() const { return m_expanded; }
    const vc_Collection<zel_XObjectGraphic>& graphics() const { return m_graphics; }
    const vc_Collection<zel_CadDrawing>& drawings() const { return m_drawings; }

private:
    void expand(zel_PropertyObject* object);

    zel_PropertyObject* m_object = nullptr;
    vc_Collection<zel_PropertyObject> m_objects;
    vc_Collection<zel_PropertyObject> m_expanded;
    vc_Collection<zel_XObjectGraphic> m_graphics;
    vc_Collection<zel_CadDrawing> m_drawings;
    zel_CadDrawing* m_givenDrawing = nullptr;
    bool m_useGivenDrawing = false;
};
