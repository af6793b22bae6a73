// The object model's file utilities: the start-up hand-over to the CAD program
// and the opening of drawings and documents in their programs.
//
// Outside programs are started from argument vectors (win::Process), never
// through a shell: a file name is one argument whatever it holds.

#include "ow_FileUtil.h"

#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "win_shell.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const wchar_t* kStartUpName = L"$start.up$";

std::mutex& startUpMutex()
{
    static std::mutex m;
    return m;
}

ow_FileUtil::Starter*& installedStarter()
{
    static ow_FileUtil::Starter* starter = nullptr;
    return starter;
}

ow_FileUtil::DesktopOpener*& installedDesktopOpener()
{
    static ow_FileUtil::DesktopOpener* opener = nullptr;
    return opener;
}

// This process's private hand-over folder: made once with a random name
// (mkdtemp, mode 0700) in the temporary folder, so nobody else can guess,
// pre-create or replace it. Programs started from here learn it from
// VOSKARE_STARTUP_DIR.
std::wstring privateFolder()
{
    static std::wstring folder;
    std::lock_guard<std::mutex> lock(startUpMutex());
    struct stat st {};
    if (!folder.empty() && ::lstat(win::ToOsPath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        return folder;
    std::string base = win::ToOsPath(vc_Environment::tempPath().wstr());
    if (base.empty())
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string pattern = base + "/voskare-startup-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return folder = std::wstring();
    ::setenv("VOSKARE_STARTUP_DIR", pattern.c_str(), 1);
    return folder = win::FromOsPath(pattern);
}

// Why a program was not started is a message for the user, who asked for
// the file: the error manager's showMessage, which a windowed program shows
// in a box (showFormatted would leave it on a console nobody reads).
void report(const wchar_t* key, const std::wstring& argument = std::wstring())
{
    vc_String text = zel_LangInterface::langStr(vc_String(key));
    if (!argument.empty())
        text = placeArgument(text, vc_String(argument));
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text.asWChar());
}

std::wstring extensionOf(const std::wstring& file)
{
    const std::wstring ext = win::SplitPath(file).ext;
    return ext.empty() ? ext : ext.substr(1);
}

// The words of a configured argument text (vc_commandWords: blanks
// separate, double quotes group), the rule every configured program follows.
void appendWords(std::vector<std::wstring>& args, const vc_String& text)
{
    if (text.isEmpty())
        return;
    for (std::wstring& word : vc_commandWords(text.wstr()))
        args.push_back(std::move(word));
}

bool fileMatches(const std::wstring& file)
{
    return ow_FileUtil().fileExists(file.c_str());
}

// A program started for a file takes it as the system names it: a project's
// document path is built with "\", which no program here finds.
zel_UcString nativeFile(const zel_UcString& file)
{
    return zel_UcString(win::ToNativePath(file.asWChar()).c_str());
}

// The file a document's program is handed: a document's path as the
// document builds it (inside its project's folder; empty when its stored
// name or a link would lead out of it), any other object's name kept inside
// the folder of its project when it has one. refused names what was stored
// when that leads out: it is answered as a missing file.
std::wstring documentFile(zel_PropertyObject* object, std::wstring& refused)
{
    refused.clear();
    if (auto* document = dynamic_cast<ow_Document*>(object)) {
        const std::wstring path = document->filePath().asWChar();
        if (path.empty())
            refused = document->getFileName().asWChar();
        return path;
    }
    const std::wstring name = object->name().asWChar();
    auto* project = dynamic_cast<zel_Project*>(object->project());
    if (project == nullptr || name.empty())
        return name;
    const std::wstring path = ow_FileUtil::confinedPath(project->getProjectPath().asWChar(), name);
    if (path.empty())
        refused = name;
    return path;
}

}  // namespace

// --- start-up hand-over ---------------------------------------------------------------------------------

vc_String ow_FileUtil::startUpFilePath()
{
    const std::wstring folder = privateFolder();
    return folder.empty() ? vc_String() : vc_String(folder + L"/" + kStartUpName);
}

