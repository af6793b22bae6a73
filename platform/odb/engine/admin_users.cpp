// The administration's users: the options of a user command, adding,
// changing and removing stored users, and the user list.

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

// --- users ------------------------------------------------------------------------------------------------

UserCommand parseUserOptions(const std::string& text)
{
    // Words are split at single blanks, so a password keeps its own blanks;
    // empty words (two blanks in a row) outside a password are ignored.
    std::vector<std::string> t;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        t.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    // The words may hold a password: their bytes are overwritten however
    // the parse ends.
    struct Wipe {
        std::vector<std::string>& words;
        ~Wipe()
        {
            for (std::string& w : words)
                wipeSecret(w);
        }
    } wipe{t};
    UserCommand c;
    auto bad = [](const std::string& why) { return PError(PError::BadArgument, "the user tool " + why); };
    auto setAction = [&](UserCommand::Action a) {
        if (c.action != UserCommand::Action::None)
            throw bad("takes one of -list, -add and -delete");
        c.action = a;
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& word = t[i];
        if (word.empty())
            continue;
        if (word == "-list")
            setAction(UserCommand::Action::List);
        else if (word == "-add")
            setAction(UserCommand::Action::Add);
        else if (word == "-delete")
            setAction(UserCommand::Action::Delete);
        else if (word == "-P" && !c.owner)
            c.owner = true;
        else if ((word == "-n" || word == "-role") && i + 1 < t.size()) {
            std::optional<std::string>& slot = word == "-n" ? c.user : c.role;
            if (slot)
                throw bad("takes " + word + " once");
            slot = t[++i];
        } else if (word == "-passwd" && !c.password) {
            std::string password;
            std::size_t j = i + 1;
            for (; j < t.size() && t[j] != "-n" && t[j] != "-role"; ++j) {
                if (j > i + 1)
                    password += ' ';
                password += t[j];
            }
            c.password = std::move(password);
            wipeSecret(password);
            i = j - 1;
        } else {
            // Never quote the word: it may be part of a password.
            throw bad("does not take its argument " + std::to_string(i + 1));
        }
    }
    return c;
}

UserCommand userCommandOf(const NameValueList& options)
{
    UserCommand c;
    auto bad = [](const std::string& why) { return PError(PError::BadArgument, "the user tool " + why); };
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string& name = options.name_at(i);
        const char* value = options.value_at(i);
        UserCommand::Action action = UserCommand::Action::None;
        if (name == "-list")
            action = UserCommand::Action::List;
        else if (name == "-add")
            action = UserCommand::Action::Add;
        else if (name == "-delete")
            action = UserCommand::Action::Delete;
        if (action != UserCommand::Action::None) {
            if (c.action != UserCommand::Action::None)
                throw bad("takes one of -list, -add and -delete");
            c.action = action;
            continue;
        }
        std::optional<std::string>* slot = name == "-n"        ? &c.user
                                           : name == "-passwd" ? &c.password
                                           : name == "-role"   ? &c.role
                                                               : nullptr;
        if (name == "-P" && !c.owner) {
            c.owner = true;
        } else if (slot && !*slot) {
            *slot = value ? std::string(value) : std::string();
        } else {
            throw bad("does not take the option \"" + name + "\"");
        }
    }
    return c;
}

std::vector<UserInfo> runUserCommand(const std::string& database, const UserCommand& c)
{
    auto bad = [](const std::string& why) { return PError(PError::BadArgument, "the user tool " + why); };
    switch (c.action) {
    case UserCommand::Action::List:
        if (c.owner || c.user || c.password || c.role)
            throw bad("takes nothing besides -list");
        return listUsers(database);
    case UserCommand::Action::Add:
        if (c.owner) {
            if (c.user || c.password || c.role)
                throw bad("takes -P alone");
            addOwnerUser(database);
            return {};
        }
        if (!c.user || !c.password)
            throw bad("adds a user with -n <user> -passwd <password>");
        if (c.role && *c.role != "DBA")
            throw bad("knows the role DBA only");
        addUser(database, *c.user, *c.password, c.role ? O_ROLE_DBA : O_ROLE_USER);
        return {};
    case UserCommand::Action::Delete:
        if (!c.user || c.owner || c.password || c.role)
            throw bad("deletes a user with -n <user>");
        if (!removeUser(database, *c.user))
            throw PError(PError::BadArgument,
                         adminDbText(checkDatabaseName(database)) + " has no user \"" + *c.user + "\"");
        return {};
    case UserCommand::Action::None:
        break;
    }
    throw bad("takes one of -list, -add and -delete");
}

std::vector<UserInfo> listUsers(const std::string& database)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    std::vector<UserInfo> out;
    for (const StoredUser& u : readUsers(*store))
        out.push_back({u.name, u.role, u.credential == kOsCredential});
    return out;
}

void addUser(const std::string& database, const std::string& user, const std::string& password, int32_t role)
{
    checkUserName(user);
    if (password.empty() || password.size() > kMaxUserText)
        throw PError(PError::BadArgument, "a password has 1 to 31 characters");
    std::unique_ptr<Store> store = openForAdmin(database, false);
    insertUser(*store, user, role, hashPassword(password));
}

void addOwnerUser(const std::string& database)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    // The user who owns the database's file: the identity the operating
    // system vouches for when that user connects.
    const std::string owner = ownerOfFile(store->path());
    checkUserName(owner);
    for (const StoredUser& u : readUsers(*store))
        if (u.name == owner)
            return;
    insertUser(*store, owner, O_ROLE_DBA, kOsCredential);
}

bool removeUser(const std::string& database, const std::string& user)
{
    std::unique_ptr<Store> store = openForAdmin(database, false);
    return store->removeUser(user);
}

}  // namespace odb
