// Documents' files moved between disk and database for lists of documents, on a real file system and real
// databases: no run loses a file, a kept file is not overwritten, and the answer says whether every file moved.

#include "giu_DocumentUtil.h"

#include "info_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "owu_DbXmlImport.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_XmlData.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include "kit.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace documentutiltest {

// Answers the yes/no questions from a script (no when it runs out) and keeps what is shown.
class ScriptedErrors : public zel_ErrorManager {
public:
    bool askYesNo(zel_UcString question) override
    {
        asked.push_back(question.asWChar());
        busyWhenAsked.push_back(ui::Core::instance().isBusy());
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const wchar_t* text) override
    {
        shown += std::wstring(text != nullptr ? text : L"") + L"|";
        busyWhenShown.push_back(ui::Core::instance().isBusy());
    }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        shown += std::wstring(text.asWChar()) + L"|";
    }
    std::deque<bool> answers;
    std::vector<std::wstring> asked;
    std::wstring shown;
    // The wait cursor at each question and at each message.
    std::vector<bool> busyWhenAsked;
    std::vector<bool> busyWhenShown;
};

// Another process holding a file open for writing, as an editor does, until
// release or the end of the test.
class HeldOpen {
public:
    explicit HeldOpen(const std::string& file)
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0)
            return;
        win::ProcessOptions options;
        options.standardOutput = fd;
        started = writer.Start({L"sleep", L"30"}, options);
        ::close(fd);
    }
    ~HeldOpen() { release(); }
    void release()
    {
        if (!started)
            return;
        writer.Kill();
        writer.Wait(5000);
        started = false;
    }
    bool started = false;

private:
    win::Process writer;
};

class DocumentUtilTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
        folder = project->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        InfoProjectTest::TearDown();
    }
    ow_Document* document(const wchar_t* name, const std::string& bytes)
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        project->addWorldObject(made);
        made->setFileName(zel_UcString(name));
        write(made, bytes);
        return made;
    }
    static std::string path(ow_Document* d) { return win::ToOsPath(d->filePath().asWChar()); }
    static void write(ow_Document* d, const std::string& bytes) { dbtest::writeBytes(path(d), bytes); }
    static std::string read(ow_Document* d) { return dbtest::readBytes(path(d)); }
    static bool onDisk(ow_Document* d) { return win::FileExists(d->filePath().asWChar()); }
    // In the database, with no disk file.
    ow_Document* stored(const wchar_t* name, const std::string& bytes)
    {
        ow_Document* d = document(name, bytes);
        EXPECT_TRUE(d->storeFileInDatabase());
        win::DeleteFile(d->filePath().asWChar());
        return d;
    }

    static std::wstring lang(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }

    ScriptedErrors errors;
    std::wstring folder;
    giu_DocumentUtil util;
    ui::Core& core = ui::Core::instance();
};

TEST_F(DocumentUtilTest, DiskFilesGoOnlyWhenTheWholeReadInSucceeded)
{
    ow_Document* a = document(L"a.txt", "a");
    ow_Document* busy = document(L"busy.txt", "b");
    ow_Document* c = document(L"c.txt", "c");
    HeldOpen holder(path(busy));
    ASSERT_TRUE(holder.started);

    vc_Collection<ow_Document> list;
    list.append(a);
    list.append(busy);
    list.append(c);
    const std::size_t asked = core.questions().size();
    core.script().answer(1);
    EXPECT_FALSE(util.readInDocuments(list, true));
    EXPECT_TRUE(a->hasNoFile());
    EXPECT_FALSE(busy->hasNoFile());
    EXPECT_TRUE(onDisk(a));  // kept: the run failed
    EXPECT_TRUE(onDisk(c));
    EXPECT_NE(errors.shown.find(L"INFO_FILEISOPENED"), std::wstring::npos);
    // The failure is an information of its own, naming the file that stayed.
    ASSERT_EQ(core.questions().size(), asked + 1);
    EXPECT_EQ(core.questions().back().question.text,
              lang(L"INFO_ERROR_ON_READFILES") + L"\r\n" + std::wstring(busy->filePath().asWChar()));
    holder.release();

    EXPECT_TRUE(util.readInDocuments(list, true));
    for (ow_Document* d : {a, busy, c}) {
        EXPECT_TRUE(d->hasNoFile());
        EXPECT_FALSE(onDisk(d));
    }
    // Documents below an object are found at any depth.
    ow_Document* below = document(L"below.txt", "below");
    c->addSubObject(below, ow_LinkKind::STRUCTURE);
    EXPECT_TRUE(util.readInSubDocuments(a->project(), false));
    EXPECT_TRUE(below->hasNoFile());
    EXPECT_FALSE(util.readInSubDocuments(below, false));

    // Read out again, every byte is back.
    EXPECT_TRUE(util.readOutDocuments(list, false, false));
    EXPECT_EQ(read(busy), "b");
}

