// Commits over several databases, the back-end independent part: the
// commit ids, the intents this process is writing, applying an intent and
// settling the intents of commits whose processes died (see store.h).
#include "engine/store.h"

#include "PError.h"
#include "engine/stored_layout.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <string_view>

namespace odb {

namespace {

std::mutex& ownIntentsMutex()
{
    static std::mutex m;
    return m;
}

// The intents this process writes, each with whether its commit is decided
// (its rows then only wait to be applied, which anyone may do).
std::map<std::string, bool>& ownIntents()
{
    static std::map<std::string, bool> ids;
    return ids;
}

// Being written, not decided yet: nobody else may settle it.
bool isOwnIntent(const std::string& id)
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    auto at = ownIntents().find(id);
    return at != ownIntents().end() && !at->second;
}

bool writtenHere(const ConnectionRecord& o)
{
    const ProcessIdentity& me = ProcessIdentity::self();
    return o.pid == me.pid && o.started == me.started && o.boot == me.boot && o.host == me.host;
}

}  // namespace

std::string Store::newCommitId()
{
    std::random_device random;
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", unsigned(random()), unsigned(random()), unsigned(random()),
                  unsigned(random()));
    return text;
}

void Store::beginOwnIntent(const std::string& id)
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    ownIntents()[id] = false;
}

void Store::decidedOwnIntent(const std::string& id)
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    auto at = ownIntents().find(id);
    if (at != ownIntents().end())
        at->second = true;
}

void Store::endOwnIntent(const std::string& id) noexcept
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    ownIntents().erase(id);
}

bool Store::intentOwnerGone(const Intent& intent)
{
    const ConnectionRecord& o = intent.owner;
    if (writtenHere(o))
        return !isOwnIntent(intent.id);
    // Another machine's process is never judged from here.
    return livenessOf(o) == Liveness::Dead;
}

bool Store::applyIntent(const std::string& id, const IntentRow* rows, size_t n)
{
    Write w = beginWrite();
    // Dropped first: whoever drops it applies it, once.
    if (!writeDropIntent(id)) {
        w.rollback();
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const IntentRow& r = rows[i];
        if (r.cls == 0)
            w.remove(r.loid);
        else
            w.put(r.loid, r.cls, r.data, r.size, r.near);
    }
    w.commit();
    return true;
}

void Store::dropIntent(const std::string& id)
{
    Write w = beginWrite();
    writeDropIntent(id);
    w.commit();
}

namespace {

std::string intentDbText(const std::string& name)
{
    return "database \"" + name + "\"";
}

// The intent's rows with bytes of their own (the store's statement that
// read them is gone once the sink returns).
struct HeldRows {
    std::vector<Store::IntentRow> rows;
    std::vector<std::string> data;
    void aim()
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].data = data[i].data();
            rows[i].size = data[i].size();
        }
    }
};

}  // namespace

void Store::checkIntentRows(const IntentRow* rows, size_t n)
{
    // The bytes become the objects' rows as they are: a row that is no
    // object of this database of a class it stores, in that class's stored
    // layout, would be written as damage (or as another database's object).
    std::map<int32_t, std::pair<std::string, std::vector<StoredAttr>>> layouts;
    std::vector<StoredClass> stored;
    bool read = false;
    for (size_t i = 0; i < n; ++i) {
        const IntentRow& r = rows[i];
        if (loidDbid(r.loid) != m_dbid || loidNumber(r.loid) == 0)
            throw PError(PError::CorruptDatabase, "its row of " + loidText(r.loid) + " is no object of this database");
        if (r.cls == 0)
            continue;
        auto at = layouts.find(r.cls);
        if (at == layouts.end()) {
            if (!read) {
                stored = classes();
                read = true;
            }
            auto c = std::find_if(stored.begin(), stored.end(), [&](const StoredClass& k) { return k.id == r.cls; });
            if (c == stored.end())
                throw PError(PError::CorruptDatabase, "its row of " + loidText(r.loid) + " has class id " +
                                                          std::to_string(r.cls) + ", which the database does not know");
            std::vector<StoredAttr> layout;
            if (!parseLayoutSignature(c->layout, layout))
                throw PError(PError::CorruptDatabase, "the stored layout of class " + c->name + " cannot be read");
            at = layouts.emplace(r.cls, std::make_pair(c->name, std::move(layout))).first;
        }
        const std::string_view blob(r.data ? static_cast<const char*>(r.data) : "", r.data ? r.size : 0);
        try {
            splitBlob(at->second.second, blob, at->second.first);
        } catch (const PError& e) {
            throw PError(PError::CorruptDatabase, "its row of " + loidText(r.loid) + ": " + e.description());
        }
    }
}

