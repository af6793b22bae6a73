// The tree-format files and their editor on the headless core: words that
// read back as written and words that cannot be stored; the editor's list
// and fields, what OK writes (changes, new files, removed files, fields
// left pending, further words kept), cancel, bad fields and files that
// cannot be written.

#include "info_test_support.h"
#include "tree_definition_files.h"

#include "kit.h"
#include "mfc_treeDefinitionDialog.h"
#include "vc_EnvironmentScope.h"
#include "zel_LangInterface.h"
#include "zel_TreeFormatFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace mfc_treeDefinitionDialog_test {

std::wstring joined(const std::vector<std::wstring>& words)
{
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i > 0 ? L";" : L"") + words[i];
    return text;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(TreeFormatFileTest, WrittenWordsReadBackAsTheSameDefinition)
{
    const std::vector<std::vector<std::wstring>> cases = {
        {L"KEEP", L"SUB", L"STRUCTURE,COMPOSITE", L"ZEL-AREA", L"ZEL-PIPE", L"ZEL-PIPE,ZEL-VALV"},
        {L"SHORT", L"SUB", L"COMPOSITE"},
        {L"EMPTY", L"SUB", L"", L"", L"", L","},
        {L"T@VEL@Shown", L"SUB", L"PROJECT", L"", L"A", L"A,B", L"six", L"", L"eight"},
        {L"B\u00e4ume \u6811", L"SUB", L"CONNECTED", L"ZEL-\u00c4", L"", L","},
    };
    wintest::TempDir dir;
    for (const std::vector<std::wstring>& words : cases) {
        SCOPED_TRACE(vc_String(words[0]).copyAsUTF8());
        const vc_String path(dir.wfile("t.tdf"));
        ASSERT_TRUE(zel_TreeFormatFile::write(path, words));
        EXPECT_EQ(zel_TreeFormatFile::read(path), joined(words));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  1)
            << "no temporary file is left";
    }
}

// A file written over keeps its comment lines, after the definition's
// lines, and still reads back as the words written.
TEST(TreeFormatFileTest, AFileWrittenOverKeepsItsCommentLines)
{
    wintest::TempDir dir;
    const std::string file = dir.file("c.tdf");
    {
        std::ofstream(file, std::ios::binary)
            << "OLD\r\nSTRUCTURE\r\n# kept: plant tree\r\nZEL-AREA\r\n; also kept\r\n";
    }
    const vc_String path(dir.wfile("c.tdf"));
    const std::vector<std::wstring> words = {L"NEW", L"SUB", L"COMPOSITE", L"ZEL-UNIT"};
    ASSERT_TRUE(zel_TreeFormatFile::write(path, words));
    EXPECT_EQ(contents(file), "\xEF\xBB\xBFNEW\r\nCOMPOSITE\r\nZEL-UNIT\r\n# kept: plant tree\r\n; also kept\r\n");
    EXPECT_EQ(zel_TreeFormatFile::read(path), joined(words));
    // Written over again, the comments are there once.
    ASSERT_TRUE(zel_TreeFormatFile::write(path, words));
    EXPECT_EQ(contents(file), "\xEF\xBB\xBFNEW\r\nCOMPOSITE\r\nZEL-UNIT\r\n# kept: plant tree\r\n; also kept\r\n");
}

