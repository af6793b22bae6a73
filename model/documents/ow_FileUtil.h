#pragma once
// ow_FileUtil: the file and folder utilities that documents, document groups,
// the root project and the reading of document files share; the opening of
// drawings and documents in their programs and the start-up file for the CAD
// program. Stateless: callers make a temporary object for each call.
//
// Paths are built the Windows way ("\") and converted for the disk by the
// platform (win_path.h); docs/paths.md has the policy.

#include "vc_String.h"
#include "zel_UcString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vc_TokenString;
class zel_PropertyObject;
template <class T>
class vc_Collection;

// The access-control client's folder rights: what gives folders their visibility and
// read-only rights. This platform has none: until a program installs one,
// folders are created without rights. Tests install a recording double.
class ow_FolderRightsClient {
public:
    virtual ~ow_FolderRightsClient() = default;
    // 0 when the client is ready.
    virtual int initialize() = 0;
    virtual int changeVisibility(const std::wstring& folder, const std::vector<std::wstring>& sids) = 0;
    virtual int changeReadOnly(const std::wstring& folder, const std::vector<std::wstring>& sids) = 0;

    // The installed client (the caller keeps ownership); null removes it.
    static void install(ow_FolderRightsClient* client);
    static ow_FolderRightsClient* installed();
};

// The programs already running that take over a drawing the user opens
// (the CAD program, the drawing program), installed by the start-up of the
// exchange layer; without them no program runs and the editor is started.
class ow_RunningDrawingPrograms {
public:
    virtual ~ow_RunningDrawingPrograms() = default;
    // True when a running program shows the drawing (a diagram drawing goes
    // to the drawing program, any other to the CAD program).
    virtual bool takeDrawing(zel_PropertyObject* drawing, bool diagram) = 0;

    // The installed programs (the caller keeps ownership); null removes them.
    static void install(ow_RunningDrawingPrograms* programs);
    static ow_RunningDrawingPrograms* installed();
};

// The folder and every missing parent: false for an empty path or when a file
// stands at the path; true when the folder exists afterwards.
bool createDirectoryPath(const vc_String& path);
// True when a file or folder is at the path.
bool fileExists(const vc_String& path);

class ow_FileUtil {
public:
    // --- files -----------------------------------------------------------------------------------------

    // True when a file or folder matches the path (wildcards in its last part allowed).
    bool fileExists(const wchar_t* path) const;
    // The size in bytes, and blocks = size / 1 MiB + 1; 0 and 0 blocks when
    // the file cannot be read.
    int64_t fileSize(const wchar_t* path, uint32_t& blocks) const;
    // False for the empty text or when nothing matches; otherwise whether the
    // first match is read-only (no write bit).
    bool isReadOnlyFile(const vc_String& path) const;
    // Sets or clears the read-only state (the write bits of owner, group and
    // others as the umask allows); false when nothing is at the path, and
    // for a symbolic link, whose rights would be those of what it leads to.
    static bool setReadOnly(const vc_String& path, bool readOnly);
    // True when a symbolic link stands at the path (the link itself, wherever
    // it leads, also nowhere).
    static bool isSymbolicLink(const vc_String& path);
    // The path, in the form it was given, when it lies inside the folder root
    // once ".." and whole paths are resolved and the part that exists on disk
    // is followed through its symbolic links; empty otherwise, and for an
    // empty root. A relative root is taken from the working folder.
    static std::wstring confinedPath(const std::wstring& root, const std::wstring& path);
    // Copies a regular file (system paths) over nothing or over a regular
    // file, never through a symbolic link on either side.
    static bool copyRegularFile(const std::wstring& from, const std::wstring& to);
    // Keeps a copy of the file before it is overwritten or deleted: in the folder "backup" of the
    // configuration's project path, named after the object id and the file's name (the latest copy per
    // object and name). False when there was nothing to copy or the copy failed.
    static bool backupFile(const vc_String& loid, const vc_String& path);
    // Appends the suffix unless the text ends with it (letter case ignored).
    void appendSuffix(vc_String& text, const vc_String& suffix) const;
    // The path itself when nothing is there; otherwise the first free path
    // with "_n" after the file name's first part (report.txt: report_0.txt ...).
    vc_String uniqueFileName(const vc_String& path) const;
    // True for the extension ".VSD" (letter case ignored).
    bool isVisioFile(const wchar_t* path) const;

