// Reports made from templates on a stored project: program calls for one and
// several objects, the choice of a menu entry through the options dialog,
// the documents made, the report file written from an RTF template, the
// job of a report handed to the report generator, viewing in the program
// the settings name, and the favourite recorded.

#include "report_util_support.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_ReportFileDialog.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reportutiltest {
namespace {

namespace fs = std::filesystem;

std::wstring wide(const std::string& text)
{
    return fs::path(text).wstring();
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

void setRights(bool administrator)
{
    ow_UserManager::instance()->setBasicRights(administrator, false, false, false, false, false, false, false, false,
                                               false, false, false, false);
}

// The document template of every report here: one line with the name of
// the object the report starts from.
const char* const kRtfTemplate = "{\\rtf1\\ansi Pipe $P_name$\\par}";

std::string rtfReportOf(const char* name)
{
    return std::string("{\\rtf1\\ansi Pipe ") + name + "\\par}\n";
}

// What the options dialog is to do before OK or cancel is pressed.
struct Options {
    bool mainView = true;  // without one there is no dialog
    bool ok = true;
    const wchar_t* fileName = nullptr;  // null: the proposed name
    bool createDocument = true;
    bool background = false;
    bool translate = false;
    bool exportForConfiguration = false;
    const wchar_t* outputLanguage = L"";
    int boxes = 0;  // message boxes answered after the dialog
};

// The command system of the upper layers: the commands asked for, with
// their objects.
class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.emplace_back(className != nullptr ? className : "", object);
        return true;
    }
    std::vector<std::pair<std::string, zel_PropertyObject*>> ran;
};