TEST_F(DocumentUtilTest, AFileTheUserKeepsIsNotOverwritten)
{
    ow_Document* d = stored(L"kept.txt", "stored");
    write(d, "edited on disk");
    vc_Collection<ow_Document> list;
    list.append(d);

    errors.answers = {false};
    EXPECT_FALSE(util.readOutDocuments(list, true, false));
    EXPECT_EQ(read(d), "edited on disk");
    EXPECT_TRUE(d->hasNoFile());

    // Silent, with overwriting switched off: kept as well.
    rewriteIni("OVERWRITE_RO_FILE=OFF\n");
    EXPECT_FALSE(util.readOutDocuments(list, false, false));
    EXPECT_EQ(read(d), "edited on disk");

    errors.answers = {true};
    EXPECT_TRUE(util.readOutDocuments(list, true, false));
    EXPECT_EQ(read(d), "stored");
    EXPECT_FALSE(d->hasNoFile());
}

// The user answers the overwrite question with the plain cursor; the wait cursor is back for the
// documents after it and gone when the run ends.
TEST_F(DocumentUtilTest, TheOverwriteQuestionIsAskedWithoutTheWaitCursor)
{
    ow_Document* asked = stored(L"asked.txt", "stored");
    write(asked, "edited on disk");
    ow_Document* held = stored(L"held.txt", "held");
    write(held, "old copy");
    HeldOpen holder(path(held));
    ASSERT_TRUE(holder.started);

    vc_Collection<ow_Document> list;
    list.append(asked);
    list.append(held);
    errors.answers = {true};
    EXPECT_FALSE(util.readOutDocuments(list, true, false));
    holder.release();

    ASSERT_EQ(errors.asked.size(), 1u);
    // The language text up to its argument.
    auto head = [](const wchar_t* key) {
        const std::wstring text = lang(key);
        return text.substr(0, text.find(L"%s"));
    };
    EXPECT_EQ(errors.asked[0].rfind(head(L"ASK_OVERWRITEFILES"), 0), 0u) << errors.asked[0];
    EXPECT_FALSE(errors.busyWhenAsked[0]);
    EXPECT_EQ(read(asked), "stored");
    EXPECT_FALSE(asked->hasNoFile());
    // The in-use message of the next document comes under the wait cursor again.
    ASSERT_EQ(errors.busyWhenShown.size(), 1u) << errors.shown;
    EXPECT_EQ(errors.shown.rfind(head(L"INFO_FILEISOPENED"), 0), 0u) << errors.shown;
    EXPECT_TRUE(errors.busyWhenShown[0]);
    EXPECT_TRUE(held->hasNoFile());
    EXPECT_FALSE(core.isBusy());
}

TEST_F(DocumentUtilTest, AReadOutThatLeavesAFileUnwrittenSaysSo)
{
    ow_Document* free = stored(L"free.txt", "free");
    ow_Document* held = stored(L"held.txt", "stored");
    write(held, "old copy");
    HeldOpen holder(path(held));
    ASSERT_TRUE(holder.started);

    vc_Collection<ow_Document> list;
    list.append(held);
    list.append(free);
    EXPECT_FALSE(util.readOutDocuments(list, false, false));
    EXPECT_EQ(read(held), "old copy");
    EXPECT_TRUE(held->hasNoFile());
    EXPECT_EQ(read(free), "free");
    EXPECT_FALSE(free->hasNoFile());
    holder.release();
}

TEST_F(DocumentUtilTest, ACancelledReadInKeepsDocumentsWhoseDiskFileIsGone)
{
    ow_Document* gone = stored(L"gone.txt", "only copy");
    ow_Document* there = document(L"there.txt", "here");
    ASSERT_TRUE(there->storeFileInDatabase());
    vc_Collection<ow_Document> list;
    list.append(gone);
    list.append(there);
    errors.answers = {true};
    EXPECT_TRUE(util.cancelReadIn(list, true));
    EXPECT_TRUE(gone->hasNoFile());
    EXPECT_FALSE(there->hasNoFile());
    EXPECT_EQ(read(there), "here");
}