bool ow_FileUtil::writeStartUpFile(zel_PropertyObject* object, const vc_String& command,
                                   vc_Collection<zel_PropertyObject>* furtherObjects)
{
    if (!object)
        return false;
    return writeStartUpFile(object->databaseName(), object->loidText(), command, furtherObjects);
}

bool ow_FileUtil::writeStartUpFile(const vc_String& database, const vc_String& loid, const vc_String& command,
                                   vc_Collection<zel_PropertyObject>* furtherObjects)
{
    const vc_String path = startUpFilePath();
    if (path.isEmpty())
        return false;
    std::string text = std::string(database.asChar()) + "\r\n" + std::string(loid.asChar()) + "\r\n" +
                       std::string(command.asChar()) + "\r\n";
    if (furtherObjects)
        for (uint32_t i = 0; i < furtherObjects->count(); ++i)
            if (zel_PropertyObject* further = furtherObjects->at(i))
                text += std::string(further->loidText().asChar()) + "\r\n";
    // A new file beside it, then renamed over the hand-over: a reader sees a
    // whole hand-over, and nothing placed there before is followed.
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Replace;
    options.keepMode = false;
    options.newFileMode = 0600;
    options.exactMode = true;
    options.refuseWriteProtected = false;
    return win::WriteFileAtomically(path.wstr(), text, options);
}

bool ow_FileUtil::readStartUpFile(vc_String& database, vc_String& loid)
{
    vc_String command;
    vc_Collection<vc_String> further;
    const bool read = readStartUpFile(database, loid, command, further, false);
    further.clearAndDestroy();
    return read;
}

bool ow_FileUtil::readStartUpFile(vc_String& database, vc_String& loid, vc_String& command,
                                  vc_Collection<vc_String>& furtherLoids, bool deleteAfterwards)
{
    const vc_String path = startUpFilePath();
    // The base library's text reader: the CAD side may write the file as
    // UTF-16 with a byte-order mark.
    vc_FileReader reader;
    if (path.isEmpty() || !reader.open(path))
        return false;
    std::vector<vc_String> lines;
    while (!reader.eof())
        lines.push_back(reader.getLine());
    reader.close();
    if (lines.size() < 2 || lines[0].isEmpty() || lines[1].isEmpty())
        return false;
    database = lines[0];
    loid = lines[1];
    command = lines.size() > 2 ? lines[2] : vc_String();
    for (std::size_t i = 3; i < lines.size(); ++i)
        furtherLoids.append(new vc_String(lines[i]));
    if (deleteAfterwards && !deleteStartUpFile())
        report(L"ERROR_CANTDELFILE", path.wstr());
    return true;
}

bool ow_FileUtil::deleteStartUpFile()
{
    const vc_String path = startUpFilePath();
    return !path.isEmpty() && win::DeleteFile(path.wstr());
}

// --- programs ---------------------------------------------------------------------------------------------

std::vector<std::wstring> ow_FileUtil::programEnvironment()
{
    return win::DesktopEnvironment({L"VOSKARE_INI", L"VOSKARE_DRIVE_*", L"VOSKARE_STARTUP_DIR",
                                    L"VOSKARE_ANSI_CODEPAGE", L"VOSKARE_LANG_DIR", L"VOSKARE_SYSTEM_ENVIRONMENT",
                                    L"VERSANT_DB", L"VERSANT_DBID", L"VERSANT_DBID_NODE", L"VERSANT_ROOT", L"MULTIUSER",
                                    L"COMPUTERNAME", L"HOMEDRIVE", L"HOMEPATH", L"VSKR_ADO64COM32"});
}

bool ow_FileUtil::Starter::start(const std::vector<std::wstring>& args, bool wait)
{
    if (args.empty() || args.front().empty())
        return false;
    win::ProcessOptions options;
    options.environment = programEnvironment();
    win::Process process;
    if (!process.Start(args, options))
        return false;
    if (wait)
        process.Wait(0xFFFFFFFF);
    return true;
}

void ow_FileUtil::installStarter(Starter* starter)
{
    installedStarter() = starter;
}

void ow_FileUtil::installDesktopOpener(DesktopOpener* opener)
{
    installedDesktopOpener() = opener;
}

