// The drawing popup of the CAD-drawing information object: which entries it
// offers under which host, file and document-manager state, the right that
// gates assigning a file, the hyperlink check, the graphic LOIDs, and the
// class record.

#include "drawing_info_world.h"

#include "VirtualCmdSystem.h"
#include "kit_Object.h"
#include "ow_Document.h"
#include "ow_UserManager.h"
#include "schema_fixture.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_ObjectViewer.h"
#include "zel_Project.h"
#include "zel_WorldObjectInfo.h"
#include "zel_XCadObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace drawing_info_menu_test_cpp {

using drawinginfotest::DrawingInfoTest;
using drawinginfotest::Lines;

TEST_F(DrawingInfoTest, DrawingEntriesFollowHostFileAndLink)
{
    const struct {
        const char* what;
        bool noFile;
        const wchar_t* link;
        int host;  // -1 none, 0 a host without the drawing open, 1 with it open
        bool current;
        Lines expected;
    } cases[] = {
        {"no host", false, L"", -1, false, {"MENU_ADDDRAWING", "MENU_VIEWDRAWING", "MENU_OPENDRAWING"}},
        {"no file",
         true,
         L"",
         -1,
         false,
         {"MENU_ADDDRAWING", "MENU_VIEWDRAWING (off)", "MENU_OPENDRAWING (off)", "MENU_ATTACHFILE"}},
        {"a hyperlink",
         false,
         L"https://example.org/p",
         -1,
         false,
         {"MENU_ADDDRAWING", "MENU_VIEWDRAWING", "MENU_OPENDRAWING", "MENU_OPENURL"}},
        {"a host without the drawing: no add",
         false,
         L"https://example.org/p",
         0,
         false,
         {"MENU_VIEWDRAWING", "MENU_OPENDRAWING", "MENU_OPENURL"}},
        {"the host has the file open", false, L"https://example.org/p", 1, false, {}},
        {"the host's current drawing", false, L"https://example.org/p", -1, true, {}},
    };
    const Lines plantOnly = popup(object("ZEL-PUMP"));
    for (const auto& c : cases) {
        zel_CadDrawing* shown = drawing();
        if (c.noFile)
            set(shown, "DOC_HASNOFILE", L"1");
        if (*c.link != 0)
            set(shown, "HYPERLINK", c.link);
        host.openPath = c.host == 1 ? std::wstring(static_cast<ow_Document*>(shown)->filePath().asWChar()) : L"";
        if (c.host >= 0)
            withHost(0);
        else
            ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(c.current ? shown : nullptr);
        const Lines lines = popup(shown);
        EXPECT_EQ(own(lines, c.expected.size()), c.expected) << c.what;
        for (const std::string& line : Lines(lines.begin() + std::min(c.expected.size(), lines.size()), lines.end()))
            EXPECT_EQ(line.find("DRAWING"), std::string::npos) << c.what << ": no drawing entry below " << line;
    }
    EXPECT_FALSE(plantOnly.empty());
}

TEST_F(DrawingInfoTest, DebugEntriesInAnyLetterCaseEvenWhenTheHostHasTheDrawing)
{
    zel_CadDrawing* shown = drawing();
    host.openPath = static_cast<ow_Document*>(shown)->filePath().asWChar();
    withHost(0);
    setVariable("SYSDEBUG", "oN");
    EXPECT_EQ(own(popup(shown), 3), (Lines{"--", "MENU_SETGRAPHICLOIDS", "--"}));
    setVariable("SYSDEBUG", "OFF");
    EXPECT_NE(own(popup(shown), 2), (Lines{"--", "MENU_SETGRAPHICLOIDS"}));
}

TEST_F(DrawingInfoTest, DocumentManagerSubmenuByStatus)
{
    const auto submenu = [](const char* insert, const char* handle, const char* out, const char* cancel, const char* in,
                            const char* read) {
        return Lines{"--",
                     "MENU_DOCUMGR",
                     std::string("  MENU_INSERTDOCU") + insert,
                     std::string("  MENU_CLEARDOCUHANDLE") + handle,
                     "  --",
                     std::string("  MENU_CHECKOUT") + out,
                     std::string("  MENU_CANCELCHECKOUT") + cancel,
                     std::string("  MENU_CHECKIN") + in,
                     std::string("  MENU_READVALUES") + read,
                     "--"};
    };
    const char* off = " (off)";
    const struct {
        const char* what;
        int status;
        bool readOnly;
        Lines expected;
    } cases[] = {
        {"not in the system", 0, false, submenu("", off, off, off, off, off)},
        {"checked in", 1, false, submenu(off, "", "", off, off, "")},
        {"checked out", 2, false, submenu(off, "", off, "", "", "")},
        {"another status", 7, false, submenu(off, "", off, off, off, "")},
        {"read-only session: shown, all off", 2, true, submenu(off, off, off, off, off, off)},
    };
    docs.available = true;
    for (const auto& c : cases) {
        docs.answer = c.status;
        ow_KernelState::instance().setReadOnly(c.readOnly);
        const Lines lines = popup(drawing());
        // Add, view and open come first (add is off in a read-only session).
        const Lines tail(lines.begin() + 3, lines.begin() + std::min<std::size_t>(13, lines.size()));
        EXPECT_EQ(tail, c.expected) << c.what;
    }
    docs.available = false;
    ow_KernelState::instance().setReadOnly(false);
    const Lines without = popup(drawing());
    EXPECT_EQ(std::count(without.begin(), without.end(), std::string("MENU_DOCUMGR")), 0);
}

