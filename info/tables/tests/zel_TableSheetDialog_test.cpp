// The article choice on stored objects of the table-view world (every
// character 6 pixels wide in the tabs' font): its sheets from "P_SHEET", the
// favourites, the popup, deletions while it is open, what an accepted run
// gives back, and the paging of a row of tabs that does not fit.

#include "table_view_test_world.h"

#include "kit_Menu.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ui_Script.h"
#include "vc_Action.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SheetButton.h"
#include "zel_TableSheetDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_TableSheetDialog_test {

using Objects = zel_TableDialog::Objects;

class TableSheetDialogTest : public tableviewtest::TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        for (const char* name : {"P_SHEET", "P_FAVOR"})
            defineText(all[10], name, "ZEL-PUMP");
        // Pumps 01-04 carry sheets "B", "A", "B" and the empty name; the
        // others have none; only pumps carry "P_FAVOR".
        const wchar_t* sheets[] = {L"B", L"A", L"B", L""};
        for (int i = 0; i < 4; ++i)
            all[std::size_t(10 + i)]->setPropertyText(vc_String(L"P_SHEET"), vc_String(sheets[i]), false);
        // Reading articles gives every one an empty "P_FAVOR".
        for (int i = 10; i < 20; ++i)
            all[std::size_t(i)]->setPropertyText(vc_String(L"P_FAVOR"), vc_String(L""), false);
        all[11]->setPropertyText(vc_String(L"P_FAVOR"), vc_String(L"*"), false);
        const std::string texts = dir.file("sheets.lng");
        wintest::writeBytes(texts, "TEXT_SEARCHRESULT=Search result\nTEXT_FAVORIT=Favourites\n"
                                   "TITLE_SELECTARTICLE=Select article\nTEXT_DELETE=Delete %s\n"
                                   "TEXT_ADDFAVOR=Add to favourites\nTEXT_DELFAVOR=Remove from favourites\n");
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.c_str())));
        pick(searchResult, {0, 1});
        pick(everything, {0, 10, 11, 12, 13, 14, 15});
        dialog = std::make_unique<zel_TableSheetDlg>();
    }
    void TearDown() override
    {
        ow_KernelState::instance().setReadOnly(false);
        dialog.reset();
        layouts.reset();
        TableViewWorld::TearDown();
    }
    static void defineText(zel_WorldObject* object, const char* name, const char* type)
    {
        ow_PropertyManager* properties = object->propertyManager();
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        ASSERT_TRUE(properties->addDefinition(definition));
    }
    std::vector<std::string> rows() { return shownNames(*dialog->tableView()); }
    std::vector<std::wstring> names()
    {
        std::vector<std::wstring> out;
        for (std::uint32_t i = 0; i < dialog->sheetNames().count(); ++i)
            out.push_back(dialog->sheetNames().at(i)->wstr());
        return out;
    }
    std::wstring favourText(int position)
    {
        std::wstring text;
        EXPECT_TRUE(propertyText(all[std::size_t(position)], L"P_FAVOR", text));
        return text;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    Objects searchResult;
    Objects everything;
    std::unique_ptr<zel_TableSheetDlg> dialog;
};

