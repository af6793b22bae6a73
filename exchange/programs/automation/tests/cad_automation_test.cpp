// Automation of the CAD and drawing programs against recording programs of
// our own: the general member call with its argument and result codes, the
// running programs found by ProgID, and the hand-over of a drawing to a
// program whose module has the current project open. Every test checks that
// each object handed out was released again.

#include "../../../reports/lists/tests/list_test_world.h"

#include "owu_Automation.h"
#include "owu_CadAutomation.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cad_automation_test {

using Args = std::vector<owu_Variant>;
using Member = std::function<bool(int kind, const Args&, owu_Variant&)>;

std::wstring describe(const owu_Variant& value)
{
    switch (value.type) {
    case owu_Variant::Empty:
        return L"empty";
    case owu_Variant::Text:
        return L"'" + value.textValue + L"'";
    case owu_Variant::Bool:
        return value.integerValue ? L"true" : L"false";
    case owu_Variant::R4:
    case owu_Variant::R8:
    case owu_Variant::Date:
        return std::to_wstring(value.type) + L":" + std::to_wstring(value.realValue);
    case owu_Variant::Dispatch:
    case owu_Variant::Unknown:
        return L"object";
    default:
        return std::to_wstring(value.type) + L":" + std::to_wstring(value.integerValue);
    }
}

// An object of a program: named members answered by handlers; every call
// goes into the shared log as "object.member kind arguments".
class FakeObject : public owu_Dispatch {
public:
    FakeObject(std::wstring label, std::vector<std::wstring>& log) : label(std::move(label)), log(log) {}
    void addRef() override { ++refs; }
    void release() override { --refs; }
    bool getIdOfName(const std::wstring& name, int& id) override
    {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == name) {
                id = static_cast<int>(i) + 100;
                return true;
            }
        return false;
    }
    bool invoke(int id, int kind, const Args& arguments, owu_Variant& result) override
    {
        const std::wstring& name = order.at(static_cast<std::size_t>(id - 100));
        std::wstring line = label + L"." + name + L" " + std::to_wstring(kind);
        for (const owu_Variant& argument : arguments)
            line += L" " + describe(argument);
        log.push_back(line);
        return members[name](kind, arguments, result);
    }
    FakeObject& on(const std::wstring& name, Member member)
    {
        order.push_back(name);
        members[name] = std::move(member);
        return *this;
    }
    // A member that answers with a value (copied, object references added).
    FakeObject& answers(const std::wstring& name, const owu_Variant& value)
    {
        return on(name, [value](int, const Args&, owu_Variant& result) {
            result = value;
            return true;
        });
    }

    std::wstring label;
    std::vector<std::wstring>& log;
    int refs = 1;  // the test's own

private:
    std::vector<std::wstring> order;
    std::map<std::wstring, Member> members;
};

class FakeHost : public owu_AutomationHost {
public:
    owu_Dispatch* activeObject(const vc_String& progId) override
    {
        asked.push_back(progId.wstr());
        const auto found = running.find(progId.wstr());
        if (found == running.end())
            return nullptr;
        found->second->addRef();
        return found->second;
    }
    void showWindow(std::int32_t window, bool bringToTop) override
    {
        shown.push_back(std::to_wstring(window) + (bringToTop ? L" top" : L""));
    }
    std::map<std::wstring, FakeObject*> running;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> shown;
};

class RecordingErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.push_back(text); }
    std::vector<std::wstring> messages;
};

