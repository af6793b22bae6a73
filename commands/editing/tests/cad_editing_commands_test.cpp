// The object dialog, property text and little commands on the tests' stored
// project, with a scripted CAD host: the host answers the user's picks,
// points, numbers and command arguments from queues and logs every call the
// commands make, so a test reads what the user saw on the command line.
#include "zel_LittleCmdsCmd.h"
#include "zel_ObjectDialogCmd.h"
#include "zel_PropertyTextCmd.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "SimulatedCadHost.h"
#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "kit_Window.h"
#include "mi_KitMessageBoxes.h"
#include "mi_MFCInfoSystem.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_EnvironmentScope.h"
#include "zel_CmdInterpreter.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyListInfo.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cad_editing_commands_test_cpp {

std::string narrowOf(const wchar_t* text)
{
    return vc_String(text != nullptr ? text : L"").asChar();
}

std::string shown(const zel_UcString& text)
{
    std::string out;
    for (char c : narrowOf(text.asWChar()))
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The host of the tests: what the user gives comes from the queues (an
// empty optional, or an empty queue, is a cancelled input).
class ScriptedHost : public SimulatedCadHost {
public:
    std::deque<std::optional<zel_Point>> points;
    // One entry per entity selection at a point: what the selection then
    // holds (null: the selection fails).
    std::deque<std::vector<zel_PersistentObject*>*> crossSelections;
    std::optional<double> height;
    std::optional<double> angle;
    int pickAnswer = 1;
    // The command arguments by number; absent ones are not given.
    std::map<int, std::wstring> textArguments;
    std::vector<std::wstring> listArgument;
    bool listGiven = false;
    std::optional<int> integerArgument;
    std::wstring prompted;
    std::vector<std::string> log;
    std::vector<zel_XPropertyText*> texts;

    int selectObject(const zel_UcString& prompt) override
    {
        log.push_back("selectObject " + shown(prompt));
        return pickAnswer;
    }
    int getPointWithPrompt(zel_Point& point, const zel_UcString& prompt, int flag) override
    {
        log.push_back("getPoint " + shown(prompt) + " " + std::to_string(flag));
        if (points.empty() || !points.front()) {
            if (!points.empty())
                points.pop_front();
            return 0;
        }
        point = *points.front();
        points.pop_front();
        return 1;
    }
    int selectCrossObjects(const zel_Point&) override
    {
        log.push_back("selectCrossObjects");
        pickedObjects.clear();
        if (crossSelections.empty() || crossSelections.front() == nullptr) {
            if (!crossSelections.empty())
                crossSelections.pop_front();
            return 0;
        }
        for (zel_PersistentObject* object : *crossSelections.front())
            pickedObjects.append(object);
        crossSelections.pop_front();
        return 1;
    }
    zel_XPropertyText* insertPropertyText(const zel_Point&, double textHeight, const zel_Angle& rotation) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "insertPropertyText %g %g", textHeight, static_cast<double>(rotation));
        log.push_back(line);
        texts.push_back(new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText());
        return texts.back();
    }
    int getReal(double& value, const zel_UcString& prompt) override
    {
        log.push_back("getReal " + shown(prompt));
        if (!height)
            return 0;
        value = *height;
        return 1;
    }
    int getAngle(zel_Angle& value, const zel_Point&, const zel_UcString& prompt) override
    {
        log.push_back("getAngle " + shown(prompt));
        if (!angle)
            return 0;
        value = *angle;
        return 1;
    }
    void message(const zel_UcString& text) override { log.push_back("message " + shown(text)); }
    int getWideStringArgument(zel_UcString& text, int index, int& next) override
    {
        log.push_back("getWideStringArgument " + std::to_string(index));
        next = index + 1;
        const auto found = textArguments.find(index);
        if (found == textArguments.end())
            return 2;
        text = zel_UcString(found->second.c_str());
        return 1;
    }
    int getStringArgument(zel_String& text, int index, int& next) override
    {
        log.push_back("getStringArgument " + std::to_string(index));
        next = index + 1;
        const auto found = textArguments.find(index);
        if (found == textArguments.end())
            return 2;
        text = zel_String(narrowOf(found->second.c_str()).c_str());
        return 1;
    }
    int getStringListArgument(vc_Collection<zel_UcString>& list, int index, int& next) override
    {
        log.push_back("getStringListArgument " + std::to_string(index));
        next = index + 1;
        if (!listGiven)
            return 2;
        for (const std::wstring& entry : listArgument)
            list.append(new zel_UcString(entry.c_str()));
        return 1;
    }
    int getIntegerArgument(int& value, int index, int& next) override
    {
        log.push_back("getIntegerArgument " + std::to_string(index));
        next = index + 1;
        if (!integerArgument)
            return 2;
        value = *integerArgument;
        return 1;
    }
    int promptString(zel_UcString& text, const zel_UcString& prompt) override
    {
        log.push_back("promptString " + shown(prompt));
        text = zel_UcString(prompted.c_str());
        return prompted.empty() ? 0 : 1;
    }
    void insertObjectByLoid(const zel_String& loid) override
    {
        log.push_back(std::string("insertObjectByLoid ") + loid.asChar());
    }
    void openHostBatch() override { log.push_back("openHostBatch"); }
    void closeHostBatch() override { log.push_back("closeHostBatch"); }
};

