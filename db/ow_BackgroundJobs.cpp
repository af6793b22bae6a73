// The background jobs of the database session (see the header).

#include "ow_BackgroundJobs.h"

#include "ObjectListHolder.h"
#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "win_thread.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <atomic>
#include <chrono>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>

namespace {

const char kJobsUnit[] = "owu_threadfunctions";

std::atomic<ow_background::EventPoster> g_poster{nullptr};
std::atomic<int> g_sliceMs{100};
std::atomic<int> g_commitFailures{0};
std::once_flag g_switchesOnce;
ow_background::Switches g_switches;
std::mutex g_switchesLock;

void report(const vc_String& text)
{
    zel_ReportScope scope;
    scope->report(zel_UcString(text.asWChar()));
}

// A failure of a job: the language text of the key (and the error's
// description after it, for a database error), then "  ( ", the unit, " / ",
// the line and " )".
void reportJobFailure(const wchar_t* key, const PError* error, int line)
{
    vc_String text = zel_LangInterface::langStr(vc_String(key));
    if (error)
        text += vc_String(error->description());
    text += vc_String(L"  ( ");
    text += vc_String(kJobsUnit);
    text += vc_String(L" / ");
    text += vc_String(std::to_wstring(line));
    text += vc_String(L" )");
    report(text);
}

// Runs one pass of a loop's job, reporting a failure under the key.
template <class Job>
void runReported(const wchar_t* key, int line, Job&& job)
{
    try {
        job();
    } catch (const PError& e) {
        reportJobFailure(key, &e, line);
    } catch (...) {
        reportJobFailure(key, nullptr, line);
    }
}

void postEvent(const wchar_t* message)
{
    if (ow_background::EventPoster poster = g_poster.load())
        poster(ObjectListHolder::instance().mainThreadId(), message);
}

bool sessionReady()
{
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    return db.isSessionOpen() && !db.systemDbName().isEmpty() && db.isConnected(db.systemDbName());
}

}  // namespace

namespace ow_background {

void setEventPoster(EventPoster poster)
{
    g_poster = poster;
}

EventPoster eventPoster()
{
    return g_poster.load();
}

const Switches& switches()
{
    std::call_once(g_switchesOnce, readSwitches);
    return g_switches;
}

void readSwitches()
{
    std::lock_guard<std::mutex> lock(g_switchesLock);
    g_switches.log = settings::ThreadLog.on();
    g_switches.idleCheck = settings::ThreadIdlePrioCheckContinuous.on();
    g_switches.idleCommit = settings::ThreadIdlePrioMultiUserCommit.on();
}

void trace(const char* text, long count)
{
    if (!switches().log)
        return;
    std::string line = text;
    if (const std::size_t at = line.find("%d"); at != std::string::npos)
        line.replace(at, 2, std::to_string(count));
    zel_ReportScope scope;
    scope->writeErrorFile(vc_String(line.c_str()).asWChar());
}

void setSliceMs(int milliseconds)
{
    g_sliceMs = milliseconds > 0 ? milliseconds : 100;
}

int commitFailures()
{
    return g_commitFailures.load();
}

}  // namespace ow_background

using ow_background::trace;

bool stopRequested()
{
    ObjectListHolder& holder = ObjectListHolder::instance();
    if (holder.checkThreadState() < ObjectListHolder::StopRequested)
        return false;
    holder.setCheckThreadState(ObjectListHolder::Stopped);
    return true;
}

bool waitOrStop(int seconds)
{
    for (int slice = 0; slice < seconds * 10; ++slice) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_sliceMs.load()));
        if (stopRequested())
            return true;
    }
    return false;
}

bool THREAD_CheckHosts()
{
    if (!sessionReady())
        return false;
    trace("THREAD_CheckHosts_Enter");
    const bool stopped = ow_DatabaseManagers::current().checkHosts(&stopRequested);
    if (!stopped)
        trace("THREAD_CheckHosts_Exit");
    return stopped;
}

bool THREAD_CheckDbs()
{
    // Bit 0x0008 (named for the statistics run) is what the removal of a
    // database sets for its duration: its listing is not to be trusted then.
    if (ow_KernelState::instance().isStatisticsRunning() || !sessionReady())
        return false;
    trace("THREAD_CheckDbs_Enter");
    const bool stopped = ow_DatabaseManagers::current().checkDatabases(&stopRequested);
    if (!stopped)
        trace("THREAD_CheckDbs_Exit");
    return stopped;
}

