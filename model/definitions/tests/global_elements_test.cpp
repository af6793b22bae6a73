// Global elements across two real databases: the definition database's
// object as the master, the sorted lists with their caches, the fall-back
// copies, the adders and removers, and the maintenance passes.

#include "property_store_fixture.h"

#include "ow_GlobalElementsDetail.h"

#include "PDOM.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UnitElement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace storetest {
namespace {

using testing::ElementsAre;

struct ElementsMembers : ow_GlobalElements {
    static constexpr auto formats = &ElementsMembers::pFormats;
    static constexpr auto elements = &ElementsMembers::pElements;
    static constexpr auto labels = &ElementsMembers::pLabels;
    static constexpr auto tables = &ElementsMembers::pTables;
    static constexpr auto keys = &ElementsMembers::pTypeAndNames;
    static constexpr auto types = &ElementsMembers::pConnPntTypes;
    static constexpr auto formatCache = &ElementsMembers::pFormatList;
};

class GlobalElementsTest : public PropertyStoreTest {
protected:
    ow_GlobalElements* master() { return elementsOf(definitions()); }
    ow_GlobalElements* local() { return elementsOf(project()); }

    template <class T>
    T* named(const vc_String& database, const wchar_t* name)
    {
        T* made = makeIn<T>(database);
        made->setName(zel_UcString(name));
        return made;
    }
    zel_UnitElement* unit(const vc_String& database, const wchar_t* base, const wchar_t* calc, double mul)
    {
        return makeIn<zel_UnitElement>(database, zel_UcString(base), zel_UcString(calc), mul, 0.0);
    }
    static std::vector<std::wstring> formatNames(ow_GlobalElements* elements)
    {
        std::vector<std::wstring> names;
        const auto& list = elements->*ElementsMembers::formats;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const zel_PropertyFormat* f = list[i].get();
            names.push_back(f ? f->name().asWChar() : L"<none>");
        }
        return names;
    }
    static std::vector<std::wstring> unitNames(ow_GlobalElements* elements)
    {
        std::vector<std::wstring> names;
        const auto& list = elements->*ElementsMembers::elements;
        for (std::size_t i = 0; i < list.size(); ++i)
            names.push_back(list[i].get()->ucCalcUnit().asWChar());
        return names;
    }
};

