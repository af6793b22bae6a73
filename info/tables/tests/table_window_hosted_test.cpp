// The table dialog inside the CAD host's window: the rearranged layout, the
// sticky toggles of the three CAD buttons, following the current row, the
// focus hook, the busy host, and the redraw of one object's rows.

#include "table_view_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_TableDialog.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace table_window_hosted_test_cpp {

using Objects = zel_TableDialog::Objects;

class RecordingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    bool isHostBusy() override { return busy; }
    bool activateHost() override
    {
        ++beforeActions;
        return true;
    }
    void activateDialog() override { ++activations; }
    // The highlighting's wait (with a prompt when it highlights, without when
    // it zooms), recorded with the row that was current then.
    int highlightAndWait(const zel_UcString* prompt, const vc_Collection<zel_UcString>&, bool flag) override
    {
        zel_PropertyObject* object = current ? current() : nullptr;
        if (prompt != nullptr)
            highlighted.emplace_back(object, flag ? 1 : 0);
        else
            zoomed.push_back(object);
        return 32;
    }
    std::function<zel_PropertyObject*()> current;
    bool busy = false;
    int beforeActions = 0;
    int activations = 0;
    std::vector<std::pair<zel_PropertyObject*, int>> highlighted;
    std::vector<zel_PropertyObject*> zoomed;
};

class HostedTableDialog : public tableviewtest::TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        ow_UtilityContext::instance().setCadApplication(&host);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        dialog = std::make_unique<zel_TableDialog>();
        host.current = [this] { return dialog->tableView() ? dialog->tableView()->currentObject() : nullptr; };
    }
    void TearDown() override
    {
        core.setKeyDown(ui::kKeyShift, false);
        dialog.reset();
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        layouts.reset();
        TableViewWorld::TearDown();
    }
    // Builds and "runs" the dialog: inside the host's window the run
    // returns at once and the dialog stays.
    Objects run(bool hosted)
    {
        dialog->setEmbedded(hosted, 0);
        if (!hosted)
            core.script().then([&] { core.click(dialog->cancelButton()->handle()); });
        Objects result;
        dialog->runSelection(result, L"Pipes", objects, zel_UcTokenString(L"", L";"), zel_TokenString("P_name", ";"), 1,
                             0, false, false);
        // The host shows the dialog in its window.
        if (hosted)
            dialog->show();
        return result;
    }
    VWindow* control(const wchar_t* name) { return dialog->findControl(name); }
    static std::vector<int> frameOf(VWindow* window)
    {
        const VFrame f = window->frame();
        return {f.x, f.y, f.width, f.height};
    }
    void click(const wchar_t* name, bool shift)
    {
        core.setKeyDown(ui::kKeyShift, shift);
        core.click(control(name)->handle());
        core.setKeyDown(ui::kKeyShift, false);
    }
    std::string toggles() const
    {
        return std::string(dialog->highlightToggle() ? "H" : "-") + (dialog->zoomToggle() ? "Z" : "-") +
               (dialog->panToggle() ? "P" : "-");
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    RecordingHost host;
    zel_CadDrawing* drawing = nullptr;
    std::unique_ptr<zel_TableDialog> dialog;
};

TEST_F(HostedTableDialog, TheLayoutMakesRoomForTheTableInsideTheHostsWindow)
{
    EXPECT_EQ(run(true).count(), 0u) << "no choice is made inside the host's window";
    for (const wchar_t* name : {L"okbutton", L"cancelbutton", L"helpbutton", L"outertableshade"}) {
        EXPECT_TRUE(control(name)->isHidden()) << vc_String(name).asChar();
        EXPECT_FALSE(control(name)->isEnabled()) << vc_String(name).asChar();
    }
    // The outer shade's corner is the origin; the help column's width is
    // given to the table.
    EXPECT_EQ(frameOf(control(L"tableview")), (std::vector<int>{8, 8, 488, 408}));
    EXPECT_EQ(frameOf(control(L"tableshade")), (std::vector<int>{4, 4, 496, 416}));
    // The buttons stack at the help button's place.
    EXPECT_EQ(frameOf(control(L"exporttocsv")), (std::vector<int>{612, 396, 100, 24}));
    EXPECT_EQ(frameOf(control(L"highlightobjects")), (std::vector<int>{612, 420, 100, 24}));
    EXPECT_EQ(frameOf(control(L"panobject")), (std::vector<int>{612, 444, 100, 24}));
    EXPECT_EQ(frameOf(control(L"zoomobject")), (std::vector<int>{612, 468, 100, 24}));
    EXPECT_TRUE(control(L"highlightobjects")->isEnabled());
    // Without the dialog's own shade the program's shade stays.
    EXPECT_FALSE(control(L"voskareshade")->isHidden());
}