class CadAutomation : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        previousHost = owu_AutomationHost::install(&host);
        ow_GlobalContext::instance().setErrorManager(&errors);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD"), vc_String(L"unchanged"));
    }
    void TearDown() override
    {
        for (const auto& object : objects)
            EXPECT_EQ(object->refs, 1) << std::string(object->label.begin(), object->label.end())
                                       << " is not released as often as it was handed out";
        ow_GlobalContext::instance().setErrorManager(nullptr);
        owu_AutomationHost::install(previousHost);
        ListTest::TearDown();
    }

    FakeObject& object(const std::wstring& label)
    {
        objects.push_back(std::make_unique<FakeObject>(label, log));
        return *objects.back();
    }
    static Member returns(FakeObject& answer)
    {
        return [&answer](int, const Args&, owu_Variant& result) {
            result = owu_Variant::object(&answer);
            return true;
        };
    }
    std::wstring loidOf(zel_PropertyObject* object) const { return vc_String(db->loidText(object).asChar()).wstr(); }
    static std::wstring lastDrawing()
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD")).wstr();
    }

    // The CAD program with the design module and its open documents.
    // Its "Open" fails when openWorks is false.
    FakeObject& cadProgram(const std::wstring& moduleProject, const std::vector<std::wstring>& openFiles,
                           bool openWorks = true)
    {
        FakeObject& module = object(L"module");
        module.answers(L"GetCurrentProjectObject", owu_Variant::text(moduleProject));
        FakeObject& documents = object(L"documents");
        std::vector<FakeObject*> open;
        for (const std::wstring& file : openFiles) {
            FakeObject& document = object(L"doc" + std::to_wstring(open.size()));
            document.answers(L"FullName", owu_Variant::text(file))
                .answers(L"Activate", owu_Variant())
                .answers(L"SendCommand", owu_Variant());
            open.push_back(&document);
        }
        FakeObject& opened = object(L"opened");
        documents.answers(L"Count", owu_Variant::integer(owu_Variant::I4, static_cast<int>(open.size())))
            .on(L"Item",
                [open](int, const Args& args, owu_Variant& result) {
                    owu_Variant index = args.at(0);
                    if (!index.changeType(owu_Variant::I4) || index.integerValue < 0 ||
                        index.integerValue >= static_cast<std::int64_t>(open.size()))
                        return false;
                    result = owu_Variant::object(open[static_cast<std::size_t>(index.integerValue)]);
                    return true;
                })
            .on(L"Open", openWorks ? returns(opened) : Member([](int, const Args&, owu_Variant&) { return false; }));
        FakeObject& cad = object(L"cad");
        cad.answers(L"HWND", owu_Variant::integer(owu_Variant::I4, 4711))
            .on(L"Documents", returns(documents))
            .on(L"GetInterfaceObject", [&module](int, const Args& args, owu_Variant& result) {
                if (args.size() != 1 || args[0].textValue != L"Sarvik.Application")
                    return false;
                result = owu_Variant::object(&module);
                return true;
            });
        host.running[L"AutoCAD.Application"] = &cad;
        return cad;
    }

    FakeHost host;
    owu_AutomationHost* previousHost = nullptr;
    RecordingErrors errors;
    std::vector<std::wstring> log;
    std::vector<std::unique_ptr<FakeObject>> objects;
};

// --- the general member call ----------------------------------------------------------------------------

TEST_F(CadAutomation, InvokeHelperPassesEveryArgumentCodeInOrder)
{
    FakeObject& target = object(L"t");
    FakeObject& other = object(L"o");
    target.answers(L"M", owu_Variant());
    int id = 0;
    ASSERT_TRUE(owu_CadAutomation::getDispatchId(&target, L"M", id));
    const owu_Variant given = owu_Variant::text(L"in a variant");
    const char types[] = {2, 3, 5, 8, 9, 11, 11, 12, 20, 19, 99, 0};
    EXPECT_TRUE(owu_CadAutomation::invokeHelper(&target, id, 1, 0, nullptr, types, -7, 70000, 2.5, L"text", &other, 5,
                                                0, &given, 1LL << 40, 4000000000u));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], L"t.M 1 2:-7 3:70000 5:2.500000 'text' object true false 'in a variant' 20:1099511627776 "
                      L"19:4000000000 empty");
}

