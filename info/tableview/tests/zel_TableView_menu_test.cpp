// The table view's context menu on stored objects: the entries as a
// read-only session, a CAD host and the SAP settings leave them; the
// update before showing (sort places, user labels, greyed entries); the
// sort and sum handlers and their check marks; user labels chosen and
// chosen again; the search's wrap-around; saved widths; the printed cells.

#include "table_view_test_world.h"

#include "giu_Environment.h"
#include "giu_GuiContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_SelectListButton.h"
#include "zel_TableModel.h"
#include "zel_TreeDialog.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel_TableView_menu_test_cpp {

using tableviewtest::TableViewWorld;

class CadHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The menu as "label[!greyed][*checked]" entries, "-" for a separator and
// "label{...}" for a submenu.
std::string dump(VMenu* menu)
{
    std::string out;
    for (std::size_t i = 0; i < menu->count(); ++i) {
        const VMenuItem* item = menu->itemAt(i);
        if (!out.empty())
            out += "|";
        if (item->isSeparator()) {
            out += "-";
            continue;
        }
        out += vc_String(item->label()).asChar();
        if (!item->isEnabled())
            out += "!";
        if (item->isChecked())
            out += "*";
        if (item->submenu() != nullptr)
            out += "{" + dump(item->submenu()) + "}";
    }
    return out;
}

// A search window that matches cells holding its text.
class SearchWindow : public giu_SearchDialog {
public:
    void setFindHandler(VWindow* window, Handler handler) override
    {
        target = window;
        find = handler;
    }
    void setReplaceHandler(VWindow*, Handler) override {}
    void setReplaceAllHandler(VWindow*, Handler) override {}
    void run() override { ++runs; }
    const wchar_t* searchText() override { return pattern.c_str(); }
    int matches(const wchar_t* cell) override { return std::wstring(cell).find(pattern) != std::wstring::npos; }
    void setReplaceMode(int) override {}
    bool replaceIn(vc_String&) override { return false; }
    bool searchOption() override { return false; }
    VWindow* target = nullptr;
    Handler find = nullptr;
    int runs = 0;
    std::wstring pattern;
};

