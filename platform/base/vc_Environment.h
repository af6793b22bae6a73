#pragma once
// The base library's environment: the suite's configuration as the system
// reads it. One instance per process, behind static operations.
//
// Where things come from (docs/configuration.md has the full list):
// - The suite's INI file: $VOSKARE_INI, else $XDG_CONFIG_HOME/voskare/voskare.ini
//   (default ~/.config/voskare/voskare.ini) when it exists.
// - Configuration variables (getEnvironment): first the chosen environment
//   section of the INI file, then its section [GLOBAL], then the process
//   environment, then a built-in default where one exists.
// - The environment section: setEnvSection (the start-up passes the per-user
//   value "LAST_DOMAIN"); an empty name selects the section named by
//   DEFAULT_DOMAIN in [GLOBAL], or "DEFAULT".
// - Per-user values (getRegUserVar/setRegUserVar): win_registry's file.
//
// All operations are safe to call from several threads at once.

#include "vc_String.h"

#include <vector>

class vc_TokenString;

enum vc_MultiUserType {
    vc_NoMultiUser = 0,  // exclusive work
    vc_MultiUser = 1,
    vc_MultiUserUpdate = 2,  // changes take an explicit update lock
};

class vc_Environment {
public:
    // The INI file's full path; empty when there is none, which the program
    // must treat as fatal.
    static vc_String voskareInitFile();
    // Where the INI file is looked for (VOSKARE_INI, else voskare.ini in the
    // user's configuration folder), whether or not it is there: for the
    // message that it is missing.
    static vc_String voskareInitFileLookedFor();
    // Why the file where it is looked for is there but cannot be read (the
    // path and the reason: larger than an INI file may be, not readable by
    // this user, a folder); empty when it was read or is missing.
    static vc_String voskareInitFileProblem();

    // Chooses the INI section for configuration lookups (empty: the default section).
    static void setEnvSection(const vc_String& section);
    // The section in use.
    static vc_String actualSection();

    // A configuration variable's text; empty when nobody names it. The
    // system's own settings are read through their entries in vc_Settings.h,
    // which know each setting's kind, default and reading; this is the
    // lookup under them.
    static vc_String getEnvironment(const vc_String& name);
    // One entry of a named INI section; empty when missing.
    static vc_String getEntry(const vc_String& section, const vc_String& key);
    // The lines of a named INI section in file order, as the profile
    // functions hand a section over (blank lines and ";" comments left out).
    static std::vector<vc_String> getAllSectionEntries(const vc_String& section);

    // Per-user values. A missing value reads as empty; set answers false when
    // the value cannot be stored.
    static vc_String getRegUserVar(const vc_String& section, const vc_String& key);
    static bool setRegUserVar(const vc_String& section, const vc_String& key, const vc_String& value);
    // The user's favourite object types: type codes in a ","-separated list,
    // kept as the per-user value "FAVORITTYPES" of the section
    // "ObjectManager". set stores the words of the list (whatever its
    // separator) and answers false when the value cannot be stored.
    static vc_TokenString getFavoritTypes();
    static bool setFavoritTypes(const vc_TokenString& types);
    // Whether the type code is one of the favourite types (exact comparison);
    // never for an empty code.
    static bool isFavoritType(const vc_String& type);
    // The graphic properties of a graphic type (BLOCK, SYMBOL ...): the
    // ";"-separated names that the entry of the type in the INI section
    // "GRAPHIC_PROPERTIES" lists; empty when it lists none.
    static vc_TokenString getGraphicProperties(const vc_String& graphicType);
    // The keywords of the graphic types a graphic entry can have, ";"-separated,
    // in the order the graphic entry dialog lists them (its last type,
    // CONSTRUCTIONSET, it adds only for an entry of that type).
    static vc_String getGraphicTypes();
    // A value of the machine-wide registry (win_registry's
    // RegQueryLocalMachineString): false when it cannot be read.
    static bool getRegLocalVar(const vc_String& key, const vc_String& name, vc_String& value);
    // Machine-wide variables of the system environment (the file that
    // getRegLocalVar reads under "SYSTEM\CurrentControlSet\Control\Session
    // Manager\Environment"): setRegVar keeps a value for the next
    // writeRegGlobal, which writes every kept value in one replacement of the
    // file (an empty value removes the variable) and forgets them. False, with
    // nothing written, when a value cannot be stored.
    static void setRegVar(const vc_String& name, const vc_String& value);
    static bool writeRegGlobal();
    // The program that shows DWG files ("DWG_VIEWER"); empty when none is set.
    static vc_String dwgViewer();

