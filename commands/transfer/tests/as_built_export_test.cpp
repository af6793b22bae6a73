// The as-built export of a stored project: which documents travel, the
// files and meta files in the import folder, the marks, the transfer
// folder's checks and clean-up, and the confinement of every write.
#include "as_built_world.h"

#include "CmdSystem.h"
#include "cm_AsBuildExportToDocmentum.h"
#include "owu_Pdf.h"
#include "zel_CadDrawing.h"
#include "zel_RootProject.h"

#include <functional>

namespace asbuilttest {
namespace {

class AsBuiltExport : public AsBuiltTest {};

TEST_F(AsBuiltExport, TheDocumentsTravelIntoTheImportFolderWithTheirMetaFilesAndAreMarked)
{
    ow_Document* spec = document("ZEL-RDOC", L"Spec.docx", "word");
    ow_Document* notes = document("ZEL-RDOC", L"Notes.txt", "plain notes");
    ow_Document* scan = document("ZEL-RDOC", L"Scan.tif", "image");
    ow_Document* synced = document("ZEL-RDOC", L"Synced.txt", "old", L"1");
    ow_Document* unmarked = document("ZEL-RDOC", L"Always.txt", "always", nullptr);
    ow_Document* metaOnly = document("ZEL-RDOC", L"InDms.txt", "kept in the DMS");
    metaOnly->setPropertyText(vc_String(L"DMS_SYNC_TYPE"), vc_String(L"1"), false);
    ow_Document* noFile = document("ZEL-RDOC", L"Empty.txt", nullptr);
    noFile->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);

    EXPECT_EQ(runExport(), 1);
    EXPECT_EQ(office.calls, std::vector<std::string>{"print Spec"}) << errors.all();
    const std::string p = projectFolder.substr(1) + "/";
    const std::vector<std::string> expected = {
        p + "Always.txt", p + "Always.txt.meta", p + "InDms.txt.meta", p + "Notes.txt",     p + "Notes.txt.meta",
        p + "Scan.tif",   p + "Scan.tif.meta",   p + "Spec.pdf",       p + "Spec.pdf.meta",
    };
    EXPECT_EQ(filesBelow(importFolder()), expected) << errors.all();
    EXPECT_EQ(readFile(imported("Notes.txt")), "plain notes");
    EXPECT_EQ(readFile(imported("Spec.pdf")).substr(0, 5), "%PDF-");
    const std::string meta = readFile(imported("Notes.txt.meta"));
    EXPECT_EQ(meta, golden("Notes.txt.meta", meta));
    // The transfer folder is emptied of its files; the report files are gone.
    EXPECT_TRUE(filesBelow(transferFolder()).empty());

    for (ow_Document* marked : {spec, notes, scan, metaOnly}) {
        SCOPED_TRACE(valueOf(marked, L"P_name"));
        EXPECT_EQ(valueOf(marked, L"HYPERLINK"), "dms://item/" + loidOf(marked));
        EXPECT_EQ(valueOf(marked, L"DMS_SYNC"), "1");
        EXPECT_EQ(valueOf(marked, L"DMS_SYNC_TYPE"), "0");
    }
    EXPECT_EQ(valueOf(synced, L"HYPERLINK"), "-");
    EXPECT_EQ(valueOf(unmarked, L"DMS_SYNC"), "") << "a document without the mark stays without it";
    EXPECT_EQ(valueOf(noFile, L"DMS_SYNC"), "0");

