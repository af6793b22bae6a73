// The layouts the system ships, opened as the layer opens them on the
// headless core with the English texts: every control, those the dialogs
// make in code included, lies inside the window's client area, and every
// button and caption shows a text rather than nothing or its language key.

#include "info_test_support.h"

#include "kit_Layout.h"
#include "ui_Core.h"
#include "win_codepage.h"
#include "zel_LangInterface.h"
#include "zel_WaitCancelDialog.h"
#include "zel_WaitDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using infotest::InfoTest;

class ShippedLayouts : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(VSKR_ENGLISH)));
    }

    // The dialog of a layout as the system opens it: the wait layouts by
    // their own classes (which add the step indicators), any other as an
    // information dialog with its standard controls.
    std::unique_ptr<zel_InfoObject> open(const std::wstring& file, const std::wstring& layout)
    {
        if (file == L"igendlgb.vrf" && layout == L"Wait") {
            auto wait = std::make_unique<zel_WaitCancelDialog>(nullptr);
            wait->open();
            return wait;
        }
        if (file == L"igendlgb.vrf" && layout == L"Waitsmallsize") {
            auto wait = std::make_unique<zel_WaitDialog>(nullptr);
            wait->open();
            return wait;
        }
        auto dialog = std::make_unique<zel_InfoObject>(nullptr);
        dialog->loadDialog(vc_String(file), vc_String(layout));
        dialog->bindStandardControls(nullptr);
        return dialog;
    }
};

// The window text a tag asks for with text:KEY; empty without one.
std::wstring textKeyOf(const std::wstring& tag)
{
    std::size_t at = 0;
    while (at <= tag.size()) {
        const std::size_t end = std::min(tag.find(L';', at), tag.size());
        const std::wstring word = tag.substr(at, end - at);
        if (word.rfind(L"text:", 0) == 0 && word.find(L':', 5) == std::wstring::npos)
            return word.substr(5);
        at = end + 1;
    }
    return {};
}

TEST_F(ShippedLayouts, EveryControlLiesInsideItsWindowAndShowsItsText)
{
    int layouts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(infotest::layerLayouts())) {
        if (entry.path().extension() != ".vrf")
            continue;
        const std::wstring file = win::utf8ToWide(entry.path().filename().string());
        LayoutFile parsed;
        std::wstring error;
        ASSERT_TRUE(parsed.load(win::utf8ToWide(entry.path().string()), error)) << win::wideToUtf8(error);
        for (const LayoutDialog& layout : parsed.layouts()) {
            ++layouts;
            const std::string where = entry.path().filename().string() + " " + win::wideToUtf8(layout.name);
            const std::unique_ptr<zel_InfoObject> dialog = open(file, layout.name);
            ASSERT_NE(dialog->loadedDialog(), nullptr) << where;

            // The layout's controls and those made for it (the help line
            // over the help control, a wait dialog's indicators), shown or not.
            const ui::Size client = core.kitClientSize(dialog->handle());
            for (VWindow* child : dialog->childWindows()) {
                const VFrame f = child->frame();
                const std::string control = where + " " + win::wideToUtf8(child->name()) + " at " +
                                            std::to_string(f.x) + "," + std::to_string(f.y);
                EXPECT_GE(f.x, 0) << control;
                EXPECT_GE(f.y, 0) << control;
                EXPECT_LE(f.x + f.width, client.width) << control << " in a client " << client.width << " wide";
                EXPECT_LE(f.y + f.height, client.height) << control << " in a client " << client.height << " high";
            }

            const std::wstring captionKey = textKeyOf(layout.tag);
            if (!captionKey.empty()) {
                EXPECT_FALSE(dialog->text().empty()) << where;
                EXPECT_NE(dialog->text(), captionKey) << where << ": the caption shows its key";
            }
            for (const LayoutControl& control : layout.controls) {
                const std::wstring name = control.tag.substr(0, control.tag.find(L';'));
                VWindow* shown = dialog->findControl(vc_String(name));
                ASSERT_NE(shown, nullptr) << where << " " << win::wideToUtf8(name);
                if (kit_cast<VButton>(shown) == nullptr)
                    continue;
                const std::wstring key = textKeyOf(control.tag);
                EXPECT_FALSE(shown->text().empty()) << where << " " << win::wideToUtf8(name) << " has no label";
                if (!key.empty()) {
                    EXPECT_NE(shown->text(), key) << where << " " << win::wideToUtf8(name) << " shows its key";
                }
            }
        }
    }
    EXPECT_GE(layouts, 3) << "the table dialog and the two wait dialogs";
}

}  // namespace
