// The entity operations of CAD-side objects: the branch without host on
// stored objects, and against the simulated CAD host the origin, the handle
// list, moving, saving and restoring entities and the values passed through,
// checked in its drawing and compared with golden call logs.

#include "cad_test_fixture.h"

#include "ow_GraphicEntry.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "vskr_XRefData.h"
#include "zel_BinData.h"
#include "zel_Property.h"
#include "zel_Vector.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace cadtest {
namespace {

class CadEntitiesTest : public CadObjectTest {
protected:
    // An object whose entities the host has, at the given points.
    zel_XCadObject* placed(std::initializer_list<std::array<double, 3>> points)
    {
        std::string list;
        for (const auto& p : points)
            list += (list.empty() ? "" : ";") + entityAt(host, p[0], p[1], p[2]);
        return withHandles(list.c_str());
    }
    std::string pointOf(const std::string& handle) { return cadtest::pointOf(host, handle); }
};

// A host whose answer to the entity check is neither 0 nor 1.
class OddValidityHost : public FakeCadHost {
public:
    int isObjectEntityValid(zel_XCadObject*) override { return 2; }
};

// A host that takes the values passed through to its entities (the simulated one has no use for them and
// answers as a host that cannot).
class ForwardingHost : public FakeCadHost {
public:
    int forwardPair(const zel_UcString& handle, int64_t a, int64_t b) override
    {
        FakeCadHost::forwardPair(handle, a, b);
        return refuses("forwardPair") ? 0 : 1;
    }
    int forwardSecondPair(const zel_UcString& handle, int64_t a, int64_t b) override
    {
        FakeCadHost::forwardSecondPair(handle, a, b);
        return refuses("forwardSecondPair") ? 0 : 1;
    }
    int forwardPointAndValues(const zel_UcString& handle, int64_t a, double& x, double& y, double& z) override
    {
        FakeCadHost::forwardPointAndValues(handle, a, x, y, z);
        return 1;
    }
    int forwardValueForEntity(const wchar_t* handle, int64_t a) override
    {
        FakeCadHost::forwardValueForEntity(handle, a);
        return 1;
    }
    int forwardPairForEntity(const zel_UcString& handle, int64_t a, int64_t b) override
    {
        FakeCadHost::forwardPairForEntity(handle, a, b);
        return 1;
    }
};

// --- without host ---------------------------------------------------------------------------------------

TEST_F(CadEntitiesTest, WithoutHostTheEntityOperationsChangeNothing)
{
    zel_XCadObject* object = withHandles("A;B");
    object->setOrigin(zel_Point(1, 1, 1));
    notices();
    EXPECT_EQ(object->eraseEntities(), 0);
    EXPECT_EQ(object->saveEntities(true), 0);
    EXPECT_EQ(object->restoreEntities(), 0);
    EXPECT_EQ(object->moveTo(zel_Point(5, 5, 5)), 0);
    EXPECT_EQ(object->readProperties(), 0);
    EXPECT_EQ(object->writeProperties(), 0);
    EXPECT_EQ(object->updateEntityLoid(), 0);
    EXPECT_EQ(object->highlightEntities(), 0);
    EXPECT_EQ(object->setColourOfEntities(3), 0);
    EXPECT_EQ(object->forwardPairToEntities(1, 2), 0);
    EXPECT_EQ(object->moveBy(zel_Vector(1, 0, 0)), 0);
    EXPECT_EQ(object->forwardValueToFirstEntity(1), 0);
    EXPECT_EQ(object->forwardPairToFirstEntity(1, 2), 0);
    EXPECT_FALSE(object->checkEntities());
    EXPECT_EQ(object->swapHandles(withHandles("C")), 0);
    EXPECT_EQ(handlesOf(object), "A;B");
    EXPECT_TRUE(object->storedOrigin() == zel_Point(1, 1, 1));
    EXPECT_EQ(object->graphicData(), nullptr);
    EXPECT_THAT(notices(), IsEmpty());

    // A transient object and a sub-graphic count as in order.
    zel_XCadObject transient;
    EXPECT_TRUE(transient.checkEntities());
    object->setSubGraphic(true);
    EXPECT_TRUE(object->checkEntities());
}

TEST_F(CadEntitiesTest, WithoutHostTheOriginIsReadOnlyFromTheStore)
{
    zel_CadDrawing* d = drawing();
    zel_XCadObject* inDrawing = make();
    d->addXCadObject(inDrawing);
    EXPECT_EQ(inDrawing->updateOrigin(), 1);  // another drawing than the current one (none)
    EXPECT_EQ(make()->updateOrigin(), 0);     // no drawing, no current drawing: not read

    zel_Point out(9, 9, 9);
    EXPECT_EQ(inDrawing->getValidOrigin(out), 0);
    EXPECT_TRUE(out == zel_Point(9, 9, 9));
    inDrawing->setOrigin(zel_Point(1, 2, 3));
    EXPECT_EQ(inDrawing->getValidOrigin(out), 1);
    EXPECT_TRUE(out == zel_Point(1, 2, 3));
    EXPECT_FALSE(inDrawing->getOriginInCurrentDrawing(out));
    EXPECT_TRUE(out == zel_Point(1, 2, 3));

    zel_UcString layer, lineType;
    int colour = 0;
    EXPECT_EQ(inDrawing->getLayerSettings(layer, colour, lineType), 1);
    EXPECT_EQ(narrow(layer) + "/" + std::to_string(colour) + "/" + narrow(lineType), "NOT_DEFINED/256/CONTINUOUS");
    EXPECT_EQ(inDrawing->applyLayerSettings(), 0);  // shows no object
    EXPECT_EQ(inDrawing->createEntities(), 0);
    EXPECT_EQ(inDrawing->getGraphicObject(), nullptr);
    EXPECT_EQ(inDrawing->checkPrjManager(), nullptr);
    EXPECT_EQ(inDrawing->extensionHook(7), 0);
}

TEST_F(CadEntitiesTest, OriginsCompareWithATenThousandthTolerance)
{
    struct Case {
        double ax, ay, az, bx, by, bz;
        int expected;
    } cases[] = {
        {0, 0, 0, 0.00005, 0, 0, 0}, {0, 0, 0, 0, 0.0002, 0, -1}, {0, 0.0002, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 5, 5, 1},
        {0, 0, 1, 0, 0, 0.99995, 0}, {0, 0, 1, 0, 0, 0.9998, 1},  {-1, 9, 9, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        zel_XCadObject* a = make();
        zel_XCadObject* b = make();
        a->setOrigin(zel_Point(c.ax, c.ay, c.az));
        b->setOrigin(zel_Point(c.bx, c.by, c.bz));
        EXPECT_EQ(a->compareOrigin(b), c.expected) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_EQ(a->compareOriginToPoint(zel_Point(c.bx, c.by, c.bz)), c.expected);
    }
    zel_XCadObject* a = make();
    EXPECT_EQ(a->compareOrigin(nullptr), 1);
    EXPECT_EQ(a->compareOrigin(a), 0);
}

TEST_F(CadEntitiesTest, AGraphicWithoutEntitiesIsInOrderOnlyWhenItShowsTextsAlone)
{
    host.attach();
    const auto entryOf = SCHEMA_MEMBER(zel_XObjectGraphic, pGraEntry);
    const auto textsOf = SCHEMA_MEMBER(zel_XObjectGraphic, pPropertyTexts);
    const auto keyOf = SCHEMA_MEMBER(ow_GraphicEntry, pGraphicKey);
    struct Case {
        bool withText;
        int reality;  // -1: no entry
        bool expected;
    } cases[] = {{true, 3, true}, {true, 2, false}, {false, 3, false}, {true, -1, false}};
    for (const Case& c : cases) {
        auto* graphic = make<zel_XObjectGraphic>();
        if (c.withText)
            (graphic->*textsOf).add(make<zel_XPropertyText>());
        if (c.reality >= 0) {
            auto* entry = make<ow_GraphicEntry>();
            (entry->*keyOf).setReality(c.reality);
            graphic->*entryOf = entry;
        }
        EXPECT_EQ(graphic->checkEntities(), c.expected) << c.withText << " " << c.reality;
    }
    // Not for a plain CAD-side object, nor with entities of its own, which the host judges: only an answer
    // of exactly 1 counts.
    EXPECT_FALSE(make()->checkEntities());
    EXPECT_FALSE(withHandles("A")->checkEntities()) << "no entity A in the drawing";
    EXPECT_TRUE(withHandles(entityAt(host, 0, 0, 0).c_str())->checkEntities());
    OddValidityHost odd;
    odd.attach();
    EXPECT_FALSE(withHandles(entityAt(odd, 0, 0, 0).c_str())->checkEntities());
    odd.detach();
}

// --- the handle list -----------------------------------------------------------------------------------

TEST_F(CadEntitiesTest, HandlesGoInFrontOrAtTheEndOnceEach)
{
    struct Case {
        const char* list;
        char operation;  // 'a' addHandle, 'p' appendHandle, 'r' removeHandle, 'd' dropHandle
        const wchar_t* handle;
        const char* after;
        int result;  // removeHandle only
    } cases[] = {
        {"A;C", 'a', L"B", "B;A;C", 0}, {"A;C", 'p', L"B", "A;C;B", 0}, {"A;C", 'r', L"C", "A", 1},
        {"A;C", 'r', L"B", "A;C", 0},   {"A;C", 'a', L"C", "A;C", 0},   {"A;C", 'p', L"A", "A;C", 0},
        {"A;C", 'p', L"0", "A;C", 0},   {"A;C", 'p', L"", "A;C", 0},    {"", 'p', L"B", "B", 0},
        {"", 'a', L"B", "B", 0},        {"AC;C", 'd', L"C", "AC", 0},   {"A;C", 'd', L"X", "A;C", 0},
    };
    for (const Case& c : cases) {
        zel_XCadObject* object = withHandles(c.list);
        notices();
        int result = 0;
        switch (c.operation) {
        case 'a':
            object->addHandle(zel_UcString(c.handle));
            break;
        case 'p':
            object->appendHandle(zel_UcString(c.handle));
            break;
        case 'r':
            result = object->removeHandle(zel_UcString(c.handle));
            break;
        case 'd':
            object->dropHandle(zel_UcString(c.handle));
            break;
        }
        const std::string label = std::string(c.list) + " " + c.operation + " " + narrow(zel_UcString(c.handle));
        EXPECT_EQ(handlesOf(object), c.after) << label;
        EXPECT_EQ(result, c.result) << label;
        const std::vector<std::string> lines = notices();
        if (std::string(c.list) == c.after)
            EXPECT_THAT(lines, IsEmpty()) << label;
        else
            EXPECT_THAT(lines, ElementsAre("P_handles: " + std::string(c.list) + " -> " + c.after)) << label;
    }
    zel_XCadObject* object = withHandles("A;B");
    object->clearHandles();
    EXPECT_EQ(handlesOf(object), "");
    EXPECT_THAT(notices(), ElementsAre("P_handles: A;B -> "));
}

TEST_F(CadEntitiesTest, WithTheHostNewHandlesAreLinkedAndTheFirstSetsTheOrigin)
{
    host.attach();
    const std::string first = entityAt(host, 4, 5, 6);
    const std::string second = entityAt(host, 7, 8, 9);
    zel_CadDrawing* d = drawing();
    ow_GlobalContext::instance().setCurrentDrawing(d);
    zel_XCadObject* object = make();
    object->setPropertyText(vc_String(L"WIDTH"), vc_String(L"12"), false);
    object->appendHandle(zel_UcString(first.c_str()));
    object->appendHandle(zel_UcString(second.c_str()));
    object->removeHandle(zel_UcString(second.c_str()));
    EXPECT_TRUE(object->isOriginValid());
    EXPECT_TRUE(object->storedOrigin() == zel_Point(4, 5, 6));
    EXPECT_EQ(attributeOf(host, first, "WIDTH"), "12");
    EXPECT_NE(dataOf(host, first, "LOID"), "") << "the linked entity carries the object's LOID";
    EXPECT_EQ(dataOf(host, second, "LOID"), "") << "the unlinked one no longer";
    expectGolden("cad_entities_handles.txt", host.transcript());
}

TEST_F(CadEntitiesTest, QualifiedHandleNamesTheReferenceOfAnotherDrawing)
{
    zel_CadDrawing* current = drawing();
    zel_CadDrawing* other = drawing();
    ow_GlobalContext::instance().setCurrentDrawing(current);
    zel_XCadObject* here = withHandles("H1;H2");
    zel_XCadObject* there = withHandles("T1");
    current->addXCadObject(here);
    other->addXCadObject(there);
    EXPECT_EQ(narrow(here->getQualifiedHandle()), "H1");
    EXPECT_EQ(narrow(there->getQualifiedHandle()), "T1");  // no reference shows the other drawing
    EXPECT_EQ(narrow(withHandles("")->getQualifiedHandle()), "");

    auto* record = new vskr_XRefData;
    record->m_graphic = make<zel_XObjectGraphic>();
    record->m_graphic->getHandles().assign("R9;R10");
    record->m_drawing = other;
    record->m_inUse = 1;
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    references->append(record);
    EXPECT_EQ(narrow(there->getQualifiedHandle()), "T1&R9");

    // The origin in the current drawing's coordinates through that reference.
    host.attach();
    host.drawingOffset = {100, 0, 0};
    there->setOrigin(zel_Point(1, 2, 3));
    zel_Point converted;
    EXPECT_TRUE(there->getOriginInCurrentDrawing(converted));
    EXPECT_TRUE(converted == zel_Point(101, 2, 3));
    EXPECT_FALSE(here->getOriginInCurrentDrawing(converted));
    references->deleteAll();
}

TEST_F(CadEntitiesTest, SwapHandlesExchangesTheListsAndAnnouncesBoth)
{
    host.attach();
    zel_XCadObject* a = placed({{0, 0, 0}, {1, 0, 0}});
    zel_XCadObject* b = placed({{2, 0, 0}});
    notices();
    EXPECT_EQ(a->swapHandles(b), 1);
    EXPECT_EQ(handlesOf(a), "E3");
    EXPECT_EQ(handlesOf(b), "E1;E2");
    EXPECT_THAT(notices(), ElementsAre("P_handles: E1;E2 -> ", "P_handles:  -> E3", "P_handles: E3 -> ",
                                       "P_handles:  -> E1", "P_handles: E1 -> E1;E2"));
    EXPECT_EQ(a->swapHandles(nullptr), 0);
    host.drawing().erase(L"E3");
    EXPECT_EQ(a->swapHandles(b), 0) << "an object whose entity is gone";
}

// --- origin and moves --------------------------------------------------------------------------------

TEST_F(CadEntitiesTest, UpdateOriginReadsTheFirstEntityOfTheCurrentDrawing)
{
    host.attach();
    zel_CadDrawing* d = drawing();
    ow_GlobalContext::instance().setCurrentDrawing(d);
    zel_XCadObject* object = placed({{1, 2, 3}, {9, 9, 9}});
    notices();
    EXPECT_EQ(object->updateOrigin(), 2);
    EXPECT_TRUE(object->isOriginValid());
    EXPECT_TRUE(object->getOrigin() == zel_Point(1, 2, 3));
    EXPECT_EQ(object->updateOrigin(), 1);
    EXPECT_EQ(notices().size(), 1u);

    // The entity is gone: the origin is no longer valid ...
    ASSERT_TRUE(host.drawing().erase(L"E1"));
    EXPECT_EQ(object->updateOrigin(), 0);
    EXPECT_FALSE(object->isOriginValid());
    // ... unless a host of kind 1 reports its drawing as closed.
    object->setOrigin(zel_Point(1, 2, 3));
    host.setKind(1);
    host.drawing().setVariable(L"IS_DRAWING_OPEN", L"NO");
    EXPECT_EQ(object->updateOrigin(), 0);
    EXPECT_TRUE(object->isOriginValid());
    host.drawing().setVariable(L"IS_DRAWING_OPEN", L"YES");
    EXPECT_EQ(object->updateOrigin(), 0);
    EXPECT_FALSE(object->isOriginValid());
    expectGolden("cad_entities_origin.txt", host.transcript());
}

TEST_F(CadEntitiesTest, MoveToKeepsTheEntitiesInPlaceRelativeToTheFirst)
{
    host.attach();
    zel_XCadObject* object = placed({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(object->moveTo(zel_Point(5, 5, 0)), 2);
    EXPECT_EQ(pointOf("E1"), "(5,5,0)");
    EXPECT_EQ(pointOf("E2"), "(15,5,0)");
    EXPECT_TRUE(object->testOption(zel_XCadObject::Moved));
    EXPECT_TRUE(object->isOriginValid());
    EXPECT_TRUE(object->storedOrigin() == zel_Point(5, 5, 0));
    EXPECT_EQ(object->moveTo(zel_Point(5, 5, 0)), 1);
    expectGolden("cad_entities_move.txt", host.transcript());

    // A failed move marks the origin invalid.
    host.failing.insert("setInsertionPoint");
    EXPECT_EQ(object->moveTo(zel_Point(0, 0, 0)), 0);
    EXPECT_FALSE(object->isOriginValid());
    EXPECT_EQ(withHandles("")->moveTo(zel_Point(1, 1, 1)), 0);
}

// --- saving and restoring entities ---------------------------------------------------------------

TEST_F(CadEntitiesTest, SavedEntitiesComeBackUnderNewHandles)
{
    host.attach();
    zel_XCadObject* object = placed({{1, 2, 3}, {4, 5, 6}});
    notices();
    EXPECT_EQ(object->saveEntities(true), 1);
    EXPECT_EQ(handlesOf(object), "");
    EXPECT_FALSE(exists(host, "E1"));
    ASSERT_NE(object->graphicData(), nullptr);

    EXPECT_EQ(object->restoreEntities(), 1);
    EXPECT_EQ(handlesOf(object), "E3;E4");
    EXPECT_EQ(pointOf("E4"), "(4,5,6)");
    EXPECT_NE(dataOf(host, "E3", "LOID"), "") << "linked";
    EXPECT_THAT(notices(), ElementsAre("P_handles: E1;E2 -> ", "P_handles:  -> E3;E4"));
    expectGolden("cad_entities_save_restore.txt", host.transcript());
}

TEST_F(CadEntitiesTest, RestoreNeverLosesTheHandles)
{
    struct Case {
        const char* name;
        SimulatedCadHost::RestoreMode mode;
        const char* failure;  // "", "fail" or "throw"
        const char* after;
        int result;
    } cases[] = {
        {"list", SimulatedCadHost::RestoreMode::FillList, "", "E3;E4", 1},
        {"appended", SimulatedCadHost::RestoreMode::AppendToObject, "", "E3;E4", 1},
        {"both", SimulatedCadHost::RestoreMode::FillListAndAppend, "", "E3;E4", 1},
        {"fails", SimulatedCadHost::RestoreMode::FillList, "fail", "E1;E2", 0},
        {"throws", SimulatedCadHost::RestoreMode::FillList, "throw", "E1;E2", 0},
    };
    for (const Case& c : cases) {
        FakeCadHost local;
        local.attach();
        const std::string a = entityAt(local, 0, 0, 0);
        const std::string b = entityAt(local, 1, 1, 1);
        zel_XCadObject* object = withHandles((a + ";" + b).c_str());
        ASSERT_EQ(object->saveEntities(false), 1) << c.name;
        local.restoreMode = c.mode;
        local.restoreTarget = object;
        if (std::string(c.failure) == "fail")
            local.failing.insert("restoreEntitiesFromBlock");
        if (std::string(c.failure) == "throw")
            local.throwing.insert("restoreEntitiesFromBlock");
        EXPECT_EQ(object->restoreEntities(), c.result) << c.name;
        EXPECT_EQ(handlesOf(object), c.after) << c.name;
        local.detach();
    }
}

TEST_F(CadEntitiesTest, SavingWithoutHandlesKeepsTheSavedBlock)
{
    host.attach();
    zel_XCadObject* object = placed({{1, 0, 0}});
    ASSERT_EQ(object->saveEntities(true), 1);
    zel_BinData* block = object->graphicData();
    ASSERT_NE(block, nullptr);
    const int bytes = block->size();
    EXPECT_EQ(object->saveEntities(false), 0);
    ASSERT_EQ(object->graphicData(), block);
    EXPECT_EQ(block->size(), bytes);
    EXPECT_EQ(object->restoreEntities(), 1);
    EXPECT_EQ(handlesOf(object), "E2");
}

TEST_F(CadEntitiesTest, ASubGraphicsEntitiesAreLeftAlone)
{
    host.attach();
    zel_XCadObject* object = placed({{1, 0, 0}, {2, 0, 0}});
    object->setSubGraphic(true);
    host.clearCalls();
    EXPECT_EQ(object->eraseEntities(), 0);
    EXPECT_EQ(handlesOf(object), "E1;E2");
    EXPECT_EQ(object->saveEntities(true), 1);
    EXPECT_EQ(handlesOf(object), "");
    EXPECT_EQ(object->graphicData(), nullptr);
    EXPECT_TRUE(exists(host, "E1"));
    object->selectEntities();
    object->writeConnectionSetData(3);
    EXPECT_EQ(host.transcript(), "");
}

TEST_F(CadEntitiesTest, EraseEntitiesErasesAndEmptiesTheList)
{
    host.attach();
    zel_XCadObject* object = placed({{1, 0, 0}, {2, 0, 0}});
    notices();
    EXPECT_EQ(object->eraseEntities(), 1);
    EXPECT_EQ(handlesOf(object), "");
    EXPECT_EQ(host.drawing().entityCount(), 0u);
    EXPECT_THAT(notices(), ElementsAre("P_handles: E1;E2 -> "));
    EXPECT_EQ(object->eraseEntities(), 0);
}

// --- values passed to the entities ---------------------------------------------------------------

TEST_F(CadEntitiesTest, OperationsPassEachHandleToTheHostInListOrder)
{
    ForwardingHost host;
    host.attach();
    auto placed = [&](std::initializer_list<std::array<double, 3>> points) {
        std::string list;
        for (const auto& p : points)
            list += (list.empty() ? "" : ";") + entityAt(host, p[0], p[1], p[2]);
        return withHandles(list.c_str());
    };
    auto pointOf = [&](const std::string& handle) { return cadtest::pointOf(host, handle); };
    zel_XCadObject* object = placed({{1, 0, 0}, {2, 0, 0}});
    zel_XCadObject* empty = withHandles("");
    double x = 1.5, y = 2.5, z = 3.5;
    EXPECT_EQ(object->forwardPairToEntities(7, -8), 1);
    EXPECT_EQ(object->forwardSecondPairToEntities(9, 10), 1);
    EXPECT_EQ(object->forwardPointAndValuesToEntities(11, x, y, z), 1);
    object->forwardValueToEntities(12);
    EXPECT_EQ(object->forwardValueToFirstEntity(13), 1);
    EXPECT_EQ(object->forwardPairToFirstEntity(14, 15), 1);
    EXPECT_EQ(object->moveBy(zel_Vector(1, 1, 0)), 1);
    EXPECT_EQ(object->setColourOfEntities(5), 1);
    EXPECT_EQ(object->highlightEntities(), 1);
    object->selectEntities();
    object->deselectEntities();
    object->writeConnectionSetData(42);
    EXPECT_EQ(object->updateEntityLoid(), 1);
    host.failing.insert("forwardPair");
    EXPECT_EQ(object->forwardPairToEntities(0, 0), 0);  // the last answer counts
    for (int (zel_XCadObject::*op)(int64_t, int64_t) :
         {&zel_XCadObject::forwardPairToEntities, &zel_XCadObject::forwardSecondPairToEntities})
        EXPECT_EQ((empty->*op)(1, 2), 0);
    EXPECT_EQ(empty->moveBy(zel_Vector(1, 0, 0)), 0);
    EXPECT_EQ(empty->setColourOfEntities(1), 0);
    EXPECT_EQ(empty->eraseEntities(), 0);
    EXPECT_EQ(dataOf(host, "E2", "ZEL-CONSET-NR"), "42");
    EXPECT_EQ(host.drawing().entity(L"E1")->colour, 5);
    EXPECT_TRUE(host.drawing().entity(L"E2")->highlighted);
    EXPECT_TRUE(host.drawing().selection().empty()) << "selected and deselected again";
    EXPECT_EQ(pointOf("E2"), "(3,1,0)");
    std::string text = host.transcript();
    // The LOID texts differ from run to run.
    const std::size_t loid = text.find("replaceObjectLoid");
    ASSERT_NE(loid, std::string::npos);
    text.replace(loid, text.find('\n', loid) - loid, "replaceObjectLoid <saved> <current>");
    expectGolden("cad_entities_forward.txt", text);
}

TEST_F(CadEntitiesTest, PropertiesGoToTheMainEntityWithoutVariantParameters)
{
    host.attach();
    zel_XCadObject* object = placed({{1, 0, 0}, {2, 0, 0}});
    const wchar_t* names[] = {L"VC3D_VARIANT_A", L"vc3d_variant_b", L"LENGTH", L"VC3D_VARIANT"};
    for (const wchar_t* name : names)
        object->setPropertyText(vc_String(name), vc_String(L"1"), false);
    host.clearCalls();
    EXPECT_EQ(object->writeProperties(), 0);
    ASSERT_EQ(host.calls().size(), 1u);
    const std::string call = host.calls()[0];
    EXPECT_EQ(call.find("VC3D_VARIANT_A"), std::string::npos) << call;
    EXPECT_NE(call.find("vc3d_variant_b=1"), std::string::npos) << call;
    EXPECT_NE(call.find("LENGTH=1"), std::string::npos) << call;
    EXPECT_NE(call.find("VC3D_VARIANT=1"), std::string::npos) << call;
    EXPECT_EQ(call.rfind("writeEntityAttributes E1 ", 0), 0u) << call;

    // Read back: the entity's attribute values become the object's.
    setAttribute(host, "E1", "LENGTH", "250");
    EXPECT_EQ(object->readProperties(), 1);
    zel_Property* length = object->getProperty(zel_UcString(L"LENGTH"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(narrow(length->value()), "250");
    object->deleteProperty(length);

    // A drawing that cannot be opened and is not the current one: nothing read.
    host.failing.insert("openDrawing");
    zel_CadDrawing* d = drawing();
    d->addXCadObject(object);
    EXPECT_EQ(object->readProperties(), 0);
}

}  // namespace
}  // namespace cadtest
