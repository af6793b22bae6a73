#pragma once
// ow_ObjectManipulator: the one recorder of the process of what a drawing
// command did to CAD-side objects. Every caller follows the same protocol:
// reset, any number of recording operations, then processEvents, which brings
// the database in line in one pass: deletions taken back for restored
// objects, erased graphics handed to the approval of deletions, the plant
// objects behind copied graphics copied block by block and every copy
// re-linked, and the recorded lists emptied.
//
// All lists hold pointers only; the manipulator deletes nothing of them,
// except the copies of a copy that the user refuses.

#include "vc_Collection.h"
#include "vc_String.h"

class zel_ObjectWithGraphic;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_UcString;
class zel_XCadObject;
class zel_XObjectGraphic;
template <class T>
class vc_SSPCollection;

class ow_ObjectManipulator {
public:
    // The instance of the process; registered in the global context at start-up.
    static ow_ObjectManipulator& instance();

    ow_ObjectManipulator() { initialize(); }
    // A copy takes nothing over; an assignment changes nothing.
    ow_ObjectManipulator(const ow_ObjectManipulator&) { initialize(); }
    ow_ObjectManipulator& operator=(const ow_ObjectManipulator&) { return *this; }

    // --- state ---------------------------------------------------------------------------------------------
    void initialize();
    // Empties the lists of one command; keeps enabled, the copy modes, the
    // delete list, the restore lists and the handled graphics.
    void reset();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    bool requestErasedCheck();
    void setCopyModes(bool resetCreator, bool shareConnectionMarkers);
    void setDeleteList(vc_Collection<zel_PropertyObject>* list) { m_deleteList = list; }

    // --- recording ---------------------------------------------------------------------------------------
    bool addCopyPair(zel_PersistentObject* source, zel_PersistentObject* copy);
    // The CAD-side copy the source makes for the host's new entities (null
    // when none is made). Without attach, a graphic copy of a drawing's own
    // graphic joins that drawing and no pair is recorded; otherwise the pair
    // is recorded.
    zel_XCadObject* objectCopied(zel_XCadObject* source, const vc_Collection<zel_UcString>& oldHandles,
                                 const vc_Collection<zel_UcString>& newHandles, bool attach);
    // The host gave the entity of a CAD-side object a new handle. A graphic
    // that is no longer valid joins the restore list of its kind.
    bool entityReplaced(zel_PropertyObject* graphic, const zel_UcString& newHandle, bool restoreKind);
    bool objectModified(zel_PropertyObject* object);
    bool objectErased(zel_PropertyObject* object);
    bool objectDeleted(zel_PropertyObject* object);
    // A readable graphic whose entity is not gone joins the graphics whose
    // connections the processing brings up to date, once; false otherwise.
    bool graphicChanged(zel_PropertyObject* graphic);
    // A graphic connected to one being deleted while the manipulator deletes:
    // recorded as graphicChanged records it.
    bool addGraphicToUpdate(zel_XObjectGraphic* graphic);
    bool addPropertyText(zel_PropertyObject* text);

    // --- processing ----------------------------------------------------------------------------------------
    // True when the processing ran to its end; false when the user refused a
    // deletion or a copy (the host is asked to undo its command) or a
    // database error escaped.
    bool processEvents(bool flag);
    void purgeInvalid();
    bool checkErasedEntities();
    void updateTouchedConnections();
    // The plant objects of the current drawing's 3D, 2D and symbol graphics,
    // and the owners of its assignment areas (each once, the last found
    // first); the list is emptied first.
    void collectDrawingPlantObjects(vc_Collection<zel_ObjectWithGraphic>& objects);
    void collectDrawingAreaOwners(vc_Collection<zel_ObjectWithGraphic>& objects);

    // --- what was recorded ------------------------------------------------------------------------------------
    const vc_Collection<zel_PersistentObject>& sources() const { return m_sources; }
    const vc_Collection<zel_PersistentObject>& copies() const { return m_copies; }
    const vc_Collection<zel_PropertyObject>& erasedObjects() const { return m_erasedObjects; }
    const vc_Collection<zel_PropertyObject>& changedGraphics() const { return m_changedGraphics; }
    const vc_Collection<zel_PropertyObject>& touchedGraphics() const { return m_touchedGraphics; }
    const vc_Collection<zel_PropertyObject>& propertyTexts() const { return m_propertyTexts; }
    bool isErasedCheckPending() const { return m_erasedCheckPending; }
    const vc_Collection<zel_PropertyObject>& restoreList(int kind) const { return m_restoreList[kind ? 1 : 0]; }
    const vc_Collection<zel_PropertyObject>& handledGraphics() const { return m_handledGraphics; }

    // The pairs of one block: the position of the second occurrence of the
    // first source, or the number of pairs when it occurs once.
    static int blockLength(const vc_Collection<zel_PersistentObject>& sources);

private:
    bool processErased();
    bool copyStep(bool flag);
    // Asks the error manager's copy hook which plant objects go with the
    // copied entities, with which options and which objects stay shared;
    // the hook's answer (false cancels the copy).
    bool chooseCopies(bool flag, vc_Collection<zel_PropertyObject>& objectsToCopy, vc_String& options,
                      vc_SSPCollection<zel_PersistentObject>& skipSet);
    void copyBlock(int block, int length, double share, vc_Collection<zel_PropertyObject>& objectsToCopy,
                   const vc_String& options, vc_SSPCollection<zel_PersistentObject>& skipSet);
    // The self pairs of the reset-creator mode: the copies stay with the
    // plant object of the block's first source.
    void addSelfPairs(vc_Collection<zel_PersistentObject>& sources, vc_Collection<zel_PersistentObject>& copies);
    // Steps after the copy: property texts, graphic properties, areas and
    // connections, and the redrawing of what changed.
    void refreshAfterEvents();
    // The removal of a copy pair whose source went, with its warning.
    void dropPairsOf(const zel_PersistentObject* source, const zel_PersistentObject* alsoSource);

    bool m_enabled = true;
    bool m_erasedCheckPending = false;
    bool m_resetCreator = false;
    bool m_shareConnectionMarkers = false;
    vc_Collection<zel_PropertyObject> m_propertyTexts;
    vc_Collection<zel_PersistentObject> m_copies;
    vc_Collection<zel_PersistentObject> m_sources;
    vc_Collection<zel_PropertyObject> m_changedGraphics;
    vc_Collection<zel_PropertyObject> m_touchedGraphics;
    vc_Collection<zel_PropertyObject> m_erasedObjects;
    vc_Collection<zel_PropertyObject> m_restoreList[2];
    vc_Collection<zel_PropertyObject> m_handledGraphics;
    vc_Collection<zel_PropertyObject>* m_deleteList = nullptr;
};
