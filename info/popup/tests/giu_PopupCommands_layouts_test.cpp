// Opening a pipeline's layouts: the drawings offered (each drawing once,
// only those that show a layout of a pipe), what cancelling, a missing CAD
// program and a chosen drawing lead to.
#include "popup_commands_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_LayoutGraphicDialog.h"
#include "info_test_support.h"
#include "kit.h"
#include "kit_Window.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_layouts_test {

class NoHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

struct Recording : VirtualCmdSystem {
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        runs.emplace_back(std::string(className), object);
        return true;
    }
    std::vector<std::pair<std::string, zel_PropertyObject*>> runs;
};

class OpenLayoutsTest : public popupcmdtest::PopupCommandWorld {
protected:
    void SetUp() override
    {
        PopupCommandWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The dialog opens on the dialog parent: the scripted main view has no window.
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setCurrentProject(project, false);
        previousCommands = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        layouts.reset();
        PopupCommandWorld::TearDown();
    }
    zel_CadDrawing* drawing(const wchar_t* name)
    {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        made->setName(zel_UcString(name));
        return made;
    }
    // A graphic of the pipe, in the drawing when one is given.
    template <class Graphic>
    Graphic* graphicOf(zel_WorldObject* pipe, zel_CadDrawing* in)
    {
        auto* graphic = new (PClassObject<Graphic>::Pointer()) Graphic;
        pipe->addObjectGraphic(graphic);
        if (in != nullptr)
            in->addXCadObject(graphic);
        return graphic;
    }
    // The next run of the drawing choice: its rows counted, then the row
    // chosen and OK (a row of -1: cancel).
    void answerChoice(int row)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, row, &core] {
            auto* dialog = dynamic_cast<giu_LayoutGraphicDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->list(), nullptr);
            offered.push_back(dialog->list()->rowCount());
            titles.push_back(dialog->text());
            if (row < 0) {
                core.click(dialog->cancelButton()->handle());
                return;
            }
            dialog->list()->setChosenRow(row);
            core.click(dialog->okButton()->handle());
        });
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    Recording commands;
    VirtualCmdSystem* previousCommands = nullptr;
    NoHost host;
    std::vector<int> offered;
    std::vector<std::wstring> titles;
};

TEST_F(OpenLayoutsTest, TheChosenDrawingsLayoutIsHighlightedOnlyWithACadProgram)
{
    zel_WorldObject* pipeline = worldIn(project, "ZEL-PLIN");
    zel_WorldObject* first = worldIn(project, "ZEL-PIPE");
    zel_WorldObject* second = worldIn(project, "ZEL-PIPE");
    pipeline->addSubObject(first, ow_LinkKind::STRUCTURE);
    pipeline->addSubObject(second, ow_LinkKind::STRUCTURE);
    zel_CadDrawing* d1 = drawing(L"D1");
    zel_CadDrawing* d2 = drawing(L"D2");
    zel_CadDrawing* d3 = drawing(L"D3");
    zel_XLayoutGraphic* firstInD1 = graphicOf<zel_XLayoutGraphic>(first, d1);
    graphicOf<zel_XLayoutGraphic>(first, d1);       // D1 keeps its first layout
    graphicOf<zel_XLayoutGraphic>(first, nullptr);  // in no drawing: not offered
    graphicOf<zel_XObjectGraphic>(second, d3);      // not a layout: D3 not offered
    zel_XLayoutGraphic* secondInD2 = graphicOf<zel_XLayoutGraphic>(second, d2);
    const std::wstring noCad = zel_LangInterface::langStr(vc_String(L"ERROR_NOCADAPPLICATION")).wstr();

    struct Case {
        const char* name;
        bool withHost;
        int row;
        std::vector<std::wstring> console;
        std::vector<std::pair<std::string, zel_PropertyObject*>> runs;
    };
    const Case cases[] = {
        {"cancelled", true, -1, {}, {}},
        {"no CAD program", false, 1, {noCad}, {}},
        {"second drawing", true, 1, {}, {{"zel_HighlightObjectsCmd", secondInD2}}},
        {"first drawing", true, 0, {}, {{"zel_HighlightObjectsCmd", firstInD1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ow_UtilityContext::instance().setCadApplication(c.withHost ? &host : nullptr);
        errors.console.clear();
        commands.runs.clear();
        offered.clear();
        titles.clear();
        answerChoice(c.row);
        ASSERT_TRUE(choose(pipeline, L"MENU_OPENLAYOUTS"));
        EXPECT_EQ(offered, std::vector<int>{2});
        EXPECT_EQ(titles,
                  std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"SHOW_LAYOUT_GRAPHIC")).wstr()});
        EXPECT_EQ(errors.console, c.console);
        EXPECT_EQ(commands.runs, c.runs);
    }
}

// A pipeline whose only graphic of its own is not a layout still offers the
// entry; without layouts of its pipes the choice does not even open.
TEST_F(OpenLayoutsTest, WithoutLayoutDrawingsNothingOpens)
{
    zel_WorldObject* pipeline = worldIn(project, "ZEL-PLIN");
    graphicOf<zel_XObjectGraphic>(pipeline, drawing(L"D1"));
    ow_UtilityContext::instance().setCadApplication(&host);
    // A dialog run here would find no scripted step and fail the test.
    ASSERT_TRUE(choose(pipeline, L"MENU_OPENLAYOUTS"));
    EXPECT_TRUE(errors.console.empty());
    EXPECT_TRUE(commands.runs.empty());
}

}  // namespace giu_PopupCommands_layouts_test
