#pragma once
// The CAD host of the tests: the simulated host (SimulatedCadHost, over a
// drawing of our own) with failures injected by name: a named operation
// answers as a host that cannot do it (failing) or throws
// std::runtime_error (throwing) once its call is logged. With neither it is
// the simulated host itself.
//
// Beside it, a few helpers read and write the drawing in the narrow texts
// the tests compare, and expectGolden compares a log with a golden file.

#include "SimulatedCadHost.h"

#include <map>
#include <set>
#include <string>

namespace cadtest {

// The narrow (UTF-8) form of a wide text; what is not ASCII becomes '?'.
std::string narrow(const zel_UcString& text);
std::string narrow(const std::wstring& text);

class FakeCadHost : public SimulatedCadHost {
public:
    using SimulatedCadHost::SimulatedCadHost;

    // Named operations answer as a host that cannot do them, or throw.
    std::set<std::string> failing;
    std::set<std::string> throwing;

protected:
    bool refuses(const std::string& operation) override;
};

// --- the drawing in the tests' texts -----------------------------------------------------------------------

// A new entity at the point (SimulatedCadHost::addEntity); its handle.
std::string entityAt(SimulatedCadHost& host, double x, double y, double z);
// The same under the given (hexadecimal, free) handle, for objects that name their entities already.
void entityUnder(SimulatedCadHost& host, const std::string& handle, double x = 0, double y = 0, double z = 0);
// The entity's insertion point (its origin, first vertex ...) as "(x,y,z)"; empty for no entity.
std::string pointOf(const SimulatedCadHost& host, const std::string& handle);
// An attribute or a data key of the entity; empty when it has none.
std::string attributeOf(const SimulatedCadHost& host, const std::string& handle, const std::string& key);
std::string dataOf(const SimulatedCadHost& host, const std::string& handle, const std::string& key);
// Sets an attribute or a data key on the entity, as a user or the host itself would (no log line).
void setAttribute(SimulatedCadHost& host, const std::string& handle, const std::string& key, const std::string& value);
void setData(SimulatedCadHost& host, const std::string& handle, const std::string& key, const std::string& value);
// Every data key of the entity with its value.
std::map<std::string, std::string> allData(const SimulatedCadHost& host, const std::string& handle);
// A text entity at the point; its handle. The text a text entity shows, and a text the user typed into it.
std::string textEntityAt(SimulatedCadHost& host, double x, double y, double z, const std::string& text = "");
std::string shownText(const SimulatedCadHost& host, const std::string& handle);
void typeText(SimulatedCadHost& host, const std::string& handle, const std::string& text);
// A polyline entity along the system's polyline (each segment's start and the last end; one that ends where
// it starts is a closed one), as a user draws it: the system has not read it yet. Its handle.
std::string polylineEntity(SimulatedCadHost& host, const zel_PolyLine& polyline);
// Whether the entity is in the drawing.
bool exists(const SimulatedCadHost& host, const std::string& handle);
// The handles of the markers the entity owns, in handle order, ";"-separated.
std::string markersOf(const SimulatedCadHost& host, const std::string& handle);

// Compares text with the golden file of that name in the tests' data folder;
// with VOSKARE_UPDATE_GOLDEN=1 in the environment the file is written instead.
void expectGolden(const std::string& name, const std::string& text);
// The same with the golden file's full path (its folder made when the file is written).
void expectGoldenFile(const std::string& path, const std::string& text);

}  // namespace cadtest
