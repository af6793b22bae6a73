// The status and revision dialog on a stored project: the report options at
// set-up and their exclusive boxes, the proposal shown, OK that revises the
// objects (once, also after a partial failure), an empty sign, the export
// after the revision, the notification written into the objects, the
// status text of the recorded changes and its mail, and the ways out.

#include "revision_world.h"

#include "PClass.h"
#include "PdfConverter.h"
#include "QBRDatabaseMgr.h"
#include "gi_CheckSt.h"
#include "gi_KonfigExport.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "owu_Pdf.h"
#include "vc_Environment.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace revision_dialog_test {

namespace fs = std::filesystem;
using revisiontest::RevisionWorld;

class CheckStTest : public RevisionWorld {
protected:
    void SetUp() override
    {
        RevisionWorld::SetUp();
        for (const wchar_t* key : {L"report_in_background", L"report_on_server", L"DLG_RevisionDlg_ForceRev"})
            vc_Environment::setRegUserVar(vc_String(), vc_String(key), vc_String());
    }
    // Opens the dialog for the objects; each step runs while it is shown and
    // must end it unless another step follows.
    void run(gi_CheckSt& dialog, const std::vector<zel_PropertyObject*>& list, bool revision,
             std::vector<std::function<void()>> steps)
    {
        for (auto& step : steps)
            core.script().then(step);
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : list)
            objects.append(object);
        dialog.openForObjects(objects, revision);
        EXPECT_TRUE(core.script().empty()) << "every step ran";
        core.script().clear();
    }
    static VCheckBox* box(gi_CheckSt& dialog, const wchar_t* name)
    {
        return kit_cast<VCheckBox>(dialog.findControl(vc_String(name)));
    }
    static std::wstring textOf(gi_CheckSt& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control != nullptr ? control->text() : L"<none>";
    }
    void click(gi_CheckSt& dialog, const wchar_t* name) { core.click(dialog.findControl(vc_String(name))->handle()); }
    static std::wstring reg(const wchar_t* key)
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(key)).wstr();
    }
    static void setReg(const wchar_t* key, const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(key), vc_String(value));
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    zel_WorldObject* revised(const wchar_t* name, const wchar_t* revision)
    {
        zel_WorldObject* made = pipe(name, name);
        made->setPropertyText(vc_String(L"REVISION"), vc_String(revision), false);
        made->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(L""), false);
        return made;
    }
};

// The office PDF output reads its settings once per process: asking whether
// PDF copies can be made keeps the folder a caller set (the as-built export
// leaves its own there) and the settings read before.
TEST(OfficePdfConverter, AskingWhetherItIsSetUpKeepsWhatWasReadAndTheFolderACallerSet)
{
    const vc_String printer = owu_Pdf::psPrinter;
    const vc_String converter = owu_Pdf::converter;
    const vc_String folder = owu_Pdf::outputPath;
    const bool loaded = owu_Pdf::settingsLoaded;
    owu_Pdf::settingsLoaded = true;
    owu_Pdf::psPrinter = vc_String(L"ps");
    owu_Pdf::converter = vc_String(L"GHOSTSCRIPT");
    owu_Pdf::outputPath = vc_String(L"/settings/pdf");
    PdfConverter& office = PdfConverter::installed();
    office.setOutputFolder(vc_String(L"/as-built/pdf"));
    EXPECT_TRUE(office.isConfigured());
    EXPECT_EQ(office.outputFolder().wstr(), L"/as-built/pdf");
    owu_Pdf::psPrinter = printer;
    owu_Pdf::converter = converter;
    owu_Pdf::outputPath = folder;
    owu_Pdf::settingsLoaded = loaded;
}

