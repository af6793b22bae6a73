#pragma once
// zel_WorldObject: the plant object, with its calculation and read-only properties, its catalogue article,
// the structure objects it belongs to and the objects that belong to it, its type master, and its composite
// sub-objects with the one composite major object.
//
// Two trees hang on the links: the structure tree (pStructureObjects up, pWorldObjects down; an object may
// hang under several structure objects) and the composite tree (pCompositeMajorObjects up, at most one;
// pCompositeSubObjects down, the parts). The object belongs to its project through its type master. Both
// sides of every two-way pair agree; clean restores that.
//
// Ownership: the object owns its parts (destroying it destroys them, deep copies copy them); it owns neither
// its structure objects, the objects filed under it, its type master nor its article.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_ObjectWithGraphic.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ow_Article;
class ow_ArticleManager;
class ow_Property;
class zel_Article;
class ow_TypeMaster;
struct zel_RelationRule;

class zel_WorldObject : public zel_ObjectWithGraphic {
public:
    // A component (kind 2) that may be linked and carry an article, registered with the current project.
    zel_WorldObject();
    // The same; registerInProject false leaves the object without type master and project.
    explicit zel_WorldObject(bool registerInProject);
    // The type code and the kind code are set before the defaults and the registration.
    zel_WorldObject(const zel_String& type, int kind);
    // The contents, article and read-only list of other, not its structure, composite or type-master links;
    // the stamp users are the current user unless the creation data are kept.
    zel_WorldObject(const zel_WorldObject& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_WorldObject(_V_ACT* act);
    zel_WorldObject& operator=(const zel_WorldObject&) = delete;
    // Leaves the object manager, the type master, the composite major object and the structure objects, and
    // deletes the parts. The objects filed under it stay.
    ~zel_WorldObject() noexcept(false) override;

    // One object for makeWorldObjects: its type and kind code, its name, its
    // values (name and text, in order) and the objects it is filed below (in
    // order): an object given, or one made earlier in the same call (its
    // place in the list).
    struct NewObject {
        struct Filing {
            zel_WorldObject* major = nullptr;
            std::int64_t madeMajor = -1;  // used when major is null
            int linkKind = 0;
        };
        std::string type;
        int kind = 2;
        std::wstring name;
        std::vector<std::pair<std::wstring, std::wstring>> texts;
        std::vector<Filing> filings;
    };
    // Makes the objects in their order, each as a caller making them one by
    // one does: new zel_WorldObject(type, kind) (persistent, in the default
    // database), setName, setPropertyText of each value (definitions not made
    // read-only), then addSubObject of the object below each of its majors.
    // The stored objects, values, counters, change notices and reports are
    // the same; what the steps ask again and again is worked out once in the
    // call (zel_CreationBatch.h), and the recalculations of the filings run
    // when the call ends, each object once (zel_FilingPasses.h): the marks
    // of the tree texts come then, the last of each object in the order the
    // queue's merge keeps of the filings one by one. Each object is appended to made as soon as
    // it exists, so after an exception made holds what was made.
    static void makeWorldObjects(const std::vector<NewObject>& wanted, std::vector<zel_WorldObject*>& made);

    // --- virtual operations of the bases --------------------------------------------------------------

    // After the base found the object changed: the loaded structure objects, filed objects, type master,
    // parts and composite major object are refreshed too.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    zel_WorldObject* clone() const override;
    // Null after a reported database error.
    zel_WorldObject* copyPersistent() const override;
    // Deep copies: the target (a new copy when null) gets copies of the parts, recursively.
    zel_PersistentObject* cloneOrSelf(zel_PersistentObject* target) const override;
    zel_PersistentObject* copyPersistentOrSelf(zel_PersistentObject* target) const override;
    // The two-way links of the structure and composite trees and of the type master, the article and the
    // two property lists.
    bool clean(bool repair, int linkCheck) override;
    // The article's name when the object has an article with a name, else its own name.
    const zel_UcString& name() const override;
    // The project of the type master; null without one.
    zel_PropertyObject* project() override;
    // STRUCTURE (the filed objects), COMPOSITE (the parts), DOCUMENT (documents among both), ARTICLELINK
    // (the article), after those of the objects with graphics. Type list B filters the structure and
    // composite objects.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // PROJECT (the project, filtered by list A), COMPOSITE (the composite major object), STRUCTURE (the
    // structure objects), both filtered by list B, then those of the objects with graphics.
    void collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                             const zel_TypeNumberList& listB) override;
    // Parts or filed objects, else the answer of the objects with graphics.
    bool hasDependents() override;
    // Before deletion: the graphics join the deletion set, and every link to a partner outside the set is
    // cut and recorded.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // Links an object under this one by STRUCTURE or COMPOSITE (both sides of the two-way link; a part leaves
    // its previous composite object), under the plant's rules: no cycles, the object manager's relation rules,
    // connection sets hand on their members, the sub moves into this object's project, contacts fit the free
    // contacts. Other kinds, and the end of every add, go to the objects with graphics. 0 for null, this
    // object, either object not changeable (nothing is linked then), or an add the rules refuse.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    // Unlinks a STRUCTURE or COMPOSITE sub and recalculates this object; an object that is not linked is no
    // error (the answer of the objects with graphics). 0 for null or either object not changeable.
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // Whether a contact ("ZEL-CONT", "QBR-AUCS") may go under this object by its free contacts; a contact
    // whose own entry does not fit takes over the connections of the first entry that does. Other objects:
    // true.
    bool acceptsContact(zel_WorldObject* sub);
    // A change of the object's links or revision-relevant values: the default file counts as changed unless
    // its name begins with "USER" (only for objects in state 0, and not while calculation is off).
    void noteRevisionChange();

