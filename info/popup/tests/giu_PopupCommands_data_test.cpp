// The data commands of the popup dialog on a stored project: the entries it
// appends, and what each command changes, with a scripted CAD host and the
// headless core's scripted questions.
#include "popup_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_PopupDataCommands.h"
#include "info_test_support.h"
#include "kit.h"
#include "kit_Menu.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "ui_Core.h"
#include "ui_Types.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_Dialog.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_PersistentObject.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giu_PopupCommands_data_test {

// The CAD host as the data commands see it: the user's answer to the
// selection prompts, the objects selected, and the calls recorded.
class ScriptedHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    int selectObject(const zel_UcString& prompt) override
    {
        calls.push_back(L"selectObject " + std::wstring(prompt.asWChar()));
        return picked;
    }
    int selectObjects(const zel_UcString& prompt) override
    {
        calls.push_back(L"selectObjects " + std::wstring(prompt.asWChar()));
        return picked;
    }
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override
    {
        for (zel_PersistentObject* object : selection)
            objects.append(object);
    }
    void sendCommandText(const zel_UcString& text) override
    {
        calls.push_back(L"send " + std::wstring(text.asWChar()));
    }
    void showInspector(zel_PropertyObject* object, int mode) override
    {
        calls.push_back(L"inspector " + std::wstring(object->name().asWChar()) + L" " + std::to_wstring(mode));
    }

    int picked = 1;
    std::vector<zel_PersistentObject*> selection;
    std::vector<std::wstring> calls;
};

// The main view's alternative tree dialog: the user's choice, and the calls.
class ScriptedTreeDialogs : public giu_AlternativeTreeDialogs, public giu_AlternativeTreeDialog {
public:
    giu_AlternativeTreeDialog* newTreeDialog() override { return this; }
    void deleteTreeDialog(giu_AlternativeTreeDialog*) override { calls.push_back("delete"); }
    void show(zel_PropertyObject* root, int mode, const zel_UcString& text) override
    {
        calls.push_back("show " + std::string(root->type().asChar()) + " " + std::to_string(mode) + " '" +
                        vc_String(text.asWChar()).asChar() + "'");
    }
    bool wasAccepted() override { return accepted; }
    zel_PropertyObject* chosenObject() override { return chosen; }
    void assign(zel_PropertyObject* object, zel_PropertyObject* owner) override
    {
        calls.push_back("assign " + std::string(object->type().asChar()) + " to " + owner->type().asChar());
    }

    bool accepted = true;
    zel_PropertyObject* chosen = nullptr;
    std::vector<std::string> calls;
};

class DataCommandsTest : public popuptest::PopupWorld {
protected:
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        giu_AlternativeTreeDialogs::install(nullptr);
        menu.reset();
        PopupWorld::TearDown();
    }
    void attachHost() { ow_UtilityContext::instance().setCadApplication(&host); }

    // The data commands of the object's popup, as text.
    std::string commandsOf(zel_PropertyObject* object, bool fromObjectMenu = false)
    {
        menu = std::make_unique<VPopupMenu>();
        window->setObject(object);
        window->addDataCommands(menu.get(), fromObjectMenu);
        return giu_menuDump(*menu);
    }
    // Chooses the entry of that label (in the submenu of that label when one is given).
    void choose(const std::wstring& label, const std::wstring& sub = L"")
    {
        VMenu* in = menu.get();
        if (!sub.empty()) {
            VMenuItem* opener = in->itemLabelled(sub);
            ASSERT_NE(opener, nullptr);
            in = opener->submenu();
        }
        VMenuItem* item = in->itemLabelled(label);
        ASSERT_NE(item, nullptr) << vc_String(label.c_str()).asChar();
        item->choose();
    }
    std::wstring valueOf(zel_PropertyObject* object) { return object->getPropertyValue(L"DESCRIPTION").wstr(); }
    zel_WorldObject* described(const char* type, const wchar_t* text)
    {
        zel_WorldObject* object = world(type);
        set(object, "DESCRIPTION", text);
        return object;
    }
    static std::vector<std::wstring> questionTexts()
    {
        std::vector<std::wstring> texts;
        for (const ui::QuestionRecord& question : ui::Core::instance().questions())
            texts.push_back(question.question.text);
        return texts;
    }
    static std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> texts;
        for (const ui::MessageBoxRecord& box : ui::Core::instance().messageBoxes())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    ScriptedHost host;
    std::unique_ptr<VPopupMenu> menu;
};

