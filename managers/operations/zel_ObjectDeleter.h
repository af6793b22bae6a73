#pragma once
// zel_ObjectDeleter: the one service through which persistent objects are
// deleted. For each object it also deletes the sub objects that belong to it,
// gives back counter numbers, removes the object's files and folders, keeps
// and re-links the stored PDF documents of drawings, deletes a connection set
// when all its members go, and then either destroys the objects at once or
// hands them all to the waste basket of their database, from where they can
// be restored. It can warn first about SAP positions and interface objects
// among them; it never asks the user anything.
//
// Made on the stack for one operation; the options keep their values between
// calls. It owns none of the objects it is given.

#include "vc_Collection.h"

#include <unordered_set>

class ow_Document;
class zel_PropertyObject;
class zel_UcString;

class zel_ObjectDeleter {
public:
    // Sub-object selections of deleteObjects' kindFlags.
    enum KindFlags {
        WithStructure = 1,       // every STRUCTURE sub object (a drawing's red-lines and PDFs only)
        WithDocumentGroups = 2,  // the STRUCTURE sub objects of type "ZEL-DGRP" (without 1)
        WithoutComposite = 4,    // the COMPOSITE sub objects stay
    };

    zel_ObjectDeleter() { resetOptions(); }
    explicit zel_ObjectDeleter(bool deleteAtOnce)
    {
        resetOptions();
        m_deleteAtOnce = deleteAtOnce;
    }

    void resetOptions();
    void setOptions(bool deleteFiles, bool clearReadOnly, bool deleteChangedFiles);
    void setFolderOptions(bool folderFlag, bool deleteFolderFiles);
    void setDeleteSpdfObjects(bool on) { m_deleteSpdfObjects = on; }
    void setBlockRecover(bool on) { m_blockRecover = on; }
    // Objects the deletion of sub objects leaves alone.
    void setExcludedObjects(const vc_SSPCollection<zel_PropertyObject>& objects);

    // Deletes the objects with their sub objects. 0 when the list is empty or
    // an object of the list could not be deleted, else 1. When the access
    // list of a listed object, or of a sub object that would go with it,
    // refuses the current user, nothing is deleted and the answer is 0. poolFlag is stored
    // on the waste basket's new delete pool.
    int deleteObjects(vc_Collection<zel_PropertyObject>& objects, int kindFlags, bool releaseCounters, bool poolFlag,
                      bool checkSap);
    int deleteObject(zel_PropertyObject* object, int kindFlags, bool releaseCounters, bool poolFlag, bool checkSap);

    // --- files, folders and counters of a deleted object ---
    void deleteObjectFiles(zel_PropertyObject* object);
    // False only when the file should have been deleted and was not.
    bool deleteDocumentFile(ow_Document* document);
    // The folder with its sub folders; false for an empty path or when the
    // folder holds files that may not be deleted. Failures to remove are
    // reported and answered true.
    bool deleteFolder(const zel_UcString& path);
    // Gives back the counter numbers the object holds when they are the last
    // ones given out. False when nothing was done or the release stopped early.
    bool releaseCounters(zel_PropertyObject* object);

private:
    using Objects = vc_Collection<zel_PropertyObject>;

    void checkSapAndInterfaces(Objects& objects);
    int deleteOne(Objects& working, zel_PropertyObject* object, int kindFlags, bool releaseCounters);
    // The sub objects that go with the object, as the flags and the excluded
    // objects choose them, the deepest last.
    void collectCandidates(zel_PropertyObject* object, int kindFlags, Objects& candidates);
    // Whether the object, or a sub object the deletion would take with it,
    // has an access list that refuses the current user.
    bool refusedByAccessList(zel_PropertyObject* object, int kindFlags, std::unordered_set<zel_PropertyObject*>& seen);
    void deleteSubObjects(Objects& working, zel_PropertyObject* object, bool releaseCounters, int kindFlags,
                          Objects& kept);
    void relinkKeptDocuments(Objects& working, Objects& kept);
    void leaveEmptyConnectionSet(Objects& working, zel_PropertyObject* object, bool releaseCounters);
    // Counters, files, then destroyed or gathered for the waste basket.
    void finish(Objects& working, zel_PropertyObject* object, bool releaseCounters);
    bool mayGoToWasteBasket(zel_PropertyObject* object);
    // A document group's folder, unless another group of the project uses it.
    void deleteDocumentGroupFolder(zel_PropertyObject* object);

    bool m_deleteAtOnce;
    bool m_deleteFiles;
    bool m_clearReadOnly;
    bool m_deleteChangedFiles;
    bool m_folderFlag;
    bool m_deleteFolderFiles;
    bool m_deleteSpdfObjects;
    bool m_blockRecover;
    vc_SSPCollection<zel_PropertyObject> m_excluded;
    bool m_hasExcluded;
};
