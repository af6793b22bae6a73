// The main view: the information manager's defaults, the information system
// manager's message boxes and questions on our outside implementation (a
// script answers them), the message formatting; and the layer's globals:
// the dialog parent, the tree-definition lists and the small helpers.

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "mi_KitMessageBoxes.h"
#include "win_codepage.h"
#include "zel_Dialog.h"
#include "zel_InfoSystemManager.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;
using infotest::MainViewScope;

class MainViewTest : public InfoTest {};

std::wstring formatted(zel_InfoManager& view, const wchar_t* format, const zel_MessageArgs& args)
{
    zel_UcString out;
    view.formatMessage(format, args, out);
    return out.asWChar();
}

TEST_F(MainViewTest, FormattingMessages)
{
    zel_InfoManager view(false);
    const std::wstring seventy = L"/" + std::wstring(69, L'a');
    const std::wstring sixtyThree = L"/" + std::wstring(61, L'b') + L"c";
    const std::wstring sentence =
        L"The properties SUMOBJECT_QUANTITY and SUMOBJECT_TYPE of the sum object are not set.";
    struct Case {
        const wchar_t* format;
        zel_MessageArgs args;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"Count %d of %s", zel_MessageArgs::of(3, L"pipes"), L"Count 3 of pipes"},
        {L"Loaded 100%", zel_MessageArgs(), L"Loaded 100%"},
        {L"%s", zel_MessageArgs::of(seventy.c_str()), L"/" + std::wstring(29, L'a') + L"..." + std::wstring(30, L'a')},
        {L"Wrong: %s", zel_MessageArgs::of(sentence.c_str()), L"Wrong: " + sentence},
        {L"%s", zel_MessageArgs::of(sixtyThree.c_str()), sixtyThree},
        {L"a%xb%d", zel_MessageArgs::of(5), L"ab5"},
        {L"end %", zel_MessageArgs::of(1), L"end "},
        {L"%d and %d", zel_MessageArgs::of(1), L"1 and "},
        {L"[%s]", zel_MessageArgs::of(static_cast<const wchar_t*>(nullptr)), L"[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(view, c.format, c.args), c.expected) << std::string(c.format, c.format + wcslen(c.format));
    EXPECT_NE(errorFile().find("INFOMGR / 2071"), std::string::npos) << "an unreadable text argument is reported";
}

TEST_F(MainViewTest, TheInformationManagerAnswersNothingByDefault)
{
    zel_InfoManager view(false);
    bool confirmed = true;
    EXPECT_EQ(view.infoBox(L"a", L"b"), 0);
    EXPECT_FALSE(view.askYesNo(true, L"a", L"b"));
    EXPECT_EQ(view.askWithButtons(true, L"t", L"1", L"2", L"3", L"text"), 0);
    EXPECT_EQ(std::wstring(view.askText(confirmed, L"c", L"d", L"e").asWChar()), L"");
    EXPECT_TRUE(confirmed) << "the default leaves the flag alone";
    EXPECT_EQ(view.registerMfcWindow(0, 5), 1);
    EXPECT_EQ(view.newTableDialog(), nullptr);
    EXPECT_TRUE(core.messageBoxes().empty());
    EXPECT_TRUE(core.questions().empty());
}

// The boxes are a service of their own: with them and no outside
// implementation every question is asked and answered, and nothing else
// changes (no outside implementation, no dialog lent).
TEST_F(MainViewTest, WithoutAnOutsideImplementationTheBoxesAskAndAnswer)
{
    zel_InfoSystemManager view(false);
    view.setMessageBoxes(new mi_KitMessageBoxes(&view));
    EXPECT_EQ(view.mfcInfoSystem(), nullptr);
    EXPECT_EQ(view.newTableDialog(), nullptr);
    EXPECT_EQ(view.setVisibilityDialog(), nullptr);

    core.script().answer(6);
    EXPECT_TRUE(view.askYesNo(false, nullptr, L"Delete?"));
    ASSERT_EQ(core.messageBoxes().size(), 1u);
    EXPECT_EQ(core.messageBoxes().back().text, L"Delete?");
    bool confirmed = false;
    core.script().answerText(1, L"P-101");
    EXPECT_EQ(std::wstring(view.askText(confirmed, nullptr, L"", L"Name").asWChar()), L"P-101");
    EXPECT_TRUE(confirmed);
    core.script().answer(2);
    EXPECT_EQ(view.askWithButtons(true, L"t", L"a", L"b", L"c", L"q"), 2);
    core.script().answer(1);
    EXPECT_EQ(view.infoBox(nullptr, L"Done"), 1);
    EXPECT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_EQ(core.questions().size(), 2u);

    // Without boxes nothing is shown and every question answers no.
    zel_InfoSystemManager bare(false);
    EXPECT_FALSE(bare.askYesNo(true, nullptr, L"Delete?"));
    EXPECT_EQ(bare.infoBox(nullptr, L"Done"), 0);
    EXPECT_EQ(core.messageBoxes().size(), 2u);
}

TEST_F(MainViewTest, MessageBoxesGetTheirCaptionsAndFlags)
{
    MainViewScope scope;
    zel_InfoSystemManager& view = scope.view();
    struct Case {
        const char* what;
        std::function<int()> call;
        int answer;  // the script's
        int result;
        const wchar_t* caption;
        std::uint32_t flags;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"infoBox, null caption", [&] { return view.infoBox(nullptr, L"%d saved", 4); }, 1, 1, L"Information", 0x40,
         L"4 saved"},
        {"infoBox, empty caption", [&] { return view.infoBox(L"", L"x"); }, 1, 1, L"Information", 0x40, L"x"},
        {"askYesNo, no by default", [&] { return int(view.askYesNo(false, nullptr, L"Delete %s?", L"P1")); }, 6, 1,
         L"Question", 0x224, L"Delete P1?"},
        {"askYesNo, yes by default", [&] { return int(view.askYesNo(true, L"Title", L"Go?")); }, 7, 0, L"Title", 0x24,
         L"Go?"},
        {"askYesNoDefaultNo keeps an empty caption", [&] { return int(view.askYesNoDefaultNo(L"", L"Sure?")); }, 6, 1,
         L"", 0x124, L"Sure?"},
        {"askYesNoPlain", [&] { return int(view.askYesNoPlain(L"Plain?")); }, 6, 1, L"Question", 0x224, L"Plain?"},
        {"errorBox", [&] { return view.errorBox(L"%s failed", L"Copy"); }, 1, 1, L"Error", 0x10, L"Copy failed"},
        {"errorBoxCaption", [&] { return view.errorBoxCaption(L"Attention", L"Stop"); }, 1, 1, L"Attention", 0x10,
         L"Stop"},
        {"warningBox has no caption", [&] { return view.warningBox(L"Careful"); }, 1, 1, L"", 0x30, L"Careful"},
    };
    for (const Case& c : cases) {
        core.script().answer(c.answer);
        EXPECT_EQ(c.call(), c.result) << c.what;
        ASSERT_FALSE(core.messageBoxes().empty()) << c.what;
        const ui::MessageBoxRecord& box = core.messageBoxes().back();
        EXPECT_EQ(box.caption, c.caption) << c.what;
        EXPECT_EQ(box.flags, c.flags) << c.what;
        EXPECT_EQ(box.text, c.text) << c.what;
        EXPECT_EQ(box.owner, view.handle()) << c.what;
    }
}

