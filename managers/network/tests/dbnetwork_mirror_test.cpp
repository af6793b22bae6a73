// The database network on real database files: opening a project of another
// database through its entry and closing it again (connection records kept by
// the entry's identity and removed by the close), and the mirror of a
// project database's objects below an entry (made, kept, copied again,
// deleted), in the system database.

#include "admin_test_support.h"
#include "win_fake_resolver.h"
#include "win_hostprobe.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

const wchar_t kUid[] = L"{6F1C2A3B-0D4E-4F5A-8B9C-0123456789AB}";

class DbNetworkTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.1"), zel_UcString(L"anna"), kUid);
        domain = entry("VCS-DOM", L"plant", nullptr);
        host = entry("VCS-NODE", L"srv1", domain);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        AdminTest::TearDown();
    }

    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        EXPECT_NE(made, nullptr);
        if (parent != nullptr && made != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }

    // Makes the project database and runs fill with it as the session's
    // default database; then commits and, unless it is to stay connected,
    // disconnects it. The database's full name.
    template <class Fill>
    vc_String withDatabase(const std::string& database, bool stayConnected, Fill fill)
    {
        makeAdministeredDatabase(database);
        const vc_String full = name(local(database));
        EXPECT_TRUE(db->connectDatabase(full));
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        fill();
        db->setDefaultDatabase(previous);
        db->commit();
        if (!stayConnected) {
            EXPECT_TRUE(db->disconnectDatabase(full));
        }
        return full;
    }

    // A project database with a root project, and a user-project link naming
    // the uid when one is given; left disconnected. The LOID text of the root.
    std::string makeProjectDatabase(const std::string& database, const wchar_t* linkUid)
    {
        std::string loid;
        withDatabase(database, false, [&] {
            auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
            root->setName(zel_UcString(L"root"));
            if (linkUid != nullptr) {
                auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
                link->setType("VCS-ULNK");
                link->setPropertyText(vc_String(L"P_uid"), vc_String(linkUid), false);
            }
            loid = db->loidText(root).asChar();
        });
        return loid;
    }

    ow_DbNetwork* domain = nullptr;
    ow_DbNetwork* host = nullptr;
};

