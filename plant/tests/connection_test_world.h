#pragma once
// The world of the connection utilities' tests on real databases: a stored
// project, the simulated CAD host (attached by the tests that need it), an
// error manager that keeps what it is told, the object manager's assignment
// rule as a test sets it, and helpers that make symbols, markers and lines.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PolyLine.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace connectiontest {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

// The object manager's assignment rule as a test sets it: an object goes under a structure object (kind code
// 1), or under an object of one of the listed types, with the kind given. With failing set the rule throws, as
// a broken link definition would.
class AssignRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject*) override
    {
        if (failing)
            throw std::runtime_error("the link definitions cannot be read");
        if (major->kindCode() == 1 || majorTypes.count(major->type().asChar()))
            return kind;
        return 0;
    }
    int kind = 8;
    std::set<std::string> majorTypes;
    bool failing = false;
};

// A registered error manager that keeps its reports: the warnings of the error file and console, the entries
// with call stack, the caught failures and the console lines.
class Reports : public zel_ErrorManager {
public:
    void reportAndShow(const zel_UcString& text) override { warnings.push_back(cadtest::narrow(text)); }
    void reportWithCallStack(const zel_UcString& text) override { stacked.push_back(cadtest::narrow(text)); }
    void reportFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        caught.push_back(format && std::wcscmp(format, L"%s") == 0
                             ? cadtest::narrow(zel_UcString(va_arg(args, const wchar_t*)))
                             : cadtest::narrow(zel_UcString(format ? format : L"")));
        va_end(args);
    }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        console.push_back(format && std::wcscmp(format, L"%s") == 0
                              ? cadtest::narrow(zel_UcString(va_arg(args, const wchar_t*)))
                              : cadtest::narrow(zel_UcString(format ? format : L"")));
        va_end(args);
    }
    void clear()
    {
        warnings.clear();
        stacked.clear();
        caught.clear();
        console.clear();
    }
    std::vector<std::string> warnings;
    std::vector<std::string> stacked;
    std::vector<std::string> caught;
    std::vector<std::string> console;
};

inline std::string language(const char* key)
{
    return cadtest::narrow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
}

// Whether a lists b among its independent markers.
inline bool linked(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    vc_Collection<zel_XConnectionMarker> partners;
    a->getIndependentMarkers(partners);
    return partners.indexOf(b) >= 0;
}

inline bool pointsJoined(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    zel_ConnectionPoint* p = a->getConnectionPoint();
    zel_ConnectionPoint* q = b->getConnectionPoint();
    return p && q && p->isConnectedTo(q) && q->isConnectedTo(p);
}

inline bool isUnder(zel_PropertyObject* major, zel_PropertyObject* sub, int kind = 8)
{
    vc_Collection<zel_PropertyObject> subs;
    major->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
    return subs.indexOf(sub) >= 0;
}

// The simulated host of the tests with a look into the update: beforeExists runs whenever the system asks
// whether an entity exists, before the host answers.
class WatchedHost : public cadtest::FakeCadHost {
public:
    int entityExists(const zel_UcString& handle) override
    {
        if (beforeExists)
            beforeExists(cadtest::narrow(handle));
        return FakeCadHost::entityExists(handle);
    }
    // The number of calls of the operation with these arguments in the call log.
    int callsOf(const std::string& call) const
    {
        int n = 0;
        for (const std::string& line : calls())
            if (line == call)
                ++n;
        return n;
    }
    // The number of these events (the host's session: batches, locks ...).
    int eventsOf(const std::string& event) const
    {
        int n = 0;
        for (const std::string& line : events())
            if (line == event)
                ++n;
        return n;
    }
    std::function<void(const std::string&)> beforeExists;
};

class ConnectionTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        m_previousMode = ow_UtilityContext::instance().operationMode();
        m_previousRules = zel_ObjectManagerRules::installed();
    }
    void TearDown() override
    {
        host.beforeExists = nullptr;
        host.detach();
        // Without a host the flush runs no update: it only leaves the utility's queue empty and its deferral
        // closed for the next test.
        ConnectionPointUtil::instance().flushDeferred();
        // The rules the start-up installed (or none), not none: later tests ask them.
        zel_ObjectManagerRules::install(m_previousRules);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setErrorManager(m_previousErrors);
        ow_UtilityContext::instance().setOperationMode(m_previousMode);
        ProjectTest::TearDown();
    }

    // A symbol graphic of a new object of the type (or of the object given), with an entity at the point.
    zel_XObjectGraphic* symbol(const char* type, zel_WorldObject** object = nullptr, double x = 0, double y = 0)
    {
        zel_WorldObject* owner = object && *object ? *object : world(type);
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        graphic->getHandles().assign(cadtest::entityAt(host, x, y, 0).c_str());
        graphic->setOrigin(zel_Point(x, y, 0));
        if (object)
            *object = owner;
        return graphic;
    }
    // A marker of the graphic on its point of that text ("<name>[;<type>]"), standing at the point.
    static zel_XConnectionMarker* marker(zel_XObjectGraphic* graphic, const char* point, double x = 0, double y = 0)
    {
        auto* m = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(m, zel_String(point));
        m->setOrigin(zel_Point(x, y, 0));
        return m;
    }
    // A marker of a symbol of a new object of the type.
    zel_XConnectionMarker* symbolMarker(const char* type = "ZEL-PUMP", const char* point = "1",
                                        zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = nullptr;
        zel_XConnectionMarker* m = marker(symbol(type, &owner), point);
        if (object)
            *object = owner;
        return m;
    }
    // A line of a new object of the type from (0, 0) to (length, 0), with start and end markers on the points
    // "1" and "2" and an entity of its own.
    zel_XConnection* line(double length, zel_WorldObject** object = nullptr, const char* type = "ZEL-PIPE")
    {
        zel_WorldObject* owner = object && *object ? *object : world(type);
        auto* l = make<zel_XConnection>();
        owner->addObjectGraphic(l);
        zel_PolyLine course;
        course.append(make<zel_Line>(zel_Point(0, 0, 0), zel_Point(length, 0, 0)));
        l->setPolyline(course);
        l->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
        for (int end : {1, 2}) {
            auto* m = make<zel_XConnectionMarker>();
            m->setLineEnd(end);
            l->addConnectionMarker(m, zel_String(end == 1 ? "1" : "2"));
            m->setOrigin(zel_Point(end == 1 ? 0 : length, 0, 0));
        }
        if (object)
            *object = owner;
        return l;
    }

    WatchedHost host;
    Reports reports;
    AssignRules rules;

private:
    zel_ErrorManager* m_previousErrors = nullptr;
    int32_t m_previousMode = 0;
    zel_ObjectManagerRules* m_previousRules = nullptr;
};

}  // namespace connectiontest