class ReportCreate : public ReportUtilTest {
protected:
    void SetUp() override
    {
        ReportUtilTest::SetUp();
        setRights(false);
        fs::create_directories(dir.file("tmp"));
        viewer = fakeProgram("viewer", dir.file("viewed.txt"));
        generator = fakeProgram("generator", dir.file("generated.txt"));
        rewriteIni("REPORT_PATH=" + dir.file("report") + "\nTEMP_PATH=" + dir.file("tmp") + "\nRTF_VIEWER=" + viewer +
                   "\nREPORT_GENERATOR=" + generator + "\nVRF_PATH=" + infotest::layerLayouts() + "\n");
        // Report documents know whether their file is still to come.
        for (zel_WorldObject* definition : {reportDefinition, temporaryDefinition})
            definition->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
        pipe1 = named(L"PIPE-1");
        pipe2 = named(L"PIPE-2");
        pipe3 = named(L"PIPE-3");
    }
    void TearDown() override
    {
        setRights(false);
        ReportUtilTest::TearDown();
    }
    zel_WorldObject* named(const wchar_t* name)
    {
        zel_WorldObject* object = world("ZEL-PIPE");
        object->setName(zel_UcString(name));
        return object;
    }
    // A template folder below the report path: its definition lines and the
    // RTF document template beside them. The path is written as the report
    // menu writes it.
    vc_String templateFile(const std::string& folderName, const std::string& lines)
    {
        writeFile(dir.file("report/" + folderName + "/start.tpl"), lines);
        writeFile(dir.file("report/" + folderName + "/list.rtf"), kRtfTemplate);
        return vc_String(wide(dir.path()) + L"\\report\\" + wide(folderName) + L"\\start.tpl");
    }
    static std::string rtfLines(const std::string& more = "")
    {
        return "APP_TEMPLATE=list.rtf\nAPP_EXTENTION=rtf\n" + more;
    }
    static std::string native(const vc_String& path) { return win::ToOsPath(win::ToNativePath(path.wstr())); }
    static std::string native(const std::wstring& path) { return win::ToOsPath(win::ToNativePath(path)); }
    std::string fileOf(zel_PropertyObject* document) const
    {
        return native(document->getPropertyValue(L"P_filename").wstr());
    }
    // The report documents of a type in the project (whatever they hang below).
    std::vector<zel_PropertyObject*> documents(const char* type)
    {
        std::vector<zel_PropertyObject*> found;
        const std::vector<zel_PropertyObject*> owners = {project, pipe1, pipe2, pipe3};
        for (zel_PropertyObject* below : owners)
            for (zel_PropertyObject* sub : subObjects(below))
                if (std::string(sub->type().asChar()) == type &&
                    std::find(found.begin(), found.end(), sub) == found.end())
                    found.push_back(sub);
        return found;
    }
    static std::vector<zel_PropertyObject*> subObjects(zel_PropertyObject* owner)
    {
        std::vector<zel_PropertyObject*> found;
        for (int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            vc_Collection<zel_PropertyObject> below;
            owner->collectSubObjectsBySpec(below, kind, zel_TokenString("", ","), zel_TokenString("", ","));
            for (std::uint32_t i = 0; i < below.count(); ++i)
                found.push_back(below.at(i));
        }
        return found;
    }
    static giu_ReportFileDialog* dialog()
    {
        return kit_cast<giu_ReportFileDialog>(VWindow::fromHandle(ui::Core::instance().topModal()));
    }
    static VWindow* control(const wchar_t* name) { return dialog()->findControl(vc_String(name)); }
    static void check(const wchar_t* name, bool on) { kit_cast<VCheckBox>(control(name))->setChecked(on); }
    // The report of the utility's object chosen from a menu entry "PipeList"
    // for the template, the options dialog answered as given.
    void chooseEntry(giu_ReportUtil& menuUtil, const vc_String& tpl, const Options& options)
    {
        std::unique_ptr<infotest::MainViewScope> mainView;
        if (options.mainView)
            mainView = std::make_unique<infotest::MainViewScope>();
        dialogShown = false;
        core.script().then([&] {
            dialogShown = dialog() != nullptr;
            if (!dialogShown)
                return;
            if (options.fileName != nullptr)
                control(L"filename")->setText(options.fileName);
            check(L"createdocument", options.createDocument);
            check(L"background", options.background);
            check(L"translate", options.translate);
            check(L"exportconfig", options.exportForConfiguration);
            control(L"outputlanguage")->setText(options.outputLanguage);
            core.click((options.ok ? dialog()->okButton() : dialog()->cancelButton())->handle());
        });
        for (int i = 0; i < options.boxes; ++i)
            core.script().answer(0);
        menuUtil.reportTemplates.append(new vc_TokenString(tpl));
        VMenu menu;
        const auto choose = [&](VMenuItem& i) { menuUtil.chooseReport(i); };
        menu.addItem(L"PipeList", choose, 0)->choose();
    }
    void chooseEntry(const vc_String& tpl, const Options& options)
    {
        giu_ReportUtil menuUtil;
        menuUtil.currentObject = pipe1;
        chooseEntry(menuUtil, tpl, options);
    }
    std::vector<std::string> viewed(bool expectSome = true) { return recorded(dir.file("viewed.txt"), expectSome); }
    static std::wstring favourite()
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(L"REP_FAVOUR")).wstr();
    }
    static void clearFavourite() { vc_Environment::setRegUserVar(vc_String(), vc_String(L"REP_FAVOUR"), vc_String()); }
    std::string jobFile() const { return dir.file("tmp/voskarereports.tdl"); }

    std::string viewer, generator;
    bool dialogShown = false;
    zel_WorldObject* pipe1 = nullptr;
    zel_WorldObject* pipe2 = nullptr;
    zel_WorldObject* pipe3 = nullptr;
    giu_ReportUtil util;
};

// --- program calls ---------------------------------------------------------------------------------------------

TEST_F(ReportCreate, ASilentProgramCallMakesTheDocumentAndItsFileInTheProject)
{
    const vc_String tpl = templateFile("PipeList", rtfLines("NAME=Pipe list\nAPP_PRAEFIX=Pipe_$P_name$\n"));
    vc_String fileName;
    zel_PropertyObject* made = util.createReportFromTemplate(pipe1, nullptr, vc_String(L"Pipes"), tpl, fileName, true,
                                                             true, false, false, false, 1);

    const std::vector<zel_PropertyObject*> reports = documents("ZEL-REPO");
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(made, reports[0]);
    EXPECT_TRUE(isBelow(project, made, ow_LinkKind::STRUCTURE)) << "a report of one object lies in its project";
    EXPECT_EQ(std::wstring(made->name().asWChar()), L"Pipes");
    EXPECT_EQ(valueOf(made, L"REPORTLANGUAGE"), "1");
    EXPECT_EQ(valueOf(made, L"VIEWTYPE").find("PipeList") != std::string::npos, true) << valueOf(made, L"VIEWTYPE");

    // The report is written where the document keeps its file, under the
    // name the prefix pattern takes from the object.
    const std::string expected = projectFolder() + "/Pipe_PIPE-1.rtf";
    EXPECT_EQ(fileOf(made), expected);
    EXPECT_EQ(native(fileName), expected);
    EXPECT_EQ(dbtest::readBytes(expected), rtfReportOf("PIPE-1"));
    EXPECT_TRUE(errors.asked.empty()) << "a silent call asks nothing";
    EXPECT_TRUE(viewed(false).empty()) << "and shows nothing";
    EXPECT_EQ(favourite(), L"") << "program calls record no favourite";
}

