// The small records and members the object model keeps for other layers, on
// stored objects: the check-out manager's entry records, list values, the
// list-file table's name and suffix, the connection point's assignment, the
// assembly constructor's collection, and what the object-pair map of a group
// copy learns from the model (owners of graphics, type masters joining
// projects).

#include "project_test_support.h"

#include "PLink.h"
#include "VEList.h"

#include "ObjectPairMap.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ListFromFileData.h"
#include "ow_TypeMaster.h"
#include "owu_Constructor.h"
#include "tmp_ActionObject.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ListProperty.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include "ow_GlobalElements.h"
#include "vc_test_support.h"
#include "zel_UnitElement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using projecttest::mastersOf;
using schematest::newPersistent;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const auto kRecordNewObjects = SCHEMA_MEMBER(ow_CheckPrjManager, pNewObj);
const auto kDeleted = SCHEMA_MEMBER(ow_CheckPrjManager, pDelObj);
const auto kMajors = SCHEMA_MEMBER(ow_CheckPrjManager, pMajObj);
const auto kSubs = SCHEMA_MEMBER(ow_CheckPrjManager, pSubObj);
const auto kLinkTypes = SCHEMA_MEMBER(ow_CheckPrjManager, pLinkTyp);
const auto kChanged = SCHEMA_MEMBER(ow_CheckPrjManager, pChgObj);
const auto kChangeTexts = SCHEMA_MEMBER(ow_CheckPrjManager, pUcChgStr);
const auto kPointOwner = SCHEMA_MEMBER(zel_ConnectionPoint, pGraphicObj);

