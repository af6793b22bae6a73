#pragma once
// owu_ConstructionSetUtil: whether a construction set ("ZEL-CSET") may still
// be extended, and its reset for reuse; with the two placement checks of an
// object against the view type of the current drawing and the shared list
// of graphic keys.
//
// The placement checks are questions only: an object graphic that lies in
// no drawing is passed over, never detached or deleted by them.

#include "odb_types.h"

class zel_GraphicKey;
class zel_ObjectWithGraphic;
class zel_PropertyObject;
class zel_String;

class owu_ConstructionSetUtil {
public:
    owu_ConstructionSetUtil();
    virtual ~owu_ConstructionSetUtil();

    // The object of the logical id is a construction set whose "P_extensible"
    // is "1" and none of whose graphic entries has the view type of the first
    // shared graphic key.
    bool isExtensible(const zel_String& loid);
    // Resets "P_extensible" and clears both logical ids of every object below
    // the set through structure and composite links.
    void resetForReuse(zel_PropertyObject* constructionSet);

    // Whether the object (a construction set: one of its members) has a
    // graphic in a drawing in the view type of the current drawing's first
    // graphic key, of a reality other than TEXT.
    static bool hasGraphicInCurrentView(zel_ObjectWithGraphic* object);
    // 3 shown in the current view; 1 when one of its entries carries a key of
    // the shared list (the first such key of the list copied into key when
    // given); else 2.
    static int placementState(zel_ObjectWithGraphic* object, zel_GraphicKey* key);

    // The type number of "ZEL-CSET" in the object's database (0 without one).
    static o_2b constructionSetType(zel_PropertyObject* object);

private:
    static o_2b s_typeNumber;
};
