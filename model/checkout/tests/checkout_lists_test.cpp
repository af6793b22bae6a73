// The check-out change lists: their encodings (references, link values,
// change texts) and the recording of update notices into them, on a stored
// manager.

#include "project_test_support.h"

#include "PClass.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_OutSession.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace ow_check;

// --- change texts -------------------------------------------------------------------------------------

TEST(CheckOutChangeText, ValuesSurviveTheSeparator)
{
    const wchar_t* values[] = {L"", L"DN50", L"a|b", L"|", L"||x||", L"50%", L"%7C", L"%25", L"100%|7C", L"C:\\x\\y"};
    for (const wchar_t* oldValue : values) {
        for (const wchar_t* newValue : values) {
            std::wstring name, o, n;
            ASSERT_TRUE(parseChange(composeChange(L"SIZE", oldValue, newValue), name, o, n));
            EXPECT_EQ(name, L"SIZE");
            EXPECT_EQ(o, oldValue);
            EXPECT_EQ(n, newValue);
        }
    }
}

TEST(CheckOutChangeText, TextsWithoutEscapesReadAsBefore)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* oldValue;
        const wchar_t* newValue;
        bool complete;
    };
    const Case cases[] = {
        {L"SIZE|DN25|DN50", L"SIZE", L"DN25", L"DN50", true},
        {L"SIZE|50%|75%", L"SIZE", L"50%", L"75%", true},
        {L"SIZE||", L"SIZE", L"", L"", true},
        {L"SIZE|DN25", L"SIZE", L"DN25", L"", false},
        {L"SIZE", L"SIZE", L"", L"", false},
        // An old text with a "|" in its new value keeps the rest as the new value.
        {L"SIZE|a|b|c", L"SIZE", L"a", L"b|c", true},
    };
    for (const Case& c : cases) {
        std::wstring name, o, n;
        EXPECT_EQ(parseChange(c.text, name, o, n), c.complete) << vc_String(c.text).asChar();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(o, c.oldValue);
        EXPECT_EQ(n, c.newValue);
    }
}

// --- link values ----------------------------------------------------------------------------------------

TEST(CheckOutLinkValue, SignTellsRemovalForEveryKindAndFlag)
{
    const int kinds[] = {ow_LinkKind::PROJECT,     ow_LinkKind::DOCUMENT,         ow_LinkKind::COMPOSITE,
                         ow_LinkKind::STRUCTURE,   ow_LinkKind::GRAPHIC,          ow_LinkKind::CONNECTED,
                         ow_LinkKind::ARTICLELINK, ow_LinkKind::GRAPHICENTRYLINK, 0x800};
    const int flags[] = {0, kOneToManyFlag, kOneToOneFlag};
    for (int kind : kinds) {
        for (int flag : flags) {
            for (bool removed : {false, true}) {
                const o_2b value = encodeLink(kind | flag, removed);
                EXPECT_EQ(isRemoval(value), removed) << kind << " " << flag;
                EXPECT_EQ(linkKindOf(value), kind);
                EXPECT_EQ(linkMagnitude(value), kind | flag);
            }
        }
    }
}

// --- references ------------------------------------------------------------------------------------------

TEST(CheckOutReference, FieldCarriesEveryBitPattern)
{
    const Ref refs[] = {0x7ff8000000000001ull, 0x7ff0000000000001ull, 0xfff8000000000000ull, 0x8000000000000000ull,
                        0x0000000000000001ull, 0xffffffffffffffffull, 0x7ff0000000000000ull, newObjectRef(7)};
    for (Ref ref : refs) {
        EXPECT_EQ(refFromField(fieldFromRef(ref)), ref);
        EXPECT_EQ(refOfWords(firstWord(ref), secondWord(ref)), ref);
    }
    // As floating-point numbers these would compare wrongly.
    EXPECT_TRUE(std::isnan(fieldFromRef(0x7ff8000000000001ull)));
    EXPECT_EQ(fieldFromRef(0x8000000000000000ull), 0.0);
    EXPECT_TRUE(isNewObjectRef(newObjectRef(1)));
    EXPECT_FALSE(isNewObjectRef(0));
}

// --- recording on a stored manager -----------------------------------------------------------------------

class CheckOutListsTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        manager = project->getCheckPrjManager();
        ASSERT_NE(manager, nullptr);
    }

    // A plant object of the project that came from a source object of the words.
    zel_WorldObject* fromSource(Ref ref)
    {
        zel_WorldObject* object = world("ZEL-PUMP");
        object->setLoids(firstWord(ref), secondWord(ref));
        return object;
    }

    void openSession()
    {
        ASSERT_NE(manager->createOutSession(zel_String("s"), zel_UcString(L"u"), zel_String("w")), nullptr);
    }

    bool record(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
    {
        return manager->recordActions(links, changes, created, deletes);
    }

    ow_CheckPrjManager* manager = nullptr;
    vc_Collection<vc_LinkAction> noLinks;
    vc_Collection<vc_ChangeAction> noChanges;
    vc_Collection<vc_Action> noneCreated;
    vc_Collection<vc_DeleteAction> noDeletes;
};

