// PLACEHOLDER D: placing parts, arcs at the vertices and straight pieces. Answers as if nothing could be done, until the real
// units replace this file (delete it in the same change).

#include "owu_MLController.h"

bool owu_MLController::placeArc(zel_XObjectGraphic*, sMLData*, int, double) { return false; }
bool owu_MLController::chainArc(zel_XObjectGraphic*, sMLData*, int, double, zel_XObjectGraphic*) { return false; }
bool owu_MLController::stretchStraight(zel_XObjectGraphic*, const zel_Point&, const zel_Point&) { return false; }
bool owu_MLController::fitToSegment(zel_XObjectGraphic*, sMLData*, int) { return false; }
bool owu_MLController::replaceVertexParts(sMLData*, int, sMLData*, int) { return false; }
bool owu_MLController::refitSegmentParts(sMLData*, int, sMLData*, int) { return false; }
bool owu_MLController::generateArcs(sMLData*) { return false; }
int owu_MLController::splitArc(sMLData*, sMLVertexData*, std::vector<double>& a, std::vector<double>& c) { a.clear(); c.clear(); return 0; }
int owu_MLController::countWholeArcs(double d, double, double, double, int& count, double& rest) { count = 0; rest = d; return 0; }
void owu_MLController::catalogAngles(const vc_String&, const vc_String&, const vc_TokenString&, const vc_String&, std::vector<double>& angles) { angles.clear(); }
void owu_MLController::insertSorted(std::vector<vc_String>&) {}
zel_XObjectGraphic* owu_MLController::placeFirstArc(sMLData*, int, double, double) { return nullptr; }
zel_XObjectGraphic* owu_MLController::placeNextArc(sMLData*, int, double, double, zel_XObjectGraphic*) { return nullptr; }
bool owu_MLController::bendingRanges(sMLData*, std::vector<int>&, std::vector<int>&) { return false; }
bool owu_MLController::generateStraights(sMLData*&) { return false; }
bool owu_MLController::collectRuns(sMLData*, MLRuns& runs) { runs.clear(); return false; }
bool owu_MLController::clipRuns(sMLData*, MLRuns&) { return false; }
bool owu_MLController::isStartTrimmed(sMLData*) { return false; }
bool owu_MLController::isEndTrimmed(sMLData*) { return false; }
zel_XObjectGraphic* owu_MLController::selectStraight(sMLData*, const vc_String&) { return nullptr; }
zel_XObjectGraphic* owu_MLController::placeStraight(sMLData*, const zel_Point&, const zel_Point&, const vc_String&) { return nullptr; }
bool owu_MLController::isInBendingRange(sMLData*, int, const std::vector<int>&, const std::vector<int>&) { return false; }
