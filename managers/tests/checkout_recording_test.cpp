// The project's check-out manager records the update manager's notices while
// its project is current, and only then.

#include "project_test_support.h"

#include "ow_CheckPrjManager.h"
#include "ow_GlobalContext.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace {

const auto kDeletions = SCHEMA_MEMBER(ow_CheckPrjManager, pDelObj);

using CheckOutRecordingTest = projecttest::ProjectTest;

// Without any session a recording pass empties the lists: that shows whether the manager is registered.
TEST_F(CheckOutRecordingTest, ManagerRecordsOnlyWhileItsProjectIsCurrent)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext& context = ow_GlobalContext::instance();

    context.setCurrentProject(project, false);
    (manager->*kDeletions).add(1.5);
    pump->setName(zel_UcString(L"P-101"));
    zel_UpdateManager::instance()->flush(false);
    EXPECT_EQ((manager->*kDeletions).size(), 0u);

    context.setCurrentProject(nullptr, false);
    (manager->*kDeletions).add(2.5);
    pump->setName(zel_UcString(L"P-102"));
    zel_UpdateManager::instance()->flush(false);
    EXPECT_EQ((manager->*kDeletions).size(), 1u);
}

}  // namespace
