// The shared tree world holds the links the tree tests rely on.

#include "tree_test_world.h"

namespace treetest {

class TreeWorldTest : public TreeWorld {};

TEST_F(TreeWorldTest, LinksOfTheWorldAreThoseItsPictureShows)
{
    auto subs = [](zel_PropertyObject* object, int kinds) {
        vc_Collection<zel_PropertyObject> out;
        object->collectSubObjects(out, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        return names(out);
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(subs(project, ow_LinkKind::STRUCTURE), (V{"Area 1", "Area 2"}));
    EXPECT_EQ(subs(unit1, ow_LinkKind::STRUCTURE), (V{"Pump 1", "Pipe 1", "Pipe 2", "Pipe 3"}));
    EXPECT_EQ(subs(pump, ow_LinkKind::COMPOSITE), (V{"Motor 1", "Coupling 1"}));
    EXPECT_EQ(subs(unit2, ow_LinkKind::STRUCTURE), (V{"Motor 1", "Modification 1", "Record 1", "Valve 1", "Valve 2"}));
    EXPECT_EQ(subs(pipe1, ow_LinkKind::CONNECTED), (V{"Pipe 2", "Pipe 3"}));
    EXPECT_EQ(subs(networkSwitch, ow_LinkKind::STRUCTURE), (V{"Device 1", "Terminal 1"}));
    EXPECT_TRUE(deletedValve->isDeleted());
    vc_Collection<zel_PropertyObject> owners;
    motor->collectMajorObjects(owners, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(names(owners), V{"Pump 1"});
}

}  // namespace treetest
