// Report creation: from the template behind a report-menu entry, or from a
// program call that stored its request in the utility first, to the report
// document in the project and its file.

#include "giu_ReportUtil.h"

#include "VirtualCmdSystem.h"
#include "gi_KonfigExport.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_ObjectExport.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_VoskareView.h"

#include <filesystem>
#include <string>

namespace {

// A yes/no question; without an error manager the answer is the given one.
bool askText(const vc_String& question, bool withoutErrorManager)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return withoutErrorManager;
    return errors->askYesNo(zel_UcString(question.asWChar()));
}

// The yes/no question of a language key.
bool ask(const wchar_t* key, bool withoutErrorManager)
{
    return askText(zel_LangInterface::langStr(vc_String(key)), withoutErrorManager);
}

// A free file name in the temporary folder with the extension. The report
// run copies the document template onto the path and keeps a file that is
// already there, so the reserved name is handed on without its empty file.
vc_String temporaryReportFile(const vc_String& extension)
{
    const vc_String path = vc_Environment::tempRTFFile(vc_String(L".") + extension);
    if (!path.isEmpty())
        win::DeleteFile(path.wstr());
    return path;
}

// A file the run reserved and left empty goes.
void removeIfEmpty(const vc_String& path)
{
    const std::filesystem::path file(win::ToOsPath(path.wstr()));
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) &&
        std::filesystem::file_size(file, error) == 0 && !error)
        std::filesystem::remove(file, error);
}

// The file of a program call or a silent call: a new document name in the
// target's project folder when a document is to be made (a bare name would
// land in the working folder when no document takes the file), else a
// temporary file.
vc_String programOutputPath(zel_PropertyObject* target, bool asDocument, const vc_String& extension,
                            const vc_String& prefix, const owu_ObjectExport& report)
{
    auto* project = target != nullptr ? dynamic_cast<zel_Project*>(target->project()) : nullptr;
    if (asDocument && project != nullptr) {
        const vc_String name =
            project->newDocumentFileName(extension, prefix, 0, report.noCounter, report.forceCounter, nullptr);
        return vc_String(win::JoinPath(project->getProjectPath().asWChar(), name.wstr()));
    }
    return temporaryReportFile(extension);
}

// The name pattern with the values of the properties between "$" signs:
// w0, the value of w1, w2, the value of w3, ... A value taken makes the name
// count as numbered.
vc_String expandNamePattern(const vc_String& pattern, zel_PropertyObject* object, bool& numbered)
{
    const std::wstring& text = pattern.wstr();
    if (text.find(L'$') == std::wstring::npos)
        return pattern;
    const std::vector<std::wstring> words = vc_split(text, L'$');
    const std::size_t n = words.size();
    std::wstring name;
    for (std::size_t i = 1; i < n; i += 2) {
        name += words[i - 1];
        if (zel_OwnedProperty value{object, zel_UcString(words[i].c_str())}) {
            name += value->formattedValue().asWChar();
            value.reset();
            numbered = true;
        } else {
            name += words[i];
        }
    }
    name += words[n - 1];
    return vc_String(name);
}

// The template's "APP_PROPERTY" values on the new document. A value marked
// "$ONCREATION$" is evaluated once and then kept as the plain result.
void applyDocumentProperties(zel_PropertyObject* document, const owu_ObjectExport& report)
{
    for (const vc_TokenString& entry : report.documentProperties) {
        const vc_String name = entry.word(0);
        zel_OwnedProperty value(document, zel_UcString(name.asWChar()));
        if (!value)
            continue;
        const std::wstring& whole = entry.wstr();
        const std::size_t cut = whole.find(entry.token().wstr());
        std::wstring text =
            cut == std::wstring::npos ? std::wstring() : whole.substr(cut + entry.token().wstr().size());
        const bool onCreation = text.starts_with(L"$ONCREATION$");
        if (onCreation)
            text = text.substr(11);
        value->setValue(text.c_str());
        document->setProperty(value.get(), true);
        value.reset();
        if (!onCreation)
            continue;
        value.reset(document->getProperty(zel_UcString(name.asWChar())));
        if (!value)
            continue;
        const zel_UcString result = value->value();
        value->setValue(result);
        document->setProperty(value.get(), true);
    }
}

