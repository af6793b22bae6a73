#pragma once
// giu_WiringHelper: what the object views do when the user drops an
// electrical object on another one, and the clearing of the modification
// marks that the cable change tracking sets. Stateless: made for one call.
//
// A wire ("ZEL-WIRE") or cable ("ZEL-ECAB") has its two ends as the
// connection points "1" and "2". A connection takes the carrier's point "1",
// or "2" when "1" is already connected; the point is made when it is
// missing, and when both ends are connected nothing more is connected. A
// wire ends at a connection point of the target that the user chooses
// (first the target gets a point for every property named CONNECTION_<x>);
// choosing a point that is connected already asks first. A cable ends at the
// target's point "99" (made when missing). Connecting recalculates both.
//
// The marks are "OJM_MODIFY" on every object and "OJM_MODIFY_A" and
// "OJM_MODIFY_E" on terminals ("ZEL-TERM"). Clearing them takes the right to
// revise objects; the cable change tracking is switched off while they are
// cleared (else it would mark them again) and always switched on again.

class zel_ConnectionPoint;
class zel_PropertyObject;

class giu_WiringHelper {
public:
    giu_WiringHelper() = default;
    ~giu_WiringHelper() = default;

    // The cable's given point (none: as above) with the target's given point
    // (none: "99"). False when nothing was connected.
    bool connectCableEnd(zel_PropertyObject* cable, zel_ConnectionPoint* cablePoint, zel_PropertyObject* target,
                         zel_ConnectionPoint* targetPoint);
    // The wire's given point with the target's given point (none: the user
    // chooses one). False when nothing was connected: no object with points,
    // both ends already connected, the target without points, the choice
    // cancelled or the question answered with no.
    bool connectWireEnd(zel_PropertyObject* wire, zel_ConnectionPoint* wirePoint, zel_PropertyObject* target,
                        zel_ConnectionPoint* targetPoint);
    // The marks of the object and its structure and composite sub objects at
    // any depth, or of every object of a project (type code "Project").
    // False (nothing cleared) without an object, or without the right to
    // revise objects, which the user is told in a box.
    bool clearModificationMarks(zel_PropertyObject* object);

    // The context under which the cable change tracking is registered with
    // the update manager (the tracker); null while none tracks.
    static void*& changeTrackingContext();
};
