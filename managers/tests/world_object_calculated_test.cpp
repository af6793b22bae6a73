// Calculated values of plant objects as the object keeps them: a calculated result is stored and answered
// again without calculating until the object is recalculated after a change; values calculated on demand
// only during an on-demand run, once per object and name; a formula of a value's own on every read. The
// recalculation climbs through the major objects once per object and marks the tree texts out of date; the
// tree text is built from the type's "TREE" label and kept.

#include "formula_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "forked_child.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace formulatest;
using managerstest::ScopedEnv;

namespace {

class WorldObjectCalculatedTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        pipe = make("ZEL-PIPE", L"R1");
        define(pipe, "TOTAL", TEXT, ow_PropertyAccessType::CALCULATE, L"POS+`!`");
        set(pipe, "POS", L"A");
        set(pipe, "TOTAL", L"stale");
    }
    void TearDown() override
    {
        ow_KernelState::instance().setOnDemandCalc(false);
        FormulaTest::TearDown();
    }

    // The stored text of the name, without any calculation.
    static std::wstring stored(zel_PropertyObject* object, const char* name)
    {
        zel_Property* value = object->propertyByName(zel_String(name));
        if (!value)
            return L"<none>";
        std::wstring text = value->storedUcValue().asWChar();
        object->deleteProperty(value);
        return text;
    }
    // Changes a stored value without recalculating the object.
    static void change(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        zel_Property value(name, text, object);
        object->setProperty(&value, false);
    }
    static void recalculate(zel_PropertyObject* object)
    {
        vc_SSPCollection<zel_PropertyObject> done;
        object->recalculate(done, false, false, true);
    }

    zel_WorldObject* pipe = nullptr;
};

