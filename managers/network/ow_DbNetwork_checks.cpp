// ow_DbNetwork: the checks of the hosts and databases of the network that the
// background check runs (and the start dialog, for the hosts, directly).
// Each check looks for a stop request between entries, so a stop never cuts
// one entry's change short.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "engine/node.h"
#include "ow_BackgroundJobs.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "win_hostprobe.h"
#include "zel_ErrorReport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kChecksUnit[] = "owu_threadfunctions";

// The entries of the system database with the type code; empty after a
// reported failure.
std::vector<ow_DbNetwork*> entriesOfType(const char* type)
{
    ow_Database& db = theDatabase();
    std::vector<ow_DbNetwork*> entries;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<ow_DbNetwork>::Pointer()->select(
            db.systemDbName().asAsciiChar(), 0,
            PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type)));
        for (std::size_t i = 0; i < found.size(); ++i)
            entries.push_back(static_cast<ow_DbNetwork*>(found[i].get()));
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kChecksUnit, __LINE__);
        entries.clear();
    }
    return entries;
}

bool ready()
{
    ow_Database& db = theDatabase();
    return db.isSessionOpen() && !db.systemDbName().isEmpty() && db.isConnected(db.systemDbName());
}

uint32_t pingTimeoutMs()
{
    return static_cast<uint32_t>(settings::PingTimeout.read()) * 1000;
}

std::string nameOf(ow_DbNetwork* entry)
{
    return vc_String(entry->name().asWChar()).copyAsUTF8();
}

}  // namespace

bool ow_DbNetwork::checkHosts(win::HostProbe& probe, StopRequest stopRequested, std::vector<std::string>* unresolved,
                              std::size_t* next)
{
    if (!ready())
        return false;
    const std::vector<ow_DbNetwork*> hosts = entriesOfType("VCS-NODE");
    std::size_t at = next != nullptr ? std::min(*next, hosts.size()) : 0;
    if (next != nullptr)
        *next = at;
    if (hosts.size() <= at)
        return false;
    if (stopRequested != nullptr && stopRequested())
        return true;
    ow_Database& db = theDatabase();
    const uint32_t timeout = pingTimeoutMs();
    ow_background::trace("THREAD_CheckHosts: pDefList.size(): %d", long(hosts.size()));
    for (; at < hosts.size(); ++at) {
        if (next != nullptr)
            *next = at;
        if (stopRequested != nullptr && stopRequested())
            return true;
        ow_DbNetwork* host = hosts[at];
        try {
            const std::string name = nameOf(host);
            bool reachable = false;
            if (!name.empty() && odb::isLocalNode(name)) {
                // This machine answers itself, whatever the name service
                // knows: a minimal installation may have no entry for its
                // own name anywhere.
                reachable = true;
            } else if (win::IsValidHostName(name)) {
                // Named first: a name without an address can be told as such,
                // without a ping that would fail on it anyway.
                reachable = probe.resolves(name, timeout);
                if (!reachable && unresolved != nullptr)
                    unresolved->push_back(name);
                std::string address = name;
                if (reachable && db.useInternalIps())
                    address = db.addressOfHost(vc_String(name.c_str())).copyAsUTF8();
                reachable = reachable && win::IsValidHostName(address) && probe.reachable(address, timeout);
            }
            if (reachable)
                reachable = db.dbidNodeName().length() > 0;
            const int wanted = reachable ? 0 : 2;
            if (host->status() != wanted)
                host->setStatus(wanted);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kChecksUnit, __LINE__);
        }
    }
    if (next != nullptr)
        *next = hosts.size();
    return false;
}

bool ow_DbNetwork::checkDatabases(StopRequest stopRequested)
{
    if (!ready())
        return false;
    ow_Database& db = theDatabase();
    ow_background::trace("THREAD_CheckDbs: prjDbList()");
    vc_Collection<zel_String> listed, owners, created, versions;
    vc_Collection<int> ids, types;
    db.projectDatabaseList(listed, ids, types, owners, created, versions);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < listed.count(); ++i)
        names.push_back(listed.at(i)->asChar());
    listed.clearAndDestroy();
    ids.clearAndDestroy();
    types.clearAndDestroy();
    owners.clearAndDestroy();
    created.clearAndDestroy();
    versions.clearAndDestroy();

    ow_background::trace("THREAD_CheckDbs: select()");
    std::vector<ow_DbNetwork*> entries = entriesOfType("VCS-DB");
    if (stopRequested != nullptr && stopRequested()) {
        ow_background::trace("THREAD_CheckDbs_Exit(1)");
        return true;
    }
    ow_background::trace("THREAD_CheckDbs: pDefList.size(): %d", long(entries.size()));
    // What stays in entries has no database any more; what stays in names
    // has no entry yet.
    for (std::size_t i = entries.size(); i-- > 0;) {
        try {
            const std::string name = nameOf(entries[i]);
            for (std::size_t n = names.size(); n-- > 0;)
                if (names[n] == name) {
                    names.erase(names.begin() + std::ptrdiff_t(n));
                    entries.erase(entries.begin() + std::ptrdiff_t(i));
                    break;
                }
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, nullptr, 0, kChecksUnit,
                                      __LINE__);
        }
    }
    if (stopRequested != nullptr && stopRequested()) {
        ow_background::trace("THREAD_CheckDbs_Exit(2)");
        return true;
    }
    ow_background::trace("THREAD_CheckDbs: getNrMajorObjects for pDefList.size(): %d", long(entries.size()));
    vc_Collection<zel_PropertyObject> majors;
    for (std::size_t i = entries.size(); i-- > 0;)
        entries[i]->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ow_background::trace("THREAD_CheckDbs: iterating majors, majobjs.count(): %d", long(majors.count()));
    for (std::uint32_t m = majors.count(); m-- > 0;) {
        try {
            zel_PropertyObject* major = majors.at(m);
            if (major != nullptr && major->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1))
                static_cast<ow_DbNetwork*>(major)->setSearched(false);
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, nullptr, 0, kChecksUnit,
                                      __LINE__);
        }
    }
    if (stopRequested != nullptr && stopRequested()) {
        ow_background::trace("THREAD_CheckDbs_Exit(3)");
        return true;
    }
    ow_background::trace("THREAD_CheckDbs: projectNames.count(): %d", long(names.size()));
    std::vector<std::string> done;
    for (std::size_t n = names.size(); n-- > 0;) {
        const std::size_t at = names[n].find('@');
        const std::string node = at == std::string::npos ? std::string() : names[n].substr(at + 1);
        bool seen = false;
        for (const std::string& d : done)
            seen = seen || d == node;
        if (seen)
            continue;
        done.push_back(node);
        bool marked = false;
        for (ow_DbNetwork* host : entriesOfType("VCS-NODE"))
            if (!marked && nameOf(host) == node) {
                host->setSearched(false);
                marked = true;
            }
        if (!marked) {
            const std::string local = db.dbidNodeName().asChar();
            for (ow_DbNetwork* domain : entriesOfType("VCS-DOM"))
                if (!marked && nameOf(domain) == local) {
                    domain->setSearched(false);
                    marked = true;
                }
        }
    }
    return false;
}