class TableMenuTest : public TableViewWorld {
protected:
    void TearDown() override
    {
        ow_KernelState::instance().setReadOnly(false);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        giu_GuiContext::instance().setSearchDialog(nullptr);
        zel_TableView::setTablePrinter(nullptr);
        TableViewWorld::TearDown();
    }
    // A view over the objects at the positions, columns name and medium.
    zel_TableView* viewOf(std::initializer_list<int> positions)
    {
        pick(rows, positions);
        zel_TableView* view = newView();
        view->setObjects(&rows, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->setColumnTitles(zel_UcTokenString(L"COL_NAME;Medium;Size", L";"));
        return view;
    }
    VMenuItem* entry(zel_TableView* view, const wchar_t* key)
    {
        return zel_TableView::findMenuItem(view->contextMenu(), text(key));
    }
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(TableMenuTest, TheEntriesFollowTheSessionAndTheCadHost)
{
    const std::string all = dump(viewOf({0, 1})->contextMenu());
    const struct {
        bool readOnly;
        bool cad;
        std::vector<const wchar_t*> missing;
    } cases[] = {
        {false, false, {}},
        {true, false, {L"MENU_SEARCHANDREPLACE", L"MENU_NUMBERING"}},
        {false, true, {L"MENU_EXPORTTOXLS", L"MENU_EXPORTTOMDB"}},
    };
    CadHost host;
    for (const auto& c : cases) {
        ow_KernelState::instance().setReadOnly(c.readOnly);
        ow_UtilityContext::instance().setCadApplication(c.cad ? &host : nullptr);
        zel_TableView* view = newView();
        std::string expected = all;
        for (const wchar_t* key : c.missing) {
            const std::string label = "|" + std::string(vc_String(text(key)).asChar());
            expected.erase(expected.find(label), label.size());
        }
        EXPECT_EQ(dump(view->contextMenu()), expected) << c.readOnly << c.cad;
    }
    // The full menu, in order (the tests' texts are the keys themselves):
    // what the handlers below rely on.
    EXPECT_EQ(all, "MENU_SORTUP|MENU_SORTDN|-|MENU_SEARCH|MENU_SEARCHANDREPLACE|MENU_SUM|-|MENU_COLWIDTH|"
                   "MENU_OPTWIDTHS|MENU_SAVEWIDTHS|-|MENU_CONFIG|MENU_USERLABELS{}|MENU_NUMBERING|-|"
                   "MENU_EXPORTMENU{MENU_EXPORTTOCSV|MENU_EXPORTTOEXCELXML|MENU_EXPORTTOXLS|MENU_EXPORTTOMDB}|-|"
                   "MENU_PRINT");
}

TEST_F(TableMenuTest, TheSapEntryNeedsSapOnTheScPmSystemAndATreeDialog)
{
    const std::string sap = vc_String(text(L"MENU_SAP_SC_PM_TRANSFER")).asChar();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    zel_TreeDialog tree;
    tree.loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Treedialog"));
    ASSERT_TRUE(tree.exists());
    const struct {
        const char* settings;
        bool inTree;
        bool shown;
    } cases[] = {
        {"SAP=ON\nSAP_SYSTEM=sc_Pm\n", true, true},
        {"SAP=ON\nSAP_SYSTEM=SC_PM\n", false, false},
        {"SAP=OFF\nSAP_SYSTEM=SC_PM\n", true, false},
        {"SAP=ON\nSAP_SYSTEM=SC_PMX\n", true, false},
    };
    for (const auto& c : cases) {
        rewriteIni(std::string("[SAP-INITIALISIERUNG]\n") + c.settings);
        zel_TableView* view = c.inTree ? new zel_TableView(VFrame{0, 0, 400, 200}, &tree, 0, nullptr) : newView();
        const std::string menu = dump(view->contextMenu());
        EXPECT_EQ(menu.size() > sap.size() && menu.compare(menu.size() - sap.size(), sap.size(), sap) == 0, c.shown)
            << c.settings << " " << menu;
        if (c.shown) {
            VMenuItem* entry = view->contextMenu()->itemAt(view->contextMenu()->count() - 1);
            EXPECT_EQ(entry->itemData(), 64);
            EXPECT_EQ(entry->help(), text(L"MENUHELP_SAP_SC_PM_TRANSFER"));
        }
        if (c.inTree)
            delete view;
    }
    rewriteIni("");
}

TEST_F(TableMenuTest, ShowingMarksTheSortKeyAndGreysWhatSumsForbid)
{
    zel_TableView* view = viewOf({0, 1, 2});
    zel_TableModel* model = view->tableModel();
    // Column 1 the second of three keys, ascending.
    model->toggleSortColumn(0, true);
    model->toggleSortColumn(1, true);
    model->toggleSortColumn(2, false);
    view->setCurrentCell(0, 1, false);
    ASSERT_TRUE(view->prepareContextMenu());
    VMenu* menu = view->contextMenu();
    EXPECT_EQ(menu->itemAt(0)->label(), text(L"MENU_SORTUP") + L" (2)");
    EXPECT_TRUE(menu->itemAt(0)->isChecked());
    EXPECT_FALSE(menu->itemAt(1)->isChecked());
    view->restoreSortEntryLabel();
    EXPECT_EQ(menu->itemAt(0)->label(), text(L"MENU_SORTUP"));

    // Column 2 descending: the other entry.
    view->setCurrentCell(0, 2, false);
    ASSERT_TRUE(view->prepareContextMenu());
    EXPECT_EQ(menu->itemAt(1)->label(), text(L"MENU_SORTDN") + L" (3)");
    EXPECT_FALSE(menu->itemAt(0)->isChecked());
    view->restoreSortEntryLabel();

    // Sums shown: configuration, numbering and user labels greyed.
    model->sumByColumn(1);
    ASSERT_TRUE(view->prepareContextMenu());
    for (const wchar_t* key : {L"MENU_CONFIG", L"MENU_NUMBERING", L"MENU_USERLABELS"})
        EXPECT_FALSE(entry(view, key)->isEnabled()) << vc_String(key).asChar();
    EXPECT_TRUE(entry(view, L"MENU_SUM")->isEnabled());
    view->setSumEnabled(false);
    ASSERT_TRUE(view->prepareContextMenu());
    EXPECT_FALSE(entry(view, L"MENU_SUM")->isEnabled());
}

TEST_F(TableMenuTest, NoMenuOverAnEmptyTableOrWhileTheLeftButtonIsHeld)
{
    zel_TableView* empty = viewOf({});
    EXPECT_FALSE(empty->prepareContextMenu());
    rows.append(all[0]);
    zel_TableView* view = newView();
    view->setObjects(&rows, 0, true);
    core.setKeyDown(0x01, true);
    EXPECT_FALSE(view->prepareContextMenu());
    core.setKeyDown(0x01, false);
    EXPECT_TRUE(view->prepareContextMenu());
    // Shown and left without a choice: the plain labels come back.
    core.script().answer(0);
    view->showContextMenu(0);
    EXPECT_EQ(view->contextMenu()->itemAt(0)->label(), text(L"MENU_SORTUP"));
}

// Optimal widths: a filtered column is as wide as its button's list needs
// (here only the fixed entries, as no row has a value), whatever its cells
// hold; a column is never narrower than its title.
TEST_F(TableMenuTest, OptimalWidthsMakeAFilteredColumnAsWideAsItsList)
{
    pick(rows, {0, 1});
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    view->setColumnProperties(zel_TokenString("P_name;TV_NOWHERE", ";"));
    view->setColumnTitles(zel_UcTokenString(L"N;X", L";"));
    zel_TableModel* model = view->tableModel();
    const std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
    const std::size_t offset = model->hasTypeFilter() != 0 ? 1 : 0;
    ASSERT_EQ(buttons.size(), offset + 2);
    const VFont font(giu_tableFont().wstr(), giu_tableFontSize(), giu_tableFontIsBold() != 0);
    const auto measure = [&](const std::wstring& text) {
        return core.textExtent(text, font.face(), font.size(), font.bold()).width;
    };
    view->optimizeColumnWidths();
    for (int column = 0; column < 2; ++column) {
        const int list = buttons[offset + std::size_t(column)]->listWidth(font);
        EXPECT_GT(list, 0) << column;
        EXPECT_EQ(model->columnWidth(column), std::max(measure(model->columnTitle(column).asWChar()) + 40, list + 10))
            << column;
    }
    EXPECT_GT(model->columnWidth(1), measure(L"X") + 40) << "the list's fixed entries are wider than the title";
}

TEST_F(TableMenuTest, SortingTwiceTakesTheColumnOutOfTheKeysAgain)
{
    zel_TableView* view = viewOf({2, 0, 1});
    view->setCurrentCell(0, 0, false);
    view->onSortDown();
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 03", "Pipe 02", "Pipe 01"}));
    EXPECT_TRUE(entry(view, L"MENU_SORTDN")->isChecked());
    view->onSortUp();
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 01", "Pipe 02", "Pipe 03"}))
        << "the other direction changes the key in place";
    EXPECT_TRUE(entry(view, L"MENU_SORTUP")->isChecked());
    EXPECT_FALSE(entry(view, L"MENU_SORTDN")->isChecked());
    view->onSortUp();
    EXPECT_EQ(view->tableModel()->sortPosition(0), -1);
    EXPECT_FALSE(entry(view, L"MENU_SORTUP")->isChecked());
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 03", "Pipe 01", "Pipe 02"}))
        << "no key left: the rows in their own order again";
}

TEST_F(TableMenuTest, SumsAreSwitchedOnAndOffOnBothViewsOfAPair)
{
    pick(rows, {0, 1, 2, 4});
    zel_TableView* first = newView();
    first->setObjects(&rows, 0, true);
    first->setColumnProperties(zel_TokenString("TV_MEDIUM", ";"));
    zel_TableView* second = newView(1000, 10, first);
    first->setCurrentCell(0, 0, false);
    first->onSum();
    EXPECT_TRUE(first->tableModel()->hasSums());
    EXPECT_EQ(first->rowCount(), 3) << "Water, Oil and Steam";
    EXPECT_TRUE(entry(first, L"MENU_SUM")->isChecked());
    EXPECT_TRUE(entry(second, L"MENU_SUM")->isChecked());
    first->onSum();
    EXPECT_FALSE(first->tableModel()->hasSums());
    EXPECT_EQ(first->rowCount(), 4);
    EXPECT_FALSE(entry(first, L"MENU_SUM")->isChecked());
    EXPECT_FALSE(entry(second, L"MENU_SUM")->isChecked());
    EXPECT_FALSE(entry(second, L"MENU_SORTUP")->isChecked());
}

TEST_F(TableMenuTest, AUserLabelChosenTwiceGoesBackToTheViewsOwn)
{
    addLabel("USER_B", "TV_SIZE", "80");
    zel_TableView* view = viewOf({0, 1});
    view->resetUserLabel();
    ASSERT_TRUE(view->prepareContextMenu());
    VPopupMenu* labels = zel_TableView::findSubmenu(view->contextMenu(), text(L"MENU_USERLABELS"));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(dump(labels), "A|B");
    EXPECT_TRUE(entry(view, L"MENU_USERLABELS")->isEnabled());

    labels->itemAt(1)->choose();
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), view->userLabelKey()).wstr(), L"USER_B");
    ASSERT_TRUE(view->prepareContextMenu());
    labels = zel_TableView::findSubmenu(view->contextMenu(), text(L"MENU_USERLABELS"));
    EXPECT_EQ(dump(labels), "A|B*") << "rebuilt each time, the choice checked";

    labels->itemAt(1)->choose();
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), view->userLabelKey()).wstr(), L"");
    ASSERT_TRUE(view->prepareContextMenu());
    EXPECT_EQ(dump(zel_TableView::findSubmenu(view->contextMenu(), text(L"MENU_USERLABELS"))), "A|B");

    // A datum outside the list is ignored.
    VMenuItem stray(L"X", nullptr, 99);
    view->onUserLabel(stray);
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), view->userLabelKey()).wstr(), L"");
}

