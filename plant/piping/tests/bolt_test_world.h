#pragma once
// The world of the bolt tests: the piping world with the manager's bolt
// members reset, the global configuration folder pointed at a folder of the
// test (the rounding tables are loaded from there, so without files the
// built-in rows serve), bolts that carry the properties the sizing writes,
// and chains of hand-built nodes that the test frees.

#include "piping_test_world.h"

#include "owu_BoltRules.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pipingtest {

class BoltTest : public PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        definePartTypes({"ZEL-PSCR"});
        ::mkdir(dir.file("cfg").c_str(), 0755);
        rewriteIni("GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n");
        resetManager();
        manager().loadScrewLengthTables();
    }
    void TearDown() override
    {
        for (ConnectionChainNode* node : m_nodes)
            delete node;
        m_nodes.clear();
        resetManager();
        // Back to a folder without table files: the built-in rows again.
        rewriteIni("");
        manager().loadScrewLengthTables();
        PipingTest::TearDown();
    }
    void resetManager()
    {
        owu_ConnectionManager& m = manager();
        m.settingsRead = true;
        m.screwCheck = true;
        m.connectionCheck = true;
        m.screwToFlange = false;
        m.pipeSpecName = vc_String();
        m.boltDoneObjects.clear();
        m.pStartCPX = nullptr;
        m.pEndCPX = nullptr;
    }

    // A table file of the global configuration folder.
    void tableFile(const char* name, const std::string& text)
    {
        wintest::writeBytes(dir.file("cfg/" + std::string(name)), text);
    }

    // A bolt object with the properties the sizing writes, and the catalogue values given.
    zel_WorldObject* bolt(const std::vector<std::pair<const char*, const char*>>& values = {})
    {
        zel_WorldObject* b = world("ZEL-PSCR");
        for (const char* name : {"SCREW_LENGTH_CALC", "SCREW_LENGTH", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER",
                                 "INSU_QUANTITY", "CONNECTED_TO"})
            setText(b, name, "");
        for (const auto& [name, value] : values)
            setText(b, name, value);
        return b;
    }
    static double number(zel_PropertyObject* object, const char* name)
    {
        return std::strtod(valueOf(object, name).c_str(), nullptr);
    }
    static bool has(zel_PropertyObject* object, const char* name)
    {
        zel_Property* property = object->getProperty(zel_UcString(vc_String(name).asWChar()));
        if (!property)
            return false;
        object->deleteProperty(property);
        return true;
    }

    // A node the test frees at its end.
    ConnectionChainNode* node(zel_PropertyObject* part, const char* jointType1 = "", const char* jointType2 = "",
                              zel_ConnectionPoint* end1 = nullptr, zel_ConnectionPoint* end2 = nullptr)
    {
        auto* n = new ConnectionChainNode;
        n->part = part;
        n->jointType1 = vc_String(jointType1);
        n->jointType2 = vc_String(jointType2);
        n->end1 = end1;
        n->end2 = end2;
        m_nodes.push_back(n);
        return n;
    }
    // Links the nodes in order; the first.
    static ConnectionChainNode* chain(const std::vector<ConnectionChainNode*>& nodes)
    {
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            nodes[i - 1]->next = nodes[i];
            nodes[i]->prev = nodes[i - 1];
        }
        return nodes.empty() ? nullptr : nodes.front();
    }
    // Gives up ownership of a node the code under test frees itself.
    void release(ConnectionChainNode* n) { std::erase(m_nodes, n); }

    // Whether the host was asked this ("showInfo <text>").
    bool hostSaid(const std::string& line) const
    {
        for (const std::string& call : host.calls())
            if (call == line)
                return true;
        return false;
    }
    bool hostEvent(const std::string& line) const
    {
        for (const std::string& event : host.events())
            if (event == line)
                return true;
        return false;
    }
    // Whether getEndProperty (built with the end properties) answers for a property set at an end.
    bool endPropertiesBuilt(zel_ConnectionPoint* point, const char* baseName)
    {
        zel_Property* p = manager().getEndProperty(point, vc_String(baseName));
        if (!p)
            return false;
        point->deleteProperty(p);
        return true;
    }
    // Sets an end value where getEndProperty looks for it: on the point and, for a point that hands values
    // on to its owner, on the owner too.
    static void setEnd(zel_PropertyObject* part, zel_ConnectionPoint* point, const char* name, const char* value)
    {
        setText(point, name, value);
        setText(part, name, value);
    }

private:
    std::vector<ConnectionChainNode*> m_nodes;
};

}  // namespace pipingtest
