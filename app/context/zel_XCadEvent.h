#pragma once
// zel_XCadEvent: the attached CAD host application as the system's code sees
// it. The host supplies the implementation; the system gives it no body of
// its own and reaches it through ow_UtilityContext::cadApplication, which is
// null while no host is attached (as in the benchmark): every caller then
// takes its path without host.
//
// The operations below are those the system calls or is to call. Apart from mapLength,
// each has a default that answers as a host that cannot do it would (0,
// false, null, texts and points untouched), so a host implements what it
// supports. Handles are entity handles as wide text.
//
// An event object observes the current update manager from its
// construction to its destruction: every flush of changed, linked and
// deleted objects reaches update, the change handler. The bodies the system
// gives update and the other operations that need the object model (the
// change handler, the 3D key test, the drawing file change and the
// assignment of the selection) are installed by the object model at its
// start-up (setSystemBodies); until then they answer as a host that cannot.

#include "vc_Collection.h"
#include "zel_ChangeNotices.h"

#include <cstdint>
#include <vector>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_Angle;
class zel_CadDrawing;
class zel_GraphicEntry;
class zel_ObjectWithGraphic;
class zel_PersistentObject;
class zel_Point;
class zel_PropertyObject;
class zel_String;
class zel_UcString;
class zel_UcTokenString;
class vc_String;
class zel_XCadObject;
class zel_XObjectGraphic;
class zel_XPropertyText;

class zel_XCadEvent {
public:
    // Registers with the current update manager, update callback only.
    zel_XCadEvent() { registerObserver(); }
    zel_XCadEvent(const zel_XCadEvent&) = delete;
    zel_XCadEvent& operator=(const zel_XCadEvent&) = delete;
    // Unregisters from the current update manager.
    virtual ~zel_XCadEvent() { zel_ChangeNotices::current()->removeObserver(this); }

    // The system's bodies of the operations that need the object model.
    struct SystemBodies {
        bool (*update)(zel_XCadEvent& host, const vc_Collection<vc_LinkAction>& links,
                       const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                       const vc_Collection<vc_DeleteAction>& deletes);
        bool (*is3dKeyActive)(zel_XCadEvent& host);
        void (*drawingFileChanged)(zel_XCadEvent& host, const zel_UcString& fileName);
        void (*assignSelectedObjects)(zel_XCadEvent& host, zel_PropertyObject* target);
    };
    static void setSystemBodies(const SystemBodies& bodies) { s_bodies = bodies; }

    // The update manager's callback: the context's update, false without one.
    static bool updateTrampoline(void* context, const vc_Collection<vc_LinkAction>& links,
                                 const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                                 const vc_Collection<vc_DeleteAction>& deletes)
    {
        return context && static_cast<zel_XCadEvent*>(context)->update(links, changes, actions, deletes);
    }

    // What the host reports of its drawings: every host calls these when the user opens, activates,
    // deactivates, saves or closes a drawing (opening one makes it active as well: the host reports
    // both). They go to the current update manager, whose drawing observers (the drawing edit times of
    // the change tracking) follow them; the host's own bookkeeping stays with the host.
    static void reportDrawingOpened(zel_CadDrawing* drawing) { zel_ChangeNotices::current()->drawingOpened(drawing); }
    static void reportDrawingClosed(zel_CadDrawing* drawing) { zel_ChangeNotices::current()->drawingClosed(drawing); }
    static void reportDrawingActivated(zel_CadDrawing* drawing)
    {
        zel_ChangeNotices::current()->drawingActivated(drawing);
    }
    static void reportDrawingDeactivated(zel_CadDrawing* drawing)
    {
        zel_ChangeNotices::current()->drawingDeactivated(drawing);
    }
    static void reportDrawingSaved(zel_CadDrawing* drawing) { zel_ChangeNotices::current()->drawingSaved(drawing); }

