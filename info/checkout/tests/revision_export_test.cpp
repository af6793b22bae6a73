// The export of a revised object into the export folder: the report or the
// drawing with its meta report, byte for byte; the dialog's summary and its
// OK; the reports revised before their export; a failed copy or meta report
// that keeps the dialog open; files replaced only inside the export folder.

#include "revision_world.h"

#include "gi_KonfigExport.h"
#include "kit.h"
#include "ow_Document.h"
#include "vc_Collection.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace revision_export_test {

namespace fs = std::filesystem;
using revisiontest::RevisionWorld;

class KonfigExport : public RevisionWorld {
protected:
    // A report made from the report template "PipeList" for the object, as
    // report creation makes one: its document and the path of its file.
    ow_Document* madeReport(zel_PropertyObject* owner, vc_String& file)
    {
        writeFile(dir.file("report/PipeList/start.tpl"),
                  "APP_TEMPLATE=list.rtf\nAPP_EXTENTION=rtf\nAPP_PRAEFIX=Pipe_$P_name$\n");
        writeFile(dir.file("report/PipeList/list.rtf"), "{\\rtf1\\ansi Pipe $P_name$\\par}");
        giu_ReportUtil util;
        zel_PropertyObject* made = util.createReportFromTemplate(
            owner, nullptr, vc_String(L"Pipe list"),
            vc_String((fs::path(dir.file("report")).wstring() + L"\\PipeList\\start.tpl").c_str()), file, true, true,
            true, false, false, 1);
        return dynamic_cast<ow_Document*>(made);
    }
    // The "ZEL-RDOC" documents of the project (the meta reports' temporary ones).
    std::size_t temporaryDocuments()
    {
        vc_Collection<zel_PropertyObject> below;
        project->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE, zel_TokenString("", ","),
                                         zel_TokenString("", ","));
        std::size_t count = 0;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            count += std::string(below.at(i)->type().asChar()) == "ZEL-RDOC";
        return count;
    }
    std::size_t filesIn(const std::string& folder)
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }
};

TEST_F(KonfigExport, AReportGoesOutWithItsMetaReportByteForByteOverTheOldFiles)
{
    zel_WorldObject* line = pipe(L"PIPE-1", L"=A1+PIPE-1");
    vc_String file;
    ow_Document* report = madeReport(line, file);
    ASSERT_NE(report, nullptr);
    writeFile(exportFile("=A1+PIPE-1.rtf"), "old report");
    writeFile(exportFile("=A1+PIPE-1.rtf.c2meta"), "old meta");

    gi_KonfigExport exporter;
    EXPECT_TRUE(exporter.exportWithoutDialog(line, report, file));
    EXPECT_FALSE(exporter.isDrawingMode());
    EXPECT_EQ(exporter.exportTarget().wstr(), fs::path(dir.file("export")).wstring() + L"\\=A1+PIPE-1");
    EXPECT_EQ(dbtest::readBytes(exportFile("=A1+PIPE-1.rtf")), fixture("=A1+PIPE-1.rtf"));
    EXPECT_EQ(dbtest::readBytes(exportFile("=A1+PIPE-1.rtf.c2meta")), fixture("=A1+PIPE-1.rtf.c2meta"));
    EXPECT_EQ(filesIn(dir.file("export")), 2u) << "nothing else is left in the export folder";
    EXPECT_EQ(temporaryDocuments(), 0u) << "the meta report's document is deleted";
}

TEST_F(KonfigExport, TheExportFolderIsMadeAtConstruction)
{
    configure("", dir.file("deep/er/export"));
    gi_KonfigExport exporter;
    EXPECT_TRUE(fs::is_directory(dir.file("deep/er/export")));
    EXPECT_EQ(exporter.getExportPath().wstr(), fs::path(dir.file("deep/er/export")).wstring());
}

TEST_F(KonfigExport, ADrawingGoesOutAsItsOwnFileWithoutACallerNamingIt)
{
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    project->addWorldObject(drawing);
    drawing->setKindCode(5);
    drawing->setFileName(zel_UcString(L"plan.dwg"));
    drawing->setPropertyText(vc_String(L"SC_DOCNAMEA"), vc_String(L"PLAN-7"), false);
    drawing->setPropertyText(vc_String(L"P_name"), vc_String(L"Plan"), false);
    zel_UcString ownPath;
    drawing->getFilePath(ownPath);
    const std::string own = native(ownPath.asWChar());
    writeFile(own, "drawing bytes");

    gi_KonfigExport exporter;
    EXPECT_TRUE(exporter.exportWithoutDialog(drawing, nullptr, vc_String()));
    EXPECT_TRUE(exporter.isDrawingMode());
    EXPECT_EQ(native(exporter.getDrawingFile().wstr()), own);
    EXPECT_EQ(dbtest::readBytes(exportFile("PLAN-7.dwg")), "drawing bytes");
    EXPECT_EQ(dbtest::readBytes(exportFile("PLAN-7.dwg.c2meta")), "{\\rtf1\\ansi Meta Plan\\par}\n");
}

