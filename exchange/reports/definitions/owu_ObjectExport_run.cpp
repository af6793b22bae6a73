// The report run: the objects brought up to date, the report's add-in, then
// a job for the outside report generator, or the document itself (a
// word-processor document, or a spreadsheet filled table by table).

#include "owu_ObjectExport.h"

#include "ErpInterface.h"
#include "PClass.h"
#include "PError.h"
#include "ProcessRunner.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "owu_ReportJob.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_FileWriter.h"
#include "zel_LangInterface.h"
#include "zel_ListProperty.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace owu_ObjectExport_run {

const char* const kUnit = "owu_ObjectExport";

vc_String langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void consoleMessage(const wchar_t* key)
{
    zel_ReportScope report(false);
    if (report)
        report->showText(langText(key).asWChar());
}

// To the error file and the console.
void warning(const std::wstring& text)
{
    zel_ReportScope report;
    if (report)
        report->reportWarning(text.c_str());
}

// The language text of the key with the path in the place of its "%s".
std::wstring withPath(const wchar_t* key, const std::wstring& path)
{
    std::wstring text = langText(key).wstr();
    const std::size_t mark = text.find(L"%s");
    if (mark != std::wstring::npos)
        text.replace(mark, 2, path);
    return text;
}

bool isSpreadsheetExtension(const vc_String& extension)
{
    return win::LowerCase(extension.wstr().substr(0, 3)) == L"xls";
}

vc_String loidOf(zel_PropertyObject* object)
{
    if (!object)
        return vc_String();
    return vc_String(theDatabase().loidText(object).asChar());
}

void refreshReported(zel_PropertyObject* object, vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    if (!object)
        return;
    try {
        object->refresh(refreshed);
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, object, 1, kUnit,
                                  __LINE__);
    }
}

// The object and everything below it through composite and structure
// links, each once; a database error ends the walk of that object.
void collectTree(zel_PropertyObject* root, vc_Collection<zel_PropertyObject>& into,
                 std::unordered_set<zel_PropertyObject*>& held)
{
    if (!root)
        return;
    if (held.insert(root).second)
        into.append(root);
    try {
        vc_Collection<zel_PropertyObject> below;
        const zel_TypeNumberList none;
        root->collectSubObjectsDeep(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, none, none, 0);
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (held.insert(below.at(i)).second)
                into.append(below.at(i));
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, root, 1, kUnit, __LINE__);
    }
}

// The objects a report hands to its ERP command: each selected object and
// what lies below it, then the selected objects once more (the exchange
// sees them again at the end); without a selection the report's object and
// what lies below it.
void collectErpObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& selected,
                       vc_Collection<zel_PropertyObject>& into)
{
    std::unordered_set<zel_PropertyObject*> held;
    if (selected.count() == 0) {
        collectTree(object, into, held);
        return;
    }
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        collectTree(selected.at(i), into, held);
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        into.append(selected.at(i));
}

// The kernel state's report-running flag and the report container
// registration last as long as the output; both end on every way out.
class OutputScope {
public:
    explicit OutputScope(owu_ObjectExport& report)
    {
        ow_KernelState::instance().setWritingReportJob(true);
        report.selectUserReportContainer();
    }
    ~OutputScope()
    {
        ow_GlobalContext::instance().setReportContainer(nullptr);
        ow_KernelState::instance().setWritingReportJob(false);
    }
    OutputScope(const OutputScope&) = delete;
    OutputScope& operator=(const OutputScope&) = delete;
};

// The list property of one table and whatever must be released with it.
struct TableList {
    zel_Property* list = nullptr;
    zel_PropertyObject* owner = nullptr;  // releases list; null: list is ours
    std::vector<std::pair<zel_PropertyObject*, zel_Property*>> perObject;

    TableList() = default;
    TableList(const TableList&) = delete;
    TableList& operator=(const TableList&) = delete;
    ~TableList()
    {
        for (auto& [object, value] : perObject)
            object->deleteProperty(value);
        if (list && owner)
            owner->deleteProperty(list);
        else
            delete list;
    }
};

zel_Property* newListProperty(const vc_Collection<zel_PropertyObject>& objects)
{
    auto* list = new zel_ListProperty("P_reportobjects", L"", nullptr);
    list->setValueList(objects);
    return list;
}

bool isNetworkEntry(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1);
}

}  // namespace owu_ObjectExport_run