    // A second run exports only what is not marked.
    fs::remove_all(importFolder());
    EXPECT_EQ(runExport(), 1);
    EXPECT_EQ(filesBelow(importFolder()), (std::vector<std::string>{p + "Always.txt", p + "Always.txt.meta"}));
}

TEST_F(AsBuiltExport, AnImageOfADrawingStaysBehind)
{
    ow_Document* image = document("ZEL-RDOC", L"Plan.tif", "image");
    zel_WorldObject* drawing = world("CadDrawing");
    drawing->addSubObject(image, ow_LinkKind::STRUCTURE);
    cm_AsBuildExportToDocmentum command(project);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(filesBelow(importFolder()).empty());
    EXPECT_EQ(valueOf(image, L"DMS_SYNC"), "0");
}

TEST_F(AsBuiltExport, ATransferFolderThatHoldsAFileOrALinkIsNotUsed)
{
    const std::string outside = dir.file("outside");
    writeFile(outside + "/precious.txt", "mine");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> fill;
        bool exports;
    };
    const Case cases[] = {
        {"empty subfolders only", [](const std::string& t) { fs::create_directories(t + "/a/b"); }, true},
        {"a file deep below", [](const std::string& t) { writeFile(t + "/a/b/left.pdf", "x"); }, false},
        {"a link to a folder outside",
         [&](const std::string& t) { fs::create_directory_symlink(outside, t + "/elsewhere"); }, false},
        {"the folder itself a link",
         [&](const std::string& t) {
             fs::remove_all(t);
             fs::create_directory_symlink(outside, t);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        if (fs::is_symlink(transferFolder(), error))
            fs::remove(transferFolder(), error);
        fs::remove_all(transferFolder(), error);
        fs::create_directories(transferFolder());
        fs::remove_all(importFolder());
        errors.events.clear();
        ow_Document* notes = document("ZEL-RDOC", L"Notes.txt", "notes");
        c.fill(transferFolder());
        EXPECT_EQ(runExport(), 1);
        EXPECT_EQ(errors.has("is not empty"), !c.exports) << errors.all();
        EXPECT_EQ(fs::exists(imported("Notes.txt")), c.exports);
        EXPECT_EQ(valueOf(notes, L"DMS_SYNC"), c.exports ? "1" : "0");
        EXPECT_EQ(readFile(outside + "/precious.txt"), "mine");
        notes->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"1"), false);
    }
    std::error_code error;
    fs::remove(transferFolder(), error);
}

TEST_F(AsBuiltExport, ACheckInPdfLeavesOnlyOnceItsCopyIsInTheImportFolder)
{
    auto checkInPdf = [&](const wchar_t* name) {
        ow_Document* pdf = document("ZEL-RDOC", name, "%PDF-1.4 checked in");
        pdf->setPropertyText(vc_String(L"P_checkindata"), vc_String(L"CREATED_BY_CHECKIN"), false);
        return pdf;
    };
    ow_Document* pdf = checkInPdf(L"Released.pdf");
    EXPECT_EQ(runExport(), 1);
    EXPECT_EQ(readFile(imported("Released.pdf")), "%PDF-1.4 checked in");
    EXPECT_FALSE(fs::exists(projectFolder + "/Released.pdf"));
    EXPECT_EQ(valueOf(pdf, L"DOC_HASNOFILE"), "1");
    EXPECT_EQ(valueOf(pdf, L"P_checkindata"), "");
    EXPECT_EQ(valueOf(pdf, L"DMS_SYNC"), "1");

    // A link where the copy would go: nothing is written through it, the
    // transfer fails, and the check-in PDF stays where it is, unmarked.
    ow_Document* kept = checkInPdf(L"Kept.pdf");
    writeFile(dir.file("elsewhere/target.pdf"), "not yours");
    fs::create_symlink(dir.file("elsewhere/target.pdf"), imported("Kept.pdf"));
    errors.events.clear();
    EXPECT_EQ(runExport(), 1);
    EXPECT_EQ(readFile(dir.file("elsewhere/target.pdf")), "not yours");
    EXPECT_TRUE(errors.shown("could not be handed over")) << errors.all();
    EXPECT_TRUE(fs::exists(projectFolder + "/Kept.pdf"));
    EXPECT_EQ(valueOf(kept, L"DOC_HASNOFILE"), "0");
    EXPECT_EQ(valueOf(kept, L"DMS_SYNC"), "0");
    EXPECT_TRUE(filesBelow(transferFolder()).empty()) << "emptied after the failure";
}

