#pragma once
// giu_FileUtil: the file-system side of project and database exchange in the
// information layer: copying a file into a folder made when needed, making
// folder paths, the project folder of an object, rebasing and mirroring paths
// from one folder to another, and the questions for the database file to
// import or export, a new project path and a new drawing file name.
//
// Paths are written the Windows way ("\" between parts; "/" is taken too).
// The utility holds nothing: callers make one on the stack around a call.

#include "vc_String.h"

class zel_PropertyObject;

class giu_FileUtil {
public:
    // Copies source to target, making the target's folder first. With
    // failIfExists an existing target makes it fail. The target is replaced
    // whole or not at all, only when it is a regular file (never a link, a
    // folder or a device); a write-protected target is replaced too. The copy
    // is left writable. 1 on success, 0 on failure.
    int copyFile(const vc_String& source, const vc_String& target, bool failIfExists);
    // Makes every folder of the path (every part, the last one included, is a
    // folder; a drive such as "C:" is never made). 1 when all exist at the
    // end, 0 when making one failed (those made before stay).
    int makePath(const vc_String& path);
    // The object's folder in the project path: the project path, the first
    // "."-separated word of its database name, and its "FOLDER" value (else
    // its name); the folders are made. 1; 0, with path empty, when the
    // folder would lie outside the project path or cannot be made.
    int objectFolder(zel_PropertyObject* object, vc_String& path);
    // The path moved from below the old base's parent folder to below the new
    // base; a path elsewhere becomes the parent and its file name.
    vc_String rebasePath(const vc_String& path, const vc_String& oldBase, const vc_String& newBase);
    // The path moved from below base to the target's folder; a path
    // elsewhere goes whole below the target's folder, each ":" made "_".
    vc_String mirrorPath(const vc_String& path, const vc_String& target, const vc_String& base);
    // Before a project export: whether the data is saved (the CAD host's
    // drawing unchanged, or the user let the session be committed).
    int confirmDataSaved();
    // The database file to import; empty when cancelled.
    vc_String askImportDatabaseName();
    // The database file to export to, proposed as suggested; asked again on
    // an empty choice or a refused overwrite. Empty when cancelled.
    vc_String askExportDatabaseName(const vc_String& suggested);
    // A new project folder, starting at path; 1 (path replaced) when the
    // user chose one, else 0 (path unchanged).
    int askNewProjectPath(vc_String& path);
    // For an existing drawing file: keep it on yes, else ask for a new name;
    // a confirmed choice replaces drawingFile.
    void askDrawingImportName(vc_String& drawingFile);
};
