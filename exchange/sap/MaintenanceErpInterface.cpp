// The plant-maintenance runs: the new/modify run sends the released plant
// objects marked for sending, the delete run the deletion objects; both run
// the bridge for an answer, write it into the objects and run the bridge
// once more to confirm. The delete run then deletes the deletion objects SAP
// has deleted. Also the transfer mark, the export of a delete request, the
// writable fields and the error objects of a run.

#include "MaintenanceErpInterface.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"
#include "SapBridge.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_FileWriter.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace MaintenanceErpInterface_cpp {

// Where a run's texts go: the wait display, or standard output in a batch run.
struct Progress {
    bool batch = false;

    static void print(const char* format, const vc_String& key)
    {
        std::printf(format, win::wideToUtf8(zel_LangInterface::langStr(key).wstr()).c_str());
        std::fflush(stdout);
    }
    void start(const wchar_t* key) const
    {
        if (batch) {
            print("\n\n%s", vc_String(key));
        } else {
            ErpWaitDisplay::begin(key);
            ErpWaitDisplay::step(key, 0);
        }
    }
    void step(const wchar_t* key, int number) const
    {
        if (batch)
            print("\n%s", vc_String(key));
        else
            ErpWaitDisplay::step(key, number);
    }
    void end(const wchar_t* key) const
    {
        if (batch)
            print("\n%s", vc_String(key));
        else
            ErpWaitDisplay::end(key);
    }
    void message(const wchar_t* key) const
    {
        if (batch)
            print("\n%s", vc_String(key));
        else
            ErpWaitDisplay::message(key);
    }
    void count(const char* format, uint32_t number) const
    {
        if (batch) {
            std::printf(format, int(number));
            std::fflush(stdout);
        }
    }
};

bool isDeletionObject(zel_PropertyObject* object)
{
    const zel_String type = object->type();
    return type.asChar() && std::string(type.asChar()) == "QBR-SDEL";
}

bool numberIs(zel_PropertyObject* object, const wchar_t* name, int wanted)
{
    int number = 0;
    return ErpLineTable::integerValue(object, name, number) && number == wanted;
}

// The project of the first given object.
zel_PropertyObject* projectOf(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !objects.at(0))
        return nullptr;
    return objects.at(0)->project();
}

zel_PropertyObject* objectOf(const vc_String& loid)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    if (!database || loid.isEmpty())
        return nullptr;
    try {
        return dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid.asChar())));
    } catch (const PError&) {
        return nullptr;
    }
}

// The values of each result line written into the object its LOID names;
// the LOID entry itself, whatever its case, is the key and never a value.
void writeBack(ErpInterface& erp, ErpRecordList& lines)
{
    const bool storedOnly = erp.isSapFastUpdate();
    for (uint32_t l = 0; l < lines.count(); ++l) {
        if (const ErpRecord* line = lines.at(l))
            ErpLineTable::writeLineBack(
                *line,
                [](uint32_t index, const ErpPair& entry) {
                    vc_String name = entry.field;
                    name.toUpper();
                    return index > 0 && name != L"P_LOID" && name != L"SUMLOIDS" && name != L"SUM";
                },
                storedOnly);
    }
}

// The bridge's words of one pass; the password goes in a file of its own.
std::vector<std::wstring> bridgeWords(const wchar_t* mode, const vc_String& parameterFile, const vc_String& folder,
                                      const vc_String& user)
{
    return {std::wstring(L"MODUS=") + mode, L"INIFILE=" + win::ToNativePath(parameterFile.wstr()),
            L"DEFPATH=" + win::ToNativePath(folder.wstr()), L"USER=" + user.wstr()};
}

// The deletion objects SAP confirmed as deleted in this answer: named by a
// result line and showing the confirmation after the write-back.
void deleteConfirmed(ErpRecordList& lines)
{
    vc_Collection<zel_PropertyObject> confirmed;
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        if (!line || line->count() == 0 || !line->at(0))
            continue;
        for (vc_String loid : ErpLineTable::wordsOf(line->at(0)->value, L",")) {
            loid.trim();
            zel_PropertyObject* object = objectOf(loid);
            if (object && isDeletionObject(object) && confirmed.indexOf(object) < 0 &&
                numberIs(object, L"SAPPM_DEL_CONFIRMED", 1))
                confirmed.append(object);
        }
    }
    if (confirmed.count() == 0)
        return;
    zel_ObjectDeleter deleter(true);
    deleter.deleteObjects(confirmed, 0, false, false, true);
    if (zel_UpdateManager* updates = zel_UpdateManager::instance())
        updates->flush(false);
}

}  // namespace MaintenanceErpInterface_cpp

MaintenanceErpInterface::MaintenanceErpInterface() : fieldList(vc_String(), vc_String(L";")) {}

