// The database opener: a database file damaged anywhere is opened, read and
// connected, or refused, with the binding's error; every object it still
// holds reads back without reading out of bounds.
//
// An input that starts like an SQLite file is the whole database file. Any
// other input is a list of damages to a database made at start (the test
// schema, a few objects of every kind): four bytes each, a 24-bit offset
// into the file (taken modulo its size) and the byte to put there. Damage
// inside a good file reaches far deeper than random files do.

#include "PDOM.h"
#include "engine/admin.h"
#include "engine/store.h"
#include "fuzz_objects.h"
#include "fuzz_support.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::unique_ptr<PDOM> g_dom;
std::string g_image;  // the good database file

// A database of the test schema with objects of every kind, linked.
void makeGoodDatabase(const std::string& root)
{
    odb::makeDatabase("good", "group", false);
    odb::createDatabase("good");
    {
        VSession session("fuzz", "good", "VOSKARE", 0x800000, 0, nullptr);
        tst_Root* a = newPersistent<tst_Root>();
        a->p4 = 41;
        a->pName.set("first");
        a->pNumbers.add(5);
        a->pNumbers.add(6);
        tst_Root* b = newPersistent<tst_Root>();
        b->pOther = a;
        a->pOther = b;
        tst_Derived* d = newPersistent<tst_Derived>();
        d->pExtra = 7;
        d->pNote.set("note");
        a->pList.add(d);
        a->pList.add(b);
        a->pPeers.add(b);
        tst_Node* n = newPersistent<tst_Node>();
        n->pLabel.set("node");
        n->pChildren.add(a);
        tst_Node* m = newPersistent<tst_Node>();
        n->pPartner = m;
        tst_Holder* h = newPersistent<tst_Holder>();
        h->pChild = b;
        h->pTag.set("tag");
        g_dom->commit();
    }
    // Everything in the main file.
    const std::string file = root + "/good/" + odb::Store::kFileName;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::ifstream in(file, std::ios::binary);
    g_image.assign(std::istreambuf_iterator<char>(in), {});
    fuzz::require(!g_image.empty(), "the good database cannot be made");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = fuzz::scratchFolder();
    ::setenv("VERSANT_DB", root.c_str(), 1);
    ::setenv("VERSANT_DBID", root.c_str(), 1);
    g_dom = std::make_unique<PDOM>(0, nullptr);
    g_dom->setdbpath(root.c_str());
    g_dom->setdbidpath(root.c_str());
    makeGoodDatabase(root);
    std::filesystem::create_directory(root + "/damaged");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_dom)
        LLVMFuzzerInitialize(nullptr, nullptr);
    std::string image;
    if (size >= 16 && std::memcmp(data, "SQLite format 3", 16) == 0) {
        image.assign(reinterpret_cast<const char*>(data), size);
    } else {
        image = g_image;
        for (size_t i = 0; i + 4 <= size; i += 4) {
            const size_t offset =
                (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16) % image.size();
            image[offset] = char(data[i + 3]);
        }
    }
    const std::string folder = fuzz::scratchFolder() + "/damaged";
    for (const char* stale : {"-wal", "-shm", "-journal"})
        ::unlink((folder + "/" + odb::Store::kFileName + stale).c_str());
    fuzz::writeFile(folder + "/" + odb::Store::kFileName, reinterpret_cast<const uint8_t*>(image.data()), image.size());

    fuzz::tolerate([&] {
        std::unique_ptr<odb::Store> store = odb::Store::open(fuzz::scratchFolder(), "damaged");
        std::vector<int32_t> ids;
        for (const odb::StoredClass& c : store->classes())
            ids.push_back(c.id);
        size_t rows = 0;
        store->scanClasses(ids, [&](odb::Loid, int32_t, const void*, size_t) { ++rows; });
        (void)store->count();
        store->checkIntegrity();
    });
    fuzz::tolerate([&] { (void)odb::databaseStatistics("damaged", true); });
    fuzz::readEveryObject("damaged");
    return 0;
}
