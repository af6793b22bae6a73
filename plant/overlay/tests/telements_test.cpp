// The parts of a T node: the selection texts of T elements and outlets, the
// slant correction of a T element, its placing through the host's entity
// interface (and what happens without one), and the choice of a branch
// table.

#include "overlay_nodes_support.h"

#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_ObjectTable.h"
#include "zel_TokenString.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace overlaytest {
namespace telements_test {

// The node of the tests.
const zel_Point& node()
{
    static const zel_Point point(5, 0, 0);
    return point;
}

using nodes_support::handRecord;
using nodes_support::loggedPoint;

// The words of a call line.
std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class TElementsTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        definePipingParts();
        fillPipeCatalogue();
        config.definition = vc_String(L"ZEL-3DCL");
        config.elementType[ML_T_ELEMENT] = vc_String(L"ZEL-PTEE");
        config.elementType[ML_OUTLET] = vc_String(L"ZEL-POLT");
        record = handRecord({{0, 0, 0}, {5, 0, 0}}, &config);
        record->catalog = vc_String(kCatalog);
        host.clearCalls();
    }
    zel_XObjectGraphic* tee(const zel_Vector& d1, const zel_Vector& d3, const zel_Vector& d2,
                            const wchar_t* dn3 = L"100", const wchar_t* type = L"ZEL-PTEE")
    {
        return controller().createTElement(record.get(), node(), d1, d3, d2, vc_String(L"100"), vc_String(L"100"),
                                           vc_String(dn3), vc_String(kCatalog), vc_String(type), vc_String(), false);
    }
    static std::string shown(const char* call, const wchar_t* key)
    {
        return std::string(call) + " " + cadtest::narrow(owu_MLController::text(key));
    }
    bool wasShown(const char* call, const wchar_t* key) const
    {
        const std::string line = shown(call, key);
        for (const std::string& c : host.calls())
            if (c == line)
                return true;
        return false;
    }
    // The branch direction at the angle (degrees) to the other run end d2 = (-1, 0, 0).
    static zel_Vector branchAt(double degrees)
    {
        const double r = degrees * std::numbers::pi / 180;
        return zel_Vector(-std::cos(r), std::sin(r), 0);
    }
    // A branch table of the name in the project database, with the header and lines.
    zel_ObjectTable* branchTable(const char* name, const char* header, const std::vector<const char*>& lines)
    {
        auto* table = connectiontest::make<zel_ObjectTable>(zel_String(name));
        table->setName(zel_UcString(vc_String(name).asWChar()));
        table->setHeaderLine(zel_TokenString(header, ";"));
        for (const char* line : lines)
            table->addLine(connectiontest::make<zel_TokenString>(line, ";"));
        ow_Database& database = theDatabase();
        ow_accessData* data = database.accessData(database.projectDbName());
        EXPECT_TRUE(data && data->globalElements);
        if (data && data->globalElements) {
            EXPECT_TRUE(data->globalElements->addObjectTable(table, false));
        }
        controller().m_branchCatalogId = vc_String(name);
        return table;
    }
    // The graphics in the drawing whose object is readable and of the type.
    std::size_t liveParts(const char* type)
    {
        vc_Collection<zel_XCadObject> all;
        drawing->getXCadObjects(all);
        std::size_t n = 0;
        for (uint32_t i = 0; i < all.count(); ++i)
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(all.at(i)); graphic && isValid(graphic))
                if (zel_PropertyObject* object = graphic->getGraphicObject(); isValid(object) && object->type() == type)
                    ++n;
        return n;
    }
    zel_XObjectGraphic* fromTable(const wchar_t* dn3 = L"50")
    {
        return controller().branchFromTable(record.get(), node(), {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, vc_String(L"100"),
                                            vc_String(L"100"), vc_String(dn3), vc_String(kCatalog),
                                            vc_String(L"ZEL-PTEE"));
    }

    sMLConfigData config;
    std::unique_ptr<sMLData> record;
};

TEST_F(TElementsTest, SelectionTextsNameTheSizesAndTheTypeClassWhenGiven)
{
    EXPECT_EQ(pipingtest::textOf(owu_MLController::tElementSelection(vc_String(L"100"), vc_String(L"100"),
                                                                     vc_String(L"50"), vc_String())),
              "0;1;DN1;=;100;DN2;=;100;DN3;=;50");
    EXPECT_EQ(pipingtest::textOf(owu_MLController::tElementSelection(vc_String(L"100"), vc_String(L"80"),
                                                                     vc_String(L"50"), vc_String(L"WELDED"))),
              "0;1;DN1;=;100;DN2;=;80;DN3;=;50;TYPECLASS;=;WELDED");
    EXPECT_EQ(pipingtest::textOf(owu_MLController::outletSelection(vc_String(L"50"), vc_String(L"100"), vc_String())),
              "0;1;DN;=;50;LCDN;=;100");
    EXPECT_EQ(pipingtest::textOf(owu_MLController::outletSelection(vc_String(L"50"), vc_String(), vc_String(L"SW"))),
              "0;1;DN;=;50;TYPECLASS;=;SW");
    EXPECT_EQ(pipingtest::textOf(owu_MLController::outletSelection(vc_String(L"50"), vc_String(), vc_String())),
              "0;1;DN;=;50");
    // A size that is no single word matches nothing and adds no criterion of its own.
    EXPECT_EQ(pipingtest::textOf(owu_MLController::tElementSelection(vc_String(L"100;TYPECLASS;=;X"), vc_String(L"100"),
                                                                     vc_String(L"50"), vc_String())),
              "0;1;DN1;=;;;<>;;DN2;=;100;DN3;=;50");
}

