// The frame all customer order flows follow (parameter file, exchange files
// and tables, the bridge and its answer, stamps, values handed down from a
// function) and the requisition creation with the order texts it writes
// into functions.

#include "CustomerErpInterface.h"
#include "CustomerFlowFrame.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_DateTime.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"

#include <string>

namespace CustomerFlowFrame {

OwnedSumLines::~OwnedSumLines()
{
    for (uint32_t i = 0; i < count(); ++i)
        delete at(i);
    clear();
}

bool Exchange::read(CustomerErpInterface& erp, const vc_String& key)
{
    return erp.readParameterFile(key, parameterFile, fields, requestFile, resultFile, assignFile, defaultFile,
                                 configFile, filter, sumKey, abap);
}

bool Exchange::start(CustomerErpInterface& erp, const vc_String& key, const wchar_t* waitText)
{
    if (!read(erp, key))
        return false;
    ErpWaitDisplay::begin(waitText);
    ErpWaitDisplay::step(waitText, 0);
    return true;
}

bool Exchange::passes(CustomerErpInterface& erp, zel_PropertyObject* object)
{
    if (!object)
        return false;
    return filter.length() == 0 || erp.matchesFilter(object, static_cast<const zel_String&>(filter));
}

vc_String Exchange::properties() const
{
    return ErpLineTable::joined(propertyList, L";");
}

zel_PropertyObject* referenceOf(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !objects.at(0))
        return nullptr;
    return objects.at(0)->project();
}

bool prepareFiles(const Exchange& exchange)
{
    if (ErpLineTable::prepareExchangeFiles(exchange.requestFile, exchange.resultFile))
        return true;
    ErpWaitDisplay::end(L"WAIT_ERROR");
    ErpWaitDisplay::message(L"INFO_ERROR_ON_FILEOPEN");
    return false;
}

void loadTables(CustomerErpInterface& erp, Exchange& exchange)
{
    erp.readAssignTable(exchange.assignFile);
    erp.readConfigTable(exchange.configFile);
    erp.readDefaultTable(exchange.defaultFile);
    erp.readAttributeExchange();
    exchange.fieldList = ErpLineTable::wordsOf(exchange.fields, L";");
    exchange.propertyList.clear();
    for (const vc_String& field : exchange.fieldList)
        exchange.propertyList.push_back(erp.internalFieldName(field));
}

zel_PropertyObject* objectOfLoid(const vc_String& loid)
{
    if (loid.isEmpty())
        return nullptr;
    try {
        ow_Database* database = getDatabaseMgr()->getDatabase();
        return database ? dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid.asChar())))
                        : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool isBelowFunction(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> functions;
    object->collectMajorObjectsBySpec(functions, kStructure, zel_TokenString("", ","),
                                      zel_TokenString("VCS-FUNT", ","));
    return functions.count() > 0;
}

zel_TokenString SumSpec::sumFields() const
{
    return zel_TokenString(zel_String(sums.asChar()), ";");
}

SumSpec sumSpec(CustomerErpInterface& erp, const Exchange& exchange, bool sumMarkings, bool loidIsKey)
{
    SumSpec spec;
    for (size_t i = 0; i < exchange.propertyList.size() && i < exchange.fieldList.size(); ++i) {
        const vc_String& name = exchange.propertyList[i];
        if (name == L"PLANT_BMK") {
            if (sumMarkings)
                spec.sums.addWord(erp.exchangeAttributeName(L"PLANT_BMK", vc_String(L"*")));
        } else if (name == L"SAP_QUANTITY") {
            spec.sums.addWord(erp.exchangeAttributeName(L"SAP_QUANTITY", vc_String(L"*")));
        } else if ((loidIsKey || name != L"P_loid") && erp.isWriteField(exchange.fieldList[i])) {
            spec.keys.addWord(name);
        }
    }
    return spec;
}

HeldNotices::HeldNotices(bool wasOn) : m_wasOn(wasOn)
{
    zel_UpdateManager::instance()->setMode(0);
}

HeldNotices::~HeldNotices()
{
    if (m_wasOn)
        zel_UpdateManager::instance()->setMode(1);
}

