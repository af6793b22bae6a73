// Search and replace in a table column on stored objects: values outside
// the limits refused row by row, plain numbers given the format's unit,
// the empty value stored without limits, columns that cannot be edited
// refused, find-next wrapping past read-only cells, and replace only after
// a successful find-next.

#include "zel_TableView_menu_world.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"

#include <functional>
#include <string>
#include <vector>

namespace zel_TableView_replace_test_cpp {

using tvmenutest::TableWorld;

// A search window that replaces every occurrence of its pattern.
class ReplaceWindow : public giu_SearchDialog {
public:
    void setFindHandler(VWindow* window, Handler handler) override { handlers.push_back({window, handler}); }
    void setReplaceHandler(VWindow* window, Handler handler) override { handlers.push_back({window, handler}); }
    void setReplaceAllHandler(VWindow* window, Handler handler) override { handlers.push_back({window, handler}); }
    void run() override
    {
        modeWhileShown = mode;
        if (whileShown)
            whileShown();
    }
    const wchar_t* searchText() override { return pattern.c_str(); }
    int matches(const wchar_t* text) override { return std::wstring(text).find(pattern) != std::wstring::npos; }
    void setReplaceMode(int on) override { mode = on; }
    bool replaceIn(vc_String& text) override
    {
        std::wstring value = text.wstr();
        const std::size_t first = value.find(pattern);
        if (first == std::wstring::npos)
            return false;
        for (std::size_t at = first; at != std::wstring::npos; at = value.find(pattern, at + replacement.size()))
            value.replace(at, pattern.size(), replacement);
        text = vc_String(value);
        return true;
    }
    bool searchOption() override { return false; }

    std::vector<std::pair<VWindow*, Handler>> handlers;
    std::function<void()> whileShown;
    int mode = 0;
    int modeWhileShown = -1;
    std::wstring pattern;
    std::wstring replacement;
};

// An error manager that keeps what it shows on the console.
class ConsoleRecorder : public zel_ErrorManager {
public:
    ConsoleRecorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ConsoleRecorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

class TableReplaceTest : public TableWorld {
protected:
    void SetUp() override
    {
        TableWorld::SetUp();
        giu_GuiContext::instance().setSearchDialog(&window);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setSearchDialog(nullptr);
        TableWorld::TearDown();
    }
    void replace(const wchar_t* pattern, const wchar_t* replacement)
    {
        window.pattern = pattern;
        window.replacement = replacement;
    }
    std::wstring stored(zel_PropertyObject* object, const char* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        const std::wstring text = value != nullptr ? value->value().asWChar() : L"<none>";
        if (value != nullptr)
            object->deleteProperty(value);
        return text;
    }
    std::vector<std::wstring> lengths()
    {
        std::vector<std::wstring> out;
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            out.push_back(stored(rows.at(i), "L"));
        return out;
    }