TEST_F(MainViewTest, QuestionsWithButtonsAndText)
{
    MainViewScope scope;
    zel_InfoSystemManager& view = scope.view();

    core.script().answer(2);
    EXPECT_EQ(view.askWithButtons(true, L"Save", L"Save", L"Quit", L"Cancel", L"%d changes", 3), 2);
    const ui::Question& three = core.questions().back().question;
    EXPECT_EQ(three.buttons, (std::vector<std::wstring>{L"Save", L"Quit", L"Cancel"}));
    EXPECT_EQ(three.text, L"3 changes");
    EXPECT_EQ(three.caption, L"Save");

    core.script().answer(1);
    EXPECT_EQ(view.askWithButtons(false, L"Copy", L"Copy", L"Rename", L"ignored", L"Drawing exists"), 1);
    EXPECT_EQ(core.questions().back().question.buttons.size(), 2u) << "no third button without the flag";

    core.script().answer(3);
    EXPECT_EQ(view.askWithButtonsDefault(true, L"t", L"a", L"b", L"c", 3, L"q"), 3);
    EXPECT_EQ(core.questions().back().question.defaultButton, 3);

    bool confirmed = false;
    core.script().answerText(1, L"Pump 12").answer(0);
    EXPECT_EQ(std::wstring(view.askText(confirmed, nullptr, L"Pump", L"Name of %s", L"P1").asWChar()), L"Pump 12");
    EXPECT_TRUE(confirmed);
    const ui::Question& input = core.questions().back().question;
    EXPECT_TRUE(input.textInput);
    EXPECT_EQ(input.caption, L"Input");
    EXPECT_EQ(input.initialText, L"Pump");
    EXPECT_EQ(input.text, L"Name of P1");
    EXPECT_EQ(std::wstring(view.askText(confirmed, L"c", L"d", L"e").asWChar()), L"");
    EXPECT_FALSE(confirmed) << "cancelled";
}

