// The visibility filter of object lists ("P_acl"): who sees which row, for
// lists stored on the objects, lists given by their type's standard value,
// many rows sharing one list (also read back from the store, where equal
// lists are one shared block), and rows without any list; the rows kept
// keep their order.

#include "users_test_support.h"

#include "PLink.h"
#include "engine/session.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace userstest;

namespace {

class AclFilterTest : public UsersDbTest {
protected:
    // The names of the objects the user sees of the list, in its order.
    std::vector<std::string> seenOf(const std::vector<zel_WorldObject*>& objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        um().filterByAcl(list);
        std::vector<std::string> seen;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            seen.push_back(vc_String(list.at(i)->name().asWChar()).asChar());
        return seen;
    }
};

TEST_F(AclFilterTest, EachUserSeesTheRowsTheirListsAdmit)
{
    ow_User* anna = user(L"anna", L"u-1");
    ow_User* ben = user(L"ben", L"u-2");
    std::vector<zel_WorldObject*> rows;
    // Pumps without a list, and every third one for anna alone.
    for (int i = 0; i < 9; ++i) {
        zel_WorldObject* pump = world("ZEL-PUMP", (L"pump " + std::to_wstring(i)).c_str());
        if (i % 3 == 1)
            set(pump, "P_acl", L"u-1");
        rows.push_back(pump);
    }
    // Valves: their type's standard list admits the crew only; one valve
    // stores a list of its own that admits ben.
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    zel_WorldObject* bensValve = world("ZEL-VALV", L"ben's valve");
    set(bensValve, "P_acl", L"other;U-2");
    ow_PropertyDefinition* valveAcl = valve->propertyManager()->definition("P_acl", zel_String("ZEL-VALV"));
    ASSERT_NE(valveAcl, nullptr);
    ASSERT_TRUE(valveAcl->setStandardProperty(zel_UcString(L"Crew"), false));
    valveAcl->setDefaultProperty(true);
    rows.insert(rows.begin() + 4, valve);
    rows.push_back(bensValve);
    // An empty list hides nobody.
    zel_WorldObject* emptied = world("ZEL-PIPE", L"pipe");
    set(emptied, "P_acl", L"");
    rows.push_back(emptied);
    ASSERT_EQ(value(valve, L"P_acl"), "Crew");

    const struct {
        ow_User* who;
        const wchar_t* groups;
        bool administrator;
        std::vector<std::string> seen;
    } cases[] = {
        {anna,
         L"",
         false,
         {"pump 0", "pump 1", "pump 2", "pump 3", "pump 4", "pump 5", "pump 6", "pump 7", "pump 8", "pipe"}},
        {ben, L"", false, {"pump 0", "pump 2", "pump 3", "pump 5", "pump 6", "pump 8", "ben's valve", "pipe"}},
        {ben,
         L"ops;CREW",
         false,
         {"pump 0", "pump 2", "pump 3", "valve", "pump 5", "pump 6", "pump 8", "ben's valve", "pipe"}},
        {ben,
         L"",
         true,
         {"pump 0", "pump 1", "pump 2", "pump 3", "valve", "pump 4", "pump 5", "pump 6", "pump 7", "pump 8",
          "ben's valve", "pipe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.who->name().asWChar()).asChar()) + " " + vc_String(c.groups).asChar() +
                     (c.administrator ? " (administrator)" : ""));
        login(c.who);
        um().groupNames().assign(vc_String(c.groups));
        um().setBasicRights(c.administrator, false, false, false, false, false, false, false, false, false, false,
                            false, false);
        EXPECT_EQ(seenOf(rows), c.seen);
    }
}

// Rows read back from the store: objects of equal lists share one block of
// the list, and the filter decides once per list, their values read in one
// request; rows of two lists in turn, the one holding a visibility list and
// the other not, each keep their own answer.
TEST_F(AclFilterTest, RowsReadBackWithSharedListsAreJudgedByTheirOwnList)
{
    const odb::Loid anna = PLink(user(L"anna", L"u-1")).loid();
    const odb::Loid ben = PLink(user(L"ben", L"u-2")).loid();
    std::vector<odb::Loid> rows;
    for (int i = 0; i < 40; ++i) {
        zel_WorldObject* pump = world("ZEL-PUMP", (L"pump " + std::to_wstring(i)).c_str());
        set(pump, "P_comment", L"in the yard");
        if (i % 2 == 1)
            set(pump, "P_acl", L"u-1");
        rows.push_back(PLink(pump).loid());
    }
    reopen();
    std::vector<zel_WorldObject*> objects;
    for (odb::Loid loid : rows) {
        objects.push_back(PLink::fromLoid(loid).as<zel_WorldObject>());
        ASSERT_NE(objects.back(), nullptr);
        ASSERT_NE(objects.back()->storedValuesBlock(), nullptr) << "the lists read back are shared blocks";
    }
    ASSERT_EQ(objects[1]->storedValuesBlock(), objects[3]->storedValuesBlock());
    ASSERT_NE(objects[0]->storedValuesBlock(), objects[1]->storedValuesBlock());
    std::vector<std::string> all, unlisted;
    for (int i = 0; i < 40; ++i) {
        all.push_back("pump " + std::to_string(i));
        if (i % 2 == 0)
            unlisted.push_back(all.back());
    }
    login(PLink::fromLoid(ben).as<ow_User>());
    // The lists' values and their definitions come in group reads, none
    // one by one.
    const odb::Session::ReadCounts before = odb::Session::current()->readCounts();
    EXPECT_EQ(seenOf(objects), unlisted);
    const odb::Session::ReadCounts after = odb::Session::current()->readCounts();
    EXPECT_EQ(after.faults, before.faults);
    EXPECT_GT(after.groupReads, before.groupReads);
    login(PLink::fromLoid(anna).as<ow_User>());
    EXPECT_EQ(seenOf(objects), all);
}

}  // namespace