    // A length as the host measures it in its current drawing (units and
    // scale are the host's). The line's point location accepts a point only
    // when the host maps its length deviation below 1e-4.
    virtual double mapLength(double length) = 0;
    // Writes a text to the host's command line, where the user reads the
    // system's messages, debug lines and separators ("\n"); a host that has
    // none shows nothing.
    virtual void message(const zel_UcString& /*text*/) {}
    // A command of the system begins or ends (every run of a command is
    // bracketed by one pair); a host that keeps no command state ignores both.
    virtual void startHostCommand() {}
    virtual void endHostCommand() {}
    // The host application's main window handle (0 for none); the frame of
    // the system running inside the host takes it as its own.
    virtual std::uintptr_t mainWindowHandle() { return 0; }
    // The full path of the drawing open in the host; without an open drawing the path stays as given.
    virtual void activeDrawingPath(zel_UcString& /*path*/) {}
    // Whether the drawing open in the host has changes not saved yet; a host
    // that cannot tell answers false.
    virtual bool drawingModified() { return false; }
    // Takes back the host's last command (a refused deletion or copy).
    virtual void undoCommand() {}
    // The progress display of a long operation: start with its text and
    // range, set a position, end.
    virtual void progressStart(const zel_UcString& /*text*/, int /*low*/, int /*high*/) {}
    virtual void progressSet(int /*position*/) {}
    virtual void progressEnd() {}

    // --- drawings and their entities ---------------------------------------------------------------

    // Whether the host's layer table is in use; false: layer look-ups give 0.
    virtual bool layerDataEnabled() { return false; }
    // The first step of a CAD-side object's destruction.
    virtual void beforeCadObjectDeleted() {}
    // Converts point, given in the coordinates of drawing, into those of the
    // current drawing, in place.
    virtual void pointToCurrentDrawing(zel_CadDrawing* /*drawing*/, zel_Point& /*point*/) {}
    // A CAD-side object is being deleted; its entities are erased already.
    virtual void cadObjectDeleted(zel_XCadObject* /*object*/) {}
    // The raster position of origin and its x and y parts as texts of at
    // most 255 characters each.
    virtual void rasterPositionTexts(const zel_Point& /*origin*/, zel_UcString& /*position*/, zel_UcString& /*x*/,
                                     zel_UcString& /*y*/)
    {}
    // Inserts a block from a file at point with scale and rotation; nonzero
    // when inserted, handle then names the new entity.
    virtual int insertBlock(const zel_UcString& /*blockName*/, const zel_UcString& /*filePath*/,
                            const zel_Point& /*point*/, double /*scale*/, double /*rotation*/, zel_UcString& /*handle*/)
    {
        return 0;
    }
    // Inserts the block file of a graphic entry for object at point with the x and y scale and the
    // rotation; the new object graphic, or null when nothing was inserted. The entry stays the caller's.
    virtual zel_XObjectGraphic* insertBlock(zel_GraphicEntry* /*entry*/, const zel_UcString& /*filePath*/,
                                            zel_ObjectWithGraphic* /*object*/, const zel_Point& /*point*/,
                                            double /*scaleX*/, double /*scaleY*/, const zel_Angle& /*rotation*/)
    {
        return nullptr;
    }
    // Whether the host scales symbols itself, so that inserting a symbol must not apply the scale of the
    // current drawing.
    virtual bool suppressesDrawingScale() { return false; }
    virtual void deselectEntity(const zel_UcString& /*handle*/) {}
    virtual void selectEntity(const zel_UcString& /*handle*/) {}
    // A host variable ("IS_DRAWING_OPEN": "YES" or not): true and its value
    // when the host knows the name; otherwise false, and value keeps the
    // preset it came in with.
    virtual bool getVariable(int /*scope*/, const zel_UcString& /*name*/, zel_UcString& /*value*/) { return false; }
    // Opens drawing in the host (at the entity of handle when one is given);
    // an opaque context for closeDrawing, null when it was not opened.
    virtual void* openDrawing(zel_CadDrawing* /*drawing*/, const zel_UcString* /*handle*/, int /*mode*/)
    {
        return nullptr;
    }
    virtual void closeDrawing(void* /*context*/, int /*mode*/) {}
    // A plant object whose information dialog the user confirmed with OK.
    virtual void objectAccepted(zel_PropertyObject* /*object*/) {}

    // --- connection lines and their flow symbols ---------------------------------------------------

    // Names the entity the next runFunction works on.
    virtual void takeEntity(const zel_UcString& /*handle*/) {}
    // Runs the host function named by the keyword (the flow symbols of a host of kind 1); nonzero when it
    // succeeded.
    virtual int runFunction(const zel_UcString& /*keyword*/) { return 0; }
    // Nonzero when the units of the host's current drawing are inches; 0:
    // millimetres.
    virtual int usesInches() { return 0; }

    // --- entities that got a new handle (object manipulator) ----------------------------------------