// An object id as the check-out lists keep it.
double idOf(const PObject* object)
{
    const std::uint64_t loid = object->getloid();
    double id = 0;
    std::memcpy(&id, &loid, sizeof id);
    return id;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class ModelRecordsTest : public projecttest::ProjectTest {
protected:
    ow_CheckPrjManager* manager()
    {
        ow_CheckPrjManager* m = project->getCheckPrjManager();
        EXPECT_NE(m, nullptr);
        return m;
    }
    static zel_UcString* text(const wchar_t* value)
    {
        return new (PClassObject<zel_UcString>::Pointer()) zel_UcString(value);
    }
};

// --- check-out entry records -----------------------------------------------------------------------------

TEST_F(ModelRecordsTest, EntryRecordsReadTheirListsOnce)
{
    ow_CheckPrjManager* m = manager();
    zel_WorldObject* made = world("ZEL-PUMP");
    (m->*kRecordNewObjects).add(made);
    (m->*kDeleted).add(12.5);
    (m->*kMajors).add(3.0);
    (m->*kSubs).add(4.0);
    (m->*kLinkTypes).add(o_2b(-3));
    (m->*kChanged).add(7.0);
    (m->*kChangeTexts).add(text(L"LENGTH|12|15"));
    // An id whose eight bytes read as a NaN: kept bit for bit.
    const std::uint64_t nanBits = 0x7ff0000000000123ull;
    double nanId = 0;
    std::memcpy(&nanId, &nanBits, sizeof nanId);
    (m->*kDeleted).add(nanId);

    struct Case {
        int kind;
        int index;
        double key;
        double subKey;
        const char* name;
        int linkFlag;
        int linkType;
    };
    const Case cases[] = {
        {tmp_ActionObject::NEW_OBJECT, 1, idOf(made), 0, "", 0, 0},
        {tmp_ActionObject::NEW_OBJECT, 0, 0, 0, "", 0, 0},  // the empty link at the front
        {tmp_ActionObject::DELETED_OBJECT, 0, 12.5, 0, "", 0, 0},
        {tmp_ActionObject::DELETED_OBJECT, 1, nanId, 0, "", 0, 0},
        {tmp_ActionObject::LINK, 0, 3.0, 4.0, "", 1, 3},
        {tmp_ActionObject::CHANGE, 0, 7.0, 0, "LENGTH", 0, 0},
    };
    for (const Case& c : cases) {
        const tmp_ActionObject record(m, c.kind, c.index);
        EXPECT_TRUE(sameBits(record.key(), c.key)) << c.kind << " " << c.index;
        EXPECT_EQ(record.subKey(), c.subKey) << c.kind;
        EXPECT_STREQ(record.nameRef().asChar(), c.name) << c.kind;
        EXPECT_EQ(record.linkFlag(), c.linkFlag) << c.kind;
        EXPECT_EQ(record.linkType(), c.linkType) << c.kind;
        EXPECT_EQ(record.manager(), m);
    }

    // The record keeps what it read: the lists may change afterwards.
    tmp_ActionObject change(m, tmp_ActionObject::CHANGE, 0);
    (m->*kChanged).set(0, 99.0);
    EXPECT_EQ(change.key(), 7.0);
    zel_String copy;
    EXPECT_EQ(&change.name(copy), &copy);
    EXPECT_STREQ(copy.asChar(), "LENGTH");
    copy = "OTHER";
    EXPECT_STREQ(change.nameRef().asChar(), "LENGTH");
    EXPECT_THAT(errorFile(), Not(HasSubstr("owcheckprjmgr")));
}

TEST_F(ModelRecordsTest, ARemovedLinkIsOneWhoseTypeIsZeroOrBelow)
{
    ow_CheckPrjManager* m = manager();
    struct Case {
        o_2b type;
        int flag;
        int magnitude;
    };
    const Case cases[] = {{-3, 1, 3}, {0, 1, 0}, {2, 0, 2}, {1, 0, 1}, {-32768, 1, 32768}, {32767, 0, 32767}};
    for (const Case& c : cases) {
        (m->*kMajors).add(1.0);
        (m->*kSubs).add(2.0);
        (m->*kLinkTypes).add(c.type);
        const tmp_ActionObject record(m, tmp_ActionObject::LINK, int((m->*kLinkTypes).size()) - 1);
        EXPECT_EQ(record.linkFlag(), c.flag) << c.type;
        EXPECT_EQ(record.linkType(), c.magnitude) << c.type;
    }
}

TEST_F(ModelRecordsTest, AChangeWithoutTextHasNoName)
{
    ow_CheckPrjManager* m = manager();
    (m->*kChanged).add(1.0);
    (m->*kChangeTexts).add(PLink());
    (m->*kChanged).add(2.0);
    (m->*kChangeTexts).add(text(L""));
    (m->*kChanged).add(3.0);
    (m->*kChangeTexts).add(text(L"|old|new"));
    for (int i = 0; i < 3; ++i) {
        const tmp_ActionObject record(m, tmp_ActionObject::CHANGE, i);
        EXPECT_STREQ(record.nameRef().asChar(), "") << i;
    }
    EXPECT_THAT(errorFile(), Not(HasSubstr("owcheckprjmgr")));
}

// Each reading fails on its own and is reported with its own line; the new
// object's reading is not reported.
TEST_F(ModelRecordsTest, AnEntryBeyondItsListsIsReportedReadingByReading)
{
    ow_CheckPrjManager* m = manager();
    struct Case {
        int kind;
        std::vector<const char*> reported;
    };
    const Case cases[] = {
        {tmp_ActionObject::NEW_OBJECT, {}},
        {tmp_ActionObject::DELETED_OBJECT, {"/ 159 )"}},
        {tmp_ActionObject::LINK, {"/ 159 )", "/ 216 )", "/ 244 )", "/ 272 )"}},
        {tmp_ActionObject::CHANGE, {"/ 159 )", "/ 187 )"}},
    };
    for (const Case& c : cases) {
        wintest::writeBytes(dir.file("prj/voskare.err"), "");
        const tmp_ActionObject record(m, c.kind, 40);
        EXPECT_EQ(record.key(), 0.0) << c.kind;
        EXPECT_EQ(record.subKey(), 0.0) << c.kind;
        EXPECT_STREQ(record.nameRef().asChar(), "") << c.kind;
        EXPECT_EQ(record.linkFlag(), 0) << c.kind;
        EXPECT_EQ(record.linkType(), 0) << c.kind;
        const std::string errors = errorFile();
        std::size_t reports = 0;
        for (std::size_t at = errors.find("owcheckprjmgr"); at != std::string::npos;
             at = errors.find("owcheckprjmgr", at + 1))
            ++reports;
        EXPECT_EQ(reports, c.reported.size()) << c.kind;
        for (const char* line : c.reported)
            EXPECT_THAT(errors, HasSubstr(std::string("( owcheckprjmgr ") + line)) << c.kind;
    }
}

// --- list values ---------------------------------------------------------------------------------------------

TEST_F(ModelRecordsTest, OnlyAListValueHasAList)
{
    zel_Property plain("COLOR", L"red", nullptr);
    EXPECT_EQ(plain.valueList(), nullptr);
    plain.setOwnsElements(true);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(world("ZEL-PUMP"));
    plain.setValueList(objects);
    EXPECT_EQ(plain.valueList(), nullptr);

    zel_Property* value = new zel_ListProperty("P_treeobjects", L"", nullptr);
    EXPECT_EQ(value->valueList(), nullptr);
    value->setValueList(objects);
    vc_Collection<zel_PropertyObject>* list = value->valueList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(value->objects(), list);
    EXPECT_NE(list, &objects);
    objects.append(world("ZEL-PIPE"));  // the caller's list stays the caller's
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(list->at(0), objects.at(0));
    value->setValueList(objects);
    EXPECT_EQ(value->valueList(), list);  // made once, then refilled
    EXPECT_EQ(list->count(), 2u);
    delete value;  // through the base: the list goes, its objects stay
    EXPECT_TRUE(getDatabaseMgr()->getDatabase()->isValidObject(objects.at(0), true));
}

TEST_F(ModelRecordsTest, AListValueWithItsFlagSetDeletesItsObjects)
{
    // Transient objects, counted as they go.
    static int destroyed = 0;
    struct Counted : zel_PropertyObject {
        ~Counted() noexcept override { ++destroyed; }
    };
    destroyed = 0;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(new Counted);
    objects.append(new Counted);
    {
        zel_ListProperty value("P_areaobjects", L"", nullptr);
        value.setOwnsElements(true);
        value.setValueList(objects);
    }
    EXPECT_EQ(destroyed, 2);

    Counted kept;
    vc_Collection<zel_PropertyObject> shared;
    shared.append(&kept);
    {
        zel_ListProperty value("P_areaobjects", L"", nullptr);
        value.setValueList(shared);
        EXPECT_FALSE(value.ownsElements());
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ModelRecordsTest, AListFileTableIsFoundByItsNameAndSuffix)
{
    ow_ListFromFileData table(vc_String(L"MATERIAL"), vc_String(L"ZEL-PIPE"));
    EXPECT_EQ(std::wstring(table.name().asWChar()), L"MATERIAL");
    EXPECT_EQ(std::wstring(table.suffix().asWChar()), L"ZEL-PIPE");
    const ow_ListFromFileData plain(vc_String(L"COLOR"), vc_String(L""));
    EXPECT_TRUE(plain.suffix().isEmpty());
}

// --- connection points --------------------------------------------------------------------------------------

TEST_F(ModelRecordsTest, AssigningAPointTakesOverItsContentsButNotItsLinks)
{
    auto* source = newPersistent<zel_ConnectionPoint>();
    source->setName(zel_UcString(L"CP1"));
    source->setType("VCS-CPPI");
    ASSERT_EQ(source->setPropertyText(vc_String(L"NOMINAL"), vc_String(L"DN50"), false), 1);
    zel_WorldObject* owner = world("ZEL-PUMP");
    auto* target = newPersistent<zel_ConnectionPoint>();
    owner->addConnectionPoint(target);

    *target = *source;
    EXPECT_EQ(std::wstring(target->name().asWChar()), L"CP1");
    EXPECT_STREQ(target->type().asChar(), "VCS-CPPI");
    EXPECT_EQ(std::wstring(target->getPropertyValue(L"NOMINAL").asWChar()), L"DN50");
    EXPECT_EQ((target->*kPointOwner).get(), owner);
    EXPECT_TRUE((source->*kPointOwner).is_null());

    // Assigned to itself: nothing happens.
    target->setName(zel_UcString(L"CP2"));
    *target = *target;
    EXPECT_EQ(std::wstring(target->name().asWChar()), L"CP2");
}

TEST_F(ModelRecordsTest, APointThatMayNotChangeIsNotAssigned)
{
    struct Refusing : zel_ConnectionPoint {
        bool prepareChange() override { return false; }
    };
    auto* source = newPersistent<zel_ConnectionPoint>();
    source->setName(zel_UcString(L"CP1"));
    source->setType("VCS-CPPI");
    Refusing target;
    static_cast<zel_ConnectionPoint&>(target) = *source;
    EXPECT_EQ(target.name().length(), 0);
    EXPECT_STREQ(target.type().asChar(), "");
}

// --- the assembly constructor's collection -----------------------------------------------------------------

TEST_F(ModelRecordsTest, AConstructorHoldsGraphicsWithoutOwningThem)
{
    zel_XObjectGraphic graphic;
    {
        vc_test::HeapWatch watch;
        owu_Constructor constructor;
        EXPECT_EQ(watch.lastBytes(), 256 * sizeof(void*));
        EXPECT_EQ(constructor.count(), 0u);
        constructor.append(&graphic);
        constructor.init();
        EXPECT_EQ(constructor.count(), 1u);
    }
    // Still there: the sanitizer would see a graphic deleted with the constructor.
    zel_UcString handle;
    EXPECT_EQ(graphic.getHandle(handle).length(), 0);
}

// --- what a group copy's pair map learns from the model -------------------------------------------------

TEST_F(ModelRecordsTest, TheOwnerOfACopiedGraphicIsASource)
{
    zel_WorldObject* owner = world("ZEL-PUMP");
    auto* shown = newPersistent<zel_XObjectGraphic>();
    owner->addObjectGraphic(shown);
    auto* loose = newPersistent<zel_XObjectGraphic>();
    zel_WorldObject* plain = world("ZEL-PIPE");

    vc_Collection<zel_PersistentObject> sources;
    sources.append(shown);
    sources.append(loose);
    sources.append(plain);
    vc_Collection<zel_PersistentObject> copies;
    copies.append(newPersistent<zel_XObjectGraphic>());
    ObjectPairMap pairs(sources, copies);
    EXPECT_TRUE(pairs.isSource(owner));
    EXPECT_EQ(pairs.secondOf(owner), nullptr);
    EXPECT_TRUE(pairs.isSource(shown));
    EXPECT_TRUE(pairs.isSource(loose));
    EXPECT_TRUE(pairs.isSource(plain));
    EXPECT_EQ(shown->graphicObject(), owner);
    EXPECT_EQ(loose->graphicObject(), nullptr);
}

TEST_F(ModelRecordsTest, ACopiedTypeMasterJoinsTheCopyOfItsProjectOrItsProject)
{
    world("ZEL-PUMP");
    ASSERT_EQ(mastersOf(project).size(), 1u);
    ow_TypeMaster* master = mastersOf(project)[0];
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();

    struct Case {
        const char* name;
        bool projectCopied;
        int checkMode;
        bool sourceInMap;
        bool joinsCopy;
        bool joinsSource;
    };
    const Case cases[] = {
        {"with its project", true, 0, true, true, false},
        {"with its project in a check run", true, 2, true, true, false},
        {"alone", false, 0, true, false, true},
        {"alone in a check run", false, 2, true, false, false},
        {"not a copy", true, 0, false, false, false},
    };
    for (const Case& c : cases) {
        auto* copy = newPersistent<ow_TypeMaster>();
        zel_Project* projectCopy = newProject();
        ObjectPairMap pairs;
        if (c.sourceInMap)
            pairs.add(master, copy, false);
        if (c.projectCopied)
            pairs.add(project, projectCopy, false);
        state.setCheckMode(c.checkMode);
        copy->changeHook(pairs);
        state.setCheckMode(0);
        const std::vector<ow_TypeMaster*> ofCopy = mastersOf(projectCopy);
        const std::vector<ow_TypeMaster*> ofSource = mastersOf(project);
        EXPECT_EQ(ofCopy.size() == 1 && ofCopy[0] == copy, c.joinsCopy) << c.name;
        EXPECT_EQ(std::find(ofSource.begin(), ofSource.end(), copy) != ofSource.end(), c.joinsSource) << c.name;
        EXPECT_EQ(copy->project(), c.joinsCopy ? projectCopy : c.joinsSource ? project : nullptr) << c.name;
        EXPECT_EQ(master->project(), project) << c.name;
    }
}

// The global elements keep the unit elements by calculation unit, with case.
TEST(GlobalElementsUnits, CalculationUnitsAreKeysWithCase)
{
    zel_UnitElement milli(zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0.0);
    zel_UnitElement mega(zel_UcString(L"m"), zel_UcString(L"MM"), 1e6, 0.0);
    zel_UnitElement twin(zel_UcString(L"m"), zel_UcString(L"mm"), 0.002, 0.0);
    ow_GlobalElements elements;
    EXPECT_TRUE(elements.addUnitElement(&milli));
    EXPECT_TRUE(elements.addUnitElement(&mega));
    EXPECT_FALSE(elements.addUnitElement(&twin));
    EXPECT_FALSE(elements.addUnitElement(nullptr));
    EXPECT_EQ(elements.unitElement(zel_UcString(L"mm")), &milli);
    EXPECT_EQ(elements.unitElement(zel_UcString(L"MM")), &mega);
    EXPECT_EQ(elements.unitElement(zel_UcString(L"Mm")), nullptr);
}

}  // namespace

// A notice's time stamp carries the zone and daylight-saving flag of its own
// second, in whatever zone the process runs, on threads that stamped nothing
// before as on threads that stamped many.
TEST(ActionTimeStampTest, StampsCarryTheZoneOfTheirSecond)
{
    struct Case {
        const char* zone;
        int minutesWest;  // -1: as the C library tells for the stamp's second
    };
    const Case cases[] = {{"UTC0", 0}, {"EST5", 300}, {"XYZ-5:30", -330}, {"CET-1CEST,M3.5.0,M10.5.0/3", -1}};
    const char* before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    vc_ActionClock::setSource(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        std::thread([&] {
            for (int i = 0; i < 2000; ++i) {
                const vc_ActionTime stamp = vc_ActionClock::now();
                int16_t dst = 0;
                int16_t west = int16_t(c.minutesWest);
                if (c.minutesWest == -1) {
                    const std::time_t t = static_cast<std::time_t>(stamp.time);
                    std::tm local{};
                    ASSERT_NE(::localtime_r(&t, &local), nullptr);
                    dst = local.tm_isdst > 0 ? 1 : 0;
                    west = int16_t(-(local.tm_gmtoff / 60) + (dst ? 60 : 0));
                }
                ASSERT_EQ(stamp.dstflag, dst) << i;
                ASSERT_EQ(stamp.timezone, west) << i;
            }
        }).join();
    }
    if (before)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A stamp is the millisecond of the system clock at its call: never one that
// ended before the call began, never one that had not begun when it returned,
// and never older than the stamp before it. Calls come back to back (most
// share a millisecond) and with pauses of every length around one, so that
// many fall just before and just after a millisecond's end.
TEST(ActionTimeStampTest, StampsAreTheMillisecondOfTheirCall)
{
    vc_ActionClock::setSource(nullptr);
    const auto wallMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto spin = [](std::chrono::nanoseconds length) {
        const auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    std::thread([&] {
        const std::chrono::nanoseconds pauses[] = {std::chrono::nanoseconds(0),    std::chrono::microseconds(3),
                                                   std::chrono::microseconds(97),  std::chrono::microseconds(450),
                                                   std::chrono::microseconds(990), std::chrono::microseconds(1010),
                                                   std::chrono::microseconds(1700)};
        int64_t previous = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        for (uint32_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
            const int64_t before = wallMs();
            const vc_ActionTime stamp = vc_ActionClock::now();
            const int64_t after = wallMs();
            const int64_t ms = stamp.time * 1000 + stamp.millitm;
            ASSERT_GE(ms, before) << i;
            ASSERT_LE(ms, after) << i;
            ASSERT_GE(ms, previous) << i;
            previous = ms;
            spin(pauses[(i * 7 + i / 16) % std::size(pauses)]);
        }
    }).join();
}
