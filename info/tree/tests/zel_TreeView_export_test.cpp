// The tree view's neutral drawing export on the tree world with drawing
// files on disk: the suite's folder dialog, answered as a user would, which
// files are copied where, the list file for the CAD host byte for byte, the
// folder kept for the next time, and what a cancelled choice or a copy that
// fails leaves.

#include "tree_commands_support.h"

#include "PClass.h"
#include "giu_ClassRegistration.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs_kit.h"
#include "kit_Notifier.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_CadDrawing.h"

#include <functional>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zel_TreeView_export_test_cpp {

namespace fs = std::filesystem;

class NeutralExport : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        // The folder dialog's controls, as the program's start-up registers
        // them; the dialog is the user's top window (the world's main view
        // is a script's, no window to own it).
        giu_registerInspectorClasses();
        giu_GuiContext::instance().setMainView(nullptr);
        temp = ownTempFolder();
        fs::remove(listFile());
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"DWGEXP_PATH"), vc_String());
        realOpener = zel_TreeView::drawingOpener();
        zel_TreeView::drawingOpener() = [this](zel_PropertyObject* drawing) {
            opened.push_back(drawing);
            return opens;
        };
    }
    void TearDown() override
    {
        ui::Core::instance().script().clear();
        zel_TreeView::drawingOpener() = realOpener;
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"DWGEXP_PATH"), vc_String());
        temp.reset();
        TreeCommandWorld::TearDown();
    }
    // A drawing of the project whose file (in the project's folder, made
    // with its name as content) is named file.
    zel_CadDrawing* drawing(const wchar_t* name, const wchar_t* file, zel_PropertyObject* owner)
    {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        made->setType("CadDrawing");
        made->setName(zel_UcString(name));
        project->addWorldObject(made);
        made->setFileName(zel_UcString(file));
        zel_UcString where;
        made->getFilePath(where);
        const std::string path = win::ToOsPath(where.asWChar());
        fs::create_directories(fs::path(path).parent_path());
        if (!fs::exists(path))
            std::ofstream(path, std::ios::binary) << fs::path(path).filename().string();
        hold(owner, made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // The user's answer to the next folder dialog: the folder typed into its
    // line, then OK (or Cancel). What the dialog showed is kept.
    void chooseFolder(const std::string& folder, bool ok = true)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, folder, ok, &core] {
            auto* dialog = dynamic_cast<giu_FolderDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr) << "no folder dialog";
            titles.push_back(dialog->text());
            starts.push_back(dialog->folderLine()->text());
            core.type(dialog->folderLine()->handle(), vc_String(folder.c_str()).wstr());
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string listFile() const { return win::ToOsPath(zel_TreeView::neutralDrawingListFile().wstr()); }
    std::unique_ptr<wintest::ScopedEnv> temp;
    std::function<bool(zel_PropertyObject*)> realOpener;
    bool opens = true;
    std::vector<zel_PropertyObject*> opened;
    std::vector<std::wstring> starts;
    std::vector<std::wstring> titles;
};

TEST_F(NeutralExport, TheDrawingFilesAreCopiedOnceAndListedForTheCadHost)
{
    zel_CadDrawing* top = drawing(L"top", L"top.dwg", unit1);
    zel_CadDrawing* below = drawing(L"below", L"below.dwg", top);
    drawing(L"deeper", L"deeper.dwg", below);

    vc_Collection<zel_PropertyObject> collected;
    zel_TreeView::collectDrawings(collected, top);
    EXPECT_EQ(collected.count(), 2u) << "every drawing below";

    const std::string target = dir.file("out");
    fs::create_directories(target);
    chooseFolder(target + "/");
    zel_TreeView* view = selecting(top);
    view->exportNeutralDwg();
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "the folder dialog was not shown";

    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], text(L"TEXT_PATHSELECT"));
    EXPECT_EQ(starts[0], vc_Environment::tempPath().wstr()) << "no folder kept yet: the temporary folder";
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"DWGEXP_PATH")).wstr(),
              vc_String(target.c_str()).wstr())
        << "kept without the trailing separator";
    for (const char* name : {"top.dwg", "below.dwg", "deeper.dwg"})
        EXPECT_EQ(bytesOf(target + "/" + name), name);
    // The files in the order of the walk from the last drawing to the first.
    const std::string expected = target + "/deeper.dwg\r\n" + target + "/below.dwg\r\n" + target + "/top.dwg\r\n";
    EXPECT_EQ(bytesOf(listFile()), expected);
    EXPECT_EQ(opened, std::vector<zel_PropertyObject*>{top});

    // The kept folder is where the next choice starts.
    chooseFolder(target);
    view->exportNeutralDwg();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], vc_String(target.c_str()).wstr());
}

TEST_F(NeutralExport, ACancelledChoiceOrNoCopyLeavesNoListAndOpensNothing)
{
    zel_CadDrawing* top = drawing(L"top", L"top.dwg", unit1);
    zel_TreeView* view = selecting(top);
    chooseFolder(dir.file("out"), false);
    view->exportNeutralDwg();
    EXPECT_EQ(titles.size(), 1u) << "the folder dialog was not shown";
    EXPECT_FALSE(fs::exists(listFile()));
    EXPECT_FALSE(fs::exists(dir.file("out/top.dwg")));
    EXPECT_TRUE(opened.empty());

    // A copy that cannot be made (a folder in its place) is not listed: the
    // list would name a missing drawing; with no copy there is no list.
    fs::create_directories(dir.file("out/top.dwg"));
    chooseFolder(dir.file("out"));
    view->exportNeutralDwg();
    EXPECT_FALSE(fs::exists(listFile()));
    EXPECT_TRUE(opened.empty());
}

// The list is left only for a CAD program that started on the first drawing:
// when none starts (the opener says so, or the file utility cannot open the
// drawing and says why), no list waits for some later start.
TEST_F(NeutralExport, NoListStaysWhenNoCadProgramStartsOnTheFirstDrawing)
{
    zel_CadDrawing* top = drawing(L"top", L"top.dwg", unit1);
    zel_TreeView* view = selecting(top);
    opens = false;
    fs::create_directories(dir.file("out"));
    chooseFolder(dir.file("out"));
    view->exportNeutralDwg();
    EXPECT_EQ(bytesOf(dir.file("out/top.dwg")), "top.dwg") << "the copy is made all the same";
    EXPECT_EQ(opened, std::vector<zel_PropertyObject*>{top});
    EXPECT_FALSE(fs::exists(listFile()));

    // The file utility's own opener, which cannot open the drawing here
    // (it tells why: in this world the database check refuses).
    zel_TreeView::drawingOpener() = realOpener;
    chooseFolder(dir.file("out"));
    view->exportNeutralDwg();
    EXPECT_FALSE(fs::exists(listFile()));
}

}  // namespace zel_TreeView_export_test_cpp
