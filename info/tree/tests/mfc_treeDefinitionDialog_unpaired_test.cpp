// The tree-definition editor and a file it cannot read back (UTF-16 with a
// surrogate that no other completes): the file is left out of the list, and
// the user is told so in a box naming it, once per file, when the editor
// opens; the other files are listed as before.

#include "info_test_support.h"
#include "kit.h"
#include "mfc_treeDefinitionDialog.h"
#include "tree_definition_files.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mfc_treeDefinitionDialog_unpaired_test {

// The lines as a UTF-16LE file with its mark, CR LF after each.
void writeUtf16(const std::string& file, const std::vector<std::u16string>& lines)
{
    std::string bytes = "\xFF\xFE";
    for (std::u16string line : lines) {
        line += u"\r\n";
        for (const char16_t unit : line) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

class TreeDefinitionUnpairedTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        files = std::make_unique<infotest::TreeFormatFolder>();
        files->file("a.tdf", {"TREE_AREAS", "STRUCTURE", "ZEL-AREA"});
    }
    void TearDown() override
    {
        core.script().clear();
        files.reset();
        InfoTest::TearDown();
    }
    std::string path(const std::string& name) const { return files->path() + "/" + name; }
    // Whether the box text is the refusal naming the file.
    static bool namesFile(const std::wstring& text, const std::string& name)
    {
        const std::wstring format = zel_LangInterface::langStr(vc_String(L"TEXT_TREEDEF_UNPAIRED")).wstr();
        const std::wstring before = format.substr(0, format.find(L"%s"));
        const std::wstring after = format.substr(format.find(L"%s") + 2);
        const std::wstring file = vc_String(name.c_str()).wstr();
        return text.size() > before.size() + after.size() && text.rfind(before, 0) == 0 &&
               text.compare(text.size() - after.size(), after.size(), after) == 0 &&
               text.find(file) != std::wstring::npos;
    }

    std::unique_ptr<infotest::TreeFormatFolder> files;
};

TEST_F(TreeDefinitionUnpairedTest, AFileLeftOutOfTheListIsNamedInABoxOncePerFile)
{
    const std::u16string high(1, char16_t(0xD83D));
    writeUtf16(path("bad1.tdf"), {u"TREE_BAD" + high, u"STRUCTURE"});
    writeUtf16(path("bad2.tdf"), {u"TREE_WORSE", u"# a note " + high, u"COMPOSITE"});
    const std::size_t boxes = core.messageBoxes().size();
    int rows = -1;
    zel_UcString name(L"TREE_AREAS");
    core.script().answer(ui::kIdOk).answer(ui::kIdOk).then([&] {
        mfc_TreeDefinitionDialog* editor = infotest::openEditor();
        ASSERT_NE(editor, nullptr);
        rows = editor->definitionList()->rowCount();
        core.click(editor->cancelButton()->handle());
    });
    mfc_treeDefinitionDialog(L"Trees", name);
    EXPECT_TRUE(core.script().empty());
    ASSERT_EQ(core.messageBoxes().size(), boxes + 2);
    const std::wstring first = core.messageBoxes()[boxes].text;
    const std::wstring second = core.messageBoxes()[boxes + 1].text;
    EXPECT_TRUE((namesFile(first, "bad1.tdf") && namesFile(second, "bad2.tdf")) ||
                (namesFile(first, "bad2.tdf") && namesFile(second, "bad1.tdf")))
        << vc_String(first).copyAsUTF8() << " / " << vc_String(second).copyAsUTF8();
    EXPECT_EQ(core.messageBoxes().back().caption, L"Trees");
    // The file that reads is listed alone.
    EXPECT_EQ(rows, 1);
}

TEST_F(TreeDefinitionUnpairedTest, WithoutSuchAFileTheEditorOpensWithoutABox)
{
    const std::size_t boxes = core.messageBoxes().size();
    zel_UcString name(L"TREE_AREAS");
    core.script().then([&] {
        mfc_TreeDefinitionDialog* editor = infotest::openEditor();
        ASSERT_NE(editor, nullptr);
        core.click(editor->cancelButton()->handle());
    });
    mfc_treeDefinitionDialog(L"Trees", name);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(core.messageBoxes().size(), boxes);
}

}  // namespace mfc_treeDefinitionDialog_unpaired_test
