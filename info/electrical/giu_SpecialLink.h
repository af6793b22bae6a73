#pragma once
// giu_SpecialLink: assignments of electrical objects that a plain link of the
// object model does not cover, made when a user puts one object under
// another in the trees, tables and popup menus: cable sets under signal
// groups, devices and earth objects, terminal rows under rows and areas,
// circuits under cabinets and "VCS-AKSF" objects, cable sets that dissolve
// their intermediate owners, and objects put under an owner of their own
// type (with the question whether to migrate the sub objects instead).
//
// It keeps no state: a caller makes one on its stack for a call or a loop of
// calls. Every operation takes the owner first and the child second; a
// missing object makes it do nothing (or answer false or none). Every link
// it makes is asked of the object manager first (zel_ObjectManager::mayLink
// or mayAssign), so write protection and the link rules hold.
//
// It lives in the information layer because it asks the user and flushes the
// layer's pending changes before a question.

#include "vc_Collection.h"
#include "zel_PropertyObject.h"

class zel_ConnectionPoint;
class zel_String;

class giu_SpecialLink {
public:
    // --- Recognition and dispatch ---

    // Whether assigning the child to the owner is a special link.
    bool isSpecialLink(zel_PropertyObject* owner, zel_PropertyObject* child);
    // Performs a special link.
    void linkSpecial(zel_PropertyObject* owner, zel_PropertyObject* child);
    // The general link: the child itself, or its sub objects (migrate), as
    // the user answers when the child has sub objects.
    void linkOrMigrate(zel_PropertyObject* owner, zel_PropertyObject* child);
    // Whether the object's type code is one of the device codes.
    bool isDevice(zel_PropertyObject* object);

    // --- Terminal rows under terminal rows and areas ---

    void assignTerminalRowToRow(zel_PropertyObject* ownerRow, zel_PropertyObject* childRow);
    void assignTerminalRowToArea(zel_PropertyObject* area, zel_PropertyObject* childRow);
    // The first cable reached from the terminal, or none.
    zel_PropertyObject* cableAtTerminal(zel_PropertyObject* terminal);

    // --- Free terminal points and parallel wires ---

    zel_ConnectionPoint* freeTerminalPoint(zel_PropertyObject* terminal);
    // A free point near a terminal's point at which a wire already ends.
    zel_ConnectionPoint* freePointNearTerminal(zel_ConnectionPoint* point);
    void renumberBridges(zel_PropertyObject* terminalRow);
    // The terminal for a wire parallel to the wire, with the names of its
    // point and of the other point (written only when a terminal is found).
    zel_PropertyObject* terminalForParallelWire(zel_PropertyObject* wire, zel_String& pointName, zel_String& otherName);
    void connectParallelWire(zel_PropertyObject* existingWire, zel_PropertyObject* newWire);
    void copyWireConnections(zel_PropertyObject* existingCable, zel_PropertyObject* newCable);

    // --- Cable sets under signal groups, devices and earth ---

    void assignCableSetToSignalGroup(zel_PropertyObject* signalGroup, zel_PropertyObject* cableSet);
    void assignCableSetToDevice(zel_PropertyObject* device, zel_PropertyObject* cableSet);
    void assignCableSetToEarth(zel_PropertyObject* earth, zel_PropertyObject* cableSet);
    // Appends each terminal row at which a wire of the cable ends, once.
    void terminalRowsOfCable(zel_PropertyObject* cable, vc_Collection<zel_PropertyObject>& rows);
    // The first cabinet above the object over structure links at any depth, or none.
    zel_PropertyObject* cabinetOf(zel_PropertyObject* object);
    void assignUnderCabinetEarth(zel_PropertyObject* owner, zel_PropertyObject* object);

    // --- Cable sets that dissolve their intermediate owners; the copy hook ---

    void linkCableSet(zel_PropertyObject* owner, zel_PropertyObject* cableSet);
    void dissolveCableSetMajors(zel_PropertyObject* cableSet);
    void dissolveMajorsBelow(zel_PropertyObject* cableSet, vc_Collection<zel_PropertyObject>& objects,
                             const zel_TypeNumberList& dissolvingTypes);
    // Adds to related the objects joined to the cable sets among both lists
    // through their "CSET" points.
    void addCableSetOwners(vc_Collection<zel_PropertyObject>& objectsToCopy,
                           vc_Collection<zel_PropertyObject>& related);
    // The interactive copy's offer: the partners of the construction sets ("ZEL-CSET" with "REMOVEMAJORS"
    // 1) among the objects and then among the owners, connected at their "CSET" points, join the owners
    // (each once). The same walk as addCableSetOwners: construction sets are the cable sets' type.
    void addConstructionSetPartners(vc_Collection<zel_PropertyObject>& objects,
                                    vc_Collection<zel_PropertyObject>& owners);

    // --- Circuits under cabinets and "VCS-AKSF" objects ---

    void assignCircuitToCabinet(zel_PropertyObject* cabinet, zel_PropertyObject* circuit);
    void assignCircuitToAksObject(zel_PropertyObject* aksObject, zel_PropertyObject* circuit);
    // Connects the object's point of that name to the other's (each made when missing).
    void connectNamedPoints(zel_PropertyObject* object, const zel_String& pointName, zel_PropertyObject* other,
                            const zel_String& otherName);
    // The object connected at the named point when exactly one point is connected there.
    zel_PropertyObject* objectAtPoint(zel_PropertyObject* object, const zel_String& pointName);
};
