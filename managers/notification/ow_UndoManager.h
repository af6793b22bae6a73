#pragma once
// ow_UndoManager: takes back the user's last commands and does them again. It
// keeps no copies of files or databases: it listens to the update manager,
// gathers into a copy of each running user command the action records that
// fall into the command's time window, and files every finished command in a
// history. Undo plays the newest command of a history backwards; the run is
// itself recorded as a command "UNDO/<name>", which is filed as the redo
// entry, and redo plays that recording backwards in turn.
//
// Two histories: the first for commands that changed only objects outside
// the definition database, the second for commands that touched it. An undo
// list holds at most 100 commands; a new user command empties the redo list
// of its history.
//
// One manager per process, made on first use; it records only while active,
// from the opening of a project to its closing. It runs on the thread that
// changes the object model (its callbacks inside the update manager's flush)
// and takes no lock.

#include "vc_Collection.h"
#include "vc_CommandAction.h"
#include "vc_String.h"

class ow_Document;
class zel_Project;
class zel_PropertyObject;

class ow_UndoManager {
public:
    // At most this many commands in an undo list.
    static constexpr uint32_t kHistoryLimit = 100;

    // The one manager, made (inactive, registered with the update manager)
    // on the first call.
    static ow_UndoManager* instance();
    // Deletes the manager, when there is one.
    static void release();

    ow_UndoManager(const ow_UndoManager&) = delete;
    ow_UndoManager& operator=(const ow_UndoManager&) = delete;
    // Deactivates, unregisters and deletes every command it holds (the
    // pending copies too: nothing refers to them any more).
    virtual ~ow_UndoManager();

    // Starts recording: registers for commands and purged objects. Nothing
    // while the kernel runs lock-free or when already active. True.
    bool activate();
    // Stops recording and forgets both histories; the pending copies stay.
    // True.
    bool deactivate();
    void deactivateIfActive();
    // Watches commands only (no purged objects), when not active yet.
    void watchCommands();
    bool isActive() const { return m_active; }

    // The first history only.
    bool canUndo() const;
    bool canRedo() const;
    // The language text of "UCMD_" and the newest command's name after its
    // last "/"; empty when inactive or nothing to undo (redo).
    void undoText(vc_String& text) const;
    void redoText(vc_String& text) const;

    // Undoes the newest command of the first (or the second) history; the
    // run is recorded for redo only with record set. Nothing for an empty list.
    void undo(bool definitionHistory, bool record);
    // Redoes the newest command of the redo list; always recorded.
    void redo(bool definitionHistory);
    // When active, deletes the newest undo entry of that name.
    void removeUndoEntry(const vc_String& name);

    // Plays the command backwards (it is the run's from the call on and
    // deleted at its end): restores deleted objects from the waste basket,
    // reverses link changes, gives restored documents unique files and
    // restored document groups their folders, writes old values back and
    // deletes created objects. undo only names the recording ("UNDO/" or
    // "REDO/"); record matters in undo mode only.
    void undoRedo(vc_CommandAction* command, bool undo, bool record);

    // Reads the files of the object's documents into the database (a
    // document group's documents at any depth, or the document itself).
    void readInDocumentsOf(zel_PropertyObject* object);
    // Reads the documents' files (and those of their red-line documents,
    // appended to the list) into the database, as far as the database's
    // page buffers allow per commit, adding a volume to a database short of
    // space. Stops at a document whose file is in use. The local files go
    // only when nothing failed. Shows nothing.
    void readInDocuments(vc_Collection<ow_Document>& documents);
    // Deletes the local file of a document that is in the database (a
    // backup copy is kept) with its side files; true when the file itself
    // was deleted. Nothing for a document without project.
    static bool deleteLocalFile(ow_Document* document);

    // What the histories hold, oldest first (for the menus and the tests).
    const vc_Collection<vc_CommandAction>& undoList(bool definitionHistory) const
    {
        return definitionHistory ? m_definitionUndoList : m_undoList;
    }
    const vc_Collection<vc_CommandAction>& redoList(bool definitionHistory) const
    {
        return definitionHistory ? m_definitionRedoList : m_redoList;
    }
    const vc_Collection<vc_CommandAction>& pendingCommands() const { return m_pendingCommands; }

    // The callbacks of the update manager's registrations; the context is
    // the manager. Each answers false for a null context.
    static bool onUpdate(void* context, const vc_Collection<vc_LinkAction>& links,
                         const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                         const vc_Collection<vc_DeleteAction>& deletes);
    static bool onProjectOpened(void* context, zel_Project* project);
    static bool onProjectClosed(void* context);
    static bool onNewCommands(void* context, const vc_Collection<vc_CommandAction>& commands);
    static bool onCompletedCommands(void* context, const vc_Collection<vc_CommandAction>& commands);
    static bool onObjectsPurged(void* context, const vc_Collection<zel_PropertyObject>& objects);

private:
    ow_UndoManager();

    void newCommands(const vc_Collection<vc_CommandAction>& commands);
    void recordActions(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                       const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    void completedCommands(const vc_Collection<vc_CommandAction>& commands);
    void fileCommand(vc_CommandAction* command);
    void objectsPurged(const vc_Collection<zel_PropertyObject>& objects);
    void registerCommandObserver();
    void clearHistories();

    // The steps of undoRedo.
    void restoreDeletedObjects(vc_CommandAction& command, vc_Collection<zel_PropertyObject>& restoredFiles);
    void reverseLinks(vc_CommandAction& command);
    void renewFilesAndFolders(vc_Collection<zel_PropertyObject>& restoredFiles);
    void writeOldValues(vc_CommandAction& command);
    void deleteCreatedObjects(vc_CommandAction& command);

    vc_Collection<vc_CommandAction> m_pendingCommands;
    vc_Collection<vc_CommandAction> m_undoList;
    vc_Collection<vc_CommandAction> m_redoList;
    vc_Collection<vc_CommandAction> m_definitionUndoList;
    vc_Collection<vc_CommandAction> m_definitionRedoList;
    bool m_active = false;
    bool m_watchesPurges = false;
};