TEST(TreeFormatFileTest, WordsTheFileCannotHoldAreRefusedAndTheOldFileStays)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> words;
    };
    const Case cases[] = {
        {"only a name", {L"A"}},
        {"an upward tree: a file always gives SUB", {L"A", L"MAJOR", L"STRUCTURE"}},
        {"word 5 without word 4 in front", {L"A", L"SUB", L"STRUCTURE", L"", L"X", L"Y"}},
        {"a separator in a word", {L"A;B", L"SUB", L"STRUCTURE"}},
        {"a line break", {L"A", L"SUB", L"STRUC\nTURE"}},
        {"a name that reads as a comment", {L"# A", L"SUB", L"STRUCTURE"}},
        {"a remainder of word 5 that reads as a comment", {L"A", L"SUB", L"", L"", L"X", L"X,#Y"}},
    };
    wintest::TempDir dir;
    const vc_String path(dir.wfile("t.tdf"));
    ASSERT_TRUE(zel_TreeFormatFile::write(path, {L"OLD", L"SUB", L"STRUCTURE"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> lines;
        EXPECT_FALSE(zel_TreeFormatFile::toLines(c.words, lines));
        EXPECT_FALSE(zel_TreeFormatFile::write(path, c.words));
        EXPECT_EQ(zel_TreeFormatFile::read(path), L"OLD;SUB;STRUCTURE");
    }
    EXPECT_FALSE(zel_TreeFormatFile::write(vc_String(dir.wfile("missing/t.tdf")), {L"A", L"SUB"}));
}

class TreeDefinitionEditorTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        files = std::make_unique<infotest::TreeFormatFolder>();
        files->file("a.tdf", {"TREE_AREAS", "STRUCTURE", "ZEL-AREA", "ZEL-UNIT", "ZEL-PIPE", "further"});
        files->file("b.tdf", {"TREE_UNITS", "COMPOSITE", "ZEL-UNIT", ""});
        before = {contents(path("a.tdf")), contents(path("b.tdf"))};
    }
    void TearDown() override
    {
        core.script().clear();
        files.reset();
        InfoTest::TearDown();
    }
    std::string path(const std::string& name) const { return files->path() + "/" + name; }
    bool unchanged() const
    {
        return files->names() == std::vector<std::string>{"a.tdf", "b.tdf"} && contents(path("a.tdf")) == before[0] &&
               contents(path("b.tdf")) == before[1];
    }
    // The editor run with the name; act runs on it before OK (or cancel).
    int edit(zel_UcString& name, const std::function<void(mfc_TreeDefinitionDialog&)>& act, bool ok = true)
    {
        infotest::whenEditorShows(core, act, ok);
        return mfc_treeDefinitionDialog(L"Edit the trees", name);
    }
    void fill(mfc_TreeDefinitionDialog& editor, const std::vector<std::wstring>& texts)
    {
        for (int i = 0; i < mfc_TreeDefinitionDialog::kFields; ++i)
            ASSERT_TRUE(core.type(editor.field(i)->handle(), texts[std::size_t(i)]));
    }
    void press(mfc_TreeDefinitionDialog& editor, const wchar_t* button)
    {
        ASSERT_TRUE(core.click(editor.findControl(vc_String(button))->handle())) << vc_String(button).copyAsUTF8();
    }
    static std::vector<std::wstring> fields(mfc_TreeDefinitionDialog& editor)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < mfc_TreeDefinitionDialog::kFields; ++i)
            texts.push_back(editor.field(i)->text());
        return texts;
    }

    std::unique_ptr<infotest::TreeFormatFolder> files;
    std::vector<std::string> before;
};

TEST_F(TreeDefinitionEditorTest, ItOpensOnTheNamedDefinitionAndShowsTheChosenOnesWords)
{
    zel_UcString name(L"TREE_UNITS");
    std::wstring caption;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> chosen;
    int rows = -1;
    edit(
        name,
        [&](mfc_TreeDefinitionDialog& editor) {
            caption = editor.text();
            rows = editor.definitionList()->rowCount();
            opened = fields(editor);
            ASSERT_TRUE(core.chooseRow(editor.definitionList()->handle(), 0));
            chosen = fields(editor);
        },
        false);
    EXPECT_EQ(caption, L"Edit the trees");
    EXPECT_EQ(rows, 2);
    // The link kinds by their texts.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"TREE_UNITS", L"Parts", L"ZEL-UNIT", L"", L""}));
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"TREE_AREAS", L"Structure", L"ZEL-AREA", L"ZEL-UNIT", L"ZEL-PIPE"}));
    EXPECT_EQ(name.asWChar(), std::wstring(L"TREE_UNITS")) << "cancelled: the name as it was";
    EXPECT_TRUE(unchanged());
}

