#pragma once
// The two dialogs the delete command asks before it deletes: the delete
// dialog for projects, documents and document groups (which options the
// deletion takes) and the question dialog for the other objects (which of
// them go, and with or without their composite sub objects).
//
// A main view may hand out its own through zel_InfoManager::newDeleteDialog
// and newDeleteQuestionDialog (as an untyped pointer to these classes); when
// it gives none, the command uses zel_DeleteOptionsDialog and
// zel_DeleteQuestionPrompt, which ask through the main view's questions.

#include "vc_Collection.h"

class zel_PropertyObject;

class mi_DeleteDialog {
public:
    virtual ~mi_DeleteDialog() = default;
    virtual void setObjects(vc_Collection<zel_PropertyObject>& objects) = 0;
    virtual void getOptions(bool* withDocumentGroups, bool* withStructureSubs, bool* deleteFiles,
                            bool* deleteReadOnlyFiles, bool* deleteChangedFiles, bool* cadObjectsToManipulator,
                            bool* deleterExtraFlag, bool* deleteFolderFiles, bool* deleteSpdfObjects) = 0;
    // Whether the user confirmed.
    virtual bool run() = 0;
};

class mi_DeleteQuestionDialog {
public:
    virtual ~mi_DeleteQuestionDialog() = default;
    virtual void setObjects(vc_Collection<zel_PropertyObject>& objects, void* context) = 0;
    // Whether the user confirmed.
    virtual bool run() = 0;
    virtual void setOption(unsigned char option) = 0;
    virtual void enableAutoOptions() = 0;
    virtual bool isSelectionMode() = 0;
    virtual void getSelection(vc_Collection<zel_PropertyObject>& selection) = 0;
    virtual void updateObjects(vc_Collection<zel_PropertyObject>& objects) = 0;
    virtual void completeObjects(vc_Collection<zel_PropertyObject>& objects) = 0;
    virtual bool withCompositeSubs() = 0;
    virtual void getKeepObjects(vc_SSPCollection<zel_PropertyObject>& keep) = 0;
};

// The dialogs used when the main view gives none: the layouts
// "DeleteOptions" and "DeleteQuestion" of "cdelete.vrf", shown modally over
// the GUI context's dialog parent. The options start at the command's
// defaults (the files of deleted documents and of deleted project folders
// go, write-protected and changed files stay; composite sub objects go with
// their objects).
class zel_DeleteOptionsDialog : public mi_DeleteDialog {
public:
    void setObjects(vc_Collection<zel_PropertyObject>& objects) override;
    void getOptions(bool* withDocumentGroups, bool* withStructureSubs, bool* deleteFiles, bool* deleteReadOnlyFiles,
                    bool* deleteChangedFiles, bool* cadObjectsToManipulator, bool* deleterExtraFlag,
                    bool* deleteFolderFiles, bool* deleteSpdfObjects) override;
    bool run() override;

private:
    unsigned m_count = 0;
    bool m_structureSubs = false;
    bool m_documentGroups = false;
    bool m_deleteFiles = true;
    bool m_readOnlyFiles = false;
    bool m_changedFiles = false;
    bool m_folderFiles = true;
    bool m_spdfObjects = false;
};

class zel_DeleteQuestionPrompt : public mi_DeleteQuestionDialog {
public:
    void setObjects(vc_Collection<zel_PropertyObject>& objects, void* context) override;
    bool run() override;
    void setOption(unsigned char) override {}
    void enableAutoOptions() override {}
    bool isSelectionMode() override { return false; }
    void getSelection(vc_Collection<zel_PropertyObject>&) override {}
    void updateObjects(vc_Collection<zel_PropertyObject>&) override {}
    void completeObjects(vc_Collection<zel_PropertyObject>&) override {}
    bool withCompositeSubs() override { return m_compositeSubs; }
    void getKeepObjects(vc_SSPCollection<zel_PropertyObject>&) override {}

private:
    unsigned m_count = 0;
    bool m_compositeSubs = true;
};
