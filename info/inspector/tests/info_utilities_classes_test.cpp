// The information dialogs in the GUI kit's class table: made by name without
// an owner, with the kind tests of their bases.

#include "world_object_test_world.h"

#include "giu_ClassRegistration.h"
#include "kit_Object.h"
#include "zel_CmdInfoManager.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_PersistentObjectInfo.h"
#include "zel_ProjectInfo.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace info_utilities_classes_test_cpp {

using ClassTableTest = objtest::WorldObjectInfoTest;

TEST_F(ClassTableTest, DialogsAreRegisteredWhenTheProgramStarts)
{
    // No call here: the layer's start-up, which the test program runs as
    // the programs do, entered the records.
    for (const char* name : {"zel_PersistentObjectInfo", "zel_PropertyObjectInfo", "zel_ObjectWithGraphicInfo"}) {
        SCOPED_TRACE(name);
        const VClass* record = VClassTable::instance().find(name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->hasCreator());
    }
    EXPECT_EQ(VClassTable::instance().find("zel_PropertyObjectInfo")->base(), &zel_PersistentObjectInfo::classRecord());
    EXPECT_EQ(VClassTable::instance().find("zel_PersistentObjectInfo")->base(), &zel_InfoObject::classRecord());
    // The project's information object and the program's main view are
    // known by name too, each with its base.
    const struct {
        const char* name;
        const VClass* base;
    } named[] = {{"zel_ProjectInfo", &zel_WorldObjectInfo::classRecord()},
                 {"zel_VoskareView", &zel_CmdInfoManager::classRecord()}};
    for (const auto& c : named) {
        SCOPED_TRACE(c.name);
        const VClass* record = VClassTable::instance().find(c.name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->hasCreator());
        EXPECT_EQ(record->base(), c.base);
    }
    std::unique_ptr<VObject> project(VClassTable::instance().find("zel_ProjectInfo")->create());
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->isKindOf(zel_WorldObjectInfo::classRecord()));
    // Registering again changes nothing.
    const std::size_t count = VClassTable::instance().names().size();
    giu_registerInspectorClasses();
    EXPECT_EQ(VClassTable::instance().names().size(), count);
}

TEST_F(ClassTableTest, ADialogMadeByNameHasTheKindsOfItsBases)
{
    struct Case {
        const char* name;
        bool persistent, property, graphic, world;
    };
    const Case cases[] = {
        {"zel_PersistentObjectInfo", true, false, false, false},
        {"zel_PropertyObjectInfo", true, true, false, false},
        {"zel_ObjectWithGraphicInfo", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VClass* record = VClassTable::instance().find(c.name);
        ASSERT_NE(record, nullptr);
        std::unique_ptr<VObject> made(record->create());
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isA(*record));
        EXPECT_TRUE(made->isKindOf(zel_InfoObject::classRecord()));
        EXPECT_EQ(made->isKindOf(zel_PersistentObjectInfo::classRecord()), c.persistent);
        EXPECT_EQ(made->isKindOf(zel_PropertyObjectInfo::classRecord()), c.property);
        EXPECT_EQ(made->isKindOf(zel_ObjectWithGraphicInfo::classRecord()), c.graphic);
        EXPECT_EQ(made->isKindOf(zel_WorldObjectInfo::classRecord()), c.world);
    }
}

}  // namespace info_utilities_classes_test_cpp