TEST_F(DataCommandsTest, WithoutHostOnlyTheTwoDataEntriesShowGreyedAndTheFrameGoes)
{
    window->setStyle(window->style() | ui::style::Caption | ui::style::SysMenu | ui::style::ModalFrame |
                     ui::style::SizingBorder | ui::style::Border);
    EXPECT_EQ(commandsOf(world("ZEL-PIPE")), "MENU_DATAFROM (greyed)\nMENU_DATATO (greyed)\n");
    const std::uint32_t frame =
        ui::style::Caption | ui::style::SysMenu | ui::style::ModalFrame | ui::style::SizingBorder | ui::style::Border;
    EXPECT_EQ(window->style() & frame, 0u);
    EXPECT_EQ(window->popupMenu(), menu.get());

    // The object's own menu and a drawing's popup get none, but lose the frame too.
    attachHost();
    window->setStyle(window->style() | ui::style::Caption);
    EXPECT_EQ(commandsOf(world("ZEL-PIPE"), true), "");
    EXPECT_EQ(window->style() & ui::style::Caption, 0u);
    window->setStyle(window->style() | ui::style::Caption);
    EXPECT_EQ(commandsOf(new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing), "");
    EXPECT_EQ(window->style() & ui::style::Caption, 0u);
    EXPECT_EQ(commandsOf(nullptr), "");
}

TEST_F(DataCommandsTest, OwnerListsNameTheObjectAndItsOwnersButNoDrawing)
{
    attachHost();
    zel_WorldObject* pipe = world("ZEL-PIPE");
    pipe->setName(zel_UcString(L"P1"));
    zel_WorldObject* tank = world("ZEL-TANK");
    tank->setName(zel_UcString(L"T1"));
    zel_WorldObject* drawing = world("CadDrawing");
    drawing->setName(zel_UcString(L"D1"));
    // A type code that only contains the drawing's code is another type.
    zel_WorldObject* sheet = world("CadDrawingSheet");
    sheet->setName(zel_UcString(L"S1"));
    tank->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    drawing->addSubObject(pipe, ow_LinkKind::COMPOSITE);
    sheet->addSubObject(pipe, ow_LinkKind::STRUCTURE);

    const std::string menuText = commandsOf(pipe);
    EXPECT_NE(menuText.find("MENU_ACAD_NONPLACED\n  ZEL-PIPE: P1\n  ZEL-TANK: T1\n"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("  CadDrawingSheet: S1\nMENU_ACAD_STARTTREE"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("MENU_ACAD_STARTTREE\n  ZEL-PIPE: P1\n  ZEL-TANK: T1\n"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("MENU_REMOVEFROMMAJOR\n  ZEL-TANK: "), std::string::npos) << menuText;
    EXPECT_EQ(menuText.find("D1"), std::string::npos) << menuText;
    ASSERT_EQ(window->relatedObjects().count(), 4u);
    EXPECT_EQ(window->relatedObjects().at(0), pipe);

    // Without owners: one entry each, the object itself, and nothing to remove from.
    const std::string alone = commandsOf(world("ZEL-PIPE"));
    EXPECT_EQ(alone.find("MENU_REMOVEFROMMAJOR"), std::string::npos) << alone;
    EXPECT_NE(alone.find("MENU_ACAD_NONPLACED\n  ZEL-PIPE: \nMENU_ACAD_STARTTREE\n  ZEL-PIPE: \n"), std::string::npos)
        << alone;
    EXPECT_EQ(alone.substr(0, 64), "MENU_DATAFROM\nMENU_DATATO\nMENU_GRAPHICTO\nMENU_ADDGRAPHICS\nMENU_A");
    EXPECT_NE(alone.find("MENU_ACAD_INSPECTOR\nMENU_ASSIGNOWNERBYTREE\n"), std::string::npos) << alone;
}

TEST_F(DataCommandsTest, DataToMixedTypesFollowsTheOneAnswer)
{
    struct Case {
        const char* name;
        int answer;  // the button: 1 same type only, 2 all, 3 cancel
        std::vector<std::wstring> expected;
    };
    const std::vector<Case> cases = {
        {"same type only", 1, {L"new", L"old", L"new"}},
        {"all", 2, {L"new", L"new", L"new"}},
        {"cancel", 3, {L"old", L"old", L"old"}},
    };
    attachHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* source = described("ZEL-PIPE", L"new");
        zel_WorldObject* samePipe = described("ZEL-PIPE", L"old");
        zel_WorldObject* tank = described("ZEL-TANK", L"old");
        zel_WorldObject* pump = described("ZEL-PUMP", L"old");
        zel_WorldObject* laterPipe = described("ZEL-PIPE", L"old");
        host.selection = {samePipe, tank, laterPipe, pump};
        const std::size_t asked = core.questions().size();
        core.script().answer(c.answer);
        commandsOf(source);
        choose(L"MENU_DATATO");
        EXPECT_EQ((std::vector<std::wstring>{valueOf(samePipe), valueOf(tank), valueOf(laterPipe)}),
                  (std::vector<std::wstring>{c.expected[0], c.expected[1], c.expected[2]}));
        EXPECT_EQ(valueOf(pump), c.answer == 2 ? L"new" : L"old");
        // Asked once, although two objects are of another type.
        ASSERT_EQ(core.questions().size(), asked + 1);
        EXPECT_EQ(core.questions().back().question.text, L"ASK_SETINSTANCE_DIFFERENTTYPES");
        EXPECT_EQ(core.questions().back().question.buttons,
                  (std::vector<std::wstring>{L"BUTTON_YESEQUALTYPE", L"BUTTON_YESALL", L"Cancel"}));
        EXPECT_TRUE(window->isClosing());
    }
    EXPECT_EQ(host.calls.front(), L"selectObjects TEXT_SELECT_OBJECTS");
}

TEST_F(DataCommandsTest, DataToWithoutSelectionOrUnansweredPromptChangesNothing)
{
    attachHost();
    zel_WorldObject* source = described("ZEL-PIPE", L"new");
    zel_WorldObject* target = described("ZEL-PIPE", L"old");
    // The prompt not answered: no message, nothing taken.
    host.picked = 0;
    host.selection = {target};
    commandsOf(source);
    choose(L"MENU_DATATO");
    EXPECT_EQ(valueOf(target), L"old");
    EXPECT_TRUE(boxes().empty());
    // A selection without an object of the class: the error box.
    host.picked = 1;
    host.selection = {};
    core.script().answer(1);
    choose(L"MENU_DATATO");
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"ERROR!: ERROR_NOOBJECT"}));
}

