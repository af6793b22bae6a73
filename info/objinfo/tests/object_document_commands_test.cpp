// The document commands of plant objects: the order of the calls to the
// outside document-management system and what a failure tells, the
// document handle, and which hyperlinks may be opened and how.

#include "object_commands_world.h"

#include "SimulatedCadHost.h"
#include "giu_FileViewer.h"
#include "kit_Menu.h"
#include "outer_dialogs.h"
#include "ow_Document.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_DocuManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace object_document_commands_test_cpp {

using objectcommandstest::ObjectCommandsWorld;

// Records every call in order; the operation named fail answers 0.
class RecordingDocuManager : public zel_DocuManager {
public:
    int newDocument(zel_PropertyObject*) override { return call("newDocument"); }
    int checkOut(zel_PropertyObject*) override { return call("checkOut"); }
    int checkIn(zel_PropertyObject*) override { return call("checkIn"); }
    int cancelCheckout(zel_PropertyObject*) override { return call("cancelCheckout"); }
    int readValues(zel_PropertyObject*) override { return call("readValues"); }
    int writeValues(zel_PropertyObject*) override { return call("writeValues"); }

    int call(const std::string& name)
    {
        calls += name + ";";
        return name == fail ? 0 : 1;
    }
    std::string calls;
    std::string fail;
};

class ObjectDocumentCommandsTest : public ObjectCommandsWorld {
protected:
    void SetUp() override
    {
        ObjectCommandsWorld::SetUp();
        zel_DocuManager::install(&docs);
    }
    void TearDown() override
    {
        zel_DocuManager::install(nullptr);
        ObjectCommandsWorld::TearDown();
    }
    RecordingDocuManager docs;
};

TEST_F(ObjectDocumentCommandsTest, DocumentManagementCallsAndFailures)
{
    zel_WorldObject* drawing = object("CadDrawing");
    using Handler = void (zel_WorldObjectInfo::*)(VMenuItem&);
    const struct {
        const char* what;
        Handler handler;
        const char* fail;
        const char* calls;
        const wchar_t* message;  // null: none
    } cases[] = {
        {"check-in", &zel_WorldObjectInfo::checkInDocument, "", "writeValues;checkIn;readValues;", nullptr},
        {"check-in refused although the values were written", &zel_WorldObjectInfo::checkInDocument, "checkIn",
         "writeValues;checkIn;", L"INFO_ERRORON_CHECKIN"},
        {"a failed write does not stop the check-in", &zel_WorldObjectInfo::checkInDocument, "writeValues",
         "writeValues;checkIn;readValues;", nullptr},
        {"check-out", &zel_WorldObjectInfo::checkOutDocument, "", "checkOut;readValues;", nullptr},
        {"a failed check-out reads no values", &zel_WorldObjectInfo::checkOutDocument, "checkOut", "checkOut;",
         L"INFO_ERRORON_CHECKOUT"},
        {"cancelled check-out", &zel_WorldObjectInfo::cancelDocumentCheckOut, "", "cancelCheckout;readValues;",
         nullptr},
        {"failed cancel", &zel_WorldObjectInfo::cancelDocumentCheckOut, "cancelCheckout", "cancelCheckout;",
         L"INFO_ERRORON_CANCELCHECKOUT"},
        {"insert", &zel_WorldObjectInfo::insertIntoDocumentManager, "", "newDocument;", nullptr},
        {"failed insert", &zel_WorldObjectInfo::insertIntoDocumentManager, "newDocument", "newDocument;",
         L"INFO_ERRORON_INSERT"},
        {"read values", &zel_WorldObjectInfo::readDocumentValues, "", "readValues;", nullptr},
        {"failed read", &zel_WorldObjectInfo::readDocumentValues, "readValues", "readValues;",
         L"INFO_ERRORON_READVALUES"},
    };
    for (const auto& c : cases) {
        docs.calls.clear();
        docs.fail = c.fail;
        console.messages.clear();
        zel_WorldObjectInfo info;
        info.setObject(drawing);
        VMenuItem item;
        (info.*c.handler)(item);
        EXPECT_EQ(docs.calls, c.calls) << c.what;
        if (c.message == nullptr)
            EXPECT_TRUE(console.messages.empty()) << c.what;
        else
            EXPECT_EQ(console.messages, std::vector<std::wstring>{c.message}) << c.what;
        EXPECT_FALSE(ui::Core::instance().isBusy()) << c.what << ": the wait cursor ended";
    }

    docs.calls.clear();
    zel_WorldObjectInfo empty;
    VMenuItem item;
    empty.checkInDocument(item);
    EXPECT_EQ(docs.calls, "") << "no shown object, no call";
}

