// The column filter button over a table view: its list of choices, what
// each choice lets pass, the user-defined condition, and where it and its
// list sit in the column head.

#include "table_view_test_world.h"

#include "win_test_support.h"
#include "zel_AutoFilterDialog.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyValueBox.h"
#include "zel_SelectListButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace zel_SelectListButton_test_cpp {

using tableviewtest::narrow;
using tableviewtest::TableViewWorld;

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class SelectListButtonTest : public TableViewWorld {
protected:
    // A view of the picked objects with the media given to them, its columns
    // TV_MEDIUM and P_name behind the type column.
    zel_TableView* viewOf(std::initializer_list<int> positions, std::vector<const wchar_t*> media)
    {
        pick(rows, positions);
        for (std::size_t i = 0; i < media.size() && i < rows.count(); ++i)
            rows.at(static_cast<std::uint32_t>(i))
                ->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(media[i]), false);
        zel_TableView* view = newView();
        view->setObjects(&rows, 1, true);
        view->setLabelByName(zel_UcString(L"USER_A"), false);
        return view;
    }
    static zel_SelectListButton* column(zel_TableView& view, int c)
    {
        return view.filterButtons().at(static_cast<std::size_t>(c + 1));
    }
    // Picks the entry of that text in the button's opened list.
    static void choose(zel_SelectListButton& button, const std::wstring& text)
    {
        button.openList();
        const auto& entries = button.entries();
        const auto at = std::find(entries.begin(), entries.end(), text);
        ASSERT_NE(at, entries.end()) << narrow(zel_UcString(text.c_str()));
        button.chooseEntry(static_cast<int>(at - entries.begin()));
    }
    static std::vector<std::wstring> values(const zel_SelectListButton& button)
    {
        return std::vector<std::wstring>(button.entries().begin() + zel_SelectListButton::kFixedEntries,
                                         button.entries().end());
    }
    static std::vector<std::string> mediaShown(zel_TableView& view)
    {
        std::vector<std::string> out;
        for (int row = 0; row < view.rowCount(); ++row) {
            zel_Property* value = view.rowObject(row)->getProperty(zel_UcString(L"TV_MEDIUM"));
            out.push_back(value != nullptr ? narrow(value->value()) : "<none>");
            view.rowObject(row)->deleteProperty(value);
        }
        return out;
    }
    wintest::ScopedEnv layouts{"VRF_PATH", infotest::layerLayouts()};
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(SelectListButtonTest, TheListHoldsTheFixedChoicesThenEachShownValueOnceInOrder)
{
    zel_TableView* view = viewOf({0, 1, 2, 5, 6}, {L"b", L"a", L"b", L"", L"B"});
    zel_SelectListButton* button = column(*view, 0);
    EXPECT_TRUE(button->entries().empty()) << "filled only when opened";
    button->openList();
    EXPECT_TRUE(button->isListVisible());
    ASSERT_GE(button->entries().size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(button->entries().begin(), button->entries().begin() + 4),
              (std::vector<std::wstring>{lang(L"TEXT_ALL"), lang(L"TEXT_USERDEFINED"), lang(L"TEXT_EMPTY"),
                                         lang(L"TEXT_NOTEMPTY")}));
    EXPECT_EQ(values(*button), (std::vector<std::wstring>{L"B", L"a", L"b"})) << "binary order, no empty text";
    EXPECT_EQ(button->listBox()->rowCount(), 7);

    // The type button lists the translated types.
    zel_SelectListButton* types = view->filterButtons()[0];
    types->openList();
    EXPECT_EQ(values(*types), (std::vector<std::wstring>{lang(L"ZEL-PIPE")}));
}

