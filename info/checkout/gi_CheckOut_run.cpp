// Source unit icheckout: the check-out run, a step machine on the dialog's
// timer (one step per tick, so that the protocol repaints between steps).
//
// A step that fails, an exception in a step and an abort all end the same
// way: the machine counts back down from the step it stands at, one step
// per tick, deleting the out session when it passes step 5 and taking the
// marks back at step 1. So nothing of a failed run stays behind.

#include "gi_CheckOut_run.h"
#include "gi_CheckOut.h"

#include "gi_CheckOut_copy.h"
#include "gi_CheckOut_worker.h"
#include <algorithm>

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_NamedContainer.h"
#include "ow_OutSession.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_module.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct gi_CheckOut::WorkerProcess {
    win::Process process;
};

namespace gi_CheckOut_run_cpp {

constexpr const char kUnit[] = "icheckout";
// How many objects a check-out copies in a second, for its estimate.
constexpr uint32_t kObjectsPerSecond = 50;

ow_Database& database()
{
    return *getDatabaseMgr()->getDatabase();
}

}  // namespace gi_CheckOut_run_cpp

uint32_t gi_CheckOut::estimatedSeconds(uint64_t objects)
{
    // This system's pace: the demo's 629 objects take about 7 s (some 90 a
    // second), reckoned here at 50 a second.
    return uint32_t(std::min<uint64_t>(objects / gi_CheckOut_run_cpp::kObjectsPerSecond + 1, UINT32_MAX));
}

