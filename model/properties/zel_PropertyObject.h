#pragma once
// zel_PropertyObject: a named object with an object-type code and a sorted
// list of stored property values; the base of most stored classes.
//
// The name is kept twice, narrow (pName) and wide (pUcName), and set
// together. The type number (pTypeNr) is the number of the type code in the
// database's type manager: 0 until it is first asked for. pOptions holds the
// object model's kind, state and switches as bits. pAccessStruct is the
// object's per-database access record, looked up on first use and never
// stored.
//
// Sub and major objects. Every class answers the objects directly below it
// (collectSubObjects) and directly above it (collectMajorObjects) for a mask
// of link kinds, filtered by two lists of type numbers; the deep walks here
// follow those answers to any depth, each object once. An empty type list
// restricts nothing; what each list restricts is up to the class that
// answers the direct links. Both lists are handed on unchanged from level to
// level. Walks append to the caller's collection and never clear it.

#include "PLink.h"

#include "odb_types.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ow_accessData;
class ow_CheckPrjManager;
class ow_GlobalElements;
class ow_GraphicEntryManager;
class ow_Property;
class ow_PropertyDefinition;
class ow_PropertyManager;
class ow_TypeManager;
class vc_LinkAction;
class vc_String;
class vc_TokenString;
class zel_Property;
class zel_PropertySheet;
class zel_TokenString;
class zel_UcTokenString;
template <class T>
class vc_Collection;
template <class T>
class vc_SSPCollection;
template <class T>
class vc_ValueCollection;

// The link kinds of the walks, bits of one mask (ow_LinkKind::STRUCTURE ...).
// Walks take any combination; addSubObject and removeSubObject take one kind.
struct ow_LinkKind {
    enum : int {
        PROJECT = 0x1,
        DOCUMENT = 0x2,
        COMPOSITE = 0x4,
        STRUCTURE = 0x8,
        GRAPHIC = 0x10,  // object graphics; no keyword
        CONNECTED = 0x20,
        CON_OUT = 0x40,  // connected objects by flow direction; no keyword
        CON_IN = 0x80,   // no keyword
        ARTICLELINK = 0x100,
        GRAPHICENTRYLINK = 0x200,
    };
};

// A list of type numbers that restricts a walk; empty restricts nothing.
using zel_TypeNumberList = vc_ValueCollection<o_2b>;

class zel_PropertyObject : public zel_PersistentObject {
public:
    // No name, no type code, type number 0, LOID words 0, no option bit, no
    // access record yet.
    zel_PropertyObject();
    // The same, named: pUcName the name, pName its UTF-8 form (no notice).
    explicit zel_PropertyObject(const zel_UcString& name);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_PropertyObject(_V_ACT* act);
    zel_PropertyObject(const zel_PropertyObject&) = delete;
    zel_PropertyObject& operator=(const zel_PropertyObject&) = delete;

    // Takes over the source's name, type, options and property values, as a
    // copy begins; nothing when the source is this object or this object may
    // not change now. Returns this object.
    zel_PropertyObject& copyContents(const zel_PropertyObject& source);
    // Gives the object an automatic-merge identity when it has none: a new
    // GUID text as the read-only text value "P_automerge", with a display
    // format "P_automerge_<type>" on sheet "PGR_VOSKARE" in the definition
    // database when the value has no format. The copy of contents and the
    // copier's "enableAutoMerge" use it; errors reach the caller.
    void ensureAutoMergeMark();

    // --- virtual operations, in slot order after those of the persistent base -----------------

    // Makes the object changeable: locks it for update first where its
    // database is shared in multi-user mode 1. An access-controlled object
    // whose access list refuses the current user never becomes changeable.
    bool prepareChange() override;
    // Leaves the current container, tells the update manager, forgets the
    // access record.
    ~zel_PropertyObject() noexcept(false) override;

