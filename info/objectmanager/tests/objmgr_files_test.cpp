// The object manager dialog's default-object files: a ".def" written by the
// dialog and read back by the folder import gives the default object again;
// paths that lead out of the library folder are refused for writing,
// reading and deleting; a library export never writes over a file that is
// there; the import needs the create right; the refresh forgets the library.

#include "objmgr_world.h"

#include "PLink.h"
#include "forked_child.h"
#include "kit.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "owu_DefaultObjectUtil.h"
#include "ui_Core.h"
#include "ui_Presenter.h"
#include "vc_EnvironmentScope.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace objmgr_files_test_cpp {

namespace fs = std::filesystem;

class ObjectManagerFilesTest : public objmgrtest::ObjectManagerWorld {
protected:
    void SetUp() override
    {
        ObjectManagerWorld::SetUp();
        owned = std::make_unique<objmgrtest::ScriptedObjectManager>();
        bib = dir.file("bib");
    }
    void TearDown() override
    {
        owned.reset();
        ObjectManagerWorld::TearDown();
    }
    objmgrtest::ScriptedObjectManager& dialog() { return *owned; }
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    static void touch(const std::string& path, const char* content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string read(const std::string& path)
    {
        // The files are UTF-16: the text of their ASCII characters.
        std::ifstream in(path, std::ios::binary);
        std::string text;
        for (char c; in.get(c);)
            if (c != '\0')
                text += c;
        return text;
    }
    int defaultsNamed(const wchar_t* name)
    {
        int found = 0;
        vc_Collection<zel_WorldObject> all = manager->defaultObjectList();
        for (std::uint32_t i = 0; i < all.count(); ++i)
            found += all.at(i) != nullptr && std::wstring(all.at(i)->name().asWChar()) == name ? 1 : 0;
        return found;
    }

    std::unique_ptr<objmgrtest::ScriptedObjectManager> owned;
    std::string bib;
};

TEST_F(ObjectManagerFilesTest, AWrittenFileReadBackGivesTheDefaultObjectAgain)
{
    // The reader makes its objects from the type's definition object.
    manager->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-PUMP"), 2));
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-ROUND", L"Lib");
    fs::create_directories(bib + "/sub");
    dialog().writeDefaultObjectFile(pump, vc_String(wide(bib + "/sub/round")));
    ASSERT_TRUE(fs::exists(bib + "/sub/round.def")) << "\".def\" is appended";
    EXPECT_NE(read(bib + "/sub/round.def").find("P-ROUND"), std::string::npos);

    manager->removeDefaultObject(pump);
    ASSERT_EQ(defaultsNamed(L"P-ROUND"), 0);
    dialog().paths = {wide(bib + "/sub")};
    dialog().importDefaultObjects();
    EXPECT_EQ(defaultsNamed(L"P-ROUND"), 1);
    vc_Collection<zel_WorldObject> back;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"Lib"), back, nullptr);
    ASSERT_EQ(back.count(), 1u) << "in its library again";
    EXPECT_NE(back.at(0), pump);
    EXPECT_EQ(std::wstring(dialog().currentLibrary().asWChar()), L"") << "the refresh forgets the library";
}

// The import reads default objects into the definition database, also while
// the session works in another database, and leaves that one the default.
TEST_F(ObjectManagerFilesTest, TheImportReadsIntoTheDefinitionDatabase)
{
    manager->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-PUMP"), 2));
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-HOME", L"Lib");
    fs::create_directories(bib);
    dialog().writeDefaultObjectFile(pump, vc_String(wide(bib + "/home")));
    manager->removeDefaultObject(pump);

    makeDatabase("other.prj");
    ow_Database& database = *db;
    ASSERT_TRUE(database.connectDatabase(vc_String(L"other.prj")));
    const vc_String before = database.defaultDatabaseName();
    ASSERT_TRUE(database.setDefaultDatabase(vc_String(L"other.prj")));
    dialog().paths = {wide(bib)};
    dialog().importDefaultObjects();
    EXPECT_EQ(database.defaultDatabaseName().wstr(), L"other.prj") << "the session's default comes back";
    database.setDefaultDatabase(before);

    vc_Collection<zel_WorldObject> back;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"Lib"), back, nullptr);
    ASSERT_EQ(back.count(), 1u);
    EXPECT_EQ(back.at(0)->databaseName().wstr(), definitions().wstr());
    database.disconnectDatabase(vc_String(L"other.prj"));
}