MaintenanceErpInterface::~MaintenanceErpInterface() = default;

bool MaintenanceErpInterface::runPmNewModify(vc_Collection<zel_PropertyObject>& objects,
                                             vc_Collection<zel_PropertyObject>* errors, const wchar_t* parameterFile,
                                             const wchar_t* resultTable, const wchar_t* fieldListFile,
                                             const wchar_t* user, const wchar_t* password)
{
    return runPm(objects, errors, false, parameterFile, resultTable, fieldListFile, user, password);
}

bool MaintenanceErpInterface::runPmDelete(vc_Collection<zel_PropertyObject>& objects, const wchar_t* parameterFile,
                                          const wchar_t* resultTable, const wchar_t* fieldListFile, const wchar_t* user,
                                          const wchar_t* password)
{
    return runPm(objects, nullptr, true, parameterFile, resultTable, fieldListFile, user, password);
}

bool MaintenanceErpInterface::runPm(vc_Collection<zel_PropertyObject>& objects,
                                    vc_Collection<zel_PropertyObject>* errors, bool deletion,
                                    const wchar_t* parameterFile, const wchar_t* resultTable,
                                    const wchar_t* fieldListFile, const wchar_t* user, const wchar_t* password)
{
    namespace pm = MaintenanceErpInterface_cpp;
    vc_String path(parameterFile ? parameterFile : L"");
    PmParameters parameters;
    if (!readPmParameterFile(vc_String(deletion ? L"SAP_PM_DELETE" : L"SAP_PM_NEWMOD"), path, parameters))
        return false;

    const pm::Progress progress{parameterFile != nullptr};
    progress.start(L"WAIT_START_SAP_PM");
    const vc_TokenString classes(deletion ? vc_String() : parameters.classes, vc_String(L"|"));
    const vc_String login = parameters.login.isEmpty() ? sapLogin() : parameters.login;
    const vc_String stored = parameters.storedPassword.isEmpty() ? sapPasswordEntry() : parameters.storedPassword;
    zel_PropertyObject* const project = pm::projectOf(objects);
    progress.count("\n%d Obj...", objects.count());

    vc_Collection<zel_PropertyObject> selected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        const bool wanted = deletion ? pm::isDeletionObject(object)
                                     : pm::numberIs(object, L"SAP_UPDATE", 1) && !pm::isDeletionObject(object) &&
                                           pm::numberIs(object, L"SAP_TRANSFER", 1);
        if (wanted)
            selected.append(object);
    }
    if (selected.count() == 0) {
        progress.end(L"WAIT_READY");
        return true;
    }
    progress.count("%d Obj.", selected.count());

    // Both exchange files must be writable. The result file goes again: a
    // bridge that leaves no answer must not have an earlier one read as its own.
    if (!ErpLineTable::prepareExchangeFiles(parameters.requestFile, parameters.resultFile))
        return false;

    readConfigTable(parameters.configFile);
    readDefaultTable(parameters.defaultFile);
    if (resultTable && fieldListFile)
        readPmFieldList(vc_String(fieldListFile));

    const int runCode = deletion ? kDelete : kNewModify;
    ErpOwnedRecords lines;
    // The collect step shows on the wait display in a batch run too.
    ErpWaitDisplay::step(L"WAIT_SAP_PM_COLLECT", 1);
    const vc_String names = parameters.equipmentFields + L";" + parameters.characteristics;
    buildRequestLines(nullptr, selected, vc_TokenString(names), lines, true, &classes, false);

    progress.step(L"WAIT_SAP_PM_EXPORT", 2);
    const bool written = writePmRequestFile(runCode, project, parameters.requestFile, parameters.equipmentFields,
                                            parameters.characteristics, classes, lines);
    lines.destroy();
    if (!written) {
        progress.end(L"WAIT_ERROR");
        return false;
    }

    progress.step(L"WAIT_SAP_PM_SAP", 3);
    const vc_String bridgeUser = user ? vc_String(user) : login;
    const vc_String plainPassword = password ? vc_String(password) : unscrambleErpPassword(stored, login);
    const vc_String folder = sapDefaultPath();
    const wchar_t* firstMode = deletion ? (progress.batch ? L"PM_DELETE" : L"PM_DELETE_SYNC")
                                        : (progress.batch ? L"PM_NEWMOD" : L"PM_NEWMOD_SYNC");
    progress.step(L"WAIT_FOR_ERP", 4);
    if (!SapBridge::run(pm::bridgeWords(firstMode, path, folder, bridgeUser), plainPassword)) {
        progress.end(L"WAIT_READY");
        progress.message(L"INFO_ERROR_ON_PROGRAM");
        return false;
    }

    progress.step(L"WAIT_READ_FROM_SAP", 8);
    const bool answered = readPmResultFile(runCode, project, parameters.resultFile, lines);
    if (!answered) {
        // Nothing came back: nothing is written, deleted or confirmed.
        progress.end(L"WAIT_READY");
        progress.message(L"INFO_SAP_PM_NO_RESULT");
        return false;
    }

    progress.step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    pm::writeBack(*this, lines);
    if (resultTable)
        writePmResultTable(vc_String(resultTable), lines);
    else if (!deletion)
        collectPmErrorObjects(lines, errors);
    if (deletion)
        pm::deleteConfirmed(lines);
    progress.end(L"WAIT_READY");
    lines.destroy();

    const wchar_t* confirmMode = deletion ? L"PM_DELETE_CONFIRM" : L"PM_NEWMOD_CONFIRM";
    if (!SapBridge::run(pm::bridgeWords(confirmMode, path, folder, bridgeUser), plainPassword)) {
        progress.end(L"WAIT_READY");
        progress.message(L"INFO_ERROR_ON_PROGRAM");
        return false;
    }
    return answered;
}

