// The path search run as a command: the choice of the ends from the CAD
// host's selection or from the candidates of the drawing, the three displays
// (highlights recorded by the simulated host, the route list and the sheets
// in the real table dialogs), the command system's services and the
// not-placed objects dialog's connection paths through them.

#include "path_world.h"

#include "CmdSystem.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ui_Core.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_MultiTableDialog.h"
#include "zel_NonplacedDialog.h"
#include "zel_Property.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <algorithm>
#include <map>
#include <optional>

namespace pathtest {
namespace {

std::string lang(const wchar_t* key)
{
    return narrow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).wstr().c_str()));
}

// The command whose choices among candidates come from a script: each
// choice records its title and the candidates' names and takes the next
// answer (the objects of those names; none when the script is empty).
class ScriptedSearch : public zel_SearchConnectionPathCmd {
public:
    using zel_SearchConnectionPathCmd::zel_SearchConnectionPathCmd;
    void chooseObjects(const wchar_t* title, Objects& candidates, Objects& list) override
    {
        // The drawing hands out its objects in an order of its own.
        std::vector<std::string> names = nptest::names(candidates);
        std::sort(names.begin(), names.end());
        offered.push_back(narrow(zel_UcString(title)) + ": " + join(names));
        list.clear();
        if (answers.empty())
            return;
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            if (std::find(answers.front().begin(), answers.front().end(), narrow(candidates.at(i)->name())) !=
                answers.front().end())
                list.append(candidates.at(i));
        answers.pop_front();
    }
    static std::string join(const std::vector<std::string>& words)
    {
        std::string out;
        for (const std::string& w : words)
            out += (out.empty() ? "" : " ") + w;
        return out;
    }
    std::deque<std::vector<std::string>> answers;
    std::vector<std::string> offered;
};

class PathCommandTest : public PathWorld {
protected:
    // A chain A-B-C-D whose parts are drawn in the drawing (a graphic with
    // the part's name as its handle, markers at the points).
    void drawnChain()
    {
        parts = chain(L"ABCD");
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        for (zel_WorldObject* p : parts) {
            giveEntry(p, threeD);
            giveGraphic(p, threeD, true)->addHandle(p->name());
            drawPoints(p);
        }
    }
    // A tee with two routes from S to E (both of two entries between).
    void tee()
    {
        s = part(L"S");
        zel_WorldObject* t = part(L"T", "ZEL-TEE");
        zel_WorldObject* p = part(L"P");
        zel_WorldObject* q = part(L"Q");
        e = part(L"E");
        join(s, "2", t, "1");
        join(t, "2", p, "1");
        join(p, "2", e, "1");
        join(t, "3", q, "1");
        join(q, "2", e, "2");
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        for (zel_WorldObject* o : {s, t, p, q, e}) {
            giveEntry(o, threeD);
            giveGraphic(o, threeD, true)->addHandle(o->name());
            drawPoints(o);
        }
    }
    // A marker in the drawing at each of the part's points.
    void drawPoints(zel_WorldObject* o)
    {
        vc_Collection<zel_ConnectionPoint> points;
        o->getConnectionPoints(points);
        for (std::uint32_t i = 0; i < points.count(); ++i)
            marker(points.at(i), 0, true);
    }
    void TearDown() override
    {
        // A step a failed test left must not answer the next test's dialog.
        core.script().clear();
        PathWorld::TearDown();
    }
    std::vector<zel_WorldObject*> parts;
    zel_WorldObject* s = nullptr;
    zel_WorldObject* e = nullptr;
    ui::Core& core = ui::Core::instance();
};

TEST_F(PathCommandTest, WithoutHostTheEmptySelectionLeadsToTheDrawingsCandidates)
{
    chain(L"ABC");
    ScriptedSearch command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.stepCount() - 1, 2) << "ended at the choice of the starts";
    EXPECT_EQ(command.offered, (std::vector<std::string>{lang(L"INFO_SELSTARTOBJ") + ": "}))
        << "no drawing open: no candidates";
    EXPECT_TRUE(zel_SearchConnectionPathCmd::listMode());
    EXPECT_EQ(command.paths().count(), 0u);
}