TEST_F(CadAutomation, InvokeHelperConvertsAndStoresTheResultByItsCode)
{
    FakeObject& target = object(L"t");
    FakeObject& answer = object(L"a");
    target.answers(L"Number", owu_Variant::text(L"42"))
        .answers(L"Word", owu_Variant::text(L"forty-two"))
        .answers(L"Long", owu_Variant::text(std::wstring(300, L'x')))
        .answers(L"Yes", owu_Variant::integer(owu_Variant::I4, 5))
        .answers(L"Real", owu_Variant::integer(owu_Variant::I2, 3))
        .on(L"Object", returns(answer))
        .on(L"Fails", [](int, const Args&, owu_Variant&) { return false; });
    const auto call = [&](const wchar_t* member, int type, void* result) {
        int id = 0;
        EXPECT_TRUE(owu_CadAutomation::getDispatchId(&target, member, id));
        return owu_CadAutomation::invokeHelper(&target, id, 2, type, result, "");
    };

    std::int32_t number = -1;
    EXPECT_TRUE(call(L"Number", 3, &number));
    EXPECT_EQ(number, 42);
    std::int16_t shortNumber = -1;
    EXPECT_TRUE(call(L"Number", 2, &shortNumber));
    EXPECT_EQ(shortNumber, 42);
    // A text that is no number, and a failed call, leave the caller's value.
    number = -1;
    EXPECT_FALSE(call(L"Word", 3, &number));
    EXPECT_EQ(number, -1);
    EXPECT_FALSE(call(L"Fails", 3, &number));
    EXPECT_EQ(number, -1);
    int flag = -1;
    EXPECT_TRUE(call(L"Yes", 11, &flag));
    EXPECT_EQ(flag, 1);
    double real = 0;
    EXPECT_TRUE(call(L"Real", 5, &real));
    EXPECT_EQ(real, 3.0);
    owu_Variant whole;
    EXPECT_TRUE(call(L"Word", 12, &whole));
    EXPECT_EQ(whole.textValue, L"forty-two");
    owu_Dispatch* got = nullptr;
    EXPECT_TRUE(call(L"Object", 9, &got));
    EXPECT_EQ(got, &answer);
    EXPECT_EQ(answer.refs, 2);  // the caller's reference
    got->release();

    // Text goes into the caller's buffer, cut so that it stays ended.
    wchar_t buffer[200];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    owu_TextResult text{buffer, 200};
    EXPECT_TRUE(call(L"Long", 8, &text));
    EXPECT_EQ(std::wstring(buffer), std::wstring(199, L'x'));
    owu_TextResult small{buffer, 3};
    EXPECT_TRUE(call(L"Number", 8, &small));
    EXPECT_EQ(std::wstring(buffer), L"42");

    EXPECT_FALSE(owu_CadAutomation::invokeHelper(nullptr, 100, 2, 3, &number, ""));
}

TEST_F(CadAutomation, AMissingMemberMakesEveryWrapperAnswerFalse)
{
    FakeObject& bare = object(L"bare");
    owu_CadAutomation automation;
    owu_Dispatch* out = reinterpret_cast<owu_Dispatch*>(&bare);
    int count = 99;
    wchar_t buffer[10] = {};
    EXPECT_FALSE(automation.showCadWindow(&bare));
    EXPECT_FALSE(automation.showVisioWindow(&bare));
    EXPECT_FALSE(automation.getCount(&bare, count));
    EXPECT_EQ(count, 99);
    EXPECT_FALSE(automation.getFirstItem(&bare, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(automation.getName(&bare, buffer, 10));
    EXPECT_FALSE(automation.getFullName(&bare, buffer, 10));
    EXPECT_FALSE(automation.activate(&bare));
    EXPECT_FALSE(automation.getDocuments(&bare, out));
    EXPECT_FALSE(automation.getDocuments(nullptr, out));
    EXPECT_FALSE(automation.sendCommand(nullptr, L"x"));
    EXPECT_EQ(automation.getVariable(&bare, L"DWGNAME").type, owu_Variant::Empty);
    EXPECT_EQ(automation.getVariable(nullptr, L"DWGNAME").type, owu_Variant::Empty);
    EXPECT_FALSE(automation.setVisible(&bare, true));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(CadAutomation, WrappersCallTheirMembers)
{
    FakeObject& first = object(L"first");
    FakeObject& app = object(L"app");
    app.answers(L"Count", owu_Variant::integer(owu_Variant::I4, 0))
        .answers(L"WindowHandle32", owu_Variant::integer(owu_Variant::I4, 17))
        .answers(L"GetVariable", owu_Variant::text(L"plan.dwg"))
        .answers(L"Visible", owu_Variant())
        .on(L"Item", returns(first));
    owu_CadAutomation automation;
    int count = 99;
    EXPECT_FALSE(automation.getCount(&app, count));  // zero counts as none
    EXPECT_EQ(count, 99);
    EXPECT_TRUE(automation.showVisioWindow(&app));
    EXPECT_EQ(host.shown, std::vector<std::wstring>{L"17 top"});
    EXPECT_EQ(automation.getVariable(&app, L"DWGNAME").textValue, L"plan.dwg");
    EXPECT_TRUE(automation.setVisible(&app, false));
    owu_Dispatch* item = nullptr;
    EXPECT_TRUE(automation.getFirstItem(&app, item));
    EXPECT_EQ(item, &first);
    item->release();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"app.Count 2", L"app.WindowHandle32 2", L"app.GetVariable 1 'DWGNAME'",
                                              L"app.Visible 4 false", L"app.Item 1 3:0"}));
}