// The busy phase and the automatic-save hold of one report run; both end on
// every way out.
class ReportRunScope {
public:
    ReportRunScope()
    {
        giu_GuiContext::instance().beginBusy();
        ow_KernelState::instance().setOldCheckInOut(true);
    }
    ~ReportRunScope() { end(); }
    void end()
    {
        if (!m_active)
            return;
        m_active = false;
        ow_KernelState::instance().setOldCheckInOut(false);
        giu_GuiContext::instance().endBusy();
    }

private:
    bool m_active = true;
};

// A project opened through the database network, closed again on every way
// out.
class OpenedNetworkProject {
public:
    ~OpenedNetworkProject() { close(); }
    void open(ow_DbNetwork* entry) { m_entry = entry; }
    bool isOpen() const { return m_entry != nullptr; }
    void close()
    {
        if (m_entry != nullptr)
            ow_DbNetwork::closeProject(m_entry);
        m_entry = nullptr;
    }

private:
    ow_DbNetwork* m_entry = nullptr;
};

// A program call: the request stored in the utility, then the report run
// as from a menu entry without one.
zel_PropertyObject* runProgramCall(giu_ReportUtil& util, zel_PropertyObject* folder, const vc_String& name,
                                   const vc_String& templateFile, vc_String& fileName, bool silentCall, bool asDocument,
                                   bool attach, bool background, bool server)
{
    util.targetFolder = folder;
    util.reportName = name;
    util.templatePath = templateFile;
    util.resultFileName = vc_String();
    util.silent = silentCall;
    util.createDocument = asDocument;
    util.attachToObject = attach;
    util.inBackground = background;
    util.onServer = server;
    util.createReport(nullptr);
    fileName = util.resultFileName;
    return util.resultDocument;
}

// What a report run settles before it starts: the object it is made for,
// the template and the options of its output.
struct ReportRequest {
    bool programCall = false;
    bool projectManager = false;
    // The object the command was given, or the tree window's selection.
    zel_PropertyObject* object = nullptr;
    zel_PropertyObject* target = nullptr;
    int menuIndex = 0;
    OpenedNetworkProject networkProject;

    vc_String entryLabel;
    vc_String templateFile;
    vc_String output;
    vc_String extension;
    vc_String prefix;
    vc_String documentType;
    vc_String groupStatement;

    int language = 1;
    bool asDocument = false;
    bool attach = false;
    bool background = false;
    bool server = false;
    bool exportForConfiguration = false;
    zel_PropertyObject* folder = nullptr;
    vc_String outputLanguage;

    vc_Collection<zel_PropertyObject> list;
    bool perObject = true;
    bool wholeSelection = false;
};

// The object the report is made for: the current object, or for an entry of
// the database network the project it names, opened for the run (in the
// project manager the entry itself when it names none). False when there is
// none, or when the menu entry stands for no template.
bool chooseReportTarget(giu_ReportUtil& util, VMenuItem* item, ReportRequest& request)
{
    zel_PropertyObject* object = request.object;
    if (request.programCall) {
        if (util.reportName.isEmpty())
            return false;
        request.target = util.currentObject;
    } else {
        request.menuIndex = item->itemData();
        if (auto* entry = dynamic_cast<ow_DbNetwork*>(object)) {
            giu_GuiContext::instance().beginBusy();
            zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
            giu_GuiContext::instance().endBusy();
            if (project != nullptr) {
                request.target = project;
                util.outsideProject = false;
                request.networkProject.open(entry);
            } else if (request.projectManager) {
                request.target = entry;
                util.outsideProject = true;
            }
        } else {
            request.target = object;
        }
    }
    if (request.target == nullptr || request.menuIndex < 0)
        return false;
    if (!request.programCall && (static_cast<uint32_t>(request.menuIndex) >= util.reportTemplates.count() ||
                                 util.reportTemplates.at(static_cast<uint32_t>(request.menuIndex)) == nullptr))
        return false;
    return true;
}

