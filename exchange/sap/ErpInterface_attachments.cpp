// ErpInterface: the purchase requisitions with attachment positions. A main
// object (a plant object whose requisition and position numbers are both 0)
// is sent together with the "ZEL-ATTM" attachments of the "ZEL-ECAE" objects
// above it; every attachment becomes a requisition position of its own, and
// the positions and errors SAP gives the attachments are gathered on the main
// object. The deletion sends the objects that have a requisition number; the
// result reader has already turned each deleted line into one that empties
// the requisition properties.

#include "ErpInterface.h"
#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "SapBridge.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace AttachmentRun {

// The wait display of one run on the registered error manager; nothing is
// shown when none is registered. A run that leaves early without a word of
// its own still closes a display it opened.
class RunWait {
public:
    ~RunWait()
    {
        if (m_open)
            end(L"WAIT_ERROR");
    }
    void begin(const wchar_t* key)
    {
        m_open = true;
        show(
            [&](zel_ErrorManager& manager, const vc_String& text) {
                manager.beginWait(text.asWChar());
                manager.waitProgress(text.asWChar(), 0);
            },
            key);
    }
    void step(const wchar_t* key, int number)
    {
        show([&](zel_ErrorManager& manager, const vc_String& text) { manager.waitProgress(text.asWChar(), number); },
             key);
    }
    void end(const wchar_t* key)
    {
        m_open = false;
        show([](zel_ErrorManager& manager, const vc_String& text) { manager.waitText(text.asWChar()); }, key);
    }
    // A message is its language text as it stands.
    static void message(const wchar_t* key) { ErpWaitDisplay::message(key); }

private:
    template <class Show>
    static void show(Show&& call, const wchar_t* key)
    {
        zel_ReportScope scope(false);
        if (scope)
            call(*scope.manager(), ErpWaitDisplay::text(vc_String(key)));
    }
    bool m_open = false;
};

struct OwnedGroups : vc_Collection<vc_TokenString> {
    ~OwnedGroups() override { clearAndDestroy(); }
};

struct OwnedObjects : vc_Collection<zel_PropertyObject> {
    ~OwnedObjects() override { clearAndDestroy(); }
};

// What a run reads of its parameter file.
struct RunParameters {
    vc_String parameterFile;
    vc_String fields;
    vc_String requestFile;
    vc_String resultFile;
    vc_String assignFile;
    vc_String defaultFile;
    vc_String configFile;
    zel_TokenString filter;
    vc_String sumKey;
    bool abap = false;

    bool read(ErpInterface& erp, const wchar_t* key)
    {
        return erp.readParameterFile(vc_String(key), parameterFile, fields, requestFile, resultFile, assignFile,
                                     defaultFile, configFile, filter, sumKey, abap);
    }
};

bool hasNonEmptyDisplayText(zel_PropertyObject* object, const wchar_t* name)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    const zel_UcString text = property->displayText();
    const bool filled = text.asWChar() && *text.asWChar();
    return filled;
}

// The "P_loid" text of the object; false when it has none.
bool loidProperty(zel_PropertyObject* object, vc_String& loid)
{
    zel_OwnedProperty property(object, zel_UcString(L"P_loid"));
    if (!property)
        return false;
    loid = vc_String(property->value().asWChar());
    return true;
}

// The project of the first object is the reference of the request and
// result; objects that fail the parameter file's filter leave the
// caller's collection.
zel_PropertyObject* referenceAfterFilter(ErpInterface& erp, vc_Collection<zel_PropertyObject>& objects,
                                         const zel_TokenString& filter)
{
    if (objects.count() == 0)
        return nullptr;
    zel_PropertyObject* first = objects.at(0);
    zel_PropertyObject* reference = first ? first->project() : nullptr;
    if (filter.length() > 0)
        erp.removeFilteredObjects(objects, filter);
    return reference;
}