// --- finding the programs ----------------------------------------------------------------------------------

TEST_F(CadAutomation, TheRunningProgramIsFoundByItsProgIdAndNeverStarted)
{
    FakeObject& cad = object(L"cad");
    struct Case {
        const char* ini;
        const wchar_t* running;  // the ProgID the host runs; null: nothing
        bool found;
        const wchar_t* asked;
    };
    const std::vector<Case> cases = {
        {"", L"AutoCAD.Application", true, L"AutoCAD.Application"},
        {"CAD_OLE_NAME=\n", L"AutoCAD.Application", true, L"AutoCAD.Application"},
        {"CAD_OLE_NAME=Other.Cad\n", L"Other.Cad", true, L"Other.Cad"},
        {"CAD_OLE_NAME=Other.Cad\n", L"AutoCAD.Application", false, L"Other.Cad"},
        {"", nullptr, false, L"AutoCAD.Application"},
    };
    for (const Case& c : cases) {
        rewriteIni(c.ini);
        host.running.clear();
        host.asked.clear();
        if (c.running)
            host.running[c.running] = &cad;
        owu_CadAutomation automation;
        owu_Dispatch* application = &cad;
        EXPECT_EQ(automation.getCadApplication(application), c.found) << c.ini;
        EXPECT_EQ(application, c.found ? &cad : nullptr);
        EXPECT_EQ(host.asked, std::vector<std::wstring>{c.asked});
        if (application)
            application->release();
    }
    // Without a host nothing runs.
    owu_AutomationHost::install(nullptr);
    owu_Dispatch* application = nullptr;
    EXPECT_FALSE(owu_CadAutomation().getVisioApplication(application));
    EXPECT_EQ(application, nullptr);
    owu_AutomationHost::install(&host);
}

TEST_F(CadAutomation, TheVisioAddInIsReachedThroughItsAddInList)
{
    FakeObject& module = object(L"vmodule");
    FakeObject& addIn = object(L"addin");
    addIn.on(L"Object", returns(module));
    FakeObject& addIns = object(L"addins");
    addIns.on(L"Item", [&addIn](int, const Args& args, owu_Variant& result) {
        if (args.at(0).textValue != L"Sarvik.VisioAddIn")
            return false;
        result = owu_Variant::object(&addIn);
        return true;
    });
    FakeObject& visio = object(L"visio");
    visio.on(L"COMAddIns", returns(addIns));
    owu_CadAutomation automation;
    owu_Dispatch* found = nullptr;
    ASSERT_TRUE(automation.getVisioAddInObject(&visio, found));
    EXPECT_EQ(found, &module);
    found->release();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"visio.COMAddIns 1", L"addins.Item 1 'Sarvik.VisioAddIn'",
                                              L"addin.Object 2"}));

    // Another add-in name in the configuration finds none.
    rewriteIni("VISIO_ADDIN_OLE_NAME=Else.AddIn\n");
    EXPECT_FALSE(automation.getVisioAddInObject(&visio, found));
    EXPECT_EQ(found, nullptr);
}

// --- opening a drawing --------------------------------------------------------------------------------------

