// A name no built-in answers ("COUNTABLEFLAG" of every filing) asked of a
// plain world object the short way answers what getProperty answers: the
// first space object above, the stored value, the standard value, or none;
// and whether the object counts follows that answer in every counter mode.

#include "notice_recorder.h"
#include "property_store_fixture.h"

#include "ObjectEvalUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace storetest {
namespace {

// What a look-up answered, as a caller sees it.
struct Answer {
    bool present = false;
    std::wstring text;
    int editState = 0;
    bool readOnly = false;

    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    if (!a.present)
        return out << "(none)";
    return out << '"' << std::string(a.text.begin(), a.text.end()) << "\" edit state " << a.editState
               << (a.readOnly ? " read-only" : "");
}

Answer taken(zel_PropertyObject* object, zel_Property* value)
{
    Answer answer;
    if (!value)
        return answer;
    answer.present = true;
    answer.text = value->value().asWChar();
    answer.editState = value->editState();
    answer.readOnly = value->isReadOnly();
    object->deleteProperty(value);
    return answer;
}

// The objects that told their tree text marked, in order.
class TreeTextNotices : public modeltest::NoticeRecorder {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t*, const wchar_t*, int32_t) override
    {
        if (std::string(name) == "P_viewstring")
            marked.push_back(object);
    }
    std::vector<zel_PropertyObject*> marked;
};

class PlainNameValueTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCounterMode(vc_String());
        PropertyStoreTest::TearDown();
    }

    zel_WorldObject* world(const char* type) { return makeIn<zel_WorldObject>(project(), zel_String(type), 2); }

    static void setFlag(zel_PropertyObject* object, const wchar_t* text)
    {
        ASSERT_EQ(object->setPropertyText(vc_String(L"COUNTABLEFLAG"), vc_String(text), false), 1);
    }
    // Over a standard value the value is stored by changing the standard one.
    static void storeOverStandard(zel_PropertyObject* object, const wchar_t* text)
    {
        zel_Property* value = object->getProperty(zel_UcString(L"COUNTABLEFLAG"));
        ASSERT_NE(value, nullptr);
        value->setValue(text);
        EXPECT_EQ(object->setProperty(value, false), 2);
        object->deleteProperty(value);
    }

    // The ordinary answer and the short one, asked in that order.
    static void expectSameAnswer(zel_PropertyObject* object, const wchar_t* name, const Answer* expected = nullptr)
    {
        const zel_UcString wide(name);
        const std::string narrow(vc_String(name).asChar());
        const Answer ordinary = taken(object, object->getProperty(wide));
        const Answer shortWay = taken(object, zel_WorldObject::plainNameValue(object, wide, narrow));
        EXPECT_EQ(shortWay, ordinary);
        if (expected) {
            EXPECT_EQ(ordinary, *expected);
        }
    }
};