TEST_F(TableMenuTest, FindNextWrapsAndTellsWhenNothingMatches)
{
    infotest::MainViewScope main;
    SearchWindow window;
    giu_GuiContext::instance().setSearchDialog(&window);
    zel_TableView* view = viewOf({0, 1, 2, 4});
    view->onSearch();
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(window.target, view);
    ASSERT_NE(window.find, nullptr);

    const struct {
        int startRow;
        const wchar_t* pattern;
        int row;
    } cases[] = {
        {0, L"Pipe 03", 2},
        {3, L"Pipe 01", 0},  // from the last row on to row 0
        {2, L"Pipe 03", 2},  // the current row itself comes last
        {1, L"nowhere", 1},  // the current cell stays
    };
    for (const auto& c : cases) {
        view->setCurrentCell(c.startRow, 0, false);
        window.pattern = c.pattern;
        core.script().answer(1);
        const std::size_t boxes = core.messageBoxes().size();
        window.find(view);
        EXPECT_EQ(view->table()->currentRow(), c.row) << vc_String(c.pattern).asChar();
        const bool told = core.messageBoxes().size() > boxes;
        EXPECT_EQ(told, c.row == c.startRow && std::wstring(c.pattern) == L"nowhere");
        if (told)
            EXPECT_EQ(core.messageBoxes().back().text, text(L"INFO_PATTERNNOTFOUND"));
        else
            core.script().clear();
    }
}