// The objects the report runs over and where its output goes: for several
// objects a report each or one for all of them, then the report options
// dialog (a silent call takes a file of its own); for one object the dialog,
// or a program call's stored request. False when the run ends here.
bool chooseReportOutput(giu_ReportUtil& util, ReportRequest& request, const owu_ObjectExport& report)
{
    const vc_Collection<zel_PropertyObject>& objects = util.objects;
    request.list.appendAll(objects);
    if (objects.count() > 0) {
        bool yes = true;
        if (util.silent)
            yes = !util.combinedReport;
        else
            yes = ask(L"Q1007_YESNO_EXTRAREPORTS", true);
        if (!yes) {
            request.perObject = false;
            request.wholeSelection = true;
            if (!request.networkProject.isOpen() && objects.at(0) != nullptr)
                request.target = objects.at(0)->project();
        }
        if (request.projectManager) {
            if (auto* first = dynamic_cast<ow_DbNetwork*>(objects.at(0))) {
                const zel_UcString database = ow_DbNetwork::databaseNameOfEntry(first);
                for (uint32_t i = 1; i < objects.count(); ++i) {
                    auto* other = dynamic_cast<ow_DbNetwork*>(objects.at(i));
                    if (other != nullptr && ow_DbNetwork::databaseNameOfEntry(other) != database) {
                        util.outsideProject = true;
                        break;
                    }
                }
            }
        }
        if (request.target == nullptr)
            return false;
        if (util.silent) {
            request.output =
                programOutputPath(request.target, util.createDocument, request.extension, request.prefix, report);
        } else if (!util.askReportFile(request.target, request.prefix, request.extension, request.output,
                                       request.asDocument, request.exportForConfiguration, request.attach,
                                       request.folder, request.language, request.outputLanguage, request.wholeSelection,
                                       report.noCounter, request.background, request.perObject && report.noCounter,
                                       report.forceCounter, request.server, request.groupStatement)) {
            return false;
        }
        return true;
    }
    request.list.append(request.target);
    if (!request.programCall) {
        if (!util.askReportFile(request.target, request.prefix, request.extension, request.output, request.asDocument,
                                request.exportForConfiguration, request.attach, request.folder, request.language,
                                request.outputLanguage, request.wholeSelection, report.noCounter, request.background,
                                false, report.forceCounter, request.server, request.groupStatement))
            return false;
    } else {
        request.output =
            programOutputPath(request.target, util.createDocument, request.extension, request.prefix, report);
        request.asDocument = util.createDocument;
        request.attach = util.attachToObject;
        request.folder = util.targetFolder;
        request.background = util.inBackground;
        request.server = util.onServer;
        request.language = util.reportLanguage;
    }
    return true;
}

// What the run over the list carries from one object to the next.
struct ReportListRun {
    vc_String basePath;
    bool openEach = false;
    zel_PropertyObject* document = nullptr;
    bool temporaryDocument = false;
    bool failed = false;
    bool success = false;
    // Why the run made no report, for the user; empty when it did not say.
    std::wstring whyNot;
};

// The text of a language key with the one "%s" of it filled in.
std::wstring formatted(const wchar_t* key, const std::wstring& value)
{
    vc_String text;
    text.format(zel_LangInterface::langStr(vc_String(key)).wstr().c_str(), value.c_str());
    return text.wstr();
}

