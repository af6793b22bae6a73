// The search-and-replace dialog over a table view: typed texts and the
// buttons run the view's replace handlers while the dialog is open; letter
// case counts only when asked; the replace controls hide outside replace mode.

#include "table_view_test_world.h"

#include "ITABVIEW_replace_dialog.h"
#include "giu_GuiContext.h"
#include "win_test_support.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel_TableView_replace_dialog_test_cpp {

using tableviewtest::TableViewWorld;

class ReplaceDialogTest : public TableViewWorld {
protected:
    void TearDown() override
    {
        giu_GuiContext::instance().setSearchDialog(nullptr);
        TableViewWorld::TearDown();
    }
    VWindow* control(giu_SearchReplaceDialog& dialog, const wchar_t* name)
    {
        return dialog.findControl(vc_String(name));
    }
    std::wstring medium(int position)
    {
        zel_Property* value = all[static_cast<std::size_t>(position)]->getProperty(zel_UcString(L"TV_MEDIUM"));
        const std::wstring text = value != nullptr ? value->value().asWChar() : L"<none>";
        all[static_cast<std::size_t>(position)]->deleteProperty(value);
        return text;
    }
    wintest::ScopedEnv layouts{"VRF_PATH", infotest::layerLayouts()};
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(ReplaceDialogTest, TheButtonsReplaceInTheTableWhileTheDialogIsOpen)
{
    pick(rows, {0, 1, 2, 3 + 1, 6});
    zel_TableView* view = newView();
    view->setObjects(&rows, 0, true);
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM", ";"));
    view->setCurrentCell(0, 1, false);
    giu_SearchReplaceDialog dialog(host.get());
    ASSERT_TRUE(dialog.isLoaded());
    giu_GuiContext::instance().setSearchDialog(&dialog);

    bool replaceShown = false;
    core.script()
        .then([&] {
            replaceShown = core.isVisible(control(dialog, L"replacetext")->handle());
            dialog.findText()->setText(L"WATER");
            dialog.replaceText()->setText(L"Ice");
            core.click(control(dialog, L"findbutton")->handle());
            core.click(control(dialog, L"replacebutton")->handle());
            // "Steam" everywhere, in one go.
            dialog.findText()->setText(L"steam");
            dialog.replaceText()->setText(L"Vapour");
            core.click(control(dialog, L"replaceallbutton")->handle());
        })
        .close();
    view->onSearchAndReplace();
    EXPECT_TRUE(replaceShown);
    EXPECT_EQ(dialog.replaceMode(), 0);
    EXPECT_FALSE(core.isVisible(control(dialog, L"replacebutton")->handle()));
    // Positions 0 and 6 hold "Water": find-next went from row 0 to row 4
    // (position 6); position 0 keeps its medium.
    EXPECT_EQ(medium(6), L"Ice");
    EXPECT_EQ(medium(0), L"Water");
    EXPECT_EQ(medium(2), L"Vapour");
    EXPECT_EQ(medium(1), L"Oil");
    EXPECT_EQ(view->editedProperty(), nullptr);
}

TEST_F(ReplaceDialogTest, MatchingAndReplacing)
{
    giu_SearchReplaceDialog dialog(host.get());
    ASSERT_TRUE(dialog.isLoaded());
    auto* matchCase = kit_cast<VCheckBox>(control(dialog, L"matchcase"));
    ASSERT_NE(matchCase, nullptr);
    const struct {
        const wchar_t* pattern;
        const wchar_t* replacement;
        bool matchCase;
        const wchar_t* text;
        bool matches;
        const wchar_t* after;
    } cases[] = {
        {L"oil", L"gas", false, L"Oil and oil", true, L"gas and gas"},
        {L"oil", L"gas", true, L"Oil and oil", true, L"Oil and gas"},
        {L"OIL", L"x", true, L"Oil", false, L"Oil"},
        {L"a", L"aa", false, L"banana", true, L"baanaanaa"},  // no endless growth
        {L"", L"x", false, L"abc", false, L"abc"},
    };
    for (const auto& c : cases) {
        dialog.findText()->setText(c.pattern);
        dialog.replaceText()->setText(c.replacement);
        matchCase->setChecked(c.matchCase);
        EXPECT_EQ(dialog.matches(c.text) != 0, c.matches) << vc_String(c.pattern).asChar();
        vc_String text(c.text);
        EXPECT_EQ(dialog.replaceIn(text), c.matches);
        EXPECT_EQ(text.wstr(), c.after);
    }
}

}  // namespace zel_TableView_replace_dialog_test_cpp