// The outside implementation of the tests' main view: counts the requests
// passed on to it.
class CountingOutside : public mi_MFCInfoSystem {
public:
    explicit CountingOutside(int* forwarded) : m_forwarded(forwarded) {}
    int registerMfcWindow(std::uintptr_t, int) override { return 1; }
    void forwardToOutside() override { ++*m_forwarded; }

private:
    int* m_forwarded;
};

// The main view of the tests: records the editor calls, the information
// boxes and the text input, which answers the text given.
class RecordingView : public zel_InfoSystemManager {
public:
    RecordingView() : zel_InfoSystemManager(false) {}
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        edited.push_back(object);
        modes.push_back(mode * 10 + flags);
        return true;
    }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        boxes.push_back(narrowOf(caption) + "|" + narrowOf(format));
        return 1;
    }
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs&) override
    {
        asked.push_back(narrowOf(caption) + "|" + narrowOf(defaultText) + "|" + narrowOf(format));
        confirmed = confirmAnswer;
        return zel_UcString(answer.c_str());
    }
    std::vector<zel_PropertyObject*> edited;
    std::vector<int> modes;
    std::vector<std::string> boxes;
    std::vector<std::string> asked;
    std::wstring answer;
    bool confirmAnswer = true;
};

std::string lang(const wchar_t* key)
{
    return narrowOf(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

class EditingCommandTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        layouts =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"VRF_PATH"), vc_String(infotest::layerLayouts().c_str()));
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(manager);
        ow_GlobalContext::instance().setCurrentProject(project, false);
        view = std::make_unique<RecordingView>();
        giu_GuiContext::instance().setMainView(view.get());
    }
    void TearDown() override
    {
        host.detach();
        giu_GuiContext::instance().setMainView(nullptr);
        view.reset();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        layouts.reset();
        InfoProjectTest::TearDown();
    }

    // A plant object of the type with one graphic in the drawing.
    zel_XObjectGraphic* graphicOf(zel_WorldObject* owner)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        owner->addObjectGraphic(graphic);
        return graphic;
    }
    // Chooses the property of the name in the property list that opens
    // next, then OK.
    void chooseInList(const char* name)
    {
        core.script().then([this, name] {
            auto* list = dynamic_cast<zel_PropertyListInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(list, nullptr);
            const ui::WindowInfo* info = core.info(list->tableView()->handle());
            ASSERT_NE(info, nullptr);
            int row = -1;
            for (std::size_t i = 0; i < info->rows.size() && row < 0; ++i)
                if (narrowOf(info->rows[i].at(0).c_str()) == name)
                    row = int(i);
            ASSERT_GE(row, 0) << name;
            core.chooseRow(list->tableView()->handle(), row);
            core.click(list->okButton()->handle());
        });
    }
    void cancelList()
    {
        core.script().then([this] {
            auto* list = dynamic_cast<zel_PropertyListInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(list, nullptr);
            core.click(list->cancelButton()->handle());
        });
    }
    static std::vector<std::string> textsOf(zel_XObjectGraphic* graphic)
    {
        vc_Collection<zel_XCadObject> texts;
        graphic->getPropertyTexts(texts);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < texts.count(); ++i)
            names.push_back(narrowOf(texts.at(i)->name().asWChar()));
        return names;
    }
    static std::string loidOf(zel_PersistentObject* object) { return theDatabase().loidText(object).asChar(); }

    ScriptedHost host;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<vc_EnvironmentScope> layouts;
    zel_ObjectManager* manager = nullptr;
};