TEST_F(TElementsTest, APerpendicularBranchIsPlacedOnTheNodeWithoutAlignment)
{
    zel_XObjectGraphic* part = tee({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, L"50");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;50"), 1)
        << ::testing::PrintToString(recorder.asked);
    EXPECT_FALSE(wasShown("showWarning", L"W2045_TELEMENT_ALIGNED"));
    const auto moves = callsStartingWith("transformEntity");
    ASSERT_EQ(moves.size(), 1u);
    const auto words = wordsOf(moves[0]);
    ASSERT_EQ(words.size(), 9u);
    // The T's first marker faces back along the run, its branch marker back along the branch (both point
    // out of the T), at the node, angle 0.
    EXPECT_EQ(words[3], "(-1,0,0)") << moves[0];
    EXPECT_EQ(words[4], "(0,1,0)") << moves[0];
    EXPECT_EQ(words[5], "(5,0,0)") << moves[0];
    EXPECT_EQ(words[6], "(-1,0,0)") << moves[0];
    EXPECT_EQ(words[7], "(0,-1,0)") << moves[0];
    EXPECT_EQ(words[8], "0") << moves[0];
}

TEST_F(TElementsTest, ASlantedBranchIsAlignedAlongTheOtherRunEndUpTo45Degrees)
{
    struct Case {
        double toD2;  // degrees between the branch and d2
        bool placed;
    };
    for (const Case& c : {Case{60, true}, Case{120, true}, Case{45.1, true}, Case{134.9, true}, Case{45, false},
                          Case{30, false}, Case{135, false}}) {
        host.clearCalls();
        const zel_Vector d3 = branchAt(c.toD2);
        const std::size_t before = liveParts("ZEL-PTEE");
        zel_XObjectGraphic* part = tee({1, 0, 0}, d3, {-1, 0, 0});
        // A branch too slanted to align leaves no tee behind in the drawing.
        EXPECT_EQ(liveParts("ZEL-PTEE"), before + (c.placed ? 1 : 0)) << c.toD2;
        EXPECT_EQ(part != nullptr, c.placed) << c.toD2;
        EXPECT_EQ(wasShown("showWarning", L"W2045_TELEMENT_ALIGNED"), c.placed) << c.toD2;
        EXPECT_EQ(wasShown("showWarning", L"W2058_ANGLE_TO_BIG"), !c.placed) << c.toD2;
        const auto moves = callsStartingWith("transformEntity");
        if (!c.placed) {
            EXPECT_TRUE(moves.empty()) << c.toD2;
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        const auto words = wordsOf(moves[0]);
        ASSERT_EQ(words.size(), 9u);
        // L is the distance of the reference point from the branch marker (0, 0.2, 0) of the block.
        const zel_Point source = loggedPoint(words[2]);
        const double l = source.distance(zel_Point(0, 0.2, 0));
        const double shift = l / std::tan(c.toD2 * std::numbers::pi / 180);
        const zel_Point target = loggedPoint(words[5]);
        EXPECT_NEAR(target.x(), 5 + shift, 1e-4) << c.toD2;
        EXPECT_NEAR(target.y(), 0, 1e-9) << c.toD2;
    }
}

TEST_F(TElementsTest, ATElementWithTwoMarkersIsDeletedAgain)
{
    using M = SimulatedCadHost::BlockMarker;
    defineCatalogPart("ZEL-PTE2", L"TEE2", {M{{-0.2, 0, 0}, {-1, 0, 0}}, M{{0.2, 0, 0}, {1, 0, 0}}},
                      {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    addEntry(L"ZEL-PTE2", {{L"NAME", L"TE2-100"}, {L"DN1", L"100"}, {L"DN2", L"100"}, {L"DN3", L"100"}});
    const std::size_t before = liveParts("ZEL-PTE2");
    EXPECT_EQ(tee({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, L"100", L"ZEL-PTE2"), nullptr);
    EXPECT_EQ(recorder.count("select ZEL-PTE2"), 1);
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    EXPECT_EQ(liveParts("ZEL-PTE2"), before);
}

TEST_F(TElementsTest, WithoutAnEntityInterfaceNoPartIsPlacedAndNoneIsLeft)
{
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    EXPECT_EQ(tee({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}), nullptr);
    EXPECT_EQ(controller().createOutlet(node(), {1, 0, 0}, {0, 1, 0}, vc_String(L"50"), vc_String(L"100"),
                                        vc_String(kCatalog), vc_String(L"ZEL-POLT"), vc_String(), false),
              nullptr);
    EXPECT_EQ(controller().createXElement(node(), {1, 0, 0}, {0, 1, 0}, vc_String(L"100"), vc_String(kCatalog),
                                          vc_String(L"ZEL-PCRS"), false),
              nullptr);
    for (const char* type : {"ZEL-PTEE", "ZEL-POLT", "ZEL-PCRS"})
        EXPECT_EQ(liveParts(type), 0u) << type;
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    host.attach();
}

TEST_F(TElementsTest, AnOutletFacesAlongTheBranchWithItsXAxisAlongTheRun)
{
    zel_XObjectGraphic* part =
        controller().createOutlet(node(), {1, 0, 0}, {0, 1, 0}, vc_String(L"50"), vc_String(L"100"),
                                  vc_String(kCatalog), vc_String(L"ZEL-POLT"), vc_String(), false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(recorder.count("select ZEL-POLT: 0;1;DN;=;50;LCDN;=;100"), 1);
    const auto moves = callsStartingWith("transformEntity");
    ASSERT_EQ(moves.size(), 1u);
    const auto words = wordsOf(moves[0]);
    ASSERT_EQ(words.size(), 9u);
    EXPECT_EQ(words[3], "(0,1,0)");
    EXPECT_EQ(words[4], "(1000,0,0)");
    EXPECT_EQ(words[5], "(5,0,0)");
    EXPECT_EQ(words[6], "(0,-1,0)");
    EXPECT_EQ(words[7], "(1,0,0)");
}

TEST_F(TElementsTest, ABranchTableWithoutOneLineOrColumnGivesNothing)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        const wchar_t* dn3;
    };
    const Case cases[] = {
        {"two lines for one MAINDN", {"100;ZEL-PTEE", "100;ZEL-POLT"}, L"50"},
        {"no line for the MAINDN", {"80;ZEL-PTEE"}, L"50"},
        {"no column for the branch size", {"100;ZEL-PTEE"}, L"65"},
        {"a line shorter than the header", {"100"}, L"50"},
    };
    int n = 0;
    for (const Case& c : cases) {
        host.clearCalls();
        recorder.asked.clear();
        branchTable(("BT-" + std::to_string(++n)).c_str(), "MAINDN;50", c.lines);
        EXPECT_EQ(fromTable(c.dn3), nullptr) << c.name;
        EXPECT_TRUE(recorder.asked.empty()) << c.name;
    }
    controller().m_branchCatalogId = vc_String(L"NO-SUCH-TABLE");
    EXPECT_EQ(fromTable(), nullptr);
}

TEST_F(TElementsTest, ABranchTableCellChoosesByTheProjectsSelectionType)
{
    struct Case {
        const char* selType;
        const char* expected;  // the selection asked for
        const wchar_t* key;
    };
    const Case cases[] = {
        {"ZEL-POLT", "select ZEL-POLT: 0;1;DN;=;50;LCDN;=;100;TYPECLASS;=;WOL", L"I2041_OUTLET_GENERATED"},
        {"", "select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;50", L"I2040_TELEMENT_GENERATED"},
        {"ZEL-NONE", "select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;50", L"I2040_TELEMENT_GENERATED"},
    };
    branchTable("BT-SEL", "MAINDN;50", {"100;ZEL-PTEE,ZEL-POLT:WOL"});
    addEntry(L"ZEL-POLT", {{L"NAME", L"OLT-50-WOL"}, {L"DN", L"50"}, {L"LCDN", L"100"}, {L"TYPECLASS", L"WOL"}});
    for (const Case& c : cases) {
        // Without the catalogue caches of the case before: each case asks the catalogue itself.
        resetController();
        controller().m_branchCatalogId = vc_String(L"BT-SEL");
        host.clearCalls();
        recorder.asked.clear();
        setText(project, "SELTYPE_BRANCH", c.selType);
        zel_XObjectGraphic* part = fromTable();
        EXPECT_NE(part, nullptr) << c.selType;
        EXPECT_EQ(recorder.count(c.expected), 1) << c.selType << ::testing::PrintToString(recorder.asked);
        EXPECT_TRUE(wasShown("showInfo", c.key)) << c.selType;
    }
}

TEST_F(TElementsTest, ATableTeeFallsBackToTheEqualTee)
{
    branchTable("BT-EQ", "MAINDN;65", {"100;ZEL-PTEE"});
    zel_XObjectGraphic* part = fromTable(L"65");
    EXPECT_NE(part, nullptr);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;65"), 1);
    EXPECT_EQ(recorder.count("select ZEL-PTEE: 0;1;DN1;=;100;DN2;=;100;DN3;=;100"), 1);
    EXPECT_TRUE(wasShown("showInfo", L"I2040_TELEMENT_GENERATED"));
}

}  // namespace telements_test
}  // namespace overlaytest
