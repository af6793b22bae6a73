// The session's transactions: commits, database by database or together
// over several, rollback, and savepoints with their images.

#include "engine/session.h"
#include "engine/session_detail.h"

#include "PError.h"
#include "PObject.h"
#include "engine/admin.h"
#include "engine/node.h"
#include "engine/vblock.h"
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sys/random.h>
#include <unistd.h>
#include <unordered_set>

namespace odb {

// --- transactions ---------------------------------------------------------------------------------

namespace {
// New objects handed to the store in one call, at most so many or so many
// bytes of them.
constexpr std::size_t kInsertBatch = 256;
constexpr std::size_t kInsertBatchBytes = std::size_t(1) << 18;
}  // namespace

void Session::lockMadeObjects(Database& db, const std::vector<Cod*>& cods, bool releaseLocks)
{
    // New objects that stay locked after the commit get their rows before
    // they become visible to others.
    if (!releaseLocks && !db.lockFree) {
        std::vector<Loid> fresh;
        for (Cod* c : cods)
            if (c->isNew() && !c->isDeleted() && c->lock > NOLOCK)
                fresh.push_back(c->loid);
        if (!fresh.empty())
            db.locks->acquireMade(fresh.data(), fresh.size());
    }
}

void Session::commitDatabase(Database& db, const std::vector<Cod*>& cods, bool releaseLocks,
                             const std::string* decision)
{
    lockMadeObjects(db, cods, releaseLocks);
    try {
        Store::Write w = db.store->beginWrite();
        std::string buf;
        // New objects go to the store many at a time, in their order: their
        // encoded bytes one after the other in pending, their rows in fresh.
        std::string pending;
        std::vector<Store::NewRow> fresh;
        std::vector<size_t> ends;
        const auto insertPending = [&] {
            if (fresh.empty())
                return;
            size_t at = 0;
            for (size_t k = 0; k < fresh.size(); ++k) {
                fresh[k].data = pending.data() + at;
                at = ends[k];
            }
            // Handed over once, whatever the store says of them.
            std::vector<Store::NewRow> rows;
            rows.swap(fresh);
            ends.clear();
            w.insertMany(rows.data(), rows.size());
            pending.clear();
            rows.clear();
            fresh.swap(rows);
        };
        for (Cod* c : cods) {
            try {
                if (c->isDeleted()) {
                    if (!c->isNew()) {
                        insertPending();
                        w.remove(c->loid);
                    }
                    continue;
                }
                const int32_t id = classIdFor(db, c->cls);
                Loid near = 0;
                if (!m_placed.empty()) {
                    auto p = m_placed.find(c->loid);
                    if (p != m_placed.end())
                        near = p->second;
                }
                if (c->isNew()) {
                    // A new object never replaces a stored one (DuplicateLoid).
                    // Encoded where it waits for the store.
                    const std::size_t at = pending.size();
                    try {
                        encodeAppend(classInfo(c->cls), c->obj, pending);
                    } catch (...) {
                        pending.resize(at);
                        throw;
                    }
                    c->stamp = stateStamp(pending.data() + at, pending.size() - at);
                    Store::NewRow row;
                    row.loid = c->loid;
                    row.cls = id;
                    row.size = pending.size() - at;
                    row.near = near;
                    fresh.push_back(row);
                    ends.push_back(pending.size());
                    if (fresh.size() >= kInsertBatch || pending.size() >= kInsertBatchBytes)
                        insertPending();
                } else {
                    encode(classInfo(c->cls), c->obj, buf);
                    c->stamp = stateStamp(buf.data(), buf.size());
                    insertPending();
                    w.put(c->loid, id, buf.data(), buf.size(), near);
                }
            } catch (...) {
                // The objects before this one are written first: a failure of
                // theirs comes before this one's, as when each is written in turn.
                if (w.isOpen())
                    insertPending();
                throw;
            }
        }
        insertPending();
        if (decision)
            w.decide(*decision);
        w.commit();
        if (!m_placed.empty())
            for (Cod* c : cods)
                m_placed.erase(c->loid);
    } catch (...) {
        // Class ids defined inside the failed write are gone with it.
        db.classIds.clear();
        db.stored.clear();
        throw;
    }
    afterCommitted(db, cods, releaseLocks);
}

void Session::afterCommitted(Database& db, const std::vector<Cod*>& cods, bool releaseLocks)
{
    // Locks of objects removed from the database go with them.
    if (!releaseLocks && !db.lockFree) {
        std::vector<Loid> gone;
        for (Cod* c : cods)
            if (c->isDeleted() && !c->isNew())
                gone.push_back(c->loid);
        try {
            db.locks->lower(gone.data(), gone.size(), NOLOCK);
        } catch (const PError&) {
            // The objects are gone; their rows lock nothing and leave with
            // the session's next release of every lock.
        }
    }
    finishCommitted(cods);
}

void Session::finishCommitted(const std::vector<Cod*>& cods)
{
    for (Cod* c : cods) {
        if (c->isDeleted()) {
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        c->state &= ~(kCodNew | kCodDirty | kCodInDirtyList | kCodKeepMemory | kCodImaged);
        dropNewBlock(*c);
    }
}

void Session::commit(bool releaseLocks)
{
    // Group the touched objects by database, in LOID order.
    std::vector<Loid> loids = m_touched;
    std::sort(loids.begin(), loids.end());
    loids.erase(std::unique(loids.begin(), loids.end()), loids.end());
    std::vector<std::pair<Database*, std::vector<Cod*>>> groups;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || !c->isTouched() || c->loid != l)
            continue;
        if (groups.empty() || groups.back().first != c->db)
            groups.emplace_back(c->db, std::vector<Cod*>());
        groups.back().second.push_back(c);
    }
    // Every object is encodable before anything is written.
    for (auto& g : groups)
        for (Cod* c : g.second)
            if (!c->isDeleted())
                classInfo(c->cls);
    try {
        commitGroups(groups, releaseLocks);
    } catch (...) {
        // Nothing was written: every change stays, and so does the savepoint.
        std::vector<Loid> rest;
        for (auto& g : groups)
            for (Cod* c : g.second)
                rest.push_back(c->loid);
        m_touched = std::move(rest);
        bumpTransaction();
        throw;
    }
    m_savepoint = false;
    m_images.clear();
    m_touched.clear();
    if (releaseLocks)
        releaseAllLocks();
    bumpTransaction();
}

