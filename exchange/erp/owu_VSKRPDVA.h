#pragma once
// owu_VSKRPDVA: the exchange of plant objects with PDV-A. A run writes a
// control file, a file list and one ";"-separated data file per object type
// (for the structure run also a structure and a link file) into the folder of
// the control file, starts the command file the settings name with the
// control file and the result file, waits until it has ended, reads the
// result file and the data files it lists and writes their values back into
// the objects, each with the state of its exchange in PDVA_STATE.
//
// The command file is the script of the setting "PDVA_COMMAND_FILE" (a name
// without folder lies in SAP_DEFAULT_PATH), run by the interpreter of
// "PDVA_INTERPRETER" (an absolute path, "/bin/sh" by default) from an
// argument vector: interpreter, script, control file, result file. Neither
// is ever looked up in the current folder or the search path.
//
// One object serves one menu action on the caller's stack; the runs block the
// calling thread while the command file runs, at most BRIDGE_WAIT_TIME (ten
// minutes by default), and the user may cancel that wait from the wait
// display: the command file is then ended and nothing is read.

#include "ErpInterface.h"
#include "ProcessRunner.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>
#include <ctime>

class zel_PropertyObject;
class zel_TokenString;

// The exchange sets of a run: one record list per object type or result data
// file. Destroys its sets, their records and pairs when it goes.
struct PdvaExchangeSets : vc_Collection<ErpRecordList> {
    ~PdvaExchangeSets() override { destroy(); }
    void destroy();
};

class owu_VSKRPDVA : public ErpInterface {
public:
    owu_VSKRPDVA();
    ~owu_VSKRPDVA();

    // Where the names of a run's files and the control file take the GUID
    // and the local time from. The default makes a new GUID and reads the
    // clock; tests install their own so that the files they compare keep
    // their names.
    class Stamps {
    public:
        virtual ~Stamps();
        // 32 hexadecimal digits.
        virtual vc_String guidDigits();
        // False when the local time cannot be had.
        virtual bool localTime(std::tm& now);
    };
    // Installs the source (the caller keeps it; null: the default) and
    // returns the one it replaces (null for the default).
    static Stamps* setStamps(Stamps* stamps);

    // --- runs ---------------------------------------------------------------------------------------------

    // Runs the PDV-A command of that number: "MENU_SAP_CMD_PDVACMD1" the
    // structure run, "MENU_SAP_CMD_PDVACMD2" the project run, any other key
    // the object run. False when there is no such command or the run failed.
    bool runCommand(vc_Collection<zel_PropertyObject>& objects, int32_t number);
    bool sendStructure(vc_Collection<zel_PropertyObject>& objects);
    // Both add the project of the first object to the caller's list when it
    // is not in it yet.
    bool sendProjectObjects(vc_Collection<zel_PropertyObject>& objects);
    bool sendObjects(vc_Collection<zel_PropertyObject>& objects);

    // Appends to loids and types the longest chain of major objects (by
    // composite and structure links) whose types are words of typeList,
    // starting at the nearest one and ending at a "Project", at an object
    // without such majors or at a bounded depth. Of equally long chains the
    // first major object's wins. Every object is walked once, so shared
    // structures cost their size and cycles end.
    static void collectMajorChain(zel_PropertyObject* object, const vc_TokenString& typeList, vc_TokenString& loids,
                                  vc_TokenString& types);

    // --- the parameter file -------------------------------------------------------------------------------

    // Reads the parameter file the settings entry key names (asked for when
    // it names none) and makes a new filePrefix. Outputs whose keys the file
    // lacks keep what the caller passed; every FIELDS_TYPE line appends an
    // entry (the caller owns them). False when no file is given or it cannot
    // be read; filePrefix then stays.
    bool readPdvaParameters(vc_String key, vc_String& parameterFile, vc_String& fields,
                            vc_Collection<vc_TokenString>& typeFields, vc_String& requestFile, vc_String& resultFile,
                            vc_String& assignFile, vc_String& defaultFile, vc_String& configFile,
                            zel_TokenString& filter, zel_TokenString& typeList);
    // The writable fields of the "OBSERVATION" parameter file: first the
    // general ones, then one "type;field;..." element per FIELDS_TYPE line.
    // The caller owns the texts appended.
    void observedFields(vc_Collection<vc_String>& observed);

    // --- the request files --------------------------------------------------------------------------------

    // Writes the control file, the file list and a data file per type whose
    // set holds records; with structureMode 0 also the structure and link
    // files from the structure lists (two lines per record). False when the
    // control file, the file list or a structure file cannot be written; a
    // data file that cannot be written leaves its type out.
    bool writeRequestFiles(int32_t structureMode, zel_PropertyObject* project, const vc_String& controlFile,
                           const vc_String& fields, const vc_Collection<vc_TokenString>& typeFields,
                           vc_Collection<ErpRecordList>& sets,
                           const vc_Collection<vc_Collection<vc_String>>& structureLists);

    // --- results ------------------------------------------------------------------------------------------

    // Reads the state of the result file into resultState and, when it means
    // success, appends one set per data file of its file list (the caller
    // owns them). False when the file or its list cannot be read or the
    // state is no success (which is shown).
    bool readPdvaResults(zel_PropertyObject* project, const vc_String& resultFile, vc_Collection<ErpRecordList>& sets);
    // Keeps of the objects those whose SAP_ERRMSG holds a text other than
    // "L", then appends the objects the set reports with a PDVA_ERRMSG.
    void collectErrorObjects(ErpRecordList& set, vc_Collection<zel_PropertyObject>& objects);
    // Marks every object that has PDVA_ERRMSG as sent.
    void markSentObjects(vc_Collection<zel_PropertyObject>& objects);
    // Whether the file (wildcards allowed) gets a later last-write time
    // within WAITTIME milliseconds of the ERP settings (1000 by default).
    bool waitForFileChange(const vc_String& path);

    int32_t commandNumber = 0;
    vc_String filePrefix;
    vc_String resultState;

private:
    enum class RunKind { Structure, ProjectObjects, Objects };
    bool runExchange(vc_Collection<zel_PropertyObject>& objects, RunKind kind);
    // Runs the command file with its interpreter and waits for its end, at
    // most BRIDGE_WAIT_TIME, cancellable from the wait display; shown gets
    // the command line for the message of one that cannot be started.
    ProcessRunner::WaitEnd startCommandFile(const vc_String& requestFile, const vc_String& resultFile,
                                            vc_String& shown);
    // The installed stamps source, or the default one.
    static Stamps& stamps();
};
