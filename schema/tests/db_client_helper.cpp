// A second client of the system for the client-record tests: registers in a
// database through a short session of its own, says whether it registered,
// and keeps the database until the stop file appears.
//
//   db_client_helper <database> <stop file>
//
// Its configuration comes from the environment of the test that starts it.

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "vc_String.h"
#include "win_file.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    zel_startUp();
    if (argc != 3)
        return 2;
    const vc_String database(argv[1]);
    const std::wstring stopFile = vc_String(argv[2]).wstr();

    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->initDatabaseEnvironment();
    db->setDbaLogin();
    const bool registered = db->attachDatabase(database);
    std::printf("registered %d\n", registered ? 1 : 0);
    std::fflush(stdout);

    while (!win::FileExists(stopFile))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    db->unregisterClient(database, false);
    db->closeSession(false);
    return 0;
}