    // --- names -----------------------------------------------------------------------------------------

    // False when the name holds / \ : * ? < > | or the double quotation mark,
    // or ends in a blank; true otherwise (also for an empty name).
    static bool isValidFolderName(const vc_String& name);
    // False when the name holds " * / : < > ? \ | or is empty or blanks only.
    static bool isValidFileName(const vc_String& name);
    // Each of the characters isValidFileName refuses becomes "_".
    static void replaceInvalidChars(vc_String& text);

    // --- folders ---------------------------------------------------------------------------------------

    // 0 nothing at the path, 1 a folder, -1 anything else.
    static int folderStatus(const vc_String& path);
    // The folder with its missing parents: true when it exists afterwards as
    // written (a path ending in "\" is created but answers false).
    static bool createDirectoryPath(const vc_String& path);
    // For each folder of the "|"-separated list, by position: a trailing "\"
    // dropped; a missing folder created with its parents; then, once per
    // operation (the kernel state's handled files, which the operation
    // resets at its start), its visibility and read-only rights (the ";"-separated
    // words at the same position of the other two lists) given through the
    // access-control client. A path where a file stands, or a folder that
    // could not be made, gets no rights. True when every folder exists
    // afterwards.
    static bool createFoldersWithRights(const vc_TokenString& folders, const vc_TokenString& visibility,
                                        const vc_TokenString& readOnly);
    // Moves every entry of source into target (created first); folders by the
    // same operation when descending. True when every move succeeded. The
    // source folder stays. An existing entry in target is never replaced.
    static bool moveFolderContents(const vc_String& source, const vc_String& target, bool descend);
    // Deletes the folder with everything in it. A symbolic link is removed
    // as a link, never followed, also when the folder itself is one. False
    // when any entry could not be deleted.
    static bool deleteFolder(const vc_String& folder);
    // Appends the path of every file of that name (lower case; compared with
    // the entries' names in lower case) in the folder tree, in the system's
    // form ("/" separators, drive letters mapped) so that it can be opened.
    // The process's working folder is never changed, and links to folders
    // are not entered.
    static void findFiles(const vc_String& folder, vc_Collection<vc_String>& found, const vc_String& name);

    // --- compound documents ----------------------------------------------------------------------------

    // Writes text properties into the user-defined property set of an OLE compound document file (the
    // document summary information's second section), creating the set when the file has none. The file
    // is rewritten whole beside itself and takes the old one's place only when complete; every other stream
    // stays byte for byte. False for a missing or empty name, a file that is no compound document, or a
    // failed write (the file then unchanged).
    bool writeCustomProperty(const wchar_t* file, const wchar_t* name, const wchar_t* value);
    bool writeCustomProperties(const wchar_t* file, const vc_Collection<vc_String>& names,
                               const vc_Collection<vc_String>& values);

    // --- the CAD program's start-up hand-over --------------------------------------------------------

    // The start-up file: a private folder of this user below the temporary
    // folder (mode 0700, created once, refused when it is not this user's own
    // or others may enter it) holds the hand-over file "$start.up$". The
    // CAD side learns the folder from VOSKARE_STARTUP_DIR when it is started.
    static vc_String startUpFilePath();
    // Lines: database name, LOID text, command, then one LOID text per
    // further object that is set. Written whole into a new file of random
    // name in the private folder and renamed over the hand-over file (mode
    // 0600), so a reader sees the old or the new hand-over, never a part.
    bool writeStartUpFile(zel_PropertyObject* object, const vc_String& command,
                          vc_Collection<zel_PropertyObject>* furtherObjects);
    bool writeStartUpFile(const vc_String& database, const vc_String& loid, const vc_String& command,
                          vc_Collection<zel_PropertyObject>* furtherObjects);
    // False when the file does not open or line 1 or 2 is empty.
    bool readStartUpFile(vc_String& database, vc_String& loid);
    bool readStartUpFile(vc_String& database, vc_String& loid, vc_String& command,
                         vc_Collection<vc_String>& furtherLoids, bool deleteAfterwards);
    bool deleteStartUpFile();