    // --- property values (zel_WorldObjectProperties.cpp) ------------------------------------------------

    // The article's value (read-only) unless the name is "P_viewstring"; for a name without "P_" and "." the
    // value of the first space object ("VCS-SPCE") above, read-only; the object's own value and the
    // built-ins of the objects with graphics; "P_woart." and a name: the own value without the article;
    // then "P_project" (read-only), "P_canlink", "P_canarticle", "P_lastcomment" (the last line of
    // "P_revisioncomment", read-only), "RDOC."/"REPO." view type ":" property (of the first composite
    // report whose "VIEWTYPE" holds the view type) and "P_PROJECT." and a name (the project's value).
    // Values on the object's read-only list are read-only.
    zel_Property* getProperty(const zel_UcString& name) override;
    // A plain world object (not of a derived class) without article answers
    // a name without dots from its values alone when it is not "P_" and a
    // small letter (the built-ins) and, for a name without "P_", when it has
    // no structure object (a space object above would answer first).
    bool answersFromValuesAlone(const wchar_t* name) override;
    // object->getProperty(name) for a name with neither "P_" in front nor a
    // dot, narrow its narrow form: for a plain world object without graphics
    // the same steps without the built-ins' name tests (none answers such a
    // name), any other object asked the ordinary way.
    static zel_Property* plainNameValue(zel_PropertyObject* object, const zel_UcString& name,
                                        const std::string& narrow);
    // A plain world object whose stored "P_viewstring" is "$empty$" under a
    // definition that neither links nor calculates.
    bool viewStringUnbuilt() override;
    // A plain world object without article, for a "P_" name other than
    // "P_name" and "P_type": its stored value, in memory, of that text under
    // a definition that neither links, calculates nor hides by rule.
    bool answersStoredText(const char* name, const zel_UcString& text) override;
    // "P_gewerk" adds trade bits (3 when one of them is set already), "P_canlink" and "P_canarticle" set
    // the bits and announce the change (3 when unchanged), "P_lastcomment" appends a line to
    // "P_revisioncomment" (3 without one); other names go to the objects with graphics. A stored or failed
    // change marks the cached calculated values stale; "LAYER_LOCK_3D" of a pipeline locks its parts.
    int setProperty(zel_Property* value, bool recalculate) override;
    // The article's value first (read-only, not for "P_viewstring"), else the stored value; system stamps
    // that may not be overwritten and editable values on the read-only list are read-only.
    zel_Property* getStoredProperty(const zel_String& name) override;
    // With flag 4, "P_lastcomment", "P_canlink" and "P_canarticle" follow the names of the objects with
    // graphics; the article's values replace the own values of the same name (read-only) or follow them.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // The article's stored values first; then copies of the object's own stored values whose names the
    // list does not hold yet (all of them without an article).
    void getStoredProperties(vc_Collection<zel_Property>& values) override;
    // "DEFAULTOBJECTCOUNT": only an existing value is changed.
    void setDefaultObjectCount(int count);
    // "DEFAULTOBJBIB": an empty library changes nothing; a missing value is made.
    void setDefaultObjectLibrary(const vc_String& library);
    vc_String getDefaultObjectLibrary();
    // "P_shortname", stored upper-cased; only an existing value is changed.
    void setShortName(const vc_String& name);
    vc_String getShortName();
    // "P_defaultFileName", only for objects in state 0 (else nothing, or an empty text); the answer drops
    // a ":changed" mark after the file name.
    void setDefaultFileName(const vc_String& file);
    vc_String getDefaultFileName();
    // Who made the last revision and when: "P_lastobjrevisionuser" (the user name) and
    // "P_lastobjrevisiondate" (today's date); a stamp the object lacks is made and copied into revisions.
    void stampRevision();
    // The trade bits of "GEWERK" (0 without it); adding creates the property when it is missing.
    int getGewerk();
    bool hasGewerk(int bits);
    void addGewerk(int bits);

