// The files of a check-in: a drawing and a document below the checked-out
// pump, each with its twin on the server. A changed drawing gives its
// stored file to its twin, which names the server's database; a read-only
// drawing kept checked out is refreshed with the server's file; a changed
// document that keeps no file leaves its twin's file alone; a read-only
// document's file in the work copy may be written again.

#include "checkout_world.h"

#include "gi_CheckIn.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "schema_fixture.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace checkin_documents_test {

using citest::kWorkDb;

// The stored contents of a document; null without a contents object.
zel_BinData* contentsOf(ow_Document* document)
{
    const Link<zel_BinData>& link = document->*SCHEMA_MEMBER(ow_Document, pFileContentsPtr);
    return link.is_null() ? nullptr : const_cast<Link<zel_BinData>&>(link).get();
}

// The stored bytes of a document; "-" without a contents object.
std::string stored(ow_Document* document)
{
    if (!document)
        return "?";
    zel_BinData* data = contentsOf(document);
    if (!data)
        return "-";
    return std::string(data->data() ? data->data() : "", std::size_t(data->size()));
}

void store(ow_Document* document, const std::string& bytes)
{
    ASSERT_TRUE(document->ensureContentsObject(false));
    zel_BinData* data = contentsOf(document);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->prepareChange());
    data->set(bytes.data(), int(bytes.size()));
    data->noteChangeDone();
    document->setInDatabase(true);
}

class CheckInDocumentsTest : public citest::CheckInWorld {
protected:
    void TearDown() override
    {
        std::error_code ignored;
        for (const std::string& folder : folders)
            std::filesystem::remove_all(folder, ignored);
        CheckInWorld::TearDown();
    }

    // The project keeps its files in a folder of its own.
    void giveFolder(zel_Project* where, const wchar_t* name)
    {
        where->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(name);
        std::wstring folder = where->getProjectPath().asWChar();
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        folders.push_back(win::ToOsPath(folder));
    }

    // P-1 with the drawing D-1 and the document DOC-1 below it, both with
    // stored files, checked out with the pump into a new work copy.
    void checkOutWithFiles()
    {
        giveFolder(project, L"server");
        pump = named("ZEL-PUMP", L"P-1");
        serverDrawing = document<zel_CadDrawing>(nullptr, L"d1.dwg", pump);
        project->addWorldObject(serverDrawing);
        store(serverDrawing, "server drawing");
        serverDrawing->setDbName(zel_String("elsewhere"));
        serverDocument = document<ow_Document>("ZEL-DOCU", L"DOC-1", pump);
        project->addWorldObject(serverDocument);
        serverDocument->setFileName(zel_UcString(L"doc1.txt"));
        store(serverDocument, "server document");
        zel_UpdateManager::instance()->flush(false);
        db->commit();

        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        work = newProject();
        work->setName(zel_UcString(L"work copy"));
        db->setDefaultDatabase(previous);
        giveFolder(work, L"work");
        db->commit();
        vc_Collection<zel_PropertyObject> chosen;
        chosen.append(pump);
        target = ow_CheckOutRun::checkOut(project, chosen, work, zel_UcString(L"tester"));
        ASSERT_NE(target, nullptr);
        workDrawing = twinIn<zel_CadDrawing>(kWorkDb);
        workDocument = twinIn<ow_Document>(kWorkDb, "ZEL-DOCU");
        ASSERT_NE(workDrawing, nullptr);
        ASSERT_NE(workDocument, nullptr);
        ASSERT_EQ(stored(workDrawing), "server drawing") << "the check-out copies the stored file";
    }

