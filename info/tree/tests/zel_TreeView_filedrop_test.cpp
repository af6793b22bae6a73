// Files and folders dropped onto a tree object, on the stored tree world:
// groups for folders, documents for files in the folders of their groups.

#include "tree_events_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_FileDropSource.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_filedrop_test_cpp {

namespace fs = std::filesystem;

// Dropped entries of the test's folder; copies each file to the
// destination and remembers where (a refused entry is not copied).
class DropSource : public zel_FileDropSource {
public:
    std::wstring filePath(int index) override { return entries.at(static_cast<std::size_t>(index)); }
    bool copyFile(int index, const std::wstring& destination) override
    {
        const std::wstring& from = entries.at(static_cast<std::size_t>(index));
        if (from.find(refuse) != std::wstring::npos && !refuse.empty())
            return false;
        const fs::path to = win::ToOsPath(destination);
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        copies.push_back(to.wstring());
        return true;
    }
    std::vector<std::wstring> entries;
    std::vector<std::wstring> copies;
    std::wstring refuse;
};

class FileDropTest : public treeevents::EventWorld {
protected:
    void SetUp() override
    {
        EventWorld::SetUp();
        // The generic document, a group, a spreadsheet document and a
        // drawing; the documents have the values a drop fills.
        define<ow_DocuGroup>("VCS-DGRP", {"FOLDER"});
        define<ow_Document>("ZEL-RDOC", {"DESCRIPTION_1"});
        define<ow_Document>("ZEL-XDOC", {"DESCRIPTION_1", "APPLICATION_CD", "VIEWTYPE", "P_category"});
        define<zel_CadDrawing>("CadDrawing", {"DESCRIPTION_1", "VIEWTYPE"});
        fs::create_directories(fs::path(dir.file("templates/sheets")));
        writeText(fs::path(dir.file("templates/sheets/sheet.tpl")),
                  "APP_EXTENTION=xls\r\nAPP=EXCEL\r\nAPP_OBJECT=ZEL-XDOC\r\nAPP_VIEWTYPE=TABLE\r\n"
                  "APP_PROPERTY=P_category:sheet\r\nAPP_PROPERTY=P_unknown:x\r\n");
        writeText(fs::path(dir.file("templates/sheets/drawing.tpl")),
                  "APP_EXTENTION=dwg\r\nAPP=ACAD\r\nAPP_OBJECT=CadDrawing\r\nAPP_VIEWTYPE=PID\r\n");
        templates = std::make_unique<wintest::ScopedEnv>("REPORT_PATH", dir.file("templates"));
        drop = fs::path(dir.file("drop"));
        fs::create_directories(drop / "Sheets");
        fs::create_directories(fs::path(dir.file("elsewhere")));
        write(drop / "readme.txt");
        write(drop / "Sheets" / "a.pdf");
        write(drop / "Sheets" / "b.txt");
        write(fs::path(dir.file("elsewhere")) / "x.txt");
    }
    static void write(const fs::path& path) { std::ofstream(path) << path.filename().string(); }
    static void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    // A default object of the type, of class T, with the values named.
    template <class T>
    void define(const char* type, std::initializer_list<const char*> values)
    {
        auto* definition = new (PClassObject<T>::Pointer()) T;
        definition->setType(type);
        definition->setName(zel_UcString(L"new"));
        for (const char* name : values)
            definition->setPropertyText(vc_String(name), vc_String(L"new"), false);
        ow_GlobalContext::instance().objectManager()->addDefinitionObject(static_cast<zel_WorldObject*>(definition));
    }
    // Drops the entries onto the target.
    DropSource dropOnto(zel_PropertyObject* target, std::vector<std::wstring> entries)
    {
        DropSource source;
        source.entries = std::move(entries);
        buildView()->insertDroppedFiles(target, static_cast<int>(source.entries.size()), &source);
        return source;
    }
    static std::vector<zel_PropertyObject*> below(zel_PropertyObject* parent, const char* type)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> found;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (subs.at(i)->type() == zel_String(type))
                found.push_back(subs.at(i));
        return found;
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    fs::path drop;
    std::unique_ptr<wintest::ScopedEnv> templates;
};