void Session::commitGroups(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks)
{
    // A commit after one whose intent could not be applied in a database
    // applies that first: this one's rows must come after it.
    for (const auto& g : groups)
        applyUnapplied(g.first);
    // Another writer's decided commit that is not applied yet (its process
    // died between the decision and the application, say) is applied
    // first: settled after this commit, its older rows would be put over
    // this commit's.
    const std::string root = dbPath();
    for (const auto& g : groups)
        g.first->store->settleBefore(root, [&g] {
            std::vector<Loid> loids;
            loids.reserve(g.second.size());
            for (const Cod* c : g.second)
                loids.push_back(c->loid);
            std::sort(loids.begin(), loids.end());
            return loids;
        });
    if (groups.size() == 1) {
        commitDatabase(*groups.front().first, groups.front().second, releaseLocks);
        return;
    }
    if (groups.empty())
        return;
    commitTogether(groups, releaseLocks);
}

void Session::prepareDatabase(Prepared& p, const Store::Intent& head, bool releaseLocks)
{
    Database& db = *p.db;
    lockMadeObjects(db, p.cods, releaseLocks);
    db.store->holdIntent(head.id);
    p.held = true;
    try {
        Store::Write w = db.store->beginWrite();
        std::string buf;
        std::vector<std::pair<size_t, size_t>> spans;
        for (Cod* c : p.cods) {
            Store::IntentRow row;
            row.loid = c->loid;
            if (c->isDeleted()) {
                if (c->isNew())
                    continue;  // never stored
                p.rows.push_back(row);
                spans.emplace_back(p.bytes.size(), 0);
                continue;
            }
            row.cls = classIdFor(db, c->cls);
            row.fresh = c->isNew();
            if (!m_placed.empty()) {
                auto at = m_placed.find(c->loid);
                if (at != m_placed.end())
                    row.near = at->second;
            }
            encode(classInfo(c->cls), c->obj, buf);
            p.stamps.emplace_back(c, stateStamp(buf.data(), buf.size()));
            spans.emplace_back(p.bytes.size(), buf.size());
            p.bytes += buf;
            p.rows.push_back(row);
        }
        for (size_t i = 0; i < p.rows.size(); ++i) {
            p.rows[i].data = p.bytes.data() + spans[i].first;
            p.rows[i].size = spans[i].second;
        }
        w.prepare(head, p.rows.data(), p.rows.size());
        w.commit();
        p.written = true;
    } catch (...) {
        db.classIds.clear();
        db.stored.clear();
        throw;
    }
}

