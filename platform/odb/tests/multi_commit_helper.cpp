// A writer of commits over two databases, for the tests that kill it at a
// random moment: a process of its own (started by the test, never forked
// from a process with threads).
//
//   odb_multi_commit_helper <database folder> <objects per database> <round>
//
// Begins a session on "alpha", connects "beta", makes the objects in both
// (tst_Root, p2 = round, p4 = 0) and commits them; writes the LOIDs, one a
// line, to <folder>/loids-<round>, then "ready" on standard output. From
// then on it sets p4 of every object to 1, 2, 3, ... and commits each value
// over both databases, writing "committed <value>" after each, until it is
// killed.

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "odb_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: odb_multi_commit_helper <database folder> <objects> <round>\n");
        return 2;
    }
    const std::string root = argv[1];
    const int count = std::atoi(argv[2]);
    const int round = std::atoi(argv[3]);
    try {
        PDOM dom(0, nullptr);
        dom.setdbpath(root.c_str());
        VSession session("writer", "alpha", "VOSKARE", 0, 0, nullptr);
        dom.set_default_lock(NOLOCK);
        dom.connectdb("beta");
        std::vector<PLink> objects;
        for (const char* db : {"alpha", "beta"}) {
            dom.set_default_db(db);
            for (int i = 0; i < count; ++i) {
                tst_Root* r = newPersistent<tst_Root>();
                r->p2 = o_2b(round);
                r->p4 = 0;
                objects.emplace_back(r);
            }
        }
        dom.commit();
        {
            std::ofstream out(root + "/loids-" + std::to_string(round));
            for (const PLink& l : objects)
                out << l.loid() << "\n";
        }
        std::cout << "ready" << std::endl;
        for (int value = 1;; ++value) {
            for (const PLink& l : objects) {
                tst_Root* r = static_cast<tst_Root*>(l.get());
                r->dirty();
                r->p4 = value;
            }
            dom.commit();
            std::cout << "committed " << value << std::endl;
        }
    } catch (const PError& e) {
        std::fprintf(stderr, "odb_multi_commit_helper: %d %s\n", e.get_error_number(), e.description());
        return 1;
    }
}
