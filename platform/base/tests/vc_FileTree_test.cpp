#include "vc_FileTree.h"

#include "vc_StringPrint.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using wintest::TempDir;
using wintest::writeBytes;

// The tree as lines: each item's name, "/" after folders, indented by two
// blanks per level.
void dump(const vc_FileTree& tree, const vc_FileTreeItem* item, const std::string& indent,
          std::vector<std::string>& lines)
{
    for (; item != nullptr; item = tree.getNextSibling(item)) {
        lines.push_back(indent + tree.getItemName(item).asChar() + (tree.isDirectory(item) ? "/" : ""));
        dump(tree, tree.getChilds(item), indent + "  ", lines);
    }
}

std::vector<std::string> lines(const vc_FileTree& tree)
{
    std::vector<std::string> out;
    dump(tree, tree.getRoot(), "", out);
    return out;
}

class FileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        for (const char* file :
             {"Pipes/PipeList/start.tpl", "Pipes/Summary/START.RTF", "Pipes/Summary/notes.txt", "alpha/start.tpl",
              "alpha/start.rtf", "alpha/Zeta/start.tpl", "Empty/.keep", "start.tpl", "readme.txt"}) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(file)).parent_path());
            writeBytes(dir.file(file), "x");
        }
    }
    vc_String root() const { return vc_String((dir.path() + "\\").c_str()); }
    TempDir dir;
};

TEST_F(FileTree, HoldsFoldersAndMatchingFilesInListingOrder)
{
    const vc_FileTree tree(root(), vc_String(L"start.tpl;start.rtf"));
    const std::vector<std::string> expected = {
        "alpha/", "  start.rtf", "  start.tpl",   "  Zeta/",    "    start.tpl", "Empty/",
        "Pipes/", "  PipeList/", "    start.tpl", "  Summary/", "    START.RTF", "start.tpl",
    };
    EXPECT_EQ(lines(tree), expected);

    // One pattern: the other kind of file is not in the tree.
    const vc_FileTree single(root(), vc_String(L"start.tpl"));
    const std::vector<std::string> tplOnly = {
        "alpha/", "  start.tpl", "  Zeta/",       "    start.tpl", "Empty/",
        "Pipes/", "  PipeList/", "    start.tpl", "  Summary/",    "start.tpl",
    };
    EXPECT_EQ(lines(single), tplOnly);
}

TEST_F(FileTree, PathsJoinTheRootAndTheNames)
{
    const vc_FileTree tree(root(), vc_String(L"start.tpl"));
    vc_FileTreeItem* pipes = tree.getNextSibling(tree.getNextSibling(tree.getRoot()));
    ASSERT_EQ(tree.getItemName(pipes), L"Pipes");
    vc_FileTreeItem* file = tree.getChilds(tree.getChilds(pipes));
    EXPECT_EQ(tree.getItemAndPath(file).wstr(), dir.wpath() + L"\\Pipes\\PipeList\\start.tpl");
    EXPECT_EQ(tree.getChilds(file), nullptr) << "a file has no children";
    EXPECT_FALSE(tree.isDirectory(file));

    // The root given without its closing separator gives the same paths.
    const vc_FileTree bare(vc_String(dir.path().c_str()), vc_String(L"start.tpl"));
    EXPECT_EQ(tree.getItemAndPath(tree.getRoot()), bare.getItemAndPath(bare.getRoot()));
}

TEST_F(FileTree, MissingFoldersNullItemsAndLinkedFoldersGiveNothing)
{
    const vc_FileTree missing(vc_String((dir.path() + "/none\\").c_str()), vc_String(L"start.tpl"));
    EXPECT_EQ(missing.getRoot(), nullptr);
    EXPECT_EQ(missing.getChilds(nullptr), nullptr);
    EXPECT_EQ(missing.getNextSibling(nullptr), nullptr);
    EXPECT_FALSE(missing.isDirectory(nullptr));
    EXPECT_TRUE(missing.getItemName(nullptr).isEmpty());
    EXPECT_TRUE(missing.getItemAndPath(nullptr).isEmpty());

    // A link back to the root would make the tree endless; it is left out.
    std::filesystem::create_directory_symlink(dir.path(), dir.file("Pipes/loop"));
    const vc_FileTree tree(root(), vc_String(L"start.tpl"));
    std::vector<std::string> all = lines(tree);
    EXPECT_EQ(std::count(all.begin(), all.end(), "  loop/"), 0);
    EXPECT_EQ(all.size(), 10u);
}

}  // namespace