void THREAD_CheckContinuous()
{
    if (!ow_background::switches().idleCheck)
        win::SetCurrentThreadNormalPriority();
    trace("THREAD_CheckContinuous_Enter");
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    bool joined = false;
    for (bool done = false; !done;) {
        int line = __LINE__;
        try {
            while (!joined) {
                if (db.isSessionOpen()) {
                    db.attachThread();
                    joined = true;
                }
                line = __LINE__;
                if (waitOrStop(2)) {
                    done = true;
                    break;
                }
            }
            if (done)
                break;
            line = __LINE__;
            if (THREAD_CheckHosts() || waitOrStop(2))
                break;
            line = __LINE__;
            if (THREAD_CheckDbs() || waitOrStop(2))
                break;
            postEvent(L"Database Event");
            done = true;
        } catch (const PError& e) {
            reportJobFailure(L"Thread Message: ", &e, line);
        } catch (...) {
            reportJobFailure(L"Thread Message 'checkContinuos'!!", nullptr, line);
        }
    }
    trace("THREAD_CheckContinuous_Exit");
}

void THREAD_CheckHostsContinuous()
{
    do {
        runReported(L"Thread Message 'checkHosts'!!", __LINE__, [] { THREAD_CheckHosts(); });
    } while (!waitOrStop(4));
}

void THREAD_CheckDbsContinuous()
{
    do {
        runReported(L"Thread Message 'checkDbs'!!", __LINE__, [] { THREAD_CheckDbs(); });
    } while (!waitOrStop(4));
}

void THREAD_MultiuserUpdate()
{
    do {
        runReported(L"Thread Message 'multiuserUpdate'!!", __LINE__,
                    [] { zel_ChangeNotices::current()->flush(false); });
    } while (!waitOrStop(2));
}

void THREAD_MultiuserCommit()
{
    if (!ow_background::switches().idleCommit)
        win::SetCurrentThreadNormalPriority();
    trace("THREAD_MultiuserCommit_Enter");
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    VSession* session = nullptr;
    try {
        if (db.isSessionOpen()) {
            db.attachThread();
            session = VSession::current();
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kJobsUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kJobsUnit, __LINE__);
    }
    if (!session) {
        trace("THREAD_MultiuserCommit_Exit(1)");
        return;
    }
    ow_KernelState& state = ow_KernelState::instance();
    // The flush and the commit exclude each other: wait for a running flush,
    // then mark the commit in one step with the test.
    while (!state.claimUnless(ow_KernelState::Committing, ow_KernelState::FlushRunning))
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    try {
        session->checkpointcommit();
    } catch (const PError& e) {
        // The program goes on: the changes stay in the session for the next
        // commit, and the user learns why this one failed.
        ++g_commitFailures;
        vc_String text = zel_LangInterface::langStr(vc_String(L"ERROR_ON_COMMIT"));
        text += vc_String(L" ");
        text += vc_String(e.description());
        report(text);
        trace("THREAD_MultiuserCommit_Exit(2)");
        state.setCommitting(false);
        return;
    } catch (...) {
        reportCaughtException(kJobsUnit, __LINE__);
    }
    try {
        PLinkVstr notDowngraded;
        if (dom)
            dom->downgradelocks(PLinkVstr(), NOLOCK, &notDowngraded);
    } catch (const PError&) {
        zel_ReportScope scope;
        scope->showMessage(zel_LangInterface::langStr(vc_String(L"WARNING_ERROR_ON_DOWNGRADELOCKS")).asWChar());
    } catch (...) {
        reportCaughtException(kJobsUnit, __LINE__);
    }
    db.clearObjectUse();
    state.setCommitting(false);
    trace("THREAD_MultiuserCommit_Exit");
}

int THREAD_Execute(const wchar_t* command)
{
    ow_background::switches();
    trace("THREAD_Execute_Enter");
    const std::wstring job = command ? command : L"";
    if (job == L"SHOWINFO") {
        zel_ReportScope scope(false);
        if (scope)
            scope->showText(zel_LangInterface::langStr(vc_String(L"Thread Message !!")).asWChar());
    } else if (job == L"CHECKHOSTS") {
        THREAD_CheckHosts();
    } else if (job == L"CHECKHOSTSCONTINUOS") {
        THREAD_CheckHostsContinuous();
    } else if (job == L"CHECKDBS") {
        THREAD_CheckDbs();
    } else if (job == L"CHECKDBSCONTINUOS") {
        THREAD_CheckDbsContinuous();
    } else if (job == L"MULTIUSERUPDATE") {
        THREAD_MultiuserUpdate();
    } else if (job == L"CHECKCONTINUOS") {
        THREAD_CheckContinuous();
        getDatabaseMgr()->getDatabase()->closeCheckThreadHandle();
    } else if (job == L"MULTIUSERCOMMIT") {
        THREAD_MultiuserCommit();
    }
    trace("THREAD_Execute_Exit");
    getDatabaseMgr()->getDatabase()->detachThread();
    return 0;
}