    // A 3D graphic of a plant object whose entity got a new handle.
    virtual void graphicChanged3d(zel_XObjectGraphic* /*graphic*/) {}
    // Any other graphic of a plant object whose entity got a new handle, after its connection markers were
    // deleted; oldHandle is the handle the graphic had before.
    virtual void graphicChanged(zel_ObjectWithGraphic* /*object*/, zel_XObjectGraphic* /*graphic*/,
                                const zel_UcString& /*oldHandle*/)
    {}

    // --- the system's bodies -----------------------------------------------------------------------

    // The change handler: with a current drawing and project, the changed
    // objects' graphics are updated (their plant objects recalculated first)
    // and put on the graphic update list, and the entities of deleted
    // graphics erased. False without a current drawing or project.
    virtual bool update(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                        const vc_Collection<vc_Action>& actions, const vc_Collection<vc_DeleteAction>& deletes)
    {
        return s_bodies.update && s_bodies.update(*this, links, changes, actions, deletes);
    }
    // Whether a graphic key of the current drawing has the reality 3D.
    virtual bool is3dKeyActive() { return s_bodies.is3dKeyActive && s_bodies.is3dKeyActive(*this); }
    // The current drawing now has this file: its name, file date and size,
    // graphic keys and database name follow.
    virtual void drawingFileChanged(const zel_UcString& fileName)
    {
        if (s_bodies.drawingFileChanged)
            s_bodies.drawingFileChanged(*this, fileName);
    }
    // Asks the user for objects and assigns each selected world object to
    // the target through the command system, with progress.
    virtual void assignSelectedObjects(zel_PropertyObject* target)
    {
        if (s_bodies.assignSelectedObjects)
            s_bodies.assignSelectedObjects(*this, target);
    }
    // Keeps the objects (replacing what was kept) for takeStoredObjects.
    virtual void storeObjects(const vc_Collection<zel_PropertyObject>& objects)
    {
        m_storedObjects.clear();
        for (uint32_t i = 0; i < objects.count(); ++i)
            m_storedObjects.push_back(objects.at(i));
    }
    // Hands the kept objects over (the list is emptied first) and keeps none.
    virtual void takeStoredObjects(vc_Collection<zel_PropertyObject>& objects)
    {
        objects.clear();
        for (zel_PropertyObject* object : m_storedObjects)
            objects.append(object);
        m_storedObjects.clear();
    }

    // --- messages and status ------------------------------------------------------------------------

    // Information, warning and error messages about an object (or none).
    virtual void showInfo(const zel_UcString& /*text*/, zel_PropertyObject* /*object*/) {}
    virtual void showWarning(const zel_UcString& /*text*/, zel_PropertyObject* /*object*/) {}
    virtual void showError(const zel_UcString& /*text*/, zel_PropertyObject* /*object*/) {}
    // Lists the objects whose information was just shown.
    virtual void showObjectInfo(const vc_Collection<zel_PropertyObject>& /*objects*/) {}

    // --- the command line and picking at a point ----------------------------------------------------------

    // --- a run over many lines (the centre-line overlay) -------------------------------------------------

    // Before the first line of a run, after each line, and after each step the host may redraw.
    virtual void prepareRun() {}
    virtual void finishLine() {}
    virtual void refresh() {}
    // The run's progress display from 0 to maximum, and its position (the second value is 0 for callers).
    virtual void startProgress(const zel_UcString& text, int maximum) { progressStart(text, 0, maximum); }
    virtual void setProgress(int position, int /*unused*/) { progressSet(position); }
    // Selects the entities at the point (the second value is 0 for callers so far); 0 when nothing could
    // be selected.
    virtual int selectAtPoint(const zel_Point& /*point*/, int /*mode*/) { return 0; }

    // --- the host's session ---------------------------------------------------------------------------

