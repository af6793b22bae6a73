// CAD-side objects on real databases: the option word, drawing membership
// through creation, copies, clean-up, the delete pool and deletion, the
// built-in properties, the stored LOID, and a round trip of handles, origin
// and options through the store.

#include "cad_test_fixture.h"

#include "ObjectPairMap.h"
#include "model_test_util.h"
#include "schema_fixture.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_BinData.h"
#include "zel_Property.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace cadtest {
namespace {

const auto kDrawingObjects = SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects);
const auto kGraphicData = SCHEMA_MEMBER(zel_XCadObject, pGraphicData);

const char kZeroOrigin[] = "0.00000000000000000000;0.00000000000000000000;0.00000000000000000000";

std::string valueOf(zel_PropertyObject* object, const wchar_t* name, bool* readOnly = nullptr)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string text = narrow(value->value());
    if (readOnly)
        *readOnly = value->isReadOnly();
    object->deleteProperty(value);
    return text;
}

int write(zel_PropertyObject* object, const char* name, const wchar_t* text)
{
    zel_Property value(name, text, object);
    return object->setProperty(&value, true);
}

// --- options ------------------------------------------------------------------------------------------------

TEST_F(CadObjectTest, SetOptionSetsOrClearsEveryBitOfAMask)
{
    struct Case {
        uint32_t start, bits;
        bool on;
        uint32_t expected;
    } cases[] = {
        {0x10, 0x30, false, 0x00},                            // one bit of the mask set: cleared
        {0x10, 0x30, true, 0x30},                             // one bit of the mask set: the other one is set too
        {0x00, 0x30, true, 0x30},  {0x30, 0x30, true, 0x30},  // all set already
        {0x00, 0x30, false, 0x00},                            // none set already
        {0x02, 0x01, true, 0x03},  {0x203, 0x201, false, 0x02},
    };
    for (const Case& c : cases) {
        zel_XCadObject* object = make();
        object->setOption(c.start, true);
        ASSERT_EQ(object->options(), c.start);
        object->setOption(c.bits, c.on);
        EXPECT_EQ(object->options(), c.expected) << std::hex << c.start << " " << c.bits << " " << c.on;
        EXPECT_EQ(object->testOption(c.bits), c.expected != 0 && (c.expected & c.bits) != 0);
    }
    EXPECT_THAT(notices(), IsEmpty());  // the option word is not announced
}

TEST_F(CadObjectTest, SubGraphicFlagIsAnnouncedOnlyWhenItChanges)
{
    zel_XCadObject* object = make();
    object->setSubGraphic(true);
    object->setSubGraphic(true);
    EXPECT_TRUE(object->isSubGraphic());
    object->setSubGraphic(false);
    EXPECT_THAT(notices(), ElementsAre("P_issubgraphic: 0 -> 1", "P_issubgraphic: 1 -> 0"));
}

// An object that may not change while refuse is set.
class Refusing : public zel_XCadObject {
public:
    bool prepareChange() override { return !refuse && zel_XCadObject::prepareChange(); }
    bool refuse = false;
};

TEST_F(CadObjectTest, ARefusedChangeChangesNothingAndAnnouncesNothing)
{
    Refusing object;
    object.getHandles().assign("A;B");
    object.refuse = true;
    object.setOption(0x30, true);
    object.setSubGraphic(true);
    EXPECT_EQ(object.options(), 0u);
    EXPECT_EQ(object.setOrigin(zel_Point(1, 2, 3)), 0);
    EXPECT_TRUE(object.storedOrigin() == zel_Point(0, 0, 0));
    EXPECT_EQ(object.replaceHandle(zel_UcString(L"A"), zel_UcString(L"X")), 0);
    EXPECT_EQ(handlesOf(&object), "A;B");
    EXPECT_EQ(write(&object, "P_origin", L"1;2;3"), 1);
    EXPECT_EQ(write(&object, "P_issubgraphic", L"1"), 1);
    EXPECT_EQ(write(&object, "P_handles", L"C"), 1);
    EXPECT_EQ(object.removeHandle(zel_UcString(L"A")), 0);
    object.addHandle(zel_UcString(L"C"));
    object.appendHandle(zel_UcString(L"C"));
    object.clearHandles();
    EXPECT_EQ(handlesOf(&object), "A;B");
    EXPECT_EQ(object.options(), 0u);
    EXPECT_THAT(notices(), IsEmpty());

    object.refuse = false;
    EXPECT_EQ(write(&object, "P_issubgraphic", L"1"), 2);
    EXPECT_THAT(notices(), ElementsAre("P_issubgraphic: 0 -> 1"));
}