TEST_F(ReportCreate, SeveralObjectsMakeOneReportPerObjectOrOneCombined)
{
    const vc_String tpl = templateFile("Summary", rtfLines("APP_PRAEFIX=Sum\n"));
    const struct {
        bool combined;
        std::vector<std::string> reports;
    } cases[] = {
        // The run over the whole selection starts from its first object.
        {true, {rtfReportOf("PIPE-1")}},
        {false, {rtfReportOf("PIPE-1"), rtfReportOf("PIPE-2"), rtfReportOf("PIPE-3")}},
    };
    for (const auto& c : cases) {
        const std::vector<zel_PropertyObject*> before = documents("ZEL-RDOC");
        vc_Collection<zel_PropertyObject> list;
        list.append(pipe1);
        list.append(pipe2);
        list.append(pipe3);
        giu_ReportUtil several;
        vc_String fileName;
        zel_PropertyObject* made = several.createReportsFromTemplate(
            list, nullptr, vc_String(L"Summary"), tpl, fileName, true, true, false, c.combined, false, false);
        // Several objects in a silent call make temporary documents of the
        // project, one per run, each with its own file in the project folder.
        std::vector<zel_PropertyObject*> madeNow;
        for (zel_PropertyObject* document : documents("ZEL-RDOC"))
            if (std::find(before.begin(), before.end(), document) == before.end())
                madeNow.push_back(document);
        ASSERT_EQ(madeNow.size(), c.reports.size()) << c.combined;
        EXPECT_TRUE(documents("ZEL-REPO").empty()) << c.combined;
        std::vector<std::string> written;
        for (zel_PropertyObject* document : madeNow) {
            EXPECT_TRUE(isBelow(project, document, ow_LinkKind::STRUCTURE)) << c.combined;
            const std::string file = fileOf(document);
            EXPECT_EQ(fs::path(file).parent_path().string(), projectFolder()) << file;
            written.push_back(dbtest::readBytes(file));
        }
        EXPECT_EQ(written, c.reports) << c.combined;
        // The program call keeps its (last) temporary document as its answer.
        EXPECT_EQ(made, madeNow.back()) << c.combined;
        EXPECT_EQ(native(fileName), fileOf(made)) << c.combined;
        EXPECT_TRUE(errors.asked.empty()) << "a silent call asks nothing";
    }
}

TEST_F(ReportCreate, APdfOutputWithoutAnExtensionOfItsOwnGivesAPdfFile)
{
    const vc_String tpl = templateFile("Summary", "APP_TEMPLATE=list.rtf\nAPP_PRAEFIX=Sum\nOUTPUT=PDF\n");
    vc_String fileName;
    zel_PropertyObject* made = util.createReportFromTemplate(pipe1, nullptr, vc_String(L"Summary"), tpl, fileName, true,
                                                             true, false, false, false, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fileOf(made), projectFolder() + "/Sum0001.pdf");
    EXPECT_TRUE(fs::is_regular_file(fileOf(made)));
}