bool owu_ObjectExport::runReport(zel_PropertyObject* object, zel_PropertyObject* reportDocument, int recalcAnswer)
{
    using namespace owu_ObjectExport_run;
    if (!object)
        return false;

    vc_SSPCollection<zel_PersistentObject> refreshed;
    refreshReported(object, refreshed);
    for (std::uint32_t i = 0; i < selectedObjects.count(); ++i)
        refreshReported(selectedObjects.at(i), refreshed);
    if (!reportJob && !clientMode)
        recalculateForReport(object, recalcAnswer);

    const std::wstring definition = win::PathOnDiskNoCase(win::ToNativePath(templateFile.wstr()));
    const int erpFirst = win::GetPrivateProfileInt(L"EXTRA", L"ERP_EXECUTE_FIRST", 0, definition);
    if (erpFirst != 1)
        startReportAddIn(object);
    const std::wstring erpCommand =
        win::GetPrivateProfileString(L"EXTRA", L"ERP_EXECUTE", L"", definition).substr(0, 255);
    ErpInterface erp;
    if (erp.isSapOn() && !erpCommand.empty()) {
        vc_Collection<zel_PropertyObject> exchanged;
        collectErpObjects(object, selectedObjects, exchanged);
        if (CustomSAPCommand* command = erp.selectCommandByKey(vc_String(erpCommand.c_str())))
            erp.runSapExchange(exchanged, 0, command);
        if (erpFirst == 1)
            startReportAddIn(object);
    }

    if (reportJob || clientMode)
        return writeReportJob(object, reportDocument);

    bool result = true;
    ow_Database& database = theDatabase();
    if (database.isSessionOpen())
        database.commit();
    if (settings::LogReportUsage.on())
        writeUsageLine();

    const OutputScope scope(*this);
    try {
        if (!isSpreadsheetExtension(documentExtension))
            return writeWordReport(reportDocument, object, recalcAnswer);

        if (ow_UtilityContext::instance().cadApplication() && settings::SfReportXlsDriver.text() == L"OLD") {
            consoleMessage(L"INFO_CANNOTUSEXLSREPORTINCAD");
            return false;
        }
        const std::wstring output = win::ToNativePath(outputFile.wstr());
        const std::size_t slash = output.find_last_of(L'/');
        if (slash != std::wstring::npos && slash > 0 && !win::DirectoryExists(output.substr(0, slash)))
            win::CreateDirectories(output.substr(0, slash));
        if (!documentTemplate.isEmpty()) {
            // Without PDF output a spreadsheet that is there already is filled
            // again; a link standing at the output is never written through.
            if (!ow_FileUtil::isSymbolicLink(vc_String(output)))
                win::CopyFile(win::ToNativePath(documentTemplate.wstr()), output, !pdfOutput);
            ow_FileUtil::setReadOnly(vc_String(output), false);
        }

        std::vector<zel_PropertyObject*> opened;
        result = writeSpreadsheetTables(object, reportDocument, opened);

        if (queryOnSelection && !opened.empty()) {
            const zel_UcString own(object->databaseName().asWChar());
            for (zel_PropertyObject* entry : opened) {
                auto* network = static_cast<ow_DbNetwork*>(entry);
                if (!(ow_DbNetwork::databaseNameOfEntry(network) == own))
                    ow_DbNetwork::closeProject(network);
            }
        }
        if (!pdfWorkFile.isEmpty())
            win::DeleteFile(win::ToNativePath(pdfWorkFile.wstr()));
    } catch (...) {
        // The output ends here; the report keeps what it had made so far.
    }
    return result;
}

bool owu_ObjectExport::writeSpreadsheetTables(zel_PropertyObject* object, zel_PropertyObject* reportDocument,
                                              std::vector<zel_PropertyObject*>& opened)
{
    using namespace owu_ObjectExport_run;
    bool result = true;
    bool written = false;
    bool tableObjectsBuilt = false;
    std::vector<zel_PropertyObject*> tableObjects;
    const std::wstring reportPrefix = L"REPORT.";
    int n = 1;
    bool more = true;
    while (more) {
        TableList table;
        const std::wstring& queryText = query.wstr();
        if (queryText.rfind(reportPrefix, 0) == 0 && reportDocument) {
            table.list = reportDocument->getProperty(zel_UcString(queryText.substr(reportPrefix.size()).c_str()));
            table.owner = reportDocument;
        } else if (specSheet || selectedObjects.count() == 0 || !queryOnSelection) {
            if (specSheet && selectedObjects.count() > 0) {
                table.list = newListProperty(selectedObjects);
            } else {
                table.list = object->getProperty(zel_UcString(query.asWChar()));
                table.owner = object;
            }
        } else {
            if (!tableObjectsBuilt) {
                tableObjectsBuilt = true;
                for (std::uint32_t i = 0; i < selectedObjects.count(); ++i) {
                    zel_PropertyObject* selected = selectedObjects.at(i);
                    if (!isNetworkEntry(selected)) {
                        if (selected)
                            tableObjects.push_back(selected);
                        continue;
                    }
                    auto* entry = static_cast<ow_DbNetwork*>(selected);
                    const bool connectedBefore = !ow_DbNetwork::connectedDatabaseOf(entry).empty();
                    zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
                    if (!connectedBefore && !ow_DbNetwork::connectedDatabaseOf(entry).empty())
                        opened.push_back(entry);
                    if (project)
                        tableObjects.push_back(project);
                }
            }
            vc_Collection<zel_PropertyObject> collected;
            for (zel_PropertyObject* tableObject : tableObjects) {
                zel_Property* value = tableObject->getProperty(zel_UcString(query.asWChar()));
                if (!value)
                    continue;
                if (!value->valueList()) {
                    tableObject->deleteProperty(value);
                    continue;
                }
                collected.appendAll(*value->valueList());
                table.perObject.emplace_back(tableObject, value);
            }
            table.list = newListProperty(collected);
        }

        if (table.list && table.list->valueList()) {
            vc_Collection<zel_PropertyObject>& objects = *table.list->valueList();
            const bool savedSumRows = sumRows;
            if (specSheet)
                sumRows = false;
            const vc_TokenString filter = propertyFilter;
            const vc_TokenString keys = sort;
            prepareTableObjects(table.list, filter, keys, n, objects);
            sumRows = savedSumRows;
            translateForReport(reportDocument);
            translateForReport(object);
            result = writeSpreadsheetReport(objects, written, reportDocument, object, n);
            written = true;
        }
        more = loadTableDefinition(n);
        ++n;
    }
    return result;
}

