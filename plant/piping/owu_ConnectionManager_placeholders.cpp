// PLACEHOLDERS while the manager's units are written: each block goes when its unit lands.

#include "owu_ConnectionManager.h"
#include "owu_ConnectionPartTable.h"

#include "zel_ConnectionPoint.h"
#include "zel_PropertyObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"



// BEGIN D
void owu_ConnectionManager::loadScrewLengthTables() {}
void owu_ConnectionManager::readScrewLengthTable(const vc_String&, bool, vc_Collection<ScrewLenRoundingInfo>&) {}
double owu_ConnectionManager::findScrewLengthStep(double, bool) { return 0; }
double owu_ConnectionManager::roundUpScrewLength(double l, bool) { return l; }
double owu_ConnectionManager::roundDownScrewLength(double l, bool) { return l; }
void owu_ConnectionManager::computeScrewLength(zel_PropertyObject*, int, zel_PropertyObject*, int, double, double, const vc_String&, bool, bool) {}
int owu_ConnectionManager::generateFlangeBolts() { return 1; }
int owu_ConnectionManager::endIntProperty(zel_ConnectionPoint*, const vc_String&) { return 0; }
double owu_ConnectionManager::endDoubleProperty(zel_ConnectionPoint*, const vc_String&) { return 0; }
int owu_ConnectionManager::throughBoltCount(zel_PropertyObject*) { return 0; }
double owu_ConnectionManager::partClampThickness(zel_PropertyObject*) { return 0; }
zel_PropertyObject* owu_ConnectionManager::reuseBolt(vc_Collection<zel_PropertyObject>&, const vc_String&, const vc_String&) { return nullptr; }
int owu_ConnectionManager::attachToConnectionPoint(zel_PropertyObject*, zel_ConnectionPoint*) { return 0; }
int owu_ConnectionManager::attachNodePart(ConnectionChainNode*, ConnectionChainNode*) { return 0; }
int owu_ConnectionManager::generateThroughBolts(vc_Collection<zel_XCadObject>&, int) { return 1; }
int owu_ConnectionManager::generateThroughBoltAt(zel_XObjectGraphic*, bool) { return 1; }
zel_PropertyObject* owu_ConnectionManager::findOrCreateThroughBolt(zel_PropertyObject*, ConnectionChainNode*, ConnectionChainNode*, const vc_String&, const vc_String&) { return nullptr; }
double owu_ConnectionManager::throughChainHoleDepth(ConnectionChainNode*) { return 0; }
ConnectionChainNode* owu_ConnectionManager::buildThroughChain(zel_XConnectionMarker*) { return nullptr; }
bool owu_ConnectionManager::isThroughPassable(zel_PropertyObject*) { return false; }
// END D
