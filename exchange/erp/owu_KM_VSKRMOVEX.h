#pragma once
// owu_KM_VSKRMOVEX: the exchange with the Movex ERP system. The system never
// talks to Movex itself: a run writes a request file, starts the outside
// Movex bridge program, waits until it has ended and reads the result file
// it left. Four runs, one per kind of data (project structure, items,
// execution, production), each configured by a parameter file that a
// settings entry of "SAP-INITIALISIERUNG" names ("MOVEX_KM_PJST",
// "MOVEX_KM_ITEM", "MOVEX_KM_EXEC", "MOVEX_KM_PROD").
//
// The bridge program is the one the setting MOVEX_BRIDGE_PROGRAM of that
// section names by an absolute path; it is never looked up in the current
// folder or the search path, and it is started by argument vector
// ("INIFILE=<parameter file>", "DEFPATH=<SAP_DEFAULT_PATH>"), never through
// a shell.
//
// A run whose bridge leaves no answer (no result file, or one without a
// result line) changes no object: nothing is marked, written back or
// relinked, the run says so and answers false.
//
// One object serves one run; the caller makes it on the stack. It keeps the
// tables the run read until it goes. User-interface thread only.

#include "ErpInterface.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

class zel_PropertyObject;
class zel_TokenString;

class owu_KM_VSKRMOVEX : public ErpInterface {
public:
    owu_KM_VSKRMOVEX() = default;
    ~owu_KM_VSKRMOVEX() = default;

    // --- the runs ---------------------------------------------------------------------------------------

    // True when the result file was read with an answer, and when no object
    // qualified for the run. Null entries of the list are passed over.
    bool sendProjectStructure(vc_Collection<zel_PropertyObject>& objects);
    // errorObjects (the caller's) receives the objects that ended in error:
    // the sent objects that still carry a state, and those the results name
    // with a state.
    bool sendItems(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& errorObjects);
    bool sendExecution(vc_Collection<zel_PropertyObject>& objects);
    bool sendProduction(vc_Collection<zel_PropertyObject>& objects);

    // --- the exchange files -----------------------------------------------------------------------------

    // Reads the parameter file the settings entry key names (asking for one
    // when the entry is empty). Outputs whose keys the file lacks keep what
    // was passed in. False, with parameterFile emptied, when no file is
    // named or it cannot be read.
    bool readMovexParameters(const vc_String& key, vc_String& parameterFile, vc_String& fields,
                             vc_String& fieldsClasses, vc_String& requestFile, vc_String& resultFile,
                             vc_String& assignFile, vc_String& defaultFile, vc_String& configFile,
                             zel_TokenString& filter, vc_String& toErpFolder, vc_String& fromErpFolder);
    // The request file: narrow text, a header of the columns (FIELDS, then
    // the class fields) and one line per record, each line ending with ";".
    // False when the file cannot be written; an earlier file then stays.
    bool writeMovexRequest(const vc_String& path, const vc_String& fields, const vc_TokenString& classFields,
                           ErpRecordList& records);
    // Appends a record per result line (comment lines passed over). False
    // when the file cannot be read; the records are then untouched.
    bool readMovexResults(zel_PropertyObject* project, const vc_String& path, ErpRecordList& records);
    // The first pair of the record named so, without regard to case; null
    // without one or without a record.
    static ErpPair* findPair(ErpRecord* record, const vc_String& name);

    // --- the item results -------------------------------------------------------------------------------

    // Sets "KMST_STATE" of every object that has it to "Send to Movex".
    void markSentObjects(vc_Collection<zel_PropertyObject>& objects);
    // Keeps in the list the objects whose "KMST_STATE" is not empty, then
    // appends every object a result line names with a state (once).
    void collectErrorObjects(ErpRecordList& results, vc_Collection<zel_PropertyObject>& errorObjects);
    // Links each sent object whose article's item number differs from the
    // returned one to a copy of the article with that number, and reports
    // the numbers of the objects answered without error to the catalogue
    // selector library, one call per catalogue.
    void updateItemArticles(vc_Collection<zel_PropertyObject>& sent, ErpRecordList& results);
};
