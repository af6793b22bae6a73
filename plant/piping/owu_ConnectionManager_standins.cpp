// STAND-IN: the piping connection manager generates nothing yet: no joint parts at a node, no through bolts,
// and no marker counts as a branch marker. ow_UtilityContext::connectionManager stays null until the manager
// is built, so these are reached only by a caller that makes its own manager; this file goes then.

#include "owu_ConnectionManager.h"

int owu_ConnectionManager::generateAtNode(zel_XConnectionMarker**, int, int)
{
    return 0;
}

int owu_ConnectionManager::generateThroughBolts(vc_Collection<zel_XCadObject>&, int)
{
    return 1;
}

bool owu_ConnectionManager::isBranchMarker(zel_XConnectionMarker*)
{
    return false;
}