namespace gi_CheckOut_run_cpp {

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

bool runFileExists(const vc_String& path)
{
    std::error_code error;
    return !path.isEmpty() && std::filesystem::exists(path.copyAsUTF8(), error);
}

// At most 1023 bytes of the file, then the file is deleted.
std::string takeFile(const vc_String& path)
{
    std::string content;
    {
        std::ifstream in(path.copyAsUTF8(), std::ios::binary);
        char buffer[1023];
        in.read(buffer, sizeof buffer);
        content.assign(buffer, std::size_t(in.gcount()));
    }
    std::remove(path.copyAsUTF8().c_str());
    // The dialog's own "OK" and zero byte end a text.
    const std::size_t zero = content.find('\0');
    if (zero != std::string::npos)
        content.resize(zero);
    return content;
}

// Whether the ";"-separated list names the database.
bool listNames(const vc_String& list, const vc_String& name)
{
    const zel_TokenString names(list.asAsciiChar(), ";");
    for (int i = 0; i < names.wordNumber(); ++i)
        if (database().sameDatabase(vc_String(names.word(i).asChar()), name))
            return true;
    return false;
}

// A TCP connection to the host's database port within the time.
class TcpProbe : public gi_HostProbe {
public:
    bool reachable(const vc_String& host, int milliseconds) override
    {
        vc_String port = settings::CheckoutServerPort.text();
        if (port.isEmpty())
            port = vc_String(L"5019");
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (host.isEmpty() || ::getaddrinfo(host.asAsciiChar(), port.asAsciiChar(), &hints, &found) != 0)
            return false;
        bool connected = false;
        for (addrinfo* at = found; at && !connected; at = at->ai_next) {
            const int sock = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
            if (sock < 0)
                continue;
            if (::connect(sock, at->ai_addr, at->ai_addrlen) == 0) {
                connected = true;
            } else if (errno == EINPROGRESS) {
                pollfd wait{sock, POLLOUT, 0};
                int error = 0;
                socklen_t size = sizeof error;
                connected = ::poll(&wait, 1, milliseconds) == 1 &&
                            ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            ::close(sock);
        }
        ::freeaddrinfo(found);
        return connected;
    }
};

gi_HostProbe*& installedProbe()
{
    static gi_HostProbe* probe = nullptr;
    return probe;
}

// The transfer-run bit of the kernel state around one step.
class StepState {
public:
    StepState() : m_state(ow_KernelState::instance()) { m_state.setTransferRun(true); }
    ~StepState() { m_state.setTransferRun(false); }
    StepState(const StepState&) = delete;
    StepState& operator=(const StepState&) = delete;

private:
    ow_KernelState& m_state;
};

}  // namespace gi_CheckOut_run_cpp

// --- the outside parts --------------------------------------------------------------------------------------

gi_HostProbe& gi_HostProbe::current()
{
    static gi_CheckOut_run_cpp::TcpProbe tcp;
    gi_HostProbe* probe = gi_CheckOut_run_cpp::installedProbe();
    return probe ? *probe : tcp;
}

gi_HostProbe* gi_HostProbe::setCurrent(gi_HostProbe* probe)
{
    return std::exchange(gi_CheckOut_run_cpp::installedProbe(), probe);
}

vc_String checkOutWorkerProgram()
{
    const vc_String configured = settings::CheckoutProgram.text();
    if (!configured.isEmpty())
        return configured;
    const win::PathParts program = win::SplitPath(win::GetModuleFileName());
    return vc_String(win::JoinPath(program.drive + program.dir, L"vskr_checkout"));
}

// --- start, tick, abort, end --------------------------------------------------------------------------------

void gi_CheckOut::armTimer(int milliseconds)
{
    if (timer)
        timer->startOnce(milliseconds);
}

void gi_CheckOut::addText(const wchar_t* key)
{
    stepText += gi_CheckOut_run_cpp::text(key);
}

void gi_CheckOut::appendToProtocolControl(const vc_String& text)
{
    VWindow* control = findControl(vc_String(L"protocol"));
    if (!control)
        return;
    protocolText = vc_String(control->text());
    protocolText += text;
    control->setText(protocolText.wstr());
    control->update();
}

void gi_CheckOut::onStart()
{
    if (objects.count() == 0 || !objects.at(0))
        return;
    auto* owner = dynamic_cast<zel_Project*>(objects.at(0)->project());
    ow_CheckPrjManager* manager = owner ? owner->getCheckPrjManager() : nullptr;
    if (!manager)
        return;
    project = owner;
    checkManager = manager;
    options = readOptions();
    knownSet.clear();
    fileSet.clear();
    checkOutSet.clear();
    recheckSet.clear();
    selectSheet(1);
    enableControl(L"cancelbutton", false);
    enableControl(L"abortimport", true);
    abortRequested = false;
    stepCounter = 1;
    outSession = nullptr;
    vc_String start = gi_CheckOut_run_cpp::text(copyMode ? L"START_COPY" : L"START_CHECK");
    appendLineEnd(start);
    appendToProtocolControl(start);
    armTimer(0);
}

void gi_CheckOut::onTick()
{
    if (!findControl(vc_String(L"protocol")))
        return;
    int result = 0;
    {
        gi_CheckOut_run_cpp::StepState state;
        // The copies of the step keep the creation data of their sources,
        // unless the copy run is to give them new ones.
        ow_KeepCreationScope creation(!(copyMode && (options & gi_CheckOutOption::ResetCreator)));
        try {
            result = step();
        } catch (const PError& error) {
            ow_model::reportDatabaseException(error, gi_CheckOut_run_cpp::kUnit, __LINE__);
            result = failStep({});
        } catch (...) {
            reportCaughtException(gi_CheckOut_run_cpp::kUnit, __LINE__);
            result = failStep({});
        }
    }
    if (result == 1)
        appendToProtocolControl(stepText);
    if (stepCounter != 0)
        armTimer(1000);
    else
        endRun(!abortRequested);
}

void gi_CheckOut::onAbort()
{
    appendToProtocolControl(gi_CheckOut_run_cpp::text(L"ABORT_CHECK"));
    if (!statusFile.isEmpty())
        std::remove(statusFile.asAsciiChar());
    abortRequested = true;
}

void gi_CheckOut::endRun(bool success)
{
    vc_Environment::setMultiUser(vc_MultiUserType(m_savedMultiUser));
    enableControl(L"abortimport", false);
    if (success) {
        enableControl(L"changework", !useExternalWorker);
        enableControl(L"startcheck", false);
    }
    enableControl(L"cancelbutton", true);
}

void gi_CheckOut::releasePasteContainer()
{
    auto* container = static_cast<ow_NamedContainer*>(pasteContainer);
    gi_CheckOutCopy::releasePasteContainer(container);
    pasteContainer = container;
}

// --- the steps ----------------------------------------------------------------------------------------------

int gi_CheckOut::failStep(std::initializer_list<const wchar_t*> keys)
{
    for (const wchar_t* key : keys) {
        addText(key);
        appendLineEnd(stepText);
    }
    addText(L"ERROR_CHECK");
    appendLineEnd(stepText);
    // The count-down from this step takes back what the run did so far.
    abortRequested = true;
    return 1;
}

int gi_CheckOut::step()
{
    stepText = vc_String();
    if (abortRequested)
        return countDown();
    switch (stepCounter) {
    case 1:
        return stepSelectObjects();
    case 2:
        return stepSumDocuments();
    case 3:
        return stepMarkObjects();
    case 4:
        return stepCreateSession();
    case 5:
        stepCounter = 6;
        return 0;
    case 6:
        return stepStartWorker();
    case 7:
        return stepAwaitWorker();
    default:
        stepCounter = 0;
        return 0;
    }
}

// Step 1: the start time, and the objects to check out with their numbers;
// none to check out fails the run.
int gi_CheckOut::stepSelectObjects()
{
    m_savedMultiUser = int(vc_Environment::setMultiUser(vc_MultiUser));
    markRunObjects(true);
    addText(L"CHECK_START_TIME");
    stepText += protocolStamp();
    appendLineEnd(stepText);
    appendToProtocolControl(stepText);
    stepText = vc_String();
    selectObjects();
    if (checkOutSet.count() == 0)
        return failStep({L"CHECK_NO_OBJ"});
    uint32_t plantObjects = 0;
    for (uint32_t i = 0; i < checkOutSet.count(); ++i)
        if (dynamic_cast<zel_WorldObject*>(checkOutSet.at(i)))
            ++plantObjects;
    // The texts are joined by blanks, as the check-in's step texts are.
    addText(L"CHECK_OBJ_SEARCH");
    stepText += vc_String(L" " + std::to_wstring(plantObjects) + L" ");
    addText(L"CHECK_OBJ_SEARCH1");
    const uint32_t seconds = estimatedSeconds(checkOutSet.count());
    if (seconds < 120) {
        stepText += vc_String(L" " + std::to_wstring(seconds) + L" ");
        addText(L"CHECK_DWG_SEARCH2");
    } else {
        stepText += vc_String(L" " + std::to_wstring(seconds / 60) + L" ");
        addText(L"CHECK_OBJ_SEARCH2");
    }
    appendLineEnd(stepText);
    if (lockedSet.count() > 0) {
        addText(L"CHECK_RO_OBJS");
        stepText += vc_String(std::to_wstring(lockedSet.count()));
        addText(L"CHECK_RO_OBJS2");
        appendLineEnd(stepText);
    }
    stepCounter = 2;
    return 1;
}

// Step 2: the worker chosen, and the files of the documents with their size;
// a file outside the database fails the run.
int gi_CheckOut::stepSumDocuments()
{
    chooseWorker();
    stepCounter = 3;
    if (fileSet.count() == 0)
        return 0;
    vc_String outside;
    if (!sumDocumentSizes(outside)) {
        stepCounter = 2;
        failStep({L"CHECK_DWG_NOTINDB"});
        stepText += L" ( ";
        stepText += outside;
        stepText += L")";
        return 1;
    }
    addText(L"CHECK_DWG_SEARCH");
    stepText += vc_String(L" " + std::to_wstring(fileSet.count()) + L" ");
    addText(L"CHECK_DWG_SEARCH1");
    if (fileSizeKb >= 5000) {
        fileSizeKb /= 1024;
        stepText += vc_String(L" " + std::to_wstring(fileSizeKb) + L" ");
        addText(L"CHECK_DWG_SEARCH3");
    } else {
        stepText += vc_String(L" " + std::to_wstring(fileSizeKb) + L" ");
        addText(L"CHECK_DWG_SEARCH2");
    }
    appendLineEnd(stepText);
    return 1;
}

// Step 3 (not in copy mode): the objects marked as checked out, those known
// to the work copy already set apart, the links recorded; nothing left to
// check out fails the run.
int gi_CheckOut::stepMarkObjects()
{
    stepCounter = 4;
    if (copyMode)
        return 0;
    for (uint32_t i = 0; i < lockSet.count(); ++i)
        if (zel_PropertyObject* object = lockSet.at(i))
            object->setCheckOutMark(true);
    separateKnownObjects();
    buildLinkString();
    if (checkOutSet.count() == 0) {
        stepCounter = 3;
        return failStep({L"CHECK_OBJ_ALRADY_CHECKED"});
    }
    if (knownSet.count() == 0)
        return 0;
    addText(L"CHECK_OBJ_FOUND");
    stepText += vc_String(std::to_wstring(knownSet.count()));
    addText(L"CHECK_OBJ_FOUND1");
    appendLineEnd(stepText);
    return 1;
}

// Step 4: the out session in the project's database.
int gi_CheckOut::stepCreateSession()
{
    using gi_CheckOut_run_cpp::database;
    stepCounter = 5;
    if (!createSession()) {
        stepCounter = 4;
        return failStep({L"CHECK_CREATE_SESS_ERROR"});
    }
    addText(L"CHECK_CREATE_SESS");
    stepText += database().projectDbName();
    addText(L"CHECK_CREATE_SESS1");
    appendLineEnd(stepText);
    return 1;
}

// Step 6: the worker started.
int gi_CheckOut::stepStartWorker()
{
    vc_String start = gi_CheckOut_run_cpp::text(copyMode ? L"CHECK_START_EXTC" : L"CHECK_START_EXT");
    appendLineEnd(start);
    appendToProtocolControl(start);
    stepCounter = 7;
    m_worker.reset();
    startWorker();
    return 1;
}

// Step 7, on every tick until the worker has ended: then the check-out time
// of the objects (as the project's "PROTOCOLCHECKOUT" asks), the commit, in
// copy mode the out session and the marks taken back, and the end time.
int gi_CheckOut::stepAwaitWorker()
{
    using gi_CheckOut_run_cpp::database;
    if (pollWorker())
        return 1;
    if (abortRequested) {
        appendLineEnd(stepText);
        addText(L"ABORT_CHECK");
        appendLineEnd(stepText);
        return 1;
    }
    stepText = vc_String();
    appendLineEnd(stepText);
    addText(copyMode ? L"CHECK_END_EXTC" : L"CHECK_END_EXT");
    appendLineEnd(stepText);
    // A document checked out again for editing belongs to this session now,
    // no longer to the older ones into the same work copy.
    if (checkManager && recheckSet.count() > 0)
        checkManager->releaseCheckedOutObjects(recheckSet, zel_String(clientDbName.asAsciiChar()), outSession);
    vc_String setting = project->getPropertyValue(L"PROTOCOLCHECKOUT");
    if (setting.isEmpty()) {
        project->setPropertyText(vc_String(L"PROTOCOLCHECKOUT"), vc_String(L"1"), false);
        setting = project->getPropertyValue(L"PROTOCOLCHECKOUT");
    }
    if (setting.isEmpty() || setting.wstr() == L"1") {
        if (!copyMode)
            refreshSessionObjects();
        zel_String created;
        if (outSession)
            outSession->getCreationDateTimeText(created);
        const vc_String time(created.asChar());
        auto stamp = [&](zel_PropertyObject* object) { gi_CheckOutWorker::storeValue(object, L"CHECKOUT_TIME", time); };
        for (uint32_t i = 0; i < checkOutSet.count(); ++i)
            if (zel_PropertyObject* object = checkOutSet.at(i))
                stamp(object);
        if (stampProjectTime)
            stamp(project);
    }
    markRunObjects(false);
    database().commit();
    database().rememberObject(project, true);
    if (copyMode && checkManager && outSession) {
        checkManager->removeSourceSession(outSession, true);
        outSession = nullptr;
        releaseMarks();
    }
    stepCounter = 8;
    appendLineEnd(stepText);
    addText(L"CHECK_END_TIME");
    stepText += protocolStamp();
    return 1;
}

int gi_CheckOut::countDown()
{
    if (stepCounter == 1) {
        markRunObjects(false);
        releaseMarks();
        stepCounter = 0;
        return 0;
    }
    if (stepCounter == 5) {
        --stepCounter;
        if (checkManager && outSession) {
            checkManager->removeSourceSession(outSession, true);
            outSession = nullptr;
            addText(L"CHECK_DELETE_SESS");
            appendLineEnd(stepText);
            return 1;
        }
        --stepCounter;
        return 0;
    }
    if (stepCounter > 0)
        --stepCounter;
    return 0;
}

void gi_CheckOut::markRunObjects(bool on)
{
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i))
            ow_model::guardAccess(object, gi_CheckOut_run_cpp::kUnit, __LINE__, [&] { object->setActiveCheckOut(on); });
}

