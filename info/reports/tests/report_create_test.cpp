// Reports made from templates: program calls for one and several objects,
// the choice of a menu entry, the documents made, the file the report run
// is given, viewing and the favourite recorded.

#include "giu_ReportUtil.h"

#include "info_test_support.h"
#include "report_create_standins.h"

#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace reportcreatetest {

using reportstandins::record;

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

void setRights(bool administrator)
{
    ow_UserManager::instance()->setBasicRights(administrator, false, false, false, false, false, false, false, false,
                                               false, false, false, false);
}

class ReportCreate : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        reportstandins::reset();
        setRights(false);
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        folder = project->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        reports = std::make_unique<dbtest::ScopedEnv>("REPORT_PATH", dir.file("report"));
        pipe1 = named(L"PIPE-1");
        pipe2 = named(L"PIPE-2");
        pipe3 = named(L"PIPE-3");
    }
    void TearDown() override
    {
        setRights(false);
        reportstandins::reset();
        InfoProjectTest::TearDown();
    }
    zel_WorldObject* named(const wchar_t* name)
    {
        zel_WorldObject* object = world("ZEL-PIPE");
        object->setName(zel_UcString(name));
        return object;
    }
    // A template folder below the report path with its definition lines.
    vc_String templateFile(const std::string& folderName, const std::string& lines)
    {
        const std::string path = dir.file("report/" + folderName + "/start.tpl");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dbtest::writeBytes(path, lines);
        return vc_String(wide(dir.path()) + L"/report\\" + wide(folderName) + L"\\start.tpl");
    }
    // The report of pipe 1 chosen from a menu entry "PipeList" for the template.
    void chooseEntry(const vc_String& tpl)
    {
        giu_ReportUtil menuUtil;
        menuUtil.reportTemplates.append(new vc_TokenString(tpl));
        menuUtil.currentObject = pipe1;
        VMenu menu;
        menu.addItem(L"PipeList", [&](VMenuItem& i) { menuUtil.chooseReport(i); }, 0)->choose();
    }
    static std::wstring userValue(const wchar_t* name)
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(name)).wstr();
    }
    static void setUserValue(const wchar_t* name, const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value));
    }
    static std::wstring text(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }

    std::wstring folder;
    std::unique_ptr<dbtest::ScopedEnv> reports;
    zel_WorldObject* pipe1 = nullptr;
    zel_WorldObject* pipe2 = nullptr;
    zel_WorldObject* pipe3 = nullptr;
    giu_ReportUtil util;
};

TEST_F(ReportCreate, ASilentProgramCallMakesTheDocumentAndItsFileInTheProject)
{
    const vc_String tpl = templateFile("PipeList", "NAME=Pipe list\nAPP_PRAEFIX=Pipe_$P_name$\n");
    vc_String fileName;
    zel_PropertyObject* made =
        util.createReportFromTemplate(pipe1, nullptr, vc_String(L"Pipes"), tpl, fileName, true, true, false, false,
                                      false, 1);

    ASSERT_EQ(record().documents.size(), 1u);
    EXPECT_EQ(record().documents[0].parent, project) << "a report of one object lies in the object's project";
    EXPECT_EQ(record().documents[0].type, L"ZEL-REPO");
    EXPECT_EQ(record().documents[0].path, L"Pipe_PIPE-1.rtf") << "the prefix pattern takes the object's name";
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, record().documents[0].made);
    EXPECT_EQ(std::wstring(made->name().asWChar()), L"Pipes");
    EXPECT_EQ(text(made, L"REPORTLANGUAGE"), L"1");
    EXPECT_NE(text(made, L"VIEWTYPE").find(L"PipeList"), std::wstring::npos);

    // The run writes where the document keeps its file, not in the working folder.
    const std::wstring expected = folder + L"\\Pipe_PIPE-1.rtf";
    ASSERT_EQ(record().runs.size(), 1u);
    EXPECT_EQ(record().runs[0].outputFile, expected);
    EXPECT_EQ(record().runs[0].object, pipe1);
    EXPECT_EQ(fileName.wstr(), expected);
    EXPECT_TRUE(win::FileExists(expected));
    EXPECT_TRUE(record().viewed.empty()) << "a silent call shows nothing";
    EXPECT_EQ(userValue(L"REP_FAVOUR"), L"") << "program calls record no favourite";
}

TEST_F(ReportCreate, SeveralObjectsMakeOneReportPerObjectOrOneCombined)
{
    const vc_String tpl = templateFile("Summary", "APP_PRAEFIX=Sum\nOUTPUT=PDF\n");
    const struct {
        bool combined;
        size_t runs;
        size_t selected;
    } cases[] = {{true, 1, 3}, {false, 3, 0}};
    for (const auto& c : cases) {
        reportstandins::reset();
        vc_Collection<zel_PropertyObject> list;
        list.append(pipe1);
        list.append(pipe2);
        list.append(pipe3);
        giu_ReportUtil several;
        vc_String fileName;
        zel_PropertyObject* made = several.createReportsFromTemplate(list, nullptr, vc_String(L"Summary"), tpl,
                                                                     fileName, true, true, false, c.combined, false,
                                                                     false);
        ASSERT_EQ(record().runs.size(), c.runs) << c.combined;
        for (const auto& run : record().runs) {
            EXPECT_EQ(run.selected, c.selected) << c.combined;
            // Several objects in a silent call make temporary documents.
            EXPECT_TRUE(run.tempDoc) << c.combined;
            EXPECT_TRUE(run.outputFile.ends_with(L".pdf")) << run.outputFile;
        }
        for (const auto& document : record().documents)
            EXPECT_EQ(document.type, L"ZEL-RDOC") << c.combined;
        // Each run starts from its list element; the documents lie in the project.
        EXPECT_EQ(record().runs.back().object, c.combined ? pipe1 : pipe3);
        EXPECT_EQ(record().documents.size(), c.runs);
        for (const auto& document : record().documents)
            EXPECT_EQ(document.parent, project);
        // The program call keeps its temporary document as its answer.
        ASSERT_FALSE(record().documents.empty());
        EXPECT_EQ(made, record().documents.back().made);
    }
}

