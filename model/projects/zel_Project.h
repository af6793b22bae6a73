#pragma once
// zel_Project: the root of a plant project in one database, with its folder, the type masters that hold its
// objects by type, its check-out manager, its add-on data records, its number and its state.
//
// A project is itself a world object of type "Project" and object kind 4, and its own project. Its world
// objects hang on it through its type masters (one per type code), so the project answers the walks over its
// sub objects from them: its direct structure sub objects are its top-level world objects, those without a
// structure or composite major object of the listed types.
//
// The choice between a database query and a walk for the top-level objects is made once per project (a flag
// kept in memory only) and per database: the last choice, and the database it was made for, are kept once
// per process and shared by all projects.

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <vector>

class ow_CheckPrjManager;
class ow_Document;
class ow_DocuGroup;
class ow_TypeMaster;
class zel_AddOnData;
class zel_CadDrawing;
class zel_RootProject;
class zel_TokenString;
class zel_UcTokenString;

class zel_Project : public zel_WorldObject {
public:
    // A new project: type code "Project", object kind 4, not fixed, not in the database, no automatic number.
    zel_Project();
    // The same, adopted by the root project first (null: as the default constructor).
    explicit zel_Project(zel_RootProject* root);
    // Number, state, flags and folder name (the last part of a whole path) of other, and its world-object
    // contents; neither its type masters, check-out manager, add-on data nor narrow path.
    zel_Project(const zel_Project& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_Project(_V_ACT* act);
    zel_Project& operator=(const zel_Project&) = delete;
    // A stored project of an open session takes down what hangs on it: it stops being current, its type
    // masters go with their world objects, its root project lets it go and its check-out manager is deleted.
    ~zel_Project() noexcept(false) override;

    // --- own virtual operations ---------------------------------------------------------------------

    // A transient copy; null when there is no memory for it.
    zel_Project* clone() const override;
    // A stored copy in the default database; null after a reported failure.
    zel_Project* copyPersistent() const override;
    // The links of the type masters and the check-out manager, and a root project for a project without one.
    bool clean(bool repair, int checkLinks) override;
    zel_Project* project() override { return this; }
    // The project's own check-out manager (getCheckPrjManager): every object asks its project for it.
    ow_CheckPrjManager* checkPrjManager() override;
    // True when the project has type masters.
    bool hasDependents() override;
    // Kind STRUCTURE alone or with DOCUMENT: the world object joins (leaves) the project; otherwise nothing.
    // 0 for null, else 1.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // STRUCTURE: the check-out sessions when list A asks for them, then the top-level world objects of the
    // types of list A (selectWorldObjects). DOCUMENT without STRUCTURE: the documents of the types of list B.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // A whole-project walk over structure and composite links is answered from the type masters
    // (canCollectFromTypeMasters); any other walk is the property object's.
    void collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth) override;
    void collectSubObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds, const zel_TypeNumberList& listA,
                             const zel_TypeNumberList& listB, int depth) override;

    // New in this class: every world object of every type master, in the order of the type masters.
    virtual void getAllWorldObjects(vc_Collection<zel_PropertyObject>& result);
    virtual void getWorldObjects(vc_Collection<zel_PropertyObject>& result);
    // The drawings of the "CadDrawing" type masters.
    virtual void getCadDrawings(vc_Collection<zel_CadDrawing>& result);

    // --- flags ------------------------------------------------------------------------------------------

    void setFixed(int fixed);
    int isInDB() const { return pInDB; }
    void setInDB(int inDB);
    bool isFolderLocked() const { return false; }

    // --- type masters and world objects -----------------------------------------------------------------

    // Takes the type master over from any other project; nothing when either side cannot be changed.
    void addTypeMaster(ow_TypeMaster* typeMaster);
    void removeTypeMaster(ow_TypeMaster* typeMaster);
    // Puts the object into a type master of its type (made in the project's database when there is none).
    void addWorldObject(zel_PropertyObject* object);
    // Takes the object out of the type master of this project that holds it.
    void removeWorldObject(zel_PropertyObject* object);

    // --- the object collection ---------------------------------------------------------------------------

    // Whether a deep walk may be answered from the type masters: kinds STRUCTURE and COMPOSITE and no kind
    // above 0xF, no depth limit, and list B empty with list A empty, or list B naming no type outside list A
    // that has objects in the project.
    bool canCollectFromTypeMasters(int linkKinds, const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                   int depth);
    // The world objects of the type masters whose types are in the list, then the project itself when its
    // stored type number is in it.
    void collectObjectsOfTypeNumbers(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& types);
    // Appends the top-level world objects of the types of list A (all types when it is empty): objects
    // without a composite or structure major object of those types and without a graphic in a drawing of
    // those types. Each object once; objects result holds already are not appended again. Above
    // "SELECT_ON_WOCOUNT" world objects in the database (45000 when unset) one query per type master finds
    // them in the database, otherwise the type masters are walked. List B is not read.
    void selectWorldObjects(const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                            vc_Collection<zel_PropertyObject>& result);
    // The number of drawings and reports.
    int countDocuments();
    // Appends the documents (drawings included) whose type master belongs to this project, as the
    // project's database finds them; false when the query failed.
    bool getDocuments(vc_Collection<zel_PropertyObject>& result);
    // The next selectWorldObjects chooses again between query and walk.
    void resetSelectionDecision() { m_selectionDecided = false; }

    // Every world object of the collection when the project may change; nothing otherwise.
    void addWorldObjects(vc_Collection<zel_PropertyObject>& objects);
    // The world object of the type code with both LOID words: from this project's type masters of that code,
    // else from the project's database (not only this project).
    zel_PropertyObject* findObjectByLoid(const zel_String& type, int loid1, int loid2);
    // addSubObject / removeSubObject with the kind STRUCTURE.
    int addStructureObject(zel_PropertyObject* object) { return addSubObject(object, ow_LinkKind::STRUCTURE); }
    int removeStructureObject(zel_PropertyObject* object) { return removeSubObject(object, ow_LinkKind::STRUCTURE); }
    // The world objects of every type master in the order of the type masters.
    vc_Collection<zel_PropertyObject> worldObjects();
    // Every type master, in order, has its world objects hand the entity handles of their object graphics
    // to the CAD entity interface; the number of type masters.
    int updateCadHandles();

    // --- documents, groups and look-ups ------------------------------------------------------------------

    // The first document whose full path (byFileName: stored file name) equals the path, ignoring case and
    // doubled backslashes; null when none.
    ow_Document* findDocumentByPath(const vc_String& path, bool byFileName);
    // The first group folder name (base, default "DGRP", then the number in the style, lower case) that no
    // document group of the project uses.
    zel_UcString newDocumentGroupFolder(const zel_UcString& base, int style);
    bool isDocumentGroupFolderUsed(const zel_UcString& folder, zel_PropertyObject* skip);
    static bool isGroupFolderUsedIn(const zel_UcString& folder, zel_PropertyObject* skip,
                                    vc_Collection<zel_PropertyObject> groups);
    // The world objects of the type masters of the listed type codes, code by code in list order (a list
    // without separator is one code).
    void collectObjectsOfTypes(const zel_TokenString& types, vc_Collection<zel_PropertyObject>& result);
    // What belongs to the project, to be copied with it (a revision of the project): the world objects of its
    // type masters, in pTypeMasters order, appended to the list unless the list holds them already.
    virtual void collectOwnedObjects(vc_Collection<zel_PropertyObject>& list);
    // The objects of the first type master of the code whose properties of the names have the values.
    void collectObjectsOfTypeByProperties(const zel_String& type, const zel_TokenString& names,
                                          const zel_UcTokenString& values, vc_Collection<zel_PropertyObject>& result);
    // The first object of the composite and structure tree below the project whose property has exactly the
    // (non-empty) value.
    bool findObjectByPropertyValue(zel_String name, zel_String value, zel_PropertyObject*& found);
    static zel_PropertyObject* findSubObjectByPropertyValue(zel_PropertyObject* object, const zel_String& name,
                                                            const zel_String& value);
    // Every object of that tree whose (non-empty) property value matches the pattern; false, and the
    // collection untouched, when there is none.
    bool collectObjectsByPropertyPattern(zel_String name, zel_String pattern,
                                         vc_Collection<zel_PropertyObject>& result);
    static void collectSubObjectsByPropertyPattern(zel_PropertyObject* object, const zel_String& name,
                                                   const zel_UcString& pattern,
                                                   vc_Collection<zel_PropertyObject>& result);
    // The dictionary ("DICTIONARYFILE", ".dic") and translator configuration ("CTSFILE", ".cts") below the
    // global configuration folder; empty without the property, or when its value would leave that folder.
    vc_String dictionaryFilePath();
    vc_String translatorConfigPath();

    // --- document numbering and file names --------------------------------------------------------------

    // The database-wide generator's name for a new document, or empty when the generator is off or gives none.
    vc_String generateDocumentFileName(const vc_String& extension, const vc_String& prefix);
    // A free file name: the generator's, else the prefix with the project's counter for it.
    vc_String newDocumentFileName(const vc_String& extension, const vc_String& prefix, int style, bool tryPlainName,
                                  bool noPlainName, ow_Document* skipDocument);
    // The path itself when no other document has its file name, else the same folder with a new name.
    vc_String makeUniqueDocumentFileName(const vc_String& path, ow_Document* skipDocument);
    bool isDocumentFileNameUsed(const vc_String& path, ow_Document* skipDocument);
    static bool isFileNameUsedIn(const vc_String& path, ow_Document* skipDocument,
                                 vc_Collection<zel_PropertyObject> documents);

    // --- set-up, refresh, users and states ---------------------------------------------------------------

    // The numbered name, folder, user links, state and unit system of a new project.
    void initNewProject();
    // Links the current user and the user's role under the project and takes the role's default state.
    void linkCurrentUser();
    // Also the type masters and the check-out manager in memory when the project was read again.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // Also the type masters, and the link to the root project when that stays.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // One type master per type code: the world objects of duplicates move to the first.
    bool mergeDuplicateTypeMasters();
    bool convertWholePathToWide();

    // --- folder and paths ---------------------------------------------------------------------------------

    // The first structure major object of kind 6; null when none.
    zel_RootProject* getRootProject();
    virtual zel_String getRootDatabaseName();
    // Environment project path \ (root path or database folder name) \ folder name.
    zel_UcString getProjectPath();
    zel_UcString getFolderName();
    zel_UcString getParentFolder();
    // The folder name made valid and unique among the projects of the database. A name that would leave the
    // projects' folder ("." or "..", or with "/") is refused and reported; the name stays.
    void setFolderName(const zel_UcString& text);
    // setFolderName, unless a document of the project has a file.
    bool changeFolderName(const zel_UcString& text);
    // Settles a folder for the project: 1, or 0 when there is none or the user cancelled.
    int checkProjectFolder(bool silent);
    // Creates the folder, notes "P_oldfilepath" and sets the folder's permissions.
    bool createProjectFolder(bool silent);
    void refreshWithTypeMasters();
    // The database name with every character that is not a letter or digit as "_".
    static zel_UcString databaseFolderName(const vc_String& database);

    // --- properties ------------------------------------------------------------------------------------------

    int setProperty(zel_Property* value, bool recalculate) override;
    zel_Property* getProperty(const zel_UcString& name) override;
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;

    // --- configuration sets -----------------------------------------------------------------------------

    // The project's "QBR-CONS" structure sub objects; a module or sub type (null: any) leaves out the sets
    // whose "MODULE_ID" or "SUB_TYPE" differs without letter case (a set without the property stays).
    void getConfigSets(vc_Collection<zel_PropertyObject>& result, const wchar_t* module, const wchar_t* subType);
    // The set of exactly that name among those of the module and sub type. When its file was written after
    // the set's "P_timestamp", the set takes the file's properties it has none of (its own values stay)
    // and the file's time stamp.
    zel_PropertyObject* findConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name);
    // findConfigSet's set; else the object read from the file into the current project's database (not
    // linked to the project), or null.
    zel_PropertyObject* getConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name);
    zel_PropertyObject* createConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name);
    // The file of a configuration set below the global configuration folder; empty when one of the parts
    // would leave that folder.
    static vc_String configSetFileName(const wchar_t* module, const wchar_t* subType, const wchar_t* name);

    // --- task containers ----------------------------------------------------------------------------------

    // Appends the task containers ("CTN-TASK") of the project's database that hold a readable object of
    // this project, in selection order; the collection is not emptied first.
    void getTaskContainers(vc_Collection<zel_PropertyObject>& containers);

    // --- check-out ----------------------------------------------------------------------------------------

    // The project's check-out manager, made in the project's database on first need; null when it cannot be
    // read or made.
    ow_CheckPrjManager* getCheckPrjManager();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    char pFixed;
    char pInDB;
    zel_String pWholePath;
    zel_UcString pUcWholePath;
    BiLinkVstr<ow_TypeMaster> pTypeMasters;
    BiLink<ow_CheckPrjManager> pCheckPrjMgr;
    LinkVstr<zel_AddOnData> pAddOnDatas;
    o_4b pProjectNumber;
    char pAutoNumber;
    zel_String pProjectState;