TEST_F(FileDropTest, AFolderWithFilesGivesAGroupAndItsDocumentsInTheGroupsFolder)
{
    DropSource source;
    source.entries = {(drop / "readme.txt").wstring(), (drop / "Sheets").wstring(),
                      (drop / "Sheets" / "a.pdf").wstring(), (drop / "Sheets" / "b.txt").wstring(),
                      (fs::path(dir.file("elsewhere")) / "x.txt").wstring()};
    const std::size_t groupsBefore = below(project, "VCS-DGRP").size();
    const std::size_t documentsBefore = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->insertDroppedFiles(project, static_cast<int>(source.entries.size()), &source);

    ASSERT_EQ(below(project, "VCS-DGRP").size(), groupsBefore + 1);
    zel_PropertyObject* group = below(project, "VCS-DGRP").back();
    EXPECT_EQ(value(group, L"FOLDER"), L"Sheets");
    const std::vector<zel_PropertyObject*> inGroup = below(group, "ZEL-RDOC");
    ASSERT_EQ(inGroup.size(), 2u);
    EXPECT_EQ(value(inGroup[0], L"DESCRIPTION_1"), L"a.pdf");
    EXPECT_EQ(value(inGroup[1], L"DESCRIPTION_1"), L"b.txt");
    ASSERT_EQ(below(project, "ZEL-RDOC").size(), documentsBefore + 1) << "the loose file below the target";
    EXPECT_EQ(value(below(project, "ZEL-RDOC").back(), L"DESCRIPTION_1"), L"readme.txt");

    ASSERT_EQ(source.copies.size(), 3u) << "the file of an unrelated folder is skipped";
    const fs::path groupFolder = win::ToOsPath(static_cast<ow_DocuGroup*>(group)->getFilePath().asWChar());
    EXPECT_EQ(groupFolder.filename().empty() ? groupFolder.parent_path().filename() : groupFolder.filename(), "Sheets");
    EXPECT_EQ(fs::path(source.copies[1]).parent_path(), fs::path(groupFolder.wstring() + L"/").parent_path())
        << "the group's files in its own folder";
    for (const std::wstring& copy : source.copies)
        EXPECT_TRUE(fs::exists(copy)) << fs::path(copy).string();
}

TEST_F(FileDropTest, ARefusedCopyOrAMissingTargetSkipsTheEntry)
{
    DropSource source;
    source.entries = {(drop / "readme.txt").wstring()};
    source.refuse = L"readme";
    const std::size_t before = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->insertDroppedFiles(project, 1, &source);
    EXPECT_EQ(below(project, "ZEL-RDOC").size(), before);
    view->insertDroppedFiles(nullptr, 1, &source);
    view->insertDroppedFiles(project, 1, nullptr);
    view->insertDroppedFiles(pump, 1, &source);  // neither a project nor a group
    source.refuse.clear();
    view->insertDroppedFiles(pump, 1, &source);
    EXPECT_TRUE(source.copies.empty());
    EXPECT_TRUE(below(pump, "ZEL-RDOC").empty());
}

// The drop a window received: the root takes what lands on empty space;
// files are copied from the file system, and a link is never copied.
TEST_F(FileDropTest, DroppedPathsAreCopiedButLinksAreNot)
{
    fs::create_symlink(drop / "readme.txt", drop / "link.txt");
    const std::size_t before = below(project, "ZEL-RDOC").size();
    zel_TreeView* view = buildView();
    view->dropFilesAt(200, 590, {(drop / "link.txt").wstring(), (drop / "readme.txt").wstring()});
    const std::vector<zel_PropertyObject*> documents = below(project, "ZEL-RDOC");
    ASSERT_EQ(documents.size(), before + 1) << "the link gives no document";
    const std::wstring file = value(documents.back(), L"P_filename");
    EXPECT_EQ(value(documents.back(), L"DESCRIPTION_1"), L"readme.txt");
    ASSERT_FALSE(file.empty());
    const fs::path copy = win::ToOsPath(file);
    EXPECT_TRUE(fs::is_regular_file(copy) && !fs::is_symlink(copy)) << copy.string();
}

