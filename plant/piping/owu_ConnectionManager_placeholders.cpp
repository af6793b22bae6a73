// PLACEHOLDERS while the manager's units are written: each block goes when its unit lands.

#include "owu_ConnectionManager.h"
#include "owu_ConnectionPartTable.h"

#include "zel_ConnectionPoint.h"
#include "zel_PropertyObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

// BEGIN A
owu_ConnectionManager::owu_ConnectionManager() { selTypeProperty = vc_String(L"TYPE"); }
owu_ConnectionManager::~owu_ConnectionManager() {}
owu_ConnectionManager& owu_ConnectionManager::instance() { static owu_ConnectionManager m; return m; }
zel_UcString& owu_ConnectionManager::userMessages() { static zel_UcString s; return s; }
int owu_ConnectionManager::readSettings() { return 0; }
int owu_ConnectionManager::generateBetweenMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool, const vc_String*, bool*, vc_Collection<zel_XObjectGraphic>*) { return 0; }
int owu_ConnectionManager::generateAtNode(zel_XConnectionMarker**, int, int) { return 0; }
int owu_ConnectionManager::generateBoltsForGraphic(zel_XObjectGraphic*, bool) { return 0; }
bool owu_ConnectionManager::startChain(zel_XConnectionMarker*, zel_XConnectionMarker*, const vc_String*) { return false; }
void owu_ConnectionManager::endRun() {}
void owu_ConnectionManager::linkNodes(ConnectionChainNode* a, ConnectionChainNode* b) { if (a && b) { a->next = b; b->prev = a; } }
void owu_ConnectionManager::deleteChain(ConnectionChainNode*& head) { while (head) { ConnectionChainNode* n = head->next; delete head; head = n; } }
void owu_ConnectionManager::addUserMessage(const vc_String&) {}
void owu_ConnectionManager::showUserMessages(const zel_UcString&) {}
void owu_ConnectionManager::debugMessage(const vc_String&) {}
void owu_ConnectionManager::deleteExistingObject(zel_PropertyObject*) {}
bool owu_ConnectionManager::isDeletionPending(const zel_PropertyObject*) const { return false; }
int owu_ConnectionManager::generateJointComponents() { return 1; }
int owu_ConnectionManager::assignMarkers() { return 1; }
int owu_ConnectionManager::joinChainGraphics() { return 1; }
int owu_ConnectionManager::joinGraphicAtMarker(zel_XConnectionMarker*, zel_XConnectionMarker*) { return 0; }
int owu_ConnectionManager::connectChainMarkers() { return 0; }
void owu_ConnectionManager::connectMarkerPair(zel_XConnectionMarker*, zel_XConnectionMarker*, bool) {}
int owu_ConnectionManager::attachGeneratedParts() { return 1; }
int owu_ConnectionManager::groupGeneratedGraphics() { return 1; }
int owu_ConnectionManager::insertLooseFlanges(ConnectionChainNode*&) { return 0; }
int owu_ConnectionManager::insertLooseFlange(ConnectionChainNode*&, ConnectionChainNode*, zel_XConnectionMarker*) { return 0; }
int owu_ConnectionManager::connectChainPoints() { return 1; }
int owu_ConnectionManager::insertWeldAtObject(zel_XCadObject*) { return 0; }
bool owu_ConnectionManager::lineEndFollowsJoint(zel_XConnectionMarker*) { return false; }
int owu_ConnectionManager::adjustConnectionLineEnds() { return 0; }
zel_XConnectionMarker* owu_ConnectionManager::firstInnerMarker() { return nullptr; }
zel_XConnectionMarker* owu_ConnectionManager::lastInnerMarker() { return nullptr; }
// END A

