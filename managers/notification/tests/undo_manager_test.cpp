// The undo manager on real databases: user commands filed with the records
// of their time window in two histories, and undo and redo runs that bring
// the objects back to their state before (after) the command, compared
// object by object.

#include "users_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UndoManager.h"
#include "schema_fixture.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace userstest {
namespace {

using Snapshot = std::map<std::string, std::string>;

class UndoTest : public UsersDbTest {
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        zel_UpdateManager::setCurrent(nullptr);
        updates = zel_UpdateManager::instance();
        undo = ow_UndoManager::instance();
        undo->activate();
        makeObjects();
    }
    void makeObjects()
    {
        a = labelled("A", world("ZEL-PUMP", L"pump"));
        b = labelled("B", world("ZEL-MOTO", L"motor"));
        c = labelled("C", world("ZEL-AREA", L"area"));
        set(a, "DESCRIPTION", L"first");
        flush();
    }
    void TearDown() override
    {
        ow_UndoManager::release();
        zel_UpdateManager::setCurrent(nullptr);
        UsersDbTest::TearDown();
    }

    zel_WorldObject* labelled(const std::string& label, zel_WorldObject* object)
    {
        keys[label] = vc_objectIdentity(object);
        return object;
    }
    // Each step a millisecond later, so that no record shares the time of
    // a command it does not belong to.
    void tick()
    {
        ++milliseconds;
        managerstest::setClock(1709629800 + milliseconds / 1000, static_cast<uint16_t>(milliseconds % 1000));
    }
    void flush()
    {
        tick();
        updates->flush(false);
        tick();
    }
    // One user command around the work, then the flush that files it.
    void command(const wchar_t* name, const std::function<void()>& work)
    {
        tick();
        {
            zel_CommandActionScope scope(name, nullptr);
            tick();
            work();
            tick();
        }
        flush();
    }
    void undoLast(bool record = true)
    {
        tick();
        undo->undo(false, record);
        flush();
    }
    void redoLast()
    {
        tick();
        undo->redo(false);
        flush();
    }

    // Every labelled object as it is now: gone, or its name, stored values
    // and sub objects by link kind.
    Snapshot snapshot()
    {
        std::map<int64_t, std::string> labelOf;
        for (const auto& [label, key] : keys)
            labelOf[key] = label;
        Snapshot shot;
        ow_Database* db = getDatabaseMgr()->getDatabase();
        for (const auto& [label, key] : keys) {
            zel_PropertyObject* object = vc_Action::objectOfKey(key);
            if (!object || !db->isValidObject(object, true)) {
                shot[label] = "gone";
                continue;
            }
            std::string text = "name=" + std::string(zel_String(object->name().asWChar()).asChar());
            vc_Collection<zel_Property> values;
            object->getProperties(values, 0x8);
            std::vector<std::string> stored;
            // An empty value reads as no value: undoing an added property
            // leaves it empty.
            for (uint32_t i = 0; i < values.count(); ++i)
                if (values.at(i)->storedUcValue().length() != 0)
                    stored.push_back(std::string(values.at(i)->name().asChar()) + "=" +
                                     zel_String(values.at(i)->storedUcValue().asWChar()).asChar());
            object->deletePropertyList(values);
            std::sort(stored.begin(), stored.end());
            for (const std::string& s : stored)
                text += " " + s;
            for (int kind : {ow_LinkKind::COMPOSITE, ow_LinkKind::STRUCTURE}) {
                vc_Collection<zel_PropertyObject> subs;
                object->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
                std::vector<std::string> names;
                for (uint32_t i = 0; i < subs.count(); ++i) {
                    const auto found = labelOf.find(vc_objectIdentity(subs.at(i)));
                    names.push_back(found == labelOf.end() ? "?" : found->second);
                }
                std::sort(names.begin(), names.end());
                for (const std::string& n : names)
                    text += " " + std::to_string(kind) + ":" + n;
            }
            shot[label] = text;
        }
        return shot;
    }
    // The state before, with the objects made since then gone.
    Snapshot before(const Snapshot& shot)
    {
        Snapshot expected = shot;
        for (const auto& [label, key] : keys)
            expected.emplace(label, "gone");
        return expected;
    }
    std::vector<std::string> names(const vc_Collection<vc_CommandAction>& list)
    {
        std::vector<std::string> result;
        for (uint32_t i = 0; i < list.count(); ++i)
            result.push_back(list.at(i)->name().copyAsUTF8());
        return result;
    }

