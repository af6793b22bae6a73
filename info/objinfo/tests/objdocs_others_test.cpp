// Further plant-object commands: the property-group access record made in
// the system database (with the session's default database given back on
// every way out), and the question before typical loops are replaced.

#include "objdocs_world.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace objdocs_others_test_cpp {

using objdocstest::ObjDocsTest;

class ObjDocsOthersTest : public ObjDocsTest {
protected:
    void SetUp() override
    {
        ObjDocsTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        objects = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_ObjectManager::discardSessionTables();
        ObjDocsTest::TearDown();
    }
    zel_WorldObject* defaultObject(const char* type)
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        made->setName(zel_UcString(vc_String(type).wstr().c_str()));
        EXPECT_EQ(objects->addDefaultObject(made), made);
        return made;
    }
    zel_ObjectManager* objects = nullptr;
};

TEST_F(ObjDocsOthersTest, AccessRecordsInTheSystemDatabase)
{
    zel_WorldObject* state = object("VCS-SACC");
    const vc_String before = db->defaultDatabaseName();

    VMenuItem item(L"Piping", nullptr, 0);
    {
        zel_WorldObjectInfo info;
        info.setObject(state);
        info.addPropertyGroupAccess(item);
    }
    EXPECT_EQ(db->defaultDatabaseName().wstr(), before.wstr()) << "no default object: none made, default back";
    EXPECT_TRUE(subs(state, ow_LinkKind::STRUCTURE).empty());

    zel_WorldObject* model = defaultObject("VCS-GACC");
    define(model, "PROPERTYGROUP");
    {
        zel_WorldObjectInfo info;
        info.setObject(state);
        info.addPropertyGroupAccess(item);
    }
    EXPECT_EQ(db->defaultDatabaseName().wstr(), before.wstr())
        << "objects made after the command land where they did before";
    const std::vector<zel_PropertyObject*> made = subs(state, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(made.size(), 1u) << "linked although no group has the entry's text";
    EXPECT_EQ(made[0]->type(), zel_String("VCS-GACC"));
    EXPECT_EQ(made[0]->databaseName().wstr(), db->systemDbName().wstr());
}

TEST_F(ObjDocsOthersTest, ExistingTypicalLoopsAreReplacedOnlyWhenTheUserSaysSo)
{
    infotest::MainViewScope mainView;
    auto* project_ = makeIn<zel_Project>(project());
    ow_GlobalContext::instance().setCurrentProject(project_, false);
    zel_WorldObject* point = object("ZEL-MEAS");
    zel_WorldObject* loop = object("ZEL-TYPI", point);
    for (int answer : {2, 0, 1}) {
        ui::Core::instance().script().answer(answer);
        zel_WorldObjectInfo info;
        info.setObject(point);
        VMenuItem item;
        info.addTypicalLoops(item);
        EXPECT_TRUE(ui::Core::instance().script().empty()) << answer << ": asked";
        ASSERT_FALSE(ui::Core::instance().questions().empty());
        const ui::Question& question = ui::Core::instance().questions().back().question;
        EXPECT_EQ(question.caption, L"INFO_HEADER_LOOP");
        EXPECT_EQ(question.buttons, (std::vector<std::wstring>{L"TEXT_YES", L"TEXT_CANCEL"}));
        // Without a typical chosen nothing is deleted, whatever the answer.
        EXPECT_EQ(subs(point, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{loop}) << answer;
    }

    zel_WorldObject* bare = object("ZEL-MEAS");
    const std::size_t asked = ui::Core::instance().questions().size();
    zel_WorldObjectInfo info;
    info.setObject(bare);
    VMenuItem item;
    info.addTypicalLoops(item);
    EXPECT_EQ(ui::Core::instance().questions().size(), asked) << "no loops: no question";
}

}  // namespace objdocs_others_test_cpp