TEST_F(SelectListButtonTest, AListOfValuesThatAllDifferOrOnlyRepeatHoldsEachOnceInOrder)
{
    const struct {
        const char* what;
        std::vector<const wchar_t*> media;
        std::vector<std::wstring> listed;
    } cases[] = {
        {"all different, shown in reverse order",
         {L"f", L"e", L"d", L"c", L"b", L"a"},
         {L"a", L"b", L"c", L"d", L"e", L"f"}},
        {"one value on every row", {L"x", L"x", L"x", L"x", L"x", L"x"}, {L"x"}},
        {"the first value again last", {L"m", L"z", L"", L"a", L"M", L"m"}, {L"M", L"a", L"m", L"z"}},
    };
    for (const auto& c : cases) {
        rows.clear();
        zel_TableView* view = viewOf({11, 12, 13, 14, 15, 16}, c.media);
        zel_SelectListButton* button = column(*view, 0);
        button->openList();
        EXPECT_EQ(values(*button), c.listed) << c.what;
        EXPECT_EQ(button->listBox()->rowCount(),
                  static_cast<int>(zel_SelectListButton::kFixedEntries + c.listed.size()))
            << c.what;
        delete view;
    }
}

TEST_F(SelectListButtonTest, EachChoiceLetsPassItsRows)
{
    const struct {
        const wchar_t* choice;
        std::vector<std::string> shown;
    } cases[] = {
        {L"b", {"b", "b"}},  // exactly, letter case included
        {L"B", {"B"}},
        {L"TEXT_EMPTY", {""}},
        {L"TEXT_NOTEMPTY", {"b", "a", "b", "B"}},
        {L"TEXT_ALL", {"b", "a", "b", "", "B"}},
    };
    for (const auto& c : cases) {
        rows.clear();
        zel_TableView* view = viewOf({0, 1, 2, 5, 6}, {L"b", L"a", L"b", L"", L"B"});
        zel_SelectListButton* button = column(*view, 0);
        const std::wstring text = std::wstring(c.choice).rfind(L"TEXT_", 0) == 0 ? lang(c.choice) : c.choice;
        choose(*button, text);
        EXPECT_FALSE(button->isListVisible());
        EXPECT_EQ(mediaShown(*view), c.shown) << narrow(zel_UcString(c.choice));
        EXPECT_EQ(button->isFiltering(), std::wstring(c.choice) == L"TEXT_ALL" ? 0 : 1);
        delete view;
    }
}