TEST_F(DbNetworkTest, OpenAndCloseConnectOnlyWhatTheOpenConnected)
{
    const std::string member = makeProjectDatabase("member.prj", kUid);
    const std::string stranger = makeProjectDatabase("stranger.prj", L"{00000000-0000-0000-0000-000000000000}");
    const std::string empty = makeProjectDatabase("nolinks.prj", nullptr);

    struct Case {
        const char* what;
        const char* database;
        std::string loid;
        bool connectedBefore;
        bool opens;
    };
    const Case cases[] = {
        {"member, database not connected", "member.prj", member, false, true},
        {"member, database connected before", "member.prj", member, true, true},
        {"a link naming another user", "stranger.prj", stranger, false, false},
        {"no user links: nobody is a member", "nolinks.prj", empty, false, false},
        {"the LOID names nothing", "member.prj", "1.0.999999", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vc_String full = name(local(c.database));
        ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
        databaseEntry->setLoid(zel_String(c.loid.c_str()));
        if (c.connectedBefore) {
            ASSERT_TRUE(db->connectDatabase(full));
        }

        zel_PropertyObject* opened = ow_DbNetwork::openProject(databaseEntry);
        EXPECT_EQ(opened != nullptr, c.opens);
        if (c.opens) {
            EXPECT_EQ(db->loidText(opened).asChar(), c.loid);
            EXPECT_TRUE(db->isConnected(full));
            EXPECT_EQ(ow_DbNetwork::connectionCount(), c.connectedBefore ? 0u : 1u);
        } else {
            // A failed open leaves nothing it connected, and no record.
            EXPECT_EQ(ow_DbNetwork::connectionCount(), 0u);
        }
        ow_DbNetwork::closeProject(databaseEntry);
        EXPECT_EQ(ow_DbNetwork::connectionCount(), 0u);
        EXPECT_EQ(db->isConnected(full), c.connectedBefore);
        if (c.connectedBefore) {
            EXPECT_TRUE(db->disconnectDatabase(full));
        }
    }
}

// An administrator is a member of a database as soon as it holds one
// user-project link with a value, whoever the link names; a database
// without links has no members, the administrator included.
TEST_F(DbNetworkTest, AnAdministratorIsAMemberOfEveryDatabaseWithUserLinks)
{
    const std::string stranger = makeProjectDatabase("stranger.prj", L"{00000000-0000-0000-0000-000000000000}");
    const std::string empty = makeProjectDatabase("nolinks.prj", nullptr);
    ow_UserManager* users = ow_UserManager::instance();
    const auto rights = users->saveRightsState();
    users->setBasicRights(true, false, false, false, false, false, false, false, false, false, false, false, false);
    ASSERT_TRUE(users->isAdministrator());
    struct Case {
        const char* database;
        std::string loid;
        bool opens;
    };
    for (const Case& c : {Case{"stranger.prj", stranger, true}, Case{"nolinks.prj", empty, false}}) {
        SCOPED_TRACE(c.database);
        const vc_String full = name(local(c.database));
        ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
        databaseEntry->setLoid(zel_String(c.loid.c_str()));
        zel_PropertyObject* opened = ow_DbNetwork::openProject(databaseEntry);
        EXPECT_EQ(opened != nullptr, c.opens);
        ow_DbNetwork::closeProject(databaseEntry);
        EXPECT_FALSE(db->isConnected(full));
    }
    users->restoreRightsState(*rights);
}

TEST_F(DbNetworkTest, AnUnreachableHostOrNoDatabaseEntryOpensNothing)
{
    const std::string loid = makeProjectDatabase("member.prj", kUid);
    const vc_String full = name(local("member.prj"));
    ow_DbNetwork* down = entry("VCS-NODE", L"srv2", domain);
    ow_DbNetwork* below = entry("VCS-DB", full.wstr().c_str(), down);
    below->setLoid(zel_String(loid.c_str()));
    down->setStatus(2);
    EXPECT_EQ(ow_DbNetwork::hostStatus(below), 2);
    EXPECT_EQ(ow_DbNetwork::openProject(below), nullptr);
    EXPECT_FALSE(db->isConnected(full));

    ow_DbNetwork* group = entry("VCS-DBGP", L"group", host);
    EXPECT_EQ(ow_DbNetwork::databaseNameOfEntry(group).length(), 0u);
    EXPECT_EQ(ow_DbNetwork::openProject(group), nullptr);
    EXPECT_EQ(ow_DbNetwork::connectionCount(), 0u);
}

TEST_F(DbNetworkTest, TheRecordBelongsToTheEntryThatConnected)
{
    // Two entries of one database: the close of the one whose open found the
    // database connected must not disconnect what the other's open connected.
    const std::string loid = makeProjectDatabase("member.prj", kUid);
    const vc_String full = name(local("member.prj"));
    ow_DbNetwork* first = entry("VCS-DB", full.wstr().c_str(), host);
    ow_DbNetwork* second = entry("VCS-DB", full.wstr().c_str(), host);
    first->setLoid(zel_String(loid.c_str()));
    second->setLoid(zel_String(loid.c_str()));

    ASSERT_NE(ow_DbNetwork::openProject(first), nullptr);
    ASSERT_NE(ow_DbNetwork::openProject(second), nullptr);
    EXPECT_EQ(ow_DbNetwork::connectionCount(), 1u);
    EXPECT_EQ(ow_DbNetwork::connectedDatabaseOf(second), "");
    ow_DbNetwork::closeProject(second);
    EXPECT_TRUE(db->isConnected(full));
    EXPECT_EQ(ow_DbNetwork::connectedDatabaseOf(first), std::string(full.asChar()));
    ow_DbNetwork::closeProject(first);
    EXPECT_FALSE(db->isConnected(full));
    // A second close finds no record and changes nothing.
    ow_DbNetwork::closeProject(first);
    EXPECT_EQ(ow_DbNetwork::connectionCount(), 0u);
}

// A probe of the tests: answers from a list and records what it was asked.
class ListedProbe : public win::HostProbe {
public:
    bool reachable(const std::string& host, uint32_t) override
    {
        asked.push_back(host);
        for (const std::string& up : answering)
            if (up == host)
                return true;
        return false;
    }
    std::vector<std::string> answering;
    std::vector<std::string> asked;
};

bool g_stop = false;
bool stopRequested()
{
    return g_stop;
}

TEST_F(DbNetworkTest, TheHostCheckSetsEachHostsStatus)
{
    wintest::FakeResolver resolver;
    resolver.add("alpha", {10, 0, 0, 1});
    resolver.add("srv1", {10, 0, 0, 2});
    ow_DbNetwork* alpha = entry("VCS-NODE", L"alpha", domain);
    ow_DbNetwork* beta = entry("VCS-NODE", L"beta", domain);       // answers, but has no address
    ow_DbNetwork* odd = entry("VCS-NODE", L"srv;reboot", domain);  // no host name at all
    beta->setStatus(0);
    odd->setStatus(0);
    alpha->setStatus(2);
    ListedProbe probe;
    probe.answering = {"alpha", "beta", "srv;reboot"};

    g_stop = true;
    EXPECT_TRUE(ow_DbNetwork::checkHosts(probe, &stopRequested));
    EXPECT_TRUE(probe.asked.empty());
    EXPECT_EQ(alpha->status(), 2);

    g_stop = false;
    std::vector<std::string> unresolved;
    EXPECT_FALSE(ow_DbNetwork::checkHosts(probe, &stopRequested, &unresolved));
    EXPECT_EQ(alpha->status(), 0);
    EXPECT_EQ(beta->status(), 2);
    EXPECT_EQ(odd->status(), 2);
    EXPECT_EQ(host->status(), 2);  // srv1 does not answer
    // The invalid name never reached the probe, nor did beta, which has no
    // address: it is named as such instead.
    for (const std::string& asked : probe.asked) {
        EXPECT_NE(asked, "srv;reboot");
        EXPECT_NE(asked, "beta");
    }
    EXPECT_EQ(probe.asked.size(), 2u);
    EXPECT_EQ(unresolved, std::vector<std::string>{"beta"});
}

// This machine's host entry, by any name it answers to, is reachable though
// the name service knows none of them and the probe reaches nothing (a
// minimal installation has no hosts line for its own name and no name
// server); neither of them is asked.
TEST_F(DbNetworkTest, ThisMachinesHostIsReachableWithoutTheNameServiceOrAProbe)
{
    std::string upper = DbTest::host();
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string names[] = {DbTest::host(), upper, "localhost", "127.0.0.1", "::1"};
    wintest::FakeResolver nobody;
    ListedProbe probe;
    std::vector<ow_DbNetwork*> hosts;
    for (const std::string& name : names) {
        hosts.push_back(entry("VCS-NODE", vc_String(name.c_str()).wstr().c_str(), domain));
        hosts.back()->setStatus(2);
    }
    std::vector<std::string> unresolved;
    g_stop = false;
    EXPECT_FALSE(ow_DbNetwork::checkHosts(probe, &stopRequested, &unresolved));
    for (std::size_t i = 0; i < hosts.size(); ++i)
        EXPECT_EQ(hosts[i]->status(), 0) << names[i];
    // Only srv1, which is not this machine, was looked up (and not found).
    EXPECT_EQ(nobody.forward, 1);
    EXPECT_TRUE(probe.asked.empty());
    EXPECT_EQ(unresolved, std::vector<std::string>{"srv1"});
    EXPECT_EQ(host->status(), 2);
}

TEST_F(DbNetworkTest, TheDatabaseCheckMarksWhatMustBeSearchedAgain)
{
    // A database entry whose database is gone, below srv1.
    entry("VCS-DB", L"gone.prj@srv1", host);
    host->setSearched(true);
    // A database without an entry, on this computer's node.
    ow_DbNetwork* local = entry("VCS-NODE", vc_String(DbTest::host().c_str()).wstr().c_str(), domain);
    local->setSearched(true);
    makeAdministeredDatabase("fresh.prj");
    // A host whose databases are all known stays searched.
    ow_DbNetwork* quiet = entry("VCS-NODE", L"quiet", domain);
    quiet->setSearched(true);

    g_stop = false;
    EXPECT_FALSE(ow_DbNetwork::checkDatabases(&stopRequested));
    EXPECT_FALSE(host->isContentRead());
    EXPECT_FALSE(local->isContentRead());
    EXPECT_TRUE(quiet->isContentRead());
}

// The mirror of a small tree below a database entry.
class DbNetworkMirrorTest : public DbNetworkTest {
protected:
    zel_WorldObject* object(const char* type, const wchar_t* name, zel_WorldObject* parent)
    {
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        made->setType(type);
        made->setName(zel_UcString(name));
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // A project of the database, taken in by its root project.
    zel_Project* project(const wchar_t* name, zel_RootProject* root)
    {
        auto* made = new (PClassObject<zel_Project>::Pointer()) zel_Project(root);
        made->setName(zel_UcString(name));
        return made;
    }
    // The names below an entry, as "name(type)" lines, depth first.
    static void shape(ow_DbNetwork* at, const std::string& indent, std::vector<std::string>& lines)
    {
        vc_Collection<zel_PropertyObject> children;
        at->subEntries(children);
        for (std::uint32_t i = 0; i < children.count(); ++i) {
            auto* child = static_cast<ow_DbNetwork*>(children.at(i));
            lines.push_back(indent + vc_String(child->name().asWChar()).asChar() + "(" + child->type().asChar() + ")");
            shape(child, indent + "  ", lines);
        }
    }
    std::vector<std::string> shapeOf(ow_DbNetwork* at)
    {
        std::vector<std::string> lines;
        shape(at, "", lines);
        return lines;
    }
};

TEST_F(DbNetworkMirrorTest, SyncMakesKeepsCopiesAndDeletesByLoid)
{
    zel_WorldObject *top = nullptr, *docs = nullptr, *a = nullptr, *b = nullptr;
    const vc_String full = withDatabase("mirror.prj", true, [&] {
        top = object("Project", L"top", nullptr);
        docs = object("VCS-DGRP", L"docs", top);
        a = object("ZEL-RDOC", L"a", docs);
        b = object("ZEL-RDOC", L"b", docs);
        object("Pump", L"not mirrored", top);
    });
    const vc_String previous = db->defaultDatabaseName();

    ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
    const zel_TokenString mirror(ow_DbNetwork::mirrorTypes(), ",");
    const int kinds = ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
    ow_DbNetwork::syncChildren(databaseEntry, top, kinds, mirror, mirror, -1);
    EXPECT_EQ(shapeOf(databaseEntry), (std::vector<std::string>{"docs(VCS-DGRP)", "  a(ZEL-RDOC)", "  b(ZEL-RDOC)"}));
    EXPECT_TRUE(databaseEntry->isContentRead());

    vc_Collection<zel_PropertyObject> level;
    databaseEntry->subEntries(level);
    ASSERT_EQ(level.count(), 1u);
    auto* docsEntry = static_cast<ow_DbNetwork*>(level.at(0));
    EXPECT_EQ(docsEntry->loid(), db->loidText(docs));
    EXPECT_EQ(docsEntry->databaseName(), db->systemDbName());

    // A second run changes nothing: the same entries stay.
    ow_DbNetwork::syncChildren(databaseEntry, top, kinds, mirror, mirror, -1);
    vc_Collection<zel_PropertyObject> again;
    databaseEntry->subEntries(again);
    ASSERT_EQ(again.count(), 1u);
    EXPECT_EQ(again.at(0), docsEntry);

    // Renamed, removed and added objects: the entry of b goes, c comes, a is
    // copied again because its update time moved.
    db->setDefaultDatabase(full);
    a->setName(zel_UcString(L"a2"));
    a->setUpdateDateTime(a->updateDateTime() + 60);
    docs->removeSubObject(b, ow_LinkKind::STRUCTURE);
    object("ZEL-RDOC", L"c", docs);
    db->setDefaultDatabase(previous);
    db->commit();
    ow_DbNetwork::syncChildren(databaseEntry, top, kinds, mirror, mirror, -1);
    EXPECT_EQ(shapeOf(databaseEntry), (std::vector<std::string>{"docs(VCS-DGRP)", "  a2(ZEL-RDOC)", "  c(ZEL-RDOC)"}));

    // Depth 0 mirrors one level and leaves the entry to be mirrored again.
    ow_DbNetwork* shallow = entry("VCS-DB", L"shallow", host);
    ow_DbNetwork::syncChildren(shallow, top, kinds, mirror, mirror, 0);
    EXPECT_EQ(shapeOf(shallow), (std::vector<std::string>{"docs(VCS-DGRP)"}));
    EXPECT_FALSE(shallow->isContentRead());
    db->commit();
    EXPECT_TRUE(db->disconnectDatabase(full));
}

// A project's task containers hang below no object of it: the mirror takes
// them from the project, on the first run and on an update alike.
TEST_F(DbNetworkMirrorTest, AProjectsTaskContainersAreMirroredBelowIt)
{
    zel_Project* project = nullptr;
    const vc_String full = withDatabase("tasks.prj", true, [&] {
        project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
        project->setName(zel_UcString(L"plant"));
        zel_WorldObject* pump = object("ZEL-PUMP", L"pump", nullptr);
        project->addWorldObject(pump);
        auto* tasks = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer;
        tasks->setType("CTN-TASK");
        tasks->setName(zel_UcString(L"to do"));
        tasks->addObject(pump);
        // A container whose objects are none of the project's stays out.
        auto* foreign = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer;
        foreign->setType("CTN-TASK");
        foreign->setName(zel_UcString(L"elsewhere"));
    });
    ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
    const zel_TokenString mirror(ow_DbNetwork::mirrorTypes(), ",");
    const int kinds = ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
    ow_DbNetwork::syncChildren(databaseEntry, project, kinds, mirror, mirror, -1);
    EXPECT_EQ(shapeOf(databaseEntry), (std::vector<std::string>{"to do(CTN-TASK)"}));

    ow_DbNetwork* updated = entry("VCS-DB", L"updated", host);
    vc_SSPCollection<zel_PersistentObject> visited;
    EXPECT_TRUE(ow_DbNetwork::updateEntry(updated, full, visited, project, 1, -1));
    EXPECT_EQ(shapeOf(updated), (std::vector<std::string>{"to do(CTN-TASK)"}));
    db->commit();
    EXPECT_TRUE(db->disconnectDatabase(full));
}

// A second run over changed objects: the entries of the objects still there
// stay (the same entries, in their order), new objects get new entries at the
// end, entries of objects gone are deleted, whatever the order of the objects.
TEST_F(DbNetworkMirrorTest, ASecondRunKeepsTheEntriesOfTheObjectsStillThere)
{
    struct Case {
        const char* name;
        // Changes the group's objects a to e (in the project database) or the mirror's entries.
        std::function<void(zel_WorldObject* docs, std::map<std::string, zel_WorldObject*>& objects,
                           ow_DbNetwork* mirror)>
            change;
        std::vector<std::string> entries;  // after the second run; "*" marks an entry made by it
    };
    auto unlink = [](zel_WorldObject* docs, zel_WorldObject* o) { docs->removeSubObject(o, ow_LinkKind::STRUCTURE); };
    const std::vector<Case> cases = {
        {"unchanged", [](auto*, auto&, auto*) {}, {"a", "b", "c", "d", "e"}},
        {"in reverse order",
         [&](zel_WorldObject* docs, auto& objects, auto*) {
             for (const char* n : {"a", "b", "c", "d", "e"})
                 unlink(docs, objects[n]);
             for (const char* n : {"e", "d", "c", "b", "a"})
                 docs->addSubObject(objects[n], ow_LinkKind::STRUCTURE);
         },
         {"a", "b", "c", "d", "e"}},
        {"one in the middle gone",
         [&](zel_WorldObject* docs, auto& objects, auto*) { unlink(docs, objects["c"]); },
         {"a", "b", "d", "e"}},
        {"the first gone and one new",
         [&](zel_WorldObject* docs, auto& objects, auto*) {
             unlink(docs, objects["a"]);
             object("ZEL-RDOC", L"f", docs);
         },
         {"b", "c", "d", "e", "*f"}},
        {"a second entry of one object stays",
         [&](auto*, auto& objects, ow_DbNetwork* mirror) {
             entry("ZEL-RDOC", L"b again", mirror)->setLoid(db->loidText(objects["b"]));
         },
         {"a", "b", "c", "d", "e", "b again"}},
        {"an entry of no object goes",
         [&](auto*, auto&, ow_DbNetwork* mirror) {
             entry("ZEL-RDOC", L"nothing", mirror)->setLoid(zel_String("999.999"));
         },
         {"a", "b", "c", "d", "e"}},
    };
    const zel_TokenString mirrorTypes(ow_DbNetwork::mirrorTypes(), ",");
    const int kinds = ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* docs = nullptr;
        std::map<std::string, zel_WorldObject*> objects;
        const vc_String full = withDatabase("second" + std::to_string(++round) + ".prj", true, [&] {
            docs = object("VCS-DGRP", L"docs", nullptr);
            for (const wchar_t* n : {L"a", L"b", L"c", L"d", L"e"})
                objects[vc_String(n).asChar()] = object("ZEL-RDOC", n, docs);
        });
        const vc_String previous = db->defaultDatabaseName();
        ow_DbNetwork* mirror = entry("VCS-DB", full.wstr().c_str(), host);
        ow_DbNetwork::syncChildren(mirror, docs, kinds, mirrorTypes, mirrorTypes, 0);
        auto names = [&] {
            vc_Collection<zel_PropertyObject> children;
            mirror->subEntries(children);
            std::vector<std::pair<std::string, zel_PropertyObject*>> out;
            for (std::uint32_t i = 0; i < children.count(); ++i)
                out.emplace_back(vc_String(children.at(i)->name().asWChar()).asChar(), children.at(i));
            return out;
        };
        std::map<std::string, zel_PropertyObject*> first;
        for (const auto& [name, made] : names())
            first[name] = made;
        ASSERT_EQ(first.size(), 5u);

        db->setDefaultDatabase(full);
        c.change(docs, objects, mirror);
        db->setDefaultDatabase(previous);
        db->commit();
        ow_DbNetwork::syncChildren(mirror, docs, kinds, mirrorTypes, mirrorTypes, 0);
        std::vector<std::string> got;
        for (const auto& [name, made] : names()) {
            const auto before = first.find(name);
            const bool made_now = name != "b again" && (before == first.end() || before->second != made);
            got.push_back((made_now ? "*" : "") + name);
        }
        EXPECT_EQ(got, c.entries);
        db->commit();
        EXPECT_TRUE(db->disconnectDatabase(full));
    }
}

TEST_F(DbNetworkMirrorTest, TheDatabaseRefreshMirrorsTheRootProjectAndDisconnectsAgain)
{
    std::string rootLoid;
    const vc_String full = withDatabase("rooted.prj", false, [&] {
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        root->setName(zel_UcString(L"root"));
        project(L"P-100", root);
        rootLoid = db->loidText(root).asChar();
    });

    ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
    ow_DbNetwork::refreshDatabase(databaseEntry);
    EXPECT_EQ(databaseEntry->loid().asChar(), rootLoid);
    EXPECT_EQ(shapeOf(databaseEntry), (std::vector<std::string>{"P-100(Project)"}));
    EXPECT_FALSE(db->isConnected(full));

    // Below an unreachable host nothing is connected or mirrored.
    ow_DbNetwork* down = entry("VCS-NODE", L"srv2", domain);
    ow_DbNetwork* unreachable = entry("VCS-DB", full.wstr().c_str(), down);
    down->setStatus(2);
    ow_DbNetwork::refreshDatabase(unreachable);
    EXPECT_TRUE(shapeOf(unreachable).empty());
    EXPECT_FALSE(db->isConnected(full));
}

TEST_F(DbNetworkMirrorTest, ExpandingAnEntryFillsItsChildrenOnce)
{
    // One level per expansion.
    setSettings("SYSTREE_REFRESH_ITERATIONS=0\n");
    const vc_String full = withDatabase("grown.prj", false, [&] {
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        zel_WorldObject* unit = project(L"unit 1", root);
        object("VCS-DGRP", L"drawings", unit);
    });

    ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
    vc_Collection<zel_PropertyObject> level;
    databaseEntry->collectSubObjects(level, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(level.count(), 1u);
    auto* unitEntry = static_cast<ow_DbNetwork*>(level.at(0));
    EXPECT_EQ(vc_String(unitEntry->name().asWChar()).copyAsUTF8(), "unit 1");
    EXPECT_FALSE(db->isConnected(full));
    // Depth 0: the level below is not mirrored yet.
    EXPECT_TRUE(shapeOf(unitEntry).empty());

    vc_Collection<zel_PropertyObject> below;
    unitEntry->collectSubObjects(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(below.count(), 1u);
    EXPECT_EQ(vc_String(static_cast<ow_DbNetwork*>(below.at(0))->name().asWChar()).copyAsUTF8(), "drawings");
    EXPECT_FALSE(db->isConnected(full));

    // Below an unreachable host a mirror entry yields nothing at all.
    host->setStatus(2);
    vc_Collection<zel_PropertyObject> none;
    auto* drawingsEntry = static_cast<ow_DbNetwork*>(below.at(0));
    drawingsEntry->collectSubObjects(none, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(none.count(), 0u);
    EXPECT_FALSE(db->isConnected(full));
}

// While the skip switch is on (a tree's search), a database entry not yet
// filled gives what it holds (nothing) without opening its database, and is
// filled by the first walk after.
TEST_F(DbNetworkMirrorTest, AWalkWithTheSkipSwitchLeavesTheEntryToBeFilledLater)
{
    setSettings("SYSTREE_REFRESH_ITERATIONS=0\n");
    const vc_String full = withDatabase("searched.prj", false, [&] {
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        project(L"unit 1", root);
    });
    ow_DbNetwork* databaseEntry = entry("VCS-DB", full.wstr().c_str(), host);
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool before = kernel.setSkipNetworkRefresh(true);
    vc_Collection<zel_PropertyObject> skipped;
    databaseEntry->collectSubObjects(skipped, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    kernel.setSkipNetworkRefresh(before);
    EXPECT_EQ(skipped.count(), 0u);
    EXPECT_FALSE(db->isConnected(full));

    vc_Collection<zel_PropertyObject> filled;
    databaseEntry->collectSubObjects(filled, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(filled.count(), 1u) << "the entry was left to be filled";
    EXPECT_EQ(vc_String(static_cast<ow_DbNetwork*>(filled.at(0))->name().asWChar()).copyAsUTF8(), "unit 1");
}

// --- entries whose databases or objects are gone ----------------------------------------------------------------

// A database gone from the listing loses its entry and the mirror below it at
// the domain's expansion, all at once. A session object is an object of its
// project database: one linked into the mirror stays, and so does one the
// deletion's own walk would otherwise have mirrored (below an entry not yet
// filled) and deleted with it.
TEST_F(DbNetworkMirrorTest, AVanishedDatabaseLosesItsEntriesButNotItsSessions)
{
    ow_DbNetwork *linkedSession = nullptr, *unlinkedSession = nullptr;
    zel_WorldObject* unit = nullptr;
    // Not a project database by its name: the listing leaves it out, though it is there and connected.
    const vc_String full = withDatabase("gone.dat", true, [&] {
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        unit = project(L"unit 1", root);
        unlinkedSession = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-SESS"));
        unit->addSubObject(unlinkedSession, ow_LinkKind::COMPOSITE);
        linkedSession = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-SESS"));
    });
    makeProjectDatabase("kept.prj", nullptr);
    const vc_String kept = name(local("kept.prj"));

    ow_DbNetwork* gone = entry("VCS-DB", full.wstr().c_str(), host);
    gone->setSearched(true);
    ow_DbNetwork* unitEntry = entry("Project", L"unit 1", gone);
    unitEntry->setLoid(db->loidText(unit));  // not filled yet
    ow_DbNetwork* docsEntry = entry("VCS-DGRP", L"docs", unitEntry);
    ow_DbNetwork* drawingEntry = entry("CadDrawing", L"plan", docsEntry);
    docsEntry->setSearched(true);
    drawingEntry->setSearched(true);
    unitEntry->addSubObject(linkedSession, ow_LinkKind::STRUCTURE);
    ow_DbNetwork* keptEntry = entry("VCS-DB", kept.wstr().c_str(), host);
    keptEntry->setSearched(true);
    db->commit();

    vc_Collection<zel_PropertyObject> hosts;
    domain->collectSubObjects(hosts, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());

    const struct {
        const char* what;
        zel_PersistentObject* object;
        bool alive;
    } cases[] = {
        {"the vanished database's entry", gone, false},
        {"its mirror entry", unitEntry, false},
        {"a mirror entry below that", docsEntry, false},
        {"the deepest mirror entry", drawingEntry, false},
        {"a session object linked into the mirror", linkedSession, true},
        {"a session object below an entry not yet filled", unlinkedSession, true},
        {"the host", host, true},
        {"the entry of a listed database", keptEntry, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->isValidObject(c.object, true), c.alive) << c.what;
    vc_Collection<zel_PropertyObject> majors;
    linkedSession->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(majors.count(), 0u) << "the session object hangs below nothing deleted";
    EXPECT_FALSE(ow_KernelState::instance().isSkipNetworkRefresh()) << "the refresh is on again";
    db->commit();
    EXPECT_TRUE(db->disconnectDatabase(full));
}

// A mirror run removes the entries of objects gone below the entry with the
// entries below them; a session object among them leaves the tree and stays
// an object of its database, on the first run and on an update alike.
TEST_F(DbNetworkMirrorTest, AStaleEntryGoesWithItsEntriesAndASessionOnlyLeavesTheTree)
{
    struct Case {
        const char* what;
        bool update;  // through the update (mode 1), else the mirror run
    };
    const Case cases[] = {{"mirror run", false}, {"update", true}};
    const zel_TokenString mirrorTypes(ow_DbNetwork::mirrorTypes(), ",");
    const int kinds = ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject *docs = nullptr, *a = nullptr, *b = nullptr;
        ow_DbNetwork *below = nullptr, *staleSession = nullptr;
        const vc_String full = withDatabase("stale" + std::to_string(++round) + ".prj", true, [&] {
            docs = object("VCS-DGRP", L"docs", nullptr);
            a = object("ZEL-RDOC", L"a", docs);
            b = object("VCS-DGRP", L"b", docs);
            object("ZEL-RDOC", L"b1", b);
            below = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-SESS"));
            staleSession = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-SESS"));
        });
        const vc_String previous = db->defaultDatabaseName();
        ow_DbNetwork* mirror = entry("VCS-DB", full.wstr().c_str(), host);
        ow_DbNetwork::syncChildren(mirror, docs, kinds, mirrorTypes, mirrorTypes, -1);
        ASSERT_EQ(shapeOf(mirror), (std::vector<std::string>{"a(ZEL-RDOC)", "b(VCS-DGRP)", "  b1(ZEL-RDOC)"}));
        vc_Collection<zel_PropertyObject> level;
        mirror->subEntries(level);
        ASSERT_EQ(level.count(), 2u);
        auto* bEntry = static_cast<ow_DbNetwork*>(level.at(1));
        vc_Collection<zel_PropertyObject> inner;
        bEntry->subEntries(inner);
        ASSERT_EQ(inner.count(), 1u);
        zel_PropertyObject* b1Entry = inner.at(0);
        // Session objects in the tree: one below the entry that goes, one
        // directly below the entry whose object stands for no session now.
        bEntry->addSubObject(below, ow_LinkKind::STRUCTURE);
        mirror->addSubObject(staleSession, ow_LinkKind::STRUCTURE);

        db->setDefaultDatabase(full);
        docs->removeSubObject(b, ow_LinkKind::STRUCTURE);
        db->setDefaultDatabase(previous);
        db->commit();
        if (c.update) {
            vc_SSPCollection<zel_PersistentObject> visited;
            mirror->setLoid(db->loidText(docs));
            EXPECT_TRUE(ow_DbNetwork::updateEntry(mirror, full, visited, docs, 1, -1));
        } else {
            ow_DbNetwork::syncChildren(mirror, docs, kinds, mirrorTypes, mirrorTypes, -1);
        }
        EXPECT_FALSE(db->isValidObject(bEntry, true));
        EXPECT_FALSE(db->isValidObject(b1Entry, true));
        EXPECT_TRUE(db->isValidObject(below, true));
        EXPECT_TRUE(db->isValidObject(a, true));
        EXPECT_TRUE(db->isValidObject(b, true)) << "the mirror deletes entries, never the objects";
        EXPECT_TRUE(db->isValidObject(staleSession, true));
        vc_Collection<zel_PropertyObject> majors;
        staleSession->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(majors.count(), 0u) << "the session no longer hangs in the tree";
        EXPECT_FALSE(ow_KernelState::instance().isSkipNetworkRefresh());
        db->commit();
        EXPECT_TRUE(db->disconnectDatabase(full));
    }
}

// A root path is numbered against the paths the network's database entries
// carry in the system database, whatever their case.
TEST_F(DbNetworkMirrorTest, ARootPathIsNumberedAgainstThePathsOfTheDatabaseEntries)
{
    zel_RootProject* root = nullptr;
    const vc_String full = withDatabase(
        "pathed.prj", true, [&] { root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject(); });
    std::wstring base = full.wstr();
    for (wchar_t& c : base)
        if (!std::iswalnum(wint_t(c)))
            c = L'_';
    std::wstring upper = base;
    for (wchar_t& c : upper)
        c = wchar_t(std::towupper(wint_t(c)));
    entry("VCS-DB", L"other1.prj@far", host)->setPropertyText(vc_String(L"P_path"), vc_String(upper.c_str()), false);
    entry("VCS-DB", L"other2.prj@far", host)
        ->setPropertyText(vc_String(L"P_path"), vc_String((base + L"_1").c_str()), false);
    // A path of another kind of entry does not count.
    entry("VCS-NODE", L"far", domain)->setPropertyText(vc_String(L"P_path"), vc_String((base + L"_2").c_str()), false);
    db->commit();
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(full);
    EXPECT_EQ(std::wstring(root->getPath().asWChar()), base + L"_2");
    db->setDefaultDatabase(previous);
    db->commit();
    EXPECT_TRUE(db->disconnectDatabase(full));
}

// Reads whether the kernel state counts the changes in progress as
// unimportant (an object locked elsewhere is then passed over at once).
class UnimportantProbe : public zel_WorldObject {
public:
    UnimportantProbe() : zel_WorldObject(false) { setType("ZEL-RDOC"); }
    void getProperties(vc_Collection<zel_Property>& values, int flags) override
    {
        seen.push_back(ow_KernelState::instance().isRefreshing());
        zel_WorldObject::getProperties(values, flags);
    }
    std::vector<bool> seen;
};

// An update takes its object over as an unimportant change, so an entry
// another client holds is not waited for; the counter is down again after.
TEST_F(DbNetworkMirrorTest, AnUpdateTakesItsObjectOverAsAnUnimportantChange)
{
    const vc_String full = withDatabase("unimportant.prj", true, [] {});
    ow_DbNetwork* mirror = entry("ZEL-RDOC", L"sheet", entry("VCS-DB", full.wstr().c_str(), host));
    UnimportantProbe probe;
    vc_SSPCollection<zel_PersistentObject> visited;
    ASSERT_FALSE(ow_KernelState::instance().isRefreshing());
    EXPECT_TRUE(ow_DbNetwork::updateEntry(mirror, full, visited, &probe, 0, -1));
    ASSERT_FALSE(probe.seen.empty()) << "the update took the object over";
    EXPECT_TRUE(probe.seen.front());
    EXPECT_FALSE(ow_KernelState::instance().isRefreshing());
    db->commit();
    EXPECT_TRUE(db->disconnectDatabase(full));
}

// --- how an entry shows itself ---------------------------------------------------------------------------------

std::string shownType(ow_DbNetwork* entry)
{
    zel_String* shown = entry->typeCopy();
    const std::string text = shown->asChar();
    delete shown;
    return text;
}

TEST_F(DbNetworkTest, TheDisplayTypeCodeTellsStatusAndWhereTheFileIs)
{
    for (const char* level : {"VCS-DOM", "VCS-NODE", "VCS-DBGP", "VCS-DB"}) {
        struct Case {
            int status;
            const char* suffix;
        };
        for (const Case& c : {Case{0, ""}, Case{1, "_NA"}, Case{2, "_NC"}}) {
            auto* made = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String(level), c.status);
            EXPECT_EQ(shownType(made), std::string(level) + c.suffix) << level << " " << c.status;
        }
    }
    // Drawings by their file: missing, read-only, writable, kept in the database.
    const std::string folder = dir.file("drawings");
    std::filesystem::create_directories(folder);
    const std::string writable = folder + "/a.dwg";
    const std::string readOnly = folder + "/b.dwg";
    wintest::writeBytes(writable, "x");
    wintest::writeBytes(readOnly, "x");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    auto drawing = [](const std::string& path) {
        auto* made = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("CadDrawing"));
        made->setKindCode(5);
        made->setName(zel_UcString(vc_String(path.c_str()).wstr().c_str()));
        return made;
    };
    // A drawing's name is its stored path, which a project builds with "\\":
    // the file is found by either form.
    const auto storedForm = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    const struct {
        std::string name;
        const char* shown;
    } files[] = {
        {folder + "/none.dwg", "dwgnone"},
        {readOnly, "dwgmod"},
        {writable, "dwgok"},
        {folder + "/a.*", "dwgok"},  // the name may hold wildcards
    };
    for (const auto& f : files)
        for (const std::string& name : {f.name, storedForm(f.name)}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(shownType(drawing(name)), f.shown);
        }
    ow_DbNetwork* stored = drawing(folder + "/none.dwg");
    stored->setOptionBits(0x10, true);
    EXPECT_EQ(shownType(stored), "CadDrawingINDB");

    auto* document = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("ZEL-RDOC"));
    document->setKindCode(8);
    EXPECT_EQ(shownType(document), "ZEL-RDOC");
    document->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    EXPECT_EQ(shownType(document), "ZEL-RDOCINDB");
}

TEST_F(DbNetworkTest, AGroupIsInTheDatabaseOnlyWhenEveryDocumentBelowIs)
{
    ow_DbNetwork* group = entry("VCS-DGRP", L"docs", host);
    group->setKindCode(9);
    EXPECT_TRUE(group->isInDatabase());  // nothing below
    ow_DbNetwork* kept = entry("ZEL-RDOC", L"kept", group);
    kept->setKindCode(8);
    kept->setOptionBits(0x10, true);
    ow_DbNetwork* inner = entry("VCS-DGRP", L"inner", group);
    inner->setKindCode(9);
    ow_DbNetwork* onDisk = entry("ZEL-RDOC", L"on disk", inner);
    onDisk->setKindCode(8);
    EXPECT_FALSE(group->isInDatabase());
    onDisk->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    EXPECT_TRUE(group->isInDatabase());
    // Entries that stand for no document are always in the database.
    EXPECT_TRUE(host->isInDatabase());
}

TEST_F(DbNetworkTest, OnlySessionEntriesHaveNoDependentsAndMirrorEntriesAreReadOnly)
{
    EXPECT_TRUE(host->hasDependents());
    auto* session = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("VCS-SESS"));
    EXPECT_FALSE(session->hasDependents());

    ow_DbNetwork* database = entry("VCS-DB", L"x.prj@srv1", host);
    database->setLoid(zel_String("1.0.5"));
    ow_DbNetwork* mirror = entry("ZEL-PUMP", L"P-1", database);
    mirror->setLoid(zel_String("1.0.7"));
    struct Case {
        const char* what;
        ow_DbNetwork* entry;
        bool readOnly;
    };
    const Case cases[] = {{"host", host, false}, {"database", database, false}, {"mirror", mirror, true}};
    for (const Case& c : cases) {
        c.entry->setPropertyText(vc_String(L"P_comment"), vc_String(L"note"), false);
        zel_Property* value = c.entry->getProperty(zel_UcString(L"P_comment"));
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->isReadOnly(), c.readOnly) << c.what;
        c.entry->deleteProperty(value);
    }
}

struct StatusNotices {
    std::vector<std::wstring> seen;
    static bool update(void* context, const vc_Collection<vc_LinkAction>&,
                       const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                       const vc_Collection<vc_DeleteAction>&)
    {
        auto* self = static_cast<StatusNotices*>(context);
        for (std::uint32_t i = 0; i < changes.count(); ++i)
            if (changes.at(i)->propertyName() == L"P_status")
                self->seen.push_back(changes.at(i)->oldValue().wstr() + L">" + changes.at(i)->newValue().wstr());
        return true;
    }
};

TEST_F(DbNetworkTest, AStatusChangeIsAnnouncedOnceAndAnUnchangedOneNotAtAll)
{
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->flush(false);
    StatusNotices notices;
    updates->addObserver(&notices, &StatusNotices::update, nullptr, nullptr, nullptr, nullptr);
    // A flush after each: within one flush the update manager merges the
    // changes of one property.
    for (int status : {2, 2, 0}) {
        host->setStatus(status);
        updates->flush(false);
    }
    updates->removeObserver(&notices);
    EXPECT_EQ(notices.seen, (std::vector<std::wstring>{L"0>2", L"2>0"}));
    EXPECT_EQ(host->status(), 0);
}

// Sets a property through the entry's own setProperty, as an editor does.
void edit(ow_DbNetwork* entry, const wchar_t* name, const wchar_t* text)
{
    if (zel_Property* missing = entry->getProperty(zel_UcString(name)))
        entry->deleteProperty(missing);
    else
        entry->setPropertyText(vc_String(name), vc_String(L""), false);
    zel_Property* value = entry->getProperty(zel_UcString(name));
    ASSERT_NE(value, nullptr);
    value->setValue(text);
    entry->setProperty(value, true);
    entry->deleteProperty(value);
}

TEST_F(DbNetworkTest, ACommentOfADatabaseEntryReachesItsProjectAndStaysInTheEntry)
{
    const std::string loid = makeProjectDatabase("member.prj", kUid);
    const vc_String full = name(local("member.prj"));
    ow_DbNetwork* database = entry("VCS-DB", full.wstr().c_str(), host);
    database->setLoid(zel_String(loid.c_str()));
    edit(database, L"P_comment", L"checked");
    EXPECT_EQ(database->getPropertyValue(L"P_comment"), L"checked");
    EXPECT_EQ(ow_DbNetwork::connectionCount(), 0u);  // opened for it and closed again
    EXPECT_FALSE(db->isConnected(full));
    ASSERT_TRUE(db->connectDatabase(full));
    zel_PersistentObject* root = db->objectFromLoid(zel_String(loid.c_str()));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<zel_PropertyObject*>(root)->getPropertyValue(L"P_comment"), L"checked");
    EXPECT_TRUE(db->disconnectDatabase(full));

    // A project that cannot be opened: the entry keeps the comment all the same.
    ow_DbNetwork* nowhere = entry("VCS-DB", L"gone.prj@srv1", host);
    nowhere->setLoid(zel_String("1.0.9"));
    edit(nowhere, L"P_comment", L"lost?");
    EXPECT_EQ(nowhere->getPropertyValue(L"P_comment"), L"lost?");
}

