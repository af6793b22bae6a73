// Documents and their files on a real file system below the test's own project path: the paths of documents
// in groups and under their drawings, the file-name rules and the side files of an old name, stored contents
// that come back byte for byte, the in-use test, dates past 2038 and the built-in file properties.

#include "project_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "notice_recorder.h"
#include "ow_CheckPrjManager.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "win_test_support.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdarg>
#include <cwchar>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace documentfilestest {

const auto kWholePath = SCHEMA_MEMBER(zel_Project, pUcWholePath);
const auto kContents = SCHEMA_MEMBER(ow_Document, pFileContentsPtr);

std::wstring text(const zel_UcString& s)
{
    return s.asWChar();
}

std::string os(const std::wstring& path)
{
    return win::ToOsPath(path);
}

class DocumentFilesTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project->*kWholePath = zel_UcString(L"Unit");
        folder = text(project->getProjectPath());
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
    }

    ow_Document* document(const wchar_t* fileName, const char* type = "ZEL-RDOC", zel_Project* owner = nullptr)
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType(type);
        (owner ? owner : project)->addWorldObject(made);
        made->setFileName(zel_UcString(fileName));
        return made;
    }
    ow_DocuGroup* group(const wchar_t* folderName, zel_WorldObject* above = nullptr)
    {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        made->setType("VCS-DGRP");
        made->setKindCode(9);
        project->addWorldObject(made);
        if (above)
            above->addSubObject(made, ow_LinkKind::STRUCTURE);
        if (folderName)
            made->setPropertyText(vc_String(L"FOLDER"), vc_String(folderName), false);
        return made;
    }
    // The bytes of a file as the test writes them: a pattern that shows misplaced pieces.
    static std::string pattern(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 4096) & 0xff);
        return bytes;
    }
    static void write(const std::wstring& path, const std::string& bytes) { dbtest::writeBytes(os(path), bytes); }
    static std::string read(const std::wstring& path) { return dbtest::readBytes(os(path)); }
    static bool exists(const std::wstring& path) { return win::PathExists(path); }

    std::wstring folder;
};