    zel_UpdateManager* updates = nullptr;
    ow_UndoManager* undo = nullptr;
    zel_WorldObject* a = nullptr;
    zel_WorldObject* b = nullptr;
    zel_WorldObject* c = nullptr;
    std::map<std::string, int64_t> keys;
    int64_t milliseconds = 0;
};

// --- undo and redo restore the objects ---------------------------------------------------------------------

TEST_F(UndoTest, UndoRestoresTheStateBeforeAndRedoTheStateAfter)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> work;
    };
    const std::vector<Case> cases = {
        {"a value changed", nullptr, [this] { set(a, "DESCRIPTION", L"second"); }},
        {"a value changed twice", nullptr,
         [this] {
             set(a, "DESCRIPTION", L"second");
             set(a, "DESCRIPTION", L"third");
         }},
        {"a value added", nullptr, [this] { set(b, "REMARK", L"new"); }},
        {"a link added", nullptr, [this] { hold(c, a); }},
        {"a link removed", [this] { hold(c, b); }, [this] { c->removeSubObject(b, ow_LinkKind::STRUCTURE); }},
        {"an object created and linked", nullptr,
         [this] {
             zel_WorldObject* made = labelled("N", world("ZEL-VALV", L"valve"));
             set(made, "DESCRIPTION", L"made");
             hold(c, made);
         }},
        {"an object deleted with its links", [this] { hold(c, b); },
         [this] {
             zel_ObjectDeleter deleter;
             EXPECT_EQ(deleter.deleteObject(b, 0, false, false, false), 1);
         }},
        {"an object changed and deleted in one batch", [this] { set(b, "REMARK", L"kept"); },
         [this] {
             set(b, "DESCRIPTION", L"changed");
             set(b, "REMARK", L"changed");
             set(b, "REMARK", L"again");
             zel_ObjectDeleter deleter;
             EXPECT_EQ(deleter.deleteObject(b, 0, false, false, false), 1);
         }},
        {"changes, links and a deletion in one command", [this] { hold(c, b); },
         [this] {
             set(a, "DESCRIPTION", L"second");
             hold(a, c);
             zel_ObjectDeleter deleter;
             deleter.deleteObject(b, 0, false, false, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.prepare) {
            k.prepare();
            flush();
        }
        const Snapshot start = snapshot();
        command(L"EDIT_PROP", [&] { k.work(); });
        const Snapshot done = snapshot();
        ASSERT_NE(done, before(start)) << "the command changed nothing";
        ASSERT_TRUE(undo->canUndo());

        undoLast();
        EXPECT_EQ(snapshot(), before(start)) << "undo";
        EXPECT_FALSE(undo->canUndo());
        ASSERT_TRUE(undo->canRedo());

        redoLast();
        EXPECT_EQ(snapshot(), done) << "redo";
        ASSERT_TRUE(undo->canUndo()) << "the redo run is filed for undo";

        undoLast();
        EXPECT_EQ(snapshot(), before(start)) << "undo of the redo";

        // The next case starts with a clean history and fresh objects.
        undo->deactivate();
        undo->activate();
        keys.clear();
        makeObjects();
    }
}

TEST_F(UndoTest, RestoredDocumentGroupsGetTheirFoldersAndDocumentsAFreeFileName)
{
    zel_Project* project = newProject("plant.prj");
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    m_dom->set_default_db("plant.prj");
    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    auto* drawing = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    auto* rival = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    m_dom->set_default_db("plant.sys");
    group->setType("VCS-DGRP");
    group->setKindCode(9);
    project->addWorldObject(group);
    group->setPropertyText(vc_String(L"FOLDER"), vc_String(L"drawings"), false);
    ASSERT_TRUE(group->createFolder(false, true));
    const std::string folder = win::ToOsPath(group->getFilePath().asWChar());
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (ow_Document* d : {drawing, rival}) {
        d->setType("ZEL-RDOC");
        project->addWorldObject(d);
    }
    drawing->setFileName(zel_UcString(L"plan.dwg"));
    // The folder names are made unique within the current project.
    ow_GlobalContext::instance().setCurrentProject(project, false);
    labelled("G", group);
    labelled("D", drawing);
    flush();

    command(L"EDIT_PROP", [&] {
        zel_ObjectDeleter deleter;
        deleter.deleteObject(group, 0, false, false, false);
        deleter.deleteObject(drawing, 0, false, false, false);
    });
    std::filesystem::remove_all(folder);
    // Meanwhile another document took the file name.
    rival->setFileName(zel_UcString(L"plan.dwg"));
    flush();

    undoLast();
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ASSERT_TRUE(db->isValidObject(group, true));
    ASSERT_TRUE(db->isValidObject(drawing, true));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_NE(std::wstring(drawing->getFileName().asWChar()), L"plan.dwg") << "the name is another's now";
    EXPECT_EQ(std::wstring(rival->getFileName().asWChar()), L"plan.dwg");
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

TEST_F(UndoTest, AnUnlinkedDocumentIsReadInBeforeItsLinkIsRestored)
{
    zel_Project* project = newProject("plant.prj");
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    m_dom->set_default_db("plant.prj");
    auto* sheet = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    m_dom->set_default_db("plant.sys");
    sheet->setType("ZEL-RDOC");
    sheet->setKindCode(5);
    project->addWorldObject(sheet);
    sheet->setFileName(zel_UcString(L"sheet.pdf"));
    const std::string file = win::ToOsPath(sheet->filePath().asWChar());
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    managerstest::writeBytes(file, "sheet");
    labelled("S", sheet);
    hold(c, sheet);
    flush();
    ASSERT_FALSE(sheet->hasNoFile());

    command(L"OBJECT_LINK", [&] { c->removeSubObject(sheet, ow_LinkKind::STRUCTURE); });
    // What one commit of the project database may carry.
    NameValueList profile;
    m_dom->readprofile(O_BACKEND_PROFILE, "plant.prj", &profile);
    profile.add("max_page_buffs", "64");
    m_dom->writeprofile(O_BACKEND_PROFILE, "plant.prj", &profile);
    undoLast();
    // Without an object manager the link is refused before and after the
    // read-in: the document is in the database now, its local file gone,
    // and the link stays removed.
    EXPECT_TRUE(sheet->hasNoFile());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(snapshot()["C"].find(" 8:S"), std::string::npos);
}

// Keeps what is shown.
class ShownTexts : public zel_ErrorManager {
public:
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        shown.push_back(zel_String(text.asWChar()).asChar());
    }
    std::vector<std::string> shown;
};

TEST_F(UndoTest, AValueChangedBySomeoneElseSinceKeepsItsPresentValue)
{
    set(b, "DESCRIPTION", L"before");
    flush();
    command(L"EDIT_PROP", [&] {
        set(a, "DESCRIPTION", L"mine");
        set(b, "DESCRIPTION", L"mine too");
    });
    set(a, "DESCRIPTION", L"theirs");
    flush();

    ShownTexts errors;
    zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&errors);
    undoLast();
    ow_GlobalContext::instance().setErrorManager(previous);
    EXPECT_EQ(value(a, L"DESCRIPTION"), "theirs") << "not overwritten";
    EXPECT_EQ(value(b, L"DESCRIPTION"), "before") << "the rest of the command is undone";
    ASSERT_EQ(errors.shown.size(), 1u);
    // No language texts are loaded here: the key itself stands for the text.
    EXPECT_EQ(errors.shown[0], "WARNING_UNDO_VALUE_CHANGED_SINCE");
}