TEST_F(CadAutomation, AnOpenCadDrawingIsActivatedAndGetsTheCommand)
{
    zel_WorldObject* drawing = make("ZEL-DRAW", L"/plans/Plan-1.dwg");
    FakeObject& cad = cadProgram(loidOf(project), {L"/plans/other.dwg", L"/PLANS/plan-1.DWG"});
    owu_CadAutomation automation;
    EXPECT_EQ(automation.openDrawing(&cad, drawing, L"(A_ZOOM_STARTUP_OBJECT nil)\r"), 1);
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"cad.GetInterfaceObject 1 'Sarvik.Application'",
                       L"module.GetCurrentProjectObject 1",
                       L"cad.Documents 2",
                       L"documents.Count 2",
                       L"documents.Item 1 3:0",
                       L"doc0.FullName 2",
                       L"documents.Item 1 3:1",
                       L"doc1.FullName 2",
                       L"cad.HWND 2",
                       L"doc1.Activate 1",
                       L"doc1.SendCommand 1 '(A_ZOOM_STARTUP_OBJECT nil)\r'",
                   }));
    EXPECT_EQ(host.shown, std::vector<std::wstring>{L"4711"});
    EXPECT_EQ(lastDrawing(), L"unchanged");
}

TEST_F(CadAutomation, ADrawingNotOpenIsOpenedAndRemembered)
{
    zel_WorldObject* drawing = make("ZEL-DRAW", L"/plans/Plan-2.dwg");
    struct Case {
        const char* name;
        std::vector<std::wstring> open;
        bool openWorks;
        std::size_t items;  // documents asked for
    };
    const std::vector<Case> cases = {
        {"other documents open", {L"/plans/Plan-1.dwg", L"/plans/Plan-3.dwg"}, true, 2},
        {"no document open", {}, true, 0},
        // Whether the program could open the file is not asked.
        {"the program fails to open it", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD"), vc_String(L"unchanged"));
        FakeObject& cad = cadProgram(loidOf(project), c.open, c.openWorks);
        owu_CadAutomation automation;
        EXPECT_EQ(automation.openDrawing(&cad, drawing), 1);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), L"documents.Open 1 '/plans/Plan-2.dwg' false empty");
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::wstring& line) { return line.rfind(L"documents.Item", 0) == 0; }),
                  static_cast<long>(c.items));
        EXPECT_EQ(lastDrawing(), loidOf(drawing));
    }
}

TEST_F(CadAutomation, NothingIsOpenedWhenTheModuleWorksOnAnotherProject)
{
    zel_WorldObject* drawing = make("ZEL-DRAW", L"/plans/Plan-1.dwg");
    struct Case {
        const char* name;
        std::wstring moduleProject;
    };
    zel_Project* other = newProject();
    for (const Case& c : {Case{"another project", loidOf(other)}, Case{"no project", L""},
                          Case{"a longer text", loidOf(project) + L"0"}}) {
        log.clear();
        FakeObject& cad = cadProgram(c.moduleProject, {L"/plans/Plan-1.dwg"});
        owu_CadAutomation automation;
        EXPECT_EQ(automation.openDrawing(&cad, drawing, L"cmd"), 0) << c.name;
        EXPECT_EQ(log.size(), 2u) << c.name;  // the module and its project only
        EXPECT_TRUE(host.shown.empty());
        EXPECT_EQ(lastDrawing(), L"unchanged");
    }
    // A CAD program without the design module.
    FakeObject& bare = object(L"bare");
    EXPECT_EQ(owu_CadAutomation().openDrawing(&bare, drawing), 0);
}