TEST_F(TreeDefinitionEditorTest, OkWritesChangedAddedAndRemovedDefinitionsAndHandsBackTheChosenName)
{
    zel_UcString name(L"TREE_AREAS");
    const int answer = edit(name, [&](mfc_TreeDefinitionDialog& editor) {
        // Change the first: its further word stays; link kinds typed as
        // their words or their texts are kept as the words.
        fill(editor, {L"TREE_AREAS", L"STRUCTURE, connections", L"ZEL-AREA", L"ZEL-UNIT", L"ZEL-PUMP"});
        press(editor, L"changebutton");
        // Remove the second.
        ASSERT_TRUE(core.chooseRow(editor.definitionList()->handle(), 1));
        press(editor, L"removebutton");
        // A new one whose name is no file name: it stays in the folder.
        fill(editor, {L"../up/and away", L"PROJECT", L"", L"ZEL-AREA", L""});
        press(editor, L"addbutton");
        EXPECT_EQ(editor.definitionList()->rowCount(), 2);
        EXPECT_TRUE(unchanged()) << "nothing is written before OK";
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(name.asWChar(), std::wstring(L"../up/and away"));
    EXPECT_EQ(files->names(), (std::vector<std::string>{"___up_and_away.tdf", "a.tdf"}));
    EXPECT_EQ(files->read("a.tdf"), L"TREE_AREAS;SUB;STRUCTURE,CONNECTED;ZEL-AREA;ZEL-UNIT;ZEL-UNIT,ZEL-PUMP;further");
    EXPECT_EQ(files->read("___up_and_away.tdf"), L"../up/and away;SUB;PROJECT;;ZEL-AREA");
}

// A definition named by a language key shows the key's text in the list
// and in the name field, and its link kinds by their texts: changed with the
// name left as it shows, its file keeps the key and the link kinds' words;
// a name typed anew is the name.
TEST_F(TreeDefinitionEditorTest, ANameAndItsLinkKindsShowTheirTextsAndKeepTheirStoredWords)
{
    files->file("c.tdf", {"TREE_STRUCTURE", "STRUCTURE,COMPOSITE", "ZEL-PLNT", ""});
    zel_UcString name(L"TREE_STRUCTURE");
    std::vector<std::wstring> listed;
    std::vector<std::wstring> shown;
    edit(name, [&](mfc_TreeDefinitionDialog& editor) {
        const ui::WindowInfo* list = core.info(editor.definitionList()->handle());
        ASSERT_NE(list, nullptr);
        for (const std::vector<std::wstring>& row : list->rows)
            listed.push_back(row.empty() ? L"" : row.front());
        shown = fields(editor);
        ASSERT_TRUE(core.type(editor.field(3)->handle(), L"ZEL-UNIT"));
        press(editor, L"changebutton");
    });
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"TREE_AREAS", L"TREE_UNITS", L"Structure tree"}));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Structure tree", L"Structure, Parts", L"ZEL-PLNT", L"", L""}));
    EXPECT_EQ(files->read("c.tdf"), L"TREE_STRUCTURE;SUB;STRUCTURE,COMPOSITE;ZEL-PLNT;ZEL-UNIT");
    EXPECT_EQ(name.asWChar(), std::wstring(L"TREE_STRUCTURE"));

    edit(name, [&](mfc_TreeDefinitionDialog& editor) {
        ASSERT_TRUE(core.type(editor.field(0)->handle(), L"Plant tree"));
        press(editor, L"changebutton");
    });
    EXPECT_EQ(files->read("c.tdf"), L"Plant tree;SUB;STRUCTURE,COMPOSITE;ZEL-PLNT;ZEL-UNIT");
}

TEST_F(TreeDefinitionEditorTest, FieldsLeftPendingAreTakenByOk)
{
    zel_UcString name(L"TREE_UNITS");
    edit(name,
         [&](mfc_TreeDefinitionDialog& editor) { ASSERT_TRUE(core.type(editor.field(3)->handle(), L"ZEL-PUMP")); });
    EXPECT_EQ(files->read("b.tdf"), L"TREE_UNITS;SUB;COMPOSITE;ZEL-UNIT;ZEL-PUMP");
    EXPECT_EQ(contents(path("a.tdf")), before[0]) << "the other file is not touched";

    // Opened on a name no file has, no row is chosen: filled fields are a
    // new definition.
    name = zel_UcString(L"TREE_GONE");
    edit(name, [&](mfc_TreeDefinitionDialog& editor) {
        EXPECT_EQ(editor.definitionList()->chosenRow(), -1);
        fill(editor, {L"TREE_NEW", L"GRAPHIC", L"", L"", L""});
    });
    EXPECT_EQ(name.asWChar(), std::wstring(L"TREE_NEW"));
    EXPECT_EQ(files->read("TREE_NEW.tdf"), L"TREE_NEW;SUB;GRAPHIC;;");
}

TEST_F(TreeDefinitionEditorTest, CancelWritesNothing)
{
    zel_UcString name(L"TREE_AREAS");
    edit(
        name,
        [&](mfc_TreeDefinitionDialog& editor) {
            fill(editor, {L"TREE_OTHER", L"PROJECT", L"", L"", L""});
            press(editor, L"changebutton");
            press(editor, L"addbutton");
            core.chooseRow(editor.definitionList()->handle(), 1);
            press(editor, L"removebutton");
        },
        false);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(name.asWChar(), std::wstring(L"TREE_AREAS"));
}