bool owu_ObjectExport::writeReportJob(zel_PropertyObject* object, zel_PropertyObject* reportDocument)
{
    using namespace owu_ObjectExport_run;
    if (reportDocument)
        reportDocument->setPropertyValue(vc_String(L"DOC_HASNOFILE"), L"1");

    owu_ReportJob job;
    if (reportDocument) {
        job.viewString = vc_String(reportDocument->treeText().asWChar());
        job.loid = loidOf(reportDocument);
        job.database = reportDocument->databaseName();
    }
    job.startFile = documentTemplate;
    job.tempDoc = tempDoc;
    job.exportDoc = exportDoc;
    job.withOutputPdf = pdfOutput;
    job.outputPdf = documentExtension;
    job.host = vc_Environment::computerName();
    job.domain = vc_Environment::actualSection();
    if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject()) {
        job.projectName = vc_String(project->name().asWChar());
        job.projectLoid = loidOf(project);
    }
    job.revisionNumber = revisionNumber;
    job.revisionLoid = revisionLoid;
    for (std::uint32_t i = 0; i < selectedObjects.count(); ++i)
        job.objectLoids.push_back(loidOf(selectedObjects.at(i)));
    if (job.objectLoids.empty())
        job.objectLoids.push_back(loidOf(object));
    if (ow_UserManager* users = ow_UserManager::instance())
        job.userLoid = vc_String(users->currentUserLoid().asChar());

    vc_String folder;
    if (clientMode) {
        folder = settings::ReportGeneratorWorkingPath.text();
        if (folder.isEmpty()) {
            warning(langText(L"WARNING_RG_WORKING_PATH_NOT_AVAILABLE").wstr());
            return false;
        }
        if (!win::DirectoryExists(win::ToNativePath(folder.wstr()))) {
            warning(withPath(L"WARNING_RG_WORKING_PATH_NO_ACCESS", folder.wstr()));
            return false;
        }
    } else {
        // A job file of a fixed name: never in a folder every user writes
        // into, where another could read or plant it.
        folder = vc_Environment::ownTempPath();
    }
    // The program comes from the settings, and only from where they say: a
    // job is not added for a generator that cannot be started.
    vc_String configured = settings::ReportGenerator.text();
    if (configured.isEmpty())
        configured = vc_String(L"ReportGenerator.exe");
    std::wstring program;
    const ProcessRunner::Lookup found = ProcessRunner::findConfiguredProgram(configured.wstr(), program);
    if (found != ProcessRunner::Lookup::Found) {
        warning(withPath(found == ProcessRunner::Lookup::RelativePath ? L"WARNING_RG_PROGRAM_RELATIVE"
                                                                      : L"WARNING_RG_PROGRAM_NOT_FOUND",
                         configured.wstr()));
        return false;
    }

    if (folder.isEmpty() ||
        job.appendTo(vc_String(folder.wstr() + L"\\" + owu_ReportJob::kFileName)) != owu_ReportJob::Result::Written) {
        consoleMessage(L"INFO_CANNOTUSEXMLFORRTFREPORT");
        return false;
    }

    // The one argument is fixed text.
    std::vector<std::wstring> arguments{program};
    if (clientMode)
        arguments.emplace_back(L"CLIENTMODE");
    if (!ProcessRunner().runExternalProgram(arguments)) {
        warning(withPath(L"WARNING_RG_PROGRAM_NOT_STARTED", program));
        return false;
    }
    return true;
}

void owu_ObjectExport::writeUsageLine() const
{
    using namespace owu_ObjectExport_run;
    const vc_String path(win::ToNativePath(vc_Environment::prjPath().wstr() + L"\\REPORTS.LOG"));
    // The log is the project's; a link standing in its place is not followed.
    if (ow_FileUtil::isSymbolicLink(path))
        return;
    const std::wstring definition = (templateFile.isEmpty() ? documentTemplate : templateFile).wstr();
    const std::wstring date = vc_DateTime().getTimeStampString().wstr().substr(0, 10);
    const std::wstring line = win::LowerCase(definition) + L";" + documentExtension.wstr() + L";" +
                              vc_Environment::userName().wstr() + L";" + date;
    zel_FileWriter log;
    if (!log.openForAppend(path.asWChar(), false))
        log.open(path.asWChar(), false);
    log.writeLine(line.c_str());
    log.close();
}