// Assigning a file changes the drawing object's file name: the right to
// write it decides, not the right to add users.
TEST_F(DrawingInfoTest, AddingADrawingNeedsTheRightToWriteItsFileName)
{
    zel_CadDrawing* shown = drawing();
    asPlainUser();
    ASSERT_EQ(ow_UserManager::instance()->mayAddUsers(), 0);
    EXPECT_EQ(own(popup(shown), 1), Lines{"MENU_ADDDRAWING"}) << "a user who may not add users still may assign";

    // With the project database open, the user's rights on the drawing's
    // properties count: read-only rights leave the entry off.
    db->setProjectDbName(project());
    ow_UserManager::instance()->setDefaultRightsReadOnly();
    EXPECT_EQ(own(popup(shown), 1), Lines{"MENU_ADDDRAWING (off)"});
    ow_UserManager::instance()->restoreDefaultRights();
    db->setProjectDbName(vc_String());

    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(own(popup(shown), 1), Lines{"MENU_ADDDRAWING (off)"}) << "read-only session";
}

TEST_F(DrawingInfoTest, OnlyWebMailAndProjectFileLinksOpenAsOneArgument)
{
    const struct {
        const wchar_t* link;
        bool opens;
    } cases[] = {
        {L"https://example.org/pump?id=1;rm -rf /", true},
        {L"HTTP://example.org/a b", true},
        {L"mailto:plant@example.org", true},
        {L"file:///etc/passwd", false},  // no project folder holds it
        {L"/usr/bin/xterm", false},
        {L"javascript:alert(1)", false},
        {L"smb://server/share", false},
        {L"https://", false},
    };
    for (const auto& c : cases) {
        opener.opened.clear();
        ui::Core::instance().reset();
        if (!c.opens)
            ui::Core::instance().script().answer(1);
        zel_CadDrawing* shown = drawing();
        set(shown, "HYPERLINK", c.link);
        zel_CadDrawingInfo info;
        info.attachObject(shown);
        info.onOpenUrl();
        if (c.opens) {
            ASSERT_EQ(opener.opened.size(), 1u) << vc_String(c.link).asChar();
            ASSERT_EQ(opener.opened[0].size(), 2u);
            EXPECT_EQ(opener.opened[0][0], L"xdg-open");
            EXPECT_EQ(opener.opened[0][1], c.link) << "the link as it is stored, one argument";
        } else {
            EXPECT_TRUE(opener.opened.empty()) << vc_String(c.link).asChar();
            ASSERT_EQ(ui::Core::instance().messageBoxes().size(), 1u);
        }
    }
}

TEST_F(DrawingInfoTest, FileLinksOpenOnlyInsideTheProjectFolder)
{
    auto* plant = makeIn<zel_Project>(project());
    plant->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    std::wstring folder = win::ToNativePath(plant->getProjectPath().asWChar());
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    ASSERT_TRUE(win::CreateDirectories(folder));
    auto* document = makeIn<ow_Document>(project());
    plant->addWorldObject(document);
    const std::wstring inside = L"file://" + folder + L"/p1.pdf";
    const struct {
        std::wstring link;
        bool opens;
    } cases[] = {
        {inside, true},
        {L"file://" + folder + L"/../outside.pdf", false},
        {L"file://" + folder + L"/%2e%2e/outside.pdf", false},
        {L"file://host" + folder + L"/p1.pdf", false},
        {L"file:///etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_CadDrawingInfo::isOpenableLink(c.link, document), c.opens) << vc_String(c.link.c_str()).asChar();
    EXPECT_FALSE(zel_CadDrawingInfo::isOpenableLink(inside, nullptr)) << "no document, no folder";
}

TEST_F(DrawingInfoTest, GraphicLoidsOnlyForTheHostsCurrentDrawing)
{
    zel_CadDrawing* shown = drawing();
    ow_UtilityContext::instance().setCadEntityInterface(&entities);
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    EXPECT_FALSE(info.onSetGraphicLoids());
    EXPECT_EQ(console.messages, (std::vector<std::wstring>{L"WARNING_CANNOT_SET_LOIDS"}));
    EXPECT_TRUE(entities.linked.empty());

    // Every handle of each CAD-side object that is no sub-graphic, in the
    // drawing's order of its objects.
    const auto cadObject = [&](const char* handles, bool sub) {
        auto* made = makeIn<zel_XCadObject>(project());
        made->getHandles().assign(handles);
        made->setSubGraphic(sub);
        shown->addXCadObject(made);
    };
    cadObject("H1;H2", false);
    cadObject("S1", true);
    cadObject("H3", false);
    // The drawing lists its newest object first.
    const std::vector<std::wstring> expected = {L"H3", L"H1", L"H2"};

    ow_GlobalContext::instance().setCurrentDrawing(shown);
    EXPECT_TRUE(info.onSetGraphicLoids());
    EXPECT_EQ(console.messages.size(), 1u);
    EXPECT_EQ(entities.linked, expected);

    entities.linked.clear();
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    EXPECT_TRUE(info.onSetGraphicLoids()) << "without an entity interface nothing is linked";
    EXPECT_TRUE(entities.linked.empty());

    zel_CadDrawingInfo none;
    EXPECT_FALSE(none.onSetGraphicLoids()) << "without a document";
}

TEST_F(DrawingInfoTest, ViewingOffersTheCheckOutOfACheckedInDocument)
{
    // The question is asked in the user's words, not by its keys.
    wintest::TempDir texts;
    std::ofstream(texts.file("ENGLISH.lng"), std::ios::binary)
        << "TITLE_DOCUMGR=Document manager\nYESNO_CHECKOUTQUEST=Check the document out?\n";
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wfile("ENGLISH.lng").c_str())));
    docs.available = true;
    docs.answer = 1;
    view.answers = {true};
    ui::Core::instance().script().answer(1);
    zel_CadDrawingInfo info;
    info.attachObject(drawing());
    info.onViewDrawing();
    zel_LangInterface::clear();
    EXPECT_EQ(view.questions, (std::vector<std::wstring>{L"no|Document manager|Check the document out?"}));
    EXPECT_EQ(docs.calls, "checkOut;readValues;");

    docs.calls.clear();
    view.questions.clear();
    docs.answer = 2;
    ui::Core::instance().script().answer(1);
    info.onViewDrawing();
    EXPECT_TRUE(view.questions.empty()) << "a checked-out document is not asked about";
    EXPECT_EQ(docs.calls, "");
}