    // A session that only views drawings: the kernel goes read-only.
    virtual bool isViewerSession() { return false; }
    // The graphic keys in effect changed (they were given to the current
    // drawing): graphics placed from now on follow them.
    virtual void graphicKeysChanged() {}
    // The information layer's update manager hands the host the function
    // that flushes pending changes; the host runs its own timer alongside
    // (startTimer) and drops it (stopTimer) before the pending changes are
    // flushed.
    virtual void registerUpdateCallback(void (* /*callback*/)()) {}
    virtual void startTimer(int /*milliseconds*/) {}
    virtual void stopTimer() {}
    // The release number of the host (callers compare it with 15 and 18).
    virtual double hostRelease() { return 0.0; }
    // The host's current document, null without one.
    virtual void* currentDocument() { return nullptr; }
    // Bulk changes of a table import (1 on, 0 off).
    virtual void setBulkMode(int /*on*/) {}
    // An embedded dialog goes off the screen while the user works in the
    // drawing: the host is told beginDialogSuspend, then setDialogSuspended
    // with the dialog's window and true; when it comes back endDialogSuspend,
    // then setDialogSuspended with false, whose answer is the answer of the
    // dialog's resume. What the host does with them is its own matter.
    virtual void beginDialogSuspend() {}
    virtual void endDialogSuspend() {}
    virtual int setDialogSuspended(std::uintptr_t /*window*/, bool /*suspended*/) { return 0; }
    // A scope around a dialog: the token goes back to endDialogScope.
    virtual void* beginDialogScope() { return nullptr; }
    virtual void endDialogScope(void* /*token*/) {}
    // The host's interface is locked around the system's dialogs and view changes (zel_HostInterfaceLock).
    virtual void lockHostInterface() {}
    virtual void unlockHostInterface() {}
    // Disables (1) or enables (0) the host window (its main window handle) while a modal dialog of the
    // system runs (zel_HostModalRun).
    virtual void enableHostWindow(void* /*window*/, int /*flag*/) {}
    // The tree and table dialogs bring the host forward; true: go on.
    virtual bool activateHost() { return false; }
    virtual void activateDialog() {}
    virtual void idle() {}
    // The current project's "ATTEXCHANGE" changed.
    virtual void attributeExchangeChanged() {}
    // Open and close a series of CAD changes that the host takes as one
    // command (one undo step): the change handler's, a connection change,
    // the piping connection manager's run, each line of the centre-line
    // overlay.
    virtual void beginBatch() {}
    virtual void endBatch() {}
    // The end of a command sequence.
    virtual void finishCommand() {}

    // --- drawings ------------------------------------------------------------------------------------------

    virtual void setRegenerate(int /*on*/) {}
    virtual void saveView(const zel_UcString& /*name*/) {}
    virtual void restoreView(const zel_UcString& /*name*/, int /*flag*/) {}
    virtual void setDrawingName(int /*drawing*/, const zel_UcString& /*name*/) {}
    // A named value of a drawing (0: the current one); 1 when stored, found.
    virtual int setDrawingValue(int /*drawing*/, const zel_UcString& /*name*/, const zel_UcString& /*value*/)
    {
        return 0;
    }
    virtual int getDrawingValue(int /*drawing*/, const zel_UcString& /*name*/, zel_UcString& /*value*/) { return 0; }
    // The second value store; 1 when stored, found.
    virtual int setDrawingValue2(int /*drawing*/, const zel_UcString& /*name*/, const zel_UcString& /*value*/)
    {
        return 0;
    }
    virtual int getDrawingValue2(int /*drawing*/, const zel_UcString& /*name*/, zel_UcString& /*value*/) { return 0; }
    // Whether a drawing is being made new (false) or opened.
    virtual bool queryDrawingState() { return false; }
    // Opens a drawing file by name, the file of a title or revision
    // document, a drawing at its start-up command (true: the host opens it
    // itself), and loads a drawing (false: not loaded).
    virtual void openDrawingOfFile(const zel_UcString& /*fileName*/) {}
    virtual int openDrawingFile(const zel_UcString& /*path*/) { return 1; }
    virtual bool openDrawingWithStartup(zel_CadDrawing* /*drawing*/, const zel_UcString& /*command*/) { return false; }
    // The drawing's name as the host knows it.
    virtual void hostDrawingName(zel_UcString& /*name*/) {}
    // Lengths into and out of drawing units.
    virtual double toDrawingUnits(double value) { return value; }
    virtual double fromDrawingUnits(double value) { return value; }
    // Sets a host system variable ("APERTURE").
    virtual void setSystemVariable(const zel_UcString& /*name*/, int /*value*/) {}

    // --- entities and objects ----------------------------------------------------------------------------

