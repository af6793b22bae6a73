// The slide preview on the headless core: reading on showSlide (and only
// when the name changes), the one message a bad file gives, the picture
// recorded at the first paint and played back on every later one, the
// selection, the click notifications and the detail view of the right click.

#include "info_test_support.h"
#include "sld_test_builder.h"

#include "giu_Environment.h"
#include "zel_SldView.h"
#include "zel_ZoomSldView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_SldView_test_cpp {

using infotest::InfoTest;
using sldtest::Layout;
using sldtest::SlideBuilder;

class SldViewTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        // The test world has none of these texts: a message shows its key.
        giu_setHighContrast(false);
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);
        view = new zel_SldView(VFrame{10, 10, 200, 150}, dialog.get());
    }
    void TearDown() override
    {
        dialog.reset();
        giu_resetHighContrast();
        InfoTest::TearDown();
    }

    std::string slideFile(const std::string& name, const SlideBuilder& slide)
    {
        const std::string path = dir.file(name);
        slide.writeTo(path);
        return path;
    }
    static zel_UcString ucs(const std::string& path) { return zel_UcString(path.c_str()); }
    std::vector<std::wstring> boxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const ui::MessageBoxRecord& box : core.messageBoxes())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }
    const ui::Picture* shownPicture() const
    {
        const ui::WindowInfo* info = core.info(view->handle());
        return info != nullptr ? info->picture.get() : nullptr;
    }

    std::unique_ptr<VDialog> dialog;
    zel_SldView* view = nullptr;
};

TEST_F(SldViewTest, AFileIsReadWhenItsNameChangesAndOnlyThen)
{
    const std::string path = slideFile("house.sld", sldtest::house(Layout::BigEndian));
    view->showSlide(ucs(path), 0);
    EXPECT_EQ(view->commands().kinds.size(), 17u);
    EXPECT_TRUE(boxTexts().empty());

    // Another slide under the same name is not read: the name is the same.
    slideFile("house.sld", SlideBuilder().vector(1, 1, 2, 2).end());
    const std::uint32_t repaints = view->repaints();
    view->showSlide(ucs(path), 1);
    EXPECT_EQ(view->commands().kinds.size(), 17u);
    EXPECT_EQ(view->repaints(), repaints + 1) << "the same name only repaints";

    // A name that differs only in case is another file (missing here): read anew.
    std::string upper = path;
    upper.replace(upper.size() - 9, 5, "HOUSE");
    view->showSlide(ucs(upper), 0);
    EXPECT_TRUE(view->commands().empty()) << "a file that cannot be opened shows nothing";
    EXPECT_TRUE(boxTexts().empty()) << "and says nothing";
    view->showSlide(ucs(path), 0);
    EXPECT_EQ(view->commands().kinds.size(), 1u);
}