void gi_CheckOut::releaseMarks()
{
    for (uint32_t i = 0; i < lockSet.count(); ++i) {
        zel_PropertyObject* object = lockSet.at(i);
        if (!object)
            continue;
        ow_model::guardAccess(object, gi_CheckOut_run_cpp::kUnit, __LINE__, [&] {
            if (auto* document = dynamic_cast<ow_Document*>(object);
                document && (object->kindCode() == 5 || object->kindCode() == 8)) {
                zel_UcString path;
                document->getFilePath(path);
                // The stored path is built with "\": the file is asked for
                // as the system names it.
                const std::string file = win::ToOsPath(vc_String(path.asWChar()).wstr());
                struct stat info {};
                if (!file.empty() && ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                    (info.st_mode & S_IWUSR) == 0)
                    ::chmod(file.c_str(), info.st_mode | S_IWUSR);
            }
            object->setCheckOutMark(false);
            object->setWriteProtected(false);
        });
    }
    gi_CheckOut_run_cpp::database().commit();
}

// --- the helpers of the steps -------------------------------------------------------------------------------

void gi_CheckOut::chooseWorker()
{
    using namespace gi_CheckOut_run_cpp;
    ow_Database& db = database();
    useExternalWorker = false;
    if (listNames(db.projectDatabaseNames(), clientDbName))
        return;
    if (serverIsLocal) {
        const vc_String list = serverFromSetting ? db.projectDatabaseNames() : db.localProjectDatabases();
        useExternalWorker = listNames(list, clientDbName);
    } else if (serverIsRemote) {
        const vc_String server = settings::CheckoutServer.text();
        // A server that does not answer has no database to offer.
        if (gi_HostProbe::current().reachable(server, 5000))
            useExternalWorker = listNames(db.projectDatabasesOnNode(server), clientDbName);
    }
}