// BEGIN B
bool owu_ConnectionManager::checkMarkers(zel_XConnectionMarker*, zel_XConnectionMarker*, bool) { return false; }
int owu_ConnectionManager::validateChain() { return 0; }
bool owu_ConnectionManager::isConnectionPointType(zel_ConnectionPoint*) { return false; }
bool owu_ConnectionManager::isNumberedPointType(const vc_String&) { return false; }
bool owu_ConnectionManager::isInfoObject(zel_PropertyObject*) { return false; }
bool owu_ConnectionManager::isExternalLocationMarker(zel_XConnectionMarker*) { return false; }
bool owu_ConnectionManager::isComponentType(const vc_String&) { return false; }
bool owu_ConnectionManager::isNominalSizeGiven(const vc_String& s) { return s.length() > 2; }
int owu_ConnectionManager::printChain(ConnectionChainNode*) { return 1; }
ConnectionChainNode* owu_ConnectionManager::buildJointChain(zel_XConnectionMarker*) { return nullptr; }
ConnectionChainNode* owu_ConnectionManager::nextChainNode(zel_XConnectionMarker*) { return nullptr; }
bool owu_ConnectionManager::hasBoltHoles(ConnectionChainNode*) { return false; }
bool owu_ConnectionManager::isSingleEndedFlange(zel_PropertyObject*) { return false; }
bool owu_ConnectionManager::isCollarWithLooseFlange(zel_PropertyObject*) { return false; }
ConnectionChainNode* owu_ConnectionManager::insertNodeAfter(ConnectionChainNode*, zel_PropertyObject*) { return nullptr; }
int owu_ConnectionManager::insertPartsBetweenNodes(ConnectionChainNode*, const vc_String&) { return 0; }
int owu_ConnectionManager::chainPartsBetweenPoints(zel_ConnectionPoint*, zel_ConnectionPoint*, const vc_String&, ConnectionChainNode*& f, ConnectionChainNode*& l) { f = l = nullptr; return 0; }
bool owu_ConnectionManager::partsBetweenPoints(zel_ConnectionPoint*, zel_ConnectionPoint*, const vc_String&, vc_Collection<zel_PropertyObject>&) { return false; }
bool owu_ConnectionManager::partsBetweenNodes(ConnectionChainNode*, ConnectionChainNode*, const vc_String&, vc_Collection<zel_PropertyObject>&) { return false; }
zel_PropertyObject* owu_ConnectionManager::keepFirstDeleteRest(vc_Collection<zel_PropertyObject>&) { return nullptr; }
bool owu_ConnectionManager::deletePartsBetweenNodes(ConnectionChainNode*, ConnectionChainNode*, const vc_String&) { return false; }
zel_PropertyObject* owu_ConnectionManager::pipeLineOf(zel_PropertyObject*) { return nullptr; }
bool owu_ConnectionManager::belongsToPipeLine(zel_XObjectGraphic*) { return false; }
vc_String owu_ConnectionManager::getEndNominalSize(zel_ConnectionPoint*) { return vc_String(); }
vc_String owu_ConnectionManager::getEndStandard(zel_ConnectionPoint*) { return vc_String(); }
vc_String owu_ConnectionManager::getEndJointType(zel_ConnectionPoint*) { return vc_String(); }
vc_String owu_ConnectionManager::getEndPressureRating(zel_ConnectionPoint*) { return vc_String(); }
vc_String owu_ConnectionManager::getEndShape(zel_ConnectionPoint*) { return vc_String(); }
zel_Property* owu_ConnectionManager::getEndProperty(zel_ConnectionPoint*, const vc_String&) { return nullptr; }
bool owu_ConnectionManager::connectionPointNumber(const vc_String&, vc_String& n) { n = vc_String(); return false; }
bool owu_ConnectionManager::isUndefined(const vc_String& t) { return t.length() == 0; }
bool owu_ConnectionManager::jointTypesFit(const vc_String&, const vc_String&) { return false; }
bool owu_ConnectionManager::endJointTypesFit(zel_ConnectionPoint*, zel_ConnectionPoint*) { return false; }
bool owu_ConnectionManager::endNominalSizesEqual(zel_ConnectionPoint*, zel_ConnectionPoint*) { return false; }
ConnectionChainNode* owu_ConnectionManager::createNode(zel_PropertyObject* part, zel_XObjectGraphic* graphic, zel_ConnectionPoint* e1, zel_ConnectionPoint* e2) { auto* n = new ConnectionChainNode; n->part = part; n->graphic = graphic; n->end1 = e1; n->end2 = e2; return n; }
void owu_ConnectionManager::setNodeEnd1(ConnectionChainNode* n, zel_ConnectionPoint* p) { if (n) { n->end1 = p; n->marker1 = nullptr; } }
void owu_ConnectionManager::setNodeEnd2(ConnectionChainNode* n, zel_ConnectionPoint* p) { if (n) { n->end2 = p; n->marker2 = nullptr; } }
bool owu_ConnectionManager::canJoinNodes(ConnectionChainNode* l, ConnectionChainNode* r) { return l && r && l->end2 && r->end1; }
// END B