// Why a report run that returned no success made no report: a document
// template that is not there to be read, else the file it was to go to.
std::wstring whyNoReport(const owu_ObjectExport& report)
{
    const std::wstring document = win::ToNativePath(report.documentTemplate.wstr());
    if (!document.empty() && !win::FileExists(document))
        return formatted(L"ERROR_REPORT_TEMPLATE_UNREADABLE", document);
    return formatted(L"ERROR_REPORT_NOT_WRITTEN", win::ToNativePath(report.outputFile.wstr()));
}

// The report document of one object of the list, placed as the options say
// and named after the entry; the output goes where the document keeps its
// file. Null when none could be made.
zel_PropertyObject* makeReportDocument(ReportRequest& request, ReportListRun& state, zel_PropertyObject* runObject,
                                       zel_PropertyObject* project)
{
    const bool single = request.list.count() == 1 || request.perObject;
    zel_PropertyObject* document = nullptr;
    if (request.asDocument && request.attach && single)
        document = giu_ReportUtil::createReportDocument(runObject, request.output, request.documentType);
    else if (request.asDocument && (single || !request.wholeSelection))
        document = giu_ReportUtil::createReportDocument(project, request.output,
                                                        single ? request.documentType : vc_String(L"ZEL-RDOC"));
    else if (request.asDocument)
        document = giu_ReportUtil::createReportDocumentForObjects(request.list, request.output, request.documentType);
    else if ((document = giu_ReportUtil::createReportDocument(project, request.output, vc_String(L"ZEL-RDOC"))) !=
             nullptr)
        state.temporaryDocument = true;
    if (document == nullptr)
        return nullptr;

    document->setName(zel_UcString(request.entryLabel.asWChar()));
    auto* asFile = dynamic_cast<ow_Document*>(document);
    if (asFile != nullptr)
        asFile->setTemplateViewType(zel_UcString(request.templateFile.asWChar()));
    if (request.folder != nullptr || request.asDocument) {
        if (request.folder != nullptr)
            request.folder->addSubObject(document, ow_LinkKind::STRUCTURE);
        // The document decides where its file lies (a new document name
        // is a bare file name): the report goes there.
        if (zel_OwnedProperty fileName{document, zel_UcString(L"P_filename")}) {
            if (fileName->value().length() > 0)
                request.output = vc_String(fileName->value().asWChar());
        }
    }
    return document;
}

// After the report ran: a report handed to the report generator keeps its
// document; a temporary document of a finished menu report is deleted again,
// every other one is the run's answer.
void settleReportDocument(giu_ReportUtil& util, const ReportRequest& request, const owu_ObjectExport& report,
                          zel_PropertyObject* runObject, ReportListRun& state, OpenedNetworkProject& openedHere,
                          ReportRunScope& scope)
{
    if (report.reportJob) {
        util.resultDocument = state.document;
        openedHere.close();
        scope.end();
        return;
    }
    // The configuration export keeps a copy of the finished report beside
    // its meta report.
    if (request.exportForConfiguration && dynamic_cast<ow_Document*>(state.document) != nullptr) {
        gi_KonfigExport exporter(giu_GuiContext::instance().dialogParent());
        exporter.exportWithoutDialog(runObject, state.document, request.output);
    }
    if (!state.temporaryDocument || !state.success) {
        util.resultDocument = state.document;
    } else if (request.programCall) {
        util.resultDocument = state.document;
    } else {
        zel_ObjectDeleter deleter(true);
        deleter.setOptions(false, false, false);
        vc_Collection<zel_PropertyObject> one;
        one.append(state.document);
        if (util.resultDocument == state.document)
            util.resultDocument = nullptr;
        deleter.deleteObjects(one, 0, false, false, false);
        state.document = nullptr;
    }
    if (state.openEach)
        openedHere.close();
}