// LOID words whose bits form NaN, negative zero or denormal numbers are kept
// exactly through recording, storing and reading back, and are found again.
TEST_F(CheckOutListsTest, ReferencesAreStoredAndFoundExactly)
{
    openSession();
    const Ref refs[] = {0x7ff8000000000001ull, 0xfff0000000000003ull, 0x8000000000000001ull, 0x0000000100000001ull,
                        0x7ff0000000000005ull};
    vc_ObjectCollection<vc_DeleteAction> deletes;
    vc_ObjectCollection<vc_ChangeAction> changes;
    for (Ref ref : refs) {
        zel_WorldObject* object = fromSource(ref);
        deletes.append(new vc_DeleteAction(object));
        changes.append(new vc_ChangeAction(object, "SIZE", L"a", L"b", 0));
    }
    EXPECT_TRUE(record(noLinks, changes, noneCreated, deletes));
    ASSERT_EQ(manager->deletionCount(), std::size(refs));
    ASSERT_EQ(manager->changeCount(), int(std::size(refs)));
    const uint64_t loid = manager->databaseLoid();
    db->commit();
    db->closeSession(false);
    db->openSession();
    zel_PersistentObject* again = db->objectFromUid(uint32_t(loid), uint32_t(loid >> 32));
    ASSERT_NE(again, nullptr);
    manager = static_cast<ow_CheckPrjManager*>(again);
    for (std::size_t i = 0; i < std::size(refs); ++i) {
        EXPECT_EQ(manager->deletionAt(i), refs[i]) << i;
        EXPECT_EQ(manager->changeObjectAt(i), refs[i]) << i;
        EXPECT_EQ(manager->deletionPosition(refs[i]), int(i)) << i;
    }
    EXPECT_EQ(manager->deletionPosition(0x7ff8000000000002ull), -1);
}

// Which changes a pass records.
TEST_F(CheckOutListsTest, ChangesOfBookkeepingPropertiesAreNotRecorded)
{
    openSession();
    struct Case {
        const char* name;
        bool recorded;
    };
    const Case cases[] = {{"SIZE", true},          {"P_updatedatetime", false},
                          {"P_updateuser", false}, {"MY_CHECKOUT_TIME", false},
                          {"P_viewstring", false}, {"P_name", true}};
    zel_WorldObject* object = fromSource(0x0000041200000010ull);
    for (const Case& c : cases) {
        vc_ObjectCollection<vc_ChangeAction> changes;
        changes.append(new vc_ChangeAction(object, c.name, L"1", L"2", 0));
        const int before = manager->changeCount();
        record(noLinks, changes, noneCreated, noDeletes);
        EXPECT_EQ(manager->changeCount() - before, c.recorded ? 1 : 0) << c.name;
    }
    // The text keeps the wide values whole, characters outside any code page too.
    vc_ObjectCollection<vc_ChangeAction> wide;
    wide.append(new vc_ChangeAction(object, "MEDIUM", L"\u6cb9", L"\u0398|\u00d6l", 0));
    record(noLinks, wide, noneCreated, noDeletes);
    EXPECT_EQ(manager->changeTextAt(std::size_t(manager->changeCount() - 1)),
              composeChange(L"MEDIUM", L"\u6cb9", L"\u0398|\u00d6l"));
    // An object made in this database has no source: nothing to record.
    vc_ObjectCollection<vc_ChangeAction> own;
    own.append(new vc_ChangeAction(world("ZEL-PUMP"), "SIZE", L"1", L"2", 0));
    const int before = manager->changeCount();
    record(noLinks, own, noneCreated, noDeletes);
    EXPECT_EQ(manager->changeCount(), before);
}

// Which new objects a pass records: objects of a kind, and of the objects of
// no kind (kind code 0) the connection points and connection markers only.
TEST_F(CheckOutListsTest, NewObjectsOfNoKindAreRecordedOnlyAsConnectionPointsOrMarkers)
{
    openSession();
    zel_WorldObject* pump = world("ZEL-PUMP");
    auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
    auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
    auto* plain = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject;
    // A marker of no kind, as one stored before markers had a kind of their own.
    marker->setKindCode(0);
    const struct {
        const char* label;
        zel_PropertyObject* object;
        bool recorded;
    } cases[] = {
        {"plant object", pump, true},
        {"connection point", point, true},
        {"connection marker of no kind", marker, true},
        {"plain object of no kind", plain, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.object->kindCode() == 0, c.object != pump);
        vc_ObjectCollection<vc_Action> created;
        created.append(new vc_Action(c.object));
        record(noLinks, noChanges, created, noDeletes);
        EXPECT_EQ(manager->findNewObject(c.object) > 0, c.recorded);
    }
}

