// The help line of every shipped layout, as the Qt presenter draws it on
// Qt's screenless platform with the English texts: the help text of each
// control that has one shows whole there (the mouse over the control puts
// it into the line), not cut at the line's edge.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit_Layout.h"
#include "ui_QtPresenter.h"
#include "win_codepage.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class HelpLinesTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// The help key a tag names with help:KEY; empty without one.
std::wstring helpKeyOf(const std::wstring& tag)
{
    std::size_t at = 0;
    while (at <= tag.size()) {
        const std::size_t end = std::min(tag.find(L';', at), tag.size());
        const std::wstring word = tag.substr(at, end - at);
        if (word.rfind(L"help:", 0) == 0)
            return word.substr(5);
        at = end + 1;
    }
    return {};
}

TEST_F(HelpLinesTest, EveryHelpTextShowsWholeInItsDialogsHelpLine)
{
    infotest::qtApplication();
    useLayouts(infotest::layerLayouts());
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(infotest::layerLayouts())) {
        if (entry.path().extension() != ".vrf")
            continue;
        LayoutFile parsed;
        std::wstring error;
        ASSERT_TRUE(parsed.load(win::utf8ToWide(entry.path().string()), error)) << win::wideToUtf8(error);
        for (const LayoutDialog& layout : parsed.layouts()) {
            const std::string where = entry.path().filename().string() + " " + win::wideToUtf8(layout.name);
            auto dialog = std::make_unique<zel_InfoObject>(nullptr);
            dialog->loadDialog(vc_String(win::utf8ToWide(entry.path().filename().string())), vc_String(layout.name));
            if (dialog->loadedDialog() == nullptr)
                continue;
            dialog->bindStandardControls(nullptr);
            VWindow* line = dialog->helpControl();
            auto* label = line != nullptr ? qobject_cast<QLabel*>(presenter.widget(line->handle())) : nullptr;
            if (label == nullptr)
                continue;
            for (const LayoutControl& control : layout.controls) {
                const std::wstring key = helpKeyOf(control.tag);
                if (key.empty())
                    continue;
                const QString text = QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr());
                ASSERT_TRUE(core.setText(line->handle(), text.toStdWString()));
                QApplication::processEvents();
                ++checked;
                const QRect room = label->contentsRect();
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->fontMetrics().horizontalAdvance(text);
                const int has = label->wordWrap() ? label->height() : room.width();
                EXPECT_LE(needed, has) << where << ": the help of " << win::wideToUtf8(key) << " (\""
                                       << text.toStdString() << "\") needs " << needed << " pixels of the line's "
                                       << has << " (" << label->width() << " x " << label->height() << ")";
            }
        }
    }
    EXPECT_GT(checked, 50) << "the help texts of the shipped layouts";
    core.setPresenter(nullptr);
    core.reset();
}

}  // namespace