    // Moves the entity of an object other than the current drawing.
    virtual void moveObjectEntity(zel_PropertyObject* /*owner*/, const zel_Point& /*point*/) {}
    // The handles of graphics a drawing check found.
    virtual void setPickedObjects(const vc_Collection<zel_UcString>& /*handles*/) {}
    virtual void highlightObject(zel_PropertyObject* /*object*/) {}
    // The object whose information the system shows (true: shown for it).
    virtual void showObject(zel_PropertyObject* /*object*/, bool /*flag*/) {}
    virtual void showTableValue(zel_PropertyObject* /*object*/, const zel_UcString& /*text*/) {}
    // Whether the object may be deleted; a host without a say does not refuse.
    virtual bool mayDeleteObject(zel_PropertyObject* /*object*/) { return true; }
    // Zooms to the object's entities by the factor; the answer is the zoom command's result.
    virtual int zoomToObjectScaled(zel_PropertyObject* /*object*/, double /*factor*/) { return 0; }

    // --- selection and input -------------------------------------------------------------------------

    // Asks for one object or several; non-zero when the user picked (the
    // caller then reads the selection).
    virtual int selectObject(const zel_UcString& /*prompt*/) { return 1; }
    virtual int selectObjects(const zel_UcString& /*prompt*/) { return 1; }
    // Hands a command text (a line of the host's command language) to the host.
    virtual void sendCommandText(const zel_UcString& /*text*/) {}
    // The host's inspector for the object.
    virtual void showInspector(zel_PropertyObject* /*object*/, int /*mode*/) {}
    // The host's current selection: CAD-side objects or other persistent objects.
    virtual void selectedObjects(vc_Collection<zel_PersistentObject>& /*objects*/) {}
    virtual void clearPrompt() {}
    virtual void showPrompt(const zel_UcString& /*text*/) {}
    // The answers: 0 when the user gave nothing.
    virtual int getReal(double& /*value*/, const zel_UcString& /*prompt*/) { return 0; }
    virtual void getName(zel_UcString& /*text*/, const zel_UcString& /*prompt*/) {}
    virtual int getAngle(double& /*value*/, double /*reference*/, const zel_UcString& /*prompt*/) { return 0; }
    virtual int getPointWithPrompt(zel_Point& /*point*/, const zel_UcString& /*prompt*/, int /*flag*/) { return 0; }
    virtual uint32_t getDistance(double& /*value*/, const zel_UcString& /*key*/) { return 0; }

    // --- services on the host's selection (model/notification/zel_XCadEventServices.cpp) -----------------------

    // Each selected object that is an instance of one of the persistent
    // classes (tried in order; a CAD-side object stands for the plant object
    // that owns it) is appended once. Nothing without a host's selection.
    void selectedObjectsOfTypes(const vc_Collection<zel_UcString>& classNames,
                                vc_Collection<zel_PropertyObject>& result);
    // The owning plant objects of the selected CAD-side objects, each once.
    void selectedPlantObjects(vc_Collection<zel_PropertyObject>& result);
    // The selected CAD-side objects.
    void selectedCadObjects(vc_Collection<zel_XCadObject>& result);
    // The current project's drawing of that name (letter case ignored); null
    // without a current project or such a drawing.
    zel_CadDrawing* drawingByName(const zel_UcString& name);

    // --- drawing placeholders (model/notification/zel_XCadEventPlaceholders.cpp) -------------------------------

    // Ties the drawing to the object of loidText in both value stores (with
    // the application mark); the answer of the last write.
    int writeDrawingPlaceholders(int drawing, const zel_String& loidText);
    // The same for the current drawing object; 0 without a current project
    // or drawing.
    int tieCurrentDrawing(int drawing);
    // The template values of a new drawing, and its name "NEW_DRAWING". 1.
    int prepareNewDrawing(int drawing);
    // Writes the project database name to both stores (with force also
    // without a current project and drawing, else 0); 1 without a host.
    int setProjectDbName(int drawing, const zel_UcString& name, bool force);
    // The object id text of the drawing's object from its side file or its
    // stores; empty for a drawing outside the project folder or without one.
    // A drawing holding only the second store's value gets the first's too.
    zel_String drawingLoid(int drawing);
    // The drawing object of drawingLoid, or null.
    zel_CadDrawing* drawingObject(int drawing);
    // The project database name from the side file or the stores; empty
    // without one.
    zel_UcString drawingProjectDbName(int drawing);

