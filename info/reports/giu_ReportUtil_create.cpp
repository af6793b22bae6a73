// Report creation: from the template behind a report-menu entry, or from a
// program call that stored its request in the utility first, to the report
// document in the project and its file.

#include "giu_ReportUtil.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_DbNetwork.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "owu_ObjectExport.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"

#include <string>

namespace {

// The yes/no question of a language key; without an error manager the
// answer is the given one.
bool ask(const wchar_t* key, bool withoutErrorManager)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return withoutErrorManager;
    return errors->askYesNo(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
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
    std::vector<std::wstring> words;
    std::size_t start = 0;
    for (std::size_t end = text.find(L'$'); end != std::wstring::npos; end = text.find(L'$', start)) {
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    words.push_back(text.substr(start));
    const std::size_t n = words.size();
    std::wstring name;
    for (std::size_t i = 1; i < n; i += 2) {
        name += words[i - 1];
        if (zel_Property* value = object->getProperty(zel_UcString(words[i].c_str()))) {
            name += value->formattedValue().asWChar();
            object->deleteProperty(value);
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
        zel_Property* value = document->getProperty(zel_UcString(name.asWChar()));
        if (value == nullptr)
            continue;
        const std::wstring& whole = entry.wstr();
        const std::size_t cut = whole.find(entry.token().wstr());
        std::wstring text = cut == std::wstring::npos ? std::wstring() : whole.substr(cut + entry.token().wstr().size());
        const bool onCreation = text.starts_with(L"$ONCREATION$");
        if (onCreation)
            text = text.substr(11);
        value->setValue(text.c_str());
        document->setProperty(value, true);
        document->deleteProperty(value);
        if (!onCreation)
            continue;
        value = document->getProperty(zel_UcString(name.asWChar()));
        if (value == nullptr)
            continue;
        const zel_UcString result = value->value();
        value->setValue(result);
        document->setProperty(value, true);
        document->deleteProperty(value);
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
                                   const vc_String& templateFile, vc_String& fileName, bool silentCall,
                                   bool asDocument, bool attach, bool background, bool server)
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

}  // namespace

void giu_ReportUtil::createReport(VMenuItem* item)
{
    outsideProject = false;
    // A document of an earlier run is not this run's answer.
    resultDocument = nullptr;
    zel_PropertyObject* object = currentObject;
    if (object == nullptr)
        return;
    const bool programCall = item == nullptr;
    const bool projectManager = giu_GuiContext::instance().appMode() == 1;

    zel_PropertyObject* target = nullptr;
    int menuIndex = 0;
    OpenedNetworkProject networkProject;
    if (programCall) {
        if (reportName.isEmpty())
            return;
        target = currentObject;
    } else {
        menuIndex = item->itemData();
        if (auto* entry = dynamic_cast<ow_DbNetwork*>(object)) {
            giu_GuiContext::instance().beginBusy();
            zel_PropertyObject* project = ow_DbNetwork::openProject(entry);
            giu_GuiContext::instance().endBusy();
            if (project != nullptr) {
                target = project;
                networkProject.open(entry);
            } else if (projectManager) {
                target = entry;
                outsideProject = true;
            }
        } else {
            target = object;
        }
    }
    if (target == nullptr || menuIndex < 0)
        return;
    if (!programCall && (static_cast<uint32_t>(menuIndex) >= reportTemplates.count() ||
                         reportTemplates.at(static_cast<uint32_t>(menuIndex)) == nullptr))
        return;

    int language = 1;
    bool asDocument = false;
    bool attach = false;
    bool background = false;
    bool server = false;
    bool exportForConfiguration = false;
    zel_PropertyObject* folder = nullptr;
    vc_String outputLanguage;

    const vc_String entryLabel = programCall ? reportName : vc_String(item->label());
    const vc_String templateFile =
        programCall ? templatePath : vc_String(*reportTemplates.at(static_cast<uint32_t>(menuIndex)));
    vc_String output = templateFile;
    // The menu offers protected template folders only to those who may use
    // them; a program call names its template itself.
    if (programCall && !mayUseTemplatePath(templateFile))
        return;

    owu_ObjectExport report;
    report.readStartTemplateForObject(entryLabel, templateFile, output, target);
    report.recalcWithoutAsking = silent;
    const vc_String extension = report.pdfOutput ? vc_String(L"pdf") : report.documentExtension;
    const vc_String prefix = report.fileNamePrefix.isEmpty() ? report.reportName : report.fileNamePrefix;
    const vc_String documentType = report.documentType;
    const vc_String groupStatement = report.documentGroupStatement;

    vc_Collection<zel_PropertyObject> list;
    list.appendAll(objects);
    bool perObject = true;
    bool wholeSelection = false;
    if (objects.count() > 0) {
        bool yes = true;
        if (silent)
            yes = !combinedReport;
        else
            yes = ask(L"Q1007_YESNO_EXTRAREPORTS", true);
        if (!yes) {
            perObject = false;
            wholeSelection = true;
            if (!networkProject.isOpen() && objects.at(0) != nullptr)
                target = objects.at(0)->project();
        }
        if (projectManager) {
            if (auto* first = dynamic_cast<ow_DbNetwork*>(objects.at(0))) {
                const zel_UcString database = ow_DbNetwork::databaseNameOfEntry(first);
                for (uint32_t i = 1; i < objects.count(); ++i) {
                    auto* other = dynamic_cast<ow_DbNetwork*>(objects.at(i));
                    if (other != nullptr && ow_DbNetwork::databaseNameOfEntry(other) != database) {
                        outsideProject = true;
                        break;
                    }
                }
            }
        }
        if (target == nullptr)
            return;
        if (silent) {
            output = programOutputPath(target, createDocument, extension, prefix, report);
        } else if (!askReportFile(target, prefix, extension, output, asDocument, exportForConfiguration, attach, folder,
                                  language, outputLanguage, wholeSelection, report.noCounter, background,
                                  perObject && report.noCounter, report.forceCounter, server, groupStatement)) {
            return;
        }
    } else {
        list.append(target);
        if (!programCall) {
            if (!askReportFile(target, prefix, extension, output, asDocument, exportForConfiguration, attach, folder,
                               language, outputLanguage, wholeSelection, report.noCounter, background, false,
                               report.forceCounter, server, groupStatement))
                return;
        } else {
            output = programOutputPath(target, createDocument, extension, prefix, report);
            asDocument = createDocument;
            attach = attachToObject;
            folder = targetFolder;
            background = inBackground;
            server = onServer;
            language = reportLanguage;
        }
    }

    ReportRunScope run;
    const vc_String basePath = output;
    const bool openEach = networkProject.isOpen() && list.count() >= 2;
    zel_PropertyObject* document = nullptr;
    bool temporaryDocument = false;
    bool failed = false;
    bool success = false;
    for (uint32_t i = 0; i < list.count(); ++i) {
        OpenedNetworkProject openedHere;
        zel_PropertyObject* runObject = list.at(i);
        if (openEach) {
            if (auto* entry = dynamic_cast<ow_DbNetwork*>(runObject)) {
                runObject = ow_DbNetwork::openProject(entry);
                if (runObject != nullptr)
                    openedHere.open(entry);
            }
        }
        if (runObject == nullptr) {
            failed = true;
            break;
        }
        zel_PropertyObject* project = runObject->project();
        if (perObject) {
            if (auto* owner = dynamic_cast<zel_Project*>(project)) {
                bool numbered = report.noCounter;
                const vc_String name = expandNamePattern(report.fileNamePrefixPattern, runObject, numbered);
                if (asDocument && numbered && objects.count() > 0)
                    output = owner->newDocumentFileName(extension, name, 0, numbered, report.forceCounter, nullptr);
                output = owner->makeUniqueDocumentFileName(output, nullptr);
            } else {
                output = basePath;
            }
        }

        const bool single = list.count() == 1 || perObject;
        document = nullptr;
        if (asDocument && attach && single)
            document = createReportDocument(runObject, output, documentType);
        else if (asDocument && (single || !wholeSelection))
            document = createReportDocument(project, output, single ? documentType : vc_String(L"ZEL-RDOC"));
        else if (asDocument)
            document = createReportDocumentForObjects(list, output, documentType);
        else if ((document = createReportDocument(project, output, vc_String(L"ZEL-RDOC"))) != nullptr)
            temporaryDocument = true;
        if (document == nullptr) {
            failed = true;
            break;
        }

        document->setName(zel_UcString(entryLabel.asWChar()));
        auto* asFile = dynamic_cast<ow_Document*>(document);
        if (asFile != nullptr)
            asFile->setTemplateViewType(zel_UcString(templateFile.asWChar()));
        if (folder != nullptr || asDocument) {
            if (folder != nullptr)
                folder->addSubObject(document, ow_LinkKind::STRUCTURE);
            // The document decides where its file lies (a new document name
            // is a bare file name): the report goes there.
            if (zel_Property* fileName = document->getProperty(zel_UcString(L"P_filename"))) {
                if (fileName->value().length() > 0)
                    output = vc_String(fileName->value().asWChar());
                document->deleteProperty(fileName);
            }
        }
        resultFileName = output;

        report.addApplicationProperty(output);
        applyDocumentProperties(document, report);
        document->setPropertyText(vc_String(L"REPORTLANGUAGE"), vc_String(std::to_wstring(language)), false);
        if (language == 3 && !outputLanguage.isEmpty())
            document->setPropertyText(vc_String(L"REPORTOUTPUTLANGUAGE"), outputLanguage, false);

        report.outputFile = output;
        if (!perObject || wholeSelection)
            report.setSelectedObjects(objects);
        report.prepareLanguages(language, outputLanguage.asWChar());
        if (!programCall) {
            report.reportJob = background;
            report.clientMode = server;
        }
        report.tempDoc = temporaryDocument;
        report.exportDoc = exportForConfiguration;
        success = report.runReport(runObject, document, -1);

        if (report.reportJob) {
            resultDocument = document;
            openedHere.close();
            run.end();
        } else {
            if (!temporaryDocument || !success) {
                resultDocument = document;
            } else if (programCall) {
                resultDocument = document;
            } else {
                zel_ObjectDeleter deleter(true);
                deleter.setOptions(false, false, false);
                vc_Collection<zel_PropertyObject> one;
                one.append(document);
                if (resultDocument == document)
                    resultDocument = nullptr;
                deleter.deleteObjects(one, 0, false, false, false);
                document = nullptr;
            }
            if (openEach)
                openedHere.close();
        }
        if (!perObject)
            break;
    }

    if (!success) {
        run.end();
        networkProject.close();
        if (!programCall && background)
            rememberFavourite(vc_String(L"REP_FAVOUR"), reportFavourites, templateFile);
        return;
    }
    // A report handed to the report generator is written later; there is no
    // file to show yet.
    if (!silent && !failed && !report.reportJob)
        viewFile(output, document);
    run.end();
    networkProject.close();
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
