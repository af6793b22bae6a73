// PLACEHOLDER (deleted when the cable-set and circuit links are built):
// nothing is linked or found.
#include "giu_SpecialLink.h"

#include "zel_String.h"

void giu_SpecialLink::assignCableSetToSignalGroup(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::assignCableSetToDevice(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::assignCableSetToEarth(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::terminalRowsOfCable(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&) {}
zel_PropertyObject* giu_SpecialLink::cabinetOf(zel_PropertyObject*)
{
    return nullptr;
}
void giu_SpecialLink::assignUnderCabinetEarth(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::linkCableSet(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::dissolveCableSetMajors(zel_PropertyObject*) {}
void giu_SpecialLink::dissolveMajorsBelow(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&,
                                          const zel_TypeNumberList&) {}
void giu_SpecialLink::addCableSetOwners(vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&) {}
void giu_SpecialLink::assignCircuitToCabinet(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::assignCircuitToAksObject(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::connectNamedPoints(zel_PropertyObject*, const zel_String&, zel_PropertyObject*,
                                         const zel_String&) {}
zel_PropertyObject* giu_SpecialLink::objectAtPoint(zel_PropertyObject*, const zel_String&)
{
    return nullptr;
}
