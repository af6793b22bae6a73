// The drawing file commands: opening in the CAD host or through the file
// utility (and leaving the program afterwards), assigning a drawing file
// with its link file, and deleting the drawing object.

#include "drawing_info_world.h"

#include "giu_DocumentUtil.h"
#include "info_test_support.h"
#include "outer_dialogs.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace drawing_info_files_test_cpp {

using drawinginfotest::DrawingInfoTest;

// Drawings without a project keep their file where their name says: the
// tests work in a folder of their own.
class DrawingInfoFilesTest : public DrawingInfoTest {
protected:
    void SetUp() override
    {
        DrawingInfoTest::SetUp();
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.file(""));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        std::filesystem::current_path(before);
        DrawingInfoTest::TearDown();
    }
    static void write(const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; }
    std::wstring loidOf(zel_PropertyObject* object) { return vc_String(db->loidText(object).asChar()).wstr(); }

    std::filesystem::path before;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(DrawingInfoFilesTest, OpensInTheHostOnlyForTheHostsKindOfDrawing)
{
    const struct {
        const char* what;
        const wchar_t* file;
        int hostKind;  // -1: no host
        bool inHost;
        const wchar_t* lastValue;
    } cases[] = {
        {"AutoCAD drawing, upper-case extension, in an AutoCAD host", L"Plan.DWG", 0, true, L"LAST_DRAWING_ACAD"},
        {"Visio drawing in a Visio host", L"Flow.vsd", 1, true, L"LAST_DRAWING_VISIO"},
        {"AutoCAD drawing in a Visio host", L"Plan.dwg", 1, false, nullptr},
        {"Visio drawing in an AutoCAD host", L"Flow.vsd", 0, false, nullptr},
        {"no host", L"Plan.dwg", -1, false, nullptr},
    };
    rewriteIni("DWG_EDITOR=/bin/true\n");
    for (const auto& c : cases) {
        host.commandLists.clear();
        programs.events.clear();
        write(vc_String(c.file).asChar(), "drawing");
        zel_CadDrawing* shown = drawing(c.file);
        if (c.hostKind >= 0)
            withHost(c.hostKind);
        else
            ow_UtilityContext::instance().setCadApplication(nullptr);
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        info.onOpenDrawing();
        if (c.inHost) {
            const std::wstring path = static_cast<ow_Document*>(shown)->filePath().asWChar();
            EXPECT_EQ(host.commandLists, (std::vector<std::wstring>{L"OPENDRAWING;" + path})) << c.what;
            EXPECT_EQ(programs.events, "") << c.what;
            EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(c.lastValue)).wstr(), loidOf(shown))
                << c.what;
        } else {
            EXPECT_TRUE(host.commandLists.empty()) << c.what;
            EXPECT_EQ(programs.events, "close;start;exit;") << c.what << ": the program leaves after the start";
        }
    }
}

// Before the host takes the drawing over, the dialog around the drawing's
// information object leaves the screen by the kind of its outermost window
// below the main view; a context menu whose host answers -1 ends the
// opening: the host is not asked and the last drawing is not noted.
TEST_F(DrawingInfoFilesTest, OpeningInTheHostClosesTheOutermostDialogByItsKind)
{
    using outerdialogs::Outer;
    using outerdialogs::OuterDialog;
    const std::intptr_t foreign = OuterDialog::kForeign;
    const struct {
        const char* what;
        Outer outer;
        std::intptr_t hostAnswer;
        std::uintptr_t mainViewsForeignWindow;  // 1: the foreign window
        bool closed;
        bool told;  // the foreign window got "CLOSE_MFC_DIALOG"
        bool opened;
    } cases[] = {
        {"a popup alone closes nothing", Outer::PopupAlone, 0, 0, false, false, true},
        {"a frame is closed", Outer::Frame, 0, 0, true, false, true},
        {"any other dialog is closed", Outer::Dialog, 0, 0, true, false, true},
        {"a tree view's host is told", Outer::TreeView, foreign, 0, false, true, true},
        {"a tree view without host stays", Outer::TreeView, 0, 0, false, false, true},
        {"a context menu's host is told", Outer::ContextMenu, foreign, 0, false, true, true},
        {"a context menu with nothing to tell stays", Outer::ContextMenu, 0, 0, false, false, true},
        {"a context menu without host ends the opening", Outer::ContextMenu, -1, 0, false, false, false},
        {"the main view's foreign window is told first", Outer::ContextMenu, -1, 1, false, true, true},
    };
    write("Plan.dwg", "drawing");
    withHost(0);
    // A main view made after the fixture's start, as a window of the core
    // the tests run on.
    drawinginfotest::ScriptedView main;
    giu_GuiContext::instance().setMainView(&main);
    struct MainViewBack {
        drawinginfotest::ScriptedView* fixtures;
        ~MainViewBack() { giu_GuiContext::instance().setMainView(fixtures); }
    } mainViewBack{&view};
    ASSERT_NE(main.handle(), 0u) << "the main view is a window";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.commandLists.clear();
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD"), vc_String(L"before"));
        zel_CadDrawing* shown = drawing();
        OuterDialog outer(c.outer, &main, c.hostAnswer);
        main.mfcHandle = c.mainViewsForeignWindow != 0 ? outer.foreign.handle() : 0;
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        outer.holdInside(info);
        ASSERT_FALSE(outer.closed()) << "the outer window is on the screen";
        info.onOpenDrawing();
        main.mfcHandle = 0;
        EXPECT_EQ(outer.closed(), c.closed);
        if (c.outer == Outer::PopupAlone)
            EXPECT_EQ(info.wasCancelled(), 0) << "the information object of a popup is not closed under its entry";
        EXPECT_EQ(outer.foreign.received,
                  c.told ? std::vector<std::uint32_t>{giu_closeMfcDialogMessage} : std::vector<std::uint32_t>{});
        EXPECT_EQ(host.commandLists.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD")).wstr(),
                  c.opened ? loidOf(shown) : std::wstring(L"before"));
    }
    ASSERT_NE(giu_closeMfcDialogMessage, 0u) << "the message is registered at start-up";
}

