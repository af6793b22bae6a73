// The property object itself: kind codes and option bits, names, type
// numbers, the managers of its database, the stored-value search, the
// change notices and the conveniences over values by name.

#include "db_test_support.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// A transient object that shows its option word and counts (and may refuse)
// the requests to make it changeable.
class Probe : public zel_PropertyObject {
public:
    Probe() = default;
    bool prepareChange() override
    {
        ++prepareCalls;
        return allowChange;
    }
    void recalculate(vc_SSPCollection<zel_PropertyObject>&, bool, bool, bool) override { ++recalculations; }
    o_4b& options() { return pOptions; }

    int prepareCalls = 0;
    bool allowChange = true;
    int recalculations = 0;
};

// The stored members of a property object, reached as a derived class may.
struct Fields : zel_PropertyObject {
    static constexpr auto name = &Fields::pName;
    static constexpr auto properties = &Fields::pProperties;
    static constexpr auto typeNr = &Fields::pTypeNr;
};

TEST(PropertyObjectKind, KindsAreStoredUnderTheirCodes)
{
    const int storedCode[10] = {0, 2, 1, 4, 5, 6, 7, 3, 8, 9};
    for (int kind = -1; kind <= 12; ++kind) {
        SCOPED_TRACE(kind);
        Probe probe;
        probe.options() = 0x2000 | 0x3f;  // other bits stay, the six kind bits are cleared
        probe.setKindCode(kind);
        const int expected = kind >= 1 && kind <= 9 ? storedCode[kind] : 0;
        EXPECT_EQ(probe.options(), 0x2000 | expected);
        EXPECT_EQ(probe.kindCode(), kind >= 1 && kind <= 9 ? kind : 0);
    }
    // Codes outside the table read as kind 0.
    for (int code = 10; code < 64; ++code) {
        Probe probe;
        probe.options() = code | 0x100000;
        EXPECT_EQ(probe.kindCode(), 0) << code;
    }
    Probe seven;
    seven.options() = 3;
    EXPECT_EQ(seven.kindCode(), 7);
}

TEST(PropertyObjectOptions, BitsChangeOnlyWhenNeededAndAllowed)
{
    Probe probe;
    probe.setCheckOutMark(true);
    EXPECT_TRUE(probe.hasCheckOutMark());
    EXPECT_EQ(probe.prepareCalls, 1);

    // The wanted value already: prepareChange is not asked.
    probe.setOption(0x1000, true);
    probe.setCheckOutMark(true);
    EXPECT_EQ(probe.prepareCalls, 1);

    probe.allowChange = false;
    probe.setDeleted(true);
    probe.setBeingPooled(true);
    probe.setCheckOutMark(false);
    EXPECT_FALSE(probe.isDeleted());
    EXPECT_FALSE(probe.isBeingPooled());
    EXPECT_TRUE(probe.hasCheckOutMark());

    probe.allowChange = true;
    probe.setDeleted(true);
    probe.setBeingPooled(true);
    probe.setActiveCheckOut(true);
    EXPECT_EQ(probe.options(), 0x1000 | 0x10000 | 0x400000 | 0x20000);
    EXPECT_TRUE(probe.hasOption(0x10000 | 0x8));
    EXPECT_FALSE(probe.hasOption(0x8 | 0x2000));
}

TEST(PropertyObjectOptions, RevisionFlagsAreRaisedTogether)
{
    const struct {
        o_4b before;
        o_4b after;
    } cases[] = {{0, 0}, {0x4000, 0xc000}, {0x8000, 0xc000}, {0xc000, 0xc000}, {0x4001, 0xc001}};
    for (const auto& tc : cases) {
        Probe probe;
        probe.options() = tc.before;
        probe.raiseRevisionFlags();
        EXPECT_EQ(probe.options(), tc.after) << tc.before;
        EXPECT_EQ(probe.hasBothRevisionFlags(), (tc.after & 0xc000) == 0xc000);
    }
}

