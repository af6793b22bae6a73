// Objects remembered while a project database is open, and the update run of
// their entries in the database network.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dbtest;

namespace {

struct NetworkFields : ow_DbNetwork {
    static constexpr auto loid = &NetworkFields::pLoid;
};

class NetworkTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        openSession();
        // The session connects the system database in the project manager only.
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        makeAdministeredDatabase("site.prj");
        project = local("site.prj");
        ASSERT_TRUE(db->connectDatabase(name(project)));
        db->setProjectDbName(name(project));
    }

    template <class T>
    T* make(const std::string& database, const char* objectName)
    {
        db->setDefaultDatabase(name(database));
        auto* object = new (PClassObject<T>::Pointer()) T();
        (object)->setName(zel_UcString((name(objectName)).asWChar()));
        db->setDefaultDatabase(db->definitionDbName());
        return object;
    }

    // The network entry of the project database in the system database,
    // named by its database and standing for the object (none: no LOID yet).
    ow_DbNetwork* makeEntry(zel_PersistentObject* standsFor, const char* entryName = nullptr)
    {
        auto* entry = make<ow_DbNetwork>(db->systemDbName().asChar(), entryName ? entryName : project.c_str());
        (entry)->setType("VCS-DB");
        if (standsFor)
            entry->*NetworkFields::loid = db->loidText(standsFor);
        return entry;
    }

    static std::string remark(zel_PropertyObject* object)
    {
        return vc_String(object->getPropertyValue(L"REMARK").asWChar()).asChar();
    }

    bool emptyLists() const
    {
        return db->rememberedObjects.size() == 0 && db->rememberedFlags.count() == 0 &&
               db->rememberedNetworkEntries.size() == 0 && db->rememberedIdentifiers.length() == 0;
    }

    std::string project;
};

TEST_F(NetworkTest, AnObjectIsRememberedOnceWithItsStructuralFlag)
{
    auto* first = make<zel_WorldObject>(project, "pump");
    auto* second = make<zel_WorldObject>(project, "valve");
    db->rememberObject(first, false);
    db->rememberObject(first, true);
    db->rememberObject(second, true);
    db->rememberObject(second, false);
    ASSERT_EQ(db->rememberedObjects.size(), 2u);
    EXPECT_EQ(db->rememberedFlags.count(), 2u);
    EXPECT_TRUE(db->rememberedFlags.at(0));
    EXPECT_TRUE(db->rememberedFlags.at(1));

    auto* container = make<ow_NamedContainer>(project, "area");
    db->rememberContainer(container);
    db->rememberContainer(container);
    EXPECT_EQ(db->rememberedNetworkEntries.size(), 1u);
}

TEST_F(NetworkTest, NothingIsRememberedWithoutAProjectDatabase)
{
    auto* object = make<zel_WorldObject>(project, "pump");
    zel_WorldObject transient;
    db->rememberObject(&transient, true);
    db->rememberObject(nullptr, true);
    db->setProjectDbName(vc_String());
    db->rememberObject(object, true);
    db->rememberContainer(make<ow_NamedContainer>(project, "area"));
    EXPECT_TRUE(emptyLists());
}

TEST_F(NetworkTest, IdentifiersAloneStartNoRun)
{
    db->rememberNetworkLoid(zel_String("1.0.1"));
    db->rememberNetworkLoid(zel_String("1.0.1"));
    db->updateNetworkEntries();
    EXPECT_STREQ(db->rememberedIdentifiers.asChar(), "1.0.1|1.0.1");
}

TEST_F(NetworkTest, TheRunBringsTheEntryOfTheObjectsDatabaseUpToDate)
{
    auto* object = make<zel_WorldObject>(project, "new name");
    object->setPropertyText(vc_String(L"REMARK"), vc_String(L"fresh"), false);
    ow_DbNetwork* entry = makeEntry(object);
    db->rememberObject(object, false);
    db->updateNetworkEntries();
    EXPECT_EQ(remark(entry), "fresh");
    // A database entry stays a database entry, named by its database.
    EXPECT_EQ(std::string(vc_String((entry)->name().asWChar()).asChar()), project);
    EXPECT_STREQ((entry)->type().asChar(), "VCS-DB");
    EXPECT_TRUE(emptyLists());
}

