// The document commands of the popups on a stored project: the documents an
// object stands for, the file moves on them, the reset of the status
// fields, the redlining copy of a document and the tank export.

#include "workflow_commands_world.h"

#include "ow_DocuGroup.h"
#include "ow_KernelState.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

namespace giu_PopupDocumentCommands_test_cpp {

using popuptest::expectGolden;

class DocumentCommandsTest : public wfcmdtest::CommandsWorld {
protected:
    std::vector<std::wstring> collected(zel_PropertyObject* object)
    {
        choose({object});
        vc_Collection<ow_Document> documents;
        util.collectDocuments(documents);
        std::vector<std::wstring> names;
        for (std::uint32_t i = 0; i < documents.count(); ++i)
            names.push_back(win::SplitPath(filePath(documents.at(i))).name);
        return names;
    }
    zel_WorldObject* titleBlock(const wchar_t* name)
    {
        zel_WorldObject* made = world("VCS-TITL");
        made->setName(zel_UcString(name));
        return made;
    }
    // The file with the values that differ from run to run (dates, users,
    // identities) as "*".
    static std::string withoutSessionValues(const std::string& bytes)
    {
        static const std::regex session(
            "^(ATTRIBUTE;(P_creationdatetime|P_creationdate|P_updatedatetime|P_updatedate|P_creationuser|"
            "P_updateuser|P_loid);)[^;\r]*(;)");
        std::string out;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            end = end == std::string::npos ? bytes.size() : end + 1;
            out += std::regex_replace(bytes.substr(start, end - start), session, "$1*$3");
            start = end;
        }
        return out;
    }
    static std::string osPath(const std::wstring& path) { return win::ToOsPath(path); }
    static std::wstring filePath(ow_Document* d) { return d->filePath().asWChar(); }
    static bool onDisk(ow_Document* d) { return win::FileExists(filePath(d)); }
};

TEST_F(DocumentCommandsTest, DocumentsOfAnObjectByItsKind)
{
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"P1");
    auto* sheet = document<zel_CadDrawing>("CadDrawing", L"sheet");
    auto* deeper = document<zel_CadDrawing>("CadDrawing", L"deeper");
    ow_Document* note = document("ZEL-RDOC", L"note");
    drawing->addSubObject(sheet, ow_LinkKind::STRUCTURE);
    sheet->addSubObject(deeper, ow_LinkKind::STRUCTURE);
    sheet->addSubObject(note, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(collected(drawing), (std::vector<std::wstring>{L"P1", L"sheet", L"deeper"}));
    // A plain document stands for itself only.
    ow_Document* report = document("ZEL-RDOC", L"report");
    report->addSubObject(note, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(collected(report), (std::vector<std::wstring>{L"report"}));

    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    group->setType("VCS-DGRP");
    project->addWorldObject(group);
    ow_Document* inGroup = document("ZEL-RDOC", L"inGroup");
    ow_Document* pdf = document("QBR-SPDF", L"pdf");
    ow_Document* part = document("ZEL-RDOC", L"part");
    group->addSubObject(inGroup, ow_LinkKind::STRUCTURE);
    group->addSubObject(pdf, ow_LinkKind::STRUCTURE);
    inGroup->addSubObject(part, ow_LinkKind::COMPOSITE);
    EXPECT_EQ(collected(group), (std::vector<std::wstring>{L"inGroup", L"part"}));

    // A title block: the drawing above it, when there is one.
    zel_WorldObject* lonely = titleBlock(L"lonely");
    EXPECT_TRUE(collected(lonely).empty());
    zel_WorldObject* title = titleBlock(L"title");
    drawing->addSubObject(title, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(collected(title), (std::vector<std::wstring>{L"P1"}));

    // A plain plant object has none.
    EXPECT_TRUE(collected(world("ZEL-TANK")).empty());
    // A project has all of its documents.
    EXPECT_EQ(collected(project).size(), 8u);
}

TEST_F(DocumentCommandsTest, WriteOutAndCancelMoveTheFilesOfTheObjectsDocuments)
{
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"P1", "drawing");
    auto* sheet = document<zel_CadDrawing>("CadDrawing", L"sheet", "sheet");
    drawing->addSubObject(sheet, ow_LinkKind::STRUCTURE);
    for (ow_Document* d : {static_cast<ow_Document*>(drawing), static_cast<ow_Document*>(sheet)}) {
        ASSERT_TRUE(d->storeFileInDatabase());
        win::DeleteFile(d->filePath().asWChar());
    }
    choose({drawing});
    VMenuItem item(L"file", {});
    util.onWriteFileReadOnly(item);
    EXPECT_TRUE(onDisk(drawing));
    EXPECT_TRUE(onDisk(sheet));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(filePath(sheet))), "sheet");
    EXPECT_TRUE(win::IsFileReadOnly(filePath(sheet)));

    // The cancel of a read-in needs an administrator: refused for a user.
    asUser({"CHANGE_STATE"}, L"31", {});
    ASSERT_TRUE(drawing->hasNoFile());
    util.onCancelReadFile(item);
    EXPECT_TRUE(drawing->hasNoFile());
    asAdministrator();
    messages.yes = true;
    util.onCancelReadFile(item);
    EXPECT_FALSE(drawing->hasNoFile());
    EXPECT_FALSE(sheet->hasNoFile());
}