// A table of several kinds of rows (three types, the first of each read the
// ordinary way, the others as the table reads its cells): the list holds
// the texts the values format to, and each listed text, the empty and the
// not-empty choice let pass the rows the values themselves would.
TEST_F(SelectListButtonTest, ManyRowsOfSeveralKindsAreListedAndJudgedByTheTextsOfTheirValues)
{
    for (int position = 0; position < tableviewtest::kObjectCount; ++position)
        if (position != tableviewtest::kDeletedPosition)
            rows.append(all[static_cast<std::size_t>(position)]);
    // A few empty values among them.
    for (int position : {7, 18, 25})
        all[static_cast<std::size_t>(position)]->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(L""), false);
    zel_TableView* view = newView();
    view->setObjects(&rows, 1, true);
    view->setLabelByName(zel_UcString(L"USER_A"), false);
    // What the values say, the ordinary way.
    std::vector<std::wstring> texts;
    std::vector<bool> empty;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        zel_Property* value = rows.at(i)->getProperty(zel_UcString(L"TV_MEDIUM"));
        ASSERT_NE(value, nullptr);
        texts.push_back(value->formattedValue().asWChar());
        empty.push_back(value->value().length() == 0);
        rows.at(i)->deleteProperty(value);
    }
    std::vector<std::wstring> listed;
    for (const std::wstring& text : texts)
        if (!text.empty() && std::find(listed.begin(), listed.end(), text) == listed.end())
            listed.push_back(text);
    std::sort(listed.begin(), listed.end(),
              [](const std::wstring& a, const std::wstring& b) { return std::wcscoll(a.c_str(), b.c_str()) < 0; });
    zel_SelectListButton* button = column(*view, 0);
    button->openList();
    EXPECT_EQ(values(*button), listed);
    // The list makes a value only for the first row of each kind.
    const std::size_t heldByTheList = button->heldValues();
    EXPECT_LT(heldByTheList, std::size_t(rows.count() / 2));
    std::vector<std::wstring> choices = listed;
    choices.push_back(lang(L"TEXT_EMPTY"));
    choices.push_back(lang(L"TEXT_NOTEMPTY"));
    for (const std::wstring& choice : choices) {
        SCOPED_TRACE(narrow(zel_UcString(choice.c_str())));
        choose(*button, choice);
        // No choice makes the values of the rows the list read the short
        // way: the empty and the not-empty choices judge by what it read.
        EXPECT_EQ(button->heldValues(), heldByTheList);
        for (std::uint32_t i = 0; i < rows.count(); ++i) {
            const bool passes = choice == lang(L"TEXT_EMPTY")      ? bool(empty[i])
                                : choice == lang(L"TEXT_NOTEMPTY") ? !empty[i]
                                                                   : texts[i] == choice;
            EXPECT_EQ(button->passes(static_cast<int>(i)) != 0, passes) << "row object " << i;
        }
        choose(*button, lang(L"TEXT_ALL"));
    }
    // The user-defined conditions too, one after the other on the same list:
    // each row passes as its own value meets the condition, though the rows
    // of one stored text share the verdict of the first of them (no value is
    // made for each row).
    struct Condition {
        const wchar_t* op;
        int code;
        std::wstring text;
    };
    ASSERT_GE(listed.size(), 2u);
    std::set<std::string> kinds;
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        kinds.insert(rows.at(i)->type().asChar());
    const std::vector<Condition> conditions = {
        {L"=", 0, listed.front()},
        {L"<>", 5, listed.back()},
        {L">", 2, listed[listed.size() / 2]},
        {L"=", 0, L"*" + listed.front().substr(1)},
        {L"<=", 4, L""},
    };
    for (const Condition& condition : conditions) {
        SCOPED_TRACE(narrow(zel_UcString((std::wstring(condition.op) + condition.text).c_str())));
        core.script().then([&] {
            auto* dialog = VWindow::fromHandle(core.topModal());
            ASSERT_NE(dialog, nullptr);
            auto* op = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operator1"));
            auto* text = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operatorstring1"));
            ASSERT_NE(op, nullptr);
            ASSERT_NE(text, nullptr);
            op->setSelection(op->find(condition.op));
            text->setShownText(condition.text.c_str());
            core.click(dialog->findWindow(L"okbutton")->handle());
        });
        choose(*button, lang(L"TEXT_USERDEFINED"));
        ASSERT_EQ(button->isFiltering(), 1);
        // At most a value for each kind and text (the empty one among them)
        // beside the list's own, not one for each row.
        EXPECT_LE(button->heldValues(), heldByTheList + kinds.size() * (listed.size() + 1));
        EXPECT_LT(button->heldValues(), std::size_t(rows.count()));
        for (std::uint32_t i = 0; i < rows.count(); ++i) {
            zel_Property* value = rows.at(i)->getProperty(zel_UcString(L"TV_MEDIUM"));
            const bool passes = value->matches(zel_UcString(condition.text.c_str()), condition.code);
            rows.at(i)->deleteProperty(value);
            EXPECT_EQ(button->passes(static_cast<int>(i)) != 0, passes) << "row object " << i;
        }
        choose(*button, lang(L"TEXT_ALL"));
    }
}

TEST_F(SelectListButtonTest, AllRowsOnOneOfTwoFiltersLeavesTheOther)
{
    zel_TableView* view = viewOf({0, 1, 2, 5, 6}, {L"b", L"a", L"b", L"", L"B"});
    choose(*column(*view, 0), L"b");
    ASSERT_EQ(view->rowCount(), 2);
    // The name list offers only the names of the rows shown.
    zel_SelectListButton* names = column(*view, 1);
    names->openList();
    EXPECT_EQ(values(*names), (std::vector<std::wstring>{L"Pipe 01", L"Pipe 03"}));
    choose(*names, L"Pipe 03");
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 03"}));
    // All rows on the medium: the name filter stays.
    choose(*column(*view, 0), lang(L"TEXT_ALL"));
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 03"}));
    EXPECT_EQ(column(*view, 0)->lastMatch(), -1);
    // And on the only filter left: every row again.
    choose(*names, lang(L"TEXT_ALL"));
    EXPECT_EQ(view->rowCount(), 5);
}

