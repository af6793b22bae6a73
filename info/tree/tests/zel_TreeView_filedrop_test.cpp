// Files and folders dropped onto a tree object, on the stored tree world:
// groups for folders, documents for files in the folders of their groups.

#include "tree_events_support.h"

#include "PClass.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "win_path.h"
#include "zel_FileDropSource.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zel_TreeView_filedrop_test_cpp {

namespace fs = std::filesystem;

// Dropped entries of the test's folder; copies each file to the
// destination and remembers where (a refused entry is not copied).
class DropSource : public zel_FileDropSource {
public:
    std::wstring filePath(int index) override { return entries.at(static_cast<std::size_t>(index)); }
    bool copyFile(int index, const std::wstring& destination) override
    {
        const std::wstring& from = entries.at(static_cast<std::size_t>(index));
        if (from.find(refuse) != std::wstring::npos && !refuse.empty())
            return false;
        const fs::path to = win::ToOsPath(destination);
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        copies.push_back(to.wstring());
        return true;
    }
    std::vector<std::wstring> entries;
    std::vector<std::wstring> copies;
    std::wstring refuse;
};

class FileDropTest : public treeevents::EventWorld {
protected:
    void SetUp() override
    {
        EventWorld::SetUp();
        for (const char* type : {"ZEL-RDOC", "VCS-DGRP"}) {
            zel_PropertyObject* definition = nullptr;
            if (std::string(type) == "VCS-DGRP")
                definition = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
            else
                definition = new (PClassObject<ow_Document>::Pointer()) ow_Document;
            definition->setType(type);
            definition->setName(zel_UcString(L"new"));
            if (std::string(type) == "VCS-DGRP")
                definition->setPropertyText(vc_String(L"FOLDER"), vc_String(L"new"), false);
            ow_GlobalContext::instance().objectManager()->addDefinitionObject(static_cast<zel_WorldObject*>(definition));
        }
        drop = fs::path(dir.file("drop"));
        fs::create_directories(drop / "Sheets");
        fs::create_directories(fs::path(dir.file("elsewhere")));
        write(drop / "readme.txt");
        write(drop / "Sheets" / "a.pdf");
        write(drop / "Sheets" / "b.txt");
        write(fs::path(dir.file("elsewhere")) / "x.txt");
    }
    static void write(const fs::path& path) { std::ofstream(path) << path.filename().string(); }
    static std::vector<zel_PropertyObject*> below(zel_PropertyObject* parent, const char* type)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> found;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (subs.at(i)->type() == zel_String(type))
                found.push_back(subs.at(i));
        return found;
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    fs::path drop;
};

TEST_F(FileDropTest, AFolderWithFilesGivesAGroupAndItsDocumentsInTheGroupsFolder)
{
    DropSource source;
    source.entries = {(drop / "readme.txt").wstring(), (drop / "Sheets").wstring(),
                      (drop / "Sheets" / "a.pdf").wstring(), (drop / "Sheets" / "b.txt").wstring(),
                      (fs::path(dir.file("elsewhere")) / "x.txt").wstring()};
    const std::size_t groupsBefore = below(project, "VCS-DGRP").size();
    const std::size_t documentsBefore = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->insertDroppedFiles(project, static_cast<int>(source.entries.size()), &source);

    ASSERT_EQ(below(project, "VCS-DGRP").size(), groupsBefore + 1);
    zel_PropertyObject* group = below(project, "VCS-DGRP").back();
    EXPECT_EQ(value(group, L"FOLDER"), L"Sheets");
    const std::vector<zel_PropertyObject*> inGroup = below(group, "ZEL-RDOC");
    ASSERT_EQ(inGroup.size(), 2u);
    EXPECT_EQ(value(inGroup[0], L"DESCRIPTION_1"), L"a.pdf");
    EXPECT_EQ(value(inGroup[1], L"DESCRIPTION_1"), L"b.txt");
    ASSERT_EQ(below(project, "ZEL-RDOC").size(), documentsBefore + 1) << "the loose file below the target";
    EXPECT_EQ(value(below(project, "ZEL-RDOC").back(), L"DESCRIPTION_1"), L"readme.txt");

    ASSERT_EQ(source.copies.size(), 3u) << "the file of an unrelated folder is skipped";
    const fs::path groupFolder = win::ToOsPath(static_cast<ow_DocuGroup*>(group)->getFilePath().asWChar());
    EXPECT_EQ(groupFolder.filename().empty() ? groupFolder.parent_path().filename() : groupFolder.filename(), "Sheets");
    EXPECT_EQ(fs::path(source.copies[1]).parent_path(), fs::path(groupFolder.wstring() + L"/").parent_path())
        << "the group's files in its own folder";
    for (const std::wstring& copy : source.copies)
        EXPECT_TRUE(fs::exists(copy)) << fs::path(copy).string();
}

TEST_F(FileDropTest, ARefusedCopyOrAMissingTargetSkipsTheEntry)
{
    DropSource source;
    source.entries = {(drop / "readme.txt").wstring()};
    source.refuse = L"readme";
    const std::size_t before = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->insertDroppedFiles(project, 1, &source);
    EXPECT_EQ(below(project, "ZEL-RDOC").size(), before);
    view->insertDroppedFiles(nullptr, 1, &source);
    view->insertDroppedFiles(project, 1, nullptr);
    view->insertDroppedFiles(pump, 1, &source);  // neither a project nor a group
    source.refuse.clear();
    view->insertDroppedFiles(pump, 1, &source);
    EXPECT_TRUE(source.copies.empty());
    EXPECT_TRUE(below(pump, "ZEL-RDOC").empty());
}

// The drop a window received: the root takes what lands on empty space;
// files are copied from the file system, and a link is never copied.
TEST_F(FileDropTest, DroppedPathsAreCopiedButLinksAreNot)
{
    fs::create_symlink(drop / "readme.txt", drop / "link.txt");
    const std::size_t before = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->dropFilesAt(200, 590, {(drop / "link.txt").wstring(), (drop / "readme.txt").wstring()});
    const std::vector<zel_PropertyObject*> documents = below(project, "ZEL-RDOC");
    ASSERT_EQ(documents.size(), before + 1) << "the link gives no document";
    const std::wstring file = value(documents.back(), L"P_filename");
    EXPECT_EQ(value(documents.back(), L"DESCRIPTION_1"), L"readme.txt");
    ASSERT_FALSE(file.empty());
    const fs::path copy = win::ToOsPath(file);
    EXPECT_TRUE(fs::is_regular_file(copy) && !fs::is_symlink(copy)) << copy.string();
}

}  // namespace zel_TreeView_filedrop_test_cpp