    // --- pipeline start and end objects (model/notification/zel_XCadEventPipelineEnds.cpp) ---------------------
    //
    // A pipeline ("ZEL-PLIN") records the plant objects at which it starts and ends through a start
    // marker ("QBR-FROM") and an end marker ("QBR-TO") that it holds as COMPOSITE sub objects; each end
    // object holds its marker as a STRUCTURE sub object, and the marker's "CPNO" names the connection
    // point at which the end object is connected. Offered to the host; no host call is made.

    // Works the ends out anew from the connections of the pipe runs of the pipeline above object and
    // creates the missing markers; with "PL_FROMTO_RECALC" "1", existing markers are re-linked too.
    // False without a type manager or a pipeline above the object.
    bool recalculatePipelineEnds(zel_PropertyObject* object);
    // Makes the given objects the pipeline's start and end objects. False for a null pipeline or one
    // without a type manager.
    bool setPipelineEnds(zel_PropertyObject* pipeline, vc_Collection<zel_PropertyObject> startObjects,
                         vc_Collection<zel_PropertyObject> endObjects);
    // The objects at the start and end of the pipeline's runs and the connection point names (first
    // word of the connection's text) at which the first of each list meets a run; all empty when none.
    void findPipelineEnds(zel_PropertyObject* pipeline, vc_Collection<zel_PropertyObject>& startObjects,
                          vc_Collection<zel_PropertyObject>& endObjects, vc_String& startPoint, vc_String& endPoint);
    // The object drops the marker as its STRUCTURE sub object; false when either is null.
    bool unlinkFromEnd(zel_PropertyObject* marker, zel_PropertyObject* object);
    // Each object takes the marker as its STRUCTURE sub object; false for no marker or no object.
    bool linkToEnd(zel_PropertyObject* marker, const vc_Collection<zel_PropertyObject>& objects);
    // The pipeline's start (or end) marker, made when it has none, linked below the pipeline and the
    // objects, with "CPNO" set to pointName when one is given. False for no objects or no pipeline, or
    // when no marker could be found or made.
    bool attachEndObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* pipeline,
                          const vc_String* pointName, bool isStart);
    // The first start and end markers below the pipeline at any depth; null when absent.
    void existingEndMarkers(zel_PropertyObject* pipeline, zel_PropertyObject*& startMarker,
                            zel_PropertyObject*& endMarker);
    // Removes cross-reference markers ("ZEL-CREF") and "ZEL-MCNS" objects from the list.
    void dropConnectionMarkers(vc_Collection<zel_PropertyObject>& objects);
    // Removes from the path each object with graphics none of whose graphics lies in one of the
    // drawings; the number removed.
    uint32_t keepInDrawings(vc_Collection<zel_PropertyObject>& path, const vc_Collection<zel_PropertyObject>& drawings);

    // ===== dialogs inside the host's window =====
    // Whether the host is busy: a dialog inside the host's window drops its
    // action on the host then. A host that cannot tell is never busy.
    virtual bool isHostBusy() { return false; }

    // The kind number the CAD side stored in the application object; 0
    // unless the host sets another.
    int hostKind() const { return m_hostKind; }
    void setHostKind(int kind) { m_hostKind = kind; }

    // ===== view =====
    // Brings the point of the current drawing into the host's view (how the
    // view moves is the host's); a host that cannot does nothing.
    virtual void showPoint(const zel_Point& /*point*/) {}

private:
    void registerObserver()
    {
        zel_ChangeNotices::current()->addObserver(this, &zel_XCadEvent::updateTrampoline, nullptr, nullptr, nullptr,
                                                  nullptr);
    }

    static inline SystemBodies s_bodies{};
    int m_hostKind = 0;
    std::vector<zel_PropertyObject*> m_storedObjects;

    // ===== drawing files =====
public:
    // Whether the host has the drawing file of the path open (flag as the
    // host defines it); a host that cannot tell has none open.
    virtual bool isDrawingOpen(const zel_UcString& /*path*/, int /*flag*/) { return false; }
    // Runs a command list of the host (words separated by ";", the command
    // first); 0 when the host could not run it.
    virtual int runCommandList(const zel_UcString& /*commands*/) { return 0; }

    // ===== explorer settings and highlighting =====
public:
    // Marks the CAD-side objects in the host; the host's answer (2 tells the
    // highlighting not to bring the saved view back).
    virtual int markObjects(const vc_Collection<zel_XCadObject>& /*objects*/) { return 0; }
    // Shows the entities highlighted, with the prompt (null: none), and waits
    // for a key: its code (27 Esc, 32 space, 86 "V", 90 "Z"), 0 when none came.
    // flag keeps the entities highlighted after the wait.
    virtual int highlightAndWait(const zel_UcString* /*prompt*/, const vc_Collection<zel_UcString>& /*handles*/,
                                 bool /*flag*/)
    {
        return 0;
    }

    // ===== highlight, zoom and close =====
