// The quick insert dialog (the id and count handed to the insert handler
// inside the command action "OBJECT_INSERT") and the placeholder windows of
// another user-interface implementation.

#include "info_test_support.h"

#include "CDummyContextMenu.h"
#include "kit.h"
#include "mi_DummyWindow.h"
#include "zel_QuickInsertDialog.h"
#include "zel_StepLine.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace infomgr_dialogs_test {

using infotest::InfoTest;

class RecordingHandler : public zel_QuickInsertHandler {
public:
    void insert(const std::wstring& objectId, unsigned count) override
    {
        calls.push_back(objectId + L" x" + std::to_wstring(count));
    }
    std::vector<std::wstring> calls;
};

// The command actions the update manager delivers at its flush.
struct CommandLog {
    static bool begun(void* context, const vc_Collection<vc_CommandAction>& commands)
    {
        for (std::uint32_t i = 0; i < commands.count(); ++i)
            static_cast<CommandLog*>(context)->names.push_back(L"begun " + commands.at(i)->name().wstr());
        return true;
    }
    static bool ended(void* context, const vc_Collection<vc_CommandAction>& commands)
    {
        for (std::uint32_t i = 0; i < commands.count(); ++i)
            static_cast<CommandLog*>(context)->names.push_back(L"ended " + commands.at(i)->name().wstr());
        return true;
    }
    std::vector<std::wstring> names;
};

class QuickInsertTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        manager = zel_UpdateManager::instance();
        previousMode = manager->mode();
        manager->setMode(1);
        manager->flush(false);
        manager->addCommandObserver(&log, &CommandLog::begun, &CommandLog::ended);
    }
    void TearDown() override
    {
        manager->flush(false);
        manager->removeCommandObserver(&log);
        manager->setMode(previousMode);
        InfoTest::TearDown();
    }
    void type(zel_QuickInsertDialog& dialog, const wchar_t* id, const wchar_t* count)
    {
        dialog.findControl(vc_String(L"objectid"))->setText(id);
        kit_cast<zel_StepLine>(dialog.findControl(vc_String(L"numbertoquickinsert")))->setText(vc_String(count));
    }
    std::vector<std::wstring> commands()
    {
        manager->flush(false);
        std::vector<std::wstring> taken;
        taken.swap(log.names);
        return taken;
    }

    zel_UpdateManager* manager = nullptr;
    int previousMode = 0;
    CommandLog log;
    RecordingHandler handler;
};

TEST_F(QuickInsertTest, ANewDialogShowsTheCountOne)
{
    zel_QuickInsertDialog dialog(nullptr);
    ASSERT_NE(dialog.loadedDialog(), nullptr);
    EXPECT_EQ(dialog.count(), 1);
    EXPECT_EQ(dialog.objectId().wstr(), L"");
    auto* count = kit_cast<zel_StepLine>(dialog.findControl(vc_String(L"numbertoquickinsert")));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isEnabled());
}

TEST_F(QuickInsertTest, EachRequestHandsIdAndCountToTheHandler)
{
    zel_QuickInsertDialog dialog(nullptr);
    dialog.setInsertHandler(&handler);
    type(dialog, L"ABC", L"3");
    EXPECT_EQ(dialog.keyPress(13), 1) << "Enter is handled";
    EXPECT_EQ(handler.calls, (std::vector<std::wstring>{L"ABC x3"}));
    EXPECT_EQ(commands(), (std::vector<std::wstring>{L"begun OBJECT_INSERT", L"ended OBJECT_INSERT"}));

    auto* button = kit_cast<VPushButton>(dialog.findControl(vc_String(L"insertbutton")));
    ASSERT_NE(button, nullptr);
    type(dialog, L"P-7", L"3x");
    button->clicked();
    EXPECT_EQ(handler.calls.back(), L"P-7 x0") << "a count that is no number is 0";
    EXPECT_EQ(commands().size(), 2u);

    // OK inserts without a command action.
    type(dialog, L"V1", L"2");
    dialog.okPressed();
    EXPECT_EQ(handler.calls.back(), L"V1 x2");
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(QuickInsertTest, WithoutAHandlerNothingHappens)
{
    zel_QuickInsertDialog dialog(nullptr);
    type(dialog, L"ABC", L"3");
    EXPECT_EQ(dialog.keyPress(13), 1);
    dialog.okPressed();
    dialog.insert();
    EXPECT_TRUE(commands().empty());
    // The class table's instance has no controls.
    zel_QuickInsertDialog bare;
    EXPECT_EQ(bare.count(), 0);
    EXPECT_EQ(bare.objectId().wstr(), L"");
}

TEST_F(QuickInsertTest, ClosingOnlyHidesTheDialogWithItsContents)
{
    zel_QuickInsertDialog dialog(nullptr);
    dialog.show();
    type(dialog, L"ABC", L"4");
    EXPECT_EQ(dialog.close(), 1);
    EXPECT_TRUE(dialog.exists());
    EXPECT_TRUE(dialog.isHidden());
    dialog.show();
    EXPECT_EQ(dialog.objectId().wstr(), L"ABC");
    EXPECT_EQ(dialog.count(), 4);
}

TEST(PlaceholderWindowsTest, ThePlaceholdersAnswerNothing)
{
    CDummyContextMenu menu;
    EXPECT_EQ(menu.hostWindowHandle(), 0) << "nothing to notify";
    EXPECT_EQ(menu.popupMenuMode(nullptr), 0);
    EXPECT_EQ(menu.contextValue(5), 0);
    EXPECT_EQ(menu.contextState(), 0);
    for (const char* name : {"CDummyContextMenu", "mi_DummyWindow"}) {
        const VClass* record = VClassTable::instance().find(name);
        ASSERT_NE(record, nullptr) << name;
        VObject* made = record->create();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isKindOf(VWindow::classRecord())) << name;
        delete made;
    }
}

}  // namespace infomgr_dialogs_test
