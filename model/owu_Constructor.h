#pragma once
// owu_Constructor: the working object of the assembly constructor, a
// collection of object graphics that its operations receive as their first
// argument and place graphics in and take them out of. The objects with
// graphics make one on the stack when they apply their assembly rules and
// destroy it afterwards; it deletes no graphic.

#include "vc_Collection.h"

class zel_XObjectGraphic;

class owu_Constructor : public vc_Collection<zel_XObjectGraphic> {
public:
    // An empty collection with the usual room, then init.
    owu_Constructor();
    // Frees the slots; the graphics stay alive.
    ~owu_Constructor() override;
    owu_Constructor(const owu_Constructor&) = delete;
    owu_Constructor& operator=(const owu_Constructor&) = delete;

    // Prepares the constructor for a run; there is nothing to prepare.
    void init() {}
};
