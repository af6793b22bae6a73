#pragma once
// giu_WorldObjectUtil: the utility object through which the dialogs attach,
// take over and remove catalogue articles and data sheets of plant objects.
// A caller builds one on the stack, sets the options it needs, makes one
// call and lets it go; it is neither shared nor kept.
//
// Objects are handed in as zel_PropertyObject pointers (in practice plant
// objects) in lists the caller owns; nothing here takes ownership of an
// object or of a catalogue item.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_CatalogSelector.h"

#include <string>
#include <vector>

class VWindow;
class owu_ObjectTranslator;
class ow_PropertyDefinition;
class vc_KelvornObject;
class zel_ObjectWithGraphic;
class zel_Property;
class zel_PropertyObject;
class zel_WorldObject;

class giu_WorldObjectUtil {
public:
    giu_WorldObjectUtil();
    ~giu_WorldObjectUtil();
    giu_WorldObjectUtil(const giu_WorldObjectUtil&) = delete;
    giu_WorldObjectUtil& operator=(const giu_WorldObjectUtil&) = delete;

    void setCatalogId(const wchar_t* id) { catalogId = vc_String(id != nullptr ? id : L""); }
    void setSilent(bool on) { silent = on; }
    void setCheck3dGraphics(bool on) { check3dGraphics = on; }
    void setOfferStoreAnswer(bool on) { offerStoreAnswer = on; }
    void setCatalogUpdate(bool on) { catalogUpdate = on; }

    // --- taking over a catalogue item (giu_WorldObjectUtil_takeover.cpp) ----

    // The chosen catalogue item becomes the object's state: the old article
    // goes, the item's graphic entries and (with takeOverSubObjects) its
    // sub-items are taken over, a pipeline part gets the junction graphic,
    // and the item's property lines become the object's new shared article.
    // The item stays the caller's, unchanged.
    void takeOverCatalogItem(vc_KelvornObject& item, zel_ObjectWithGraphic* object, bool pipelinePart);
    // The lines become a new article of the object's database (or the
    // manager's equal one), linked to the object; with the catalogue check
    // on, the object's check state becomes "ASSIGNED"; texts are translated
    // when the project asks for it.
    void takeOverProperties(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines);
    // Completes definition from the line when both are given.
    void adaptDefinition(ow_PropertyDefinition* definition, vc_TokenString* line, zel_Property* value);
    // The unit handling of a taken-over value: with a unit in word 3 the
    // value becomes the magnitude of magnitudeText in that unit (converted
    // into the definition's unit); a differing non-empty view unit becomes
    // word 3, with the view format of word 8. Nothing without a unit.
    static void applyLineUnit(zel_Property* value, const vc_TokenString& line, const vc_String& magnitudeText);

    // --- data sheets (built with the attaching operations) ------------------

    // The selector's entry written into the objects after the overwrite
    // question.
    void applySpecSheet(vc_Collection<zel_PropertyObject>& objects);
    // The distinct values of a property over the chosen entries (the
    // caller owns the new strings).
    void selectPropertyValues(const vc_String& typeCode, const vc_String& catalogId, const vc_TokenString& filterLine,
                              const vc_String& propertyName, vc_Collection<vc_String>& values);

    // --- graphic entries (giu_WorldObjectUtil_graphics.cpp) -----------------

    // The item's graphic entries become shared entries of the object's
    // database and are added to the object; their LOIDs, ";"-joined, go into
    // P_articlegraphicentries. firstEntryType gets word 10 of the first
    // entry's first line when the first entry has lines.
    void takeOverGraphicEntries(zel_PropertyObject* object, vc_Collection<vc_Collection<vc_TokenString>>& entries,
                                vc_String& firstEntryType);
    // The thirty property assignments of the junction graphic, in order,
    // each "graphic property,object property,direction".
    static const char* const* junctionAssignments(int& count);

    // --- components (giu_WorldObjectUtil_components.cpp) --------------------