TEST_F(TableMenuTest, SavedWidthsGoToTheShownLabelWithoutTheFixedColumns)
{
    zel_TableView* view = viewOf({0, 1});
    view->setLabelName(zel_String("USER_A"));
    view->setFixedColumns(zel_TokenString("P_name", ";"), zel_TokenString("50", ";"));
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
    view->setColumnWidth(0, 50);
    view->setColumnWidth(1, 111);
    view->setColumnWidth(2, 222);
    view->setCurrentCell(0, 0, false);
    view->saveColumnWidths();
    EXPECT_EQ(std::string(storedLabel("USER_A")->colWidths().asChar()), "111;222");
}

// The not-placed view keeps its widths in the "NONPLACED" label of its
// columns: prefixed once, also when the label it shows is such a label
// already (a type chosen in its type filter applies "NONPLACED" + type).
TEST_F(TableMenuTest, TheNotPlacedViewSavesItsWidthsInItsNotPlacedLabel)
{
    addLabel("NONPLACEDZEL-PIPE", "P_name:TV_MEDIUM", "10;20");
    const struct {
        const char* shown;
        bool notPlaced;
        const char* storedIn;
    } cases[] = {
        {"USER_A", false, "USER_A"},
        {"ZEL-PIPE", true, "NONPLACEDZEL-PIPE"},
        {"NONPLACEDZEL-PIPE", true, "NONPLACEDZEL-PIPE"},
    };
    int width = 100;
    for (const auto& c : cases) {
        zel_TableView* view = viewOf({0, 1});
        if (c.notPlaced)
            view->setNonplacedMode();
        view->setLabelName(zel_String(c.shown));
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM", ";"));
        view->setColumnWidth(0, ++width);
        view->setColumnWidth(1, 200);
        view->setCurrentCell(0, 0, false);
        view->saveColumnWidths();
        EXPECT_EQ(std::string(storedLabel(c.storedIn)->colWidths().asChar()), std::to_string(width) + ";200")
            << c.shown;
    }
}

TEST_F(TableMenuTest, PrintingHandsOverTitlesCellsAndSizes)
{
    struct Printer : zel_TableView::zel_TablePrinter {
        void printTable(int r, int c, const std::vector<std::wstring>& cells, const std::wstring& s,
                        const std::wstring& t) override
        {
            rows = r;
            columns = c;
            texts = cells;
            sizes = s;
            title = t;
        }
        int rows = 0, columns = 0;
        std::vector<std::wstring> texts;
        std::wstring sizes, title = L"unset";
    } printer;
    zel_TableView::setTablePrinter(&printer);
    zel_TableView* view = viewOf({0, 1});
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM", ";"));
    view->setColumnTitles(zel_UcTokenString(L"COL_NAME;Medium", L";"));
    view->setColumnWidth(0, 70);
    view->setColumnWidth(1, 80);
    view->onPrint();
    EXPECT_EQ(printer.rows, 3);
    EXPECT_EQ(printer.columns, 2);
    EXPECT_EQ(printer.texts,
              (std::vector<std::wstring>{text(L"COL_NAME"), L"Medium", L"Pipe 01", L"Water", L"Pipe 02", L"Oil"}));
    EXPECT_EQ(printer.sizes, L"70;80;20;20;20");
    EXPECT_EQ(printer.title, L"");
}

}  // namespace zel_TableView_menu_test_cpp
