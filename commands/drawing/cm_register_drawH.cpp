// The drawing generation command: the interpreter's "CheckDrawingCmd" (the
// user asked for the check) and its class name for runCommand.
#include "CmdSystem.h"
#include "zel_CmdInterpreter.h"
#include "zel_GenDrawingCmd.h"

namespace cm_register_drawH_cpp {

zel_Command* makeCheckDrawing(zel_CmdInterpreter* interpreter) { return new zel_GenDrawingCmd(interpreter, true); }

zel_Command* makeGenDrawing(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_GenDrawingCmd(false, false);
}

}  // namespace cm_register_drawH_cpp

void cm_registerDrawH()
{
    using namespace cm_register_drawH_cpp;
    zel_CmdInterpreter::registerMessage("CheckDrawingCmd", &makeCheckDrawing);
    CmdSystem::registerCommandClass("zel_GenDrawingCmd", &makeGenDrawing);
}