TEST_F(ObjectManagerFilesTest, PathsOutOfTheLibraryFolderAreRefused)
{
    manager->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-PUMP"), 2));
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-OUT", L"Lib");
    fs::create_directories(dir.file("elsewhere"));
    for (const std::string& path :
         {bib + "/../escape.def", dir.file("elsewhere/escape.def"), std::string("/tmp/../") + dir.file("escape.def")}) {
        dialog().writeDefaultObjectFile(pump, vc_String(wide(path)));
        EXPECT_FALSE(fs::exists(dir.file("escape.def"))) << path;
        EXPECT_FALSE(fs::exists(dir.file("elsewhere/escape.def"))) << path;
    }

    // A folder whose text merely contains the library path is no folder of it.
    fs::create_directories(bib + "-copy");
    dialog().writeDefaultObjectFile(pump, vc_String(wide(bib + "/P-OUT.def")));
    fs::copy_file(bib + "/P-OUT.def", bib + "-copy/P-OUT.def");
    fs::copy_file(bib + "/P-OUT.def", dir.file("elsewhere/P-OUT.def"));
    fs::remove(bib + "/P-OUT.def");
    manager->removeDefaultObject(pump);
    for (const std::string& folder : {bib + "-copy", dir.file("elsewhere"), bib + "/../elsewhere"}) {
        dialog().paths = {wide(folder)};
        dialog().importDefaultObjects();
        EXPECT_EQ(defaultsNamed(L"P-OUT"), 0) << folder;
    }
}

TEST_F(ObjectManagerFilesTest, ImportNeedsTheCreateRight)
{
    manager->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-PUMP"), 2));
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-RIGHT", L"Lib");
    dialog().writeDefaultObjectFile(pump, vc_String(wide(bib + "/right.def")));
    manager->removeDefaultObject(pump);
    asUserWithout("CREATEACCOUNT");
    dialog().paths = {wide(bib)};
    dialog().importDefaultObjects();
    EXPECT_EQ(defaultsNamed(L"P-RIGHT"), 0);
    EXPECT_EQ(dialog().paths.size(), 1u) << "not even asked for a folder";
    EXPECT_EQ(dialog().shown, (std::vector<std::wstring>{L"SYSWARNING_NO_CREATE_RIGHT"})) << "the user is told why";
}

// The session's changes reach the views and the database before a folder
// choice of the library export or the import holds the user.
TEST_F(ObjectManagerFilesTest, PendingChangesAreFlushedBeforeAFolderIsAskedFor)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-A", L"Lib");
    pump->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pa.def"), false);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"library export", [&] { dialog().exportLibrary(); }},
        {"import", [&] { dialog().importDefaultObjects(); }},
    };
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    for (const auto& road : roads) {
        SCOPED_TRACE(road.first);
        dialog().pendingWhenAsked.clear();
        updates->changeStarting();
        ASSERT_TRUE(updates->isPending());
        road.second();  // no folder given: the choice is cancelled
        EXPECT_EQ(dialog().pendingWhenAsked, std::vector<bool>{false});
    }
}

TEST_F(ObjectManagerFilesTest, ALibraryExportNeverWritesOverAFileThatIsThere)
{
    zel_WorldObject* first = item("ZEL-PUMP", L"P-A", L"Lib");
    zel_WorldObject* second = item("ZEL-PUMP", L"P-B", L"Lib");
    first->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pa.def"), false);
    second->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pb.def"), false);
    fs::create_directories(bib + "/out");
    touch(bib + "/out/pa.def", "kept");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().paths = {wide(bib + "/out")};
    dialog().exportLibrary();
    EXPECT_EQ(read(bib + "/out/pa.def"), "kept");
    EXPECT_NE(read(bib + "/out/USER001.def").find("P-A"), std::string::npos);
    EXPECT_NE(read(bib + "/out/pb.def").find("P-B"), std::string::npos);

    dialog().paths = {wide(dir.file("elsewhere"))};
    fs::create_directories(dir.file("elsewhere"));
    dialog().exportLibrary();
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere"))) << "a folder outside the library gets nothing";
}