TEST_F(DataCommandsTest, DataFromAnotherTypeAsksTheUserAndFollowsTheAnswer)
{
    // Both answers of the question reach the command (the error manager's
    // question answered no in every session).
    struct Case {
        const char* name;
        int button;  // 1 yes, 2 no
        const wchar_t* expected;
    };
    attachHost();
    for (const Case& c : {Case{"yes", 1, L"new"}, Case{"no", 2, L"old"}}) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* target = described("ZEL-PIPE", L"old");
        host.selection = {described("ZEL-TANK", L"new"), described("ZEL-PIPE", L"second")};
        core.script().answer(c.button);
        commandsOf(target);
        choose(L"MENU_DATAFROM");
        EXPECT_EQ(valueOf(target), c.expected);
        EXPECT_EQ(core.questions().back().question.text, L"YESNO_SETINSTANCE_DIFFERENTTYPES");
    }
    // The same type is taken without a question; only the first selected object counts.
    const std::size_t asked = core.questions().size();
    zel_WorldObject* target = described("ZEL-PIPE", L"old");
    host.selection = {described("ZEL-PIPE", L"first"), described("ZEL-PIPE", L"second")};
    commandsOf(target);
    choose(L"MENU_DATAFROM");
    EXPECT_EQ(valueOf(target), L"first");
    EXPECT_EQ(core.questions().size(), asked);
    EXPECT_EQ(host.calls.back(), L"selectObject TEXT_SELECT_OBJECT");
}

