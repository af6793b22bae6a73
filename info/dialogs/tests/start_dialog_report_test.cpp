// The warning list and the information window: each button ends the list
// with its result code, Enter presses only the default button, the text
// grows the dialog within the screen, the list goes to "err.txt" and the
// editor the settings name gets it as one argument, and the formatter.

#include "info_test_support.h"
#include "zel_Report.h"

#include "kit.h"
#include "mi_KitMessageBoxes.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace start_dialog_report_test {

class ReportTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
    }
    std::size_t countInErrorFile(const std::string& text) const
    {
        const std::string all = errorFile();
        std::size_t count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }
    std::string extraIni() const override { return "TEMP_PATH=" + dir.file("tmp") + "\n" + m_extra; }
    void settings(const std::string& lines)
    {
        m_extra = lines;
        rewriteIni("");
    }
    VWindow* control(zel_Report& report, const wchar_t* name) { return report.findControl(vc_String(name)); }
    std::string m_extra;
};

TEST_F(ReportTest, EachButtonEndsTheListWithItsResult)
{
    struct Case {
        const wchar_t* button;
        int result;
        bool returned;
        int cancelled;
    };
    const Case cases[] = {
        {L"okbutton", zel_Report::Ok, true, 0},           {L"cancelbutton", zel_Report::Cancel, false, 1},
        {L"okallbutton", zel_Report::YesToAll, false, 0}, {L"nobutton", zel_Report::No, false, 0},
        {L"noallbutton", zel_Report::NoToAll, false, 0},
    };
    for (const Case& c : cases) {
        const std::string what = vc_String(c.button).copyAsUTF8();
        zel_Report report;
        EXPECT_EQ(report.result(), zel_Report::None);
        core.script().then([&] {
            EXPECT_EQ(control(report, L"errorlist")->text(), L"E1\nE2") << what;
            ASSERT_TRUE(core.click(control(report, c.button)->handle())) << what;
        });
        EXPECT_EQ(report.showWarningList(L"E1\nE2"), c.returned) << what;
        EXPECT_EQ(report.result(), c.result) << what;
        EXPECT_EQ(report.wasCancelled(), c.cancelled) << what;
    }
}

TEST_F(ReportTest, EnterPressesTheDefaultButtonOnly)
{
    zel_Report report;
    core.script().then([&] {
        for (VWindow* button : {report.okButton(), report.cancelButton()})
            button->setStyle(button->style() & ~ui::style::DefaultButton);
        report.defaultAction();
        EXPECT_EQ(VNotifier::instance().modalTop(), &report) << "no default button: Enter does nothing";
        EXPECT_EQ(report.result(), zel_Report::None);
        report.setDefaultButton(false);
        report.defaultAction();
    });
    EXPECT_FALSE(report.showWarningList(L"text"));
    EXPECT_EQ(report.result(), zel_Report::Cancel) << "cancel was made the default";

    zel_Report again;
    core.script().then([&] { again.defaultAction(); });
    EXPECT_TRUE(again.showWarningList(L"text")) << "OK is the default when the list opens";
    EXPECT_EQ(again.result(), zel_Report::Ok);
}

TEST_F(ReportTest, TheDialogGrowsToItsTextWithinTheScreen)
{
    core.setScreens({ui::Rect{0, 0, 3840, 2160}});
    auto lines = [](int count, std::size_t width) {
        std::wstring text;
        for (int i = 0; i < count; ++i)
            text += std::wstring(width, L'x') + L"\n";
        return text;
    };
    struct Case {
        const char* what;
        std::wstring text;
        int screenWidth;
    };
    // Without a presenter a line at 8 points is 13 pixels high and each
    // character 6 pixels wide.
    const Case cases[] = {
        {"150 lines: only the first 100 are measured", lines(150, 10), 3840},
        {"wider than the screen: grows by what is left of it", lines(1, 1000), 1280},
    };
    for (const Case& c : cases) {
        core.setScreens({ui::Rect{0, 0, c.screenWidth, 2160}});
        zel_Report report;
        report.loadDialog(vc_String(L"igendlgd.vrf"), vc_String(L"Warninglist"));
        report.bindReportButtons();
        report.move(VFrame{400, 300, 560, 423});
        VWindow* list = control(report, L"errorlist");
        const VFrame box = list->frame();
        const int measured = std::min(101, int(std::count(c.text.begin(), c.text.end(), L'\n')) + 1);
        const int growHeight = std::max(0, std::min(measured, 100) * 13 - box.height);
        const int growWidth = std::min(std::max(0, int(c.text.find(L'\n')) * 6 + 20 - box.width), c.screenWidth - 560);
        report.fitToText(c.text.c_str(), list);
        const VFrame after = report.frame();
        EXPECT_EQ(after.width, 560 + growWidth) << c.what;
        EXPECT_EQ(after.height, 423 + growHeight) << c.what;
        EXPECT_EQ(after.x, 400 - growWidth / 2) << c.what;
        EXPECT_EQ(after.y, 300 - growHeight / 2) << c.what;
    }
}