TEST_F(ReportCreate, ProgramCallsThatCannotRunMakeNothing)
{
    const vc_String open = templateFile("Open", rtfLines("NAME=Open\n"));
    const vc_String secret = templateFile("!Secret", rtfLines("NAME=Secret\n"));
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
        setRights(c.administrator);
        giu_ReportUtil call;
        vc_String fileName(L"stale");
        zel_PropertyObject* made = call.createReportFromTemplate(pipe1, nullptr, vc_String(c.name), c.file, fileName,
                                                                 true, true, false, false, false, 1);
        EXPECT_EQ(made != nullptr, c.runs) << c.what;
        EXPECT_EQ(documents("ZEL-REPO").size(), c.runs ? 1u : 0u) << c.what;
        if (c.runs) {
            EXPECT_EQ(dbtest::readBytes(native(fileName)), rtfReportOf("PIPE-1")) << c.what;
        } else {
            EXPECT_TRUE(fileName.isEmpty()) << c.what;
            EXPECT_TRUE(fs::is_empty(projectFolder())) << c.what;
        }
    }
}

// --- menu entries ----------------------------------------------------------------------------------------------

TEST_F(ReportCreate, WithoutAMainViewAMenuEntryStopsBeforeTheReport)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    Options options;
    options.mainView = false;
    chooseEntry(tpl, options);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(fs::is_empty(projectFolder()));
    EXPECT_TRUE(documents("ZEL-REPO").empty());
    EXPECT_TRUE(documents("ZEL-RDOC").empty());
    EXPECT_EQ(favourite(), L"");
}

TEST_F(ReportCreate, AMenuEntryAsksTheOptionsViewsTheReportAndRecordsTheFavourite)
{
    const vc_String tpl = templateFile("PipeList", rtfLines("NAME=Pipe list\n"));
    const struct {
        const char* what;
        bool ok;
        bool background;
        const wchar_t* fileName;
    } cases[] = {
        {"cancelled", false, false, L"Cancelled.rtf"},
        {"made here", true, false, L"Chosen.rtf"},
        // The report generator writes the file later: nothing to show yet.
        {"handed to the report generator", true, true, L"Later.rtf"},
    };
    for (const auto& c : cases) {
        clearFavourite();
        fs::remove(dir.file("viewed.txt"));
        const std::size_t before = documents("ZEL-REPO").size();
        Options options;
        options.ok = c.ok;
        options.fileName = c.fileName;
        options.background = c.background;

        chooseEntry(tpl, options);

        EXPECT_TRUE(dialogShown) << c.what;
        EXPECT_EQ(favourite(), c.ok ? tpl.wstr() : L"") << c.what;
        const std::string file = projectFolder() + "/" + native(std::wstring(c.fileName));
        const std::vector<zel_PropertyObject*> reports = documents("ZEL-REPO");
        if (!c.ok) {
            EXPECT_EQ(reports.size(), before) << c.what;
            EXPECT_FALSE(fs::exists(file)) << c.what;
            EXPECT_TRUE(viewed(false).empty()) << c.what;
            continue;
        }
        ASSERT_EQ(reports.size(), before + 1) << c.what;
        zel_PropertyObject* document = reports.back();
        EXPECT_EQ(std::wstring(document->name().asWChar()), L"PipeList") << "named after the entry";
        EXPECT_EQ(fileOf(document), file) << c.what;
        EXPECT_TRUE(isBelow(project, document, ow_LinkKind::STRUCTURE)) << c.what;
        if (c.background) {
            EXPECT_FALSE(fs::exists(file)) << "the generator writes it";
            EXPECT_EQ(valueOf(document, L"DOC_HASNOFILE"), "1");
            const std::string job = dbtest::readBytes(jobFile());
            EXPECT_EQ(countOf(job, "<Report "), 1u) << job;
            EXPECT_NE(job.find("startFile=\"" + native(wide(dir.file("report/PipeList/list.rtf")))), std::string::npos)
                << job;
            EXPECT_EQ(recorded(dir.file("generated.txt")), std::vector<std::string>{}) << "started without arguments";
            EXPECT_TRUE(fs::exists(dir.file("generated.txt")));
            EXPECT_TRUE(viewed(false).empty()) << c.what;
        } else {
            EXPECT_EQ(dbtest::readBytes(file), rtfReportOf("PIPE-1")) << c.what;
            EXPECT_EQ(viewed(), std::vector<std::string>{"[" + file + "]"}) << c.what;
        }
    }
}

