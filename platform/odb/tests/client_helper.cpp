// Another client of the databases, for the tests of many clients: a process
// of its own that reads commands on standard input, one a line, and answers
// each with one line, "ok [values]" or "err <error number> <text>".
//
//   odb_client_helper <database folder>
//
//   begin <client name> <database> <options>   a session (product "VOSKARE")
//   end                                        ends it
//   deflock <mode>                             PDOM::set_default_lock
//   new <value>                                a tst_Root with p4 = value -> ok <LOID>
//   get <LOID>                                 p4 of the object -> ok <p4>
//   refresh <LOID>                             re-read without a lock -> ok <p4>
//   lock <LOID> <mode>                         PDOM::upgradelock
//   set <LOID> <value>                         dirty, then p4 = value
//   downgrade <mode> [LOID]                    PDOM::downgradelocks (all objects without a LOID)
//   commit | checkpoint | rollback
//   cycle <LOID> <count>                       count times a write lock, then commit
//                                              -> ok <times the lock was granted>
//   transid                                    -> ok <word 0> <word 1>
//   halfwrite <database> <LOID> <count> <LOID to remove>
//                                              opens the store, and in a write
//                                              never ended puts count rows
//                                              from LOID on and removes one
//   exit
//
// On start it prints "ready <pid>".

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "engine/store.h"
#include "odb_fixture.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::unique_ptr<PDOM> g_dom;
std::unique_ptr<VSession> g_session;
std::string g_root;
std::unique_ptr<odb::Store> g_store;
std::optional<odb::Store::Write> g_write;

tst_Root* rootAt(uint64_t loid)
{
    return static_cast<tst_Root*>(PLink::fromLoid(loid).get());
}

std::string run(const std::string& line)
{
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "begin") {
        std::string client, db;
        int options = 0;
        in >> client >> db >> options;
        g_session = std::make_unique<VSession>(client.c_str(), db.c_str(), "VOSKARE", options, 0, nullptr);
        return "ok";
    }
    if (cmd == "end") {
        g_session.reset();
        return "ok";
    }
    if (cmd == "deflock") {
        int mode = 0;
        in >> mode;
        g_dom->set_default_lock(o_lockmode(mode));
        return "ok";
    }
    if (cmd == "new") {
        int value = 0;
        in >> value;
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = value;
        return "ok " + std::to_string(PLink(r).loid());
    }
    uint64_t loid = 0;
    if (cmd == "get") {
        in >> loid;
        return "ok " + std::to_string(rootAt(loid)->p4);
    }
    if (cmd == "refresh") {
        in >> loid;
        tst_Root* r = rootAt(loid);
        g_dom->refreshobj(r, NOLOCK);
        return "ok " + std::to_string(r->p4);
    }
    if (cmd == "lock") {
        int mode = 0;
        in >> loid >> mode;
        g_dom->upgradelock(rootAt(loid), o_lockmode(mode));
        return "ok";
    }
    if (cmd == "set") {
        int value = 0;
        in >> loid >> value;
        tst_Root* r = rootAt(loid);
        r->dirty();
        r->p4 = value;
        return "ok";
    }
    if (cmd == "downgrade") {
        int mode = 0;
        in >> mode;
        PLinkVstr objects;
        if (in >> loid)
            objects.add(PLink::fromLoid(loid));
        g_dom->downgradelocks(objects, o_lockmode(mode));
        return "ok";
    }
    if (cmd == "cycle") {
        int count = 0;
        in >> loid >> count;
        tst_Root* r = rootAt(loid);
        int granted = 0;
        for (int i = 0; i < count; ++i) {
            try {
                g_dom->upgradelock(r, WLOCK);
                ++granted;
            } catch (const PError& e) {
                if (e.get_error_number() != PError::LockConflict)
                    throw;
            }
            g_dom->commit();
        }
        return "ok " + std::to_string(granted);
    }
    if (cmd == "commit") {
        g_dom->commit();
        return "ok";
    }
    if (cmd == "checkpoint") {
        g_dom->checkpointcommit();
        return "ok";
    }
    if (cmd == "rollback") {
        g_dom->rollback();
        return "ok";
    }
    if (cmd == "halfwrite") {
        std::string db;
        uint64_t count = 0, removed = 0;
        in >> db >> loid >> count >> removed;
        g_store = odb::Store::open(g_root, db);
        g_write.emplace(g_store->beginWrite());
        for (uint64_t i = 0; i < count; ++i)
            g_write->put(odb::Loid(loid + i), 1, "half", 4);
        g_write->remove(odb::Loid(removed));
        return "ok";
    }
    if (cmd == "transid") {
        const o_uid id = g_dom->gettransid();
        return "ok " + std::to_string(id.word[0]) + " " + std::to_string(id.word[1]);
    }
    return "err 0 unknown command " + cmd;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: odb_client_helper <database folder>\n");
        return 2;
    }
    g_dom = std::make_unique<PDOM>(0, nullptr);
    g_dom->setdbpath(argv[1]);
    g_root = argv[1];
    std::cout << "ready " << ::getpid() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "exit")
            break;
        std::string reply;
        try {
            reply = run(line);
        } catch (const PError& e) {
            reply = "err " + std::to_string(e.get_error_number()) + " " + e.description();
        } catch (const std::exception& e) {
            reply = std::string("err 0 ") + e.what();
        }
        for (char& c : reply)
            if (c == '\n')
                c = ' ';
        std::cout << reply << std::endl;
    }
    g_session.reset();
    g_dom.reset();
    return 0;
}
