// The empty-space popup: the activity files of the configuration folder with
// the one in use checked, and undo and redo with the text of their next step,
// against golden text; and undo and redo run from the popup on a real
// database.

#include "popup_commands_world.h"

#include "kit_Notifier.h"
#include "ow_UndoManager.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"

#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

namespace {

using popuptest::PopupCommandsWorld;

std::atomic<int64_t> g_milliseconds{0};

// Each reading a millisecond later, so that every record falls into the
// time window of its own command only.
vc_ActionTime steppingClock()
{
    const int64_t now = ++g_milliseconds;
    vc_ActionTime stamp;
    stamp.time = 1709629800 + now / 1000;
    stamp.millitm = static_cast<uint16_t>(now % 1000);
    return stamp;
}

class PopupActivitiesTest : public PopupCommandsWorld {
protected:
    void SetUp() override
    {
        PopupCommandsWorld::SetUp();
        vc_ActionClock::setSource(&steppingClock);
        // A fresh update manager, and the undo manager made with it.
        ow_UndoManager::release();
        zel_UpdateManager::setCurrent(nullptr);
    }
    void TearDown() override
    {
        for (const std::wstring& path : written)
            win::DeleteFile(path);
        giu_activeActivityFile = vc_String();
        ow_UndoManager::release();
        vc_ActionClock::setSource(nullptr);
        PopupCommandsWorld::TearDown();
    }
    // An activity file of that name in the configuration folder; its full path.
    vc_String activityFile(const wchar_t* name)
    {
        const std::wstring path = win::JoinPath(vc_Environment::configPath().wstr(), name);
        dbtest::writeBytes(win::ToOsPath(path), "[TABLES]\n");
        written.push_back(path);
        return vc_String(path.c_str());
    }
    // One user command that changes the pipe's description, filed by the
    // flush after it.
    void command(zel_WorldObject* pipe, const wchar_t* name, const wchar_t* description)
    {
        {
            zel_CommandActionScope scope(name, nullptr);
            set(pipe, "DESCRIPTION", description);
        }
        zel_UpdateManager::instance()->flush(false);
    }

    std::vector<std::wstring> written;
};

TEST_F(PopupActivitiesTest, EmptySpaceMenusWithActivitiesAndUndo)
{
    std::string text;
    text += "== no activity files\n" + popup(nullptr);

    const vc_String tables = activityFile(L"x.CTC");
    const vc_String piping = activityFile(L"y.cac");
    activityFile(L"z.cac");
    giu_activeActivityFile = piping;
    text += "== three files, y in use\n" + popup(nullptr);
    giu_activeActivityFile = tables;
    text += "== three files, x in use\n" + popup(nullptr);
    giu_activeActivityFile = vc_String(L"gone.cac");
    text += "== the file in use is no longer listed\n" + popup(nullptr);

    // Outside the definition database: the popup's undo is that of the
    // first history.
    zel_WorldObject* pipe = systemObject("ZEL-PIPE", L"pipe");
    dbtest::writeBytes(dir.file("info.lng"), dbtest::readBytes(dir.file("info.lng")) +
                                                 "MENU_UNDO_INFO=Undo %s\nMENU_REDO_INFO=Redo %s\n"
                                                 "UCMD_PROPERTIES=property change\n");
    zel_LangInterface::clear();
    zel_LangInterface::loadFile(vc_String(dir.file("info.lng").c_str()));
    ow_UndoManager* undo = ow_UndoManager::instance();
    ow_KernelState::instance().setLockFree(false);
    ASSERT_TRUE(undo->activate());
    ASSERT_TRUE(undo->isActive());
    zel_UpdateManager::instance()->flush(false);
    command(pipe, L"EDIT/PROPERTIES", L"first");
    ASSERT_TRUE(undo->canUndo());
    text += "== a step to undo\n" + popup(nullptr);
    undo->undo(false, true);
    zel_UpdateManager::instance()->flush(false);
    ASSERT_TRUE(undo->canRedo());
    text += "== a step to redo\n" + popup(nullptr);

    // An object's popup has none of these entries.
    text += "== a pipe\n" + popup(pipe);
    popuptest::expectGolden("empty_space_menus.txt", text);
}

TEST_F(PopupActivitiesTest, UndoAndRedoFromThePopup)
{
    zel_WorldObject* pipe = systemObject("ZEL-PIPE", L"pipe");
    set(pipe, "DESCRIPTION", L"before");
    ow_UndoManager* undo = ow_UndoManager::instance();
    ow_KernelState::instance().setLockFree(false);
    ASSERT_TRUE(undo->activate());
    ASSERT_TRUE(undo->isActive());
    zel_UpdateManager::instance()->flush(false);
    command(pipe, L"EDIT/PROPERTIES", L"after");

    const auto choose = [&](const wchar_t* label) {
        VPopupMenu menu;
        util.fillPopupMenu(window.get(), 0, 0, &menu, nullptr);
        for (std::size_t i = 0; i < menu.count(); ++i)
            if (menu.itemAt(i)->label().rfind(label, 0) == 0) {
                menu.itemAt(i)->choose();
                zel_UpdateManager::instance()->flush(false);
                return;
            }
        ADD_FAILURE() << vc_String(label).asChar();
    };
    choose(L"MENU_UNDO");
    EXPECT_EQ(pipe->getPropertyValue(L"DESCRIPTION"), L"before");
    choose(L"MENU_REDO");
    EXPECT_EQ(pipe->getPropertyValue(L"DESCRIPTION"), L"after");
    // With nothing left to redo the entry is greyed, and choosing it anyway
    // changes nothing.
    choose(L"MENU_REDO");
    EXPECT_EQ(pipe->getPropertyValue(L"DESCRIPTION"), L"after");
}

// Notes, with each console line the run shows, whether the wait cursor was on.
class BusyWhenTold : public zel_ErrorManager {
public:
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        const wchar_t* text = va_arg(args, const wchar_t*);
        va_end(args);
        told.push_back({VNotifier::instance().isBusy(), std::wstring(format) == L"%s" && text ? text : format});
    }
    std::vector<std::pair<bool, std::wstring>> told;
};