TEST_F(ReportCreate, ASelectionFromTheMenuMakesOneReportPerObjectOrOneOverAll)
{
    const vc_String tpl = templateFile("PipeList", rtfLines("APP_PRAEFIX=Pipe_$P_name$\n"));
    const auto choose = [&](bool oneEach) {
        errors.answers = {oneEach};
        giu_ReportUtil menuUtil;
        menuUtil.currentObject = pipe1;
        for (zel_WorldObject* pipe : {pipe1, pipe2, pipe3})
            menuUtil.objects.append(pipe);
        Options options;
        options.fileName = oneEach ? nullptr : L"All.rtf";
        chooseEntry(menuUtil, tpl, options);
        // The question comes first; each run may then ask about recalculating.
        const std::wstring question = zel_LangInterface::langStr(vc_String(L"Q1007_YESNO_EXTRAREPORTS")).wstr();
        ASSERT_FALSE(errors.asked.empty());
        EXPECT_EQ(errors.asked.front(), question);
        EXPECT_EQ(std::count(errors.asked.begin(), errors.asked.end(), question), 1);
        errors.asked.clear();
    };

    // One each: every object has its own document in the project, named
    // after it, with its own report.
    choose(true);
    std::vector<zel_PropertyObject*> reports = documents("ZEL-REPO");
    ASSERT_EQ(reports.size(), 3u);
    std::vector<std::string> files;
    for (zel_PropertyObject* document : reports) {
        EXPECT_TRUE(isBelow(project, document, ow_LinkKind::STRUCTURE));
        files.push_back(fileOf(document));
    }
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected = {projectFolder() + "/Pipe_PIPE-1.rtf",
                                               projectFolder() + "/Pipe_PIPE-2.rtf",
                                               projectFolder() + "/Pipe_PIPE-3.rtf"};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(dbtest::readBytes(expected[0]), rtfReportOf("PIPE-1"));
    EXPECT_EQ(dbtest::readBytes(expected[1]), rtfReportOf("PIPE-2"));
    EXPECT_EQ(dbtest::readBytes(expected[2]), rtfReportOf("PIPE-3"));
    EXPECT_EQ(viewed(), std::vector<std::string>{"[" + expected[2] + "]"}) << "the last report is shown";

    // Declined: one report over the whole selection, held by every object.
    fs::remove(dir.file("viewed.txt"));
    choose(false);
    reports = documents("ZEL-REPO");
    ASSERT_EQ(reports.size(), 4u);
    zel_PropertyObject* all = nullptr;
    for (zel_PropertyObject* document : reports)
        if (fileOf(document) == projectFolder() + "/All.rtf")
            all = document;
    ASSERT_NE(all, nullptr);
    for (zel_WorldObject* pipe : {pipe2, pipe3})
        EXPECT_TRUE(isBelow(pipe, all, ow_LinkKind::STRUCTURE));
    EXPECT_EQ(all->project(), project);
    EXPECT_EQ(dbtest::readBytes(fileOf(all)), rtfReportOf("PIPE-1")) << "started from the first selected object";
    EXPECT_EQ(viewed(), std::vector<std::string>{"[" + fileOf(all) + "]"});
}

TEST_F(ReportCreate, AReportWithoutADocumentLeavesNoDocumentObject)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    Options options;
    options.createDocument = false;
    chooseEntry(tpl, options);
    EXPECT_TRUE(documents("ZEL-RDOC").empty()) << "the temporary document is deleted again";
    EXPECT_TRUE(documents("ZEL-REPO").empty());
    // The report itself was written into the temporary folder and shown.
    const std::vector<std::string> shown = viewed();
    ASSERT_EQ(shown.size(), 1u);
    const std::string file = shown[0].substr(1, shown[0].size() - 2);
    EXPECT_EQ(fs::path(file).parent_path().string(), dir.file("tmp"));
    EXPECT_EQ(dbtest::readBytes(file), rtfReportOf("PIPE-1"));

    // The program call answers with its temporary document.
    vc_String fileName;
    zel_PropertyObject* made = util.createReportFromTemplate(pipe1, nullptr, vc_String(L"Pipes"), tpl, fileName, true,
                                                             false, false, false, false, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->type().asChar()), "ZEL-RDOC");
    EXPECT_EQ(fs::path(native(fileName)).parent_path().string(), dir.file("tmp"));
    EXPECT_EQ(dbtest::readBytes(native(fileName)), rtfReportOf("PIPE-1"));
}

