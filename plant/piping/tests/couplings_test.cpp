// Couplings and loose flanges at a marker of one component: which nodes get
// one, the markers looked up, and the catalogue queries.

#include "joint_parts_world.h"

namespace jointparts {
namespace {

class CouplingsTest : public JointPartsTest {
protected:
    // A component with a graphic whose markers are "1", "2" and the extra markers named, and its chain node.
    ConnectionChainNode* componentNode(const char* type, const wchar_t* jointType1, const wchar_t* jointType2,
                                       const std::vector<const char*>& extraMarkers = {})
    {
        std::vector<pipingtest::Port> ports{{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)},
                                            {"2", "VCS-CPX2", zel_Point(1, 0, 0), zel_Vector(1, 0, 0)}};
        for (const char* name : extraMarkers)
            ports.push_back({name, "", zel_Point(0.5, 0, 0), zel_Vector(0, 1, 0)});
        zel_WorldObject* object = nullptr;
        markers.clear();
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, &markers, &object);
        ConnectionChainNode* n =
            node(object, pointOf(object, "1"), pointOf(object, "2"), jointType1, L"050", jointType2, L"050");
        n->graphic = graphic;
        return n;
    }
    std::vector<zel_XConnectionMarker*> markers;
};

TEST_F(CouplingsTest, AMarkerIsFoundByItsExactName)
{
    ConnectionChainNode* n = componentNode("ZEL-PIPE", L"CLP", L"CLP", {"1_CLP", "3"});
    ASSERT_EQ(markers.size(), 4u);
    zel_XConnectionMarker* found = owu_ConnectionManager::findConnectionMarker(n->graphic, vc_String(L"1_CLP"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(cadtest::narrow(zel_UcString(found->name().asWChar())), "1_CLP");
    EXPECT_EQ(owu_ConnectionManager::findConnectionMarker(n->graphic, vc_String(L"3")), markers[3]);
    EXPECT_EQ(owu_ConnectionManager::findConnectionMarker(n->graphic, vc_String(L"1_clp")), nullptr);
    EXPECT_EQ(owu_ConnectionManager::findConnectionMarker(n->graphic, vc_String(L"2_CLP")), nullptr);
    EXPECT_EQ(owu_ConnectionManager::findConnectionMarker(nullptr, vc_String(L"1")), nullptr);
}

TEST_F(CouplingsTest, NodesWithoutTriggerGraphicOrFreeMarkerAskForNothing)
{
    // No trigger: flange joints at both ends of a pipe.
    ConnectionChainNode* plain = componentNode("ZEL-PIPE", L"FLT", L"FLT", {"1_CLP"});
    // A clamp end whose marker is connected already.
    ConnectionChainNode* connected = componentNode("ZEL-PIPE", L"CLP", L"FLT", {"1_CLP"});
    std::vector<zel_XConnectionMarker*> connectedMarkers = markers;
    ConnectionChainNode* partner = componentNode("QBR-COUP", L"", L"");
    connectedMarkers[2]->addIndependentMarker(markers[0]);
    // A clamp end without graphic.
    ConnectionChainNode* bare = componentNode("ZEL-PIPE", L"CLP", L"CLP", {"1_CLP"});
    bare->graphic = nullptr;
    // A clamp end of a part that is a component of a fitting.
    ConnectionChainNode* member = componentNode("ZEL-PIPE", L"IM", L"IM", {"1_IM"});
    zel_WorldObject* fitting = world("ZEL-PFIT");
    fitting->addSubObject(member->part, ow_LinkKind::COMPOSITE);

    manager().linkNodes(plain, connected);
    manager().linkNodes(connected, bare);
    manager().linkNodes(bare, member);
    manager().pStartCPX = plain;
    (void)partner;
    EXPECT_EQ(manager().generateCouplings(), 1);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_EQ(manager().generatedParts.count(), 0u);
}

TEST_F(CouplingsTest, APartWithACouplingAlreadyGetsNoSecond)
{
    ConnectionChainNode* n = componentNode("ZEL-PIPE", L"CLP", L"CLP", {"1_CLP"});
    zel_WorldObject* coupling = world("QBR-COUP");
    n->part->addSubObject(coupling, ow_LinkKind::STRUCTURE);
    zel_XObjectGraphic* graphic = reinterpret_cast<zel_XObjectGraphic*>(1);
    EXPECT_EQ(manager().generateCouplingForNode(n, graphic), 0);
    EXPECT_EQ(graphic, nullptr);
    EXPECT_TRUE(catalog.asked.empty());
    EXPECT_EQ(manager().generateCouplingForNode(nullptr, graphic), 0);
}

TEST_F(CouplingsTest, TheQueryNamesTheMatchedJointTypeAndTheSizeOfItsSide)
{
    struct Case {
        const char* type;
        const wchar_t* jointType1;
        const wchar_t* size1;
        const wchar_t* jointType2;
        const wchar_t* size2;
        const char* query;
    };
    for (const Case& c :
         {Case{"ZEL-PIPE", L"CLP", L"050", L"CLP", L"040", "0;1;DN;=;050;JOINTYPE1;=;CLP;PNFLANGE2;=;;JOINTYPE2;=;"},
          Case{"ZEL-PIPE", L"FLT", L"050", L"MP", L"040", "0;1;DN;=;040;JOINTYPE1;=;MP;PNFLANGE2;=;;JOINTYPE2;=;"},
          // Insert joints look at end 2 first, and want the criterion "TYPECLASS".
          Case{"ZEL-PIPE", L"IM", L"050", L"IM", L"040",
               "0;1;DN;=;040;JOINTYPE1;=;IM;PNFLANGE2;=;;JOINTYPE2;=;;TYPECLASS;=;3"},
          Case{"ZEL-PIPE", L"IF", L"050", L"FLT", L"040",
               "0;1;DN;=;050;JOINTYPE1;=;IF;PNFLANGE2;=;;JOINTYPE2;=;;TYPECLASS;=;3"},
          // A collar with flange joints gets its loose flange.
          Case{"ZEL-PBRD", L"FLT", L"100", L"FLT", L"080",
               "0;1;DN;=;080;JOINTYPE1;<>;;PNFLANGE2;=;;JOINTYPE2;=;;TYPECLASS;=;3"}}) {
        ConnectionChainNode* n = componentNode(c.type, c.jointType1, c.jointType2);
        n->nominalSize1 = vc_String(c.size1);
        n->nominalSize2 = vc_String(c.size2);
        catalog.asked.clear();
        zel_XObjectGraphic* graphic = nullptr;
        EXPECT_EQ(manager().generateCouplingForNode(n, graphic), 0) << "the catalogue has nothing";
        ASSERT_FALSE(catalog.asked.empty()) << c.query;
        EXPECT_EQ(catalog.asked.front(), c.query);
    }
}

}  // namespace
}  // namespace jointparts