bool gi_CheckOut::createSession()
{
    if (!checkManager)
        return false;
    outSession = checkManager->createOutSession(zel_String("Sitzung f\xc3\xbcr Ausgliederung"),
                                                zel_UcString(vc_Environment::userName().asWChar()),
                                                zel_String(clientDbName.asAsciiChar()));
    if (!outSession)
        return false;
    outSession->addCheckObjectsFromSet(checkOutSet);
    // The worker and the later check-in find the copies by these words.
    for (uint32_t i = 0; i < checkOutSet.count(); ++i)
        if (zel_PropertyObject* object = checkOutSet.at(i); object && object->prepareChange())
            object->setLoidFromObject(object);
    return true;
}

void gi_CheckOut::startWorker()
{
    using namespace gi_CheckOut_run_cpp;
    ow_Database& db = database();
    const vc_String parameterFile = privateTempFile("CHECK_PARAM");
    if (!createRunFiles() || parameterFile.isEmpty()) {
        failStep({L"CHECK_OBJ_FAILED_START"});
        return;
    }
    gi_CheckOutParameters parameters;
    parameters.serverDbName = db.projectDbName();
    parameters.clientDbName = clientDbName;
    parameters.projectLoid = vc_String(db.loidText(project).asChar());
    parameters.outSessionLoid = vc_String(db.loidText(outSession).asChar());
    parameters.addString = addString;
    parameters.messageFile = messageFile;
    parameters.statusFile = statusFile;
    // The worker program starts in the default domain; the worker in this
    // process works in the domain in use.
    parameters.clientDomain = useExternalWorker ? settings::DefaultDomain.read() : vc_Environment::actualSection();
    if (copyMode) {
        parameters.doString = vc_String(L"COPY");
        if (VWindow* list = findControl(vc_String(L"prjlist")); list && !list->text().empty()) {
            parameters.doString += L";";
            parameters.doString += vc_String(list->text());
        }
    }
    vc_String recheck;
    for (uint32_t i = 0; i < recheckSet.count(); ++i) {
        if (i > 0)
            recheck += L";";
        recheck += vc_String(db.loidText(recheckSet.at(i)).asChar());
    }
    parameters.recheckObjects = recheck;
    parameters.dialogStatus = options;
    if (!parameters.write(parameterFile)) {
        failStep({L"CHECK_OBJ_FAILED_START"});
        return;
    }

    if (!useExternalWorker || serverFromSetting) {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_PropertyObject* current = context.currentProject();
        const vc_String projectDb = db.projectDbName();
        zel_ClipBoardManager* clipboard = context.clipBoardManager();
        context.setCurrentProject(nullptr, true);
        enableControl(L"abortimport", false);
        db.commit();
        runWorker(parameterFile);
        ow_KernelState::instance().setCheckMode(0);
        db.setProjectDbName(projectDb);
        context.setClipBoardManager(clipboard);
        context.setCurrentProject(current, true);
        return;
    }

    // The worker program takes the project database over while it runs.
    db.unregisterClient(db.projectDbName(), false);
    db.commit();
    auto worker = std::make_shared<WorkerProcess>();
    win::ProcessOptions start;
    start.workingDirectory = vc_Environment::rootPath().wstr();
    start.environment = ow_FileUtil::programEnvironment();
    const std::vector<std::wstring> args{checkOutWorkerProgram().wstr(), parameterFile.wstr()};
    if (!worker->process.Start(args, start)) {
        std::remove(parameterFile.asAsciiChar());
        db.registerClient(db.projectDbName());
        failStep({L"CHECK_OBJ_FAILED_START"});
        return;
    }
    m_worker = worker;
}