// --- creation and the drawing --------------------------------------------------------------------------

TEST_F(CadObjectTest, ANewObjectJoinsTheCurrentDrawingInCheckModeZeroOnly)
{
    zel_CadDrawing* current = drawing();
    ow_GlobalContext::instance().setCurrentDrawing(current);
    notices();
    zel_XCadObject* joined = make();
    EXPECT_EQ(joined->getDrawing(), current);
    EXPECT_EQ(joined->kindCode(), 7);
    EXPECT_STREQ(joined->getHandles().separator().asChar(), ";");
    EXPECT_THAT(notices(), ElementsAre("link+ 8"));

    ow_GlobalContext::instance().kernelState().setCheckMode(1);
    zel_XCadObject* apart = make();
    EXPECT_EQ(apart->getDrawing(), nullptr);
    // The copying constructor joins whatever the check mode.
    zel_XCadObject* copy = new (PClassObject<zel_XCadObject>::Pointer()) zel_XCadObject(*joined);
    EXPECT_EQ(copy->getDrawing(), current);

    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(make()->getDrawing(), nullptr);
}

TEST_F(CadObjectTest, AnObjectMovesBetweenDrawingsAndLiesInOneAtATime)
{
    zel_CadDrawing* first = drawing();
    zel_CadDrawing* second = drawing();
    zel_XCadObject* object = make();
    notices();
    first->addXCadObject(object);
    first->addXCadObject(object);  // already there: nothing
    second->addXCadObject(object);
    EXPECT_EQ(object->getDrawing(), second);
    vc_Collection<zel_XCadObject> listed;
    first->getXCadObjects(listed);
    EXPECT_EQ(listed.count(), 0u);
    second->getXCadObjects(listed);
    EXPECT_EQ(listed.count(), 1u);
    EXPECT_THAT(notices(), ElementsAre("link+ 8", "link- 8", "link+ 8"));
}

TEST_F(CadObjectTest, CleanFindsAndRepairsADrawingLinkThatIsNotListedBack)
{
    struct Case {
        bool repair;
        int mode;
        bool linkedAfter;
    } cases[] = {{false, 0, true}, {false, 2, true}, {true, 0, false}, {true, 2, true}};
    for (const Case& c : cases) {
        zel_CadDrawing* d = drawing();
        zel_XCadObject* object = make();
        d->addXCadObject(object);
        EXPECT_FALSE(object->clean(c.repair, c.mode));
        // One-sided: the drawing forgets the object, the object still names the drawing.
        const_cast<PLinkVstr&>((d->*kDrawingObjects).links()).remove(object);
        ASSERT_EQ(object->getDrawing(), d);
        EXPECT_TRUE(object->clean(c.repair, c.mode)) << c.repair << c.mode;
        EXPECT_EQ(object->getDrawing() == d, c.linkedAfter) << c.repair << c.mode;
        vc_Collection<zel_XCadObject> listed;
        d->getXCadObjects(listed);
        EXPECT_EQ(listed.indexOf(object) >= 0, c.repair && c.mode == 2) << c.repair << c.mode;
    }
}

TEST_F(CadObjectTest, ThePoolCutsTheDrawingLinkUnlessTheDrawingGoesToo)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* object = withHandles("A;B");
    d->addXCadObject(object);
    notices();

    vc_Collection<zel_PersistentObject> together;
    vc_Collection<vc_LinkAction> actions;
    together.append(d);
    object->collectGraphics(together, actions);
    EXPECT_EQ(object->getDrawing(), d);
    EXPECT_EQ(actions.count(), 0u);

    // With the host attached the entities go as well.
    entityUnder(host, "A");
    entityUnder(host, "B");
    host.attach();
    vc_Collection<zel_PersistentObject> alone;
    object->collectGraphics(alone, actions);
    EXPECT_EQ(object->getDrawing(), nullptr);
    ASSERT_EQ(actions.count(), 1u);
    EXPECT_EQ(actions.at(0)->linkKind(), 8);
    EXPECT_EQ(actions.at(0)->removed(), 1);
    EXPECT_THAT(notices(), ElementsAre("link- 8"));
    EXPECT_EQ(host.transcript(), "isObjectEntityValid\neraseEntity A\neraseEntity B\n");
    EXPECT_EQ(host.drawing().entityCount(), 0u);
    actions.clearAndDestroy();
}

