#pragma once
// The merge by rules files: objects that a paste or a copy has just made in
// the current project are merged into existing objects of the same type whose
// key properties have the same values. Their structure and composite sub
// objects, their connection-point links and their object graphics move over
// to the existing object, and the new objects are deleted at the end. Rules
// can leave the decision to the user; those cases are offered together in
// one table dialog.
//
// The rules file (".MRG") is read from the configuration folder, else from
// the global configuration folder. Each line, ";"-separated:
//   1 a type code, or "*" for every type
//   2 the key properties, ":"-separated
//   3 type codes the line leaves out (":"-separated; not read on "*" lines)
//   4 type codes whose matches the user decides, or "*" for every type
//   5 "1": the new objects themselves may be candidates
// Comment lines (";" or "#" first) are skipped.
//
// The pair map and the list of merged-away objects describe the last run.
// The information layer reaches the merge through gi_CheckOutMerge, which
// the command layer's start-up connects to it.

#include "vc_Collection.h"
#include "vc_String.h"

#include <memory>
#include <string>
#include <vector>

class ObjectPairMap;
class VWindow;
class zel_PropertyObject;

class owu_PropertyObjectMerge {
public:
    owu_PropertyObjectMerge();
    virtual ~owu_PropertyObjectMerge();
    owu_PropertyObjectMerge(const owu_PropertyObjectMerge&) = delete;
    owu_PropertyObjectMerge& operator=(const owu_PropertyObjectMerge&) = delete;

    // Merges the objects (the first decides the database and the construction
    // set) by the rules of the file (a name such as "\PRJCOPY.MRG"; empty for
    // "\STANDARD.MRG"). Without a parent window no choice is offered and the
    // cases for the user stay unmerged. deleterOption deletes the merged-away
    // objects at once instead of handing them to the waste basket (with
    // deleteMerged). False when nothing could be done: no current project, an
    // empty list, a list of another database, no rules file; true otherwise,
    // also when nothing matched.
    bool mergeObjects(vc_Collection<zel_PropertyObject> objects, const vc_String& rulesFile, VWindow* parent,
                      bool deleterOption, bool moveGraphics, bool moveConnections, bool deleteMerged);
    // Moves the structure and composite sub objects (also into the
    // construction set when there is one), with moveConnections the connected
    // objects and the points they use, with moveGraphics the object graphics
    // of the new object to the existing one, and records the pair.
    void mergeInto(zel_PropertyObject* newObject, zel_PropertyObject* existing, zel_PropertyObject* constructionSet,
                   vc_Collection<zel_PropertyObject>& merged, bool moveGraphics, bool moveConnections);
    // The object the given one was merged into in the last run, or null.
    // After a run that deleted the merged-away objects at once, they stand
    // for their identities only and must not be used.
    zel_PropertyObject* mergedInto(zel_PropertyObject* object) const;
    // Empties the collection and appends the merged-away objects of the last run.
    void getMergedObjects(vc_Collection<zel_PropertyObject>& objects) const;

    // One line of a rules file, as read.
    struct Rule {
        std::string type;                      // field 1; "*" for every type
        std::vector<std::wstring> keys;        // field 2
        std::vector<std::string> excluded;     // field 3
        std::vector<std::string> askTypes;     // field 4; "*" for every type
        bool newObjectsAreCandidates = false;  // field 5 is "1"
    };
    // The rules of the file at path; false when it cannot be read.
    static bool readRules(const vc_String& path, std::vector<Rule>& rules);
    // The path of the rules file of the name, in the configuration folder or
    // else the global one; empty when it is in neither.
    static vc_String findRulesFile(const vc_String& name);

private:
    class Run;

    std::unique_ptr<ObjectPairMap> m_pairs;
    vc_Collection<zel_PropertyObject> m_merged;
};