TEST_F(DrawingInfoFilesTest, InMultiUserUpdateModeTheProgramKeepsRunning)
{
    rewriteIni("DWG_EDITOR=/bin/true\n");
    write("Plan.dwg", "drawing");
    const vc_MultiUserType previous = vc_Environment::setMultiUser(vc_MultiUserUpdate);
    zel_CadDrawingInfo info;
    info.attachObject(drawing());
    info.onOpenDrawing();
    vc_Environment::setMultiUser(previous);
    EXPECT_EQ(programs.events, "start;");
    ASSERT_EQ(programs.started.size(), 1u);
    EXPECT_EQ(programs.started[0].front(), L"/bin/true");
}

// The drawing's "APPLICATION_CD" names a section of the configuration; a
// program named in the data itself is never started.
TEST_F(DrawingInfoFilesTest, TheApplicationComesFromTheConfigurationOnly)
{
    write("Plan.dwg", "drawing");
    const vc_MultiUserType previous = vc_Environment::setMultiUser(vc_MultiUserUpdate);
    zel_CadDrawing* shown = drawing();
    set(shown, "APPLICATION_CD", L"/bin/sh -c 'touch owned'");
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    info.onOpenDrawing();
    vc_Environment::setMultiUser(previous);
    EXPECT_TRUE(programs.started.empty());
    EXPECT_FALSE(std::filesystem::exists("owned"));
}