// Without any session a pass empties the lists and records nothing; a notice
// without actions changes nothing at all.
// The check-out and check-in copy an object through its persistent base, the
// copier of object trees and the hooks through a property object or the
// object's own class: every way of asking gives a copy of the object's own
// class with its values (a plain property object or a connection point asked
// through the base once came back as a bare persistent object, and a plant
// object or a document asked as a property object as a plain property object).
TEST_F(CheckOutListsTest, EveryObjectCopiesAsItsOwnClassHoweverItIsAsked)
{
    const struct {
        const char* what;
        zel_PropertyObject* object;
    } cases[] = {
        {"a plain property object", new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject},
        {"a connection point", new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint},
        {"a plant object", new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject},
        {"a document", new (PClassObject<ow_Document>::Pointer()) ow_Document},
        {"a graphic", new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic},
        {"a connection marker", new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.object->setName(zel_UcString(L"Original"));
        zel_PropertyObject* asked[] = {
            dynamic_cast<zel_PropertyObject*>(static_cast<const zel_PersistentObject*>(c.object)->copyPersistent()),
            c.object->copyPersistent(),
        };
        for (zel_PropertyObject* copy : asked) {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(typeid(*copy), typeid(*c.object));
            EXPECT_EQ(copy->name(), zel_UcString(L"Original"));
        }
    }
}

TEST_F(CheckOutListsTest, ManagerWithoutSessionClearsItsLists)
{
    zel_WorldObject* object = fromSource(0x0000041200000011ull);
    manager->recordChange(object, vc_String("SIZE"), vc_String("1"), vc_String("2"));
    ASSERT_EQ(manager->changeCount(), 1);
    EXPECT_TRUE(record(noLinks, noChanges, noneCreated, noDeletes));
    EXPECT_EQ(manager->changeCount(), 1);
    vc_ObjectCollection<vc_ChangeAction> changes;
    changes.append(new vc_ChangeAction(object, "SIZE", L"2", L"3", 0));
    EXPECT_TRUE(record(noLinks, changes, noneCreated, noDeletes));
    EXPECT_EQ(manager->changeCount(), 0);
    EXPECT_EQ(manager->newObjectCount(), 1u);
}

// Links: between two new objects nothing; a new sub object by its position;
// a removed structure link with the 1:1 flag stays a removal.
TEST_F(CheckOutListsTest, LinkEntries)
{
    openSession();
    zel_WorldObject* source = fromSource(0x0000041200000020ull);
    zel_WorldObject* fresh = world("ZEL-VALVE");
    zel_WorldObject* fresh2 = world("ZEL-VALVE");
    manager->recordNewObject(fresh);
    manager->recordNewObject(fresh2);
    EXPECT_EQ(manager->newObjectPosition(fresh), 1);
    EXPECT_EQ(manager->findNewObject(fresh2), 2);
    EXPECT_FALSE(manager->recordLink(fresh, fresh2, ow_LinkKind::STRUCTURE, 0));
    EXPECT_TRUE(manager->recordLink(source, fresh2, ow_LinkKind::STRUCTURE, 0));
    EXPECT_EQ(manager->subAt(0), newObjectRef(2));
    EXPECT_EQ(manager->majorAt(0), 0x0000041200000020ull);

    const CardinalityLookup previous = setCardinalityLookup([](const char*, const char*) {
        return LinkRule{"1:1", ""};
    });
    EXPECT_TRUE(manager->recordLink(source, fresh, ow_LinkKind::STRUCTURE, 1));
    EXPECT_TRUE(manager->recordLink(source, fresh, ow_LinkKind::STRUCTURE, 0));
    setCardinalityLookup(previous);
    EXPECT_TRUE(isRemoval(manager->linkValueAt(1)));
    EXPECT_FALSE(isRemoval(manager->linkValueAt(2)));
    EXPECT_EQ(linkKindOf(manager->linkValueAt(1)), ow_LinkKind::STRUCTURE);
    EXPECT_EQ(linkMagnitude(manager->linkValueAt(2)), ow_LinkKind::STRUCTURE | kOneToOneFlag);
}

// A session opened on fresh lists gets the positions 1, 0, 0, 0; removing
// the only source session keeps the lists, removing an unknown one clears them
// once no out session is left.
TEST_F(CheckOutListsTest, SessionPositionsAndRemoval)
{
    ow_OutSession* session = manager->createOutSession(zel_String("s"), zel_UcString(L"u"), zel_String("w"));
    ASSERT_NE(session, nullptr);
    int n = -1, d = -1, l = -1, c = -1;
    session->getIndexes(n, d, l, c);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d + l + c, 0);
    EXPECT_EQ(session->getPropertyValue(L"STATE"), vc_String(L"ACTIV"));
    manager->recordChange(fromSource(0x0000041200000030ull), vc_String("A"), vc_String("1"), vc_String("2"));
    EXPECT_TRUE(manager->removeSourceSession(session, true));
    EXPECT_EQ(manager->changeCount(), 1);
    ow_OutSession* stranger = manager->createTargetSession(zel_UcString(L"t"), zel_UcString(L"u"), zel_String("w"));
    ASSERT_NE(stranger, nullptr);
    ASSERT_TRUE(manager->removeTargetSession(stranger, false));
    EXPECT_FALSE(manager->removeTargetSession(stranger, true));
    EXPECT_EQ(manager->changeCount(), 0);
}

}  // namespace

