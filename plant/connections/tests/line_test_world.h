#pragma once
// The world of the tests of connection lines: a stored project made current, a drawing made current, the
// simulated CAD host attached, and the session's object manager with the connection rules the tests need
// (a pipe connects to valves, flanges, locations and pipes). Lines are drawn as polylines of the host's
// drawing with their end markers on the vertex entities; components have markers at given points pointing
// given ways; pieces are lines without entity, as a break or cut would hand them back.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_PolyLine.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace linetest {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};
struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicType;
};

// A point as the tests write it: "(4,0,0)".
inline std::string text(const zel_Point& p)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g,%g,%g)", p.x(), p.y(), p.z());
    return buffer;
}

// The course of a line as its vertices.
inline std::string courseOf(const zel_XConnection* line)
{
    const zel_PolyLine& course = line->getPolyline();
    std::string result;
    for (int32_t i = 0; i < course.segmentCount(); ++i)
        result += text(course.segment(i)->getStartPoint()) + "-";
    if (course.segmentCount() > 0)
        result += text(course.lastSegment()->getEndPoint());
    return result;
}

struct Port {
    zel_Point at;
    zel_Vector towards;
};

// The reports of failures as texts: those written with the call stack and those of a caught exception.
class Reports : public zel_ErrorManager {
public:
    void reportWithCallStack(const zel_UcString& text) override { texts.push_back(cadtest::narrow(text)); }
    void reportFormatted(const wchar_t* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        const wchar_t* text = va_arg(arguments, const wchar_t*);
        va_end(arguments);
        texts.push_back(cadtest::narrow(std::wstring(text ? text : L"")));
    }
    bool any(const std::string& part) const
    {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;
};

// Registers the reports for the scope.
class ReportsScope {
public:
    explicit ReportsScope(Reports& reports) : m_previous(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(&reports);
    }
    ~ReportsScope() { ow_GlobalContext::instance().setErrorManager(m_previous); }
    ReportsScope(const ReportsScope&) = delete;
    ReportsScope& operator=(const ReportsScope&) = delete;

private:
    zel_ErrorManager* m_previous;
};

class LineWorldTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.setCurrentProject(project, false);
        manager = make<zel_ObjectManager>();
        for (const char* rule : {"ZEL-PIPE;ZEL-VALV", "ZEL-PIPE;ZEL-PFLG", "ZEL-PIPE;ZEL-LOCN", "ZEL-PIPE;ZEL-PIPE"})
            manager->addConnectionType(zel_TokenString(rule, ";"));
        context.setObjectManager(manager);
        host.attach();
        drawing = make<zel_CadDrawing>();
        context.setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        host.detach();
        context.setCurrentDrawing(nullptr);
        zel_ObjectManager::discardSessionTables();
        context.setObjectManager(nullptr);
        ProjectTest::TearDown();
    }

    // A line of a new object of the type through the points, drawn in the host's drawing, with its start and
    // end markers on the entity's end vertices.
    zel_XConnection* drawnLine(std::initializer_list<zel_Point> points, const char* type = "ZEL-PIPE")
    {
        zel_XConnection* line = course(points, type);
        zel_UcString handle;
        EXPECT_EQ(host.drawPolyline(line->getPolyline(), zel_UcString(L"0"), handle), 1);
        line->getHandles().assign(cadtest::narrow(handle).c_str());
        for (int end : {1, 2}) {
            zel_UcString vertex;
            host.findLineEndEntity(handle, end == 1 ? 1 : -1, vertex);
            endMarker(line, end, cadtest::narrow(vertex).c_str());
        }
        host.clearCalls();
        return line;
    }
    // A line without entity (a piece): a course and the two end markers.
    zel_XConnection* piece(std::initializer_list<zel_Point> points, const char* type = "ZEL-PIPE")
    {
        // Made outside the drawing: it is not there before the cut hands it back.
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.setCurrentDrawing(nullptr);
        zel_XConnection* line = course(points, type);
        endMarker(line, 1, "");
        endMarker(line, 2, "");
        context.setCurrentDrawing(drawing);
        return line;
    }
    // A component of a new object of the type with a marker per port, named "1", "2" ... (and the type of
    // connection point given, for new points).
    zel_XObjectGraphic* component(const char* type, const std::vector<Port>& ports,
                                  std::vector<zel_XConnectionMarker*>* markers = nullptr, const char* pointType = "")
    {
        zel_WorldObject* owner = world(type);
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        int number = 0;
        for (const Port& port : ports) {
            auto* marker = make<zel_XConnectionMarker>();
            std::string name = std::to_string(++number);
            if (*pointType)
                name += std::string(";") + pointType;
            graphic->addConnectionMarker(marker, zel_String(name.c_str()));
            marker->setParametricMarker(true);
            marker->setConnVector(port.towards);
            marker->setOrigin(port.at);
            if (markers)
                markers->push_back(marker);
        }
        return graphic;
    }
    // A graphic entry of a parametric 3D segment for the line.
    static void make3d(zel_XConnection* line)
    {
        auto* entry = make<ow_GraphicEntry>();
        entry->*(&EntryFields::pGraphicType) = 100;
        line->setGraphicEntry(entry);
    }

    cadtest::FakeCadHost host;
    zel_CadDrawing* drawing = nullptr;
    zel_ObjectManager* manager = nullptr;