TEST_F(DocumentUtilTest, PurgingDropsOnlyContentsTheDiskFileHolds)
{
    ow_Document* same = document(L"same.txt", "identical");
    ow_Document* differs = document(L"differs.txt", "stored bytes");
    ow_Document* unmarked = document(L"unmarked.txt", "x");
    for (ow_Document* d : {same, differs, unmarked})
        ASSERT_TRUE(d->storeFileInDatabase());
    vc_Collection<ow_Document> list;
    for (ow_Document* d : {same, differs}) {
        d->setInDatabase(false);
        d->setPropertyText(vc_String(L"PURGE_READOUT"), vc_String(L"1"), false);
        list.append(d);
    }
    list.append(unmarked);
    write(differs, "edited, not what is stored");

    errors.answers = {true};
    EXPECT_TRUE(util.purgeReadOutDocuments(list));
    EXPECT_TRUE(same->hasNoStoredContents());
    EXPECT_FALSE(differs->hasNoStoredContents());
    EXPECT_FALSE(unmarked->hasNoStoredContents());
    EXPECT_NE(errors.shown.find(L"INFO_SINGLE_FILEDATA_PURGED"), std::wstring::npos);

    // Declined: nothing happens.
    errors.answers = {false};
    EXPECT_FALSE(util.purgeReadOutDocuments(list));
}

TEST_F(DocumentUtilTest, DrawingDataFilesAreReadBackWithTheFallBackName)
{
    const std::wstring drawing = folder + L"\\plan.dwg";
    EXPECT_TRUE(util.writeDrawingDataFile(vc_String(drawing), vc_String(L"plant@host"), vc_String(L"1.0.42")));
    vc_String database, loid;
    EXPECT_TRUE(util.readDrawingDataFile(vc_String(drawing), database, loid));
    EXPECT_EQ(database.wstr(), L"plant@host");
    EXPECT_EQ(loid.wstr(), L"1.0.42");
    // Only the name without the drawing's extension has one.
    win::MoveFile(drawing + L".ddf", folder + L"\\plan.ddf", false);
    EXPECT_TRUE(util.readDrawingDataFile(vc_String(drawing), database, loid));
    EXPECT_EQ(loid.wstr(), L"1.0.42");
}

TEST_F(DocumentUtilTest, TemplatesAreCopiedOnlyToNewValidNames)
{
    const std::wstring templ = folder + L"\\start.tpl";
    dbtest::writeBytes(win::ToOsPath(templ), "template");
    ow_FileUtil::setReadOnly(vc_String(templ), true);
    const std::wstring target = folder + L"\\new.doc";
    EXPECT_TRUE(util.copyTemplateFile(vc_String(target), vc_String(templ)));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(target)), "template");
    EXPECT_FALSE(ow_FileUtil().isReadOnlyFile(vc_String(target)));
    // Never over an existing file, never to an invalid name.
    dbtest::writeBytes(win::ToOsPath(target), "mine");
    EXPECT_FALSE(util.copyTemplateFile(vc_String(target), vc_String(templ)));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(target)), "mine");
    EXPECT_NE(errors.shown.find(L"WARNING_DOCUMENTEXISTS"), std::wstring::npos);
}

// A template that cannot be copied: the message names the file and the INI
// file where the templates are set, each in its place.
TEST_F(DocumentUtilTest, ATemplateThatCannotBeCopiedNamesTheFileAndWhereTemplatesAreSet)
{
    wintest::TempDir texts;
    std::ofstream(texts.file("ENGLISH.lng"), std::ios::binary)
        << "WARNING_CREATEDOCUMENT=No file %s from its template; the templates are set in %s.\n";
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wfile("ENGLISH.lng").c_str())));
    // A "%s" in the file's own name stays as it is.
    const std::wstring target = folder + L"\\new%s.doc";
    errors.shown.clear();
    EXPECT_FALSE(util.copyTemplateFile(vc_String(target), vc_String(folder + L"\\missing.tpl")));
    zel_LangInterface::clear();
    EXPECT_FALSE(win::PathExists(target));
    const std::wstring ini = vc_Environment::voskareInitFile().wstr();
    ASSERT_FALSE(ini.empty());
    EXPECT_NE(errors.shown.find(L"No file " + target + L" from its template; the templates are set in " + ini + L"."),
              std::wstring::npos)
        << errors.shown;
}