// BEGIN C
bool owu_ConnectionManager::findPipeSpec(zel_ConnectionPoint*, zel_ConnectionPoint*) { return false; }
zel_PropertyObject* owu_ConnectionManager::cloneFromCatalog(const vc_String&, vc_TokenString&, const vc_TokenString*, bool) { return nullptr; }
bool owu_ConnectionManager::getStandardAliases(const vc_String&, vc_TokenString&) { return false; }
void owu_ConnectionManager::clearCloneCache() {}
int owu_ConnectionManager::generateFlange(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
int owu_ConnectionManager::generateFitting(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
vc_TokenString owu_ConnectionManager::pressureRatingAlternatives(ConnectionChainNode*) { return vc_TokenString(vc_String(), vc_String(L",")); }
// END C

// BEGIN E
int owu_ConnectionManager::joinNodes(ConnectionChainNode*, ConnectionChainNode*) { return 0; }
int owu_ConnectionManager::generateJointParts(ConnectionChainNode*, ConnectionChainNode*) { return 0; }
int owu_ConnectionManager::generateJointPart(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
ConnectionChainNode* owu_ConnectionManager::createPartNode(const vc_String&, vc_TokenString&, bool, const vc_TokenString*, bool) { return nullptr; }
int owu_ConnectionManager::acceptJointPart(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 1; }
void owu_ConnectionManager::discardPartNode(ConnectionChainNode*& node) { delete node; node = nullptr; }
int owu_ConnectionManager::generateJointComponent(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 1; }
int owu_ConnectionManager::generateGasket(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
int owu_ConnectionManager::generateWeld(const vc_String&, ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
bool owu_ConnectionManager::collectConnectedObjectsOfType(zel_ConnectionPoint*, const vc_String&, vc_Collection<zel_PropertyObject>& o) { return o.count() > 0; }
int owu_ConnectionManager::insertReducer(ConnectionChainNode*, ConnectionChainNode*) { return 0; }
bool owu_ConnectionManager::reducerTypeCode(const vc_String&, const vc_String&, vc_String& c) { c = vc_String(); return false; }
int owu_ConnectionManager::generateReducer(ConnectionChainNode*, ConnectionChainNode*, ConnectionChainNode*& n) { n = nullptr; return 0; }
bool owu_ConnectionManager::isBranchMarker(zel_XConnectionMarker*) { return false; }
int owu_ConnectionManager::generateCouplings() { return 1; }
int owu_ConnectionManager::generateCouplingForNode(ConnectionChainNode*, zel_XObjectGraphic*& g) { g = nullptr; return 0; }
zel_XObjectGraphic* owu_ConnectionManager::createCouplingPart(const vc_String&, vc_TokenString&) { return nullptr; }
zel_XConnectionMarker* owu_ConnectionManager::findConnectionMarker(zel_XObjectGraphic*, const vc_String&) { return nullptr; }
owu_ConnectionPartTable& owu_ConnectionPartTable::instance() { static owu_ConnectionPartTable t; return t; }
owu_ConnectionPartTable::~owu_ConnectionPartTable() { clear(); }
vc_TokenString owu_ConnectionPartTable::partsBetween(const vc_String&, const vc_String&) const { return vc_TokenString(vc_String(), vc_String(L",")); }
bool owu_ConnectionPartTable::find(const vc_String&, const vc_String&, uint32_t& p) const { p = 0; return false; }
void owu_ConnectionPartTable::load() {}
void owu_ConnectionPartTable::clear() { m_firstKeys.clearAndDestroy(); m_secondKeys.clearAndDestroy(); m_partLists.clearAndDestroy(); }
// END E