    // --- calculated values and the tree text (zel_WorldObjectCalculated.cpp) ------------------------------

    // Once per set: the tree text becomes "$empty$" and, after a change, the cache of calculated values is
    // emptied; then the structure and composite major objects (withMajorObjects), and with withSubObjects in
    // the current project in update mode the direct sub objects, one level deep. Nothing reaches the
    // relatives when the object may not change. commit hands the changed objects to the report commit.
    void recalculate(vc_SSPCollection<zel_PropertyObject>& done, bool withSubObjects, bool commit,
                     bool withMajorObjects) override;
    // The stored "P_viewstring" unless it is "$empty$"; else the text of the base, which is stored (without
    // update stamp) when the type has a "TREE" label.
    zel_UcString treeText() override;
    // The whole passes (recalculate with every flag set) that would have
    // started at these objects one after the other, run with each object
    // visited once: every object is visited where the last of those passes
    // that reaches it would have visited it, so the notices that stand after
    // the queue's merge (the latest of each) come in the same order, and the
    // objects end as the passes one by one leave them. The project must not
    // be in update mode (no pass reaches sub objects).
    static void recalculateOnceEach(const std::vector<zel_WorldObject*>& starts);

    // --- revisions (zel_WorldObjectRevisions.cpp) --------------------------------------------------------

    // The revision of the check-in: the seven-argument form without its dialog's options.
    bool revisions(bool newRevision, bool force, const zel_UcTokenString& texts) override;
    // Without makeRevision only the count of the base. Else: a cabinet in QUINTAR mode first takes the
    // highest "REVISION" of its order revisions; the base counts (unless skipCount; 0 when it refuses); the
    // revision is stamped; the revision object is made; a report ("ZEL-REPO") is made again from its
    // definition file with the revision's texts and record (ending here with 0 when the current project does
    // not offer its output language); unless background, the revision file is made. text:
    // word 0 the comment, word 1 the new sign, word 2 the SFB value (may be null).
    int revisions(bool makeRevision, bool force, const zel_UcTokenString* text, bool background, bool skipCount,
                  bool onServer, bool severalReports);
    // For documents with revisions only ("ZEL-RDOC", "ZEL-REPO", "CadDrawing", "VCS-IPTD", "VCS-IAMD"):
    // mode 2 makes the revision object (a part of this one, with the values to keep and the revision file
    // name in "P_filename"); mode 1 copies the document's file to the revision's file name, read-only,
    // failing when it exists, and answers the revision given. The revision file name is a plain file name
    // in the folder of the document's file; null when it is not, or without file name or "REVISION".
    zel_WorldObject* makeRevisionDocument(const zel_UcTokenString* text, int mode, zel_WorldObject* revision);

    // --- network entry, state, read-only list (zel_WorldObjectState.cpp) ---------------------------------

    // The database-network entry that describes this object: of the entries carrying its LOID text, the
    // last one whose database entry ("VCS-DB", reached through the first structure object of each level)
    // is named like the object's database, else the first one; null without any or without a connected
    // system database.
    virtual zel_WorldObject* getDatabaseObject();
    // The base sets the state; state 0 also takes the object out of its type master.
    int setObjectState(int state) override;
    // Puts the stored value of the name on the object's read-only list: false for null, an object that may
    // not change, a name listed already, no value, no stored value or a value that is not edited directly
    // (only EDITABLE, NOOVERWRITE, QUICKEDIT, PROPAGATE, LISTFROMFILE and HYPERLINK values qualify).
    virtual bool setPropertyReadOnly(const char* name);
    // Takes the first entry of the name off the list; false when none was there.
    virtual bool clearPropertyReadOnly(const char* name);
    // How many values the object's read-only list holds (a list of one's
    // own marks values in getProperty).
    std::size_t readOnlyValueCount() const { return pReadOnlyProperties.size(); }
    // The linked article's PROPAGATE values are propagated with this object as their owner, last first.
    virtual void updateArticleFormulaProperties();

