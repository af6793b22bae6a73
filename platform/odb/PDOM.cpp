#include "PDOM.h"

#include "PError.h"
#include "PObject.h"
#include "engine/session.h"
#include "engine/store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <unordered_map>
#include <vector>

using odb::Cod;
using odb::Database;
using odb::Loid;
using odb::Session;

PDOM* dom = nullptr;

namespace {

using Guard = odb::EngineLock;

std::vector<Loid> loidsOf(const PLinkVstr& links)
{
    const Loid* l = links.loids();
    return std::vector<Loid>(l, l + links.size());
}

std::string textOf(const char* s)
{
    return s ? std::string(s) : std::string();
}

Cod& ownCodOf(const PObject* object)
{
    const uintptr_t h = object ? object->_v_header() : 0;
    if (!odb::headerIsCod(h))
        throw PError(PError::BadArgument, "not a persistent object");
    return *odb::headerCod(h);
}

// Reads up to maxDigits decimal digits; false when there are none or too many.
bool readNumber(const char*& p, int maxDigits, uint64_t& value)
{
    value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > maxDigits)
            return false;
        value = value * 10 + uint64_t(*p - '0');
        ++p;
    }
    return digits > 0;
}

}  // namespace

PDOM::PDOM(o_4b, o_terminate_setter)
{
    if (!dom)
        dom = this;
}

PDOM::~PDOM()
{
    if (dom == this)
        dom = nullptr;
}

void PDOM::setdbpath(const char* path, const char*)
{
    Session::setDbPath(textOf(path));
}

void PDOM::setdbidpath(const char* path)
{
    Session::setDbidPath(textOf(path));
}

void PDOM::setnoticehandler(o_notice_handler handler)
{
    if (!handler) {
        odb::setStoreNotice(nullptr);
        return;
    }
    odb::setStoreNotice([handler](const std::string& text) { handler(text.c_str()); });
}

void PDOM::connectdb(o_dbname name, o_4b options)
{
    Guard g(odb::engineMutex());
    Session::require().connect(textOf(name), options);
}

void PDOM::disconnectdb(o_dbname name)
{
    Guard g(odb::engineMutex());
    Session::require().disconnect(textOf(name));
}

const char* PDOM::get_default_db() const
{
    Guard g(odb::engineMutex());
    Session* s = Session::current();
    Database* db = s ? s->defaultDb() : nullptr;
    return db ? db->name.c_str() : "";
}

void PDOM::set_default_db(o_dbname name)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    s.setDefaultDb(&s.requireDb(textOf(name)));
}

void PDOM::setpreferreddb(o_dbname name)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    s.setPreferredDb(&s.requireDb(textOf(name)));
}

void PDOM::unsetpreferreddb()
{
    Guard g(odb::engineMutex());
    if (Session* s = Session::current())
        s->setPreferredDb(nullptr);
}

PClass* PDOM::locateclass(const char* className, o_dbname db)
{
    Guard g(odb::engineMutex());
    Database& d = Session::require().requireDb(textOf(db));
    const std::string name = textOf(className);
    for (const odb::StoredClass& sc : d.store->classes())
        if (sc.name == name) {
            if (PClass* cls = odb::findClass(name))
                return cls;
            break;
        }
    throw PError(PError::UnknownClass, "class " + name + " is not known in database " + d.name);
}

void PDOM::commit()
{
    Guard g(odb::engineMutex());
    Session::require().commit(true);
}

void PDOM::checkpointcommit()
{
    Guard g(odb::engineMutex());
    Session::require().commit(false);
}

void PDOM::rollback()
{
    Guard g(odb::engineMutex());
    Session::require().rollback();
}

void PDOM::savepoint()
{
    Guard g(odb::engineMutex());
    Session::require().savepoint();
}

void PDOM::undosavepoint()
{
    Guard g(odb::engineMutex());
    Session::require().undoSavepoint();
}

void PDOM::xactwithvstr(const PLinkVstr& objects, o_4b action, o_4b, PLinkVstr* out1, PLinkVstr* out2)
{
    constexpr o_4b kCommitObjects = 18;
    if (action != kCommitObjects)
        throw PError(PError::NotSupported, "xactwithvstr: action " + std::to_string(action) + " is not supported");
    Guard g(odb::engineMutex());
    Session::require().commitObjects(loidsOf(objects));
    if (out1)
        out1->release();
    if (out2)
        out2->release();
}

o_uid PDOM::gettransid() const
{
    Guard g(odb::engineMutex());
    Session* s = Session::current();
    return s ? s->transactionId() : o_uid{};
}

