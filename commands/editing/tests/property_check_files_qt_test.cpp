// Our choice of the property check's rule files drawn by the Qt presenter
// on Qt's screenless platform and run by the check command: the files in a
// real list with their marks; the files marked there are the ones checked.
// The picture (check_files.png) is kept beside the test program.
#include "not_placed_world.h"

#include "cm_CheckFileDialog.h"
#include "dialog_capture_qt.h"
#include "giu_GuiContext.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_CheckPropertyCmd.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace propertychecktest {
namespace {

using nptest::narrow;

class CheckFilesQtTest : public nptest::NotPlacedWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        NotPlacedWorld::SetUp();
        std::filesystem::create_directories(dir.file("cfg"));
        cfg = std::make_unique<wintest::ScopedEnv>("GLOBAL_CFG_PATH", dir.file("cfg"));
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
        previousView = giu_GuiContext::instance().mainView();
        giu_GuiContext::instance().setMainView(nullptr);
        writeRules("pumps.chk", "ZEL-PUMP;;DN;=;100;ERROR;standard size\n");
        writeRules("valves.chk", "ZEL-VALV;;DN;<;100;WARNING;small valve\n");
        writeRules("site/pipes.chk", "ZEL-PLIN;;PN;>;10;TIP;high rating\n");
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(previousView);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        cfg.reset();
        NotPlacedWorld::TearDown();
    }

    // A rule file of the configuration folder (folders made as needed).
    void writeRules(const std::string& relativePath, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(dir.file("cfg")) / relativePath;
        std::filesystem::create_directories(path.parent_path());
        wintest::writeBytes(path.string(), text);
    }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<wintest::ScopedEnv> cfg;
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    zel_InfoManager* previousView = nullptr;
};

TEST_F(CheckFilesQtTest, TheFilesMarkedInTheListAreChosen)
{
    zel_CheckPropertyCmd command(area);
    command.listCheckFiles();
    ASSERT_EQ(command.checkFiles().count(), 3u);
    int rows = -1;
    int shownRows = -1;
    cm_CheckFileDialog dialog;
    capture.whenShown("check_files.png", [&](zel_InfoObject&) {
        rows = dialog.fileList()->rowCount();
        shownRows = capture.itemRows(dialog.fileList());
        // Mark the site's pipes file and the valves' file (first and last
        // in name order), by double click.
        for (int row : {0, 2}) {
            dialog.fileList()->setChosenRow(row);
            core.leftButtonDoubleClick(dialog.fileList()->handle(), 0, 0);
        }
        core.click(dialog.okButton()->handle());
    });
    vc_Collection<vc_String> paths;
    EXPECT_EQ(dialog.choose(command.checkFiles(), area, paths), 0);
    capture.expectPicture();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(shownRows, 3) << "the rows are drawn as a real list";
    std::vector<std::string> chosen;
    for (std::uint32_t i = 0; i < paths.count(); ++i)
        chosen.push_back(narrow(zel_UcString(paths.at(i)->asWChar())));
    EXPECT_EQ(chosen,
              (std::vector<std::string>{dir.file("cfg") + "\\site\\pipes.chk", dir.file("cfg") + "\\valves.chk"}));
    paths.clearAndDestroy();
}

}  // namespace
}  // namespace propertychecktest
