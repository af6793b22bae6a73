// The file edit line: the frames of its field and button, the line ends
// of the multi-line form, the modes and what the button's dialogs give;
// then the dialogs the program installs for the button, worked as a user.

#include "info_test_support.h"

#include "giu_FileEditDialogs.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "win_codepage.h"
#include "zel_EditLines.h"
#include "zel_FileEditLine.h"
#include "zel_LangInterface.h"
#include "zel_NumberingToolInfo_memo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using infotest::InfoTest;

// Answers every dialog with a given text and records what it was asked.
class ScriptedDialogs : public zel_FileEditLine::Dialogs {
public:
    bool chooseFile(VWindow*, const std::wstring& title, std::wstring& path) override
    {
        asked += L"file(" + title + L"," + path + L");";
        return answer(path);
    }
    bool editMemo(std::wstring& text, const zel_FileEditLine& context) override
    {
        asked += L"memo(" + text + L"," + context.memoUserName().wstr() + L");";
        return answer(text);
    }
    bool editDate(std::wstring& text) override
    {
        asked += L"date(" + text + L");";
        return answer(text);
    }
    bool answer(std::wstring& text) const
    {
        if (cancel)
            return false;
        text = reply;
        return true;
    }
    std::wstring reply;
    bool cancel = false;
    std::wstring asked;
};

class FileEditLineTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialogs = std::make_shared<ScriptedDialogs>();
        zel_FileEditLine::setDialogs(dialogs);
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);
    }
    void TearDown() override
    {
        zel_FileEditLine::setDialogs(nullptr);
        dialog.reset();
        InfoTest::TearDown();
    }
    zel_FileEditLine* line(std::uint32_t style)
    {
        return new zel_FileEditLine(VFrame{10, 10, 200, 22}, dialog.get(), style);
    }

    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<VDialog> dialog;
};

TEST_F(FileEditLineTest, FieldAndButtonShareTheWidth)
{
    struct Case {
        std::uint32_t style;
        int field;
        int button;
    };
    for (const Case& c : {Case{1, 160, 39}, Case{129, 170, 29}}) {
        zel_FileEditLine* l = line(c.style);
        EXPECT_EQ(l->editField()->frame().width, c.field) << c.style;
        EXPECT_EQ(l->browseButton()->frame().width, c.button) << c.style;
        EXPECT_EQ(l->browseButton()->frame().x, c.field + 1) << c.style;
        EXPECT_EQ(l->browseButton()->text(), L"...");
    }
}

TEST_F(FileEditLineTest, LineEndsOfTheMultiLineForm)
{
    struct Case {
        std::uint32_t style;
        const wchar_t* given;
        const wchar_t* shown;
        const wchar_t* read;
    };
    const Case cases[] = {
        {129, L"one\ntwo", L"one\r\ntwo", L"one\ntwo"},
        {129, L"one\r\ntwo\nthree", L"one\r\ntwo\nthree", L"one\ntwo\nthree"},  // already converted: as it is
        {1, L"one\ntwo", L"one\ntwo", L"one\ntwo"},
    };
    for (const Case& c : cases) {
        zel_FileEditLine* l = line(c.style);
        l->setText(c.given);
        EXPECT_EQ(l->editField()->text(), c.shown);
        vc_String read;
        EXPECT_EQ(l->getText(read), int(std::wcslen(c.read)));
        EXPECT_EQ(read.wstr(), c.read);
    }
}

TEST_F(FileEditLineTest, TheModesChooseWhatTheButtonDoes)
{
    struct Case {
        int mode;
        const wchar_t* asked;
        bool readOnly;
    };
    const Case cases[] = {
        {0, L"file(TEXT_SELECTDOCUMENT,old);", false},
        {1, L"memo(old,anna);", false},
        {2, L"date(old);", false},
        {3, L"", true},
    };
    for (const Case& c : cases) {
        zel_FileEditLine* l = line(1);
        l->setMemoContext(L"dict.dic", L"anna", L"EN", L"", 0);
        l->setMode(c.mode);
        EXPECT_EQ(l->mode(), c.mode);
        l->setText(L"old");
        dialogs->asked.clear();
        dialogs->reply = L"new";
        l->browseButton()->clicked();
        EXPECT_EQ(dialogs->asked.substr(0, dialogs->asked.find(L'(') + 1),
                  std::wstring(c.asked).substr(0, std::wstring(c.asked).find(L'(') + 1))
            << c.mode;
        EXPECT_EQ(l->editField()->isReadOnly(), c.readOnly) << c.mode;
        EXPECT_EQ(l->editField()->text(), c.mode == 3 ? L"old" : L"new") << c.mode;
    }

    // A cancelled dialog leaves the text.
    zel_FileEditLine* l = line(1);
    l->setText(L"kept");
    dialogs->cancel = true;
    l->browseButton()->clicked();
    EXPECT_EQ(l->editField()->text(), L"kept");
}

}  // namespace