TEST_F(DocumentUtilTest, ADocumentThatCannotBeMadeLeavesNoFileBehind)
{
    const std::wstring templ = folder + L"\\start.tpl";
    dbtest::writeBytes(win::ToOsPath(templ), "template");
    zel_UcString name, where;
    // No object manager here: the object cannot be made, and the copied file goes again.
    EXPECT_EQ(util.createDocumentFromTemplate(project, "ZEL-RDOC", L"REP", L"doc", templ.c_str(), "", nullptr, false,
                                              false, name, where, true),
              nullptr);
    std::size_t files = 0;
    for (const win::FindData& entry : win::FindFiles(folder + L"\\*"))
        files += entry.isDirectory ? 0 : 1;
    EXPECT_EQ(files, 1u);  // the template alone
}

// A drawing with its sub-drawings: stored ones come to disk, the others get their drawing data file; a drawing
// below another kind of object is not one of them.
TEST_F(DocumentUtilTest, ADrawingTreeBringsItsSubDrawingsOnly)
{
    ow_Document* top = stored(L"top.dwg", "top");
    top->setType("CadDrawing");
    ow_Document* inside = stored(L"inside.dwg", "inside");
    inside->setType("CadDrawing");
    ow_Document* onDiskAlready = document(L"ondisk.dwg", "ondisk");
    onDiskAlready->setType("CadDrawing");
    top->addSubObject(inside, ow_LinkKind::STRUCTURE);
    inside->addSubObject(onDiskAlready, ow_LinkKind::STRUCTURE);
    zel_WorldObject* holder = world("ZEL-PIPE");
    ow_Document* hidden = stored(L"hidden.dwg", "hidden");
    hidden->setType("CadDrawing");
    top->addSubObject(holder, ow_LinkKind::STRUCTURE);
    holder->addSubObject(hidden, ow_LinkKind::STRUCTURE);

    EXPECT_TRUE(util.readOutDrawingTree(top, false));
    EXPECT_EQ(read(top), "top");
    EXPECT_EQ(read(inside), "inside");
    EXPECT_TRUE(win::FileExists(onDiskAlready->filePath().asWChar() + std::wstring(L".ddf")));
    EXPECT_FALSE(onDisk(hidden));
}

