#pragma once
// The background jobs of the database session: one thread entry that runs a
// job by command, the checks of the database network's hosts and databases
// (the network itself is the managers' layer: it installs the checks through
// ow_DatabaseManagers), the loops around them, the multi-user update loop and
// the multi-user commit.
//
// Every job stops cooperatively: it asks stopRequested before each host or
// database and after each 100 ms slice of a pause, so a stop is seen within
// about 100 ms and never cuts one entry's change short. The stopping side
// sets the state to 1 (stop requested) and waits for the job to answer 2.
//
// Results reach the user-interface thread by a posted message: the check
// cycle ends by posting "Database Event" to the thread that started it,
// through the poster the user-interface layer installs.

#include <cstdint>

// The thread entry: reads the switches on its first call in the process,
// runs the job of the command ("SHOWINFO", "CHECKHOSTS",
// "CHECKHOSTSCONTINUOS", "CHECKDBS", "CHECKDBSCONTINUOS", "MULTIUSERUPDATE",
// "CHECKCONTINUOS", "MULTIUSERCOMMIT"; any other runs nothing), then leaves
// the database session. Returns 0.
int THREAD_Execute(const wchar_t* command);

// The host check and the database check: true when they stopped on a stop
// request.
bool THREAD_CheckHosts();
bool THREAD_CheckDbs();
// Waits for the session, joins it, checks the hosts, then the databases,
// posts "Database Event" and ends. A failure is reported and the cycle
// starts again.
void THREAD_CheckContinuous();
// The check (or the update manager's flush), then a pause of 4 s (2 s for
// the flush), until a stop.
void THREAD_CheckHostsContinuous();
void THREAD_CheckDbsContinuous();
void THREAD_MultiuserUpdate();
// Checkpoint commit and lock downgrade of the session. A failed commit is
// reported ("ERROR_ON_COMMIT" with the reason); the program goes on, and
// ow_background::commitFailures counts it.
void THREAD_MultiuserCommit();

// False while no stop is requested; otherwise acknowledges the request (state
// 2) and answers true.
bool stopRequested();
// Sleeps up to seconds × 10 slices, asking stopRequested after each: true at
// the first stop request, false when the time ran out.
bool waitOrStop(int seconds);

namespace ow_background {

// How "Database Event" (or any other registered message) reaches a thread:
// the user-interface layer installs the poster; without one nothing is posted.
using EventPoster = void (*)(uint32_t threadId, const wchar_t* message);
void setEventPoster(EventPoster poster);
EventPoster eventPoster();

// The switches of the jobs, read from the configuration the first time
// THREAD_Execute runs in the process (a switch is on only when its value is
// exactly "ON").
struct Switches {
    bool log = false;         // "THREAD_LOG": trace lines to the error file
    bool idleCheck = false;   // "THREAD_IDLEPRIO_CHECKCONTINUOUS"
    bool idleCommit = false;  // "THREAD_IDLEPRIO_MULTIUSERCOMMIT"
};
const Switches& switches();
// Reads the switches again (tests change the configuration between runs).
void readSwitches();

// A trace line, written to the error file only with "THREAD_LOG"; "%d" in the
// text is replaced by count.
void trace(const char* text, long count = 0);

// The length of one slice of a pause in milliseconds (100).
void setSliceMs(int milliseconds);

// How many multi-user commits failed in this process.
int commitFailures();

}  // namespace ow_background
