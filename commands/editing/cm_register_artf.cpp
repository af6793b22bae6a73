// The catalogue check, the cable-way and the Aucotec exchange commands:
// their class names for the command system's runCommand.
#include "CmdSystem.h"
#include "qbr_AucotecInterfaceCmd.h"
#include "qbr_CvcCmd.h"
#include "qbr_OjmWaySearchCmd.h"
#include "qbr_OjmWayToolsCmd.h"
#include "vc_Collection.h"
#include "zel_PropertyObject.h"

namespace cm_register_artf_cpp {

// The list when one is given, else the one object.
zel_Command* makeCvc(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects)
{
    if (objects != nullptr)
        return new qbr_CvcCmd(*objects);
    return new qbr_CvcCmd(object);
}

// The start and the end object are the list's first two.
zel_Command* makeWaySearch(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* objects)
{
    zel_PropertyObject* start = objects != nullptr ? objects->at(0) : nullptr;
    zel_PropertyObject* end = objects != nullptr ? objects->at(1) : nullptr;
    return new qbr_OjmWaySearchCmd(start, end);
}

// The popup menus rebuild the one way they are opened on.
zel_Command* makeWayTools(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new qbr_OjmWayToolsCmd(object, 0);
}

zel_Command* makeAucotecImport(zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
{
    return new qbr_AucotecInterfaceCmd(0);
}

zel_Command* makeAucotecExport(zel_PropertyObject*, vc_Collection<zel_PropertyObject>*)
{
    return new qbr_AucotecInterfaceCmd(1);
}

}  // namespace cm_register_artf_cpp

void cm_registerArtf()
{
    using namespace cm_register_artf_cpp;
    CmdSystem::registerCommandClass("qbr_CvcCmd", &makeCvc);
    CmdSystem::registerCommandClass("qbr_OjmWaySearchCmd", &makeWaySearch);
    CmdSystem::registerCommandClass("qbr_OjmWayToolsCmd", &makeWayTools);
    CmdSystem::registerCommandClass("qbr_AucotecImport", &makeAucotecImport);
    CmdSystem::registerCommandClass("qbr_AucotecExport", &makeAucotecExport);
}
