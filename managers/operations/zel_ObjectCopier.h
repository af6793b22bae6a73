#pragma once
// zel_ObjectCopier: makes stored copies of objects of the object model:
// single objects, objects with their structure and composite sub objects,
// and closed sets whose links end up among the copies. The pairs of source
// and copy of one run go to every copy's changeHook, where the object model
// re-points the links. It applies the copy options to the copies, can give
// copies the logical identity of their sources for check-out and check-in,
// and deletes copies again.
//
// A cheap value made on the stack around one call. The copier is itself the
// list of excluded type codes: assigning a token string to it sets them.
// It never asks the user anything and owns none of the objects it is given.
//
// Copy options: words separated by ";", read in order; words that are no
// option are ignored:
//   resetVisibility              the copy's access list is emptied
//   resetObjectRevision          revision fields of a copy that is not a
//                                document; object revisions are left out
//   resetDocumentRevision        revision and state fields of documents,
//                                "VODUZU-REVISION" of objects with graphics,
//                                state fields of title objects; document
//                                revisions are left out
//   resetCreator                 the update stamp is renewed
//   resetCreatorAndCreationTime  the creation stamp is renewed
//   enableAutoMerge              applyAutoMerge gives an automatic-merge id
//   resetCounter                 recognised, the callers act on it

#include <cstdint>

#include "vc_Collection.h"
#include "vc_TokenString.h"

class ObjectPairMap;
class vc_String;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_WorldObject;

class zel_ObjectCopier : public vc_TokenString {
public:
    zel_ObjectCopier();
    ~zel_ObjectCopier() override;
    zel_ObjectCopier(const zel_ObjectCopier&) = delete;
    zel_ObjectCopier& operator=(const zel_ObjectCopier&) = delete;
    // The excluded type codes.
    zel_ObjectCopier& operator=(const vc_TokenString& excludedTypes);

    // The copier of the process, for the callers that keep none of their own.
    static zel_ObjectCopier& global();

    zel_ObjectCopier& setKeepIdentity(bool on);
    zel_ObjectCopier& setBlockRecover(bool on);
    bool keepsIdentity() const { return m_keepIdentity; }
    bool blocksRecover() const { return m_blockRecover; }

    // --- copying ---

    // Each object of the list on its own: copied (the options applied to that
    // copy), with sub objects its structure and composite sub objects too
    // (excluded types left out), then every copy's changeHook with the pairs
    // of this object. The copies that are plant objects are appended to
    // result. In the definition database: copies are made there, without a
    // current project, and get object state 0.
    void copyObjects(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_WorldObject>& result,
                     bool inDefinitionDatabase, bool withSubObjects, const vc_String& options);
    void copyObjectsWithSubObjects(const vc_Collection<zel_PropertyObject>& objects,
                                   vc_Collection<zel_WorldObject>& result, bool inDefinitionDatabase,
                                   const vc_String& options);
    // The first copy, or null.
    zel_WorldObject* copyObjectWithSubObjects(zel_PropertyObject* object, bool inDefinitionDatabase,
                                              const vc_String& options);
    zel_WorldObject* copyObject(zel_PropertyObject* object, bool inDefinitionDatabase, const vc_String& options);

    // Exactly the objects of the list, as one set whose links among each other
    // are re-made among the copies. The property-object copies are inserted in
    // front of result in copying order; copies gets every copy of the set that
    // is no property object. With keep identity each copy takes its source's
    // database id as its logical id.
    void copyObjectSet(const vc_Collection<zel_PersistentObject>& objects, vc_Collection<zel_PersistentObject>& result,
                       vc_Collection<zel_PersistentObject>& copies, const vc_String& options);
    // The objects with every structure and composite sub object, as one set.
    void copyStructure(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PersistentObject>& result,
                       bool inDefinitionDatabase, const vc_String& options);
    // Check-out (mode 1) and check-in (mode 2) copies, one per source in the
    // same order (null where a copy failed); with a target project a project
    // among the sources is replaced by the target, and the copies are filed
    // under it. Mode 0 exchanges no identity.
    void copyForCheckTransfer(const vc_Collection<zel_PropertyObject>& sources,
                              vc_Collection<zel_PropertyObject>& copies, zel_PropertyObject* targetProject,
                              const vc_String& options, int mode);

