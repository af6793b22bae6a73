#include "odb_c.h"

#include "PDOM.h"
#include "PError.h"
#include "engine/session.h"
#include "engine/thread_own.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Each thread iterates on its own; a commit at exit walks the changed objects
// after the thread's own state is gone.
struct CodIteration {
    std::vector<odb::Loid> loids;
    std::size_t pos = 0;
    bool dirtyOnly = false;
};
CodIteration& codIteration()
{
    return odb::ThreadOwn<CodIteration, CodIteration>::get();
}
}  // namespace

void o_resetcoditer(o_4b category)
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session* s = odb::Session::current();
    CodIteration& it = codIteration();
    it.dirtyOnly = category == O_CODITER_DIRTY;
    it.loids = s ? s->cachedLoids(it.dirtyOnly) : std::vector<odb::Loid>();
    it.pos = 0;
}

o_object o_nextcod()
{
    odb::EngineLock lock(odb::engineMutex());
    odb::Session* s = odb::Session::current();
    CodIteration& it = codIteration();
    while (s && it.pos < it.loids.size()) {
        odb::Cod* c = s->find(it.loids[it.pos++]);
        if (c && c->obj && !c->isDeleted() && (!it.dirtyOnly || c->isTouched()))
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