// The request and result files lie in the folder of the setting
// SAP_DEFAULT_PATH: a parameter file cannot make a run empty or write a file
// elsewhere. Both are emptied before anything is sent, so that a bridge that
// writes no result leaves no stale one behind; a link in their place is
// replaced, never followed. False when either is outside or cannot be made.
bool emptyExchangeFiles(ErpInterface& erp, RunParameters& parameters)
{
    const std::wstring root = win::ToNativePath(erp.sapDefaultPath().wstr());
    for (vc_String* path : {&parameters.resultFile, &parameters.requestFile}) {
        const std::wstring confined = root.empty() ? std::wstring() : win::ConfinePath(root, path->wstr());
        if (confined.empty())
            return false;
        *path = vc_String(confined);
        vc_FileWriter file;
        if (!file.openReplacing(*path, false) || !file.close())
            return false;
    }
    return true;
}

void readTables(ErpInterface& erp, const RunParameters& parameters)
{
    erp.readAssignTable(parameters.assignFile);
    erp.readConfigTable(parameters.configFile);
    erp.readDefaultTable(parameters.defaultFile);
}

// The property names of the SAP fields, in order.
std::vector<vc_String> propertyList(ErpInterface& erp, const vc_String& fields)
{
    const vc_TokenString words(fields, vc_String(L";"));
    std::vector<vc_String> names;
    for (int i = 0; i < words.wordNumber(); ++i)
        names.push_back(erp.internalFieldName(words.word(i)));
    return names;
}

// The names after the head (none when it is empty), joined with ";".
vc_String joined(const wchar_t* head, const std::vector<vc_String>& names)
{
    vc_String text(head);
    for (const vc_String& name : names) {
        if (!text.isEmpty())
            text += L";";
        text += name;
    }
    return text;
}

// A result file the bridge left holds at least its header line.
bool resultWritten(const vc_String& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(win::ToOsPath(path.wstr()), error);
    return !error && size > 0;
}

enum class WriteBack { positions, plain };

// The bridge, the result and the write-back, shared by the runs. The
// password reaches the bridge only through its password file.
bool runBridgeAndWriteBack(ErpInterface& erp, RunWait& wait, const RunParameters& parameters, int runCode,
                           zel_PropertyObject* reference, vc_Collection<vc_TokenString>* groups, WriteBack writeBack)
{
    const vc_String login = erp.sapLogin();
    const vc_String password = ErpInterface::unscrambleErpPassword(erp.sapPasswordEntry(), login);
    // The bridge runs here and takes the paths in this system's own form.
    const std::vector<std::wstring> words = {L"INIFILE=" + win::ToNativePath(parameters.parameterFile.wstr()),
                                             L"DEFPATH=" + win::ToNativePath(erp.sapDefaultPath().wstr()),
                                             L"USER=" + login.wstr()};
    wait.step(L"WAIT_FOR_ERP", 3);
    if (!SapBridge::run(words, password)) {
        wait.end(L"WAIT_READY");
        RunWait::message(L"INFO_ERROR_ON_PROGRAM");
        return false;
    }

    wait.step(L"WAIT_READ_FROM_SAP", 8);
    ErpOwnedRecords results;
    bool read = false;
    if (resultWritten(parameters.resultFile))
        read = erp.readAttachmentResultFile(runCode, reference, parameters.resultFile, results);
    else
        // The run emptied the file: the bridge ended without an answer.
        RunWait::message(L"INFO_SAP_BANF_NO_RESULT");

    wait.step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    erp.reportTransferErrors(results);
    if (writeBack == WriteBack::positions)
        erp.writeAttachmentPositions(reference, results, *groups);
    else
        erp.writeBackResults(reference, results);
    wait.end(L"WAIT_READY");
    return read;
}