TEST_F(UndoTest, AChangedPropertyTheObjectNoLongerHasIsMadeAgainWithItsOldValue)
{
    struct Case {
        const char* name;
        std::function<void()> work;
        std::function<void()> since;
    };
    const std::vector<Case> cases = {
        {"removed after the command", [this] { set(a, "DESCRIPTION", L"second"); },
         [this] { a->removePropertyValue("DESCRIPTION"); }},
        {"removed by the command itself",
         [this] {
             set(a, "DESCRIPTION", L"second");
             a->removePropertyValue("DESCRIPTION");
         },
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        command(L"EDIT_PROP", [&] { k.work(); });
        if (k.since) {
            k.since();
            flush();
        }
        ASSERT_EQ(value(a, L"DESCRIPTION"), "") << "the object has no such property before the undo";
        undoLast();
        EXPECT_EQ(value(a, L"DESCRIPTION"), "first");
        // Made as a stored value of the object, not only answered for once.
        vc_Collection<zel_Property> values;
        a->getProperties(values, 0x8);
        bool stored = false;
        for (uint32_t i = 0; i < values.count(); ++i)
            stored = stored || std::string(values.at(i)->name().asChar()) == "DESCRIPTION";
        a->deletePropertyList(values);
        EXPECT_TRUE(stored);

        undo->deactivate();
        undo->activate();
        keys.clear();
        makeObjects();
    }
}

// --- the histories ----------------------------------------------------------------------------------------------

TEST_F(UndoTest, OnlyCommandsThatChangedSomethingAreFiled)
{
    command(L"EDIT_PROP", [] {});
    EXPECT_FALSE(undo->canUndo()) << "nothing changed";

    // Changes outside any command are kept nowhere.
    set(a, "DESCRIPTION", L"outside");
    flush();
    command(L"OBJECT_LINK", [&] { hold(c, a); });
    ASSERT_EQ(undo->undoList(false).count(), 1u);
    const vc_CommandAction& filed = *undo->undoList(false).at(0);
    EXPECT_EQ(filed.changeCount(), 0u);
    EXPECT_EQ(filed.linkCount(), 1u);
    EXPECT_TRUE(undo->pendingCommands().count() == 0);
}

TEST_F(UndoTest, AnUndoListKeepsTheLastHundredCommands)
{
    for (int i = 0; i <= 100; ++i) {
        const std::wstring name = L"EDIT_" + std::to_wstring(i);
        command(name.c_str(), [&] { set(a, "DESCRIPTION", name.c_str()); });
    }
    const std::vector<std::string> filed = names(undo->undoList(false));
    ASSERT_EQ(filed.size(), 100u);
    EXPECT_EQ(filed.front(), "EDIT_1") << "the oldest went";
    EXPECT_EQ(filed.back(), "EDIT_100");
}

TEST_F(UndoTest, ANewCommandEndsEveryRedoButARedoRunDoesNot)
{
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"one"); });
    command(L"OBJECT_LINK", [&] { hold(c, a); });
    undoLast();
    undoLast();
    EXPECT_EQ(names(undo->redoList(false)), (std::vector<std::string>{"UNDO/OBJECT_LINK", "UNDO/EDIT_PROP"}));

    redoLast();
    EXPECT_EQ(names(undo->undoList(false)), (std::vector<std::string>{"REDO/EDIT_PROP"}));
    EXPECT_EQ(names(undo->redoList(false)), (std::vector<std::string>{"UNDO/OBJECT_LINK"}));

    command(L"EDIT_PROP", [&] { set(b, "DESCRIPTION", L"two"); });
    EXPECT_FALSE(undo->canRedo());
    EXPECT_EQ(names(undo->undoList(false)), (std::vector<std::string>{"REDO/EDIT_PROP", "EDIT_PROP"}));
}

