// Commits over several databases, the back-end independent part: the
// commit ids, the intents this process is writing, applying an intent and
// settling the intents of commits whose processes died (see store.h).
#include "engine/store.h"

#include "PError.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

namespace odb {

namespace {

std::mutex& ownIntentsMutex()
{
    static std::mutex m;
    return m;
}

std::set<std::string>& ownIntents()
{
    static std::set<std::string> ids;
    return ids;
}

bool isOwnIntent(const std::string& id)
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    return ownIntents().count(id) != 0;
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
    ownIntents().insert(id);
}

void Store::endOwnIntent(const std::string& id) noexcept
{
    std::lock_guard<std::mutex> lock(ownIntentsMutex());
    ownIntents().erase(id);
}

bool Store::intentOwnerGone(const Intent& intent)
{
    const ProcessIdentity& me = ProcessIdentity::self();
    const ConnectionRecord& o = intent.owner;
    if (o.pid == me.pid && o.started == me.started && o.boot == me.boot && o.host == me.host)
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

void Store::settleInterrupted(const std::string& root)
{
    const std::vector<Intent> held = intents();
    for (const Intent& intent : held) {
        if (!intentOwnerGone(intent))
            continue;  // its writer finishes it
        bool done = false;
        try {
            std::unique_ptr<Store> coordinator = openUnsettled(root, intent.coordinator, intent.location);
            done = coordinator->settleDecision(intent.id);
        } catch (const PError& e) {
            // A coordinator that no longer exists decided nothing: its own
            // part of the commit is gone with it.
            if (e.get_error_number() != PError::NoSuchDatabase)
                throw PError(e.get_error_number(), "database \"" + m_name +
                                                       "\" holds a commit over several databases that was cut short (" +
                                                       intent.id + "); its decision cannot be read from database \"" +
                                                       intent.coordinator + "\": " + e.description());
        }
        if (!done) {
            dropIntent(intent.id);
            continue;
        }
        std::vector<IntentRow> rows;
        std::vector<std::string> data;
        intentRows(intent.id, [&](const IntentRow& r) {
            rows.push_back(r);
            data.emplace_back(r.data ? static_cast<const char*>(r.data) : "", r.data ? r.size : 0);
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].data = data[i].data();
            rows[i].size = data[i].size();
        }
        applyIntent(intent.id, rows.data(), rows.size());
    }
}

}  // namespace odb