TEST_F(ObjectDocumentCommandsTest, ClearingTheDocumentHandle)
{
    zel_WorldObject* drawing = object("CadDrawing");
    set(drawing, "DOCUMANAGER_ID", L"DMS-4711");
    zel_WorldObjectInfo info;
    info.setObject(drawing);
    VMenuItem item;
    info.clearDocumentHandle(item);
    EXPECT_EQ(text(drawing, "DOCUMANAGER_ID"), L"");

    zel_WorldObject* plain = object("ZEL-PUMP");
    info.setObject(plain);
    info.clearDocumentHandle(item);
    EXPECT_EQ(plain->getProperty(zel_UcString(L"DOCUMANAGER_ID")), nullptr) << "none is added";
}

// A stored hyperlink opens through the configured opener, as one argument;
// anything but a web or file address is refused before a program starts.
class ObjectHyperlinkCommandsTest : public ObjectDocumentCommandsTest {
protected:
    void SetUp() override
    {
        ObjectDocumentCommandsTest::SetUp();
        opener = dir.file("opener.sh");
        record = dir.file("opened.txt");
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record
                              << ".part\nmv " << record << ".part " << record << "\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        rewriteIni("VOSKARE_OPEN_PROGRAM=" + opener + "\n");
    }
    // The opener's arguments, one a line; empty when it did not run within
    // a few seconds.
    std::string opened(bool expectRun)
    {
        if (!wintest::appears(record, expectRun ? 10000 : 300))
            return "";
        std::ifstream in(record);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string opener;
    std::string record;
};

TEST_F(ObjectHyperlinkCommandsTest, OnlyWebAndFileAddressesOpen)
{
    const struct {
        const wchar_t* link;
        bool opens;
    } cases[] = {
        {L"https://example.org/pump?id=1;rm -rf /", true},
        {L"HTTP://example.org/a b", true},
        {L"file:///srv/docs/p1.pdf", true},
        {L"/usr/bin/xterm", false},
        {L"javascript:alert(1)", false},
        {L"smb://server/share", false},
        {L"http://", false},
    };
    for (const auto& c : cases) {
        std::remove(record.c_str());
        ui::Core::instance().reset();
        if (!c.opens)
            ui::Core::instance().script().answer(1);
        auto* document = makeIn<ow_Document>(project());
        set(document, "HYPERLINK", c.link);
        zel_WorldObjectInfo info;
        info.setObject(document);
        VMenuItem item;
        info.openHyperlink(item);
        const std::string args = opened(c.opens);
        const std::wstring link = c.link;
        if (c.opens) {
            EXPECT_EQ(args, std::string(link.begin(), link.end()) + "\n") << "one argument, as stored";
            EXPECT_TRUE(ui::Core::instance().messageBoxes().empty());
        } else {
            EXPECT_EQ(args, "") << "refused: nothing started";
            ASSERT_EQ(ui::Core::instance().messageBoxes().size(), 1u);
            EXPECT_EQ(ui::Core::instance().messageBoxes().back().text, L"ERROR_HYPERLINK_REFUSED");
        }
    }
}

// An opener that starts and then opens nothing (the desktop's opener
// without a program for the link ends with an error) is told: once it has
// ended, a box names the link, the opener and its exit code.
TEST_F(ObjectHyperlinkCommandsTest, AnOpenerThatEndsWithAnErrorIsTold)
{
    const std::string failing = dir.file("failing.sh");
    std::ofstream(failing) << "#!/bin/sh\necho \"no method available for opening '$1'\" >&2\nexit 3\n";
    std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
    rewriteIni("VOSKARE_OPEN_PROGRAM=" + failing + "\n");
    ui::Core::instance().reset();
    auto* document = makeIn<ow_Document>(project());
    set(document, "HYPERLINK", L"https://example.org/pump");
    zel_WorldObjectInfo info;
    info.setObject(document);
    VMenuItem item;
    console.messages.clear();
    info.openHyperlink(item);
    EXPECT_TRUE(ui::Core::instance().messageBoxes().empty()) << "it started: nothing to say yet";
    for (int waited = 0; waited < 10000 && ui::Core::instance().queuedCalls() == 0; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(ui::Core::instance().queuedCalls(), 0u) << "the opener's end is heard";
    ui::Core::instance().processMessages();
    const std::wstring program(failing.begin(), failing.end());
    EXPECT_EQ(console.messages, std::vector<std::wstring>{giu_FileViewer::notOpenedText(
                                    L"LINK_NOTOPENED", L"https://example.org/pump", program, 3)});
}

}  // namespace object_document_commands_test_cpp

namespace object_document_commands_test_cpp {

// A ".DWG" document is shown in the configured viewer, started with the
// viewer and the file as two arguments; without viewer or file, the user is
// told and nothing starts.
TEST_F(ObjectHyperlinkCommandsTest, DrawingsAreViewedInTheConfiguredViewer)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.file(""));
    const struct {
        const char* what;
        bool viewer;
        bool file;
        const wchar_t* message;  // null: the viewer starts
    } cases[] = {
        {"no viewer configured", false, true, L"ERROR_NOENVDWGVIEWER"},
        {"no file on disk", true, false, L"ERROR_FILENOTFOUND"},
        {"viewer and file", true, true, nullptr},
    };
    for (const auto& c : cases) {
        std::remove(record.c_str());
        std::remove("Plan.DWG");
        if (c.file)
            std::ofstream("Plan.DWG") << "drawing";
        rewriteIni(c.viewer ? "DWG_VIEWER=" + opener + "\n" : std::string());
        ui::Core::instance().reset();
        if (c.message != nullptr)
            ui::Core::instance().script().answer(1);
        auto* document = makeIn<ow_Document>(project());
        document->setFileName(zel_UcString(L"Plan.DWG"));
        zel_WorldObjectInfo info;
        info.setObject(document);
        VMenuItem item;
        info.viewDocument(item);
        if (c.message == nullptr) {
            EXPECT_EQ(opened(true), "Plan.DWG\n") << c.what;
            EXPECT_TRUE(ui::Core::instance().messageBoxes().empty()) << c.what;
        } else {
            EXPECT_EQ(opened(false), "") << c.what;
            ASSERT_EQ(ui::Core::instance().messageBoxes().size(), 1u) << c.what;
            EXPECT_EQ(ui::Core::instance().messageBoxes().back().text, c.message) << c.what;
        }
        EXPECT_FALSE(ui::Core::instance().isBusy()) << c.what;
    }
    // A project's document path is built with "\\": the viewer gets the file
    // as the system names it.
    std::remove(record.c_str());
    rewriteIni("DWG_VIEWER=" + opener + "\n");
    ui::Core::instance().reset();
    auto* plant = makeIn<zel_Project>(project());
    plant->setFolderName(zel_UcString(L"drawings"));
    const std::wstring folder = win::ToNativePath(plant->getProjectPath().asWChar());
    std::filesystem::create_directories(vc_String(folder).asChar());
    std::ofstream(vc_String(folder + L"/Plan.DWG").asChar()) << "drawing";
    auto* document = makeIn<ow_Document>(project());
    plant->addSubObject(document, ow_LinkKind::STRUCTURE);
    document->setFileName(zel_UcString(L"Plan.DWG"));
    const std::wstring stored = document->filePath().asWChar();
    ASSERT_NE(stored.find(L'\\'), std::wstring::npos) << vc_String(stored).asChar();
    zel_WorldObjectInfo info;
    info.setObject(document);
    VMenuItem item;
    info.viewDocument(item);
    EXPECT_EQ(opened(true), vc_String(win::ToNativePath(stored)).asChar() + std::string("\n"));
    EXPECT_TRUE(ui::Core::instance().messageBoxes().empty());
    std::filesystem::current_path(before);
}

}  // namespace object_document_commands_test_cpp

