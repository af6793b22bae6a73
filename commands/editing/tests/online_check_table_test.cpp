// The online checks of a batch of several changed objects, run by the
// command system's property check and shown in the main view's table
// dialog that the information layer's start-up gave the checks: one row per
// finding of the batch's objects, under the checks' caption.
#include "property_check_world.h"

#include "giu_GuiContext.h"
#include "owu_OnlineCheckManager.h"
#include "zel_ChangeNotices.h"
#include "zel_InfoManager.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <memory>

namespace propertychecktest {
namespace {

// A main view that hands out a table dialog of its own, as the program's does.
class TableGivingView : public zel_InfoManager {
public:
    TableGivingView() : zel_InfoManager(false) {}
    void* newTableDialog() override
    {
        ++given;
        table = new zel_TableDialog(nullptr);
        return table;
    }
    void deleteTableDialog(void* dialog) override
    {
        EXPECT_EQ(dialog, table);
        delete static_cast<zel_TableDialog*>(dialog);
        table = nullptr;
        ++givenBack;
    }
    zel_TableDialog* table = nullptr;
    int given = 0;
    int givenBack = 0;
};

class OnlineCheckTableTest : public CheckWorld {
protected:
    void SetUp() override
    {
        CheckWorld::SetUp();
        previousView = giu_GuiContext::instance().mainView();
        giu_GuiContext::instance().setMainView(&view);
        writeRules("ENGLISH/check.ock", "[ObjectTypes_To_Check]\n"
                                        "ZEL-PUMP=ON\n"
                                        "ZEL-VALV=ON\n"
                                        "[Fields_For_Tracking]\n"
                                        "ZEL-PUMP,ZEL-VALV;DN;single.chk;multi.chk\n");
        writeRules("ENGLISH/!Online_CHK/single.chk", "ZEL-PUMP;;DN;=;120;ERROR;pump too wide\n");
        writeRules("ENGLISH/!Online_CHK/multi.chk", "ZEL-PUMP;;DN;=;120;ERROR;pump too wide\n"
                                                    "ZEL-VALV;;DN;=;120;WARNING;valve too wide\n"
                                                    "ZEL-MOTR;;KIND;=;A;TIP;motor of kind A\n");
        set(plant, "ONLINECHECKCFG", L"check");
        set(plant, "ONLINECHECK", L"ON");
        flush();
        checks = std::make_unique<owu_OnlineCheckManager>();
        checks->configure(plant);
        ASSERT_TRUE(checks->isEnabled());
    }
    void TearDown() override
    {
        checks.reset();
        giu_GuiContext::instance().setMainView(previousView);
        CheckWorld::TearDown();
    }
    static void flush() { zel_ChangeNotices::current()->flush(false); }

    // Reads the next table dialog: its title and rows, then OK.
    void answerTable()
    {
        core.script().then([this] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "no table of findings";
            shownTitle = narrow(zel_UcString(dialog->text().c_str()));
            vc_Collection<zel_PropertyObject> rows;
            dialog->tableView()->shownObjects(rows);
            for (std::uint32_t i = 0; i < rows.count(); ++i)
                shown.push_back(findingText(rows.at(i)));
            core.click(dialog->okButton()->handle());
        });
    }

    TableGivingView view;
    std::unique_ptr<owu_OnlineCheckManager> checks;
    std::string shownTitle;
    std::vector<std::string> shown;

private:
    zel_InfoManager* previousView = nullptr;
};

TEST_F(OnlineCheckTableTest, TheFindingsOfSeveralChangedObjectsAreShownInOneTable)
{
    answerTable();
    set(pump, "DN", L"120");
    set(valve, "DN", L"120");
    flush();
    EXPECT_TRUE(core.script().empty()) << "the table was not shown";
    EXPECT_EQ(view.given, 1);
    EXPECT_EQ(view.givenBack, 1);
    EXPECT_EQ(shownTitle, narrow(zel_UcString(zel_LangInterface::langStr(vc_String(L"lt3963")).asWChar())));
    // The motor's finding is of no object of the batch.
    ASSERT_EQ(shown.size(), 2u) << shown[0];
    EXPECT_EQ(shown[0].substr(0, 12), "Error | Pump") << shown[0];
    EXPECT_NE(shown[0].find("pump too wide"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1].substr(0, 15), "Warning | Valve") << shown[1];
    EXPECT_NE(shown[1].find("valve too wide"), std::string::npos) << shown[1];
}

}  // namespace
}  // namespace propertychecktest
