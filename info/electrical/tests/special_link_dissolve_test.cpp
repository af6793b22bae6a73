// Cable sets that dissolve their media when they are linked: which objects
// end up directly under the set, the "CSET" point pairs left in their place,
// nested and looping media, and the copy hook that follows the pairs back.

#include "special_link_sets_support.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace special_link_dissolve_test {

class DissolveTest : public setlinks::SetLinksTest {
protected:
    // S holds medium M1 ("CONSETOBJNUM" 7) with cable C1 and the inner
    // medium M2 (number inner) with cable C2.
    void build(const wchar_t* removeMajors, const wchar_t* inner)
    {
        S = structure("ZEL-CSET", L"S");
        if (removeMajors)
            set(S, "REMOVEMAJORS", removeMajors);
        M1 = structure("ZEL-MEDI", L"M1");
        set(M1, "CONSETOBJNUM", L"7");
        M2 = structure("ZEL-MEDI", L"M2");
        if (inner)
            set(M2, "CONSETOBJNUM", inner);
        link(S, M1);
        link(M1, make("ZEL-ECAB", L"C1"));
        link(M1, M2);
        link(M2, make("ZEL-ECAB", L"C2"));
        owner = structure("VCE-CSGP", L"G1");
    }
    zel_WorldObject* S = nullptr;
    zel_WorldObject* M1 = nullptr;
    zel_WorldObject* M2 = nullptr;
    zel_WorldObject* owner = nullptr;
};

TEST_F(DissolveTest, LinkingDissolvesTheMediaUnlessSwitchedOff)
{
    const struct {
        const wchar_t* removeMajors;  // null: the set has no such property
        const wchar_t* inner;         // the inner medium's number
        std::wstring subs;
        std::wstring setPoints;   // the partners of the set's CSET7 point
        std::wstring innerPoint;  // the partners of M2's CSET8 point
    } cases[] = {
        {L"1", L"8", L"C1,C2", L"M1.CSET7", L"S.CSET8"},
        {nullptr, L"8", L"C1,C2", L"M1.CSET7", L"S.CSET8"},
        {L"1", L"0", L"C1,C2", L"M1.CSET7", L"-"},           // no pair for 0
        {L"1", nullptr, L"C1,C2", L"M1.CSET7", L"-"},        // nor without the number
        {L"1", L"7", L"C1,C2", L"M1.CSET7,M2.CSET7", L"-"},  // one set point for both
        {L"0", L"8", L"M1", L"-", L"-"},
    };
    for (const auto& c : cases) {
        build(c.removeMajors, c.inner);
        links.linkCableSet(owner, S);
        const std::wstring what =
            std::wstring(c.removeMajors ? c.removeMajors : L"none") + L"/" + (c.inner ? c.inner : L"none");
        EXPECT_EQ(subsOf(owner), L"S") << vc_String(what.c_str()).asChar();
        EXPECT_EQ(subsOf(S), c.subs) << vc_String(what.c_str()).asChar();
        EXPECT_EQ(partnersOf(S, L"CSET7"), c.setPoints) << vc_String(what.c_str()).asChar();
        EXPECT_EQ(partnersOf(M2, L"CSET8"), c.innerPoint) << vc_String(what.c_str()).asChar();
        EXPECT_EQ(subsOf(M1), L"C1,M2") << "a dissolved medium keeps its own contents";
    }
}

TEST_F(DissolveTest, AMediumReachedTwiceIsDissolvedEachTime)
{
    build(L"1", L"8");
    link(S, M2);  // M2 hangs directly below the set and below M1
    links.dissolveCableSetMajors(S);
    // M2 comes back under the set with M1's contents and goes again.
    EXPECT_EQ(subsOf(S), L"C2,C1");
    EXPECT_EQ(partnersOf(S, L"CSET7"), L"M1.CSET7");
    EXPECT_EQ(partnersOf(S, L"CSET8"), L"M2.CSET8");
}

TEST_F(DissolveTest, ARefusedLinkOrAMissingManagerChangesNothing)
{
    build(L"1", L"8");
    owner->setWriteProtected(true);
    links.linkCableSet(owner, S);
    owner->setWriteProtected(false);
    EXPECT_EQ(subsOf(owner), L"");
    EXPECT_EQ(subsOf(S), L"M1");
    ow_GlobalContext::instance().setObjectManager(nullptr);
    links.linkCableSet(owner, S);
    links.dissolveCableSetMajors(S);
    EXPECT_EQ(subsOf(S), L"M1");
}

TEST_F(DissolveTest, TheCopyHookAddsTheObjectsJoinedThroughCsetPoints)
{
    zel_WorldObject* set1 = structure("ZEL-CSET", L"S1");
    set(set1, "REMOVEMAJORS", L"1");
    zel_WorldObject* joined = structure("ZEL-MEDI", L"J");
    connect(set1, L"CSET7", joined, L"CSET7");
    connect(set1, L"CSET8", joined, L"CSET8");  // a second pair to the same object
    connect(set1, L"X", structure("ZEL-MEDI", L"PLAIN"), L"X");
    // A related set whose partner is again a set: that partner is added in
    // the second pass but not looked at in it.
    zel_WorldObject* set2 = structure("ZEL-CSET", L"S2");
    set(set2, "REMOVEMAJORS", L"1");
    zel_WorldObject* set3 = structure("ZEL-CSET", L"S3");
    set(set3, "REMOVEMAJORS", L"1");
    connect(set2, L"CSET1", set3, L"CSET1");
    connect(set3, L"CSET2", structure("ZEL-MEDI", L"BEYOND"), L"CSET2");
    // A set whose dissolving is off is not followed.
    zel_WorldObject* off = structure("ZEL-CSET", L"OFF");
    set(off, "REMOVEMAJORS", L"0");
    connect(off, L"CSET1", structure("ZEL-MEDI", L"OFFJ"), L"CSET1");

    vc_Collection<zel_PropertyObject> toCopy;
    toCopy.append(set1);
    toCopy.append(off);
    vc_Collection<zel_PropertyObject> related;
    related.append(set2);
    links.addCableSetOwners(toCopy, related);
    EXPECT_EQ(namesOf(related), L"S2,J,S3");
}

}  // namespace special_link_dissolve_test
}  // namespace electrictest