TEST_F(WorldObjectCalculatedTest, ACalculatedResultIsStoredAndAnsweredUntilTheObjectIsRecalculated)
{
    EXPECT_EQ(property(pipe, L"TOTAL"), L"A!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"A!");
    EXPECT_TRUE(pipe->hasOptionBits(0x04));

    // The input changes, but the object was not recalculated: the stored result is still current.
    change(pipe, "POS", L"B");
    EXPECT_EQ(property(pipe, L"TOTAL"), L"A!");

    recalculate(pipe);
    EXPECT_FALSE(pipe->hasOptionBits(0x04));
    EXPECT_EQ(property(pipe, L"TOTAL"), L"B!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"B!");
}

TEST_F(WorldObjectCalculatedTest, AStoredResultThatWasOverwrittenIsCalculatedAgain)
{
    EXPECT_EQ(property(pipe, L"TOTAL"), L"A!");
    change(pipe, "POS", L"B");
    // Somebody wrote the stored result: the cached entry no longer names the object's text.
    change(pipe, "TOTAL", L"typed");
    EXPECT_EQ(property(pipe, L"TOTAL"), L"B!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"B!");
}

TEST_F(WorldObjectCalculatedTest, CalculatingAlwaysNeitherStoresNorCaches)
{
    ScopedEnv always("CALC_ALWAYS", std::string("ON"));
    EXPECT_EQ(property(pipe, L"TOTAL"), L"A!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"stale");
    change(pipe, "POS", L"B");
    EXPECT_EQ(property(pipe, L"TOTAL"), L"B!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"stale");
}

TEST_F(WorldObjectCalculatedTest, OnDemandValuesAreCalculatedOncePerRunAndStored)
{
    define(pipe, "LATER", TEXT, ow_PropertyAccessType::CALCONDEMAND, L"POS+`?`");
    set(pipe, "LATER", L"old");
    EXPECT_EQ(property(pipe, L"LATER"), L"old");

    ow_KernelState::instance().setOnDemandCalc(true);
    EXPECT_EQ(property(pipe, L"LATER"), L"A?");
    EXPECT_EQ(stored(pipe, "LATER"), L"A?");
    // Once per run: a changed input is not looked at again.
    change(pipe, "POS", L"B");
    EXPECT_EQ(property(pipe, L"LATER"), L"A?");
    // A new run starts with no value calculated.
    ow_KernelState::instance().setOnDemandCalc(true);
    EXPECT_EQ(property(pipe, L"LATER"), L"B?");
}

TEST_F(WorldObjectCalculatedTest, AFormulaOfTheValuesOwnIsCalculatedOnEveryReadAndNotStored)
{
    pipe->setPropertyText(vc_String(L"OWN"), vc_String(L"$FORMULA=POS+`#`$"), false);
    EXPECT_EQ(property(pipe, L"OWN"), L"A#");
    change(pipe, "POS", L"B");
    EXPECT_EQ(property(pipe, L"OWN"), L"B#");
    EXPECT_EQ(stored(pipe, "OWN"), L"$FORMULA=POS+`#`$");
}

TEST_F(WorldObjectCalculatedTest, TheRecalculationClimbsThroughEveryMajorObjectOnce)
{
    zel_WorldObject* plant = make("ZEL-PLNT", L"P1");
    zel_WorldObject* line = make("ZEL-PLIN", L"L1");
    zel_WorldObject* part = make("ZEL-PFIT", L"F1");
    zel_WorldObject* beside = make("ZEL-PUMP", L"X1");
    ASSERT_TRUE(plant->addSubObject(line, ow_LinkKind::STRUCTURE));
    ASSERT_TRUE(line->addSubObject(pipe, ow_LinkKind::STRUCTURE));
    ASSERT_TRUE(pipe->addSubObject(part, ow_LinkKind::COMPOSITE));
    ASSERT_TRUE(plant->addSubObject(beside, ow_LinkKind::STRUCTURE));
    for (zel_WorldObject* o : {plant, line, pipe, part, beside})
        o->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"shown"), false);

    vc_SSPCollection<zel_PropertyObject> done;
    part->recalculate(done, false, false, true);
    EXPECT_EQ(done.count(), 4u);
    for (zel_WorldObject* o : {plant, line, pipe, part}) {
        EXPECT_TRUE(done.contains(o));
        EXPECT_EQ(stored(o, "P_viewstring"), L"$empty$");
    }
    // Sub objects of the majors are not visited.
    EXPECT_FALSE(done.contains(beside));
    EXPECT_EQ(stored(beside, "P_viewstring"), L"shown");

    // An object already in the set is left alone.
    part->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"again"), false);
    part->recalculate(done, false, false, true);
    EXPECT_EQ(stored(part, "P_viewstring"), L"again");
}

// Filing recalculates the new object and its majors after its counters are assigned and again when the link is
// complete; the second pass stands on the first when nothing ran between. What the filing leaves must be what
// the two whole passes left: every tree text on the way marked out of date, every calculated result there
// calculated again. The reference files the same way in a second chain and then makes the second pass by hand.
TEST_F(WorldObjectCalculatedTest, FilingLeavesWhatASecondWholePassWouldLeave)
{
    struct Chain {
        zel_WorldObject* plant;
        zel_WorldObject* line;
        zel_WorldObject* sub;
    };
    const auto chain = [&](const wchar_t* tag) {
        const std::wstring t = tag;
        Chain c{make("ZEL-PLNT", (L"P" + t).c_str()), make("ZEL-PLIN", (L"L" + t).c_str()),
                make("ZEL-PIPE", (L"R" + t).c_str())};
        EXPECT_TRUE(c.plant->addSubObject(c.line, ow_LinkKind::STRUCTURE));
        for (zel_WorldObject* o : {c.plant, c.line, c.sub})
            o->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"shown"), false);
        set(c.sub, "POS", L"A");
        set(c.sub, "TOTAL", L"stale");
        EXPECT_EQ(property(c.sub, L"TOTAL"), L"A!");  // calculated and kept
        set(c.sub, "POS", L"B");
        return c;
    };
    const struct {
        const char* name;
        int kind;
        bool countersFrozen;  // no pass when the counters are assigned: the second one is the only one
    } cases[] = {{"structure", ow_LinkKind::STRUCTURE, false},
                 {"composite", ow_LinkKind::COMPOSITE, false},
                 {"structure, counters frozen", ow_LinkKind::STRUCTURE, true},
                 {"composite, counters frozen", ow_LinkKind::COMPOSITE, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ow_KernelState& state = ow_KernelState::instance();
        const bool wasFrozen = state.isCountersFrozen();
        state.setCountersFrozen(c.countersFrozen);
        const std::wstring tag = std::to_wstring(n++);
        Chain filed = chain((tag + L"a").c_str());
        Chain reference = chain((tag + L"b").c_str());
        ASSERT_TRUE(filed.line->addSubObject(filed.sub, c.kind));
        ASSERT_TRUE(reference.line->addSubObject(reference.sub, c.kind));
        vc_SSPCollection<zel_PropertyObject> done;
        reference.sub->recalculate(done, true, true, true);
        state.setCountersFrozen(wasFrozen);
        EXPECT_EQ(done.count(), 3u);
        for (auto [object, expected] : {std::pair{filed.plant, reference.plant}, std::pair{filed.line, reference.line},
                                        std::pair{filed.sub, reference.sub}}) {
            EXPECT_EQ(stored(object, "P_viewstring"), stored(expected, "P_viewstring"));
            EXPECT_EQ(stored(object, "P_viewstring"), L"$empty$");
        }
        EXPECT_EQ(property(filed.sub, L"TOTAL"), property(reference.sub, L"TOTAL"));
        EXPECT_EQ(property(filed.sub, L"TOTAL"), L"B!");
    }
}

