#pragma once
// cm_CopyInteractiveCmd: copies a set of objects into the clipboard, or into
// a target object, after the user chose in the copy dialog which owners and
// structure sub objects go along and what is reset in the copies. Without a
// copy dialog the objects are copied with the default options. One step:
// 1 when the command ran to its end, 4 when the user cancelled the dialog.
//
// The copy options travel as ";"-separated words: "resetVisibility",
// "resetObjectRevision", "resetDocumentRevision", "resetCreator",
// "enableAutoMerge", "resetCounter", and "skipMadeByObjs" in drawing copy
// mode with the automatic drawing options; ";GlobalSubDrawing" may follow.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Command.h"

class ow_DbNetwork;
class zel_PropertyObject;
class zel_PersistentObject;

class cm_CopyInteractiveCmd : public zel_Command {
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    cm_CopyInteractiveCmd(const Objects& objects, zel_PropertyObject* target, bool dialogOnly,
                          bool withoutConstructionSets, bool copyEvenWhenNotConfirmed);
    // Closes the projects that construction opened, in order.
    ~cm_CopyInteractiveCmd() override;

    int step() override;

    // The owners taken along, then the sub objects taken along that are not among them.
    Objects getChosenObjects() const;
    Objects getSubObjects() const { return m_subObjects; }
    // What a cut deletes besides the objects it was given: the sub objects taken along.
    Objects objectsToCut() const { return m_subObjects; }
    vc_String getOptionText() const;
    Objects getExclusions() const { return m_exclusions; }
    bool objectsPresent() const { return m_objectsPresent; }
    // Whether the run put the objects into the clipboard (or the copies below the target).
    bool wasCopied() const { return m_copied; }
    void setWithDocumentGroups(bool on) { m_withDocumentGroups = on; }
    void setDrawingCopyMode() { m_drawingCopyMode = true; }
    // The copy of a cut: the dialog proposes the structure sub objects.
    void setCutMode() { m_cutMode = true; }
    void getResetVisibility(bool& reset) const { reset = m_resetVisibility; }

    // The objects to copy, by address without repeats.
    const Objects& objectSet() const { return m_objects; }

    // The offer lists of the dialog, built from the object set.
    void buildOffers(Objects& allOwners, Objects& directOwners, Objects& subObjects);

private:
    void addToSet(zel_PropertyObject* object);
    void owners(Objects& result, bool deep);
    // Takes out of the list into the exclusion set what the current drawing shows.
    void drawingFilter(Objects& list, bool madeByTest);
    bool drawingFilterOn() const;
    // Appends to the owner list every owner on the first path from the object up to the chosen owner.
    void addOwnerChain(zel_PropertyObject* object, zel_PropertyObject* owner);
    void copy();

    Objects m_objects;  // sorted by address, without repeats
    vc_Collection<ow_DbNetwork> m_openedEntries;
    Objects m_owners;
    Objects m_subObjects;
    Objects m_exclusions;  // sorted by address, without repeats
    zel_PropertyObject* m_target = nullptr;
    zel_PropertyObject* m_first = nullptr;
    bool m_dialogOnly = false;
    bool m_withoutConstructionSets = false;
    bool m_copyEvenWhenNotConfirmed = false;
    bool m_resetVisibility = false;
    bool m_resetObjectRevision = false;
    bool m_resetDocumentRevision = false;
    bool m_resetCreator = true;
    bool m_enableAutoMerge = false;
    bool m_resetCounter = true;
    bool m_withDocumentGroups = false;
    bool m_drawingCopyMode = false;
    bool m_cutMode = false;
    bool m_autoDrawingOptions = true;
    bool m_drawingPresent = false;
    bool m_objectsPresent = true;
    bool m_copied = false;
    bool m_globalSubDrawing = false;
};