TEST_F(DocumentUtilTest, ADrawingAndWhatItShowsComeToDiskBeforeItOpens)
{
    ow_Document* drawing = stored(L"plan.dwg", "drawing");
    drawing->setType("CadDrawing");
    ow_Document* image = stored(L"photo.PNG", "image");
    ow_Document* sheet = stored(L"list.xls", "sheet");
    drawing->addSubObject(image, ow_LinkKind::STRUCTURE);
    drawing->addSubObject(sheet, ow_LinkKind::STRUCTURE);
    // The walk goes on through documents, never through another kind of object.
    ow_Document* deeper = stored(L"deeper.png", "deeper");
    sheet->addSubObject(deeper, ow_LinkKind::STRUCTURE);
    zel_WorldObject* holder = world("ZEL-PIPE");
    ow_Document* hidden = stored(L"hidden.png", "hidden");
    drawing->addSubObject(holder, ow_LinkKind::STRUCTURE);
    holder->addSubObject(hidden, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(util.readOutForOpening(drawing, false), 1);
    EXPECT_EQ(read(drawing), "drawing");
    EXPECT_EQ(read(image), "image");
    EXPECT_FALSE(onDisk(sheet));  // neither drawing nor image
    EXPECT_EQ(read(deeper), "deeper");
    EXPECT_FALSE(onDisk(hidden));

    // A document without any file cannot be put on disk.
    ow_Document* none = document(L"none.dwg", "");
    win::DeleteFile(none->filePath().asWChar());
    none->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    EXPECT_EQ(util.readOutForOpening(none, false), 0);
    EXPECT_NE(errors.shown.find(L"INFO_DRAWING_IN_DB"), std::wstring::npos);
    EXPECT_EQ(util.readOutForOpening(nullptr, false), 2);
}

TEST_F(DocumentUtilTest, AFileBeyondWhatOneCommitCarriesStaysOnDisk)
{
    ow_Document* small = document(L"small.txt", std::string(1000, 's'));
    ow_Document* large = document(L"large.txt", std::string(40000, 'l'));
    NameValueList profile;
    db->readBackendProfile(small->databaseName(), &profile);
    profile.replace("max_page_buffs", 0, "2");  // 32 KiB
    ASSERT_TRUE(db->writeBackendProfile(small->databaseName(), &profile));
    vc_Collection<ow_Document> list;
    list.append(small);
    list.append(large);
    // A change waiting for its flush is handed out before the message shows.
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->changeStarting();
    ASSERT_TRUE(updates->isPending());
    const std::size_t asked = core.questions().size();
    core.script().answer(1);
    EXPECT_FALSE(util.readInDocuments(list, true));
    EXPECT_FALSE(updates->isPending());
    EXPECT_TRUE(small->hasNoFile());
    EXPECT_FALSE(large->hasNoFile());
    EXPECT_TRUE(onDisk(small));  // the run failed: no disk file goes
    EXPECT_TRUE(onDisk(large));
    // An information titled as an error, with one button; the message names the file that stayed, below its
    // text, and goes to no other box.
    ASSERT_EQ(core.questions().size(), asked + 1);
    const ui::Question& shown = core.questions().back().question;
    EXPECT_EQ(shown.caption, lang(L"TEXT_CHECKERROR"));
    EXPECT_EQ(shown.text,
              lang(L"INFO_ERROR_ON_READFILES_MAXPAGEBUFFS") + L"\r\n" + std::wstring(large->filePath().asWChar()));
    EXPECT_EQ(shown.buttons, std::vector<std::wstring>{lang(L"TEXT_OK")});
    EXPECT_EQ(errors.shown.find(L"INFO_ERROR_ON_READFILES"), std::wstring::npos);
}

TEST_F(DocumentUtilTest, ADataVolumeIsAddedWhenTheDatabaseRunsShortOfRoom)
{
    rewriteIni("VERSANT_VOLSIZE=1024\n");
    const vc_String database = project->databaseName();
    const zel_String name(database.asChar());
    // Leaves the database between extra - 1 and extra MiB of room: its data volumes of 1 MB each, its system
    // volume the rest.
    const auto leaveRoom = [&](int extra) {
        NameValueList profile;
        db->readBackendProfile(database, &profile);
        int64_t capacity = 0;
        for (std::size_t i = 0; i < profile.size(); ++i)
            if (profile.name_at(i) == "sysvol" || profile.name_at(i) == "datavol")
                capacity += int64_t(std::atoll(profile.value_at(i))) * 1024;
        const int64_t used = capacity - db->freeSpace(name);
        NameValueList smaller;
        int datavols = 0;
        for (std::size_t i = 0; i < profile.size(); ++i) {
            if (profile.name_at(i) == "sysvol")
                smaller.add("sysvol", (std::to_string(used / 1024 + extra - datavols) + "M\tsystem").c_str());
            else if (profile.name_at(i) == "datavol")
                ++datavols,
                    smaller.add("datavol", ("1M" + std::string(std::strchr(profile.value_at(i), '\t'))).c_str());
            else
                smaller.add(profile.name_at(i).c_str(), profile.value_at(i));
        }
        ASSERT_TRUE(db->writeBackendProfile(database, &smaller));
    };
    const auto volumes = [&] {
        std::vector<std::string> names;
        NameValueList profile;
        db->readBackendProfile(database, &profile);
        for (std::size_t i = 0; i < profile.size(); ++i)
            if (profile.name_at(i) == "datavol") {
                const std::string value = profile.value_at(i);
                names.push_back(value.substr(value.find('\t') + 1));
            }
        return names;
    };

    // Room for twice the started MiB of the file: nothing is added.
    leaveRoom(3);
    ASSERT_GE(db->freeSpace(name), 2048);
    ASSERT_LT(db->freeSpace(name), 4096);
    ow_Document* fits = document(L"fits.bin", std::string(200000, 'f'));
    EXPECT_TRUE(util.readInDocument(fits, false));
    EXPECT_TRUE(volumes().empty());

    // A file of 1.5 MiB (2 started) needs 4 MiB of room: a volume is added first, named after the volumes
    // the database will have.
    const struct {
        const wchar_t* file;
        std::vector<std::string> after;
    } cases[] = {{L"large1.bin", {"system2"}}, {L"large2.bin", {"system2", "system3"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.file).asChar());
        leaveRoom(2);
        ASSERT_LT(db->freeSpace(name), 4096);
        ow_Document* large = document(c.file, std::string(1536 * 1024, 'l'));
        EXPECT_TRUE(util.readInDocument(large, false));
        EXPECT_TRUE(large->hasNoFile());
        EXPECT_EQ(volumes(), c.after);
        EXPECT_GT(db->freeSpace(name), 1024 * 1000);
    }

    // Switched off, the room is not looked at.
    rewriteIni("VERSANT_VOLSIZE=1024\nADD_NEW_VOL_ON_READIN=OFF\n");
    leaveRoom(2);
    ow_Document* unchecked = document(L"unchecked.bin", std::string(1536 * 1024, 'u'));
    EXPECT_TRUE(util.readInDocument(unchecked, false));
    EXPECT_EQ(volumes().size(), 2u);
}

// The object deleter reads a document's file in through the utility the layer's start-up installed: the
// disk file goes once the content is safe in the database, after a backup; a deleter told to keep files
// leaves the disk file.
TEST_F(DocumentUtilTest, TheDeleterReadsFilesInThroughTheUtility)
{
    ow_Document* kept = document(L"kept.txt", "kept");
    zel_ObjectDeleter keeping;
    keeping.setOptions(false, false, false);
    EXPECT_TRUE(keeping.deleteDocumentFile(kept));
    EXPECT_TRUE(kept->hasNoFile());
    EXPECT_EQ(read(kept), "kept");

    ow_Document* gone = document(L"gone.txt", "gone");
    const std::wstring loid = gone->getPropertyValue(L"P_loid").wstr();
    zel_ObjectDeleter deleter;
    EXPECT_TRUE(deleter.deleteDocumentFile(gone));
    EXPECT_TRUE(gone->hasNoFile());
    EXPECT_FALSE(onDisk(gone));
    std::wstring backup;
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(vc_Environment::prjPath().wstr(), L"backup\\*")))
        if (!entry.isDirectory && entry.name.find(L"gone.txt") != std::wstring::npos)
            backup = entry.name;
    EXPECT_FALSE(backup.empty()) << "the disk file was kept as a backup first";
    ASSERT_TRUE(gone->restoreFileFromDatabase(true));
    EXPECT_EQ(read(gone), "gone");
}

