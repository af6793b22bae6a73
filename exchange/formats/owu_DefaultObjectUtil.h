#pragma once
// owu_DefaultObjectUtil: services of the definition files around the object
// manager's template and default objects. Stateless.
//
// The look-up of the object manager that the definition-file services need:
// they may run while no session set-up has registered one in the global
// context. The caller goes on only when the look-up answers true.
//
// The readers of the graphic lines of default-object files and of
// graphic-entry definition files (definitions/owu_DefaultObjectUtil_graphics.cpp).

#include <string>
#include <vector>

class GraphicDefinitionFiles;
class ow_GraphicEntry;
class zel_UcString;
class vc_String;
class zel_DefaultObjectLine;
class zel_PropertyObject;

class owu_DefaultObjectUtil {
public:
    // True when the global context holds an object manager when it returns:
    // at once when it holds one already (the database is not touched);
    // otherwise the first object manager stored in the definition database
    // (of exactly that class) is registered there. Any failure of the search
    // (no session, an unreadable object) is swallowed and gives false.
    static bool ensureObjectManager();
    // The name the database initialisation knows it by.
    static bool openObjectManager() { return ensureObjectManager(); }

    // --- graphic lines ---------------------------------------------------------------------------------

    // The entry of a "GRAPHIC" line for the object: a new transient entry
    // handed out through entry, which stays unchanged when the line is
    // refused (reported with the file name and line number). fileName is the
    // file being read: the graphic file is looked for from its folder.
    static void readGraphicLine(const zel_DefaultObjectLine& line, zel_PropertyObject* object, ow_GraphicEntry*& entry,
                                const vc_String& fileName, int lineNumber = 0);
    // A property assignment (three ","-separated words, the last a mode
    // digit 0 to 3) or a variant definition added to the open entry; refused
    // without an open entry.
    static void readGraphicPropLine(const zel_DefaultObjectLine& line, ow_GraphicEntry* entry,
                                    const vc_String& fileName, int lineNumber = 0);
    static void readGraphicVariantLine(const zel_DefaultObjectLine& line, ow_GraphicEntry* entry,
                                       const vc_String& fileName, int lineNumber = 0);
    // Closes an open entry: the object takes the shared entry equal to it;
    // the transient entry is deleted and the pointer cleared.
    static void closeGraphicEntry(ow_GraphicEntry*& entry, zel_PropertyObject* object);
    // Reads a graphic-entry definition file (path below the library path,
    // beginning with "\") into the object and records path and time stamp
    // in "P_egdinfo". An empty file name names the file itself in messages.
    // Nothing happens when the file cannot be opened or lies outside the library.
    static void readGraphicEntryFile(const vc_String& path, zel_PropertyObject* object, const vc_String& fileName);
    // Word 1 of the first "TIMESTAMP" line of the file; empty without.
    static vc_String graphicEntryFileTimeStamp(const vc_String& path);
    // The two above as the copy of an object with graphics asks for them
    // (GraphicDefinitionFiles); the exchange's start-up installs them.
    static GraphicDefinitionFiles& graphicDefinitionFiles();

    // How a path given in a file was found below the library path.
    enum class LibraryFileFound { Nowhere, NextToFile, InWalk };
    // Looks for the given path (below the library path, beginning with "\")
    // next to the file being read, then in the folders from the library path
    // down to that file's folder. result: the path below the library path
    // ("\PIPES\FLANGE.DWG"); next to the file and found nowhere it is the
    // upper-cased candidate next to the file, empty when that file does not
    // lie below the library path.
    static LibraryFileFound findLibraryFile(const std::wstring& given, const vc_String& fileName, std::wstring& result);
    // The native path on disk of a file of the library (letter case of the
    // names ignored); empty when it is no regular file there or lies
    // outside the library folder.
    static std::wstring existingLibraryFile(const std::wstring& path);
    // Copies a file of the library to a target inside the library folder:
    // the source must be a regular file (never a link); an existing target
    // must be a regular file or a link, which is replaced, never followed;
    // the target appears whole or not at all. True when the target holds
    // the source's bytes afterwards (also when both are one file).
    static bool copyLibraryFile(const std::wstring& source, const std::wstring& target);

    // --- names of default-object files (definitions/owu_DefaultObjectUtil_naming.cpp) --------------------
    //
    // A default object's file lies in the folder of its first graphic
    // entry's drawing, else in the library folder (BIB_PATH). Objects
    // without a file name, and user files (names beginning "USER"), live in
    // the user library (BIB_PATH/USER_BIB): a folder below the library path
    // moves to the same place below the user library. Names are made from
    // "DEFFILE_NAME" ("$"-separated: literal text and property names in
    // turn), else USER001.def, USER002.def, ... Paths use "/", and a file
    // name holding a separator has it replaced, so that no name leads out of
    // its folder. Folders keep their case: the file system tells cases apart.

    // The path of the object's file; a new free name when it has none.
    // Empty when every name the rule makes is taken.
    static zel_UcString defaultDefFilePath(zel_PropertyObject* object);
    // The path when nothing exists there, else a free generated name in its
    // folder; empty when every generated name is taken.
    static zel_UcString uniqueDefFileName(zel_PropertyObject* object, const zel_UcString& path);
    // The path of the file the object was read from; empty without a file name.
    static zel_UcString existingDefFilePath(zel_PropertyObject* object);
    // A name of at least four characters beginning with "USER" (case counts).
    static bool isUserFileName(const std::wstring& name);
    // The text of "DEFFILE_NAME" with the object's values, characters a file
    // name may not hold replaced by "_"; empty when no pattern is set.
    static std::wstring fileNamePattern(zel_PropertyObject* object);
    // Whether anything (a link too, even a broken one) is at the path.
    static bool pathTaken(const std::wstring& path);
    // Generated candidates per folder: "USER" + 001 ... 999, or the pattern
    // text alone and then with 002 ... 999.
    static constexpr int kMaxGeneratedNames = 999;

    // --- following the template (definitions/owu_DefaultObjectUtil_sync.cpp) ------------------------------

    // Gives the object every property of the template it lacks (the
    // template's value text, made in the object's database); with
    // removeSurplus, resets the properties the template lacks to their
    // definitions' standard values (never "P_" or "CONNECTION_" ones), and
    // removes stored values that their definition's rule hides for the
    // object; then
    // a stored value whose template property is TEXT while it is not takes
    // the template's formatted value. False when either is null.
    static bool syncWithTemplate(zel_PropertyObject* templateObject, zel_PropertyObject* object, bool removeSurplus);
    // Every default object of the object manager follows the template of
    // its type (with removeSurplus); objects of types without template stay.
    // False without object manager.
    static bool applyDefaultObjects();
    // Brings the objects of the named (connected) database in line with the
    // changed definitions: with updateObjects, every object takes its
    // template's value of each definition whose standard value did not come
    // from a definition file; then the external models the root project's
    // "P_objectmodel" names initialise the database through the command
    // system. False without the database's record or when an object manager
    // is needed and none can be registered.
    static bool updateExternalModelObjects(const vc_String& database, bool updateObjects);

    // One external model of a database's "P_objectmodel" ("[Pumps]1[Valves]0").
    struct ExternalModel {
        std::wstring name;
        bool flag = false;
    };
    // The models of the list in order; empty names are left out.
    static std::vector<ExternalModel> externalModels(const std::wstring& list);
    // The folder of the model: "PATH" of its section in "extmodels.ini" of
    // the folder "ext_models" below the global configuration path, relative
    // to that folder; the folder itself without section or "PATH".
    static std::wstring externalModelFolder(const std::wstring& name);
};