void Session::commitTogether(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks)
{
    // Two phases: each database but one (the coordinator) first holds the
    // commit's rows as an intent; the coordinator's objects and the decision
    // are then written in one transaction, which is the commit; last, each
    // intent is applied. A database on a server decides where there is one:
    // every client of the others' intents can reach it.
    size_t coordinator = 0;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].first->store->onServer()) {
            coordinator = i;
            break;
        }
    Database& cdb = *groups[coordinator].first;
    Store::Intent head;
    head.id = Store::newCommitId();
    head.coordinator = cdb.name;
    head.location = cdb.store->onServer() ? cdb.store->path() : std::string();
    const ProcessIdentity& me = ProcessIdentity::self();
    head.owner.pid = me.pid;
    head.owner.started = me.started;
    head.owner.boot = me.boot;
    head.owner.host = me.host;
    head.made = int64_t(std::time(nullptr));

    std::vector<Prepared> parts;
    for (size_t i = 0; i < groups.size(); ++i)
        if (i != coordinator)
            parts.push_back(Prepared{groups[i].first, groups[i].second, {}, {}, {}, false, false});
    Store::beginOwnIntent(head.id);
    const auto undo = [&]() noexcept {
        bool written = false;
        for (const Prepared& p : parts)
            written = written || p.written;
        // The coordinator settles the outcome first: a commit whose answer
        // was lost (the server's connection broke at its end) may have been
        // written, and then the intents are applied, not dropped. When even
        // that cannot be had, they stay for the next open to settle.
        int outcome = -1;
        if (written) {
            try {
                outcome = cdb.store->settleDecision(head.id) ? 1 : 0;
            } catch (...) {
            }
        }
        for (Prepared& p : parts) {
            if (p.written && outcome >= 0) {
                try {
                    if (outcome == 1)
                        p.db->store->applyIntent(head.id, p.rows.data(), p.rows.size());
                    else
                        p.db->store->dropIntent(head.id);
                } catch (...) {
                    // Left for the next open of the database to settle.
                }
            }
            if (p.held)
                p.db->store->releaseIntent(head.id);
        }
        Store::endOwnIntent(head.id);
    };
    try {
        for (Prepared& p : parts)
            prepareDatabase(p, head, releaseLocks);
        commitDatabase(cdb, groups[coordinator].second, releaseLocks, &head.id);
    } catch (...) {
        undo();
        throw;
    }
    // Decided: the commit stands whatever comes now.
    Store::decidedOwnIntent(head.id);
    bool allApplied = true;
    for (Prepared& p : parts) {
        for (const auto& [c, stamp] : p.stamps)
            c->stamp = stamp;
        bool applied = false;
        std::string failure;
        try {
            p.db->store->applyIntent(head.id, p.rows.data(), p.rows.size());
            applied = true;
        } catch (const PError& e) {
            failure = e.description();
            allApplied = false;
        } catch (const std::exception& e) {
            failure = e.what();
            allApplied = false;
        }
        if (!m_placed.empty())
            for (Cod* c : p.cods)
                m_placed.erase(c->loid);
        if (applied) {
            afterCommitted(*p.db, p.cods, releaseLocks);
            p.db->store->releaseIntent(head.id);
        } else {
            // Applied before the next write of this session to the database,
            // at its next release of locks, or by the next open or write of
            // another client (the decision stands). Until then every object
            // of it stays locked: nobody may change what the intent will put
            // over it.
            Unapplied u;
            u.db = p.db;
            u.id = head.id;
            for (const Store::IntentRow& r : p.rows) {
                u.spans.emplace_back(size_t(static_cast<const char*>(r.data) - p.bytes.data()), r.size);
                u.loids.push_back(r.loid);
            }
            u.rows = std::move(p.rows);
            u.bytes = std::move(p.bytes);
            m_unapplied.push_back(std::move(u));
            finishCommitted(p.cods);
            storeNotice("the commit is decided in database \"" + cdb.name + "\", but database \"" + p.db->name +
                        "\" could not take its part yet (" + failure + "); its objects stay locked until it has");
        }
    }
    if (allApplied) {
        cdb.store->forgetDecision(head.id);
        Store::endOwnIntent(head.id);
    }
}