    // Folders, without a trailing separator.
    static vc_String rootPath();       // installation root
    static vc_String globalCfgPath();  // the suite's shared configuration files
    static vc_String configPath();     // configuration of the chosen section
    static vc_String prjPath();        // error, log and result files
    static vc_String tempPath();       // temporary files
    static vc_String bibPath();        // the library of graphic files (BIB_PATH), without a closing separator
    static vc_String catalogPath();    // the catalogues and their data sheets (CATALOG_PATH; the root without)
    static vc_String defaultPath();    // the suite's default folder (DEFAULT_PATH; the global configuration without)
    static vc_String reportPath();     // report templates (REPORT_PATH; the root's "report" without)
    static vc_String
    objectRtfPath();  // object list templates (OBJECTRTF_PATH; the global configuration's "rtf" without)
    // A new temporary file with the extension (".rtf", with its dot), made
    // empty in tempPath so that no other run takes its name; empty when none
    // can be made.
    static vc_String tempRTFFile(const vc_String& extension);
    // The folder for temporary files of fixed or chosen names: tempPath when
    // it is the user's own folder the user may write into, else the user's
    // own temporary folder (win::GetUserTempPath); never one every user of
    // the machine may write into, where another's file, folder or link could
    // take the name. In the system's own form ("/"), without a trailing
    // separator; empty when neither can be had.
    static vc_String ownTempPath();

    // The name of the user working with the program: the operating system's
    // account name of the process until the program sets another (the user
    // manager does when it reloads the logged-in user). reload forgets it.
    static vc_String userName();
    static void setUserName(const vc_String& name);
    static vc_String computerName();
    static vc_String language();
    static vc_MultiUserType multiUser();
    // Switches the mode for the process until the next reload (the database
    // initialisation registers single-user for its run); answers the mode before.
    static vc_MultiUserType setMultiUser(vc_MultiUserType mode);
    // Non-zero when the application works with a database: its environment
    // names a system database.
    static int useDatabase();
    // 1 for imperial units ("UNIT_SYSTEM" is "IMPERIAL"), else 0.
    static int getUnitSystem();

    // The system, article and definition database names.
    static vc_String sysdbName();
    static vc_String articledbName();
    static vc_String defaultdbName();
    // The node appended to a database name that has none.
    static vc_String defaultHost();
    // The schema description that the schema tool loads.
    static vc_String schemaFile();

    // How a project splits the type masters of one type code ("SPLIT_TYPEMASTERS"):
    // 0 not at all, 1 by size (a master takes objects while it holds fewer than
    // 1000), 2 by user (a master takes the objects of the user it is named
    // after); with any other value no existing master takes an object.
    static int splitTypeMasters();

    // Object release tuning of the database layer.
    static int releaseSysObjects();       // non-zero: release system-database objects
    static int fastReleaseObjectCount();  // 0 off, -1 count only, N release above N
    static bool releaseObjectsDuringReport();
    static bool changeKelvornCalculateToEditable();
    // Calculated values are calculated on every read and never kept ("CALC_ALWAYS").
    static bool isCalcAlways();
    // Values of access type CALCONDEMAND are evaluated when read during a
    // report ("CALC_ON_DEMAND").
    static bool useCalcOnDemand();
    // The Tarnel variant of the suite is active ("TARNEL"): its own object
    // dialogs and the MK exchange of cable lists.
    static bool isTarnel();
    // A report recalculates its objects without asking ("REFRESH_ON_REPORT").
    static bool refreshOnReport();
    // Tree texts are rebuilt only when asked for ("VIEWSTRING_ON_DEMAND").
    static bool viewstringOnDemand();
    // The catalogue version check: whether it is active, and switching it for
    // the process (the first answer comes from "CVC_ACTIVE"). The switch
    // answers the previous state.
    static bool CvcActive();
    static bool CvcActive(bool active);

