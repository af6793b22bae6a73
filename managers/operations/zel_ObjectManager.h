#pragma once
// zel_ObjectManager: the object manager of a definition database: the
// definition objects (one template per object-type code), the default objects
// users create new objects from, grouped in libraries and counted as they are
// used, the hidden types, the link, graphic link, connection and place
// command definitions from which the link and connection rules are built,
// and the add rules that say which types the popup offers to add below an
// object.
//
// The session's manager is the one registered in the global context. Every
// operation that changes the manager first asks prepareChange and does
// nothing when that fails. Lists are read element by element: an element that
// cannot be read is reported and counts as absent.

#include "PLink.h"
#include "odb_types.h"
#include "vc_String.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <cstdint>
#include <string>
#include <vector>

class zel_CadDrawing;
class zel_GraphicKey;
class zel_WorldObject;
class zel_XConnectionMarker;
template <class T>
class vc_Collection;

class zel_ObjectManager : public zel_PropertyObject {
public:
    // No template object, no rule, no type hidden, nothing selected; made in
    // the current default database.
    zel_ObjectManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectManager(_V_ACT* act);
    zel_ObjectManager(const zel_ObjectManager&) = delete;
    zel_ObjectManager& operator=(const zel_ObjectManager&) = delete;
    // Deletes the link and graphic link definitions (last first); the other
    // lists and the objects they name stay.
    ~zel_ObjectManager() noexcept(false) override;

    // Bisection over default objects kept in ascending order of use count
    // (zel_WorldObject::defaultObjectCount, plus offsets[i] for element i when
    // offsets are given): 1 with the position of an element of that count, or
    // 0 with the position where the count keeps the order. An element that is
    // no world object counts 0.
    static int findUseCountPosition(const vc_Collection<zel_PropertyObject>& objects, int32_t count, int32_t& position,
                                    const int32_t* offsets);

    // --- default objects ----------------------------------------------------------------------------------
    int defaultObjectCount() const;
    // Null when the index is out of range or the entry cannot be read.
    zel_WorldObject* defaultObjectAt(int index);
    zel_WorldObject* defaultObjectOfType(const char* type);
    void defaultObjectsOfType(const char* type, int unused, vc_Collection<zel_WorldObject>& result);
    vc_Collection<zel_WorldObject> defaultObjectList();
    // Appends every registered default object; an entry that cannot be read
    // is reported and skipped.
    void defaultObjects(vc_Collection<zel_WorldObject>& result);
    // Fills the collection with the library list: the default objects, from
    // which new objects are made by name (createObject).
    void libraryObjects(vc_Collection<zel_WorldObject>& result);
    // The object, also when listed already; null (reported) for an object of
    // another database or when the manager may not change.
    zel_WorldObject* addDefaultObject(zel_WorldObject* object);
    // Takes the first entry of the object out of the list; the object stays.
    zel_WorldObject* removeDefaultObject(zel_WorldObject* object);
    // Deletes every default object, last first, and empties the list.
    void clearDefaultObjects();
    zel_WorldObject* findDefaultObject(const char* type, const zel_UcString& name, const zel_UcString& library);
    // By name, else by short name ignoring case.
    zel_WorldObject* findDefaultObjectByName(const zel_UcString& name);
    // The default object a user names: by name or short name in one pass,
    // else the definition object of the type code the text is.
    zel_PropertyObject* findObjectByName(const zel_UcString& name);

    // --- definition objects --------------------------------------------------------------------------------
    zel_WorldObject* definitionObject(const char* type);
    int definitionObjects(vc_Collection<zel_WorldObject>& result);
    // A second definition object of a listed type is refused ("W2003").
    void addDefinitionObject(zel_WorldObject* object);
    void removeDefinitionObject(zel_WorldObject* object);
    // Deletes the definition objects and the place commands.
    void clearDefinitions();