TEST_F(DocumentCommandsTest, FileCommandsOfAProjectActOnEveryDocumentOfIt)
{
    ow_Document* a = document("ZEL-RDOC", L"a", "a bytes");
    ow_Document* b = document("ZEL-RDOC", L"b", "b bytes");
    for (ow_Document* d : {a, b}) {
        ASSERT_TRUE(d->storeFileInDatabase());
        win::DeleteFile(filePath(d));
    }
    choose({project});
    VMenuItem item(L"file", {});

    // A read-only session may not write files out.
    ow_KernelState::instance().setReadOnly(true);
    util.onWriteFile(item);
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_FALSE(onDisk(a));

    util.onWriteFile(item);
    for (ow_Document* d : {a, b}) {
        EXPECT_TRUE(onDisk(d));
        EXPECT_FALSE(d->hasNoFile());
        EXPECT_FALSE(win::IsFileReadOnly(filePath(d)));
    }
    EXPECT_EQ(dbtest::readBytes(osPath(filePath(b))), "b bytes");

    // Purging drops the stored contents that the disk files hold, after the
    // question.
    for (ow_Document* d : {a, b})
        set(d, "PURGE_READOUT", L"1");
    messages.yes = true;
    util.onPurgeDocuments(item);
    EXPECT_FALSE(messages.asked.empty());
    EXPECT_TRUE(a->hasNoStoredContents());
    EXPECT_TRUE(b->hasNoStoredContents());
}

TEST_F(DocumentCommandsTest, StatusFieldsAreEmptiedOnDocumentsAndTitleBlocks)
{
    const char* const statusFields[] = {"CHECKED",     "CHECK_DATE",  "APPROVED",   "APPR_DATE",  "STDCHECKED",
                                        "STDCHK_DATE", "STATE",       "STATE_USER", "STATE_DATE", "ISSUED",
                                        "ISSUED_USER", "ISSUED_DATE", "REVISION"};
    const auto fill = [&](zel_PropertyObject* object) {
        for (const char* field : statusFields)
            set(object, field, L"x");
        set(object, "DESCRIPTION", L"kept");
    };
    const auto emptied = [&](zel_PropertyObject* object) {
        for (const char* field : statusFields)
            if (!value(object, vc_String(field).wstr().c_str()).empty())
                return false;
        return value(object, L"DESCRIPTION") == L"kept";
    };
    ow_Document* doc = document("ZEL-RDOC", L"doc");
    zel_WorldObject* title = titleBlock(L"title");
    zel_WorldObject* tank = world("ZEL-TANK");
    VMenuItem item(L"reset", {});
    for (zel_PropertyObject* object :
         {static_cast<zel_PropertyObject*>(doc), static_cast<zel_PropertyObject*>(title)}) {
        fill(object);
        choose({object});
        util.onResetStatusFields(item);
        EXPECT_TRUE(emptied(object));
        EXPECT_EQ(lastMessage(), text(L"INFO_STATUSFIELDS_RESETED"));
    }
    fill(tank);
    choose({tank});
    util.onResetStatusFields(item);
    EXPECT_EQ(value(tank, L"STATE"), L"x");
    EXPECT_EQ(lastMessage(), text(L"INFO_OBJECT_IS_NO_DOCUMENT"));

    // Without the right to reset status fields the command is refused.
    fill(doc);
    asUser({"CHANGE_STATE"}, L"31", {});
    choose({doc});
    messages.shown.clear();
    util.onResetStatusFields(item);
    EXPECT_EQ(value(doc, L"STATE"), L"x");
    EXPECT_TRUE(messages.shown.empty());
}

class RedliningTest : public DocumentCommandsTest {
protected:
    void SetUp() override
    {
        DocumentCommandsTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        auto* model = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        model->setType("QBR-REDL");
        model->setName(zel_UcString(L"redlining"));
        set(model, "P_filename", L"");
        set(model, "VIEWTYPE", L"");
        objects->addDefaultObject(model);
        ow_GlobalContext::instance().setObjectManager(objects);
        // The scan the user picks, outside the project folder.
        scanFolder = folder + L"_scans";
        win::CreateDirectories(scanFolder);
        scan = scanFolder + L"/scan.pdf";
        dbtest::writeBytes(osPath(scan), "scan bytes");
        drawing = document<zel_CadDrawing>("CadDrawing", L"P1");
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        DocumentCommandsTest::TearDown();
    }
    std::vector<zel_PropertyObject*> redlinings()
    {
        vc_Collection<zel_PropertyObject> below;
        drawing->collectSubObjects(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i)->type() == "QBR-REDL")
                out.push_back(below.at(i));
        return out;
    }
    void redline()
    {
        choose({drawing});
        VMenuItem item(L"redline", {});
        util.onRedlineDocument(item);
    }

    zel_ObjectManager* objects = nullptr;
    std::wstring scanFolder;
    std::wstring scan;
    zel_CadDrawing* drawing = nullptr;
};

