#pragma once
// mi_CopyDialog: the copy dialog the interactive copy runs, handed out by
// the main view (zel_InfoManager::newCopyDialog) and given back to it
// (deleteCopyDialog). It offers the owners and the structure sub objects of
// the objects to copy and the copy options.

#include "vc_Collection.h"

class zel_PropertyObject;

class mi_CopyDialog {
public:
    using Objects = vc_Collection<zel_PropertyObject>;
    virtual ~mi_CopyDialog() = default;

    virtual void setCopyEvenWhenNotConfirmed(bool on) = 0;
    // Called only in drawing copy mode.
    virtual void enableDrawingOptions() = 0;
    virtual void setWithDocumentGroups(bool on) = 0;
    // Runs the dialog.
    virtual void show(Objects& objects, Objects& allOwners, Objects& directOwners, Objects& subObjects) = 0;
    virtual bool confirmed() = 0;
    virtual bool takeSubObjects() = 0;
    virtual void getSubObjects(Objects& result) = 0;
    virtual bool takeOwners() = 0;
    virtual void getOwners(Objects& result) = 0;
    virtual bool resetObjectRevision() = 0;
    virtual bool resetDocumentRevision() = 0;
    virtual bool resetCreator() = 0;
    virtual bool enableAutoMerge() = 0;
    virtual bool resetCounter() = 0;
    virtual void getResetVisibility(bool& reset) = 0;
    // Before show: the structure sub objects are proposed for taking along
    // (a cut moves what hangs below the object); the user may still leave
    // them.
    virtual void proposeSubObjects(bool /*on*/) {}
};