TEST_F(DataCommandsTest, NonPlacedRequestIsTheHostCommandByteForByte)
{
    attachHost();
    zel_WorldObject* pipe = world("ZEL-PIPE");
    pipe->setLoids(12, 345);
    ASSERT_EQ(std::string(pipe->loidText().asChar()), "12.0.345");
    commandsOf(pipe);
    choose(L"ZEL-PIPE: ", L"MENU_ACAD_NONPLACED");
    ASSERT_EQ(host.calls.size(), 1u);
    const std::wstring sent = host.calls[0].substr(5);
    EXPECT_EQ(sent, L"(ZEL_NONPLACED \"12.0.345 \")\n");
    EXPECT_EQ(sent.size(), 28u);

    choose(L"MENU_ACAD_INSPECTOR");
    EXPECT_EQ(host.calls.back(), L"inspector  0");
}

TEST_F(DataCommandsTest, RemoveFromOwnerTakesTheCompositePartsOutOfItsStructureToo)
{
    attachHost();
    zel_WorldObject* tank = world("ZEL-TANK");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* part = world("ZEL-FLAN");
    zel_WorldObject* other = world("ZEL-PUMP");
    tank->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    tank->addSubObject(part, ow_LinkKind::STRUCTURE);
    tank->addSubObject(other, ow_LinkKind::STRUCTURE);
    pipe->addSubObject(part, ow_LinkKind::COMPOSITE);
    const auto below = [&] {
        vc_Collection<zel_PropertyObject> subs;
        tank->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
        return subs.count();
    };
    ASSERT_EQ(below(), 3u);
    commandsOf(pipe);
    VMenuItem* remove = menu->itemLabelled(L"MENU_REMOVEFROMMAJOR");
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(remove->submenu()->count(), 1u);
    VMenuItem* entry = remove->submenu()->itemAt(0);

    // A read-only session removes nothing.
    ow_KernelState::instance().setReadOnly(true);
    entry->choose();
    EXPECT_EQ(below(), 3u);
    ow_KernelState::instance().setReadOnly(false);

    entry->choose();
    vc_Collection<zel_PropertyObject> subs;
    tank->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
    ASSERT_EQ(subs.count(), 1u);
    EXPECT_EQ(subs.at(0), other);
    // The component stays the pipe's.
    vc_Collection<zel_PropertyObject> parts;
    pipe->collectSubObjectsBySpec(parts, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    EXPECT_EQ(parts.count(), 1u);
}

TEST_F(DataCommandsTest, AUserWithoutTheLinkRightGetsTheOwnerEntriesGreyedAndRefused)
{
    attachHost();
    zel_WorldObject* tank = world("ZEL-TANK");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    tank->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    ScriptedTreeDialogs trees;
    trees.chosen = tank;
    giu_AlternativeTreeDialogs::install(&trees);
    // Read and write, but no link right on pipes.
    asUser({}, L"31", {{"ZEL-PIPE", L"3"}});
    const std::string menuText = commandsOf(pipe);
    EXPECT_NE(menuText.find("MENU_REMOVEFROMMAJOR (greyed)"), std::string::npos) << menuText;
    EXPECT_NE(menuText.find("MENU_ASSIGNOWNERBYTREE (greyed)"), std::string::npos) << menuText;
    menu->itemLabelled(L"MENU_REMOVEFROMMAJOR")->submenu()->itemAt(0)->choose();
    choose(L"MENU_ASSIGNOWNERBYTREE");
    vc_Collection<zel_PropertyObject> subs;
    tank->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
    EXPECT_EQ(subs.count(), 1u);
    EXPECT_TRUE(trees.calls.empty());
}

TEST_F(DataCommandsTest, OwnerFromTheTreeIsAssignedUnlessItIsTheObjectItself)
{
    attachHost();
    zel_WorldObject* pipe = worldIn(project, "ZEL-PIPE");
    zel_WorldObject* tank = worldIn(project, "ZEL-TANK");
    ScriptedTreeDialogs trees;
    giu_AlternativeTreeDialogs::install(&trees);
    ASSERT_NE(pipe->project(), nullptr);
    // Without the session's object manager the command does nothing.
    commandsOf(pipe);
    choose(L"MENU_ASSIGNOWNERBYTREE");
    EXPECT_TRUE(trees.calls.empty());
    ow_GlobalContext::instance().setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);

    struct Case {
        const char* name;
        bool accepted;
        zel_PropertyObject* chosen;
        std::vector<std::string> calls;
    };
    const std::string show = "show " + std::string(pipe->project()->type().asChar()) + " 1 ''";
    const std::vector<Case> cases = {
        {"chosen owner", true, tank, {show, "assign ZEL-PIPE to ZEL-TANK", "delete"}},
        {"the object itself", true, pipe, {show, "delete"}},
        {"not accepted", false, tank, {show, "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trees.calls.clear();
        trees.accepted = c.accepted;
        trees.chosen = c.chosen;
        commandsOf(pipe);
        choose(L"MENU_ASSIGNOWNERBYTREE");
        EXPECT_EQ(trees.calls, c.calls);
    }

    // The object tree starts at the chosen owner-list object.
    trees.calls.clear();
    commandsOf(pipe);
    choose(L"ZEL-PIPE: ", L"MENU_ACAD_STARTTREE");
    EXPECT_EQ(trees.calls, (std::vector<std::string>{"show ZEL-PIPE 1 ''", "delete"}));
}

}  // namespace giu_PopupCommands_data_test

namespace giu_PopupCommands_data_test {

TEST_F(DataCommandsTest, GraphicsToNeedsAKeyListAndADrawingBeforeItPrompts)
{
    attachHost();
    zel_WorldObject* pipe = world("ZEL-PIPE");
    host.selection = {world("ZEL-TANK")};
    zel_GraphicKey key;
    key.getViewType() = zel_String("3D");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    ow_UtilityContext::instance().entryCollection()->clear();

    // No key list, then no current drawing: no prompt, the popup stays.
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    commandsOf(pipe);
    choose(L"MENU_GRAPHICTO");
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    ow_UtilityContext::instance().entryCollection()->append(&key);
    choose(L"MENU_GRAPHICTO");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(window->isClosing());

    // With both, the user is asked about the other type; cancel ends it.
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    core.script().answer(3);
    choose(L"MENU_GRAPHICTO");
    ow_UtilityContext::instance().entryCollection()->clear();
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"selectObjects TEXT_SELECT_OBJECTS"}));
    ASSERT_FALSE(core.questions().empty());
    EXPECT_EQ(core.questions().back().question.text, L"ASK_COPYGRAPHIC_DIFFERENTTYPES");
}

}  // namespace giu_PopupCommands_data_test

