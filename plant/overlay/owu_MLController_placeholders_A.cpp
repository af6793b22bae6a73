// PLACEHOLDER A: the controller, its configuration files and the overlay run. Answers as if nothing could be done, until the real
// units replace this file (delete it in the same change).

#include "owu_MLController.h"

bool owu_MLController::isOverlayLine(zel_XCadObject*) { return false; }
bool owu_MLController::isOverlayConnection(zel_XCadObject*) { return false; }
int owu_MLController::loadConfiguration() { m_configLoaded = true; return 1; }
int owu_MLController::clearConfiguration() { return 1; }
void owu_MLController::deleteTemplates() {}
void owu_MLController::reset() {}
int owu_MLController::filterConnections(zel_XCadObject*, std::vector<zel_XConnectionMarker*>&, std::vector<int>&, std::vector<double>&) { return 1; }
bool owu_MLController::mayConnect(zel_PropertyObject*, zel_PropertyObject*) { return true; }
void owu_MLController::reportCaught(const PError&, int) {}
void owu_MLController::reportCaught(int) {}
bool owu_MLController::readOverlayConfigs() { return true; }
bool owu_MLController::readOverlayConfig(const vc_String&) { return false; }
bool owu_MLController::readElementDefinition(sMLConfigData*, int, const vc_String&, const vc_String&) { return false; }
sMLConfigData* owu_MLController::getOrCreateConfig(const vc_String&) { return nullptr; }
bool owu_MLController::isValidConfig(const sMLConfigData* record) { return record && !record->definition.isEmpty(); }
void owu_MLController::showConfigError(const char*) {}
int owu_MLController::overlayLines(vc_Collection<zel_XCadObject>&) { return 0; }
int owu_MLController::overlayLine(zel_XCadObject*) { return 0; }
int owu_MLController::overlaySection(zel_XCadObject*, const zel_Point&, const zel_Point&) { return 0; }
int owu_MLController::transformLine(zel_XCadObject*) { return 0; }
void owu_MLController::setRunTexts(zel_XCadObject*) {}
double owu_MLController::parseNominalSize(const vc_String&) { return 0; }
