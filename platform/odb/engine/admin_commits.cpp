// The commits over several databases that a database holds and that cannot
// be settled: the administrator's list of them, and setting one aside into
// a file so that its objects can be written again.

#include "engine/admin.h"
#include "engine/admin_detail.h"

#include "PError.h"
#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace odb {

using admin_detail::adminDbText;

namespace {

const Store::Intent* findIntent(const std::vector<Store::Intent>& all, const std::string& id)
{
    for (const Store::Intent& in : all)
        if (in.id == id)
            return &in;
    return nullptr;
}

}  // namespace

std::string oneLineText(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

namespace {

std::string hexOf(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string heldText(Store& store, const Store::Intent& head, const std::string& why)
{
    std::map<int32_t, std::string> classNames;
    for (const StoredClass& c : store.classes())
        classNames[c.id] = c.name;
    std::string text;
    text += "# A commit over several databases set aside from " + adminDbText(store.name()) +
            ": its rows were not written to the objects.\n";
    text += "database " + oneLineText(store.name()) + "\n";
    text += "commit " + oneLineText(head.id) + "\n";
    text += "deciding-database " + oneLineText(head.coordinator) + "\n";
    text += "location " + oneLineText(head.location) + "\n";
    text += "writer pid " + std::to_string(head.owner.pid) + " started " + std::to_string(head.owner.started) +
            " boot " + oneLineText(head.owner.boot) + " host " + oneLineText(head.owner.host) + "\n";
    text += "made " + std::to_string(head.made) + "\n";
    text += "reason " + oneLineText(why) + "\n";
    std::string rows;
    size_t count = 0;
    store.intentRows(head.id, [&](const Store::IntentRow& r) {
        ++count;
        rows += "row " + loidText(r.loid);
        if (r.cls == 0) {
            rows += " removed\n";
            return;
        }
        auto name = classNames.find(r.cls);
        rows += " class " + (name != classNames.end() ? oneLineText(name->second) : "#" + std::to_string(r.cls));
        rows += " bytes " + std::to_string(r.size) + " " + hexOf(r.data, r.size) + "\n";
    });
    text += "rows " + std::to_string(count) + "\n" + rows;
    return text;
}

// Writes text into a new file of the caller's alone, synced; CommitFailed
// (and no file) when that cannot be done.
void writeNewFile(const std::string& file, const std::string& text)
{
    const auto failed = [&](const char* what, int error) {
        return PError(PError::CommitFailed, "the file " + file + " " + what + ": " + std::strerror(error));
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw failed(errno == EEXIST ? "exists already (of any kind) and is not replaced" : "cannot be made", errno);
    size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += size_t(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error) {
        ::unlink(file.c_str());
        throw failed("cannot be written", error);
    }
}

}  // namespace

std::vector<HeldCommit> heldCommits(const std::string& database)
{
    const std::string root = requireDbRoot();
    std::unique_ptr<Store> store = openForAdmin(database, false);
    const std::vector<Store::Unsettled> left = store->settleInterrupted(root);
    const std::vector<Store::Intent> all = store->intents();
    std::vector<HeldCommit> out;
    for (const Store::Intent& in : all) {
        auto u = std::find_if(left.begin(), left.end(), [&](const Store::Unsettled& x) { return x.id == in.id; });
        if (u == left.end())
            continue;
        HeldCommit h;
        h.id = in.id;
        h.coordinator = in.coordinator;
        h.location = in.location;
        h.writer = in.owner;
        h.made = in.made;
        h.why = u->why;
        store->intentLoids(in.id, [&](Loid) { ++h.rows; });
        out.push_back(std::move(h));
    }
    return out;
}

void setAsideCommit(const std::string& database, const std::string& id, const std::string& file)
{
    const std::string root = requireDbRoot();
    std::unique_ptr<Store> store = openForAdmin(database, false);
    const std::vector<Store::Unsettled> left = store->settleInterrupted(root);
    auto u = std::find_if(left.begin(), left.end(), [&](const Store::Unsettled& x) { return x.id == id; });
    const std::vector<Store::Intent> all = store->intents();
    const Store::Intent* head = u == left.end() ? nullptr : findIntent(all, id);
    if (!head)
        throw PError(PError::BadArgument, adminDbText(store->name()) + " holds no commit " + oneLineText(id) +
                                              " that cannot be settled (it was settled, a living writer is "
                                              "writing it, or there is none of that id); nothing is set aside");
    writeNewFile(file, heldText(*store, *head, u->why));
    store->dropIntent(id);
}

}  // namespace odb