    // --- hidden types ----------------------------------------------------------------------------------------
    bool isHiddenType(const char* type) const;
    void addHiddenType(const char* type);
    void clearHiddenTypes();

    // --- definition lists (token strings, separator ";") ----------------------------------------------------
    void linkTypes(vc_Collection<zel_TokenString>& result);
    void addLinkType(const zel_TokenString& definition);
    void addGraphicLinkType(const zel_TokenString& definition);
    void addConnectionType(const zel_TokenString& definition);
    void addPlaceCommand(const zel_TokenString& definition);
    // Add rules: word 0 the owner type codes (","-separated), word 1 the
    // ","-list of type codes a user may add below such an owner. Stored with
    // the manager, as the link definitions are; getAddRules appends them in
    // stored order (an entry that cannot be read is reported and skipped).
    void addAddRule(const zel_TokenString& rule);
    void getAddRules(vc_Collection<zel_TokenString>& result);
    // Deletes the link and graphic link definitions and discards the
    // session's link, graphic link and link dependency tables.
    void clearLinkTypes();
    // Deletes the connection definitions; the session's connection table stays.
    void clearConnectionTypes();
    // Word 1 of the place command of the type; empty when none.
    zel_String placeCommand(const char* type);

    // --- other operations -------------------------------------------------------------------------------------
    zel_PersistentObject* selectedObject();
    zel_PersistentObject* setSelectedObject(zel_PersistentObject* object);
    // "P_objm" of the session's manager; empty when there is none.
    static vc_String definitionFiles();
    // Reads the manager again from the database (default objects another
    // session added appear in its lists), then every property object of the
    // definition database. Database errors are the caller's to report.
    void refreshDefaultObjects();
    // Broken entries of the default, definition and link lists: true when
    // found; with repair they are removed. Mode 3 looks at nothing.
    bool clean(bool repair, int mode) override;

    // --- creation -------------------------------------------------------------------------------------------------
    // The create right every creation here asks for the type code: a road
    // that makes or copies objects past the manager asks it too.
    static bool userMayCreate(const zel_String& type);
    // From the first default object whose name equals the text (or whose
    // short name equals it ignoring case), else from the definition object of
    // that type code; null without either or without the create right.
    zel_WorldObject* createObject(const wchar_t* name);
    zel_WorldObject* createObject(const zel_UcString& name) { return createObject(name.asWChar()); }
    // A copy of the template when the user may create its type; null otherwise.
    zel_WorldObject* createObjectFrom(zel_WorldObject* source);
    zel_WorldObject* createObjectFromDefinition(const char* type);
    // A copy of the default object of the type code, named after the type
    // (a project is set up as a new one); null without such a default object,
    // and with the message "SYSWARNING_NO_CREATE_RIGHT" and the type's text
    // when the user may not create the type.
    zel_WorldObject* createObjectFromDefault(const char* type);
    // A copy of the first default object of the type code, in the session's
    // default database; null without one or without the create right (then
    // "SYSWARNING_NO_CREATE_RIGHT" is shown).
    zel_WorldObject* createObjectOfType(const wchar_t* typeCode);
    zel_CadDrawing* createDrawing(const wchar_t* name);
    // A new empty object of the class a definition file names ("E2001" for
    // an unknown class name).
    zel_PropertyObject* createObjectOfClass(const zel_UcString& name, const char* className);
    zel_WorldObject* createFromDefaultObjectWithProperty(const char* type, const char* property, const wchar_t* value);

