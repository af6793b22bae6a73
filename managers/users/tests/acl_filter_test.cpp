// The visibility filter of object lists ("P_acl"): who sees which row, for
// lists stored on the objects, lists given by their type's standard value,
// many rows sharing one list, and rows without any list; the rows kept
// keep their order.

#include "users_test_support.h"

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

}  // namespace
