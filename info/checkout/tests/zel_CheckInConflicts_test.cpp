// The conflict table of a check-in on stored change lists: the lines of the
// values and links both sides changed, their cells, and the skip sets the
// choices give, which the value step honours for every entry of a property.

#include "info_test_support.h"

#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_OutSession.h"
#include "zel_CheckInConflicts.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A motor hangs under one pump only.
ow_check::LinkRule oneMotorPerPump(const char* major, const char* sub)
{
    if (std::string(major) == "ZEL-PUMP" && std::string(sub) == "ZEL-MOTOR")
        return {"1:1", "ZEL-PUMP"};
    return {};
}

std::wstring text(const zel_UcString& value)
{
    return value.asWChar();
}

class CheckInConflictsTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        previous = ow_check::setCardinalityLookup(&oneMotorPerPump);
        source = project->getCheckPrjManager();
        workProject = newProject();
        work = workProject->getCheckPrjManager();
        ASSERT_NE(source, nullptr);
        ASSERT_NE(work, nullptr);
        origin = source->createOutSession(zel_String("s"), zel_UcString(L"tester"), zel_String("w"));
        target = work->createTargetSession(zel_UcString(L"t"), zel_UcString(L"tester"), zel_String("w"));
        ASSERT_NE(origin, nullptr);
        ASSERT_NE(target, nullptr);
        target->setLoidFromObject(origin);
    }
    void TearDown() override
    {
        ow_check::setCardinalityLookup(previous);
        InfoProjectTest::TearDown();
    }
    // An object of the source project that names itself, as checked-out originals do.
    zel_WorldObject* original(const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        object->setLoidFromObject(object);
        return object;
    }
    // Its copy in the work copy.
    zel_WorldObject* copyOf(zel_WorldObject* original)
    {
        zel_WorldObject* copy = worldIn(workProject, original->type().asChar());
        copy->setName(original->name());
        copy->setLoidFromObject(original);
        return copy;
    }

    // Both sides change P-1's "SIZE" (the work copy twice) and move M-1 away
    // from P-1 to another pump; the work copy also sets "COLOR".
    void changeBothSides()
    {
        pump = original("ZEL-PUMP", L"P-1");
        zel_WorldObject* x = original("ZEL-PUMP", L"X-1");
        zel_WorldObject* y = original("ZEL-PUMP", L"Y-1");
        zel_WorldObject* motor = original("ZEL-MOTOR", L"M-1");
        pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN60"), false);
        source->recordChange(pump, vc_String("SIZE"), vc_String("DN50"), vc_String("DN60"));
        source->recordLink(pump, motor, ow_LinkKind::STRUCTURE, 1);
        source->recordLink(y, motor, ow_LinkKind::STRUCTURE, 0);

        zel_WorldObject* pumpCopy = copyOf(pump);
        work->recordChange(pumpCopy, vc_String("SIZE"), vc_String("DN50"), vc_String("DN70"));
        work->recordChange(pumpCopy, vc_String("SIZE"), vc_String("DN70"), vc_String("DN|80"));
        work->recordChange(pumpCopy, vc_String("COLOR"), vc_String(""), vc_String("red"));
        zel_WorldObject* motorCopy = copyOf(motor);
        work->recordLink(pumpCopy, motorCopy, ow_LinkKind::STRUCTURE, 1);
        work->recordLink(copyOf(x), motorCopy, ow_LinkKind::STRUCTURE, 0);
        for (zel_WorldObject* object : {pump, x, y, motor})
            selected.insert(object->databaseLoid());
    }

    ow_check::CardinalityLookup previous = nullptr;
    ow_CheckPrjManager* source = nullptr;
    ow_CheckPrjManager* work = nullptr;
    zel_Project* workProject = nullptr;
    ow_OutSession* origin = nullptr;
    ow_OutSession* target = nullptr;
    zel_WorldObject* pump = nullptr;
    ow_CheckPrjManager::RefSet selected;
};