TEST_F(ReportCreate, ProgramCallsThatCannotRunMakeNothing)
{
    const vc_String open = templateFile("Open", "NAME=Open\n");
    const vc_String secret = templateFile("!Secret", "NAME=Secret\n");
    const struct {
        const char* what;
        const wchar_t* name;
        vc_String file;
        bool administrator;
        bool runs;
    } cases[] = {
        {"no report name", L"", open, false, false},
        {"a protected folder without the right", L"Secret", secret, false, false},
        {"a protected folder for an administrator", L"Secret", secret, true, true},
    };
    for (const auto& c : cases) {
        reportstandins::reset();
        setRights(c.administrator);
        giu_ReportUtil call;
        vc_String fileName(L"stale");
        zel_PropertyObject* made = call.createReportFromTemplate(pipe1, nullptr, vc_String(c.name), c.file, fileName,
                                                                 true, true, false, false, false, 1);
        EXPECT_EQ(record().runs.size(), c.runs ? 1u : 0u) << c.what;
        EXPECT_EQ(made != nullptr, c.runs) << c.what;
        if (!c.runs) {
            EXPECT_TRUE(record().documents.empty()) << c.what;
            EXPECT_TRUE(fileName.isEmpty()) << c.what;
        }
    }
}

TEST_F(ReportCreate, AMenuEntryAsksTheOptionsViewsTheReportAndRecordsTheFavourite)
{
    const vc_String tpl = templateFile("PipeList", "NAME=Pipe list\n");
    const struct {
        const char* what;
        bool answers;
        bool background;
        bool viewed;
        bool favourite;
    } cases[] = {
        {"cancelled", false, false, false, false},
        {"made here", true, false, true, true},
        // The report generator writes the file later: nothing to show yet.
        {"handed to the report generator", true, true, false, true},
    };
    for (const auto& c : cases) {
        reportstandins::reset();
        setUserValue(L"REP_FAVOUR", L"");
        record().dialogAnswers = c.answers;
        record().dialogPath = folder + L"\\Chosen";
        record().dialogCreateDocument = true;
        record().dialogInBackground = c.background;

        chooseEntry(tpl);

        EXPECT_EQ(record().dialogCalls, 1) << c.what;
        EXPECT_EQ(record().runs.size(), c.answers ? 1u : 0u) << c.what;
        EXPECT_EQ(record().viewed.size(), c.viewed ? 1u : 0u) << c.what;
        EXPECT_EQ(userValue(L"REP_FAVOUR"), c.favourite ? tpl.wstr() : L"") << c.what;
        if (!c.answers)
            continue;
        EXPECT_EQ(record().runs[0].reportJob, c.background) << c.what;
        ASSERT_EQ(record().documents.size(), 1u);
        zel_PropertyObject* document = record().documents[0].made;
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(std::wstring(document->name().asWChar()), L"PipeList") << "named after the entry";
        if (c.viewed) {
            EXPECT_EQ(record().viewed[0], folder + L"\\Chosen.rtf");
        }
    }
}

TEST_F(ReportCreate, AFailedRunShowsNothingAndKeepsTheFavouriteForBackgroundRunsOnly)
{
    const vc_String tpl = templateFile("PipeList", "NAME=Pipe list\n");
    for (bool background : {false, true}) {
        reportstandins::reset();
        setUserValue(L"REP_FAVOUR", L"");
        record().dialogAnswers = true;
        record().dialogPath = folder + L"\\Failed";
        record().dialogCreateDocument = true;
        record().dialogInBackground = background;
        record().runSucceeds = false;
        chooseEntry(tpl);
        EXPECT_TRUE(record().viewed.empty()) << background;
        EXPECT_EQ(userValue(L"REP_FAVOUR"), background ? tpl.wstr() : L"") << background;
        EXPECT_FALSE(ow_KernelState::instance().isOldCheckInOut()) << "the automatic-save hold ends";
    }
}

TEST_F(ReportCreate, TheOutputLanguageIsStoredForTranslatedReportsOnly)
{
    const vc_String tpl = templateFile("PipeList", "NAME=Pipe list\n");
    const struct {
        int language;
        const wchar_t* output;
        const wchar_t* stored;
    } cases[] = {{3, L"GERMAN", L"GERMAN"}, {1, L"GERMAN", L""}, {3, L"", L""}};
    for (const auto& c : cases) {
        reportstandins::reset();
        record().dialogAnswers = true;
        record().dialogPath = folder + L"\\Lang" + std::to_wstring(c.language) + c.output;
        record().dialogCreateDocument = true;
        record().dialogLanguage = c.language;
        record().dialogOutputLanguage = c.output;
        chooseEntry(tpl);
        ASSERT_EQ(record().documents.size(), 1u);
        zel_PropertyObject* document = record().documents[0].made;
        EXPECT_EQ(text(document, L"REPORTLANGUAGE"), std::to_wstring(c.language));
        EXPECT_EQ(text(document, L"REPORTOUTPUTLANGUAGE"), c.stored) << c.language << c.output;
    }
}

}  // namespace reportcreatetest