    // --- link, assignment and connection rules ----------------------------------------------------------------
    // The link kind (a bit) under which member may go below owner; 0 refused.
    int mayLink(zel_PropertyObject* owner, zel_PropertyObject* member);
    int mayAssign(zel_PropertyObject* owner, zel_PropertyObject* member);
    // The link kind the link table gives for the member's type below the
    // owner's type, asked alone (none of mayAssign's other rules): 0 for a
    // missing object, an object below itself or without the link right for
    // the owner's type. The connection utilities link an object directly
    // under its only neighbour by it.
    int dependentLinkKind(zel_PropertyObject* owner, zel_PropertyObject* member);
    int mayGraphicLink(zel_PropertyObject* owner, zel_PropertyObject* member);
    bool mayConnect(zel_PropertyObject* first, zel_PropertyObject* second, zel_XConnectionMarker* firstMarker,
                    zel_XConnectionMarker* secondMarker);
    bool mayConnectTypes(const char* first, const char* second);
    // The relation text ("1:n", "1:1" ...) of the link definition of the
    // owner and member types, filling the owner list and the second list;
    // empty (lists unchanged) when none names the pair.
    zel_String linkRelation(zel_String& relation, const char* owner, const char* member, zel_TokenString& owners,
                            zel_TokenString& second);
    // Builds the session's link table when there is none.
    void readLinkDependence();
    // The bit of a link-kind word ("STRUCTURE" 8 ...; empty 8; unknown 0).
    static int linkKindOfWord(const char* word);
    // Forgets the session's tables (the application session closes): the
    // connection, link and link dependency tables.
    static void discardSessionTables();

    // --- default object libraries and use counts --------------------------------------------------------------
    // "TEXT_TOPTEN", then each library name of the type once.
    void librariesOfType(const char* type, vc_Collection<vc_String>& result);
    // The default objects of the type in the library sorted by name; for
    // "TEXT_TOPTEN" the (at most 12) most used ones, the most used first.
    void defaultObjectsOfLibrary(const char* type, const vc_String& library, vc_Collection<zel_WorldObject>& result,
                                 const zel_UcString* pattern);
    // Renames the library (levels separated by "\"), and those inside it.
    void renameLibrary(const vc_String& newName, const vc_String& oldName, const char* type);
    // Deletes the default objects of the type in the library, with their
    // files when asked; only files inside the library folder are deleted.
    void deleteLibraryObjects(const vc_String& library, const char* type, bool deleteFiles);
    zel_WorldObject* createDefaultObjectInLibrary(const vc_String& library, const char* type, zel_WorldObject* source);
    // A default object in "Standard" for every definition type without one.
    void createDefaultObjectsFromDefinitions();
    // The full path of the default object's file: the folder of its first
    // graphic entry's drawing, else the library folder; a file whose name
    // begins with "USER" lies in the user library (with anyCase, also
    // "user" or "User": the test of the file an object was read from).
    // Empty without a file name, and empty for a name that would lead out
    // of its folder.
    vc_String defaultObjectFilePath(zel_WorldObject* object, bool anyCase = false);
    // The folder of the drawing of the object's first graphic entry (the
    // library folder joined with its symbol file); the library folder for an
    // entry without symbol file when anyEntry, else empty; empty without
    // entries.
    static std::wstring graphicEntryFolder(zel_PropertyObject* object, bool anyEntry);
    // The folder below the user library that stands for a folder below the
    // library; a folder in the user library already, or outside the
    // library, stays as it is. Folders are compared without letter case.
    static std::wstring inUserLibrary(const std::wstring& folder);
    void defaultObjectByFileName(const char* type, const vc_String& beginning, vc_Collection<zel_WorldObject>& result);
    // One use of a default object: pending in multi-user mode, stored at once otherwise.
    void countUse(zel_WorldObject* object);
    // Adds the pending uses to the stored counts and empties the pending table.
    void flushUseCounts();
    void pendingUseCounts(const vc_Collection<zel_WorldObject>& objects, int32_t* counts);
    void resetUseCounts(const char* type);
    int disciplinesOfDefinitions();
    // The OR of the "GEWERK" values of the registered default objects, read
    // together first (the trades the object manager dialog can offer).
    int allTrades();
    // Appends a new text with the type code of every registered default
    // object whose "GEWERK" shares a bit with the mask, in registration
    // order, once per object; with favouritesOnly only the user's favourite
    // types. An object that cannot be read is reported and skipped. Answers
    // the number of codes appended.
    int defaultObjectTypes(int mask, vc_Collection<zel_String>& types, bool favouritesOnly);
    // Appends a new text with the type code of every definition object whose
    // "GEWERK" shares a bit with the mask, in list order; with favouritesOnly
    // only the user's favourite types. Answers the number of definition objects.
    int definitionTypesOfDiscipline(int mask, vc_Collection<zel_String>& types, bool favouritesOnly);
    void placeableDefinitionObjects(int discipline, vc_Collection<zel_WorldObject>& result);
    // Appends the type codes of the default objects that have a graphic entry
    // for the key (of that graphic type; any for -1): of each such object the
    // first default object of its type code, each once, in the order found.
    void typesWithGraphicKey(zel_GraphicKey key, int graphicType, vc_Collection<zel_String>& types);