TEST_F(AsBuiltExport, AFileNamedOutsideItsFolderIsNeitherCopiedNorMarked)
{
    writeFile(dir.file("secret/evil.txt"), "outside");
    ow_Document* evil = document("ZEL-RDOC", L"evil.txt", nullptr);
    const std::wstring escaping = win::FromOsPath(projectFolder) + L"/../../../../../../../../" +
                                  win::FromOsPath(dir.file("secret").substr(1)) + L"/evil.txt";
    evil->setPropertyText(vc_String(L"P_filename"), vc_String(escaping.c_str()), false);
    EXPECT_EQ(runExport(), 1);
    EXPECT_TRUE(filesBelow(importFolder()).empty() ||
                std::none_of(filesBelow(importFolder()).begin(), filesBelow(importFolder()).end(),
                             [](const std::string& f) { return f.find("evil") != std::string::npos; }));
    EXPECT_TRUE(filesBelow(dir.file("secret")) == std::vector<std::string>{"evil.txt"});
    EXPECT_EQ(valueOf(evil, L"DMS_SYNC"), "0");
}

TEST_F(AsBuiltExport, WithoutThePrinterNothingIsCreatedAndTheTransferFails)
{
    ow_Document* spec = document("ZEL-RDOC", L"Spec.docx", "word");
    printer.ready = false;
    EXPECT_EQ(runExport(), 1);
    EXPECT_TRUE(errors.has(narrow(zel_LangInterface::langStr(vc_String(L"ERROR_PDF_PRINTER")).wstr()))) << errors.all();
    EXPECT_TRUE(filesBelow(importFolder()).empty());
    EXPECT_EQ(valueOf(spec, L"DMS_SYNC"), "0");
}

// A drawing goes to the CAD program's batch plot: the job is left only for a
// program started on its first drawing. When the file utility cannot open it
// (it says why), no job waits for some later start.
TEST_F(AsBuiltExport, APlotJobNoCadProgramTookUpIsDeleted)
{
    auto* plan = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    plan->setType("CadDrawing");
    project->addWorldObject(plan);
    plan->setFileName(zel_UcString(L"Plan.dwg"));
    const std::wstring path = static_cast<ow_Document*>(plan)->filePath().asWChar();
    plan->setName(zel_UcString(path.c_str()));
    plan->setPropertyText(vc_String(L"P_filename"), vc_String(path), false);
    plan->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
    plan->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"0"), false);
    plan->setPropertyText(vc_String(L"DMS_SYNC_TYPE"), vc_String(L"0"), false);
    writeFile(narrow(win::ToNativePath(path)), "drawing");
    const std::string job = win::ToOsPath(owu_Pdf::batchPlotJobFile().wstr());
    fs::remove(job);

    runExport();
    EXPECT_FALSE(fs::exists(job)) << errors.all();
}

