// The database environment and the session: reading the environment, the
// front-end heap, the low-disk warning, opening the session on the definition
// database and closing it at exit.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "ObjectListHolder.h"
#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "odb_admin.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TrackingManagers.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_message.h"
#include "win_path.h"
#include "win_system.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

using odbase::kUnit;

namespace {

constexpr o_4b kLockFreeSession = 0x100;
constexpr o_4b kLockingSession = 0x800000;

// A process environment variable; false when it is not set.
bool environmentVariable(const wchar_t* name, vc_String& value)
{
    std::wstring text;
    if (!win::GetEnvironmentVariable(name, text))
        return false;
    value = vc_String(text);
    return true;
}

// A heap setting in MB counts when it is not empty and not 0; it is turned
// into bytes in 32-bit arithmetic, as the client's profile has always been
// filled.
int64_t heapBytes(const vc_NumberSetting& setting)
{
    int32_t mb = static_cast<int32_t>(setting.read());
    if (mb == 0)
        mb = static_cast<int32_t>(setting.defaultValue());
    return static_cast<int32_t>(static_cast<uint32_t>(mb) * 0x100000u);
}

o_fe_profile frontEndProfile(int userNumber)
{
    o_fe_profile p = {};
    p.trace = 0;
    p.statistics = 0;
    p.debug_mode = 0;
    p.heap_growable = 1;
    p.cache_percent = 100;
    p.user_number = userNumber;
    p.page_buffer_bytes = 0x100000;
    p.reserved28 = 0;
    p.reserved32 = 0;
    p.heap_size = heapBytes(settings::VersantFeHeapSize);
    p.heap_size_max = heapBytes(settings::VersantFeHeapSizeMax);
    p.heap_size_increment = heapBytes(settings::VersantFeHeapSizeIncrement);
    p.swap_threshold = 0xC800000;
    p.reserved72 = 0;
    p.reserved80 = 0;
    return p;
}

// The change-tracking singletons go with the project database or the session.
void deleteChangeTrackers()
{
    ObjectListHolder& holder = ObjectListHolder::instance();
    if (ow_ChangeTracking* moc = holder.mocManager()) {
        holder.setMocManager(nullptr);
        delete moc;
    }
    if (ow_OnlineChecking* check = holder.onlineCheckManager()) {
        holder.setOnlineCheckManager(nullptr);
        delete check;
    }
}

}  // namespace

// --- the environment ------------------------------------------------------------------------------------------

