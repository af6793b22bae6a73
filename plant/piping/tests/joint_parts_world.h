#pragma once
// The world of the joint-part tests: the piping world with the manager's run
// members reset around each test, chain nodes the test frees, and the tests
// that show whether the end tests and the catalogue cloning of the other
// units are built in this tree (tests that need them skip otherwise).

#include "joint_parts_test_support.h"
#include "piping_test_world.h"

#include <memory>
#include <tuple>
#include <vector>

namespace jointparts {

inline std::string textOfWords(const vc_TokenString& query)
{
    return pipingtest::textOf(query);
}

// The connection point of the part by name, made with the type code when missing. The world's database
// knows no connection-point templates, so createConnectionPoint leaves the type code empty: it is set here.
inline zel_ConnectionPoint* typedPoint(zel_PropertyObject& part, const char* name, const char* pointType)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(&part);
    if (!owner)
        return nullptr;
    zel_ConnectionPoint* point = nullptr;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    for (uint32_t i = 0; i < points.count() && !point; ++i)
        if (points.at(i) && cadtest::narrow(zel_UcString(points.at(i)->name().asWChar())) == name)
            point = points.at(i);
    if (!point)
        point = owner->createConnectionPoint(zel_String(name), zel_String(pointType));
    if (point && !*point->type().asChar())
        point->setType(pointType);
    return point;
}

// Fills a catalogue part as a two-ended part of the two nominal sizes: points "1" and "2" ("VCS-CPX1",
// "VCS-CPX2", made when missing) carry the sizes as their "DN", the part as "DN1" and "DN2".
inline void makeTwoEnded(zel_PropertyObject& part, const char* dn1, const char* dn2)
{
    for (auto [name, type, dn] : {std::tuple{"1", "VCS-CPX1", dn1}, {"2", "VCS-CPX2", dn2}})
        if (zel_ConnectionPoint* point = typedPoint(part, name, type))
            point->setPropertyText(vc_String("DN"), vc_String(dn), false);
    part.setPropertyText(vc_String("DN1"), vc_String(dn1), false);
    part.setPropertyText(vc_String("DN2"), vc_String(dn2), false);
}

// The piping world's reports with the warnings of reportWarning kept too.
class WarningReports : public pipingtest::PipingReports {
public:
    void reportWarning(const wchar_t* text) override
    {
        reportedWarnings.push_back(cadtest::narrow(zel_UcString(text ? text : L"")));
    }
    std::vector<std::string> reportedWarnings;
};

class JointPartsTest : public pipingtest::PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        definePartTypes({"ZEL-PFLG", "ZEL-PBRD", "ZEL-PBND", "ZEL-PGSK", "ZEL-PWLD", "ZEL-PRED", "ZEL-PCOP", "ZEL-PNIP",
                         "ZEL-PCON", "ZEL-PJNT", "QBR-COUP"});
        reports.catalog = &catalog;
        ow_GlobalContext::instance().setErrorManager(&reports);
        // Parts come from the catalogue only while a CAD host is attached.
        host.attach();
        resetManager();
    }
    void TearDown() override
    {
        reports.catalog = nullptr;
        ow_GlobalContext::instance().setErrorManager(&pipingReports);
        // The test's nodes are its own: the manager must not free them again when the run is reset.
        manager().pStartCPX = nullptr;
        manager().pEndCPX = nullptr;
        for (ConnectionChainNode* n : m_nodes)
            delete n;
        m_nodes.clear();
        resetManager();
        PipingTest::TearDown();
    }

    void resetManager()
    {
        owu_ConnectionManager& m = manager();
        m.endRun();
        m.clearCloneCache();
        m.generatedCount = 0;
        m.generatedParts.clear();
        m.cutAllowed = true;
        m.symbolMode = false;
        m.debugOutput = false;
        m.pipeSpec = nullptr;
        m.pipeSpecName = vc_String();
        m.pStartCPX = nullptr;
        m.pEndCPX = nullptr;
    }

    // A stored part with a connection point per port, each with the type code the port names (the
    // world's own part() leaves the type code empty: its database has no connection-point templates).
    zel_WorldObject* part(const char* type, const std::vector<std::pair<const char*, const char*>>& points)
    {
        zel_WorldObject* owner = PipingTest::part(type, points);
        for (const auto& [name, pointType] : points)
            typedPoint(*owner, name, pointType);
        return owner;
    }

    // A chain node the test owns (freed at teardown) with the copies of its ends' data set directly.
    ConnectionChainNode* node(zel_PropertyObject* part, zel_ConnectionPoint* end1, zel_ConnectionPoint* end2,
                              const wchar_t* jointType1 = L"", const wchar_t* nominalSize1 = L"",
                              const wchar_t* jointType2 = L"", const wchar_t* nominalSize2 = L"")
    {
        auto* n = new ConnectionChainNode;
        n->part = part;
        n->end1 = end1;
        n->end2 = end2;
        n->jointType1 = vc_String(jointType1);
        n->nominalSize1 = vc_String(nominalSize1);
        n->jointType2 = vc_String(jointType2);
        n->nominalSize2 = vc_String(nominalSize2);
        m_nodes.push_back(n);
        return n;
    }
    // Nodes the code under test made and linked in: the test frees them with its own.
    void adoptChain(ConnectionChainNode* from, ConnectionChainNode* upTo)
    {
        for (ConnectionChainNode* n = from; n && n != upTo; n = n->next)
            if (std::find(m_nodes.begin(), m_nodes.end(), n) == m_nodes.end())
                m_nodes.push_back(n);
    }
    void adopt(ConnectionChainNode* n)
    {
        if (n && std::find(m_nodes.begin(), m_nodes.end(), n) == m_nodes.end())
            m_nodes.push_back(n);
    }

    // Catalogue answers that make every part a two-ended part of the nominal sizes and joint types given.
    void catalogueOfTwoEndedParts(const char* dn1, const char* dn2, const char* jointType1, const char* jointType2)
    {
        catalog.answer = [=](zel_PropertyObject& part, const vc_TokenString&, const vc_String&) {
            makeTwoEnded(part, dn1, dn2);
            // The ends are read from the points: "JOINTYPE1" of point "1", "JOINTYPE2" of point "2".
            if (zel_ConnectionPoint* end1 = pointOf(&part, "1"))
                setText(end1, "JOINTYPE1", jointType1);
            if (zel_ConnectionPoint* end2 = pointOf(&part, "2"))
                setText(end2, "JOINTYPE2", jointType2);
            for (auto [name, value] : {std::pair{"DN", dn1}, {"JOINTYPE1", jointType1}, {"JOINTYPE2", jointType2}})
                setText(&part, name, value);
            return true;
        };
    }

    WarningReports reports;

private:
    std::vector<ConnectionChainNode*> m_nodes;
};

}  // namespace jointparts
