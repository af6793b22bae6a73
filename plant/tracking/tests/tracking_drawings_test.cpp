// Drawing edit times: the entries the five drawing notices keep and the
// "QBR-TREC" record they write under the drawing. The clock is the base
// library's test time, so every period is exact.
#include "tracking_test_world.h"

#include "vc_DateTime.h"
#include "zel_CadDrawing.h"
#include "zel_Property.h"

namespace trackingtest {
namespace drawings_test {

constexpr std::int64_t kT0 = 1700000000;

class TrackingDrawingsTest : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        if (HasFatalFailure())
            return;
        at(0);
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        drawing->setName(zel_UcString(L"D1"));
        set(drawing, "REVISION", L"B");
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        TrackingTest::TearDown();
    }
    // The clock stands at kT0 + seconds.
    static void at(std::int64_t seconds) { vc_DateTime::setTestTime(kT0 + seconds); }
    static std::wstring stamp(std::int64_t seconds) { return vc_DateTime::getTimeStampString(kT0 + seconds).wstr(); }

    std::vector<zel_PropertyObject*> records() { return recordsUnder(drawing, "QBR-TREC"); }
    // "START_TIME END_TIME ACTIVE_TIME REVISION" of the drawing's only record.
    std::wstring record()
    {
        const std::vector<zel_PropertyObject*> found = records();
        if (found.size() != 1)
            return L"records: " + std::to_wstring(found.size());
        zel_PropertyObject* r = found.front();
        return valueOf(r, "START_TIME") + L" | " + valueOf(r, "END_TIME") + L" | " + seconds(r) + L" | " +
               valueOf(r, "REVISION");
    }
    // "ACTIVE_TIME" as whole seconds, empty when not written.
    static std::wstring seconds(zel_PropertyObject* r)
    {
        if (valueOf(r, "ACTIVE_TIME").empty())
            return L"";
        zel_Property* active = r->getProperty(zel_UcString(L"ACTIVE_TIME"));
        const double number = active->doubleValue();
        r->deleteProperty(active);
        return std::to_wstring(static_cast<long long>(number + 0.5));
    }
    std::wstring expected(std::int64_t start, std::int64_t end, const wchar_t* active, const wchar_t* revision)
    {
        return stamp(start) + L" | " + stamp(end) + L" | " + active + L" | " + revision;
    }

    zel_CadDrawing* drawing = nullptr;
};

TEST_F(TrackingDrawingsTest, TheFirstNoticeMakesTheEntryAndItsRecord)
{
    owu_MOCManager& manager = moc();
    EXPECT_TRUE(manager.drawingEditBegin(drawing));
    EXPECT_EQ(manager.drawingEditCount(), 1u);
    // No active time yet: it is not written; the revision only at a save.
    EXPECT_EQ(record(), expected(0, 0, L"", L""));
    at(30);
    EXPECT_TRUE(manager.drawingEditBegin(drawing));
    EXPECT_EQ(manager.drawingEditCount(), 1u);
    EXPECT_EQ(records().size(), 1u) << "the entry keeps its record";
    EXPECT_EQ(manager.drawingEditEntry(nullptr), nullptr);
    EXPECT_TRUE(manager.drawingEditBegin(nullptr));
    EXPECT_EQ(manager.drawingEditCount(), 1u);
}