// In update mode a recalculation with sub objects visits the object's own sub objects, and its majors
// without theirs; out of update mode no sub objects at all. The mode is the one of each pass: switched
// between two passes, the second follows it.
TEST_F(WorldObjectCalculatedTest, UpdateModeDecidesForEachPassWhichSubObjectsAreVisited)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(project, false);
    zel_WorldObject* line = make("ZEL-PLIN", L"L1");
    zel_WorldObject* part = make("ZEL-PFIT", L"F1");
    zel_WorldObject* beside = make("ZEL-PUMP", L"X1");
    ASSERT_TRUE(line->addSubObject(pipe, ow_LinkKind::STRUCTURE));
    ASSERT_TRUE(line->addSubObject(beside, ow_LinkKind::STRUCTURE));
    ASSERT_TRUE(pipe->addSubObject(part, ow_LinkKind::COMPOSITE));
    ASSERT_EQ(pipe->project(), project);

    struct Case {
        bool updateMode;
        bool partVisited;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.updateMode ? "update mode" : "no update mode");
        context.setUpdateMode(c.updateMode);
        vc_SSPCollection<zel_PropertyObject> done;
        pipe->recalculate(done, true, false, true);
        EXPECT_TRUE(done.contains(pipe));
        EXPECT_TRUE(done.contains(line));
        EXPECT_EQ(done.contains(part) != nullptr, c.partVisited);
        EXPECT_FALSE(done.contains(beside)) << "the majors' other sub objects are never visited";
    }
    context.setCurrentProject(nullptr, false);
}

// Every relative of a visit is visited, however many: the lists of the visits
// are lent by depth and kept for the next passes, so a visit's own list must
// outlive the visits it goes on to, and a list that grew long (the sub-objects
// of an update-mode pass) is given back and the next pass still sees them all.
TEST_F(WorldObjectCalculatedTest, EveryRelativeIsVisitedHoweverLongTheList)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(project, false);
    zel_WorldObject* line = make("ZEL-PLIN", L"L1");
    ASSERT_TRUE(line->addSubObject(pipe, ow_LinkKind::STRUCTURE));
    constexpr std::uint32_t kParts = 1100;
    for (std::uint32_t i = 0; i < kParts; ++i)
        ASSERT_TRUE(pipe->addSubObject(make("ZEL-PFIT", (L"F" + std::to_wstring(i)).c_str()), ow_LinkKind::COMPOSITE));
    for (const bool updateMode : {true, false, true, true}) {
        SCOPED_TRACE(updateMode ? "update mode" : "no update mode");
        context.setUpdateMode(updateMode);
        vc_SSPCollection<zel_PropertyObject> done;
        pipe->recalculate(done, true, false, true);
        // The pipe, its line and, in update mode, every part.
        EXPECT_EQ(done.count(), 2u + (updateMode ? kParts : 0u));
        EXPECT_TRUE(done.contains(line));
    }
    context.setUpdateMode(false);
    context.setCurrentProject(nullptr, false);
}

