// What a deletion record keeps of an object just before it goes, on stored
// objects of a project: the tag number that the project's "TRACK_TAGNUMBER"
// names, the object's name, the change tracking's snapshot, and the entity
// handles of an object graphic.

#include "project_test_support.h"

#include "ObjectListHolder.h"
#include "PClass.h"
#include "ow_TrackingManagers.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A change tracking that tracks every deletion: it notes what it was given
// and leaves a snapshot of one property in the record, as the real one does.
class TrackingEverything : public ow_ChangeTracking {
public:
    void configure(zel_Project*) override {}
    void reset() override {}
    void projectStateChanged() override {}
    bool captureDeletedObject(zel_PropertyObject* object, vc_DeleteAction* action) override
    {
        ++calls;
        seenObject = object;
        seenAction = action;
        vc_Collection<vc_String> names;
        vc_Collection<vc_String> values;
        names.append(new vc_String(L"P_type"));
        values.append(new vc_String(object->type().asChar()));
        action->setTracked(true);
        action->setPropertyLists(names, values);
        return true;
    }

    int calls = 0;
    zel_PropertyObject* seenObject = nullptr;
    vc_DeleteAction* seenAction = nullptr;
};

std::string utf8(const vc_String& text)
{
    return text.copyAsUTF8();
}

class DeleteRecordTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The project database's connection may have made a manager; the test puts its own in its place and the original back.
        kept = ObjectListHolder::instance().mocManager();
        ObjectListHolder::instance().setMocManager(nullptr);
    }
    void TearDown() override
    {
        ObjectListHolder::instance().setMocManager(kept);
        ProjectTest::TearDown();
    }

    zel_WorldObject* pump(const wchar_t* name, const wchar_t* tag)
    {
        zel_WorldObject* object = world("ZEL-PUMP");
        object->setName(zel_UcString(name));
        if (tag)
            object->setPropertyText(vc_String(L"TAG"), vc_String(tag), false);
        return object;
    }

    ow_ChangeTracking* kept = nullptr;
};

TEST_F(DeleteRecordTest, TheProjectsTagNumberSettingDecidesWhatIsKept)
{
    struct Case {
        const char* label;
        const wchar_t* tagSetting;  // the project's "TRACK_TAGNUMBER"; null: none
        const wchar_t* tag;         // the object's "TAG"; null: none
        bool tracking;              // a change tracking is registered
        const char* tagNumber;
        const char* name;
        int captures;
    };
    const Case cases[] = {
        {"tracked project", L"TAG", L"P-101", true, "P-101", "Pump 1", 1},
        {"without tracking", L"TAG", L"P-101", false, "P-101", "Pump 1", 0},
        {"object without the tag", L"TAG", nullptr, true, "", "Pump 1", 1},
        {"setting names another property", L"NUMBER", L"P-101", true, "", "Pump 1", 1},
        // A project that names no tag property takes no part: no tag, no
        // snapshot, no name, even with the tracking on.
        {"untracked project", nullptr, L"P-101", true, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_Project* owner = newProject();
        project = owner;
        if (c.tagSetting)
            owner->setPropertyText(vc_String(L"TRACK_TAGNUMBER"), vc_String(c.tagSetting), false);
        zel_WorldObject* object = pump(L"Pump 1", c.tag);
        ASSERT_EQ(object->project(), owner);
        TrackingEverything tracking;
        ObjectListHolder::instance().setMocManager(c.tracking ? &tracking : nullptr);

        vc_DeleteAction record(object);
        ObjectListHolder::instance().setMocManager(nullptr);

        EXPECT_EQ(utf8(record.tagNumber()), c.tagNumber);
        EXPECT_EQ(utf8(record.name()), c.name);
        EXPECT_EQ(tracking.calls, c.captures);
        vc_Collection<vc_String> names;
        vc_Collection<vc_String> values;
        record.getPropertyLists(names, values);
        if (c.captures) {
            EXPECT_EQ(tracking.seenObject, object);
            EXPECT_EQ(tracking.seenAction, &record);
            EXPECT_TRUE(record.isTracked());
            ASSERT_EQ(values.count(), 1u);
            EXPECT_EQ(utf8(*values.at(0)), "ZEL-PUMP");
        } else {
            EXPECT_FALSE(record.isTracked());
            EXPECT_EQ(names.count(), 0u);
        }
    }
}

TEST_F(DeleteRecordTest, AnObjectInNoProjectKeepsOnlyItsIdentity)
{
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PUMP");
    loose->setName(zel_UcString(L"Loose"));
    loose->setPropertyText(vc_String(L"TAG"), vc_String(L"P-9"), false);
    TrackingEverything tracking;
    ObjectListHolder::instance().setMocManager(&tracking);
    vc_DeleteAction record(loose);
    ObjectListHolder::instance().setMocManager(nullptr);
    EXPECT_FALSE(record.loidText().isEmpty());
    EXPECT_TRUE(record.tagNumber().isEmpty());
    EXPECT_TRUE(record.name().isEmpty());
    EXPECT_EQ(tracking.calls, 0);
}

TEST_F(DeleteRecordTest, AnObjectGraphicKeepsItsEntityHandles)
{
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    graphic->appendHandle(zel_UcString(L"1A"));
    graphic->appendHandle(zel_UcString(L"1B"));
    ASSERT_STREQ(graphic->getHandles().asChar(), "1A;1B");
    const vc_DeleteAction record(graphic);
    EXPECT_EQ(utf8(record.handles()), "1A;1B");

    // Any other object keeps none.
    const vc_DeleteAction plain(world("ZEL-PUMP"));
    EXPECT_TRUE(plain.handles().isEmpty());
}

}  // namespace
