// The property edit line's text panel on a real stored object: which panel
// a property gets, a read-only long text, the dialogs behind the panel's
// button (a scripted double), a long value left as it was, and the
// hyperlink a property does not allow.

#include "property_edit_line_world.h"

#include "vc_Environment.h"
#include "zel_EditLine.h"
#include "zel_FileEditLine.h"
#include "zel_PropertyEditLine.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zel_PropertyEditLine_panels_test {

// Answers the panel's dialogs from a script, and records what was asked.
class ScriptedDialogs : public zel_FileEditLine::Dialogs {
public:
    bool chooseFile(VWindow*, const std::wstring&, std::wstring& path) override { return answer(L"file", path); }
    bool editMemo(std::wstring& text, const zel_FileEditLine& context) override
    {
        memoUser = context.memoUserName().wstr();
        return answer(L"memo", text);
    }
    bool editDate(std::wstring& text) override { return answer(L"date", text); }
    bool answer(const wchar_t* dialog, std::wstring& text)
    {
        asked.push_back(std::wstring(dialog) + L"(" + text + L")");
        if (answers.empty())
            return false;
        text = answers.front();
        answers.pop_front();
        return true;
    }
    std::deque<std::wstring> answers;
    std::vector<std::wstring> asked;
    std::wstring memoUser;
};

wintest::TempDir sharedConfig;

class PropertyEditLinePanelsTest : public propedittest::PropertyEditLineWorld {
protected:
    // The hyperlink check keeps the configuration folder its first check
    // found for the rest of the process: one folder for every test here,
    // made at the program's start, outside any test's own folder.
    static const std::string& configFolder() { return sharedConfig.path(); }
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + configFolder() + "\n"; }
    void SetUp() override
    {
        PropertyEditLineWorld::SetUp();
        zel_FileEditLine::setDialogs(dialogs);
    }
    void TearDown() override
    {
        zel_FileEditLine::setDialogs(nullptr);
        zel_PropertyEditLine::installLanguageHooks();
        PropertyEditLineWorld::TearDown();
    }
    std::wstring panelText(zel_PropertyEditLine* line)
    {
        vc_String text;
        line->textPanel()->getText(text);
        return text.wstr();
    }
    void clickBrowse(zel_PropertyEditLine* line)
    {
        ASSERT_NE(line->textPanel()->browseButton(), nullptr);
        core.click(line->textPanel()->browseButton()->handle());
    }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

