// Report documents and their files: the report options dialog run headless
// and the path it leads to, the document objects of reports and their
// links, the project of a report entry and the mandatory fields of a new
// document.

#include "report_util_support.h"

#include "PClass.h"
#include "giu_ReportFileDialog.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace reportutiltest {
namespace {

// --- document objects ----------------------------------------------------------------------------------------

TEST_F(ReportUtilTest, AReportDocumentIsLinkedBelowItsParentAndNamedWithItsPath)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    const struct {
        const char* what;
        zel_PropertyObject* parent;
        const wchar_t* type;
        int linkKind;
        bool namedWithPath;
    } cases[] = {
        {"below a project: structure", project, L"ZEL-REPO", ow_LinkKind::STRUCTURE, true},
        {"below a plant object: composite", pump, L"ZEL-REPO", ow_LinkKind::COMPOSITE, true},
        {"a temporary report keeps its default name", project, L"ZEL-RDOC", ow_LinkKind::STRUCTURE, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::wstring name = L"pumps" + std::to_wstring(++round) + L".rtf";
        const vc_String path(std::wstring(project->getProjectPath().asWChar()) + L"\\" + name);
        zel_PropertyObject* made = giu_ReportUtil::createReportDocument(c.parent, path, vc_String(c.type));
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_TRUE(isBelow(c.parent, made, c.linkKind)) << c.what;
        const int other = c.linkKind == ow_LinkKind::STRUCTURE ? ow_LinkKind::COMPOSITE : ow_LinkKind::STRUCTURE;
        EXPECT_FALSE(isBelow(c.parent, made, other)) << c.what;
        EXPECT_EQ(std::wstring(made->name().asWChar()) == path.wstr(), c.namedWithPath) << c.what;
        EXPECT_EQ(made->getPropertyValue(L"P_filename").wstr(), path.wstr()) << c.what;
    }
    EXPECT_EQ(giu_ReportUtil::createReportDocument(project, vc_String(L"x.rtf"), vc_String(L"ZEL-NONE")), nullptr);
    EXPECT_NE(giu_ReportUtil::createReportDocument(nullptr, vc_String(L"x.rtf"), vc_String(L"ZEL-REPO")), nullptr);
}

TEST_F(ReportUtilTest, OneReportOverSeveralObjectsIsLinkedBelowEachOfThem)
{
    zel_WorldObject* a = world("ZEL-PUMP");
    zel_WorldObject* b = world("ZEL-PUMP");
    vc_Collection<zel_PropertyObject> inProject;
    inProject.append(a);
    inProject.append(b);
    zel_PropertyObject* made =
        giu_ReportUtil::createReportDocumentForObjects(inProject, vc_String(L"all.rtf"), vc_String(L"ZEL-REPO"));
    ASSERT_NE(made, nullptr);
    // The project takes it in (it keeps the objects of the project that
    // hang below no other), and each object holds it.
    EXPECT_EQ(made->project(), project);
    EXPECT_TRUE(isBelow(a, made, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(isBelow(b, made, ow_LinkKind::STRUCTURE));
    EXPECT_EQ(win::SplitPath(made->getPropertyValue(L"P_filename").wstr()).name, L"all");

    // Without a project the first object holds it as it holds one report.
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PUMP");
    zel_WorldObject* second = worldIn(nullptr, "ZEL-PUMP");
    vc_Collection<zel_PropertyObject> outside;
    outside.append(loose);
    outside.append(second);
    made = giu_ReportUtil::createReportDocumentForObjects(outside, vc_String(L"loose.rtf"), vc_String(L"ZEL-REPO"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(isBelow(loose, made, ow_LinkKind::COMPOSITE));
    EXPECT_FALSE(isBelow(loose, made, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(isBelow(second, made, ow_LinkKind::STRUCTURE));

    vc_Collection<zel_PropertyObject> none;
    EXPECT_EQ(giu_ReportUtil::createReportDocumentForObjects(none, vc_String(L"x.rtf"), vc_String(L"ZEL-REPO")),
              nullptr);
}

TEST_F(ReportUtilTest, TheProjectOfAReportObject)
{
    ow_Document* report = document("ZEL-REPO", L"r.rtf", nullptr);
    ow_Document* temporary = document("ZEL-RDOC", L"t.rtf", nullptr);
    bool opened = true;
    EXPECT_EQ(giu_ReportUtil::openReportProject(report, opened), report);
    EXPECT_FALSE(opened);
    opened = true;
    EXPECT_EQ(giu_ReportUtil::openReportProject(temporary, opened), nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(giu_ReportUtil::openReportProject(nullptr, opened), nullptr);
}

// --- mandatory fields --------------------------------------------------------------------------------------------

TEST_F(ReportUtilTest, MandatoryFieldsAreCheckedOnlyWhenSwitchedOn)
{
    const auto label = [&](zel_PropertyObject* object, const wchar_t* name) {
        zel_Property* property = object->getProperty(zel_UcString(name));
        const std::wstring text = property->label().asWChar();
        object->deleteProperty(property);
        return text;
    };
    const auto plant = [&](std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
        zel_WorldObject* object = world("ZEL-PUMP");
        for (const auto& [name, value] : values)
            object->setPropertyText(vc_String(name), vc_String(value), false);
        return object;
    };
    zel_WorldObject* gaps = plant({{L"P_name", L"P1"}, {L"KKS_GROUP", L""}, {L"UAS", L"u"}, {L"PLANT_NO", L""}});
    EXPECT_TRUE(giu_ReportUtil::checkMustFields(gaps, true)) << "off unless CHECKMUSTFIELDS is ON";

    wintest::ScopedEnv on("CHECKMUSTFIELDS", "ON");
    vc_Environment::reload();
    EXPECT_FALSE(giu_ReportUtil::checkMustFields(gaps, false));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0], zel_LangInterface::langStr(vc_String(L"INFO_MUSTFIELDSEMPTY")).wstr() + L": " +
                                   label(gaps, L"KKS_GROUP") + L" + " + label(gaps, L"PLANT_NO"));

    // Properties the object does not have are not asked for.
    zel_WorldObject* filled = plant({{L"P_name", L"P2"}, {L"KKS_GROUP", L"10"}});
    EXPECT_TRUE(giu_ReportUtil::checkMustFields(filled, false));
    // The file name only on request.
    filled->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
    EXPECT_TRUE(giu_ReportUtil::checkMustFields(filled, false));
    EXPECT_FALSE(giu_ReportUtil::checkMustFields(filled, true));
    EXPECT_EQ(errors.shown.size(), 2u);
}

// --- the report options dialog -------------------------------------------------------------------------------

struct Answer {
    vc_String path;
    bool createDocument = false;
    bool exportForConfiguration = false;
    bool attachToObject = false;
    zel_PropertyObject* targetFolder = nullptr;
    int reportLanguage = 1;
    vc_String outputLanguage;
    bool wholeSelection = false;
    bool inBackground = false;
    bool onServer = false;
};

class ReportFileTest : public ReportUtilTest {
protected:
    void SetUp() override
    {
        ReportUtilTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        temp = std::make_unique<wintest::ScopedEnv>("TEMP_PATH", dir.file("tmp"));
        std::filesystem::create_directories(dir.file("tmp"));
        mainView = std::make_unique<infotest::MainViewScope>();
    }
    void TearDown() override
    {
        mainView.reset();
        temp.reset();
        layouts.reset();
        ReportUtilTest::TearDown();
    }
    static giu_ReportFileDialog* dialog()
    {
        return kit_cast<giu_ReportFileDialog>(VWindow::fromHandle(ui::Core::instance().topModal()));
    }
    static VWindow* control(const wchar_t* name) { return dialog()->findControl(vc_String(name)); }
    static void check(const wchar_t* name, bool on) { kit_cast<VCheckBox>(control(name))->setChecked(on); }
    // Runs the dialog: act on it, then OK (or cancel).
    bool ask(zel_PropertyObject* target, Answer& answer, const std::function<void()>& act, bool ok = true,
             const wchar_t* extension = L"rtf", bool outsideProject = false, const wchar_t* groups = L"")
    {
        core.script().then([&, ok] {
            act();
            core.click((ok ? dialog()->okButton() : dialog()->cancelButton())->handle());
        });
        giu_ReportUtil util;
        util.outsideProject = outsideProject;
        return util.askReportFile(target, vc_String(L"Pumps"), vc_String(extension), answer.path, answer.createDocument,
                                  answer.exportForConfiguration, answer.attachToObject, answer.targetFolder,
                                  answer.reportLanguage, answer.outputLanguage, answer.wholeSelection, true,
                                  answer.inBackground, false, false, answer.onServer, vc_String(groups));
    }
    zel_WorldObject* group(zel_PropertyObject* owner, const wchar_t* name, const wchar_t* folder)
    {
        zel_WorldObject* made = world("VCS-DGRP");
        made->setName(zel_UcString(name));
        if (folder != nullptr)
            made->setPropertyText(vc_String(L"P_filepath"), vc_String(folder), false);
        owner->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    std::string native(const vc_String& path) const { return win::ToOsPath(win::ToNativePath(path.wstr())); }

    std::unique_ptr<wintest::ScopedEnv> layouts, temp;
    std::unique_ptr<infotest::MainViewScope> mainView;
};

TEST_F(ReportFileTest, WithoutAMainViewThereIsNoDialog)
{
    mainView.reset();
    Answer answer;
    giu_ReportUtil util;
    EXPECT_FALSE(util.askReportFile(project, vc_String(L"P"), vc_String(L"rtf"), answer.path, answer.createDocument,
                                    answer.exportForConfiguration, answer.attachToObject, answer.targetFolder,
                                    answer.reportLanguage, answer.outputLanguage, answer.wholeSelection, false,
                                    answer.inBackground, false, false, answer.onServer, vc_String()));
}

TEST_F(ReportFileTest, AReportOfTheProjectGoesIntoTheProjectFolderUnderTheChosenName)
{
    document("ZEL-REPO", L"taken.rtf", "x");
    Answer answer;
    answer.createDocument = true;
    answer.reportLanguage = 2;
    ASSERT_TRUE(ask(world("ZEL-PUMP"), answer, [] {
        EXPECT_FALSE(std::wstring(control(L"filename")->text()).empty()) << "a name is proposed";
        control(L"filename")->setText(L"pump list.rtf");
        check(L"wholeselection", true);
        check(L"background", true);
    }));
    EXPECT_EQ(native(answer.path), projectFolder() + "/pump list.rtf");
    EXPECT_TRUE(answer.createDocument);
    EXPECT_TRUE(answer.wholeSelection);
    EXPECT_TRUE(answer.inBackground);
    EXPECT_FALSE(answer.onServer);
    EXPECT_EQ(answer.reportLanguage, 2) << "a mode the dialog does not offer passes through";

    // A name another document of the project has is made unique.
    Answer again;
    again.createDocument = true;
    ASSERT_TRUE(ask(project, again, [] { control(L"filename")->setText(L"taken.rtf"); }));
    EXPECT_NE(win::SplitPath(again.path.wstr()).name, L"taken");
    EXPECT_EQ(std::filesystem::path(native(again.path)).parent_path().string(), projectFolder());
}

TEST_F(ReportFileTest, ATemporaryReportHasATemporaryFileAndNoPlaceInTheProject)
{
    Answer answer;
    answer.attachToObject = true;
    answer.wholeSelection = true;
    answer.targetFolder = project;
    ASSERT_TRUE(ask(
        project, answer, [] { check(L"createdocument", false); }, true, L"pdf"));
    EXPECT_EQ(win::SplitPath(answer.path.wstr()).ext, L".pdf");
    EXPECT_EQ(std::filesystem::path(native(answer.path)).parent_path().string(), dir.file("tmp"));
    EXPECT_FALSE(answer.attachToObject);
    EXPECT_FALSE(answer.wholeSelection);
    EXPECT_EQ(answer.targetFolder, nullptr);
}

// Kept out of the project, the report goes under the name the user gave:
// a name alone into the temporary folder (made there anew: a name taken by
// anything, a link that leads nowhere or a folder too, gets a counter), a
// full path where it leads (its folder made).
TEST_F(ReportFileTest, AReportKeptOutOfTheProjectGoesUnderTheChosenName)
{
    const std::string chosen = dir.file("chosen/sub/list.rtf");
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("tmp/dangling.rtf").c_str()), 0);
    std::filesystem::create_directories(dir.file("tmp/folder.rtf"));
    struct Case {
        const char* what;
        std::wstring typed;
        std::string expected;
        bool madeAnew;  // in the temporary folder: made at once
    } cases[] = {
        {"a name alone", L"pump list.rtf", dir.file("tmp/pump list.rtf"), true},
        {"the same name again", L"pump list.rtf", dir.file("tmp/pump list_1.rtf"), true},
        {"a name a link to nothing takes", L"dangling.rtf", dir.file("tmp/dangling_1.rtf"), true},
        {"a name a folder takes", L"folder.rtf", dir.file("tmp/folder_1.rtf"), true},
        {"a full path", vc_String(chosen.c_str()).wstr(), chosen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer answer;
        const std::wstring typed = c.typed;
        ASSERT_TRUE(ask(project, answer, [typed] {
            check(L"createdocument", false);
            control(L"filename")->setText(typed);
        }));
        EXPECT_EQ(native(answer.path), c.expected);
        if (c.madeAnew)
            EXPECT_TRUE(std::filesystem::exists(c.expected)) << "made, so that no other file is taken over";
        else
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path()));
        EXPECT_FALSE(answer.createDocument);
    }

    // A folder is the user's choice only for a report kept out of the
    // project, and only a whole path: refused in the dialog, which stays open.
    struct Refused {
        const char* what;
        std::wstring typed;
        bool intoProject;
    } refused[] = {
        {"a full path for a document of the project", vc_String(chosen.c_str()).wstr(), true},
        {"a folder without its root", L"sub\\list.rtf", false},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        Answer answer;
        answer.createDocument = r.intoProject;
        const std::size_t boxes = core.messageBoxes().size();
        core.script()
            .then([&] {
                control(L"filename")->setText(r.typed);
                core.click(dialog()->okButton()->handle());
            })
            .answer(1)
            .then([&] {
                ASSERT_NE(dialog(), nullptr) << "still open";
                core.click(dialog()->cancelButton()->handle());
            });
        giu_ReportUtil util;
        EXPECT_FALSE(util.askReportFile(project, vc_String(L"P"), vc_String(L"rtf"), answer.path, answer.createDocument,
                                        answer.exportForConfiguration, answer.attachToObject, answer.targetFolder,
                                        answer.reportLanguage, answer.outputLanguage, answer.wholeSelection, false,
                                        answer.inBackground, false, false, answer.onServer, vc_String()));
        EXPECT_EQ(core.messageBoxes().size(), boxes + 1) << "the name is refused in a box";
    }
}

// A name alone never goes into a temporary folder every user may write into
// (where another's link or folder could take it): into the user's own
// instead; with none to be had, the user is told in a box and nothing is made.
TEST_F(ReportFileTest, AReportNamedAloneGoesIntoTheUsersOwnTemporaryFolder)
{
    const std::string shared = dir.file("shared");
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    wintest::ScopedEnv sharedTemp("TEMP_PATH", shared);
    const std::string own = win::ToOsPath(win::GetUserTempPath());
    ASSERT_FALSE(own.empty());
    ASSERT_NE(own.rfind(shared, 0), 0u);
    struct Case {
        const char* what;
        bool ownFolder;  // the user has a temporary folder of his own
    } cases[] = {
        {"a shared temporary folder: the user's own instead", true},
        {"no folder of the user's own either: told", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::writeBytes(dir.file("a file"), "");
        std::optional<wintest::ScopedEnv> tmpdir, runtime, cache;
        if (!c.ownFolder) {
            tmpdir.emplace("TMPDIR", shared);
            runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
            cache.emplace("XDG_CACHE_HOME", dir.file("a file"));  // no folder can be made below a file
        }
        Answer answer;
        const std::size_t boxes = core.messageBoxes().size();
        auto& script = core.script().then([&] {
            check(L"createdocument", false);
            control(L"filename")->setText(L"own.rtf");
            core.click(dialog()->okButton()->handle());
        });
        if (!c.ownFolder)
            script.answer(1);
        giu_ReportUtil util;
        const bool made =
            util.askReportFile(project, vc_String(L"P"), vc_String(L"rtf"), answer.path, answer.createDocument,
                               answer.exportForConfiguration, answer.attachToObject, answer.targetFolder,
                               answer.reportLanguage, answer.outputLanguage, answer.wholeSelection, false,
                               answer.inBackground, false, false, answer.onServer, vc_String());
        EXPECT_FALSE(std::filesystem::exists(shared + "/own.rtf"));
        if (c.ownFolder) {
            EXPECT_TRUE(made);
            EXPECT_EQ(native(answer.path), own + "own.rtf");
            EXPECT_TRUE(std::filesystem::exists(own + "own.rtf"));
            EXPECT_EQ(core.messageBoxes().size(), boxes);
        } else {
            EXPECT_FALSE(made);
            EXPECT_TRUE(answer.path.isEmpty());
            ASSERT_EQ(core.messageBoxes().size(), boxes + 1) << "told, not taken for the user's cancel";
            EXPECT_NE(core.messageBoxes().back().text.find(L"ERROR_REPORT_NO_TEMP_FOLDER"), std::wstring::npos)
                << "the box says why";
        }
    }
}

TEST_F(ReportFileTest, AnObjectWithoutProjectReportsIntoTheConfiguredProjectPath)
{
    Answer answer;
    answer.createDocument = true;
    ASSERT_TRUE(ask(worldIn(nullptr, "ZEL-PUMP"), answer, [] { control(L"filename")->setText(L"loose.rtf"); }));
    EXPECT_EQ(native(answer.path), native(vc_String(vc_Environment::prjPath().wstr() + L"\\loose.rtf")));
}

TEST_F(ReportFileTest, ADocumentGroupPutsTheFileIntoItsFolderBesideTheProject)
{
    zel_WorldObject* reports = group(project, L"Reports", L"Unit\\reports");
    group(reports, L"Pumps", L"Unit\\reports\\pumps");
    Answer answer;
    answer.createDocument = true;
    // The template's statement proposes the group.
    ASSERT_TRUE(ask(
        project, answer,
        [] {
            EXPECT_EQ(std::wstring(control(L"documentgroup")->text()), L"Reports\\Pumps");
            control(L"filename")->setText(L"p.rtf");
        },
        true, L"rtf", false, L"Reports\\Pumps;Other"));
    ASSERT_NE(answer.targetFolder, nullptr);
    EXPECT_EQ(std::wstring(answer.targetFolder->name().asWChar()), L"Pumps");
    EXPECT_EQ(native(answer.path), projectFolder() + "/reports/pumps/p.rtf");
    EXPECT_TRUE(std::filesystem::is_directory(projectFolder() + "/reports/pumps"));

    // A group without a folder of its own keeps the file in the project
    // folder.
    group(project, L"Loose", nullptr);
    Answer loose;
    loose.createDocument = true;
    ASSERT_TRUE(ask(project, loose, [] {
        control(L"filename")->setText(L"l.rtf");
        control(L"documentgroup")->setText(L"Loose");
    }));
    ASSERT_NE(loose.targetFolder, nullptr);
    EXPECT_EQ(std::wstring(loose.targetFolder->name().asWChar()), L"Loose");
    EXPECT_EQ(native(loose.path), projectFolder() + "/l.rtf");
}

TEST_F(ReportFileTest, NeitherAGroupNorANameLeadsOutOfTheFolder)
{
    group(project, L"Escape", L"..\\..\\etc");
    // A group's folder the report cannot have (one leading out, one a file
    // stands in the way of) is said in a box naming it, in the program's
    // own words.
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    std::ofstream(projectFolder() + "/blocked") << "a file";
    group(project, L"Blocked", L"Unit\\blocked");
    const struct {
        const wchar_t* group;
        std::string folder;
    } refusedGroups[] = {
        {L"Escape", "etc"},
        {L"Blocked", projectFolder() + "/blocked"},
    };
    for (const auto& g : refusedGroups) {
        SCOPED_TRACE(vc_String(g.group).copyAsUTF8());
        Answer answer;
        answer.createDocument = true;
        const std::size_t boxes = core.messageBoxes().size();
        core.script().then([&] {
            control(L"filename")->setText(L"p.rtf");
            control(L"documentgroup")->setText(g.group);
            core.click(dialog()->okButton()->handle());
        });
        core.script().answer(1);
        giu_ReportUtil util;
        EXPECT_FALSE(util.askReportFile(project, vc_String(L"Pumps"), vc_String(L"rtf"), answer.path,
                                        answer.createDocument, answer.exportForConfiguration, answer.attachToObject,
                                        answer.targetFolder, answer.reportLanguage, answer.outputLanguage,
                                        answer.wholeSelection, true, answer.inBackground, false, false, answer.onServer,
                                        vc_String()));
        EXPECT_TRUE(answer.path.isEmpty());
        ASSERT_EQ(core.messageBoxes().size(), boxes + 1) << "the user is told";
        const std::wstring text = core.messageBoxes().back().text;
        EXPECT_NE(text.find(L"cannot be made"), std::wstring::npos) << vc_String(text).copyAsUTF8();
        EXPECT_NE(vc_String(text).copyAsUTF8().find(g.folder), std::string::npos) << vc_String(text).copyAsUTF8();
    }

    // A name with a folder in it is refused in the dialog, which stays open.
    Answer named;
    named.createDocument = true;
    core.script()
        .then([&] {
            control(L"filename")->setText(L"..\\outside.rtf");
            core.click(dialog()->okButton()->handle());
        })
        .answer(1)
        .then([&] {
            ASSERT_NE(dialog(), nullptr) << "still open";
            core.click(dialog()->cancelButton()->handle());
        });
    giu_ReportUtil util;
    EXPECT_FALSE(util.askReportFile(project, vc_String(L"P"), vc_String(L"rtf"), named.path, named.createDocument,
                                    named.exportForConfiguration, named.attachToObject, named.targetFolder,
                                    named.reportLanguage, named.outputLanguage, named.wholeSelection, false,
                                    named.inBackground, false, false, named.onServer, vc_String()));
    EXPECT_EQ(core.messageBoxes().back().caption, L"ERROR!");
}

TEST_F(ReportFileTest, CancelChangesNothingAndTheLanguageComesBackOnOk)
{
    Answer answer;
    answer.createDocument = true;
    answer.path = vc_String(L"as given");
    EXPECT_FALSE(ask(
        project, answer, [] { check(L"createdocument", false); }, false));
    EXPECT_TRUE(answer.createDocument);
    EXPECT_EQ(answer.path.wstr(), L"as given");

    Answer translated;
    ASSERT_TRUE(ask(project, translated, [] {
        check(L"translate", true);
        control(L"outputlanguage")->setText(L"fr");
        check(L"onserver", true);
        check(L"exportconfig", true);
    }));
    EXPECT_EQ(translated.reportLanguage, 3);
    EXPECT_EQ(translated.outputLanguage.wstr(), L"fr");
    EXPECT_TRUE(translated.onServer);
    EXPECT_TRUE(translated.exportForConfiguration);

    // Outside one opened project there is nothing to link to.
    Answer outside;
    outside.createDocument = true;
    outside.attachToObject = true;
    ASSERT_TRUE(ask(
        project, outside,
        [] {
            EXPECT_FALSE(control(L"attachtoobject")->isEnabled());
            control(L"filename")->setText(L"o.rtf");
        },
        true, L"rtf", true));
    EXPECT_FALSE(outside.attachToObject);
}

}  // namespace
}  // namespace reportutiltest