void ow_Database::initDatabaseEnvironment()
{
    if (vc_Environment::voskareInitFile().isEmpty()) {
        // The path it was looked for at, so that the user sees which
        // setting (VOSKARE_INI or the configuration folder) to mend.
        const std::wstring problem = vc_Environment::voskareInitFileProblem().wstr();
        const std::wstring text =
            problem.empty() ? L"File voskare.INI not found: " + vc_Environment::voskareInitFileLookedFor().wstr()
                            : L"File voskare.INI cannot be read: " + problem;
        win::MessageBox(text.c_str(), nullptr, win::MB_OK);
        std::exit(1);
    }
    try {
        odbase::client();
        setSystemDbName(vc_Environment::sysdbName());
        setArticleDbName(vc_Environment::articledbName());
        setDefinitionDbName(vc_Environment::defaultdbName());

        vc_String node;
        if (environmentVariable(L"VERSANT_DBID_NODE", node))
            nodeDbidDirectory(zel_String(node.asWChar()));
        vc_String path;
        if (environmentVariable(L"VERSANT_DBID", path))
            odbase::client().setdbidpath(path.asChar());
        if (environmentVariable(L"VERSANT_DB", path))
            odbase::client().setdbpath(path.asChar(), nullptr);
        // Asked again now that the client knows its paths; the answer is not needed.
        nodeDbidDirectory(zel_String(node.asWChar()));
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
}

// --- the session ---------------------------------------------------------------------------------------------------

bool ow_Database::beginSession(const vc_String& name)
{
    const o_4b options = odbase::kernelState().isLockFree() ? kLockFreeSession : kLockingSession;
    try {
        m_session = new VSession("DummyTr", odbase::ascii(name).c_str(), m_productName.asChar(), options, 0,
                                 &std::set_terminate);
        odbase::client().set_default_lock(NOLOCK);
        return true;
    } catch (const PError& e) {
        odbase::reportKeyed("ERROR_NOCONNTODEFOBJ", e, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

void ow_Database::installAppUpdateManager()
{
    ow_DatabaseManagers::current().installAppUpdateManager(*this);
}

void ow_Database::openSession()
{
    if (m_session)
        return;
    checkDiskSpace();
    if (!frontEndHeapSet(m_definitionDbName, 100))
        setFrontEndHeap(100);
    if (!prepareDatabase(m_definitionDbName))
        std::exit(1);  // the preparation has told the user why

    beginSession(m_definitionDbName);

    unsigned char newer = 0;
    int version = checkDatabaseVersion(m_definitionDbName, newer);
    if (version == -1) {
        delete m_session;
        m_session = nullptr;
        if (updateSchema(m_definitionDbName, true)) {
            beginSession(m_definitionDbName);
            version = checkDatabaseVersion(m_definitionDbName, newer);
        }
        if (version != 1) {
            odbase::reportKeyed(newer ? "ERROR_DB_IS_NEWER_THAN_VOSKARE" : "ERROR_FAILED_TO_UPDATE_DB", __LINE__);
            return;
        }
    }

    ow_KernelState& state = odbase::kernelState();
    if (!state.isLockFree())
        registerClient(m_definitionDbName);

    const vc_String catalog = settings::ZelUseCatalog.text().toUpper();
    if (catalog != L"SELEKTOR" && catalog != L"SELECTOR") {
        if (!connectDatabase(m_articleDbName))
            odbase::reportKeyed("ERROR_NOCONNTOARTDB", __LINE__);
    }

    const bool halvard = odbase::isApplication("Halvard");
    if (vc_Environment::multiUser() == vc_MultiUserUpdate || halvard) {
        const bool update = settings::MultiUserUpdate.on() && !state.isLockFree();
        if (halvard || update) {
            if (!connectDatabase(m_systemDbName))
                odbase::reportKeyed("ERROR_NOCONNTOSYSDB", __LINE__);
        }
        if (update) {
            const vc_String previous = defaultDatabaseName();
            setDefaultDatabase(m_systemDbName);
            installAppUpdateManager();
            setDefaultDatabase(previous);
            removeStaleUpdateManagers();
        }
    }

    startCheckThread();
}

void ow_Database::openSessionOn(const vc_String& name)
{
    if (m_session)
        return;
    checkDiskSpace();
    if (!frontEndHeapSet(name, 100))
        setFrontEndHeap(100);
    if (!prepareDatabase(name))
        return;
    beginSession(name);
    registerClient(name);
    const bool halvard = odbase::isApplication("Halvard");
    if ((vc_Environment::multiUser() == vc_MultiUserUpdate || halvard) && settings::MultiUserUpdate.on()) {
        installAppUpdateManager();
        removeStaleUpdateManagers();
    }
}

void ow_Database::closeSession(bool commitChanges)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_KernelState& state = odbase::kernelState();
    if (m_session) {
        try {
            stopCheckThread();
            context.setClipBoardManager(nullptr);
            context.setCurrentProject(nullptr, true);
            zel_ChangeNotices::current()->projectClosed();
            deleteChangeTrackers();

            if (!state.isLockFree()) {
                if (state.isChangesPending() || commitChanges) {
                    commit();
                } else {
                    zel_ChangeNotices::current()->flush(false);
                    clearAccessData();
                    m_session->rollback();
                    zel_ChangeNotices::changesSettled();
                    context.setObjectManager(nullptr);
                }
                unregisterClient(m_systemDbName, true);
                unregisterClient(m_articleDbName, true);
                unregisterClient(m_definitionDbName, true);
                if (!m_projectDbName.isEmpty()) {
                    updateNetworkEntries();
                    unregisterClient(m_projectDbName, true);
                } else {
                    rememberedObjects.release();
                    rememberedFlags.clear();
                    rememberedNetworkEntries.release();
                }
                emptyWasteBasket(m_projectDbName);
                zel_ChangeNotices::current()->flush(false);
                commit();
                if (ow_DatabaseManagers::current().dropAppUpdateManager())
                    commit();
            }
            waitForBackgroundCommit();
            clearAccessData();
            delete m_session;
            m_session = nullptr;
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }

    deleteChangeTrackers();
    context.setObjectManager(nullptr);
    if (state.isViewerMode()) {
        state.setReadOnly(false);
        state.setLockFree(false);
        state.setViewerMode(false);
    }
}

// --- disk space and the front-end heap ---------------------------------------------------------------------

bool ow_Database::checkDiskSpace()
{
    o_envinfo info = {};
    try {
        odbase::client().oscp("", "-i", &info);
    } catch (...) {
        return false;  // nothing to check against
    }
    // The check concerns a database environment on this computer only.
    if (localHostName() != vc_String(info.host))
        return true;
    // The volume that holds the client's installation folder; the folder
    // itself may not exist yet, so its nearest existing parent stands in.
    std::wstring folder = vc_String(info.clientdir).wstr();
    while (!folder.empty() && !win::DirectoryExists(folder)) {
        const std::size_t cut = folder.find_last_of(L"/\\");
        folder = cut == std::wstring::npos || cut == 0 ? std::wstring() : folder.substr(0, cut);
    }
    if (folder.empty())
        folder = L"/";
    uint64_t callerFree = 0;
    uint64_t total = 0;
    uint64_t totalFree = 0;
    if (!win::GetDiskFreeSpace(folder, &callerFree, &total, &totalFree))
        return false;
    if (totalFree / 0x100000 >= 50)
        return true;
    odbase::showInfo("INFO_LOWDISKSPACE");
    return false;
}

bool ow_Database::frontEndHeapSet(const vc_String& name, int userNumber)
{
    if (isSessionOpen())
        return false;
    const o_fe_profile profile = frontEndProfile(userNumber);
    std::wstring keptDrive;
    std::wstring keptPath;
    bool hadDrive = false;
    bool hadPath = false;
    bool changed = false;
    try {
        for (int attempt = 0;; ++attempt) {
            try {
                odbase::client().writefeprofile(odbase::ascii(name).c_str(), &profile);
                return true;
            } catch (const PError& e) {
                if (e.get_error_number() != PError::ProfileNotWritten || attempt > 0)
                    throw;
            }
            // The user's home has no profile folder: the profile goes below
            // the temporary folder instead, for this process. It must be the
            // user's own, as on Windows: in a folder every user shares, the
            // first user's profile would stand in every later user's way.
            hadDrive = win::GetEnvironmentVariable(L"HOMEDRIVE", keptDrive);
            hadPath = win::GetEnvironmentVariable(L"HOMEPATH", keptPath);
            const std::wstring temp = win::GetUserTempPath();
            if (temp.empty())
                throw PError(PError::ProfileNotWritten,
                             "the front-end profile cannot be written: this user has no temporary folder of "
                             "their own");
            std::wstring drive;
            std::wstring directory = temp;
            if (temp.size() >= 2 && temp[1] == L':') {
                drive = temp.substr(0, 2);
                directory = temp.substr(2);
            }
            win::SetEnvironmentVariable(L"HOMEDRIVE", drive);
            win::SetEnvironmentVariable(L"HOMEPATH", directory);
            changed = true;
            win::CreatePrivateDirectory(temp + L"osc");
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    if (changed) {
        if (hadDrive)
            win::SetEnvironmentVariable(L"HOMEDRIVE", keptDrive);
        else
            win::DeleteEnvironmentVariable(L"HOMEDRIVE");
        if (hadPath)
            win::SetEnvironmentVariable(L"HOMEPATH", keptPath);
        else
            win::DeleteEnvironmentVariable(L"HOMEPATH");
    }
    return false;
}

bool ow_Database::setFrontEndHeap(int userNumber)
{
    if (isSessionOpen())
        return false;
    try {
        const o_fe_profile profile = frontEndProfile(userNumber);
        odbase::client().setfeprofile(&profile);
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}