public:
    // (hostKind 1 is the diagram program, which opens ".vsd" drawings; any
    // other is the CAD program of ".dwg" drawings.)
    // Zooms or pans to the entities of the handles, or pans to the object's
    // entities; the answers are the host's zoom results (2: the view was not
    // changed, the saved one need not come back).
    virtual int zoomToHandles(const vc_Collection<zel_UcString>& /*handles*/) { return 0; }
    virtual int panToHandles(const vc_Collection<zel_UcString>& /*handles*/) { return 0; }
    virtual int panToObject(zel_PropertyObject* /*object*/) { return 0; }
    // A request to the host, its name the first word ("OPENDRAWING;<path>").
    virtual void sendRequest(const zel_UcTokenString& /*request*/) {}
    // The session of the system is about to be closed.
    virtual void sessionClosing() {}
    // ===== property texts, object dialog and little commands =====
    // Selects the entities at the point; non-zero when that succeeded.
    virtual int selectCrossObjects(const zel_Point& /*point*/) { return 0; }
    // Places a property text entity at the position with the height and
    // rotation; the new CAD-side property text, or null.
    virtual zel_XPropertyText* insertPropertyText(const zel_Point& /*position*/, double /*height*/,
                                                  const zel_Angle& /*rotation*/)
    {
        return nullptr;
    }
    // Asks for an angle relative to the base point; non-zero when given.
    virtual int getAngle(zel_Angle& /*angle*/, const zel_Point& /*base*/, const zel_UcString& /*prompt*/) { return 0; }
    // The command arguments the host passed, read from index on; next is
    // set to the index of the argument after. 1 when read, 0 to stop,
    // another value when the argument is not given. The list's texts are the
    // caller's afterwards.
    virtual int getStringArgument(zel_String& /*text*/, int /*index*/, int& /*next*/) { return 0; }
    virtual int getWideStringArgument(zel_UcString& /*text*/, int /*index*/, int& /*next*/) { return 0; }
    virtual int getStringListArgument(vc_Collection<zel_UcString>& /*texts*/, int /*index*/, int& /*next*/)
    {
        return 0;
    }
    virtual int getIntegerArgument(int& /*value*/, int /*index*/, int& /*next*/) { return 0; }
    // Asks the user for a text on the command line; 1 when one was given.
    virtual int promptString(zel_UcString& /*text*/, const zel_UcString& /*prompt*/) { return 0; }
    // Inserts the object of the LOID text into the drawing.
    virtual void insertObjectByLoid(const zel_String& /*loid*/) {}
    // A batch of work in the host: opened, then closed.
    virtual void openHostBatch() {}
    virtual void closeHostBatch() {}
    // ===== project selection =====
    // Stores the named text for the drawing (0: the current one).
    virtual void setDrawingVariable(int /*drawing*/, const zel_UcString& /*name*/, const zel_UcString& /*value*/) {}
    // Cleans the drawing (0: the current one) of the objects of a project
    // database that no longer exists.
    virtual void cleanDrawing(int /*drawing*/) {}
    // ===== coordinate systems, 3D, graphics update, object data, explorer =====
