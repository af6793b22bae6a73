#pragma once
// zel_ObjectWithGraphic: a property object that has graphics, with the graphic entries it shares with other
// objects, its connection points, its graphics in drawings and the layout graphics whose viewport object it
// is. The base of the plant objects and documents.
//
// The object owns its object graphics, connection points and layout graphics: destroying it destroys them.
// The graphic entries belong to the graphic-entry manager of the database; only the links go with the object.
//
// Creation and update stamps: the times are seconds since 1970 (the low 32 bits of the clock); the user
// names are the stored values "P_creationuser" and "P_updateuser". The first prepareChange of a transaction
// writes the update stamp (user and time) and sets bit 0x40 of pWOptions; later changes in the same
// transaction only move the time.
//
// pWOptions bits: 0x01 may be linked, 0x02 may carry an article, 0x04 cached calculated values out of date,
// 0x08 no graphic, 0x10 document file in the database, 0x20 check-out session list sorted, 0x40 update stamp
// written in this transaction, 0x80 changed since written to the default-object file.

#include <cstdint>
#include <string>

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class ObjectPairMap;
class ow_GraphicEntry;
class vc_String;
class vc_TokenString;
class zel_Angle;
class zel_CadDrawing;
class zel_ConnectionPoint;
class zel_GraphicEntry;
class zel_GraphicKey;
class zel_Point;
class zel_TokenString;
class zel_XLayoutGraphic;
class zel_XObjectGraphic;

class zel_ObjectWithGraphic : public zel_PropertyObject {
public:
    // No graphic, no point, pWOptions 0; creation and update stamps of now.
    zel_ObjectWithGraphic();
    // Stamps of now, then the contents of other (name, type, options, values, graphic entries).
    zel_ObjectWithGraphic(const zel_ObjectWithGraphic& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectWithGraphic(_V_ACT* act);
    zel_ObjectWithGraphic& operator=(const zel_ObjectWithGraphic&) = delete;
    // Deletes the object graphics, the connection points and the layout graphics, each last first.
    ~zel_ObjectWithGraphic() noexcept(false) override;

    // --- virtual operations of the bases --------------------------------------------------------------

    // After the base re-read the object and found it changed (1): the loaded connection points, object
    // graphics and layout graphics are refreshed too.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // Writes the update stamp at the first change of a transaction (outside nested changes).
    bool prepareChange() override;
    zel_ObjectWithGraphic* clone() const override;
    // Null after a reported database error.
    zel_ObjectWithGraphic* copyPersistent() const override;
    // The links to graphic entries, connection points, object graphics and layout graphics.
    bool clean(bool repair, int linkCheck) override;
    // The stamps of another object with graphics: both times, "P_creationuser" and "P_updateuser".
    void takeOverCreationData(const zel_PropertyObject* source) override;
    // The object graphics, then the connection points, then the layout graphics, each once.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // Sub objects: CONNECTED, CON_OUT, CON_IN (the owners of the connected points), GRAPHIC (the object
    // graphics), GRAPHICENTRYLINK (the graphic entries). Type list B filters them; list A is not read.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // Major objects: STRUCTURE (the drawings of the object graphics; none for drawings and document groups)
    // and CONNECTED.
    void collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                             const zel_TypeNumberList& listB) override;
    // CONNECTED: takes a connection point, or connects the points of equal names of another object; GRAPHIC
    // alone: takes an object graphic. 0 when nothing was done.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    // CONNECTED: gives a connection point up, or disconnects every pair of points of the two objects.
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // Object graphics or connection points; layout graphics and graphic entries do not count.
    bool hasDependents() override;
    // The present connections: for each point and each partner on another object, that object and the
    // description "own point;partner point" (the two lists stay parallel). Ends at the first failure.
    void collectConnectionPoints(vc_Collection<zel_PropertyObject>& objects,
                                 vc_Collection<vc_TokenString>& descriptions) override;
    // Connects the first own point of ownPoint with the first point of otherPoint of the other object; false
    // when the other has no graphics or either point is missing (none is made).
    bool connectPoints(zel_PropertyObject* other, const vc_String& ownPoint, const vc_String& otherPoint) override;
    // After a copy: copies of the source's points that were not copied with it (not "VCS-CPLC" nor
    // "EXTERNAL_" points), connection sets re-linked to their members, copied layout graphics taken over.
    void changeHook(ObjectPairMap& pairs) override;