    // Objects with graphics take over creation and update stamps; nothing here.
    virtual void takeOverCreationData(const zel_PropertyObject* source);
    // Objects with graphics list their connection points; nothing here.
    virtual void collectConnectionPoints(vc_Collection<zel_PropertyObject>& objects,
                                         vc_Collection<vc_TokenString>& descriptions);
    // Objects with graphics connect two points by name; false here.
    virtual bool connectPoints(zel_PropertyObject* other, const vc_String& ownPoint, const vc_String& otherPoint);
    // The graphics that go with the object when it is deleted; nothing here.
    virtual void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions);
    // Bit 0x2000 set, or access denied.
    virtual bool isReadOnly();
    // With bit 0x100000 set: whether the current user is refused by "P_access".
    virtual bool isAccessDenied();
    // isAccessDenied for the change paths: false while the check itself runs.
    bool refusesCurrentUser();
    virtual bool is3dLocked() const;
    // Sets or clears bit 0x200000 and reports "LOCK3D" to the update manager.
    virtual void set3dLocked(bool locked);
    // Sets both names, reports "P_name", resets the tree text.
    virtual void setName(const zel_UcString& name);
    virtual const zel_UcString& name() const;
    // The check-out manager of the object's project; null without project.
    virtual ow_CheckPrjManager* checkPrjManager();
    // The object's project; null here, plant objects give theirs.
    virtual zel_PropertyObject* project();

    // The walks. depth 1: the direct objects only; d > 1: d levels; 0 or
    // less: without limit.
    // Deep walk into a set (pointer-sorted); only new objects are walked on.
    virtual void collectSubObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                     const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth);
    // Deep walk into a list in depth-first pre-order, each object once: an
    // object the list already holds is neither appended nor walked again.
    virtual void collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                       const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth);
    // The direct sub and major objects; nothing here.
    virtual void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                   const zel_TypeNumberList& listA, const zel_TypeNumberList& listB);
    virtual void collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                     const zel_TypeNumberList& listA, const zel_TypeNumberList& listB);
    // Put an object under this one, or take it away, by one link kind. Here
    // only the object is recalculated: 0 for null, else 1.
    virtual int addSubObject(zel_PropertyObject* object, int linkKind);
    virtual int removeSubObject(zel_PropertyObject* object, int linkKind);
    // Objects with graphics: whether graphics or connection points hang on it.
    virtual bool hasDependents();
    // Plant objects recalculate their calculated properties; nothing here.
    virtual void recalculate(vc_SSPCollection<zel_PropertyObject>& done, bool flag, bool commit, bool majorObjects);
    // A new copy of the type code; the caller owns it.
    virtual zel_String* typeCopy() const;

    // Property values. Every zel_Property handed out is new and the caller's;
    // it goes back through deleteProperty (deletePropertyList for a list).
    virtual void deleteProperty(zel_Property*& value);
    virtual void deletePropertyList(vc_Collection<zel_Property>& values);
    // The answers of setProperty, a plain int: the object has no such
    // property (and no standard value for it), the object could not be made
    // changeable, the value was stored, or it was not stored (hidden,
    // refused by the hyperlink configuration, or unchanged). A linked
    // property answers what the write-through to its object answered.
    enum SetPropertyResult : int {
        SET_NO_SUCH_PROPERTY = 0,
        SET_NOT_CHANGEABLE = 1,
        SET_STORED = 2,
        SET_NOT_STORED = 3,
    };
    // Stores a value; one of the SetPropertyResult codes.
    virtual int setProperty(zel_Property* value, bool recalculate);
    // The value of a name: "P_name", "P_type", the stored value, the
    // definition's standard value, then the built-in "P_" properties.
    virtual zel_Property* getProperty(const zel_UcString& name);
    // Whether getProperty answers the name from the stored values
    // and the definition's standard value alone, as the object is now: no
    // built-in or other source can answer it. setPropertyText then finds
    // "no value yet" without asking getProperty. Never here.
    virtual bool answersFromValuesAlone(const wchar_t* name);
    // Whether getProperty answers "P_viewstring" with its stored "$empty$"
    // unchanged, or answers nothing (a hidden value): marking the view string
    // as not built changes nothing then. Never here.
    virtual bool viewStringUnbuilt();
    // Whether getProperty answers the name with a value of exactly this
    // text, known without reading anything from the database; false when that
    // is not sure (the caller asks getProperty). Never here.
    virtual bool answersStoredText(const char* name, const zel_UcString& text);
    // getProperty's first answers: the stored value of the name (narrow
    // form), else the definition's standard value; a hidden one answers
    // nothing. answered is false when neither is there (getProperty goes on
    // to the built-ins); a caller that knows no built-in answers the name may
    // take that as the whole answer.
    // readFailed (when given) is set when a read failed (and was reported).
    zel_Property* storedOrStandardValue(const std::string& narrow, bool& answered, bool* readFailed = nullptr);
    // The stored value of the name as findPropertyIndex finds it, when the
    // search reads nothing from the database: every value it looks at and
    // that value's definition are in memory, and none is gone. Null
    // otherwise and when there is none: the ordinary search then reads,
    // reports and tidies the list up as it does.
    ow_Property* storedValueInMemory(const char* name) const;
    // The same; none is set when the search, reading nothing, found that
    // the object holds no value of the name.
    ow_Property* storedValueInMemory(const char* name, bool& none) const;
    // Every stored value in list order (sorted by name) with its definition
    // and the definition's name, as far as they are in memory (nothing is
    // read, two look-ups in all): an entry of a value or definition not in
    // memory holds nulls. True when every entry is known.
    struct ValueInMemory {
        const char* name;
        ow_Property* value;
        const ow_PropertyDefinition* definition;
    };
    bool storedValuesInMemory(std::vector<ValueInMemory>& values) const;
    // Reads the stored values of the objects' lists that are not in memory,
    // and then their definitions, in one request each (each list looked at
    // once): a pass that searches the lists of many objects (a table's
    // rows) then answers from memory instead of reading the values its
    // searches meet one by one. A value that cannot be read is left for the
    // ordinary read to report.
    static void readStoredValuesOf(const vc_Collection<zel_PropertyObject>& objects);
    // The links of the object's list of stored values as bytes (empty for an
    // empty list), valid while the object is not changed: objects of equal
    // lists hold the same values (many objects hold one list of pooled
    // values).
    std::string_view storedValuesBytes() const
    {
        return pProperties.size() != 0 ? std::string_view(reinterpret_cast<const char*>(pProperties.loids()),
                                                          pProperties.size() * sizeof(odb::Loid))
                                       : std::string_view();
    }
    // The list's block when it is one shared by the objects of equal lists,
    // else null (see PVstr::shared_block).
    const void* storedValuesBlock() const noexcept { return pProperties.shared_block(); }
    // The stored value or the standard value; else getProperty.
    virtual zel_Property* getStoredProperty(const zel_String& name);
    // Appends values: 0x8 stored and standard values, 0x4 the built-ins.
    virtual void getProperties(vc_Collection<zel_Property>& values, int flags);
    // Appends a value for every stored value of the object, in list order
    // (standard values and built-ins are not stored values).
    virtual void getStoredProperties(vc_Collection<zel_Property>& values);
    // Sets a property by name, adding a stored value when the object has
    // none of that name; 1 when one was added.
    virtual int setPropertyText(const vc_String& name, const vc_String& text, bool makeDefinitionReadOnly);
    virtual int setPropertyFrom(zel_Property* value);
    // Changes the type code and links the stored values to the definitions
    // of the new type: values equal to the new type's standard values are
    // dropped, standard values of the old type that the new one does not
    // share become stored values. True when the code is the new one after
    // the call; false when the object may not change.
    virtual bool setType(const char* type);
    // Brings the property back to its standard value (removes the entry).
    virtual void resetProperty(zel_Property* value);
    // Sets or clears the sweep's mark of every stored value the object links.
    virtual void markPropertiesDeleted(bool mark);
    // The object state of bits 0xf00: 0x100 gives 3, 0x200 gives 0, 0x300
    // gives 1, anything else 2.
    virtual int objectState() const;
    // Re-reads the object (multi-user work) and then the stored values it
    // holds in memory, each once per pass: 0 reading failed (the object is
    // announced as deleted), 1 re-read, 2 nothing to do.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // Re-reads the object before it is shown: false when it turned out to
    // be deleted meanwhile (gone from the database, or marked deleted), which
    // is told to the user ("INFO_OBJ_DELETED"), to the current project (its
    // type masters are re-read) and to the observers (a STRUCTURE link of
    // the object removed); true otherwise, also after a reported failure.
    bool refreshAndCheckPresent();
    // Missing entries, unsorted or repeated names and a deleted mark that a
    // project's object should not carry: true when found; with repair they
    // are mended (an entry that fails to read for a passing reason stays).
    bool clean(bool repair, int mode) override;
    // Sets the bits of the state (any state but 0, 1 and 3 clears them);
    // returns the state given.
    virtual int setObjectState(int state);
    // The revision bits and values of a revision-tracked object: with
    // newRevision a new "REVISION" (word 1 of texts, else the successor),
    // "P_revisioncomment" (word 0 of texts appended) and "VERSION_ID" 1;
    // without, "VERSION_ID" raised when both revision bits were set. True
    // when it counted a change or made a revision.
    virtual bool revisions(bool newRevision, bool force, const zel_UcTokenString& texts);
    // Replaces the stored values by those of the source; across databases
    // the values (and missing definitions and counter formats) are made in
    // this object's database.
    virtual void copyPropertiesFrom(zel_PropertyObject& source);
    // The object's text in trees: its formatted "P_name" (else its name), or
    // the columns of the tree label "TREE<type code>" when the database has
    // one: the first column, then "     [ " the others joined by " - " " ]".
    virtual zel_UcString treeText();
    // Inserts the sheets of the object's visible properties that the user
    // may see, ordered by their language texts; the caller owns them.
    void collectPropertySheets(vc_Collection<zel_PropertySheet>& sheets);
    // A new transient copy (copyContents); the caller owns it.
    virtual zel_PropertyObject* clone();
    // A new stored copy in the session's default database; null (reported)
    // after a database error. One virtual for every way of asking, const or
    // not and through any base, so that each class copies as itself.
    zel_PropertyObject* copyPersistent() const override;
    // Appends a value for each stored value whose name contains
    // "CONNECTION_".
    virtual void getConnectionProperties(vc_Collection<zel_Property>& values);
    // Takes over the other object's writable values; NOOVERWRITE, COUNTABLE
    // and COUNTANDFILL values only on request, never "P_viewstring".
    virtual bool takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                                bool takeCountAndFill);

    // --- identity -----------------------------------------------------------------------------------

    const zel_String& type() const { return pType; }
    // Asks the type manager once and stores the number; 0 for an empty code
    // or when the number cannot be stored.
    o_2b typeNumber();
    o_2b storedTypeNumber() const { return pTypeNr; }
    // Marks the object dirty and forgets the number.
    void resetTypeNumber();
    // Kind 0 to 9 from the low six option bits.
    int kindCode() const;
    void setKindCode(int kind);
    o_4b loid1() const { return pLoid1; }
    o_4b loid2() const { return pLoid2; }
    // The two words as one id (pLoid1 low, pLoid2 high).
    uint64_t loidWords() const { return (uint64_t(uint32_t(pLoid2)) << 32) | uint32_t(pLoid1); }
    // The object's own database id; 0 without one.
    uint64_t databaseLoid();
    // Equal words, pLoid2 not 0.
    bool sameLoid(const zel_PropertyObject& other) const;
    bool hasLoid(o_4b word1, o_4b word2) const;
    void setLoids(o_4b word1, o_4b word2);
    // The words become the other object's own database id.
    void setLoidFromObject(zel_PersistentObject* other);
    // "<low 16 bits of pLoid1>.<high 16 bits of pLoid1>.<pLoid2>".
    vc_String loidText() const;
    // Words that designate no object or another one are saved as
    // "SAVE_LOID1"/"SAVE_LOID2" and replaced by the object's own id.
    void repairLoid();
    // Brings back the saved words; false (nothing changed) without both.
    bool restoreSavedLoid(uint64_t& oldWords, uint64_t& newWords);
    // Sets an empty wide name from the narrow one; false when the object
    // may not change.
    bool ensureWideName();

    // --- option bits ------------------------------------------------------------------------------

    bool hasOption(int mask) const { return (pOptions & mask) != 0; }
    // Nothing when the bits already have the wanted value or the object
    // cannot be changed.
    void setOption(int mask, bool on);
    void setDeleted(bool on) { setOption(0x10000, on); }
    bool isDeleted() const { return hasOption(0x10000); }
    void setBeingPooled(bool on) { setOption(0x400000, on); }
    bool isBeingPooled() const { return hasOption(0x400000); }
    // Sets both revision flags when one is set.
    void raiseRevisionFlags();
    bool hasBothRevisionFlags() const { return (pOptions & 0xc000) == 0xc000; }
    void setCheckOutMark(bool on);
    bool hasCheckOutMark() const { return hasOption(0x1000); }
    void setWriteProtected(bool on);
    // Also resets the tree text.
    void setActiveCheckOut(bool on);
    bool isActiveCheckOut() const { return hasOption(0x20000); }
    // Whether the current user may run an editing command that needs one of
    // the rights of the mask (0: none needed).
    bool mayEdit(int rights);

    // --- the managers of the object's database ------------------------------------------------

    // The access record of the object's database, looked up once; null when none.
    ow_accessData* accessData();
    // The database name of the access record; empty without one.
    vc_String databaseName();
    ow_PropertyManager* propertyManager();
    ow_TypeManager* typeManager();
    ow_GlobalElements* globalElements();
    ow_GraphicEntryManager* graphicEntryManager();

    // --- property values by name ------------------------------------------------------------------

    // The value text of getProperty, empty when there is none.
    vc_String getPropertyValue(const wchar_t* name);
    // Sets the value when it differs and stores it; false when the object
    // has no such property.
    bool setPropertyValue(const vc_String& name, const wchar_t* text);
    // Binary search of the stored values for a narrow name: found, and the
    // position, or the position to insert at. Entries whose value cannot be
    // read are removed on the way.
    bool findPropertyIndex(const char* name, long& position);
    // Every property of the object (getProperties with all flags) whose name
    // matches the pattern (case-sensitive wildcards), asked again by name and
    // appended to result.
    static void propertiesMatching(zel_PropertyObject* object, const zel_String& pattern,
                                   vc_Collection<zel_Property>& result);
    // A new value for a stored entry of the name, else getProperty.
    zel_Property* propertyByName(const zel_String& name);
    // A new value for a stored entry of the name alone; null when the object
    // stores none (a standard value or a built-in of the name is no stored
    // value).
    zel_Property* storedPropertyByName(const zel_String& name);
    // Drops the entry of the value's property without telling the update
    // manager (the definition is deleting the value).
    void removeStoredValue(ow_Property* value);
    // The stored values in list order, then the standard values of the type
    // that the object does not store, in name order.
    void storedAndStandardValues(vc_Collection<ow_Property>& values);
    // Of those, the values whose access type is CALCONDEMAND.
    void collectCalcOnDemandValues(vc_Collection<ow_Property>& values);
    // Drops the entry of the name, telling the update manager the change to
    // the standard value.
    void removePropertyValue(const char* name);
    // Every stored value with a counter format becomes an empty value (not
    // during check, transfer or clipboard runs).
    void resetCounters();
    // After the object was put under an object of majorType (or joined a
    // project: "Project"): its COUNTABLE values (and COUNTANDFILL values
    // unless skipFill) whose counting scope names that type get their next
    // numbers from the calculation manager, in place; then the object is
    // recalculated. Nothing while counters are frozen, during a data check,
    // for an object that does not count, or one that may not change.
    void assignCounters(const vc_String& majorType, bool skipFill);
    // Whether the values of the list are this object's (the names it lacks
    // aside).
    bool matchesValues(const vc_Collection<ow_Property>& values);
    // True when the object has no property of the filter's name, else the
    // filter test of its value.
    static bool matchesFilterProperty(zel_PropertyObject* object, zel_Property& filter);

    // --- walks by words ---------------------------------------------------------------------------

    // Deep walk over major objects into a list / a set.
    void collectMajorObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                 const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth);
    void collectMajorObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth);
    // One deep walk chosen by words: direction "MAJOR" walks major objects,
    // any other word sub objects; each link-kind keyword found in kinds sets
    // its bit (case-sensitive).
    void collectObjectsByKeywords(vc_Collection<zel_PropertyObject>& result, const char* direction, const char* kinds,
                                  const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth);
    // The walk an object spec asks for ("label;SUB|MAJOR;kinds;;
    // codes A;codes B"), sorted by identity without repeats and appended to
    // result. Nothing without a type manager.
    void collectObjectsBySpec(vc_Collection<zel_PropertyObject>& result, const zel_TokenString& spec, int depth);
    // The direct sub / major objects for type codes (each list read with its
    // own separator). Nothing without a type manager.
    void collectSubObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                 const zel_TokenString& codesA, const zel_TokenString& codesB);
    void collectMajorObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                   const zel_TokenString& codesA, const zel_TokenString& codesB);
    // The mask of the link-kind keywords found in the word.
    static int linkKindsOf(const char* kinds);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Runs the construction-time set-up (announcement, cleared attributes,
    // creation notice).
    void initialize();
    // Reads the objects of the links that are not yet in memory with one
    // database request, under the session's default lock. Classes that
    // answer direct links call it before they walk a link list.
    static void readLinkedObjects(const PLinkVstr& links);
    // Whether collectSubObjectsDeep with these arguments, on this thread now, walks level by level (an unlimited
    // walk over structure and composite links in any order): that walk reads what a level misses with one
    // request for the level.
    static bool walksByLevels(int linkKinds, const zel_TypeNumberList& listB, int depth);
    // setPropertyText(name, text, false) for a name that this object's
    // getProperty answers from the stored values and the definition's
    // standard value alone (no built-in, article, space object or
    // calculation answers it: the caller vouches for that). When the object
    // has no value of that name and the definition is listed without a
    // standard value, the pooled value is stored at once, without the round
    // through getProperty and its conversions; otherwise the ordinary way
    // runs (this class's, not an override of setPropertyText).
    int setPlainPropertyText(const char* name, const zel_UcString& text);
    // setPlainPropertyText of each name and text in order, for a new object
    // without stored values. While a batch of new objects is made
    // (zel_CreationBatch.h), an object gets what the first object of its type
    // in the same database got the short way: the same pooled values at the
    // same places, with the same notices, without the searches that found them.
    // A token (not null) stands for the names and texts within the batch:
    // the caller gives the same token only with the same names and texts.
    void setNewObjectTexts(const char* const* names, const zel_UcString* const* texts, std::size_t count,
                           const void* token = nullptr);
    // This class's setPropertyText(name, text, false) (not an override) with
    // the forms it converts name and text to given: narrowName is
    // name.asChar(), units zel_UcString(text.asWChar()).
    int setPropertyTextGiven(const vc_String& name, const char* narrowName, const vc_String& text,
                             const zel_UcString& units);
    // setPropertyText after its prepareChange answered true, the ordinary
    // way (getProperty asked first).
    int setPreparedPropertyText(const vc_String& name, const vc_String& text, bool makeDefinitionReadOnly);
    // After a value was stored: an editable value (EDITABLE, QUICKEDIT,
    // PROPAGATE, EDITABLEONETIME) whose formula is "COUNTRESET:" and a name
    // empties the stored value of that name in its place (an explicit empty
    // value from manager), when this object counts in the current project and
    // no check run is on. A name without a stored value is left alone. The
    // caller has the object prepared for the change.
    void resetCounterNamedByFormula(zel_Property* value, int accessType, ow_PropertyManager* manager);
    // An empty counter value of this object read from a stored value object
    // (standard false) or a default of the type (standard true) takes its
    // number from the calculation manager: a COUNTABLE value its counter's
    // next number, a COUNTANDFILL value the first free one. Nothing while the
    // clipboard is at work or without a calculation manager.
    void fillEmptyCounter(const std::string& name, zel_Property* value, bool standard);

    // The small scalars first: they fill the base's tail (16 bytes less per
    // object in memory). The type code next, on or beside the object's first
    // line, which the look-up of the object reads: a query that judges an
    // object by its type takes one line less. The stored order is the
    // registration's, not this.
    o_2b pTypeNr;
    o_4b pLoid1;
    o_4b pLoid2;
    o_4b pOptions;
    zel_String pType;
    zel_String pName;
    zel_UcString pUcName;
    // Sorted by property name, byte by byte in narrow form.
    LinkVstr<ow_Property> pProperties;
    o_ptr pAccessStruct;

private:
    // A new value for the stored entry at position (found by
    // findPropertyIndex); null when the entry holds none or cannot be read.
    zel_Property* storedPropertyAt(long position);
    // The type numbers of the codes, in order; false without a type manager.
    bool typeNumbersOf(const zel_TokenString& codes, zel_TypeNumberList& numbers);
    // A linked property (LINKSUBPROP, LINKMAJPROP) is written through to the
    // property its formula designates on another object; the result of that
    // write, else result (3 on the standard-value path once evaluated).
    int writeThrough(zel_Property* value, const zel_UcString& text, int result, bool standardPath);
    // setPlainPropertyText after its prepareChange answered true; the
    // ordinary way takes wideName and wideText when given (else the name and
    // text converted).
    // When the pooled value was stored the short way, insertedAt and inserted
    // (when given) tell its place and the value.
    int setPreparedPlainText(const char* name, const zel_UcString& text, const vc_String* wideName,
                             const vc_String* wideText, long* insertedAt = nullptr, ow_Property** inserted = nullptr);
    // Inserts a stored value at its place in the name order; false for a
    // value the binding cannot link (a transient one).
    bool insertStoredValue(long position, ow_Property* value);
    // findPropertyIndex for a value to be added: true with the place to
    // insert at when no value of the name is stored and the search did not
    // fail.
    bool placeOfNewValue(const char* name, long& position);
};

