// The purchase requisition runs with SAP: material numbers for objects that
// have none, purchase requisitions for objects with a material number (one
// line per object, or equal objects summed into one line), and the deletion
// of the requisitions of objects that have one. Each run writes a request
// file, runs the SAP bridge until it ends, reads the result file and writes
// the values that came back into the objects.

#include "ErpInterface.h"
#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_FileWriter.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

namespace ErpInterface_requisitions_cpp {

// The run codes the request and result files know.
constexpr int kMaterials = 0;
constexpr int kSplitRequisitions = 2;
constexpr int kSummedRequisitions = 4;
constexpr int kDeletion = 8;

// --- what one run holds -------------------------------------------------------------------------------------

// Sum lines, deleted when the run is done with them.
struct OwnedSumLines : vc_Collection<zel_PropertyObject> {
    ~OwnedSumLines() override
    {
        for (uint32_t i = 0; i < count(); ++i)
            delete at(i);
        clear();
    }
};

// What the parameter file of a run names.
struct Exchange {
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile, sumKey;
    zel_TokenString filter{"", ";"};
    bool abap = false;

    bool read(ErpInterface& erp, const wchar_t* key)
    {
        return erp.readParameterFile(vc_String(key), parameterFile, fields, requestFile, resultFile, assignFile,
                                     defaultFile, configFile, filter, sumKey, abap);
    }
    // An object the run may send: present, and through the filter when there is one.
    bool passes(ErpInterface& erp, zel_PropertyObject* object)
    {
        if (!object)
            return false;
        return filter.length() == 0 || erp.matchesFilter(object, static_cast<const zel_String&>(filter));
    }
};

// The project of the first given object: the reference of the request and
// of the result's conditional columns.
zel_PropertyObject* referenceOf(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !objects.at(0))
        return nullptr;
    return objects.at(0)->project();
}

// Both exchange files can be written. The result file is removed again: a
// bridge that leaves no answer must not have an earlier one read as its own.
bool prepareExchangeFiles(const Exchange& exchange)
{
    return ErpLineTable::prepareExchangeFiles(exchange.requestFile, exchange.resultFile);
}

void loadTables(ErpInterface& erp, const Exchange& exchange)
{
    erp.readAssignTable(exchange.assignFile);
    erp.readConfigTable(exchange.configFile);
    erp.readDefaultTable(exchange.defaultFile);
}

// The property names of the parameter file's SAP fields, as a ";" list.
vc_String propertyList(ErpInterface& erp, const vc_String& fields)
{
    const vc_TokenString words(fields, vc_String(L";"));
    vc_TokenString names(vc_String(), vc_String(L";"));
    for (int i = 0; i < words.wordNumber(); ++i)
        names.addWord(erp.internalFieldName(words.word(i)));
    return vc_String(names.wstr());
}

// Stamps the object with the name of the current user's user object (left
// as it is when that object cannot be found).
void stampUserName(zel_PropertyObject* object)
{
    zel_OwnedProperty property(object, zel_UcString(L"SAP_USERNAME"));
    if (!property)
        return;
    zel_PropertyObject* user = nullptr;
    if (ow_Database* database = getDatabaseMgr()->getDatabase())
        user =
            dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(ow_UserManager::instance()->currentUserLoid()));
    if (user) {
        property->setValue(user->name());
        object->setProperty(property.get(), true);
    }
}

// The rest of every run, from the request lines on: the request file, the
// bridge, the result file and the write-back. The lines are emptied on the
// way. The run's result.
bool exchangeWithSap(ErpInterface& erp, int runCode, zel_PropertyObject* reference, const Exchange& exchange,
                     const vc_String& header, ErpOwnedRecords& lines)
{
    const bool written = erp.writeRequisitionRequestFile(runCode, reference, exchange.requestFile, header, lines);
    lines.destroy();
    if (!written) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }

    if (!erp.runSapBridge(exchange.parameterFile))
        return false;

    ErpWaitDisplay::step(L"WAIT_READ_FROM_SAP", 8);
    const bool answered = erp.readRequisitionResultFile(runCode, reference, exchange.resultFile, lines);
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    erp.writeBackResults(reference, lines);
    ErpWaitDisplay::end(L"WAIT_READY");
    lines.destroy();
    if (!answered)
        ErpWaitDisplay::message(L"INFO_SAP_BANF_NO_RESULT");
    return answered;
}

