// PLACEHOLDER C: catalogue parts, selection texts and nominal sizes. Answers as if nothing could be done, until the real
// units replace this file (delete it in the same change).

#include "owu_MLController.h"

zel_XObjectGraphic* owu_MLController::createCatalogPart(const vc_String&, const vc_String&, vc_TokenString&, bool, int) { return nullptr; }
zel_XObjectGraphic* owu_MLController::copyTemplate(const vc_String&) { return nullptr; }
bool owu_MLController::storeTemplate(const vc_String&, zel_XObjectGraphic*) { return false; }
zel_WorldObject* owu_MLController::copyWithGraphic(zel_WorldObject*, bool) { return nullptr; }
bool owu_MLController::attachPlacedObjects(sMLData*) { m_placedObjects.clear(); return false; }
void owu_MLController::flushPlacedGraphics() { m_placedGraphics.clear(); }
bool owu_MLController::buildSelection(vc_TokenString& selection, sMLData*, int, const vc_String&, const vc_String&) { selection = vc_TokenString(); return false; }
const vc_String& owu_MLController::partPropertyName(sMLData*, int, int) { static const vc_String none; return none; }
vc_TokenString owu_MLController::buildArcSelection(sMLData*, sMLVertexData*, double) { return vc_TokenString(); }
bool owu_MLController::nominalSizeAt(sMLData*, sMLVertexData*, vc_String& size, double& diameter) { size = vc_String(); diameter = 0; return false; }
bool owu_MLController::vertexDN(sMLData*, int, vc_String& size, double& diameter) { size = vc_String(); diameter = 0; return false; }
double owu_MLController::outsideDiameter(const vc_String&) { return 0; }