// A file whose name is not UTF-8 (a Latin-1 name from another system) in a
// dropped folder: it becomes a document of the group like any other, its
// copy the same bytes under the same name, and the drop goes on after it.
TEST_F(FileDropTest, AFileWhoseNameIsNotUtf8IsDroppedLikeAnyOther)
{
    const std::string latin1 = (drop / "Sheets").string() + "/caf\xE9.txt";
    wintest::writeBytes(latin1, "menu");
    const std::size_t groupsBefore = below(project, "VCS-DGRP").size();
    zel_TreeView* view = buildView();
    view->dropFilesAt(200, 590,
                      {(drop / "Sheets").wstring(), win::FromOsPath(latin1), (drop / "Sheets" / "b.txt").wstring()});
    ASSERT_EQ(below(project, "VCS-DGRP").size(), groupsBefore + 1);
    const std::vector<zel_PropertyObject*> inGroup = below(below(project, "VCS-DGRP").back(), "ZEL-RDOC");
    ASSERT_EQ(inGroup.size(), 2u) << "the drop goes on after the file";
    std::vector<std::string> copies;
    for (zel_PropertyObject* document : inGroup) {
        const std::string copy = win::ToOsPath(value(document, L"P_filename"));
        EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
        copies.push_back(fs::path(copy).filename().string());
    }
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"b.txt", "caf\xE9.txt"}));
    EXPECT_EQ(wintest::readBytes(
                  (fs::path(win::ToOsPath(value(inGroup[0], L"P_filename"))).parent_path() / "caf\xE9.txt").string()),
              "menu");
}

TEST_F(FileDropTest, EachExtensionGivesTheDocumentTypeOfItsTemplate)
{
    for (const char* file : {"sheet.xls", "notes.zzz", "plan.dwg"})
        write(drop / file);
    dropOnto(project, {(drop / "sheet.xls").wstring(), (drop / "notes.zzz").wstring()});

    ASSERT_EQ(below(project, "ZEL-XDOC").size(), 1u);
    zel_PropertyObject* sheet = below(project, "ZEL-XDOC").front();
    const std::wstring path = value(sheet, L"P_filename");
    EXPECT_EQ(fs::path(win::ToOsPath(path)).filename(), "sheet.xls");
    EXPECT_TRUE(fs::exists(win::ToOsPath(path)));
    EXPECT_EQ(sheet->name().asWChar(), path) << "a typed document is named by its file";
    EXPECT_EQ(value(sheet, L"APPLICATION_CD"), L"EXCEL");
    EXPECT_EQ(value(sheet, L"VIEWTYPE"), L"TABLE");
    EXPECT_EQ(value(sheet, L"P_category"), L"sheet");
    EXPECT_EQ(value(sheet, L"DESCRIPTION_1"), L"sheet.xls");
    EXPECT_EQ(value(sheet, L"P_unknown"), L"") << "a value the type lacks is not added";

    zel_PropertyObject* notes = below(project, "ZEL-RDOC").back();
    EXPECT_EQ(value(notes, L"DESCRIPTION_1"), L"notes.zzz");
    EXPECT_NE(notes->name().asWChar(), value(notes, L"P_filename")) << "the generic document is not named by its file";
}

TEST_F(FileDropTest, ADrawingGetsItsGraphicKeysAndItsFileUnlessTheFileBelongsToAnotherDrawing)
{
    write(drop / "plan.dwg");
    write(drop / "fresh.dwg");
    dropOnto(project, {(drop / "plan.dwg").wstring()});
    ASSERT_EQ(below(project, "CadDrawing").size(), 1u);
    auto* drawing = dynamic_cast<zel_CadDrawing*>(below(project, "CadDrawing").front());
    ASSERT_NE(drawing, nullptr);
    vc_Collection<zel_GraphicKey> keys;
    ASSERT_EQ(drawing->getGraphicKeys(keys), 3);
    const int realities[] = {zel_GraphicKey::Symbol, zel_GraphicKey::Real2D, zel_GraphicKey::Real3D};
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(keys.at(i)->getReality(), realities[i]);
        EXPECT_STREQ(keys.at(i)->getViewType().asChar(), "PID");
    }
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        delete keys.at(i);
    ow_Database& db = theDatabase();
    const vc_String file((std::wstring(project->getProjectPath().asWChar()) + L"\\plan.dwg").c_str());
    vc_String database, loid;
    ASSERT_TRUE(giu_DocumentUtil().readDrawingDataFile(file, database, loid));
    EXPECT_EQ(database.wstr(), db.databaseNameOf(drawing).wstr());
    EXPECT_EQ(loid.wstr(), zel_UcString(db.loidText(drawing).asChar()).asWChar());

    // The place the next drawing file goes to names the first drawing.
    const std::wstring next = std::wstring(project->getProjectPath().asWChar()) + L"\\fresh.dwg";
    ASSERT_TRUE(giu_DocumentUtil().writeDrawingDataFile(vc_String(next.c_str()), database, loid));
    dropOnto(project, {(drop / "fresh.dwg").wstring()});
    EXPECT_EQ(below(project, "CadDrawing").size(), 1u) << "the file is bound to the first drawing already";
}

