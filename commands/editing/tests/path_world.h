#pragma once
// The world of the path search tests: the stored plant objects of the
// not-placed world, to which each test adds small connection graphs (parts
// with named connection points joined point to point, connection markers at
// line ends, in the drawing or in none), a CAD host that answers the
// how-to-choose question and the highlight waits from scripts and records
// what it was shown, and the routes as texts ("A B C"; a point as
// "owner.point").

#include "copy_assign_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_SearchConnectionPathCmd.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pathtest {

using nptest::narrow;

// The host's answers to the highlight waits come from a queue (32, the
// space bar, when it is empty); each wait records the handles shown.
class PathHost : public copytest::AskingHost {
public:
    int highlightAndWait(const zel_UcString* prompt, const vc_Collection<zel_UcString>& handles, bool flag) override
    {
        std::string shown;
        for (std::uint32_t i = 0; i < handles.count(); ++i)
            shown += (i ? " " : "") + narrow(*handles.at(i));
        waits.push_back(shown);
        SimulatedCadHost::highlightAndWait(prompt, handles, flag);
        if (keys.empty())
            return 32;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }
    std::deque<int> keys;
    std::vector<std::string> waits;
};

class PathWorld : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        zel_SearchConnectionPathCmd::listMode() = false;
    }
    void TearDown() override
    {
        if (host.isAttached())
            host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        zel_SearchConnectionPathCmd::listMode() = false;
        NotPlacedWorld::TearDown();
    }

    // A part of the type under the parent (the area when none).
    zel_WorldObject* part(const wchar_t* name, const char* type = "ZEL-PIPE", zel_WorldObject* parent = nullptr)
    {
        return named(object(type, parent != nullptr ? parent : area), name);
    }
    // The owner's point of the name, made (with the type code) when missing.
    zel_ConnectionPoint* point(zel_ObjectWithGraphic* owner, const char* name, const char* type = "")
    {
        if (zel_ConnectionPoint* found = owner->findConnectionPoint(zel_String(name)))
            return found;
        auto* made = makeIn<zel_ConnectionPoint>(project());
        made->setName(zel_UcString(vc_String(name).wstr().c_str()));
        if (*type)
            made->setType(type);
        owner->addConnectionPoint(made);
        return made;
    }
    // Connects a's point to b's point (both made when missing).
    void join(zel_ObjectWithGraphic* a, const char* pa, zel_ObjectWithGraphic* b, const char* pb)
    {
        point(a, pa)->connect(point(b, pb));
    }
    // A chain of parts named by the letters, each joined from its point "2"
    // to the next one's point "1".
    std::vector<zel_WorldObject*> chain(const std::wstring& letters, const char* type = "ZEL-PIPE")
    {
        std::vector<zel_WorldObject*> parts;
        for (wchar_t letter : letters) {
            parts.push_back(part(std::wstring(1, letter).c_str(), type));
            if (parts.size() > 1)
                join(parts[parts.size() - 2], "2", parts.back(), "1");
        }
        return parts;
    }
    // A connection marker of the point at the start (1) or end (2) of a
    // connection line, or at neither (0); in the drawing when asked.
    zel_XConnectionMarker* marker(zel_ConnectionPoint* at, int lineEnd, bool inDrawing = false)
    {
        auto* made = makeIn<zel_XConnectionMarker>(project());
        if (lineEnd != 0)
            made->setLineEnd(lineEnd);
        EXPECT_EQ(at->addSubObject(made, 0x400), 1);
        if (inDrawing)
            drawing->addXCadObject(made);
        return made;
    }

    // An entry of the route: an object by its name, a point as "owner.point".
    static std::string entryText(zel_PropertyObject* entry)
    {
        if (auto* p = dynamic_cast<zel_ConnectionPoint*>(entry)) {
            zel_ObjectWithGraphic* owner = p->getGraphicObject();
            return (owner != nullptr ? narrow(owner->name()) : std::string("?")) + "." + narrow(p->name());
        }
        return entry != nullptr ? narrow(entry->name()) : std::string("<null>");
    }
    static std::string routeText(const vc_Collection<zel_PropertyObject>& route)
    {
        std::string text;
        for (std::uint32_t i = 0; i < route.count(); ++i)
            text += (i ? " " : "") + entryText(route.at(i));
        return text;
    }
    static std::vector<std::string> routes(const zel_SearchConnectionPathCmd::Paths& paths)
    {
        std::vector<std::string> out;
        for (std::uint32_t p = 0; p < paths.count(); ++p)
            out.push_back(routeText(*paths.at(p)));
        return out;
    }
    static zel_SearchConnectionPathCmd::Objects list(std::initializer_list<zel_PropertyObject*> objects)
    {
        zel_SearchConnectionPathCmd::Objects out;
        for (zel_PropertyObject* o : objects)
            out.append(o);
        return out;
    }

    // The routes of a search from the starts to the ends; configure sets
    // the command's switches before it searches.
    std::vector<std::string> search(std::initializer_list<zel_PropertyObject*> starts,
                                    std::initializer_list<zel_PropertyObject*> ends,
                                    const std::function<void(zel_SearchConnectionPathCmd&)>& configure = {})
    {
        zel_SearchConnectionPathCmd command;
        command.setStartObjects(list(starts));
        command.setEndObjects(list(ends));
        if (configure)
            configure(command);
        command.search();
        return routes(command.paths());
    }

    copytest::RecordingErrors reports;
    PathHost host;

private:
    zel_ErrorManager* previousErrors = nullptr;
};

using Routes = std::vector<std::string>;

}  // namespace pathtest
