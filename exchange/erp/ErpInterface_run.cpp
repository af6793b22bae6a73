// ErpInterface: the general exchange of plant objects with SAP for one ERP
// command. The objects that pass the command's filter (and, when asked, the
// catalogue check) go as rows of a request file; the answer comes as a
// result file, written either by the bridge program the run starts or by
// another party, and its values go back into the objects by their LOIDs.
// Then the exported objects are marked, and cancelled ones purged when the
// settings name this command for it.
//
// The bridge program is the one the setting SAP_BRIDGE_PROGRAM names
// (SapBridge::program). It is started from an argument vector, never through
// a shell, and its answer is awaited through waitForResultFile, never without
// end. It never sees the password on its command line or in its environment:
// the password goes into a file that only this user may read, which the run
// removes when it ends.

#include "ErpInterface.h"
#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "SapBridge.h"
#include "ow_GlobalContext.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_guid.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

namespace ErpInterface_run_cpp {

// How long the bridge may take to answer when the parameter file gives no
// time: the longest time it can give.
constexpr uint32_t kBridgeWaitMs = 60000;
constexpr uint32_t kSettleStepMs = 500;

// --- texts ----------------------------------------------------------------------------------------------

// The user's SAP login, asked for each run and kept nowhere. False when a
// question is declined or nobody can be asked.
bool askLogin(vc_String& user, vc_String& password)
{
    zel_ReportScope errors(false);
    return errors && errors->askText(zel_LangInterface::langStr(vc_String(L"ASK_SAP_LOGIN_USER")), user, 1) &&
           errors->askText(zel_LangInterface::langStr(vc_String(L"ASK_SAP_LOGIN_PASSWORD")), password, 1);
}

// --- what one run holds ---------------------------------------------------------------------------------

// Records and their pairs, destroyed when the run leaves.
struct OwnedRecords : ErpRecordList {
    ~OwnedRecords() override { destroy(); }
    void destroy()
    {
        for (uint32_t i = 0; i < count(); ++i)
            if (ErpRecord* record = at(i))
                record->clearAndDestroy();
        clearAndDestroy();
    }
};

// The current command for the length of the run: cleared on every way out.
class CurrentCommand {
public:
    explicit CurrentCommand(ErpInterface& erp) : m_erp(erp) {}
    ~CurrentCommand() { m_erp.currentCommand = nullptr; }
    CurrentCommand(const CurrentCommand&) = delete;
    CurrentCommand& operator=(const CurrentCommand&) = delete;

private:
    ErpInterface& m_erp;
};

// --- steps ----------------------------------------------------------------------------------------------

std::wstring nativeOf(const vc_String& path)
{
    return win::ToNativePath(path.wstr());
}

// The properties an export marks: "name:value" words, split at the first ":".
void setExportFlags(vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& flags)
{
    for (uint32_t o = 0; o < objects.count(); ++o) {
        zel_PropertyObject* object = objects.at(o);
        try {
            for (int w = 0; w < flags.wordNumber(); ++w) {
                const std::wstring word = flags.word(w).wstr();
                const auto colon = word.find(L':');
                const std::wstring name = word.substr(0, colon);
                const std::wstring value = colon == std::wstring::npos ? std::wstring() : word.substr(colon + 1);
                zel_OwnedProperty property(object, zel_UcString(name.c_str()));
                if (!property)
                    continue;
                property->setValue(zel_UcString(value.c_str()));
                object->setProperty(property.get(), true);
            }
        } catch (...) {
            // An object that cannot be marked keeps the marks it got so far.
        }
    }
}

// Whether every value the condition names can be read from the object. The
// filter lets an object whose test failed take part; the purge must not
// delete it for that.
bool conditionReadable(zel_PropertyObject* object, const vc_String& condition)
{
    vc_TokenString groups(condition, vc_String(L";&"));
    groups.multiToken(true);
    try {
        for (int g = 0; g < groups.wordNumber(); ++g) {
            const vc_TokenString alternatives(groups.word(g), vc_String(L","));
            for (int a = 0; a < alternatives.wordNumber(); ++a) {
                const vc_TokenString words(alternatives.word(a), vc_String(L":"));
                vc_String compared = words.word(2);
                const vc_TokenString parts(compared, vc_String(L"."));
                vc_String head = parts.word(0);
                if (head.toUpper() == L"P_TREEOBJECT")
                    compared = parts.word(1);
                for (const vc_String& name : {words.word(0), compared}) {
                    if (name.isEmpty())
                        continue;
                    const zel_OwnedProperty value(object, zel_UcString(name.asWChar()));
                }
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

// The wait host waitForResultFile uses.
ErpInterface::WaitHost& currentWaitHost()
{
    static ErpInterface::WaitHost fallback;
    ErpInterface::WaitHost* host = ErpInterface::setWaitHost(nullptr);
    ErpInterface::setWaitHost(host);
    return host ? *host : fallback;
}

// A bridge may make its result file before it has written it: the answer is
// whole once no other program holds the file open for writing. False when
// it still does after the time.
bool resultSettled(const vc_String& path, uint32_t timeMs)
{
    ErpInterface::WaitHost& host = currentWaitHost();
    const std::wstring native = nativeOf(path);
    for (uint32_t waited = 0; win::IsFileOpenForWriting(native); waited += kSettleStepMs) {
        if (waited >= timeMs)
            return false;
        host.sleep(kSettleStepMs);
    }
    return true;
}

// The request lines of the selection: a line per object, or with the
// command's sums one per sum line of objects of equal key values (the LOIDs
// and the summed quantities in front). requestFields gets the fields of the
// lines.
void buildSapRequest(ErpInterface& erp, const CustomSAPCommand& run, vc_Collection<zel_PropertyObject>& selected,
                     zel_PropertyObject* project, const vc_String& fields, OwnedRecords& requestLines,
                     vc_String& requestFields)
{
    const vc_TokenString fieldList(fields, vc_String(L";"));
    vc_TokenString properties(vc_String(), vc_String(L";"));
    std::vector<vc_String> propertyWords;
    for (int i = 0; i < fieldList.wordNumber(); ++i) {
        propertyWords.push_back(erp.internalFieldName(fieldList.word(i)));
        properties.addWord(propertyWords.back());
    }

    requestFields = fields;
    if (!run.sum) {
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        erp.buildRequestLines(nullptr, selected, properties, requestLines, false, nullptr, false);
        return;
    }
    zel_UcTokenString keys(L"", L";");
    zel_TokenString sums("SUMLOIDS;SUM", ";");
    for (size_t i = 0; i < propertyWords.size(); ++i) {
        const vc_String& word = propertyWords[i];
        if (word == L"PLANT_BMK" || word == L"SAP_QUANTITY") {
            sums.addWord(zel_String(erp.exchangeAttributeName(word.asWChar(), vc_String(L"*")).asChar()));
        } else if (word != L"P_loid" && erp.isWriteField(fieldList.word(int(i)))) {
            keys.addWord(zel_UcString(word.asWChar()));
        }
    }
    ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
    vc_Collection<zel_PropertyObject> sumLines;
    {
        zel_SumBuilder summary(keys);
        summary.buildSumsWithColumns(sums, selected, sumLines);
    }
    ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
    requestFields = vc_String(L"SUMLOIDS;SUM;") + fields;
    const vc_TokenString summedProperties(vc_String(L"SUMLOIDS;SUM;") + properties, vc_String(L";"));
    erp.buildRequestLines(project, sumLines, summedProperties, requestLines, false, nullptr, false);
    sumLines.clearAndDestroy();
}

// The answer: for an ABAP command the bridge started (the login asked or
// taken from the settings, the password in a file of its own) and, unless
// the command waits for nothing, its result file awaited until it is whole;
// for any other the result file of another party awaited (the wait may name
// the file it found). False when the run ends here, the wait display ended;
// answered tells whether an answer came.
bool awaitSapAnswer(ErpInterface& erp, const CustomSAPCommand& run, bool abap, const vc_String& parameterFile,
                    vc_String& resultFile, SapBridge::PasswordFile& passwordFile, bool& answered)
{
    answered = true;
    if (!abap) {
        answered = erp.waitForResultFile(resultFile, run.continueOnNoResult);
        return true;
    }
    vc_String user;
    vc_String password;
    if (run.askLogin) {
        if (!askLogin(user, password)) {
            ErpWaitDisplay::end(L"WAIT_READY");
            return false;
        }
    } else {
        user = erp.sapLogin();
        password = erp.unscrambleErpPassword(erp.sapPasswordEntry(), user);
    }

    ErpWaitDisplay::step(L"WAIT_FOR_ERP", 3);
    const std::vector<std::wstring> words = {
        L"INIFILE=" + nativeOf(parameterFile),
        L"DEFPATH=" + nativeOf(erp.sapDefaultPath()),
        L"USER=" + user.wstr(),
    };
    const bool started = SapBridge::start(words, password, passwordFile);
    if (!started) {
        ErpWaitDisplay::end(L"WAIT_READY");
        ErpWaitDisplay::message(L"INFO_ERROR_ON_PROGRAM");
        return false;
    }
    if (!run.noWait) {
        const uint32_t configured = erp.resultWaitTime;
        if (erp.resultWaitTime == 0)
            erp.resultWaitTime = kBridgeWaitMs;
        answered =
            erp.waitForResultFile(resultFile, run.continueOnNoResult) && resultSettled(resultFile, erp.resultWaitTime);
        erp.resultWaitTime = configured;
    }
    return true;
}

// Cancelled objects are purged after the command the settings name for it:
// the selected objects that meet the confirmed condition, whose values it
// names can all be read.
void purgeCancelledObjects(ErpInterface& erp, const CustomSAPCommand& run, vc_Collection<zel_PropertyObject>& selected)
{
    const vc_String purgeCommand = settings::CancellationAutoPurge.text();
    if (purgeCommand.compare(run.key, 0) != 0)
        return;
    const vc_String confirmed = settings::CancellationConfirmed.text();
    vc_Collection<zel_PropertyObject> cancelled;
    for (uint32_t i = 0; i < selected.count(); ++i) {
        zel_PropertyObject* object = selected.at(i);
        if (conditionReadable(object, confirmed) && erp.matchesFilter(object, confirmed))
            cancelled.append(object);
    }
    if (cancelled.count() > 0) {
        zel_ObjectDeleter deleter;
        deleter.deleteObjects(cancelled, 0, false, false, false);
    }
}

}  // namespace ErpInterface_run_cpp

bool ErpInterface::runSapExchange(vc_Collection<zel_PropertyObject>& objects, int32_t commandNumber,
                                  CustomSAPCommand* command)
{
    using namespace ErpInterface_run_cpp;
    CurrentCommand commandScope(*this);
    if (command) {
        currentCommand = command;
    } else {
        customCommands();
        selectCommandByNumber(commandNumber);
    }
    CustomSAPCommand* const run = currentCommand;
    if (!run)
        return false;

    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile, sumKey;
    zel_TokenString filter("", ";");
    bool abap = false;
    if (!readParameterFile(run->key, parameterFile, fields, requestFile, resultFile, assignFile, defaultFile,
                           configFile, filter, sumKey, abap))
        return false;

    ErpWaitDisplay::begin(L"WAIT_EXPORT_TO_SAP");
    ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 0);

    vc_Collection<zel_PropertyObject> selected;
    const bool filtered = filter.length() > 0;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object && (!filtered || matchesFilter(object, static_cast<const zel_String&>(filter))))
            selected.append(object);
    }
    vc_Collection<zel_PropertyObject> ignored;
    if (run->cccSkipOld)
        removeOutdatedCatalogObjects(selected, ignored);

    if (selected.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        currentCommand = nullptr;
        if (ignored.count() > 0)
            ErpWaitDisplay::message(L"ERPCATUPDERR_OBJECTSIGNORED");
        return true;
    }

    zel_PropertyObject* project = nullptr;
    for (uint32_t i = 0; i < selected.count() && !project; ++i)
        project = selected.at(i)->project();
    if (!project) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }

