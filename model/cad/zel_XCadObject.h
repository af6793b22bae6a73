#pragma once
// zel_XCadObject: an object in a CAD drawing, with its origin, the handles of its CAD entities, its graphic
// data and the drawing it lies in. The base of the object graphics, connection markers and property texts.
//
// pHandles holds the entity handles as one ";"-separated narrow text; the first names the main entity, whose
// insertion point is the origin. Handles match by exact byte-wise equality and go to the CAD host as wide
// text, one at a time, in list order. pOrigin counts only while the option bit OriginValid is set.
//
// pXOptions: the option word (see Option). On a connection marker, LineStart marks the start of its connection
// line and LineEnd the end (at most one of the two). The bits change only through setOption.
//
// Every operation that needs the CAD host reaches it through the utility context (application, entity
// interface); without a host both are null and the operation takes its branch without host: then only the
// stored data is read or changed.

#include <cstdint>

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_Point.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class ObjectPairMap;
class zel_BinData;
class zel_CadDrawing;
class zel_UcString;
class zel_Vector;

class zel_XCadObject : public zel_PropertyObject {
public:
    enum Option : uint32_t {
        SubGraphic = 0x1,          // the entities are part of another object's entities
        OriginValid = 0x2,         // pOrigin holds the origin of the entities
        KeepAssignments = 0x4,     // object graphics: reading back leaves areas and connections alone
        UpdatePending = 0x8,       // object graphics: to be brought up to date in the drawing
        LineStart = 0x10,          // connection markers: at the start of the connection line
        LineEnd = 0x20,            // connection markers: at the end of the connection line
        NoOwnEntity = 0x100,       // connection markers: parametric, without an entity of their own
        Moved = 0x200,             // the entities were moved; to be written or updated again
        InLineEntity = 0x400,      // connection markers of a line drawn as one connection entity
        ConnectionEntity = 0x1000  // connection lines drawn as one connection entity
    };

    // Kind code 7, no handle, origin (0, 0, 0) not valid, no option. Outside schema building the object joins
    // the current drawing when there is one and the check mode is 0.
    zel_XCadObject();
    // The same, but it joins the current drawing whatever the check mode, then copyFrom(source).
    zel_XCadObject(const zel_XCadObject& source);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XCadObject(_V_ACT* act);
    zel_XCadObject& operator=(const zel_XCadObject&) = delete;
    // Deletion: the host is told and the entities erased (not those of a sub-graphic), the handles emptied
    // and the object taken out of its drawing.
    ~zel_XCadObject() noexcept(false) override;

    // --- overrides of the persistent base and the property object -------------------------------------------

