// vskr_checkout: the check-out worker as a program of its own, for a
// check-out whose target database only the check-out server reaches.
//
//   vskr_checkout <parameter file>
//
// Reads the parameter file of the check-out run (and deletes it), opens a
// session on the environment (VOSKARE_INI, VERSANT_DB, VERSANT_DBID),
// connects the server database and builds the work copy as the dialog's own
// worker does. Protocol lines go into the run's message file, each begun
// with CR LF (the dialog reads and deletes that file while it waits); at a
// successful end the "EXIT" line goes over the start of the status file.
// The exit code is the worker's result (0 done, 1 failed, 4 no check-out
// manager, 10 the target database cannot be connected), 1 for a parameter
// file that cannot be read.

#include "QBRDatabaseMgr.h"
#include "gi_CheckOut.h"
#include "gi_CheckOut_worker.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "vc_String.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vskr_checkout_cpp {

// Appends the line to the message file, made when missing (never through a link).
void appendMessage(const vc_String& file, const vc_String& line)
{
    if (file.isEmpty())
        return;
    const int fd = ::open(file.copyAsUTF8().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string bytes = "\r\n" + line.copyAsUTF8();
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    (void)written;
    ::close(fd);
}

}  // namespace vskr_checkout_cpp

int main(int argc, char** argv)
{
    zel_startUp();
    int result = gi_CheckOutWorker::Failed;
    const int ran = tools::run("vskr_checkout", "<parameter file>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        if (a.size() != 1)
            throw tools::UsageError{"the one argument is the parameter file"};
        const vc_String path(tools::plainArgument(a[0], "the parameter file").c_str());
        gi_CheckOutParameters parameters;
        const bool read = parameters.read(path);
        std::remove(a[0].c_str());
        if (!read)
            throw tools::UsageError{"the parameter file cannot be read"};

        ow_Database& database = *getDatabaseMgr()->getDatabase();
        database.initDatabaseEnvironment();
        database.openSession();
        // The session ends here on every way out, without a commit.
        tools::SessionEnd sessionEnd{database};
        if (!parameters.serverDbName.isEmpty() && !database.connectDatabase(parameters.serverDbName))
            throw tools::UsageError{"the server database cannot be connected"};

        // The dialog's status-file writer, without a dialog on the screen.
        gi_CheckOut files;
        files.statusFile = parameters.statusFile;
        gi_CheckOutWorker::Hooks hooks;
        hooks.protocol = [&](const vc_String& line) { vskr_checkout_cpp::appendMessage(parameters.messageFile, line); };
        hooks.writeStatus = [&](const vc_String& text) { files.writeStatusFile(text); };
        gi_CheckOutWorker worker(std::move(hooks));
        result = worker.run(parameters);
        database.commit();
        if (!parameters.serverDbName.isEmpty())
            database.disconnectDatabase(parameters.serverDbName);
        database.closeSession(false);
    });
    return ran == 0 ? result : ran;
}