TEST_F(ReportTest, TheListGoesToErrTxtAndTheEditorGetsItAsOneArgument)
{
    std::filesystem::create_directories(dir.file("tmp"));
    const std::string script = dir.file("editor with blank.sh");
    const std::string argv = dir.file("argv.txt");
    dbtest::writeBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + argv + "'\n");
    ::chmod(script.c_str(), 0700);
    settings("TEXTFILE_EDITOR=" + script + "\n");
    zel_Report report;
    core.script().then([&] {
        ASSERT_TRUE(core.click(report.printRtfButton()->handle()));
        EXPECT_EQ(VNotifier::instance().modalTop(), &report) << "the list stays open";
        ASSERT_TRUE(core.click(control(report, L"delerrorlist")->handle()));
        EXPECT_EQ(control(report, L"errorlist")->text(), L"");
        core.click(report.cancelButton()->handle());
    });
    report.showWarningList(L"first; rm -rf x\nsecond");
    EXPECT_EQ(dbtest::readBytes(dir.file("tmp/err.txt")), "first; rm -rf x\nsecond\r\n");
    for (int i = 0; i < 200 && !std::filesystem::exists(argv); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(dbtest::readBytes(argv), "[" + dir.file("tmp/err.txt") + "]\n");
}

// The user is told in a box over the list, the error file gets the line too,
// and the list stays open; a list that cannot be written is told as well.
TEST_F(ReportTest, AnEditorThatCannotStartIsToldAndTheListStaysOpen)
{
    struct Case {
        const char* what;
        std::string editor;
        bool folder;  // the temporary folder exists
        const wchar_t* told;
    };
    const Case cases[] = {
        {"no editor set", "", true, L"The text editor could not be started."},
        {"an editor that is not there", "no-such-editor", true, L"The text editor could not be started."},
        {"no temporary folder", "no-such-editor", false, L"The file could not be opened."},
    };
    std::size_t reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.file("tmp"));
        if (c.folder)
            std::filesystem::create_directories(dir.file("tmp"));
        settings("TEXTFILE_EDITOR=" + (c.editor.empty() ? c.editor : dir.file(c.editor)) + "\n");
        zel_Report report;
        const std::size_t boxes = core.messageBoxes().size();
        core.script()
            .then([&] {
                ASSERT_TRUE(core.click(report.printRtfButton()->handle()));
                EXPECT_EQ(VNotifier::instance().modalTop(), &report) << "the list stays open";
                core.click(report.cancelButton()->handle());
            })
            .answer(1);
        report.showWarningList(L"text");
        ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(core.messageBoxes().back().text, c.told);
        EXPECT_EQ(core.messageBoxes().back().owner, report.handle()) << "over the list";
        if (c.folder)
            ++reported;
        EXPECT_EQ(countInErrorFile("The text editor could not be started."), reported);
        EXPECT_TRUE(core.script().empty());
    }
}