TEST_F(PlainNameValueTest, TheFlagIsAnsweredAsGetPropertyAnswersItAndDecidesTheCounting)
{
    struct Case {
        const char* label;
        const wchar_t* own;       // stored on the object; null: none
        const wchar_t* standard;  // the type's standard value; null: no definition
        const wchar_t* space;     // null: no space above; "": a space without a flag
        bool otherMajor;          // a major of another type, with flag "0", filed above first
        const wchar_t* answer;    // what both answer; null: none
        bool counts;              // in an ordinary counter mode
        bool countsManual;        // in mode "MAN"
    };
    const Case cases[] = {
        {"none", nullptr, nullptr, nullptr, false, nullptr, true, false},
        {"stored 0", L"0", nullptr, nullptr, false, L"0", false, false},
        {"stored 2", L"2", nullptr, nullptr, false, L"2", true, false},
        {"stored 1", L"1", nullptr, nullptr, false, L"1", true, true},
        {"stored other", L"20", nullptr, nullptr, false, L"20", true, true},
        {"standard 0", nullptr, L"0", nullptr, false, L"0", false, false},
        {"standard 2", nullptr, L"2", nullptr, false, L"2", true, false},
        {"stored over standard", L"1", L"0", nullptr, false, L"1", true, true},
        {"space without a flag, none", nullptr, nullptr, L"", false, nullptr, true, false},
        {"space without a flag, stored 0", L"0", nullptr, L"", false, L"0", false, false},
        {"space without a flag, standard 2", nullptr, L"2", L"", false, L"2", true, false},
        {"inherited from the space", nullptr, nullptr, L"0", false, L"0", false, false},
        {"the space before the stored value", L"1", nullptr, L"2", false, L"2", true, false},
        {"the space before the standard value", nullptr, L"1", L"0", false, L"0", false, false},
        {"another major is not asked", nullptr, nullptr, nullptr, true, nullptr, true, false},
        {"another major first, then the space", L"1", nullptr, L"0", true, L"0", false, false},
    };
    zel_PropertyObject* owner = makeIn<zel_Project>(project());
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-PNV" + std::to_string(++run);
        if (c.standard) {
            ow_PropertyDefinition* definition = newDefinition(project(), "COUNTABLEFLAG", type.c_str());
            definition->setStandardProperty(zel_UcString(c.standard), false);
            definition->setDefaultProperty(true);
        }
        zel_WorldObject* object = world(type.c_str());
        if (c.own && c.standard)
            storeOverStandard(object, c.own);
        else if (c.own)
            setFlag(object, c.own);
        if (c.otherMajor) {
            zel_WorldObject* area = world("ZEL-PNVAREA");
            setFlag(area, L"0");
            ASSERT_NE(area->addSubObject(object, ow_LinkKind::STRUCTURE), 0);
        }
        if (c.space) {
            zel_WorldObject* space = world("VCS-SPCE");
            if (*c.space)
                setFlag(space, c.space);
            ASSERT_NE(space->addSubObject(object, ow_LinkKind::STRUCTURE), 0);
        }
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(majors.count(), (c.otherMajor ? 1u : 0u) + (c.space ? 1u : 0u));

        Answer expected;
        if (c.answer) {
            expected = taken(object, object->getProperty(zel_UcString(L"COUNTABLEFLAG")));
            EXPECT_EQ(expected.text, c.answer);
        }
        expectSameAnswer(object, L"COUNTABLEFLAG", &expected);
        for (const wchar_t* mode : {L"", L"AUTO", L"MAN"}) {
            ow_GlobalContext::instance().setCounterMode(vc_String(mode));
            EXPECT_EQ(ObjectEvalUtil().isCountable(owner, object),
                      std::wstring(mode) == L"MAN" ? c.countsManual : c.counts)
                << "in mode '" << vc_String(mode).asChar() << "'";
        }
    }
}

// Other objects and other names take getProperty itself: a class of its own,
// a property object, a built-in, a name with a dot.
TEST_F(PlainNameValueTest, OtherObjectsAndNamesAreAskedTheOrdinaryWay)
{
    zel_WorldObject* object = world("ZEL-PNVOWN");
    object->setName(zel_UcString(L"P-7"));
    setFlag(object, L"0");
    zel_PropertyObject* plain = newObject(project(), "ZEL-PNVPLAIN");
    setFlag(plain, L"2");
    auto* owner = makeIn<zel_Project>(project());
    setFlag(owner, L"0");
    zel_WorldObject* space = world("VCS-SPCE");
    setFlag(space, L"2");
    ASSERT_NE(space->addSubObject(object, ow_LinkKind::STRUCTURE), 0);

    for (zel_PropertyObject* asked :
         {static_cast<zel_PropertyObject*>(object), plain, static_cast<zel_PropertyObject*>(owner)}) {
        SCOPED_TRACE(asked->type().asChar());
        for (const wchar_t* name : {L"COUNTABLEFLAG", L"P_name", L"P_type", L"P_canlink", L"USERDATA.CURRENT"}) {
            SCOPED_TRACE(vc_String(name).asChar());
            expectSameAnswer(asked, name);
        }
    }
    // The built-ins answer, the space object does not for them.
    const Answer name = taken(object, zel_WorldObject::plainNameValue(object, zel_UcString(L"P_name"), "P_name"));
    EXPECT_EQ(name.text, L"P-7");
    const Answer user =
        taken(object, zel_WorldObject::plainNameValue(object, zel_UcString(L"USERDATA.CURRENT"), "USERDATA.CURRENT"));
    EXPECT_TRUE(user.present);
}

