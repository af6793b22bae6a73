#pragma once
// ow_GlobalElements: the database-wide lists of one database: the display
// formats of property values, the unit elements, the table labels, the
// object tables, one connection-point template per connection-point type and
// the table of connection-point types of named points of object types.
//
// Each list stays sorted by its key, at most one entry per key. The first
// four have an in-memory cache (the o_ptr after each list): the objects of
// the list in its order, for searches that read no link; a cache is valid
// while its count equals its list's length and is rebuilt otherwise.
// pTypeAndNames and pConnPntTypes run side by side: the type at one
// position of pConnPntTypes belongs to the key at that position.
//
// The definition database's object is the master: a lookup that misses here
// asks it, and what it answers is copied into this database and listed.
//
// A transient object (of a database that is not connected) keeps its first
// four lists in their caches only: the binding links stored objects only.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class vc_String;
class zel_ConnectionPoint;
class zel_ObjectTable;
class zel_PropertyFormat;
class zel_String;
class zel_TableLabel;
class zel_TokenString;
class zel_UcString;
class zel_UnitElement;

class ow_GlobalElements : public zel_PropertyObject {
public:
    // Empty lists, no caches.
    ow_GlobalElements();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GlobalElements(_V_ACT* act);
    ow_GlobalElements(const ow_GlobalElements&) = delete;
    ow_GlobalElements& operator=(const ow_GlobalElements&) = delete;
    // Frees the caches; a transient object also deletes the transient
    // formats it holds.
    ~ow_GlobalElements() noexcept(false) override;

    // --- lookups (what they return belongs to the list) ----------------------------------------
    zel_PropertyFormat* format(const zel_String& name);
    zel_UnitElement* unitElement(const zel_UcString& calcUnit);
    // Letter case ignored; a label without columns gets the column "P_name".
    zel_TableLabel* tableLabel(const zel_UcString& name);
    zel_ObjectTable* objectTable(const zel_String& name);
    zel_ConnectionPoint* connectionPoint(const zel_String& typeCode);
    // The type of a key (object type, "_", point name); null when none.
    zel_String* connectionPointType(const zel_String& key);

    // --- adders: true when listed (the list owns it); false leaves it with the caller ----------
    // Refused for null, when the object may not change, for a transient
    // element in a stored object and for a listed key. An element stored in
    // another database is listed as a copy made here; the given one stays
    // where it is.
    bool addFormat(zel_PropertyFormat* format);
    bool addUnitElement(zel_UnitElement* element);
    bool addTableLabel(zel_TableLabel* label);
    // With replace a listed table of the name is deleted and replaced.
    bool addObjectTable(zel_ObjectTable* table, bool replace);
    bool addConnectionPoint(zel_ConnectionPoint* point);
    bool addTypeName(zel_String* key, zel_String* type);
    // Words: object type, point name, connection-point type.
    void addTypeNameFromTokens(const zel_TokenString& tokens);

    // --- lists and removal -----------------------------------------------------------------------
    // The unit elements of the base unit (all for an empty one); those of the
    // definition database's object when there is one.
    void unitElements(const vc_String& baseUnit, vc_Collection<zel_UnitElement>& elements);
    vc_Collection<zel_TableLabel>& tableLabels(vc_Collection<zel_TableLabel>& labels);
    int32_t connectionPoints(vc_Collection<zel_ConnectionPoint>& points);
    // The sheet names (the part before ":") of the formats whose name holds
    // the pattern (every format without one), each once; new texts, the
    // caller's. The count of the collection.
    int32_t sheetNames(const zel_String* pattern, vc_Collection<zel_String>& names);
    bool removeTableLabel(zel_TableLabel* label);
    void removeAllFormats();
    void removeAllUnitElements();
    void removeAllTableLabels();
    void removeAllObjectTables();
    void removeAllConnectionPoints();
    void removeAllTypeNames();

    // --- maintenance -----------------------------------------------------------------------------------
    // Empty entries and the lists' order: true when an entry was empty or a
    // list other than the formats' was out of order. Empty entries are
    // dropped only with repair; a list out of order is rebuilt either way
    // (the formats by resortFormats).
    bool clean(bool repair, int mode) override;
    // Sorts the formats anew; later formats of a listed name are deleted.
    void resortFormats(bool force);
    // A re-read object starts without caches.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // After a rollback: the caches drop the objects that are gone.
    void revalidateLists();
    // The formats, unit elements and connection-point templates take over
    // the definition database's contents; the type names become its own.
    void updateFromDefinition();
    void updateFormatsFromDefinition();
    void updateElementsFromDefinition();
    void updatePointsFromDefinition();
    // Copies the user labels ("USER_...") this database lacks.
    void importUserTableLabels();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyFormat> pFormats;
    o_ptr pFormatList;
    LinkVstr<zel_UnitElement> pElements;
    o_ptr pElementList;
    LinkVstr<zel_TableLabel> pLabels;
    o_ptr pLabelList;
    LinkVstr<zel_ObjectTable> pTables;
    o_ptr pTableList;
    LinkVstr<zel_ConnectionPoint> pPoints;
    // Keys of connection-point types: an object-type code, "_" and a name.
    LinkVstr<zel_String> pTypeAndNames;
    LinkVstr<zel_String> pConnPntTypes;

private:
    template <class T>
    struct ListOf;
    template <class T>
    vc_Collection<T>* cacheOf();
    template <class T>
    vc_Collection<T>* validCache();
    template <class T>
    void rebuildCache();
    template <class T>
    void dropCacheOf();
    template <class T, class Key>
    T* findListed(const Key& key, int32_t& position);
    template <class T>
    bool addElement(T* element, bool replace);
    template <class T, class Key>
    T* lookUp(const Key& key);
    // A copy in this object's database (transient for a transient object).
    template <class T>
    T* copyHere(const T& source) const;
    template <class T>
    void removeAll(int32_t databaseErrorLine, int32_t otherLine);
    template <class T>
    bool reorder();
    void freeCaches();
    bool isTransient() const;
    // The definition database's object; null when there is none or it is this one.
    ow_GlobalElements* definitionElements() const;
    void importDefinitionElements();
    void importDefinitionPoints();
    void importDefinitionTypeNames();
};

template <>
PClass* PClassObject<ow_GlobalElements>::Pointer();