TEST_F(TreeDefinitionEditorTest, BadFieldsGiveAMessageAndChangeNothing)
{
    auto text = [](const wchar_t* key, const std::wstring& argument) {
        std::wstring out = zel_LangInterface::langStr(vc_String(key)).wstr();
        const std::wstring::size_type at = out.find(L"%s");
        if (at != std::wstring::npos)
            out.replace(at, 2, argument);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<std::wstring> fields;
        const wchar_t* button;
        std::wstring message;
    };
    const Case cases[] = {
        {"an empty name", {L"  ", L"STRUCTURE", L"", L"", L""}, L"addbutton", text(L"TEXT_TREEDEF_NONAME", L"")},
        {"an unknown link kind",
         {L"TREE_X", L"STRUCTURE,Composite", L"", L"", L""},
         L"changebutton",
         text(L"TEXT_TREEDEF_BADLINK", L"Composite")},
        {"a link kind's text misspelt",
         {L"TREE_X", L"Parts,Structur", L"", L"", L""},
         L"addbutton",
         text(L"TEXT_TREEDEF_BADLINK", L"Structur")},
        {"a misspelt link kind",
         {L"TREE_X", L"STRUCTUR", L"", L"", L""},
         L"addbutton",
         text(L"TEXT_TREEDEF_BADLINK", L"STRUCTUR")},
        {"the separator",
         {L"TREE_X", L"STRUCTURE", L"ZEL-A;ZEL-B", L"", L""},
         L"addbutton",
         text(L"TEXT_TREEDEF_BADTEXT", L"ZEL-A;ZEL-B")},
        {"a comment mark in front",
         {L"#TREE", L"STRUCTURE", L"", L"", L""},
         L"okbutton",
         text(L"TEXT_TREEDEF_BADTEXT", L"#TREE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t boxes = core.messageBoxes().size();
        bool stillOpen = false;
        int rows = -1;
        zel_UcString name(L"TREE_AREAS");
        core.script()
            .then([&] {
                mfc_TreeDefinitionDialog* editor = infotest::openEditor();
                ASSERT_NE(editor, nullptr);
                fill(*editor, c.fields);
                press(*editor, c.button);
            })
            .answer(ui::kIdOk)
            .then([&] {
                mfc_TreeDefinitionDialog* editor = infotest::openEditor();
                stillOpen = editor != nullptr;
                ASSERT_NE(editor, nullptr);
                rows = editor->definitionList()->rowCount();
                core.click(editor->cancelButton()->handle());
            });
        mfc_treeDefinitionDialog(L"Trees", name);
        EXPECT_TRUE(core.script().empty());
        ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(core.messageBoxes().back().text, c.message);
        EXPECT_EQ(core.messageBoxes().back().caption, L"Trees");
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(unchanged());
    }
}

TEST_F(TreeDefinitionEditorTest, AFileThatCannotBeWrittenGivesAMessageAndTheDialogStaysOpen)
{
    // The site folder, where new definitions go, does not exist.
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(wintest::TempDir::widen(files->path() + "/missing")));
    zel_UcString name(L"TREE_AREAS");
    const std::size_t boxes = core.messageBoxes().size();
    bool stillOpen = false;
    core.script()
        .then([&] {
            mfc_TreeDefinitionDialog* editor = infotest::openEditor();
            ASSERT_NE(editor, nullptr);
            fill(*editor, {L"TREE_NEW", L"PROJECT", L"", L"", L""});
            press(*editor, L"addbutton");
            press(*editor, L"okbutton");
        })
        .answer(ui::kIdOk)
        .then([&] {
            mfc_TreeDefinitionDialog* editor = infotest::openEditor();
            stillOpen = editor != nullptr;
            ASSERT_NE(editor, nullptr);
            core.click(editor->cancelButton()->handle());
        });
    EXPECT_NE(mfc_treeDefinitionDialog(L"Trees", name), 0);
    EXPECT_TRUE(core.script().empty());
    ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
    EXPECT_NE(core.messageBoxes().back().text.find(L"missing"), std::wstring::npos)
        << "the file is named: " << vc_String(core.messageBoxes().back().text).copyAsUTF8();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(name.asWChar(), std::wstring(L"TREE_AREAS"));
}

}  // namespace mfc_treeDefinitionDialog_test