// The command system's drawing views it is asked for, with their objects.
class ViewingCommands : public VirtualCmdSystem {
public:
    int showInDrawing(DrawingView view, zel_PropertyObject* object, bool) override
    {
        views.emplace_back(view, object);
        return 1;
    }
    std::vector<std::pair<DrawingView, zel_PropertyObject*>> views;
};

// The view entry runs the command system's preview of the document (the
// viewer of the drawing's application), after the check-out question of a
// checked-in document; without a command system nothing runs.
TEST_F(DrawingInfoTest, ViewingRunsThePreviewCommandOfTheDocument)
{
    ViewingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    docs.available = true;
    docs.answer = 1;
    view.answers = {false};
    zel_CadDrawing* shown = drawing();
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    info.onViewDrawing();
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    EXPECT_EQ(view.questions.size(), 1u) << "the check-out is offered first";
    ASSERT_EQ(commands.views.size(), 1u);
    EXPECT_EQ(commands.views[0].first, VirtualCmdSystem::DrawingView::Preview);
    EXPECT_EQ(commands.views[0].second, shown);
    EXPECT_TRUE(programs.started.empty()) << "no viewer of the plant object's own";

    commands.views.clear();
    info.onViewDrawing();
    EXPECT_TRUE(commands.views.empty());
    EXPECT_TRUE(programs.started.empty());
}

// A viewer that records the objects it shows.
class RecordingViewer : public zel_ObjectViewer {
public:
    void showObject(zel_PropertyObject* object) override { shown.push_back(object); }
    std::wstring standards() override { return L""; }
    std::vector<zel_PropertyObject*> shown;
};

class ViewerView : public drawinginfotest::ScriptedView {
public:
    zel_ObjectViewer* newObjectViewer() override { return offered; }
    zel_ObjectViewer* offered = nullptr;
};

// The document goes to the main view's object viewer, which is the answer;
// a main view without one (the programs here) answers null.
TEST_F(DrawingInfoTest, TheDocumentIsShownInTheMainViewsObjectViewer)
{
    zel_CadDrawing* shown = drawing();
    zel_CadDrawingInfo info;
    info.attachObject(shown);
    EXPECT_EQ(info.showInObjectViewer(), nullptr) << "the main view offers no viewer";

    RecordingViewer viewer;
    ViewerView offering;
    offering.offered = &viewer;
    giu_GuiContext::instance().setMainView(&offering);
    EXPECT_EQ(info.showInObjectViewer(), &viewer);
    zel_CadDrawingInfo none;
    EXPECT_EQ(none.showInObjectViewer(), nullptr) << "no document, no viewer";
    giu_GuiContext::instance().setMainView(&view);
    EXPECT_EQ(viewer.shown, std::vector<zel_PropertyObject*>{shown});
}

TEST_F(DrawingInfoTest, TheClassIsKnownAsAPlantObjectInformationObject)
{
    const VClass* record = VClassTable::instance().find("zel_CadDrawingInfo");
    ASSERT_NE(record, nullptr);
    std::unique_ptr<VObject> made(record->create());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf(zel_WorldObjectInfo::classRecord()));
    EXPECT_NE(dynamic_cast<zel_CadDrawingInfo*>(made.get()), nullptr);
    EXPECT_NE(VClassTable::instance().find("zel_WorldObjectInfo"), nullptr);
}

}  // namespace drawing_info_menu_test_cpp