TEST_F(UndoTest, UndoWithoutRecordingLeavesNoRedo)
{
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"one"); });
    undoLast(false);
    EXPECT_EQ(value(a, L"DESCRIPTION"), "first");
    EXPECT_FALSE(undo->canRedo());
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(UndoTest, CommandsOnTheDefinitionDatabaseHaveTheirOwnHistory)
{
    zel_WorldObject* definition = world("ZEL-PUMP", L"template", "plant.def");
    flush();
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"one"); });
    undoLast();
    ASSERT_TRUE(undo->canRedo());

    command(L"EDIT_PROP", [&] { set(definition, "DESCRIPTION", L"changed"); });
    EXPECT_FALSE(undo->canUndo()) << "the first history does not show it";
    EXPECT_TRUE(undo->canRedo()) << "nor is its redo list emptied";
    ASSERT_EQ(undo->undoList(true).count(), 1u);

    tick();
    undo->undo(true, true);
    flush();
    EXPECT_EQ(value(definition, L"DESCRIPTION"), "");
    EXPECT_EQ(names(undo->redoList(true)), (std::vector<std::string>{"UNDO/EDIT_PROP"}));
}

TEST_F(UndoTest, TheMenuTextsNameTheCommandWithoutItsRunPrefix)
{
    vc_String text(L"stale");
    undo->undoText(text);
    EXPECT_TRUE(text.isEmpty());
    command(L"OBJECT_LINK", [&] { hold(c, a); });
    undo->undoText(text);
    EXPECT_EQ(text.copyAsUTF8(), "UCMD_OBJECT_LINK");  // no language text loaded: the key itself
    undoLast();
    undo->redoText(text);
    EXPECT_EQ(text.copyAsUTF8(), "UCMD_OBJECT_LINK") << "from UNDO/OBJECT_LINK";
    redoLast();
    undo->undoText(text);
    EXPECT_EQ(text.copyAsUTF8(), "UCMD_OBJECT_LINK") << "from REDO/OBJECT_LINK, the prefixes never pile up";

    undo->deactivate();
    undo->undoText(text);
    EXPECT_TRUE(text.isEmpty()) << "inactive";
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(UndoTest, AnInactiveManagerRecordsNothing)
{
    undo->deactivate();
    {
        zel_CommandActionScope scope(L"EDIT_PROP", nullptr);
        tick();
        flush();  // the begin goes by while inactive
        undo->activate();
        set(a, "DESCRIPTION", L"one");
        tick();
    }
    flush();
    EXPECT_FALSE(undo->canUndo()) << "its beginning was not seen";
    EXPECT_EQ(undo->pendingCommands().count(), 0u);

    // Made while a project is open, the manager waits for the next opening.
    ow_UndoManager::release();
    undo = ow_UndoManager::instance();
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"two"); });
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(undo->onProjectOpened(undo, nullptr), true);
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"three"); });
    EXPECT_TRUE(undo->canUndo());
    EXPECT_FALSE(ow_UndoManager::onProjectOpened(nullptr, nullptr));
    EXPECT_TRUE(ow_UndoManager::onProjectClosed(undo));
    EXPECT_FALSE(undo->isActive());
}

