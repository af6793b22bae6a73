// The framework's commands: the project selection and the project tree,
// the objects not placed in the drawing and the special selection, all
// asked for by the CAD application.
#include "cm_Registration.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_SelectNotPlacedCmd.h"
#include "zel_SelectProjectCmd.h"
#include "zel_SelectSpecialObjectCmd.h"

namespace framework_commands_cpp {

const cm_CommandRow kCommands[] = {
    {.message = "SelectProjectCmd", .buildForMessage = &cm_newForMessage<zel_SelectProjectCmd>},
    {.message = "ProjectTreeCmd", .buildForMessage = &cm_newForMessage<zel_ProjectTreeCmd>},
    {.message = "OpenTree", .buildForMessage = &cm_newForMessage<zel_OpenTreeCmd>},
    {.message = "NonplacedCmd", .buildForMessage = &cm_newForMessage<zel_NonplacedCmd>},
    {.message = "SelectSpecialCmd", .buildForMessage = &cm_newForMessage<zel_SelectSpecialObjectCmd>},
};

}  // namespace framework_commands_cpp

const cm_CommandPackage& cm_frameworkPackage()
{
    static const cm_CommandPackage package{.folder = "framework", .commands = framework_commands_cpp::kCommands};
    return package;
}