// A reader never waits for another session's lock and never takes the object from it: the calculated value
// is answered without being stored, and a recalculation of the held object stops before its majors.
TEST_F(WorldObjectCalculatedTest, AnObjectHeldByAnotherSessionIsCalculatedButNotChanged)
{
    zel_WorldObject* line = make("ZEL-PLIN", L"L1");
    ASSERT_TRUE(line->addSubObject(pipe, ow_LinkKind::STRUCTURE));
    line->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"shown"), false);
    const odb::Loid pipeId = pipe->getloid();
    const odb::Loid lineId = line->getloid();
    getDatabaseMgr()->getDatabase()->clearAccessData();
    m_session->commit();
    m_session.reset();

    testsupport::Child child([=](testsupport::Child& self) {
        VSession session("holder", "plant.sys", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        PDOM* own = dom;
        own->connectdb("plant.prj");
        auto* held = PLink::fromLoid(pipeId).as<zel_WorldObject>();
        if (!held || !held->prepareChange())
            ::_exit(3);
        self.tell('L');
        ::sleep(30);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));

    m_session = std::make_unique<VSession>("managers_tests", "plant.sys", "VOSKARE", 0, 0, nullptr);
    m_session->set_default_lock(NOLOCK);
    m_dom->connectdb("plant.prj");
    m_dom->connectdb("plant.def");
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->accessData(db->systemDbName());
    db->accessData(db->projectDbName());
    db->accessData(db->definitionDbName());
    pipe = PLink::fromLoid(pipeId).as<zel_WorldObject>();
    line = PLink::fromLoid(lineId).as<zel_WorldObject>();
    ASSERT_TRUE(pipe && line);

    EXPECT_EQ(property(pipe, L"TOTAL"), L"A!");
    EXPECT_EQ(stored(pipe, "TOTAL"), L"stale");
    recalculate(pipe);
    EXPECT_EQ(stored(line, "P_viewstring"), L"shown");
}

TEST_F(WorldObjectCalculatedTest, TheTreeTextIsBuiltFromTheTreeLabelAndKept)
{
    pipe->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"$empty$"), false);
    pipe->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false);

    // Without a label: the name, and the tree text stays out of date.
    EXPECT_EQ(std::wstring(pipe->treeText().asWChar()), L"R1");
    EXPECT_EQ(stored(pipe, "P_viewstring"), L"$empty$");

    m_dom->set_default_db("plant.prj");
    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel;
    m_dom->set_default_db("plant.sys");
    label->setName(zel_UcString(L"TREEZEL-PIPE"));
    label->setTableProperties(zel_TokenString("P_name:SIZE", ":"));
    ASSERT_TRUE(pipe->globalElements()->addTableLabel(label));

    EXPECT_EQ(std::wstring(pipe->treeText().asWChar()), L"R1     [ DN50 ]");
    EXPECT_EQ(stored(pipe, "P_viewstring"), L"R1     [ DN50 ]");
    // The kept text is answered until the next recalculation.
    change(pipe, "SIZE", L"DN80");
    EXPECT_EQ(std::wstring(pipe->treeText().asWChar()), L"R1     [ DN50 ]");
    recalculate(pipe);
    EXPECT_EQ(std::wstring(pipe->treeText().asWChar()), L"R1     [ DN80 ]");
}

}  // namespace