void PDOM::gettransid(o_uid& id) const
{
    id = gettransid();
}

void PDOM::greadobjs(const PLinkVstr& links, o_dbname db, o_lockmode lock, o_4b, o_4b)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    if (db && *db)
        s.requireDb(db);
    s.groupRead(links.loids(), links.size(), lock);
}

void PDOM::greadobjswithneighbours(const PLinkVstr& links, o_dbname db, o_lockmode lock)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    if (db && *db)
        s.requireDb(db);
    s.groupRead(links.loids(), links.size(), lock, true);
}

void PDOM::gdeleteobjs(const PLinkVstr& links, o_dbname, o_4b)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    for (Loid l : loidsOf(links)) {
        if (!l)
            continue;
        Cod* c = s.find(l);
        if (c && c->isDeleted())
            continue;
        Session::objectOf(s.fault(l))->deleteobj();
    }
}

void PDOM::refreshobj(PObject* object, o_lockmode lock, o_4b)
{
    Guard g(odb::engineMutex());
    Session::require().refresh(ownCodOf(object), lock);
}

void PDOM::refreshobjs(const PLinkVstr& links, o_dbname, o_lockmode lock, o_4b)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    for (Loid l : loidsOf(links))
        if (Cod* c = l ? s.find(l) : nullptr)
            if (c->obj && !c->isDeleted())
                s.refresh(*c, lock);
}

void PDOM::releaseobjs(const PLinkVstr& links)
{
    Guard g(odb::engineMutex());
    Session::require().releaseAll(loidsOf(links));
}

void PDOM::autozap(const PLinkVstr& links)
{
    releaseobjs(links);
}

void PDOM::zapcods(o_4b)
{
    Guard g(odb::engineMutex());
    if (Session* s = Session::current())
        s->compactCache();
}

void PDOM::compactheap()
{
    zapcods(0);
}

void PDOM::freesegments()
{
    ::malloc_trim(0);
}

void PDOM::placeobj(PObject* object, const PObject* anchor)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    Cod& cod = ownCodOf(object);
    if (const Cod* at = anchor ? Session::codOf(anchor) : nullptr)
        s.place(cod, at->loid);
}

void PDOM::setobjsdb(const PLinkVstr& links, o_dbname db)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    s.migrate(loidsOf(links), s.requireDb(textOf(db)));
}

void PDOM::migrateobjs(const PLinkVstr& links, o_dbname from, o_dbname to, PLinkVstr* failed)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    Database& src = s.requireDb(textOf(from));
    Database& dst = s.requireDb(textOf(to));
    std::vector<Loid> movable;
    std::vector<Loid> refused;
    for (Loid l : loidsOf(links)) {
        const Cod* c = l ? s.find(l) : nullptr;
        if (c && c->db == &src)
            movable.push_back(l);
        else if (l)
            refused.push_back(l);
    }
    for (Loid l : s.migrate(movable, dst))
        refused.push_back(l);
    if (failed)
        for (Loid l : refused)
            failed->add(PLink::fromLoid(l));
}

PLinkVstr PDOM::getclosure(const PLinkVstr& links, o_dbname db, o_4b levels)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    PLinkVstr result;
    for (Loid l : s.closure(loidsOf(links), s.requireDb(textOf(db)), int(levels)))
        result.add(PLink::fromLoid(l));
    return result;
}

void PDOM::printloid(const PLink& link, char* buf) const
{
    if (!buf)
        throw PError(PError::BadArgument, "printloid: no buffer");
    const Loid l = link.loid();
    std::snprintf(buf, 23, "%u.%u.%u", unsigned(odb::loidDbid(l)), unsigned(odb::loidNumber(l) >> 32),
                  unsigned(uint32_t(odb::loidNumber(l))));
}

PLink PDOM::scanloid(const char* text) const
{
    const char* p = text;
    uint64_t dbid = 0, high = 0, low = 0;
    const bool ok = p && readNumber(p, 5, dbid) && *p++ == '.' && readNumber(p, 5, high) && *p++ == '.' &&
                    readNumber(p, 10, low) && *p == '\0' && dbid <= 0xFFFF && high <= 0xFFFF && low <= 0xFFFFFFFFull;
    if (!ok)
        throw PError(PError::BadArgument, "not a LOID text: \"" + textOf(text) + "\"");
    return PLink::fromLoid(odb::makeLoid(uint16_t(dbid), (high << 32) | low));
}

o_object PDOM::getcod(const o_uid& uid)
{
    Guard g(odb::engineMutex());
    return &Session::require().fault(odb::fromUid(uid));
}