TEST_F(PathCommandTest, TheEndsComeFromTheSelectionOrFromTheCandidatesOfTheDrawing)
{
    drawnChain();
    host.attach();
    struct Case {
        const char* what;
        std::deque<int> answers;
        bool picked;
        std::deque<std::vector<std::string>> choices;
        int result;
        int lastStep;
        std::vector<std::string> offered;
        Routes found;
    };
    const std::string starts = lang(L"INFO_SELSTARTOBJ") + ": ";
    const std::string ends = lang(L"INFO_SELENDOBJ") + ": ";
    const Case cases[] = {
        {"cancelled at once", {0}, true, {}, 1, 1, {}, {}},
        {"start picked, end cancelled", {1, 0}, true, {}, 1, 3, {}, {}},
        {"start picked, end from the list", {1, 2}, true, {{"D"}}, 1, 7, {ends + "A B C D"}, {"A B C D"}},
        {"nothing picked: the list",
         {1, 2},
         false,
         {{"B"}, {"D"}},
         1,
         7,
         {starts + "A B C D", ends + "A B C D"},
         {"B C D"}},
        {"nothing chosen", {2}, true, {{}}, 1, 2, {starts + "A B C D"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.answers = c.answers;
        host.asked.clear();
        host.pickedObjects.clear();
        if (c.picked)
            host.pickedObjects.append(parts[0]);
        ScriptedSearch command(0);  // no display
        command.answers = c.choices;
        EXPECT_EQ(command.run(), c.result);
        EXPECT_EQ(command.stepCount() - 1, c.lastStep) << "the step that ended the command";
        EXPECT_EQ(command.offered, c.offered);
        EXPECT_EQ(routes(command.paths()), c.found);
        EXPECT_EQ(host.asked.front(), lang(L"CMD_SELSTARTOBJ"));
        if (host.asked.size() > 1) {
            EXPECT_EQ(host.asked[1], lang(L"CMD_SELENDOBJ"));
        }
    }
}

// The simulated host itself, as the shipped programs attach it, asks both
// questions; its own answer takes its selection for the ends, 2 the lists.
TEST_F(PathCommandTest, TheSimulatedHostsAnswerDecidesWhereTheEndsComeFrom)
{
    drawnChain();
    const std::string starts = lang(L"INFO_SELSTARTOBJ") + ": ";
    const std::string ends = lang(L"INFO_SELENDOBJ") + ": ";
    struct Case {
        const char* what;
        std::optional<int> answer;  // none: the host's own answer
        std::deque<std::vector<std::string>> choices;
        std::vector<std::string> offered;
        Routes found;
        std::size_t questions;
    };
    const Case cases[] = {
        // The one selection gives the starts and the ends: both ways.
        {"the host's own answer: its selection", std::nullopt, {}, {}, {"A B C D", "D C B A"}, 2},
        {"the lists", 2, {{"A"}, {"D"}}, {starts + "A B C D", ends + "A B C D"}, {"A B C D"}, 2},
        {"cancelled", 0, {}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedCadHost simulated;
        if (c.answer)
            simulated.listOptionAnswer = *c.answer;
        simulated.pickedObjects.append(parts[0]);
        simulated.pickedObjects.append(parts[3]);
        simulated.attach();
        ScriptedSearch command(0);  // no display
        command.answers = c.choices;
        EXPECT_EQ(command.run(), 1);
        simulated.detach();
        EXPECT_EQ(command.offered, c.offered);
        EXPECT_EQ(routes(command.paths()), c.found);
        std::size_t questions = 0;
        for (const std::string& event : simulated.events())
            questions += event.rfind("askWithListOption ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(questions, c.questions);
        if (!simulated.events().empty()) {
            EXPECT_EQ(simulated.events().front(), "askWithListOption " + lang(L"CMD_SELSTARTOBJ"));
        }
    }
}

TEST_F(PathCommandTest, EachRouteIsHighlightedUntilAKeyMovesOn)
{
    tee();
    const struct {
        const char* what;
        std::deque<int> keys;
        std::vector<std::string> shown;
    } cases[] = {
        {"space and Z go on", {32, 90}, {"S T Q E", "S T P E"}},
        {"V and no key go on", {86, 0}, {"S T Q E", "S T P E"}},
        {"another key shows the route again", {13, 65, 32, 32}, {"S T Q E", "S T Q E", "S T Q E", "S T P E"}},
        {"Escape ends", {27}, {"S T Q E"}},
    };
    host.attach();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.keys = c.keys;
        host.waits.clear();
        zel_SearchConnectionPathCmd command;
        command.setStartObjects(list({s}));
        command.setEndObjects(list({e}));
        command.search();
        command.showResults();
        EXPECT_EQ(host.waits, c.shown);
    }
    // Without a host nothing is shown (and nothing waits).
    host.detach();
    host.waits.clear();
    zel_SearchConnectionPathCmd command;
    command.setStartObjects(list({s}));
    command.setEndObjects(list({e}));
    command.search();
    command.highlightPaths();
    EXPECT_TRUE(host.waits.empty());
}

// What a table dialog showed: its caption, its columns and its rows' values.
struct Shown {
    std::string caption;
    std::string columns;
    std::vector<std::map<std::string, std::string>> rows;
};

class PathListTest : public PathCommandTest {
protected:
    // Answers the next table dialog: records it, chooses the row whose
    // "P_name" is chosenName and presses OK (none: Cancel).
    void answerTable(std::string chosenName = "")
    {
        core.script().then([this, chosenName] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "no table dialog";
            Shown record;
            record.caption = narrow(zel_UcString(dialog->text().c_str()));
            record.columns = dialog->tableView()->columnProperties().asChar();
            vc_Collection<zel_PropertyObject> rows;
            dialog->tableView()->shownObjects(rows);
            const vc_TokenString names(vc_String(record.columns.c_str()), vc_String(L";"));
            for (std::uint32_t r = 0; r < rows.count(); ++r) {
                std::map<std::string, std::string> values;
                for (int w = 0; w < names.wordNumber(); ++w) {
                    const std::wstring name = names.word(w).wstr();
                    if (zel_Property* value = rows.at(r)->getProperty(zel_UcString(name.c_str()))) {
                        values[vc_String(name.c_str()).asChar()] = narrow(value->value());
                        rows.at(r)->deleteProperty(value);
                    }
                }
                if (!chosenName.empty() && values["P_name"] == chosenName)
                    dialog->tableView()->selectObject(rows.at(r), false, true);
                record.rows.push_back(values);
            }
            shown.push_back(record);
            core.click(chosenName.empty() ? dialog->cancelButton()->handle() : dialog->okButton()->handle());
        });
    }
    std::vector<Shown> shown;
};

TEST_F(PathListTest, TheRouteListHasASegmentColumnPerInnerEntryOfTheLongestRoute)
{
    // Two routes of different length: S-T-P-E and S-T-Q-R-E.
    s = part(L"S");
    zel_WorldObject* t = part(L"T", "ZEL-TEE");
    zel_WorldObject* p = part(L"P");
    zel_WorldObject* q = part(L"Q");
    zel_WorldObject* r = part(L"R");
    e = part(L"E");
    join(s, "2", t, "1");
    join(t, "2", p, "1");
    join(p, "2", e, "1");
    join(t, "3", q, "1");
    join(q, "2", r, "1");
    join(r, "2", e, "2");
    zel_SearchConnectionPathCmd command(2);
    command.setStartObjects(list({s}));
    command.setEndObjects(list({e}));
    command.search();
    ASSERT_EQ(routes(command.paths()), (Routes{"S T P E", "S T Q R E"}));

    answerTable();  // the property: none chosen
    answerTable();  // the route list
    command.showResults();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, lang(L"CMD_SELPROPERTYNAME"));
    EXPECT_EQ(shown[0].columns, "P_name");
    EXPECT_FALSE(shown[0].rows.empty()) << "the labels of the parts' properties";
    for (const auto& row : shown[0].rows)
        EXPECT_NE(row.at("P_name"), "P_viewstring");

    const Shown& routeList = shown[1];
    EXPECT_EQ(routeList.caption, lang(L"CMD_PATHLIST"));
    EXPECT_EQ(routeList.columns, "Pathnumber;Start;End;Segment 1;Segment 2;Segment 3");
    using Row = std::map<std::string, std::string>;
    EXPECT_EQ(
        routeList.rows,
        (std::vector<Row>{{{"Pathnumber", "1"}, {"Start", "S"}, {"End", "E"}, {"Segment 1", "T"}, {"Segment 2", "P"}},
                          {{"Pathnumber", "2"},
                           {"Start", "S"},
                           {"End", "E"},
                           {"Segment 1", "T"},
                           {"Segment 2", "Q"},
                           {"Segment 3", "R"}}}));
}

TEST_F(PathListTest, AChosenPropertyIsShownWhereTheEntriesHaveIt)
{
    tee();
    zel_SearchConnectionPathCmd command(2);
    command.setStartObjects(list({s}));
    command.setEndObjects(list({e}));
    command.search();
    // The label of "P_type" offered by the property choice.
    zel_Property* typeValue = s->getProperty(zel_UcString(L"P_type"));
    ASSERT_NE(typeValue, nullptr);
    const std::string typeLabel = narrow(typeValue->label());
    s->deleteProperty(typeValue);
    answerTable(typeLabel);
    answerTable();
    command.showResults();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[1].rows.size(), 2u);
    EXPECT_EQ(shown[1].rows[0].at("Start"), "ZEL-PIPE");
    EXPECT_EQ(shown[1].rows[0].at("Segment 1"), "ZEL-TEE");
}