namespace ow_FileUtilPrograms_cpp {

ow_FileUtil::Leaver*& installedLeaver()
{
    static ow_FileUtil::Leaver* leaver = nullptr;
    return leaver;
}

ow_FileUtil::Leaver& leaver()
{
    static ow_FileUtil::Leaver plain;
    return installedLeaver() != nullptr ? *installedLeaver() : plain;
}

}  // namespace ow_FileUtilPrograms_cpp

void ow_FileUtil::Leaver::closeSession()
{
    theDatabase().closeSession(true);
}

void ow_FileUtil::Leaver::exitProgram()
{
    std::exit(0);
}

void ow_FileUtil::installLeaver(Leaver* leaver)
{
    ow_FileUtilPrograms_cpp::installedLeaver() = leaver;
}

bool ow_FileUtil::launch(const std::vector<std::wstring>& args, bool wait)
{
    static Starter plain;
    Starter* starter = installedStarter() ? installedStarter() : &plain;
    return starter->start(args, wait);
}

bool ow_FileUtil::openInDesktop(const std::vector<std::wstring>& args, const std::wstring& file)
{
    if (args.empty() || args.front().empty())
        return false;
    if (DesktopOpener* opener = installedDesktopOpener())
        return opener->open(args, file);
    return launch(args, false);
}

std::vector<std::wstring> ow_FileUtil::programArguments(const vc_String& program, const vc_String& before,
                                                        const zel_UcString& file, const vc_String& after,
                                                        const vc_String& cadArgument)
{
    std::vector<std::wstring> args;
    appendWords(args, program);
    if (args.empty())
        return args;
    appendWords(args, before);
    // A relative name that begins with "-" would be read as an option: it
    // goes as "./name", the same file, since not every program ends its
    // options at "--" (the desktop's opener refuses it).
    std::wstring path = file.asWChar();
    if (!path.empty() && path.front() == L'-')
        path.insert(0, L"./");
    args.push_back(std::move(path));
    appendWords(args, after);
    appendWords(args, cadArgument);
    return args;
}

vc_String ow_FileUtil::defaultOpenProgram()
{
    const vc_String program = settings::VoskareOpenProgram.text();
    return program.isEmpty() ? vc_String(L"xdg-open") : program;
}

vc_String ow_FileUtil::suiteIniFileName()
{
    const vc_String inUse = vc_Environment::voskareInitFile();
    return inUse.isEmpty() ? vc_String(L"VOSKARE.INI") : inUse;
}

vc_String ow_FileUtil::dwgEditor()
{
    return settings::DwgEditor.text();
}

vc_String ow_FileUtil::dwgEditorArgument()
{
    return settings::DwgEditorArgument.text();
}

// The outside program opens the database itself and registers there as a
// client: a database that this client holds alone it cannot have (unless
// every client works in the update mode, 2), and one that another client
// holds it may not have either.
bool ow_FileUtil::databaseCheck(const vc_String& database, bool flag)
{
    ow_Database& db = theDatabase();
    if (db.isConnected(database)) {
        // The registration flag: this client met no other one when it registered.
        if (db.isShared(database) && !flag && vc_Environment::multiUser() != vc_MultiUserUpdate) {
            report(L"INFO_DBLOCKED");
            return false;
        }
        return true;
    }
    // Connecting registers this client and names the others (reported there).
    db.connectDatabase(database);
    const bool alone = db.isShared(database);
    db.disconnectDatabase(database);
    return alone;
}

void ow_FileUtil::handOverLogin()
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"SARVIK_UID"),
                                  ow_ManagerServices::current().currentUserLoid());
}

void ow_FileUtil::clearHandedOverLogin()
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"SARVIK_UID"), vc_String());
}