    ReplaceWindow window;
    ConsoleRecorder console;
};

TEST_F(TableReplaceTest, ReplaceAllStoresWithinTheLimitsOnly)
{
    row({{"L", L"5"}});
    row({{"L", L"20"}});
    row({{"L", L"50"}});
    show("NAME;L", L"Name;Length");
    view->setCurrentCell(0, 1, false);
    const std::wstring above = zel_LangInterface::langStr(L"HINT_VALUEHIGHERMAX_NOCHANGE").wstr();
    const struct {
        const wchar_t* pattern;
        const wchar_t* replacement;
        std::vector<std::wstring> values;
        int hints;
    } cases[] = {
        // 500 and 5000 mm lie above 100 mm: nothing stored, a hint for each row.
        {L"5", L"500", {L"5", L"20", L"50"}, 2},
        // The cells show their unit ("20.00 mm"): 30 mm is stored.
        {L"20", L"30", {L"5", L"30", L"50"}, 0},
        // A plain number takes the format's unit before the check: 150 mm
        // is refused, 40 mm stored.
        {L"5.00 mm", L"150", {L"5", L"30", L"50"}, 1},
        {L"30.00 mm", L"40", {L"5", L"40", L"50"}, 0},
        // The empty value is stored without a limit check.
        {L"50.00 mm", L"999999999", {L"5", L"40", L"999999999"}, 0},
    };
    for (const auto& c : cases) {
        console.shown.clear();
        replace(c.pattern, c.replacement);
        view->replaceAll();
        std::vector<std::wstring> values = lengths();
        for (std::wstring& v : values)
            v = v.substr(0, v.find(L'.'));
        EXPECT_EQ(values, c.values) << vc_String(c.pattern).asChar();
        EXPECT_EQ(console.shown, std::vector<std::wstring>(static_cast<std::size_t>(c.hints), above));
        EXPECT_EQ(view->table()->currentRow(), 0) << "the current cell does not move";
    }
}

TEST_F(TableReplaceTest, AColumnThatCannotBeEditedIsRefusedBeforeAnySearch)
{
    define("Q", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKLINK);
    define("Q", ow_PropertyDataType::TEXT, 0, L"", "ZEL-DUCT");
    row({{"Q", L"abc"}});
    row({{"Q", L"abc"}}, "ZEL-DUCT");
    show("Q", L"Quick");
    view->setCurrentCell(0, 0, false);
    replace(L"a", L"b");
    const std::wstring refused = zel_LangInterface::langStr(L"INFO_PROPERTY_IS_NOT_EDITABLE").wstr();
    EXPECT_EQ(view->findNextForReplace(), 1);
    view->replaceAll();
    EXPECT_EQ(console.shown, (std::vector<std::wstring>{refused, refused}));
    EXPECT_EQ(stored(rows.at(1), "Q"), L"abc") << "also where the row itself could be edited";
    EXPECT_EQ(view->editedProperty(), nullptr);
}

TEST_F(TableReplaceTest, FindNextWrapsPastReadOnlyCellsAndReplaceNeedsIt)
{
    define("T", ow_PropertyDataType::TEXT);
    define("T", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY, L"", "ZEL-DUCT");
    row({{"T", L"red"}});
    row({{"T", L"red"}}, "ZEL-DUCT");
    row({{"T", L"blue"}});
    row({{"T", L"red"}});
    show("T", L"Colour");
    replace(L"red", L"green");

    // Without a find-next nothing is held, nothing replaced.
    view->setCurrentCell(2, 0, false);
    view->replaceCurrent();
    EXPECT_EQ(stored(rows.at(3), "T"), L"red");

    // From row 2: row 3 matches; from there on past the read-only row 1 to row 0.
    EXPECT_EQ(view->findNextForReplace(), 1);
    EXPECT_EQ(view->table()->currentRow(), 3);
    EXPECT_EQ(view->editedRow(), 3);
    EXPECT_EQ(view->findNextForReplace(), 1);
    EXPECT_EQ(view->table()->currentRow(), 0) << "continued at row 0 after the last row";
    view->replaceCurrent();
    EXPECT_EQ(stored(rows.at(0), "T"), L"green");
    EXPECT_EQ(view->editedProperty(), nullptr) << "each replacement ends the hold";
    EXPECT_EQ(view->editedRow(), -1);
    view->replaceCurrent();
    EXPECT_EQ(stored(rows.at(3), "T"), L"red") << "the next replace needs a new find-next";

    // Nothing left that matches and may change: 0, the held row the current one.
    replace(L"blue", L"grey");
    view->setCurrentCell(2, 0, false);
    ASSERT_EQ(view->findNextForReplace(), 1);
    view->replaceCurrent();
    replace(L"blue", L"grey");
    EXPECT_EQ(view->findNextForReplace(), 0);
    EXPECT_EQ(view->editedRow(), 2);
    EXPECT_EQ(stored(rows.at(1), "T"), L"red") << "a read-only cell is never changed";
}

TEST_F(TableReplaceTest, TheCommandHandsItsHandlersAndReleasesWhatItHeld)
{
    define("T", ow_PropertyDataType::TEXT);
    row({{"T", L"red"}});
    row({{"T", L"red"}});
    show("T", L"Colour");
    view->setCurrentCell(0, 0, false);
    replace(L"red", L"pink");
    window.whileShown = [&] {
        ASSERT_EQ(window.handlers.size(), 3u);
        for (const auto& [target, handler] : window.handlers)
            EXPECT_EQ(target, view);
        window.handlers[0].second(view);  // find next
        EXPECT_NE(view->editedProperty(), nullptr);
    };
    view->onSearchAndReplace();
    EXPECT_EQ(window.modeWhileShown, 1);
    EXPECT_EQ(window.mode, 0) << "replace mode off when the window has closed";
    EXPECT_EQ(view->editedProperty(), nullptr);
    EXPECT_EQ(view->editedRow(), -1);
    EXPECT_EQ(stored(rows.at(1), "T"), L"red");

    // Replace-all through its handler.
    window.whileShown = [&] { window.handlers[2].second(view); };
    window.handlers.clear();
    view->onSearchAndReplace();
    EXPECT_EQ(stored(rows.at(0), "T"), L"pink");
    EXPECT_EQ(stored(rows.at(1), "T"), L"pink");
}

// A cell found further down than the table has room for becomes the
// current cell where the user sees it: the table scrolls to it, by the
// search and by the find-next of replacing alike.
TEST_F(TableReplaceTest, TheCellFoundIsScrolledIntoView)
{
    define("T", ow_PropertyDataType::TEXT);
    for (int i = 0; i < 60; ++i)
        row({{"T", i == 57 ? L"wanted" : L"other"}});
    show("T", L"Colour");
    const int shown = view->table()->visibleRowCount();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 57) << "the row found lies below the rows shown at first";
    replace(L"wanted", L"found");
    const struct {
        const char* road;
        std::function<void()> find;
    } roads[] = {
        {"search", [&] { view->findNext(); }},
        {"find next of replacing", [&] { EXPECT_EQ(view->findNextForReplace(), 1); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        view->setCurrentCell(0, 0, false);
        view->table()->scrollToCell(0, 0);
        ASSERT_EQ(view->table()->firstVisibleRow(), 0);
        road.find();
        const int first = view->table()->firstVisibleRow();
        EXPECT_EQ(view->table()->currentRow(), 57);
        EXPECT_LE(first, 57);
        EXPECT_GT(first + shown, 57) << "the rows shown begin at " << first;
    }
    // The find-next of replacing holds the cell found: replacing lets it go.
    view->replaceCurrent();
    EXPECT_EQ(stored(rows.at(57), "T"), L"found");
}

}  // namespace zel_TableView_replace_test_cpp
