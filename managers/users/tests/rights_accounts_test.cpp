// The class and group accounts of a state's account container and the rights
// per object type answered from them.

#include "users_test_support.h"

#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

using namespace userstest;

namespace {

class AccountsTest : public UsersDbTest {
protected:
    zel_WorldObject* container() { return world("VCS-ACON", L"accounts"); }
    zel_WorldObject* classAccount(zel_WorldObject* into, const wchar_t* type,
                                  const std::vector<std::pair<const char*, const wchar_t*>>& values)
    {
        zel_WorldObject* account = world("VCS-CACC", L"class");
        if (type)
            set(account, "OBJECTTYPE", type);
        for (const auto& [name, text] : values)
            set(account, name, text);
        hold(into, account);
        return account;
    }
    zel_WorldObject* groupAccount(zel_WorldObject* into, const wchar_t* group, const wchar_t* access)
    {
        zel_WorldObject* account = world("VCS-GACC", L"group");
        if (group)
            set(account, "PROPERTYGROUP", group);
        if (access)
            set(account, "GACCOUNT", access);
        hold(into, account);
        return account;
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> result;
        for (const ow_ClassAccount& row : um().classAccounts()) {
            std::string text = row.type + "=" + std::to_string(row.bits);
            for (const auto& [group, bits] : row.groups)
                text += " " + group + ":" + std::to_string(bits);
            result.push_back(text);
        }
        return result;
    }
};

TEST_F(AccountsTest, ClassAccountsBecomeRowsWithTheChangeTrackingTypes)
{
    zel_WorldObject* accounts = container();
    zel_WorldObject* pipe = classAccount(accounts, L"ZEL-PIPE", {{"GACCOUNT", L"1"}});
    groupAccount(pipe, L"PGR_GENERAL", L"2");
    groupAccount(pipe, L"PGR_SIZES", nullptr);  // no access value: passed over
    groupAccount(pipe, nullptr, L"3");          // no group: passed over
    classAccount(accounts, L"ZEL-VALVE", {{"GACCOUNT", L"2"}, {"CREATEACCOUNT", L"1"}});
    classAccount(accounts, L"ZEL-PIPE", {{"GACCOUNT", L"0"}, {"DELETEACCOUNT", L"1"}, {"LINKACCOUNT", L"1"}});
    classAccount(accounts, nullptr, {{"GACCOUNT", L"3"}, {"LINKACCOUNT", L"1"}});  // no type: no row
    // Values beyond 0 to 3 are taken as stored; a switch of -1 is on.
    classAccount(accounts, L"ZEL-TANK", {{"GACCOUNT", L"9"}, {"CREATEACCOUNT", L"-1"}});
    groupAccount(accounts, L"PGR_COST", L"1");

    um().resetAccounts();
    um().loadClassAccounts(accounts);
    um().loadGroupAccounts(accounts);

    EXPECT_EQ(rows(), (std::vector<std::string>{"ZEL-PIPE=1 PGR_GENERAL:3", "VCS-MODI=31", "QBR-TREC=31", "ZEL-VALVE=7",
                                                "ZEL-PIPE=24", "ZEL-TANK=13"}));
    ASSERT_EQ(um().groupAccounts().size(), 1u);
    EXPECT_EQ(um().groupAccounts()[0], (std::pair<std::string, int>{"PGR_COST", 1}));
}

TEST_F(AccountsTest, OneClassAccountGivesThreeRowsInOrder)
{
    zel_WorldObject* accounts = container();
    classAccount(accounts, L"ZEL-PIPE", {{"GACCOUNT", L"1"}});
    um().loadClassAccounts(accounts);
    EXPECT_EQ(rows(), (std::vector<std::string>{"ZEL-PIPE=1", "VCS-MODI=5", "QBR-TREC=5"}));
}

TEST_F(AccountsTest, AContainerWithoutClassAccountsAddsNoRows)
{
    zel_WorldObject* accounts = container();
    groupAccount(accounts, L"PGR_COST", L"1");
    um().loadClassAccounts(accounts);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(um().mayCreate(zel_String("ZEL-PIPE")), 4);
}

// Queries against loaded tables: T1 has bits 1 and the pair (A, 3); T0 has
// bits 0; T2 has two rows, bits 7 and then 1.
class TypeRightsTest : public AccountsTest {
protected:
    void load(bool groupTableWithB)
    {
        zel_WorldObject* accounts = container();
        zel_WorldObject* t1 = classAccount(accounts, L"T1", {{"GACCOUNT", L"1"}});
        groupAccount(t1, L"A", L"3");
        classAccount(accounts, L"T0", {{"GACCOUNT", L"0"}});
        classAccount(accounts, L"T2", {{"GACCOUNT", L"3"}, {"CREATEACCOUNT", L"1"}});
        classAccount(accounts, L"T2", {{"GACCOUNT", L"1"}});
        if (groupTableWithB)
            groupAccount(accounts, L"B", L"3");
        um().resetAccounts();
        um().loadClassAccounts(accounts);
        um().loadGroupAccounts(accounts);
    }
};

struct Query {
    const char* label;
    bool groupTableWithB;
    char operation;  // 'r' read, 'w' write, 'c' create, 'd' delete, 'l' link
    const char* type;
    const char* group;
    int expected;
};

const Query kQueries[] = {
    {"own pair grants write", false, 'w', "T1", "A", 2},
    {"row bits refuse write for another group", false, 'w', "T1", "B", 0},
    {"group table beats the row's bits", true, 'w', "T1", "B", 2},
    {"own pair beats the group table", true, 'r', "T1", "A", 1},
    {"empty group writes with the default bits", false, 'w', "T0", "", 2},
    {"empty group reads with the row's bits", false, 'r', "T0", "", 0},
    {"later row's bits decide read", false, 'r', "T2", "X", 1},
    {"later row's bits decide write", false, 'w', "T2", "X", 0},
    {"first row decides create", false, 'c', "T2", "", 4},
    {"type codes are compared exactly", false, 'r', "t0", "", 1},
    {"unknown type creates with the defaults", false, 'c', "ZEL-PUMP", "", 4},
    {"unknown type deletes with the defaults", false, 'd', "ZEL-PUMP", "", 8},
    {"unknown type links with the defaults", false, 'l', "ZEL-PUMP", "", 16},
    {"row without link bit", false, 'l', "T1", "", 0},
    {"projects follow DELETEPROJECTS", false, 'd', "Project", "", 0},
    {"databases follow DELETEDATABASE", false, 'd', "VCS-DB", "", 0},
};

TEST_F(TypeRightsTest, QueriesFollowOwnPairsGroupAccountsRowsAndDefaults)
{
    for (const Query& q : kQueries) {
        SCOPED_TRACE(q.label);
        load(q.groupTableWithB);
        const zel_String type(q.type);
        const zel_String group(q.group);
        int answer = -1;
        switch (q.operation) {
        case 'r':
            answer = um().mayReadGroup(type, group);
            break;
        case 'w':
            answer = um().mayWriteGroup(type, group);
            break;
        case 'c':
            answer = um().mayCreate(type);
            break;
        case 'd':
            answer = um().mayDelete(type);
            break;
        case 'l':
            answer = um().mayLink(type);
            break;
        }
        EXPECT_EQ(answer, q.expected);
    }
}

TEST_F(TypeRightsTest, ProjectsAndDatabasesAreDeletedByTheNamedRightsOnly)
{
    load(false);
    um().setBasicRights(false, false, false, false, true, false, true, false, false, false, false, false, false);
    EXPECT_EQ(um().mayDelete(zel_String("Project")), 1);
    EXPECT_EQ(um().mayDelete(zel_String("VCS-DB")), 1);
}

TEST_F(TypeRightsTest, ReadOnlyDefaultsAreSavedOnceAndRestored)
{
    um().setDefaultRightsReadOnly();
    EXPECT_EQ(um().mayReadGroup(zel_String("ZEL-PUMP"), zel_String("X")), 1);
    EXPECT_EQ(um().mayWriteGroup(zel_String("ZEL-PUMP"), zel_String("X")), 0);
    EXPECT_EQ(um().mayCreate(zel_String("ZEL-PUMP")), 0);
    EXPECT_EQ(um().mayDelete(zel_String("ZEL-PUMP")), 0);
    EXPECT_EQ(um().mayLink(zel_String("ZEL-PUMP")), 0);
    um().restoreDefaultRights();
    EXPECT_EQ(um().defaultRights(), 31);

    // One saved copy: the second call saves the read-only bits.
    um().setDefaultRightsReadOnly();
    um().setDefaultRightsReadOnly();
    um().restoreDefaultRights();
    EXPECT_EQ(um().defaultRights(), 1);
    um().resetAccounts();
    EXPECT_EQ(um().defaultRights(), 31);
}

TEST_F(TypeRightsTest, SwitchingTheCreateRightChangesTheFirstRowOnly)
{
    load(false);
    um().setMayCreate("T1", false);
    EXPECT_EQ(um().mayCreate(zel_String("T1")), 0);
    um().setMayCreate("T1", true);
    EXPECT_EQ(um().mayCreate(zel_String("T1")), 4);
    um().setMayCreate("T1", false);
    EXPECT_EQ(um().mayCreate(zel_String("T1")), 0);
    const std::size_t before = um().classAccounts().size();
    um().setMayCreate("ZEL-PUMP", false);
    EXPECT_EQ(um().classAccounts().size(), before);
    EXPECT_EQ(um().mayCreate(zel_String("ZEL-PUMP")), 4);
}

TEST_F(AccountsTest, LinkTypeRightsWidenRowsOrAppendThem)
{
    um().grantLinkTypeRights(true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"VCS-ULNK=31", "VCS-RLNK=31"}));

    um().resetAccounts();
    zel_WorldObject* accounts = container();
    classAccount(accounts, L"VCS-ULNK", {{"GACCOUNT", L"1"}});
    um().loadClassAccounts(accounts);
    um().grantLinkTypeRights(true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"VCS-ULNK=31", "VCS-MODI=5", "QBR-TREC=5", "VCS-RLNK=31"}));

    um().resetAccounts();
    um().grantLinkTypeRights(false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"VCS-ULNK=1", "VCS-RLNK=1"}));
}

TEST_F(AccountsTest, PropertyRightsOfOwnersAndNames)
{
    zel_WorldObject* pipe = world("ZEL-PIPE", L"pipe");
    set(pipe, "SIZE", L"10");
    zel_Property* size = pipe->getProperty(zel_UcString(L"SIZE"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(um().mayWriteProperty(size), 2);
    EXPECT_EQ(um().mayReadProperty(size), 1);
    pipe->setWriteProtected(true);
    EXPECT_EQ(um().mayWriteProperty(size), 0) << "a write-protected owner refuses whatever the tables say";
    pipe->deleteProperty(size);

    zel_Property ownerless;
    EXPECT_EQ(um().mayWriteProperty(&ownerless), 1);
    EXPECT_EQ(um().mayReadProperty(&ownerless), 1);

    um().setDefaultRightsReadOnly();
    EXPECT_EQ(um().mayWritePropertyOf(zel_String("ZEL-PIPE"), zel_String("SIZE")), 0);
    EXPECT_EQ(um().mayReadPropertyOf(zel_String("ZEL-PIPE"), zel_String("SIZE")), 1);
}

}  // namespace