// ===== the layer's globals =====

TEST_F(MainViewTest, TheDialogParent)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    EXPECT_EQ(context.dialogParent(), nullptr) << "no modal window, no main view";
    MainViewScope scope;
    EXPECT_EQ(context.dialogParent(), &scope.view());

    zel_Dialog modal(VFrame{0, 0, 100, 100}, &scope.view(), VDialog::kDialogStyle);
    zel_PopupDialog popup(&scope.view());
    VPopupMenu menu;
    VWindow* parentInModal = nullptr;
    VWindow* parentInPopup = nullptr;
    VMenuItem* item = menu.addItem(L"x", [&](VMenuItem&) { parentInPopup = context.dialogParent(); });
    popup.setMenu(&menu);
    core.script()
        .then([&] {
            parentInModal = context.dialogParent();
            popup.modal();  // pops its menu up at its first paint
            modal.endModal(1);
        })
        .answer(item->id());
    modal.modal();
    EXPECT_EQ(parentInModal, &modal);
    EXPECT_EQ(parentInPopup, &scope.view()) << "a popup dialog on top: the main view";
}

TEST_F(MainViewTest, TreeDefinitionsAndTheSmallValues)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    context.clearTreeDefinitions();
    context.addTreeDefinition(new zel_UcTokenString(L"TREE_A;SUB;STRUCTURE", L";"));
    context.addTreeDefinition(nullptr);
    context.addTreeDefinition(new zel_UcTokenString(L"TREE_B;MAJOR;COMPOSITE", L";"));
    EXPECT_EQ(context.treeDefinitions().count(), 2u);

    vc_Collection<zel_UcTokenString> copy;
    copy.append(new zel_UcTokenString(L"old", L";"));
    context.copyTreeDefinitions(copy);
    ASSERT_EQ(copy.count(), 2u);
    EXPECT_EQ(std::wstring(copy.at(0)->asWChar()), L"TREE_A;SUB;STRUCTURE");
    EXPECT_NE(copy.at(0), context.treeDefinitions().at(0)) << "copies";
    copy.clearAndDestroy();
    context.clearTreeDefinitions();
    EXPECT_EQ(context.treeDefinitions().count(), 0u);

    EXPECT_EQ(context.iconName(), vc_String(L"APPICON"));
    EXPECT_EQ(context.appMode(), 0);

    // Busy: one end ends any number of begins.
    context.beginBusy();
    context.beginBusy();
    EXPECT_TRUE(core.isBusy());
    context.endBusy();
    EXPECT_FALSE(core.isBusy());

    vc_String text;
    EXPECT_FALSE(context.clipboardText(text));
    core.setClipboardText(L"P-101");
    EXPECT_TRUE(context.clipboardText(text));
    EXPECT_EQ(text, vc_String(L"P-101"));
}

TEST_F(MainViewTest, ChoosingAFile)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    const std::string existing = dir.file("list.csv");
    wintest::writeBytes(existing, "a;b\r\n");
    vc_String path;
    core.script()
        .answerText(1, win::utf8ToWide(existing))
        .answerText(1, win::utf8ToWide(dir.file("missing.csv")))
        .answerText(1, win::utf8ToWide(dir.file("new.csv")))
        .answer(0);
    EXPECT_TRUE(context.chooseFile(true, L"Open", L"", L"*.csv|*.csv||", path));
    EXPECT_EQ(path, vc_String(win::utf8ToWide(existing)));
    EXPECT_FALSE(context.chooseFile(true, L"Open", L"", L"", path)) << "open: the file must exist";
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(context.chooseFile(false, L"Save", L"", L"", path)) << "save: a new name is fine";
    EXPECT_FALSE(context.chooseFile(false, L"Save", L"", L"", path)) << "cancelled";
}

}  // namespace