// Two entries carry the object's LOID, one under the entry of another database: the run updates the one the
// object names as its own, under the entry of its own database, whichever the query finds first.
TEST_F(NetworkTest, TheRunUpdatesTheEntryUnderTheObjectsOwnDatabase)
{
    auto* object = make<zel_WorldObject>(project, "new name");
    const std::string system = db->systemDbName().asChar();
    auto* elsewhere = make<ow_DbNetwork>(system, "other.prj");
    elsewhere->setType("VCS-DB");
    auto* here = make<ow_DbNetwork>(system, project.c_str());
    here->setType("VCS-DB");
    std::vector<ow_DbNetwork*> entries;
    for (ow_DbNetwork* database : {elsewhere, here}) {
        auto* entry = make<ow_DbNetwork>(system, "old name");
        entry->setType("ZEL-PUMP");
        entry->*NetworkFields::loid = db->loidText(object);
        ASSERT_EQ(database->addSubObject(entry, ow_LinkKind::STRUCTURE), 1);
        entries.push_back(entry);
    }
    ASSERT_EQ(object->getDatabaseObject(), entries[1]);
    db->rememberObject(object, false);
    db->updateNetworkEntries();
    EXPECT_EQ(std::string(vc_String(entries[1]->name().asWChar()).asChar()), "new name");
    EXPECT_EQ(std::string(vc_String(entries[0]->name().asWChar()).asChar()), "old name");
    EXPECT_TRUE(emptyLists());
}

// Each remembered object reaches the entry it finds itself: a root project
// the entry named by its database even before the entry knows its LOID, a
// named container the entry of its own database.
TEST_F(NetworkTest, EachRememberedObjectUpdatesTheEntryItFinds)
{
    struct Case {
        const char* what;
        bool container;
    };
    for (const Case& c : {Case{"root project", false}, Case{"named container", true}}) {
        SCOPED_TRACE(c.what);
        zel_PropertyObject* object = nullptr;
        ow_DbNetwork* entry = nullptr;
        if (c.container) {
            object = make<ow_NamedContainer>(project, "area");
            entry = makeEntry(object);
            db->rememberContainer(object);
        } else {
            object = make<zel_RootProject>(project, "root");
            entry = makeEntry(nullptr);
            db->rememberObject(object, true);
        }
        object->setPropertyText(vc_String(L"REMARK"), vc_String(L"fresh"), false);
        db->updateNetworkEntries();
        EXPECT_EQ(remark(entry), "fresh");
        EXPECT_EQ(std::string(entry->loid().asChar()), std::string(db->loidText(object).asChar()));
        EXPECT_TRUE(emptyLists());
    }
}

TEST_F(NetworkTest, AReadOnlySessionUpdatesNothingButForgetsTheObjects)
{
    auto* object = make<zel_WorldObject>(project, "new name");
    ow_DbNetwork* entry = makeEntry(object, "old name");
    db->rememberObject(object, true);
    db->rememberNetworkLoid(db->loidText(entry));
    ow_GlobalContext::instance().kernelState().setReadOnly(true);
    db->updateNetworkEntries();
    ow_GlobalContext::instance().kernelState().setReadOnly(false);
    EXPECT_EQ(std::string(vc_String((entry)->name().asWChar()).asChar()), "old name");
    EXPECT_TRUE(emptyLists());
}

TEST_F(NetworkTest, ARunConnectsTheSystemDatabaseForItselfOnly)
{
    auto* object = make<zel_WorldObject>(project, "pump");
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(db->systemDbName()));
    db->setDefaultDatabase(name(project));
    db->rememberObject(object, false);
    db->updateNetworkEntries();
    EXPECT_FALSE(db->isConnected(db->systemDbName()));
    EXPECT_TRUE(db->sameDatabase(db->defaultDatabaseName(), name(project))) << dom->get_default_db();
    EXPECT_TRUE(emptyLists());
}

}  // namespace