TEST_F(KonfigExport, FailuresLeaveWhatWasThereAndSayWhy)
{
    zel_WorldObject* line = pipe(L"PIPE-1", L"PIPE-1");
    vc_String file;
    ow_Document* report = madeReport(line, file);
    ASSERT_NE(report, nullptr);
    {
        // A link standing where the copy goes is replaced, never written through.
        writeFile(dir.file("elsewhere.txt"), "keep me");
        fs::create_directories(dir.file("export"));
        fs::create_symlink(dir.file("elsewhere.txt"), exportFile("PIPE-1.rtf"));
        gi_KonfigExport exporter;
        EXPECT_TRUE(exporter.exportWithoutDialog(line, report, file));
        EXPECT_EQ(dbtest::readBytes(dir.file("elsewhere.txt")), "keep me");
        EXPECT_FALSE(fs::is_symlink(exportFile("PIPE-1.rtf")));
        EXPECT_EQ(dbtest::readBytes(exportFile("PIPE-1.rtf")), fixture("PIPE-1.rtf"));
    }
    {
        // A missing report file: nothing is copied, the old export stays.
        gi_KonfigExport exporter;
        EXPECT_FALSE(exporter.exportWithoutDialog(line, report, vc_String(L"/nowhere/report.rtf")));
        EXPECT_EQ(dbtest::readBytes(exportFile("PIPE-1.rtf")), fixture("PIPE-1.rtf"));
    }
    {
        // A full code that climbs out of the export folder writes nothing.
        zel_WorldObject* climber = pipe(L"PIPE-2", L"../../escaped");
        gi_KonfigExport exporter;
        EXPECT_FALSE(exporter.exportWithoutDialog(climber, report, file));
        EXPECT_FALSE(fs::exists(dir.file("escaped.rtf")));
    }
    {
        // A meta template that makes no report: the report copy stays.
        configure("METAREPORT_OBJECT=missing\\start.tpl\n");
        fs::remove(exportFile("PIPE-1.rtf"));
        fs::remove(exportFile("PIPE-1.rtf.c2meta"));
        gi_KonfigExport exporter;
        EXPECT_FALSE(exporter.exportWithoutDialog(line, report, file));
        EXPECT_TRUE(fs::exists(exportFile("PIPE-1.rtf")));
        EXPECT_FALSE(fs::exists(exportFile("PIPE-1.rtf.c2meta")));
    }
}

}  // namespace revision_export_test

