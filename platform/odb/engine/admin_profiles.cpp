// The administration's profiles: the backend profile with its volumes and
// space, and the front-end profile.

#include "engine/admin.h"
#include "engine/admin_detail.h"

#include "PError.h"
#include "engine/dbid_registry.h"
#include "engine/file_io.h"
#include "engine/node.h"
#include "engine/password.h"
#include "engine/profile.h"
#include "engine/session.h"
#include "engine/store.h"
#include "engine/stored_layout.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace odb {

// --- backend profile, volumes, space --------------------------------------------------------------------------

NameValueList defaultBackendProfile()
{
    NameValueList p;
    p.add("sysvol", "2047M\tsystem");
    p.add("logging", "on");
    p.add("locking", "on");
    p.add("commit_flush", "off");
    p.add("lock_wait_timeout", "5");
    p.add("transaction", "200");
    p.add("db_timeout", "180");
    p.add("max_page_buffs", "8192");
    p.add("extent_size", "2");
    p.add("llog_buf_size", "2M");
    p.add("plog_buf_size", "2M");
    return p;
}

NameValueList readBackendProfile(const std::string& database)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    return readProfileRows(*store);
}

void writeBackendProfile(const std::string& database, const NameValueList& profile)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    writeProfileRows(*store, profile);
}

void addVolume(const std::string& database, const std::string& volume, int64_t sizeMb)
{
    if (volume.empty() || volume[0] == '-' || volume.find_first_of(" \t\r\n") != std::string::npos)
        throw PError(PError::BadArgument, "\"" + volume + "\" is not a volume name");
    if (sizeMb <= 0)
        throw PError(PError::BadArgument, "a volume has a size of at least 1 MB");
    std::unique_ptr<Store> store = openForAdmin(database, false);
    // Read and write in one transaction, so that two clients adding volumes
    // at once both keep theirs.
    Store::Write w = store->beginWrite();
    NameValueList profile = readProfileRows(*store);
    for (const VolumeInfo& v : volumesOf(profile))
        if (v.name == volume)
            throw PError(PError::BadArgument, adminDbText(store->name()) + " has a volume " + volume + " already");
    profile.add("datavol", (std::to_string(sizeMb) + "M\t" + volume).c_str());
    writeProfileRows(*store, profile);
    w.commit();
}

std::vector<VolumeInfo> listVolumes(const std::string& database)
{
    return volumesOf(readBackendProfile(database));
}

int64_t freeSpaceKb(const std::string& database)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    const NameValueList profile = readProfileRows(*store);
    const std::vector<VolumeInfo> volumes = volumesOf(profile);
    const std::string folder = databaseFolder(requireDbRoot(), store->name());
    struct statvfs vfs;
    if (::statvfs(folder.c_str(), &vfs) != 0)
        throw PError(PError::CorruptDatabase,
                     "cannot read the free space of " + adminDbText(store->name()) + ": " + std::strerror(errno));
    const int64_t fsFree = int64_t(uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize) / 1024);
    const bool hasSystemVolume = profile.find("sysvol") != nullptr && !volumes.empty();
    if (!hasSystemVolume)
        return fsFree;
    int64_t capacity = 0;
    for (const VolumeInfo& v : volumes)
        capacity += v.sizeKb;
    const int64_t used = int64_t(store->storedBytes() / 1024);
    return std::min(std::max<int64_t>(0, capacity - used), fsFree);
}

// --- front-end profile ---------------------------------------------------------------------------------------

void setFrontEndProfile(const o_fe_profile& profile)
{
    Guard g(engineMutex());
    feProfile() = profile;
}

o_fe_profile frontEndProfile()
{
    Guard g(engineMutex());
    return feProfile();
}

std::string frontEndProfilePath(const std::string& database)
{
    const std::string base = checkDatabaseName(database);
    std::string home;
    const std::string homePath = envText("HOMEPATH");
    if (!homePath.empty()) {
        home = envText("HOMEDRIVE") + homePath;
        std::replace(home.begin(), home.end(), '\\', '/');
    } else {
        home = homeFolder();
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home + "/osc/" + base + ".fe";
}

void writeFrontEndProfile(const std::string& database, const o_fe_profile& profile)
{
    const std::string path = frontEndProfilePath(database);
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw PError(PError::ProfileNotWritten,
                     "the front-end profile cannot be written: there is no folder " + folder);
    // The profile is this user's alone: a folder of another user, or one that
    // every user may write into (a shared temporary folder), could be taken
    // over or could hold a file the user may not replace. A folder the user's
    // own group may write into stays usable, as umask 002 makes them.
    if (st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH) != 0)
        throw PError(PError::ProfileNotWritten, "the front-end profile cannot be written: the folder " + folder +
                                                    " belongs to another user or others may write into it");
    FileReplacement out(path, "the front-end profile", PError::ProfileNotWritten);
    out.write(encodeFeProfile(profile));
    out.commit();
}

}  // namespace odb
