#pragma once
// CustomerErpInterface: the interface object of the customer order flows
// (requisitions, orders and shipping notes of one customer's plants). It is
// an ErpInterface with the exchange tables of the run, plus what those flows
// need besides: the request and result files of their own form, the
// marking flags and document positions of their sum lines, the names of
// the "ORG_" properties a revision copies and the run mode a dispatched
// flow was started with.
//
// The caller makes one object for one menu command and destroys it after
// the flow; all tables and the current parameter-file record live in it.

#include "ErpInterface.h"

#include <climits>
#include <cstdint>

class zel_PropertyObject;
class zel_TableLine;

class CustomerErpInterface : public ErpInterface {
public:
    CustomerErpInterface();
    ~CustomerErpInterface();
    CustomerErpInterface(const CustomerErpInterface&) = delete;
    CustomerErpInterface& operator=(const CustomerErpInterface&) = delete;

    // --- request and result files -------------------------------------------------------------------------

    // The header, then one row per request line in the header's column
    // order: the access rules and defaults of the tables applied, the
    // markings moved into the order text, the requester filled in, every
    // "#" sent as "-". Run code 4 adds the documentation lines the
    // reference object (the project) asks for. False when the file cannot
    // be written; the earlier file then stays.
    bool writeCustomerRequestFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                  const vc_String& header, ErpRecordList& lines);
    // Appends a result line per row that is no comment: an entry per
    // readable column (conditional assignment lines tested against the
    // reference object), the raw "MESSAGE_TYPE" also when it is not
    // readable, a unit column joined to the entry before it. False when the
    // file cannot be read; nothing is appended then.
    bool readCustomerResultFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                ErpRecordList& lines);

    // --- marking flags and document positions -------------------------------------------------------------

    // Drops from each sum line's markings those of the objects whose
    // "KQD_MARKINGFLAG" is "0" (and of the objects that cannot be found).
    void applyMarkingFlags(vc_Collection<zel_PropertyObject>& sumLines);
    // After each sum line whose objects carry document numbers, inserts the
    // line of a new "ZEL-SAPD" position object, which is linked under those
    // objects in place of their older positions. The inserted lines belong
    // to the collection's owner like the others.
    void addDocumentPositions(vc_Collection<zel_PropertyObject>& sumLines, const vc_TokenString& properties);

    // The display text of the object's property read as an integer; 0
    // without an object, the property or a number.
    static int displayedInteger(zel_PropertyObject* object, const wchar_t* name);

    // --- customer order flows and the order update --------------------------------------------------------

    // The requisition creation: one request line per object (direct), or
    // equal objects summed into one line, functions with their order texts
    // and document positions. True when the flow ended normally, also with
    // nothing to send; false when it could not run or SAP gave no answer.
    bool createRequisition(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects, bool direct);
    // Fetches the state of the orders: of the project's objects that carry
    // one of the order numbers of the given objects, or every order of the
    // project when the project alone is given. Change notices are held back
    // while the request is built and while the answer is written back.
    bool updateOrders(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects);
    // Sends the contents of the given packing units that are not shipped
    // yet, equal objects summed, and marks those SAP accepted
    // (DEL_SET_STATE "1"). The collection keeps only the packing units and
    // gets their contents appended, whatever the outcome.
    bool createShippingNotes(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects);
    // Sends the given packing units with their contents again (all of the
    // project's for the project alone) and writes SAP's answer back. The
    // collection is changed as for the creation.
    bool updateShippingNotes(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects);

    // The order text of a function, made of the sum lines of the objects
    // under it: per line a numbered block with count, name, type, the order
    // text and the markings.
    vc_String functionOrderText(vc_Collection<zel_PropertyObject>& sumLines);
    // The types the order update reads when its run mode names none.
    static const wchar_t* const kOrderUpdateTypes;

    // --- requisition revision and its confirmation ----------------------------------------------------------

    // Turns the selected objects (and the objects below a selected function)
    // into revision objects under the current project, rolls the objects
    // back and sends the revision objects and the open selected ones to SAP;
    // those SAP accepts are marked confirmed. A revision whose request cannot
    // be written or whose bridge cannot be started is taken back. False on a
    // failed parameter file, file test, request or bridge start, and when
    // the bridge left no answer.
    bool reviseRequisitions(const vc_String& key, vc_Collection<zel_PropertyObject>& objects);
    // Sends the project's revision objects again: all of them for the
    // project alone, else those with the key of a selected revision object.
    bool confirmRevisions(const vc_String& key, vc_Collection<zel_PropertyObject>& objects);
    // Refills originalPropertyNames from the "QBR-DELO" default object.
    void collectOrgPropertyNames();
    // A new "QBR-DELO" object under the current project with the source's
    // stored values and its "ORG_" copies; null without a source or when
    // none can be made.
    zel_PropertyObject* createRevisionObject(zel_PropertyObject* source);
    // Sets the rollback values ("property:value" words) that differ and
    // takes the object's document positions off it into positions. False
    // for no object.
    bool applyRollbackFields(zel_PropertyObject* object, const vc_TokenString& rollback,
                             vc_Collection<zel_PropertyObject>& positions);

    // --- the flow of a run mode ---------------------------------------------------------------------------

    // Runs the flow that the run mode's parameter file names (one of the six
    // customer files, else the general SAP exchange) and remembers the run
    // mode. False when the run mode has no parameter file; else the flow's
    // result.
    bool runFlow(vc_Collection<zel_PropertyObject>& objects, int32_t mode);

    // --- state --------------------------------------------------------------------------------------------

    // No parameter-file record has this run mode.
    static constexpr int32_t kNoRunMode = INT32_MIN;

    // The "ORG_" property names a revision copies; owned by the object.
    vc_Collection<vc_String> originalPropertyNames;
    // The run mode of the dispatched flow.
    int32_t runMode = kNoRunMode;
};

// The sum line of a single object: "SUM" 1, "SUMLOIDS" its LOID and copies
// of its properties of the ";" key list (a key with "." is set under the
// whole key with the value text). Null for a null object; the caller owns
// the line.
zel_TableLine* makeObjectSumLine(const vc_TokenString& keys, zel_PropertyObject* object);