TEST_F(DbNetworkTest, ACopyOfAnEntryTakesItsContentsAndStatusButStandsForNothing)
{
    ow_DbNetwork* source = entry("VCS-NODE", L"srv9", domain);
    source->setStatus(2);
    source->setLoid(zel_String("1.0.77"));
    source->setSearched(true);
    source->setPropertyText(vc_String(L"P_comment"), vc_String(L"rack 4"), false);
    ow_DbNetwork* copy = source->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->status(), 2);
    EXPECT_STREQ(copy->type().asChar(), "VCS-NODE");
    EXPECT_EQ(vc_String(copy->name().asWChar()), L"srv9");
    EXPECT_EQ(copy->getPropertyValue(L"P_comment"), L"rack 4");
    EXPECT_EQ(copy->loid().length(), 0);
    EXPECT_FALSE(copy->isContentRead());
    EXPECT_EQ(copy->parentEntry(), nullptr);  // linked nowhere
}

TEST_F(DbNetworkTest, ANewEntryStartsFromTheDefinitionObjectOfItsType)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager* previous = context.objectManager();
    auto* objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
    auto* definition = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    definition->setType("VCS-DBGP");
    definition->setName(zel_UcString(L"Group"));
    definition->setPropertyText(vc_String(L"COLOR"), vc_String(L"blue"), false);
    objects->addDefinitionObject(definition);
    context.setObjectManager(objects);

    ow_DbNetwork* group = ow_DbNetwork::createEntry(zel_String("VCS-DBGP"), zel_UcString(L"archive"), 1);
    ow_DbNetwork* node = ow_DbNetwork::createEntry(zel_String("VCS-NODE"), zel_UcString(L"srv5"));
    context.setObjectManager(previous);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(group->getPropertyValue(L"COLOR"), L"blue");
    EXPECT_EQ(vc_String(group->name().asWChar()), L"archive");
    EXPECT_STREQ(group->type().asChar(), "VCS-DBGP");
    EXPECT_EQ(group->status(), 1);
    EXPECT_EQ(node->getPropertyValue(L"COLOR"), L"");  // no definition of its type
    EXPECT_EQ(node->status(), 0);
}