TEST_F(AsBuiltExport, TheNamesOfTheExportAndTheFolderMapping)
{
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->addProject(project);
    ASSERT_TRUE(root->setPath(zel_UcString(L"P1_prj_2")));
    ow_GlobalContext::instance().setCurrentProject(project, false);
    cm_AsBuildExportToDocmentum command;
    command.takeProjectPaths();
    const std::wstring rootPath = root->getPath().asWChar();
    ASSERT_NE(rootPath.find(L"_prj_"), std::wstring::npos);
    const std::wstring shortPath = rootPath.substr(0, rootPath.find(L"_prj_"));
    vc_String mapped;
    command.mapFolder(mapped, vc_String((L"C:" + rootPath + L"\\Docs" + rootPath + L"\\").c_str()));
    EXPECT_EQ(narrow(mapped.wstr()), narrow(L"C:" + shortPath + L"\\Docs" + shortPath + L"\\")) << "every occurrence";
    command.mapFolder(mapped, vc_String(L"\\Other\\Docs\\"));
    EXPECT_TRUE(mapped.wstr() == L"\\Other\\Docs\\") << "a folder without the root path stays";

    command.setTransferFolder(vc_String(L"/t/AsBuilt_Transfer"));
    ow_Document* spec = document("ZEL-RDOC", L"Spec.docx", nullptr);
    const std::wstring file = spec->filePath().asWChar();
    const win::PathParts parts = win::SplitPath(file);
    vc_String folder;
    command.mapFolder(folder, vc_String(parts.dir.c_str()));
    const auto names = command.exportNames(spec, false);
    EXPECT_EQ(narrow(names.transferFile.wstr()), narrow(L"/t/AsBuilt_Transfer" + parts.dir + L"Spec.pdf"));
    EXPECT_EQ(narrow(names.transferMeta.wstr()), narrow(L"/t/AsBuilt_Transfer" + parts.dir + L"Spec.pdf.meta"));
    EXPECT_EQ(narrow(names.targetFile.wstr()), importFolder() + narrow(folder.wstr()) + "Spec.pdf");
    EXPECT_EQ(narrow(names.targetMeta.wstr()), importFolder() + narrow(folder.wstr()) + "Spec.pdf.meta");
    ow_Document* image = document("ZEL-RDOC", L"Scan.TIF", nullptr);
    EXPECT_EQ(narrow(command.exportNames(image, false).targetFile.wstr()),
              importFolder() + narrow(folder.wstr()) + "Scan.TIF")
        << "other files keep their extension";
}

}  // namespace
}  // namespace asbuilttest

namespace asbuilttest {
namespace {

// The tree view's hand-over of one document (its file already copied into
// the import folder): the command system writes its meta file there.
TEST_F(AsBuiltExport, TheHandOverOfOneDocumentWritesItsMetaFileIntoTheImportFolder)
{
    ow_Document* notes = document("ZEL-RDOC", L"Dropped.txt", "dropped");
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_TRUE(CmdSystem::instance().runCommand("cm_AsBuildExportToDocmentum", notes, nullptr)) << errors.all();
    EXPECT_EQ(filesBelow(importFolder()), std::vector<std::string>{projectFolder.substr(1) + "/Dropped.txt.meta"});
    EXPECT_TRUE(filesBelow(transferFolder()).empty());

    // Without its template no meta file comes about, and the caller hears of it.
    fs::remove_all(dir.file("cfg/meta"));
    fs::remove_all(importFolder());
    errors.events.clear();
    EXPECT_FALSE(CmdSystem::instance().runCommand("cm_AsBuildExportToDocmentum", notes, nullptr));
    EXPECT_TRUE(filesBelow(importFolder()).empty());
    EXPECT_TRUE(errors.has("(line 1235)")) << errors.all();
    EXPECT_TRUE(errors.shown(narrow(zel_LangInterface::langStr(vc_String(L"KONFIG_METAREPORT_ERROR")).wstr())))
        << "the user learns why: " << errors.all();
}

}  // namespace
}  // namespace asbuilttest

namespace asbuilttest {
namespace {

// Two databases in one run: the second (which cannot be connected) exports
// nothing, in particular not the first one's documents again, and the
// default database and current project are back afterwards.
TEST_F(AsBuiltExport, EachDatabaseExportsOnlyItsOwnDocuments)
{
    document("ZEL-RDOC", L"Spec.docx", "word");
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const vc_String before = theDatabase().defaultDatabaseName();
    vc_Collection<vc_String> names;
    vc_String own = project->databaseName();
    vc_String missing(L"nosuch.prj");
    names.append(&own);
    names.append(&missing);
    cm_AsBuildExportToDocmentum command(project);
    command.setDatabaseNames(names);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(office.calls, std::vector<std::string>{"print Spec"}) << errors.all();
    EXPECT_TRUE(command.wasExported());
    EXPECT_TRUE(theDatabase().defaultDatabaseName() == before);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
}

}  // namespace
}  // namespace asbuilttest