bool exchangeWithSap(CustomerErpInterface& erp, int runCode, zel_PropertyObject* reference, const Exchange& exchange,
                     const vc_String& header, ErpOwnedRecords& request, ErpOwnedRecords& results)
{
    const bool written = erp.writeCustomerRequestFile(runCode, reference, exchange.requestFile, header, request);
    request.destroy();
    if (!written) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }

    if (!erp.runSapBridge(exchange.parameterFile))
        return false;

    ErpWaitDisplay::step(L"WAIT_READ_FROM_SAP", 8);
    if (!erp.readCustomerResultFile(runCode, reference, exchange.resultFile, results)) {
        // Without an answer the exchange did not happen: no object may look
        // as if it had been sent.
        ErpWaitDisplay::end(L"WAIT_READY");
        ErpWaitDisplay::message(L"INFO_SAP_CUSTOMER_NO_RESULT");
        return false;
    }
    return true;
}

Stamp Stamp::now()
{
    const vc_String stamp = vc_DateTime::getTimeStampString(vc_DateTime::now());
    return Stamp{vc_String(stamp.wstr().substr(0, 10)), stamp};
}

void stampObject(zel_PropertyObject* object, const Stamp& stamp, bool withRequisitionDate)
{
    try {
        if (withRequisitionDate) {
            zel_OwnedProperty error(object, zel_UcString(L"SAP_ERRMSG"));
            const bool clean = error && error->value().length() == 0;
            error.reset();
            if (clean)
                object->setPropertyValue(vc_String(L"SAP_RESDATE"), stamp.date.asWChar());
        }
        object->setPropertyValue(vc_String(L"SAP_LAST_UPDATE"), stamp.dateAndTime.asWChar());
    } catch (...) {
        // One object that cannot take its stamp does not stop the others.
    }
}

std::vector<vc_String> handedDownNames(CustomerErpInterface& erp, const Exchange& exchange,
                                       std::initializer_list<const wchar_t*> extra)
{
    std::vector<vc_String> names;
    for (size_t i = 0; i < exchange.fieldList.size() && i < exchange.propertyList.size(); ++i)
        if (erp.isReadField(exchange.fieldList[i]))
            names.push_back(exchange.propertyList[i]);
    for (const wchar_t* name : extra)
        names.emplace_back(name);
    return names;
}

void handDown(zel_PropertyObject* function, const std::vector<vc_String>& names, bool storedOnly, bool skipPositions)
{
    vc_Collection<zel_PropertyObject> subs;
    function->collectSubObjectsBySpec(subs, kStructure, zel_TokenString("", ","), zel_TokenString("", ","));
    auto lookUp = [storedOnly](zel_PropertyObject* object, const vc_String& name) {
        const zel_UcString key(name.asWChar());
        return storedOnly ? object->getStoredProperty(zel_String(name.asChar())) : object->getProperty(key);
    };
    for (const vc_String& name : names) {
        zel_OwnedProperty value(function, lookUp(function, name));
        if (!value)
            continue;
        const zel_UcString text = value->value();
        value.reset();
        for (uint32_t s = 0; s < subs.count(); ++s) {
            zel_PropertyObject* sub = subs.at(s);
            if (!sub || (skipPositions && sub->type() == "ZEL-SAPD"))
                continue;
            zel_Property* own = lookUp(sub, name);
            if (!own)
                continue;
            own->setValue(text);
            sub->setProperty(own, true);
            sub->deleteProperty(own);
        }
    }
}

}  // namespace CustomerFlowFrame

namespace CustomerErpInterface_flows_cpp {

constexpr int kDirectRequisitions = 2;
constexpr int kSummedRequisitions = 4;

bool isNoValue(const vc_String& text)
{
    return text.wstr().rfind(L"999999999", 0) == 0;
}

// The value text of the line's property; empty when it has none.
vc_String lineValue(zel_PropertyObject* line, const wchar_t* name)
{
    return getPropertyValueOf(line, name);
}

bool hasValue(zel_PropertyObject* line, const wchar_t* name)
{
    std::wstring text;
    return propertyText(line, name, text);
}

}  // namespace CustomerErpInterface_flows_cpp

vc_String CustomerErpInterface::functionOrderText(vc_Collection<zel_PropertyObject>& sumLines)
{
    namespace fl = CustomerErpInterface_flows_cpp;
    const wchar_t* const textProperty = sapSystem() == L"YOK_TBS" ? L"SAP_ORDERTEXT" : L"KQD_SAP_ORDERTEXT";
    const vc_String marking = exchangeAttributeName(L"PLANT_BMK", vc_String(L"*"));
    std::wstring text;
    for (uint32_t k = 0; k < sumLines.count(); ++k) {
        zel_PropertyObject* line = sumLines.at(k);
        if (!line)
            continue;
        vc_String orderText = fl::lineValue(line, textProperty);
        if (fl::isNoValue(orderText))
            orderText = vc_String(L"---");
        int count = 0;
        ErpLineTable::integerValue(line, L"SUM", count);
        text += L"Pos " + std::to_wstring(k + 1) + L"\r\n" + std::to_wstring(count) + L" St\u00fcck\t";
        if (fl::hasValue(line, L"P_name"))
            text += fl::lineValue(line, L"P_name").wstr() + L"\t";
        if (fl::hasValue(line, L"TYPE")) {
            const vc_String type = fl::lineValue(line, L"TYPE");
            text += (type == L"999999999" ? std::wstring() : type.wstr()) + L"\r\n";
        }
        text += orderText.wstr() + L"\r\n";
        const vc_String markings = fl::lineValue(line, marking.asWChar());
        if (markings.length() > 0)
            text += L"Kennzeichnung: " + markings.wstr() + L"\r\n\r\n";
    }
    return vc_String(std::move(text));
}