private:
    friend class ow_TypeMaster;  // checks its membership in pTypeMasters
    void construct(zel_RootProject* root);
    // Whether the type master takes a new object of the type, for the user, by the split mode of type masters.
    bool typeMasterTakes(ow_TypeMaster* master, o_2b type, const vc_String& user, int splitMode);
    // The master that takes new objects of this type number without a split: the last in pTypeMasters whose number
    // it is, or null.
    ow_TypeMaster* typeMasterOf(o_2b type);
    // The last master in pTypeMasters that takes a new object of the type for the user by the split mode, or null.
    ow_TypeMaster* scanTypeMasters(o_2b type, const vc_String& user, int splitMode);
    // Reads the numbers of the masters from place from on into the look-up typeMasterOf keeps.
    void readTypeMasterIndex(std::size_t from);
    // Puts a project of a project database without structure major object under the database's root project
    // (with repair); true when there is one to put it under.
    bool attachToRootProject(bool repair);
    // Reads every type master not yet in memory with one request.
    void readTypeMasters();
    // The type masters in pTypeMasters order, those of the listed types only when a list is given.
    std::vector<ow_TypeMaster*> typeMastersOf(const zel_TypeNumberList* types);
    // Not stored: whether selectWorldObjects has chosen for this project. Memory of an activated object starts
    // zeroed, so a project read from the database chooses on its first selection.
    bool m_selectionDecided = false;

    static const int s_pairTypeMasters;
    static const int s_pairCheckPrjMgr;
};

template <>
PClass* PClassObject<zel_Project>::Pointer();