// The names of a library export follow the naming rule of the
// configuration: a taken name gives way to the "DEFFILE_NAME" pattern made
// of the object's values.
TEST_F(ObjectManagerFilesTest, ALibraryExportNamesTakenFilesByTheConfiguredPattern)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-A", L"Lib");
    pump->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pa.def"), false);
    fs::create_directories(bib + "/out");
    touch(bib + "/out/pa.def", "kept");
    touch(bib + "/out/PN_P-A.def", "kept too");
    vc_EnvironmentScope pattern(vc_String("DEFFILE_NAME"), vc_String("PN_$P_name$"));
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().paths = {wide(bib + "/out")};
    dialog().exportLibrary();
    EXPECT_EQ(read(bib + "/out/pa.def"), "kept");
    EXPECT_EQ(read(bib + "/out/PN_P-A.def"), "kept too");
    EXPECT_NE(read(bib + "/out/PN_P-A002.def").find("P-A"), std::string::npos);
}

// The file a default object was read from lies in the folder of its first
// graphic entry's drawing: deleting with files removes that one, not a
// file of the same name in the library folder.
TEST_F(ObjectManagerFilesTest, DeletingWithFilesRemovesTheFileBesideTheObjectsDrawing)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-G", L"Lib");
    pump->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pg.def"), false);
    zel_GraphicKey twoD;
    twoD.setRealityName(zel_UcString(L"2D"));
    zel_GraphicEntry entry(pump->graphicEntryManager(), twoD, zel_UcString(L"\\PUMPS\\P.DWG"), pump->type(), 0,
                           zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
    pump->addGraphicEntry(&entry);
    fs::create_directories(bib + "/PUMPS");
    touch(bib + "/PUMPS/pg.def", "x");
    touch(bib + "/pg.def", "x");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().yesNo = {true, true};
    dialog().deleteDefaultObjects();
    EXPECT_FALSE(fs::exists(bib + "/PUMPS/pg.def"));
    EXPECT_TRUE(fs::exists(bib + "/pg.def"));
    EXPECT_EQ(defaultsNamed(L"P-G"), 0);
}

// Deleting with files takes a construction set's drawing and its slide too
// (the entries of graphic type 4), not the object's plain symbol; without
// files everything stays on disk.
TEST_F(ObjectManagerFilesTest, DeletingWithFilesRemovesTheConstructionSetsDrawingAndSlide)
{
    zel_GraphicKey twoD;
    twoD.setRealityName(zel_UcString(L"2D"));
    const auto entryOf = [&](zel_WorldObject* object, const wchar_t* file, int graphicType) {
        zel_GraphicEntry entry(object->graphicEntryManager(), twoD, zel_UcString(file), object->type(), graphicType,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&entry);
    };
    fs::create_directories(bib + "/PUMPS");
    fs::create_directories(bib + "/CSETS");
    for (const bool withFiles : {false, true}) {
        SCOPED_TRACE(withFiles ? "with files" : "without files");
        zel_WorldObject* pump = item("ZEL-PUMP", L"P-CS", L"Lib");
        pump->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pcs.def"), false);
        entryOf(pump, L"\\PUMPS\\P.DWG", 0);
        entryOf(pump, L"\\CSETS\\CS1.DWG", 4);
        const std::vector<std::string> kept = {bib + "/PUMPS/P.DWG", bib + "/PUMPS/P.sld"};
        const std::vector<std::string> owned = {bib + "/PUMPS/pcs.def", bib + "/CSETS/CS1.DWG", bib + "/CSETS/CS1.sld"};
        for (const std::string& file : kept)
            touch(file, "x");
        for (const std::string& file : owned)
            touch(file, "x");
        dialog().preselectType(zel_String("ZEL-PUMP"));
        show(dialog(), "ZEL-PUMP", L"Lib");
        dialog().yesNo = {true, withFiles};
        dialog().deleteDefaultObjects();
        EXPECT_EQ(defaultsNamed(L"P-CS"), 0);
        for (const std::string& file : kept)
            EXPECT_TRUE(fs::exists(file)) << file;
        for (const std::string& file : owned)
            EXPECT_EQ(fs::exists(file), !withFiles) << file;
    }
}

TEST_F(ObjectManagerFilesTest, DeletingWithFilesRemovesOnlyFilesOfTheLibraryFolder)
{
    zel_WorldObject* inside = item("ZEL-PUMP", L"P-IN", L"Lib");
    zel_WorldObject* outside = item("ZEL-PUMP", L"P-OUT", L"Other");
    inside->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"in.def"), false);
    outside->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"../victim.def"), false);
    touch(bib + "/in.def", "x");
    touch(dir.file("victim.def"), "x");
    dialog().preselectType(zel_String("ZEL-PUMP"));

    for (const wchar_t* library : {L"Lib", L"Other"}) {
        show(dialog(), "ZEL-PUMP", library);
        dialog().yesNo = {true, true};
        dialog().deleteDefaultObjects();
    }
    EXPECT_FALSE(fs::exists(bib + "/in.def"));
    EXPECT_TRUE(fs::exists(dir.file("victim.def"))) << "a stored name never leads out of the library folder";
    EXPECT_EQ(defaultsNamed(L"P-IN"), 0);
    EXPECT_EQ(defaultsNamed(L"P-OUT"), 0) << "the object goes even when its file stays";
}