bool CustomerErpInterface::createRequisition(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects,
                                             bool direct)
{
    namespace fr = CustomerFlowFrame;
    namespace fl = CustomerErpInterface_flows_cpp;
    fr::Exchange exchange;
    if (!exchange.start(*this, settingsKey, L"WAIT_START_SAP_RESERVE"))
        return false;
    zel_PropertyObject* const reference = fr::referenceOf(objects);
    if (!fr::prepareFiles(exchange))
        return false;
    fr::loadTables(*this, exchange);

    // Objects without an order that do not go through their function.
    vc_Collection<zel_PropertyObject> functions, sent;
    const vc_String user = currentUserName();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!exchange.passes(*this, object))
            continue;
        int order = 0;
        if (ErpLineTable::integerValue(object, L"SAP_RESNO", order) && order != 0)
            continue;
        // Stored only where the object has the property.
        object->setPropertyValue(vc_String(L"SAP_USERNAME"), user.asWChar());
        if (fr::isBelowFunction(object))
            continue;
        (object->type() == "VCS-FUNT" ? functions : sent).append(object);
    }
    if (functions.count() == 0 && sent.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }

    ErpOwnedRecords request;
    int runCode = fl::kDirectRequisitions;
    vc_String header = exchange.fields;
    if (direct) {
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, sent, vc_TokenString(exchange.properties()), request, false, nullptr, false);
    } else {
        runCode = fl::kSummedRequisitions;
        ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
        const fr::SumSpec spec = fr::sumSpec(*this, exchange, true, false);
        const vc_TokenString& keys = spec.keys;
        const zel_TokenString sumFields = spec.sumFields();

        // Each function carries the order text of the objects under it.
        vc_TokenString typedKeys(keys);
        typedKeys.addWord(vc_String(L"TYPE"));
        for (uint32_t f = 0; f < functions.count(); ++f) {
            zel_PropertyObject* function = functions.at(f);
            vc_Collection<zel_PropertyObject> subs;
            function->collectSubObjectsBySpec(subs, fr::kStructure, zel_TokenString("", ","), zel_TokenString("", ","));
            fr::OwnedSumLines lines;
            zel_SumBuilder(zel_UcTokenString(typedKeys.asWChar(), L";")).buildSumsWithColumns(sumFields, subs, lines);
            applyMarkingFlags(lines);
            function->setPropertyValue(vc_String(L"ORDER_TEXT2"), functionOrderText(lines).asWChar());
            sent.append(function);
        }

        fr::OwnedSumLines lines;
        zel_SumBuilder(zel_UcTokenString(keys.asWChar(), L";")).buildSumsWithColumns(sumFields, sent, lines);
        applyMarkingFlags(lines);
        addDocumentPositions(lines, vc_TokenString(exchange.properties()));
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, lines, vc_TokenString(vc_String(L"SUMLOIDS;SUM;") + exchange.properties()),
                          request, false, nullptr, false);
        header = vc_String(L"SUMLOIDS;SUM;") + exchange.fields;
    }

    ErpOwnedRecords results;
    if (!fr::exchangeWithSap(*this, runCode, reference, exchange, header, request, results))
        return false;
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    writeBackResults(reference, results);

    const fr::Stamp stamp = fr::Stamp::now();
    for (uint32_t i = 0; i < sent.count(); ++i)
        fr::stampObject(sent.at(i), stamp, true);
    const std::vector<vc_String> names =
        fr::handedDownNames(*this, exchange, {L"SAP_USERNAME", L"SAP_RESDATE", L"SAP_LAST_UPDATE"});
    for (uint32_t f = 0; f < functions.count(); ++f)
        fr::handDown(functions.at(f), names, false, true);
    ErpWaitDisplay::end(L"WAIT_READY");
    return true;
}