TEST_F(UndoTest, NestedCommandsEachKeepTheRecordsOfTheirWindow)
{
    tick();
    {
        zel_CommandActionScope outer(L"OBJECT_INSERT", nullptr);
        tick();
        set(a, "DESCRIPTION", L"outer");
        tick();
        {
            zel_CommandActionScope inner(L"EDIT_PROP", nullptr);
            tick();
            set(b, "DESCRIPTION", L"inner");
            tick();
        }
        tick();
    }
    flush();
    ASSERT_EQ(names(undo->undoList(false)), (std::vector<std::string>{"EDIT_PROP", "OBJECT_INSERT"}));
    EXPECT_EQ(undo->undoList(false).at(0)->changeCount(), 1u);
    EXPECT_EQ(undo->undoList(false).at(1)->changeCount(), 2u);
}

TEST_F(UndoTest, PurgedObjectsAreForgottenByTheHistories)
{
    command(L"EDIT_PROP", [&] { set(b, "DESCRIPTION", L"one"); });
    command(L"OBJECT_LINK", [&] { hold(c, b); });
    vc_Collection<zel_PropertyObject> purged;
    purged.append(b);
    ow_UndoManager::onObjectsPurged(undo, purged);
    const vc_CommandAction& edit = *undo->undoList(false).at(0);
    const vc_CommandAction& link = *undo->undoList(false).at(1);
    EXPECT_EQ(edit.changeAt(0)->objectKey(), 0);
    EXPECT_EQ(link.linkAt(0)->linkedKey(), 0);
    EXPECT_NE(link.linkAt(0)->objectKey(), 0) << "the owner stays";

    undoLast();
    undoLast();
    EXPECT_EQ(value(b, L"DESCRIPTION"), "one") << "undo does not touch the purged object";
    EXPECT_NE(snapshot()["C"].find(" 8:B"), std::string::npos) << "nor the links to it";
}

TEST_F(UndoTest, RemovingAnUndoEntryTakesTheNewestOfThatName)
{
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"one"); });
    command(L"OBJECT_LINK", [&] { hold(c, a); });
    command(L"EDIT_PROP", [&] { set(a, "DESCRIPTION", L"two"); });
    undo->removeUndoEntry(vc_String(L"EDIT_PROP"));
    EXPECT_EQ(names(undo->undoList(false)), (std::vector<std::string>{"EDIT_PROP", "OBJECT_LINK"}));
    undo->removeUndoEntry(vc_String(L"MISSING"));
    EXPECT_EQ(undo->undoList(false).count(), 2u);
}

}  // namespace
}  // namespace userstest