namespace {

// Counting properties get their numbers when the object is put under an object of their counting scope.
TEST_F(WorldObjectCalculatedTest, AnObjectPutUnderItsCountingScopeDrawsItsNumbers)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C1");
    zel_WorldObject* terminal = make("ZEL-TERM", L"T1");
    zel_WorldObject* loose = make("ZEL-TERM", L"T2");
    for (const char* name : {"NUMBER", "ELSEWHERE"}) {
        define(terminal, name, INTEGER, ow_PropertyAccessType::COUNTABLE,
               std::string(name) == "NUMBER" ? L"ZEL-CABI,CNT" : L"ZEL-PLIN,CNT");
        set(terminal, name, L"");
        set(loose, name, L"");
    }
    ASSERT_EQ(stored(terminal, "NUMBER"), L"");

    EXPECT_TRUE(cabinet->addSubObject(terminal, ow_LinkKind::STRUCTURE));
    EXPECT_EQ(stored(terminal, "NUMBER"), L"1");
    EXPECT_EQ(stored(terminal, "ELSEWHERE"), L"");
    // While the clipboard copies, nothing is numbered.
    ow_KernelState::instance().setCountersFrozen(true);
    EXPECT_TRUE(cabinet->addSubObject(loose, ow_LinkKind::STRUCTURE));
    ow_KernelState::instance().setCountersFrozen(false);
    EXPECT_EQ(stored(loose, "NUMBER"), L"");
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

// Whatever kind of counter numbers a value, the object draws its number when it is put under its scope;
// a type without counters draws none, and its values stay as they were.
TEST_F(WorldObjectCalculatedTest, EveryKindOfCounterNumbersAnObjectPutUnderItsScope)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    struct Case {
        const char* type;
        int accessType;  // -1: no counter, a plain value
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"ZEL-TERM", ow_PropertyAccessType::COUNTABLE, L"1"},
        {"ZEL-PUMP", ow_PropertyAccessType::COUNTANDFILL, L"1"},
        {"ZEL-VALV", -1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        zel_WorldObject* cabinet = make("ZEL-CABI", L"C1");
        zel_WorldObject* object = make(c.type, L"T1");
        if (c.accessType >= 0)
            define(object, "NUMBER", INTEGER, c.accessType, L"ZEL-CABI,CNT");
        set(object, "NUMBER", L"");
        ASSERT_TRUE(cabinet->addSubObject(object, ow_LinkKind::STRUCTURE));
        EXPECT_EQ(stored(object, "NUMBER"), c.expected);
        // The next one under the same scope draws the next number.
        if (c.accessType >= 0) {
            zel_WorldObject* second = make(c.type, L"T2");
            set(second, "NUMBER", L"");
            ASSERT_TRUE(cabinet->addSubObject(second, ow_LinkKind::STRUCTURE));
            EXPECT_EQ(stored(second, "NUMBER"), L"2");
        }
    }
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

// Objects made many in one call draw the numbers that objects made one by one
// draw: the types with counters and without are told apart, the numbers
// follow on under each scope, and the calculated values of the majors are
// marked for calculation as a filing marks them.
TEST_F(WorldObjectCalculatedTest, ObjectsMadeInOneCallDrawTheNumbersObjectsMadeOneByOneDraw)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_WorldObject* probe = make("ZEL-TERM", L"P");
    define(probe, "NUMBER", INTEGER, ow_PropertyAccessType::COUNTABLE, L"ZEL-CABI,CNT");
    using NewObject = zel_WorldObject::NewObject;
    std::vector<std::wstring> results[2];
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "one by one" : "in one call");
        zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
        zel_WorldObject* line = make("ZEL-PIPE", L"R");
        set(line, "POS", L"A");
        set(line, "TOTAL", L"stale");
        ASSERT_TRUE(cabinet->addSubObject(line, ow_LinkKind::STRUCTURE));
        // The calculated total is kept until the line is recalculated.
        EXPECT_EQ(property(line, L"TOTAL"), L"A!");
        std::vector<NewObject> wanted;
        const auto add = [&](const char* type, zel_WorldObject* major, std::int64_t madeMajor) {
            NewObject one;
            one.type = type;
            one.name = L"N" + std::to_wstring(wanted.size());
            one.texts.emplace_back(L"NUMBER", L"");
            one.filings.push_back(NewObject::Filing{major, madeMajor, ow_LinkKind::STRUCTURE});
            wanted.push_back(std::move(one));
        };
        add("ZEL-VALV", cabinet, -1);
        add("ZEL-TERM", cabinet, -1);
        add("ZEL-TERM", line, -1);
        add("ZEL-VALV", cabinet, -1);
        add("ZEL-TERM", nullptr, 0);  // below a valve: outside the scope
        add("ZEL-TERM", cabinet, -1);
        std::vector<zel_WorldObject*> made;
        m_dom->set_default_db("plant.prj");
        if (way == 0) {
            for (const NewObject& one : wanted) {
                auto* object =
                    new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(one.type.c_str()), 2);
                made.push_back(object);
                object->setName(zel_UcString(one.name.c_str()));
                for (const auto& [name, text] : one.texts)
                    object->setPropertyText(vc_String(name.c_str()), vc_String(text.c_str()), false);
                for (const NewObject::Filing& filing : one.filings)
                    (filing.major ? filing.major : made[std::size_t(filing.madeMajor)])
                        ->addSubObject(object, filing.linkKind);
            }
        } else {
            zel_WorldObject::makeWorldObjects(wanted, made);
        }
        m_dom->set_default_db("plant.sys");
        ASSERT_EQ(made.size(), wanted.size());
        for (zel_WorldObject* object : made)
            results[way].push_back(stored(object, "NUMBER"));
        EXPECT_FALSE(line->hasOptionBits(0x04));
        change(line, "POS", L"B");
        EXPECT_EQ(property(line, L"TOTAL"), L"B!");
    }
    EXPECT_EQ(results[1], results[0]);
    // Valves have no counter; the terminals below the cabinet count on, the
    // one below a valve draws none.
    const std::vector<std::wstring> expected = {L"", L"1", L"", L"", L"", L"2"};
    EXPECT_EQ(results[0], expected);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