namespace revision_export_test {

class KonfigExportDialog : public KonfigExport {
protected:
    struct Seen {
        std::wstring status;
        bool ok = false, list = false, create = false;
    };
    // Opens the dialog for the object and reads it; then OK or cancel.
    Seen openFor(gi_KonfigExport& dialog, zel_PropertyObject* object, vc_SSPCollection<zel_PropertyObject>* revised,
                 bool pressOk)
    {
        Seen seen;
        core.script().then([&] {
            seen.status = topControl(L"statustext")->text();
            seen.ok = topControl(L"okbutton")->isEnabled();
            seen.list = topControl(L"reportlistExport")->isEnabled();
            seen.create = topControl(L"createreport")->isEnabled();
            if (pressOk)
                dialog.okPressed();
            if (!dialog.wasAccepted())
                dialog.cancelPressed();
        });
        zel_UcTokenString texts(L"export|B", L"|");
        dialog.open(object, revised, true, texts, false);
        EXPECT_TRUE(core.script().empty());
        core.script().clear();
        return seen;
    }
    std::wstring line(const wchar_t* key, const std::wstring& value) { return lang(key) + L": " + value + L"\r\n"; }
};

TEST_F(KonfigExportDialog, TheSummaryNamesWhatIsMissing)
{
    writeFile(dir.file("blocked"), "a file where the folder belongs");
    const std::wstring folder = fs::path(dir.file("export")).wstring();
    const struct {
        const char* what;
        const wchar_t* fullCode;
        bool withReport;
        bool folderMade;
        bool ok;
    } cases[] = {
        {"everything there", L"PIPE-1", true, true, true},
        {"no full code", nullptr, true, true, false},
        {"no report", L"PIPE-3", false, true, false},
        {"no export folder", L"PIPE-4", true, false, false},
    };
    for (const auto& c : cases) {
        configure("", c.folderMade ? dir.file("export") : dir.file("blocked/export"));
        zel_WorldObject* object = pipe(L"P", c.fullCode);
        ow_Document* report = c.withReport ? reportOf(object, L"Pipe list", L"list.rtf", "x") : nullptr;
        gi_KonfigExport dialog;
        const Seen seen = openFor(dialog, object, nullptr, false);
        std::wstring expected = line(L"KONFIG_EXPORT_NAME", c.fullCode ? c.fullCode : lang(L"KONFIG_NO_NAME"));
        expected +=
            line(L"KONFIG_REPORT_NAME", report ? gi_KonfigExport::entryText(report).wstr() : lang(L"KONFIG_NO_REPORT"));
        const std::wstring shownFolder = c.folderMade ? folder : fs::path(dir.file("blocked/export")).wstring();
        expected += lang(L"KONFIG_EXPORT_DIR") + L": " + shownFolder +
                    (c.folderMade ? L"" : L"\r\n" + lang(L"KONFIG_NO_EXPORT_DIR")) + L"\r\n";
        EXPECT_EQ(seen.status, expected) << c.what;
        EXPECT_EQ(seen.ok, c.ok) << c.what;
        EXPECT_EQ(seen.list, c.withReport) << c.what;
        EXPECT_EQ(seen.create, !c.withReport) << c.what;
    }
}

TEST_F(KonfigExportDialog, OkRevisesAReportOnlyWhenTheStepDidNot)
{
    for (bool revisedBefore : {false, true}) {
        SCOPED_TRACE(revisedBefore);
        zel_WorldObject* object = pipe(L"P", revisedBefore ? L"PIPE-2" : L"PIPE-1");
        ow_Document* report = reportOf(object, L"Pipe list", revisedBefore ? L"two.rtf" : L"one.rtf", "{\\rtf1 x}");
        report->setPropertyText(vc_String(L"REVISION"), vc_String(L"A"), false);
        vc_SSPCollection<zel_PropertyObject> revised;
        if (revisedBefore)
            revised.insert(report);
        gi_KonfigExport dialog;
        openFor(dialog, object, &revised, true);
        EXPECT_TRUE(dialog.wasAccepted());
        EXPECT_EQ(report->getPropertyValue(L"REVISION").wstr(), revisedBefore ? L"A" : L"B");
        const std::string name = revisedBefore ? "PIPE-2" : "PIPE-1";
        EXPECT_EQ(dbtest::readBytes(exportFile(name + ".rtf")), "{\\rtf1 x}");
        EXPECT_EQ(dbtest::readBytes(exportFile(name + ".rtf.c2meta")), "{\\rtf1\\ansi Meta Pipe list\\par}\n");
    }
}

}  // namespace revision_export_test

#include "giu_ReportFileDialog.h"
#include "kit_Menu.h"

namespace revision_export_test {

TEST_F(KonfigExportDialog, AReportMadeFromTheMenuIsListedAndTheExportFolderStaysSet)
{
    writeFile(dir.file("report/PipeList/start.tpl"), "APP_TEMPLATE=list.rtf\nAPP_EXTENTION=rtf\n");
    writeFile(dir.file("report/PipeList/list.rtf"), "{\\rtf1\\ansi Pipe $P_name$\\par}");
    giu_ReportUtil::forgetTemplateFolders();
    infotest::MainViewScope mainView;
    zel_WorldObject* object = pipe(L"PIPE-1", L"PIPE-1");
    gi_KonfigExport dialog;
    std::wstring folderWhileMade = L"<not asked>";
    int rows = -1;
    bool ok = false;
    auto& script = core.script();
    script.then([&] { dialog.onCreateReport(); }).answer(0);
    script.then([&] {
        ASSERT_NE(dialog.getReportMenu(), nullptr);
        VMenuItem* entry = dialog.getReportMenu()->itemLabelled(L"PipeList");
        ASSERT_NE(entry, nullptr);
        core.script().answer(entry->id());
        // The report options dialog of the report creation.
        core.script().then([&] {
            folderWhileMade = vc_Environment::getEntry(vc_String(L"REVISION_EXPORT"), vc_String(L"EXPORTPATH")).wstr();
            auto* options = kit_cast<giu_ReportFileDialog>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(options, nullptr);
            kit_cast<VCheckBox>(options->findControl(vc_String(L"createdocument")))->setChecked(true);
            kit_cast<VCheckBox>(options->findControl(vc_String(L"attachtoobject")))->setChecked(true);
            core.click(options->okButton()->handle());
        });
        core.script().then([&] {
            rows = kit_cast<VListBox>(topControl(L"reportlistExport"))->rowCount();
            ok = topControl(L"okbutton")->isEnabled();
            dialog.cancelPressed();
        });
        dialog.onCreateReport();
    });
    zel_UcTokenString texts(L"", L"|");
    dialog.open(object, nullptr, false, texts, false);
    EXPECT_TRUE(core.script().empty());
    core.script().clear();
    EXPECT_EQ(folderWhileMade, fs::path(dir.file("export")).wstring()) << "the export folder is not emptied meanwhile";
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(ok);
}

}  // namespace revision_export_test