TEST(PropertyObjectOptions, WriteProtectionAndCheckOutMarkStopEditing)
{
    Probe probe;
    EXPECT_FALSE(probe.isReadOnly());
    EXPECT_TRUE(probe.mayEdit(0));
    probe.setWriteProtected(true);
    EXPECT_TRUE(probe.isReadOnly());
    EXPECT_FALSE(probe.mayEdit(0));
    probe.setWriteProtected(false);
    EXPECT_TRUE(probe.mayEdit(0));
    probe.setCheckOutMark(true);
    EXPECT_FALSE(probe.isReadOnly());
    EXPECT_FALSE(probe.mayEdit(0));
    probe.setCheckOutMark(false);
    // A user without rights may not run a command that needs the
    // administrator right.
    EXPECT_FALSE(probe.mayEdit(0x20));

    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setReadOnly(true);
    EXPECT_FALSE(probe.mayEdit(0));
    state.setReadOnly(false);
}

TEST(PropertyObjectHooks, SubObjectHooksRecalculateTheGivenObject)
{
    Probe owner, part;
    EXPECT_EQ(owner.addSubObject(nullptr, 8), 0);
    EXPECT_EQ(owner.removeSubObject(nullptr, 8), 0);
    EXPECT_EQ(owner.addSubObject(&part, 8), 1);
    EXPECT_EQ(owner.removeSubObject(&part, 4), 1);
    EXPECT_EQ(part.recalculations, 2);
    EXPECT_EQ(owner.recalculations, 0);
    EXPECT_TRUE(owner.hasDependents());
    EXPECT_EQ(owner.project(), nullptr);
    EXPECT_EQ(owner.checkPrjManager(), nullptr);
}

// --- on stored objects -----------------------------------------------------------------------------

using Change = std::tuple<zel_PropertyObject*, std::string, std::wstring, std::wstring>;

// Records the property changes the objects announce.
class RecordingNotices : public zel_ChangeNotices {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t) override
    {
        changes.emplace_back(object, name, oldValue ? oldValue : L"", newValue ? newValue : L"");
    }
    void propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                         int32_t) override
    {
        changes.emplace_back(object, name, vc_String(oldValue ? oldValue : "").asWChar(),
                             vc_String(newValue ? newValue : "").asWChar());
    }
    std::vector<Change> changes;
};

RecordingNotices* g_notices = nullptr;
zel_ChangeNotices* recordingNotices()
{
    return g_notices;
}

class StoredPropertyObjectTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        g_notices = &m_notices;
        zel_ChangeNotices::setProvider(&recordingNotices);
    }
    void TearDown() override
    {
        zel_ChangeNotices::setProvider(nullptr);
        g_notices = nullptr;
        SessionTest::TearDown();
    }

    // The property changes announced since the last call.
    std::vector<Change> changes()
    {
        std::vector<Change> result;
        result.swap(m_notices.changes);
        return result;
    }

    static zel_PropertyObject* newObject(const char* type = "")
    {
        auto* object = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject;
        if (*type)
            object->setType(type);
        return object;
    }

    // The names of the stored values in list order.
    static std::vector<std::string> storedNames(zel_PropertyObject* object)
    {
        std::vector<std::string> names;
        const auto& list = object->*Fields::properties;
        for (std::size_t i = 0; i < list.size(); ++i) {
            zel_Property value(object, list[i].get());
            names.push_back(value.name().asChar());
        }
        return names;
    }

    RecordingNotices m_notices;
};

