// Object identity: database names of objects, LOID texts and identifiers,
// validity of kept pointers, lock holders, other sessions, project names and
// threads joining the session.

#include "db_test_support.h"

#include "multi_client.h"

#include "PDOM.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_accessData.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <thread>

using namespace dbtest;

namespace {

// The option word and the cached access record of a property object, as the
// object model sets them.
struct PropertyObjectAccess : zel_PropertyObject {
    static void setOptions(zel_PropertyObject* o, int32_t options) { o->*(&PropertyObjectAccess::pOptions) = options; }
    static void setAccess(zel_PropertyObject* o, void* record) { o->*(&PropertyObjectAccess::pAccessStruct) = record; }
};

class IdentityTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("work.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    }
    // A property object made in the project database.
    zel_PropertyObject* newInWork()
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(L"work.prj"));
        auto* object = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject;
        db->setDefaultDatabase(previous);
        return object;
    }
};

TEST_F(IdentityTest, DatabaseNameOfAnObjectCarriesTheNode)
{
    zel_PropertyObject* object = newInWork();
    EXPECT_STREQ(db->databaseNameOf(object).asChar(), ("work.prj@" + host()).c_str());
    zel_String transient("not stored");
    EXPECT_STREQ(db->databaseNameOf(&transient).asChar(), "");
    EXPECT_STREQ(db->databaseNameOf(nullptr).asChar(), "");
}

TEST_F(IdentityTest, LoidTextsLeadBackToTheirObjects)
{
    zel_String* text = newText("found again");
    db->commit();
    const zel_String loid = db->loidText(text);
    ASSERT_FALSE(std::string(loid.asChar()).empty());
    EXPECT_EQ(db->objectFromLoid(loid), text);
    EXPECT_EQ(db->linkFromLoid(loid.asChar()).get(), text);
    char printed[28] = "";
    db->printLoid(PLink(text), printed);
    EXPECT_STREQ(printed, loid.asChar());
    uint32_t low = 0, high = 0;
    const odb::Loid raw = text->getloid();
    low = uint32_t(raw);
    high = uint32_t(raw >> 32);
    zel_PropertyObject* property = newInWork();
    const odb::Loid rawProperty = property->getloid();
    EXPECT_EQ(db->objectFromUid(uint32_t(rawProperty), uint32_t(rawProperty >> 32)), property);
    // A text is no property object.
    EXPECT_EQ(db->objectFromUid(low, high), nullptr);

    for (const char* bad : {"", "garbage", "1.2"})
        EXPECT_TRUE(db->linkFromLoid(bad).is_null()) << bad;
    EXPECT_EQ(db->linkFromLoid(nullptr).get(), nullptr);
    EXPECT_EQ(db->objectFromLoid(zel_String("9999.0.1")), nullptr);
    zel_String transient("x");
    EXPECT_STREQ(db->loidText(&transient).asChar(), "");
}

TEST_F(IdentityTest, TransactionIdIsTheSessions)
{
    uint32_t low = 1, high = 1;
    EXPECT_TRUE(db->transactionId(low, high));
    const o_uid own = dom->gettransid();
    EXPECT_EQ(low, own.word[0]);
    EXPECT_EQ(high, own.word[1]);
    EXPECT_NE(uint64_t(high) << 32 | low, 0u);
}

TEST_F(IdentityTest, KeptPointersAreValidWhileTheirObjectsLive)
{
    zel_PropertyObject* object = newInWork();
    db->commit();
    EXPECT_TRUE(db->isValidObject(object, true));
    EXPECT_TRUE(db->isValidPersistent(object, true));
    // The record it keeps must be one of the database object's.
    PropertyObjectAccess::setAccess(object, db->accessData(vc_String(L"work.prj")));
    EXPECT_TRUE(db->isValidObject(object, true));
    ow_accessData stray;
    PropertyObjectAccess::setAccess(object, &stray);
    EXPECT_FALSE(db->isValidObject(object, true));
    PropertyObjectAccess::setAccess(object, reinterpret_cast<void*>(uintptr_t(0xCCCCCCCCCCCCCCCCull)));
    EXPECT_FALSE(db->isValidObject(object, true));
    PropertyObjectAccess::setAccess(object, db->accessData(vc_String(L"work.prj")));

    // Moved into a delete pool: deleted for those who ask.
    PropertyObjectAccess::setOptions(object, 0x10000);
    EXPECT_FALSE(db->isValidPersistent(object, true));
    EXPECT_TRUE(db->isValidPersistent(object, false));
    PropertyObjectAccess::setOptions(object, 0);
    db->commit();

    // Once the database leaves the session its objects are released: the
    // kept pointer is no longer valid, and its memory is not read.
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"work.prj")));
    EXPECT_FALSE(db->isValidObject(object, false));
    EXPECT_FALSE(db->isValidPersistent(object, false));
    EXPECT_FALSE(db->isValidObject(nullptr, false));
}

TEST_F(IdentityTest, TransientObjectsAreValid)
{
    zel_PropertyObject transient;
    EXPECT_TRUE(db->isValidObject(&transient, true));
    EXPECT_TRUE(db->isValidPersistent(&transient, true));
}

TEST_F(IdentityTest, NobodysLockNamesNobody)
{
    zel_String* text = newText("free");
    db->commit();
    int16_t mode = 0;
    vc_String holder(L"stale");
    db->lockHolderText(text, mode, holder);
    EXPECT_TRUE(holder.isEmpty());
    EXPECT_EQ(mode, 0);
}

TEST_F(IdentityTest, AnotherSessionOfTheSystemCounts)
{
    EXPECT_FALSE(db->isOpenedElsewhere(vc_String(L"work.prj")));
    ClientProcess other(root());
    ASSERT_EQ(other.error("begin Other work.prj 0"), 0);
    EXPECT_TRUE(db->isOpenedElsewhere(vc_String(L"work.prj")));
    ASSERT_EQ(other.error("end"), 0);
    EXPECT_FALSE(db->isOpenedElsewhere(vc_String(L"work.prj")));
}

TEST_F(IdentityTest, ProjectDatabaseNamesEndInPrj)
{
    struct Case {
        const wchar_t* name;
        bool project;
    };
    const Case cases[] = {
        {L"a.prj", true},  {L"a.PRJ@node", true}, {L"x.y.Prj", true},    {L"a.prjx", false},
        {L"a.def", false}, {L"prj", true},        {L"a.prj.sys", false}, {L"a@b.prj", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->isProjectDatabaseName(vc_String(c.name)), c.project) << vc_String(c.name).asChar();
}

TEST_F(IdentityTest, AnotherThreadJoinsTheSession)
{
    zel_String* text = newText("shared");
    db->commit();
    const zel_String loid = db->loidText(text);
    std::string seen;
    std::thread worker([&] {
        db->attachThread();
        if (zel_PersistentObject* object = db->objectFromLoid(loid))
            seen = static_cast<zel_String*>(object)->asChar();
        db->detachThread();
    });
    worker.join();
    EXPECT_EQ(seen, "shared");
}

}  // namespace