TEST_F(CheckInConflictsTest, LinesShowBothSidesAndWhoChangedTheSource)
{
    changeBothSides();
    zel_CheckInConflicts table;
    table.collect(work, source, target, selected);
    ASSERT_EQ(table.lineCount(), 2);
    const std::wstring host = vc_String(origin->getPropertyValue(L"HOSTNAME")).asWChar();
    const std::wstring author = L"tester (" + host + L")";

    using C = zel_CheckInConflicts;
    const std::wstring value[] = {L"P-1", L"SIZE", L"DN|80", L"DN60", author};
    const std::wstring link[] = {L"M-1",
                                 vc_String(zel_LangInterface::langStr(vc_String(L"CHECKIN_CONFLICT_MAJOR"))).asWChar(),
                                 L"X-1", L"Y-1", author};
    for (int column = C::ObjectColumn; column < C::ColumnCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(text(table.cell(0, column)), value[column]);
        EXPECT_EQ(text(table.cell(1, column)), link[column]);
        EXPECT_FALSE(text(C::columnTitle(column)).empty());
    }
    EXPECT_EQ(table.line(0).kind, C::Kind::Value);
    EXPECT_EQ(table.line(0).covered, (std::vector<int>{0, 1}));
    EXPECT_EQ(table.line(1).kind, C::Kind::Link);
    EXPECT_EQ(table.line(1).ownPosition, 1);
    EXPECT_EQ(table.line(1).sourcePosition, 1);
    EXPECT_EQ(table.line(1).covered, (std::vector<int>{0, 1}));

    // Out of range: nothing.
    EXPECT_TRUE(text(table.cell(2, C::ObjectColumn)).empty());
    EXPECT_TRUE(text(table.cell(0, C::ColumnCount)).empty());
    EXPECT_TRUE(text(C::columnTitle(C::ColumnCount)).empty());
    EXPECT_EQ(table.line(-1).ownPosition, -1);
}

// The choices become skip sets; a source win leaves out every work-copy
// change of the property (an older one would still overwrite the source's
// value), a work-copy win of the link applies it in normal check mode.
struct ChoiceCase {
    bool workCopyWins;
    ow_CheckPrjManager::SkipSet changes;
    ow_CheckPrjManager::SkipSet links;
    const wchar_t* size;
};

class CheckInChoiceTest : public CheckInConflictsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CheckInChoiceTest, ChoicesBecomeTheSkipSetsOfTheApplySteps)
{
    const ChoiceCase& c = GetParam();
    changeBothSides();
    zel_CheckInConflicts table;
    table.collect(work, source, target, selected);
    ASSERT_EQ(table.lineCount(), 2);
    table.choose(0, c.workCopyWins);
    table.choose(1, c.workCopyWins);
    table.choose(7, false);  // no such line
    ow_CheckPrjManager::SkipSet changes, links;
    table.skipSets(changes, links);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(links, c.links);

    work->applyValueChanges(0, selected, changes, ow_CheckPrjManager::SkipSet(), target, false);
    work->stopRecording();
    EXPECT_EQ(std::wstring(pump->getPropertyValue(L"SIZE").asWChar()), c.size);
    EXPECT_EQ(std::wstring(pump->getPropertyValue(L"COLOR").asWChar()), L"red");
}

INSTANTIATE_TEST_SUITE_P(Sides, CheckInChoiceTest,
                         ::testing::Values(ChoiceCase{true, {}, {-2}, L"DN|80"},
                                           ChoiceCase{false, {0, 1}, {1, 2}, L"DN60"}));

// Changes on one side only conflict with nothing.
TEST_F(CheckInConflictsTest, OneSidedChangesGiveNoLines)
{
    zel_WorldObject* valve = original("ZEL-VALVE", L"V-1");
    work->recordChange(copyOf(valve), vc_String("SIZE"), vc_String("DN25"), vc_String("DN30"));
    source->recordChange(valve, vc_String("COLOR"), vc_String(""), vc_String("blue"));
    zel_CheckInConflicts table;
    table.collect(work, source, target, {valve->databaseLoid()});
    EXPECT_EQ(table.lineCount(), 0);
    table.collect(work, nullptr, target, {valve->databaseLoid()});
    EXPECT_EQ(table.lineCount(), 0);
    ow_CheckPrjManager::SkipSet changes{5}, links{5};
    table.skipSets(changes, links);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(links.empty());
}

}  // namespace