TEST_F(ReportCreate, AFailedRunSaysWhyAndKeepsTheFavouriteForBackgroundRunsOnly)
{
    // The document template is missing, and the job file is no job file.
    const vc_String tpl = templateFile("Broken", "APP_TEMPLATE=missing.rtf\nAPP_EXTENTION=rtf\n");
    writeFile(jobFile(), "not a job file");
    vc_String why;
    why.format(zel_LangInterface::langStr(vc_String(L"ERROR_REPORT_TEMPLATE_UNREADABLE")).wstr().c_str(),
               win::ToNativePath(wide(dir.file("report/Broken/missing.rtf"))).c_str());
    for (bool background : {false, true}) {
        clearFavourite();
        Options options;
        options.fileName = background ? L"Job.rtf" : L"Failed.rtf";
        options.background = background;
        // The report made here names the missing document template.
        options.boxes = background ? 0 : 1;
        const std::size_t boxes = core.messageBoxes().size();
        chooseEntry(tpl, options);
        EXPECT_TRUE(dialogShown);
        if (!background) {
            ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
            EXPECT_EQ(core.messageBoxes().back().text, why.wstr());
        }
        EXPECT_TRUE(viewed(false).empty()) << background;
        EXPECT_EQ(favourite(), background ? tpl.wstr() : L"") << background;
        EXPECT_FALSE(ow_KernelState::instance().isOldCheckInOut()) << "the automatic-save hold ends";
        EXPECT_EQ(dbtest::readBytes(jobFile()), "not a job file");
    }
    // The documents made stay, marked as without a file.
    ASSERT_EQ(documents("ZEL-REPO").size(), 2u);
    for (zel_PropertyObject* document : documents("ZEL-REPO"))
        EXPECT_EQ(valueOf(document, L"DOC_HASNOFILE"), "1");
}

TEST_F(ReportCreate, TheOutputLanguageIsStoredForTranslatedReportsOnly)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    const struct {
        bool translate;
        const wchar_t* output;
        const char* language;
        const char* stored;
    } cases[] = {{true, L"GERMAN", "3", "GERMAN"}, {false, L"GERMAN", "1", ""}, {true, L"", "3", ""}};
    int round = 0;
    for (const auto& c : cases) {
        const std::wstring name = L"Lang" + std::to_wstring(++round) + L".rtf";
        Options options;
        options.fileName = name.c_str();
        options.translate = c.translate;
        options.outputLanguage = c.output;
        chooseEntry(tpl, options);
        const std::vector<zel_PropertyObject*> reports = documents("ZEL-REPO");
        ASSERT_EQ(reports.size(), static_cast<std::size_t>(round));
        EXPECT_EQ(valueOf(reports.back(), L"REPORTLANGUAGE"), c.language) << round;
        EXPECT_EQ(valueOf(reports.back(), L"REPORTOUTPUTLANGUAGE"), c.stored) << round;
    }
}

// In a Quintar installation a report first offers the logic analyser: a
// yes runs the property check of the reported object before the report.
TEST_F(ReportCreate, AQuintarReportOffersTheLogicAnalyserFirst)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    const std::wstring question = zel_LangInterface::langStr(vc_String(L"YESNO_LOGICANALYSER")).wstr();
    RecordingCommands commands;
    VirtualCmdSystem* previous = ow_GlobalContext::instance().cmdSystem();
    ow_GlobalContext::instance().setCmdSystem(&commands);
    const struct {
        const char* what;
        const char* quintar;
        bool yes;
        bool asked;
        bool checked;
    } cases[] = {
        {"no Quintar installation", "OFF", true, false, false},
        {"declined", "ON", false, true, false},
        {"accepted", "ON", true, true, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv quintar("QUINTAR", c.quintar);
        errors.asked.clear();
        errors.answers = {c.yes};
        commands.ran.clear();
        const std::wstring name = L"Checked" + std::to_wstring(++round) + L".rtf";
        Options options;
        options.fileName = name.c_str();
        chooseEntry(tpl, options);
        EXPECT_EQ(!errors.asked.empty() && errors.asked.front() == question, c.asked);
        using Ran = std::vector<std::pair<std::string, zel_PropertyObject*>>;
        const Ran expected = c.checked ? Ran{{"zel_CheckPropertyCmd", pipe1}} : Ran{};
        EXPECT_EQ(commands.ran, expected);
        // The report is made whatever the answer.
        EXPECT_EQ(dbtest::readBytes(projectFolder() + "/" + native(name)), rtfReportOf("PIPE-1"));
    }
    ow_GlobalContext::instance().setCmdSystem(previous);
}

