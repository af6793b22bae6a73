// A second client for the exchange tests: opens its own session in the
// multi-user update mode of the test's configuration (which registers its
// inbox), announces a change of one object and the deletion of another, and
// flushes, which publishes both into the other clients' inboxes.
//
//   update_exchange_helper <database> <object LOID> <property> <old> <new> <deleted LOID>
//
// It prints the 64-bit LOID it announced as deleted and "published".
//
//   update_exchange_helper hold <first stop file> <second stop file>
//
// holds the write lock of its own inbox ("holding") until the first stop
// file appears, lets it go ("released"), and after the second receives what
// waits in its inbox and prints each change as "change <name> <new value>".
//
//   update_exchange_helper stay <database> <object LOID> <stop file>
//
// announces a change of the object and flushes (publishing it), prints
// "published" and stays registered until the stop file appears.

#include "QBRDatabaseMgr.h"
#include "ow_AppUpdateManager.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_file.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The test that started this client writes the stop file; a test that
// ended before it (a failed assertion) never does, and the client must not
// outlive it for ever: it gives up after five minutes.
void waitFor(const char* file)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!win::FileExists(vc_String(file).wstr())) {
        if (std::chrono::steady_clock::now() > until) {
            std::printf("no stop file %s\n", file);
            std::fflush(stdout);
            std::_Exit(6);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int hold(const char* firstStop, const char* secondStop)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setDbaLogin();
    db->openSession();
    ow_AppUpdateManager* inbox = zel_UpdateManager::instance()->appUpdateManager();
    if (inbox == nullptr || !inbox->prepareChange())
        return 5;
    std::printf("holding\n");
    std::fflush(stdout);
    waitFor(firstStop);
    db->commit();
    std::printf("released\n");
    std::fflush(stdout);
    waitFor(secondStop);
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    inbox->receiveUpdates(links, changes, created, deletes);
    for (std::uint32_t i = 0; i < changes.count(); ++i)
        std::printf("change %s %s\n", changes.at(i)->propertyName().asChar(),
                    changes.at(i)->newValue().copyAsUTF8().c_str());
    links.clearAndDestroy();
    changes.clearAndDestroy();
    created.clearAndDestroy();
    deletes.clearAndDestroy();
    db->closeSession(true);
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

int stay(const char* database, const char* loid, const char* stopFile)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setDbaLogin();
    db->openSession();
    if (!db->connectDatabase(vc_String(database)))
        return 3;
    auto* object = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(loid)));
    if (object == nullptr)
        return 4;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    if (updates->appUpdateManager() == nullptr)
        return 5;
    updates->propertyChanged(object, "P_desc", L"before", L"after", 0);
    updates->flush(true);
    std::printf("published\n");
    std::fflush(stdout);
    waitFor(stopFile);
    db->closeSession(true);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    if (argc == 4 && std::string(argv[1]) == "hold")
        return hold(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "stay")
        return stay(argv[2], argv[3], argv[4]);
    if (argc != 7)
        return 2;
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setDbaLogin();
    db->openSession();
    const vc_String database(argv[1]);
    if (!db->connectDatabase(database))
        return 3;
    auto* object = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(argv[2])));
    auto* gone = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(argv[6])));
    if (object == nullptr || gone == nullptr)
        return 4;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    if (updates->appUpdateManager() == nullptr)
        return 5;
    // The texts arrive as UTF-8 on the command line.
    updates->propertyChanged(object, argv[3], win::utf8ToWide(argv[4]).c_str(), win::utf8ToWide(argv[5]).c_str(), 0);
    const vc_DeleteAction deletion(gone);
    std::printf("deleted %" PRId64 "\n", std::bit_cast<int64_t>(deletion.loid()));
    updates->objectDeleted(gone, false, true);
    updates->flush(true);
    db->disconnectDatabase(database);
    db->closeSession(true);
    std::printf("published\n");
    std::fflush(stdout);
    return 0;
}