TEST_F(PathListTest, OneSheetPerRouteAndNothingShownWithoutRoutes)
{
    tee();
    zel_SearchConnectionPathCmd command(4);
    command.setStartObjects(list({s}));
    command.setEndObjects(list({e}));
    command.search();
    std::size_t sheets = 0;
    std::string caption;
    core.script().then([&] {
        auto* chooser = kit_cast<zel_MultiTableDlg>(VNotifier::instance().modalTop());
        ASSERT_NE(chooser, nullptr);
        sheets = chooser->listNames().count();
        caption = narrow(zel_UcString(chooser->text().c_str()));
        core.click(chooser->okButton()->handle());
    });
    command.showResults();
    EXPECT_EQ(sheets, 2u);
    EXPECT_EQ(caption, lang(L"TITLE_OBJPATHS"));

    // No route: no dialog (the script has no step left to answer one) and
    // no highlight.
    host.attach();
    zel_SearchConnectionPathCmd none(7);
    none.setStartObjects(list({s}));
    none.setEndObjects(list({part(L"Lonely")}));
    none.search();
    none.showResults();
    EXPECT_TRUE(host.waits.empty());
    EXPECT_TRUE(core.script().empty());
}

TEST_F(PathCommandTest, TheCommandSystemSearchesWithoutJunctionsFlowOrDrawing)
{
    // S - V(valve) - E, and a second way S.3 - J, J is joined to K and E.
    s = part(L"S");
    zel_WorldObject* v = part(L"V", "ZEL-VALV");
    e = part(L"E");
    zel_WorldObject* j = part(L"J");
    zel_WorldObject* k = part(L"K");
    join(s, "2", v, "1");
    join(v, "2", e, "1");
    join(s, "3", j, "1");
    join(j, "2", e, "2");
    join(j, "2", k, "1");                                     // J.2 is a junction
    marker(point(v, "1"), 2);                                 // against the flow, which the service ignores
    ow_GlobalContext::instance().setCurrentDrawing(drawing);  // nothing drawn there

    CmdSystem::instance();
    VirtualCmdSystem* system = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(system, nullptr);
    auto paths = [&](zel_PropertyObject* from, zel_PropertyObject* to, const wchar_t* types) {
        vc_Collection<vc_Collection<zel_PropertyObject>> found;
        system->searchConnectionPath(from, to, vc_TokenString(vc_String(types)), found);
        Routes out = routes(found);
        found.clearAndDestroy();
        return out;
    };
    EXPECT_EQ(paths(s, e, L""), (Routes{"S V E"}));
    EXPECT_EQ(paths(s, e, L"ZEL-VALV"), Routes{});
    EXPECT_EQ(paths(s, v, L"ZEL-PUMP;ZEL-VALV"), (Routes{"S V"}));
    EXPECT_EQ(paths(nullptr, e, L""), Routes{});
    EXPECT_EQ(paths(newObject(project(), "ZEL-NOTE"), e, L""), Routes{});
    EXPECT_EQ(paths(s, s, L""), Routes{});

    // The not-placed dialog's two services: the ends among members, then
    // every route between them with the command's own settings.
    vc_Collection<zel_PropertyObject> members = list({s, v, e}), starts, ends;
    system->connectionPathEnds(members, true, starts);
    system->connectionPathEnds(members, false, ends);
    EXPECT_EQ(nptest::names(starts), (std::vector<std::string>{"V", "E"})) << "S would enter V against its flow";
    EXPECT_EQ(nptest::names(ends), (std::vector<std::string>{"S", "V", "E"}));
    vc_Collection<vc_Collection<zel_PropertyObject>> found;
    system->searchConnectionPaths(starts, ends, found);
    // Flow honoured (V is never entered through V.1), no junction limit, in
    // the order found.
    EXPECT_EQ(routes(found), (Routes{"V S", "V E J S", "V S J E", "V E", "E V S", "E J S", "E V", "E J S V"}));
    found.clearAndDestroy();
}