    // The property object's; after a change the drawing is refreshed as a property object when its link is
    // pinned.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // A drawing with both revision bits is made changeable first; false when it refuses.
    bool prepareChange() override;
    // A copy joins the copy of its source's drawing, or the source's drawing when that was not copied (check
    // mode 0 only).
    void changeHook(ObjectPairMap& pairs) override;
    // A drawing link that the drawing does not list back: true; with repair the link is removed, and with
    // mode 2 the object is added to the drawing again.
    bool clean(bool repair, int mode) override;
    // Unless the drawing goes too: the entities are erased, the object leaves its drawing, and the removed
    // link is recorded.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // That of the object shown (getGraphicObject), else null.
    ow_CheckPrjManager* checkPrjManager() override;
    // With link kind 8: the drawing (filtered by the second type list).
    void collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                             const zel_TypeNumberList& listB) override;
    // The built-ins "ORDER_NO" (the drawing's), "P_handles", "P_issubgraphic", "P_origin" and
    // "CadDrawing.<name>"; the property object's values come read-only.
    zel_Property* getProperty(const zel_UcString& name) override;
    // 1 not changeable, 2 stored, 3 nothing to do; "ORDER_NO" goes to the drawing.
    int setProperty(zel_Property* value, bool recalculate) override;

    // --- the entities, in the order of the table ------------------------------------------------------------

    // Creates the object's entities; nothing here, 0.
    virtual int createEntities();
    // 1, 0 or -1 by x, then y, then z, with tolerance 0.0001; null gives 1.
    virtual int compareOrigin(zel_XCadObject* other);
    virtual int compareOriginToPoint(const zel_Point& point);
    // Reads the origin from the host: 0 not read, 1 unchanged or not applicable, 2 changed.
    virtual int updateOrigin();
    // 1 and point = pOrigin when the origin is valid, else 0 and point untouched.
    virtual int getValidOrigin(zel_Point& point);
    // point = pOrigin, converted into the current drawing's coordinates when that was possible (then true).
    virtual bool getOriginInCurrentDrawing(zel_Point& point);
    // Moves the entities so that the first lies at target: 0 failed, 1 it lay there already, 2 moved.
    virtual int moveTo(const zel_Point& target);
    // Here "NOT_DEFINED", 256, "CONTINUOUS" and 1.
    virtual int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType);
    // Here: whether there is an object shown and an entity.
    virtual int applyLayerSettings();
    virtual void deselectEntities();
    virtual void selectEntities();
    // "ZEL-CONSET-NR" with the number, on every entity.
    virtual void writeConnectionSetData(int number);
    // Erases the entities and empties the handle list; the last host answer.
    virtual int eraseEntities();
    // Stores the entities in pGraphicData (made on first use); with erase the entities are erased and the
    // list emptied. The host's answer; 0 without handles (the saved block stays).
    virtual int saveEntities(bool erase);
    // Re-creates the entities from pGraphicData; the list then names the new entities. The handles are
    // kept when the host re-creates nothing.
    virtual int restoreEntities();
    // Hands the stored values to the main entity; 0.
    virtual int writeProperties();
    // Reads the stored values back from the main entity: 1 done, 0 not possible.
    virtual int readProperties();
    // Lets entities that carry the saved LOID find the object under its current LOID.
    virtual int updateEntityLoid();
    // A new object for the given entities; null here.
    virtual zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles);
    virtual int forwardPairToEntities(int64_t a, int64_t b);
    virtual int forwardPointAndValuesToEntities(int64_t a, double& x, double& y, double& z);
    // Puts a handle in front (nothing when it is listed already).
    virtual void addHandle(const zel_UcString& handle);
    // Exchanges the handle lists of the two objects: 1 done, 0 not.
    virtual int swapHandles(zel_XCadObject* other);
    virtual int forwardSecondPairToEntities(int64_t a, int64_t b);
    // Whether the entities are in order as the host sees them (true for transient objects and sub-graphics).
    virtual bool checkEntities();
    virtual int moveBy(const zel_Vector& displacement);
    // Puts a handle at the end (nothing for "", "0" or a listed handle).
    virtual void appendHandle(const zel_UcString& handle);
    // Takes a handle out of the list: 1 done, 0 refused or not listed.
    virtual int removeHandle(const zel_UcString& handle);
    // The object this one shows; null here.
    virtual zel_PropertyObject* getGraphicObject();
    // Whether the drawing holds the object's entity: true for a transient
    // object and for a sub-graphic (its entity is part of another object's),
    // false without the entity interface or a handle, else the interface's
    // answer for the first handle.
    virtual bool existsInDrawing();
    virtual void forwardValueToEntities(int64_t a);
    // 0; nothing calls it.
    virtual int extensionHook(int64_t value);

    // --- options ---------------------------------------------------------------------------------------------

    // True when at least one of the bits is set.
    bool testOption(uint32_t bits) const { return (uint32_t(pXOptions) & bits) != 0; }
    // Sets or clears every one of the bits; nothing when they all are so already, or when prepareChange
    // refuses. No notice.
    void setOption(uint32_t bits, bool on);
    bool isOriginValid() const { return testOption(OriginValid); }
    void setOriginValid(bool on) { setOption(OriginValid, on); }
    bool isSubGraphic() const { return testOption(SubGraphic); }
    // Reports "P_issubgraphic" when the flag changed.
    void setSubGraphic(bool on);
    uint32_t options() const { return uint32_t(pXOptions); }

    // --- drawing, identity, copy ------------------------------------------------------------------------------

    // The drawing, or null; a failed read is reported and the link read once more.
    zel_CadDrawing* getDrawing();
    // Puts newHandle in the place of oldHandle (appends it for an empty oldHandle): 1 done or equal handles,
    // 0 for an empty new handle, an old handle not listed or a refused change.
    int replaceHandle(const zel_UcString& oldHandle, const zel_UcString& newHandle);
    // Stores the current LOID text as "SAVED_LOID".
    void saveLoid();
    // "SAVED_LOID", empty when there is none.
    zel_String savedLoid();
    // Takes over the contents of source (see the copy of entities in the unit); returns this object.
    zel_XCadObject& copyFrom(const zel_XCadObject& source);
    int forwardPairToFirstEntity(int64_t a, int64_t b);

    // --- origin -----------------------------------------------------------------------------------------------

    // Stores the point as origin and marks it valid: 1 equal already, 2 changed ("P_origin" reported), 0
    // refused.
    int setOrigin(const zel_Point& point);
    // Keeps "P_rasterpos", "P_rasterpos_x" and "P_rasterpos_y" in step with the origin through the host: 0
    // origin not valid, 2 "P_rasterpos" changed, else 1. Without the host application nothing changes (1).
    int updateRasterPosition();
    // pOrigin, read from the host first while it is not valid.
    zel_Point& getOrigin();
    // The stored origin itself, as it is: the CAD host is not asked for it.
    zel_Point& storedOrigin() { return pOrigin; }

    // --- handles ----------------------------------------------------------------------------------------------

    // Fills handle with the first entity handle as wide text, empty when there is none, and returns it.
    zel_UcString& getHandle(zel_UcString& handle) const;
    // The first handle as the host finds it from the current drawing: with "&" and the handle of the
    // reference when the object lies in another drawing that the current one shows.
    zel_UcString getQualifiedHandle();
    zel_TokenString& getHandles() { return pHandles; }
    // Empties the list ("P_handles" reported); no host call.
    void clearHandles();
    // A copy gives up the entity handles it took over from its source ("P_handles" emptied and reported); the
    // entities stay with the source. Nothing without a CAD entity interface or when the object may not change.
    virtual void detachEntities(bool flag);
    // Makes the object's entities anew in the host's drawing (createEntities): the host's answer; 0 without a
    // CAD entity interface or when the object may not change.
    virtual int recreateEntities();
    // Takes one handle out of the list (the host unlinks it); the entity stays.
    void dropHandle(const zel_UcString& handle);
    int highlightEntities();
    int setColourOfEntities(int colour);
    int forwardValueToFirstEntity(int64_t a);

    // The saved entities, or null.
    zel_BinData* graphicData() const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Reports a change of "P_handles" from old to the current text.
    void reportHandles(const zel_String& oldText);

    zel_Point pOrigin;
    zel_TokenString pHandles;
    Link<zel_BinData> pGraphicData;
    o_4b pXOptions;
    BiLink<zel_CadDrawing> pDrawing;

private:
    void joinCurrentDrawing(bool anyCheckMode);
    friend class zel_CadDrawing;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XCadObject>::Pointer();
