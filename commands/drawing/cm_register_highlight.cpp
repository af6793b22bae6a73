// The highlight, zoom, preview and close commands: their class names for
// the command system's runCommand, and the command system's showInDrawing,
// through which the information layer's dialogs reach them.
#include "CmdSystem.h"
#include "zel_CloseVoskareCmd.h"
#include "zel_HighlightObjectsCmd.h"
#include "zel_PreviewCmd.h"
#include "zel_PropertyObject.h"
#include "zel_XObjectGraphic.h"
#include "zel_ZoomObjectCmd.h"

#include <memory>

namespace cm_register_highlight_cpp {

// A list of objects stands for itself, else the one object.
zel_Command* makeHighlight(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (object == nullptr && objects != nullptr)
        return new zel_HighlightObjectsCmd(*objects);
    return new zel_HighlightObjectsCmd(object);
}

// A graphic is zoomed to itself, any other object to its graphics.
zel_ZoomObjectCmd* makeZoom(zel_PropertyObject* object, bool pan)
{
    if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
        return new zel_ZoomObjectCmd(graphic, pan);
    return new zel_ZoomObjectCmd(object, pan);
}

zel_Command* makeZoomCommand(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return makeZoom(object, false);
}

zel_Command* makePreview(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_PreviewCmd(object);
}

zel_Command* makeClose(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_CloseVoskareCmd;
}

}  // namespace cm_register_highlight_cpp

void cm_registerHighlight()
{
    using namespace cm_register_highlight_cpp;
    CmdSystem::registerCommandClass("zel_HighlightObjectsCmd", &makeHighlight);
    CmdSystem::registerCommandClass("zel_ZoomObjectCmd", &makeZoomCommand);
    CmdSystem::registerCommandClass("zel_PreviewCmd", &makePreview);
    CmdSystem::registerCommandClass("zel_CloseVoskareCmd", &makeClose);
}

int CmdSystem::showInDrawing(DrawingView view, zel_PropertyObject* object, bool currentDrawingOnly)
{
    using namespace cm_register_highlight_cpp;
    switch (view) {
    case DrawingView::Highlight:
        return zel_HighlightObjectsCmd(object).run();
    case DrawingView::Zoom:
    case DrawingView::Pan: {
        std::unique_ptr<zel_ZoomObjectCmd> command(makeZoom(object, view == DrawingView::Pan));
        command->setCurrentDrawingOnly(currentDrawingOnly);
        return command->run();
    }
    case DrawingView::Preview:
        return zel_PreviewCmd(object).run();
    }
    return 0;
}
