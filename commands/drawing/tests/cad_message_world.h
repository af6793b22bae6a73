#pragma once
// The world of the commands the CAD application asks for by message: the
// stored plant objects of the not-placed world (Area, Unit 1 with Pump and
// Motor, Unit 2 with Valve) with 2D graphics in a drawing, a simulated CAD
// host whose questions, arguments and selections the test scripts and whose
// every call goes to the call log, a coordinate-system interface and a
// drawing explorer that write to the same log, and the reports caught.

#include "not_placed_world.h"

#include "CadUcsInterface.h"
#include "PError.h"
#include "SimulatedCadHost.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "zel_Angle.h"
#include "zel_ErrorManager.h"
#include "zel_Float.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XExplorerSys.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace drawgtest {

inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += "\\n";
        else
            out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}
inline std::string narrow(const zel_UcString& text)
{
    return narrow(std::wstring(text.asWChar()));
}

inline std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
inline std::string pointText(const zel_Point& p)
{
    return "(" + number(p.x()) + "," + number(p.y()) + "," + number(p.z()) + ")";
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string goldenPath(const std::string& name)
{
    return std::string(COMMANDS_FIXTURES) + "/drawing/tests/golden/" + name;
}
// A golden file of the drawing commands' tests, byte for byte. With
// DRAWG_UPDATE_GOLDEN set the actual text is written first (to review it).
inline std::string golden(const std::string& name, const std::string* actual = nullptr)
{
    if (actual != nullptr && std::getenv("DRAWG_UPDATE_GOLDEN") != nullptr)
        std::ofstream(goldenPath(name), std::ios::binary) << *actual;
    return readFile(goldenPath(name));
}
#define EXPECT_GOLDEN(name, text)                                                                                      \
    do {                                                                                                               \
        const std::string actual_ = (text);                                                                            \
        const std::string expected_ = drawgtest::golden(name, &actual_);                                               \
        EXPECT_FALSE(expected_.empty()) << name;                                                                       \
        EXPECT_EQ(actual_, expected_) << name;                                                                         \
    } while (false)

// The reports, in order: "error TEXT" and "message TEXT".
class CaughtReports : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { events.push_back("error " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(std::wstring(text))); }
    void reportFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        events.push_back("formatted " + formatted(format, args));
        va_end(args);
    }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        events.push_back("shown " + formatted(format, args));
        va_end(args);
    }
    void reportWithCallStack(const zel_UcString& text) override { events.push_back("stack " + narrow(text)); }
    bool has(const std::string& word) const
    {
        for (const std::string& e : events)
            if (e.find(word) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> events;

private:
    // The formats follow the system's convention: "%s" is wide text, "%hs" narrow.
    static std::string formatted(const wchar_t* format, va_list args)
    {
        std::wstring wide;
        for (const wchar_t* c = format; *c != 0; ++c) {
            wide += *c;
            if (*c == L'%' && c[1] == L's')
                wide += L'l';
        }
        wchar_t buffer[2048];
        std::vswprintf(buffer, 2048, wide.c_str(), args);
        return narrow(std::wstring(buffer));
    }
};

// The simulated host with the questions and command arguments scripted. Every
// argument reading takes the next answer of its queue (none left: "not given",
// -1) and logs the index it was asked for.
class ScriptedHost : public SimulatedCadHost {
public:
    // A point as plain numbers (a point object's destructor may throw).
    using Xyz = std::array<double, 3>;
    struct Answer {
        int status = -1;
        std::wstring text;
        Xyz point{0, 0, 0};
        zel_XCadEvent::EntityName entity;
        std::vector<Xyz> points;
    };

    // The point questions: a point, or nullopt when the user gives up.
    std::deque<std::optional<Xyz>> pointAnswers;
    int selectDrawingAnswer = 1;
    int selectAtPointAnswer = 1;
    Xyz current{5, 6, 0};
    std::deque<Answer> wideTexts;
    std::deque<Answer> pointArgs;
    std::deque<Answer> entityArgs;
    std::deque<Answer> pointLists;
    zel_PropertyObject* entityObject = nullptr;
    bool failCollecting = false;

    int getPointWithPrompt(zel_Point& point, const zel_UcString& prompt, int flag) override
    {
        call("getPointWithPrompt", "\"" + narrow(prompt) + "\" " + std::to_string(flag));
        if (pointAnswers.empty() || !pointAnswers.front()) {
            if (!pointAnswers.empty())
                pointAnswers.pop_front();
            return 0;
        }
        const Xyz& p = *pointAnswers.front();
        point = zel_Point(p[0], p[1], p[2]);
        pointAnswers.pop_front();
        return 1;
    }
    int selectDrawingEntities() override
    {
        call("selectDrawingEntities");
        return selectDrawingAnswer;
    }
    void generationFinished() override { call("generationFinished"); }
    void message(const zel_UcString& text) override { call("message", "\"" + narrow(text) + "\""); }
    int selectObjects(const zel_UcString& prompt) override
    {
        call("selectObjects", "\"" + narrow(prompt) + "\"");
        return selectAnswer;
    }
    int selectAtPoint(const zel_Point& point, int mode) override
    {
        call("selectAtPoint", pointText(point) + " " + std::to_string(mode));
        return selectAtPointAnswer;
    }
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override
    {
        if (failCollecting)
            throw std::runtime_error("the host lost its selection");
        SimulatedCadHost::selectedObjects(objects);
    }
    void currentPoint(zel_Point& point, int& scratch) override
    {
        call("currentPoint");
        point = zel_Point(current[0], current[1], current[2]);
        scratch = 7;
    }
    int getWideStringArgument(zel_UcString& text, int index, int& next) override
    {
        const Answer a = take(wideTexts, "getWideStringArgument", index, next);
        if (a.status == 1)
            text = zel_UcString(a.text.c_str());
        return a.status;
    }
    int getPointArgument(zel_Point& point, int index, int& next) override
    {
        const Answer a = take(pointArgs, "getPointArgument", index, next);
        if (a.status == 1)
            point = zel_Point(a.point[0], a.point[1], a.point[2]);
        return a.status;
    }
    int getEntityArgument(zel_XCadEvent::EntityName& entity, int index, int& next) override
    {
        const Answer a = take(entityArgs, "getEntityArgument", index, next);
        if (a.status == 1)
            entity = a.entity;
        return a.status;
    }
    int getPointListArgument(vc_Collection<zel_Point>& points, int index, int& next) override
    {
        const Answer a = take(pointLists, "getPointListArgument", index, next);
        if (a.status == 1)
            for (const Xyz& p : a.points)
                points.append(new zel_Point(p[0], p[1], p[2]));
        return a.status;
    }
    // Coordinates in the system's units are the host's halved.
    double convertCoordinate(double value) override
    {
        call("convertCoordinate", number(value));
        return value / 2;
    }
    zel_PropertyObject* objectOfEntity(const zel_XCadEvent::EntityName& entity) override
    {
        call("objectOfEntity", std::to_string(entity.words[0]) + " " + std::to_string(entity.words[1]));
        return entityObject;
    }
    void setExplorerValue(double value) override { call("setExplorerValue", number(value)); }
    void insertObjectByLoid(const zel_String& loid) override { call("insertObjectByLoid", loid.asChar()); }
    void openHostBatch() override { call("openHostBatch"); }
    void setExplorerPoint(const zel_Point& point, bool picked) override
    {
        call("setExplorerPoint", pointText(point) + (picked ? " true" : " false"));
    }

    // The calls whose operation is one of the names, in order.
    std::vector<std::string> only(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const std::string& line : calls())
            for (const std::string& name : names)
                if (line == name || line.rfind(name + " ", 0) == 0)
                    out.push_back(line);
        return out;
    }

    // A line of another party (the coordinate system, the explorer) in the log.
    void note(const std::string& operation, const std::string& rest = "") { call(operation, rest); }

private:
    Answer take(std::deque<Answer>& queue, const char* operation, int index, int& next)
    {
        call(operation, std::to_string(index));
        Answer a;
        if (!queue.empty()) {
            a = queue.front();
            queue.pop_front();
        }
        if (a.status == 1)
            next = index + 1;
        return a;
    }
};

