#pragma once
// ow_PropertyManager: the property manager of one database. It keeps the
// database's definitions in one list sorted by (object type, name), each
// compared byte by byte, at most one definition per key, and hands out the
// stored value object of a name, object type and text, creating the
// definition when the database has none yet: a copy of the definition
// database's definition when that one has it, else a plain definition.
//
// The definition database's manager is the source the other managers copy
// from; pDefMgr remembers it for the session (never stored).
//
// An entry whose definition is gone for good is dropped when a search meets
// it, once the manager may be changed; an entry that fails to read for a
// passing reason is reported and kept, and the search fails.

#include "PLink.h"
#include "odb_types.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

class ow_Property;
class ow_PropertyDefinition;
template <class T>
class vc_Collection;

class ow_PropertyManager : public zel_PropertyObject {
public:
    // No definition; the definition database's manager is looked up on first use.
    ow_PropertyManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_PropertyManager(_V_ACT* act);
    ow_PropertyManager(const ow_PropertyManager&) = delete;
    ow_PropertyManager& operator=(const ow_PropertyManager&) = delete;
    // Deletes the definitions, and with them their stored values.
    ~ow_PropertyManager() noexcept(false) override;

    // --- lookups -------------------------------------------------------------------------------------
    // Binary search by (type, name): found with its index, else the insert
    // position; -1 when the search met an entry it could not read.
    bool findDefinitionIndex(const char* objectType, const char* name, int32_t& index);
    // Any entry of the type; -1 when none.
    bool findObjectTypeIndex(const zel_String& objectType, int32_t& index);
    ow_PropertyDefinition* definition(const char* name, const zel_String& objectType);
    // How many definitions the list holds (nothing is read).
    std::size_t definitionCount() const noexcept { return pPropDefs.size(); }
    // The value object of (name, type, text); the definition is made when
    // this database has none. Null when none can be had.
    ow_Property* makeProperty(const char* name, const char* objectType, const zel_UcString& text);
    // The same without making a definition.
    ow_Property* makeExistingProperty(const char* name, const zel_String& objectType, const zel_UcString& text);
    // The pooled value of (name, type, text) when this manager lists the
    // definition and it gives no standard value (not a default property, or
    // none set): true, value as makeProperty gives it (null when none can be
    // had). False, with nothing done, when the definition is not listed, has
    // a standard value, or cannot be read now; makeProperty and
    // standardProperty then answer (and report).
    bool valueWithoutStandard(const char* name, const zel_String& objectType, const zel_UcString& text,
                              ow_Property*& value);
    // The standard value of a default property (option 0x004); else null.
    ow_Property* standardProperty(const char* name, const zel_String& objectType);
    bool isStandardValue(const char* name, const zel_String& objectType, const zel_UcString& text);
    // The standard values of the type's default properties, in name order.
    void standardProperties(const zel_String& objectType, vc_Collection<ow_Property>& values);
    // New texts (the caller's) with the names of the type's definitions, in name order.
    void definitionNames(const vc_String& objectType, vc_Collection<vc_String>& names);
    void collectValuesOf(const char* objectType, const vc_String& name, vc_Collection<ow_Property>& values);
    // Whether one of the type's definitions numbers its values by a counter
    // (COUNTABLE, or COUNTANDFILL too with withFill).
    bool hasCounterDefinition(const zel_String& objectType, bool withFill);
    // Appends every readable definition in list order; the number of entries.
    int32_t collectDefinitions(vc_Collection<ow_PropertyDefinition>& definitions);

    // --- changes -------------------------------------------------------------------------------------
    // Enters the definition at its place; false when its key is listed or
    // the manager may not change. A definition stored in another database
    // is entered as a copy made here; the given one is left as it is.
    bool addDefinition(ow_PropertyDefinition* definition);
    // Takes the definition's entry out of the list; it is not deleted.
    bool removeDefinition(ow_PropertyDefinition* definition);
    // Dead entries and the list's order: true when something was wrong.
    // Without repair nothing changes.
    bool clean(bool repair, int mode) override;

    // --- passes over the whole list or database ------------------------------------------------------
    // Copies in the definitions of the definition database's manager that
    // this one lacks; with update, the listed ones take over the source's
    // contents. The definitions added, in order.
    vc_Collection<ow_PropertyDefinition> updateFromDefinitionDatabase(bool update);
    // Copies the other database's definitions (but "P_" ones and unchanged
    // default properties) and their display formats that this database lacks.
    bool takeOverDefinitions(ow_PropertyManager* other);
    // Deletes every stored value of the database that no property object
    // links (mark and sweep, with progress on the standard output); false
    // when the database holds no value or a step failed.
    bool removeUnusedProperties();
    void deleteDefinitions();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Sorted by object-type code, then by property name, byte by byte in narrow form.
    LinkVstr<ow_PropertyDefinition> pPropDefs;
    // The definition database's property manager, asked when a definition is not found here.
    o_ptr pDefMgr;

private:
    // The definition of an entry; null when it is gone for good; a passing
    // failure is thrown as it came.
    ow_PropertyDefinition* definitionAt(std::size_t index) const;
    bool dropDanglingEntry(std::size_t index);
    void insertEntry(std::size_t index, ow_PropertyDefinition* definition);
    // Looks the definition database's manager up (a query there); lines are
    // those of the caller's reports.
    void lookUpDefinitionManager(int32_t databaseErrorLine, int32_t otherErrorLine);
    ow_PropertyManager* definitionManager() const { return static_cast<ow_PropertyManager*>(pDefMgr); }
    // The entries of one object type, in list order, through visit.
    template <class Visit>
    void walkObjectType(const zel_String& objectType, int32_t forwardLine, int32_t backwardLine, Visit&& visit,
                        bool* failed = nullptr);
};

template <>
PClass* PClassObject<ow_PropertyManager>::Pointer();