// --- paths and names ---------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, FilePathsFollowGroupsAndOwningDrawings)
{
    ow_DocuGroup* outer = group(L"Sheets");
    ow_DocuGroup* inner = group(L"Area 1", outer);
    ow_DocuGroup* noFolder = group(nullptr, outer);

    ow_Document* plain = document(L"plain.doc");
    ow_Document* grouped = document(L"C:\\elsewhere\\grouped.doc");
    inner->addSubObject(grouped, ow_LinkKind::STRUCTURE);
    ow_Document* inherits = document(L"inherits.doc");
    noFolder->addSubObject(inherits, ow_LinkKind::STRUCTURE);

    // A revision lies beside the drawing it belongs to, also below a title sheet.
    ow_Document* drawing = document(L"plan.dwg", "CadDrawing");
    outer->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    ow_Document* revision = document(L"plan_rev1.pdf", "VCS-REVI");
    drawing->addSubObject(revision, ow_LinkKind::COMPOSITE);

    auto* loose = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    loose->setFileName(zel_UcString(L"loose.txt"));

    const struct {
        ow_Document* document;
        std::wstring path;
    } cases[] = {
        {plain, folder + L"\\plain.doc"},
        {grouped, folder + L"\\Sheets\\Area 1\\grouped.doc"},
        {inherits, folder + L"\\Sheets\\inherits.doc"},
        {drawing, folder + L"\\Sheets\\plan.dwg"},
        {revision, folder + L"\\Sheets\\plan_rev1.pdf"},
        {loose, L"loose.txt"},  // without project: the stored name as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.document->filePath()), c.path) << vc_String(c.path).asChar();

    // "P_filepath" of a group: from the project folder's name on.
    zel_Property* filePath = inner->getProperty(zel_UcString(L"P_filepath"));
    ASSERT_NE(filePath, nullptr);
    EXPECT_EQ(text(filePath->value()), L"Unit\\Sheets\\Area 1");
    inner->deleteProperty(filePath);
}

TEST_F(DocumentFilesTest, NamesThatWouldLeaveTheFolderGiveNoPath)
{
    ow_Document* doc = document(L"ok.txt");
    for (const wchar_t* stored : {L"..", L".", L"../../etc/passwd", L"x/y.txt"}) {
        (doc->*SCHEMA_MEMBER(ow_Document, pUcFileName)) = zel_UcString(stored);
        EXPECT_EQ(text(doc->filePath()), L"") << vc_String(stored).asChar();
    }
}

// A path is judged by what the disk resolves it to. A group folder, a folder above it or the file itself
// that is a symbolic link to elsewhere gives no path, so nothing outside the project folder is read,
// overwritten or deleted through a document; a link that stays inside keeps its path.
TEST_F(DocumentFilesTest, LinksOutOfTheProjectFolderGiveNoPath)
{
    const std::wstring outside = folder + L"_elsewhere";
    win::CreateDirectories(outside + L"\\deeper");
    write(outside + L"\\victim.txt", "precious");
    ASSERT_EQ(::symlink(os(outside).c_str(), os(folder + L"\\Linked").c_str()), 0);
    ASSERT_EQ(::symlink(os(outside + L"\\victim.txt").c_str(), os(folder + L"\\out.txt").c_str()), 0);
    win::CreateDirectories(folder + L"\\Real");
    ASSERT_EQ(::symlink(os(outside + L"\\deeper").c_str(), os(folder + L"\\Real\\Inner").c_str()), 0);
    ASSERT_EQ(::symlink(os(folder + L"\\Real").c_str(), os(folder + L"\\Alias").c_str()), 0);

    ow_DocuGroup* linked = group(L"Linked");
    ow_DocuGroup* real = group(L"Real");
    ow_DocuGroup* inner = group(L"Inner", real);
    ow_DocuGroup* alias = group(L"Alias");
    const struct {
        ow_DocuGroup* in;
        const wchar_t* name;
        std::wstring path;  // empty: refused
    } cases[] = {
        {linked, L"victim.txt", L""},  // the group's folder leads out
        {inner, L"victim.txt", L""},   // a sub-group's folder leads out
        {nullptr, L"out.txt", L""},    // the file itself leads out
        {real, L"kept.txt", folder + L"\\Real\\kept.txt"},
        {alias, L"kept.txt", folder + L"\\Alias\\kept.txt"},  // a link that stays inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar() + std::string(c.in ? " in a group" : ""));
        ow_Document* doc = document(c.name);
        if (c.in)
            c.in->addSubObject(doc, ow_LinkKind::STRUCTURE);
        EXPECT_EQ(text(doc->filePath()), c.path);
        if (c.path.empty()) {
            EXPECT_FALSE(doc->storeFileInDatabase());
        }
    }
    EXPECT_EQ(text(linked->getFilePath()), L"");
    EXPECT_EQ(text(inner->getFilePath()), L"");
    EXPECT_EQ(text(real->getFilePath()), folder + L"\\Real");

    // Stored contents are written nowhere once the document's folder leads out: neither restored nor read
    // out over the file of that name there, and no side file of its name is deleted there.
    write(outside + L"\\stored.txt", "precious");
    write(outside + L"\\stored.BAK", "precious too");
    ow_Document* stored = document(L"stored.txt");
    write(folder + L"\\stored.txt", "stored bytes");
    ASSERT_TRUE(stored->storeFileInDatabase());
    ASSERT_TRUE(win::DeleteFile(folder + L"\\stored.txt"));
    linked->addSubObject(stored, ow_LinkKind::STRUCTURE);
    EXPECT_FALSE(stored->restoreFileFromDatabase(false));
    EXPECT_FALSE(stored->readOutFile(false, false));
    EXPECT_TRUE(stored->hasNoFile());
    EXPECT_EQ(text(stored->getFileName()), L"stored.txt");
    stored->setFileName(zel_UcString(L"renamed.txt"));
    for (const wchar_t* name : {L"stored.txt", L"stored.BAK", L"victim.txt"})
        EXPECT_NE(read(outside + L"\\" + name).find("precious"), std::string::npos) << vc_String(name).asChar();
    EXPECT_EQ(win::FindFiles(outside + L"\\stored.txt.*").size(), 0u);
}

// A document whose file is a link (one that stays inside the project folder) is read as the link, never as
// what it leads to: its bytes are neither stored nor compared, its date and rights are not taken or
// changed, and a restore replaces the link, leaving the file it led to as it was.
TEST_F(DocumentFilesTest, AFileThatIsALinkIsNeverReadThrough)
{
    write(folder + L"\\target.txt", "the other file");
    ::chmod(os(folder + L"\\target.txt").c_str(), 0444);
    ASSERT_EQ(::symlink("target.txt", os(folder + L"\\link.txt").c_str()), 0);
    ow_Document* doc = document(L"link.txt");
    ASSERT_EQ(text(doc->filePath()), folder + L"\\link.txt");

    EXPECT_FALSE(doc->storeFileInDatabase());
    EXPECT_FALSE(doc->hasNoFile());
    EXPECT_FALSE(ow_FileUtil::setReadOnly(vc_String(folder + L"\\link.txt"), false));
    struct stat st {};
    ASSERT_EQ(::stat(os(folder + L"\\target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    const int64_t date = doc->getDate();
    doc->setDate(12345);
    doc->updateFileInfo();
    EXPECT_EQ(doc->getDate(), 12345);
    doc->setDate(date);

    // Contents the document has in the database come back as a file of its own in the link's place.
    ow_Document* source = document(L"source.txt");
    write(folder + L"\\source.txt", "the other file");
    ASSERT_TRUE(source->storeFileInDatabase());
    ASSERT_TRUE(doc->copyFileContentsFrom(source));
    doc->setInDatabase(true);
    EXPECT_FALSE(doc->isStoredContentsOf(folder + L"\\link.txt"));
    ASSERT_TRUE(doc->restoreFileFromDatabase(false));
    EXPECT_FALSE(ow_FileUtil::isSymbolicLink(vc_String(folder + L"\\link.txt")));
    EXPECT_EQ(read(folder + L"\\link.txt"), "the other file");
    ASSERT_EQ(::stat(os(folder + L"\\target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(DocumentFilesTest, SetFileNameKeepsTheLastPartAndRefusesBadNames)
{
    ow_Document* doc = document(L"C:\\old\\place\\Report.txt");
    EXPECT_EQ(text(doc->getFileName()), L"Report.txt");
    const struct {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"REPORT.TXT", L"Report.txt"},  // letter case only: unchanged
        {L"a:b.txt", L"Report.txt"},     // refused characters
        {L"what?.txt", L"Report.txt"},     {L"x*.txt", L"Report.txt"},
        {L"D:\\any\\New.txt", L"New.txt"},  // the last part only
    };
    for (const auto& c : cases) {
        doc->setFileName(zel_UcString(c.given));
        EXPECT_EQ(text(doc->getFileName()), c.stored) << vc_String(c.given).asChar();
    }
}

TEST_F(DocumentFilesTest, SideFilesOfTheOldNameGoUnlessAnotherDocumentOwnsThem)
{
    ow_Document* drawing = document(L"A.dwg");
    for (const wchar_t* name : {L"A.dwg", L"A.BAK", L"A.SAV", L"A.DDF", L"A.dwg.DDF"})
        write(folder + L"\\" + name, "x");

    // A.xls beside A.dwg keeps its base name's side files.
    ow_Document* sheet = document(L"A.xls");
    write(folder + L"\\A.xls", "y");
    drawing->setFileName(zel_UcString(L"B.dwg"));
    EXPECT_TRUE(exists(folder + L"\\A.dwg"));       // the document's file itself does not move
    EXPECT_FALSE(exists(folder + L"\\A.dwg.DDF"));  // the drawing's own data file goes
    for (const wchar_t* name : {L"A.BAK", L"A.SAV", L"A.DDF"})
        EXPECT_TRUE(exists(folder + L"\\" + name)) << vc_String(name).asChar();

    // Once nobody else has that base name, they go.
    sheet->setFileName(zel_UcString(L"C.xls"));
    for (const wchar_t* name : {L"A.BAK", L"A.SAV", L"A.DDF"})
        EXPECT_FALSE(exists(folder + L"\\" + name)) << vc_String(name).asChar();
}

// A document without project has a bare name as its path: that names no folder, so a new name deletes
// nothing, least of all files of the process's working folder that happen to carry the old name.
TEST_F(DocumentFilesTest, ANewNameOfADocumentWithoutFolderLeavesTheWorkingFolderAlone)
{
    const std::filesystem::path here = std::filesystem::current_path();
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{here};
    std::filesystem::current_path(os(folder));
    auto* loose = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    loose->setFileName(zel_UcString(L"A.dwg"));
    ASSERT_EQ(text(loose->filePath()), L"A.dwg");
    for (const wchar_t* name : {L"A.dwg.DDF", L"A.BAK", L"A.SAV", L"A.DDF"})
        write(folder + L"\\" + name, "not the loose document's");
    loose->setFileName(zel_UcString(L"B.dwg"));
    EXPECT_EQ(text(loose->getFileName()), L"B.dwg");
    for (const wchar_t* name : {L"A.dwg.DDF", L"A.BAK", L"A.SAV", L"A.DDF"})
        EXPECT_TRUE(exists(folder + L"\\" + name)) << vc_String(name).asChar();
}

TEST_F(DocumentFilesTest, RenameMovesTheFileWithoutOverwritingAndStaysInTheProject)
{
    ow_Document* doc = document(L"first.txt");
    write(folder + L"\\first.txt", "one");
    write(folder + L"\\taken.txt", "other");
    EXPECT_FALSE(doc->renameFile(zel_UcString((folder + L"\\taken.txt").c_str())));
    EXPECT_EQ(read(folder + L"\\taken.txt"), "other");
    EXPECT_FALSE(doc->renameFile(zel_UcString((folder + L"\\..\\..\\outside.txt").c_str())));
    EXPECT_TRUE(doc->renameFile(zel_UcString((folder + L"\\second.txt").c_str())));
    EXPECT_EQ(text(doc->getFileName()), L"second.txt");
    EXPECT_EQ(read(folder + L"\\second.txt"), "one");
    EXPECT_FALSE(exists(folder + L"\\first.txt"));

    // The document keeps only a file name: a move into another folder would lose the file to it, so none
    // is made; a bare name is taken in the document's own folder, never in the process's working folder.
    win::CreateDirectories(folder + L"\\sub");
    EXPECT_FALSE(doc->renameFile(zel_UcString((folder + L"\\sub\\third.txt").c_str())));
    EXPECT_FALSE(exists(folder + L"\\sub\\third.txt"));
    EXPECT_EQ(read(doc->filePath().asWChar()), "one");
    EXPECT_TRUE(doc->renameFile(zel_UcString(L"third.txt")));
    EXPECT_EQ(read(folder + L"\\third.txt"), "one");
    EXPECT_EQ(read(doc->filePath().asWChar()), "one");
}

// --- stored contents ---------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, StoredFilesComeBackByteForByte)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4097), std::size_t(6) << 20}) {
        SCOPED_TRACE(size);
        const std::wstring name = L"file" + std::to_wstring(size) + L".bin";
        ow_Document* doc = document(name.c_str());
        const std::wstring path = folder + L"\\" + name;
        const std::string bytes = pattern(size);
        write(path, bytes);

        ASSERT_TRUE(doc->storeFileInDatabase());
        EXPECT_TRUE(doc->hasNoFile());
        EXPECT_EQ(doc->getSize(), int32_t(size));
        db->commit();
        doc->releaseFileContents();
        ASSERT_TRUE(win::DeleteFile(path));

        ASSERT_TRUE(doc->restoreFileFromDatabase(false));
        EXPECT_FALSE(doc->hasNoFile());
        EXPECT_EQ(read(path), bytes);
        EXPECT_FALSE(ow_FileUtil().isReadOnlyFile(vc_String(path)));
        EXPECT_TRUE(doc->isFileUnchanged());
    }
}

TEST_F(DocumentFilesTest, AReadOnlyCopyKeepsTheDocumentInTheDatabase)
{
    ow_Document* doc = document(L"copy.txt");
    const std::wstring path = folder + L"\\copy.txt";
    write(path, "stored");
    ASSERT_TRUE(doc->storeFileInDatabase());
    ASSERT_TRUE(doc->restoreFileFromDatabase(true));
    EXPECT_TRUE(doc->hasNoFile());
    EXPECT_TRUE(ow_FileUtil().isReadOnlyFile(vc_String(path)));
    EXPECT_EQ(read(path), "stored");

    // A revision is always restored as a read-only copy.
    ow_Document* revision = document(L"rev.txt", "VCS-REVI");
    write(folder + L"\\rev.txt", "r");
    ASSERT_TRUE(revision->storeFileInDatabase());
    ASSERT_TRUE(revision->restoreFileFromDatabase(false));
    EXPECT_TRUE(revision->hasNoFile());
}

TEST_F(DocumentFilesTest, ARestoreKeepsTheFileItWritesOverInTheBackupFolder)
{
    ow_Document* doc = document(L"kept.txt");
    const std::wstring path = folder + L"\\kept.txt";
    write(path, "stored");
    ASSERT_TRUE(doc->storeFileInDatabase());
    write(path, "changed on disk");
    const std::wstring backups = win::JoinPath(vc_Environment::prjPath().wstr(), L"backup");
    const std::size_t before = win::FindFiles(backups + L"\\*_kept.txt").size();

    ASSERT_TRUE(doc->restoreFileFromDatabase(false));
    EXPECT_EQ(read(path), "stored");
    const auto kept = win::FindFiles(backups + L"\\*_kept.txt");
    ASSERT_EQ(kept.size(), before + 1);
    bool found = false;
    for (const win::FindData& name : kept)
        found = found || read(win::JoinPath(backups, name.name)) == "changed on disk";
    EXPECT_TRUE(found);

    // With no file at the target there is nothing to keep.
    ASSERT_TRUE(doc->storeFileInDatabase());
    ASSERT_TRUE(win::DeleteFile(path));
    ASSERT_TRUE(doc->restoreFileFromDatabase(false));
    EXPECT_EQ(win::FindFiles(backups + L"\\*_kept.txt").size(), before + 1);
}

TEST_F(DocumentFilesTest, AFailedRestoreLeavesTheOldFileAsItWas)
{
    ow_Document* doc = document(L"big.bin");
    const std::wstring path = folder + L"\\big.bin";
    write(path, pattern(20000));
    ASSERT_TRUE(doc->storeFileInDatabase());
    write(path, "old content");

    // Files may not grow beyond 1000 bytes: the write of the stored 20000 fails half-way.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 1000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool restored = doc->restoreFileFromDatabase(false);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(restored);
    EXPECT_EQ(read(path), "old content");
    EXPECT_TRUE(doc->hasNoFile());
    // Nothing half-written is left beside it.
    EXPECT_EQ(win::FindFiles(folder + L"\\big.bin.*").size(), 0u);
}

TEST_F(DocumentFilesTest, StoringIsRefusedForMissingFilesAndFilesBeingWritten)
{
    ow_Document* missing = document(L"missing.txt");
    EXPECT_FALSE(missing->storeFileInDatabase());
    EXPECT_FALSE(missing->hasNoFile());

    ow_Document* busy = document(L"busy.txt");
    const std::wstring path = folder + L"\\busy.txt";
    write(path, "being written");
    const int fd = ::open(os(path).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    win::ProcessOptions options;
    options.standardOutput = fd;
    win::Process writer;
    ASSERT_TRUE(writer.Start({L"sleep", L"30"}, options));
    ::close(fd);

    EXPECT_TRUE(busy->isFileInUse());
    EXPECT_FALSE(busy->storeFileInDatabase());
    EXPECT_FALSE(busy->hasNoFile());
    writer.Kill();
    writer.Wait(5000);
    EXPECT_FALSE(busy->isFileInUse());
    EXPECT_TRUE(busy->storeFileInDatabase());

    // A read-only file is not in use unless the document says so.
    ow_Document* locked = document(L"locked.txt");
    write(folder + L"\\locked.txt", "ro");
    ow_FileUtil::setReadOnly(vc_String(folder + L"\\locked.txt"), true);
    EXPECT_FALSE(locked->isFileInUse());
}

// A file is in use when it cannot be opened for update: a read-only file the
// document says it has open is, a writable one is not (and the document
// forgets its mark); a missing file is in use only by the mark, unless the
// document has no file at all.
TEST_F(DocumentFilesTest, AFileIsInUseWhenItCannotBeOpenedForUpdate)
{
    const struct {
        const char* what;
        bool onDisk;
        bool readOnly;
        bool hasNoFile;
        bool marked;  // the in-use mark before
        bool inUse;
        bool markedAfter;
    } cases[] = {
        {"writable, not marked", true, false, false, false, false, false},
        {"writable, marked", true, false, false, true, false, false},
        {"read-only, not marked", true, true, false, false, false, false},
        {"read-only, marked", true, true, false, true, true, true},
        {"missing, marked", false, false, false, true, true, true},
        {"missing, not marked", false, false, false, false, false, false},
        {"no file at all, marked", false, false, true, true, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = L"use" + std::to_wstring(++n) + L".txt";
        ow_Document* doc = document(name.c_str());
        const std::wstring path = folder + L"\\" + name;
        if (c.onDisk) {
            write(path, "content");
            if (c.readOnly)
                ow_FileUtil::setReadOnly(vc_String(path), true);
        }
        if (c.hasNoFile)
            doc->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
        doc->setInUse(c.marked);
        EXPECT_EQ(doc->isFileInUse(), c.inUse);
        EXPECT_EQ(doc->hasOption(0x80000), c.markedAfter);
        if (c.readOnly)
            ow_FileUtil::setReadOnly(vc_String(path), false);
    }
}

// The check of a document whose stored contents are gone: without repair it
// keeps the link and says so, with repair the link and the in-database mark go.
TEST_F(DocumentFilesTest, TheCheckDropsContentsThatCannotBeReadOnlyWhenItRepairs)
{
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repair" : "check only");
        ow_Document* doc = document(repair ? L"gone2.txt" : L"gone1.txt");
        write(folder + (repair ? L"\\gone2.txt" : L"\\gone1.txt"), "stored");
        ASSERT_TRUE(doc->storeFileInDatabase());
        ASSERT_TRUE(doc->hasNoFile());
        db->commit();
        zel_BinData* stored = (doc->*kContents).get();
        ASSERT_NE(stored, nullptr);
        stored->deleteobj();
        db->commit();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(doc->clean(repair, 0));
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("Error: "), std::string::npos) << said;
        EXPECT_EQ((doc->*kContents).is_null(), repair);
        EXPECT_EQ(doc->hasNoFile(), !repair);
        db->commit();
    }
}

// Releasing stored contents from memory: refused for no contents or unsaved ones; a database error other than
// the cache's refusal leaves them in memory without a commit, which would write the session's other changes.
TEST_F(DocumentFilesTest, ReleasingContentsFromMemoryCommitsNothingOnAnyOtherError)
{
    ow_Document* none = document(L"none.txt");
    EXPECT_FALSE(none->releaseFileContents());

    ow_Document* doc = document(L"kept.txt");
    write(folder + L"\\kept.txt", "stored");
    ASSERT_TRUE(doc->storeFileInDatabase());
    EXPECT_FALSE(doc->releaseFileContents()) << "unsaved contents stay";
    EXPECT_TRUE((doc->*kContents).is_pinned());
    db->commit();
    EXPECT_TRUE(doc->releaseFileContents());
    EXPECT_FALSE((doc->*kContents).is_pinned());
    EXPECT_TRUE(doc->releaseFileContents()) << "contents not in memory are released already";
    EXPECT_FALSE(doc->hasNoStoredContents());

    // A contents link that leads to an object of another class cannot be read as contents.
    ow_Document* wrong = document(L"wrong.txt");
    db->commit();
    wrong->*kContents = Link<zel_BinData>(PLink(none));
    ow_Document* pending = document(L"pending.txt");
    ASSERT_TRUE(pending->is_dirty());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(wrong->releaseFileContents());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(pending->is_dirty()) << "the release committed the session";
    EXPECT_NE(said.find("zel_BinData"), std::string::npos) << "the error is shown: " << said;
    wrong->*kContents = Link<zel_BinData>();
}

TEST_F(DocumentFilesTest, CopiedContentsAreTheirOwnAndAnEmptySourceClearsThem)
{
    ow_Document* source = document(L"source.txt");
    write(folder + L"\\source.txt", "abc");
    ASSERT_TRUE(source->storeFileInDatabase());
    ow_Document* target = document(L"target.txt");
    ASSERT_TRUE(target->copyFileContentsFrom(source));
    EXPECT_FALSE(target->hasNoStoredContents());
    ow_Document* empty = document(L"empty.txt");
    ASSERT_TRUE(target->copyFileContentsFrom(empty));
    EXPECT_TRUE(target->hasNoStoredContents());
    EXPECT_FALSE(source->hasNoStoredContents());
}

// --- dates and built-in properties -------------------------------------------------------------------------

TEST_F(DocumentFilesTest, DatesPast2038AreKept)
{
    ow_Document* doc = document(L"future.txt");
    const std::wstring path = folder + L"\\future.txt";
    write(path, "later");
    const int64_t later = int64_t(1) << 31;  // 19 January 2038, 03:14:08 UTC
    const struct timespec times[2] = {{later + 3600, 0}, {later + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, os(path).c_str(), times, 0), 0);

    doc->updateFileInfo();
    EXPECT_EQ(doc->getDate(), later + 3600);
    EXPECT_TRUE(doc->isFileUnchanged());
    zel_Property* date = doc->getProperty(zel_UcString(L"P_filedate"));
    ASSERT_NE(date, nullptr);
    EXPECT_NE(std::wstring(date->value().asWChar()).find(L"2038"), std::wstring::npos);
    doc->deleteProperty(date);

    doc->setDate(later + 86400 * 365);
    EXPECT_EQ(doc->getDate(), later + 86400 * 365);
}

TEST_F(DocumentFilesTest, BuiltInFileProperties)
{
    ow_Document* doc = document(L"size.txt");
    write(folder + L"\\size.txt", std::string(1536, 'x'));
    doc->updateFileInfo();
    auto value = [&](const wchar_t* name, bool* readOnly = nullptr) {
        zel_Property* p = doc->getProperty(zel_UcString(name));
        const std::wstring v = p ? p->value().asWChar() : L"<none>";
        if (p && readOnly)
            *readOnly = p->isReadOnly();
        doc->deleteProperty(p);
        return v;
    };
    EXPECT_EQ(value(L"P_filesize").substr(0, 3), L"1.5");
    EXPECT_EQ(value(L"P_isindb"), L"0");
    bool readOnly = false;
    EXPECT_EQ(value(L"P_filename", &readOnly), folder + L"\\size.txt");
    EXPECT_TRUE(readOnly);

    // Data sheets of a document are its own list, as stored.
    doc->setPropertyText(vc_String(L"MPDOCUFILE"), vc_String(L"a.pdf|..\\b.pdf"), false);
    EXPECT_EQ(doc->getDataSheetFileName().wstr(), L"a.pdf|..\\b.pdf");
    std::unique_ptr<zel_String> typeText(doc->typeCopy());
    EXPECT_EQ(std::string(typeText->asChar()), "ZEL-RDOC");

    // Setting "P_filename" to the current path changes nothing.
    zel_Property same("P_filename", (folder + L"\\size.txt").c_str(), doc);
    EXPECT_EQ(doc->setProperty(&same, true), 3);

    ASSERT_TRUE(doc->storeFileInDatabase());
    EXPECT_EQ(value(L"P_isindb"), L"1");
    typeText.reset(doc->typeCopy());
    EXPECT_EQ(std::string(typeText->asChar()), "ZEL-RDOCINDB");
    value(L"P_filename", &readOnly);
    EXPECT_FALSE(readOnly);

    // Listed with the built-ins.
    vc_Collection<zel_Property> values;
    doc->getProperties(values, 4);
    int found = 0;
    for (uint32_t i = 0; i < values.count(); ++i)
        found += std::string(values.at(i)->name().asChar()).rfind("P_file", 0) == 0 ? 1 : 0;
    doc->deletePropertyList(values);
    EXPECT_EQ(found, 3);
}

// A document's kind code is what the check-out looks at: a new file name of a document or drawing is a
// change of its own only when the configuration asks for it, any other object's always.
TEST_F(DocumentFilesTest, ANewFileNameIsRecordedAtCheckOutOnlyWhenAskedFor)
{
    auto* plain = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    EXPECT_EQ(std::string(plain->type().asChar()), "Document");
    EXPECT_EQ(plain->kindCode(), 8);
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    EXPECT_EQ(std::string(drawing->type().asChar()), "CadDrawing");
    EXPECT_EQ(drawing->kindCode(), 5);
    auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document(zel_String("ZEL-REPO"), 8);
    EXPECT_EQ(std::string(made->type().asChar()), "ZEL-REPO");
    auto* group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
    EXPECT_EQ(std::string(group->type().asChar()), "VCS-DGRP");
    EXPECT_EQ(group->kindCode(), 9);
    zel_WorldObject* pump = world("ZEL-PUMP");

    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->createOutSession(zel_String("s"), zel_UcString(L"u"), zel_String("w")), nullptr);
    const vc_Collection<vc_LinkAction> noLinks;
    const vc_Collection<vc_Action> noneCreated;
    const vc_Collection<vc_DeleteAction> noDeletes;
    int source = 0x20;
    const struct {
        zel_PropertyObject* object;
        const wchar_t* rename;  // RENAME_DOC_IN_CHECKOUT, null when not set
        bool recorded;
    } cases[] = {
        {plain, nullptr, false},   {plain, L"0", false},  {plain, L"1", true},
        {drawing, nullptr, false}, {drawing, L"1", true}, {pump, nullptr, true},
    };
    for (const auto& c : cases) {
        // Objects that came from a source object: only their changes are recorded.
        c.object->setLoids(0x412, ++source);
        std::unique_ptr<vc_EnvironmentScope> rename;
        if (c.rename)
            rename = std::make_unique<vc_EnvironmentScope>(vc_String(L"RENAME_DOC_IN_CHECKOUT"), vc_String(c.rename));
        vc_ObjectCollection<vc_ChangeAction> changes;
        changes.append(new vc_ChangeAction(c.object, "P_filename", L"a.txt", L"b.txt", 0));
        const int before = manager->changeCount();
        EXPECT_TRUE(manager->recordActions(noLinks, changes, noneCreated, noDeletes));
        EXPECT_EQ(manager->changeCount() - before, c.recorded ? 1 : 0)
            << c.object->type().asChar() << " " << (c.rename ? vc_String(c.rename).asChar() : "unset");
    }
}

// --- revisions ---------------------------------------------------------------------------------------------

TEST_F(DocumentFilesTest, RevisionTextsAndTheLastRevision)
{
    ow_Document* drawing = document(L"plan.dwg");
    auto value = [&](const wchar_t* name) {
        zel_Property* p = drawing->getProperty(zel_UcString(name));
        const std::wstring v = p ? p->value().asWChar() : L"<none>";
        drawing->deleteProperty(p);
        return v;
    };
    EXPECT_EQ(value(L"OJM_REVISIONTEXT"), L"");
    EXPECT_EQ(value(L"P_lastrevision"), L"");

    // Revisions 1 to 12, created in that order, and then revision 0 created last.
    const auto kCreated = SCHEMA_MEMBER(zel_ObjectWithGraphic, pCreationDateTime);
    auto revision = [&](int number, int created) {
        auto* r = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-REVI"), 2);
        project->addWorldObject(r);
        drawing->addSubObject(r, ow_LinkKind::COMPOSITE);
        wchar_t text[8];
        std::swprintf(text, 8, L"%02d", number);
        r->setPropertyText(vc_String(L"REVISION"), vc_String(text), false);
        r->setPropertyText(vc_String(L"DRAWN"), vc_String(std::wstring(L"drawer") + text), false);
        r->*kCreated = created;
    };
    for (int n = 1; n <= 12; ++n)
        revision(n, 1000 + n);
    revision(0, 5000);

    const std::wstring text = value(L"OJM_REVISIONTEXT");
    std::vector<std::wstring> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 11u);
    // Line 0: the highest and the 12th-highest revision; the others one each.
    EXPECT_EQ(lines[0], L"\t\t\t12\t\t\t\t01");
    EXPECT_EQ(lines[1], L"\t\t\t11\t\t\t\t00");
    EXPECT_EQ(lines[10], L"\t\t\t02");
    EXPECT_EQ(value(L"OJM_LASTUPDATE_USER"), L"drawer12");
    // The last revision is the one created last, not the highest.
    EXPECT_EQ(value(L"P_lastrevision"), L"00");
}

TEST_F(DocumentFilesTest, ResettingApprovalPropertiesCreatesNone)
{
    ow_Document* doc = document(L"approved.doc");
    doc->setPropertyText(vc_String(L"STATE"), vc_String(L"released"), false);
    doc->setPropertyText(vc_String(L"REVISION"), vc_String(L"C"), false);
    EXPECT_TRUE(doc->resetApprovalProperties());
    EXPECT_EQ(doc->getPropertyValue(L"STATE").wstr(), L"");
    EXPECT_EQ(doc->getPropertyValue(L"REVISION").wstr(), L"");
    zel_Property* checked = doc->getProperty(zel_UcString(L"CHECKED"));
    EXPECT_EQ(checked, nullptr);
    doc->deleteProperty(checked);
}

// --- templates ---------------------------------------------------------------------------------------------

class DocumentTemplateTest : public DocumentFilesTest {
protected:
    std::string extraIni() const override { return "REPORT_PATH=" + dir.file("reports") + "\n"; }
    std::wstring report() const { return vc_String(dir.file("reports").c_str()).wstr(); }
    void makeTemplate(const std::wstring& relative, const std::string& lines)
    {
        const std::wstring path = report() + L"/" + relative;
        win::CreateDirectories(path.substr(0, path.find_last_of(L"/\\")));
        write(path, lines);
    }
    std::wstring resolved(ow_Document* doc, bool check)
    {
        zel_UcString path;
        return doc->resolveTemplatePath(path, check) ? win::ToNativePath(path.asWChar()) : L"<none>";
    }
};

TEST_F(DocumentTemplateTest, TemplatesAreFoundAgainAfterTheirFolderMoved)
{
    makeTemplate(L"old/start.tpl",
                 "APP_GUID=G-1\r\nAPP_PROPERTY=TITLE:from:template\r\nAPP_PROPERTY=DRAWN:$ONCREATION$x\r\n");
    ow_Document* doc = document(L"report.doc");
    ASSERT_TRUE(doc->setTemplateViewType(zel_UcString((report() + L"\\old\\start.tpl").c_str())));
    EXPECT_EQ(doc->getPropertyValue(L"VIEWTYPE").wstr(), L"\\old\\start.tpl:G-1");
    EXPECT_EQ(resolved(doc, true), report() + L"/old/start.tpl");

    // The folder got a new name: the map leads there.
    win::MoveFile(report() + L"/old", report() + L"/new", false);
    write(report() + L"/report.tpm", "skipped line\r\nOLD;new\r\n");
    EXPECT_EQ(resolved(doc, true), report() + L"/new/start.tpl");

    // Moved elsewhere without a map: found by its identifier, unless two templates carry it.
    win::DeleteFile(report() + L"/report.tpm");
    EXPECT_EQ(resolved(doc, true), report() + L"/new/start.tpl");
    makeTemplate(L"copy/start.tpl", "APP_GUID=G-1\r\n");
    EXPECT_EQ(resolved(doc, true), L"<none>");

    // A drawing has no template.
    ow_Document* drawing = document(L"plan.dwg", "CadDrawing");
    EXPECT_FALSE(drawing->setTemplateViewType(zel_UcString((report() + L"\\new\\start.tpl").c_str())));
}

TEST_F(DocumentTemplateTest, StoredPathsDoNotLeaveTheReportFolder)
{
    write(folder + L"\\secret.tpl", "APP_GUID=S\r\n");
    ow_Document* doc = document(L"report.doc");
    doc->setPropertyText(vc_String(L"VIEWTYPE"), vc_String(L"\\..\\..\\secret.tpl"), false);
    EXPECT_EQ(resolved(doc, false), L"<none>");

    // Nor does a whole path that begins with the report folder and climbs out of it, nor a template below
    // it that is a link to elsewhere, also when it is found by its identifier.
    for (const std::wstring& stored : {report() + L"\\..\\secret.tpl", report() + L"\\..\\secret.tpl:S"}) {
        write(win::ToNativePath(report() + L"\\..\\secret.tpl"), "APP_GUID=S\r\n");
        doc->setPropertyText(vc_String(L"VIEWTYPE"), vc_String(stored), false);
        EXPECT_EQ(resolved(doc, true), L"<none>") << vc_String(stored).asChar();
    }
    makeTemplate(L"kept/start.tpl", "APP_GUID=K\r\n");
    win::CreateDirectories(report() + L"\\linked");
    ASSERT_EQ(::symlink(os(folder + L"\\secret.tpl").c_str(), os(report() + L"\\linked\\start.tpl").c_str()), 0);
    zel_UcString found;
    EXPECT_FALSE(doc->findTemplateByGuid(zel_UcString(L"S"), found));
    EXPECT_TRUE(doc->findTemplateByGuid(zel_UcString(L"K"), found));
}

TEST_F(DocumentTemplateTest, TemplatePropertiesChangeOnlyWhatTheDocumentHas)
{
    makeTemplate(L"t/start.tpl", "APP_GUID=G-2\r\nAPP_PROPERTY=TITLE:new: with colon\r\nAPP_PROPERTY=NOSUCH:x\r\n"
                                 "APP_PROPERTY=DRAWN:$ONCREATION$me\r\n");
    ow_Document* doc = document(L"r.doc");
    doc->setPropertyText(vc_String(L"TITLE"), vc_String(L"old"), false);
    doc->setPropertyText(vc_String(L"DRAWN"), vc_String(L"anna"), false);
    ASSERT_TRUE(doc->setTemplateViewType(zel_UcString((report() + L"\\t\\start.tpl").c_str())));
    vc_Collection<zel_UcTokenString> changed;
    doc->applyTemplateProperties(changed);
    EXPECT_EQ(doc->getPropertyValue(L"TITLE").wstr(), L"new: with colon");
    EXPECT_EQ(doc->getPropertyValue(L"DRAWN").wstr(), L"anna");
    zel_Property* none = doc->getProperty(zel_UcString(L"NOSUCH"));
    EXPECT_EQ(none, nullptr);
    doc->deleteProperty(none);
    ASSERT_EQ(changed.count(), 1u);
    changed.clearAndDestroy();

    // A template saved as UTF-16 with its mark is read as well.
    std::string wide("\xff\xfe");
    for (char c : std::string("APP_GUID=G-3\r\nAPP_PROPERTY=TITLE:wide\r\n")) {
        wide += c;
        wide += '\0';
    }
    makeTemplate(L"w/start.tpl", wide);
    ASSERT_TRUE(doc->setTemplateViewType(zel_UcString((report() + L"\\w\\start.tpl").c_str())));
    EXPECT_EQ(doc->getPropertyValue(L"VIEWTYPE").wstr(), L"\\w\\start.tpl:G-3");
    doc->applyTemplateProperties(changed);
    EXPECT_EQ(doc->getPropertyValue(L"TITLE").wstr(), L"wide");
    changed.clearAndDestroy();
}

// --- read-out with questions -------------------------------------------------------------------------------

// Answers yes/no and name questions from scripts (no, and cancel, when they run out).
class ScriptedQuestions : public zel_ErrorManager {
public:
    bool askYesNo(zel_UcString) override
    {
        const bool answer = !yesNo.empty() && yesNo.front();
        if (!yesNo.empty())
            yesNo.erase(yesNo.begin());
        return answer;
    }
    bool askText(const vc_String&, vc_String& answer, int32_t) override
    {
        if (names.empty())
            return false;
        answer = vc_String(names.front());
        names.erase(names.begin());
        ++asked;
        return true;
    }
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    std::vector<std::wstring> shown;  // the boxes the user saw
    std::vector<bool> yesNo;
    std::vector<std::wstring> names;
    int asked = 0;
};

TEST_F(DocumentFilesTest, ADeclinedOverwriteIsNeverDoneWhateverNameFollows)
{
    ScriptedQuestions questions;
    ow_GlobalContext::instance().setErrorManager(&questions);
    ow_Document* doc = document(L"kept.txt");
    write(folder + L"\\kept.txt", "stored");
    ASSERT_TRUE(doc->storeFileInDatabase());
    write(folder + L"\\kept.txt", "the user's own file");

    // No to overwriting; then a name that cannot be taken (asked again), then a good one.
    questions.yesNo = {false, false};
    questions.names = {L"bad:name.txt", L"other"};
    EXPECT_TRUE(doc->readOutFile(false, false));
    EXPECT_EQ(questions.asked, 2);
    EXPECT_EQ(read(folder + L"\\kept.txt"), "the user's own file");
    EXPECT_EQ(read(folder + L"\\other.txt"), "stored");
    EXPECT_EQ(text(doc->getFileName()), L"other.txt");
    EXPECT_FALSE(doc->hasNoFile());

    // Cancelled: nothing written, the document stays in the database.
    ow_Document* second = document(L"second.txt");
    write(folder + L"\\second.txt", "stored 2");
    ASSERT_TRUE(second->storeFileInDatabase());
    write(folder + L"\\second.txt", "own 2");
    questions.yesNo = {false};
    questions.shown.clear();
    EXPECT_FALSE(second->readOutFile(false, false));
    EXPECT_EQ(read(folder + L"\\second.txt"), "own 2");
    EXPECT_TRUE(second->hasNoFile());
    // The user who cancelled is told that no file was made.
    EXPECT_EQ(questions.shown,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"SYSWARNING_FILENOTGEN")).wstr()});

    // Stored files are not given up; the user is told so.
    questions.shown.clear();
    second->releaseFile(true);
    EXPECT_EQ(questions.shown,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_FILE_NO_RELEASE")).wstr()});
    EXPECT_TRUE(second->hasNoFile());
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

// A read-out whose write fails keeps the name the document had, told through the setter: a drawing, whose
// name follows its file name, keeps both, and the notices end with the old name again.
TEST_F(DocumentFilesTest, AFailedReadOutGivesADrawingBackItsNameAndFileName)
{
    ScriptedQuestions questions;
    ow_GlobalContext::instance().setErrorManager(&questions);
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    project->addWorldObject(drawing);
    drawing->setFileName(zel_UcString(L"kept.dwg"));
    const std::wstring nameBefore = text(drawing->name());
    write(folder + L"\\kept.dwg", "stored");
    ASSERT_TRUE(drawing->storeFileInDatabase());
    write(folder + L"\\kept.dwg", "the user's own file");
    // The name the user gives next is taken by a folder: the file cannot be written there.
    win::CreateDirectories(folder + L"\\other.dwg");
    modeltest::NoticeRecorder notices;
    questions.yesNo = {false, true};
    questions.names = {L"other"};
    EXPECT_FALSE(drawing->readOutFile(false, false));
    EXPECT_EQ(text(drawing->getFileName()), L"kept.dwg");
    EXPECT_EQ(text(drawing->name()), nameBefore);
    EXPECT_TRUE(drawing->hasNoFile());
    EXPECT_EQ(read(folder + L"\\kept.dwg"), "the user's own file");
    std::wstring lastFileName;
    for (const auto& change : notices.takeWide())
        if (change.object == drawing && change.name == "P_filename")
            lastFileName = change.after;
    EXPECT_EQ(lastFileName, L"kept.dwg") << "the last notice names the file name it has";
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

// The check of a document whose stored contents are gone: without repair it is reported on the console and
// the link stays; with repair the link and the in-database mark go.
TEST_F(DocumentFilesTest, ACheckDropsAStoredContentsLinkThatLeadsNowhereOnlyWithRepair)
{
    const auto contentsLink = SCHEMA_MEMBER(ow_Document, pFileContentsPtr);
    ow_Document* doc = document(L"lost.txt");
    write(folder + L"\\lost.txt", "stored");
    ASSERT_TRUE(doc->storeFileInDatabase());
    ASSERT_TRUE(doc->hasNoFile());
    delete (doc->*contentsLink).get();
    db->commit();

    testing::internal::CaptureStdout();
    EXPECT_TRUE(doc->clean(false, 0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\nError: "), std::string::npos);
    EXPECT_FALSE((doc->*contentsLink).is_null());
    EXPECT_TRUE(doc->hasNoFile());

    testing::internal::CaptureStdout();
    EXPECT_TRUE(doc->clean(true, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE((doc->*contentsLink).is_null());
    EXPECT_FALSE(doc->hasNoFile());
}

// --- opening in outside programs ---------------------------------------------------------------------------

// Records the programs the file utilities would start, and the messages shown.
class RecordingStarter : public ow_FileUtil::Starter {
public:
    bool start(const std::vector<std::wstring>& args, bool) override
    {
        started.push_back(args);
        return true;
    }
    std::vector<std::vector<std::wstring>> started;
};
class RecordingMessages : public zel_ErrorManager {
public:
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        shown.push_back(text.asWChar());
    }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// An outside program registers in the database it opens: one that this client holds alone is not handed
// over (unless the caller says to go on, or every client works in the update mode 2); one that is not
// connected here is tried once, connected and disconnected again.
TEST_F(DocumentFilesTest, DocumentsOpenOnlyInDatabasesTheirProgramCanHave)
{
    RecordingStarter starter;
    ow_FileUtil::installStarter(&starter);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    ow_Document* doc = document(L"open.txt");
    write(folder + L"\\open.txt", "x");
    doc->setName(zel_UcString((folder + L"\\open.txt").c_str()));

    const vc_String held = project->databaseName();
    ASSERT_TRUE(db->isConnected(held));
    ASSERT_TRUE(db->isShared(held));
    makeDatabase("other.prj");
    const struct {
        const wchar_t* database;
        bool ignoreLock;
        const char* multiUser;
        bool opened;
        bool locked;  // "INFO_DBLOCKED" shown
    } cases[] = {
        {held.asWChar(), false, "0", false, true}, {held.asWChar(), false, "1", false, true},
        {held.asWChar(), true, "0", true, false},  {held.asWChar(), false, "2", true, false},
        {L"other.prj", false, "0", true, false},   {L"missing.prj", false, "0", false, false},
    };
    for (const auto& c : cases) {
        rewriteIni(std::string("MULTIUSER=") + c.multiUser + "\n");
        starter.started.clear();
        messages.shown.clear();
        ow_FileUtil().openDocument(doc, vc_String(c.database), c.ignoreLock, false);
        const std::string what = std::string(vc_String(c.database).asChar()) + " " + c.multiUser;
        EXPECT_EQ(starter.started.size(), c.opened ? 1u : 0u) << what;
        bool locked = false;
        for (const std::wstring& shown : messages.shown)
            locked = locked || shown.find(L"INFO_DBLOCKED") != std::wstring::npos;
        EXPECT_EQ(locked, c.locked) << what;
        // The check leaves the connections as they were.
        EXPECT_TRUE(db->isConnected(held)) << what;
        EXPECT_FALSE(db->isConnected(vc_String(L"other.prj"))) << what;
    }
    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_FileUtil::installStarter(nullptr);
}

// Records the login each program finds handed over when it starts, and
// starts or fails as told.
class LoginStarter : public ow_FileUtil::Starter {
public:
    bool start(const std::vector<std::wstring>&, bool) override
    {
        logins.push_back(login());
        return starts;
    }
    static std::wstring login() { return vc_Environment::getRegUserVar(vc_String(), vc_String(L"SARVIK_UID")).wstr(); }
    std::vector<std::wstring> logins;
    bool starts = true;
};

class LoggedIn : public ow_ManagerServices {
public:
    vc_String currentUserLoid() override { return vc_String(L"7.8.9"); }
};

// Every editor started for a document gets the login of this session; the
// DWG editor of the environment link loses it again when it does not
// start; a document's own DWG editor and the pure editor get none.
TEST_F(DocumentFilesTest, EditorsStartedForDocumentsGetThisSessionsLogin)
{
    LoginStarter starter;
    ow_FileUtil::installStarter(&starter);
    LoggedIn loggedIn;
    ow_ManagerServices* previousManagers = &ow_ManagerServices::current();
    ow_ManagerServices::install(&loggedIn);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    rewriteIni("DWG_EDITOR=cad\n[WORDS]\nAPP=words\n");
    const std::wstring text = folder + L"\\letter.docx";
    const std::wstring drawing = folder + L"\\plan.dwg";
    write(text, "x");
    write(drawing, "x");
    ow_Document* wordsDocument = document(L"letter.docx");
    wordsDocument->setName(zel_UcString(text.c_str()));
    wordsDocument->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"WORDS"), false);
    ow_Document* drawingDocument = document(L"plan.dwg");
    drawingDocument->setName(zel_UcString(drawing.c_str()));
    const vc_String database = project->databaseName();

    const struct {
        const char* what;
        std::function<bool()> open;
        bool starts;
        const wchar_t* atStart;
        const wchar_t* after;
    } cases[] = {
        {"an application",
         [&] { return ow_FileUtil().startApplication(zel_UcString(L"WORDS"), zel_UcString(text.c_str()), false); },
         true, L"7.8.9", L"7.8.9"},
        {"an application that does not start",
         [&] { return ow_FileUtil().startApplication(zel_UcString(L"WORDS"), zel_UcString(text.c_str()), false); },
         false, L"7.8.9", L"7.8.9"},
        {"the linked DWG editor",
         [&] { return ow_FileUtil().openWithEnvironmentLink(zel_UcString(drawing.c_str()), false); }, true, L"7.8.9",
         L"7.8.9"},
        {"the linked DWG editor that does not start",
         [&] { return ow_FileUtil().openWithEnvironmentLink(zel_UcString(drawing.c_str()), false); }, false, L"7.8.9",
         L""},
        {"the pure DWG editor that does not start",
         [&] { return ow_FileUtil().openWithEnvironmentLink(zel_UcString(drawing.c_str()), true); }, false, L"old",
         L""},
        {"a document's application", [&] { return ow_FileUtil().openDocument(wordsDocument, database, true, false); },
         true, L"7.8.9", L"7.8.9"},
        {"a document's DWG editor", [&] { return ow_FileUtil().openDocument(drawingDocument, database, true, false); },
         true, L"old", L"old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"SARVIK_UID"), vc_String(L"old"));
        starter.logins.clear();
        starter.starts = c.starts;
        EXPECT_EQ(c.open(), c.starts);
        EXPECT_EQ(starter.logins, std::vector<std::wstring>{c.atStart});
        EXPECT_EQ(LoginStarter::login(), c.after);
    }
    // The login is never told to the user.
    for (const std::wstring& shown : messages.shown)
        EXPECT_EQ(shown.find(L"7.8.9"), std::wstring::npos) << vc_String(shown).asChar();
    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_ManagerServices::install(previousManagers);
    ow_FileUtil::installStarter(nullptr);
}

// Every program started for a document's file (its application, the DWG
// editor, a document's own application) gets the file as the system names
// it: a project's paths are built with "\\", which no program here finds.
TEST_F(DocumentFilesTest, ProgramsStartedForAFileGetItAsTheSystemNamesIt)
{
    RecordingStarter starter;
    ow_FileUtil::installStarter(&starter);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    rewriteIni("DWG_EDITOR=cad\n[WORDS]\nAPP=words --edit\nAPP_POSTARGUMENT=--last\n");
    const std::wstring text = folder + L"\\letter.docx";
    const std::wstring drawing = folder + L"\\plan.dwg";
    write(text, "x");
    write(drawing, "x");
    ow_Document* wordsDocument = document(L"letter.docx");
    wordsDocument->setName(zel_UcString(text.c_str()));
    wordsDocument->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"WORDS"), false);
    ow_Document* drawingDocument = document(L"plan.dwg");
    drawingDocument->setName(zel_UcString(drawing.c_str()));
    const vc_String database = project->databaseName();
    const std::wstring nativeText = win::ToNativePath(text);
    const std::wstring nativeDrawing = win::ToNativePath(drawing);
    ASSERT_NE(text.find(L'\\'), std::wstring::npos) << "the fixture's paths are a project's";

    const struct {
        const char* what;
        std::function<bool()> open;
        std::vector<std::wstring> started;
    } cases[] = {
        {"an application",
         [&] { return ow_FileUtil().startApplication(zel_UcString(L"WORDS"), zel_UcString(text.c_str()), false); },
         {L"words", L"--edit", nativeText, L"--last"}},
        {"the linked DWG editor",
         [&] { return ow_FileUtil().openWithEnvironmentLink(zel_UcString(drawing.c_str()), false); },
         {L"cad", nativeDrawing}},
        {"a document's application",
         [&] { return ow_FileUtil().openDocument(wordsDocument, database, true, false); },
         {L"words", L"--edit", nativeText, L"--last"}},
        {"a document's DWG editor",
         [&] { return ow_FileUtil().openDocument(drawingDocument, database, true, false); },
         {L"cad", nativeDrawing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        starter.started.clear();
        messages.shown.clear();
        EXPECT_TRUE(c.open());
        ASSERT_EQ(starter.started.size(), 1u);
        EXPECT_EQ(starter.started[0], c.started);
        EXPECT_TRUE(messages.shown.empty());
    }
    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_FileUtil::installStarter(nullptr);
}

// A document's program gets the document's own path, built inside the
// project's folder, whatever the stored name says: a name outside the
// project, one that climbs out with "..", one that begins with "-"; a file
// in the project that is a link to a file outside opens nothing and is told
// as a missing file, and so is another object whose name leads out of its
// project. A relative name that begins with "-" reaches the program as
// "./name", never as an option.
TEST_F(DocumentFilesTest, ADocumentsProgramGetsOnlyItsOwnFile)
{
    RecordingStarter starter;
    ow_FileUtil::installStarter(&starter);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    rewriteIni("[WORDS]\nAPP=words\n");
    const std::wstring outside = win::FromOsPath(dir.file("outside.docx"));
    write(outside, "secret");
    write(folder + L"\\letter.docx", "x");
    ASSERT_EQ(::symlink(os(outside).c_str(), os(folder + L"\\link.docx").c_str()), 0);
    const std::wstring letter = win::ToNativePath(folder + L"\\letter.docx");
    auto* plain = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-RDOC"), 2);
    project->addWorldObject(plain);
    const struct {
        const char* what;
        zel_PropertyObject* object;
        std::wstring name;
        std::vector<std::wstring> started;  // empty: nothing starts, the file is missing
    } cases[] = {
        {"a name outside the project", document(L"letter.docx"), outside, {L"words", letter}},
        {"a name that climbs out", document(L"letter.docx"), folder + L"\\..\\..\\outside.docx", {L"words", letter}},
        {"a name that is an option", document(L"letter.docx"), L"--help", {L"words", letter}},
        {"a file that is a link to outside", document(L"link.docx"), folder + L"\\link.docx", {}},
        {"another object's name that climbs out", plain, folder + L"\\..\\..\\outside.docx", {}},
        {"another object's name in its project", plain, folder + L"\\letter.docx", {L"words", letter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.object->setName(zel_UcString(c.name.c_str()));
        c.object->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"WORDS"), false);
        starter.started.clear();
        messages.shown.clear();
        EXPECT_EQ(ow_FileUtil().openDocument(c.object, project->databaseName(), true, false), !c.started.empty());
        if (c.started.empty()) {
            EXPECT_TRUE(starter.started.empty());
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_NE(messages.shown[0].find(L"ERROR_FILENOTFOUND"), std::wstring::npos)
                << vc_String(messages.shown[0]).asChar();
        } else {
            ASSERT_EQ(starter.started.size(), 1u);
            EXPECT_EQ(starter.started[0], c.started);
        }
    }
    // A relative name that begins with "-" goes as the same file that no
    // program reads as an option; other names go as they are.
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"-dashed.docx", L"./-dashed.docx"}, {L"a-b.docx", L"a-b.docx"}, {L"/srv/-x.docx", L"/srv/-x.docx"}};
    for (const auto& [given, handed] : names)
        EXPECT_EQ(ow_FileUtil::programArguments(vc_String(L"words --edit"), vc_String(), zel_UcString(given),
                                                vc_String(), vc_String()),
                  (std::vector<std::wstring>{L"words", L"--edit", handed}));
    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_FileUtil::installStarter(nullptr);
}

// A file that no program of the settings opens and that the desktop links to
// no program is told as such; a program of the settings that does not start
// is told as a viewer that could not be started.
TEST_F(DocumentFilesTest, AFileWithoutALinkedProgramIsToldSo)
{
    LoginStarter starter;
    starter.starts = false;
    ow_FileUtil::installStarter(&starter);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    // A desktop without any link: empty data and configuration folders.
    const std::string desktop = dir.file("desktop");
    win::CreateDirectories(win::FromOsPath(desktop));
    wintest::ScopedEnv data("XDG_DATA_HOME", desktop);
    wintest::ScopedEnv dataDirs("XDG_DATA_DIRS", desktop);
    wintest::ScopedEnv config("XDG_CONFIG_HOME", desktop);
    wintest::ScopedEnv configDirs("XDG_CONFIG_DIRS", desktop);
    const std::wstring file = folder + L"\\notes.zzq";
    write(file, "x");
    const struct {
        const char* settings;
        const wchar_t* message;
    } cases[] = {
        {"", L"ERROR_NOENVLINK"},
        {"VOSKARE_OPEN_PROGRAM=opener\n", L"ERROR_NOVIEWER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        rewriteIni(c.settings);
        messages.shown.clear();
        EXPECT_FALSE(ow_FileUtil().openWithEnvironmentLink(zel_UcString(file.c_str()), false));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].find(c.message), std::wstring::npos) << vc_String(messages.shown[0]).asChar();
    }
    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_FileUtil::installStarter(nullptr);
}

// A file with no program of its own goes to the installed desktop opener
// (the one that hears how the opener ends) with the file it is for, and to
// the starter without one; a drawing goes to its editor either way. An
// opener that does not start is told as before.
TEST_F(DocumentFilesTest, AFileWithoutAProgramOfItsOwnGoesToTheDesktopOpener)
{
    struct Opener : ow_FileUtil::DesktopOpener {
        bool open(const std::vector<std::wstring>& args, const std::wstring& file) override
        {
            opened.push_back(args);
            files.push_back(file);
            return starts;
        }
        std::vector<std::vector<std::wstring>> opened;
        std::vector<std::wstring> files;
        bool starts = true;
    } opener;
    RecordingStarter starter;
    ow_FileUtil::installStarter(&starter);
    RecordingMessages messages;
    ow_GlobalContext::instance().setErrorManager(&messages);
    rewriteIni("VOSKARE_OPEN_PROGRAM=opener --new\nDWG_EDITOR=cad\n");
    const std::wstring notes = folder + L"\\notes.zzq";
    const std::wstring plan = folder + L"\\plan.dwg";
    write(notes, "x");
    write(plan, "x");

    ow_FileUtil::installDesktopOpener(&opener);
    EXPECT_FALSE(ow_FileUtil().openWithEnvironmentLink(zel_UcString(notes.c_str()), false))
        << "true only for the drawing editor";
    ASSERT_EQ(opener.opened.size(), 1u);
    // The file as the system names it, "/" for the "\" a project's path is built with.
    const std::wstring native = win::ToNativePath(notes);
    ASSERT_EQ(native.find(L'\\'), std::wstring::npos);
    EXPECT_EQ(opener.opened[0], (std::vector<std::wstring>{L"opener", L"--new", native}));
    EXPECT_EQ(opener.files, std::vector<std::wstring>{native});
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_TRUE(ow_FileUtil().openWithEnvironmentLink(zel_UcString(plan.c_str()), false));
    EXPECT_EQ(opener.opened.size(), 1u) << "a drawing is no file for the desktop opener";
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].front(), L"cad");

    opener.starts = false;
    ow_FileUtil().openWithEnvironmentLink(zel_UcString(notes.c_str()), false);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find(L"ERROR_NOVIEWER"), std::wstring::npos);

    ow_FileUtil::installDesktopOpener(nullptr);
    starter.started.clear();
    ow_FileUtil().openWithEnvironmentLink(zel_UcString(notes.c_str()), false);
    ASSERT_EQ(starter.started.size(), 1u) << "without an opener the starter starts it";
    EXPECT_EQ(starter.started[0], (std::vector<std::wstring>{L"opener", L"--new", native}));
    EXPECT_EQ(opener.opened.size(), 2u);

    rewriteIni("");
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ow_FileUtil::installStarter(nullptr);
}

}  // namespace documentfilestest
