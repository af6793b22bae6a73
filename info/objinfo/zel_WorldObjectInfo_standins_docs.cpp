// Stand-ins: the document, report, terminal, cable-set, parent and other
// commands of plant objects are not part of the system yet. The popup offers
// their entries; choosing one does nothing until its command is built.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::addPropertyGroupAccess(VMenuItem&) {}
void zel_WorldObjectInfo::editParentAndUpdate(VMenuItem&) {}
void zel_WorldObjectInfo::editSelectedObject(VMenuItem&) {}
void zel_WorldObjectInfo::recalculateAll(VMenuItem&) {}
void zel_WorldObjectInfo::copyParentLink(VMenuItem&) {}
void zel_WorldObjectInfo::clearModifyMarks(VMenuItem&) {}
void zel_WorldObjectInfo::exportMk(VMenuItem&) {}
void zel_WorldObjectInfo::importMk(VMenuItem&) {}
void zel_WorldObjectInfo::addTypicalLoops(VMenuItem&) {}
void zel_WorldObjectInfo::selectCableSetConfiguration(VMenuItem&) {}
void zel_WorldObjectInfo::explodeSumObject(VMenuItem&) {}
void zel_WorldObjectInfo::isometricListEntry(VMenuItem&) {}