namespace giu_PopupCommands_data_test {

class GraphicCopyTest : public DataCommandsTest {
protected:
    void SetUp() override
    {
        DataCommandsTest::SetUp();
        ow_accessData* access = db->accessData(db->defaultDatabaseName());
        ASSERT_NE(access, nullptr);
        manager = access->graphicEntryManager;
        ASSERT_NE(manager, nullptr);
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        viewKey = std::make_unique<zel_GraphicKey>(keyOf("3D", 0));
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_UtilityContext::instance().entryCollection()->append(viewKey.get());
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        attachHost();
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        viewKey.reset();
        DataCommandsTest::TearDown();
    }
    static zel_GraphicKey keyOf(const char* viewType, int reality)
    {
        zel_GraphicKey key;
        key.setViewType(zel_String(viewType));
        key.setReality(reality);
        return key;
    }
    // Links an entry of the file, view type, reality and graphic type.
    void link(zel_WorldObject* object, const wchar_t* file, const char* viewType, int graphicType, int reality = 2)
    {
        zel_GraphicEntry working(manager, keyOf(viewType, reality), zel_UcString(file), object->type(), graphicType,
                                 zel_UcString(L""), 1, 1, 1, vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&working);
    }
    static std::vector<std::wstring> filesOf(zel_WorldObject* object)
    {
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        std::vector<std::wstring> files;
        for (uint32_t i = 0; i < entries.count(); ++i)
            files.push_back(entries.at(i)->entry()->getGraphicFileName().asWChar());
        zel_GraphicEntry::deleteAll(entries);
        return files;
    }
    // A graphic of the object in the current drawing whose entry has the key.
    zel_XObjectGraphic* graphicOf(zel_WorldObject* object, const wchar_t* file, int reality)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        zel_GraphicEntry working(manager, keyOf("3D", reality), zel_UcString(file), object->type(), 0,
                                 zel_UcString(L""), 1, 1, 1, vc_Collection<zel_TokenString>(), zel_String(""));
        graphic->setGraphicEntryFrom(working);
        object->addObjectGraphic(graphic);
        return graphic;
    }