namespace object_document_commands_test_cpp {

// The simulated host, with the drawings it was asked to open by file name.
class OpeningHost : public SimulatedCadHost {
public:
    void openDrawingOfFile(const zel_UcString& fileName) override { opened.emplace_back(fileName.asWChar()); }
    std::vector<std::wstring> opened;
};

// What the file utility shows the user (in a box, in the program).
class ShownTexts : public objectcommandstest::Console {
public:
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;
};

// Open on a title or revision: with a CAD host attached, its ".dwg" or
// ".vsd" drawing is handed to the host by its file name in lower case; any
// other file, any other object and a session without host do not ask the
// host: the document opens in its program instead, and here the user is
// told that its file is not on disk.
TEST_F(ObjectDocumentCommandsTest, TheDrawingOfATitleOrRevisionOpensInTheAttachedHost)
{
    ShownTexts told;
    ow_GlobalContext::instance().setErrorManager(&told);
    const struct {
        const char* what;
        const char* type;
        const wchar_t* file;
        bool attached;
        const wchar_t* opened;  // null: the host is not asked
    } cases[] = {
        {"revision, drawing", "VCS-REVI", L"Plan.DWG", true, L"plan.dwg"},
        {"title, diagram", "VCS-TITL", L"Sheet.Vsd", true, L"sheet.vsd"},
        {"revision, no drawing", "VCS-REVI", L"Notes.PDF", true, nullptr},
        {"another type", "ZEL-PUMP", L"Plan.DWG", true, nullptr},
        {"no host", "VCS-REVI", L"Plan.DWG", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Core::instance().reset();
        ui::Core::instance().script().answer(1);
        OpeningHost host;
        if (c.attached)
            host.attach();
        zel_WorldObject* shown = object(c.type);
        set(shown, "P_filename", c.file);
        zel_WorldObjectInfo info;
        info.setObject(shown);
        VMenuItem item;
        info.openDocument(item);
        host.detach();
        if (c.opened != nullptr) {
            EXPECT_EQ(host.opened, std::vector<std::wstring>{c.opened});
            EXPECT_TRUE(told.shown.empty());
        } else {
            EXPECT_TRUE(host.opened.empty());
            EXPECT_EQ(told.shown, std::vector<std::wstring>{L"ERROR_FILENOTFOUND"});
        }
        told.shown.clear();
    }
    ow_GlobalContext::instance().setErrorManager(&console);
}

// The title's drawing goes to the host only after the dialog around the
// information object left the screen by the kind of its outermost window;
// a context menu whose host answers -1 ends the command.
TEST_F(ObjectDocumentCommandsTest, OpeningATitlesDrawingClosesTheOutermostDialogByItsKind)
{
    using outerdialogs::Outer;
    using outerdialogs::OuterDialog;
    ShownTexts told;
    ow_GlobalContext::instance().setErrorManager(&told);
    zel_InfoSystemManager view(false);
    giu_GuiContext::instance().setMainView(&view);
    struct MainViewBack {
        ~MainViewBack() { giu_GuiContext::instance().setMainView(nullptr); }
    } mainViewBack;
    const struct {
        const char* what;
        Outer outer;
        std::intptr_t hostAnswer;
        bool closed;
        bool foreignTold;
        bool opened;
    } cases[] = {
        {"a popup alone closes nothing", Outer::PopupAlone, 0, false, false, true},
        {"a frame is closed", Outer::Frame, 0, true, false, true},
        {"a dialog is closed", Outer::Dialog, 0, true, false, true},
        {"a tree view's host is told", Outer::TreeView, OuterDialog::kForeign, false, true, true},
        {"a context menu's host is told", Outer::ContextMenu, OuterDialog::kForeign, false, true, true},
        {"a context menu without host ends the command", Outer::ContextMenu, -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningHost host;
        host.attach();
        zel_WorldObject* shown = object("VCS-TITL");
        set(shown, "P_filename", L"Plan.DWG");
        OuterDialog outer(c.outer, &view, c.hostAnswer);
        zel_WorldObjectInfo info;
        info.setObject(shown);
        outer.holdInside(info);
        EXPECT_FALSE(outer.closed()) << "the outer window is on the screen";
        VMenuItem item;
        info.openDocument(item);
        host.detach();
        EXPECT_EQ(outer.closed(), c.closed);
        EXPECT_EQ(info.wasCancelled(), 0) << "the information object itself is not closed";
        EXPECT_EQ(outer.foreign.received.size(), c.foreignTold ? 1u : 0u);
        EXPECT_EQ(host.opened, c.opened ? std::vector<std::wstring>{L"plan.dwg"} : std::vector<std::wstring>{});
        EXPECT_TRUE(told.shown.empty()) << "nor is the document opened in its program instead";
    }
    ow_GlobalContext::instance().setErrorManager(&console);
}

}  // namespace object_document_commands_test_cpp
