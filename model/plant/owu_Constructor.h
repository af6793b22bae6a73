#pragma once
// owu_Constructor: the working object of the assembly constructor, a
// collection of object graphics that its operations receive as their first
// argument and place graphics in and take them out of. The objects with
// graphics make one on the stack when they apply their assembly rules and
// destroy it afterwards; it deletes no graphic.

#include "vc_Collection.h"

class vc_String;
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

    // The assembly rules that fit a placed graphic (owu_Constructor_standins.cpp until the assembly
    // constructor is built): true when the graphic's owner has an "ASSEMBLY_ID" and the rule text ("|"
    // between rules, "*" between words) holds a rule whose first two words are the reality and view type of
    // the graphic's entry and which names at least one entry.
    static bool takeAssemblyRules(owu_Constructor& rules, zel_XObjectGraphic* graphic, const vc_String& ruleText);
    // Docks the member graphics onto the graphic by the fitting rule: 1 when docked, 0 otherwise (also for
    // no graphic or no members).
    static int dockAssemblyMembers(owu_Constructor& rules, zel_XObjectGraphic* graphic,
                                   vc_Collection<zel_XObjectGraphic>& members, const vc_String& ruleText);
};