private:
    zel_XConnection* course(std::initializer_list<zel_Point> points, const char* type)
    {
        zel_WorldObject* owner = world(type);
        auto* line = make<zel_XConnection>();
        zel_PolyLine& polyline = line->*(&LineFields::pPolyline);
        const zel_Point* previous = nullptr;
        for (const zel_Point& p : points) {
            if (previous)
                polyline.append(make<zel_Line>(*previous, p));
            previous = &p;
        }
        owner->addObjectGraphic(line);
        return line;
    }
    static void endMarker(zel_XConnection* line, int end, const char* handle)
    {
        auto* marker = make<zel_XConnectionMarker>();
        marker->setLineEnd(end);
        line->zel_XObjectGraphic::addConnectionMarker(marker, zel_String(end == 1 ? "1" : "2"));
        if (*handle) {
            marker->setSubGraphic(true);
            marker->appendHandle(zel_UcString(handle));
        }
        const zel_PolyLine& course = line->getPolyline();
        marker->setOrigin(end == 1 ? course.firstSegment()->getStartPoint() : course.lastSegment()->getEndPoint());
    }
};

// The connection-point utility with the pieces a cut asks for written down instead of made: breaks and cuts
// hand out the pieces queued for them (none: the change gives no pieces), removed lines leave the collection.
class RecordingCuts : public ConnectionPointUtil {
public:
    std::vector<std::string> asked;
    std::vector<std::pair<zel_XConnection*, zel_XConnection*>> pieces;
    std::map<const zel_XConnection*, std::string> names;
    // Asked before each break (a positional question of the index in the middle of a cut, say).
    std::function<void()> beforeBreak;

protected:
    int breakLineAt(zel_XConnection*& line, const zel_Point& point, zel_XConnection*& first,
                    zel_XConnection*& second) override
    {
        if (beforeBreak)
            beforeBreak();
        asked.push_back(nameOf(line) + " break at " + text(point));
        return handOut(line, first, second);
    }
    int cutLineBetween(zel_XConnection*& line, const zel_Point& from, const zel_Point& to, zel_XConnection*& first,
                       zel_XConnection*& second) override
    {
        asked.push_back(nameOf(line) + " cut " + text(from) + " " + text(to));
        return handOut(line, first, second);
    }
    int dropLine(zel_XConnection* line, vc_Collection<zel_XCadObject>& graphics) override
    {
        asked.push_back(nameOf(line) + " removed");
        graphics.remove(line);
        removeMarker(line->getStartMarker());
        removeMarker(line->getEndMarker());
        return 1;
    }

private:
    std::string nameOf(const zel_XConnection* line) const
    {
        auto found = names.find(line);
        return found == names.end() ? "?" : found->second;
    }
    int handOut(zel_XConnection*& line, zel_XConnection*& first, zel_XConnection*& second)
    {
        if (pieces.empty())
            return 0;
        first = pieces.front().first;
        second = pieces.front().second;
        pieces.erase(pieces.begin());
        line = nullptr;
        return 1;
    }
};

}  // namespace linetest