bool ow_FileUtil::startApplication(const zel_UcString& application, const zel_UcString& file, bool viewOnly)
{
    const vc_String section(application.asWChar());
    const vc_String program = vc_Environment::getEntry(section, vc_String(viewOnly ? L"APP_VIEWER" : L"APP"));
    if (program.isEmpty()) {
        report(L"ERROR_NOAPPLICATION");
        return false;
    }
    const std::wstring path = file.asWChar();
    if (path.empty()) {
        report(L"ERROR_NODRAWINGNAME");
        return false;
    }
    if (!fileMatches(path)) {
        report(L"ERROR_FILENOTFOUND", path);
        return false;
    }
    const vc_String before =
        vc_Environment::getEntry(section, vc_String(viewOnly ? L"APP_VIEWERARGUMENT" : L"APP_PREARGUMENT"));
    const vc_String after = viewOnly ? vc_String() : vc_Environment::getEntry(section, vc_String(L"APP_POSTARGUMENT"));
    const vc_String cad = viewOnly ? vc_String() : vc_Environment::getEntry(section, vc_String(L"APP_ACADARGUMENT"));
    handOverLogin();
    if (!launch(programArguments(program, before, nativeFile(file), after, cad), false)) {
        report(L"ERROR_NOEDITOR");
        return false;
    }
    return true;
}

bool ow_FileUtil::openWithEnvironmentLink(const zel_UcString& file, bool pure)
{
    return openDrawingFile(file, pure ? settings::ZelPureDwgEditorArgument.text() : dwgEditorArgument(), false,
                           pure ? LoginRoad::ClearOnFailure : LoginRoad::Hand);
}

bool ow_FileUtil::openDrawingFile(const zel_UcString& file, const vc_String& arguments, bool wait, LoginRoad login)
{
    const std::wstring path = file.asWChar();
    if (path.empty()) {
        report(L"ERROR_NODRAWINGNAME");
        return false;
    }
    if (!fileMatches(path)) {
        report(L"ERROR_FILENOTFOUND", path);
        return false;
    }
    if (!win::EqualsNoCase(extensionOf(path), L"DWG")) {
        const zel_UcString native = nativeFile(file);
        if (!openInDesktop(programArguments(defaultOpenProgram(), vc_String(), native, vc_String(), vc_String()),
                           native.asWChar())) {
            // Without a program of the settings the desktop's link decides:
            // none for the file is told as such, with the shell's answer.
            std::wstring linked;
            const intptr_t answer = settings::VoskareOpenProgram.text().isEmpty()
                                        ? win::FindExecutable(win::ToNativePath(path), linked)
                                        : intptr_t{33};
            if (answer <= 32)
                report(L"ERROR_NOENVLINK", path + L" (" + std::to_wstring(answer) + L")");
            else
                report(L"ERROR_NOVIEWER");
        }
        return false;
    }
    const vc_String editor = dwgEditor();
    if (editor.isEmpty()) {
        report(L"ERROR_NOENVDWGEDITOR", ow_FileUtil::suiteIniFileName().wstr());
        return false;
    }
    if (login == LoginRoad::Hand)
        handOverLogin();
    if (!launch(programArguments(editor, vc_String(), nativeFile(file), arguments, vc_String()), wait)) {
        if (login != LoginRoad::None)
            clearHandedOverLogin();
        report(L"ERROR_NOEDITOR");
        return false;
    }
    return true;
}

namespace ow_FileUtilPrograms_cpp {
std::atomic<ow_RunningDrawingPrograms*> g_runningPrograms{nullptr};
}

void ow_RunningDrawingPrograms::install(ow_RunningDrawingPrograms* programs)
{
    ow_FileUtilPrograms_cpp::g_runningPrograms.store(programs);
}

ow_RunningDrawingPrograms* ow_RunningDrawingPrograms::installed()
{
    return ow_FileUtilPrograms_cpp::g_runningPrograms.load();
}