    // The one object of the class (and type) in a database.
    template <class T>
    T* twinIn(const char* database, const char* type = nullptr)
    {
        PLinkVstr links = PClassObject<T>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            T* object = Link<T>(links[i]).get();
            if (object && (!type || std::string(object->type().asChar()) == type))
                return object;
        }
        return nullptr;
    }

    // The server's database as the project database names it.
    std::string serverProjectDb()
    {
        const vc_String previous = db->projectDbName();
        db->setProjectDbName(project->databaseName());
        const std::string name = db->projectDbName().asChar();
        db->setProjectDbName(previous);
        return name;
    }

    std::vector<std::string> folders;
    zel_CadDrawing* serverDrawing = nullptr;
    ow_Document* serverDocument = nullptr;
    zel_CadDrawing* workDrawing = nullptr;
    ow_Document* workDocument = nullptr;
};

// A drawing changed in the work copy gives its stored file to its server
// twin, which then names the server's database as its own; a document
// changed the same way gives its file too. With the work copy kept checked
// out the files are the same.
class CheckInDocumentsModeTest : public CheckInDocumentsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CheckInDocumentsModeTest, ChangedFilesGoToTheServerTwins)
{
    const bool keep = GetParam();
    checkOutWithFiles();
    ASSERT_FALSE(HasFatalFailure());
    inProject(work, [&] {
        store(workDrawing, "work drawing");
        store(workDocument, "work document");
    });
    db->commit();
    checkIn(keep);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(stored(serverDrawing), "work drawing");
    EXPECT_EQ(std::string(serverDrawing->getDbName().asChar()), serverProjectDb())
        << "the twin names the server's database";
    EXPECT_TRUE(serverDrawing->hasNoFile());
    EXPECT_EQ(stored(serverDocument), "work document");
    EXPECT_EQ(stored(workDrawing), "work drawing");
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckInDocumentsModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KeptCheckedOut" : "Plain";
                         });

// A changed document that keeps no file of its own (marked as having none)
// leaves the stored file of its server twin as it was.
TEST_F(CheckInDocumentsTest, ADocumentWithoutAFileLeavesTheTwinsFile)
{
    checkOutWithFiles();
    ASSERT_FALSE(HasFatalFailure());
    inProject(work, [&] {
        ASSERT_TRUE(workDocument->clearFileContents());
        workDocument->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
        workDocument->setPropertyText(vc_String(L"SIZE"), vc_String(L"A4"), false);
    });
    db->commit();
    checkIn(false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(stored(serverDocument), "server document");
    EXPECT_EQ(std::wstring(serverDocument->getPropertyValue(L"SIZE").asWChar()), L"A4");
}

// Kept checked out, a drawing the work copy only read (write-protected)
// takes the server's newer file; its file in the work copy folder is
// writable again, and so is the file of a read-only document.
TEST_F(CheckInDocumentsTest, AReadOnlyDrawingKeptCheckedOutTakesTheServersFile)
{
    checkOutWithFiles();
    ASSERT_FALSE(HasFatalFailure());
    inProject(project, [&] { store(serverDrawing, "server drawing, newer"); });
    const std::wstring drawingFile = static_cast<ow_Document*>(workDrawing)->filePath().asWChar();
    const std::wstring documentFile = workDocument->getPropertyValue(L"P_filename").wstr();
    ASSERT_FALSE(drawingFile.empty());
    ASSERT_FALSE(documentFile.empty());
    for (const std::wstring& file : {drawingFile, documentFile}) {
        wintest::writeBytes(win::ToOsPath(file), "read-only copy");
        ASSERT_TRUE(ow_FileUtil::setReadOnly(vc_String(file.c_str()), true));
    }
    inProject(work, [&] {
        workDrawing->setWriteProtected(true);
        workDocument->setWriteProtected(true);
    });
    db->commit();
    checkIn(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(stored(workDrawing), "server drawing, newer");
    EXPECT_EQ(stored(serverDrawing), "server drawing, newer") << "the server keeps its own";
    EXPECT_EQ(std::string(workDrawing->getDbName().asChar()), serverProjectDb())
        << "it records the project database of the transfer";
    for (const std::wstring& file : {drawingFile, documentFile})
        EXPECT_FALSE(ow_FileUtil().isReadOnlyFile(vc_String(file.c_str()))) << citest::narrow(file);
}

}  // namespace checkin_documents_test