namespace {

// --- compression and trimming ------------------------------------------------------------------------------

class CheckOutCompressTest : public CheckOutListsTest {
protected:
    void change(zel_WorldObject* object, const char* name, const char* value)
    {
        manager->recordChange(object, vc_String(name), vc_String("old"), vc_String(value));
    }
    std::vector<std::wstring> texts()
    {
        std::vector<std::wstring> result;
        for (int i = 0; i < manager->changeCount(); ++i)
            result.push_back(manager->changeTextAt(std::size_t(i)));
        return result;
    }
    static int changePosition(ow_OutSession* session)
    {
        int n, d, l, c;
        session->getIndexes(n, d, l, c);
        return c;
    }
};

// Of three changes of one property only the last stays; positions move along.
TEST_F(CheckOutCompressTest, LatestChangeOfAPropertyStays)
{
    zel_WorldObject* a = fromSource(0x0000041200000100ull);
    zel_WorldObject* b = fromSource(0x0000041200000101ull);
    const char* plan[] = {"b:X", "b:Y", "a:SIZE", "b:Z", "b:W", "a:SIZE", "b:V", "b:U", "b:T", "a:SIZE"};
    int n = 0;
    for (const char* step : plan) {
        const std::string s = step;
        change(s[0] == 'a' ? a : b, s.substr(2).c_str(), std::to_string(n++).c_str());
    }
    ow_OutSession* session = manager->createTargetSession(zel_UcString(L"t"), zel_UcString(L"u"), zel_String("w"));
    session->setIndexes(1, 0, 0, 6);
    manager->compressChangeLists();
    ASSERT_EQ(manager->changeCount(), 8);
    EXPECT_EQ(manager->changeTextAt(7), L"SIZE|old|9");
    EXPECT_EQ(changePosition(session), 4);
    for (const std::wstring& text : texts())
        EXPECT_TRUE(text != L"SIZE|old|2" && text != L"SIZE|old|5");
}

// A deleted object keeps only its deletion entry.
TEST_F(CheckOutCompressTest, DeletionDropsTheObjectsChanges)
{
    openSession();
    zel_WorldObject* gone = fromSource(0x0000041200000200ull);
    zel_WorldObject* kept = fromSource(0x0000041200000201ull);
    change(gone, "SIZE", "1");
    change(kept, "SIZE", "1");
    change(gone, "NAME", "2");
    vc_ObjectCollection<vc_DeleteAction> deletes;
    deletes.append(new vc_DeleteAction(gone));
    record(noLinks, noChanges, noneCreated, deletes);
    manager->compressChangeLists();
    EXPECT_EQ(manager->deletionCount(), 1u);
    ASSERT_EQ(manager->changeCount(), 1);
    EXPECT_EQ(manager->changeObjectAt(0), 0x0000041200000201ull);
}

// Added and removed cancel out; added, removed, added leaves the last entry;
// additions alone are left as they are.
TEST_F(CheckOutCompressTest, LinkRunsCancel)
{
    zel_WorldObject* major = fromSource(0x0000041200000300ull);
    zel_WorldObject* one = fromSource(0x0000041200000301ull);
    zel_WorldObject* two = fromSource(0x0000041200000302ull);
    change(major, "SIZE", "1");
    change(major, "SIZE", "2");
    manager->recordLink(major, one, ow_LinkKind::STRUCTURE, 0);
    manager->recordLink(major, one, ow_LinkKind::STRUCTURE, 0);
    manager->compressChangeLists();
    EXPECT_EQ(manager->linkCount(), 2) << "additions only: untouched";

    manager->recordLink(major, one, ow_LinkKind::STRUCTURE, 1);
    manager->recordLink(major, two, ow_LinkKind::STRUCTURE, 0);
    manager->recordLink(major, two, ow_LinkKind::STRUCTURE, 1);
    manager->recordLink(major, two, ow_LinkKind::STRUCTURE, 0);
    change(major, "SIZE", "3");
    manager->compressChangeLists();
    ASSERT_EQ(manager->linkCount(), 1);
    EXPECT_EQ(manager->subAt(0), 0x0000041200000302ull);
    EXPECT_FALSE(isRemoval(manager->linkValueAt(0)));
}

// Link entries whose kinds were lost (the kinds' list ends early) get them
// from the objects: linked now is an addition, not linked a removal, and an
// entry whose objects are gone is emptied; each is reported.
TEST_F(CheckOutCompressTest, LostLinkKindsAreTakenFromTheObjects)
{
    zel_WorldObject* upper = world("ZEL-PUMP");
    zel_WorldObject* lower = world("ZEL-VALVE");
    zel_WorldObject* loose = world("ZEL-VALVE");
    upper->addSubObject(lower, ow_LinkKind::STRUCTURE);
    change(fromSource(0x0000041200000350ull), "SIZE", "1");
    change(fromSource(0x0000041200000351ull), "SIZE", "2");
    const Ref gone = 0x00000412000003ffull;
    auto& majors = manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pMajObj);
    auto& subs = manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pSubObj);
    auto& kinds = manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pLinkTyp);
    const struct {
        Ref major, sub;
        bool withSub;
    } entries[] = {
        {upper->databaseLoid(), lower->databaseLoid(), true},
        {upper->databaseLoid(), loose->databaseLoid(), true},
        {upper->databaseLoid(), gone, true},
        {upper->databaseLoid(), lower->databaseLoid(), false},
    };
    for (const auto& entry : entries) {
        majors.add(fieldFromRef(entry.major));
        if (entry.withSub)
            subs.add(fieldFromRef(entry.sub));
    }
    kinds.add(o_2b(ow_LinkKind::STRUCTURE));  // only the first kind was kept
    manager->compressChangeLists();

    // The two emptied entries are one link now: the older goes.
    ASSERT_EQ(manager->linkCount(), 3);
    const struct {
        o_2b kind;
        Ref major, sub;
    } want[] = {
        {o_2b(ow_LinkKind::STRUCTURE), upper->databaseLoid(), lower->databaseLoid()},
        {-1, upper->databaseLoid(), loose->databaseLoid()},
        {1, 0, 0},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager->linkValueAt(i), want[i].kind);
        EXPECT_EQ(manager->majorAt(i), want[i].major);
        EXPECT_EQ(manager->subAt(i), want[i].sub);
    }
    const std::string errors = errorFile();
    const std::string key = zel_LangInterface::langStr(vc_String(L"INVALID_PLINKTYP")).copyAsUTF8();
    std::size_t reports = 0;
    for (std::size_t at = errors.find(key); at != std::string::npos; at = errors.find(key, at + 1))
        ++reports;
    EXPECT_EQ(reports, 3u) << errors;
}