TEST_F(GlobalElementsTest, AMissFallsBackToTheDefinitionDatabaseOnce)
{
    auto* theirs = named<zel_PropertyFormat>(definitions(), L"DN_ZEL-PIPE");
    theirs->setMetricFormat(zel_String("@.@@@"));
    ASSERT_TRUE(master()->addFormat(theirs));
    EXPECT_EQ(master()->format(zel_String("NONE")), nullptr);

    zel_PropertyFormat* copy = local()->format(zel_String("DN_ZEL-PIPE"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, theirs);
    EXPECT_EQ(db->databaseNameOf(copy), db->databaseNameOf(local()));
    EXPECT_STREQ(copy->metricFormat().asChar(), "@.@@@");
    EXPECT_THAT(formatNames(local()), ElementsAre(L"DN_ZEL-PIPE"));
    EXPECT_EQ(local()->format(zel_String("DN_ZEL-PIPE")), copy);
    EXPECT_EQ(master()->format(zel_String("DN_ZEL-PIPE")), theirs);
    EXPECT_THAT(formatNames(master()), ElementsAre(L"DN_ZEL-PIPE"));
    EXPECT_EQ(local()->format(zel_String("NONE")), nullptr);

    // The other lists fall back the same way.
    ASSERT_TRUE(master()->addUnitElement(unit(definitions(), L"m", L"mm", 0.001)));
    zel_UnitElement* millimetre = local()->unitElement(zel_UcString(L"mm"));
    ASSERT_NE(millimetre, nullptr);
    EXPECT_EQ(db->databaseNameOf(millimetre), db->databaseNameOf(local()));
    auto* table = named<zel_ObjectTable>(definitions(), L"Sizes");
    ASSERT_TRUE(master()->addObjectTable(table, false));
    zel_ObjectTable* tableCopy = local()->objectTable(zel_String("Sizes"));
    ASSERT_NE(tableCopy, nullptr);
    EXPECT_NE(tableCopy, table);
    auto* point = makeIn<zel_ConnectionPoint>(definitions());
    point->setType("FLANGE");
    ASSERT_TRUE(master()->addConnectionPoint(point));
    zel_ConnectionPoint* pointCopy = local()->connectionPoint(zel_String("FLANGE"));
    ASSERT_NE(pointCopy, nullptr);
    EXPECT_NE(pointCopy, point);
    EXPECT_STREQ(pointCopy->type().asChar(), "FLANGE");
}

// The callers find a table through an auxiliary table of their own: in the database they name, else in
// the one that holds the asking table.
TEST_F(GlobalElementsTest, ATableIsFoundByNameThroughAnyTable)
{
    auto* table = named<zel_ObjectTable>(definitions(), L"Sizes");
    ASSERT_TRUE(master()->addObjectTable(table, false));
    zel_ObjectTable probe;
    zel_ObjectTable* inProject = probe.findTable(zel_String("Sizes"), project());
    ASSERT_NE(inProject, nullptr);
    EXPECT_EQ(db->databaseNameOf(inProject), db->databaseNameOf(local()));
    EXPECT_EQ(probe.findTable(zel_String("Sizes"), definitions()), table);
    // A stored table asks its own database.
    EXPECT_EQ(inProject->findTable(zel_String("Sizes"), vc_String()), inProject);
    EXPECT_EQ(probe.findTable(zel_String("Missing"), project()), nullptr);
}

TEST_F(GlobalElementsTest, KeysAndTheirLetterCase)
{
    for (const wchar_t* name : {L"ab", L"Ab", L"B"})
        ASSERT_TRUE(local()->addFormat(named<zel_PropertyFormat>(project(), name)));
    EXPECT_THAT(formatNames(local()), ElementsAre(L"Ab", L"B", L"ab"));
    EXPECT_FALSE(local()->addFormat(named<zel_PropertyFormat>(project(), L"Ab")));

    auto* label = named<zel_TableLabel>(project(), L"Pipes");
    ASSERT_TRUE(local()->addTableLabel(label));
    EXPECT_FALSE(local()->addTableLabel(named<zel_TableLabel>(project(), L"PIPES")));
    EXPECT_EQ(local()->tableLabel(zel_UcString(L"pipes")), label);
    // A label without columns gets the column "P_name".
    EXPECT_STREQ(label->getTableProperties().asChar(), "P_name");
    vc_Collection<zel_TableLabel> labels;
    EXPECT_EQ(local()->tableLabels(labels).count(), 1u);
    EXPECT_TRUE(local()->removeTableLabel(label));
    EXPECT_FALSE(local()->removeTableLabel(label));
    EXPECT_EQ(local()->tableLabel(zel_UcString(L"pipes")), nullptr);
}

TEST_F(GlobalElementsTest, AddersRefuseWhatTheyCannotList)
{
    zel_PropertyFormat loose;
    loose.setName(zel_UcString(L"LOOSE"));
    EXPECT_FALSE(local()->addFormat(&loose));
    EXPECT_FALSE(local()->addFormat(nullptr));

    // An element stored in another database is listed as a copy made here;
    // the given one stays listed in its own database.
    auto* theirs = named<zel_PropertyFormat>(definitions(), L"X");
    ASSERT_TRUE(master()->addFormat(theirs));
    EXPECT_TRUE(local()->addFormat(theirs));
    db->commit();
    EXPECT_FALSE(PLink(theirs).is_deleted());
    EXPECT_EQ(master()->format(zel_String("X")), theirs);
    zel_PropertyFormat* listed = local()->format(zel_String("X"));
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(listed, theirs);

    // A transient object lists transient and stored elements as they are.
    ow_GlobalElements transient;
    auto* own = new zel_PropertyFormat;
    own->setName(zel_UcString(L"OWN"));
    EXPECT_TRUE(transient.addFormat(own));
    EXPECT_TRUE(transient.addFormat(theirs));
    EXPECT_EQ(transient.format(zel_String("OWN")), own);
    EXPECT_EQ(transient.format(zel_String("X")), theirs);
}

TEST_F(GlobalElementsTest, TablesAreReplacedOnRequest)
{
    auto* first = named<zel_ObjectTable>(project(), L"T");
    auto* second = named<zel_ObjectTable>(project(), L"T");
    ASSERT_TRUE(local()->addObjectTable(first, false));
    EXPECT_FALSE(local()->addObjectTable(second, false));
    const PLink gone(first);
    EXPECT_TRUE(local()->addObjectTable(second, true));
    EXPECT_EQ(local()->objectTable(zel_String("T")), second);
    db->commit();
    EXPECT_TRUE(gone.is_deleted());
}

TEST_F(GlobalElementsTest, ConnectionPointTypesByKey)
{
    local()->addTypeNameFromTokens(zel_TokenString("ZEL-PIPE;IN;FLANGE", ";"));
    local()->addTypeNameFromTokens(zel_TokenString("ZEL-PIPE;IN;WELD", ";"));
    zel_String* type = local()->connectionPointType(zel_String("ZEL-PIPE_IN"));
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->asChar(), "FLANGE");
    EXPECT_EQ((local()->*ElementsMembers::keys).size(), 1u);

    // An empty list first takes every pair of the definition database.
    makeDatabase("other.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"other.prj")));
    ow_GlobalElements* fresh = elementsOf(vc_String(L"other.prj"));
    for (const char* line : {"ZEL-VALV;A;FLANGE", "ZEL-PUMP;B;WELD", "ZEL-PIPE;C;THREAD"})
        master()->addTypeNameFromTokens(zel_TokenString(line, ";"));
    zel_String* thread = fresh->connectionPointType(zel_String("ZEL-PIPE_C"));
    ASSERT_NE(thread, nullptr);
    EXPECT_STREQ(thread->asChar(), "THREAD");
    EXPECT_EQ((fresh->*ElementsMembers::keys).size(), 3u);
    EXPECT_EQ((fresh->*ElementsMembers::types).size(), 3u);
    EXPECT_EQ(fresh->connectionPointType(zel_String("NONE_X")), nullptr);
}

TEST_F(GlobalElementsTest, UnitElementsComeFromTheDefinitionDatabase)
{
    ASSERT_TRUE(master()->addUnitElement(unit(definitions(), L"m", L"mm", 0.001)));
    ASSERT_TRUE(master()->addUnitElement(unit(definitions(), L"kg", L"kg", 1.0)));
    ASSERT_TRUE(local()->addUnitElement(unit(project(), L"m", L"ft", 0.3048)));
    vc_Collection<zel_UnitElement> all;
    local()->unitElements(vc_String(), all);
    ASSERT_EQ(all.count(), 2u);
    EXPECT_EQ(std::wstring(all.at(0)->ucCalcUnit().asWChar()), L"kg");
    vc_Collection<zel_UnitElement> lengths;
    local()->unitElements(vc_String(L"m"), lengths);
    ASSERT_EQ(lengths.count(), 1u);
    // A rebuild of the local cache takes over what only the master has.
    EXPECT_NE(local()->unitElement(zel_UcString(L"ft")), nullptr);
    EXPECT_THAT(unitNames(local()), ElementsAre(L"ft", L"kg", L"mm"));
}

TEST_F(GlobalElementsTest, SheetNamesOnce)
{
    const struct {
        const wchar_t* name;
        const char* sheets;
    } formats[] = {{L"A_ZEL-PIPE", "S1:a;S2"}, {L"B_ZEL-PIPE", "S1:b"}, {L"C_ZEL-CABI", "S3"}};
    for (const auto& f : formats) {
        auto* made = named<zel_PropertyFormat>(project(), f.name);
        made->setSheets(zel_TokenString(f.sheets, ";"));
        ASSERT_TRUE(local()->addFormat(made));
    }
    const auto names = [](vc_Collection<zel_String>& list) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i)->asChar());
        list.clearAndDestroy();
        return out;
    };
    vc_Collection<zel_String> sheets;
    EXPECT_EQ(local()->sheetNames(nullptr, sheets), 3);
    EXPECT_THAT(names(sheets), ElementsAre("S1", "S2", "S3"));
    const zel_String pipes("ZEL-PIPE");
    local()->sheetNames(&pipes, sheets);
    EXPECT_THAT(names(sheets), ElementsAre("S1", "S2"));
}