TEST_F(CadObjectTest, TheDrawingIsTheMajorObjectOfLinkKindEight)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* object = make();
    d->addXCadObject(object);
    vc_Collection<zel_PropertyObject> found;
    const zel_TypeNumberList none;
    object->collectMajorObjects(found, 4, none, none);
    EXPECT_EQ(found.count(), 0u);
    object->collectMajorObjects(found, 8, none, none);
    object->collectMajorObjects(found, 8 | 4, none, none);
    EXPECT_THAT(modeltest::objectsOf(found), ElementsAre(d, d));  // no test for duplicates
    vc_Collection<zel_PropertyObject> filtered;
    object->collectMajorObjects(filtered, 8, none, modeltest::typesOf({int(d->typeNumber()) + 1}));
    EXPECT_EQ(filtered.count(), 0u);
}

TEST_F(CadObjectTest, ACopyInACopyOfObjectTreesJoinsTheCopiedDrawingOrTheSourcesOne)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* source = make();
    d->addXCadObject(source);
    struct Case {
        bool drawingCopied;
        int checkMode;
        const char* expected;  // "copy", "source" or "none"
    } cases[] = {{true, 0, "copy"}, {true, 1, "copy"}, {false, 0, "source"}, {false, 2, "none"}};
    for (const Case& c : cases) {
        ow_GlobalContext::instance().kernelState().setCheckMode(0);
        zel_CadDrawing* copiedDrawing = drawing();
        zel_XCadObject* copy = make();
        ObjectPairMap pairs;
        pairs.add(source, copy, false);
        if (c.drawingCopied)
            pairs.add(d, copiedDrawing, false);
        ow_GlobalContext::instance().kernelState().setCheckMode(c.checkMode);
        copy->changeHook(pairs);
        zel_CadDrawing* got = copy->getDrawing();
        const std::string where = got == copiedDrawing ? "copy" : got == d ? "source" : got ? "other" : "none";
        EXPECT_EQ(where, c.expected) << c.drawingCopied << " " << c.checkMode;
    }
}

// --- copies ------------------------------------------------------------------------------------------------

TEST_F(CadObjectTest, CopyFromTakesOverOptionsOriginDataAndHandleTexts)
{
    zel_XCadObject* source = withHandles("A;B");
    source->setOption(0x200 | 0x10, true);
    source->setOrigin(zel_Point(1, 2, 3));
    auto* block = new (PClassObject<zel_BinData>::Pointer()) zel_BinData;
    block->set("abc", 3);
    source->*kGraphicData = block;
    zel_XCadObject* target = make();
    notices();
    target->copyFrom(*source);
    EXPECT_EQ(target->options(), source->options());
    EXPECT_TRUE(target->storedOrigin() == zel_Point(1, 2, 3));
    EXPECT_EQ(handlesOf(target), "A;B");
    ASSERT_NE(target->graphicData(), nullptr);
    EXPECT_NE(target->graphicData(), block);  // a block of its own
    EXPECT_EQ(std::string(target->graphicData()->data(), 3), "abc");
    EXPECT_THAT(notices(), ElementsAre("P_handles:  -> A;B"));
    EXPECT_EQ(&target->copyFrom(*target), target);
}

TEST_F(CadObjectTest, WithTheHostACopyCopiesTheEntitiesUnlessSwitchedOffOrASubGraphic)
{
    host.attach();
    const std::string a = entityAt(host, 0, 0, 0);
    const std::string b = entityAt(host, 1, 0, 0);
    zel_XCadObject* source = withHandles((a + ";" + b).c_str());

    zel_XCadObject* copy = make();
    copy->copyFrom(*source);
    EXPECT_EQ(handlesOf(copy), "E3;E4");
    EXPECT_EQ(host.drawing().entityCount(), 4u);
    EXPECT_EQ(pointOf(host, "E4"), "(1,0,0)") << "a copy in place";

    ow_UtilityContext::instance().setCopyEntitiesWithObjects(0);
    zel_XCadObject* texts = make();
    texts->copyFrom(*source);
    EXPECT_EQ(handlesOf(texts), "E1;E2");
    ow_UtilityContext::instance().setCopyEntitiesWithObjects(1);

    ow_GlobalContext::instance().kernelState().setTransferRun(true);
    zel_XCadObject* transferred = make();
    transferred->copyFrom(*source);
    ow_GlobalContext::instance().kernelState().setTransferRun(false);
    EXPECT_EQ(handlesOf(transferred), "E1;E2");

    source->setSubGraphic(true);
    zel_XCadObject* sub = make();
    sub->copyFrom(*source);
    EXPECT_EQ(handlesOf(sub), "");
    EXPECT_EQ(host.drawing().entityCount(), 4u);
}

