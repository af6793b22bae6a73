#pragma once
// The world of the copy, assign and propagate tests: the stored plant
// objects of the not-placed world (two current graphic keys, 3D first), a
// CAD host that answers the how-to-choose question from a script and logs
// it, rules of an object manager from a table, the reports caught, and a
// helper that answers the next table dialog by choosing rows by name.
//
//   Area
//   +- Unit 1: Pump, Motor
//   +- Unit 2: Valve

#include "not_placed_world.h"

#include "SimulatedCadHost.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace copytest {

using nptest::narrow;

// Reports and messages, in order: "error TEXT" / "message TEXT" / "text TEXT".
class RecordingErrors : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { events.push_back("error " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(zel_UcString(text))); }
    void showText(const wchar_t* text) override { events.push_back("text " + narrow(zel_UcString(text))); }
    // Whether an event holds the word or the user text of a key.
    bool has(const std::string& word) const
    {
        const std::string text = zel_LangInterface::langStr(vc_String(word.c_str())).asChar();
        for (const std::string& e : events)
            if (e.find(text) != std::string::npos)
                return true;
        for (const std::string& e : events)
            if (e.find(word) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> events;
};

// A host whose answers to the how-to-choose question come from a queue (2,
// a list, when it is empty); every question is logged.
class AskingHost : public SimulatedCadHost {
public:
    int askWithListOption(const zel_UcString& question) override
    {
        asked.push_back(narrow(question));
        if (answers.empty())
            return 2;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::string> asked;
};

// The object manager's rules: every pair may be linked and assigned as a
// structure link, except the refused pairs (major name, object name); every
// question is logged as "assign|link major object".
class TableRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject* object) override
    {
        return answer("assign", major, object, refusedAssign);
    }
    int mayLink(zel_PropertyObject* major, zel_PropertyObject* object) override
    {
        return answer("link", major, object, refusedLink);
    }
    using Pairs = std::set<std::pair<std::string, std::string>>;
    Pairs refusedAssign;
    Pairs refusedLink;
    std::vector<std::string> log;

private:
    int answer(const char* what, zel_PropertyObject* major, zel_PropertyObject* object, const Pairs& refused)
    {
        const std::string m = narrow(major->name());
        const std::string o = narrow(object->name());
        log.push_back(std::string(what) + " " + m + " " + o);
        return refused.count({m, o}) != 0 ? 0 : ow_LinkKind::STRUCTURE;
    }
};

class Ed4World : public nptest::NotPlacedWorld {
protected:
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&reports);
        previousRules = zel_ObjectManagerRules::installed();
        zel_ObjectManagerRules::install(&rules);
        previousProject = ow_GlobalContext::instance().currentProject();
        plant = makeIn<zel_Project>(project());
        plant->setName(zel_UcString(L"Plant"));
        for (zel_WorldObject* o : {area, unit1, unit2, pump, motor, valve})
            plant->addWorldObject(o);
        ow_GlobalContext::instance().setCurrentProject(plant, false);
    }
    void TearDown() override
    {
        if (host.isAttached())
            host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(previousProject, false);
        zel_ObjectManagerRules::install(previousRules);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        NotPlacedWorld::TearDown();
    }

    // The names of the object's direct sub objects of the kinds, sorted.
    static std::vector<std::string> below(zel_PropertyObject* object, int kinds = ow_LinkKind::STRUCTURE)
    {
        vc_Collection<zel_PropertyObject> subs;
        object->collectSubObjects(subs, kinds, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<std::string> out = nptest::names(subs);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Answers the next table dialog: the rows of the objects of those names
    // chosen, then OK (or Cancel).
    void chooseRows(std::vector<std::string> wanted, bool ok = true)
    {
        core.script().then([this, wanted, ok] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "no table dialog";
            vc_Collection<zel_PropertyObject> rows;
            dialog->tableView()->shownObjects(rows);
            offered.push_back(nptest::names(rows));
            titles.push_back(narrow(zel_UcString(dialog->text().c_str())));
            bool extend = false;
            for (const std::string& name : wanted)
                for (std::uint32_t i = 0; i < rows.count(); ++i)
                    if (narrow(rows.at(i)->name()) == name) {
                        dialog->tableView()->selectObject(rows.at(i), extend, true);
                        extend = true;
                    }
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }

    ui::Core& core = ui::Core::instance();
    zel_Project* plant = nullptr;
    RecordingErrors reports;
    TableRules rules;
    AskingHost host;
    // The names of the rows of each table dialog answered.
    std::vector<std::vector<std::string>> offered;
    // Their captions.
    std::vector<std::string> titles;

private:
    zel_ErrorManager* previousErrors = nullptr;
    zel_ObjectManagerRules* previousRules = nullptr;
    zel_PropertyObject* previousProject = nullptr;
};

}  // namespace copytest
