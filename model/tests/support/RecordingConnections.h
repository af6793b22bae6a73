#pragma once
// The connection upkeep as the object model's tests see it: the model's own
// tests start without the plant layer, so no connection utility is installed
// and the model takes its way without upkeep. A test that checks when the
// model asks for upkeep installs this recorder for its scope; every request
// becomes one line ("disconnectMarkers <first> <second> 1"), the objects
// named by the test, and nothing is connected or disconnected.

#include "ConnectionServices.h"
#include "ow_UtilityContext.h"

#include <map>
#include <string>
#include <vector>

namespace cadtest {

class RecordingConnections : public ConnectionServices {
public:
    RecordingConnections() : m_previous(ow_UtilityContext::instance().connectionServices())
    {
        ow_UtilityContext::instance().setConnectionServices(this);
    }
    ~RecordingConnections() override { ow_UtilityContext::instance().setConnectionServices(m_previous); }
    RecordingConnections(const RecordingConnections&) = delete;
    RecordingConnections& operator=(const RecordingConnections&) = delete;

    // The name an object has in the lines ("?" for one the test did not name, "null").
    void name(const void* object, const std::string& text) { m_names[object] = text; }

    int updateConnections(zel_CadDrawing*, vc_Collection<zel_XCadObject>& graphics, int skipConnect,
                          int followFlow) override
    {
        std::string line = "updateConnections";
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            line += " " + nameOf(graphics.at(i));
        calls.push_back(line + " " + std::to_string(skipConnect) + " " + std::to_string(followFlow));
        return 1;
    }
    int updateGraphicConnections(zel_CadDrawing*, zel_XObjectGraphic* graphic, int skipConnect) override
    {
        calls.push_back("updateGraphicConnections " + nameOf(graphic) + " " + std::to_string(skipConnect));
        return 1;
    }
    int beginDeferral() override { return record("beginDeferral"); }
    int endDeferral() override { return record("endDeferral"); }
    int flushDeferred() override { return record("flushDeferred"); }
    int connectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool withStructureSharing) override
    {
        return record("connectMarkers " + nameOf(a) + " " + nameOf(b) + " " + flag(withStructureSharing));
    }
    int areMarkersConnected(zel_XConnectionMarker* a, zel_XConnectionMarker* b) override
    {
        record("areMarkersConnected " + nameOf(a) + " " + nameOf(b));
        return 0;
    }
    int disconnectMarker(zel_XConnectionMarker* marker) override
    {
        return record("disconnectMarker " + nameOf(marker));
    }
    int disconnectMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool structure) override
    {
        return record("disconnectMarkers " + nameOf(a) + " " + nameOf(b) + " " + flag(structure));
    }
    int disconnectGraphic(zel_XObjectGraphic* graphic) override
    {
        return record("disconnectGraphic " + nameOf(graphic));
    }
    int collectMarkerConnectedGraphics(zel_XObjectGraphic* graphic, vc_Collection<zel_XObjectGraphic>&) override
    {
        return record("collectMarkerConnectedGraphics " + nameOf(graphic));
    }
    int closeLinesAtRemovedGraphic(zel_XObjectGraphic* symbol, bool movedOnly, bool leaveGap) override
    {
        return record("closeLinesAtRemovedGraphic " + nameOf(symbol) + " " + flag(movedOnly) + " " + flag(leaveGap));
    }
    int setEndAngles(zel_XCadObject* graphic, int end, double, double) override
    {
        return record("setEndAngles " + nameOf(graphic) + " " + std::to_string(end));
    }

    std::vector<std::string> calls;

private:
    int record(const std::string& line)
    {
        calls.push_back(line);
        return 1;
    }
    static std::string flag(bool on) { return on ? "1" : "0"; }
    std::string nameOf(const void* object) const
    {
        if (!object)
            return "null";
        auto found = m_names.find(object);
        return found == m_names.end() ? "?" : found->second;
    }

    ConnectionServices* m_previous = nullptr;
    std::map<const void*, std::string> m_names;
};

}  // namespace cadtest