    // --- built-in properties (zel_ObjectWithGraphicProperties.cpp) ------------------------------------

    // After the base's values: "P_nographic" (1 with the no-graphic mark), the stamps as texts, read-only
    // ("P_creationdatetime", "P_creationdate", "P_updatedatetime", "P_updatedate"), and
    // "P_acaddrawingname", the name of the first drawing that shows the object (empty when none).
    zel_Property* getProperty(const zel_UcString& name) override;
    // "P_nographic" sets or clears the mark and announces the change: 2, or 3 when it is so already.
    // Other names go to the base.
    int setProperty(zel_Property* value, bool recalculate) override;
    // With flag 4 the five names above come first (empty values), then the base's.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // The names of the drawings of the object graphics, in the order of the graphics; graphics without a
    // drawing are left out.
    void getDrawingNames(vc_Collection<zel_UcString>& names);

    // "P_gs" and a view type (upper-cased): 1 when a graphic of that view type shows the object, -1 when
    // it has an entry of the view type but no such graphic, 0 with the no-graphic mark or neither (tanks,
    // fittings, caps and their like ask their composite relatives). "CadDrawing." [view type ":"] property
    // and "CadGraphic." view type ":" property: the sorted ":"-list of the values of the drawings or
    // graphics that show the object (text graphics aside). "P_graphicentries" [ "." view type ":"
    // reality ":" norm ]: a list value of the matching graphic entries, which stay the object's.
    int graphicStatus(const std::string& viewType, const zel_UcString& name);

    // --- creation and update stamps -------------------------------------------------------------------

    void setCreationDateTime(int32_t time);
    void setUpdateDateTime(int32_t time);
    int32_t creationDateTime() const { return pCreationDateTime; }
    int32_t updateDateTime() const { return pUpdateDateTime; }
    // Takes the other object's update stamp as it is: no prepareChange, no notice (the database network
    // brings an entry in step with its counterpart, which it has prepared itself).
    void takeUpdateDateTime(const zel_ObjectWithGraphic& other) { pUpdateDateTime = other.pUpdateDateTime; }
    // Date and time texts of the stamps; each returns the string it was given.
    zel_String& getCreationDateTimeText(zel_String& text) const;
    zel_String& getUpdateDateTimeText(zel_String& text) const;
    zel_String& getCreationDateText(zel_String& text) const;
    zel_String& getUpdateDateText(zel_String& text) const;
    // Write the stamp's user and time (not during a transfer run) and mark the object graphics for update.
    void stampCreation(bool withPrepare);
    void stampUpdate(bool withPrepare);

    // --- option bits ---------------------------------------------------------------------------------------

    bool hasOptionBits(uint32_t mask) const { return (uint32_t(pWOptions) & mask) != 0; }
    // Nothing when the object cannot be changed.
    void setOptionBits(uint32_t mask, bool on);

    // --- graphic entries (zel_ObjectWithGraphicEntries.cpp) -----------------------------------------------
    //
    // The handles answered here are new and the caller's (zel_GraphicEntry::deleteEntry / deleteAll).

