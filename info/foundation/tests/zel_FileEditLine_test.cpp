// The file edit line: the frames of its field and button, the line ends
// of the multi-line form, the modes and what the button's dialogs give.

#include "info_test_support.h"

#include "zel_EditLines.h"
#include "zel_FileEditLine.h"

#include <gtest/gtest.h>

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
    zel_FileEditLine* line(std::uint32_t style) { return new zel_FileEditLine(VFrame{10, 10, 200, 22}, dialog.get(), style); }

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
        EXPECT_EQ(dialogs->asked.substr(0, dialogs->asked.find(L'(') + 1), std::wstring(c.asked).substr(0, std::wstring(c.asked).find(L'(') + 1)) << c.mode;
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