// ===== without a CAD application =====

// The start-up registers the interpreter's two messages and the menus'
// class name.
TEST_F(EditingCommandTest, TheCommandsAreRegisteredAtStartUp)
{
    EXPECT_NE(zel_CmdInterpreter::messageFactory("ObjectDialogCmd"), nullptr);
    EXPECT_NE(zel_CmdInterpreter::messageFactory("PropertyTextCmd"), nullptr);
    EXPECT_NE(CmdSystem::commandClass("cm_InitProjectDb"), nullptr);
    zel_Command* made = zel_CmdInterpreter::messageFactory("PropertyTextCmd")(&CmdSystem::interpreter());
    EXPECT_NE(dynamic_cast<zel_PropertyTextCmd*>(made), nullptr);
    EXPECT_EQ(made->interpreter(), &CmdSystem::interpreter());
    delete made;
}

TEST_F(EditingCommandTest, WithoutACadApplicationTheDrawingCommandsEndAtOnce)
{
    zel_ObjectDialogCmd dialog;
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_EQ(dialog.stepCount(), 2);
    zel_PropertyTextCmd texts;
    EXPECT_EQ(texts.run(), 1);
    EXPECT_EQ(texts.stepCount(), 2);
    zel_LittleCmdsCmd attach(4);
    EXPECT_EQ(attach.run(), 1);
    EXPECT_TRUE(view->edited.empty());
    EXPECT_TRUE(core.questions().empty());
}

// Copies are not meant to be made: each says so to the error manager.
TEST_F(EditingCommandTest, CopiesOfTheDrawingCommandsAreReported)
{
    struct Recorder : zel_ErrorManager {
        Recorder() { ow_GlobalContext::instance().setErrorManager(this); }
        ~Recorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
        void report(const zel_UcString& text) override { said.push_back(narrowOf(text.asWChar())); }
        std::vector<std::string> said;
    } recorder;
    zel_ObjectDialogCmd dialog;
    zel_ObjectDialogCmd dialogCopy(dialog);
    zel_PropertyTextCmd texts;
    zel_PropertyTextCmd textsCopy(texts);
    EXPECT_EQ(recorder.said, (std::vector<std::string>{"zel_ObjectDialogCmd operator= not implemented",
                                                       "zel_PropertyTextCmd operator= not implemented"}));
    EXPECT_TRUE(textsCopy.firstPass());
    EXPECT_EQ(dialogCopy.objects().count(), 0u);
}

// ===== the object dialog =====

TEST_F(EditingCommandTest, TheObjectDialogOpensThePickedPlantObjectInTheEditor)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* graphic = graphicOf(pump);
    // A CAD-side object that shows no plant object.
    auto* loose = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText();
    struct Case {
        const char* name;
        int pickAnswer;
        std::vector<zel_PersistentObject*> picked;
        std::vector<zel_PropertyObject*> edited;
    };
    const std::vector<Case> cases{
        {"nothing picked: no editor", 0, {graphic}, {}},
        {"a graphic stands for its plant object", 1, {graphic}, {pump}},
        {"the plant object itself", 1, {pump}, {pump}},
        {"no plant object: no editor", 1, {loose}, {}},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->edited.clear();
        view->modes.clear();
        host.log.clear();
        host.pickAnswer = c.pickAnswer;
        host.pickedObjects.clear();
        for (zel_PersistentObject* object : c.picked)
            host.pickedObjects.append(object);
        CmdSystem::interpreter().interpret(zel_UcString(L"ObjectDialogCmd"));
        EXPECT_EQ(host.log, std::vector<std::string>{"selectObject Selektieren Sie ein Objekt"});
        EXPECT_EQ(view->edited, c.edited);
        if (!c.edited.empty()) {
            EXPECT_EQ(view->modes, std::vector<int>{0}) << "mode 0, flag false";
        }
    }
}

