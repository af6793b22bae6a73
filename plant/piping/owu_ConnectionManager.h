#pragma once
// owu_ConnectionManager: the one global piping connection manager, which
// generates from the catalogue the parts a joint between two piping
// components needs. Reached through ow_UtilityContext::connectionManager
// (null while no manager is installed). Only what the connection utilities
// call is declared so far.

class ConnectUtil;
class zel_XCadObject;
class zel_XConnectionMarker;
template <class T>
class vc_Collection;

class owu_ConnectionManager {
public:
    // Generates the joint parts where the markers of one node meet: markers points at count entries of the
    // sorted marker index. 0 nothing generated, 1 done, 3 a part was generated.
    int generateAtNode(zel_XConnectionMarker** markers, int count, int flag);
    // Through bolts of the graphics.
    int generateThroughBolts(vc_Collection<zel_XCadObject>& graphics, int flag);
    // Whether the marker is the branch marker of a tee or saddle.
    bool isBranchMarker(zel_XConnectionMarker* marker);
};