TEST_F(TableSheetDialogTest, SheetsGroupTheObjectsByTheirSheetInOrderOfFirstAppearance)
{
    dialog->prepare(searchResult, everything, zel_UcString(L"Default"));
    ASSERT_NE(dialog->tableView(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"B", L"A", L""}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pipe 01", "Pipe 02"}));
    // The search result first and marked; the favourites tab hidden; then
    // one tab per name, the rest hidden.
    VControl* result = dialog->sheetButton(0);
    EXPECT_EQ(result->text(), L"Search result");
    EXPECT_EQ(kit_cast<zel_SheetButton>(result)->isHighlighted(), 1);
    EXPECT_EQ(kit_cast<zel_SheetButton>(result)->isSelected(), 1);
    EXPECT_TRUE(dialog->sheetButton(1)->isHidden());
    EXPECT_EQ(dialog->sheetButton(2)->text(), L"B");
    EXPECT_FALSE(dialog->sheetButton(4)->isHidden());
    EXPECT_TRUE(dialog->sheetButton(5)->isHidden());
    EXPECT_EQ(dialog->text(), L"Select article");

    struct Case {
        int button;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {3, {"Pump 01", "Pump 03"}}, {4, {"Pump 02"}}, {5, {"Pump 04"}}, {2, {"Pump 02"}},  // the favourites
        {1, {"Pipe 01", "Pipe 02"}},
    };
    for (const Case& c : cases) {
        dialog->sheetPressed(c.button);
        EXPECT_EQ(rows(), c.rows) << "sheet button " << c.button;
        EXPECT_EQ(kit_cast<zel_SheetButton>(dialog->sheetButton(c.button - 1))->isSelected(), 1);
    }
    // The current sheet again: nothing, the current row stays.
    dialog->sheetPressed(3);
    dialog->tableView()->setCurrentRow(1);
    dialog->sheetPressed(3);
    EXPECT_EQ(dialog->tableView()->currentObject(), all[12]);
    // A button without a name changes nothing.
    dialog->sheetPressed(6);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 01", "Pump 03"}));
}

TEST_F(TableSheetDialogTest, TheFavouriteEntryTogglesTheMarkButNotInAReadOnlySession)
{
    dialog->prepare(searchResult, everything, zel_UcString(L"Default"));
    dialog->sheetPressed(3);  // Pump 01, Pump 03
    dialog->tableView()->setCurrentRow(0);

    std::unique_ptr<VPopupMenu> menu = dialog->buildPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemAt(0)->label(), L"Delete ZEL-PUMP");
    EXPECT_TRUE(menu->itemAt(0)->isEnabled());
    ASSERT_EQ(menu->count(), 3u);
    EXPECT_TRUE(menu->itemAt(1)->isSeparator());
    EXPECT_EQ(menu->itemAt(2)->label(), L"Add to favourites");
    menu->itemAt(2)->choose();
    EXPECT_EQ(favourText(10), L"*");
    // The favourites sheet shows it; removing the mark there forms it again.
    dialog->sheetPressed(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 01", "Pump 02"}));
    dialog->tableView()->setCurrentRow(0);
    menu = dialog->buildPopupMenu();
    EXPECT_EQ(menu->itemAt(2)->label(), L"Remove from favourites");
    menu->itemAt(2)->choose();
    EXPECT_EQ(favourText(10), L"");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 02"}));

    // Read-only: both entries disabled, the toggle writes nothing.
    ow_KernelState::instance().setReadOnly(true);
    menu = dialog->buildPopupMenu();
    EXPECT_FALSE(menu->itemAt(0)->isEnabled());
    EXPECT_FALSE(menu->itemAt(2)->isEnabled());
    dialog->toggleFavourite();
    EXPECT_EQ(favourText(11), L"*");

    // An object without "P_FAVOR" gets no favourite entry.
    ow_KernelState::instance().setReadOnly(false);
    dialog->sheetPressed(1);
    dialog->tableView()->setCurrentRow(0);
    menu = dialog->buildPopupMenu();
    EXPECT_EQ(menu->count(), 1u);
}

TEST_F(TableSheetDialogTest, ObjectsDeletedMeanwhileLeaveAllLaterSheets)
{
    dialog->prepare(searchResult, everything, zel_UcString(L"Default"));
    // The same object twice, and several delete records: every occurrence goes.
    everything.append(all[12]);
    vc_DeleteAction first(all[12]);
    vc_DeleteAction second(all[11]);
    vc_Collection<vc_DeleteAction> deletes;
    deletes.append(&first);
    deletes.append(&second);
    dialog->databaseChanged({}, {}, {}, deletes);
    std::vector<zel_PropertyObject*> left;
    for (std::uint32_t i = 0; i < everything.count(); ++i)
        left.push_back(everything.at(i));
    EXPECT_EQ(left, (std::vector<zel_PropertyObject*>{all[0], all[10], all[13], all[14], all[15]}));
    dialog->sheetPressed(3);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Pump 01"}));
    dialog->sheetPressed(2);
    EXPECT_TRUE(rows().empty());
}

TEST_F(TableSheetDialogTest, AnAcceptedRunGivesTheCurrentRowAndKeepsAStoredArticlesType)
{
    struct Case {
        const char* what;
        bool ok;
        bool emptyResult;
        zel_PropertyObject* expected;
    };
    Objects empty;
    const Case cases[] = {
        {"accepted", true, false, all[0]},
        {"cancelled", false, false, nullptr},
        {"accepted without a row", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TableSheetDlg run;
        core.script().then([&] { core.click(c.ok ? run.okButton()->handle() : run.cancelButton()->handle()); });
        zel_PropertyObject* chosen =
            run.chooseObject(c.emptyResult ? empty : searchResult, everything, zel_UcString(L"Default"), "ZEL-PUMP");
        EXPECT_EQ(chosen, c.expected);
        if (c.emptyResult) {
            EXPECT_EQ(run.tableView()->rowCount(), 0);
            // The other sheets still offer the objects.
            run.sheetPressed(3);
            EXPECT_EQ(run.tableView()->rowCount(), 2);
        }
    }
    // The chosen stored pipe is shared: its type stays.
    EXPECT_STREQ(all[0]->type().asChar(), "ZEL-PIPE");
}

// Sheet names of 20 characters (tabs of 135 pixels) after the search result
// (96): four tabs fit, the fifth is cut to 663 - 631 = 32 pixels, the rest
// wait hidden.
class SheetPagingTest : public TableSheetDialogTest {
protected:
    void SetUp() override
    {
        TableSheetDialogTest::SetUp();
        everything.clear();
        for (int i = 0; i < 7; ++i) {
            std::wstring name(19, wchar_t(L'a' + i));
            name += L'!';
            all[std::size_t(10 + i)]->setPropertyText(vc_String(L"P_SHEET"), vc_String(name.c_str()), false);
            everything.append(all[std::size_t(10 + i)]);
        }
        dialog->prepare(searchResult, everything, zel_UcString(L"Default"));
    }
    // The visible buttons by number (1 to 40) and their frames' x and width.
    std::vector<int> numbersOf(const vc_Collection<VControl>& buttons)
    {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < buttons.count(); ++i)
            for (int k = 0; k < zel_InfoObject::kSheetCount; ++k)
                if (dialog->sheetButton(k) == buttons.at(i))
                    out.push_back(k + 1);
        return out;
    }
    std::vector<std::pair<int, int>> placesOf(const vc_Collection<VControl>& buttons)
    {
        std::vector<std::pair<int, int>> out;
        for (std::uint32_t i = 0; i < buttons.count(); ++i)
            out.emplace_back(buttons.at(i)->frame().x, buttons.at(i)->frame().width);
        return out;
    }
    zel_SheetPaging& paging() { return dialog->paging(); }
};

TEST_F(SheetPagingTest, ARowThatDoesNotFitIsCutAndPagesForwardAndBack)
{
    const std::vector<std::pair<int, int>> firstRow = {{10, 96},   {105, 135}, {239, 135},
                                                       {373, 135}, {507, 135}, {641, 32}};
    EXPECT_EQ(numbersOf(paging().visible()), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(placesOf(paging().visible()), firstRow);
    EXPECT_EQ(numbersOf(paging().hiddenAfter()), (std::vector<int>{9, 8}));
    EXPECT_EQ(paging().cutWidth(), 135);
    EXPECT_FALSE(paging().cutOffMarker()->isHidden());
    EXPECT_FALSE(paging().previousControl()->isHidden());
    EXPECT_FALSE(paging().previousControl()->isEnabled());
    EXPECT_TRUE(paging().nextControl()->isEnabled());

    // Nothing hidden before: page back does nothing.
    paging().pageBack();
    EXPECT_EQ(placesOf(paging().visible()), firstRow);

    kit_cast<VButton>(paging().nextControl())->clicked();
    EXPECT_EQ(numbersOf(paging().hiddenBefore()), (std::vector<int>{1}));
    EXPECT_EQ(numbersOf(paging().visible()), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(paging().cutButton(), dialog->sheetButton(6));
    EXPECT_EQ(dialog->sheetButton(6)->frame().width, 663 - 536);
    EXPECT_TRUE(dialog->sheetButton(0)->isHidden());
    EXPECT_TRUE(paging().previousControl()->isEnabled());
    // The current sheet stays pressed while shifted out of view.
    EXPECT_EQ(paging().currentButton(), dialog->sheetButton(0));
    EXPECT_EQ(kit_cast<zel_SheetButton>(dialog->sheetButton(0))->isSelected(), 1);

    kit_cast<VButton>(paging().previousControl())->clicked();
    EXPECT_EQ(numbersOf(paging().visible()), (std::vector<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(placesOf(paging().visible()), firstRow);
    EXPECT_EQ(paging().cutWidth(), 135);
    EXPECT_FALSE(paging().previousControl()->isEnabled());

    // Forward to the end: the last tabs come in and the next control goes
    // off once nothing is hidden after and nothing is cut.
    for (int i = 0; i < 6; ++i)
        paging().pageForward();
    EXPECT_TRUE(paging().hiddenAfter().count() == 0);
    EXPECT_EQ(paging().cutButton(), nullptr);
    EXPECT_FALSE(paging().nextControl()->isEnabled());
    EXPECT_TRUE(paging().cutOffMarker()->isHidden());
}

TEST_F(SheetPagingTest, TitlesThatFitLeaveThePagingControlsOutOfEverySheet)
{
    everything.clear();
    everything.append(all[10]);
    zel_TableSheetDlg small;
    small.prepare(searchResult, everything, zel_UcString(L"Default"));
    EXPECT_TRUE(small.paging().previousControl()->isHidden());
    EXPECT_TRUE(small.paging().nextControl()->isHidden());
    EXPECT_TRUE(small.paging().cutOffMarker()->isHidden());
    EXPECT_EQ(small.paging().previousControl()->sheetMask(0), 0u);
    EXPECT_EQ(small.paging().previousControl()->sheetMask(1), 1u << 31);
    EXPECT_EQ(small.paging().visible().count(), 2u);
}

}  // namespace zel_TableSheetDialog_test

// ===== the table window =====
#include "giu_GuiContext.h"
#include "zel_InfoManager.h"
#include "zel_Table.h"

#include <utility>

namespace zel_TableSheetDialog_test {

// A main view of the test that adds one entry of its own for the object,
// remembering where it was asked.
class EntryAddingView : public zel_InfoManager {
public:
    EntryAddingView() : zel_InfoManager(false) {}
    void fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object) override
    {
        asked.emplace_back(window, object);
        menu->addItem(L"Own entry", [](VMenuItem&) {});
    }
    std::vector<std::pair<VWindow*, zel_PropertyObject*>> asked;
};

TEST_F(TableSheetDialogTest, TheMainViewsOwnEntriesComeFirstAndARightClickOpensThePopup)
{
    dialog->prepare(searchResult, everything, zel_UcString(L"Default"));
    dialog->sheetPressed(3);  // Pump 01, Pump 03
    dialog->tableView()->setCurrentRow(0);
    // Without a main view only the dialog's own entries.
    EXPECT_EQ(dialog->buildPopupMenu()->itemAt(0)->label(), L"Delete ZEL-PUMP");

    EntryAddingView view;
    giu_GuiContext::instance().setMainView(&view);
    std::unique_ptr<VPopupMenu> menu = dialog->buildPopupMenu();
    ASSERT_EQ(menu->count(), 4u);
    EXPECT_EQ(menu->itemAt(0)->label(), L"Own entry");
    EXPECT_EQ(menu->itemAt(1)->label(), L"Delete ZEL-PUMP");
    EXPECT_EQ(menu->itemAt(3)->label(), L"Add to favourites");
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_EQ(view.asked[0].first, dialog.get());
    EXPECT_EQ(view.asked[0].second, all[10]);

    // A right click on a row of the table opens it at the mouse.
    dialog->show();
    zel_Table& grid = *dialog->tableView()->table();
    const VFrame cell = grid.cellRect(1, 0);
    core.script().answer(0);
    core.rightButtonDown(grid.handle(), cell.x + 5, cell.y + 5);
    EXPECT_TRUE(core.script().empty()) << "the popup was shown";
    EXPECT_EQ(view.asked.size(), 2u);
    giu_GuiContext::instance().setMainView(nullptr);
}

}  // namespace zel_TableSheetDialog_test