// A new choice in a filtered column replaces its earlier one: it judges the
// rows the earlier one hid as well, as far as the other columns' filters let
// them pass (a value, then another value; a user-defined condition, then
// another one).
TEST_F(SelectListButtonTest, ANewChoiceReplacesTheColumnsEarlierOne)
{
    zel_TableView* view = viewOf({0, 1, 2, 5, 6}, {L"b", L"a", L"b", L"", L"B"});
    zel_SelectListButton* media = column(*view, 0);
    choose(*media, L"b");
    ASSERT_EQ(mediaShown(*view), (std::vector<std::string>{"b", "b"}));
    // The list lists what is shown; the user-defined condition reaches all.
    const auto condition = [&](const wchar_t* text) {
        core.script().then([&, text] {
            auto* dialog = VWindow::fromHandle(core.topModal());
            ASSERT_NE(dialog, nullptr);
            kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operatorstring1"))->setShownText(text);
            core.click(dialog->findWindow(L"okbutton")->handle());
        });
        choose(*media, lang(L"TEXT_USERDEFINED"));
    };
    condition(L"a");
    EXPECT_EQ(mediaShown(*view), (std::vector<std::string>{"a"})) << "'= a' after the choice of b";
    condition(L"B");
    EXPECT_EQ(mediaShown(*view), (std::vector<std::string>{"b", "b", "B"})) << "'= B' (any letter case) after '= a'";

    // With the names filtered to two rows, a new choice of the medium
    // judges those two only.
    zel_SelectListButton* names = column(*view, 1);
    choose(*media, lang(L"TEXT_ALL"));
    core.script().then([&] {
        auto* dialog = VWindow::fromHandle(core.topModal());
        auto* op = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operator1"));
        op->setSelection(op->find(L"<>"));
        kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operatorstring1"))->setShownText(L"Pipe 01");
        core.click(dialog->findWindow(L"okbutton")->handle());
    });
    choose(*names, lang(L"TEXT_USERDEFINED"));
    ASSERT_EQ(view->rowCount(), 4);
    choose(*media, L"a");
    condition(L"b");
    EXPECT_EQ(shownNames(*view), (std::vector<std::string>{"Pipe 03", "Pipe 07"}))
        << "b and B but Pipe 01, which the names hide";
}

TEST_F(SelectListButtonTest, AUserDefinedConditionIsKeptAndACancelledOneChangesNothing)
{
    zel_TableView* view = viewOf({0, 1, 2, 5, 6}, {L"b", L"a", L"b", L"", L"B"});
    zel_SelectListButton* button = column(*view, 0);
    std::vector<std::wstring> offered;
    // The user enters "<>" "b" and confirms.
    core.script().then([&] {
        auto* dialog = VWindow::fromHandle(core.topModal());
        ASSERT_NE(dialog, nullptr);
        auto* op = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operator1"));
        auto* text = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operatorstring1"));
        ASSERT_NE(op, nullptr);
        ASSERT_NE(text, nullptr);
        offered = text->entries();
        op->setSelection(op->find(L"<>"));
        text->setShownText(L"b");
        core.click(dialog->findWindow(L"okbutton")->handle());
    });
    choose(*button, lang(L"TEXT_USERDEFINED"));
    ASSERT_NE(button->userDialog(), nullptr);
    EXPECT_EQ(offered, button->entries()) << "the text field offers the button's list";
    EXPECT_EQ(button->userDialog()->filterText().wstr(), L"('<>'b)");
    const std::vector<std::string> kept = mediaShown(*view);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "b"), 0);
    EXPECT_NE(std::find(kept.begin(), kept.end(), "a"), kept.end());

    // A second run, cancelled: the condition and the rows stay.
    zel_AutoFilterDialog* before = button->userDialog();
    core.script().then([&] {
        auto* dialog = VWindow::fromHandle(core.topModal());
        auto* text = kit_cast<zel_PropertyValueBox>(dialog->findWindow(L"operatorstring1"));
        text->setShownText(L"a");
        core.click(dialog->findWindow(L"cancelbutton")->handle());
    });
    choose(*button, lang(L"TEXT_USERDEFINED"));
    EXPECT_EQ(button->userDialog(), before);
    EXPECT_EQ(mediaShown(*view), kept);
    EXPECT_EQ(button->isFiltering(), 1);
}

