#pragma once
// owu_Constructor: the assembly constructor. When the graphic of an assembly
// has been placed together with the graphics of its parts, it docks the part
// graphics onto each other by the assembly's rules ("ASSEMBLY_RULES"): a
// connection point of each part graphic onto a connection point of the
// graphic it hangs on, turned by an angle, and groups the docked entities.
//
// The constructor is a collection of the graphics the current construction
// touched (each once); it owns no graphic. The objects with graphics make one
// on the stack for one assembly step.
//
// Rules: rules separated by "|", each of fields separated by "*": view type,
// reality name ("3D", "2D", "SYMBOL", "TEXT", "LAYOUT"), then the docking
// list (the fields from the third on joined by ","). The docking list is
// groups of five words: identifier of the fixed graphic, its connection
// point, identifier of the moving graphic, its connection point, angle in
// degrees (empty: 0). An identifier is the "ASSEMBLY_ID" of the object a
// graphic shows; identifiers and point names compare upper-cased.

#include "vc_Collection.h"
#include "vc_TokenString.h"

#include <vector>

class vc_String;
class zel_XConnectionMarker;
class zel_XObjectGraphic;

// The dockings of one construction as five parallel lists.
struct owu_Dockings {
    vc_Collection<zel_XObjectGraphic> fixedGraphics;
    vc_Collection<zel_XConnectionMarker> fixedPoints;
    vc_Collection<zel_XObjectGraphic> movingGraphics;
    vc_Collection<zel_XConnectionMarker> movingPoints;
    std::vector<double> angles;  // radians

    void clear();
    std::uint32_t count() const { return fixedGraphics.count(); }
    // All five lists are equally long.
    bool consistent() const;
    void append(zel_XObjectGraphic* fixed, zel_XConnectionMarker* fixedPoint, zel_XObjectGraphic* moving,
                zel_XConnectionMarker* movingPoint, double angle);
    void removeAt(std::uint32_t position);
};

class owu_Constructor : public vc_Collection<zel_XObjectGraphic> {
public:
    // An empty touched collection.
    owu_Constructor();
    // Frees the slots; the graphics stay alive.
    ~owu_Constructor() override;
    owu_Constructor(const owu_Constructor&) = delete;
    owu_Constructor& operator=(const owu_Constructor&) = delete;

    // Prepares the constructor for a run; there is nothing to prepare (a construction empties the touched
    // collection itself).
    void init() {}

    // Whether the graphic shows an object with an "ASSEMBLY_ID" and the rules give a docking list of at least
    // one word for the graphic's key.
    bool canConstruct(zel_XObjectGraphic* assembly, const vc_String& rules);
    // Docks the part graphics onto the assembly graphic by the rules: 1 when the dockings were carried out,
    // 0 otherwise. Part graphics that no docking touched are taken out of the list and deleted (all of them
    // when the construction fails after the rules were found).
    int construct(zel_XObjectGraphic* assembly, vc_Collection<zel_XObjectGraphic>& parts, const vc_String& rules);

    // The docking list of the first rule for the graphic's view type and reality ("," between the words);
    // empty when none fits. Rules of only the view type, or of view type and reality alone, are reported
    // and passed over.
    vc_TokenString ruleFor(zel_XObjectGraphic* graphic, const vc_String& rules);

    // --- the steps of a construction -------------------------------------------------------------------------

    // Fills the dockings from the docking list: the graphics by their identifiers, the points by name. False
    // (reported) for a list that is not groups of five words, an assembly without identifier or a missing
    // point. Repeated graphics of the assembly's own identifier are deleted, except one the connection
    // manager made ("CCM") away from the origin, which leaves the parts untouched.
    bool resolveDockings(zel_XObjectGraphic* assembly, vc_Collection<zel_XObjectGraphic>& parts,
                         const vc_TokenString& dockingList, owu_Dockings& dockings);
    // Puts the dockings in the order of a walk from the assembly graphic; a docking met from its moving side
    // is reversed (graphics and points exchanged, angle negated). False when the walk does not reach every
    // docking.
    bool orderDockings(zel_XObjectGraphic* assembly, owu_Dockings& dockings);
    // The walk of orderDockings from the graphic over the dockings whose entries are still set: the index of
    // each docking reached and whether it was met from its moving side. The entries of a docking reached
    // are cleared. Each docking is reached at most once, so the walk holds at most as many pending graphics
    // as there are dockings, however the rules chain or loop.
    bool collectDockingOrder(zel_XObjectGraphic* start, vc_Collection<zel_XObjectGraphic>& fixed,
                             vc_Collection<zel_XObjectGraphic>& moving, std::vector<std::uint32_t>& order,
                             std::vector<bool>& reversed);
    // Drops each docking that would move a graphic an earlier one moved or docked onto.
    bool dropRepeatedDockings(owu_Dockings& dockings);
    // Has the CAD host dock each moving entity onto its fixed one and groups the docked entities as
    // "$ASSEMBLY$_" and the first two docked handles. A docking the host refuses (or cannot do, without an
    // entity interface) is reported and left out; true also then.
    bool dock(owu_Dockings& dockings);
    // Deletes the graphics of the list that the construction did not touch, from the last to the first,
    // and takes them out of the list (each deleted with the operation mode 0).
    void deleteUntouchedGraphics(vc_Collection<zel_XObjectGraphic>& graphics);
    // Shows the message in the CAD host's message area under the constructor's heading; nothing without a
    // host or for an empty message.
    void reportError(const vc_String& message);
};