// The property object of a LOID text; null for none, a failed look-up or
// an object that is no property object.
zel_PropertyObject* objectOfLoid(ow_Database* database, const vc_String& loid)
{
    if (!database || loid.isEmpty())
        return nullptr;
    try {
        return dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid.asChar())));
    } catch (const PError&) {
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Where the LOIDs of the result lines stand: per LOID the positions of the
// lines whose first entry lists it, ascending. The first line at or after a
// start position, going round, is the one a circular walk from there finds.
class LoidIndex {
public:
    explicit LoidIndex(ErpRecordList& results) : m_count(results.count())
    {
        for (uint32_t r = 0; r < results.count(); ++r) {
            ErpRecord* line = results.at(r);
            if (!line || line->count() == 0)
                continue;
            const vc_TokenString loids(line->at(0)->value, vc_String(L","));
            for (int w = 0; w < loids.wordNumber(); ++w) {
                std::vector<uint32_t>& positions = m_lines[loids.word(w).wstr()];
                if (positions.empty() || positions.back() != r)
                    positions.push_back(r);
            }
        }
    }
    // The position of the line found from start on, or -1.
    int64_t find(const vc_String& loid, uint64_t start) const
    {
        const auto it = m_lines.find(loid.wstr());
        if (it == m_lines.end() || m_count == 0)
            return -1;
        const std::vector<uint32_t>& positions = it->second;
        const auto from = static_cast<uint32_t>(start % m_count);
        const auto at = std::lower_bound(positions.begin(), positions.end(), from);
        return at != positions.end() ? *at : positions.front();
    }

private:
    uint32_t m_count;
    std::unordered_map<std::wstring, std::vector<uint32_t>> m_lines;
};

// The last value of the line's entries of that upper-case name.
vc_String lastValueNamed(ErpRecord* line, const wchar_t* name)
{
    vc_String value;
    for (uint32_t e = 0; e < line->count(); ++e)
        if (const ErpPair* entry = line->at(e))
            if (vc_upper(entry->field) == name)
                value = entry->value;
    return value;
}

// A stored value counts as empty when it is empty or the no-value marker.
bool isNoValue(zel_Property* property, const vc_String& value)
{
    return value.isEmpty() || property->isEmpty();
}

// Adds the part to the main object's property: after its current value
// and the separator, or alone.
void extendProperty(zel_PropertyObject* object, const wchar_t* name, const vc_String& part, const wchar_t* separator)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return;
    vc_String value(property->value().asWChar());
    if (isNoValue(property.get(), value)) {
        value = part;
    } else {
        value += separator;
        value += part;
    }
    property->setValue(zel_UcString(value.asWChar()));
    object->setProperty(property.get(), true);
}

}  // namespace AttachmentRun

bool ErpInterface::createAttachmentRequisitions(vc_Collection<zel_PropertyObject>& objects, bool commercialSplit)
{
    AttachmentRun::RunParameters parameters;
    if (!parameters.read(*this, commercialSplit ? L"SAP_BANF_ANL_CS" : L"SAP_BANF_ANL_NCS"))
        return false;
    AttachmentRun::RunWait wait;
    wait.begin(L"WAIT_START_SAP_RESERVE");
    zel_PropertyObject* reference = AttachmentRun::referenceAfterFilter(*this, objects, parameters.filter);
    if (!AttachmentRun::emptyExchangeFiles(*this, parameters))
        return false;
    AttachmentRun::readTables(*this, parameters);
    const std::vector<vc_String> properties = AttachmentRun::propertyList(*this, parameters.fields);

    vc_Collection<zel_PropertyObject> transfer;
    AttachmentRun::OwnedGroups groups;
    collectAttachmentGroups(objects, transfer, groups);
    if (transfer.count() == 0) {
        wait.end(L"WAIT_READY");
        return true;
    }

    ErpOwnedRecords lines;
    int runCode = 2;
    vc_String header = parameters.fields;
    if (commercialSplit) {
        wait.step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, transfer, vc_TokenString(AttachmentRun::joined(L"SAP_BNFPO_ATTM", properties)),
                          lines, false, nullptr, false);
    } else {
        runCode = 4;
        header = vc_String(L"SUMLOIDS;SUM;") + parameters.fields;
        wait.step(L"WAIT_SAP_SUM_OBJECTS", 1);
        // Quantities and markings are added up; every other listed
        // property must agree for objects to share a line.
        std::vector<vc_String> summed;
        std::vector<vc_String> keys;
        for (const vc_String& name : properties)
            (name == L"PLANT_BMK" || name == L"SAP_MENGE" ? summed : keys).push_back(name);
        AttachmentRun::OwnedObjects sumLines;
        zel_SumBuilder summer(zel_UcTokenString(AttachmentRun::joined(L"", keys).asWChar(), L";"));
        summer.buildSumsWithColumns(
            zel_TokenString(zel_String(AttachmentRun::joined(L"SUMLOIDS;SUM;SAP_BNFPO_ATTM", summed).asChar()), ";"),
            transfer, sumLines);
        summer.clearCache();
        wait.step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, sumLines,
                          vc_TokenString(AttachmentRun::joined(L"SUMLOIDS;SUM;SAP_BNFPO_ATTM", properties)), lines,
                          false, nullptr, false);
    }
    const bool written = writeAttachmentRequestFile(runCode, reference, parameters.requestFile, header, lines);
    lines.destroy();
    if (!written) {
        wait.end(L"WAIT_ERROR");
        return false;
    }
    return AttachmentRun::runBridgeAndWriteBack(*this, wait, parameters, runCode, reference, &groups,
                                                AttachmentRun::WriteBack::positions);
}