// ===== the property texts =====

// Height and angle are asked for the first object only; a cancelled
// position leads to the next pick, a pick without a point ends the placing,
// and a further pick at step 1 goes from the property straight to placing.
TEST_F(EditingCommandTest, PropertyTextsArePlacedObjectAfterObject)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* tank = world("ZEL-TANK");
    zel_XObjectGraphic* pumpGraphic = graphicOf(pump);
    zel_XObjectGraphic* tankGraphic = graphicOf(tank);
    std::vector<zel_PersistentObject*> pickPump{pumpGraphic};
    std::vector<zel_PersistentObject*> pickTank{tankGraphic};
    host.height = 2.5;
    host.angle = 0.5;
    const zel_Point at(1, 2, 0);
    // One text an object: pump, tank, then the pump again without a
    // position, which ends the placing; the next pick finds nothing.
    host.points = {at, at, at, at, at, std::nullopt, std::nullopt};
    std::vector<zel_PersistentObject*> pickPumpAgain{pumpGraphic};
    host.crossSelections = {&pickPump, &pickTank, &pickPumpAgain};
    chooseInList("P_name");
    host.attach();

    zel_PropertyTextCmd command;
    EXPECT_EQ(command.run(), 1);
    const std::string pick = "getPoint \\n Objektauswahl :  -1";
    const std::string position = "getPoint \\nPosition des PropertyText :  -1";
    const std::vector<std::string> expected{
        pick,
        "selectCrossObjects",
        "getReal \\nTexth\xc3\xb6he : ",
        "getAngle \\nRotationswinkel : ",
        position,
        "insertPropertyText 2.5 0.5",
        pick,
        "selectCrossObjects",
        position,
        "insertPropertyText 2.5 0.5",
        pick,
        "selectCrossObjects",
        position,
        // Step 1 again: no point, no object.
        pick,
        "message \\n getPoint failed!!!",
        "message \\n Kein Objekt in der Datenbank gefunden !",
    };
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(textsOf(pumpGraphic), std::vector<std::string>{"P_name"});
    EXPECT_EQ(textsOf(tankGraphic), std::vector<std::string>{"P_name"});
    EXPECT_FALSE(command.firstPass());
    EXPECT_TRUE(core.script().empty());
}

TEST_F(EditingCommandTest, ThePropertyTextCommandEndsWhenAnAnswerIsMissing)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* graphic = graphicOf(pump);
    std::vector<zel_PersistentObject*> pickGraphic{graphic};
    std::vector<zel_PersistentObject*> pickObject{pump};
    const zel_Point at(0, 0, 0);
    struct Case {
        const char* name;
        std::vector<zel_PersistentObject*>* selection;  // null: the selection fails
        bool choose;                                    // a property is chosen in the list
        bool height;
        bool angle;
        std::string lastCall;
    };
    const std::vector<Case> cases{
        {"the selection fails", nullptr, false, false, false, "message \\n Kein Objekt in der Datenbank gefunden !"},
        {"no object graphic picked", &pickObject, false, false, false,
         "message \\n Kein Objekt in der Datenbank gefunden !"},
        {"no property chosen", &pickGraphic, false, false, false, "selectCrossObjects"},
        {"no height", &pickGraphic, true, false, false, "getReal \\nTexth\xc3\xb6he : "},
        {"no angle", &pickGraphic, true, true, false, "getAngle \\nRotationswinkel : "},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        host.points = {at};
        host.crossSelections = {c.selection};
        host.height = c.height ? std::optional<double>(1.0) : std::nullopt;
        host.angle = c.angle ? std::optional<double>(0.0) : std::nullopt;
        if (c.selection == &pickGraphic) {
            if (c.choose)
                chooseInList("P_name");
            else
                cancelList();
        }
        zel_PropertyTextCmd command;
        EXPECT_EQ(command.run(), 1);
        ASSERT_FALSE(host.log.empty());
        EXPECT_EQ(host.log.back(), c.lastCall);
        EXPECT_TRUE(host.texts.empty());
        EXPECT_TRUE(core.script().empty());
    }
}

// ===== the little commands =====