// The dialogs the program installs for the file edit line's button, run
// through the button on the headless core as a user works them: the open
// file dialog (the file must exist), the suite's memo editor and the date
// dialog, each with OK and cancel.
namespace giu_FileEditDialogs_test_cpp {

class FileEditDialogsTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
        zel_FileEditLine::setDialogs(std::make_shared<giu_FileEditDialogs>());
        giu_SuiteDialogs::install(&suite);
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);
    }
    void TearDown() override
    {
        dialog.reset();
        giu_SuiteDialogs::install(nullptr);
        zel_FileEditLine::setDialogs(nullptr);
        zel_LangInterface::clear();
        InfoTest::TearDown();
    }
    zel_FileEditLine* line(int mode, std::uint32_t style = 0)
    {
        auto* made = new zel_FileEditLine(VFrame{10, 10, 200, 22}, dialog.get(), style);
        made->setMode(mode);
        return made;
    }
    template <class D>
    static D* top()
    {
        return dynamic_cast<D*>(VNotifier::instance().modalTop());
    }

    giu_SuiteDialogs_kit suite;
    std::unique_ptr<VDialog> dialog;
};

TEST_F(FileEditDialogsTest, TheFileButtonTakesAnExistingFileOnly)
{
    const std::string existing = dir.file("drawing.pdf");
    std::ofstream(existing) << "x";
    struct Case {
        const char* what;
        bool chosen;
        std::wstring answer;
        std::wstring shown;
    };
    const Case cases[] = {
        {"an existing file becomes the text", true, win::utf8ToWide(existing), win::utf8ToWide(existing)},
        {"a missing file changes nothing", true, win::utf8ToWide(dir.file("missing.pdf")), L"old.pdf"},
        {"cancelled changes nothing", false, L"", L"old.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_FileEditLine* file = line(0);
        file->setText(L"old.pdf");
        if (c.chosen)
            core.script().answerText(1, c.answer);
        else
            core.script().answer(0);
        file->browseButton()->clicked();
        EXPECT_EQ(file->editField()->text(), c.shown);
    }
}

TEST_F(FileEditDialogsTest, TheMemoButtonEditsInTheMemoEditor)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        zel_FileEditLine* memo = line(1, zel_FileEditLine::kMultiLine);
        memo->setText(L"a\nb");
        std::wstring shown;
        core.script().then([&] {
            auto* editor = top<giu_MemoEditor>();
            ASSERT_NE(editor, nullptr) << "the memo editor runs modally";
            shown = editor->findControl(L"memotext")->text();
            editor->findControl(L"memotext")->setText(L"x\ny");
            if (ok)
                editor->okPressed();
            else
                editor->cancelPressed();
        });
        memo->browseButton()->clicked();
        EXPECT_EQ(shown, L"a\nb");
        vc_String text;
        memo->getText(text);
        EXPECT_EQ(text.wstr(), ok ? L"x\ny" : L"a\nb");
    }
}

TEST_F(FileEditDialogsTest, TheDateButtonEditsInTheDateDialog)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        zel_FileEditLine* date = line(2);
        date->setText(L"2026-01-02");
        std::wstring shown, caption;
        core.script().then([&] {
            auto* dates = top<giu_DateDialog>();
            ASSERT_NE(dates, nullptr) << "the date dialog runs modally";
            ASSERT_NE(dates->dateField(), nullptr);
            shown = dates->dateField()->text();
            caption = dates->loadedDialog()->text();
            dates->dateField()->setText(L" 2026-12-30 ");
            if (ok)
                dates->okPressed();
            else
                dates->cancelPressed();
        });
        date->browseButton()->clicked();
        EXPECT_EQ(shown, L"2026-01-02");
        EXPECT_EQ(caption, L"Edit date") << "the title from the language file";
        EXPECT_EQ(date->editField()->text(), ok ? L"2026-12-30" : L"2026-01-02");
    }
}

}  // namespace giu_FileEditDialogs_test_cpp