// The run plays the command back under the wait cursor, and the cursor is
// back when it ends. A value someone changed after the command makes the run
// tell the user while it works (its one notice), which shows the cursor then.
TEST_F(PopupActivitiesTest, UndoAndRedoRunUnderTheWaitCursor)
{
    zel_WorldObject* pipe = systemObject("ZEL-PIPE", L"pipe");
    set(pipe, "DESCRIPTION", L"before");
    set(pipe, "POS", L"1");
    ow_UndoManager* undo = ow_UndoManager::instance();
    ow_KernelState::instance().setLockFree(false);
    ASSERT_TRUE(undo->activate());
    zel_UpdateManager::instance()->flush(false);
    {
        zel_CommandActionScope scope(L"EDIT/PROPERTIES", nullptr);
        set(pipe, "DESCRIPTION", L"after");
        set(pipe, "POS", L"2");
    }
    zel_UpdateManager::instance()->flush(false);
    set(pipe, "POS", L"3");  // by someone else, outside any command
    zel_UpdateManager::instance()->flush(false);

    dbtest::writeBytes(
        dir.file("info.lng"),
        dbtest::readBytes(dir.file("info.lng")) +
            "WARNING_UNDO_VALUE_CHANGED_SINCE=%s of %s was changed by someone else since the command.\n");
    zel_LangInterface::clear();
    zel_LangInterface::loadFile(vc_String(dir.file("info.lng").c_str()));
    BusyWhenTold notices;
    ow_GlobalContext::instance().setErrorManager(&notices);
    VPopupMenu menu;
    util.fillPopupMenu(window.get(), 0, 0, &menu, nullptr);
    bool chosen = false;
    for (std::size_t i = 0; i < menu.count() && !chosen; ++i)
        if (menu.itemAt(i)->label().rfind(L"MENU_UNDO", 0) == 0) {
            ASSERT_FALSE(VNotifier::instance().isBusy());
            menu.itemAt(i)->choose();
            chosen = true;
        }
    ow_GlobalContext::instance().setErrorManager(&messages);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(pipe->getPropertyValue(L"DESCRIPTION"), L"before");
    EXPECT_EQ(pipe->getPropertyValue(L"POS"), L"3") << "changed since: kept";
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_TRUE(notices.told[0].first) << "the wait cursor is on while the run works";
    EXPECT_EQ(notices.told[0].second, L"POS of pipe was changed by someone else since the command.");
    EXPECT_FALSE(VNotifier::instance().isBusy()) << "and back when it ends";
}

}  // namespace
