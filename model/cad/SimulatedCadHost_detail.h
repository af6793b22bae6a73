#pragma once
// What the sources of the simulated host's entity interface share
// (SimulatedCadHostEntities.cpp, SimulatedCadHost_*.cpp): where an entity is
// placed, texts compared as the host compares them, property names, and
// turns about an axis.

#include "SimulatedCadHost.h"

#include "cad_Drawing.h"

#include <optional>
#include <string>

class zel_Property;

namespace simhost_entities {

std::optional<cad::Point> referencePoint(const cad::Entity& e);
bool sameText(const std::wstring& a, const std::wstring& b);
std::wstring propertyName(zel_Property& value);
std::optional<cad::Transform> turnAbout(const cad::Point& base, const cad::Vector& axis, double degrees);

}  // namespace simhost_entities

using namespace simhost_entities;