bool ErpInterface::deleteAttachmentRequisitions(vc_Collection<zel_PropertyObject>& objects)
{
    AttachmentRun::RunParameters parameters;
    if (!parameters.read(*this, L"SAP_BANF_LOE"))
        return false;
    AttachmentRun::RunWait wait;
    wait.begin(L"WAIT_START_SAP_CLEAN");
    zel_PropertyObject* reference = AttachmentRun::referenceAfterFilter(*this, objects, parameters.filter);

    vc_Collection<zel_PropertyObject> selected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        int number = 0;
        if (object && ErpLineTable::integerValue(object, L"SAP_BANFN", number) && number != 0)
            selected.append(object);
    }
    if (selected.count() == 0) {
        wait.end(L"WAIT_READY");
        return true;
    }
    if (!AttachmentRun::emptyExchangeFiles(*this, parameters))
        return false;
    AttachmentRun::readTables(*this, parameters);

    ErpOwnedRecords lines;
    buildRequestLines(
        nullptr, selected,
        vc_TokenString(AttachmentRun::joined(L"SAP_BNFPO_ATTM", AttachmentRun::propertyList(*this, parameters.fields))),
        lines, false, nullptr, false);
    const bool written = writeAttachmentRequestFile(8, reference, parameters.requestFile, parameters.fields, lines);
    lines.destroy();
    if (!written) {
        wait.end(L"WAIT_ERROR");
        return false;
    }
    return AttachmentRun::runBridgeAndWriteBack(*this, wait, parameters, 8, reference, nullptr,
                                                AttachmentRun::WriteBack::plain);
}

void ErpInterface::collectAttachmentGroups(vc_Collection<zel_PropertyObject>& objects,
                                           vc_Collection<zel_PropertyObject>& transfer,
                                           vc_Collection<vc_TokenString>& groups)
{
    const zel_TokenString none("", ",");
    const zel_TokenString holders("ZEL-ECAE", ",");
    const zel_TokenString attachments("ZEL-ATTM", ",");
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        int number = 0;
        if (!ErpLineTable::integerValue(object, L"SAP_BANFN", number) || number != 0)
            continue;
        if (!ErpLineTable::integerValue(object, L"SAP_BNFPO", number) || number != 0)
            continue;

        transfer.append(object);
        vc_TokenString* group = nullptr;
        vc_String loid;
        if (AttachmentRun::loidProperty(object, loid))
            group = new vc_TokenString(loid, vc_String(L","));

        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjectsBySpec(majors, 8, none, holders);
        for (uint32_t m = 0; m < majors.count(); ++m) {
            zel_PropertyObject* holder = majors.at(m);
            if (!holder || !AttachmentRun::hasNonEmptyDisplayText(holder, L"ATTM"))
                continue;
            vc_Collection<zel_PropertyObject> subs;
            holder->collectSubObjectsBySpec(subs, 8, none, attachments);
            for (uint32_t s = 0; s < subs.count(); ++s) {
                zel_PropertyObject* attachment = subs.at(s);
                if (!attachment)
                    continue;
                transfer.append(attachment);
                vc_String attachmentLoid;
                if (group && AttachmentRun::loidProperty(attachment, attachmentLoid)) {
                    *group += L",";
                    *group += attachmentLoid;
                }
            }
        }
        groups.append(group);
    }
}