// Without a project the project selection runs first (not for mode 2); when
// it gives none the command ends without doing anything.
TEST_F(EditingCommandTest, TheLittleCommandsOpenAProjectFirstExceptForMode2)
{
    static int selections = 0;
    static zel_PropertyObject* chosen = nullptr;
    // The message goes back to what it was (also to none) however the test ends.
    struct Restore {
        zel_CmdInterpreter::Factory before = zel_CmdInterpreter::messageFactory("SelectProjectCmd");
        ~Restore()
        {
            zel_CmdInterpreter::registerMessage("SelectProjectCmd", before);
            chosen = nullptr;
        }
    } restore;
    struct Selection : zel_Command {
        int step() override
        {
            ++selections;
            ow_GlobalContext::instance().setCurrentProject(chosen, false);
            return 1;
        }
    };
    zel_CmdInterpreter::registerMessage("SelectProjectCmd",
                                        [](zel_CmdInterpreter*) -> zel_Command* { return new Selection; });
    int forwarded = 0;
    view->setMessageBoxes(new mi_KitMessageBoxes(view.get()));
    view->setMfcInfoSystem(new CountingOutside(&forwarded));
    struct Case {
        int mode;
        bool projectChosen;
        int selections;
        int forwarded;
        size_t asked;
    };
    const std::vector<Case> cases{
        {2, false, 0, 1, 0}, {1, false, 1, 0, 0}, {1, true, 1, 0, 1}, {7, false, 1, 0, 0}, {7, true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.projectChosen ? " with" : " without"));
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        selections = 0;
        forwarded = 0;
        chosen = c.projectChosen ? project : nullptr;
        view->asked.clear();
        zel_LittleCmdsCmd command(c.mode);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(selections, c.selections);
        EXPECT_EQ(forwarded, c.forwarded);
        EXPECT_EQ(view->asked.size(), c.asked);
    }
}

// Mode 1 without a CAD application asks in the main view's text input;
// an empty answer ends it, an unknown name gives the information box.
TEST_F(EditingCommandTest, Mode1WithoutACadApplicationAsksForTheName)
{
    struct Case {
        const wchar_t* answer;
        bool confirmed;
        std::vector<std::string> boxes;
    };
    const std::string noObject = lang(L"INFO_SELDEFOBJ") + "|" + lang(L"INFO_NODEFOBJ");
    const std::vector<Case> cases{
        {L"", true, {}},
        {L"", false, {}},
        {L"NOSUCH", true, {noObject}},
        // The name counts whatever the confirmation says.
        {L"NOSUCH", false, {noObject}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrowOf(c.answer) + (c.confirmed ? " confirmed" : " not confirmed"));
        view->asked.clear();
        view->boxes.clear();
        view->answer = c.answer;
        view->confirmAnswer = c.confirmed;
        zel_LittleCmdsCmd command(1);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view->asked,
                  std::vector<std::string>{lang(L"TEXT_DEFAULTSELECT") + "||" + lang(L"TEXT_INSERTDEFAULTOBJECTNAME")});
        EXPECT_EQ(view->boxes, c.boxes);
    }
}