// The host's coordinate systems: each change goes to the host's log.
class LoggingUcs : public CadUcsInterface {
public:
    explicit LoggingUcs(ScriptedHost& host) : m_host(host) {}
    void setUcs(const zel_Point& origin, const zel_Point& xAxis, const zel_Point& pointOnArea) override
    {
        m_host.note("setUcs", pointText(origin) + " " + pointText(xAxis) + " " + pointText(pointOnArea));
    }

private:
    ScriptedHost& m_host;
};

// The drawing explorer: logs what it was given, answers the next code (1
// when none is left) and fills the results; a code of 1000 throws.
class ScriptedExplorer : public zel_XExplorerSys {
public:
    explicit ScriptedExplorer(ScriptedHost& host) : m_host(host) {}
    int explore(const int64_t (&entity)[2], vc_Collection<zel_Point>& points, const zel_Point* point,
                const zel_UcString& secondText, const zel_UcString& firstText, zel_Point& resultPoint,
                zel_Angle& resultAngle, zel_Float& resultNumber, zel_UcString& resultText, int a, bool b,
                int c) override
    {
        std::string list;
        for (uint32_t i = 0; i < points.count(); ++i)
            list += (i != 0 ? ";" : "") + pointText(*points.at(i));
        m_host.note("explore", std::to_string(entity[0]) + " " + std::to_string(entity[1]) + " [" + list + "] " +
                                   (point != nullptr ? pointText(*point) : std::string("null")) + " \"" +
                                   narrow(secondText) + "\" \"" + narrow(firstText) + "\" " + std::to_string(a) +
                                   (b ? " true " : " false ") + std::to_string(c));
        resultPoint = zel_Point(1, 2, 3);
        resultAngle = 0.5;
        resultNumber = 4.0;
        resultText = zel_UcString(L"LOID-42");
        const int code = codes.empty() ? 1 : codes.front();
        if (!codes.empty())
            codes.pop_front();
        if (code == 1000)
            throw std::runtime_error("the explorer failed");
        if (code == 1001)
            throw PError(PError::NoSuchObject, "the explorer's object is gone");
        return code;
    }
    std::deque<int> codes;

private:
    ScriptedHost& m_host;
};