// A value that getProperty handed out, owned for a scope: it goes back
// through its object's deleteProperty when the holder ends, on every way out
// (early returns and exceptions too), or at reset. Move-only; a moved-from
// holder is empty. A value given without an object is deleted plainly.
class zel_OwnedProperty {
public:
    zel_OwnedProperty() noexcept = default;
    zel_OwnedProperty(zel_PropertyObject* owner, zel_Property* value) noexcept : m_owner(owner), m_value(value) {}
    // The owner's getProperty of the name; empty without owner.
    zel_OwnedProperty(zel_PropertyObject* owner, const zel_UcString& name);
    zel_OwnedProperty(zel_OwnedProperty&& other) noexcept : m_owner(other.m_owner), m_value(other.release()) {}
    zel_OwnedProperty& operator=(zel_OwnedProperty&& other);
    zel_OwnedProperty(const zel_OwnedProperty&) = delete;
    zel_OwnedProperty& operator=(const zel_OwnedProperty&) = delete;
    ~zel_OwnedProperty() { reset(); }

    zel_Property* get() const noexcept { return m_value; }
    zel_Property* operator->() const noexcept { return m_value; }
    zel_Property& operator*() const noexcept { return *m_value; }
    explicit operator bool() const noexcept { return m_value != nullptr; }
    zel_PropertyObject* owner() const noexcept { return m_owner; }

