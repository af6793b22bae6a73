#pragma once
// The line records of a branch node (three lines at a T, four at an X) and
// what both node generators read from them: the run direction of a line at
// the node and its vertex there.

#include "owu_MLController.h"
#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"

#include <vector>

namespace overlay_nodes {

// Two lines form one straight run when their run directions at the node are this close to opposite.
constexpr double kStraightRun = 3.1315926535897933;

// The records of the node's lines, made and filled with their placed objects; deleted again with the node.
class NodeRecords {
public:
    explicit NodeRecords(owu_MLController& controller) : m_controller(controller) {}
    NodeRecords(const NodeRecords&) = delete;
    NodeRecords& operator=(const NodeRecords&) = delete;
    ~NodeRecords()
    {
        for (sMLData*& record : records)
            m_controller.deleteData(record);
    }

    // Every line readable, a current drawing, two markers per line, each line an overlay connection, and
    // a record with its placed objects for each. False (and nothing kept) otherwise.
    bool make(const std::vector<zel_XConnection*>& lines)
    {
        for (zel_XConnection* line : lines)
            if (!isValid(line))
                return false;
        if (!ow_GlobalContext::instance().currentDrawing())
            return false;
        for (zel_XConnection* line : lines) {
            vc_Collection<zel_XConnectionMarker> markers;
            line->getConnectionMarkers(markers);
            if (markers.count() != 2 || !isValid(markers.at(0)) || !isValid(markers.at(1)))
                return false;
            ends.push_back({markers.at(0), markers.at(1)});
            if (!m_controller.isOverlayConnection(line))
                return false;
        }
        for (zel_XConnection* line : lines) {
            sMLData* record = m_controller.createData(line);
            if (!record)
                return false;
            records.push_back(record);
            if (!m_controller.buildPlacedObjects(record))
                return false;
        }
        return true;
    }

    std::vector<sMLData*> records;
    std::vector<std::vector<zel_XConnectionMarker*>> ends;

private:
    owu_MLController& m_controller;
};

// One line at the node: its record, its run direction there and its vertex index there.
struct NodeLine {
    sMLData* record = nullptr;
    zel_Vector direction;
    int vertex = 0;
};

// The line at the node by its end there (0: its first marker, 1: its second).
inline NodeLine nodeLine(sMLData* record, zel_XConnectionMarker* marker, int end)
{
    NodeLine line;
    line.record = record;
    marker->getDirection(line.direction);
    line.vertex = end == 0 ? 0 : record->vertexCount - 1;
    return line;
}

inline bool formRun(const NodeLine& a, const NodeLine& b)
{
    return a.direction.angle(b.direction) > kStraightRun;
}

// The first catalogue the lines name, in their order; empty when none does.
inline vc_String firstCatalog(const std::vector<NodeLine>& lines)
{
    for (const NodeLine& line : lines)
        if (!line.record->catalog.isEmpty())
            return line.record->catalog;
    return vc_String();
}

inline bool isDuctOrTrench(zel_PropertyObject* object)
{
    return typeIs(object, "QBR-3DDL") || typeIs(object, "QBR-3DTL");
}

// The configured part type of the kind for the line, empty without configuration.
inline vc_String elementType(const sMLData* record, int kind)
{
    return record && record->config ? record->config->elementType[kind] : vc_String();
}

}  // namespace overlay_nodes
