#pragma once
// owu_WiringUtility: the electrical engineering utilities the named
// calculations need: the objects at the two ends of a cable and the walk
// over the wiring from an object to the terminal rows and cabinets it
// reaches.

#include "vc_Collection.h"

class zel_PropertyObject;

class owu_WiringUtility {
public:
    // The objects at end 1 and end 2 of a cable (null where none is found).
    // Through the cable's wires (not the screen) to what is connected at
    // their points "1" and "2"; a terminal stands for the terminal row or
    // room node above it, and a wire is taken only when nothing else is
    // found; an open side is completed from the cable's own points.
    static void cableEnds(zel_PropertyObject* cable, zel_PropertyObject*& end1, zel_PropertyObject*& end2);

    // Walks the wiring from the start object. Terminal rows and cabinets are
    // reached and end the walk there; cables are gathered and the walk goes on
    // at their ends; any other object is reached and the walk goes on at the
    // cables attached to its connection points (directly, or the one cable
    // above a connected wire). Objects already in either collection are not
    // walked again, so the walk ends on cycles and visits each object once.
    static void collectWiredObjects(zel_PropertyObject* start, vc_Collection<zel_PropertyObject>& cables,
                                    vc_Collection<zel_PropertyObject>& reached);
};