TEST_F(CheckStTest, ReportOptionsAtSetUp)
{
    const struct {
        const char* what;
        std::vector<const wchar_t*> files;  // report files; "" stands for a pipe
        bool xlsAllowed;
        bool workingPath;
        const wchar_t* storedBackground;
        const wchar_t* storedServer;
        bool backgroundOn, backgroundEnabled, serverOn, serverEnabled, serverHidden;
    } cases[] = {
        {"first opening, no server", {L"a.rtf"}, false, false, L"", L"", true, true, false, false, true},
        {"first opening with a server", {L"a.rtf"}, false, true, L"", L"", true, true, false, true, false},
        {"reports mixed with other objects", {L"a.rtf", L""}, false, true, L"", L"", false, false, true, true, false},
        {"a spreadsheet report", {L"a.xls"}, false, true, L"", L"", false, false, false, false, false},
        {"a spreadsheet report allowed", {L"a.XLS"}, true, true, L"1", L"", true, true, false, true, false},
        {"server chosen before", {L"a.rtf"}, false, true, L"0", L"1", false, true, true, true, false},
        {"neither chosen before", {L"a.rtf"}, false, true, L"0", L"0", false, true, false, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        configure("", "<default>",
                  std::string(c.xlsAllowed ? "RG_ALLOW_XLS_BACKGROUND=ON\n" : "") +
                      (c.workingPath ? "[REPORTGENERATOR]\nWORKING_PATH=" + dir.file("rg") + "\n" : ""));
        setReg(L"report_in_background", c.storedBackground);
        setReg(L"report_on_server", c.storedServer);
        std::vector<zel_PropertyObject*> list;
        for (const wchar_t* file : c.files) {
            const std::wstring name = std::to_wstring(++n) + file;
            list.push_back(*file ? static_cast<zel_PropertyObject*>(reportOf(project, L"r", name.c_str(), "x"))
                                 : pipe(L"P", L"P"));
        }
        gi_CheckSt dialog;
        run(dialog, list, true, {[&] {
                VCheckBox* background = box(dialog, L"backround");
                VCheckBox* server = box(dialog, L"onServer");
                EXPECT_EQ(background->isChecked(), c.backgroundOn) << c.what;
                EXPECT_EQ(background->isEnabled(), c.backgroundEnabled) << c.what;
                EXPECT_EQ(server->isChecked(), c.serverOn) << c.what;
                EXPECT_EQ(server->isEnabled(), c.serverEnabled) << c.what;
                EXPECT_EQ(server->isHidden(), c.serverHidden) << c.what;
                dialog.cancelPressed();
            }});
        EXPECT_TRUE(dialog.wasCancelled()) << c.what;
    }
}

TEST_F(CheckStTest, TheBackgroundAndServerBoxesExcludeEachOther)
{
    configure("", "<default>", "[REPORTGENERATOR]\nWORKING_PATH=" + dir.file("rg") + "\n");
    gi_CheckSt dialog;
    run(dialog, {reportOf(project, L"r", L"a.rtf", "x")}, true, {[&] {
            ASSERT_TRUE(box(dialog, L"backround")->isChecked());
            click(dialog, L"onServer");
            EXPECT_TRUE(box(dialog, L"onServer")->isChecked());
            EXPECT_FALSE(box(dialog, L"backround")->isChecked());
            EXPECT_EQ(reg(L"report_on_server"), L"1");
            EXPECT_EQ(reg(L"report_in_background"), L"0");
            // Unchecking stores nothing.
            setReg(L"report_on_server", L"kept");
            click(dialog, L"onServer");
            EXPECT_EQ(reg(L"report_on_server"), L"kept");
            click(dialog, L"backround");
            EXPECT_EQ(reg(L"report_on_server"), L"0");
            EXPECT_EQ(reg(L"report_in_background"), L"1");
            dialog.cancelPressed();
        }});
    EXPECT_TRUE(dialog.inBackground()) << "the caller reads the boxes as the run left them";
    EXPECT_FALSE(dialog.onServer());
}

TEST_F(CheckStTest, TheProposalIsShownAndDifferentSignsWarned)
{
    const struct {
        std::vector<const wchar_t*> signs;
        const wchar_t* shown;
        bool warning;
    } cases[] = {
        {{L"A", L"B"}, L"C", true},
        {{L""}, L"A", false},
        {{L"Z"}, L"AA", false},
        {{L"Y", L"Z"}, L"AA", true},
    };
    for (const auto& c : cases) {
        recorder.warnings.clear();
        recorder.messages.clear();
        std::vector<zel_PropertyObject*> list;
        for (const wchar_t* sign : c.signs)
            list.push_back(revised(L"P", sign));
        gi_CheckSt dialog;
        run(dialog, list, true, {[&] {
                EXPECT_EQ(textOf(dialog, L"REVISION"), c.shown);
                dialog.cancelPressed();
            }});
        EXPECT_EQ(warned(L"SYSWARNING_DIFFERENT_REVS"), c.warning) << vc_String(c.shown).asChar();
    }
}

TEST_F(CheckStTest, OkRevisesEachObjectOnceAlsoAfterAPartialFailure)
{
    configure("", "");
    zel_WorldObject* line = revised(L"PIPE-1", L"A");
    // A revision record is never revised itself: its revision fails.
    zel_WorldObject* record = world("VCS-REVI");
    gi_CheckSt dialog;
    std::wstring commentAfterFirst;
    run(dialog, {line, record}, true,
        {[&] {
             dialog.findControl(vc_String(L"revisionstext"))->setText(L"pumps resized");
             // Plant objects are revised when forced (they track no changes here).
             box(dialog, L"forcerev")->setChecked(true);
             dialog.okPressed();
             EXPECT_FALSE(dialog.wasAccepted()) << "a failed revision keeps the dialog open";
             EXPECT_EQ(value(line, L"REVISION"), L"B");
             commentAfterFirst = value(line, L"P_revisioncomment");
             EXPECT_NE(commentAfterFirst.find(L"pumps resized"), std::wstring::npos);
             dialog.okPressed();
         },
         [&] {
             EXPECT_EQ(value(line, L"REVISION"), L"B");
             EXPECT_EQ(value(line, L"P_revisioncomment"), commentAfterFirst) << "not revised a second time";
             EXPECT_NE(dialog.revisedObjects().contains(line), nullptr);
             dialog.cancelPressed();
         }});
    EXPECT_TRUE(dialog.wasCancelled());
}

TEST_F(CheckStTest, AnEmptySignRevisesNothing)
{
    configure("", "");
    zel_WorldObject* line = revised(L"PIPE-1", L"A");
    gi_CheckSt dialog;
    run(dialog, {line}, true, {[&] {
            dialog.findControl(vc_String(L"REVISION"))->setText(L"   ");
            dialog.okPressed();
            EXPECT_TRUE(warned(L"SYSWARNING_ENTER_REVSIGN"));
            EXPECT_FALSE(dialog.wasAccepted());
            EXPECT_EQ(value(line, L"REVISION"), L"A");
            dialog.cancelPressed();
        }});
}

TEST_F(CheckStTest, ARevisionWithAnExportFolderOpensTheExport)
{
    zel_WorldObject* line = revised(L"PIPE-1", L"A");
    gi_CheckSt dialog;
    bool exportShown = false;
    run(dialog, {line}, true,
        {[&] {
             box(dialog, L"forcerev")->setChecked(true);
             dialog.okPressed();
         },
         [&] {
             auto* exporter = kit_cast<gi_KonfigExport>(VWindow::fromHandle(core.topModal()));
             ASSERT_NE(exporter, nullptr);
             exportShown = true;
             EXPECT_EQ(exporter->getExportName().wstr(), L"PIPE-1");
             EXPECT_TRUE(exporter->hasProblem()) << "the pipe has no report to export";
             exporter->cancelPressed();
         }});
    EXPECT_TRUE(exportShown);
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(value(line, L"REVISION"), L"B");
}

TEST_F(CheckStTest, TheNotificationIsWrittenIntoTheObjects)
{
    zel_WorldObject* line = pipe(L"PIPE-1", L"PIPE-1");
    zel_WorldObject* below = pipe(L"PIPE-2", L"PIPE-2");
    zel_WorldObject* plain = pipe(L"PIPE-3", L"PIPE-3");
    line->addSubObject(below, ow_LinkKind::STRUCTURE);
    for (zel_WorldObject* object : {line, below})
        object->setPropertyText(vc_String(L"NOTIFICATION"), vc_String(L"old"), false);
    gi_CheckSt dialog;
    run(dialog, {line, plain}, false, {[&] {
            // Unchecking the box empties the users; the objects follow.
            box(dialog, L"autonot")->setChecked(true);
            click(dialog, L"autonot");
            EXPECT_TRUE(dialog.notifyUsers.empty());
            click(dialog, L"doButton");
            EXPECT_EQ(value(line, L"NOTIFICATION"), L"");
            EXPECT_EQ(value(below, L"NOTIFICATION"), L"old") << "sub-objects only with \"subobj\"";
            EXPECT_EQ(plain->getProperty(zel_UcString(L"NOTIFICATION")), nullptr) << "nothing is added";
            ASSERT_FALSE(recorder.messages.empty());
            EXPECT_EQ(recorder.messages.back(), lang(L"NOTIFICATION_SET"));

            dialog.notifyUsers = {L"anna", L"bert"};
            box(dialog, L"autonot")->setChecked(true);
            box(dialog, L"subobj")->setChecked(true);
            click(dialog, L"doButton");
            EXPECT_EQ(value(line, L"NOTIFICATION"), L"anna;bert");
            EXPECT_EQ(value(below, L"NOTIFICATION"), L"anna;bert");
            dialog.cancelPressed();
        }});
}

TEST_F(CheckStTest, NoRevisionEndsNeitherCancelledNorAccepted)
{
    gi_CheckSt dialog;
    run(dialog, {reportOf(project, L"r", L"a.rtf", "x")}, true, {[&] {
            box(dialog, L"forcerev")->setChecked(true);
            click(dialog, L"norevbutton");
        }});
    EXPECT_TRUE(dialog.noRevisionChosen());
    EXPECT_FALSE(dialog.wasCancelled());
    EXPECT_FALSE(dialog.wasAccepted());
    EXPECT_EQ(reg(L"DLG_RevisionDlg_ForceRev"), L"1");
    EXPECT_EQ(reg(L"report_in_background"), L"1");

    gi_CheckSt again;
    run(again, {reportOf(project, L"r", L"b.rtf", "x")}, true, {[&] {
            EXPECT_TRUE(box(again, L"forcerev")->isChecked()) << "the dialog value is read back";
            again.close();
        }});
    EXPECT_TRUE(again.wasCancelled());
    EXPECT_FALSE(again.noRevisionChosen());
}

}  // namespace revision_dialog_test

