// The undo manager's read-in of documents, on real databases and a real file
// system: what goes into the database within the page-buffer budget, a volume
// added to a database short of space, and local files deleted only when the
// whole read-in succeeded.

#include "project_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_UndoManager.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "win_test_support.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const auto kWholePath = SCHEMA_MEMBER(zel_Project, pUcWholePath);
const auto kFileName = SCHEMA_MEMBER(ow_Document, pUcFileName);

class UndoReadInTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project->*kWholePath = zel_UcString(L"Unit");
        folder = project->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        undo = ow_UndoManager::instance();
    }
    void TearDown() override
    {
        ow_UndoManager::release();
        ProjectTest::TearDown();
    }

    ow_Document* document(const wchar_t* name, size_t bytes, const char* type = "ZEL-RDOC")
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType(type);
        project->addWorldObject(made);
        made->setFileName(zel_UcString(name));
        if (bytes != 0)
            write(made, std::string(bytes, 'd'));
        return made;
    }
    static std::string path(ow_Document* d) { return win::ToOsPath(d->filePath().asWChar()); }
    static void write(ow_Document* d, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path(d)).parent_path());
        dbtest::writeBytes(path(d), bytes);
    }
    static bool onDisk(ow_Document* d) { return win::FileExists(d->filePath().asWChar()); }
    std::wstring beside(const wchar_t* name) const { return folder + L"\\" + name; }

    std::string databaseName() const { return zel_String(project->databaseName().asWChar()).asChar(); }
    // The project database's backend profile with the entry replaced, or
    // removed for a null value.
    void setProfile(const char* name, const char* value)
    {
        NameValueList profile;
        dom->readprofile(O_BACKEND_PROFILE, databaseName().c_str(), &profile);
        profile.remove(name);
        if (value)
            profile.add(name, value);
        dom->writeprofile(O_BACKEND_PROFILE, databaseName().c_str(), &profile);
    }
    std::vector<std::string> dataVolumes()
    {
        NameValueList profile;
        dom->readprofile(O_BACKEND_PROFILE, databaseName().c_str(), &profile);
        std::vector<std::string> volumes;
        for (size_t i = 0; i < profile.size(); ++i)
            if (profile.name_at(i) == "datavol")
                volumes.push_back(profile.value_at(i));
        return volumes;
    }
    void readIn(std::initializer_list<ow_Document*> documents)
    {
        vc_Collection<ow_Document> list;
        for (ow_Document* d : documents)
            list.append(d);
        undo->readInDocuments(list);
    }

    std::wstring folder;
    ow_UndoManager* undo = nullptr;
};