// --- deletion ------------------------------------------------------------------------------------------------

TEST_F(CadObjectTest, DeletionWithoutHostEmptiesTheHandlesAndLeavesTheDrawing)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* object = withHandles("A;B");
    d->addXCadObject(object);
    notices();
    const PLink gone(object);
    delete object;
    EXPECT_TRUE(gone.is_deleted());
    vc_Collection<zel_XCadObject> listed;
    d->getXCadObjects(listed);
    EXPECT_EQ(listed.count(), 0u);
    const std::vector<std::string> lines = notices();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "link- 8"), lines.end());
}

TEST_F(CadObjectTest, DeletionWithTheHostErasesTheEntitiesButNotThoseOfASubGraphic)
{
    host.attach();
    const std::string a = entityAt(host, 0, 0, 0);
    const std::string b = entityAt(host, 1, 0, 0);
    delete withHandles((a + ";" + b).c_str());
    EXPECT_EQ(host.drawing().entityCount(), 0u);
    const std::string c = entityAt(host, 0, 0, 0);
    zel_XCadObject* sub = withHandles(c.c_str());
    sub->setSubGraphic(true);
    delete sub;
    EXPECT_TRUE(exists(host, c));
    expectGolden("cad_object_delete.txt", host.transcript());
}

// --- handles and identity --------------------------------------------------------------------------------

TEST_F(CadObjectTest, ReplaceHandlePutsTheNewHandleInTheOldOnesPlace)
{
    struct Case {
        const char* list;
        const wchar_t* oldHandle;
        const wchar_t* newHandle;
        int result;
        const char* after;
        bool announced;
    } cases[] = {
        {"A;B;C", L"B", L"", 0, "A;B;C", false}, {"A;B;C", L"B", L"B", 1, "A;B;C", false},
        {"A;B", L"", L"C", 1, "A;B;C", true},    {"", L"", L"C", 1, "C", true},
        {"A;B;C", L"B", L"X", 1, "A;X;C", true}, {"A;B;C", L"Q", L"X", 0, "A;B;C", false},
        {"AB;B", L"B", L"X", 1, "AB;X", true},  // whole words only
    };
    for (const Case& c : cases) {
        zel_XCadObject* object = withHandles(c.list);
        notices();
        EXPECT_EQ(object->replaceHandle(zel_UcString(c.oldHandle), zel_UcString(c.newHandle)), c.result) << c.list;
        EXPECT_EQ(handlesOf(object), c.after);
        EXPECT_EQ(notices().size(), c.announced ? 1u : 0u) << c.list;
    }
}

TEST_F(CadObjectTest, TheSavedLoidIsStoredAndReadBack)
{
    zel_XCadObject* object = make();
    EXPECT_STREQ(object->savedLoid().asChar(), "");
    object->saveLoid();
    const std::string loid = db->loidText(object).asChar();
    ASSERT_FALSE(loid.empty());
    EXPECT_EQ(object->savedLoid().asChar(), loid);
    object->saveLoid();  // an existing value is overwritten, not added twice
    EXPECT_EQ(object->savedLoid().asChar(), loid);
}

// --- built-in properties -------------------------------------------------------------------------------------

