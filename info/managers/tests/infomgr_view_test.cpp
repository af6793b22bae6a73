// The information manager as the application's frame: the placement kept in
// the per-user value "WND_…" and read back by the next frame, the defaults
// of its operations.

#include "info_test_support.h"

#include "zel_InfoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace infomgr_view_test {

using infotest::InfoTest;

class InfoManagerViewTest : public InfoTest {
protected:
    void TearDown() override
    {
        core.setScreens(savedScreens);
        InfoTest::TearDown();
    }
    void useScreens(const std::vector<ui::Rect>& screens)
    {
        savedScreens = core.screens();
        core.setScreens(screens);
    }
    std::vector<ui::Rect> savedScreens = core.screens();
};

TEST_F(InfoManagerViewTest, ThePlacementValueIsNamedAfterTheProgram)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"C:\\Quor\\kovel.exe", L"WND_KOVEL"},
        {L"/opt/voskare/OSTMAR.EXE", L"WND_HLV"},
        {L"D:\\bin\\Veltrin.exe", L"WND_VELTRIN"},
        {L"/usr/bin/voskare", L"WND_"},
        {L"KOVEL.EXE OSTMAR.EXE", L"WND_KOVEL"},
        {L"", L"WND_"},
        // Program files without ".EXE": the file's own name.
        {L"/opt/suite/bin/veltrin", L"WND_VELTRIN"},
        {L"/opt/suite/bin/ostmar", L"WND_HLV"},
        {L"/opt/kovel/bin/voskare", L"WND_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_InfoManager::placementValueName(c.program), c.name);
    // This test program is none of the three.
    EXPECT_EQ(zel_InfoManager::placementValueName(), L"WND_");
}

TEST_F(InfoManagerViewTest, TheFrameIsPlacedByTheStoredValue)
{
    struct Case {
        std::vector<ui::Rect> screens;
        const wchar_t* value;
        bool moved;
        VFrame frame;  // when moved: the frame, else the normal frame when maximized
        bool maximized;
    };
    const std::vector<ui::Rect> one{{0, 0, 1920, 1080}};
    const std::vector<ui::Rect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const Case cases[] = {
        {one, L"100;50;800;600", true, {100, 50, 800, 600}, false},
        {one, L"100;50;-800;-600", true, {100, 50, 800, 600}, true},
        {one, L"0;0;0;600", false, {}, false},
        {one, L"", false, {}, false},
        {one, L"x;y;z", false, {}, false},
        {two, L"2500;100;600;800", true, {2500, 100, 600, 800}, false},  // 3200 wide in all
    };
    for (const Case& c : cases) {
        useScreens(c.screens);
        setUserValue(zel_InfoManager::placementValueName(), c.value);
        zel_InfoManager placedAtStart(false);
        const VFrame defaultFrame = placedAtStart.frame();
        zel_InfoManager view(true);
        EXPECT_EQ(view.isMaximized(), c.maximized) << c.value;
        EXPECT_EQ(view.isHidden(), c.maximized) << c.value << ": a maximized frame is shown by its placement";
        if (c.maximized)
            EXPECT_EQ(view.normalFrame(), c.frame) << c.value;
        else if (c.moved)
            EXPECT_EQ(view.frame(), c.frame) << c.value;
        else
            EXPECT_EQ(view.frame(), defaultFrame) << c.value;
    }
}

TEST_F(InfoManagerViewTest, ARectangleOffTheScreensIsCentredAtTheFramesSize)
{
    struct Case {
        std::vector<ui::Rect> screens;
        const wchar_t* value;
        int centreX;
        int centreY;
    };
    const Case cases[] = {
        {{{0, 0, 1920, 1080}}, L"1500;50;800;600", 960, 540},
        {{{0, 0, 1920, 1080}}, L"-10;50;800;600", 960, 540},
        // Side by side: 3200 wide, 1080 high at most.
        {{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, L"2500;100;600;1000", 1600, 540},
    };
    for (const Case& c : cases) {
        useScreens(c.screens);
        setUserValue(zel_InfoManager::placementValueName(), c.value);
        zel_InfoManager unplaced(false);
        const VFrame size = unplaced.frame();
        zel_InfoManager view(true);
        EXPECT_EQ(view.frame(),
                  (VFrame{c.centreX - size.width / 2, c.centreY - size.height / 2, size.width, size.height}))
            << c.value;
        EXPECT_FALSE(view.isHidden());
    }
}

TEST_F(InfoManagerViewTest, APlacementWrittenAtQuitIsReadBackByTheNextFrame)
{
    useScreens({{0, 0, 1920, 1080}});
    {
        zel_InfoManager first(true);
        first.move(VFrame{120, 80, 1000, 700});
        first.savePlacement();
    }
    EXPECT_EQ(userValue(L"WND_"), L"120;80;1000;700");
    {
        zel_InfoManager second(true);
        EXPECT_EQ(second.frame(), (VFrame{120, 80, 1000, 700}));
        second.setPlacement(true, VFrame{30, 40, 900, 650});
        second.savePlacement();
    }
    EXPECT_EQ(userValue(L"WND_"), L"30;40;-900;-650") << "a maximized frame keeps its normal size, negated";
    zel_InfoManager third(true);
    EXPECT_TRUE(third.isMaximized());
    EXPECT_EQ(third.normalFrame(), (VFrame{30, 40, 900, 650}));
}

TEST_F(InfoManagerViewTest, AViewThatIsNotTheTopLevelIsNeitherPlacedNorShown)
{
    setUserValue(zel_InfoManager::placementValueName(), L"100;50;800;600");
    zel_InfoManager view(false);
    EXPECT_TRUE(view.isNotTopLevel());
    EXPECT_NE(view.frame(), (VFrame{100, 50, 800, 600}));
}

TEST_F(InfoManagerViewTest, TheDefaultsAnswerNothing)
{
    zel_InfoManager view(false);
    EXPECT_FALSE(view.editObject(nullptr, 0, 0)) << "no object, nothing accepted";
    EXPECT_EQ(view.newTreeDialog(), nullptr);
    EXPECT_EQ(view.newTableDialogWithMode(3), nullptr);
    EXPECT_EQ(view.newLogicAnalyser(1, 2, 3), nullptr);
    EXPECT_EQ(view.popupMenuMode(), 0);
    EXPECT_EQ(view.outsideColor(4), 0);
    EXPECT_EQ(view.mfcWindowHandle(), 0u);
    EXPECT_EQ(view.registerMfcWindow(0, 0), 1);
    EXPECT_EQ(view.reserved25(1, 2, 3), 0);
    EXPECT_FALSE(view.reserved19(1, 2, 3));
}

}  // namespace infomgr_view_test
