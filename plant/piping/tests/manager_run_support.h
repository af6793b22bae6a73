#pragma once
// What the tests of the manager's run, its finishing passes and the line ends share: the piping world
// with the global manager returned to its initial run state before and after each test (its switches
// restored too), host variables set on the simulated drawing, and looks into the host's call log.

#include "piping_test_world.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pipingtest {

using connectiontest::language;
using connectiontest::linked;

class ManagerTest : public PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        owu_ConnectionManager& m = manager();
        m.endRun();
        m_saved = {m.settingsRead,  m.screwCheck, m.connectionCheck, m.debugOutput,
                   m.generateGroup, m.symbolMode, m.cutAllowed};
    }
    void TearDown() override
    {
        owu_ConnectionManager& m = manager();
        m.endRun();
        m.settingsRead = m_saved[0];
        m.screwCheck = m_saved[1];
        m.connectionCheck = m_saved[2];
        m.debugOutput = m_saved[3];
        m.generateGroup = m_saved[4];
        m.symbolMode = m_saved[5];
        m.cutAllowed = m_saved[6];
        PipingTest::TearDown();
    }

    void setHostVariable(const wchar_t* name, const wchar_t* value) { host.drawing().setVariable(name, value); }

    // The host's events (its session: batches, locks ...) that begin with the text.
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : host.events())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    // The host's log lines that begin with the text.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : host.calls())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    // The debug lines the manager wrote to the host's message line, without their prefix.
    std::vector<std::string> debugLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : callsStartingWith("message \nCMM DEBUG: "))
            lines.push_back(line.substr(std::string("message \nCMM DEBUG: ").size()));
        return lines;
    }

    // A chain node for the part with the graphic and ends.
    static ConnectionChainNode* node(zel_PropertyObject* part, zel_XObjectGraphic* graphic = nullptr,
                                     zel_ConnectionPoint* end1 = nullptr, zel_ConnectionPoint* end2 = nullptr)
    {
        auto* n = new ConnectionChainNode;
        n->part = part;
        n->graphic = graphic;
        n->end1 = end1;
        n->end2 = end2;
        return n;
    }
    // The nodes linked in order as the manager's chain (pStartCPX to pEndCPX).
    void setChain(const std::vector<ConnectionChainNode*>& nodes)
    {
        for (size_t i = 1; i < nodes.size(); ++i)
            manager().linkNodes(nodes[i - 1], nodes[i]);
        manager().pStartCPX = nodes.front();
        manager().pEndCPX = nodes.back();
    }
    // The chain from the head, checked to be linked the same way in both directions.
    static std::vector<ConnectionChainNode*> walk(ConnectionChainNode* head)
    {
        std::vector<ConnectionChainNode*> nodes;
        for (ConnectionChainNode* n = head; n && nodes.size() < 100; n = n->next) {
            if (!nodes.empty()) {
                EXPECT_EQ(n->prev, nodes.back());
            }
            nodes.push_back(n);
        }
        if (!nodes.empty()) {
            EXPECT_EQ(nodes.front()->prev, nullptr);
        }
        return nodes;
    }

private:
    std::vector<bool> m_saved;
};

}  // namespace pipingtest