TEST_F(SelectListButtonTest, TheListHeightAndPlaceFollowTheHeadCell)
{
    const struct {
        int lines, window, height;
    } heights[] = {{4, 400, 74}, {20, 400, 140}, {20, 100, 80}, {8, 400, 138}, {9, 400, 140}};
    for (const auto& h : heights)
        EXPECT_EQ(zel_SelectListButton::listHeightFor(h.lines, 16, h.window), h.height) << h.lines << " " << h.window;

    zel_TableView* view = viewOf({0, 1}, {L"b", L"a"});
    zel_SelectListButton* button = column(*view, 0);
    button->placeInHeader(VFrame{100, 0, 80, 20}, false);
    EXPECT_EQ(button->frame().x, 164);
    EXPECT_EQ(button->listBox()->frame().x, 100);
    EXPECT_EQ(button->listBox()->frame().y, 20);
    EXPECT_EQ(button->listBox()->frame().width, 101) << "at least 100 wide";
    button->setTypeFilterMode(1);
    button->placeInHeader(VFrame{100, 0, 180, 20}, false);
    EXPECT_EQ(button->frame().x, 100) << "the type button sits at the left edge";
    EXPECT_EQ(button->listBox()->frame().width, 181);
}

TEST_F(SelectListButtonTest, TheListWidthIsMeasuredOverTheValuesOnceThereAreAny)
{
    const VFont font(L"Helv", 8);
    auto widest = [this, &font](const std::vector<std::wstring>& texts) {
        int w = 0;
        for (const std::wstring& t : texts)
            w = std::max(w, core.textExtent(t, font.face(), font.size()).width);
        return w;
    };
    zel_TableView* view = viewOf({0, 1}, {L"", L""});
    zel_SelectListButton* button = column(*view, 0);
    EXPECT_EQ(button->listWidth(font),
              widest({lang(L"TEXT_ALL"), lang(L"TEXT_USERDEFINED"), lang(L"TEXT_EMPTY"), lang(L"TEXT_NOTEMPTY")}));
    zel_SelectListButton* names = column(*view, 1);
    EXPECT_EQ(names->listWidth(font), widest({L"Pipe 01", L"Pipe 02"}));
}

TEST_F(SelectListButtonTest, TheBitmapShowsWhetherTheListIsOpenAndTheColumnFiltered)
{
    zel_TableView* view = viewOf({0, 1}, {L"b", L"a"});
    zel_SelectListButton* button = column(*view, 0);
    EXPECT_EQ(button->bitmapName(), L"tableviewselbox1");
    button->openList();
    EXPECT_EQ(button->bitmapName(), L"tableviewselbox3");
    choose(*button, L"a");
    EXPECT_EQ(button->bitmapName(), L"tableviewselbox2");
    EXPECT_EQ(view->filterButtons()[0]->bitmapName(), L"classelbox1");
}

TEST_F(SelectListButtonTest, WithoutAListNothingIsFilledOrJudged)
{
    zel_SelectListButton bare;
    bare.setRows(&objects, true);
    bare.setPropertyName(zel_String("TV_MEDIUM"));
    bare.openList();
    EXPECT_TRUE(bare.entries().empty());
    EXPECT_EQ(bare.listWidth(VFont(L"Helv", 8)), 0);
    zel_PropertyValueBox box;
    bare.fillListBox(&box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(bare.passes(-1), 0);
    EXPECT_EQ(bare.passes(30), 0);
    EXPECT_EQ(bare.passes(29), 1);
}

}  // namespace zel_SelectListButton_test_cpp
