// PLACEHOLDER E: branch nodes, X elements, duct orientation, joints, T elements and outlets. Answers as if nothing could be done, until the real
// units replace this file (delete it in the same change).

#include "owu_MLController.h"

bool owu_MLController::processBranchNodes(sMLData*) { return false; }
bool owu_MLController::isFreeLineEnd(zel_XConnectionMarker*) { return false; }
bool owu_MLController::isBranchKind(int kind) { return kind == ML_T_ELEMENT || kind == ML_OUTLET || kind == ML_X_ELEMENT; }
bool owu_MLController::generateTNode(const zel_Point&, zel_XConnection*, zel_XConnection*, zel_XConnection*) { return false; }
bool owu_MLController::generateXNode(const zel_Point&, zel_XConnection*, zel_XConnection*, zel_XConnection*, zel_XConnection*) { return false; }
zel_XObjectGraphic* owu_MLController::createXElement(const zel_Point&, const zel_Vector&, const zel_Vector&, const vc_String&, const vc_String&, const vc_String&, bool) { return nullptr; }
void owu_MLController::computeFlipFlags(sMLData*) {}
void owu_MLController::orientLine(sMLData*) {}
bool owu_MLController::vntrAcrossY(sMLData*) { return false; }
int owu_MLController::checkBranchOrientation(sMLData*, sMLData*, sMLData*, const zel_Vector&, const zel_Vector&, int, int, int, vc_String&, vc_String&, vc_String&) { return 0; }
void owu_MLController::swapDimensions(vc_String&) {}
void owu_MLController::invertFlipFlags(sMLData*) {}
bool owu_MLController::connectGeneratedPart(zel_XObjectGraphic*, sMLData*, bool) { return false; }
bool owu_MLController::replaceByTransition(zel_XObjectGraphic*, sMLData*, zel_XConnectionMarker*) { return false; }
zel_XObjectGraphic* owu_MLController::createTElement(sMLData*, const zel_Point&, const zel_Vector&, const zel_Vector&, const zel_Vector&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, bool) { return nullptr; }
zel_XObjectGraphic* owu_MLController::createOutlet(const zel_Point&, const zel_Vector&, const zel_Vector&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, bool) { return nullptr; }
zel_XObjectGraphic* owu_MLController::branchFromTable(sMLData*, const zel_Point&, const zel_Vector&, const zel_Vector&, const zel_Vector&, const vc_String&, const vc_String&, const vc_String&, const vc_String&, const vc_String&) { return nullptr; }
