// The slide strip over a list of rows: which rows the twelve views show for
// the list's current row, which view is marked, and what clicks on the
// views do.

#include "info_test_support.h"
#include "sld_test_builder.h"

#include "kit.h"
#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_SldView.h"
#include "zel_SlideStrip.h"
#include "zel_Table.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace slides_strip_test_cpp {

// A dialog with a list tall enough for thirty rows and the twelve views; the
// second layout lacks "sldView5".
std::string stripLayouts(bool withFifth)
{
    std::string text = "layout Strip\n    frame 0 0 900 700\n    style caption sysmenu\n    tag \"Strip\"\n"
                       "    control zel_TableView 10 10 300 620 tag \"objectlistbox;G99\"\n";
    for (int n = 1; n <= 12; ++n) {
        if (n == 5 && !withFifth)
            continue;
        const int x = 320 + ((n - 1) % 4) * 140;
        const int y = 10 + ((n - 1) / 4) * 120;
        text += "    control zel_SldView " + std::to_string(x) + " " + std::to_string(y) + " 130 110 tag \"sldView" +
                std::to_string(n) + ";G99\"\n";
    }
    text += "    control VPushButton 800 660 90 26 default tag \"okbutton;G99;text:BUTTON_OK\"\nend\n";
    return text;
}

class SlideStripTest : public infotest::InfoTest {
protected:
    void open(int rowCount, bool withFifth = true)
    {
        const std::string folder = dir.file("layouts");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/strip.vrf") << stripLayouts(withFifth);
        useLayouts(folder);
        for (int i = 0; i < rowCount; ++i)
            rows.append(new zel_TableLine(zel_UcString(("row " + std::to_string(i)).c_str())));
        host = std::make_unique<zel_InfoObject>(nullptr);
        host->loadDialog(vc_String(L"strip.vrf"), vc_String(L"Strip"));
        ASSERT_NE(host->loadedDialog(), nullptr);
        host->bindStandardControls(nullptr);
        strip.bind(
            *host, [this] { menus.push_back(currentRow()); }, [this] { host->okPressed(); });
        list = kit_cast<zel_TableView>(host->findControl(vc_String(L"objectlistbox")));
        ASSERT_NE(list, nullptr);
        list->setUp();
        list->setObjects(&rows, 1, true);
        strip.setSource(list, &rows,
                        [](int row) { return zel_UcString(("s" + std::to_string(row) + ".sld").c_str()); });
        list->setCellHandler([this](int) { strip.fill(); });
        host->loadedDialog()->show();
    }
    void TearDown() override
    {
        host.reset();
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            delete rows.at(i);
        rows.clear();
        infotest::InfoTest::TearDown();
    }
    int currentRow()
    {
        zel_PropertyObject* current = list->currentObject();
        for (std::uint32_t i = 0; i < rows.count(); ++i)
            if (rows.at(i) == current)
                return int(i);
        return -1;
    }
    // What each view shows: the row number of its slide, "-" when hidden,
    // "x" for an empty position; then the marked views.
    std::string shown() const
    {
        std::string text;
        for (int i = 0; i < zel_SlideStrip::kViews; ++i) {
            zel_SldView* view = strip.view(i);
            if (i > 0)
                text += " ";
            if (view == nullptr) {
                text += "x";
                continue;
            }
            if (view->isHidden()) {
                text += "-";
                continue;
            }
            const std::wstring name = view->fileName().asWChar();
            text += std::string(name.begin() + 1, name.end() - 4);
        }
        return text;
    }
    std::vector<int> marked() const
    {
        std::vector<int> views;
        for (int i = 0; i < zel_SlideStrip::kViews; ++i)
            if (strip.view(i) != nullptr && strip.view(i)->isSelected() != 0)
                views.push_back(i);
        return views;
    }

    std::unique_ptr<zel_InfoObject> host;
    vc_Collection<zel_PropertyObject> rows;
    zel_TableView* list = nullptr;
    zel_SlideStrip strip;
    std::vector<int> menus;
};

TEST_F(SlideStripTest, TheCurrentRowChoosesThePageAndTheMarkedView)
{
    struct Case {
        int rows;
        int current;  // -1: no current row
        std::string views;
        std::vector<int> marked;
    };
    const std::vector<Case> cases = {
        {0, -1, "- - - - - - - - - - - -", {0}},
        {5, 2, "0 1 2 3 4 - - - - - - -", {2}},
        {20, 14, "12 13 14 15 16 17 18 19 - - - -", {2}},
        {30, 11, "0 1 2 3 4 5 6 7 8 9 10 11", {11}},
        {30, 12, "12 13 14 15 16 17 18 19 20 21 22 23", {0}},
        // Rows past the 24th have their own page.
        {30, 27, "24 25 26 27 28 29 - - - - - -", {3}},
        {30, 24, "24 25 26 27 28 29 - - - - - -", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", current " + std::to_string(c.current));
        TearDown();
        SetUp();
        open(c.rows);
        if (c.current >= 0)
            list->setCurrentRow(c.current);
        strip.fill();
        EXPECT_EQ(shown(), c.views);
        EXPECT_EQ(marked(), c.marked);
    }
}

