// owu_KM_VSKRMOVEX: the four Movex runs. Each reads its parameter file,
// selects the objects of its kind, writes them as request lines, starts the
// Movex bridge program and waits for its end, and writes the answer it left
// into the objects. The item run also keeps the list of objects that ended
// in error and gives the catalogue articles their item numbers.
//
// The bridge is the program the setting MOVEX_BRIDGE_PROGRAM names by an
// absolute path, started by argument vector; a bare name would be looked up
// in the search path, where any program of that name could stand, so it is
// refused. The wait lasts at most BRIDGE_WAIT_TIME (ten minutes by default)
// and the user may cancel it; either way the bridge is ended and the run
// fails without reading an answer.
//
// A bridge that leaves no answer (no result file, or one without a result
// line) changes no object: the objects are marked "Send to Movex" only when
// an answer has come, and nothing is written back or relinked without one.

#include "owu_KM_VSKRMOVEX.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "ProcessRunner.h"
#include "ow_GlobalContext.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "win_codepage.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <filesystem>
#include <string>
#include <vector>

namespace owu_KM_VSKRMOVEX_runs_cpp {

enum class Selection { PlantWithTag, WithoutItemId, WithItemId, Production };

// What tells the runs apart.
struct RunKind {
    const wchar_t* settingsKey;
    const wchar_t* startText;
    Selection selection;
    // The exchange files are prepared before the selection (else after it).
    bool prepareFirst;
    // The export step, the run project as delivery object and the class
    // field lists of the records.
    bool exportStep;
    bool formatted;
    const wchar_t* readText;
    const wchar_t* nothingSent;
};

// Fields in the order of RunKind: settings key, start text, selection,
// files first, export step, formatted values, read text, nothing-sent text.
const RunKind kProjectStructure = {L"MOVEX_KM_PJST",
                                   L"WAIT_START_ERP_INTERFACE",
                                   Selection::PlantWithTag,
                                   false,
                                   false,
                                   false,
                                   L"WAIT_READ_FROM_ERP",
                                   L"No object found with value for property 'KMST_TAG'."};
const RunKind kItems = {L"MOVEX_KM_ITEM",      L"WAIT_START_SAP_RESERVE",    Selection::WithoutItemId, true, true, true,
                        L"WAIT_READ_FROM_SAP", L"No object found for Movex."};
const RunKind kExecution = {L"MOVEX_KM_EXEC",
                            L"WAIT_START_SAP_RESERVE",
                            Selection::WithItemId,
                            true,
                            true,
                            false,
                            L"WAIT_READ_FROM_ERP",
                            L"No object found with value for property 'KMST_ITEMID'."};
const RunKind kProduction = {
    L"MOVEX_KM_PROD",      L"WAIT_START_ERP_INTERFACE",           Selection::Production, false, false, false,
    L"WAIT_READ_FROM_ERP", L"No object of type 'QBR-PROD' found."};

const wchar_t kExistingQuestion[] = L"You have selected objects with existing 'Movex item ID'. These objects are\n"
                                    L"not send to Movex again. You have to make sure that the existing Movex item ID\n"
                                    L"is valid. Do you want to see these objects in a table?";
const wchar_t kExistingTitle[] = L"Objects with existing Movex itemID";

// The property's value, and whether the object has the property; the
// transient property is given back at once.
bool readValue(zel_PropertyObject& object, const wchar_t* name, std::wstring& value, bool* countsAsEmpty = nullptr)
{
    zel_OwnedProperty property(&object, zel_UcString(name));
    if (!property)
        return false;
    value = property->value().asWChar();
    if (countsAsEmpty)
        *countsAsEmpty = property->isEmpty();
    return true;
}

bool hasValue(zel_PropertyObject& object, const wchar_t* name)
{
    std::wstring value;
    return readValue(object, name, value) && !value.empty();
}

bool hasType(zel_PropertyObject& object, const char* code)
{
    return object.type() == code;
}

// The bridge program the settings name: only an absolute path counts.
std::wstring bridgeProgram()
{
    const std::wstring program = win::ToNativePath(settings::MovexBridgeProgram.read().wstr());
    if (program.empty() || !std::filesystem::path(win::wideToUtf8(program)).is_absolute())
        return std::wstring();
    return program;
}

void showFileFailure(const wchar_t* format, const vc_String& path)
{
    ErpWaitDisplay::end(L"WAIT_ERROR");
    zel_ReportScope errors(false);
    if (errors)
        errors->showFormatted(format, path.asWChar());
}

// One run of the kind; errorObjects only for the item run.
bool runMovex(owu_KM_VSKRMOVEX& erp, const RunKind& kind, vc_Collection<zel_PropertyObject>& objects,
              vc_Collection<zel_PropertyObject>* errorObjects)
{
    vc_String parameterFile, fields, fieldsClasses, requestFile, resultFile, assignFile, defaultFile, configFile,
        toErpFolder, fromErpFolder;
    zel_TokenString filter("", ";");
    if (!erp.readMovexParameters(vc_String(kind.settingsKey), parameterFile, fields, fieldsClasses, requestFile,
                                 resultFile, assignFile, defaultFile, configFile, filter, toErpFolder, fromErpFolder))
        return false;

    ErpWaitDisplay::begin(kind.startText);
    ErpWaitDisplay::step(kind.startText, 0);
    const bool filtered = filter.length() > 0;
    zel_PropertyObject* project = objects.count() > 0 && objects.at(0) ? objects.at(0)->project() : nullptr;

    vc_TokenString recordFields(vc_String(), vc_String(L";"));
    auto prepare = [&]() {
        erp.ensureFolderOfFile(requestFile.asWChar());
        erp.ensureFolderOfFile(resultFile.asWChar());
        for (const vc_String* folder : {&toErpFolder, &fromErpFolder})
            if (!folder->isEmpty() && erp.pathKind(*folder) == 0)
                erp.ensureFolder(*folder);
        // An answer of an earlier run must never be taken for this one's.
        if (!ErpLineTable::makeEmptyFile(resultFile, false)) {
            showFileFailure(L"Failed to access ERP file '%s'.\nConfiguration setting is ERPFILE=.", resultFile);
            return false;
        }
        if (!ErpLineTable::makeEmptyFile(requestFile, false)) {
            showFileFailure(L"Failed to access CAE file '%s'.Configuration setting is CAEFILE=.", requestFile);
            return false;
        }
        erp.readAssignTable(assignFile);
        erp.readConfigTable(configFile);
        erp.readDefaultTable(defaultFile);
        erp.readAttributeExchange();
        const std::vector<vc_String> words = ErpLineTable::wordsOf(fields, L";");
        for (const vc_String& word : words)
            recordFields.addWord(erp.internalFieldName(word));
        return true;
    };
    if (kind.prepareFirst && !prepare())
        return false;

    vc_Collection<zel_PropertyObject> toSend;
    vc_Collection<zel_PropertyObject> existing;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object || (filtered && !erp.matchesFilter(object, static_cast<const zel_String&>(filter))))
            continue;
        bool chosen = false;
        switch (kind.selection) {
        case Selection::PlantWithTag:
            chosen = hasType(*object, "ZEL-PLNT") && hasValue(*object, L"KMST_TAG");
            break;
        case Selection::Production:
            chosen = hasType(*object, "QBR-PROD");
            break;
        case Selection::WithItemId:
            chosen = hasValue(*object, L"KMST_ITEMID");
            break;
        case Selection::WithoutItemId: {
            std::wstring number;
            bool countsAsEmpty = true;
            const bool numbered =
                readValue(*object, L"KMST_ITEMID", number, &countsAsEmpty) && !number.empty() && !countsAsEmpty;
            if (numbered)
                existing.append(object);
            chosen = !numbered;
            break;
        }
        }
        if (chosen)
            toSend.append(object);
    }

    if (existing.count() > 0) {
        zel_ReportScope errors(false);
        if (errors && errors->askYesNo(zel_UcString(kExistingQuestion)))
            errors->showObjectList(kExistingTitle, existing);
    }

    if (toSend.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        ErpWaitDisplay::message(kind.nothingSent);
        return true;
    }
    if (!kind.prepareFirst && !prepare())
        return false;

    if (kind.exportStep)
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_ERP", 2);
    if (errorObjects)
        errorObjects->appendAll(toSend);

    const vc_TokenString classFields(kind.exportStep ? fieldsClasses : vc_String(), vc_String(L"|"));
    const vc_TokenString noClassFields(vc_String(), vc_String(L";"));
    ErpOwnedRecords records;
    erp.buildRequestLines(kind.exportStep ? project : nullptr, toSend, recordFields, records, false,
                          kind.exportStep ? &classFields : nullptr, kind.formatted);
    const bool written =
        erp.writeMovexRequest(requestFile, fields, kind.exportStep ? classFields : noClassFields, records);
    records.destroy();
    if (!written) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }

    const std::wstring program = bridgeProgram();
    const std::vector<std::wstring> args = {program, L"INIFILE=" + win::ToNativePath(parameterFile.wstr()),
                                            L"DEFPATH=" + win::ToNativePath(erp.sapDefaultPath().wstr())};
    // A bridge that does not end in time, or whose wait the user cancels,
    // is ended; what it may have written is not read.
    const ProcessRunner::WaitEnd ended =
        program.empty()
            ? ProcessRunner::WaitEnd::NotStarted
            : ErpWaitDisplay::runBridge(args, ErpWaitDisplay::bridgeWaitLimit(settings::BridgeWaitTime.text()));
    if (ended != ProcessRunner::WaitEnd::Ended) {
        ErpWaitDisplay::end(L"WAIT_READY");
        ErpWaitDisplay::message(ErpWaitDisplay::bridgeFailure(ended));
        return false;
    }

    ErpWaitDisplay::step(kind.readText, 8);
    const bool read = erp.readMovexResults(project, resultFile, records);
    if (!read || records.count() == 0) {
        // No answer: the objects stay as they were, and the item run's
        // error list holds every object sent.
        records.destroy();
        ErpWaitDisplay::end(L"WAIT_READY");
        ErpWaitDisplay::message(L"MOVEX_NO_ANSWER");
        return false;
    }

    if (errorObjects)
        erp.markSentObjects(toSend);
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    erp.writeBackResults(project, records);
    if (errorObjects) {
        erp.collectErrorObjects(records, *errorObjects);
        erp.updateItemArticles(toSend, records);
    }
    ErpWaitDisplay::end(L"WAIT_READY");
    records.destroy();
    return true;
}

}  // namespace owu_KM_VSKRMOVEX_runs_cpp

bool owu_KM_VSKRMOVEX::sendProjectStructure(vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_KM_VSKRMOVEX_runs_cpp;
    return runMovex(*this, kProjectStructure, objects, nullptr);
}

bool owu_KM_VSKRMOVEX::sendItems(vc_Collection<zel_PropertyObject>& objects,
                                 vc_Collection<zel_PropertyObject>& errorObjects)
{
    using namespace owu_KM_VSKRMOVEX_runs_cpp;
    return runMovex(*this, kItems, objects, &errorObjects);
}

bool owu_KM_VSKRMOVEX::sendExecution(vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_KM_VSKRMOVEX_runs_cpp;
    return runMovex(*this, kExecution, objects, nullptr);
}

bool owu_KM_VSKRMOVEX::sendProduction(vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_KM_VSKRMOVEX_runs_cpp;
    return runMovex(*this, kProduction, objects, nullptr);
}
