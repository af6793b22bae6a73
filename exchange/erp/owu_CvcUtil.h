#pragma once
// owu_CvcUtil: the shared steps of the catalogue version check, which decides
// object by object whether the article of a plant object is still the current
// entry of its catalogue. It collects the objects to check, keeps those of the
// object types that the project's check configuration names, groups them by
// catalogue ("CATALOG_ID"), asks the catalogue selector library for the
// current time stamps of their entries, finds a substitute time-stamp
// property for object types that have none, and supplies the definition
// lines of the status properties the callers write.
//
// Files:
// - the check configuration "<CVC_CONFIGFILE of the project>.CCC", in the
//   configuration folder, else in the folder "qbr-ccc" of the global
//   configuration; each line not a comment names object-type codes,
//   separated by ";";
// - the time-stamp configuration "qbr-ccc\update.cfg" of the global
//   configuration: lines "<type code or pattern>;<property>".
//
// One object serves one check and stores nothing; the objects are the
// caller's. The caller owns the groups it gets and deletes them with
// clearAndDestroy.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

class zel_Property;
class zel_PropertyObject;

// One catalogue group: the "CATALOG_ID" and the objects that share it, in the order they were met.
struct CatalogObjects {
    zel_UcString catalogId;
    vc_Collection<zel_PropertyObject> objects;
};

class owu_CvcUtil {
public:
    owu_CvcUtil();
    virtual ~owu_CvcUtil();
    owu_CvcUtil(const owu_CvcUtil&) = delete;
    owu_CvcUtil& operator=(const owu_CvcUtil&) = delete;

    // The root (unless it is a CAD drawing) and every object below it through composite and structure links.
    void collectObjectTree(zel_PropertyObject* root);
    // Appends the objects; their count.
    int addObjects(const vc_Collection<zel_PropertyObject>& more);
    // The objects to check, last collected first: those with a non-empty "CATALOG_ID" whose type the
    // project's check configuration names. False (and nothing) without project, "CVC_CONFIGFILE" or a
    // readable configuration file.
    bool selectCheckedObjects(vc_Collection<zel_PropertyObject>& out);
    // Why selectCheckedObjects finds no check configuration for the objects: their first object belongs to
    // no project, the project names none, or the file it names is not found (or cannot be read); None when
    // the configuration is there. name receives the configuration's name as the project gives it.
    enum class ConfigurationProblem { None, NoProject, NoneNamed, NotFound };
    ConfigurationProblem configurationProblem(std::wstring& name) const;
    // The files a configuration of that name is looked for in, in the order they are tried (none for a
    // name that is no plain file name).
    static std::vector<vc_String> configurationCandidates(const std::wstring& name);
    // Groups the objects that have a "CATALOG_ID" by its value (exact), groups in the order of their first
    // object; appended to groups.
    void groupByCatalog(const vc_Collection<zel_PropertyObject>& list, vc_Collection<CatalogObjects>& groups);
    // Appends one current time stamp per object of the group (the caller's, index-aligned); the selector
    // library's result, 0 when the catalogue was asked.
    int catalogTimeStamps(CatalogObjects& group, vc_Collection<vc_String>& stamps);
    // The object's substitute time-stamp property (its catalogue identity, named for its type by the update
    // configuration), or null; the caller releases it through the object.
    zel_Property* timeStampProperty(zel_PropertyObject* object);
    // The definition line of a status property (the name without regard to case); the empty line for others.
    const vc_TokenString& statusDefinition(const vc_String& name) const;

    // The status of an object of a group: "ACTUAL", "NOT_ACTUAL" or "NOT_AVAILABLE", from the stamp at the
    // object's position (null when there is none) and the result of the time-stamp query.
    vc_String catalogStatus(zel_PropertyObject* object, const vc_String* stamp, int result);

    vc_Collection<zel_PropertyObject> objects;
    bool updateConfigLoaded = false;
    vc_Collection<vc_TokenString> updateConfig;
    vc_TokenString statusDefinitionLine;
    vc_TokenString checkNameDefinition;
    vc_TokenString checkDateDefinition;
    vc_TokenString catalogUpdateDefinition;
    vc_TokenString emptyDefinition;

private:
    void loadUpdateConfig();
};
