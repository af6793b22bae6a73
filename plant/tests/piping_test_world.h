#pragma once
// The world of the piping connection manager's tests: the connection world
// (a stored project, the simulated CAD host, reports kept) with the project
// and a drawing current, an object manager whose connection rules let piping
// parts meet, an error manager that also answers catalogue selections
// through the catalogue a test sets, and helpers that make parts with
// connection points, graphics and markers, and chains of nodes.

#include "connection_test_world.h"

#include "CatalogSelector.h"
#include "owu_ConnectionManager.h"

#include "zel_CadDrawing.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pipingtest {

using connectiontest::make;

// The words of a token string joined by ";" (the form a query is logged and compared in).
inline std::string textOf(const vc_TokenString& tokens)
{
    return cadtest::narrow(zel_UcString(tokens.asWChar()));
}

// A catalogue whose answers a test scripts: every query asked is logged as its text, in order; answer
// decides (and fills the part) for each query in turn until one answers true.
class ScriptedCatalog : public CatalogSelector {
public:
    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& pipeSpecName) override
    {
        for (uint32_t i = 0; i < queries.count(); ++i) {
            const vc_TokenString* query = queries.at(i);
            if (!query)
                continue;
            asked.push_back(textOf(*query));
            specs.push_back(cadtest::narrow(zel_UcString(pipeSpecName.asWChar())));
            if (answer && answer(part, *query, pipeSpecName))
                return true;
        }
        return false;
    }
    std::function<bool(zel_PropertyObject&, const vc_TokenString&, const vc_String&)> answer;
    std::vector<std::string> asked;
    std::vector<std::string> specs;
};

// The kept reports of the connection world, with the catalogue selection of a host that has a catalogue.
class PipingReports : public connectiontest::Reports {
public:
    bool selectCatalogObject(zel_PropertyObject* object, vc_Collection<vc_TokenString>& queries,
                             const vc_String& pipeSpecName) override
    {
        return catalog && object && catalog->select(*object, queries, pipeSpecName);
    }
    CatalogSelector* catalog = nullptr;
};

// A port of a part: the connection point's name and type code, and where its marker stands and points.
struct Port {
    const char* name;
    const char* pointType;
    zel_Point at;
    zel_Vector towards;
};

class PipingTest : public connectiontest::ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        // No link rules of the object manager's definitions: a part added to another stays where it is put
        // (a test that needs rules installs its own); the connection world's teardown puts the start-up's
        // rules back.
        zel_ObjectManagerRules::install(nullptr);
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.setErrorManager(&pipingReports);
        pipingReports.catalog = &catalog;
        context.setCurrentProject(project, false);
        objectManager = make<zel_ObjectManager>();
        context.setObjectManager(objectManager);
        drawing = make<zel_CadDrawing>();
        context.setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        pipingReports.catalog = nullptr;
        zel_ObjectManager::discardSessionTables();
        context.setObjectManager(nullptr);
        ConnectionTest::TearDown();
    }

    // Lets objects of the two types connect ("A;B").
    void allowConnection(const char* rule) { objectManager->addConnectionType(zel_TokenString(rule, ";")); }

    // Default objects of the types, so that the object manager can create parts of them (what the catalogue
    // fills); each with the connection points given.
    void definePartTypes(std::initializer_list<const char*> types,
                         const std::vector<std::pair<const char*, const char*>>& points = {})
    {
        for (const char* type : types)
            objectManager->addDefinitionObject(part(type, points));
    }
    // A stored part of the type with a connection point per port (no graphic).
    zel_WorldObject* part(const char* type, const std::vector<std::pair<const char*, const char*>>& points)
    {
        zel_WorldObject* owner = world(type);
        for (const auto& [name, pointType] : points)
            owner->createConnectionPoint(zel_String(name), zel_String(pointType));
        return owner;
    }
    // A part of the type with a graphic and a marker per port on the connection point of the port's name
    // and type (made when missing); the markers in port order.
    zel_XObjectGraphic* partWithGraphic(const char* type, const std::vector<Port>& ports,
                                        std::vector<zel_XConnectionMarker*>* markers = nullptr,
                                        zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = object && *object ? *object : world(type);
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        graphic->getHandles().assign(cadtest::entityAt(host, ports.empty() ? 0 : ports[0].at.x(), 0, 0).c_str());
        for (const Port& port : ports) {
            auto* m = make<zel_XConnectionMarker>();
            std::string point = port.name;
            if (port.pointType && *port.pointType)
                point += std::string(";") + port.pointType;
            graphic->addConnectionMarker(m, zel_String(point.c_str()));
            m->setConnVector(port.towards);
            m->setOrigin(port.at);
            if (markers)
                markers->push_back(m);
        }
        if (object)
            *object = owner;
        return graphic;
    }
    // The connection point of the object by name, or null.
    static zel_ConnectionPoint* pointOf(zel_PropertyObject* object, const char* name)
    {
        auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
        if (!owner)
            return nullptr;
        vc_Collection<zel_ConnectionPoint> points;
        owner->getConnectionPoints(points);
        for (uint32_t i = 0; i < points.count(); ++i)
            if (points.at(i) && cadtest::narrow(zel_UcString(points.at(i)->name().asWChar())) == name)
                return points.at(i);
        return nullptr;
    }
    static void setText(zel_PropertyObject* object, const char* name, const char* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::string valueOf(zel_PropertyObject* object, const char* name)
    {
        return cadtest::narrow(zel_UcString(object->getPropertyValue(vc_String(name).asWChar()).asWChar()));
    }

    owu_ConnectionManager& manager() { return owu_ConnectionManager::instance(); }

    ScriptedCatalog catalog;
    PipingReports pipingReports;
    zel_ObjectManager* objectManager = nullptr;
    zel_CadDrawing* drawing = nullptr;
};

}  // namespace pipingtest
