// The drawing package's commands: the highlight, zoom, preview and close
// commands the information layer runs by class name; the commands the CAD
// application asks for by message (the coordinate system, the 3D switch and
// generation, the table of selected objects, the graphics update, the
// object information and data, the drawing assistant, the explorer); the
// drawing generation, by both. Also the command system's showInDrawing,
// through which the information layer's dialogs reach the highlight and
// zoom.
#include "cm_Registration.h"
#include "zel_CadDrawing.h"
#include "zel_Change3DGr.h"
#include "zel_ChangeUCSCmd.h"
#include "zel_CloseVoskareCmd.h"
#include "zel_DrawingAssCmd.h"
#include "zel_ExplorerCmd.h"
#include "zel_GenDrawingCmd.h"
#include "zel_Generate3DCmd.h"
#include "zel_HighlightObjectsCmd.h"
#include "zel_ObjectDataCmd.h"
#include "zel_ObjectInfoCmd.h"
#include "zel_OpenTableCmd.h"
#include "zel_PreviewCmd.h"
#include "zel_PropertyObject.h"
#include "zel_UpdtGrCmd.h"
#include "zel_XObjectGraphic.h"
#include "zel_ZoomObjectCmd.h"

#include <memory>

namespace drawing_commands_cpp {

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

// The CAD application's "CheckDrawingCmd": the user asked for the check.
zel_Command* makeCheckDrawing(zel_CmdInterpreter* interpreter)
{
    return new zel_GenDrawingCmd(interpreter, true);
}

zel_Command* makeGenDrawing(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_GenDrawingCmd(false, false);
}

const cm_CommandRow kCommands[] = {
    {.className = "zel_HighlightObjectsCmd", .build = &makeHighlight},
    {.className = "zel_ZoomObjectCmd", .build = &makeZoomCommand},
    {.className = "zel_PreviewCmd", .build = &makePreview},
    {.className = "zel_CloseVoskareCmd", .build = &cm_newCommand<zel_CloseVoskareCmd>},
    {.message = "ChangeUCSCmd", .buildForMessage = &cm_newForMessage<zel_ChangeUCSCmd>},
    {.message = "Switch3DGr", .buildForMessage = &cm_newForMessage<zel_Change3DGr>},
    {.message = "Generate3DCmd", .buildForMessage = &cm_newForMessage<zel_Generate3DCmd>},
    {.message = "OpenTable", .buildForMessage = &cm_newForMessage<zel_OpenTableCmd>},
    {.message = "UpdtGrCmd", .buildForMessage = &cm_newForMessage<zel_UpdtGrCmd>},
    {.message = "ObjectInfoCmd", .buildForMessage = &cm_newForMessage<zel_ObjectInfoCmd>},
    {.message = "ObjectDataCmd", .buildForMessage = &cm_newForMessage<zel_ObjectDataCmd>},
    {.message = "DrawingAssCmd", .buildForMessage = &cm_newForMessage<zel_DrawingAssCmd>},
    {.message = "ExplorerCmd", .buildForMessage = &cm_newForMessage<zel_ExplorerCmd>},
    {.className = "zel_GenDrawingCmd",
     .build = &makeGenDrawing,
     .message = "CheckDrawingCmd",
     .buildForMessage = &makeCheckDrawing},
};

}  // namespace drawing_commands_cpp

const cm_CommandPackage& cm_drawingPackage()
{
    static const cm_CommandPackage package{.folder = "drawing", .commands = drawing_commands_cpp::kCommands};
    return package;
}

int CmdSystem::showInDrawing(DrawingView view, zel_PropertyObject* object, bool currentDrawingOnly)
{
    using namespace drawing_commands_cpp;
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