    // The use count of a default object ("DEFAULTOBJECTCOUNT", 0 without) and
    // its library ("DEFAULTOBJBIB").
    static int useCountOf(zel_PropertyObject* object);
    static vc_String libraryOf(zel_PropertyObject* object);
    // The library folder (configuration "BIB_PATH") and the user library
    // folder (the library folder and "USER_BIB", else "USER").
    static vc_String libraryFolder();
    static vc_String userLibraryFolder();
    // The number of entries of the process-wide pending table.
    static int pendingCount();

    // A stored copy of a plant object with its composite parts, in the
    // object's class, in the current default database; null (reported) when
    // the copy failed.
    static zel_WorldObject* copyPrototype(zel_WorldObject* source);
    // The object copier's copy of a prototype with its structure and
    // composite sub objects at every level, in the current default database;
    // null when the copy failed.
    static zel_WorldObject* copyWithSubObjects(zel_WorldObject* source);
    // A new stored object, without contents, of the exact class of a plant
    // object whose class makes its stored copies in a base class (users,
    // root projects, drawings, documents, document groups); null for any
    // other class.
    static zel_WorldObject* newOfSameClass(const zel_WorldObject* source);
    // The relation rule of the link definition for subType whose owners name
    // majorType, as the plant objects ask it when they are linked (through
    // linkRelation); an empty text when none.
    zel_RelationRule relationRule(const zel_String& majorType, const zel_String& subType);
    // Answers the plant objects' questions and the check-out lists' link
    // rules with the session's object manager (ow_startUpManagers).
    static void installRules();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    o_ptr pSelectedObject;
    LinkVstr<zel_WorldObject> pDefaultObjects;
    // One object per object-type code, from which new objects of the type are made.
    LinkVstr<zel_WorldObject> pDefinitionObjects;
    LinkVstr<zel_TokenString> pLinkTypes;
    LinkVstr<zel_TokenString> pGraphicLinkTypes;
    LinkVstr<zel_TokenString> pPlaceCommands;
    LinkVstr<zel_TokenString> pConnectionTypes;
    // Object-type codes separated by ";".
    zel_TokenString pHiddenTypes;
    LinkVstr<zel_TokenString> pAddRules;

private:
    // The entry at i, or null (reported) when it cannot be read.
    zel_WorldObject* readEntry(LinkVstr<zel_WorldObject>& list, std::size_t i, int line);
    // The first default object whose name or short name (ignoring case) is the text.
    zel_WorldObject* defaultObjectNamed(const zel_UcString& name);
    zel_TokenString* readEntry(LinkVstr<zel_TokenString>& list, std::size_t i, int line);
    void addDefinition(LinkVstr<zel_TokenString>& list, const zel_TokenString& definition);
    void deleteDefinitions(LinkVstr<zel_TokenString>& list);
    zel_WorldObject* createCopyOf(zel_WorldObject* source, bool fromDefinition);
    int mayLinkGuarded(zel_PropertyObject* owner, zel_PropertyObject* member, std::vector<zel_PropertyObject*>& path);
};

template <>
PClass* PClassObject<zel_ObjectManager>::Pointer();