    // --- opening drawings and documents in their programs --------------------------------------------

    // The program line for a file: the configured program's words (each word
    // one argument; "quoted words" keep their blanks) followed by the file as
    // one argument of its own (a relative name that begins with "-" as
    // "./name", which no program takes for an option). Built as an argument
    // vector, never parsed by a shell. Empty when the program text is empty.
    static std::vector<std::wstring> programArguments(const vc_String& program, const vc_String& before,
                                                      const zel_UcString& file, const vc_String& after,
                                                      const vc_String& cadArgument);
    // The program that opens files without an application of their own:
    // VOSKARE_OPEN_PROGRAM (configuration or process environment), else
    // "xdg-open": a command, read as every configured program is
    // (vc_commandWords: words, a path with blanks in double quotes), by
    // programArguments.
    static vc_String defaultOpenProgram();
    // The CAD program for drawings: DWG_EDITOR, its arguments DWG_EDITOR_ARGUMENT.
    static vc_String dwgEditor();
    static vc_String dwgEditorArgument();
    // The suite's INI file as messages name it where a program or template
    // setting is missing: the path of the file in use (no machine-wide value
    // names it here), else "VOSKARE.INI".
    static vc_String suiteIniFileName();
    // The login handed to an editor started from here: "SARVIK_UID" in this
    // user's own settings becomes the LOID of the logged-in user (no
    // password or other secret), emptied without one so that an earlier
    // user's login is never taken over; cleared again when the editor does
    // not start. The value is never logged nor put on a command line.
    static void handOverLogin();
    static void clearHandedOverLogin();

    // Starts the application's editor (its viewer with viewOnly) with the
    // file: the program is APP or APP_VIEWER of the application's section,
    // the arguments APP_PREARGUMENT / APP_POSTARGUMENT / APP_ACADARGUMENT (or
    // APP_VIEWERARGUMENT). Reports ERROR_NOAPPLICATION, ERROR_NODRAWINGNAME,
    // ERROR_FILENOTFOUND or ERROR_NOEDITOR; true when the program started.
    bool startApplication(const zel_UcString& application, const zel_UcString& file, bool viewOnly);
    // Opens the file with the default program, or a ".DWG" file with the CAD
    // program. True only when the CAD program was started.
    bool openWithEnvironmentLink(const zel_UcString& file, bool pure);
    // Opens a drawing or document: checks that the outside program can open
    // the database, hands the object over through the start-up file for CAD
    // drawings and the CAD document types (not view-only), and starts the
    // document's application, or the default program. True when the object's
    // application or the CAD program was started (so a ".DWG" drawing's CAD
    // program can take up what the caller left for it); false when the
    // database check, the program or its start failed.
    bool openDrawing(zel_PropertyObject* object, const vc_String& database, const vc_String& loid, bool exitAfterStart,
                     bool viewOnly);
    // Opens a document's file in its application, the default program or the
    // CAD program; with wait the call returns when the program ended. True
    // when an application or the CAD program was started. The file is the
    // document's built path (getFilePath), another object's name only inside
    // its project's folder; a stored name that leads out is a missing file.
    bool openDocument(zel_PropertyObject* object, const vc_String& database, bool ignoreLock, bool wait);
    // The application code whose APP_EXTENSION (or APP_EXTENTION) is the
    // file's extension (letter case ignored); empty when none.
    zel_UcString applicationForExtension(const zel_UcString& file);
    zel_UcString redliningApplicationForExtension(const zel_UcString& file);
    // The object type of documents made from files of the extension: the first template (".tpl" below the
    // report folder, in path order, listed once per report folder) whose "APP_EXTENTION" is the extension
    // gives its "APP_OBJECT", "APP" (application), "APP_VIEWTYPE" and its "APP_PROPERTY" lines split at
    // ":"; "ZEL-RDOC" when no template declares the extension.
    vc_String documentTypeForExtension(const vc_String& extension, vc_String& application,
                                       vc_Collection<vc_TokenString>& properties, vc_String& viewType);

