#pragma once
// owu_ElectricUtil: what the electrical objects of a plant are to each other.
// Cables ("ZEL-ECAB") hold their wires ("ZEL-WIRE") as composite parts; both
// have the connection points "1" and "2"; wires end at terminals
// ("ZEL-TERM") in terminal rows ("ZEL-TROW") under areas and cabinets, or at
// devices. The utility finds the ends of cables and wires, the cables and
// networks around an object, bridged terminals and the terminals of a
// device, files cabinet-internal cables, numbers circuits, reverses cables
// and wires, and reads and writes the contact descriptors of devices.
//
// It keeps no state: a caller makes one on its stack for a call or a loop of
// calls. Every object argument may be null; a null main argument makes an
// operation do nothing (or answer none). Lists are the caller's; the
// operations append to them and never delete objects.
//
// It lives with the plant objects because the property objects' built-ins,
// the plant objects' link checks and the named calculations all ask it.

#include "vc_Collection.h"

class zel_PropertyObject;
class zel_String;
class zel_UcTokenString;

class owu_ElectricUtil {
public:
    // --- Topology: connection labels and the ends of cables and wires ---

    // The owners of the points connected to the object's point of that name
    // (every point for an empty name), each once, in order; labels gets the
    // connection label of each connected point (the owner's "CONNECTION_" +
    // point name, else the point's name), the first replacing its text, the
    // others appended after ";".
    void connectedAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                          vc_Collection<zel_PropertyObject>& objects, zel_String& labels);
    void connectedAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                          vc_Collection<zel_PropertyObject>& objects);
    // The objects at the A and E end of a cable (a terminal stands for its
    // row); both are always written, none and none for a null cable.
    void cableEnds(zel_PropertyObject* cable, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd);
    // The objects at the A and E end of a wire with their connection labels;
    // a null wire leaves all four untouched.
    void wireEnds(zel_PropertyObject* wire, zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd, zel_String& aLabel,
                  zel_String& eLabel);
    // The cables connected to the object, directly or through one of their wires.
    void cablesAtObject(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& cables);
    // The cables and end objects around the object; the walk stops at
    // terminal rows and cabinets and enters every cable and end once.
    void collectCableNetwork(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& cables,
                             vc_Collection<zel_PropertyObject>& ends);
    // The cabinet that feeds the object over its cables; none when there is
    // none. The caller passes an empty visited set.
    zel_PropertyObject* feedingCabinet(zel_PropertyObject* object, vc_SSPCollection<zel_PropertyObject>& visited);
    // Puts the A side first (the cabinet or terminal row side, else by plant number).
    void orderCableEnds(zel_PropertyObject*& aEnd, zel_PropertyObject*& eEnd);

    // --- Terminals, bridges, device terminal rows and potentials ---

    // The terminals bridged to the terminal in its row (same non-empty
    // "BRIDGE_ID", contiguous in "TERM_ID" order): lower ones nearest first,
    // then upper ones nearest first; the terminal itself is not added.
    void bridgedTerminals(zel_PropertyObject* terminal, vc_Collection<zel_PropertyObject>& terminals);
    // The terminal rows of a terminal or row: its own, or with wholeDevice
    // every row of the same device designation in its cabinets.
    void deviceTerminalRows(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& rows, bool wholeDevice);
    // The terminals of those rows.
    void deviceTerminals(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& terminals, bool wholeDevice);
    // Every wire on the wire's potential (through terminals and bridges), each once.
    void collectPotentialWires(zel_PropertyObject* wire, vc_Collection<zel_PropertyObject>& wires);

    // --- Cabinet-internal cables, circuit counters, reversing ---

    // Whether both ends of the cable or wire lie in one cabinet; then it is
    // filed under the cabinet's one "VCE-RCAB" group when there is one.
    bool fileCabinetInternalCable(zel_PropertyObject* cableOrWire);
    // Files the cabinet-internal cables below the object, renumbers the
    // circuit counters ("OJM_PCIRCCOUNTER") and recalculates.
    void refreshCableNumbering(zel_PropertyObject* object);
    // Swaps the points "1" and "2" of the cable and of all its wires.
    void reverseCable(zel_PropertyObject* cable);
    // Swaps the points "1" and "2" of a wire.
    void reverseWire(zel_PropertyObject* wire);

    // --- Contacts of devices ---

    // The contact's name followed by its "CONNECTION_A", "CONNECTION_B" ...
    // values up to the first letter it lacks.
    void contactDescriptor(zel_PropertyObject* object, zel_UcTokenString& descriptor);
    // Writes words 1.. of the descriptor to "CONNECTION_A", "CONNECTION_B" ...
    void setConnections(zel_PropertyObject* object, const zel_UcTokenString& descriptor);
    // The number of connection properties from "CONNECTION_A" without a gap; -1 for none.
    int connectionCount(zel_PropertyObject* object);
    // The entries of a contact list (descriptors joined by ":", each followed
    // by ":") that fit the contact: same name, one word per connection.
    bool matchingContacts(zel_PropertyObject* contact, const zel_UcTokenString& list, zel_UcTokenString& matches,
                          bool collectAll);
    bool hasFreeContact(zel_PropertyObject* contact, zel_PropertyObject* device);
    // Whether none of the exchange object's "DEVICE_CONTACTS" is already one
    // of the device's "ALL_CONTACTS".
    bool deviceContactsFree(zel_PropertyObject* exchange, zel_PropertyObject* device);
};