bool Store::settleOne(const std::string& root, const Intent& intent, std::string& why)
{
    const bool gone = intentOwnerGone(intent);
    const std::string what = intentDbText(m_name) + " holds a commit over several databases (" + intent.id + ")";
    const std::string leftAsIs = "; it is left as it is";
    // The deciding database is followed only to where this installation
    // keeps it: the intent's own words about it come from the database, and
    // must never choose a folder or a server to connect to.
    std::optional<std::string> place;
    bool named = false;
    try {
        named = checkDatabaseName(intent.coordinator) == intent.coordinator;
        if (named)
            place = placeOf(root, intent.coordinator);
    } catch (const PError&) {
        named = false;
    }
    if (!named) {
        why = what + " whose deciding database \"" + intent.coordinator + "\" is no database name" + leftAsIs;
        return false;
    }
    if (!place) {
        // A coordinator that no longer exists decided nothing: its own part
        // of the commit is gone with it.
        if (gone)
            dropIntent(intent.id);
        return true;
    }
    if (*place != intent.location) {
        why = what + " whose deciding " + intentDbText(intent.coordinator) +
              " is said to live where this installation does not keep it" + leftAsIs;
        return false;
    }
    bool done = false;
    try {
        std::unique_ptr<Store> coordinator = openUnsettled(root, intent.coordinator, *place);
        // A living writer's commit is only looked at: recording it as
        // undone would fail a commit under way.
        done = gone ? coordinator->settleDecision(intent.id) : coordinator->isDecided(intent.id);
    } catch (const PError& e) {
        if (e.get_error_number() == PError::NoSuchDatabase) {
            if (gone)
                dropIntent(intent.id);
            return true;
        }
        if (!gone)
            return true;  // its writer finishes it
        why = what + " that was cut short; its decision cannot be read from " + intentDbText(intent.coordinator) +
              ": " + e.description() + leftAsIs;
        return false;
    }
    if (!done) {
        if (gone)
            dropIntent(intent.id);
        return true;
    }
    HeldRows held;
    intentRows(intent.id, [&](const IntentRow& r) {
        held.rows.push_back(r);
        held.data.emplace_back(r.data ? static_cast<const char*>(r.data) : "", r.data ? r.size : 0);
    });
    held.aim();
    try {
        checkIntentRows(held.rows.data(), held.rows.size());
    } catch (const PError& e) {
        why = what + " decided by " + intentDbText(intent.coordinator) +
              " whose rows cannot be written: " + e.description() + leftAsIs;
        return false;
    }
    applyIntent(intent.id, held.rows.data(), held.rows.size());
    return true;
}

std::vector<Store::Unsettled> Store::settleInterrupted(const std::string& root)
{
    std::vector<Unsettled> left;
    if (!holdsIntents())
        return left;
    const std::vector<Intent> held = intents();
    for (const Intent& intent : held) {
        if (writtenHere(intent.owner) && isOwnIntent(intent.id))
            continue;  // this process writes it now
        std::string why;
        try {
            if (settleOne(root, intent, why))
                continue;
        } catch (const PError& e) {
            why = intentDbText(m_name) + " holds a commit over several databases (" + intent.id +
                  ") that cannot be settled now: " + e.description() + "; it is left as it is";
        }
        left.push_back(Unsettled{intent.id, why});
    }
    return left;
}

void Store::settleOpened(const std::string& root)
{
    // One intent that cannot be settled keeps no user out of the database;
    // its objects read as they were before that commit until it is.
    for (const Unsettled& u : settleInterrupted(root))
        storeNotice(u.why);
}

void Store::settleBefore(const std::string& root, const std::function<std::vector<Loid>()>& sortedLoids)
{
    const std::vector<Unsettled> left = settleInterrupted(root);
    if (left.empty())
        return;
    const std::vector<Loid> loids = sortedLoids();
    for (const Unsettled& u : left) {
        std::vector<Loid> held;
        intentLoids(u.id, [&](Loid l) {
            if (std::binary_search(loids.begin(), loids.end(), l))
                held.push_back(l);
        });
        if (held.empty())
            continue;
        // Not a lock conflict: waiting does not end it, only the settling
        // or the administrator does.
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        constexpr size_t kNamed = 8;
        std::string objects;
        for (size_t i = 0; i < held.size() && i < kNamed; ++i)
            objects += (i ? ", " : "") + loidText(held[i]);
        if (held.size() > kNamed)
            objects += " and " + std::to_string(held.size() - kNamed) + " more";
        throw PError(PError::UnsettledCommit,
                     u.why + ". It holds " + (held.size() == 1 ? "object " : "objects ") + objects +
                         " of this commit, and settling it later would put its rows over this commit's, so "
                         "nothing of this commit is written. The database administrator can set that commit "
                         "aside, its rows kept in a file: vsettle -d " +
                         m_name + " -setaside " + u.id + " <file>");
    }
}

void Store::settleHolding(const std::string& root, const Loid* sortedLoids, size_t n) noexcept
{
    try {
        if (!holdsIntents())
            return;
        for (const Intent& intent : intents()) {
            if (!intentOwnerGone(intent))
                continue;
            bool touches = false;
            intentLoids(intent.id,
                        [&](Loid l) { touches = touches || std::binary_search(sortedLoids, sortedLoids + n, l); });
            if (!touches)
                continue;
            std::string why;
            try {
                settleOne(root, intent, why);
            } catch (const PError&) {
                // Left as it is: the commit of the objects says why.
            }
        }
    } catch (...) {
        // The read under the lock goes on; a commit of the objects settles
        // again before it writes, and refuses what it cannot settle.
    }
}

}  // namespace odb
