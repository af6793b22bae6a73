// PLACEHOLDER (deleted when the terminal-row links and their dispatch are
// built): nothing is special and nothing is linked.
#include "giu_SpecialLink.h"

#include "zel_String.h"

bool giu_SpecialLink::isSpecialLink(zel_PropertyObject*, zel_PropertyObject*)
{
    return false;
}
void giu_SpecialLink::linkSpecial(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::linkOrMigrate(zel_PropertyObject*, zel_PropertyObject*) {}
bool giu_SpecialLink::isDevice(zel_PropertyObject*)
{
    return false;
}
void giu_SpecialLink::assignTerminalRowToRow(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::assignTerminalRowToArea(zel_PropertyObject*, zel_PropertyObject*) {}
zel_PropertyObject* giu_SpecialLink::cableAtTerminal(zel_PropertyObject*)
{
    return nullptr;
}
zel_ConnectionPoint* giu_SpecialLink::freeTerminalPoint(zel_PropertyObject*)
{
    return nullptr;
}
zel_ConnectionPoint* giu_SpecialLink::freePointNearTerminal(zel_ConnectionPoint*)
{
    return nullptr;
}
void giu_SpecialLink::renumberBridges(zel_PropertyObject*) {}
zel_PropertyObject* giu_SpecialLink::terminalForParallelWire(zel_PropertyObject*, zel_String&, zel_String&)
{
    return nullptr;
}
void giu_SpecialLink::connectParallelWire(zel_PropertyObject*, zel_PropertyObject*) {}
void giu_SpecialLink::copyWireConnections(zel_PropertyObject*, zel_PropertyObject*) {}