// A report made for the configuration export leaves a copy of itself in the
// export folder of the configuration, named after the object's code.
TEST_F(ReportCreate, AReportForTheConfigurationIsCopiedIntoTheExportFolder)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    writeFile(dir.file("cfg/meta/start.tpl"), "APP_TEMPLATE=meta.rtf\nAPP_EXTENTION=rtf\n");
    writeFile(dir.file("cfg/meta/meta.rtf"), "{\\rtf1\\ansi Meta $P_name$\\par}");
    rewriteIni("REPORT_PATH=" + dir.file("report") + "\nTEMP_PATH=" + dir.file("tmp") + "\nRTF_VIEWER=" + viewer +
               "\nVRF_PATH=" + infotest::layerLayouts() + "\nGLOBAL_CFG_PATH=" + dir.file("cfg") +
               "\n[REVISION_EXPORT]\nEXPORTPATH=" + dir.file("export") +
               "\nMETAREPORT_OBJECT=meta\\start.tpl\nMETAREPORT_DRAWING=meta\\start.tpl\n");
    pipe1->setPropertyText(vc_String(L"SC_FULLCODE"), vc_String(L"=A1+PIPE-1"), false);
    const std::string copy = dir.file("export/=A1+PIPE-1.rtf");
    for (const bool exported : {false, true}) {
        SCOPED_TRACE(exported);
        const std::wstring name = exported ? L"Exported.rtf" : L"Kept.rtf";
        Options options;
        options.fileName = name.c_str();
        options.exportForConfiguration = exported;
        chooseEntry(tpl, options);
        const std::string file = projectFolder() + "/" + native(name);
        EXPECT_EQ(dbtest::readBytes(file), rtfReportOf("PIPE-1"));
        ASSERT_EQ(fs::exists(copy), exported);
        if (exported) {
            EXPECT_EQ(dbtest::readBytes(copy), rtfReportOf("PIPE-1"));
            EXPECT_TRUE(fs::exists(copy + ".c2meta")) << "with its meta report";
        }
    }
}

// In the project manager a report entry without an object of its own
// reports on the object selected in the main view's tree window; outside
// it such an entry does nothing.
TEST_F(ReportCreate, InTheProjectManagerAMenuWithoutAnObjectReportsOnTheTreeWindowsSelection)
{
    const vc_String tpl = templateFile("PipeList", rtfLines());
    auto main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
    main->show();
    giu_GuiContext::instance().setMainView(main.get());
    // The window on the pipe, whose row is the one selected.
    zel_MdiTreeDialog* window = main->openTreeWindow(pipe2);
    ASSERT_NE(window, nullptr);
    window->treeView()->selectObject(pipe2);
    ASSERT_EQ(window->currentObject(), pipe2);
    struct Case {
        const char* what;
        int appMode;
        const char* reported;  // null: nothing is made
    };
    for (const Case& c : {Case{"the information program", 0, nullptr}, Case{"the project manager", 1, "PIPE-2"}}) {
        giu_GuiContext::instance().setAppMode(c.appMode);
        const std::size_t before = documents("ZEL-REPO").size();
        giu_ReportUtil menuUtil;
        Options options;
        options.mainView = false;  // the tree window's main view is the one
        options.fileName = L"Selected.rtf";
        chooseEntry(menuUtil, tpl, options);
        const std::vector<zel_PropertyObject*> reports = documents("ZEL-REPO");
        if (c.reported == nullptr) {
            EXPECT_FALSE(dialogShown) << c.what;
            EXPECT_EQ(reports.size(), before) << c.what;
            continue;
        }
        EXPECT_TRUE(dialogShown) << c.what;
        ASSERT_EQ(reports.size(), before + 1) << c.what;
        EXPECT_EQ(dbtest::readBytes(fileOf(reports.back())), rtfReportOf(c.reported)) << c.what;
    }
    giu_GuiContext::instance().setAppMode(0);
    giu_GuiContext::instance().setMainView(nullptr);
    main.reset();
}

}  // namespace
}  // namespace reportutiltest