bool ow_FileUtil::openDrawing(zel_PropertyObject* object, const vc_String& database, const vc_String& loid,
                              bool exitAfterStart, bool viewOnly)
{
    if (!object)
        return false;
    const std::string type = object->type().asChar();
    std::wstring file = object->getPropertyValue(L"P_filename").wstr();
    bool cadDrawing = false;
    if (type == "CadDrawing") {
        const std::wstring ext = extensionOf(file);
        cadDrawing = win::EqualsNoCase(ext, L"dwg");
        const bool diagram = win::EqualsNoCase(ext, L"vsd");
        if (!databaseCheck(database, exitAfterStart))
            return false;
        if (!viewOnly) {
            writeStartUpFile(database, loid, vc_String(L"open"), nullptr);
            // A CAD or drawing program that already runs on this project
            // shows the drawing itself; nothing is started then.
            ow_RunningDrawingPrograms* running = ow_RunningDrawingPrograms::installed();
            if ((cadDrawing || diagram) && running && running->takeDrawing(object, diagram))
                return true;
        }
        file = object->name().asWChar();
        if (cadDrawing)
            vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD"), loid);
        else if (diagram)
            vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_VISIO"), loid);
    } else if (type == "VCS-IPTD" || type == "VCS-IAMD" || type == "VCS-IPND" || type == "VCS-IDWD") {
        if (!databaseCheck(database, exitAfterStart))
            return false;
        if (!viewOnly)
            writeStartUpFile(database, loid, vc_String(L"open"), nullptr);
    }
    zel_UcString application(object->getPropertyValue(L"APPLICATION_CD").asWChar());
    if (exitAfterStart)
        ow_FileUtilPrograms_cpp::leaver().closeSession();
    if (application.length() == 0 && !file.empty() && !cadDrawing)
        application = applicationForExtension(zel_UcString(file.c_str()));
    const bool started = application.length() > 0 ? startApplication(application, zel_UcString(file.c_str()), viewOnly)
                                                  : openWithEnvironmentLink(zel_UcString(file.c_str()), false);
    if (exitAfterStart)
        ow_FileUtilPrograms_cpp::leaver().exitProgram();
    return started;
}

bool ow_FileUtil::openDocument(zel_PropertyObject* object, const vc_String& database, bool ignoreLock, bool wait)
{
    if (!object || !databaseCheck(database, ignoreLock))
        return false;
    std::wstring refused;
    const std::wstring path = documentFile(object, refused);
    if (!refused.empty()) {
        report(L"ERROR_FILENOTFOUND", refused);
        return false;
    }
    const zel_UcString file(path.c_str());
    const vc_String application = object->getPropertyValue(L"APPLICATION_CD");
    if (!application.isEmpty()) {
        const vc_String program = vc_Environment::getEntry(application, vc_String(L"APP"));
        if (program.isEmpty()) {
            report(L"ERROR_NOAPPLICATION");
            return false;
        }
        if (path.empty()) {
            report(L"ERROR_NODRAWINGNAME");
            return false;
        }
        if (!fileMatches(path)) {
            report(L"ERROR_FILENOTFOUND", path);
            return false;
        }
        // The program is waited for as a process: no " /WAIT" word is needed
        // to make a starter program wait for the editor it starts.
        const std::vector<std::wstring> args =
            programArguments(program, vc_Environment::getEntry(application, vc_String(L"APP_PREARGUMENT")),
                             nativeFile(file), vc_Environment::getEntry(application, vc_String(L"APP_POSTARGUMENT")),
                             vc_Environment::getEntry(application, vc_String(L"APP_ACADARGUMENT")));
        handOverLogin();
        if (!launch(args, wait)) {
            report(L"ERROR_NOEDITOR");
            return false;
        }
        return true;
    }
    // The DWG editor of a document without an application gets no login.
    return openDrawingFile(file, dwgEditorArgument(), wait, LoginRoad::None);
}

namespace {

// The application codes of a ";"-separated configuration list, the first
// whose APP_EXTENSION (or the older spelling APP_EXTENTION) is the extension.
zel_UcString applicationIn(const vc_String& list, const std::wstring& extension)
{
    if (extension.empty())
        return zel_UcString(L"");
    const std::wstring codes = list.wstr();
    std::size_t start = 0;
    while (start <= codes.size()) {
        std::size_t end = codes.find(L';', start);
        if (end == std::wstring::npos)
            end = codes.size();
        const std::wstring code = codes.substr(start, end - start);
        if (!code.empty()) {
            vc_String ext = vc_Environment::getEntry(vc_String(code), vc_String(L"APP_EXTENSION"));
            if (ext.isEmpty())
                ext = vc_Environment::getEntry(vc_String(code), vc_String(L"APP_EXTENTION"));
            std::wstring e = ext.wstr();
            if (!e.empty() && e.front() == L'.')
                e.erase(0, 1);
            if (win::EqualsNoCase(e, extension))
                return zel_UcString(code.c_str());
        }
        start = end + 1;
    }
    return zel_UcString(L"");
}

}  // namespace