// An object listed as new twice (new again after a check-in dropped its
// copy) keeps its most recent entry: the link entries written with it, and
// the sessions begun between the two, name that one.
TEST_F(CheckOutCompressTest, ANewObjectListedTwiceKeepsItsLatestEntry)
{
    zel_WorldObject* twice = world("ZEL-PUMP");
    zel_WorldObject* between = world("ZEL-PUMP");
    manager->recordNewObject(twice);
    manager->recordNewObject(between);
    manager->recordNewObject(twice);
    ASSERT_EQ(manager->newObjectCount(), 4u);
    ow_OutSession* session = manager->createTargetSession(zel_UcString(L"t"), zel_UcString(L"u"), zel_String("w"));
    session->setIndexes(2, 0, 0, 0);
    manager->compressChangeLists();
    ASSERT_EQ(manager->newObjectCount(), 4u) << "new-object entries keep their places";
    EXPECT_EQ(manager->newObjectAt(1), nullptr);
    EXPECT_EQ(manager->newObjectAt(2), between);
    EXPECT_EQ(manager->newObjectAt(3), twice);
    EXPECT_EQ(manager->newObjectPosition(twice), 3);
}

// A closed session's stretch moves with the compaction, so that the entries
// left are still told as made by whom made them.
TEST_F(CheckOutCompressTest, ClosedSessionStretchesMoveWithTheCompaction)
{
    zel_WorldObject* a = fromSource(0x0000041200000460ull);
    ow_OutSession* first = manager->createOutSession(zel_String("first"), zel_UcString(L"alice"), zel_String("w"));
    ASSERT_NE(first, nullptr);
    change(a, "SIZE", "1");
    change(a, "NAME", "n");
    ASSERT_NE(manager->createClosedSession(first, 1, 0, 0, 0), nullptr);
    ow_OutSession* next = manager->createOutSession(zel_String("next"), zel_UcString(L"bob"), zel_String("w"));
    ASSERT_NE(next, nullptr);
    change(a, "SIZE", "2");
    change(a, "MEDIUM", "m");
    ASSERT_TRUE(manager->removeSourceSession(first, true));
    manager->compressChangeLists();

    ASSERT_EQ(texts(), (std::vector<std::wstring>{L"NAME|old|n", L"SIZE|old|2", L"MEDIUM|old|m"}));
    // When: the closed session's record says when its check-in brought the
    // entries; a session still out does not know when its entries were made.
    ASSERT_EQ(manager->closedSessionCount(), 1u);
    ow_CheckSession* closed = manager->closedSessionAt(0);
    const std::wstring closedAt =
        closed->getPropertyValue(L"DATE").wstr() + L" " + closed->getPropertyValue(L"TIME").wstr();
    ASSERT_GT(closedAt.size(), 2u);
    const struct {
        int position;
        const wchar_t* user;
        std::wstring time;
    } authors[] = {{0, L"alice", closedAt}, {1, L"bob", L""}, {2, L"bob", L""}};
    for (const auto& want : authors) {
        SCOPED_TRACE(want.position);
        std::wstring user, host, time = L"?";
        ASSERT_TRUE(manager->entryAuthor(1, want.position, user, host, &time));
        EXPECT_EQ(user, want.user);
        EXPECT_EQ(time, want.time);
    }
}

// Trimming removes what every session has passed and rebases positions.
TEST_F(CheckOutCompressTest, TrimToTheLowestSession)
{
    zel_WorldObject* a = fromSource(0x0000041200000400ull);
    for (int i = 0; i < 6; ++i)
        change(a, ("P" + std::to_string(i)).c_str(), "v");
    ow_OutSession* first = manager->createTargetSession(zel_UcString(L"1"), zel_UcString(L"u"), zel_String("w"));
    ow_OutSession* second = manager->createTargetSession(zel_UcString(L"2"), zel_UcString(L"u"), zel_String("w"));
    first->setIndexes(0, 0, 0, 3);
    second->setIndexes(0, 0, 0, 5);
    manager->cleanListTilIndex();
    ASSERT_EQ(manager->changeCount(), 3);
    EXPECT_EQ(manager->changeTextAt(0), L"P3|old|v");
    EXPECT_EQ(changePosition(first), 0);
    EXPECT_EQ(changePosition(second), 2);
}