// What the observers are told of a call that makes many objects, after the
// merge of the queue, is what they are told of the same objects made one by
// one, record for record; the majors end with the same tree texts and
// calculation caches. The worlds: a deep chain of units, an object below two
// units of one area (reached twice), parts below parts, majors with a cached
// calculated value, new objects below new ones and a filing refused half-way.
TEST_F(WorldObjectCalculatedTest, ObjectsMadeInOneCallTellTheObserversWhatObjectsMadeOneByOneTell)
{
    using NewObject = zel_WorldObject::NewObject;
    using Filing = NewObject::Filing;
    // A world: its majors by role (made, linked and stored before the call),
    // and the objects to make, filed below majors by role or below ones made
    // earlier in the call.
    struct World {
        std::vector<std::string> roles;
        std::map<std::string, zel_WorldObject*> majors;
        std::vector<NewObject> wanted;
    };
    struct Case {
        const char* label;
        std::function<void(World&, const std::function<zel_WorldObject*(const std::string&)>&)> build;
    };
    const auto below = [](World& w, const char* role, int kind) { return Filing{w.majors.at(role), -1, kind}; };
    const auto add = [](World& w, const char* type, std::vector<Filing> filings) {
        NewObject one;
        one.type = type;
        one.name = L"N" + std::to_wstring(w.wanted.size());
        one.texts.emplace_back(L"POS", L"P" + std::to_wstring(w.wanted.size() % 3));
        one.filings = std::move(filings);
        w.wanted.push_back(std::move(one));
    };
    const int S = ow_LinkKind::STRUCTURE, C = ow_LinkKind::COMPOSITE;
    const auto narrow = [](const std::wstring& text) { return std::string(vc_String(text.c_str()).asChar()); };
    const Case cases[] = {
        {"a deep chain",
         [&](World& w, const auto& major) {
             zel_WorldObject* above = major("top");
             for (int i = 0; i < 40; ++i) {
                 zel_WorldObject* unit = major("u" + std::to_string(i));
                 ASSERT_TRUE(above->addSubObject(unit, S));
                 above = unit;
             }
             for (const char* role : {"u39", "u20", "u39", "u0", "u39"})
                 add(w, "ZEL-VALV", {below(w, role, S)});
             add(w, "ZEL-VALV", {Filing{nullptr, 0, S}});
             add(w, "ZEL-VALV", {Filing{nullptr, 5, S}, below(w, "u10", S)});
         }},
        {"two units of one area",
         [&](World& w, const auto& major) {
             zel_WorldObject* area = major("area");
             zel_WorldObject* left = major("left");
             zel_WorldObject* right = major("right");
             zel_WorldObject* both = major("both");
             ASSERT_TRUE(area->addSubObject(left, S));
             ASSERT_TRUE(area->addSubObject(right, S));
             ASSERT_TRUE(left->addSubObject(both, S));
             ASSERT_TRUE(right->addSubObject(both, S));
             add(w, "ZEL-VALV", {below(w, "both", S)});
             add(w, "ZEL-VALV", {below(w, "left", S), below(w, "right", S)});
             add(w, "ZEL-VALV", {below(w, "right", S)});
             add(w, "ZEL-VALV", {below(w, "both", S)});
             // Below itself: refused, the next one made all the same.
             add(w, "ZEL-VALV", {Filing{nullptr, 4, S}});
             add(w, "ZEL-VALV", {below(w, "left", S)});
         }},
        {"parts below parts",
         [&](World& w, const auto& major) {
             zel_WorldObject* area = major("area");
             zel_WorldObject* whole = major("whole");
             ASSERT_TRUE(area->addSubObject(whole, S));
             add(w, "ZEL-VALV", {below(w, "whole", C)});
             add(w, "ZEL-VALV", {Filing{nullptr, 0, C}});
             add(w, "ZEL-VALV", {Filing{nullptr, 1, C}});
             add(w, "ZEL-VALV", {below(w, "area", S)});
             add(w, "ZEL-VALV", {Filing{nullptr, 3, C}});
         }},
        {"majors with a cached calculated value",
         [&](World& w, const auto& major) {
             zel_WorldObject* cabinet = major("cabinet");
             zel_WorldObject* line = major("line");
             define(line, "TOTAL", TEXT, ow_PropertyAccessType::CALCULATE, L"POS+`!`");
             set(line, "POS", L"A");
             set(line, "TOTAL", L"stale");
             ASSERT_TRUE(cabinet->addSubObject(line, S));
             // Calculated and kept: the line holds a cache to clear.
             EXPECT_EQ(property(line, L"TOTAL"), L"A!");
             add(w, "ZEL-VALV", {below(w, "line", S)});
             add(w, "ZEL-VALV", {below(w, "cabinet", S)});
             add(w, "ZEL-VALV", {below(w, "line", S)});
         }},
    };
    ow_GlobalContext::instance().setCurrentProject(project, false);
    // The texts of the new objects are pooled before: both ways find them.
    {
        zel_WorldObject* warm = make("ZEL-VALV", L"W");
        for (const wchar_t* text : {L"P0", L"P1", L"P2"})
            set(warm, "POS", text);
        commit();
    }
    zel_UpdateManager::setCurrent(nullptr);
    auto* manager = new zel_UpdateManager();
    zel_UpdateManager::setCurrent(manager);
    struct Restore {
        ~Restore()
        {
            zel_UpdateManager::setCurrent(nullptr);
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> told[2];
        std::vector<std::string> pictures[2];
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(way == 0 ? "one by one" : "in one call");
            World world;
            std::map<const void*, std::string> roles;
            const auto major = [&](const std::string& role) {
                zel_WorldObject* made = make(role == "line" ? "ZEL-PIPE" : "ZEL-CABI", L"M");
                world.majors[role] = made;
                world.roles.push_back(role);
                roles[made] = role;
                return made;
            };
            c.build(world, major);
            if (::testing::Test::HasFatalFailure())
                return;
            // The majors are stored and told: their creation drops none of
            // the changes the call makes to them.
            commit();
            manager->flush(false);
            struct Observer {
                std::map<const void*, std::string>* roles;
                std::vector<std::string>* told;
                std::string of(const void* object) const
                {
                    const auto found = roles->find(object);
                    return found == roles->end() ? "?" : found->second;
                }
                static bool update(void* context, const vc_Collection<vc_LinkAction>& links,
                                   const vc_Collection<vc_ChangeAction>& changes,
                                   const vc_Collection<vc_Action>& created,
                                   const vc_Collection<vc_DeleteAction>& deletes)
                {
                    auto& self = *static_cast<Observer*>(context);
                    for (uint32_t i = 0; i < created.count(); ++i)
                        self.told->push_back("+" + self.of(created.at(i)->object()));
                    for (uint32_t i = 0; i < changes.count(); ++i) {
                        const vc_ChangeAction* change = changes.at(i);
                        self.told->push_back(self.of(change->object()) + "." + change->propertyName().copyAsUTF8() +
                                             "=" + change->oldValue().copyAsUTF8() + ">" +
                                             change->newValue().copyAsUTF8());
                    }
                    for (uint32_t i = 0; i < links.count(); ++i) {
                        const vc_LinkAction* link = links.at(i);
                        self.told->push_back(self.of(link->object()) + (link->removed() ? "-" : "+") +
                                             self.of(link->linkedObject()) + ":" + std::to_string(link->linkKind()));
                    }
                    for (uint32_t i = 0; i < deletes.count(); ++i)
                        self.told->push_back("x" + self.of(deletes.at(i)->object()));
                    return true;
                }
            } observer{&roles, &told[way]};
            manager->addObserver(&observer, &Observer::update, nullptr, nullptr, nullptr, nullptr);

            std::vector<zel_WorldObject*> made;
            m_dom->set_default_db("plant.prj");
            if (way == 0) {
                for (const NewObject& one : world.wanted) {
                    auto* object = new (PClassObject<zel_WorldObject>::Pointer())
                        zel_WorldObject(zel_String(one.type.c_str()), one.kind);
                    made.push_back(object);
                    object->setName(zel_UcString(one.name.c_str()));
                    for (const auto& [name, text] : one.texts)
                        object->setPropertyText(vc_String(name.c_str()), vc_String(text.c_str()), false);
                    for (const Filing& filing : one.filings)
                        (filing.major ? filing.major : made[std::size_t(filing.madeMajor)])
                            ->addSubObject(object, filing.linkKind);
                }
            } else {
                zel_WorldObject::makeWorldObjects(world.wanted, made);
            }
            m_dom->set_default_db("plant.sys");
            for (std::size_t i = 0; i < made.size(); ++i)
                roles[made[i]] = "new" + std::to_string(i);
            manager->flush(false);
            manager->removeObserver(&observer);
            for (const std::string& role : world.roles) {
                zel_WorldObject* object = world.majors[role];
                pictures[way].push_back(role + ": " + narrow(stored(object, "P_viewstring")) +
                                        (object->hasOptionBits(0x04) ? " cached" : ""));
            }
            for (std::size_t i = 0; i < made.size(); ++i) {
                vc_Collection<zel_PropertyObject> majors;
                made[i]->collectMajorObjects(majors, S | C, zel_TypeNumberList(), zel_TypeNumberList());
                std::string picture = roles[made[i]] + ": " + narrow(stored(made[i], "P_viewstring"));
                for (uint32_t j = 0; j < majors.count(); ++j)
                    picture += " ^" + roles[majors.at(j)];
                pictures[way].push_back(picture);
            }
            commit();
        }
        EXPECT_EQ(told[1], told[0]);
        EXPECT_EQ(pictures[1], pictures[0]);
        // The stored majors' marks are among what the observers are told.
        EXPECT_NE(std::count_if(told[0].begin(), told[0].end(),
                                [](const std::string& line) {
                                    return line.find(".P_viewstring=>$empty$") != std::string::npos &&
                                           line.rfind("new", 0) != 0;
                                }),
                  0);
    }
}

}  // namespace