// The material creation and the deletion: the objects chosen before any
// file is touched, sent without reference object; the deletion also knows
// the attribute exchange.
template <class Wanted>
bool runOnSelection(ErpInterface& erp, vc_Collection<zel_PropertyObject>& objects, const wchar_t* key,
                    const wchar_t* startText, int runCode, Wanted wanted)
{
    Exchange exchange;
    if (!exchange.read(erp, key))
        return false;
    ErpWaitDisplay::begin(startText);
    ErpWaitDisplay::step(startText, 0);
    zel_PropertyObject* const reference = referenceOf(objects);

    vc_Collection<zel_PropertyObject> selected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (exchange.passes(erp, object) && wanted(object))
            selected.append(object);
    }
    if (selected.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }
    if (!prepareExchangeFiles(exchange)) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }
    loadTables(erp, exchange);
    if (runCode == kDeletion)
        erp.readAttributeExchange();

    ErpOwnedRecords lines;
    erp.buildRequestLines(nullptr, selected, vc_TokenString(propertyList(erp, exchange.fields)), lines, false, nullptr,
                          false);
    return exchangeWithSap(erp, runCode, reference, exchange, exchange.fields, lines);
}

}  // namespace ErpInterface_requisitions_cpp

bool ErpInterface::createRequisitionMaterials(vc_Collection<zel_PropertyObject>& objects)
{
    namespace rq = ErpInterface_requisitions_cpp;
    // Objects with the material number property and no number in it.
    return rq::runOnSelection(*this, objects, L"SAP_BANF_MAT_ANL", L"WAIT_START_SAP_RESERVE", rq::kMaterials,
                              [](zel_PropertyObject* object) {
                                  int material = 0;
                                  return ErpLineTable::integerValue(object, L"SAP_MATNO", material) && material == 0;
                              });
}

bool ErpInterface::createRequisitions(vc_Collection<zel_PropertyObject>& objects, bool commercialSplit)
{
    namespace rq = ErpInterface_requisitions_cpp;
    rq::Exchange exchange;
    if (!exchange.read(*this, commercialSplit ? L"SAP_BANF_ANL_CS" : L"SAP_BANF_ANL_NCS"))
        return false;
    ErpWaitDisplay::begin(L"WAIT_START_SAP_RESERVE");
    ErpWaitDisplay::step(L"WAIT_START_SAP_RESERVE", 0);
    zel_PropertyObject* const reference = rq::referenceOf(objects);

    // The project may ask for the material numbers first; the objects that
    // get one are then sent here too.
    int createMaterials = 0;
    if (reference && ErpLineTable::integerValue(reference, L"SAP_CREATEMAT", createMaterials) && createMaterials == 1)
        createRequisitionMaterials(objects);

    if (!rq::prepareExchangeFiles(exchange)) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }
    rq::loadTables(*this, exchange);
    readAttributeExchange();
    const vc_String properties = rq::propertyList(*this, exchange.fields);

    // Objects without a requisition and with a material number (or without
    // the material number property at all).
    vc_Collection<zel_PropertyObject> selected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!exchange.passes(*this, object))
            continue;
        int number = 0;
        if (ErpLineTable::integerValue(object, L"SAP_RESNO", number) && number != 0)
            continue;
        if (ErpLineTable::integerValue(object, L"SAP_MATNO", number) && number == 0)
            continue;
        rq::stampUserName(object);
        selected.append(object);
    }
    if (selected.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }

    ErpOwnedRecords lines;
    if (commercialSplit) {
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, selected, vc_TokenString(properties), lines, false, nullptr, false);
        return rq::exchangeWithSap(*this, rq::kSplitRequisitions, reference, exchange, exchange.fields, lines);
    }

    // Equal objects go as one line: their markings and quantities are
    // summed, every other field is a key.
    ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
    const vc_TokenString names(properties, vc_String(L";"));
    vc_TokenString sums(vc_String(L"SUMLOIDS;SUM"), vc_String(L";"));
    vc_TokenString keys(vc_String(), vc_String(L";"));
    for (int i = 0; i < names.wordNumber(); ++i) {
        const vc_String name = names.word(i);
        if (name == L"PLANT_BMK" || name == L"SAP_QUANTITY")
            sums.addWord(exchangeAttributeName(name.asWChar(), vc_String(L"*")));
        else
            keys.addWord(name);
    }
    {
        rq::OwnedSumLines sumLines;
        zel_SumBuilder summer(zel_UcTokenString(keys.asWChar(), L";"));
        summer.buildSumsWithColumns(zel_TokenString(zel_String(sums.asWChar()), ";"), selected, sumLines);
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, sumLines, vc_TokenString(vc_String(L"SUMLOIDS;SUM;") + properties), lines, false,
                          nullptr, false);
    }
    return rq::exchangeWithSap(*this, rq::kSummedRequisitions, reference, exchange,
                               vc_String(L"SUMLOIDS;SUM;") + exchange.fields, lines);
}

bool ErpInterface::deleteRequisitions(vc_Collection<zel_PropertyObject>& objects)
{
    namespace rq = ErpInterface_requisitions_cpp;
    // Objects that have a requisition.
    return rq::runOnSelection(*this, objects, L"SAP_BANF_LOE", L"WAIT_START_SAP_CLEAN", rq::kDeletion,
                              [](zel_PropertyObject* object) {
                                  int number = 0;
                                  return ErpLineTable::integerValue(object, L"SAP_RESNO", number) && number != 0;
                              });
}