    // Appends the shared entry unless the list holds it; a default-marked entry takes the default mark from
    // the entry that applied for its key until now (that one is replaced by its unmarked twin).
    void linkGraphicEntry(ow_GraphicEntry* entry);
    // The position of the link removed; -1 when none was.
    int unlinkGraphicEntry(ow_GraphicEntry* entry);
    // Links the shared entry of this object's database equal to the handle's entry.
    void addGraphicEntry(zel_GraphicEntry* handle);
    void removeGraphicEntry(zel_GraphicEntry* handle);
    // Empties the list (no notice).
    void removeAllGraphicEntries();
    // One new handle per link, in list order.
    void getGraphicEntries(vc_Collection<zel_GraphicEntry>* handles);
    // The entry that applies for the key: an entry whose condition matches the object's value, else the last
    // wildcard entry, else the default-marked one (with repair: the one the object's graphic for the key
    // uses, the other marked ones demoted), else the last other one (with repair: the default-marked twin of
    // the graphic's entry). Null when the key has no entry.
    zel_GraphicEntry* findGraphicEntry(const zel_GraphicKey& key, bool repair);
    // As findGraphicEntry over the entries of the graphic type, without repair.
    zel_GraphicEntry* findGraphicEntryOfType(const zel_GraphicKey& key, int graphicType);
    // findGraphicEntry (with repair) for the first active graphic key that yields one.
    zel_GraphicEntry* findGraphicEntryForActiveKeys();
    // The first object graphic whose entry has the key.
    zel_XObjectGraphic* findObjectGraphic(const zel_GraphicKey& key);

    // --- connection points (zel_ObjectWithGraphicPoints.cpp) ----------------------------------------------

    // A new point of the name, in this object's database when the object is stored, copied from the
    // template point of its type code (an empty code is looked up in the connection-point type table by
    // type code and name, else by type code and "_DEFAULT"), and taken by this object.
    zel_ConnectionPoint* createConnectionPoint(const zel_String& name, const zel_String& typeCode);
    // Appends every point that can be read.
    void getConnectionPoints(vc_Collection<zel_ConnectionPoint>& points);
    // The first point of that name; null when none.
    zel_ConnectionPoint* findConnectionPoint(const zel_String& name);
    // Takes the point over from its owner (also from this object itself), fills an empty "CONNECTION_"
    // value with its name (makes it, unless the point is "VCS-CPSL") and takes over the values of the
    // point that this object lacks (not from "VCS-CPLC" points named "EXTERNAL_...").
    void addConnectionPoint(zel_ConnectionPoint* point);
    // Gives the point up and resets its "CONNECTION_" value; the values taken over stay.
    void removeConnectionPoint(zel_ConnectionPoint* point);
    // "CONSETOBJNUM"; 0 without it.
    int connectionSetObjectNumber();
    void setConnectionSetObjectNumber(unsigned number);
    // The owners of the graphics of the dependent and independent markers of the markers of every point
    // (of the point at a position), each once.
    void collectMarkerLinkedObjects(vc_Collection<zel_ObjectWithGraphic>& objects);
    void collectMarkerLinkedObjectsAt(std::size_t position, vc_Collection<zel_ObjectWithGraphic>& objects);
    // For an object with graphics: resets the "CONNECTION_" value and the values taken over of every point
    // that has neither partner nor marker.
    void resetUnconnectedPointProperties();
    // One entry per connection at the object's points, in the order of the points and their partners:
    // the partner's owner and, in step with it, a new text "<own point name>;<partner point name>" that
    // the caller owns. A partner or owner that cannot be read is reported and left out.
    void connectedObjects(vc_Collection<zel_PropertyObject>& objects, vc_Collection<vc_TokenString>& texts);
    // Connects the point of the first name of first with the point of the second name of second; a missing
    // point is made. False when a point cannot be had.
    static bool connectAtNamedPoints(zel_ObjectWithGraphic* first, const zel_String& firstName,
                                     zel_ObjectWithGraphic* second, const zel_String& secondName);

    // --- object graphics -----------------------------------------------------------------------------------

