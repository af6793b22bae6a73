#pragma once
// zel_GenDrawingCmd: ties the drawing open in the CAD host to the object
// database and brings the two into line. One run (one step) attaches the
// drawing (its project database, its drawing object, full or view-only
// mode), has the host check connections and relink graphics, checks the
// drawing's CAD-side objects, recognises a drawing file copied or renamed
// outside the system (copy or rename of the drawing object, with the drawing
// data file "<drawing file>.ddf" beside it), updates changed geometry and
// shows the values of the sheet to check. Without a CAD host it does nothing.
//
// Deleting a CAD-side object that has neither an entity nor a plant object
// needs the host's word that the entity is gone: without a CAD entity
// interface nothing is deleted and the objects are listed as problems.

#include "vc_Collection.h"
#include "zel_Command.h"

#include <string>

class zel_CadDrawing;
class zel_UcString;
class zel_XCadEvent;
class zel_XCadObject;

class zel_GenDrawingCmd : public zel_Command {
public:
    // Made by the interpreter for "CheckDrawingCmd" (interactive true).
    zel_GenDrawingCmd(zel_CmdInterpreter* interpreter, bool interactive);
    zel_GenDrawingCmd(bool markOnly, bool interactive);
    // A copy is never interactive; it reads the purge setting again.
    zel_GenDrawingCmd(const zel_GenDrawingCmd& other);
    zel_GenDrawingCmd& operator=(const zel_GenDrawingCmd& other);
    // Empties the foreign objects without deleting them.
    ~zel_GenDrawingCmd() override;

    int step() override;

    bool attachDrawing();
    bool isSameDrawingFile(const zel_UcString* path);
    bool handleCopiedDrawing(const zel_UcString* path);
    void copyDrawingObjects(const zel_UcString& newPath);
    // Writes "<path>.ddf" (section "VSKR", "LOID" and "DB"); false when
    // nothing was written (no path or drawing, a place outside the project
    // folder, a link or other non-regular file in the way, a failed write:
    // the old file then stays).
    bool writeDrawingDataFile(const zel_UcString* path, zel_CadDrawing* drawing);

    // The drawing check and geometry update.
    void checkDrawing();
    void collectForeignObjects();
    int relinkConnectionMarkers();
    void collectUnknownEntities(vc_Collection<zel_UcString>& handles);
    void checkDBObjects(vc_Collection<zel_XCadObject>& problems);
    void updateGeometry();
    // After the geometry update: the cross-reference markers the current drawing shows are brought up to date
    // (ow_CrossRefIndex::updateDrawingCrossReferences), and the cross-reference records of the drawing read
    // their placement and areas again. Nothing without a current drawing.
    void updateCrossReferences();
    void sheetCheck();

    bool interactive() const { return m_interactive; }
    bool markOnly() const { return m_markOnly; }
    bool purge() const { return m_purge; }
    const vc_Collection<zel_XCadObject>& foreignObjects() const { return m_foreignObjects; }

    // The data file of a drawing file: the path with ".ddf" appended.
    static std::wstring dataFilePath(const std::wstring& drawingPath);
    // Whether a project database name from a drawing's records is a plain
    // name (letters, digits, "_", "-", "." and one "@" with a node): no path,
    // no "..", nothing a shell or a query could read otherwise. Whether the
    // database server lists it is asked before it is connected.
    static bool isPlainDatabaseName(const std::wstring& name);
    // The project database is held by another client: the host is closed,
    // but only once it saved the drawing; false (and the host left open)
    // when it could not save.
    static bool closeHostForHeldDatabase(zel_XCadEvent* host);

private:
    static bool readPurgeSetting();

    bool m_interactive = false;
    bool m_markOnly = false;
    bool m_purge = true;
    vc_Collection<zel_XCadObject> m_foreignObjects;
};