TEST_F(ObjectManagerFilesTest, DeletingAsksFirstAndNeedsTheDeleteRight)
{
    item("ZEL-PUMP", L"P-1", L"Lib");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().yesNo = {false};
    dialog().deleteDefaultObjects();
    EXPECT_EQ(dialog().asked, (std::vector<std::wstring>{L"ASK_DELDEFOBJ"}));
    EXPECT_EQ(defaultsNamed(L"P-1"), 1);

    asUserWithout("DELETEACCOUNT");
    dialog().yesNo = {true, true};
    dialog().deleteDefaultObjects();
    EXPECT_EQ(defaultsNamed(L"P-1"), 1);
    EXPECT_EQ(dialog().shown, (std::vector<std::wstring>{L"INFO_NORIGHT_DELETEDEFAULTS"})) << "the user is told why";
}

// The screen as far as these tests look at it: the texts windows take, and
// the file choices, answered with the path it holds (none: cancelled).
class WatchedScreen : public ui::Presenter {
public:
    void windowChanged(ui::Handle window, ui::Change what) override
    {
        if (what != ui::Change::Text)
            return;
        if (const ui::WindowInfo* info = ui::Core::instance().info(window))
            texts.push_back(info->text);
    }
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 1; }
    bool chooseFile(ui::Handle, const ui::FileChoice& choice, std::wstring& path) override
    {
        asked.push_back(choice);
        if (!answer)
            return false;
        path = *answer;
        return true;
    }
    void busyChanged(bool on) override { busy.push_back(on); }
    bool showed(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<std::wstring> texts;
    // The wait cursor's changes, in order.
    std::vector<bool> busy;
    std::vector<ui::FileChoice> asked;
    std::optional<std::wstring> answer;
};

TEST_F(ObjectManagerFilesTest, ExportingAnObjectAsksForADefFileAndWritesTheNameTyped)
{
    item("ZEL-PUMP", L"P-EXP", L"Lib", 1, 1);
    dialog().fileDialog = true;
    WatchedScreen screen;
    const struct {
        const char* label;
        std::optional<std::wstring> answer;
        std::string written;
    } cases[] = {
        {"a name typed without extension gets \".def\"", wide(bib + "/named"), bib + "/named.def"},
        {"a name with its extension", wide(bib + "/other.def"), bib + "/other.def"},
        {"cancelled", std::nullopt, ""},
    };
    std::wstring proposed;
    core.script().then([&] {
        ASSERT_NE(dialog().currentObject(), nullptr);
        proposed = owu_DefaultObjectUtil::defaultDefFilePath(dialog().currentObject()).asWChar();
        ui::Core::instance().setPresenter(&screen);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            screen.asked.clear();
            screen.busy.clear();
            screen.answer = c.answer;
            VPopupMenu* menu = dialog().entryMenu();
            for (std::size_t i = 0; menu != nullptr && i < menu->count(); ++i)
                if (menu->itemAt(i)->label() == text(L"MENU_EXPORTDEFOBJ"))
                    menu->itemAt(i)->choose();
            ASSERT_EQ(screen.asked.size(), 1u);
            EXPECT_FALSE(screen.asked[0].open) << "a file to save";
            EXPECT_EQ(screen.asked[0].filter, L"*.def|*.def||");
            EXPECT_EQ(screen.asked[0].title, text(L"ASK_EXPDEFFILE"));
            EXPECT_EQ(screen.asked[0].initialPath, proposed) << "the object's default file proposed";
            if (!c.written.empty()) {
                ASSERT_TRUE(fs::exists(c.written));
                EXPECT_NE(read(c.written).find("P-EXP"), std::string::npos);
                EXPECT_EQ(screen.busy, (std::vector<bool>{true, false})) << "the wait cursor while it writes";
            } else {
                EXPECT_TRUE(screen.busy.empty()) << "nothing written, no wait";
            }
        }
        ui::Core::instance().setPresenter(nullptr);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    ui::Core::instance().setPresenter(nullptr);
    EXPECT_FALSE(proposed.empty());
    EXPECT_EQ(fs::exists(bib + "/named.def") + fs::exists(bib + "/other.def"), 2);
}

// The library export shows the wait cursor while it writes the files, and
// not while the folder is asked for.
TEST_F(ObjectManagerFilesTest, TheLibraryExportWritesUnderTheWaitCursor)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P-A", L"Lib");
    pump->setPropertyText(vc_String(L"P_defaultFileName"), vc_String(L"pa.def"), false);
    fs::create_directories(bib + "/out");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    WatchedScreen screen;
    ui::Core::instance().setPresenter(&screen);
    dialog().paths = {wide(bib + "/out")};
    dialog().exportLibrary();
    const std::vector<bool> written = screen.busy;
    screen.busy.clear();
    dialog().exportLibrary();  // no folder given: cancelled
    ui::Core::instance().setPresenter(nullptr);
    EXPECT_NE(read(bib + "/out/pa.def").find("P-A"), std::string::npos);
    EXPECT_EQ(written, (std::vector<bool>{true, false}));
    EXPECT_TRUE(screen.busy.empty());
}