// A session handed over: the copy kept of its record holds the session's
// link and change entries itself, so that cleaning the lists up to the new
// session leaves it readable, and its stretch moves with the cleaning, so
// that the new session's entries are not told as the copy's.
TEST_F(CheckOutCompressTest, KeptSessionCopyOutlivesTheCleaning)
{
    zel_WorldObject* a = fromSource(0x0000041200000450ull);
    zel_WorldObject* sub = fromSource(0x0000041200000451ull);
    ow_OutSession* old = manager->createOutSession(zel_String("first"), zel_UcString(L"alice"), zel_String("w"));
    ASSERT_NE(old, nullptr);
    change(a, "SIZE", "DN50");
    manager->recordChange(a, vc_String("MEDIUM"), vc_String("old"), vc_String(L"\u00d6l|hot"));
    ASSERT_TRUE(manager->recordLink(a, sub, ow_LinkKind::STRUCTURE, 0));
    ow_CheckSession* kept = manager->keepSessionCopy(old, 0, 0, 0, 0);
    ASSERT_NE(kept, nullptr);

    ow_OutSession* next = manager->createOutSession(zel_String("first"), zel_UcString(L"bob"), zel_String("w"));
    ASSERT_TRUE(manager->removeSourceSession(old, true));
    change(a, "SIZE", "DN65");
    manager->cleanListTilIndex();

    ASSERT_EQ(texts(), std::vector<std::wstring>{L"SIZE|old|DN65"});
    EXPECT_EQ(manager->linkCount(), 0);
    EXPECT_EQ(changePosition(next), 0);
    ASSERT_EQ(kept->keptChangeCount(), 2u);
    EXPECT_EQ(kept->keptChangeObjectAt(0), 0x0000041200000450ull);
    EXPECT_EQ(kept->keptChangeTextAt(0), L"SIZE|old|DN50");
    std::wstring name, before, after;
    ASSERT_TRUE(parseChange(kept->keptChangeTextAt(1), name, before, after));
    EXPECT_EQ(after, L"\u00d6l|hot");
    ASSERT_EQ(kept->keptLinkCount(), 1u);
    EXPECT_EQ(kept->keptLinkMajorAt(0), 0x0000041200000450ull);
    EXPECT_EQ(kept->keptLinkSubAt(0), 0x0000041200000451ull);
    EXPECT_FALSE(isRemoval(kept->keptLinkValueAt(0)));
    EXPECT_EQ(kept->getPropertyValue(L"USERNAME").wstr(), L"alice");

    int32_t from[4], to[4];
    kept->stretch(from, to);
    EXPECT_EQ(from[3], 0);
    EXPECT_EQ(to[3], 0) << "the copy's stretch went with its entries";
    std::wstring user, host;
    ASSERT_TRUE(manager->entryAuthor(1, 0, user, host));
    EXPECT_EQ(user, L"bob") << "the remaining change is the new session's";
}

// Dropping a property's changes leaves empty places for the compression.
TEST_F(CheckOutCompressTest, DropChangesOfProperty)
{
    zel_WorldObject* a = fromSource(0x0000041200000500ull);
    change(a, "SIZE", "1");
    change(a, "NAME", "n");
    change(a, "SIZE", "2");
    manager->dropChangesOfProperty(vc_String(L"SIZE"), 0);
    EXPECT_EQ(manager->changeCount(), 3);
    EXPECT_EQ(manager->changeObjectAt(0), 0u);
    EXPECT_EQ(manager->changeTextAt(2), L"");
    manager->compressChangeLists();
    ASSERT_EQ(manager->changeCount(), 1);
    EXPECT_EQ(manager->changeTextAt(0), L"NAME|old|n");
}

}  // namespace

namespace {

// The consistency check: change lists of unequal length are cut to the
// shorter one.
TEST_F(CheckOutListsTest, CleanCutsChangeListsToEqualLength)
{
    zel_WorldObject* a = fromSource(0x0000041200000600ull);
    manager->recordChange(a, vc_String("SIZE"), vc_String("1"), vc_String("2"));
    EXPECT_FALSE(manager->clean(true, 1));
    auto& objects = manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgObj);
    objects.add(fieldFromRef(0x0000041200000601ull));
    objects.add(fieldFromRef(0x0000041200000602ull));
    EXPECT_TRUE(manager->clean(false, 0));
    EXPECT_EQ(manager->changeCount(), 1);
    EXPECT_EQ(manager->changeTextAt(0), L"SIZE|1|2");
}

}  // namespace

namespace {

// The lookup caches are shared by all managers of the process, but one
// manager never answers from another's lists.
TEST_F(CheckOutListsTest, PositionLookupsStayWithTheirManager)
{
    zel_Project* otherProject = newProject();
    ow_CheckPrjManager* other = otherProject->getCheckPrjManager();
    ASSERT_NE(other, nullptr);
    zel_WorldObject* mine = world("ZEL-PUMP");
    zel_WorldObject* theirs = worldIn(otherProject, "ZEL-PUMP");
    manager->recordNewObject(mine);
    other->recordNewObject(theirs);
    EXPECT_EQ(manager->newObjectPosition(mine), 1);
    EXPECT_EQ(other->newObjectPosition(mine), -1);
    EXPECT_EQ(manager->newObjectPosition(theirs), -1);
    EXPECT_EQ(other->newObjectPosition(theirs), 1);
    EXPECT_EQ(manager->newObjectPosition(nullptr), -1);
}

}  // namespace