void ErpInterface::writeAttachmentPositions(zel_PropertyObject* reference, ErpRecordList& results,
                                            vc_Collection<vc_TokenString>& groups)
{
    // Attachments get their own requisition and position numbers here.
    writeBackResults(reference, results);

    ow_Database* database = getDatabaseMgr()->getDatabase();
    const AttachmentRun::LoidIndex index(results);
    // The lines follow the order of the transfer list, so the search for
    // an attachment's line starts where the running count stands.
    uint64_t count = 0;
    for (uint32_t g = 0; g < groups.count(); ++g) {
        const vc_TokenString* group = groups.at(g);
        if (!group) {
            ++count;
            continue;
        }
        zel_PropertyObject* main = AttachmentRun::objectOfLoid(database, group->word(0));
        if (!main) {
            ++count;
            continue;
        }
        for (int w = 1; w < group->wordNumber(); ++w) {
            const vc_String attachment = group->word(w);
            const int64_t found = index.find(attachment, count);
            ++count;
            if (found < 0)
                continue;
            ErpRecord* line = results.at(static_cast<uint32_t>(found));
            const vc_String position = AttachmentRun::lastValueNamed(line, L"SAP_BNFPO");
            const vc_String errorNumber = AttachmentRun::lastValueNamed(line, L"SAP_FEHLNR");
            const vc_String errorText = AttachmentRun::lastValueNamed(line, L"SAP_FEHLER");
            AttachmentRun::extendProperty(main, L"SAP_BNFPO_ATTM", position, L"|");
            const vc_String named = attachment + L": ";
            if (!errorNumber.isEmpty())
                AttachmentRun::extendProperty(main, L"SAP_FEHLNR", named + errorNumber, L" / ");
            if (!errorText.isEmpty())
                AttachmentRun::extendProperty(main, L"SAP_FEHLER", named + errorText, L" / ");
        }
        ++count;
    }
}

void ErpInterface::reportTransferErrors(ErpRecordList& results)
{
    for (uint32_t r = 0; r < results.count(); ++r) {
        ErpRecord* line = results.at(r);
        for (uint32_t e = 0; line && e < line->count(); ++e) {
            const ErpPair* entry = line->at(e);
            if (!entry)
                continue;
            const vc_String name = vc_upper(entry->field);
            if ((name == L"SAP_FEHLNR" || name == L"SAP_FEHLER") && !entry->value.isEmpty()) {
                zel_ReportScope scope(false);
                if (scope)
                    scope->reportWithUser(
                        zel_LangInterface::langStr(vc_String(L"Bei der Übertragung zum SAP sind Fehler aufgetreten!"))
                            .asWChar());
                return;
            }
        }
    }
}

void ErpInterface::removeFilteredObjects(vc_Collection<zel_PropertyObject>& objects, const zel_String& filter)
{
    // Keeps the objects that pass, in their order, in one pass.
    uint32_t kept = 0;
    const uint32_t total = objects.count();
    std::vector<zel_PropertyObject*> passing;
    passing.reserve(total);
    for (uint32_t i = 0; i < total; ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object && matchesFilter(object, filter)) {
            passing.push_back(object);
            ++kept;
        }
    }
    if (kept == total)
        return;
    objects.clear();
    for (zel_PropertyObject* object : passing)
        objects.append(object);
}