TEST_F(ReportTest, TheFormatterShortensLongPathsAndDropsUnknownMarks)
{
    const std::wstring s63 = L"/" + std::wstring(62, L'a');
    const std::wstring s64 = L"/" + std::wstring(29, L'b') + std::wstring(4, L'c') + std::wstring(30, L'd');
    const std::wstring text64 = L"A language text of sixty-four characters is never cut: it says so";
    struct Case {
        const char* what;
        zel_UcString got;
        std::wstring expected;
    };
    auto formatted = [](const wchar_t* format, auto... args) {
        zel_UcString out(L">");
        zel_Report::formatTextOf(out, format, args...);
        return out;
    };
    zel_UcString unformatted(L">");
    zel_Report::formatText(L"100% %s", nullptr, unformatted);
    const Case cases[] = {
        {"a number and a short text", formatted(L"%d of %s", std::int32_t(-7), L"ten"), L">-7 of ten"},
        {"63 characters: whole", formatted(L"%s", s63.c_str()), L">" + s63},
        {"a path of 64 characters: 30, dots, 30", formatted(L"%s", s64.c_str()),
         L">/" + std::wstring(29, L'b') + L"..." + std::wstring(30, L'd')},
        {"a text of 64 characters: whole", formatted(L"%s", text64.c_str()), L">" + text64},
        {"an unknown mark takes no argument", formatted(L"%x%d%", std::int32_t(5)), L">5"},
        {"no argument list: unchanged", unformatted, L">100% %s"},
        {"an unreadable text appends nothing", formatted(L"[%s]", static_cast<const wchar_t*>(nullptr)), L">[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.got.asWChar()), c.expected) << c.what;
    EXPECT_NE(errorFile().find("IREPORT"), std::string::npos) << "the unreadable text is reported";
}

TEST_F(ReportTest, TheInformationWindowShowsItsTextWithoutButtons)
{
    zel_Report report;
    report.showInformation(L"Copying the project");
    ASSERT_NE(report.loadedDialog(), nullptr);
    EXPECT_FALSE(report.isHidden());
    EXPECT_EQ(control(report, L"message")->text(), L"Copying the project");
    EXPECT_FALSE(VNotifier::instance().hasModalStack()) << "modeless";
    report.showInformation(L"Done");
    EXPECT_EQ(control(report, L"message")->text(), L"Done");
    report.close();
}

// What needs more room than a message box: more lines, or more text, than
// a box shows well; a long line alone is no reason, a box wraps it.
TEST_F(ReportTest, ATextNeedsMoreRoomWithManyLinesOrALongLine)
{
    auto lines = [](int count, std::size_t width) {
        std::wstring text;
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? L"\n" : L"") + std::wstring(width, L'x');
        return text;
    };
    const struct {
        const char* what;
        std::wstring text;
        bool more;
    } cases[] = {
        {"one short line", L"Saved.", false},
        {"as many lines as a box shows", lines(zel_Report::kBoxLines, 40), false},
        {"one line more", lines(zel_Report::kBoxLines + 1, 40), true},
        {"a long line", lines(1, 400), false},
        {"as much text as a box shows", lines(4, zel_Report::kBoxCharacters / 4), false},
        {"more text", lines(4, zel_Report::kBoxCharacters / 4 + 1), true},
        {"Windows line ends count as one", std::wstring(L"a\r\n") + lines(zel_Report::kBoxLines - 1, 10), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_Report::needsMoreRoom(c.text.c_str()), c.more) << c.what;
    EXPECT_FALSE(zel_Report::needsMoreRoom(nullptr));
}

// The program's boxes show a notice that needs more room in the warning
// list, with OK alone; a question that needs more room there too, with Yes
// and No (and cancel when the box had it); a short text keeps its box.
TEST_F(ReportTest, ALongNoticeOrQuestionComesUpInTheListWithItsAnswers)
{
    std::wstring list = L"These objects could not be written:";
    for (int i = 1; i <= 30; ++i)
        list += L"\nP-" + std::to_wstring(100 + i);
    const std::wstring yes = zel_LangInterface::langStr(L"BUTTON_YES").wstr();
    const struct {
        const char* what;
        int flags;
        const wchar_t* pressed;  // null: the list's close box
        int answer;
        std::vector<std::string> buttons;  // shown, the default first
    } cases[] = {
        {"a notice", 0x30, L"okbutton", 1, {"okbutton", "printrtffile"}},
        {"a question, yes", 0x24, L"okbutton", 6, {"okbutton", "nobutton", "printrtffile"}},
        {"a question, no", 0x24, L"nobutton", 7, {"okbutton", "nobutton", "printrtffile"}},
        {"a question closed answers no", 0x24, nullptr, 7, {"okbutton", "nobutton", "printrtffile"}},
        {"a question whose default is no", 0x224, L"nobutton", 7, {"nobutton", "okbutton", "printrtffile"}},
        {"yes, no or cancel", 0x23, L"cancelbutton", 2, {"okbutton", "cancelbutton", "nobutton", "printrtffile"}},
        {"yes, no or cancel, closed", 0x23, nullptr, 2, {"okbutton", "cancelbutton", "nobutton", "printrtffile"}},
    };
    mi_KitMessageBoxes boxes(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring shown;
        std::wstring caption;
        std::wstring okText;
        std::vector<std::string> buttons;
        core.script().then([&] {
            auto* report = dynamic_cast<zel_Report*>(VNotifier::instance().modalTop());
            ASSERT_NE(report, nullptr) << "the warning list, not a box";
            shown = control(*report, L"errorlist")->text();
            caption = report->text();
            okText = report->okButton()->text();
            for (const wchar_t* name : {L"okbutton", L"cancelbutton", L"okallbutton", L"nobutton", L"noallbutton",
                                        L"delerrorlist", L"printrtffile"}) {
                VWindow* button = control(*report, name);
                if (button == nullptr || button->isHidden())
                    continue;
                const bool isDefault = (button->style() & ui::style::DefaultButton) != 0;
                buttons.insert(isDefault ? buttons.begin() : buttons.end(), vc_String(name).copyAsUTF8());
            }
            if (c.pressed != nullptr)
                core.click(control(*report, c.pressed)->handle());
            else
                report->close();
        });
        const std::size_t before = core.messageBoxes().size();
        EXPECT_EQ(boxes.messageBox(list.c_str(), L"Catalogue check", c.flags), c.answer);
        EXPECT_EQ(shown, list);
        EXPECT_EQ(caption, L"Catalogue check");
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(okText, c.flags == 0x30 ? zel_LangInterface::langStr(L"BUTTON_OK").wstr() : yes);
        EXPECT_EQ(core.messageBoxes().size(), before) << "no box besides";
        EXPECT_TRUE(core.script().empty());
    }

    // A short notice and a short question are boxes.
    core.script().answer(1).answer(6);
    const std::size_t before = core.messageBoxes().size();
    EXPECT_EQ(boxes.messageBox(L"Saved.", L"Information", 0x40), 1);
    EXPECT_EQ(boxes.messageBox(L"Delete P-101?", L"Question", 0x24), 6);
    EXPECT_EQ(core.messageBoxes().size(), before + 2);
    EXPECT_TRUE(core.script().empty());
}

}  // namespace start_dialog_report_test