class DrawGWorld : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        drawing->setName(zel_UcString(L"a.dwg"));
        for (zel_WorldObject* o : {pump, motor, valve})
            giveEntry(o, twoD);
        pumpGraphic = graphicIn(pump);
        valveGraphic = graphicIn(valve);
        ow_UtilityContext::instance().updatedObjects()->clear();
    }
    void TearDown() override
    {
        withHost(false);
        ow_UtilityContext::instance().setUcsInterface(nullptr);
        ow_UtilityContext::instance().setExplorerSettings(nullptr);
        ow_UtilityContext::instance().updatedObjects()->clear();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        NotPlacedWorld::TearDown();
    }

    void withHost(bool on)
    {
        if (on)
            host.attach();
        else if (host.isAttached())
            host.detach();
    }
    // A 2D graphic of the object in the drawing, on a new entity of the host's drawing.
    zel_XObjectGraphic* graphicIn(zel_ObjectWithGraphic* owner)
    {
        zel_XObjectGraphic* graphic = giveGraphic(owner, twoD, true);
        if (graphic != nullptr)
            graphic->addHandle(zel_UcString(host.addEntity({0, 0, 0}).c_str()));
        return graphic;
    }
    // The user's selection in the drawing: these objects.
    void pick(std::initializer_list<zel_PersistentObject*> objects)
    {
        host.pickedObjects.clear();
        for (zel_PersistentObject* o : objects)
            host.pickedObjects.append(o);
    }

    // The plant objects and their graphics as stored: per object, each graphic's
    // reality, handles and update mark.
    std::string dump()
    {
        std::string out;
        for (zel_WorldObject* o : {area, unit1, unit2, pump, motor, valve}) {
            out += nptest::narrow(o->name()) + ":";
            vc_Collection<zel_XObjectGraphic> graphics;
            o->getObjectGraphics(graphics);
            for (uint32_t i = 0; i < graphics.count(); ++i) {
                zel_XObjectGraphic* g = graphics.at(i);
                out += std::string(" [reality ") + std::to_string(g->reality()) + " handles '" +
                       g->getHandles().asChar() + "'" + (g->isUpdatePending() ? " pending" : "") + "]";
            }
            out += "\n";
        }
        return out;
    }

    ScriptedHost host;
    CaughtReports reports;
    zel_ErrorManager* previousErrors = nullptr;
    zel_XObjectGraphic* pumpGraphic = nullptr;
    zel_XObjectGraphic* valveGraphic = nullptr;
};

}  // namespace drawgtest