// Mode 1 with a CAD application: the name from the first command argument
// or the command line; a default object found by name or short name, else
// the definition object of a type code, is inserted by its LOID.
TEST_F(EditingCommandTest, Mode1InsertsTheDefaultObjectOfTheName)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    pump->setName(zel_UcString(L"Pump A"));
    pump->setPropertyValue(vc_String(L"P_shortname"), L"PA");
    ASSERT_NE(manager->addDefaultObject(pump), nullptr);
    zel_WorldObject* pumpDefinition = world("ZEL-PUMP");
    manager->addDefinitionObject(pumpDefinition);
    host.attach();
    const std::string prompt = "promptString Geben Sie den Defaultobjektnamen ein: ";
    struct Case {
        const char* name;
        std::optional<std::wstring> argument;
        std::wstring prompted;
        std::vector<std::string> log;
        size_t boxes;
    };
    const std::string insert = "insertObjectByLoid " + loidOf(pump);
    const std::vector<Case> cases{
        {"by argument", L"Pump A", L"", {"getWideStringArgument 1", insert}, 0},
        {"by short name, other case", L"pa", L"", {"getWideStringArgument 1", insert}, 0},
        {"by type code",
         L"ZEL-PUMP",
         L"",
         {"getWideStringArgument 1", "insertObjectByLoid " + loidOf(pumpDefinition)},
         0},
        {"asked on the command line", std::nullopt, L"Pump A", {"getWideStringArgument 1", prompt, insert}, 0},
        {"nothing given", std::nullopt, L"", {"getWideStringArgument 1", prompt}, 0},
        {"unknown", L"Valve", L"", {"getWideStringArgument 1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        view->boxes.clear();
        host.textArguments.clear();
        if (c.argument)
            host.textArguments[1] = *c.argument;
        host.prompted = c.prompted;
        zel_LittleCmdsCmd command(1);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(host.log, c.log);
        EXPECT_EQ(view->boxes.size(), c.boxes);
    }
}

// Mode 4: the target and the list from the arguments; only world objects
// are attached, and only those the assignment rule allows unless an
// administrator switched the rule off. A plain user cannot switch it off.
TEST_F(EditingCommandTest, Mode4AttachesTheListedWorldObjectsByTheRule)
{
    zel_WorldObject* target = world("ZEL-PRUN");
    zel_WorldObject* allowed = world("ZEL-PUMP");
    zel_WorldObject* refused = world("ZEL-PRUN");
    ASSERT_EQ(manager->mayAssign(target, allowed), 4);
    ASSERT_NE(manager->mayAssign(target, refused), 4);
    const std::vector<std::wstring> list{vc_String(loidOf(allowed).c_str()).wstr(),
                                         vc_String(loidOf(refused).c_str()).wstr(),
                                         vc_String(loidOf(project).c_str()).wstr(), L"0.0.0"};
    struct Case {
        const char* name;
        std::optional<int> ruleOff;
        bool administrator;
        std::vector<zel_PropertyObject*> attached;
    };
    const std::vector<Case> cases{
        {"no switch: the rule", std::nullopt, true, {allowed}},
        {"switch 0: the rule", 0, true, {allowed}},
        {"switch on, administrator: every world object", 1, true, {allowed, refused}},
        {"switch on, plain user: still the rule", 1, false, {allowed}},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ow_UserManager::instance()->setBasicRights(c.administrator, false, false, false, false, false, false, false,
                                                   false, false, false, false, false);
        for (zel_WorldObject* member : {allowed, refused})
            target->removeSubObject(member, 4);
        host.log.clear();
        host.textArguments = {{1, vc_String(loidOf(target).c_str()).wstr()}};
        host.listGiven = true;
        host.listArgument = list;
        host.integerArgument = c.ruleOff;
        zel_LittleCmdsCmd command(4);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(host.log, (std::vector<std::string>{"openHostBatch", "getStringArgument 1", "getStringListArgument 2",
                                                      "getIntegerArgument 3", "closeHostBatch"}));
        vc_Collection<zel_PropertyObject> subs;
        target->collectSubObjects(subs, 4, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> found;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            found.push_back(subs.at(i));
        EXPECT_EQ(found, c.attached);
    }
}

TEST_F(EditingCommandTest, Mode4WithUnreadableArgumentsAttachesNothing)
{
    zel_WorldObject* target = world("ZEL-PRUN");
    zel_WorldObject* pump = world("ZEL-PUMP");
    host.attach();
    struct Case {
        const char* name;
        bool targetGiven;
        bool listGiven;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases{
        {"no target",
         false,
         true,
         {"openHostBatch", "getStringArgument 1", "message \\nERROR: getCommandArgument FAILED!", "closeHostBatch"}},
        {"no list",
         true,
         false,
         {"openHostBatch", "getStringArgument 1", "getStringListArgument 2",
          "message \\nERROR: getCommandArgument FAILED!", "closeHostBatch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        host.textArguments.clear();
        if (c.targetGiven)
            host.textArguments[1] = vc_String(loidOf(target).c_str()).wstr();
        host.listGiven = c.listGiven;
        host.listArgument = {vc_String(loidOf(pump).c_str()).wstr()};
        zel_LittleCmdsCmd command(4);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(host.log, c.log);
        vc_Collection<zel_PropertyObject> subs;
        target->collectSubObjects(subs, 4, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(subs.count(), 0u);
    }
}

}  // namespace cad_editing_commands_test_cpp