    // The environment every program the system starts gets: what a desktop program needs to run
    // (win::DesktopEnvironment) and what the system's own programs need to find the installation, the
    // databases and the start-up hand-over (VOSKARE_INI, VOSKARE_DRIVE_<letter>, VOSKARE_STARTUP_DIR,
    // VOSKARE_ANSI_CODEPAGE, VOSKARE_LANG_DIR, VOSKARE_SYSTEM_ENVIRONMENT, VERSANT_DB, VERSANT_DBID,
    // VERSANT_DBID_NODE, VERSANT_ROOT, MULTIUSER, COMPUTERNAME, HOMEDRIVE, HOMEPATH) and VSKR_ADO64COM32,
    // which the Jet helpers set for the programs started after them. Nothing else of this process: no
    // password (DBA_PASSWORD) or other secret a variable may hold. Every program the system starts gets
    // it (through ProcessRunner or this class's starter), but for helpers that need less (the mail
    // program, the database tools, the host probe), which get win::MinimalEnvironment.
    static std::vector<std::wstring> programEnvironment();

    // The desktop's opener for a file that has no program of its own: the
    // argument vector of defaultOpenProgram and the file, started and left
    // to run. The opener may start and then open nothing (xdg-open without a
    // program for the file's type ends with an error at once); the
    // information layer's start-up installs an opener that tells the user
    // so in a box. Without one the starter starts the program unheard.
    class DesktopOpener {
    public:
        virtual ~DesktopOpener() = default;
        // True when the opener was started.
        virtual bool open(const std::vector<std::wstring>& args, const std::wstring& file) = 0;
    };
    // Installs an opener (not owned); null goes back to the starter.
    static void installDesktopOpener(DesktopOpener* opener);

    // The program starter the operations above use. Tests replace it.
    class Starter {
    public:
        virtual ~Starter() = default;
        // True when the program started (with programEnvironment); with wait, returns when it ended.
        virtual bool start(const std::vector<std::wstring>& args, bool wait);
    };
    static void installStarter(Starter* starter);

    // What openDrawing does around a program it starts before this program
    // leaves (exitAfterStart): the session is closed before the start, the
    // program ends after it. Tests replace it, so that they never end.
    class Leaver {
    public:
        virtual ~Leaver() = default;
        virtual void closeSession();
        virtual void exitProgram();
    };
    static void installLeaver(Leaver* leaver);

private:
    // Whether the outside program can open the database: false ("INFO_DBLOCKED") for a database connected
    // here that this client holds alone, unless flag is set or the multi-user mode is 2; a database not
    // connected here is connected and disconnected again, false when another client holds it.
    bool databaseCheck(const vc_String& database, bool flag);
    bool launch(const std::vector<std::wstring>& args, bool wait);
    // The file handed to the installed desktop opener, else to the starter.
    bool openInDesktop(const std::vector<std::wstring>& args, const std::wstring& file);
    // Opens a drawing file: a name and an existing file are required; a file
    // that is no drawing goes to the viewer, a drawing to the configured
    // drawing editor with the arguments. True when the editor was started.
    // What the editor of a ".DWG" file does with the login: none, handed
    // over (and cleared when the editor does not start), or only cleared
    // when it does not start.
    enum class LoginRoad { None, Hand, ClearOnFailure };
    bool openDrawingFile(const zel_UcString& file, const vc_String& arguments, bool wait, LoginRoad login);
};

// Whether a name is one folder below its parent: not empty, not "." or "..",
// and without a path separator ("\" or "/").
bool isSingleFolderName(const std::wstring& name);
