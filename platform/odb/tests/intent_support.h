#pragma once
// Intents of commits over several databases as a writer leaves them when it
// dies: for the tests of the engine, the database layer and the tools.

#include "engine/activity.h"
#include "engine/store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace odbtest {

// An intent of a process that is gone (another boot of this machine).
inline odb::Store::Intent goneIntent(const std::string& coordinator, const std::string& location = std::string())
{
    odb::Store::Intent in;
    in.id = odb::Store::newCommitId();
    in.coordinator = coordinator;
    in.location = location;
    const odb::ProcessIdentity& me = odb::ProcessIdentity::self();
    in.owner.pid = me.pid;
    in.owner.started = me.started;
    in.owner.host = me.host;
    in.owner.boot = "an earlier boot";
    in.made = 1;
    return in;
}

// A stored object's row: class id and bytes.
struct StoredRow {
    odb::Loid loid = 0;
    int32_t cls = 0;
    std::string data;
};

inline StoredRow storedRow(odb::Store& store, odb::Loid loid)
{
    StoredRow row;
    row.loid = loid;
    EXPECT_TRUE(store.read(loid, row.cls, row.data));
    return row;
}

// Writes the intent as its writer does.
inline void noteIntent(odb::Store& store, const odb::Store::Intent& head, const std::vector<StoredRow>& rows)
{
    std::vector<odb::Store::IntentRow> out;
    for (const StoredRow& r : rows) {
        odb::Store::IntentRow x;
        x.loid = r.loid;
        x.cls = r.cls;
        x.data = r.data.data();
        x.size = r.data.size();
        out.push_back(x);
    }
    auto w = store.beginWrite();
    w.prepare(head, out.data(), out.size());
    w.commit();
}

}  // namespace odbtest