TEST_F(PropertyEditLinePanelsTest, LongTextsDatesFilesAndListsGetTheTextPanel)
{
    using A = ow_PropertyAccessType;
    using T = ow_PropertyDataType;
    struct Case {
        const char* property;
        int dataType;
        int access;
        int mode;  // the panel's: 0 file, 1 text, 2 date, 3 list
        bool multiLine;
        bool fieldReadOnly;
    };
    const Case cases[] = {
        {"NOTE", T::MEMO, A::EDITABLE, 1, true, false},
        {"P_comment", T::TEXT, A::EDITABLE, 1, true, false},
        {"P_revisioncomment", T::TEXT, A::EDITABLE, 1, true, false},
        {"DUE", T::DATE, A::EDITABLE, 2, false, false},
        {"SHEET", T::TEXT, A::FILETYPE, 0, false, false},
        {"SITE", T::TEXT, A::HYPERLINK, 0, false, false},
        // The list is chosen from, not typed.
        {"MATERIAL", T::TEXT, A::LISTFROMFILE, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        define(c.property, c.dataType, c.access);
        const std::wstring name = zel_UcString(c.property).asWChar();
        setStored(name.c_str(), L"first");
        zel_PropertyEditLine* line = editLine(name.c_str());
        ASSERT_NE(line->textPanel(), nullptr);
        EXPECT_EQ(line->stepLine(), nullptr);
        EXPECT_EQ(line->textPanel()->mode(), c.mode);
        EXPECT_EQ(line->textPanel()->isMultiLine(), c.multiLine);
        EXPECT_EQ(line->textPanel()->editField()->isReadOnly(), c.fieldReadOnly);
        EXPECT_EQ(line->textPanel()->frame(), (VFrame{0, 0, 301, 20}));
        EXPECT_EQ(panelText(line), L"first");
        // What the panel holds is the entry.
        if (!c.fieldReadOnly) {
            line->textPanel()->setText(vc_String(L"second"));
            EXPECT_TRUE(line->commitValue());
            EXPECT_EQ(valueOf(name.c_str()), L"second");
        }
        delete line;
    }
}

TEST_F(PropertyEditLinePanelsTest, AListFromAFileIsOpenedByTheLanguageCode)
{
    define("MATERIAL", ow_PropertyDataType::TEXT, ow_PropertyAccessType::LISTFROMFILE)
        ->setStep(zel_TokenString("steel;brass", ";"));
    setStored(L"MATERIAL", L"steel");
    std::vector<std::wstring> opened;
    zel_PropertyEditLine::setLanguageHooks({nullptr, nullptr, [&](zel_PropertyEditLine& line, zel_FileEditLine& panel) {
                                                vc_String shown;
                                                panel.getText(shown);
                                                opened.push_back(line.propertyName().wstr() + L"=" + shown.wstr());
                                            }});
    zel_PropertyEditLine* line = editLine(L"MATERIAL");
    // A step list does not make a list of allowed values here.
    EXPECT_EQ(line->valueBox(), nullptr);
    ASSERT_NE(line->textPanel(), nullptr);
    EXPECT_EQ(line->textPanel()->mode(), 3);
    EXPECT_EQ(opened, std::vector<std::wstring>{L"MATERIAL=steel"});
}

TEST_F(PropertyEditLinePanelsTest, AReadOnlyLongTextIsShownButNotEdited)
{
    define("NOTE", ow_PropertyDataType::MEMO, ow_PropertyAccessType::READONLY);
    setStored(L"NOTE", L"kept\nas it is");
    zel_PropertyEditLine* line = editLine(L"NOTE");
    ASSERT_NE(line->textPanel(), nullptr);
    EXPECT_EQ(panelText(line), L"kept\nas it is");
    EXPECT_TRUE(line->textPanel()->editField()->isReadOnly());
    EXPECT_FALSE(line->textPanel()->browseButton()->isEnabled());
    line->textPanel()->setText(vc_String(L"changed"));
    EXPECT_FALSE(line->commitValue());
    EXPECT_EQ(valueOf(L"NOTE"), L"kept\nas it is");
}

TEST_F(PropertyEditLinePanelsTest, ThePanelsDialogsFillTheEntry)
{
    define("NOTE", ow_PropertyDataType::MEMO);
    define("DUE", ow_PropertyDataType::DATE);
    define("SHEET", ow_PropertyDataType::TEXT, ow_PropertyAccessType::FILETYPE);
    setStored(L"NOTE", L"one");
    setStored(L"DUE", L"2026-12-01");
    setStored(L"SHEET", L"a.pdf");
    // The language code hands the long-text dialog its inputs.
    zel_PropertyEditLine::setLanguageHooks({nullptr,
                                            [](zel_PropertyEditLine&, zel_FileEditLine& panel) {
                                                panel.setMemoContext(vc_String(L"dict.txt"), vc_String(L"anna"),
                                                                     vc_String(L"EN"), vc_String(L"DE"), 0);
                                            },
                                            nullptr});
    struct Case {
        const wchar_t* property;
        const wchar_t* answer;
        const wchar_t* asked;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {L"NOTE", L"one\ntwo", L"memo(one)", L"one\ntwo"},
        {L"DUE", L"2026-12-24", L"date(2026-12-01)", L"2026-12-24"},
        {L"SHEET", L"/plans/b.pdf", L"file(a.pdf)", L"/plans/b.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << char(c.asked[0]));
        dialogs->asked.clear();
        dialogs->answers = {c.answer};
        zel_PropertyEditLine* line = editLine(c.property);
        clickBrowse(line);
        EXPECT_EQ(dialogs->asked, std::vector<std::wstring>{c.asked});
        EXPECT_TRUE(line->commitValue());
        EXPECT_EQ(valueOf(c.property), c.stored);
        delete line;
    }
    EXPECT_EQ(dialogs->memoUser, L"anna");

    // A cancelled dialog leaves the entry, and nothing is stored.
    zel_PropertyEditLine* line = editLine(L"DUE");
    clickBrowse(line);
    EXPECT_FALSE(line->commitValue());
    EXPECT_EQ(valueOf(L"DUE"), L"2026-12-24");
}

TEST_F(PropertyEditLinePanelsTest, AValueLongerThanTheTypingLimitIsNotCutOnLeaving)
{
    define("NAME", ow_PropertyDataType::TEXT);
    define("NOTE", ow_PropertyDataType::MEMO);
    const std::wstring longText(300, L'x');
    for (const wchar_t* property : {L"NAME", L"NOTE"}) {
        SCOPED_TRACE(testing::Message() << "property " << char(property[1]));
        setStored(property, longText.c_str());
        zel_PropertyEditLine* line = editLine(property);
        EXPECT_EQ(line->textLimit(), zel_PropertyEditLine::kTextLimit);
        line->setCommitOnLeave(true);
        line->focusLost();
        EXPECT_EQ(valueOf(property), longText);
        EXPECT_FALSE(line->stored());
    }
    // The limit holds for what is typed.
    setStored(L"NAME", L"short");
    zel_PropertyEditLine* line = editLine(L"NAME");
    EXPECT_FALSE(core.type(line->handle(), longText));
    EXPECT_TRUE(core.type(line->handle(), std::wstring(255, L'y')));
}

TEST_F(PropertyEditLinePanelsTest, AHyperlinkThePropertyDoesNotAllowIsReported)
{
    const std::string config = configFolder() + "/HYPERLINK.CFG";

    wintest::writeBytes(config, "[SITE]\n*=https://plant.example/*\n");
    define("SITE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::HYPERLINK);
    setStored(L"SITE", L"https://plant.example/a");
    struct Case {
        const wchar_t* entry;
        bool stores;
        const wchar_t* stored;
        std::vector<std::wstring> hints;
    };
    const Case cases[] = {
        {L"https://plant.example/b", true, L"https://plant.example/b", {}},
        {L"ftp://elsewhere/c", false, L"https://plant.example/b", {L"Not an allowed address"}},
    };
    for (const Case& c : cases) {
        hints.hints.clear();
        zel_PropertyEditLine* line = editLine(L"SITE");
        line->textPanel()->setText(vc_String(c.entry));
        EXPECT_EQ(line->commitValue(), c.stores);
        EXPECT_EQ(valueOf(L"SITE"), c.stored);
        EXPECT_EQ(hints.hints, c.hints);
        delete line;
    }
    std::filesystem::remove(config);
}

}  // namespace zel_PropertyEditLine_panels_test
