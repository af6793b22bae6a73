#include "odb_c.h"

#include "PDOM.h"
#include "PError.h"
#include "engine/session.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Each thread iterates on its own.
thread_local std::vector<odb::Loid> t_iter;
thread_local std::size_t t_pos = 0;
thread_local bool t_dirtyOnly = false;
}  // namespace

void o_resetcoditer(o_4b category)
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session* s = odb::Session::current();
    t_dirtyOnly = category == O_CODITER_DIRTY;
    t_iter = s ? s->cachedLoids(t_dirtyOnly) : std::vector<odb::Loid>();
    t_pos = 0;
}

o_object o_nextcod()
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session* s = odb::Session::current();
    while (s && t_pos < t_iter.size()) {
        odb::Cod* c = s->find(t_iter[t_pos++]);
        if (c && c->obj && !c->isDeleted() && (!t_dirtyOnly || c->isTouched()))
            return c;
    }
    return nullptr;
}

o_err o_getclientconnectinfo(o_dbname db, o_vstr* info, o_4b)
{
    if (!info)
        return PError::BadArgument;
    *info = nullptr;
    odb::EngineLock lock(odb::engineMutex());
    odb::Session* s = odb::Session::current();
    if (!s || !db || !s->connected(db))
        return 0;
    const std::string& name = s->findDb(db)->name;
    char* v = static_cast<char*>(std::malloc(name.size() + 1));
    if (!v)
        return PError::NoMemory;
    std::memcpy(v, name.c_str(), name.size() + 1);
    *info = v;
    return 0;
}

void o_deletevstr(o_vstr* vstr)
{
    if (!vstr)
        return;
    std::free(*vstr);
    *vstr = nullptr;
}

o_err o_getclassinfo(const char* className, o_dbname db, o_4b options, o_classinfo* info)
{
    if (!className || !db || !info)
        return PError::BadArgument;
    *info = o_classinfo{};
    odb::EngineLock lock(odb::engineMutex());
    try {
        odb::Session* s = odb::Session::current();
        odb::Database* d = s ? s->findDb(db) : nullptr;
        if (!d || !dom)
            return PError::NotConnected;
        PClass* cls = dom->locateclass(className, db);
        if (options & 1)
            info->instances = s->storedCount(*d, cls, true);
        return 0;
    } catch (const PError& e) {
        return e.get_error_number();
    }
}