    // Each sub-item becomes a component below the object: a sub-object of
    // the same catalogue identity or a free one of its type is reused, else a
    // new one is made; the component gets the sub-item's article, graphic
    // entries and, in turn, its components.
    void takeOverSubItems(zel_PropertyObject* object, vc_Collection<vc_KelvornObject>& subItems);

    // How deep components may nest below the object taken over; deeper
    // sub-items (and a catalogue item that contains itself) are left out.
    static constexpr int kMaxComponentDepth = 32;

    // No questions: the quick selector is used, the 3D and component
    // questions are skipped, the usage log writes "Silent".
    bool silent = false;
    // With silent: no flush of change notices before the quick selection,
    // and the attach action runs although the call is silent.
    bool catalogUpdate = false;
    // The component question offers to store the answer also for one object.
    bool offerStoreAnswer = false;
    // Ask before the selection when an object has a 3D graphic.
    bool check3dGraphics = true;
    // Passed as the last argument of the full selector.
    bool selectorMode = false;
    // Before the selection the catalogue to search in, after it the chosen
    // entry's; written into CATALOG_ID.
    vc_String catalogId;
    // Language handed to the selector; the project's LANGUAGE while empty.
    vc_String language;
    // Translator of taken-over texts (owned).
    owu_ObjectTranslator* translator = nullptr;
    // The remembered answer to the component question; -1 none.
    int storedAnswer = -1;
    // Cached names of the properties the attach action resets (owned).
    vc_Collection<vc_String> attachActionProperties;
    // Whether the take-over takes over the item's sub-items.
    bool takeOverSubObjects = true;

private:
    // ===== take-over =====
    void takeOverSubItemsAt(zel_PropertyObject* object, vc_Collection<vc_KelvornObject>& subItems, int depth,
                            std::vector<const vc_KelvornObject*>& path);
    void addJunctionEntry(zel_ObjectWithGraphic* object, const vc_String& firstEntryType);
    void translateTakenOver(zel_PropertyObject* object);
    // The project whose dictionaries the translator holds.
    zel_PropertyObject* translatorProject = nullptr;

public:
    // ===== attaching and removing =====
    // The component question before an entry is attached: composite
    // components (other than modifications and tracking records) may be
    // chosen for deletion. False only when the user cancels (also a stored
    // Cancel); true otherwise, also when nothing was asked.
    bool askRemoveComponents(zel_PropertyObject* object, bool allowCancel, bool offerStore);
    // The follow-up of one attach: the branch table of a pipe spec sheet and
    // the line of the catalogue usage log CATALOG.LOG in the project folder.
    void finishAttach(zel_PropertyObject* object, const vc_String& typeCode);
    // Resets the properties named in the action file of the configuration
    // key (a file of the global configuration folder, one name a line); the
    // cache holds the file's names and is read while it is empty.
    void resetActionProperties(vc_Collection<vc_String>& cache, zel_PropertyObject* object, vc_String key);
    // An article of the objects' type (P_type) chosen from the article
    // database in a table dialog with sheets on parent, linked to every
    // object without copying its values. False for an empty list and when
    // the objects have no type or not one type; true otherwise, also when
    // nothing was chosen.
    bool chooseArticleFromTable(vc_Collection<zel_PropertyObject>& objects, VWindow* parent);
    // removeArticles for the one object, asking.
    void removeArticle(zel_PropertyObject* object);
    // Takes the article away from every object that is not checked out,
    // access-denied or 3D-locked, and runs the removal action on it. answer
    // -1 asks (Yes keeps the article's values in the object, No does not,
    // Cancel changes nothing); 0 counts as No, any other value as Yes.
    void removeArticles(vc_Collection<zel_PropertyObject>& objects, int answer);
    // The plant objects of the current project whose article has the same
    // catalogue identity (CATALOG_ID with CATALOG_GUID and CATALOG_TIMESTAMP,
    // else with ITEMKEY; without CATALOG_ID the very same article), in a
    // table dialog.
    void showObjectsWithSameArticle(zel_PropertyObject* object);