bool gi_CheckOut::workerProcessRunning() const
{
    return m_worker && !m_worker->process.HasEnded();
}

bool gi_CheckOut::pollWorker()
{
    using namespace gi_CheckOut_run_cpp;
    ow_Database& db = database();
    if (m_worker) {
        if (!m_worker->process.Wait(200)) {
            if (runFileExists(messageFile)) {
                appendLineEnd(stepText);
                stepText += vc_String(takeFile(messageFile).c_str());
            } else {
                stepText = vc_String(L".");
            }
            return true;
        }
        db.registerClient(db.projectDbName());
    }
    if (runFileExists(messageFile)) {
        appendLineEnd(stepText);
        stepText += vc_String(takeFile(messageFile).c_str());
        return true;
    }
    if (runFileExists(statusFile)) {
        const zel_TokenString words(takeFile(statusFile).c_str(), " ");
        if (words.wordNumber() > 0 && std::string(words.word(0).asChar()) == "EXIT") {
            if (words.wordNumber() > 1)
                db.rememberNetworkLoid(zel_String(words.word(1).asChar()));
            exitValue = words.wordNumber() > 2 ? vc_String(words.word(2).asChar()) : vc_String();
            return false;
        }
    }
    abortRequested = true;
    return false;
}

void gi_CheckOut::refreshSessionObjects()
{
    if (!outSession)
        return;
    vc_Collection<zel_PropertyObject> held;
    outSession->collectCheckObjects(held);
    vc_SSPCollection<zel_PersistentObject> refreshed;
    for (uint32_t i = 0; i < held.count(); ++i)
        if (zel_PropertyObject* object = held.at(i))
            ow_model::guardAccess(object, gi_CheckOut_run_cpp::kUnit, __LINE__, [&] { object->refresh(refreshed); });
    if (project)
        ow_model::guardAccess(project, gi_CheckOut_run_cpp::kUnit, __LINE__, [&] { project->refresh(refreshed); });
}
