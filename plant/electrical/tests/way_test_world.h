#pragma once
// The world of the cable way search's tests: the electrical test world with
// an object manager that can create network way objects and wires and lets
// way members and jumpers be linked, an error manager that keeps the
// messages shown, and helpers that make areas in cabinets, terminal rows,
// end devices and the wires between them, up to a meshed grid of areas
// whose wires run both ways (a loop at every square of the grid).
//
// Way objects and cabinet groups are structure objects (kind 1): with the
// interactive selection that applying a way sets, the object manager lets
// any object go under them (with "QUINTAR" on, as the way tools' users run).

#include "electric_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectManagerRules.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include "qbr_OjmWaySearch.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace electrictest {
namespace waytest {

// Keeps the texts shown to the user.
class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    std::vector<std::wstring> shown;
};

inline std::wstring language(const wchar_t* key)
{
    const vc_String text = zel_LangInterface::langStr(vc_String(key));
    return text.asWChar() ? text.asWChar() : L"";
}

inline std::wstring text(const vc_String& s)
{
    return s.asWChar() ? s.asWChar() : L"";
}

// An area in its own cabinet (with the cabinet's "VCE-RCAB" group).
struct Area {
    zel_WorldObject* cabinet = nullptr;
    zel_WorldObject* group = nullptr;
    zel_WorldObject* area = nullptr;
};

// A grid of areas, one terminal row each; neighbours[i] lists the areas a
// terminal of area i leads to, in the order of the row's terminals.
struct Grid {
    std::vector<Area> areas;
    std::vector<zel_WorldObject*> rows;
    std::vector<std::vector<int>> neighbours;
};

class WayTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        previousErrors = context.errorManager();
        context.setErrorManager(&messages);
        previousObjects = context.objectManager();
        previousRules = zel_ObjectManagerRules::installed();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        context.setObjectManager(objects);
        for (const char* rule :
             {"ZEL-NDSW;ZEL-TERM;;STRUCTURE", "ZEL-NDSW;ZEL-ENDD;;STRUCTURE", "VCE-RCAB;ZEL-WIRE;;STRUCTURE"})
            objects->addLinkType(zel_TokenString(rule, ";"));
        quintar.emplace(vc_String(L"QUINTAR"), vc_String(L"ON"));
        zel_WorldObject* way = wayObject(L"");
        objects->addDefinitionObject(way);
        zel_WorldObject* wireDefinition = make("ZEL-WIRE", L"");
        set(wireDefinition, "WIRE_NUM", L"");
        objects->addDefinitionObject(wireDefinition);
    }
    void TearDown() override
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_ObjectManager::discardSessionTables();
        quintar.reset();
        context.setObjectManager(previousObjects);
        zel_ObjectManagerRules::install(previousRules);
        context.setErrorManager(previousErrors);
        ElectricTest::TearDown();
    }

    Area area(const wchar_t* name, const wchar_t* number)
    {
        Area a;
        a.cabinet = make("ZEL-CABI", (std::wstring(L"C") + name).c_str());
        a.group = make("VCE-RCAB", L"RCAB");
        a.group->setKindCode(1);
        link(a.cabinet, a.group);
        a.area = make("ZEL-AREA", name);
        set(a.area, "AREA_NO", number);
        link(a.cabinet, a.area);
        return a;
    }
    zel_WorldObject* wayObject(const wchar_t* plantNumber)
    {
        zel_WorldObject* way = make("ZEL-NDSW", plantNumber);
        way->setKindCode(1);
        set(way, "OJM_PLANTNO", plantNumber);
        return way;
    }
    zel_WorldObject* row(const Area& a, const wchar_t* device)
    {
        zel_WorldObject* r = make("ZEL-TROW", device);
        set(r, "DEVICE", device);
        link(a.area, r);
        return r;
    }
    zel_WorldObject* endDevice(const wchar_t* plantNumber)
    {
        zel_WorldObject* d = make("ZEL-ENDD", plantNumber);
        set(d, "OJM_CALCPLANTNO", plantNumber);
        point(d, L"1");
        return d;
    }
    zel_WorldObject* plainWire(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb)
    {
        return wire(nullptr, L"W", a, pa, b, pb);
    }

    // A w x h grid of areas; neighbouring areas are joined by a wire between
    // point "A" of a terminal of each, so the search from a terminal row can
    // cross it both ways.
    Grid grid(int w, int h)
    {
        Grid g;
        const int n = w * h;
        g.neighbours.resize(n);
        for (int i = 0; i < n; ++i) {
            const std::wstring name = L"G" + std::to_wstring(i);
            g.areas.push_back(area(name.c_str(), std::to_wstring(i).c_str()));
            g.rows.push_back(row(g.areas.back(), (L"X" + std::to_wstring(i)).c_str()));
        }
        std::vector<int> terminals(n, 0);
        auto join = [&](int a, int b) {
            zel_WorldObject* ta = terminal(g.rows[a], std::to_wstring(++terminals[a]).c_str());
            zel_WorldObject* tb = terminal(g.rows[b], std::to_wstring(++terminals[b]).c_str());
            plainWire(ta, L"A", tb, L"A");
            g.neighbours[a].push_back(b);
            g.neighbours[b].push_back(a);
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (x + 1 < w)
                    join(y * w + x, y * w + x + 1);
                if (y + 1 < h)
                    join(y * w + x, (y + 1) * w + x);
            }
        return g;
    }

    // Areas "N0".."N<n-1>" (AREA_NO "0".."), one row each named and with
    // DEVICE as its area; an edge (a, b) is a wire from point "A" of a new
    // terminal of a to point "E" of a new terminal of b (both with TERM_ID
    // "a>b"), which the search from a terminal row follows from a to b only.
    std::vector<zel_WorldObject*> network(int n, const std::vector<std::pair<int, int>>& edges)
    {
        std::vector<zel_WorldObject*> rows;
        for (int i = 0; i < n; ++i) {
            const std::wstring name = L"N" + std::to_wstring(i);
            rows.push_back(row(area(name.c_str(), std::to_wstring(i).c_str()), name.c_str()));
        }
        for (const auto& [a, b] : edges) {
            const std::wstring id = std::to_wstring(a) + L">" + std::to_wstring(b);
            plainWire(terminal(rows[a], id.c_str()), L"A", terminal(rows[b], id.c_str()), L"E");
        }
        return rows;
    }

    // The ways of the engine as area names joined with "," (by way name).
    static std::map<std::wstring, std::wstring> waysOf(const qbr_OjmWaySearch& engine)
    {
        std::map<std::wstring, std::wstring> result;
        for (const auto& [name, areas] : engine.ways) {
            std::wstring names;
            for (zel_PropertyObject* a : areas)
                names += (names.empty() ? L"" : L",") + nameOf(a);
            result[text(name)] = names;
        }
        return result;
    }

    // The cells of every way, one line of cells joined with "|" per hop.
    static std::vector<std::vector<std::wstring>> cellsOf(vc_Collection<vc_Collection<vc_Collection<vc_String>>>& lines)
    {
        std::vector<std::vector<std::wstring>> result;
        for (uint32_t w = 0; w < lines.count(); ++w) {
            result.emplace_back();
            for (uint32_t l = 0; l < lines.at(w)->count(); ++l) {
                std::wstring line;
                vc_Collection<vc_String>* cells = lines.at(w)->at(l);
                for (uint32_t c = 0; c < cells->count(); ++c)
                    line += (c ? L"|" : L"") + text(*cells->at(c));
                result.back().push_back(line);
            }
        }
        return result;
    }
    static void destroy(vc_Collection<vc_String>& names, vc_Collection<vc_Collection<vc_Collection<vc_String>>>& lines)
    {
        names.clearAndDestroy();
        for (uint32_t w = 0; w < lines.count(); ++w) {
            for (uint32_t l = 0; l < lines.at(w)->count(); ++l)
                lines.at(w)->at(l)->clearAndDestroy();
            lines.at(w)->clearAndDestroy();
        }
        lines.clearAndDestroy();
    }

    ShownMessages messages;
    zel_ObjectManager* objects = nullptr;

private:
    std::optional<vc_EnvironmentScope> quintar;
    zel_ErrorManager* previousErrors = nullptr;
    zel_ObjectManager* previousObjects = nullptr;
    zel_ObjectManagerRules* previousRules = nullptr;
};

}  // namespace waytest
}  // namespace electrictest
