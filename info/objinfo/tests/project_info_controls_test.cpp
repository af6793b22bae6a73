// The project's own dialog controls: the folder's short name, the automatic
// number, the status and the token.
#include "project_info_world.h"

#include "kit_Window.h"
#include "zel_Property.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace projectinfotest {
namespace {

TEST(ProjectShortName, FirstSixAndLastTwoWithUnderscores)
{
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"Pump station 7", L"Pump_s_7"},
        {L"ABCDEFGH", L"ABCDEFGH"},   // eight characters: whole
        {L"ABCDEFGHI", L"ABCDEFHI"},  // nine: six and two
        {L"a.b c", L"a_b_c"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_ProjectInfo::shortFolderName(c.name), c.expected) << vc_String(c.name).asChar();
}

class ProjectControlsTest : public ProjectInfoTest {
protected:
    void SetUp() override
    {
        ProjectInfoTest::SetUp();
        folder = ::testing::TempDir() + "project_info_layouts";
        std::remove((folder + "/prjtest.vrf").c_str());
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        std::ofstream(folder + "/prjtest.vrf") << R"(layout ProjectTest
    frame 0 0 520 300
    style caption sysmenu modalframe
    tag "ProjectTest;text:TITLE_PROJECT"
    control VEditLine 16 12 300 22 border tag "projectname;G99"
    control VTextBox 16 40 488 20 tag "wholepath;G99"
    control VCheckBox 16 70 200 20 tag "autonum;G99"
    control VEditLine 230 70 100 22 border tag "number;G99"
    control VComboBox 16 100 200 22 tag "projectstatus;G99"
    control VEditLine 16 130 200 22 border tag "projectsign;G99"
    control VPushButton 300 260 100 24 default tag "okbutton;G99;text:BUTTON_OK"
    control VPushButton 404 260 100 24 tag "cancelbutton;G99;text:BUTTON_CANCEL"
end
)";
        here = std::make_unique<wintest::ScopedEnv>("VRF_PATH", folder);
        previousProjectDb = db->projectDbName();
        db->setProjectDbName(project());
    }
    void TearDown() override
    {
        here.reset();
        db->setProjectDbName(previousProjectDb);
        ProjectInfoTest::TearDown();
    }
    VWindow* control(zel_ProjectInfo& info, const wchar_t* name) { return info.findControl(vc_String(name)); }
    void setNumber(zel_Project* p, int number)
    {
        zel_Property value("P_prjnumber", number, p);
        p->setProperty(&value, false);
    }

    std::string folder;
    vc_String previousProjectDb;
    std::unique_ptr<wintest::ScopedEnv> here;
};

TEST_F(ProjectControlsTest, NextNumberIsOneMoreThanTheOthers)
{
    setNumber(prj, 20);
    EXPECT_EQ(zel_ProjectInfo::nextProjectNumber(prj), 1) << "the own project is not counted";
    zel_Project* other = makeIn<zel_Project>(project());
    setNumber(other, 7);
    EXPECT_EQ(zel_ProjectInfo::nextProjectNumber(prj), 8);
}

TEST_F(ProjectControlsTest, ShowAndStoreTheProjectControls)
{
    zel_ProjectInfo info;
    info.loadDialog(vc_String(L"prjtest.vrf"), vc_String(L"ProjectTest"));
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.bindControls(prj);
    info.showValues();

    VWindow* status = control(info, L"projectstatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(core.info(status->handle())->items,
              (std::vector<std::wstring>{L"STATUS_UNDER_CONSTRUCTION", L"STATUS_NOT_PROCESSED", L"STATUS_UNDER_CONROL",
                                         L"STATUS_OUTSIDE", L"STATUS_ENDED"}));
    EXPECT_EQ(status->text(), L"STATUS_UNDER_CONSTRUCTION") << "the first entry for an empty status";
    EXPECT_EQ(control(info, L"projectname")->text(), L"Plant");
    EXPECT_EQ(control(info, L"projectsign")->text(), L"") << "no token property";

    // Typing the name gives the folder its short name.
    control(info, L"projectname")->setText(L"Pump station 7");
    const std::wstring path = control(info, L"wholepath")->text();
    ASSERT_GE(path.size(), 9u);
    EXPECT_EQ(path.substr(path.size() - 9), L"\\Pump_s_7");

    // The automatic number: max + 1, the field off; cleared again, the
    // number stays and the field is on.
    zel_Project* other = makeIn<zel_Project>(project());
    setNumber(other, 4);
    VWindow* number = control(info, L"number");
    // The dialog is not shown: the box is clicked as the kit would.
    auto* box = kit_cast<VCheckBox>(control(info, L"autonum"));
    ASSERT_NE(box, nullptr);
    box->clicked();
    EXPECT_EQ(number->text(), L"5");
    EXPECT_FALSE(number->isEnabled());
    box->clicked();
    EXPECT_EQ(number->text(), L"5");
    EXPECT_TRUE(number->isEnabled());

    status->setText(L"Handed over");
    control(info, L"projectsign")->setText(L"T-1");
    info.storeValues();
    EXPECT_EQ(prj->getPropertyValue(L"P_prjnumber").wstr(), L"5");
    EXPECT_EQ(prj->getPropertyValue(L"P_prjstate").wstr(), L"Handed over") << "a text of its own is kept";
    EXPECT_EQ(prj->getProperty(zel_UcString(L"P_projecttoken")), nullptr) << "the token is never created here";

    // A stored status outside the five entries is shown as it is.
    zel_ProjectInfo again;
    again.loadDialog(vc_String(L"prjtest.vrf"), vc_String(L"ProjectTest"));
    again.bindControls(prj);
    EXPECT_EQ(again.findControl(vc_String(L"projectstatus"))->text(), L"Handed over");
}

TEST_F(ProjectControlsTest, AStoredTokenIsShown)
{
    // The values read to decide whether the project has a token go back to
    // it (the leak check of the test run sees any that does not).
    ASSERT_EQ(prj->setPropertyText(vc_String(L"P_projecttoken"), vc_String(L"T-9"), false), 1);
    zel_ProjectInfo info;
    info.loadDialog(vc_String(L"prjtest.vrf"), vc_String(L"ProjectTest"));
    ASSERT_NE(info.loadedDialog(), nullptr);
    info.bindControls(prj);
    info.showValues();
    EXPECT_EQ(control(info, L"projectsign")->text(), L"T-9");
}

}  // namespace
}  // namespace projectinfotest