// Another client of the definition database, a child process forked while
// this one has no session, adds a default object while the dialog is open.
class SharedObjectManagerFilesTest : public ObjectManagerFilesTest {
protected:
    std::string extraIni() const override { return ObjectManagerFilesTest::extraIni() + "MULTIUSER=1\n"; }
};

TEST_F(SharedObjectManagerFilesTest, RefreshingShowsItsWaitAndTheDefaultObjectsAnotherSessionAdded)
{
    item("ZEL-PUMP", L"P-HERE", L"Lib", 1, 1);
    const odb::Loid managerId = manager->getloid();
    db->commit();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    db->closeSession(true);

    ow_Database* database = db;
    testsupport::Child child([=, this](testsupport::Child& self) {
        self.await('G');
        database->openSession();
        manager = PLink::fromLoid(managerId).as<zel_ObjectManager>();
        if (manager == nullptr)
            ::_exit(4);
        item("ZEL-PUMP", L"P-THERE", L"Lib", 1, 2);
        database->commit();
        database->closeSession(true);
        self.tell('C');
    });
    ASSERT_TRUE(child.started());
    db->openSession();
    manager = PLink::fromLoid(managerId).as<zel_ObjectManager>();
    ASSERT_NE(manager, nullptr);
    ow_GlobalContext::instance().setObjectManager(manager);

    const auto namesShown = [this] {
        show(dialog(), "ZEL-PUMP", L"Lib");
        return names(dialog().rows());
    };
    WatchedScreen screen;
    std::vector<std::wstring> before, afterButton, afterKey;
    std::wstring libraryAfter = L"?";
    bool waitGone = false;
    core.script().then([&] {
        before = namesShown();
        child.signal('G');
        ASSERT_TRUE(child.waitFor('C'));
        ui::Core::instance().setPresenter(&screen);
        core.click(dialog().findControl(vc_String(L"updatesymbols"))->handle());
        libraryAfter = dialog().currentLibrary().asWChar();
        waitGone = true;
        for (ui::Handle handle = 1; handle < 20000; ++handle)
            if (const ui::WindowInfo* info = core.info(handle); info != nullptr && info->name == L"Waitsmallsize")
                waitGone = false;
        afterButton = namesShown();
        EXPECT_TRUE(core.pressKey(dialog().handle(), 0x74)) << "F5";
        afterKey = namesShown();
        ui::Core::instance().setPresenter(nullptr);
        VNotifier::instance().modalTop()->close();
    });
    dialog().open(zel_String("ZEL-PUMP"));
    ASSERT_EQ(child.join(), 0);
    EXPECT_EQ(before, std::vector<std::wstring>{L"P-HERE"});
    std::vector<std::wstring> both = afterButton;
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::wstring>{L"P-HERE", L"P-THERE"})) << "the other session's object appears";
    EXPECT_EQ(afterKey.size(), 2u);
    EXPECT_EQ(libraryAfter, L"") << "the refresh forgets the library";
    EXPECT_TRUE(screen.showed(text(L"WAIT_REFRESHDEFAULTOBJECTS"))) << "the wait is shown";
    EXPECT_TRUE(screen.showed(text(L"TEXT_READY")));
    EXPECT_TRUE(waitGone) << "the wait dialog goes when the refresh ends";
}

}  // namespace objmgr_files_test_cpp