o_lockmode PDOM::get_default_lock() const
{
    Guard g(odb::engineMutex());
    Session* s = Session::current();
    return s ? o_lockmode(s->defaultLock()) : RLOCK;
}

void PDOM::set_default_lock(o_lockmode mode)
{
    Guard g(odb::engineMutex());
    Session::require().setDefaultLock(mode);
}

void PDOM::upgradelock(PObject* object, o_lockmode mode, o_4b)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    Cod& cod = ownCodOf(object);
    if (cod.isDeleted())
        throw PError(PError::NoSuchObject, "upgradelock: the object was deleted");
    s.upgradeLock(cod, mode);
}

void PDOM::downgradelocks(const PLinkVstr& objects, o_lockmode mode, PLinkVstr* notDowngraded)
{
    Guard g(odb::engineMutex());
    Session& s = Session::require();
    if (notDowngraded)
        notDowngraded->release();
    std::vector<Loid> kept;
    if (objects.size() == 0) {
        kept = s.downgradeAllLocks(mode);
    } else {
        std::vector<Cod*> cods;
        for (Loid l : loidsOf(objects))
            if (Cod* c = l ? s.find(l) : nullptr)
                if (std::find(cods.begin(), cods.end(), c) == cods.end())
                    cods.push_back(c);
        kept = s.downgradeLocks(cods, mode);
    }
    if (notDowngraded)
        for (Loid l : kept)
            notDowngraded->add(PLink::fromLoid(l));
}

void PDOM::getactivityinfo(o_dbname db, const o_activityfilter* filter, std::vector<o_lockinfo>* locks,
                           std::vector<o_transinfo>* transactions, std::vector<o_connectinfo>* connections)
{
    std::vector<odb::LockRecord> lockRows;
    std::vector<odb::ConnectionRecord> connRows;
    {
        Guard g(odb::engineMutex());
        const std::string name = textOf(db);
        if (Session* s = Session::current())
            s->activity(name, locks ? &lockRows : nullptr, &connRows);
        else if (!name.empty())
            Session::activityOfFile(name, locks ? &lockRows : nullptr, &connRows);
        else
            throw PError(PError::NoSession, "getactivityinfo: no database named and no session open");
    }
    const Loid object = filter ? odb::fromUid(filter->object) : 0;
    const o_4b pid = filter ? filter->pid : 0;
    std::unordered_map<int64_t, const odb::ConnectionRecord*> byId;
    for (const odb::ConnectionRecord& c : connRows)
        byId[c.id] = &c;
    auto wanted = [&](const odb::ConnectionRecord& c) { return pid == 0 || c.pid == pid; };
    if (connections) {
        connections->clear();
        for (const odb::ConnectionRecord& c : connRows) {
            if (!wanted(c))
                continue;
            o_connectinfo e;
            e.id = o_4b(c.id);
            e.client = c.client;
            e.session = c.session;
            e.label = c.label;
            e.program = c.program;
            e.user = c.user;
            e.host = c.host;
            e.pid = o_4b(c.pid);
            e.connectTime = c.connected;
            e.transaction = odb::toUid(c.transaction);
            connections->push_back(std::move(e));
        }
    }
    if (transactions) {
        transactions->clear();
        for (const odb::ConnectionRecord& c : connRows)
            if (wanted(c)) {
                o_transinfo t;
                t.id = odb::toUid(c.transaction);
                t.connection = o_4b(c.id);
                transactions->push_back(t);
            }
    }
    if (locks) {
        locks->clear();
        for (const odb::LockRecord& r : lockRows) {
            if (object != 0 && r.loid != object)
                continue;
            auto holder = byId.find(r.connection);
            if (holder == byId.end() || !wanted(*holder->second))
                continue;
            o_lockinfo e;
            e.object = odb::toUid(r.loid);
            e.mode = o_u2b(r.mode);
            e.transaction = odb::toUid(holder->second->transaction);
            e.connection = o_4b(r.connection);
            locks->push_back(e);
        }
    }
}

PObject* o_objectof(o_object cod)
{
    return cod ? Session::objectOf(*cod) : nullptr;
}

// --- snapshots -------------------------------------------------------------------------------

odb::ReadSnapshot::ReadSnapshot() noexcept
{
    Guard g(odb::engineMutex());
    if (Session* s = Session::current()) {
        s->beginSnapshot();
        m_session = s->serial();
    }
}

odb::ReadSnapshot::~ReadSnapshot()
{
    if (m_session == 0)
        return;
    Guard g(odb::engineMutex());
    Session* s = Session::current();
    if (s && s->serial() == m_session)
        s->endSnapshot();
}