// A database entry carries the database layer's description of its
// database: the domain refresh passes the values of its listing (no further
// question to the server), another caller gets them read from the server;
// a database the server does not know leaves the entry without them.
TEST_F(DbNetworkMirrorTest, ADatabaseEntryCarriesTheDescriptionOfItsDatabase)
{
    makeProjectDatabase("listed.prj", nullptr);
    const vc_String full = name(local("listed.prj"));
    const char* const names[] = {"P_dbname", "P_dbid", "P_dbtype", "P_dbowner", "P_dbcreationtime", "P_dbversion"};
    const auto description = [&](zel_PropertyObject* holder) {
        std::map<std::string, std::string> values;
        for (const char* n : names)
            values[n] = holder->getPropertyValue(vc_String(n).wstr().c_str()).copyAsUTF8();
        return values;
    };
    zel_TableLine* line = db->databaseInfoLine(full);
    ASSERT_NE(line, nullptr);
    const std::map<std::string, std::string> expected = description(line);
    delete line;
    EXPECT_EQ(expected.at("P_dbname"), full.copyAsUTF8());
    EXPECT_FALSE(expected.at("P_dbid").empty());

    // Through the domain's expansion.
    vc_Collection<zel_PropertyObject> hosts;
    domain->collectSubObjects(hosts, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ow_DbNetwork* listed = nullptr;
    std::function<void(ow_DbNetwork*)> find = [&](ow_DbNetwork* at) {
        vc_Collection<zel_PropertyObject> children;
        at->subEntries(children);
        for (std::uint32_t i = 0; i < children.count(); ++i) {
            auto* child = static_cast<ow_DbNetwork*>(children.at(i));
            if (std::string(child->type().asChar()) == "VCS-DB" && vc_String(child->name().asWChar()) == full)
                listed = child;
            else if (std::string(child->type().asChar()) != "VCS-DB")
                find(child);
        }
    };
    find(domain);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(description(listed), expected);

    // Directly, without values, and with the values of a listing the
    // server is not asked about.
    ow_DbNetwork* asked = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(full.wstr().c_str()));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(description(asked), expected);
    const int id = 77, personal = 1;
    const zel_String owner("anna"), created("2026-05-01"), version("7.0");
    ow_DbNetwork* given = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(L"ghost.prj@far"), 0, &id,
                                                    &personal, &owner, &created, &version);
    ASSERT_NE(given, nullptr);
    const std::map<std::string, std::string> ghost{{"P_dbname", "ghost.prj@far"},      {"P_dbid", "77"},
                                                   {"P_dbtype", "Personal DB"},        {"P_dbowner", "anna"},
                                                   {"P_dbcreationtime", "2026-05-01"}, {"P_dbversion", "7.0"}};
    EXPECT_EQ(description(given), ghost);
    ow_DbNetwork* unknown = ow_DbNetwork::createEntry(zel_String("VCS-DB"), zel_UcString(L"ghost.prj@far"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getPropertyValue(L"P_dbname").copyAsUTF8(), "");
    EXPECT_EQ(vc_String(unknown->name().asWChar()).copyAsUTF8(), "ghost.prj@far");
}

}  // namespace