bool MaintenanceErpInterface::exportPmDeleteRequest(vc_Collection<zel_PropertyObject>& objects,
                                                    const wchar_t* parameterFile, const vc_String& requestFile)
{
    namespace pm = MaintenanceErpInterface_cpp;
    vc_String path(parameterFile ? parameterFile : L"");
    PmParameters parameters;
    if (!readPmParameterFile(vc_String(L"SAP_PM_DELETE"), path, parameters))
        return false;

    const pm::Progress progress{true};
    progress.start(L"WAIT_START_SAP_PM");
    progress.count("\n%d Obj...", objects.count());
    vc_Collection<zel_PropertyObject> selected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object || pm::isDeletionObject(object))
            continue;
        zel_OwnedProperty equipment(object, zel_UcString(L"SAP_EQUIPMENT"));
        if (!equipment)
            continue;
        const bool has = !equipment->isEmpty() && equipment->displayText().asInt() != 0;
        equipment.reset();
        if (has)
            selected.append(object);
    }
    progress.count("%d Obj.", selected.count());
    if (selected.count() == 0) {
        progress.end(L"WAIT_READY");
        return true;
    }
    if (!ErpLineTable::makeEmptyFile(requestFile, false))
        return false;

    readConfigTable(parameters.configFile);
    readDefaultTable(parameters.defaultFile);
    const vc_TokenString classes(parameters.classes, vc_String(L"|"));
    ErpOwnedRecords lines;
    ErpWaitDisplay::step(L"WAIT_SAP_PM_COLLECT", 1);
    buildRequestLines(nullptr, selected, vc_TokenString(parameters.equipmentFields + L";" + parameters.characteristics),
                      lines, true, &classes, false);
    progress.step(L"WAIT_SAP_PM_EXPORT", 2);
    const bool written = writePmRequestFile(kNewModify, pm::projectOf(objects), requestFile, parameters.equipmentFields,
                                            parameters.characteristics, classes, lines);
    lines.destroy();
    progress.end(written ? L"WAIT_READY" : L"WAIT_ERROR");
    return written;
}

bool MaintenanceErpInterface::markForTransfer(vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        zel_OwnedProperty transfer(object, zel_UcString(L"SAP_TRANSFER"));
        if (!transfer)
            continue;
        transfer->setValue(zel_UcString(L"1"));
        object->setProperty(transfer.get(), true);
    }
    return true;
}

void MaintenanceErpInterface::pmWritableFields(vc_String& list)
{
    vc_String path;
    PmParameters parameters;
    if (!readPmParameterFile(vc_String(L"SAP_PM_NEWMOD"), path, parameters))
        return;
    readConfigTable(parameters.configFile);
    vc_String fields(L";");
    for (uint32_t i = 0; i < configTable.count(); ++i) {
        const vc_TokenString* line = configTable.at(i);
        if (!line)
            continue;
        const vc_String field = line->word(0);
        if (isWriteField(field)) {
            fields += field;
            fields += L";";
        }
    }
    list = fields;
}

void MaintenanceErpInterface::collectPmErrorObjects(ErpRecordList& lines, vc_Collection<zel_PropertyObject>* errors)
{
    namespace pm = MaintenanceErpInterface_cpp;
    if (!errors)
        return;
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        const ErpPair* message = findRequestEntry(line, vc_String(L"SAP_ERRMSG"));
        if (!message || message->value.isEmpty())
            continue;
        const ErpPair* loid = findRequestEntry(line, vc_String(L"P_loid"));
        if (zel_PropertyObject* object = loid ? pm::objectOf(loid->value) : nullptr)
            errors->append(object);
    }
}