// The report for the object at the position of the list (a database network
// entry opened for it when the list is of several): its file name, its
// document and the report run. False when the list ends here.
bool reportOneObject(giu_ReportUtil& util, ReportRequest& request, owu_ObjectExport& report, ReportListRun& state,
                     uint32_t position, ReportRunScope& scope)
{
    OpenedNetworkProject openedHere;
    zel_PropertyObject* runObject = request.list.at(position);
    if (state.openEach) {
        if (auto* entry = dynamic_cast<ow_DbNetwork*>(runObject)) {
            runObject = ow_DbNetwork::openProject(entry);
            if (runObject != nullptr)
                openedHere.open(entry);
        }
    }
    if (runObject == nullptr) {
        state.failed = true;
        return false;
    }
    zel_PropertyObject* project = runObject->project();
    if (request.perObject) {
        if (auto* owner = dynamic_cast<zel_Project*>(project)) {
            bool numbered = report.noCounter;
            const vc_String name = expandNamePattern(report.fileNamePrefixPattern, runObject, numbered);
            if (request.asDocument && numbered && util.objects.count() > 0)
                request.output =
                    owner->newDocumentFileName(request.extension, name, 0, numbered, report.forceCounter, nullptr);
            request.output = owner->makeUniqueDocumentFileName(request.output, nullptr);
        } else {
            request.output = state.basePath;
        }
    }

    state.document = makeReportDocument(request, state, runObject, project);
    if (state.document == nullptr) {
        state.failed = true;
        const vc_String type =
            request.asDocument && !request.documentType.isEmpty() ? request.documentType : vc_String(L"ZEL-RDOC");
        state.whyNot = formatted(L"ERROR_REPORT_DOCUMENT_NOT_MADE", type.wstr());
        return false;
    }
    zel_PropertyObject* document = state.document;
    util.resultFileName = request.output;

    report.addApplicationProperty(request.output);
    applyDocumentProperties(document, report);
    document->setPropertyText(vc_String(L"REPORTLANGUAGE"), vc_String(std::to_wstring(request.language)), false);
    if (request.language == 3 && !request.outputLanguage.isEmpty())
        document->setPropertyText(vc_String(L"REPORTOUTPUTLANGUAGE"), request.outputLanguage, false);

    report.outputFile = request.output;
    if (!request.perObject || request.wholeSelection)
        report.setSelectedObjects(util.objects);
    report.prepareLanguages(request.language, request.outputLanguage.asWChar());
    if (!request.programCall) {
        report.reportJob = request.background;
        report.clientMode = request.server;
    }
    report.tempDoc = state.temporaryDocument;
    report.exportDoc = request.exportForConfiguration;
    state.success = report.runReport(runObject, document, -1);
    if (!state.success && !report.reportJob && state.whyNot.empty())
        state.whyNot = whyNoReport(report);

    settleReportDocument(util, request, report, runObject, state, openedHere, scope);
    return request.perObject;
}

}  // namespace

void giu_ReportUtil::offerLogicAnalyser(zel_PropertyObject* object, const std::function<bool(const vc_String&)>& ask)
{
    if (object == nullptr || !settings::Quintar.on())
        return;
    if (!ask(zel_LangInterface::langStr(vc_String(L"YESNO_LOGICANALYSER"))))
        return;
    // The check command lives above this layer: the command system runs it.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem()) {
        commands->runCommand("zel_CheckPropertyCmd", object, nullptr);
        return;
    }
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(L"INFO_COMMAND_NOT_AVAILABLE")).wstr().c_str());
}