namespace revision_dialog_test {

// Records the documents it converts and the output folder it had then.
class RecordingPdf : public PdfConverter {
public:
    bool isConfigured() override { return true; }
    vc_String outputFolder() override { return folder; }
    void setOutputFolder(const vc_String& to) override { folder = to; }
    bool convertDocument(zel_PropertyObject* document) override
    {
        converted.push_back({std::string(document->type().asChar()), folder.wstr()});
        return true;
    }
    vc_String folder = vc_String(L"/before");
    std::vector<std::pair<std::string, std::wstring>> converted;
};

class PdfCopies : public CheckStTest {
protected:
    void SetUp() override
    {
        CheckStTest::SetUp();
        PdfConverter::install(&pdf);
        // Revision records are made from their definition object.
        auto* record = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        record->setType("VCS-REVI");
        record->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
        objects->addDefinitionObject(record);
    }
    void TearDown() override
    {
        PdfConverter::install(nullptr);
        CheckStTest::TearDown();
    }
    // The revision of one report with the background box as given.
    void revise(bool background)
    {
        ow_Document* report = reportOf(project, L"r", L"list.rtf", "{\\rtf1 list}");
        report->setPropertyText(vc_String(L"REVISION"), vc_String(L"A"), false);
        gi_CheckSt dialog;
        recorder.answers = {true, true, true, true};
        run(dialog, {report}, true, {[&] {
                box(dialog, L"backround")->setChecked(background);
                dialog.okPressed();
                if (!dialog.wasAccepted())
                    dialog.cancelPressed();
            }});
        EXPECT_EQ(dialog.readOutFailed, 0);
    }
    RecordingPdf pdf;
};

TEST_F(PdfCopies, ANewRevisionRecordIsConvertedIntoThePdfFolder)
{
    configure("PDFEXPORTPATH=" + dir.file("pdf") + "\n", "");
    revise(false);
    ASSERT_EQ(pdf.converted.size(), 1u);
    EXPECT_EQ(pdf.converted[0].first, "VCS-REVI");
    EXPECT_EQ(pdf.converted[0].second, fs::path(dir.file("pdf")).wstring());
    EXPECT_EQ(pdf.folder.wstr(), L"/before") << "the output folder is put back";
}

TEST_F(PdfCopies, NoPdfCopiesWhenTheReportsAreMadeInTheBackground)
{
    configure("PDFEXPORTPATH=" + dir.file("pdf") + "\n", "");
    revise(true);
    EXPECT_TRUE(pdf.converted.empty());
}

// A revised report is made again before its file is frozen: the revision
// file holds the report as it stands now, not the one the document last
// had. In the background the report generator gets the job, with the
// revision's sign and record, and freezes the file itself.
class ReportRevisions : public CheckStTest {
protected:
    void SetUp() override
    {
        CheckStTest::SetUp();
        auto* record = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        record->setType("VCS-REVI");
        record->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
        objects->addDefinitionObject(record);
        generator = fakeProgram("generator", dir.file("generated.txt"));
        configure("", "", "REPORT_GENERATOR=" + generator + "\n");
        writeFile(dir.file("report/pipes/start.tpl"), "APP_TEMPLATE=list.txt\nAPP_EXTENTION=txt\n");
        writeFile(dir.file("report/pipes/list.txt"), "Report of $P_name$");
        zel_WorldObject* owner = pipe(L"PIPE-7", L"PIPE-7");
        report = document("ZEL-REPO", L"list.txt", "the old report");
        ASSERT_EQ(owner->addSubObject(report, ow_LinkKind::COMPOSITE), 1);
        ASSERT_TRUE(report->setTemplateViewType(
            zel_UcString(std::filesystem::path(dir.file("report/pipes/start.tpl")).wstring().c_str())));
        report->setPropertyText(vc_String(L"REVISION"), vc_String(L"A"), false);
    }
    void revise(bool background)
    {
        gi_CheckSt dialog;
        recorder.answers = {false, false, false, false};
        run(dialog, {report}, true, {[&] {
                box(dialog, L"backround")->setChecked(background);
                if (VCheckBox* server = box(dialog, L"onServer"))
                    server->setChecked(false);
                dialog.okPressed();
                if (!dialog.wasAccepted())
                    dialog.cancelPressed();
            }});
        EXPECT_TRUE(dialog.wasAccepted());
    }
    // The revision records of the report.
    std::vector<zel_PropertyObject*> records()
    {
        vc_Collection<zel_PropertyObject> parts;
        report->collectSubObjectsBySpec(parts, ow_LinkKind::COMPOSITE, zel_TokenString("VCS-REVI", ","),
                                        zel_TokenString("VCS-REVI", ","));
        std::vector<zel_PropertyObject*> found;
        for (uint32_t i = 0; i < parts.count(); ++i)
            found.push_back(parts.at(i));
        return found;
    }
    std::string generator;
    ow_Document* report = nullptr;
};

TEST_F(ReportRevisions, TheRevisionFileHoldsTheReportMadeAgain)
{
    revise(false);
    EXPECT_EQ(value(report, L"REVISION"), L"B");
    const std::vector<zel_PropertyObject*> made = records();
    ASSERT_EQ(made.size(), 1u);
    const std::wstring frozen = value(made[0], L"P_filename");
    EXPECT_NE(frozen.find(L"list_REVISION_B.txt"), std::wstring::npos) << native(frozen);
    EXPECT_EQ(dbtest::readBytes(native(frozen)), "Report of PIPE-7\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("generated.txt"))) << "made here, not by the generator";
}

TEST_F(ReportRevisions, InTheBackgroundTheGeneratorGetsTheRevisionsJob)
{
    revise(true);
    const std::vector<zel_PropertyObject*> made = records();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(native(value(made[0], L"P_filename")))) << "the generator freezes it";
    // Started without arguments: it leaves an empty record.
    recorded(dir.file("generated.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("generated.txt"))) << "the generator was started";
    const std::string job = dbtest::readBytes(dir.file("tmp/voskarereports.tdl"));
    EXPECT_NE(job.find(theDatabase().loidText(made[0]).asChar()), std::string::npos) << job;
    EXPECT_NE(job.find("RevNr"), std::string::npos) << job;
}

}  // namespace revision_dialog_test

namespace revision_dialog_test {

TEST_F(CheckStTest, OkInStatusModeMarksTheDocumentsAndTheirFileGroupForSynchronisation)
{
    ow_Document* drawing = document("ZEL-DOCU", L"plan.pdf", "x");
    zel_WorldObject* group = world("QBR-FGRP");
    group->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    for (zel_PropertyObject* object : std::vector<zel_PropertyObject*>{drawing, group})
        object->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"1"), false);
    gi_CheckSt dialog;
    run(dialog, {drawing}, false, {[&] {
            box(dialog, L"backround")->setChecked(false);
            dialog.okPressed();
        }});
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(value(drawing, L"DMS_SYNC"), L"0");
    EXPECT_EQ(value(group, L"DMS_SYNC"), L"0");
}

}  // namespace revision_dialog_test

namespace revision_dialog_test {

TEST_F(CheckStTest, SubObjectsAreOfferedOnlyBesideRevisionRecords)
{
    for (bool plainSub : {false, true}) {
        zel_WorldObject* line = pipe(L"PIPE-1", L"PIPE-1");
        line->addSubObject(world("VCS-REVI"), ow_LinkKind::COMPOSITE);
        if (plainSub)
            line->addSubObject(pipe(L"PIPE-2", L"PIPE-2"), ow_LinkKind::STRUCTURE);
        gi_CheckSt dialog;
        run(dialog, {line}, true, {[&] {
                EXPECT_EQ(box(dialog, L"subobj")->isEnabled(), plainSub);
                EXPECT_FALSE(box(dialog, L"subobj")->isChecked());
                dialog.cancelPressed();
            }});
    }
}

}  // namespace revision_dialog_test