TEST_F(DrawingInfoFilesTest, AssigningAFileChecksItsLinkFile)
{
    write("Old.dwg", "old");
    write("New.dwg", "the new drawing");
    const std::string chosen = dir.file("New.dwg");
    const struct {
        const char* what;
        bool linked;    // the link file names this drawing object already
        bool sameSize;  // the drawing object's stored size is the file's
        bool answer;
        bool asked;
        bool assigned;
    } cases[] = {
        {"no link file, confirmed", false, true, true, true, true},
        {"no link file, refused", false, true, false, true, false},
        {"linked to this object, same size", true, true, false, false, true},
        {"linked to this object, other size", true, false, false, true, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(chosen + ".ddf");
        view.questions.clear();
        view.errors.clear();
        view.answers = {c.answer};
        ui::Core::instance().reset();
        ui::Core::instance().script().answerText(1, std::wstring(chosen.begin(), chosen.end()));
        zel_CadDrawing* shown = drawing(L"Old.dwg");
        shown->setSize(c.sameSize ? static_cast<int32_t>(std::filesystem::file_size(chosen)) : 1);
        if (c.linked)
            giu_DocumentUtil().writeDrawingDataFile(vc_String(chosen.c_str()), shown->databaseName(),
                                                    vc_String(db->loidText(shown).asChar()));
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        info.onAddDrawing();
        EXPECT_EQ(!view.questions.empty(), c.asked) << c.what;
        if (c.asked) {
            EXPECT_EQ(view.questions[0], L"no|YESNO_DWGO|YESNO_CHANGEDIFFERENTDWGDATA") << c.what;
        }
        // A drawing without project keeps the file name of its path.
        const std::wstring name = shown->name().asWChar();
        if (c.assigned) {
            EXPECT_EQ(name, L"New.dwg") << c.what;
            EXPECT_EQ(shown->getSize(), static_cast<int32_t>(std::filesystem::file_size(chosen))) << c.what;
            EXPECT_TRUE(view.errors.empty()) << c.what;
            vc_String database;
            vc_String loid;
            giu_DocumentUtil().readDrawingDataFile(vc_String(chosen.c_str()), database, loid);
            EXPECT_EQ(loid.wstr(), loidOf(shown)) << c.what << ": the link file names the object";
        } else {
            EXPECT_EQ(name, L"Old.dwg") << c.what;
            EXPECT_EQ(view.errors, (std::vector<std::wstring>{L"ERROR_ASSDRAWING|ERROR_ONASSIGNDRAWING"})) << c.what;
        }
    }
}

// The file dialog that assigns a drawing's file starts at the drawing's
// file: its stored path, which a project builds with "\\", is handed over
// as the system names it (else the dialog takes the whole text for one file
// name in the working folder).
TEST_F(DrawingInfoFilesTest, TheFileDialogStartsAtTheDrawingsFileAsTheSystemNamesIt)
{
    auto* plant = makeIn<zel_Project>(project());
    plant->setFolderName(zel_UcString(L"drawings"));
    auto* shown = makeIn<zel_CadDrawing>(project());
    plant->addWorldObject(shown);
    shown->setFileName(zel_UcString(L"Plan.dwg"));
    const std::wstring stored = shown->name().asWChar();
    ASSERT_NE(stored.find(L'\\'), std::wstring::npos) << vc_String(stored).asChar();
    infotest::FileDialogProposals presenter;
    ui::Core::instance().setPresenter(&presenter);
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    info.onAddDrawing();
    ui::Core::instance().setPresenter(nullptr);
    ASSERT_EQ(presenter.proposals.size(), 1u);
    EXPECT_EQ(presenter.proposals[0], win::ToNativePath(stored));
    EXPECT_EQ(shown->name().asWChar(), stored) << "a cancelled dialog assigns nothing";
}

TEST_F(DrawingInfoFilesTest, TheHostsCurrentDrawingIsNotDeleted)
{
    zel_CadDrawing* shown = drawing();
    ow_GlobalContext::instance().setCurrentDrawing(shown);
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    info.deleteDrawing();
    EXPECT_EQ(view.errors, (std::vector<std::wstring>{L"ERROR_DELDWG|ERROR_ACTDWGNDEL"}));
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(info.document(), shown);
}

TEST_F(DrawingInfoFilesTest, DeletingAsksForTheObjectAndThenForItsFile)
{
    const struct {
        const char* what;
        std::vector<bool> answers;
        bool changed;  // the file differs from what the object stored
        bool objectGone;
        bool fileGone;
        std::size_t questions;
    } cases[] = {
        {"refused", {false}, false, false, false, 1},
        {"object only", {true, false}, false, true, false, 2},
        {"object and unchanged file", {true, true}, false, true, true, 2},
        {"changed file kept", {true, true, false}, true, true, false, 3},
        {"changed file erased", {true, true, true}, true, true, true, 3},
    };
    for (const auto& c : cases) {
        write("Plan.dwg", "drawing");
        view.questions.clear();
        view.answers = c.answers;
        zel_CadDrawing* shown = drawing();
        shown->updateFileInfo();
        if (c.changed)
            shown->setSize(1);
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        info.deleteDrawing();
        EXPECT_EQ(view.questions.size(), c.questions) << c.what;
        EXPECT_EQ(view.questions[0], L"no|YESNO_DWGDEL|YESNO_DWGDELQUEST") << c.what;
        if (c.questions > 1) {
            EXPECT_EQ(view.questions[1], L"yes|YESNO_DWGDEL|YESNO_FILEDELQUEST") << c.what;
        }
        if (c.questions > 2) {
            EXPECT_EQ(view.questions[2], L"no|YESNO_DWGDEL|YESNO_DWGERASEQUEST") << c.what;
        }
        EXPECT_EQ(info.document() == nullptr, c.objectGone) << c.what;
        EXPECT_EQ(!std::filesystem::exists("Plan.dwg"), c.fileGone) << c.what;
    }
}

}  // namespace drawing_info_files_test_cpp