    // A result file found later must be a new one: an earlier answer goes
    // first, also when the bridge answers (its answer is awaited as a file).
    if (!ErpLineTable::makeEmptyFile(resultFile, unicodeExchange)) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }
    win::DeleteFile(nativeOf(resultFile));
    if (!ErpLineTable::makeEmptyFile(requestFile, unicodeExchange)) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }

    readAssignTable(assignFile);
    readConfigTable(configFile);
    readDefaultTable(defaultFile);
    readAttributeExchange();

    OwnedRecords requestLines;
    vc_String requestFields;
    buildSapRequest(*this, *run, selected, project, fields, requestLines, requestFields);
    const bool requestWritten = writeRequestFile(project, requestFile, requestFields, requestLines);
    requestLines.destroy();
    if (!requestWritten) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }

    SapBridge::PasswordFile passwordFile;
    bool answered = true;
    if (!awaitSapAnswer(*this, *run, abap, parameterFile, resultFile, passwordFile, answered))
        return false;

    if (run->exportFlagSet)
        setExportFlags(selected, run->exportFlags);

    if (!answered) {
        backupFile(resultFile);
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }

    bool success = true;
    OwnedRecords resultLines;
    if (!run->noWait) {
        ErpWaitDisplay::step(L"WAIT_READ_FROM_SAP", 8);
        success = readResultFile(project, resultFile, resultLines);
        ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
        writeBackResults(project, resultLines);
        if (run->catalogueUpdateProperties.wordNumber() > 0)
            updateCatalogObjects(run->catalogueUpdateProperties, project, resultLines);
    }
    if (!abap)
        backupFile(resultFile);

    if (ignored.count() > 0)
        ErpWaitDisplay::message(L"ERPCATUPDERR_OBJECTSIGNORED");

    purgeCancelledObjects(*this, *run, selected);

    ErpWaitDisplay::end(L"WAIT_READY");
    return success;
}
