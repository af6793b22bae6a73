// The path search: its class name for the command system's runCommand, and
// the command system's two services of the not-placed objects dialog.
#include "CmdSystem.h"
#include "vc_Collection.h"
#include "zel_PropertyObject.h"
#include "zel_SearchConnectionPathCmd.h"

namespace cm_register_path_cpp {

// Asks for its start and end objects; shows the routes highlighted.
zel_Command* makeSearch(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_SearchConnectionPathCmd();
}

}  // namespace cm_register_path_cpp

void CmdSystem::connectionPathEnds(const vc_Collection<zel_PropertyObject>& objects, bool starts,
                                   vc_Collection<zel_PropertyObject>& out)
{
    const zel_SearchConnectionPathCmd command;
    command.filterCandidates(objects, out, starts);
}

void CmdSystem::searchConnectionPaths(const vc_Collection<zel_PropertyObject>& starts,
                                      const vc_Collection<zel_PropertyObject>& ends,
                                      vc_Collection<vc_Collection<zel_PropertyObject>>& paths)
{
    zel_SearchConnectionPathCmd command;
    command.setIgnoreDrawing(true);
    command.setStartObjects(starts);
    command.setEndObjects(ends);
    command.search();
    for (std::uint32_t p = 0; p < command.paths().count(); ++p) {
        auto* copy = new vc_Collection<zel_PropertyObject>;
        copy->appendAll(*command.paths().at(p));
        paths.append(copy);
    }
}

void cm_registerPath()
{
    using namespace cm_register_path_cpp;
    CmdSystem::registerCommandClass("zel_SearchConnectionPathCmd", &makeSearch);
}
