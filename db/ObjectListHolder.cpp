#include "ObjectListHolder.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"

#include <chrono>
#include <cwchar>
#include <thread>

ObjectListHolder& ObjectListHolder::instance()
{
    // Never destroyed: background threads may still ask it while the
    // process's statics go away.
    static ObjectListHolder* holder = new ObjectListHolder;
    return *holder;
}

namespace {

// One wait of the check thread: 2 s in steps of 100 ms. False when a stop
// was requested, after marking the thread stopped.
bool waitTwoSeconds()
{
    ObjectListHolder& holder = ObjectListHolder::instance();
    for (int i = 0; i < 20; ++i) {
        if (holder.checkThreadState() >= ObjectListHolder::StopRequested) {
            holder.setCheckThreadState(ObjectListHolder::Stopped);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

}  // namespace

void THREAD_CheckContinuous()
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    while (!db->isSessionOpen()) {
        if (!waitTwoSeconds())
            return;
    }
    db->attachThread();
    // The checks of hosts and databases come with the network maintenance;
    // until then the thread only waits for its stop.
    while (waitTwoSeconds()) {
    }
}

void THREAD_Execute(const wchar_t* command)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (command && std::wcscmp(command, L"CHECKCONTINUOS") == 0) {
        THREAD_CheckContinuous();
        db->closeCheckThreadHandle();
    }
    db->detachThread();
}