public:
    // An entity of the host named by two 64-bit words (both 0: none).
    struct EntityName {
        std::int64_t words[2] = {0, 0};
    };
    // The 3D generation of the selected objects has finished.
    virtual void generationFinished() {}
    // The point the host takes as the current one (the cursor's); scratch
    // is the host's and means nothing to the caller.
    virtual void currentPoint(zel_Point& /*point*/, int& /*scratch*/) {}
    // The command arguments of the kinds below, read as getStringArgument
    // reads texts: 1 when read (next: the number of the following
    // argument), 0 to stop, another value when the argument is not given.
    virtual int getEntityArgument(EntityName& /*entity*/, int /*index*/, int& /*next*/) { return 0; }
    virtual int getPointArgument(zel_Point& /*point*/, int /*index*/, int& /*next*/) { return 0; }
    // Appends new points (the caller's) to the list.
    virtual int getPointListArgument(vc_Collection<zel_Point>& /*points*/, int /*index*/, int& /*next*/) { return 0; }
    // A coordinate of a point argument in the system's units.
    virtual double convertCoordinate(double value) { return value; }
    // The plant object linked with the entity; null for none.
    virtual zel_PropertyObject* objectOfEntity(const EntityName& /*entity*/) { return nullptr; }
    // The drawing explorer's answers handed back to the host: a value (an
    // angle), a point (with whether the host takes it as picked).
    virtual void setExplorerValue(double /*value*/) {}
    virtual void setExplorerPoint(const zel_Point& /*point*/, bool /*picked*/) {}
    // ===== drawing generation and drawing check =====
    // (the drawing generation: tying the open drawing to its drawing object and checking it)
    // Whether the open drawing was just made new (it has no drawing object yet).
    virtual bool isNewDrawing() { return false; }
    // Whether the suite started the host for this drawing (the start-up file then names it).
    virtual bool openedFromSuite() { return false; }
    // The drawing object of the open drawing is now the system's current drawing.
    virtual void drawingAttached(zel_CadDrawing* /*drawing*/) {}
    // Asks whether the drawing of the path (flag 0) is to be checked now; a host without a say agrees.
    virtual bool confirmDrawingCheck(const zel_UcString& /*path*/, int /*flag*/) { return true; }
    // The host's own checks of the drawing's connections and graphic links.
    virtual void checkConnections() {}
    virtual void relinkGraphics(bool /*all*/) {}
    // The path under which the system now knows the open drawing.
    virtual void reportDrawingPath(const zel_UcString& /*path*/) {}
    // Selects every entity of the open drawing (the selection that selectedObjects and selectionHandles
    // then read); 0 when nothing could be selected.
    virtual int selectDrawingEntities() { return 0; }
    // The handles of the selected entities that no CAD-side object of the drawing explains (appended).
    virtual void selectionHandles(vc_Collection<zel_UcString>& /*handles*/) {}
    // Lets the host purge what the drawing no longer uses.
    virtual void purgeDrawing() {}
    // The CAD-side object whose entity has the handle, null for none.
    virtual zel_XCadObject* objectOfHandle(const zel_UcString& /*handle*/) { return nullptr; }
    // The handle of the entity that contains the entity of handle (a block that holds it): 1 when found.
    virtual int containerHandle(const zel_UcString& /*handle*/, zel_UcString& /*container*/) { return 0; }
    // Saves the open drawing; false when it was not saved (a host that cannot save says so).
    virtual bool saveDrawing() { return false; }
    // ===== assign-all =====
    // Asks the user how to choose objects: 0 cancel, 1 pick them in the
    // drawing (the answer of a host that cannot ask: its selection is taken),
    // 2 choose them from a list.
    virtual int askWithListOption(const zel_UcString& /*question*/) { return 1; }
};

// The host's interface locked for a scope (a dialog or a view change): locked at construction when a host
// is attached, unlocked at destruction on every way out, exceptions included. The unlock goes to the host
// that was locked.
class zel_HostInterfaceLock {
public:
    zel_HostInterfaceLock();
    ~zel_HostInterfaceLock();
    zel_HostInterfaceLock(const zel_HostInterfaceLock&) = delete;
    zel_HostInterfaceLock& operator=(const zel_HostInterfaceLock&) = delete;

private:
    zel_XCadEvent* m_host = nullptr;
};

// The run of a modal dialog of the system inside a host: the host's interface is locked and its window
// disabled at construction, enabled and unlocked at destruction (exceptions included). A dialog run from
// inside another leaves the window disabled: only the end of the outermost run enables it again.
class zel_HostModalRun {
public:
    zel_HostModalRun();
    ~zel_HostModalRun();
    zel_HostModalRun(const zel_HostModalRun&) = delete;
    zel_HostModalRun& operator=(const zel_HostModalRun&) = delete;

private:
    zel_HostInterfaceLock m_lock;
    zel_XCadEvent* m_host = nullptr;
    void* m_window = nullptr;
};

// A host dialog scope: opened at construction when a host is attached,
// closed at destruction.
class zel_CadHostDialogScope {
public:
    zel_CadHostDialogScope();
    ~zel_CadHostDialogScope();
    zel_CadHostDialogScope(const zel_CadHostDialogScope&) = delete;
    zel_CadHostDialogScope& operator=(const zel_CadHostDialogScope&) = delete;

private:
    void* m_token = nullptr;
};
