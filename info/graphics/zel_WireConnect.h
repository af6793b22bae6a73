#pragma once
// Connecting a wire or a cable with another object, as the graphic entry
// dialogs and the project tree window's connect mode do it.
//
// A wire ("ZEL-WIRE") or cable ("ZEL-ECAB") has its two ends as the
// connection points "1" and "2". A connection takes the carrier's point "1",
// or "2" when "1" is already connected; the point is made when it is
// missing. A wire ends at a connection point of the target that the user
// chooses; a cable ends at the target's point "99" (made when missing).
// Connecting recalculates both objects.

class zel_ConnectionPoint;
class zel_PropertyObject;

// The wire's given point (none: "1", or "2" when "1" is connected) with the
// target's given point (none: the user chooses one of the target's points
// in a table dialog). False when nothing was connected: no object with
// points, both ends already connected, the target without points, or the
// choice cancelled.
bool connectWireToObject(zel_PropertyObject* wire, zel_ConnectionPoint* wirePoint, zel_PropertyObject* target,
                         zel_ConnectionPoint* targetPoint);
// The cable's given point (none: as for wires) with the target's given
// point (none: "99"). False when nothing was connected.
bool connectCableToObject(zel_PropertyObject* cable, zel_ConnectionPoint* cablePoint, zel_PropertyObject* target,
                          zel_ConnectionPoint* targetPoint);
