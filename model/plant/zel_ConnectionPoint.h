#pragma once
// zel_ConnectionPoint: a connection point of an object with graphics, with the object that owns it, the
// points it is connected to (a connection is held by both points) and its connection markers in drawings.

#include "PBiLink.h"
#include "zel_PropertyObject.h"

class ObjectPairMap;
class zel_ObjectWithGraphic;
class zel_String;
class zel_XConnectionMarker;

class zel_ConnectionPoint : public zel_PropertyObject {
public:
    zel_ConnectionPoint();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ConnectionPoint(_V_ACT* act);
    // A new point with empty links that takes over the other's contents.
    zel_ConnectionPoint(const zel_ConnectionPoint& other);
    // Takes over the other point's property-object contents (copyContents);
    // nothing when the other is this point or this point may not change now.
    // Links to owner, partners and markers stay as they are.
    zel_ConnectionPoint& operator=(const zel_ConnectionPoint& other);
    // Announces the removal of every remaining connection, then the two-way links go.
    ~zel_ConnectionPoint() noexcept(false) override;

    // --- connecting -------------------------------------------------------------------------------------

    // Links the two points (both lists), announces CONNECTED, recalculates both owners once each and lets
    // property values flow between them. Nothing for null, this point, a point already connected or when
    // either may not change; both points are released on every path.
    void connect(zel_ConnectionPoint* other);
    // Recalculates both owners, announces the removal, unlinks and lets the receiving values go back. Runs
    // also for points that are not connected.
    void disconnect(zel_ConnectionPoint* other);
    bool isConnectedTo(zel_ConnectionPoint* other);
    // Appends each partner.
    void getConnectedPoints(vc_Collection<zel_ConnectionPoint>& points);
    // The owner; null without one (or when it cannot be read, reported).
    zel_ObjectWithGraphic* getGraphicObject();
    // 1 when the point's markers sit at the start of their connection lines, 2 at their end, 0 undecided
    // (no marker at a line end, markers at both ends, or a line whose flow definition is 0 or 2).
    int flowDirection();
    // Gives the marker up; true when no marker is left (false also when nothing was done).
    bool removeMarker(zel_XConnectionMarker* marker);

    // --- property exchange along a connection (zel_ConnectionExchange.cpp) -------------------------------

    // The map files' rules between this point's owner and other's: mode 0 after connecting (empty receiving
    // values take the sender's), 1 after disconnecting (receiving values are reset).
    void exchangeConnectionProperties(zel_ConnectionPoint* other, int mode);
    static void passConnectionProperty(zel_PropertyObject* source, zel_PropertyObject* target,
                                       const zel_String& sourceName, const zel_String& targetName, int mode);
    // Whether a receiving value counts as empty and may be overwritten.
    static bool isEmptyConnectionValue(zel_Property* value);

    // --- virtual operations of the bases ---------------------------------------------------------------

    // Also refreshes the loaded owner, partners and markers (base refresh of those).
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // After a copy: the copied owner takes this point, copied partners are connected.
    void changeHook(ObjectPairMap& pairs) override;
    zel_ConnectionPoint* clone() override;
    // Null after a reported database error.
    zel_ConnectionPoint* copyPersistent() const override;
    bool clean(bool repair, int linkCheck) override;
    // Cuts the connections to partners outside the deletion set and records each cut.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    ow_CheckPrjManager* checkPrjManager() override;
    // Link kind 0x400: the markers.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // A point: connect / disconnect; a marker with link kind 0x400: take / give it up. 1 when done.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // Linked values (LINKABLE, QUICKLINK, QUICKCOMPLINK, FIRSTLINK, DIRECTMAJOR) take the owner's value of
    // the property that the second "."-word of their formula names.
    zel_Property* getProperty(const zel_UcString& name) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    BiLink<zel_ObjectWithGraphic> pGraphicObj;
    BiLinkVstr<zel_ConnectionPoint> pConPoints;
    BiLinkVstr<zel_XConnectionMarker> pConMarks;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConMarks;
    static const int s_pairConPoints;
};

template <>
PClass* PClassObject<zel_ConnectionPoint>::Pointer();