TEST_F(FileDropTest, TheEditorOpensForEachNewDocumentWhenTheSettingSaysSo)
{
    dropOnto(project, {(drop / "readme.txt").wstring()});
    EXPECT_TRUE(mainView.edited.empty());
    rewriteIni("SHOW_OBJECTEDITOR_ON_NEW=ON\n");
    dropOnto(project,
             {(drop / "readme.txt").wstring(), (drop / "Sheets").wstring(), (drop / "Sheets" / "a.pdf").wstring()});
    ASSERT_EQ(mainView.edited.size(), 2u) << "the documents, not the group";
    EXPECT_EQ(value(mainView.edited[0], L"DESCRIPTION_1"), L"readme.txt");
    EXPECT_EQ(value(mainView.edited[1], L"DESCRIPTION_1"), L"a.pdf");
}

// The main view whose answer to a yes/no question the test sets.
class AnsweringView : public treeevents::ScriptedView {
public:
    bool askYesNo(bool, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(std::wstring(caption) + L"|" + format);
        return yes;
    }
};

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The document-management system's export, as the command layer runs it.
class ExportingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        if (std::string(className) != "cm_AsBuildExportToDocmentum")
            return false;
        exported.push_back(object);
        return exports;
    }
    std::vector<zel_PropertyObject*> exported;
    bool exports = true;
};

TEST_F(FileDropTest, TheUserMayHandADocumentOverToTheDocumentManagementSystem)
{
    struct Case {
        const char* what;
        bool configured;
        bool yes;
        bool exports;
        bool handedOver;
    };
    const Case cases[] = {
        {"no import folder: no question", false, true, true, false},
        {"the user says no", true, false, true, false},
        {"the export fails", true, true, false, false},
        {"handed over", true, true, true, true},
    };
    ExportingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    AnsweringView answers;
    giu_GuiContext::instance().setMainView(&answers);
    const fs::path imports = fs::path(dir.file("dms"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rewriteIni(c.configured ? "[DOCUMENTUM]\nDCMTIMPDIR=" + imports.string() + "\nDCMTURL=http://dms/?id=\n" : "");
        answers.questions.clear();
        answers.yes = c.yes;
        commands.exports = c.exports;
        commands.exported.clear();
        fs::remove_all(imports);
        dropOnto(project, {(drop / "readme.txt").wstring()});
        zel_PropertyObject* document = below(project, "ZEL-RDOC").back();
        ASSERT_EQ(value(document, L"DESCRIPTION_1"), L"readme.txt");
        const std::wstring local = value(document, L"P_filename");
        const win::PathParts parts = win::SplitPath(local);
        const std::wstring fileName = parts.name + parts.ext;

        EXPECT_EQ(answers.questions.size(), c.configured ? 1u : 0u);
        if (c.configured) {
            EXPECT_EQ(answers.questions.front(), text(L"TITLE_ADDDOCUMENT") + L"|" + text(L"ASK_PASS_TO_DOCUMENTUM"));
        }
        EXPECT_EQ(commands.exported.size(), c.configured && c.yes ? 1u : 0u);
        const std::wstring hyperlink =
            L"http://dms/?id=" + std::wstring(zel_UcString(theDatabase().loidText(document).asChar()).asWChar());
        EXPECT_EQ(value(document, L"HYPERLINK"), c.handedOver ? hyperlink : L"");
        EXPECT_EQ(value(document, L"DMS_SYNC"), c.handedOver ? L"1" : L"");
        EXPECT_EQ(value(document, L"DOC_HASNOFILE"), c.handedOver ? L"1" : L"");
        if (c.handedOver) {
            EXPECT_FALSE(
                fs::exists(win::ToOsPath(std::wstring(project->getProjectPath().asWChar()) + L"\\" + fileName)))
                << "the local copy is deleted";
        } else {
            EXPECT_TRUE(fs::exists(win::ToOsPath(local))) << "the file stays in the project folder";
        }
        // The import copy lies below the import folder, in the project's folders.
        bool copied = false;
        if (fs::exists(imports))
            for (const auto& entry : fs::recursive_directory_iterator(imports))
                copied = copied || (entry.is_regular_file() && entry.path().filename() == fs::path(fileName));
        EXPECT_EQ(copied, c.configured && c.yes);
    }
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    giu_GuiContext::instance().setMainView(&mainView);
}

}  // namespace zel_TreeView_filedrop_test_cpp