    // The entry chosen in the catalogue selector for the first object's
    // type, with the filter lines, attached to every object that is not
    // checked out, access-denied or 3D-locked and whose component question
    // was not cancelled. True when an entry was chosen and the objects were
    // gone through.
    bool selectAndAttach(vc_Collection<zel_PropertyObject>& objects, vc_Collection<vc_TokenString>& filterLines);
    // selectAndAttach for the one object with the article filter of its type.
    bool attachArticle(zel_PropertyObject* object, bool silentCall);
    // The same for several objects; the filter values are filled only when
    // every object has the first one's type.
    bool attachArticleToObjects(vc_Collection<zel_PropertyObject>& objects, bool silentCall);
    // The entry the selector finds for the item text, without a dialog,
    // attached to the object (the component question without the
    // store-answer choice; no attach action). False when nothing was found
    // or the question was cancelled.
    bool attachCatalogItem(zel_PropertyObject* object, const vc_String& itemText);
    // selectAndAttach for the one object with the caller's lines unchanged.
    bool attachArticleWithFilter(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines);
    // Puts the objects' common values into the lines' conditions (words 4,
    // 7, 10 ... name a property): a condition whose property an object lacks
    // or holds with another value is dropped; with dropEmpty also one
    // without a value. Magnitudes are written "%.20lf", a blank and the unit
    // of the property's format (else their own).
    void fillFilterValues(vc_Collection<zel_PropertyObject>& objects, vc_Collection<vc_TokenString>& lines,
                          bool dropEmpty);
    // Whether the configuration variable USE_PARTSOLUTION is "ON" and the
    // catalogue selector offers the named part selector.
    static bool isPartSelectorAvailable(const wchar_t* selectorName);

private:
    // The chosen rows of the objects in a table dialog titled by the
    // language text of titleKey, with the ";"-separated columns; empty when
    // the dialog was cancelled.
    static vc_Collection<zel_PropertyObject>
    runObjectTable(const wchar_t* titleKey, vc_Collection<zel_PropertyObject>& rows, const char* columns);
    void readBranchTable(zel_PropertyObject* object);
    vc_String usageLogLine(zel_PropertyObject* object) const;
    static void appendUsageLog(const vc_String& line);
    static void readActionFile(vc_Collection<vc_String>& cache, const vc_String& key);
    // The one type code (P_type) of the objects; empty without one or when
    // two objects differ.
    static std::string commonTypeCode(vc_Collection<zel_PropertyObject>& objects);
    // The article filter lines of the object's type, appended (new, the
    // caller's).
    static void articleFilterLines(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines);
    // The selection type of the object (with the pipeline-part and
    // type-recording flags) into the request; language from its project
    // while empty.
    void selectionType(zel_PropertyObject* object, zel_CatalogSelector::Request& request, bool& pipelinePart,
                       bool& recordType);
    // False when the 3D question is asked and not answered with Yes.
    bool confirm3dGraphics(vc_Collection<zel_PropertyObject>& objects);
    // The current user's rights, name, id and selector tokens, the catalogue
    // and the language into the request.
    void fillUserData(zel_CatalogSelector::Request& request);
    // CATALOG_ID, P_originaltype (when recording) and the take-over of the
    // entry for one object.
    void attachEntry(zel_PropertyObject* object, vc_KelvornObject& item, const vc_String& typeCode, bool pipelinePart,
                     bool recordType);

public:
    // ===== spec sheets and mapped articles =====
    // The entry chosen through a temporary object of typeCode: the mapping's
    // pairs are a ":"-separated list of the temporary object's property
    // names and the name of a property of the object; the object's values
    // filter the selector, the entry is attached to the temporary object and
    // its values go back into the object's mapped properties. The temporary
    // object is deleted on every way out. False without object or type
    // code, for an odd mapping, without a temporary object and when nothing
    // was attached.
    bool attachMappedArticle(zel_PropertyObject* object, const vc_String& typeCode, const vc_TokenString& mapping);
    // A new plant object of the type of the entry chosen in the selector,
    // with the entry taken over; null without an object manager, when
    // nothing was chosen or no object could be made.
    zel_WorldObject* createObjectFromCatalog();

private:
    // The temporary object of attachMappedArticle deleted.
    static void deleteTemporary(zel_PropertyObject* object);
};
