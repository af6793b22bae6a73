#pragma once
// The rules of bolt generation that need no database: which joint types carry
// bolts, which pair of facing ends is bolted through both flanges or into
// tapped holes, how many bolts a joint takes, the clamp lengths of the two
// bolt sets, and the reading of one catalogue value. The flange-bolt and
// through-bolt generation of owu_ConnectionManager use them; they are kept
// apart so that each rule can be tried on its own.

#include "vc_String.h"

#include <initializer_list>

class ConnectionChainNode;
class owu_ConnectionManager;
class zel_PropertyObject;

namespace owu_bolts {

// One value of an object: whether the object has the property, whether its
// value counts as empty (the empty marker, or no text at all) and the text.
struct CatalogValue {
    bool present = false;
    bool empty = true;
    vc_String text;

    bool given() const { return present && !empty; }
    int asInt() const { return given() ? text.asInt() : 0; }
    double asDouble() const { return given() ? text.asDouble() : 0.0; }
};
// The value of the property (released again); nothing for a null object.
CatalogValue readValue(zel_PropertyObject* object, const wchar_t* name);

// The bolt kind a joint or object asks for: "PRJ" stands for the current project's kind, and for no kind
// when the project gives none.
vc_String resolvedBoltKind(const vc_String& kind);

enum class BoltMode { None, Through, Blind };

// Whether an end of that joint type carries bolts; "BND" and "NCK" only with
// bolt holes (screwHoles is asked for those two alone).
template <class Holes>
bool isBoltedEnd(const vc_String& jointType, Holes&& screwHoles)
{
    for (const wchar_t* code : {L"FLT", L"FLLT", L"IFL", L"FLB", L"FLD"})
        if (jointType == vc_String(code))
            return true;
    if (jointType == vc_String(L"BND") || jointType == vc_String(L"NCK"))
        return screwHoles() > 0;
    return false;
}

// The mode of the bolts between the end types of P (its second end) and Q (its first end): through both
// flanges, into tapped holes, or no rule (None).
BoltMode boltModeOf(const vc_String& pJointType, const vc_String& qJointType);

// The first bolted pair of the chain from start on: P the first node whose second end carries bolts, Q the
// first later node whose first end does. False when either is missing.
bool findBoltedPair(owu_ConnectionManager& manager, ConnectionChainNode* start, ConnectionChainNode*& p,
                    ConnectionChainNode*& q);

// Where the tapped holes of a joint are.
enum class TappedSide { None, P, Q };

// The depths of a joint and what lies between its flanges, metres.
struct JointDepths {
    double holeP = 0;    // "HOLE_DEPTH" at P's end
    double holeQ = 0;    // "HOLE_DEPTH" at Q's end
    double tappedP = 0;  // "BHOLE_DEPTH" at P's end
    double tappedQ = 0;  // "BHOLE_DEPTH" at Q's end
    double between = 0;  // clamp thickness of the parts between P and Q
    TappedSide tapped = TappedSide::None;
};

// The clamp lengths: first for the bolts of the joint (through both flanges, or in blind mode into the
// tapped end), second for the bolts that end in additional tapped holes of a through pair. In blind mode
// without such bolts an end of type "FLB" without hole depth takes its tapped-hole depth.
struct ClampLengths {
    double first = 0;
    double second = 0;
};
ClampLengths clampLengths(BoltMode mode, const JointDepths& depths, const vc_String& pJointType,
                          const vc_String& qJointType, bool withTappedBolts);

}  // namespace owu_bolts