TEST_F(SlideStripTest, WithoutACurrentRowTheFirstPageIsShownAndTheFirstViewMarked)
{
    open(16);
    list->setCurrentRow(-1);
    strip.fill();
    EXPECT_EQ(shown(), "0 1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(marked(), std::vector<int>{0});
}

TEST_F(SlideStripTest, ClicksMakeTheirRowCurrentAndTheMenuActsOnIt)
{
    open(20);
    list->setCurrentRow(0);
    strip.fill();
    core.leftButtonDown(strip.view(3)->handle(), 5, 5);
    core.leftButtonUp(strip.view(3)->handle(), 5, 5);
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(marked(), std::vector<int>{3}) << "refilled, and view 4 stays marked";

    core.rightButtonDown(strip.view(6)->handle(), 5, 5);
    EXPECT_EQ(menus, std::vector<int>{6}) << "the row is current before the menu opens";
    EXPECT_EQ(marked(), std::vector<int>{6});
    EXPECT_TRUE(core.script().empty()) << "no menu of the view's own";

    // On the second page the views stand for rows 12 and on.
    list->setCurrentRow(13);
    core.leftButtonDown(strip.view(5)->handle(), 5, 5);
    EXPECT_EQ(currentRow(), 17);
    EXPECT_EQ(shown(), "12 13 14 15 16 17 18 19 - - - -");
    EXPECT_EQ(marked(), std::vector<int>{5});

    // A move in the list refills the strip through the list's row handler.
    constexpr int keyDown = 40;
    list->setCurrentRow(11);
    list->table()->keyPress(keyDown);
    EXPECT_EQ(currentRow(), 12);
    EXPECT_EQ(shown(), "12 13 14 15 16 17 18 19 - - - -");
    EXPECT_EQ(marked(), std::vector<int>{0});
}

TEST_F(SlideStripTest, ADoubleClickAcceptsTheDialogWithItsRowCurrent)
{
    open(8);
    list->setCurrentRow(0);
    strip.fill();
    int rowAtClose = -1;
    core.script().then([&] {
        const ui::Handle view = strip.view(4)->handle();
        core.leftButtonDown(view, 5, 5);
        core.leftButtonUp(view, 5, 5);
        core.leftButtonDoubleClick(view, 5, 5);
        core.leftButtonUp(view, 5, 5);
        rowAtClose = currentRow();
    });
    host->showModal();
    EXPECT_TRUE(core.modalStack().empty()) << "the double click ended the run";
    EXPECT_EQ(host->wasAccepted(), 1);
    EXPECT_EQ(rowAtClose, 4);
}

TEST_F(SlideStripTest, AMissingViewLeavesItsRowUnshown)
{
    open(14, false);
    list->setCurrentRow(1);
    strip.fill();
    EXPECT_EQ(shown(), "0 1 2 3 x 5 6 7 8 9 10 11");
    strip.mark(4);
    EXPECT_TRUE(marked().empty()) << "an empty position is never marked";
    strip.select(4);
    EXPECT_EQ(currentRow(), 1) << "nor selected through";
}

TEST_F(SlideStripTest, TheZoomShowsTheFirstMarkedViewsSlide)
{
    useLayouts(infotest::layerLayouts());
    open(3);
    useLayouts(infotest::layerLayouts());
    list->setCurrentRow(2);
    // The marked view's slide file is there: the zoom refuses one that is
    // not (the strip names its files relative to the working folder).
    sldtest::house(sldtest::Layout::LittleEndian).writeTo("s2.sld");
    struct Removed {
        ~Removed() { std::filesystem::remove("s2.sld"); }
    } removed;
    strip.fill();
    std::wstring zoomed;
    core.script()
        .then([&] {
            auto* zoom = kit_cast<zel_InfoObject>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(zoom, nullptr);
            auto* large = kit_cast<zel_SldView>(zoom->findControl(L"sldview"));
            ASSERT_NE(large, nullptr);
            zoomed = large->fileName().asWChar();
            EXPECT_EQ(large->isSelected(), 0) << "the zoomed slide shows no mark";
            core.rightButtonDown(large->handle(), 5, 5);
            EXPECT_FALSE(core.script().empty()) << "no menu took the script's next answer";
        })
        .close();
    strip.zoomMarked();
    EXPECT_EQ(zoomed, L"s2.sld");

    // Nothing marked: nothing opens.
    strip.view(2)->deselect(0);
    strip.zoomMarked();
    EXPECT_TRUE(core.modalStack().empty());
}

}  // namespace slides_strip_test_cpp