TEST_F(SldViewTest, ABadFileGivesOneMessageWhateverItHolds)
{
    SlideBuilder manyUnknown;
    for (int i = 0; i < 20; ++i)
        manyUnknown.word(0x8000 + i);
    manyUnknown.vector(1, 1, 2, 2).end();
    std::vector<unsigned char> notSlide(40, 'x');
    SlideBuilder noEnd;
    noEnd.vector(1, 1, 2, 2);
    struct Case {
        const char* name;
        SlideBuilder slide;
        std::wstring message;
        std::size_t commands;
    };
    const std::vector<Case> cases = {
        {"unknown.sld", manyUnknown, L"ERROR!: ERROR_UNKONOWNCODE", 1},
        {"old.sld", sldtest::house(Layout::Old), L"ERROR!: ERROR_OLDFILEFORMAT", 17},
        {"noend.sld", noEnd, L"ERROR!: ERROR_SLIDEDAMAGED", 0},
        {"flat.sld", std::move(SlideBuilder(Layout::LittleEndian, 200, 0).end()), L"ERROR!: ERROR_SLIDEDAMAGED", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.reset();
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);
        view = new zel_SldView(VFrame{10, 10, 200, 150}, dialog.get());
        core.script().answer(ui::kAnswerOk);
        view->showSlide(ucs(slideFile(c.name, c.slide)), 0);
        EXPECT_EQ(boxTexts(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(view->commands().kinds.size(), c.commands);
    }
    // Not a slide at all.
    core.reset();
    dialog = std::make_unique<VDialog>(VFrame{0, 0, 400, 300}, nullptr, VDialog::kDialogStyle);
    view = new zel_SldView(VFrame{10, 10, 200, 150}, dialog.get());
    const std::string other = dir.file("other.sld");
    wintest::writeBytes(other, std::string(notSlide.begin(), notSlide.end()));
    core.script().answer(ui::kAnswerOk);
    view->showSlide(ucs(other), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::wstring>{L"ERROR!: ERROR_INVALIDFILEHEADER"});
    EXPECT_TRUE(view->commands().empty());
}

TEST_F(SldViewTest, TheFirstPaintRecordsThePictureAndLaterPaintsPlayItBack)
{
    const std::string path = slideFile("house.sld", sldtest::house(Layout::LittleEndian));
    view->showSlide(ucs(path), 0);
    EXPECT_EQ(view->metafile(), nullptr) << "nothing is drawn before the first paint";
    VBrush white(VPattern::Background, VColor::Black, VColor::White);
    view->setBackground(&white);
    view->repaintNow();
    const ui::Picture* recorded = view->metafile();
    ASSERT_NE(recorded, nullptr);
    // The drawing window (0, 0)-(200, 150) lies on the 200 x 150 view as it is.
    ASSERT_FALSE(recorded->ops.empty());
    const ui::PictureOp& outline = recorded->ops.front();
    EXPECT_EQ(outline.kind, ui::PictureOp::Kind::Lines);
    EXPECT_EQ(outline.colour, 0x000000);
    EXPECT_EQ(outline.points, (std::vector<std::pair<int, int>>{{20, 130}, {180, 130}, {180, 50}, {20, 50}, {20, 130}}))
        << "the outline's line-to commands make one line";
    std::size_t polygons = 0;
    for (const ui::PictureOp& op : recorded->ops)
        if (op.kind == ui::PictureOp::Kind::Polygon) {
            ++polygons;
            EXPECT_EQ(op.colour, 0x00ff00);
            EXPECT_EQ(op.points, (std::vector<std::pair<int, int>>{{40, 130}, {70, 130}, {70, 80}, {40, 80}}));
        }
    EXPECT_EQ(polygons, 1u);

    const ui::Picture* shown = shownPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ops.front().kind, ui::PictureOp::Kind::FillRect);
    EXPECT_EQ(shown->ops.front().colour, 0xffffff) << "the background brush";
    EXPECT_EQ(shown->ops.size(), recorded->ops.size() + 1);

    view->select(1);
    EXPECT_EQ(view->metafile(), recorded) << "a later paint plays the same picture back";
    EXPECT_EQ(shownPicture()->ops.front().colour, VColor::rgb(VColor::Grey)) << "selected: grey";
    view->deselect(1);
    EXPECT_EQ(shownPicture()->ops.front().colour, 0xffffff);

    // A larger view keeps the recorded picture and plays it back scaled.
    view->move(VFrame{10, 10, 400, 300});
    view->repaintNow();
    EXPECT_EQ(view->metafile(), recorded);
    const ui::Picture* larger = shownPicture();
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(larger->ops.front().points, (std::vector<std::pair<int, int>>{{0, 0}, {400, 300}}));
    EXPECT_EQ(larger->ops[1].points,
              (std::vector<std::pair<int, int>>{{40, 260}, {360, 260}, {360, 100}, {40, 100}, {40, 260}}));
    view->setBackground(nullptr);
}

TEST_F(SldViewTest, ZoomAndColourSettingsTakeEffectWhenTheNextFileIsRead)
{
    const std::string first = slideFile("a.sld", sldtest::house(Layout::LittleEndian));
    const std::string second = slideFile("b.sld", sldtest::house(Layout::LittleEndian));
    view->showSlide(ucs(first), 0);
    EXPECT_EQ(view->commands().windowRight, 200);
    view->setZoom(10);
    EXPECT_EQ(view->needsRepaint(), 1);
    EXPECT_EQ(view->commands().windowRight, 200) << "the file shown keeps its window";
    view->showSlide(ucs(second), 0);
    EXPECT_EQ(view->commands().windowRight, 400) << "ten steps double the window";
    EXPECT_EQ(view->commands().windowTop, 0);

    // The high-contrast mode and the preview colours are taken when the view is made.
    giu_setHighContrast(true);
    wintest::ScopedEnv noColours("DEFOBJ_PREVIEW_COL", "0");
    auto* other = new zel_SldView(VFrame{10, 170, 200, 150}, dialog.get());
    EXPECT_TRUE(other->highContrast());
    EXPECT_FALSE(other->previewColours());
    other->showSlide(ucs(first), 0);
    EXPECT_EQ(other->commands().colours, (std::vector<int32_t>{0xffffff, 0x000000}))
        << "colour 7 white, the coloured ones black (and the same black only once)";
}

TEST_F(SldViewTest, RefreshRepaintsAMarkedViewOrWhenForced)
{
    view->refresh(0);  // a new view is marked
    const std::uint32_t first = view->repaints();
    EXPECT_EQ(view->needsRepaint(), 0);
    view->refresh(0);
    EXPECT_EQ(view->repaints(), first) << "nothing changed";
    view->select(0);
    view->select(0);
    view->refresh(0);
    EXPECT_EQ(view->repaints(), first + 1);
    view->refresh(1);
    EXPECT_EQ(view->repaints(), first + 2);
    view->setSlideNames(vc_TokenString(L"PUMP:VALVE", L":"));
    EXPECT_EQ(view->slideNames().word(1), vc_String(L"VALVE"));
    EXPECT_EQ(view->needsRepaint(), 1);
}

// An owner that records its notifications.
struct Owner {
    void left(zel_SldView* view) { calls += view != nullptr ? "left;" : "left(null);"; }
    void twice(zel_SldView*) { calls += "double;"; }
    void right(zel_SldView*) { calls += "right;"; }
    std::string calls;
};

TEST_F(SldViewTest, ClicksSelectTheViewAndTellTheOwner)
{
    Owner owner;
    dialog->show();
    const ui::Handle handle = view->handle();
    // Only a target: nothing is called, but the press still selects.
    view->setClickNotify(&owner, nullptr, nullptr);
    ASSERT_TRUE(core.leftButtonDown(handle, 5, 5));
    EXPECT_EQ(view->isSelected(), 1);
    EXPECT_EQ(owner.calls, "");
    view->setClickNotify(&owner, &Owner::left, nullptr);
    core.leftButtonDown(handle, 5, 5);
    core.leftButtonUp(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;");

    // A double click without its member keeps waiting; with it, the release calls it once.
    core.leftButtonDoubleClick(handle, 5, 5);
    core.leftButtonUp(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;");
    view->setClickNotify(&owner, nullptr, &Owner::twice);
    core.leftButtonUp(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;double;");
    core.leftButtonUp(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;double;") << "the mark is used up";

    view->setClickNotify(nullptr, nullptr, nullptr);
    core.leftButtonDown(handle, 5, 5);
    core.leftButtonDoubleClick(handle, 5, 5);
    core.leftButtonUp(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;double;") << "cleared";

    view->setRightClickNotify(&owner, &Owner::right);
    core.rightButtonDown(handle, 5, 5);
    EXPECT_EQ(owner.calls, "left;double;right;");
    EXPECT_TRUE(core.script().empty()) << "no menu while the owner handles the right click";
}

TEST_F(SldViewTest, WithoutARightClickOwnerTheMenuOpensTheEnlargedSlide)
{
    useLayouts(infotest::layerLayouts());
    dialog->show();
    const std::string path = slideFile("house.sld", sldtest::house(Layout::LittleEndian));
    view->showSlide(ucs(path), 0);

    // Left without a choice: nothing opens.
    core.script().answer(0);
    core.rightButtonDown(view->handle(), 5, 5);
    EXPECT_TRUE(core.script().empty());
    EXPECT_TRUE(core.modalStack().empty());

    // The menu's one entry shows the view's file in the zoom dialog.
    std::size_t commandsShown = 0;
    int shownWidth = 0;
    core.script()
        .answer(1000)
        .then([&] {
            auto* zoom = kit_cast<zel_InfoObject>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(zoom, nullptr);
            auto* large = kit_cast<zel_SldView>(zoom->findControl(L"sldview"));
            ASSERT_NE(large, nullptr);
            commandsShown = large->commands().kinds.size();
            shownWidth = large->clientSize().first;
            ASSERT_NE(large->metafile(), nullptr) << "painted when shown";
        })
        .close();
    core.rightButtonDown(view->handle(), 5, 5);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(commandsShown, 17u);
    EXPECT_GT(shownWidth, 400);
    EXPECT_TRUE(core.modalStack().empty()) << "the dialog is gone afterwards";
}

TEST_F(SldViewTest, KeysGoToTheParent)
{
    struct Parent : VDialog {
        using VDialog::VDialog;
        int keyPress(int key) override
        {
            keys.push_back(key);
            return 1;
        }
        std::vector<int> keys;
    };
    Parent parent(VFrame{0, 0, 300, 200}, nullptr, VDialog::kDialogStyle);
    auto* child = new zel_SldView(VFrame{0, 0, 100, 100}, &parent);
    EXPECT_EQ(child->keyPress('A'), 1);
    EXPECT_EQ(parent.keys, std::vector<int>{'A'});
    zel_SldView alone;
    EXPECT_EQ(alone.keyPress('B'), 1) << "handled without a parent";
}

}  // namespace zel_SldView_test_cpp