// A transient object that may not change.
class LockedElements : public ow_GlobalElements {
public:
    bool prepareChange() override { return allow; }
    bool allow = true;
};

// A format that tells when it is destroyed.
class WatchedFormat : public zel_PropertyFormat {
public:
    explicit WatchedFormat(bool* destroyed) : m_destroyed(destroyed) {}
    ~WatchedFormat() noexcept override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(GlobalElementsTest, TransientObjectsOwnTheirTransientFormats)
{
    bool destroyed = false;
    auto* stored = named<zel_PropertyFormat>(project(), L"STORED");
    {
        LockedElements elements;
        elements.addFormat(new WatchedFormat(&destroyed));
        elements.addFormat(stored);
        elements.allow = false;
        elements.removeAllFormats();
        EXPECT_FALSE(destroyed);
        EXPECT_NE(elements.format(zel_String("STORED")), nullptr);
    }
    EXPECT_TRUE(destroyed);
    db->commit();
    EXPECT_FALSE(PLink(stored).is_deleted());
}

TEST_F(GlobalElementsTest, RemovingEverythingDeletesTheElements)
{
    auto* format = named<zel_PropertyFormat>(project(), L"F");
    ASSERT_TRUE(local()->addFormat(format));
    local()->addTypeNameFromTokens(zel_TokenString("A;B;C", ";"));
    const PLink link(format);
    local()->removeAllFormats();
    local()->removeAllTypeNames();
    db->commit();
    EXPECT_TRUE(link.is_deleted());
    EXPECT_TRUE(formatNames(local()).empty());
    EXPECT_EQ((local()->*ElementsMembers::keys).size(), 0u);
    EXPECT_EQ(local()->format(zel_String("F")), nullptr);
}

// The lists and the caches: a link added behind the cache's back is found
// once the cache is rebuilt; an entry gone for good leaves the list; after a
// rollback's revalidation a cache drops what is gone and is rebuilt.
TEST_F(GlobalElementsTest, CachesFollowTheirLists)
{
    ASSERT_TRUE(local()->addFormat(named<zel_PropertyFormat>(project(), L"A")));
    auto* later = named<zel_PropertyFormat>(project(), L"B");
    (local()->*ElementsMembers::formats).add(later);
    EXPECT_EQ(local()->format(zel_String("B")), later);

    auto* gone = named<zel_PropertyFormat>(project(), L"C");
    ASSERT_TRUE(local()->addFormat(gone));
    db->commit();
    delete gone;
    local()->revalidateLists();
    EXPECT_EQ(local()->format(zel_String("C")), nullptr);
    EXPECT_THAT(formatNames(local()), ElementsAre(L"A", L"B"));

    // A refresh that did not read the object again keeps the caches.
    const void* cache = local()->*ElementsMembers::formatCache;
    vc_SSPCollection<zel_PersistentObject> refreshed;
    EXPECT_EQ(local()->refresh(refreshed), 2);
    EXPECT_EQ(local()->*ElementsMembers::formatCache, cache);
}

// The caches held aside for stored owners: building one cache sweeps out the
// caches whose owners are gone, and a gone owner's memory is never read.
TEST_F(GlobalElementsTest, HeldCachesOfGoneOwnersAreFreedWithoutReadingThem)
{
    static int freed = 0;
    const auto count = [](void* counter) { ++*static_cast<int*>(counter); };
    // Builds the local cache of formats again, which sweeps the held caches.
    int listed = 0;
    const auto sweep = [&] {
        const std::wstring name = L"SWEEP" + std::to_wstring(++listed);
        (local()->*ElementsMembers::formats).add(named<zel_PropertyFormat>(project(), name.c_str()));
        EXPECT_NE(local()->format(zel_String(vc_String(name.c_str()).asChar())), nullptr);
    };

    // The owner's place now holds an object of another class: the slot that
    // lay in the old owner's memory is not read.
    freed = 0;
    auto* oldOwner = new o_ptr[1]{nullptr};
    owglobal::adoptCache(reinterpret_cast<const ow_GlobalElements*>(named<zel_PropertyFormat>(project(), L"OTHER")),
                         &oldOwner[0], &freed, count);
    delete[] oldOwner;
    sweep();
    EXPECT_EQ(freed, 1);

    // A live owner that holds its cache keeps it; once the session ends, the
    // next session frees it, whatever now lies at the owner's place.
    freed = 0;
    o_ptr held = &freed;
    owglobal::adoptCache(local(), &held, &freed, count);
    sweep();
    EXPECT_EQ(freed, 0);
    db->commit();
    db->closeSession(false);
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    ASSERT_TRUE(db->connectDatabase(project()));
    sweep();
    EXPECT_EQ(freed, 1);
}

using GlobalEntryTest = ElsewhereTest;

// An entry that fails to read for a passing reason stays listed: the cache
// lacks it, the next use reads it again.
TEST_F(GlobalEntryTest, AnUnreadableEntryStaysListed)
{
    ow_GlobalElements* elements = elementsOf(project());
    for (const wchar_t* name : {L"A", L"C"}) {
        auto* f = makeIn<zel_PropertyFormat>(project());
        f->setName(zel_UcString(name));
        ASSERT_TRUE(elements->addFormat(f));
    }
    auto* far = makeIn<zel_PropertyFormat>(other());
    far->setName(zel_UcString(L"B"));
    (elements->*ElementsMembers::formats).insert(1, PLink(far));
    leaveOther();
    EXPECT_EQ(elements->format(zel_String("B")), nullptr);
    EXPECT_NE(elements->format(zel_String("C")), nullptr);
    EXPECT_EQ((elements->*ElementsMembers::formats).size(), 3u);
    EXPECT_TRUE(elements->clean(true, 0));
    EXPECT_EQ((elements->*ElementsMembers::formats).size(), 3u);
}

// --- maintenance ------------------------------------------------------------------------------------------

// A check with or without repair rebuilds a list out of order (the first
// entry of a key stays) and answers true; formats out of order are sorted
// and their later duplicates deleted without making the answer true. Only a
// repair drops an empty entry.
TEST_F(GlobalElementsTest, ACheckRebuildsListsOutOfOrderOnlyARepairDropsEmptyEntries)
{
    auto& formats = local()->*ElementsMembers::formats;
    std::vector<zel_PropertyFormat*> made;
    for (const wchar_t* name : {L"B", L"A", L"A"}) {
        made.push_back(named<zel_PropertyFormat>(project(), name));
        formats.add(made.back());
    }
    db->commit();
    const PLink secondA(made[2]);
    EXPECT_FALSE(local()->clean(false, 0)) << "formats alone out of order";
    EXPECT_THAT(formatNames(local()), ElementsAre(L"A", L"B"));
    EXPECT_EQ(formats[0].get(), made[1]);
    db->commit();
    EXPECT_TRUE(secondA.is_deleted());

    auto& elements = local()->*ElementsMembers::elements;
    for (const auto& [calc, mul] :
         std::vector<std::pair<const wchar_t*, double>>{{L"mm", 0.001}, {L"cm", 0.01}, {L"mm", 1.0}})
        elements.add(unit(project(), L"m", calc, mul));
    (local()->*ElementsMembers::labels).add(PLink());
    db->commit();

    EXPECT_TRUE(local()->clean(false, 0));
    EXPECT_THAT(unitNames(local()), ElementsAre(L"cm", L"mm"));
    EXPECT_DOUBLE_EQ(double(local()->unitElement(zel_UcString(L"mm"))->mulFactor()), 0.001);
    EXPECT_EQ((local()->*ElementsMembers::labels).size(), 1u) << "an empty entry stays without repair";
    EXPECT_TRUE(local()->clean(false, 0)) << "the empty entry is still there";

    EXPECT_TRUE(local()->clean(true, 0));
    EXPECT_EQ((local()->*ElementsMembers::labels).size(), 0u);
    db->commit();
    EXPECT_FALSE(local()->clean(false, 0));
}

TEST_F(GlobalElementsTest, TheUpdateFromTheDefinitionDatabase)
{
    auto* theirs = named<zel_PropertyFormat>(definitions(), L"F");
    theirs->setMetricFormat(zel_String("@.@@@"));
    ASSERT_TRUE(master()->addFormat(theirs));
    auto* mine = named<zel_PropertyFormat>(project(), L"F");
    ASSERT_TRUE(local()->addFormat(mine));
    for (const char* line : {"A;X;T1", "B;Y;T2"})
        master()->addTypeNameFromTokens(zel_TokenString(line, ";"));
    local()->addTypeNameFromTokens(zel_TokenString("C;Z;T3", ";"));

    master()->updateFromDefinition();
    EXPECT_EQ((master()->*ElementsMembers::keys).size(), 2u);
    local()->updateFromDefinition();
    EXPECT_STREQ(mine->metricFormat().asChar(), "@.@@@");
    EXPECT_EQ((local()->*ElementsMembers::keys).size(), 2u);
    EXPECT_STREQ(local()->connectionPointType(zel_String("B_Y"))->asChar(), "T2");
    EXPECT_EQ(local()->connectionPointType(zel_String("C_Z")), nullptr);
}

TEST_F(GlobalElementsTest, UserLabelsAreFetched)
{
    for (const wchar_t* name : {L"USER_PIPES", L"user_pipes2", L"USERPIPES", L"OTHER"})
        ASSERT_TRUE(master()->addTableLabel(named<zel_TableLabel>(definitions(), name)));
    local()->importUserTableLabels();
    const auto& labels = local()->*ElementsMembers::labels;
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(std::wstring(labels[0].get()->name().asWChar()), L"USER_PIPES");
}

TEST(TableLabelColumns, NamesAndWidths)
{
    zel_TableLabel label;
    label.setTableProperties(zel_TokenString("P_name.200:P_type:SIZE.80.x", ":"));
    EXPECT_STREQ(label.getTableProperties().asChar(), "P_name:P_type:SIZE");
    EXPECT_STREQ(label.getTableProperties().separator().asChar(), ":");
    label.setTableProperties(zel_TokenString("P_name", ";"));
    EXPECT_STREQ(label.getTableProperties().asChar(), "P_name");
}

}  // namespace
}  // namespace storetest