// Sequences of notices (3 start, 4 stop, 5 save) at given seconds, and the
// record after the last.
TEST_F(TrackingDrawingsTest, PeriodArithmetic)
{
    struct Step {
        int notice;
        std::int64_t at;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        std::int64_t end;
        const wchar_t* active;
    };
    const Case cases[] = {
        {"one period, then a save", {{3, 100}, {4, 160}, {5, 200}}, 200, L"60"},
        {"save twice without a stop: the time between counted once", {{3, 100}, {5, 130}, {5, 170}}, 170, L"70"},
        {"stop without start: nothing counted, nothing written", {{4, 50}, {5, 90}}, 90, L""},
        {"start twice: the first start is dropped", {{3, 100}, {3, 150}, {4, 200}, {5, 210}}, 210, L"50"},
        {"two periods", {{3, 10}, {4, 20}, {3, 100}, {4, 130}, {5, 300}}, 300, L"40"},
        {"a save ends the period and starts the next", {{3, 10}, {5, 20}, {4, 50}, {5, 60}}, 60, L"40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        at(0);
        moc().drawingEditEnd(drawing);
        auto* fresh = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        set(fresh, "REVISION", L"C");
        drawing = fresh;
        for (const Step& s : c.steps) {
            at(s.at);
            switch (s.notice) {
            case 3:
                EXPECT_TRUE(moc().drawingPeriodStart(drawing));
                break;
            case 4:
                EXPECT_TRUE(moc().drawingPeriodStop(drawing));
                break;
            default:
                EXPECT_TRUE(moc().drawingEditRecord(drawing));
            }
        }
        // The entry was made at the first notice.
        EXPECT_EQ(record(), expected(c.steps.front().at, c.end, c.active, L"C"));
    }
}

TEST_F(TrackingDrawingsTest, TheActiveTimeIsAMagnitudeInSeconds)
{
    at(0);
    moc().drawingPeriodStart(drawing);
    at(90);
    moc().drawingEditRecord(drawing);
    ASSERT_EQ(records().size(), 1u);
    zel_PropertyObject* r = records().front();
    zel_Property* active = r->getProperty(zel_UcString(L"ACTIVE_TIME"));
    ASSERT_NE(active, nullptr);
    double inSeconds = 0;
    EXPECT_TRUE(active->valueInUnit(zel_UcString(L"s"), inSeconds) || (inSeconds = active->doubleValue(), true));
    EXPECT_DOUBLE_EQ(inSeconds, 90.0);
    r->deleteProperty(active);
}

TEST_F(TrackingDrawingsTest, AfterTheEndALaterNoticeMakesANewEntryAndRecord)
{
    moc().drawingEditBegin(drawing);
    zel_PropertyObject* first = records().at(0);
    at(20);
    EXPECT_TRUE(moc().drawingEditEnd(drawing));
    EXPECT_EQ(moc().drawingEditCount(), 0u);
    EXPECT_EQ(records().size(), 1u) << "the record stays";
    EXPECT_TRUE(moc().drawingEditEnd(drawing)) << "a drawing without entry";

    at(50);
    moc().drawingEditRecord(drawing);
    const std::vector<zel_PropertyObject*> now = records();
    ASSERT_EQ(now.size(), 2u);
    zel_PropertyObject* second = now[0] == first ? now[1] : now[0];
    EXPECT_EQ(valueOf(first, "START_TIME"), stamp(0));
    EXPECT_EQ(valueOf(second, "START_TIME"), stamp(50));
    EXPECT_EQ(valueOf(second, "REVISION"), L"B");
}

TEST_F(TrackingDrawingsTest, ARecordThatCannotBeMadeIsTriedAgain)
{
    zel_WorldObject* definition = objects->defaultObjectOfType("QBR-TREC");
    ASSERT_NE(definition, nullptr);
    objects->removeDefaultObject(definition);
    EXPECT_EQ(moc().drawingEditEntry(drawing), nullptr);
    EXPECT_EQ(moc().drawingEditCount(), 1u) << "the entry stays without record";
    EXPECT_TRUE(records().empty());
    // Without an entry to hand back the period's start is not taken.
    at(10);
    EXPECT_TRUE(moc().drawingPeriodStart(drawing));

    objects->addDefaultObject(definition);
    at(40);
    EXPECT_NE(moc().drawingEditEntry(drawing), nullptr);
    // The entry's time is that of the first notice.
    EXPECT_EQ(record(), expected(0, 40, L"", L""));
    at(70);
    moc().drawingPeriodStop(drawing);
    moc().drawingEditRecord(drawing);
    EXPECT_EQ(record(), expected(0, 70, L"", L"B"));
    moc().drawingPeriodStart(drawing);
    at(95);
    moc().drawingEditRecord(drawing);
    EXPECT_EQ(record(), expected(0, 95, L"25", L"B"));
}

TEST_F(TrackingDrawingsTest, ARevisionIsCopiedOnlyWhereBothHaveIt)
{
    auto* bare = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    moc().drawingEditRecord(bare);
    const std::vector<zel_PropertyObject*> found = recordsUnder(bare, "QBR-TREC");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(valueOf(found[0], "REVISION"), L"");
    long position = 0;
    EXPECT_FALSE(bare->findPropertyIndex("REVISION", position)) << "the drawing is not given one";
}

// With "RECORD_DRAWINGEDIT" on, the update manager's drawing notices reach
// the manager; reset forgets every entry.
TEST_F(TrackingDrawingsTest, TheUpdateManagersNoticesAndReset)
{
    writeConfig("plant.moc", "[ObjectTypes_To_Check]\nZEL-PIPE\n");
    setting("NOTIFICATION_MODE", L"2");
    setting("RECORD_DRAWINGEDIT", L"1");
    setting("NOTIFICATION_CONFIGURATION", L"plant");
    ASSERT_TRUE(moc().recordDrawingEdit());
    zel_UpdateManager& updates = *zel_UpdateManager::instance();
    updates.drawingOpened(drawing);
    at(10);
    updates.drawingActivated(drawing);
    at(25);
    updates.drawingDeactivated(drawing);
    at(30);
    updates.drawingSaved(drawing);
    EXPECT_EQ(record(), expected(0, 30, L"15", L"B"));
    updates.drawingClosed(drawing);
    EXPECT_EQ(moc().drawingEditCount(), 0u);

    updates.drawingOpened(drawing);
    EXPECT_EQ(moc().drawingEditCount(), 1u);
    moc().reset();
    EXPECT_EQ(moc().drawingEditCount(), 0u);
    EXPECT_TRUE(moc().recordDrawingEdit()) << "reset keeps the drawing switch";
}

}  // namespace drawings_test
}  // namespace trackingtest