TEST_F(RedliningTest, TheChosenFileIsCopiedBesideTheDocumentAndDescribedBelowIt)
{
    dialogs.path = scan;
    redline();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0], L"1|*.*|dwg|*.dwg|pdf|*.pdf|tif|*.tif|*.*|*.*||");
    const std::wstring target = win::SplitPath(filePath(drawing)).dir + L"P1_REDLINING.pdf";
    EXPECT_EQ(dbtest::readBytes(osPath(target)), "scan bytes");
    EXPECT_TRUE(win::FileExists(scan));  // the source stays
    const std::vector<zel_PropertyObject*> made = redlinings();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(value(made[0], L"P_filename"), target);
    EXPECT_EQ(value(made[0], L"VIEWTYPE"), L"REDLINING");
    // The project knows the new document once.
    vc_Collection<zel_PropertyObject> documents;
    project->getDocuments(documents);
    int listed = 0;
    for (std::uint32_t i = 0; i < documents.count(); ++i)
        listed += documents.at(i) == made[0] ? 1 : 0;
    EXPECT_EQ(listed, 1);

    // A second redlining gets a name of its own: the project has a document
    // with the first one's file name.
    redline();
    const std::vector<zel_PropertyObject*> both = redlinings();
    ASSERT_EQ(both.size(), 2u);
    const std::wstring second = value(both[1], L"P_filename");
    EXPECT_NE(second, target);
    EXPECT_EQ(dbtest::readBytes(osPath(second)), "scan bytes");
}

TEST_F(RedliningTest, NothingIsMadeWhenTheCopyCannotBeMade)
{
    // No file chosen.
    redline();
    EXPECT_TRUE(redlinings().empty());

    // A file at the target name that no document knows: never overwritten.
    const std::wstring target = win::SplitPath(filePath(drawing)).dir + L"P1_REDLINING.pdf";
    dbtest::writeBytes(osPath(target), "someone's file");
    dialogs.path = scan;
    redline();
    EXPECT_EQ(dbtest::readBytes(osPath(target)), "someone's file");
    EXPECT_TRUE(redlinings().empty());

    // A link at the target name is not written through.
    win::DeleteFile(target);
    const std::string elsewhere = osPath(scanFolder + L"/elsewhere.pdf");
    ASSERT_EQ(::symlink(elsewhere.c_str(), osPath(target).c_str()), 0);
    redline();
    EXPECT_FALSE(win::FileExists(scanFolder + L"/elsewhere.pdf"));
    EXPECT_TRUE(redlinings().empty());
}

TEST_F(DocumentCommandsTest, TankDescriptionIsWrittenByteForByte)
{
    zel_WorldObject* tank = world("ZEL-TANK");
    tank->setName(zel_UcString(L"T1"));
    set(tank, "VOLUME", L"12.5");
    zel_WorldObject* nozzle = world("ZEL-NOZZ");
    nozzle->setName(zel_UcString(L"N1"));
    zel_WorldObject* flange = world("ZEL-FLAN");
    flange->setName(zel_UcString(L"F1"));
    tank->addSubObject(nozzle, ow_LinkKind::STRUCTURE);
    nozzle->addSubObject(flange, ow_LinkKind::COMPOSITE);
    // A link back up: the description still ends.
    flange->addSubObject(tank, ow_LinkKind::STRUCTURE);

    const std::wstring file = folder + L"/tank.txt";
    dialogs.path = file;
    choose({tank});
    VMenuItem item(L"export", {});
    util.onExportTank(item);
    EXPECT_EQ(lastMessage(), text(L"TANKEXPORT_OK"));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0], L"1|*.*|*.*");
    expectGolden("tank_export.txt", withoutSessionValues(dbtest::readBytes(osPath(file))));

    // A folder that does not exist, or no file chosen: not written.
    for (const std::wstring& path : {folder + L"/missing/tank.txt", std::wstring()}) {
        dialogs.path = path;
        messages.shown.clear();
        util.onExportTank(item);
        EXPECT_EQ(lastMessage(), text(L"TANKEXPORT_NOTOK"));
    }
}

}  // namespace giu_PopupDocumentCommands_test_cpp
