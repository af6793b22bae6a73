// Stand-ins: the document, report, terminal, cable-set, parent and other
// commands of plant objects are not part of the system yet. The popup offers
// their entries; choosing one does nothing until its command is built.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::addPropertyGroupAccess(VMenuItem&) {}
void zel_WorldObjectInfo::addTypicalLoops(VMenuItem&) {}
void zel_WorldObjectInfo::selectCableSetConfiguration(VMenuItem&) {}
void zel_WorldObjectInfo::explodeSumObject(VMenuItem&) {}
void zel_WorldObjectInfo::isometricListEntry(VMenuItem&) {}