void giu_ReportUtil::createReport(VMenuItem* item)
{
    outsideProject = false;
    // A document of an earlier run is not this run's answer.
    resultDocument = nullptr;
    ReportRequest request;
    request.programCall = item == nullptr;
    request.projectManager = giu_GuiContext::instance().appMode() == 1;
    request.object = currentObject;
    // In the project manager a menu without an object of its own reports on
    // what is selected in the project tree window.
    if (request.object == nullptr && request.projectManager && !request.programCall &&
        giu_GuiContext::instance().mainView() != nullptr) {
        zel_MdiTreeDialog* window = treeWindow;
        if (window == nullptr)
            if (auto* view = dynamic_cast<zel_VoskareView*>(giu_GuiContext::instance().mainView()))
                window = view->activeTreeWindow();
        if (window != nullptr) {
            request.object = window->currentObject();
            outsideProject = request.object != nullptr;
        }
    }
    if (request.object == nullptr)
        return;
    const bool programCall = request.programCall;
    if (!chooseReportTarget(*this, item, request))
        return;

    request.entryLabel = programCall ? reportName : vc_String(item->label());
    request.templateFile =
        programCall ? templatePath : vc_String(*reportTemplates.at(static_cast<uint32_t>(request.menuIndex)));
    request.output = request.templateFile;
    const vc_String& templateFile = request.templateFile;
    // The menu offers protected template folders only to those who may use
    // them; a program call names its template itself.
    if (programCall && !mayUseTemplatePath(templateFile))
        return;
    offerLogicAnalyser(request.target, [](const vc_String& question) { return askText(question, false); });

    owu_ObjectExport report;
    report.readStartTemplateForObject(request.entryLabel, templateFile, request.output, request.target);
    report.recalcWithoutAsking = silent;
    request.extension = report.pdfOutput ? vc_String(L"pdf") : report.documentExtension;
    request.prefix = report.fileNamePrefix.isEmpty() ? report.reportName : report.fileNamePrefix;
    request.documentType = report.documentType;
    request.groupStatement = report.documentGroupStatement;

    if (!chooseReportOutput(*this, request, report))
        return;
    // The options dialog reserves a temporary file for a report that is no
    // document; the run writes the report under that name, and a run that
    // fails leaves nothing behind.
    if (!request.asDocument && !request.output.isEmpty())
        removeIfEmpty(request.output);

    ReportRunScope scope;
    ReportListRun state;
    state.basePath = request.output;
    state.openEach = request.networkProject.isOpen() && request.list.count() >= 2;
    for (uint32_t i = 0; i < request.list.count(); ++i)
        if (!reportOneObject(*this, request, report, state, i, scope))
            break;

    if (!state.success) {
        scope.end();
        request.networkProject.close();
        if (!request.asDocument && !request.output.isEmpty())
            removeIfEmpty(request.output);
        // A report the user asked for and did not get is said in a box.
        if (!silent && !state.whyNot.empty())
            VReport::show(giu_GuiContext::instance().mainView(), L"ERROR!", state.whyNot);
        if (!programCall && request.background)
            rememberFavourite(vc_String(L"REP_FAVOUR"), reportFavourites, templateFile);
        return;
    }
    // A report handed to the report generator is written later; there is no
    // file to show yet.
    if (!silent && !state.failed && !report.reportJob)
        viewFile(request.output, state.document);
    scope.end();
    request.networkProject.close();
    if (!programCall)
        rememberFavourite(vc_String(L"REP_FAVOUR"), reportFavourites, templateFile);
}

zel_PropertyObject* giu_ReportUtil::createReportFromTemplate(zel_PropertyObject* object, zel_PropertyObject* folder,
                                                             vc_String name, vc_String templateFile,
                                                             vc_String& fileName, bool silentCall, bool asDocument,
                                                             bool attach, bool background, bool server, int language)
{
    currentObject = object;
    reportLanguage = language;
    return runProgramCall(*this, folder, name, templateFile, fileName, silentCall, asDocument, attach, background,
                          server);
}

zel_PropertyObject* giu_ReportUtil::createReportsFromTemplate(vc_Collection<zel_PropertyObject> list,
                                                              zel_PropertyObject* folder, vc_String name,
                                                              vc_String templateFile, vc_String& fileName,
                                                              bool silentCall, bool asDocument, bool attach,
                                                              bool combined, bool background, bool server)
{
    objects.clear();
    objects.appendAll(list);
    currentObject = objects.count() > 0 ? objects.at(0) : nullptr;
    combinedReport = combined;
    return runProgramCall(*this, folder, name, templateFile, fileName, silentCall, asDocument, attach, background,
                          server);
}
