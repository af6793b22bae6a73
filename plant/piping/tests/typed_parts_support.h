#pragma once
// Parts for the tests of the chain checks, end properties and chain building: the world's parts with
// their connection points given the type codes the ports name (the world leaves points without a
// type code unless the type is known to the global elements).

#include "piping_test_world.h"

namespace pipingtest {

class TypedPartsTest : public PipingTest {
protected:
    zel_WorldObject* typedPart(const char* type, const std::vector<std::pair<const char*, const char*>>& points)
    {
        zel_WorldObject* owner = part(type, points);
        for (const auto& [name, pointType] : points)
            if (zel_ConnectionPoint* point = pointOf(owner, name))
                point->setType(pointType);
        return owner;
    }
    zel_XObjectGraphic* typedPartWithGraphic(const char* type, const std::vector<Port>& ports,
                                             std::vector<zel_XConnectionMarker*>* markers = nullptr,
                                             zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = object ? *object : nullptr;
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, markers, &owner);
        for (const Port& port : ports)
            if (zel_ConnectionPoint* point = pointOf(owner, port.name))
                if (port.pointType && *port.pointType)
                    point->setType(port.pointType);
        if (object)
            *object = owner;
        return graphic;
    }
};

}  // namespace pipingtest