    ow_GraphicEntryManager* manager = nullptr;
    zel_CadDrawing* drawing = nullptr;
    std::unique_ptr<zel_GraphicKey> viewKey;
};

TEST_F(GraphicCopyTest, TargetsTakeThePlainEntriesOfTheViewTypeAndTheGraphicKey)
{
    zel_WorldObject* source = world("ZEL-PIPE");
    link(source, L"src3d", "3D", 0);
    link(source, L"srcpid", "PID", 0);
    link(source, L"srcparam", "3D", 20);
    zel_WorldObject* target = world("ZEL-PIPE");
    link(target, L"old3d", "3D", 0);
    link(target, L"oldpid", "PID", 0);
    link(target, L"oldparam", "3D", 20);
    graphicOf(source, L"g-source", 1);
    zel_XObjectGraphic* targetGraphic = graphicOf(target, L"g-target", 2);
    zel_XObjectGraphic* targetText = graphicOf(target, L"g-text", 3);
    ASSERT_EQ(targetGraphic->getDrawing(), drawing);

    host.selection = {target};
    commandsOf(source);
    choose(L"MENU_GRAPHICTO");

    EXPECT_EQ(filesOf(target), (std::vector<std::wstring>{L"oldpid", L"oldparam", L"src3d"}));
    EXPECT_EQ(filesOf(source), (std::vector<std::wstring>{L"src3d", L"srcpid", L"srcparam"}));
    // The target's graphic in the drawing shows the source graphic's key; its text does not change.
    EXPECT_EQ(targetGraphic->getGraphicKey().getReality(), 1);
    EXPECT_EQ(targetText->getGraphicKey().getReality(), 3);
    EXPECT_TRUE(core.questions().empty());
}

}  // namespace giu_PopupCommands_data_test

namespace giu_PopupCommands_data_test {

// Merging graphic entries is the command layer's: the popup hands it the
// one world object, and nothing else.
TEST_F(DataCommandsTest, AddGraphicsRunsTheMergeCommandOnTheWorldObject)
{
    struct Recording : VirtualCmdSystem {
        bool runCommand(const char* className, zel_PropertyObject* object,
                        vc_Collection<zel_PropertyObject>* objects) override
        {
            std::vector<zel_PropertyObject*> targets;
            for (uint32_t i = 0; objects != nullptr && i < objects->count(); ++i)
                targets.push_back(objects->at(i));
            runs.push_back({std::string(className), object, targets});
            return true;
        }
        struct Run {
            std::string className;
            zel_PropertyObject* object;
            std::vector<zel_PropertyObject*> targets;
        };
        std::vector<Run> runs;
    } commands;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&commands);
    attachHost();
    zel_WorldObject* pipe = worldIn(project, "ZEL-PIPE");
    commandsOf(pipe);
    choose(L"MENU_ADDGRAPHICS");
    ow_GlobalContext::instance().setCmdSystem(previous);
    ASSERT_EQ(commands.runs.size(), 1u);
    EXPECT_EQ(commands.runs[0].className, "cmd_MergeGraphicEntries");
    EXPECT_EQ(commands.runs[0].object, nullptr);
    EXPECT_EQ(commands.runs[0].targets, std::vector<zel_PropertyObject*>{pipe});
}

// With "INVOKE_OLD_SYNC_DRAWING" = "1" the object tree opens in the layer's
// own tree dialog on the chosen owner-list object; the main view's
// alternative dialog is not asked.
TEST_F(DataCommandsTest, StartTreeWithTheOldSettingOpensTheTreeDialogOnTheObject)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    attachHost();
    ScriptedTreeDialogs trees;
    giu_AlternativeTreeDialogs::install(&trees);
    zel_WorldObject* pipe = worldIn(project, "ZEL-PIPE");
    ui::Core& core = ui::Core::instance();
    zel_PropertyObject* shownRoot = nullptr;
    bool ran = false;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_TreeDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        ran = true;
        shownRoot = dialog->rootObject();
        core.click(dialog->findControl(L"cancelbutton")->handle());
    });
    commandsOf(pipe);
    choose(L"ZEL-PIPE: ", L"MENU_ACAD_STARTTREE");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String());
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownRoot, pipe);
    EXPECT_TRUE(trees.calls.empty());
}

}  // namespace giu_PopupCommands_data_test