void Session::applyUnapplied(Database* only)
{
    for (size_t i = 0; i < m_unapplied.size();) {
        Unapplied& u = m_unapplied[i];
        if (only && u.db != only) {
            ++i;
            continue;
        }
        u.aim();
        u.db->store->applyIntent(u.id, u.rows.data(), u.rows.size());
        u.db->store->releaseIntent(u.id);
        Store::endOwnIntent(u.id);
        m_unapplied.erase(m_unapplied.begin() + std::ptrdiff_t(i));
    }
}

void Session::leaveUnapplied(Database* only) noexcept
{
    for (size_t i = 0; i < m_unapplied.size();) {
        Unapplied& u = m_unapplied[i];
        if (only && u.db != only) {
            ++i;
            continue;
        }
        bool applied = false;
        try {
            u.aim();
            applied = u.db->store->applyIntent(u.id, u.rows.data(), u.rows.size());
            (void)applied;
        } catch (...) {
            // The intent stays in the database; its next open applies it.
        }
        u.db->store->releaseIntent(u.id);
        Store::endOwnIntent(u.id);
        m_unapplied.erase(m_unapplied.begin() + std::ptrdiff_t(i));
    }
}

void Session::retryUnapplied() noexcept
{
    for (size_t i = 0; i < m_unapplied.size();) {
        Unapplied& u = m_unapplied[i];
        try {
            u.aim();
            u.db->store->applyIntent(u.id, u.rows.data(), u.rows.size());
        } catch (...) {
            ++i;  // still kept, with its locks
            continue;
        }
        u.db->store->releaseIntent(u.id);
        Store::endOwnIntent(u.id);
        m_unapplied.erase(m_unapplied.begin() + std::ptrdiff_t(i));
    }
}

void Session::releaseAllLocks() noexcept
{
    retryUnapplied();
    // The work is done; a lock table that cannot be written now keeps rows
    // the next release removes (Cod::lock is lowered before the rows, so the
    // session never believes it holds a lock it has not).
    try {
        downgradeAllLocks(NOLOCK);
    } catch (...) {
    }
}

void Session::commitObjects(const std::vector<Loid>& loids)
{
    std::vector<Loid> sorted;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (c && c->isTouched())
            sorted.push_back(c->loid);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::pair<Database*, std::vector<Cod*>>> groups;
    for (Loid l : sorted) {
        Cod* c = find(l);
        if (groups.empty() || groups.back().first != c->db)
            groups.emplace_back(c->db, std::vector<Cod*>());
        groups.back().second.push_back(c);
    }
    commitGroups(groups, false);
    // The savepoint stays for the objects not committed: an undo takes them
    // back to it. The committed ones are stored; their images would undo
    // what is committed in memory only.
    for (auto& g : groups)
        for (Cod* c : g.second)
            m_images.erase(c->loid);
    std::vector<Loid> rest;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (c && c->isTouched() && c->loid == l)
            rest.push_back(l);
    }
    m_touched = std::move(rest);
    bumpTransaction();
}