TEST_F(HostedTableDialog, OutsideTheHostsWindowTheLayoutStays)
{
    run(false);
    EXPECT_EQ(frameOf(control(L"tableview")), (std::vector<int>{12, 12, 584, 404}));
    EXPECT_FALSE(control(L"okbutton")->isHidden());
}

TEST_F(HostedTableDialog, TheCadButtonsToggles)
{
    run(true);
    dialog->tableView()->setCurrentRow(5);
    zel_PropertyObject* current = dialog->tableView()->currentObject();
    const struct {
        const wchar_t* button;
        bool shift;
        const char* toggles;
        int highlights, zooms, beforeActions;
    } steps[] = {
        // Nothing on: the click acts, after the host's hook.
        {L"highlightobjects", false, "---", 1, 0, 1},
        // Shift turns the button's own toggle on (the others off) and does no more.
        {L"highlightobjects", true, "H--", 1, 0, 1},
        // Another toggle on: the own one flips and the click acts, without the hook.
        {L"zoomobject", false, "-Z-", 1, 1, 1},
        // Its own toggle on: it stays and acts again.
        {L"zoomobject", false, "-Z-", 1, 2, 1},
        {L"panobject", true, "--P", 1, 2, 1},
        // Shift on a toggle that is on turns it off.
        {L"panobject", true, "---", 1, 2, 1},
        {L"zoomobject", false, "---", 1, 3, 2},
    };
    int step = 0;
    for (const auto& s : steps) {
        click(s.button, s.shift);
        EXPECT_EQ(toggles(), s.toggles) << "step " << step;
        EXPECT_EQ(static_cast<int>(host.highlighted.size()), s.highlights) << "step " << step;
        EXPECT_EQ(static_cast<int>(host.zoomed.size()), s.zooms) << "step " << step;
        EXPECT_EQ(host.beforeActions, s.beforeActions) << "step " << step;
        ++step;
    }
    ASSERT_FALSE(host.highlighted.empty());
    EXPECT_EQ(host.highlighted[0], std::make_pair(current, 0));
    // The buttons show the toggles.
    click(L"highlightobjects", true);
    EXPECT_TRUE(kit_cast<VButton>(control(L"highlightobjects"))->isPressed());
    EXPECT_FALSE(kit_cast<VButton>(control(L"zoomobject"))->isPressed());
    click(L"highlightobjects", false);
    EXPECT_EQ(host.highlighted.back(), std::make_pair(current, 1)) << "a sticky highlight";
}

TEST_F(HostedTableDialog, ABusyHostDropsTheActionButNotTheToggle)
{
    run(true);
    host.busy = true;
    click(L"highlightobjects", false);
    EXPECT_TRUE(host.highlighted.empty());
    EXPECT_EQ(host.beforeActions, 0);
    click(L"zoomobject", true);
    EXPECT_EQ(toggles(), "-Z-");
    host.busy = false;
    click(L"highlightobjects", false);
    EXPECT_EQ(host.highlighted.size(), 1u);
}

