// A DWG file assigned to the drawing of a network entry: taken at once when
// its drawing data file and size match, else only after the user confirms,
// which rewrites the drawing data file; its date kept whole.

#include "network_entries_world.h"

#include "giu_DocumentUtil.h"
#include "ow_Document.h"
#include "win_file.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_RootProject.h"

#include <filesystem>

#include <sys/stat.h>
#include <utime.h>

namespace network_documents_test {

bool fileThere(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class DrawingFileTest : public nettest::EntriesTest {
protected:
    void SetUp() override
    {
        EntriesTest::SetUp();
        makeProject();
        inDatabase(full, [&] {
            auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
            drawing->setName(zel_UcString(L"old.dwg"));
            drawing->setSize(4);
            auto* root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
            root->addSubObject(drawing, ow_LinkKind::STRUCTURE);
            drawingLoid = db->loidText(drawing).asChar();
        });
        drawingEntry = objectEntry("CadDrawing", L"old.dwg", drawingLoid, projectEntry);
    }
    void assign()
    {
        zel_DbNetworkInfo info;
        info.setPopupEntry(drawingEntry);
        VPopupMenu menu;
        info.assignDrawingFile(*menu.addItem(L"chosen", [](VMenuItem&) {}));
        EXPECT_TRUE(core().script().empty()) << "every scripted answer was asked for";
        core().script().clear();
    }
    struct Recorded {
        std::string name;
        int size = 0;
        int64_t date = 0;
    };
    Recorded recorded()
    {
        Recorded values;
        inDatabase(full, [&] {
            auto* drawing = static_cast<zel_CadDrawing*>(db->objectFromLoid(zel_String(drawingLoid.c_str())));
            values.name = vc_String(drawing->name().asWChar()).asChar();
            values.size = drawing->getSize();
            values.date = drawing->getDate();
        });
        return values;
    }
    std::string drawingLoid;
    ow_DbNetwork* drawingEntry = nullptr;
};

TEST_F(DrawingFileTest, AMatchingFileIsTakenAtOnce)
{
    const std::string file = dir.file("plan.dwg");
    dbtest::writeBytes(file, "four");
    // plan.ddf beside it (no plan.dwg.ddf) names this drawing.
    dbtest::writeBytes(dir.file("plan.ddf"),
                       "[VSKR]\r\nLOID=" + drawingLoid + "\r\nDB=" + std::string(full.asChar()) + "\r\n");
    ASSERT_TRUE(fileThere(dir.file("plan.ddf")));
    // A time after 2038: kept, not cut to 32-bit signed seconds.
    const int64_t late = 2200000000LL;
    struct utimbuf times {
        static_cast<time_t>(late), static_cast<time_t>(late)
    };
    ::utime(file.c_str(), &times);

    core().script().answerText(1, vc_String(file.c_str()).wstr());
    assign();
    EXPECT_TRUE(core().messageBoxes().empty()) << "nothing asked, nothing refused";
    const Recorded values = recorded();
    EXPECT_EQ(values.size, 4);
    EXPECT_EQ(values.date, late);
}

TEST_F(DrawingFileTest, ADifferentFileOnlyAfterTheUserConfirms)
{
    const std::string file = dir.file("other.dwg");
    dbtest::writeBytes(file, "a larger file");

    // No: refused, nothing changes.
    core().script().answerText(1, vc_String(file.c_str()).wstr()).answer(7).answer(1);
    assign();
    ASSERT_EQ(core().messageBoxes().size(), 2u);
    EXPECT_EQ(core().messageBoxes().back().text, L"ERROR_ONASSIGNDRAWING");
    EXPECT_EQ(recorded().name, "old.dwg");
    EXPECT_FALSE(fileThere(file + ".ddf"));

    // Yes: the drawing data file names this drawing, and the file is taken.
    core().script().answerText(1, vc_String(file.c_str()).wstr()).answer(6);
    assign();
    EXPECT_EQ(recorded().size, 13);
    vc_String database, loid;
    ASSERT_TRUE(giu_DocumentUtil().readDrawingDataFile(vc_String(file.c_str()), database, loid));
    EXPECT_EQ(std::string(loid.asChar()), drawingLoid);
    EXPECT_EQ(database, full);

    // A file that is not there.
    core().script().answerText(1, vc_String(dir.file("missing.dwg").c_str()).wstr());
    assign();
    EXPECT_EQ(recorded().size, 13);
}

}  // namespace network_documents_test

namespace network_documents_test {

class DocumentOpenTest : public nettest::EntriesTest {};

// Opening a document entry whose file the database keeps: the file is read
// out to disk first, so that its program finds it.
TEST_F(DocumentOpenTest, AnOpenedDocumentComesToDiskFromTheDatabaseFirst)
{
    makeProject();
    std::string loid;
    std::string path;
    inDatabase(full, [&] {
        auto* root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project(static_cast<zel_RootProject*>(root));
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        document->setType("ZEL-RDOC");
        project->addSubObject(document, ow_LinkKind::STRUCTURE);
        document->setFileName(zel_UcString(L"note.txt"));
        path = win::ToOsPath(document->filePath().asWChar());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dbtest::writeBytes(path, "kept in the database");
        ASSERT_TRUE(document->storeFileInDatabase());
        win::DeleteFile(document->filePath().asWChar());
        loid = db->loidText(document).asChar();
    });
    ASSERT_FALSE(fileThere(path));
    ow_DbNetwork* documentEntry = objectEntry("ZEL-RDOC", L"note.txt", loid, projectEntry);
    setSettings("VOSKARE_OPEN_PROGRAM=" + recordingScript("opener.sh", dir.file("opened.log")) + "\n");
    zel_DbNetworkInfo info;
    info.setPopupEntry(documentEntry);
    VPopupMenu menu;
    info.openDocument(*menu.addItem(L"open", [](VMenuItem&) {}));
    core().script().clear();
    EXPECT_TRUE(fileThere(path)) << path;
    EXPECT_EQ(dbtest::readBytes(path), "kept in the database");
    EXPECT_FALSE(db->isConnected(full)) << "the document's database is disconnected again";
}

}  // namespace network_documents_test