TEST_F(CadAutomation, ADiagramGoesToTheAddInOfTheDrawingProgram)
{
    zel_WorldObject* open = make("ZEL-DRAW", L"/plans/Flow.vsd");
    zel_WorldObject* closed = make("ZEL-DRAW", L"/plans/New.VSD");
    FakeObject& module = object(L"vmodule");
    FakeObject& started = object(L"started");
    module.answers(L"VGetCurrentProjectObject", owu_Variant::text(loidOf(project)))
        .on(L"VRunStartupCommand", returns(started));
    FakeObject& addIn = object(L"addin");
    addIn.on(L"Object", returns(module));
    FakeObject& addIns = object(L"addins");
    addIns.on(L"Item", returns(addIn));
    FakeObject& page = object(L"page");
    page.answers(L"FullName", owu_Variant::text(L"/plans/flow.vsd"));
    FakeObject& documents = object(L"documents");
    FakeObject& opened = object(L"opened");
    documents.answers(L"Count", owu_Variant::integer(owu_Variant::I4, 1))
        .on(L"Item",
            [&page](int, const Args& args, owu_Variant& result) {
                // The drawing program counts its documents from 1.
                if (args.at(0).integerValue != 1)
                    return false;
                result = owu_Variant::object(&page);
                return true;
            })
        .on(L"Open", returns(opened));
    FakeObject& visio = object(L"visio");
    visio.on(L"COMAddIns", returns(addIns))
        .on(L"Documents", returns(documents))
        .answers(L"WindowHandle32", owu_Variant::integer(owu_Variant::I4, 99));

    owu_CadAutomation automation;
    EXPECT_EQ(automation.openDrawing(&visio, open), 1);
    EXPECT_EQ(log.back(), L"vmodule.VRunStartupCommand 1 '/plans/Flow.vsd'");
    EXPECT_EQ(host.shown, std::vector<std::wstring>{L"99 top"});
    EXPECT_EQ(lastDrawing(), L"unchanged");

    log.clear();
    EXPECT_EQ(automation.openDrawing(&visio, closed), 1);
    EXPECT_EQ(log.back(), L"documents.Open 1 '/plans/New.VSD'");
    EXPECT_EQ(lastDrawing(), loidOf(closed));
}

TEST_F(CadAutomation, ADiagramThatIsACadDrawingIsNeverHandedToTheDrawingProgram)
{
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    // Outside a project its path is the name it is given.
    drawing->setName(zel_UcString(L"\\plans\\Plan.VSD"));
    FakeObject& visio = object(L"visio");
    struct Case {
        bool inUse;
        int answer;
        std::size_t messages;
    };
    for (const Case& c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        errors.messages.clear();
        drawing->setInUse(c.inUse);
        EXPECT_EQ(owu_CadAutomation().openDrawing(&visio, drawing), c.answer);
        EXPECT_EQ(errors.messages.size(), c.messages);
    }
    EXPECT_TRUE(log.empty());
}

// The drawing launcher (a drawing opened from the tree) hands the drawing to
// the CAD program that runs on the current project, as the exchange layer's
// start-up installs them; only when none takes it, or the drawing is only
// viewed, does it go on to the editor (here none is configured: a message).
TEST_F(CadAutomation, TheDrawingLauncherHandsADrawingToTheRunningCadProgram)
{
    ow_RunningDrawingPrograms* previous = ow_RunningDrawingPrograms::installed();
    ow_RunningDrawingPrograms::install(&owu_RunningDrawingPrograms::instance());
    const std::string path = dir.file("Plan-4.dwg");
    dbtest::writeBytes(path, "drawing");
    makeDatabase("docs.prj");
    auto* drawing = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    drawing->setType("CadDrawing");
    drawing->setName(zel_UcString(vc_String(path.c_str()).asWChar()));
    drawing->setFileName(zel_UcString(L"Plan-4.dwg"));
    const std::wstring opened = L"documents.Open 1 '" + vc_String(path.c_str()).wstr() + L"' false empty";

    struct Case {
        const char* name;
        bool otherProject;
        bool viewOnly;
        bool taken;  // shown by the CAD program, no editor
    };
    for (const Case& c :
         {Case{"running on the project", false, false, true}, Case{"running on another project", true, false, false},
          Case{"only viewed", false, true, false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        host.asked.clear();
        errors.messages.clear();
        cadProgram(c.otherProject ? std::wstring(L"9.9.9") : loidOf(project), {});
        EXPECT_EQ(ow_FileUtil().openDrawing(drawing, vc_String(L"docs.prj"), vc_String(L"1.0.4"), false, c.viewOnly),
                  c.taken);
        EXPECT_EQ(!log.empty() && log.back() == opened, c.taken);
        // A drawing only viewed asks no program.
        EXPECT_EQ(host.asked.empty(), c.viewOnly);
        // The editor's road ends in the message that none is configured.
        EXPECT_EQ(errors.messages.size(), c.taken ? 0u : 1u);
    }
    ow_RunningDrawingPrograms::install(previous);
}

}  // namespace cad_automation_test
