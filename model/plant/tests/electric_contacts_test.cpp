// Contacts of devices: descriptors, connections and the contact lists, and
// the plant object's check before a contact or exchange object goes under a
// device.

#include "electric_test_world.h"

#include "owu_ElectricUtil.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace electrictest {
namespace contacts_test {

class ElectricContactsTest : public ElectricTest {
protected:
    static std::wstring textOf(const zel_UcTokenString& text) { return text.asWChar() ? text.asWChar() : L""; }
    // A contact of that name with the connection labels (A, B, ...).
    zel_WorldObject* contact(const wchar_t* name, std::initializer_list<const wchar_t*> labels)
    {
        zel_WorldObject* made = make("ZEL-CONT", name);
        char property[] = "CONNECTION_A";
        for (const wchar_t* label : labels) {
            set(made, property, label);
            ++property[11];
        }
        return made;
    }
    owu_ElectricUtil util;
};

TEST_F(ElectricContactsTest, DescriptorAndConnectionCountStopAtTheFirstMissingLetter)
{
    const CabinetPlant p = buildCabinetPlant();
    zel_UcTokenString descriptor(L"old", L",");
    util.contactDescriptor(p.KC, descriptor);
    EXPECT_EQ(textOf(descriptor), L"K1,13,14");
    EXPECT_EQ(util.connectionCount(p.KC), 2);

    zel_WorldObject* gap = contact(L"K5", {L"1", L"2"});
    set(gap, "CONNECTION_D", L"4");  // after the missing C: not counted
    EXPECT_EQ(util.connectionCount(gap), 2);
    util.contactDescriptor(gap, descriptor);
    EXPECT_EQ(textOf(descriptor), L"K5,1,2");

    EXPECT_EQ(util.connectionCount(contact(L"K6", {})), 0);
    EXPECT_EQ(util.connectionCount(nullptr), -1);
    util.contactDescriptor(nullptr, descriptor);
    EXPECT_EQ(textOf(descriptor), L"K5,1,2");
}

TEST_F(ElectricContactsTest, SetConnectionsWritesTheLabelsNotTheName)
{
    zel_WorldObject* k = contact(L"K1", {L"13", L"14"});
    util.setConnections(k, zel_UcTokenString(L"KX,21,22,23", L","));
    EXPECT_EQ(valueOf(k, "CONNECTION_A"), L"21");
    EXPECT_EQ(valueOf(k, "CONNECTION_B"), L"22");
    EXPECT_EQ(nameOf(k), L"K1");
    EXPECT_EQ(util.connectionCount(k), 2);  // a property it lacks is left alone
    util.setConnections(nullptr, zel_UcTokenString(L"K1,1", L","));
}

TEST_F(ElectricContactsTest, MatchingContactsOfAList)
{
    zel_WorldObject* k = contact(L"K1", {L"1", L"2"});
    struct Case {
        const wchar_t* list;
        bool collectAll;
        bool found;
        const wchar_t* matches;
    } cases[] = {
        {L"K1,13,14:K1,21,22:K2,13,14:", true, true, L"K1,13,14:K1,21,22:"},
        {L"K1,13,14:K1,21,22:K2,13,14:", false, true, L""},
        {L"K1,13:", true, false, L""},     // one label too few
        {L"K1,13,14", true, false, L""},   // no final ":": the last entry is lost
        {L"k1,13,14:", true, false, L""},  // the name is compared exactly
        {L"", true, false, L""},
    };
    for (const Case& c : cases) {
        zel_UcTokenString matches(L"stale", L":");
        EXPECT_EQ(util.matchingContacts(k, zel_UcTokenString(c.list, L":"), matches, c.collectAll), c.found) << c.list;
        EXPECT_EQ(textOf(matches), c.matches) << c.list;
    }
    zel_UcTokenString matches(L"", L":");
    EXPECT_FALSE(util.matchingContacts(nullptr, zel_UcTokenString(L"K1,1,2:", L":"), matches, true));
}

TEST_F(ElectricContactsTest, FreeContactsOfADevice)
{
    zel_WorldObject* k = contact(L"K1", {L"1", L"2"});
    struct Case {
        const wchar_t* all;   // null: no such property
        const wchar_t* free;  // null: no such property
        bool result;
    } cases[] = {
        {nullptr, nullptr, true},       {L"", L"", true},
        {L"K1,1,2:", nullptr, true},    {L"K1,1,2:", L"", false},
        {L"K1,1,2:", L"K1,5,6:", true}, {L"K1,1,2:", L"K2,5,6:", false},
    };
    for (const Case& c : cases) {
        zel_WorldObject* device = make("ZEL-RLAY", L"D");
        if (c.all)
            set(device, "ALL_CONTACTS", c.all);
        if (c.free)
            set(device, "FREE_CONTACTS", c.free);
        EXPECT_EQ(util.hasFreeContact(k, device), c.result) << (c.all ? c.all : L"-") << (c.free ? c.free : L"-");
    }
    EXPECT_FALSE(util.hasFreeContact(nullptr, k));
    EXPECT_FALSE(util.hasFreeContact(k, nullptr));
}

TEST_F(ElectricContactsTest, DeviceContactsOfAnExchangeObjectMustNotBeListedAlready)
{
    struct Case {
        const wchar_t* all;
        const wchar_t* offered;
        bool free;
    } cases[] = {
        {L"K1,13,14:K1,21,22:", L"K1,21,22:", false},  // one entry equal
        {L"K1,13,14:K1,21,22:", L"K1,21,23:", true},   // differs in a label
        {L"K1,13,14:", L"K9,1:K1,13,14", true},        // the last word is not looked at
        {L"K1,13,14:", L"", true},
        {L"", L"K1,13,14:", true},
    };
    for (const Case& c : cases) {
        zel_WorldObject* device = make("ZEL-RLAY", L"D");
        set(device, "ALL_CONTACTS", c.all);
        zel_WorldObject* exchange = make("QBR-AUCS", L"X");
        set(exchange, "DEVICE_CONTACTS", c.offered);
        EXPECT_EQ(util.deviceContactsFree(exchange, device), c.free) << c.all << " " << c.offered;
    }
}

TEST_F(ElectricContactsTest, AContactUnderADeviceTakesAFreeEntry)
{
    const CabinetPlant p = buildCabinetPlant();
    set(p.RL, "FREE_CONTACTS", L"K1,21,22:");
    zel_WorldObject* k = contact(L"K1", {L"1", L"2"});
    EXPECT_TRUE(p.RL->acceptsContact(k));
    EXPECT_EQ(valueOf(k, "CONNECTION_A") + L"," + valueOf(k, "CONNECTION_B"), L"21,22");
    zel_WorldObject* three = contact(L"K1", {L"1", L"2", L"3"});
    EXPECT_FALSE(p.RL->acceptsContact(three));
}

}  // namespace contacts_test
}  // namespace electrictest