TEST_F(UndoReadInTest, WithoutABudgetNothingIsReadInAndNoFileGoes)
{
    struct Case {
        const char* name;
        const char* singleReadIn;
        const char* addVolumes;
        std::optional<const char*> pageBuffers;  // none: the profile's own
        size_t bytes;
        bool readIn;
    };
    const std::vector<Case> cases = {
        {"the profile's page buffers", "", "", std::nullopt, 2000, true},
        {"single read-in off", "OFF", "", std::nullopt, 2000, false},
        {"adding volumes off", "", "OFF", std::nullopt, 2000, false},
        {"no page-buffer figure", "", "", nullptr, 2000, false},
        {"no page buffers", "", "", "0", 2000, false},
        {"a file as large as one commit may carry", "", "", "1", 16384, false},
        {"a file one byte smaller", "", "", "1", 16383, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wintest::ScopedEnv single("SINGLE_READ_IN", std::string(c.singleReadIn));
        wintest::ScopedEnv volumes("ADD_NEW_VOL_ON_READIN", std::string(c.addVolumes));
        if (c.pageBuffers)
            setProfile("max_page_buffs", *c.pageBuffers);
        else
            setProfile("max_page_buffs", "8192");
        ow_Document* d =
            document((std::wstring(L"plan-") + std::to_wstring(&c - cases.data()) + L".dwg").c_str(), c.bytes);
        readIn({d});
        EXPECT_EQ(d->hasNoFile(), c.readIn);
        EXPECT_EQ(onDisk(d), !c.readIn);
    }
}

TEST_F(UndoReadInTest, AFileInUseEndsTheWalkAndAFailureKeepsEveryLocalFile)
{
    // The walk ends at a file in use; what was read in before it is safe,
    // so its local file goes.
    ow_Document* a = document(L"a.txt", 10);
    ow_Document* busy = document(L"busy.txt", 10);
    ow_Document* c = document(L"c.txt", 10);
    const int fd = ::open(path(busy).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    win::ProcessOptions options;
    options.standardOutput = fd;
    win::Process writer;
    ASSERT_TRUE(writer.Start({L"sleep", L"30"}, options));
    ::close(fd);
    readIn({a, busy, c});
    writer.Kill();
    writer.Wait(5000);
    EXPECT_TRUE(a->hasNoFile());
    EXPECT_FALSE(onDisk(a));
    EXPECT_FALSE(busy->hasNoFile());
    EXPECT_FALSE(c->hasNoFile()) << "after the file in use";
    EXPECT_TRUE(onDisk(c));

    // A file too large for one commit fails; the others go in, but every
    // local file of the call stays.
    setProfile("max_page_buffs", "1");
    ow_Document* d = document(L"d.txt", 100);
    ow_Document* large = document(L"large.txt", 20000);
    ow_Document* e = document(L"e.txt", 100);
    readIn({d, large, e});
    EXPECT_TRUE(d->hasNoFile());
    EXPECT_FALSE(large->hasNoFile());
    EXPECT_TRUE(e->hasNoFile());
    for (ow_Document* kept : {d, large, e})
        EXPECT_TRUE(onDisk(kept)) << path(kept);
}

TEST_F(UndoReadInTest, AGroupsDocumentsAtAnyDepthGoInWithTheirRedLines)
{
    auto group = [&](const wchar_t* name) {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        made->setType("VCS-DGRP");
        made->setKindCode(9);
        project->addWorldObject(made);
        made->setPropertyText(vc_String(L"FOLDER"), vc_String(name), false);
        return made;
    };
    ow_DocuGroup* outer = group(L"outer");
    ow_DocuGroup* inner = group(L"inner");
    outer->addSubObject(inner, ow_LinkKind::COMPOSITE);
    EXPECT_TRUE(outer->createFolder(true, true));

    // Linked first: a document's file lies in its group's folder.
    ow_Document* top = document(L"top.dwg", 0);
    ow_Document* deep = document(L"deep.dwg", 0);
    ow_Document* elsewhere = document(L"elsewhere.dwg", 0);
    outer->addSubObject(top, ow_LinkKind::STRUCTURE);
    inner->addSubObject(deep, ow_LinkKind::STRUCTURE);
    for (ow_Document* d : {top, deep, elsewhere})
        write(d, "bytes");

    undo->readInDocumentsOf(outer);
    for (ow_Document* d : {top, deep}) {
        EXPECT_TRUE(d->hasNoFile()) << path(d);
        EXPECT_FALSE(onDisk(d)) << path(d);
    }
    EXPECT_FALSE(elsewhere->hasNoFile());

    // A plain object has no documents.
    undo->readInDocumentsOf(world("ZEL-PUMP"));
    EXPECT_FALSE(elsewhere->hasNoFile());

    // A document alone is read in itself, with its red-lines.
    ow_Document* redLine = document(L"elsewhere-red.dwg", 0, "QBR-REDL");
    elsewhere->addSubObject(redLine, ow_LinkKind::STRUCTURE);
    write(redLine, "red");
    undo->readInDocumentsOf(elsewhere);
    for (ow_Document* d : {elsewhere, redLine}) {
        EXPECT_TRUE(d->hasNoFile()) << path(d);
        EXPECT_FALSE(onDisk(d)) << path(d);
    }
}

TEST_F(UndoReadInTest, ADatabaseShortOfSpaceGetsAVolumeFirst)
{
    // Room for about 9 megabytes: a file of 6 to 7 megabytes counts as 7,
    // and twice that does not fit.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{}, "system2"},
        {{"1M\tsystem2"}, "system3"},
    };
    int n = 0;
    for (const auto& [existing, added] : cases) {
        SCOPED_TRACE(added);
        // About 9 megabytes free, whatever the database holds already.
        setProfile("datavol", nullptr);
        setProfile("sysvol", "1024M\tsystem");
        o_8b freeKb = 0;
        dom->diskfree(databaseName().c_str(), &freeKb);
        ASSERT_GT(freeKb, 20 * 1024) << "the file system has room";
        const int64_t usedMb = (1024 * 1024 - freeKb) / 1024 + 1;
        setProfile("sysvol", (std::to_string(usedMb + 9 - int64_t(existing.size())) + "M\tsystem").c_str());
        for (const char* volume : existing) {
            NameValueList profile;
            dom->readprofile(O_BACKEND_PROFILE, databaseName().c_str(), &profile);
            profile.add("datavol", volume);
            dom->writeprofile(O_BACKEND_PROFILE, databaseName().c_str(), &profile);
        }
        ow_Document* big = document((L"big" + std::to_wstring(n++) + L".bin").c_str(), 6 * 1048576 + 5);
        readIn({big});
        const std::vector<std::string> volumes = dataVolumes();
        ASSERT_EQ(volumes.size(), existing.size() + 1);
        EXPECT_NE(volumes.back().find(added), std::string::npos) << volumes.back();
        EXPECT_TRUE(big->hasNoFile());
    }
}

TEST_F(UndoReadInTest, DeletingTheLocalFileKeepsABackupAndTakesItsSideFiles)
{
    ow_Document* plan = document(L"plan.dwg", 10);
    const std::wstring file = plan->filePath().asWChar();
    EXPECT_FALSE(ow_UndoManager::deleteLocalFile(plan)) << "not in the database yet";
    EXPECT_TRUE(onDisk(plan));

    ASSERT_TRUE(plan->storeFileInDatabase());
    plan->setInDatabase(true);
    ow_FileUtil::setReadOnly(vc_String(file), true);
    for (const wchar_t* side : {L"plan.SAV", L"plan.DDF", L"plan.dwg.DDF", L"plan.BAK"})
        dbtest::writeBytes(win::ToOsPath(beside(side)), "side");
    EXPECT_TRUE(ow_UndoManager::deleteLocalFile(plan));
    EXPECT_FALSE(onDisk(plan));
    for (const wchar_t* side : {L"plan.SAV", L"plan.DDF", L"plan.dwg.DDF", L"plan.BAK"})
        EXPECT_FALSE(win::FileExists(beside(side))) << win::ToOsPath(side);
    std::wstring id = plan->getPropertyValue(L"P_loid").wstr();
    for (wchar_t& ch : id)
        if (!std::iswalnum(wint_t(ch)))
            ch = L'_';
    EXPECT_TRUE(
        win::FileExists(win::JoinPath(win::JoinPath(vc_Environment::prjPath().wstr(), L"backup"), id + L"_plan.dwg")));
    EXPECT_FALSE(ow_UndoManager::deleteLocalFile(plan)) << "no file left";

    // A document outside any project names its file as stored, which may
    // lead anywhere: it is left alone.
    auto* loose = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    loose->setType("ZEL-RDOC");
    loose->*kFileName = zel_UcString(beside(L"loose.txt").c_str());
    dbtest::writeBytes(win::ToOsPath(beside(L"loose.txt")), "loose");
    loose->setInDatabase(true);
    ASSERT_TRUE(loose->hasNoFile());
    EXPECT_FALSE(ow_UndoManager::deleteLocalFile(loose));
    EXPECT_TRUE(win::FileExists(beside(L"loose.txt")));
}

}  // namespace