namespace {

// Whether a link between two objects exists, by their references.
TEST_F(CheckOutListsTest, LinkStateByReferences)
{
    zel_WorldObject* upper = world("ZEL-PUMP");
    zel_WorldObject* lower = world("ZEL-VALVE");
    zel_WorldObject* other = world("ZEL-VALVE");
    upper->addSubObject(lower, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(ow_CheckPrjManager::linkState(upper->databaseLoid(), lower->databaseLoid()), 1);
    EXPECT_EQ(ow_CheckPrjManager::linkState(upper->databaseLoid(), other->databaseLoid()), 0);
    EXPECT_EQ(ow_CheckPrjManager::linkState(0, lower->databaseLoid()), -1);
}

// The newest change of a property, from a start position on.
TEST_F(CheckOutListsTest, FindChange)
{
    zel_WorldObject* a = fromSource(0x0000041200000700ull);
    manager->recordChange(a, vc_String("SIZE"), vc_String("1"), vc_String("2"));
    manager->recordChange(a, vc_String("NAME"), vc_String("x"), vc_String("y"));
    manager->recordChange(a, vc_String("SIZE"), vc_String("2"), vc_String("3"));
    std::wstring text;
    EXPECT_EQ(manager->findChange(0, 0x0000041200000700ull, L"SIZE", text), 2);
    EXPECT_EQ(text, L"SIZE|2|3");
    EXPECT_EQ(manager->findChange(3, 0x0000041200000700ull, L"SIZE", text), -1);
    EXPECT_EQ(manager->findChange(0, 0x0000041200000701ull, L"SIZE", text), -1);
    std::vector<int> index;
    manager->buildChangeIndex(0, index);
    EXPECT_EQ(index.size(), 2u);
    int slot = -1;
    std::vector<int> empty;
    EXPECT_FALSE(manager->searchChangeIndex(empty, 0x0000041200000700ull, L"SIZE", slot));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(manager->findChangeText(index, 0x0000041200000700ull, L"SIZE", text), 2);
}

}  // namespace

namespace {

// Lists with at most one object entry are left alone, link entries included;
// trimming without any session changes nothing.
TEST_F(CheckOutCompressTest, NothingToDoLeavesTheListsAlone)
{
    zel_WorldObject* major = fromSource(0x0000041200000800ull);
    zel_WorldObject* sub = fromSource(0x0000041200000801ull);
    manager->recordLink(major, sub, ow_LinkKind::STRUCTURE, 0);
    manager->recordLink(major, sub, ow_LinkKind::STRUCTURE, 1);
    ASSERT_EQ(manager->newObjectCount() + manager->deletionCount() + std::size_t(manager->changeCount()), 1u);
    manager->compressChangeLists();
    EXPECT_EQ(manager->linkCount(), 2);
    change(major, "SIZE", "1");
    manager->cleanListTilIndex();
    EXPECT_EQ(manager->changeCount(), 1);
    EXPECT_EQ(manager->linkCount(), 2);
}

}  // namespace

namespace {

// --- link indexes ------------------------------------------------------------------------------------------

// The rules of the test: a pump hangs under one area or plant only; tanks
// have no rule for pumps.
LinkRule testRule(const char* majorType, const char* subType)
{
    const std::string major = majorType;
    if ((major == "ZEL-AREA" || major == "ZEL-PLNT") && std::string(subType) == "ZEL-PUMP")
        return {"1:n", "ZEL-AREA, ZEL-PLNT"};
    return {};
}

class CheckOutLinkIndexTest : public CheckOutListsTest {
protected:
    void SetUp() override
    {
        CheckOutListsTest::SetUp();
        previous = setCardinalityLookup(&testRule);
    }
    void TearDown() override
    {
        setCardinalityLookup(previous);
        CheckOutListsTest::TearDown();
    }
    // A plant object that names itself, as the originals of a check-out do.
    zel_WorldObject* original(const char* type)
    {
        zel_WorldObject* object = world(type);
        object->setLoidFromObject(object);
        return object;
    }
    CardinalityLookup previous = nullptr;
};

TEST_F(CheckOutLinkIndexTest, IndexesKeepTheNewestEntriesInDescendingOrder)
{
    zel_WorldObject* area1 = original("ZEL-AREA");
    zel_WorldObject* area2 = original("ZEL-AREA");
    zel_WorldObject* plant = original("ZEL-PLNT");
    zel_WorldObject* tank = original("ZEL-TANK");
    zel_WorldObject* pump1 = original("ZEL-PUMP");
    zel_WorldObject* pump2 = original("ZEL-PUMP");
    zel_WorldObject* record1 = original("ZEL-ARTC");
    zel_WorldObject* record2 = original("ZEL-ARTC");
    const int S = ow_LinkKind::STRUCTURE;
    ASSERT_TRUE(manager->recordLink(area1, pump1, S, 0));                           // 0
    ASSERT_TRUE(manager->recordLink(tank, pump1, S, 0));                            // 1
    ASSERT_TRUE(manager->recordLink(area1, pump1, S, 1));                           // 2
    ASSERT_TRUE(manager->recordLink(area2, pump1, S, 0));                           // 3
    ASSERT_TRUE(manager->recordLink(area1, pump2, S, 0));                           // 4
    ASSERT_TRUE(manager->recordLink(pump1, record1, ow_LinkKind::ARTICLELINK, 0));  // 5
    ASSERT_TRUE(manager->recordLink(pump1, record2, ow_LinkKind::ARTICLELINK, 0));  // 6
    ASSERT_TRUE(manager->recordLink(area2, pump2, ow_LinkKind::COMPOSITE, 0));      // 7
    ASSERT_TRUE(manager->recordLink(pump2, record1, ow_LinkKind::ARTICLELINK, 1));  // 8: a removal
    EXPECT_EQ(linkMagnitude(manager->linkValueAt(0)), S | kOneToManyFlag);
    EXPECT_EQ(linkMagnitude(manager->linkValueAt(1)), S);

    std::vector<int> articles, others;
    std::vector<std::string> majorTypes;
    manager->buildLinkIndexes(0, articles, others, majorTypes);
    EXPECT_EQ(articles, std::vector<int>{6});
    ASSERT_EQ(others.size(), 7u);  // a removed article link counts among the others
    ASSERT_EQ(majorTypes.size(), others.size());
    for (std::size_t s = 1; s < others.size(); ++s) {
        const Ref before = manager->subAt(std::size_t(others[s - 1]));
        const Ref here = manager->subAt(std::size_t(others[s]));
        EXPECT_GE(before, here) << s;
        if (before == here) {
            EXPECT_GT(others[s - 1], others[s]) << "newest first among equal subs";
        }
    }
    const auto slotOf = [&](int position) {
        return std::size_t(std::find(others.begin(), others.end(), position) - others.begin());
    };
    EXPECT_EQ(majorTypes[slotOf(3)], "ZEL-AREA, ZEL-PLNT");
    EXPECT_EQ(majorTypes[slotOf(1)], "");

    // Rule mode: the newest structure entry of the sub whose rule names the
    // major's type; article mode: the newest added article of the object.
    struct Case {
        const char* what;
        int mode;
        zel_WorldObject* key;
        zel_WorldObject* major;
        int start;
        int position;
        zel_WorldObject* out;
    };
    const int R = ow_CheckPrjManager::kRuleMode;
    const int A = ow_CheckPrjManager::kArticleMode;
    const Case cases[] = {
        {"moved pump, asked for an area", R, pump1, area1, 0, 3, area2},
        {"same rule names plants", R, pump1, plant, 0, 3, area2},
        {"no rule for tanks", R, pump1, tank, 0, -1, nullptr},
        {"composite entries do not count", R, pump2, area1, 0, 4, area1},
        {"before the start", R, pump1, area1, 4, -1, nullptr},
        {"from the removal on", R, pump1, area1, 2, 3, area2},
        {"article: the newest", A, pump1, nullptr, 0, 6, record2},
        {"article: only removed", A, pump2, nullptr, 0, -1, nullptr},
        {"article: unknown object", A, tank, nullptr, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> a, o;
        std::vector<std::string> t;
        manager->buildLinkIndexes(c.start, a, o, t);
        Ref indexed = 0;
        Ref walked = 0;
        const Ref key = c.key->loidWords();
        const Ref major = c.major ? c.major->loidWords() : 0;
        EXPECT_EQ(manager->findLinkEntry(c.mode == A ? a : o, t, c.mode, key, major, indexed), c.position);
        EXPECT_EQ(manager->findSubLinkEntry(c.start, c.mode, key, major, walked), c.position);
        if (c.out) {
            EXPECT_EQ(indexed, c.out->loidWords());
            EXPECT_EQ(walked, c.out->loidWords());
        }
    }

    int slot = -1;
    EXPECT_FALSE(manager->searchLinkIndex(std::vector<int>(), ow_CheckPrjManager::kRuleMode, pump1->loidWords(), slot));
    EXPECT_EQ(slot, 0);
}

// A structure entry whose objects can no longer be found is not indexed.
TEST_F(CheckOutLinkIndexTest, EntriesOfMissingObjectsAreNotIndexed)
{
    zel_WorldObject* area = original("ZEL-AREA");
    zel_WorldObject* gone = fromSource(0x0000041200000900ull);  // names no stored object
    zel_WorldObject* pump = original("ZEL-PUMP");
    ASSERT_TRUE(manager->recordLink(area, pump, ow_LinkKind::STRUCTURE, 0));
    ASSERT_TRUE(manager->recordLink(gone, pump, ow_LinkKind::STRUCTURE, 0));
    std::vector<int> articles, others;
    std::vector<std::string> majorTypes;
    manager->buildLinkIndexes(0, articles, others, majorTypes);
    EXPECT_EQ(others, std::vector<int>{0});
}

}  // namespace

namespace {

// An article entry names the plant object by its source reference, whether
// it is recorded from a notice or added by itself: check-in finds the source
// object and the work copy's object by it. The article record goes by its
// own LOID.
TEST_F(CheckOutLinkIndexTest, ArticleEntriesNameTheObjectBySourceReference)
{
    openSession();
    zel_WorldObject* copy = fromSource(0x0000041200000a00ull);
    zel_WorldObject* article = world("ZEL-ARTC");
    ASSERT_TRUE(manager->recordLink(copy, article, ow_LinkKind::ARTICLELINK, 0));
    vc_ObjectCollection<vc_LinkAction> links;
    links.append(new vc_LinkAction(copy, article, ow_LinkKind::ARTICLELINK, 1));
    ASSERT_TRUE(record(links, noChanges, noneCreated, noDeletes));
    ASSERT_EQ(manager->linkCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager->majorAt(i), 0x0000041200000a00ull);
        EXPECT_EQ(manager->subAt(i), article->databaseLoid());
    }
    EXPECT_EQ(manager->linkValueAt(0), ow_LinkKind::ARTICLELINK);
    EXPECT_EQ(manager->linkValueAt(1), -ow_LinkKind::ARTICLELINK);
    // An object made here has no source: no entry.
    EXPECT_FALSE(manager->recordLink(world("ZEL-PUMP"), article, ow_LinkKind::ARTICLELINK, 0));
}

}  // namespace