zel_UcString ow_FileUtil::applicationForExtension(const zel_UcString& file)
{
    return applicationIn(settings::Applications.text(), extensionOf(file.asWChar()));
}

zel_UcString ow_FileUtil::redliningApplicationForExtension(const zel_UcString& file)
{
    return applicationIn(settings::RedApplications.text(), extensionOf(file.asWChar()));
}

namespace {

void collectTplFiles(const std::wstring& folder, std::vector<std::wstring>& found, int depth)
{
    if (depth > 64)
        return;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder, L"*"))) {
        const std::wstring path = win::JoinPath(folder, entry.name);
        if (entry.isDirectory) {
            if (!entry.isSymbolicLink)
                collectTplFiles(path, found, depth + 1);
        } else if (win::EqualsNoCase(win::SplitPath(entry.name).ext, L".tpl")) {
            found.push_back(path);
        }
    }
}

// The template files of a report folder, listed once.
std::vector<std::wstring> templateFiles(const std::wstring& report)
{
    static std::mutex lock;
    static std::wstring listedFolder;
    static std::vector<std::wstring> listed;
    std::lock_guard<std::mutex> guard(lock);
    if (listedFolder != report || report.empty()) {
        listed.clear();
        if (!report.empty())
            collectTplFiles(report, listed, 0);
        std::sort(listed.begin(), listed.end());
        listedFolder = report;
    }
    return listed;
}

// The lines of a template, read by the base library's text reader (narrow,
// UTF-8 or UTF-16 with its mark).
std::vector<std::wstring> textLines(const std::wstring& path, bool& read)
{
    std::vector<std::wstring> lines;
    vc_FileReader reader;
    read = reader.open(vc_String(path.c_str()));
    while (read && !reader.eof())
        lines.push_back(reader.getLine().wstr());
    return lines;
}

// The value of a "KEY=value" line (up to a further "="), when the line has that key.
bool lineValue(const std::wstring& line, const wchar_t* key, std::wstring& value, bool whole = false)
{
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring::npos || !win::EqualsNoCase(line.substr(0, eq), key))
        return false;
    value = line.substr(eq + 1);
    if (!whole)
        value = value.substr(0, value.find(L'='));
    return true;
}

}  // namespace

vc_String ow_FileUtil::documentTypeForExtension(const vc_String& extension, vc_String& application,
                                                vc_Collection<vc_TokenString>& properties, vc_String& viewType)
{
    std::wstring wanted = extension.wstr();
    if (!wanted.empty() && wanted.front() == L'.')
        wanted.erase(0, 1);
    for (const std::wstring& file : templateFiles(settings::ReportPath.text().wstr())) {
        bool read = false;
        const std::vector<std::wstring> lines = textLines(file, read);
        bool declares = false;
        for (const std::wstring& line : lines) {
            std::wstring value;
            if (lineValue(line, L"APP_EXTENTION", value) && win::EqualsNoCase(value, wanted))
                declares = true;
        }
        if (!declares)
            continue;
        if (!read)
            return vc_String(L"ZEL-RDOC");
        std::wstring object;
        for (const std::wstring& line : lines) {
            std::wstring value;
            if (lineValue(line, L"APP", value))
                application = vc_String(value);
            else if (lineValue(line, L"APP_VIEWTYPE", value))
                viewType = vc_String(value);
            else if (lineValue(line, L"APP_OBJECT", value))
                object = value;
            else if (lineValue(line, L"APP_PROPERTY", value, true))
                properties.append(new vc_TokenString(vc_String(value), vc_String(L":")));
        }
        return vc_String(object);
    }
    return vc_String(L"ZEL-RDOC");
}
