// PLACEHOLDER (deleted when the wiring utility is built): answers that
// nothing is connected, found or changed.
#include "owu_ElectricUtil.h"

#include "zel_String.h"
#include "zel_UcTokenString.h"

void owu_ElectricUtil::connectedAtPoint(zel_PropertyObject*, const zel_String&, vc_Collection<zel_PropertyObject>&,
                                        zel_String&) {}
void owu_ElectricUtil::connectedAtPoint(zel_PropertyObject*, const zel_String&, vc_Collection<zel_PropertyObject>&) {}
void owu_ElectricUtil::cableEnds(zel_PropertyObject*, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd)
{
    aEnd = eEnd = nullptr;
}
void owu_ElectricUtil::wireEnds(zel_PropertyObject* wire, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd,
                                zel_String&, zel_String&)
{
    if (wire)
        aEnd = eEnd = nullptr;
}
void owu_ElectricUtil::cablesAtObject(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&) {}
void owu_ElectricUtil::collectCableNetwork(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&,
                                           vc_Collection<zel_PropertyObject>&) {}
zel_PropertyObject* owu_ElectricUtil::feedingCabinet(zel_PropertyObject*, vc_SSPCollection<zel_PropertyObject>&)
{
    return nullptr;
}
void owu_ElectricUtil::orderCableEnds(zel_PropertyObject*&, zel_PropertyObject*&) {}
void owu_ElectricUtil::bridgedTerminals(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&) {}
void owu_ElectricUtil::deviceTerminalRows(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&, bool) {}
void owu_ElectricUtil::deviceTerminals(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&, bool) {}
void owu_ElectricUtil::collectPotentialWires(zel_PropertyObject*, vc_Collection<zel_PropertyObject>&) {}
bool owu_ElectricUtil::fileCabinetInternalCable(zel_PropertyObject*)
{
    return false;
}
void owu_ElectricUtil::refreshCableNumbering(zel_PropertyObject*) {}
void owu_ElectricUtil::reverseCable(zel_PropertyObject*) {}
void owu_ElectricUtil::reverseWire(zel_PropertyObject*) {}
void owu_ElectricUtil::contactDescriptor(zel_PropertyObject*, zel_UcTokenString&) {}
void owu_ElectricUtil::setConnections(zel_PropertyObject*, const zel_UcTokenString&) {}
int owu_ElectricUtil::connectionCount(zel_PropertyObject* object)
{
    return object ? 0 : -1;
}
bool owu_ElectricUtil::matchingContacts(zel_PropertyObject*, const zel_UcTokenString&, zel_UcTokenString&, bool)
{
    return false;
}
bool owu_ElectricUtil::hasFreeContact(zel_PropertyObject*, zel_PropertyObject*)
{
    return true;
}
bool owu_ElectricUtil::deviceContactsFree(zel_PropertyObject*, zel_PropertyObject*)
{
    return true;
}