// The XML import makes its documents through the utility: the template is copied into the project's folder
// under the file's name, and the file is read in (the disk file goes once it is in the database).
TEST_F(DocumentUtilTest, TheXmlImportMakesDocumentsFromTemplatesAndReadsThemIn)
{
    const std::wstring templates = folder + L"\\templates";
    win::CreateDirectories(templates);
    dbtest::writeBytes(win::ToOsPath(templates + L"\\sheet.doc"), "from the template");
    rewriteIni("PAT_PATH=" + win::ToOsPath(templates) + "/\n");
    auto* objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    auto* prototype = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    prototype->setName(zel_UcString(L"Document"));
    objects->addDefaultObject(prototype);
    ow_GlobalContext::instance().setObjectManager(objects);

    vc_XmlData xml;
    ASSERT_TRUE(xml.readMemory("<X><FILE type='Document' template='sheet.doc' appid='WORD'>pipe.sheet.doc</FILE></X>"));
    owu_DbXmlImport import;
    EXPECT_TRUE(import.importChildren(project, xml.root()));
    ow_GlobalContext::instance().setObjectManager(nullptr);

    vc_Collection<zel_PropertyObject> subs;
    project->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ow_Document* made = nullptr;
    for (uint32_t i = 0; i < subs.count(); ++i)
        if (auto* document = dynamic_cast<ow_Document*>(subs.at(i)))
            made = document;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getPropertyValue(L"APPLICATION_CD").wstr(), L"WORD");
    EXPECT_NE(std::wstring(made->filePath().asWChar()).find(L"pipe.sheet.doc"), std::wstring::npos);
    EXPECT_TRUE(made->hasNoFile()) << "read into the database";
    EXPECT_FALSE(onDisk(made)) << "the disk file went once its content was safe";
    ASSERT_TRUE(made->restoreFileFromDatabase(true));
    EXPECT_EQ(read(made), "from the template");
}

}  // namespace documentutiltest