    // --- copies (zel_WorldObjectCopyLinks.cpp) ---------------------------------------------------------------

    // Called on a copy after objects were copied together: rebuilds its project, composite owner, parts,
    // filed objects and structure objects from those of its source, linking copies where the partner was
    // copied as well, and copying parts (and, under a dependent copy, filed objects) along.
    void changeHook(ObjectPairMap& map) override;

    // --- option bits ---------------------------------------------------------------------------------------

    bool canLink() const { return hasOptionBits(0x01); }
    void setCanLink(bool on) { setOptionBits(0x01, on); }
    bool canHaveArticle() const { return hasOptionBits(0x02); }
    void setCanHaveArticle(bool on) { setOptionBits(0x02, on); }
    bool isDefaultFileChanged() const { return hasOptionBits(0x80); }
    void setDefaultFileChanged(bool on) { setOptionBits(0x80, on); }
    // The object state kept in the option bits 0xf00 (2 when none is set).
    int objectState() const;
    // How often the object was used as a default object: the integer value of
    // its "DEFAULTOBJECTCOUNT"; 0 when it has no such property.
    int defaultObjectCount();

    // --- links ------------------------------------------------------------------------------------------------

    // Whether pArticle leads to a readable article.
    bool hasArticle();
    // The article manager of the object's database; null when none.
    ow_ArticleManager* getArticleManager();
    // A new handle (the caller's) of the linked article and the article
    // manager of the object's database; null without a readable article.
    zel_Article* getArticle();
    // Links the manager's shared article equal to the handle's article (an
    // old article is unlinked first); with copyProperties the article's values
    // are stored into the object instead and nothing is linked. Nothing when
    // the object is 3-D locked or may not change.
    void setArticle(const zel_Article& article, bool copyProperties);
    // The paths of the object's data sheets ("KELVORNDOCUFILE", "|"-separated) under the catalogue folder:
    // catalogue path, "\Kelvorn", a backslash and the catalogue ("CATALOG_ID"; for "INDEX" the "PIPE_SPEC"
    // when it has one), "\DataSheet", a backslash and the file, joined by "|"; empty without data sheets.
    // Names that are not plain file or folder names are left out (a catalogue that is not: no paths at all).
    virtual vc_String getDataSheetFileName();
    // Releases a handle made by getArticle (null is no error); the article stays. 0.
    static int deleteArticle(zel_Article* handle);
    // Takes the article away: with keepValues its values become the object's own, else the graphic entries
    // taken over from it ("P_articlegraphicentries") are unlinked; that list is emptied either way and the
    // object graphics are marked for update. Nothing without an article, when 3-D locked or not changeable.
    void removeArticle(bool keepValues, bool deferGraphicUpdate);
    // The base's take-over; from a plant object with an article this object also takes the article, the
    // source's graphic entries beside its own remaining ones, the source's list of article graphic entries
    // and (while the catalogue check runs) the source's catalogue-check status. True for itself, unchanged.
    bool takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                        bool takeCountAndFill) override;
    // The base marks the stored values; the cached calculated values get the same mark.
    void markPropertiesDeleted(bool mark) override;
    // Copies the article, the contents and the read-only list of source into this fresh copy; this object.
    zel_WorldObject* copyFrom(const zel_WorldObject& source);
    // Sets the 3D lock of this object and of its direct structure and composite sub objects (not drawings).
    void set3dLockWithParts(bool lock);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The defaults of a new object: kind, option bits, stamp users, empty standard values, registration.
    void initDefaults(bool registerInProject);

    // The links the walks read side by side, at the object's end: the major
    // links a query judges together (with the object graphics just before
    // them), then the two sub-object lists a walk down the tree reads
    // together (next to the lists held behind the object). The stored order
    // is the registration's, not this.
    LinkVstr<ow_Property> pCalculationProperties;
    LinkVstr<ow_Property> pReadOnlyProperties;
    Link<ow_Article> pArticle;
    BiLink<ow_TypeMaster> pTypeMaster;
    BiLinkVstr<zel_WorldObject> pStructureObjects;
    BiLink<zel_WorldObject> pCompositeMajorObjects;
    BiLinkVstr<zel_WorldObject> pWorldObjects;
    BiLinkVstr<zel_WorldObject> pCompositeSubObjects;

