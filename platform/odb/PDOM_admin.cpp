// PDOM's administration calls and o_setuserlogin; the work is done in
// engine/admin.cpp.

#include "NameValueList.h"
#include "PDOM.h"
#include "PError.h"
#include "engine/admin.h"
#include "engine/node.h"
#include "engine/password.h"
#include "engine/store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string textOf(const char* s)
{
    return s ? std::string(s) : std::string();
}

std::string trimmed(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

template <std::size_t N>
void copyField(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

std::string nodeOf(const std::string& name)
{
    const std::size_t at = name.find('@');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

std::string timeText(int64_t seconds)
{
    if (seconds <= 0)
        return std::string();
    const std::time_t t = std::time_t(seconds);
    std::tm tm;
    if (!localtime_r(&t, &tm))
        return std::string();
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tm);
    return std::string(buf, n);
}

void* allocateWith(o_allocator allocator, std::size_t bytes)
{
    void* p = allocator ? allocator(bytes) : std::malloc(bytes);
    if (!p)
        throw PError(PError::NoMemory, "no memory for " + std::to_string(bytes) + " bytes of records");
    std::memset(p, 0, bytes);
    return p;
}

void requireBackend(o_4b type)
{
    if (type != O_BACKEND_PROFILE)
        throw PError(PError::NotSupported, "profile type " + std::to_string(type) + " is not supported");
}

template <class T>
T& required(T* p, const char* what)
{
    if (!p)
        throw PError(PError::BadArgument, std::string("no ") + what + " was given");
    return *p;
}

}  // namespace

o_4b PDOM::dblist(o_dbname db, const char* options, o_dblistdesc** records, o_allocator allocator)
{
    o_dblistdesc*& out = required(records, "record pointer");
    out = nullptr;
    const std::string opt = trimmed(textOf(options));
    std::string node = nodeOf(textOf(db));
    std::vector<odb::DatabaseInfo> infos;
    if (opt == "-all") {
        infos = odb::allDatabases();
    } else if (opt == "-dir") {
        infos = odb::databaseFolders();
    } else if (opt.compare(0, 3, "-d ") == 0 && !trimmed(opt.substr(3)).empty()) {
        const std::string name = trimmed(opt.substr(3));
        if (!nodeOf(name).empty())
            node = nodeOf(name);
        if (auto info = odb::findDatabase(name))
            infos.push_back(*info);
    } else {
        throw PError(PError::BadArgument, "the database list takes -all, -dir or -d <name>");
    }
    if (node.empty())
        node = odb::localHostName();
    else if (!odb::isLocalNode(node))
        throw PError(PError::NoSuchDatabase, "the databases of " + node +
                                                 " are not served here: it is not this machine, and no server store "
                                                 "holds databases of other machines");
    if (infos.empty())
        return 0;
    auto* block = static_cast<o_dblistdesc*>(allocateWith(allocator, infos.size() * sizeof(o_dblistdesc)));
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const odb::DatabaseInfo& info = infos[i];
        o_dblistdesc& r = block[i];
        copyField(r.dbname, info.name + "@" + node);
        r.dbid = info.dbid;
        r.dbtype = info.kind;
        copyField(r.owner, info.owner);
        copyField(r.created, timeText(info.created));
        copyField(r.version, odb::versionText(info.release));
    }
    out = block;
    return o_4b(infos.size());
}

void PDOM::dbuser(o_dbname db, const NameValueList* options, o_userdesc** users, o_4b* count, o_allocator allocator)
{
    const odb::UserCommand command = odb::userCommandOf(required(options, "option list"));
    if (users)
        *users = nullptr;
    if (count)
        *count = 0;
    if (command.action == odb::UserCommand::Action::List && (!users || !count))
        throw PError(PError::BadArgument, "the user list needs a record pointer and a count");
    const std::vector<odb::UserInfo> list = odb::runUserCommand(textOf(db), command);
    if (list.empty())
        return;
    auto* block = static_cast<o_userdesc*>(allocateWith(allocator, list.size() * sizeof(o_userdesc)));
    for (std::size_t i = 0; i < list.size(); ++i) {
        copyField(block[i].name, list[i].name);
        block[i].role = list[i].role;
    }
    *users = block;
    *count = o_4b(list.size());
}

void PDOM::utility(o_4b kind, const char* options, o_dbname db, Vstr<char>* output)
{
    const std::string report = odb::runUtility(kind, textOf(options), textOf(db));
    if (output)
        output->set(report.data(), report.size());
}

void PDOM::oscp(o_dbname db, const char* options, o_envinfo* info)
{
    odb::fillEnvironment(textOf(db), textOf(options), required(info, "environment record"));
}

o_err PDOM::diskfree(o_dbname db, o_8b* freeKb)
{
    o_8b& out = required(freeKb, "place for the free space");
    out = odb::freeSpaceKb(textOf(db));
    return 0;
}

const char* PDOM::sysvers() const
{
    static const std::string version = odb::versionText(odb::kEngineRelease);
    return version.c_str();
}

void PDOM::readprofile(o_4b type, o_dbname db, NameValueList* list)
{
    requireBackend(type);
    NameValueList& out = required(list, "list");
    const NameValueList profile = odb::readBackendProfile(textOf(db));
    for (std::size_t i = 0; i < profile.size(); ++i)
        out.add(profile.name_at(i).c_str(), profile.value_at(i));
}

o_be_profile* PDOM::readprofile(o_4b type, o_dbname db)
{
    requireBackend(type);
    const NameValueList profile = odb::readBackendProfile(textOf(db));
    auto* record = static_cast<o_be_profile*>(allocateWith(nullptr, sizeof(o_be_profile)));
    record->entries = static_cast<o_be_entry*>(allocateWith(nullptr, (profile.size() + 1) * sizeof(o_be_entry)));
    for (std::size_t i = 0; i < profile.size(); ++i) {
        record->entries[i].name = strdup(profile.name_at(i).c_str());
        const char* value = profile.value_at(i);
        record->entries[i].value = value ? strdup(value) : nullptr;
        record->count = o_4b(i + 1);
        if (!record->entries[i].name || (value && !record->entries[i].value)) {
            freebeprofile(record);
            throw PError(PError::NoMemory, "no memory for a profile");
        }
    }
    return record;
}

void PDOM::writeprofile(o_4b type, o_dbname db, const NameValueList* list)
{
    requireBackend(type);
    odb::writeBackendProfile(textOf(db), required(list, "list"));
}

void PDOM::freebeprofile(o_be_profile* profile)
{
    if (!profile)
        return;
    for (o_4b i = 0; i < profile->count; ++i) {
        std::free(profile->entries[i].name);
        std::free(profile->entries[i].value);
    }
    std::free(profile->entries);
    std::free(profile);
}

void PDOM::setfeprofile(const o_fe_profile* profile)
{
    odb::setFrontEndProfile(required(profile, "front-end profile"));
}

void PDOM::writefeprofile(o_dbname db, const o_fe_profile* profile)
{
    odb::writeFrontEndProfile(textOf(db), required(profile, "front-end profile"));
}

std::string o_hashpassword(const std::string& password)
{
    return odb::hashPassword(password);
}

o_err o_setuserlogin(const o_userInfo* info)
{
    if (!info || !std::memchr(info->user, 0, sizeof info->user) ||
        !std::memchr(info->password, 0, sizeof info->password))
        return PError::BadArgument;
    std::string user = info->user;
    std::string password = info->password;
    if (!user.empty() && password.empty())
        return PError::BadArgument;
    odb::setLogin(user, password);
    odb::wipeSecret(password);
    return 0;
}
