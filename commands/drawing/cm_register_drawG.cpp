// The commands the CAD application asks for by message: the coordinate
// system, the 3D switch and generation, the table of selected objects, the
// graphics update, the object information and data, the drawing assistant
// and the explorer.
#include "zel_Change3DGr.h"
#include "zel_ChangeUCSCmd.h"
#include "zel_CmdInterpreter.h"
#include "zel_DrawingAssCmd.h"
#include "zel_ExplorerCmd.h"
#include "zel_Generate3DCmd.h"
#include "zel_ObjectDataCmd.h"
#include "zel_ObjectInfoCmd.h"
#include "zel_OpenTableCmd.h"
#include "zel_UpdtGrCmd.h"

namespace cm_register_drawG_cpp {

template <class Command>
zel_Command* make(zel_CmdInterpreter* interpreter)
{
    return new Command(interpreter);
}

}  // namespace cm_register_drawG_cpp

void cm_registerDrawG()
{
    using namespace cm_register_drawG_cpp;
    zel_CmdInterpreter::registerMessage("ChangeUCSCmd", &make<zel_ChangeUCSCmd>);
    zel_CmdInterpreter::registerMessage("Switch3DGr", &make<zel_Change3DGr>);
    zel_CmdInterpreter::registerMessage("Generate3DCmd", &make<zel_Generate3DCmd>);
    zel_CmdInterpreter::registerMessage("OpenTable", &make<zel_OpenTableCmd>);
    zel_CmdInterpreter::registerMessage("UpdtGrCmd", &make<zel_UpdtGrCmd>);
    zel_CmdInterpreter::registerMessage("ObjectInfoCmd", &make<zel_ObjectInfoCmd>);
    zel_CmdInterpreter::registerMessage("ObjectDataCmd", &make<zel_ObjectDataCmd>);
    zel_CmdInterpreter::registerMessage("DrawingAssCmd", &make<zel_DrawingAssCmd>);
    zel_CmdInterpreter::registerMessage("ExplorerCmd", &make<zel_ExplorerCmd>);
}