TEST_F(CadObjectTest, OriginPropertyIsWrittenWithTwentyDecimalsJoinedBySemicolons)
{
    zel_XCadObject* object = make();
    EXPECT_EQ(valueOf(object, L"P_origin"), kZeroOrigin);
    EXPECT_FALSE(object->isOriginValid());
    notices();

    EXPECT_EQ(write(object, "P_origin", L"1;2;3"), 2);
    EXPECT_TRUE(object->isOriginValid());
    EXPECT_EQ(valueOf(object, L"P_origin"), "1.00000000000000000000;2.00000000000000000000;3.00000000000000000000");
    EXPECT_THAT(notices(), ElementsAre(std::string("P_origin: ") + kZeroOrigin +
                                       " -> 1.00000000000000000000;2.00000000000000000000;3.00000000000000000000"));
    EXPECT_EQ(write(object, "P_origin", L"1;2;3"), 3);  // unchanged
    EXPECT_THAT(notices(), IsEmpty());

    struct Case {
        const wchar_t* text;
        double x, y, z;
    } cases[] = {{L"5", 5, 0, 0}, {L"-0.5;x;7", -0.5, 0, 7}, {L"", 0, 0, 0}, {L"0.1;0.2;0.3;9", 0.1, 0.2, 0.3}};
    for (const Case& c : cases) {
        write(object, "P_origin", c.text);
        EXPECT_TRUE(object->storedOrigin() == zel_Point(c.x, c.y, c.z)) << narrow(zel_UcString(c.text));
    }
    EXPECT_EQ(valueOf(object, L"P_origin"), "0.10000000000000000555;0.20000000000000001110;0.29999999999999998890");
}

TEST_F(CadObjectTest, AnEqualOriginOnlyMarksTheOriginValid)
{
    zel_XCadObject* object = make();
    EXPECT_EQ(object->setOrigin(zel_Point(0, 0, 1e-11)), 1);
    EXPECT_TRUE(object->isOriginValid());
    EXPECT_THAT(notices(), IsEmpty());
    zel_XCadObject* other = make();
    EXPECT_EQ(write(other, "P_origin", L"0;0;0"), 2);  // stored: it made the origin valid
    EXPECT_TRUE(other->isOriginValid());
}

TEST_F(CadObjectTest, HandleAndSubGraphicPropertiesAreReadAndWritten)
{
    zel_XCadObject* object = withHandles("A;B");
    EXPECT_EQ(valueOf(object, L"P_handles"), "A;B");
    EXPECT_EQ(valueOf(object, L"P_issubgraphic"), "0");
    notices();

    EXPECT_EQ(write(object, "P_handles", L"A;B"), 3);
    EXPECT_EQ(write(object, "P_handles", L"C"), 2);
    EXPECT_EQ(handlesOf(object), "C");
    EXPECT_THAT(notices(), ElementsAre("P_handles: A;B -> C"));

    EXPECT_EQ(write(object, "P_issubgraphic", L"0"), 3);
    EXPECT_EQ(write(object, "P_issubgraphic", L"1"), 2);
    EXPECT_TRUE(object->isSubGraphic());
    EXPECT_EQ(valueOf(object, L"P_issubgraphic"), "1");
    EXPECT_EQ(write(object, "P_issubgraphic", L"1"), 3);
    EXPECT_THAT(notices(), ElementsAre("P_issubgraphic: 0 -> 1"));
}

TEST_F(CadObjectTest, ThePropertyObjectsValuesComeReadOnly)
{
    zel_XCadObject* object = make();
    object->setName(zel_UcString(L"M1"));
    bool readOnly = false;
    EXPECT_EQ(valueOf(object, L"P_name", &readOnly), "M1");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(valueOf(object, L"NO_SUCH_NAME"), "<none>");
}

TEST_F(CadObjectTest, OrderNumberAndDrawingPropertiesComeFromTheDrawing)
{
    zel_CadDrawing* d = drawing();
    d->setName(zel_UcString(L"Sheet 1"));
    zel_XCadObject* object = make();
    EXPECT_EQ(valueOf(object, L"CadDrawing.P_name"), "<none>");
    EXPECT_EQ(valueOf(object, L"ORDER_NO"), "<none>");
    d->addXCadObject(object);
    EXPECT_EQ(valueOf(object, L"CadDrawing.P_name"), "Sheet 1");
    EXPECT_EQ(valueOf(object, L"CadDrawing.P_name.more"), "Sheet 1");

    d->setPropertyText(vc_String(L"ORDER_NO"), vc_String(L"1000"), false);
    EXPECT_EQ(write(object, "ORDER_NO", L"4711"), 2);
    EXPECT_EQ(valueOf(d, L"ORDER_NO"), "4711");
    EXPECT_EQ(valueOf(object, L"ORDER_NO"), "4711");

    // An object's own value wins when reading; writing still goes to the drawing.
    zel_XCadObject* own = make();
    own->setPropertyText(vc_String(L"ORDER_NO"), vc_String(L"1"), false);
    d->addXCadObject(own);
    EXPECT_EQ(valueOf(own, L"ORDER_NO"), "1");
    EXPECT_EQ(write(own, "ORDER_NO", L"2"), 2);
    EXPECT_EQ(valueOf(d, L"ORDER_NO"), "2");
    EXPECT_EQ(valueOf(own, L"ORDER_NO"), "1");
}

