// The slide manager's row menu opens the graphic entry dialog on the entry
// of the row, with the key read-only.
#include "slides_world.h"

#include "kit.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_SldView.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <vector>

namespace graphic_entry_slides_test_cpp {

class SlideManagerEntryTest : public slidestest::SlidesWorld {};

TEST_F(SlideManagerEntryTest, TheRowMenusEntryEditsTheEntryWithTheKeyReadOnly)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    link(pump, L"\\a.dwg");
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    zel_GraphicSearchInfo dialog(nullptr);
    zel_GraphicEntry* edited = nullptr;
    std::vector<bool> keyEnabled;
    core.script()
        .then([&] {
            dialog.list()->setCurrentRow(0);
            core.rightButtonDown(dialog.strip().view(0)->handle(), 5, 5);
        })
        .answer(1000)
        .then([&] {
            auto* entry = dynamic_cast<zel_GraphicEntryInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(entry, nullptr);
            edited = entry->keyEditable() ? nullptr : given.at(0);
            for (const wchar_t* name : {L"twoD", L"threeD", L"symbol", L"viewtype", L"addviewtype"})
                keyEnabled.push_back(entry->findControl(name)->isEnabled());
            core.click(entry->cancelButton()->handle());
        })
        .close();
    dialog.runSelection(&given, nullptr, nullptr);
    EXPECT_EQ(edited, given.at(0));
    EXPECT_EQ(keyEnabled, std::vector<bool>(5, false));
    zel_GraphicEntry::deleteAll(given);
}

}  // namespace graphic_entry_slides_test_cpp