void Session::rollback()
{
    // A decided part still to be applied goes first: the objects read back
    // below must be read as the decided commit left them.
    retryUnapplied();
    std::vector<Loid> loids = std::move(m_touched);
    m_touched.clear();
    for (const auto& db : m_dbs)
        db->store->renewSnapshot();
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l || !(c->state & kCodInDirtyList))
            continue;
        if (c->isNew() || !c->obj) {
            // New objects go; objects deleted with `delete` are read again
            // when next used.
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        int32_t cls = 0;
        std::string blob;
        bool reread = false;
        try {
            if (c->db->store->read(l, cls, blob)) {
                rereadInPlace(*c, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
                reread = true;
            }
        } catch (const PError&) {
        }
        if (!reread) {
            // Gone from its database or unreadable: it leaves the cache.
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        c->state &= ~(kCodDirty | kCodDeleted | kCodKeepMemory | kCodInDirtyList | kCodImaged);
    }
    m_forward.clear();
    m_placed.clear();
    m_savepoint = false;
    m_images.clear();
    releaseAllLocks();
    bumpTransaction();
}

void Session::takeImage(Cod& cod)
{
    Image img;
    img.state = cod.state & ~kCodImaged;
    if (cod.obj)
        encode(classInfo(cod.cls), cod.obj, img.blob);
    m_images[cod.loid] = std::move(img);
    cod.state |= kCodImaged;
}

void Session::savepoint()
{
    m_images.clear();
    std::vector<Loid> kept;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (!c || c->loid != l || !c->isTouched())
            continue;
        kept.push_back(l);
        c->state &= ~kCodImaged;
        takeImage(*c);
    }
    m_touched = std::move(kept);
    m_savepoint = true;
}

void Session::restoreImage(Cod& cod, const std::string& image)
{
    const ClassInfo& info = classInfo(cod.cls);
    const auto* blob = reinterpret_cast<const unsigned char*>(image.data());
    if (cod.obj) {
        decodeExtent(info, blob, image.size());
        releaseVectors(info, cod.obj);
        decode(info, cod.obj, blob, image.size(), nullptr);
        return;
    }
    // Deleted with `delete` since: the object comes back in new memory.
    const int32_t id = classIdFor(*cod.db, cod.cls);
    const Loid loid = cod.loid;
    Database& db = *cod.db;
    const uint32_t state = cod.state;
    const uint8_t lock = cod.lock;
    db.index.erase(loidNumber(loid));
    freeObjectBlock(&cod);
    Cod& fresh = activate(db, loid, id, blob, image.size());
    fresh.state = state;
    fresh.lock = lock;
}

void Session::undoSavepoint()
{
    // Without a savepoint the transaction's beginning (the session's start,
    // the last commit or rollback) is the one to go back to: no object has an
    // image then, so the new ones go and the others are read as stored.
    if (!m_savepoint)
        m_images.clear();
    std::vector<Loid> loids = m_touched;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l)
            continue;
        auto img = m_images.find(l);
        if (img != m_images.end()) {
            const Image& im = img->second;
            if (!(im.state & kCodDeleted) || (im.state & kCodKeepMemory))
                restoreImage(*c, im.blob);
            Cod* now = find(l);
            if (now)
                now->state = im.state | kCodInDirtyList;
            continue;
        }
        if (c->isNew()) {
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        // Clean at the savepoint: its state then is the stored one.
        if (!c->obj) {
            eraseCod(c);
            continue;
        }
        int32_t cls = 0;
        std::string blob;
        if (c->db->store->read(l, cls, blob)) {
            rereadInPlace(*c, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
            c->state &= ~(kCodDirty | kCodDeleted | kCodKeepMemory | kCodInDirtyList | kCodImaged);
        } else {
            freeObject(*c);
            eraseCod(c);
        }
    }
    std::vector<Loid> kept;
    std::unordered_set<Loid> seen;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l || !seen.insert(l).second)
            continue;
        if (c->isTouched())
            kept.push_back(l);
        else
            c->state &= ~kCodInDirtyList;
    }
    m_touched = std::move(kept);
    // The savepoint stays where it was.
    savepoint();
}

o_uid Session::transactionId() const noexcept
{
    return toUid(m_transaction);
}

}  // namespace odb