    // The database administrator account and its password. The password is
    // never written to a log or shown; see docs/configuration.md for where it
    // may be kept.
    static vc_String dbaAccount();
    static vc_String dbaPassword();

    // Every module is active in this installation.
    static bool isModuleActive(const vc_String& pathOrName);
    // Full paths (folder + "\" + name) of the files in folder whose extension
    // (the text after the last ".") equals extension, letter case ignored;
    // sorted by name. Sub-folders are not searched.
    static std::vector<vc_String> getFilesWithExtension(const vc_String& folder, const vc_String& extension);
    // The map files of the connection-property mappings: the ".map" files of
    // the global configuration folder, in name order.
    static std::vector<vc_String> getMapFiles();
    // The joint-type solution files: the ".sol" files of the global
    // configuration folder, in name order.
    static std::vector<vc_String> getSolFiles();
    // The menu description files (".mnu") and the show-properties files
    // (".shp"): those of the global configuration folder in name order, then
    // those of the chosen section's configuration folder (CONFIG_PATH) in
    // name order when that is another folder, so that a site's own files
    // come last and have the last word.
    static std::vector<vc_String> getMnuFiles();
    static std::vector<vc_String> getShpFiles();
    // The tree-format files (".tdf"), listed as the ".mnu" files are.
    static std::vector<vc_String> getTdfFiles();
    // The article filter files (".flt"), listed as the ".mnu" files are.
    static std::vector<vc_String> getFltFiles();
    // The property-check rule files (".chk"): those of the global
    // configuration folder and its sub-folders, then those of the chosen
    // section's configuration folder and its sub-folders when that is
    // another folder; full paths, each folder's files in name order.
    // Linked folders and files are not followed.
    static std::vector<vc_String> getChkFiles();
    // The activities (".cac"), then the table configurations (".ctc"), each
    // listed as the ".mnu" files are.
    static std::vector<vc_String> getCatFiles();

    // The suite's layer table: the first row for the object type, the kind ("3D", "2D", "SYMBOL", "TEXT",
    // "LAYOUT", "LEADER", "CONNECTION") and the user layer gives layer, further text, colour and linetype
    // (the outputs keep their values when no row fits). Nonzero when a row was found. The table is the
    // text file LAYER_TABLE, else layers.tab in CONFIG_PATH: one row a line, seven ";"-separated fields
    // "type;kind;user layer;layer;further;colour;linetype"; "*" or an empty field among the first three
    // fits any value; lines beginning with "#" and empty lines are skipped.
    static int layerData(const vc_String& objectType, const vc_String& kind, const vc_String& userLayer,
                         vc_String& layer, vc_String& further, int& colour, vc_String& lineType);

    // The font of the trees: its face, size in points and boldness. Until a
    // setting gives them: "MS Shell Dlg", 8, not bold (0; 1 for bold). The
    // fonts are per-user values (section "Fonts"), read on first use and
    // again after setFontInit(false); a setter stores its value at once.
    static vc_String getTreeFont();
    static int getTreeFontSize();
    static int getTreeFontIsBold();
    static void setTreeFont(const vc_String& face);
    static void setTreeFontSize(int points);
    static void setTreeFontIsBold(int bold);

    // Forgets everything read and reads the environment again, with no
    // section chosen (tests, and a changed INI file).
    static void reload();

    // ===== transl =====
    // The fonts of the tables and of the user interface, beside the trees'.
    // An empty face is the system font: the getFont...System operations are
    // then true and the face getters answer the system face "MS Shell Dlg".
    static bool getFontTreeSystem();
    static bool getFontTableSystem();
    static bool getFontUiSystem();
    static vc_String getTableFont();
    static int getTableFontSize();
    static int getTableFontIsBold();
    static void setTableFont(const vc_String& face);
    static void setTableFontSize(int points);
    static void setTableFontIsBold(int bold);
    static vc_String getUiFont();
    static void setUiFont(const vc_String& face);
    // false: the next getter reads the stored fonts anew; true: the fonts in
    // hand count as read.
    static void setFontInit(bool initialised);
};
