// File groups in the as-built export: the members' PDFs merged into one per
// group in sheet order, the consent asked once for differing codes, a
// refused group's members kept back, and missing member PDFs reported.
#include "as_built_world.h"

#include "cm_AsBuildExportToDocmentum.h"
#include "giu_GuiContext.h"
#include "ow_DocuGroup.h"
#include "ui_Core.h"

namespace asbuilttest {
namespace {

class AsBuiltFileGroups : public AsBuiltTest {
protected:
    // A member whose page has the size "W H".
    ow_Document* member(zel_WorldObject* group, const wchar_t* name, const wchar_t* counter, const wchar_t* code,
                        const wchar_t* sync = L"0", const char* size = "595 842")
    {
        ow_Document* made = document("ZEL-RDOC", name, size, sync);
        made->setPropertyText(vc_String(L"DRAW_COUNTER"), vc_String(counter), false);
        made->setPropertyText(vc_String(L"CAD_SHEET"), vc_String(L"1"), false);
        if (code != nullptr)
            made->setPropertyText(vc_String(L"LFF_DOC_CODE"), vc_String(code), false);
        group->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // The merged file of a group: the project's folder name, the group's
    // name and ".pdf" below the import folder.
    std::string mergedFile(zel_WorldObject* group)
    {
        cm_AsBuildExportToDocmentum names(project);
        return narrow(
            win::ToNativePath((vc_Environment::getEntry(vc_String(L"DOCUMENTUM"), vc_String(L"DCMTIMPDIR")).wstr() +
                               names.fileGroupPath(group).wstr() + L".pdf")));
    }
};

TEST_F(AsBuiltFileGroups, AGroupOfOneCodeIsMergedInCounterOrderWithItsMetaFileAndMarked)
{
    zel_WorldObject* group = fileGroup(L"Pumps");
    member(group, L"Second.docx", L"2", L"X1", L"0", "300 400");
    member(group, L"First.docx", L"1", L"X1", L"0", "200 500");
    EXPECT_EQ(runExport(), 1);
    EXPECT_TRUE(view.questions.empty()) << "one code: no question";
    const std::string merged = mergedFile(group);
    ASSERT_TRUE(fs::is_regular_file(merged)) << merged << "\n" << errors.all();
    EXPECT_EQ(pageSizes(merged), (std::vector<std::string>{"200 500", "300 400"}));
    const std::string meta = readFile(merged + ".meta");
    EXPECT_EQ(meta, golden("Pumps.pdf.meta", meta));
    EXPECT_EQ(valueOf(group, L"HYPERLINK"), "dms://item/" + loidOf(group));
    EXPECT_EQ(valueOf(group, L"DMS_SYNC"), "1");
}

TEST_F(AsBuiltFileGroups, DifferingCodesAreAskedAboutOnceAndARefusalKeepsEveryMemberBack)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        zel_WorldObject* group = fileGroup(yes ? L"Accepted" : L"Refused");
        group->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"5"), false);
        ow_Document* a = member(group, yes ? L"A1.docx" : L"A0.docx", L"1", L"X1");
        ow_Document* b = member(group, yes ? L"B1.docx" : L"B0.docx", L"2", L"Y2");
        view.questions.clear();
        view.yes = {yes};
        EXPECT_EQ(runExport(), 1);
        const std::string name = yes ? "Accepted" : "Refused";
        EXPECT_EQ(std::count_if(view.questions.begin(), view.questions.end(),
                                [&](const std::string& q) { return q.find(name) != std::string::npos; }),
                  1);
        for (ow_Document* one : {a, b})
            EXPECT_EQ(valueOf(one, L"DMS_SYNC"), yes ? "1" : "0");
        EXPECT_EQ(fs::exists(mergedFile(group)), yes);
        EXPECT_EQ(valueOf(group, L"DMS_SYNC"), yes ? "1" : "0");
        // Out of the next run's way.
        for (ow_Document* one : {a, b})
            one->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"1"), false);
    }
}