    // --- deleting copies ---

    // The copies with their structure sub objects, last first; the list is
    // emptied.
    void deleteCopies(vc_Collection<zel_PropertyObject>& copies, bool releaseCounters, bool checkSap);
    void deleteCopy(zel_PropertyObject* copy, bool releaseCounters, bool checkSap);
    // Moves the listed objects from one database to another; true when the
    // move ran without error. Objects the database cannot move (stored ones
    // already) stay where they are.
    bool migrateObjects(const vc_Collection<zel_PropertyObject>& objects, const vc_String& from, const vc_String& to);

    // Cuts a set loose from the rest: each object of objects leaves its
    // project, structure and composite owners outside objects, and loses its
    // sub objects of those kinds and connected ones outside objects; then
    // each connection
    // point of inside (exactly that class) is disconnected from the points
    // outside inside, the last connection first.
    void cutOutsideLinks(const vc_Collection<zel_PropertyObject>& objects,
                         const vc_Collection<zel_PropertyObject>& inside);

    // --- the copy steps the clipboard and the object manipulator share ---

    // A stored copy of the object in its own class, without its links (the
    // hooks copy what the copy needs); null when it cannot be made (reported).
    static zel_PersistentObject* storedCopy(zel_PersistentObject* object);
    // Lets every copy of the pairs re-point its links through them
    // (changeHook); pairs the hooks add meanwhile get their turn too. When
    // given, beforeEach(context, position, current number of pairs) is called
    // before each pair. An error of one copy is reported and the next follows.
    static void relink(ObjectPairMap& pairs, void (*beforeEach)(void*, std::uint32_t, std::uint32_t) = nullptr,
                       void* context = nullptr);

    // --- copy options ---

    // Carries the options out on one copy (a lock object or a property
    // format is left alone).
    static void applyResetOptions(zel_PropertyObject* copy, const vc_String& options);
    // With "enableAutoMerge": an object without "P_automerge" gets a new GUID.
    static void applyAutoMerge(zel_PropertyObject* object, const vc_String& options);
    // Takes the revision objects that the options name out of the list.
    static void removeRevisionObjects(vc_Collection<zel_PropertyObject>& objects, const vc_String& options);
    // Takes the revision copies the options name and their sub objects out of
    // the list and deletes the revision copies.
    static void deleteRevisionCopies(vc_Collection<zel_PersistentObject>& copies, const vc_String& options);
    // Empties the check, approval, state, issue and revision fields.
    static void resetTitleStates(zel_PropertyObject* object);

private:
    // The copies of the run, the pair map built, every copy's hook run.
    void linkCopies(vc_Collection<zel_PersistentObject>& sources, vc_Collection<zel_PersistentObject>& copies,
                    const vc_SSPCollection<zel_PersistentObject>* skipped);

    bool m_keepIdentity = false;
    bool m_blockRecover = false;
};

// The process-wide copy switches for the time of one copy, put back on every
// way out: the utility context's entity-copy and text-copy switches (set off
// when asked) and the kernel state's made-by skip mode.
class zel_CopySwitchScope {
public:
    zel_CopySwitchScope();
    ~zel_CopySwitchScope();
    zel_CopySwitchScope(const zel_CopySwitchScope&) = delete;
    zel_CopySwitchScope& operator=(const zel_CopySwitchScope&) = delete;

    // The CAD-side copies keep the entities they have: none is copied through the host.
    void entityCopyOff();
    // A copied graphic's relink copies none of its source's property texts
    // that were not copied already.
    void textCopyOff();
    // "skipMadeByObjs": 2 while the current drawing is a 3D drawing, else 1.
    void skipMadeByObjects();

private:
    int32_t m_entityCopy;
    int32_t m_textCopy;
    int32_t m_skipMode;
};