TEST_F(HostedTableDialog, TheToggleThatIsOnFollowsTheCurrentRow)
{
    run(true);
    dialog->show();
    zel_Table& grid = *dialog->tableView()->table();
    click(L"highlightobjects", true);
    ASSERT_EQ(toggles(), "H--");
    const VFrame cell = grid.cellRect(5, 0);
    core.leftButtonDown(grid.handle(), cell.x + 5, cell.y + 5);
    ASSERT_EQ(host.highlighted.size(), 1u);
    EXPECT_EQ(host.highlighted[0].first, objects.at(5));
    grid.handleKey(40);  // Down
    ASSERT_EQ(host.highlighted.size(), 2u);
    EXPECT_EQ(host.highlighted[1].first, objects.at(6));
    // Hidden, it follows no more; outside the host's window never.
    dialog->hide();
    grid.handleKey(40);
    EXPECT_EQ(host.highlighted.size(), 2u);
}

TEST_F(HostedTableDialog, SelectingObjectsFromOutsideWaitsWhileAToggleIsOn)
{
    run(true);
    Objects chosen;
    chosen.append(objects.at(8));
    click(L"zoomobject", true);
    dialog->selectObjects(chosen);
    EXPECT_EQ(dialog->tableView()->currentObject(), objects.at(0)) << "the toggle keeps the row";
    click(L"zoomobject", true);
    dialog->selectObjects(chosen);
    EXPECT_EQ(dialog->tableView()->currentObject(), objects.at(8));
}

TEST_F(HostedTableDialog, TheFocusHookRunsOnEveryOtherFocus)
{
    run(true);
    for (int i = 0; i < 4; ++i)
        dialog->focusGained();
    EXPECT_EQ(host.activations, 2);
    zel_TableDialog other;
    other.focusGained();
    EXPECT_EQ(host.activations, 2) << "a dialog outside the host's window calls no hook";
}

TEST_F(HostedTableDialog, RefreshingAnObjectRedrawsItsRowsOnly)
{
    run(false);
    zel_Table& grid = *dialog->tableView()->table();
    const std::size_t before = grid.redrawnRows().size();
    dialog->refreshObject(objects.at(7), 0);
    ASSERT_EQ(grid.redrawnRows().size(), before + 1);
    EXPECT_EQ(grid.redrawnRows().back(), 7);
    zel_WorldObject* stranger = world("ZEL-PIPE");
    dialog->refreshObject(stranger, 0);
    EXPECT_EQ(grid.redrawnRows().size(), before + 1);
}

TEST_F(HostedTableDialog, ADisabledDoubleClickOpensNoEditLine)
{
    for (const bool disabled : {false, true}) {
        dialog = std::make_unique<zel_TableDialog>();
        dialog->setDoubleClickDisabled(disabled);
        bool editing = false;
        core.script().then([&] {
            zel_Table& grid = *dialog->tableView()->table();
            const VFrame cell = grid.cellRect(2, 0);
            core.leftButtonDown(grid.handle(), cell.x + 5, cell.y + 5);
            core.leftButtonUp(grid.handle(), cell.x + 5, cell.y + 5);
            core.leftButtonDoubleClick(grid.handle(), cell.x + 5, cell.y + 5);
            editing = dialog->isEditing();
            dialog->tableView()->endCellEdit(false);
            core.click(dialog->cancelButton()->handle());
        });
        Objects result;
        dialog->runSelection(result, L"Pipes", objects, zel_UcTokenString(L"", L";"), zel_TokenString("TV_MEDIUM", ";"),
                             0, 0, false, false);
        EXPECT_EQ(editing, !disabled) << disabled;
    }
}

TEST_F(HostedTableDialog, TabMovesTheFocusAmongTheControls)
{
    run(false);
    dialog->show();
    ASSERT_TRUE(control(L"exporttocsv")->setFocus());
    EXPECT_NE(dialog->keyPress(9), 0);
    EXPECT_EQ(core.focus(), control(L"highlightobjects")->handle());
    dialog->keyPress(0x4000 | 9);
    EXPECT_EQ(core.focus(), control(L"exporttocsv")->handle());
}

}  // namespace table_window_hosted_test_cpp
