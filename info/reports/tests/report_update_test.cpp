// Report documents made again from their template on a stored project: in
// place into their own file, as a "VV_" copy beside it, and refused when the
// project does not offer the report's language.

#include "giu_ReportUtil.h"

#include "info_test_support.h"

#include "PClass.h"
#include "kit.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "schema_fixture.h"
#include "ui_Core.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace report_update_test {

namespace fs = std::filesystem;

class Shown : public zel_ErrorManager {
public:
    Shown() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Shown() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showText(const wchar_t* text) override { texts.emplace_back(text); }
    bool askYesNo(zel_UcString question) override
    {
        asked.emplace_back(question.asWChar());
        return false;
    }
    std::vector<std::wstring> texts;
    std::vector<std::wstring> asked;
};

class ReportUpdate : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        rewriteIni("REPORT_PATH=" + dir.file("report") + "\n");
        const fs::path texts = fs::path(__FILE__).parent_path() / "../../../app/lang/ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
        fs::create_directories(dir.file("report/pipes"));
        fs::create_directories(dir.file("out"));
        dbtest::writeBytes(dir.file("report/pipes/start.tpl"), "APP_TEMPLATE=list.txt\nAPP_EXTENTION=txt\n");
        dbtest::writeBytes(dir.file("report/pipes/list.txt"), "Report of $P_name$");
        ow_GlobalContext::instance().setCurrentProject(project, false);

        plant = world("ZEL-PLNT");
        plant->setName(zel_UcString(L"PLANT-7"));
        report = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        report->setType("ZEL-REPO");
        project->addWorldObject(report);
        ASSERT_EQ(plant->addSubObject(report, 4), 1);
        // The report's file lies in the project's folder.
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        report->setFileName(zel_UcString(L"list.txt"));
        path = win::ToOsPath(report->filePath().asWChar());
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(
            report->setTemplateViewType(zel_UcString(fs::path(dir.file("report/pipes/start.tpl")).wstring().c_str())));
        dbtest::writeBytes(file(), "the old report");
    }
    std::string file() const { return path; }
    std::string copy() const { return (fs::path(path).parent_path() / "VV_list.txt").string(); }

    std::string path;
    zel_WorldObject* plant = nullptr;
    ow_Document* report = nullptr;
    giu_ReportUtil util;
};

TEST_F(ReportUpdate, AReportIsMadeAgainInPlaceOrAsACopy)
{
    EXPECT_TRUE(util.updateReport(report, false, false, 0));
    EXPECT_EQ(dbtest::readBytes(file()), "Report of PLANT-7\n");

    dbtest::writeBytes(file(), "the old report");
    EXPECT_TRUE(util.recreateReportCopy(report, false, 0));
    EXPECT_EQ(dbtest::readBytes(copy()), "Report of PLANT-7\n");
    EXPECT_EQ(dbtest::readBytes(file()), "the old report") << "the document's own file stays";

    // Not a report document: nothing.
    EXPECT_FALSE(util.updateReport(plant, false, false, 0));
    EXPECT_FALSE(util.recreateReportCopy(plant, false, 0));
}

// With the revision check the dialog decides: "No revision" makes the
// report without a revision, cancel makes none.
TEST_F(ReportUpdate, TheRevisionCheckDecidesWhetherTheReportIsMade)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const struct {
        const wchar_t* button;
        bool made;
        const char* after;
    } cases[] = {{L"norevbutton", true, "Report of PLANT-7\n"}, {L"cancelbutton", false, "the old report"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.button).asChar());
        dbtest::writeBytes(file(), "the old report");
        bool clicked = false;
        ui::Core::instance().script().then([&] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            // Made here, not by the report generator in the background.
            for (const wchar_t* name : {L"backround", L"onServer"})
                if (auto* box = kit_cast<VCheckBox>(dialog->findControl(vc_String(name))))
                    box->setChecked(false);
            VWindow* button = dialog->findControl(vc_String(c.button));
            ASSERT_NE(button, nullptr);
            clicked = ui::Core::instance().click(button->handle());
        });
        EXPECT_EQ(util.updateReport(report, false, true, 0), c.made);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(dbtest::readBytes(file()), c.after);
        ui::Core::instance().script().clear();
    }
}

TEST_F(ReportUpdate, TheOutputLanguageMustBeOneOfTheProjects)
{
    project->setPropertyText(vc_String(L"P_languages"), vc_String(L"GERMAN;ENGLISH"), false);
    report->setPropertyText(vc_String(L"REPORTLANGUAGE"), vc_String(L"3"), false);
    const struct {
        const wchar_t* language;
        bool refused;
    } cases[] = {{L"english", false}, {L"French", true}};
    for (const auto& c : cases) {
        dbtest::writeBytes(file(), "the old report");
        report->setPropertyText(vc_String(L"REPORTOUTPUTLANGUAGE"), vc_String(c.language), false);
        Shown shown;
        vc_String name;
        bool refused = false;
        util.recreateReport(report, 0, true, name, refused);
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_EQ(dbtest::readBytes(file()), "the old report") << "nothing is written";
            EXPECT_EQ(shown.texts,
                      std::vector<std::wstring>{L"The report language French is not one of the project's languages."});
        } else {
            EXPECT_EQ(dbtest::readBytes(file()), "Report of PLANT-7\n") << "the case of the letters does not count";
            EXPECT_TRUE(shown.texts.empty());
        }
    }
}

TEST_F(ReportUpdate, UpdatingASelectionAsksBothQuestionsFirst)
{
    Shown shown;
    vc_Collection<zel_PropertyObject> none;
    EXPECT_TRUE(util.updateReports(none));
    EXPECT_EQ(shown.asked, (std::vector<std::wstring>{L"Recalculate the calculated properties before the report?",
                                                      L"Show the updated reports?"}));
    vc_Collection<zel_PropertyObject> both;
    both.append(plant);
    both.append(report);
    EXPECT_TRUE(util.updateReports(both)) << "one failure does not stop the others";
    EXPECT_EQ(dbtest::readBytes(file()), "Report of PLANT-7\n");
}

}  // namespace report_update_test