    // Hands the value back now; empty afterwards.
    void reset();
    // Hands the value back and holds the owner's next one.
    void reset(zel_Property* value);
    // Gives the value up to the caller, who releases it; empty afterwards.
    zel_Property* release() noexcept
    {
        zel_Property* value = m_value;
        m_value = nullptr;
        return value;
    }

private:
    zel_PropertyObject* m_owner = nullptr;
    zel_Property* m_value = nullptr;
};

// The object that the object's id words designate in the session; null
// when none (any failure counts as none).
zel_PropertyObject* objectFromLoidWords(const zel_PropertyObject* object);

// The partner a copy takes while the kernel state's logical-id copy bit is
// set: the object of the copy's database (the default database for a
// transient copy) that carries the source's logical id. That is the object
// the source's id words name when it lies there (a check-in: the server
// object a work copy came from), else the object there whose own id words
// equal the source's (a check-out: the work copy an earlier session made of
// the server object). Null when that database holds neither: an object of
// another database is never taken, so no copy links across databases.
zel_PropertyObject* loidCopyPartner(const zel_PropertyObject* source, const zel_PersistentObject* copy);

// Whether a type-number list lets the object through: an empty list lets
// every object through.
bool zel_admitsType(const zel_TypeNumberList& types, zel_PropertyObject* object);

template <>
PClass* PClassObject<zel_PropertyObject>::Pointer();

// The value text of an object's property by name, through its own operations
// (getPropertyValue); empty without object or property.
vc_String getPropertyValueOf(zel_PropertyObject* object, const vc_String& name);
// The same value text, and whether the object has the property at all: false,
// the text left as it was, without object or property.
bool propertyText(zel_PropertyObject* object, const wchar_t* name, std::wstring& text);
// Whether the object's type code is code; false without object.
bool typeIs(const zel_PropertyObject* object, const char* code);