TEST_F(CadObjectTest, RasterPositionFollowsTheOriginThroughTheHost)
{
    zel_XCadObject* object = make();
    EXPECT_EQ(object->updateRasterPosition(), 0);  // origin not valid
    object->setOrigin(zel_Point(3, 4, 0));
    EXPECT_EQ(object->updateRasterPosition(), 1);  // no host: nothing changes
    host.attach();
    EXPECT_EQ(object->updateRasterPosition(), 1);  // no "P_rasterpos": the host is not asked
    EXPECT_EQ(host.transcript(), "");
    object->setPropertyText(vc_String(L"P_rasterpos"), vc_String(L""), false);
    EXPECT_EQ(object->updateRasterPosition(), 2);
    EXPECT_EQ(valueOf(object, L"P_rasterpos"), "X3/Y4");
    EXPECT_EQ(valueOf(object, L"P_rasterpos_x"), "X3");
    EXPECT_EQ(valueOf(object, L"P_rasterpos_y"), "Y4");
    EXPECT_EQ(object->updateRasterPosition(), 1);

    // Without "P_rasterpos" the parts are not computed: old ones are emptied.
    zel_XCadObject* parts = make();
    parts->setOrigin(zel_Point(1, 1, 0));
    parts->setPropertyText(vc_String(L"P_rasterpos_x"), vc_String(L"X9"), false);
    host.clearCalls();
    EXPECT_EQ(parts->updateRasterPosition(), 1);
    EXPECT_EQ(valueOf(parts, L"P_rasterpos_x"), "");
    EXPECT_EQ(valueOf(parts, L"P_rasterpos_y"), "<none>");
    EXPECT_EQ(host.transcript(), "");
}

// --- the store -----------------------------------------------------------------------------------------------

TEST_F(CadObjectTest, HandlesOriginOptionsAndDrawingComeBackFromTheStore)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* object = withHandles("1A;2B;3C");
    object->setOrigin(zel_Point(0.1, -2.5, 1e6));
    object->setOption(0x200 | 0x10 | 0x1, true);
    auto* block = new (PClassObject<zel_BinData>::Pointer()) zel_BinData;
    block->set("INSERT 1 2 3\n", 13);
    object->*kGraphicData = block;
    d->addXCadObject(object);
    const uint64_t loid = object->databaseLoid();
    const uint64_t drawingLoid = d->databaseLoid();
    db->commit();
    db->closeSession(false);
    db->openSession();

    auto* again = dynamic_cast<zel_XCadObject*>(db->objectFromUid(uint32_t(loid), uint32_t(loid >> 32)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(handlesOf(again), "1A;2B;3C");
    EXPECT_EQ(again->getHandles().wordNumber(), 3);
    EXPECT_STREQ(again->getHandles().word(1).asChar(), "2B");
    EXPECT_EQ(valueOf(again, L"P_origin"),
              "0.10000000000000000555;-2.50000000000000000000;1000000.00000000000000000000");
    EXPECT_EQ(again->options(), 0x200u | 0x10u | 0x2u | 0x1u);
    ASSERT_NE(again->graphicData(), nullptr);
    EXPECT_EQ(std::string(again->graphicData()->data(), std::size_t(again->graphicData()->size())), "INSERT 1 2 3\n");
    ASSERT_NE(again->getDrawing(), nullptr);
    EXPECT_EQ(again->getDrawing()->databaseLoid(), drawingLoid);
    vc_Collection<zel_XCadObject> listed;
    again->getDrawing()->getXCadObjects(listed);
    EXPECT_THAT(modeltest::objectsOf(listed), ElementsAre(again));
}

}  // namespace
}  // namespace cadtest