    void getObjectGraphics(vc_Collection<zel_XObjectGraphic>& graphics);
    // Takes the graphic over from the object that has it (announcing both links).
    void addObjectGraphic(zel_XObjectGraphic* graphic);
    // Gives a graphic of this object up (its markers leave their points; each cut goes to actions when
    // given). True when no object graphic is left; false, nothing changed, for another object's graphic.
    bool removeObjectGraphic(zel_XObjectGraphic* graphic, vc_Collection<vc_LinkAction>* actions);
    // Hands the graphic to target, with its graphic entry; each marker moves to target's point of its name
    // (made as a copy of its old point, with the same partners, when target has none). 0 after the move; 1
    // when nothing was done (also when target or the graphic may not change), and then the graphic stays
    // where it was.
    int moveObjectGraphic(zel_XObjectGraphic* graphic, zel_ObjectWithGraphic* target, int unused = 0);
    // Sets or clears the update-pending mark of every object graphic.
    void markObjectGraphicsForUpdate(bool pending);
    // Whether an object graphic carries the update-pending mark.
    bool hasGraphicToUpdate();
    // The number of object graphics; each brings itself up to date (zel_XObjectGraphic::update).
    virtual int updateObjectGraphics();
    // False when the graphic has reality TEXT or LAYOUT, or when the object has another graphic of a reality
    // other than TEXT and LAYOUT; true otherwise.
    virtual bool isLastMainGraphic(zel_XObjectGraphic* graphic);
    // 0 without a CAD host; otherwise the number of object graphics, each redrawn.
    int refreshObjectGraphics();
    // Whether the object may take the graphic: it takes one graphic of reality 3D, 2D or SYMBOL beside any
    // number of TEXT and LAYOUT graphics; TEXT and LAYOUT graphics themselves are refused.
    virtual bool canAddObjectGraphic(zel_XObjectGraphic* graphic);
    // The name of the drawing of the first object graphic; empty when there is none.
    virtual zel_UcString getDrawingName();
    // Has the CAD host insert the entry's block for this object at point with the scales (a SYMBOL times
    // the current drawing's scale unless the host scales symbols itself, each times the entry's default
    // scale) and the rotation, applies the new graphic's properties and the assembly rules; the new graphic,
    // or null (always without a host). The handle stays the caller's.
    virtual zel_XObjectGraphic* insertGraphic(zel_GraphicEntry* entry, const zel_Point* point, double scaleX,
                                              double scaleY, const zel_Angle* rotation);
    // Has the CAD host insert the entry of the first active graphic key at the origin, unscaled and
    // unrotated, and applies the assembly rules; the new graphic, or null.
    zel_XObjectGraphic* placeDefaultGraphic();
    // Every object graphic highlights its entities in the drawing (nothing without a CAD host).
    void highlightObjectGraphics();
    // The drawing of each object graphic that lies in one, in order (a drawing once per graphic).
    void getDrawings(vc_Collection<zel_CadDrawing>& drawings);
    // Whether another graphic of the object carries an assignment of the same object property with a mode
    // other than "1" (an assignment: graphic property, object property, mode).
    bool hasOtherGraphicAssignment(zel_XObjectGraphic* asking, const zel_TokenString& assignment);

    // --- layout graphics --------------------------------------------------------------------------------

    // The number of links; appends every layout graphic (of the layout type).
    int getLayoutGraphics(vc_Collection<zel_XLayoutGraphic>& graphics);
    int getLayoutGraphicsOfType(vc_Collection<zel_XLayoutGraphic>& graphics, int layoutType);
    // This object becomes the viewport object of the layout graphic (taken from its previous one).
    void addLayoutGraphic(zel_XLayoutGraphic* graphic);
    // True when no layout graphic is left; false, nothing changed, for another object's layout graphic.
    bool removeLayoutGraphic(zel_XLayoutGraphic* graphic);

    // --- plant attach checks and assembly rules (zel_ObjectWithGraphicAttach.cpp) -------------------------