TEST_F(StoredPropertyObjectTest, ManagersAreThoseOfTheObjectsDatabase)
{
    zel_PropertyObject* first = newObject();
    zel_PropertyObject* second = newObject();
    const std::string database = db->databaseNameOf(first).asChar();
    EXPECT_EQ(database.substr(0, 9), "plant.def");
    EXPECT_EQ(std::string(first->databaseName().asChar()), database);
    ASSERT_NE(first->typeManager(), nullptr);
    EXPECT_TRUE(first->typeManager()->checkPersistent());
    EXPECT_EQ(first->typeManager(), second->typeManager());
    EXPECT_NE(first->propertyManager(), nullptr);
    EXPECT_NE(first->globalElements(), nullptr);
    EXPECT_NE(first->graphicEntryManager(), nullptr);

    // A transient object belongs to no database: the shared record.
    Probe transient;
    EXPECT_TRUE(transient.databaseName().isEmpty());
    EXPECT_NE(transient.typeManager(), first->typeManager());

    // The database object drops its records: the object finds the new one.
    ow_TypeManager* manager = first->typeManager();
    db->clearAccessData();
    ow_accessData* record = first->accessData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->name.asChar()), database);
    EXPECT_EQ(first->typeManager(), manager);
}

TEST_F(StoredPropertyObjectTest, TypeNumberIsAskedOnceAndKept)
{
    zel_PropertyObject* empty = newObject();
    EXPECT_EQ(empty->typeNumber(), 0);

    zel_PropertyObject* pipe = newObject("ZEL-PIPE");
    zel_PropertyObject* pump = newObject("ZEL-PUMP");
    EXPECT_EQ(pipe->storedTypeNumber(), 0);
    const o_2b number = pipe->typeNumber();
    EXPECT_NE(number, 0);
    EXPECT_EQ(number, pipe->typeManager()->typeNumber(zel_String("ZEL-PIPE")));
    EXPECT_EQ(pipe->storedTypeNumber(), number);
    EXPECT_NE(pump->typeNumber(), number);

    pipe->resetTypeNumber();
    EXPECT_EQ(pipe->storedTypeNumber(), 0);
    EXPECT_TRUE(pipe->is_dirty());
    EXPECT_EQ(pipe->typeNumber(), number);

    // A new type code forgets the number; the next question answers the new type's.
    const o_2b pumpNumber = pump->typeNumber();
    ASSERT_TRUE(pipe->setType("ZEL-PUMP"));
    EXPECT_EQ(pipe->storedTypeNumber(), 0);
    EXPECT_EQ(pipe->typeNumber(), pumpNumber);
}

TEST_F(StoredPropertyObjectTest, SetNameKeepsBothFormsAndAnnouncesRealChanges)
{
    zel_PropertyObject* object = newObject("ZEL-PUMP");
    changes();
    object->setName(zel_UcString(L"P\u00fcmpe 1"));
    EXPECT_EQ(std::wstring(object->name().asWChar()), L"P\u00fcmpe 1");
    EXPECT_EQ(std::string((object->*Fields::name).asChar()), "P\xc3\xbcmpe 1");
    EXPECT_EQ(changes(), (std::vector<Change>{{object, "P_name", L"", L"P\u00fcmpe 1"}}));

    object->setName(zel_UcString(L"P\u00fcmpe 1"));
    EXPECT_TRUE(changes().empty());

    // The name as a property, and its change through the property.
    EXPECT_EQ(std::wstring(object->getPropertyValue(L"P_name").asWChar()), L"P\u00fcmpe 1");
    EXPECT_EQ(std::wstring(object->getPropertyValue(L"P_type").asWChar()), L"ZEL-PUMP");
    EXPECT_TRUE(object->setPropertyValue(vc_String(L"P_name"), L"P2"));
    EXPECT_EQ(std::wstring(object->name().asWChar()), L"P2");
    EXPECT_EQ(std::string((object->*Fields::name).asChar()), "P2");
}

TEST_F(StoredPropertyObjectTest, Lock3dAnnouncesOldAndNewValue)
{
    zel_PropertyObject* object = newObject();
    changes();
    object->set3dLocked(true);
    object->set3dLocked(true);
    EXPECT_TRUE(object->is3dLocked());
    object->set3dLocked(false);
    EXPECT_FALSE(object->is3dLocked());
    EXPECT_EQ(changes(), (std::vector<Change>{{object, "LOCK3D", L"0", L"1"}, {object, "LOCK3D", L"1", L"0"}}));
}