private:
    friend class ow_TypeMaster;      // registers the inverse pair
    friend class ow_ArticleManager;  // relinks merged articles directly in its consistency check
    // The project adopts the object when it is current, lives in the object's database and no check runs.
    void registerWithCurrentProject();
    void collectStructureSubObjects(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB);
    void queryStructureSubObjects(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB);
    void collectParts(vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listB);
    // Fetches ahead the lists of sub-objects of the world objects objects[begin, end) (only a prefetch).
    static void fetchSubListsAhead(const vc_Collection<zel_PropertyObject>& objects, std::uint32_t begin,
                                   std::uint32_t end);
    void collectDocuments(vc_Collection<zel_PropertyObject>& result);
    zel_Property* articleValue(const zel_UcString& name);
    // "P_canarticle", "P_canlink" and "P_nographic" of the linked article set the object's bits.
    void takeOverArticleOptions();
    zel_Property* evaluated(zel_Property* value);
    // A stored value of a linked access type comes from the calculation
    // manager's link walks; a calculated value or one with a formula of its
    // own from its calculate entry (zel_WorldObjectCalculated.cpp). The value
    // given is answered when nothing is computed.
    zel_Property* calculatedValue(const zel_UcString& name, zel_Property* value);
    // Whether the cache holds the value's current text; stale entries of its name are dropped on the way.
    bool isCachedCalculation(zel_Property* value);
    // Stores a calculated result and links it from the cache; failures are swallowed.
    void storeCalculatedResult(zel_Property* result);
    void markReadOnlyByList(zel_Property* value);
    void takeHighestOrderRevision();
    // Whether a report's output language is one of the current project's; says so when it is not.
    bool reportLanguageAvailable();
    // The report of a "ZEL-REPO" document made again for the revision just recorded, through the installed
    // report run: false only when the project does not offer its output language (said to the user).
    bool makeRevisionReport(zel_WorldObject* revision, const zel_UcTokenString& text, bool background, bool onServer,
                            bool severalReports);
    void copyValuesIntoRevision(zel_WorldObject* revision);
    // Position of the first read-only entry of the name; -1 when none.
    long readOnlyEntryIndex(const char* name);
    zel_Property* builtInValue(const std::wstring& name);
    // "USERDATA." user property or "CURRENT" "." key: the user's data of the key, else the value of the key
    // at the user's link object in the current project, else the user value itself.
    zel_Property* userDataValue(const std::wstring& name, const std::wstring& rest);
    static bool isCalculatedOrLinked(int accessType);
    // visit(major) for each structure object taken in order, each taken under
    // the guard that reports a failed read (a major that cannot be had is
    // left out).
    template <class Visit>
    void walkStructureObjects(Visit&& visit);
    // The majors of this class's own links (project, composite, structure):
    // collectMajorObjects without those of the objects with graphics.
    void collectOwnMajors(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                          const zel_TypeNumberList& listB);
    // The majors a recalculation of this object goes on to, in the order it visits them.
    void collectRecalculatedMajors(vc_Collection<zel_PropertyObject>& result);
    // The steps of addSubObject after both objects were prepared for change (zel_WorldObjectLinks.cpp).
    int addSubObjectChecked(zel_PropertyObject* object, int linkKind);
    int replayAdd(zel_WorldObject* sub, int linkKind);
    bool addStructureSubObject(zel_WorldObject* sub, bool remember);
    void applyAncestorRule(zel_WorldObject* sub, const zel_RelationRule& rule);
    void structureFollowUps(zel_WorldObject* sub);
    bool addPart(zel_WorldObject* sub, bool quintar);
    // Makes the sub a part of this object, taking it from its previous composite object; false when one of
    // the objects concerned cannot be changed or the sub is a part of this object already.
    bool linkPart(zel_WorldObject* sub);

    static const int s_pairCompositeSubObjects;
    static const int s_pairStructureObjects;
};

template <>
PClass* PClassObject<zel_WorldObject>::Pointer();