// A recalculation of a plain world object visits its majors as
// collectMajorObjects lists them: the structure majors in their order, then
// the composite one, each with its own majors before the next.
TEST_F(PlainNameValueTest, ARecalculationVisitsTheStructureThenTheCompositeMajors)
{
    zel_WorldObject* plant = world("ZEL-PNVPLANT");
    zel_WorldObject* assembly = world("ZEL-PNVASSY");
    zel_WorldObject* space = world("VCS-SPCE");
    zel_WorldObject* site = world("ZEL-PNVSITE");
    zel_WorldObject* area = world("ZEL-PNVAREA");
    zel_WorldObject* object = world("ZEL-PNVREC");
    ASSERT_NE(site->addSubObject(area, ow_LinkKind::STRUCTURE), 0);
    ASSERT_NE(area->addSubObject(object, ow_LinkKind::STRUCTURE), 0);
    ASSERT_NE(space->addSubObject(object, ow_LinkKind::STRUCTURE), 0);
    ASSERT_NE(plant->addSubObject(assembly, ow_LinkKind::STRUCTURE), 0);
    ASSERT_NE(assembly->addSubObject(object, ow_LinkKind::COMPOSITE), 0);

    // The order collectMajorObjects gives, walked depth first.
    std::vector<zel_PropertyObject*> expected;
    auto walk = [&](auto&& self, zel_PropertyObject* at) -> void {
        if (std::find(expected.begin(), expected.end(), at) != expected.end())
            return;
        expected.push_back(at);
        vc_Collection<zel_PropertyObject> majors;
        at->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        at->collectMajorObjects(majors, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            self(self, majors.at(i));
    };
    walk(walk, object);
    const std::vector<zel_PropertyObject*> chain = {object, area, site, space, assembly, plant};
    ASSERT_EQ(expected, chain);

    // Each visit tells its tree text marked, in the order of the visits (the
    // set of the visited is kept in address order).
    TreeTextNotices notices;
    vc_SSPCollection<zel_PropertyObject> done;
    object->recalculate(done, false, false, true);
    EXPECT_EQ(notices.marked, expected);
    std::vector<zel_PropertyObject*> visited;
    for (std::uint32_t i = 0; i < done.count(); ++i)
        visited.push_back(done.at(i));
    std::sort(expected.begin(), expected.end());
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, expected);
}

// A recalculation up a chain of majors visits each once, from the object up,
// and leaves every visited object once in the caller's set, in address order,
// whatever the chain's length and whatever the set held before; a second
// pass with the same set visits nothing.
TEST_F(PlainNameValueTest, ARecalculationUpAChainVisitsEachMajorOnceWhateverItsLength)
{
    struct Case {
        int depth;       // objects in the chain, the filed one included
        int heldBefore;  // of the chain's upper end, already in the set
        int otherHeld;   // objects outside the chain already in the set
    };
    const Case cases[] = {{1, 0, 0},   {31, 0, 0},   {32, 0, 0},  {33, 0, 0},
                          {120, 0, 0}, {120, 40, 0}, {60, 0, 40}, {80, 10, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", held " + std::to_string(c.heldBefore) + "+" +
                     std::to_string(c.otherHeld));
        // chain[0] is the filed object, chain[i + 1] the major of chain[i].
        std::vector<zel_WorldObject*> chain;
        for (int i = 0; i < c.depth; ++i)
            chain.push_back(world("ZEL-PNVAREA"));
        for (int i = c.depth - 1; i > 0; --i)
            ASSERT_NE(chain[std::size_t(i)]->addSubObject(chain[std::size_t(i - 1)], ow_LinkKind::STRUCTURE), 0);
        vc_SSPCollection<zel_PropertyObject> done;
        std::vector<zel_PropertyObject*> expectedSet;
        for (int i = 0; i < c.otherHeld; ++i) {
            zel_WorldObject* other = world("ZEL-PNVSITE");
            done.insert(other);
            expectedSet.push_back(other);
        }
        for (int i = 0; i < c.heldBefore; ++i) {
            done.insert(chain[std::size_t(c.depth - 1 - i)]);
        }
        std::vector<zel_PropertyObject*> expectedVisits(chain.begin(), chain.end() - c.heldBefore);
        expectedSet.insert(expectedSet.end(), chain.begin(), chain.end());
        std::sort(expectedSet.begin(), expectedSet.end());

        TreeTextNotices notices;
        chain[0]->recalculate(done, false, false, true);
        EXPECT_EQ(notices.marked, expectedVisits);
        std::vector<zel_PropertyObject*> held;
        for (std::uint32_t i = 0; i < done.count(); ++i)
            held.push_back(done.at(i));
        EXPECT_EQ(held, expectedSet) << "each once, in address order";

        notices.marked.clear();
        chain[0]->recalculate(done, false, false, true);
        EXPECT_TRUE(notices.marked.empty()) << "all visited already";
        EXPECT_EQ(done.count(), expectedSet.size());
    }
}

}  // namespace
}  // namespace storetest