    // Always false: whether an object hangs under a major is not decided here.
    static bool isAttachedUnder(zel_ObjectWithGraphic* major, zel_PropertyObject* object);
    // Hangs the object under this object: by STRUCTURE under a structure object, else by COMPOSITE; refused
    // (silently) under CHECK_MAJOR_PLNT_ATTACH "ON" when it hangs under this object through one object
    // between, or when the object manager refuses the link (not asked for a component under a component).
    void attachObject(zel_PropertyObject* object);
    // Changes nothing (isAttachedUnder is false).
    void detachObject(zel_PropertyObject* object, zel_CadDrawing* drawing);
    // Whether an assignment area of this object in the open drawing (not the excluded graphic) holds the
    // graphic; false without a CAD host.
    bool areaContainsGraphic(zel_XObjectGraphic* graphic, zel_XObjectGraphic* excluded);
    // Attaches (or, with detach, detaches) the owner of the graphic by the areas of this object; false
    // without a CAD host, without graphic or owner, or for this object's own graphic.
    bool assignByGraphic(zel_XObjectGraphic* graphic, bool detach);
    // Places the graphics of the assembly's members after a graphic was placed for this object and docks
    // them: 1 for an object without "ASSEMBLY_RULES", otherwise the docking's answer; 0 when nothing could be
    // done.
    int applyAssemblyRules(zel_XObjectGraphic* graphic, double scale, bool defaultGraphics);
    bool hasNoGraphic() const { return hasOptionBits(0x08); }
    void setNoGraphic(bool on) { setOptionBits(0x08, on); }

    // --- graphic notices --------------------------------------------------------------------------------

    // The object's graphics are due for an update: the mark of every object graphic is set and, with
    // cascade, the same goes for the objects whose graphics show this object's values (its composite
    // relatives are not reached here).
    void noteGraphicsChanged(bool cascade);
    // Hands every entity handle of every object graphic, with its graphic, to the CAD entity interface
    // (linkEntity), so that the host ties its entities to the graphics again; nothing without an interface.
    void sendGraphicHandles();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The stamps of now; clears pWOptions and the counters the object may carry.
    void initCreationData();
    // Copies name, type, options, property values, graphic entries and the no-graphic mark of source (a
    // copy's start); nothing for itself or when this object may not change.
    void copyContents(const zel_ObjectWithGraphic& source);
    // A source whose graphic entries came from a graphic-entry definition
    // file that is newer now reads the file again before it is copied; the
    // copy takes the file's new record in "P_egdinfo".
    void refreshDefinitionFileEntries(zel_ObjectWithGraphic& source);
    // One group read of a link vector of this object before it is walked link by link.
    void readLinkVector(const PLinkVstr& links);

    // The object graphics last, next to the two-way links of the derived
    // world objects that queries step through with them. The stored order is
    // the registration's, not this.
    LinkVstr<ow_GraphicEntry> pGraphicEntry;
    o_4b pCreationDateTime;
    o_4b pUpdateDateTime;
    o_4b pWOptions;
    BiLinkVstr<zel_ConnectionPoint> pConnectionPoints;
    BiLinkVstr<zel_XLayoutGraphic> pLayoutGraphics;
    BiLinkVstr<zel_XObjectGraphic> pObjGraphics;

private:
    friend class zel_ConnectionPoint;  // the point's clean-up puts itself back into its owner's list

    // Gives a graphic added without entry the entry for the first active graphic key that yields one.
    void chooseEntryForGraphic(zel_XObjectGraphic* graphic);
    // The graphic of this object as a member of an assembly whose graphic was placed (null when none).
    zel_XObjectGraphic* placeMemberGraphic(zel_XObjectGraphic* assemblyGraphic, double scale, bool defaultGraphic);

    zel_Property* graphicValues(const std::wstring& name, bool fromGraphics);
    zel_Property* graphicEntryList(const std::wstring& name);
    // The stamp of one user property and time field.
    void writeStamp(const char* userProperty, o_4b& time);
    // The owners of the partner points of the connection points, by joint direction (0: every joint).
    void collectConnectedObjects(vc_Collection<zel_PropertyObject>& result, int direction,
                                 const zel_TypeNumberList& listB);
    void collectDrawings(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB);

    static const int s_pairObjGraphics;
    static const int s_pairConnectionPoints;
    static const int s_pairLayoutGraphics;
};

template <>
PClass* PClassObject<zel_ObjectWithGraphic>::Pointer();