TEST_F(StoredPropertyObjectTest, SetPropertyValueStoresOnlyRealChanges)
{
    zel_PropertyObject* object = newObject("ZEL-PUMP");
    ASSERT_EQ(object->setPropertyText(vc_String(L"COLOR"), vc_String(L"red"), false), 1);
    changes();

    EXPECT_TRUE(object->setPropertyValue(vc_String(L"COLOR"), L"red"));
    EXPECT_TRUE(changes().empty());
    EXPECT_TRUE(object->setPropertyValue(vc_String(L"COLOR"), L"blue"));
    EXPECT_EQ(std::wstring(object->getPropertyValue(L"COLOR").asWChar()), L"blue");
    EXPECT_EQ(changes(), (std::vector<Change>{{object, "COLOR", L"red", L"blue"}}));

    EXPECT_FALSE(object->setPropertyValue(vc_String(L"NO_SUCH"), L"x"));
    EXPECT_TRUE(object->getPropertyValue(L"NO_SUCH").isEmpty());
    EXPECT_TRUE(getPropertyValueOf(nullptr, vc_String(L"COLOR")).isEmpty());
    EXPECT_EQ(std::wstring(getPropertyValueOf(object, vc_String(L"COLOR")).asWChar()), L"blue");
}

TEST_F(StoredPropertyObjectTest, FindPropertyIndexGivesPositionOrInsertionPoint)
{
    zel_PropertyObject* object = newObject("ZEL-PIPE");
    long position = -1;
    EXPECT_FALSE(object->findPropertyIndex("A", position));
    EXPECT_EQ(position, 0);

    // Added out of order; kept in byte order (upper case before lower case).
    for (const wchar_t* name : {L"F", L"B", L"D", L"b"})
        object->setPropertyText(vc_String(name), vc_String(L"1"), false);
    ASSERT_EQ(storedNames(object), (std::vector<std::string>{"B", "D", "F", "b"}));

    const struct {
        const char* name;
        bool found;
        long position;
    } cases[] = {{"A", false, 0}, {"B", true, 0},  {"C", false, 1}, {"D", true, 1},  {"E", false, 2},
                 {"F", true, 2},  {"G", false, 3}, {"b", true, 3},  {"c", false, 4}, {"", false, 0}};
    for (const auto& tc : cases) {
        position = -1;
        EXPECT_EQ(object->findPropertyIndex(tc.name, position), tc.found) << tc.name;
        EXPECT_EQ(position, tc.position) << tc.name;
    }
}

TEST_F(StoredPropertyObjectTest, FindPropertyIndexDropsUnreadableEntries)
{
    zel_PropertyObject* object = newObject("ZEL-PIPE");
    for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E"})
        object->setPropertyText(vc_String(name), vc_String(name), false);
    auto& list = object->*Fields::properties;
    ASSERT_EQ(list.size(), 5u);
    // The middle entry, met first by the search, and one more are emptied.
    list[2] = Link<ow_Property>();
    list[4] = Link<ow_Property>();

    // Only the entries the search meets go.
    long position = -1;
    EXPECT_TRUE(object->findPropertyIndex("D", position));
    EXPECT_EQ(position, 2);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(object->findPropertyIndex("A", position));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_FALSE(object->findPropertyIndex("E", position));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(storedNames(object), (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(StoredPropertyObjectTest, PropertiesMatchingTakesNamesByPattern)
{
    zel_PropertyObject* object = newObject("ZEL-PIPE");
    for (const wchar_t* name : {L"SIZE", L"COLOR", L"CODE", L"color"})
        object->setPropertyText(vc_String(name), vc_String(L"v"), false);
    vc_Collection<zel_Property> found;
    zel_PropertyObject::propertiesMatching(object, zel_String("CO*"), found);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < found.count(); ++i)
        names.push_back(found.at(i)->name().asChar());
    EXPECT_EQ(names, (std::vector<std::string>{"CODE", "COLOR"}));
    object->deletePropertyList(found);
    EXPECT_EQ(found.count(), 0u);
}

}  // namespace