TEST_F(AsBuiltFileGroups, AMissingMemberPdfIsReportedForItsGroupOnlyAndAnEarlierOneIsMergedAgain)
{
    zel_WorldObject* good = fileGroup(L"Good");
    member(good, L"New.docx", L"1", nullptr, L"0", "100 150");
    ow_Document* earlier = member(good, L"Earlier.docx", L"2", nullptr, L"1");
    zel_WorldObject* broken = fileGroup(L"Broken");
    member(broken, L"Fine.docx", L"1", nullptr);
    member(broken, L"Gone.docx", L"2", nullptr, L"1");
    // The earlier run's PDF of one member is in the import folder already.
    const std::string earlierPdf = imported("Earlier.pdf");
    writeFile(earlierPdf, onePagePdf(200, 300));
    (void)earlier;
    zel_WorldObject* empty = fileGroup(L"Empty");

    // A main view made in this test's kit, so that the merge's progress has
    // a window to stand on. What the user sees of the progress while the
    // box is up: out of the box's way, at the end of the group merged
    // before. The kit's windows are numbered from 1 on; the progress is the layout
    // "Waitsmallsize" with its text line.
    const auto waitDialogs = [] {
        std::vector<const ui::WindowInfo*> found;
        ui::Core& core = ui::Core::instance();
        for (ui::Handle handle = 1; handle < 20000; ++handle)
            if (const ui::WindowInfo* info = core.info(handle); info != nullptr && info->name == L"Waitsmallsize")
                found.push_back(info);
        return found;
    };
    const auto textLines = [](const ui::WindowInfo& dialog) {
        std::string texts;
        for (ui::Handle child : dialog.children)
            if (const ui::WindowInfo* info = ui::Core::instance().info(child); info != nullptr && !info->text.empty())
                texts += "[" + narrow(info->text) + "]";
        return texts;
    };
    ScriptedView shown;
    giu_GuiContext::instance().setMainView(&shown);
    std::string progressAtTheBox = "no box";
    shown.onMessage = [&] {
        const std::vector<const ui::WindowInfo*> open = waitDialogs();
        progressAtTheBox = open.size() != 1   ? std::to_string(open.size()) + " wait dialogs"
                           : open[0]->visible ? "shown"
                                              : textLines(*open[0]);
    };
    EXPECT_EQ(runExport(), 1);
    giu_GuiContext::instance().setMainView(&view);
    EXPECT_NE(
        progressAtTheBox.find(
            "[" + narrow(zel_LangInterface::langStr(vc_String(L"TEXT_UMA_DOCUMENTEXPORT_FILEGRP_END")).wstr()) + "]"),
        std::string::npos)
        << progressAtTheBox;
    EXPECT_TRUE(waitDialogs().empty()) << "the progress goes when the merge has ended";
    ASSERT_EQ(shown.messages.size(), 1u) << errors.all();
    EXPECT_NE(shown.messages[0].find("Broken"), std::string::npos);
    EXPECT_NE(shown.messages[0].find("Gone.pdf"), std::string::npos);
    EXPECT_EQ(shown.messages[0].find("Fine.pdf"), std::string::npos);
    EXPECT_FALSE(fs::exists(mergedFile(broken)));
    EXPECT_EQ(valueOf(broken, L"DMS_SYNC"), "0");
    ASSERT_TRUE(fs::exists(mergedFile(good)));
    EXPECT_EQ(pageSizes(mergedFile(good)), (std::vector<std::string>{"100 150", "200 300"}));
    EXPECT_EQ(valueOf(good, L"DMS_SYNC"), "1");
    EXPECT_FALSE(fs::exists(mergedFile(empty)));
    EXPECT_EQ(valueOf(empty, L"HYPERLINK"), "-");
}

// A file group's path: the folder above the project's, the file path of the
// innermost of the document groups above it (a group that holds another
// listed group drops out), then the group's name.
TEST_F(AsBuiltFileGroups, TheGroupsPathTakesTheInnermostDocumentGroupsFilePath)
{
    cm_AsBuildExportToDocmentum names(project);
    const struct {
        const char* what;
        std::vector<const wchar_t*> groups;  // their file paths, outer first; null: no "P_filepath"
        bool nested;                         // each group holds the next
        std::wstring tail;
    } cases[] = {
        {"no document group", {}, false, L"\\G"},
        {"a group with a file path", {L"Docs"}, false, L"\\Docs\\G"},
        {"a group without one", {nullptr}, false, L"\\G"},
        {"the inner of two nested groups", {L"Outer", L"Inner"}, true, L"\\Inner\\G"},
        {"the inner of three, listed outer first", {L"Top", L"Middle", L"Low"}, true, L"\\Low\\G"},
    };
    // The folder above the project's, put after the import folder's name
    // with a separator in front.
    const std::wstring folder = project->getParentFolder().asWChar();
    const std::wstring prefix = folder.empty() || folder[0] == L'\\' || folder[0] == L'/' ? folder : L"\\" + folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* group = fileGroup(L"G");
        zel_WorldObject* outer = nullptr;
        for (const wchar_t* filePath : c.groups) {
            zel_WorldObject* documents = world("VCS-DGRP");
            if (filePath != nullptr)
                documents->setPropertyText(vc_String(L"P_filepath"), vc_String(filePath), false);
            documents->addSubObject(group, ow_LinkKind::STRUCTURE);
            if (c.nested && outer != nullptr)
                outer->addSubObject(documents, ow_LinkKind::STRUCTURE);
            outer = documents;
        }
        EXPECT_EQ(narrow(names.fileGroupPath(group).wstr()), narrow(prefix + c.tail));
    }
}

// A document group's file path begins with the project folder's name, so a
// file group under it (directly or below another group) goes to the folder
// that holds the document group's documents, with its merged PDF beside
// their PDFs: the project folder appears once.
TEST_F(AsBuiltFileGroups, AGroupUnderADocumentGroupLiesInTheFolderOfThatGroupsDocuments)
{
    cm_AsBuildExportToDocmentum names(project);
    auto documentGroup = [&](const wchar_t* folder, zel_WorldObject* above) {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        made->setType("VCS-DGRP");
        made->setKindCode(9);
        project->addWorldObject(made);
        if (above != nullptr)
            above->addSubObject(made, ow_LinkKind::STRUCTURE);
        made->setPropertyText(vc_String(L"FOLDER"), vc_String(folder), false);
        return made;
    };
    ow_DocuGroup* sheets = documentGroup(L"Sheets", nullptr);
    ow_DocuGroup* area = documentGroup(L"Area1", sheets);
    const struct {
        const char* what;
        ow_DocuGroup* holder;
    } cases[] = {{"a group of the project folder", sheets}, {"a group two levels down", area}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* group = fileGroup(L"G");
        c.holder->addSubObject(group, ow_LinkKind::STRUCTURE);
        ow_Document* member = document("ZEL-RDOC", L"Member.docx", nullptr);
        c.holder->addSubObject(member, ow_LinkKind::STRUCTURE);
        const std::wstring path = names.fileGroupPath(group).wstr();
        EXPECT_EQ(narrow(win::SplitPath(path).dir), narrow(win::SplitPath(member->filePath().asWChar()).dir));
        EXPECT_EQ(narrow(win::SplitPath(path).name), "G");
    }
}

}  // namespace
}  // namespace asbuilttest