// The not-placed objects dialog on a pipeline of three connected pipes.
TEST_F(PathCommandTest, TheNotPlacedDialogShowsTheRoutesOfThePathSearch)
{
    CmdSystem::instance();
    zel_WorldObject* line = part(L"Line", "ZEL-PLIN");
    zel_WorldObject* a = part(L"A", "ZEL-PIPE", line);
    zel_WorldObject* b = part(L"B", "ZEL-PIPE", line);
    zel_WorldObject* c = part(L"C", "ZEL-PIPE", line);
    join(a, "2", b, "1");
    join(b, "2", c, "1");
    for (zel_WorldObject* pipe : {a, b, c})
        for (zel_GraphicKey* key : {&threeD, &twoD})
            giveEntry(pipe, *key, 0, key == &threeD ? L"pipe.dwg" : L"pipe2d.dwg");
    giveGraphic(b, threeD, true);
    giveGraphic(b, twoD, true);

    zel_NonplacedDialog dialog;
    std::size_t sheets = 0;
    core.script().then([&] {
        vc_Collection<zel_PropertyObject> path;
        path.append(area);
        path.append(line);
        dialog.treeView()->selectPath(path);
        dialog.onTreeSelection();
        dialog.objectTable()->setCurrentObject(dialog.notPlacedObjects().at(0));
        dialog.showObjectPaths();
    });
    core.script().then([&] {
        auto* chooser = kit_cast<zel_MultiTableDlg>(VNotifier::instance().modalTop());
        ASSERT_NE(chooser, nullptr);
        sheets = chooser->listNames().count();
        core.click(chooser->okButton()->handle());
    });
    dialog.open(area);
    // Every pipe may begin and end a route: A-B, A-B-C, B-A, B-C, C-B-A, C-B,
    // each with a pipe to place.
    EXPECT_EQ(sheets, 6u);
    EXPECT_TRUE(dialog.pathSelectionChosen());
    EXPECT_FALSE(reports.has("INFO_NOPATHSFOUND"));
}

}  // namespace
}  // namespace pathtest
