// CAD drawings on real databases: the name that follows the file, drawings that would name the same file,
// the status key, the link file beside the drawing file byte for byte, built-in values, unit factor and
// scale, graphic keys stored and read back, and the CAD-side contents: membership with its notices, the
// walks, placed objects and the clean-up as a table of findings and repairs.

#include "project_test_support.h"

#include "PClass.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto kFileName = SCHEMA_MEMBER(ow_Document, pUcFileName);
const auto kContents = SCHEMA_MEMBER(ow_Document, pFileContentsPtr);
const auto kKeys = SCHEMA_MEMBER(zel_CadDrawing, pGraKeys);
const auto kCadObjects = SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects);
const auto kKeyNorm = SCHEMA_MEMBER(zel_GraphicKey, pNorm);
const auto kKeyReality = SCHEMA_MEMBER(zel_GraphicKey, pReal);
const auto kKeyViewType = SCHEMA_MEMBER(zel_GraphicKey, pViewType);
const auto kTextGraphic = SCHEMA_MEMBER(zel_XPropertyText, pObjGra);
const auto kGraphicEntry = SCHEMA_MEMBER(zel_XObjectGraphic, pGraEntry);
const auto kFiled = SCHEMA_MEMBER(zel_WorldObject, pWorldObjects);

// An object manager that lets everything be assigned by STRUCTURE, and counts the questions.
class AssigningRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    int mayAssign(zel_PropertyObject*, zel_PropertyObject*) override
    {
        ++asked;
        return ow_LinkKind::STRUCTURE;
    }
    int asked = 0;
};

using LinkNotice = std::tuple<zel_PropertyObject*, zel_PropertyObject*, int, bool>;  // object, linked, kind, added

class RecordingLinks : public zel_ChangeNotices {
public:
    void linkAdded(zel_PropertyObject* o, zel_PropertyObject* l, int32_t kind) override
    {
        links.emplace_back(o, l, kind, true);
    }
    void linkRemoved(zel_PropertyObject* o, zel_PropertyObject* l, int32_t kind) override
    {
        links.emplace_back(o, l, kind, false);
    }
    void propertyChanged(zel_PropertyObject*, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t) override
    {
        changes.push_back(std::string(name) + ":" + vc_String(oldValue).asChar() + ">" + vc_String(newValue).asChar());
    }
    std::vector<LinkNotice> links;
    std::vector<std::string> changes;
};

RecordingLinks* g_links = nullptr;
zel_ChangeNotices* recordingLinks()
{
    return g_links;
}

// The object of a LOID, or null when it is gone (deleted in this session or before).
template <class T>
T* alive(odb::Loid loid)
{
    try {
        return PLink::fromLoid(loid).as<T>();
    } catch (...) {
        return nullptr;
    }
}

std::wstring drawingText(const zel_UcString& s)
{
    return s.asWChar();
}

class CadDrawingTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        folder = project->getProjectPath().asWChar();
        ASSERT_TRUE(win::CreateDirectories(folder));
        g_links = &notices;
        zel_ChangeNotices::setProvider(&recordingLinks);
    }
    void TearDown() override
    {
        zel_ChangeNotices::setProvider(nullptr);
        g_links = nullptr;
        ProjectTest::TearDown();
    }

    zel_CadDrawing* drawing(const wchar_t* name, zel_Project* owner = nullptr)
    {
        auto* d = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        if (owner != reinterpret_cast<zel_Project*>(-1))
            (owner ? owner : project)->addWorldObject(d);
        if (name)
            d->setName(zel_UcString(name));
        return d;
    }
    // Stored file contents, as a file read into the database leaves them.
    void storeContents(zel_CadDrawing* d, const std::string& bytes)
    {
        auto* contents = new (PClassObject<zel_BinData>::Pointer()) zel_BinData;
        contents->set(bytes.data(), int(bytes.size()));
        d->*kContents = contents;
    }
    std::string nativeFile(const std::wstring& name) const
    {
        return win::ToOsPath(win::ToNativePath(folder + L"\\" + name));
    }
    std::wstring property(zel_PropertyObject* o, const wchar_t* name, bool* readOnly = nullptr)
    {
        zel_Property* value = o->getProperty(zel_UcString(name));
        const std::wstring result = value ? value->value().asWChar() : L"<none>";
        if (value && readOnly)
            *readOnly = value->isReadOnly();
        o->deleteProperty(value);
        return result;
    }
    static zel_GraphicKey* key(int norm, int reality, const char* viewType)
    {
        auto* k = new zel_GraphicKey;
        k->*kKeyNorm = norm;
        k->*kKeyReality = reality;
        k->*kKeyViewType = viewType;
        return k;
    }
    static std::vector<odb::Loid> loidsOf(const PLinkVstr& links)
    {
        std::vector<odb::Loid> loids;
        for (std::size_t i = 0; i < links.size(); ++i)
            loids.push_back(links[i].loid());
        return loids;
    }
    // An object graphic of a plant object, in the drawing.
    zel_XObjectGraphic* graphicOf(zel_WorldObject* owner, zel_CadDrawing* in)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        if (owner)
            owner->addObjectGraphic(graphic);
        if (in)
            in->addXCadObject(graphic);
        return graphic;
    }
    void reopen()
    {
        db->endSession();
        db->openSession();
        ASSERT_TRUE(db->isSessionOpen());
    }

    std::wstring folder;
    RecordingLinks notices;
    wintest::ScopedEnv computer{"COMPUTERNAME", std::string("PC7")};
};

// --- the link file ---------------------------------------------------------------------------------------------

TEST_F(CadDrawingTest, LinkFileBesideTheDrawingByteForByte)
{
    zel_CadDrawing* d = drawing(L"C:\\plans\\a.dwg");
    EXPECT_EQ(drawingText(d->name()), folder + L"\\a.dwg");
    const std::string ddf = nativeFile(L"a.dwg.ddf");

    // Without stored contents nothing is written.
    EXPECT_FALSE(d->writeDrawingDataFile(true));
    EXPECT_FALSE(win::FileExists(win::FromOsPath(ddf)));

    storeContents(d, "drawing bytes");
    ASSERT_TRUE(d->writeDrawingDataFile(true));
    const std::string loid = db->loidText(d).asChar();
    const std::string database = d->databaseName().asChar();
    ASSERT_FALSE(loid.empty());
    EXPECT_EQ(wintest::readBytes(ddf), "[VSKR]\r\nLOID=" + loid + "\r\nDB=" + database + "\r\n");

    // Written again: the same bytes, other sections and keys kept.
    wintest::writeBytes(ddf, "[CAD]\r\nUNITS=mm\r\n[VSKR]\r\nLOID=old\r\nNOTE=x\r\n");
    ASSERT_TRUE(d->writeDrawingDataFile(false));
    EXPECT_EQ(wintest::readBytes(ddf),
              "[CAD]\r\nUNITS=mm\r\n[VSKR]\r\nLOID=" + loid + "\r\nNOTE=x\r\nDB=" + database + "\r\n");

    EXPECT_TRUE(d->deleteDrawingDataFile());
    EXPECT_FALSE(win::FileExists(win::FromOsPath(ddf)));
    // The second form leaves the extension out.
    wintest::writeBytes(nativeFile(L"a.ddf"), "[VSKR]\r\n");
    EXPECT_TRUE(d->deleteDrawingDataFile());
    EXPECT_FALSE(win::FileExists(win::FromOsPath(nativeFile(L"a.ddf"))));
    EXPECT_FALSE(d->deleteDrawingDataFile());
}

TEST_F(CadDrawingTest, LinkFileThatCannotBeWrittenIsReportedOnlyWhenAsked)
{
    zel_CadDrawing* d = drawing(L"a.dwg");
    storeContents(d, "$VOSKARE_APPLICATION$ inside");
    ASSERT_EQ(::mkdir(nativeFile(L"a.dwg.ddf").c_str(), 0755), 0);  // a folder where the file should go
    EXPECT_FALSE(d->writeDrawingDataFile(false));
    EXPECT_EQ(errorFile().find("WARNING_ERRORONDBNAMECHANGEINFILE"), std::string::npos);
    EXPECT_FALSE(d->writeDrawingDataFile(true));
    EXPECT_NE(errorFile(), "");
}

// The data file lies beside the drawing inside the project folder: one that is a link out of it is not
// written through, and a drawing whose path is refused (its file is a link out) writes none anywhere, also
// not in the working folder.
TEST_F(CadDrawingTest, LinkFilesOutsideTheProjectFolderAreNeverWritten)
{
    const std::string outside = win::ToOsPath(win::ToNativePath(folder)) + "_elsewhere";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    wintest::writeBytes(outside + "/victim.ini", "[OTHER]\r\nKEY=kept\r\n");
    wintest::writeBytes(outside + "/b.dwg", "drawing elsewhere");
    ASSERT_EQ(::symlink((outside + "/victim.ini").c_str(), nativeFile(L"a.dwg.ddf").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/b.dwg").c_str(), nativeFile(L"b.dwg").c_str()), 0);
    char cwd[4096] = "";
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const std::string stray = std::string(cwd) + "/.ddf";
    ::unlink(stray.c_str());

    zel_CadDrawing* a = drawing(L"a.dwg");
    storeContents(a, "drawing bytes");
    EXPECT_FALSE(a->writeDrawingDataFile(false));
    zel_CadDrawing* b = drawing(L"b.dwg");
    storeContents(b, "drawing bytes");
    EXPECT_EQ(drawingText(static_cast<ow_Document*>(b)->filePath()), L"");
    EXPECT_FALSE(b->writeDrawingDataFile(false));
    EXPECT_FALSE(b->deleteDrawingDataFile());

    EXPECT_EQ(wintest::readBytes(outside + "/victim.ini"), "[OTHER]\r\nKEY=kept\r\n");
    EXPECT_FALSE(win::FileExists(win::FromOsPath(outside + "/b.dwg.ddf")));
    EXPECT_FALSE(win::FileExists(win::FromOsPath(stray)));
}

// --- name, whole name and drawings naming one file ------------------------------------------------------------

TEST_F(CadDrawingTest, TheNameFollowsTheFileButForCase)
{
    zel_CadDrawing* d = drawing(L"plan.dwg");
    const std::wstring path = folder + L"\\plan.dwg";
    EXPECT_EQ(drawingText(d->name()), path);
    const struct {
        std::wstring stored;
        std::wstring read;
    } cases[] = {
        {folder + L"\\PLAN.DWG", folder + L"\\PLAN.DWG"},  // differs only in case: kept
        {L"C:\\elsewhere\\plan.dwg", path},                // any other difference: the path
        {L"", path},
    };
    for (const auto& c : cases) {
        d->zel_WorldObject::setName(zel_UcString(c.stored.c_str()));
        EXPECT_EQ(drawingText(d->name()), c.read);
    }
    EXPECT_EQ(property(d, L"P_wholename"), L"PC7\\" + path);
    bool readOnly = false;
    EXPECT_EQ(property(d, L"P_filename", &readOnly), L"plan.dwg");
    EXPECT_TRUE(readOnly);
}

TEST_F(CadDrawingTest, ANewNameOfAnotherDrawingsFileSetsThatDrawingAsideAfterBackingUpTheFile)
{
    const std::wstring setAside = zel_LangInterface::langStr(L"DRAWINGDONOTEXISTS").wstr();
    const std::wstring backups = win::JoinPath(vc_Environment::prjPath().wstr(), L"backup");
    wintest::writeBytes(nativeFile(L"A.dwg"), "drawing A");
    zel_CadDrawing* first = drawing(L"C:\\plans\\A.dwg");
    zel_CadDrawing* second = drawing(L"C:\\plans\\B.dwg");
    const std::wstring firstPath = folder + L"\\A.dwg";
    const std::size_t backedUp = win::FindFiles(backups + L"\\*_A.dwg").size();

    EXPECT_TRUE(second->rename(zel_UcString(L"D:\\other\\A.dwg")));
    EXPECT_EQ(drawingText(second->zel_WorldObject::name()), L"D:\\other\\A.dwg");
    EXPECT_EQ(drawingText(second->*kFileName), L"A.dwg");
    EXPECT_EQ(drawingText(first->*kFileName), setAside);
    EXPECT_EQ(drawingText(first->zel_WorldObject::name()), setAside);
    EXPECT_NE(drawingText(first->name()), firstPath);
    EXPECT_NE(errorFile().find("SYSWARNING_MULTIPECADDRAWING"), std::string::npos);
    // The file both drawings named is kept in the backup folder, once for each of them; it stays on disk.
    EXPECT_EQ(win::FindFiles(backups + L"\\*_A.dwg").size(), backedUp + 2);
    EXPECT_TRUE(win::FileExists(win::FromOsPath(nativeFile(L"A.dwg"))));
    vc_Collection<zel_CadDrawing> same;
    EXPECT_EQ(second->collectDrawingsWithSameName(same), 1);
    EXPECT_EQ(same.count(), 0u);

    // A drawing whose file lies in the database, or one set aside already, keeps its name.
    const struct {
        const char* what;
        void (*prepare)(zel_CadDrawing*);
    } keptNames[] = {
        {"file in the database", [](zel_CadDrawing* d) { d->setOptionBits(0x10, true); }},
        {"set aside",
         [](zel_CadDrawing* d) {
             d->zel_WorldObject::setName(zel_UcString(zel_LangInterface::langStr(L"DRAWINGDONOTEXISTS").asWChar()));
         }},
    };
    for (const auto& c : keptNames) {
        zel_CadDrawing* holder = drawing(L"C.dwg");
        zel_CadDrawing* newcomer = drawing(L"D.dwg");
        c.prepare(holder);
        const std::wstring held = drawingText(holder->zel_WorldObject::name());
        EXPECT_TRUE(newcomer->rename(zel_UcString(L"c.DWG"))) << c.what;
        EXPECT_EQ(drawingText(newcomer->name()), folder + L"\\c.DWG") << c.what;
        EXPECT_EQ(drawingText(holder->zel_WorldObject::name()), held) << c.what;
        newcomer->rename(zel_UcString(L"E.dwg"));
        holder->rename(zel_UcString(L"F.dwg"));
    }

    // The exact stored name is kept without a check; a drawing outside a project finds no namesakes.
    zel_CadDrawing* third = drawing(L"G.dwg");
    third->zel_WorldObject::setName(zel_UcString(L"H.dwg"));
    EXPECT_TRUE(third->rename(zel_UcString(L"H.dwg")));
    EXPECT_EQ(drawingText(third->*kFileName), L"H.dwg");
    zel_CadDrawing* loose = drawing(nullptr, reinterpret_cast<zel_Project*>(-1));
    EXPECT_EQ(loose->collectDrawingsWithSameName(same), 0);
    EXPECT_TRUE(loose->rename(zel_UcString(L"C:\\plans\\B.dwg")));
}

TEST_F(CadDrawingTest, NamingThroughTheDocumentKeepsNameAndFileTogether)
{
    const auto exists = [&](const wchar_t* name) { return win::FileExists(win::FromOsPath(nativeFile(name))); };
    const auto touch = [&](const wchar_t* name) { wintest::writeBytes(nativeFile(name), "x"); };
    zel_CadDrawing* first = drawing(L"A.dwg");
    zel_CadDrawing* second = drawing(L"B.dwg");
    ow_Document* asDocument = second;

    for (const wchar_t* side : {L"B.dwg.ddf", L"B.bak"})
        touch(side);
    // The name follows the file name, and the old name's side files go, except those of a base name
    // another document of the project keeps a file of.
    auto* sheet = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    sheet->setType("ZEL-RDOC");
    project->addWorldObject(sheet);
    sheet->setFileName(zel_UcString(L"B.xls"));
    touch(L"B.xls");
    asDocument->setFileName(zel_UcString(L"C:\\plans\\C.dwg"));
    EXPECT_EQ(drawingText(second->*kFileName), L"C.dwg");
    EXPECT_EQ(drawingText(second->name()), folder + L"\\C.dwg");
    EXPECT_FALSE(exists(L"B.dwg.ddf"));
    EXPECT_TRUE(exists(L"B.bak"));
    // "P_filename" goes the same way.
    zel_Property file("P_filename", L"D.dwg", second);
    second->setProperty(&file, true);
    EXPECT_EQ(drawingText(second->name()), folder + L"\\D.dwg");

    // The document's road runs the same-name check too: the drawing that had the name is set aside, and
    // the side files of the name stay for the drawing that has it now.
    touch(L"A.dwg.ddf");
    asDocument->setFileName(zel_UcString(L"A.dwg"));
    EXPECT_EQ(drawingText(second->name()), folder + L"\\A.dwg");
    EXPECT_EQ(drawingText(first->*kFileName), zel_LangInterface::langStr(L"DRAWINGDONOTEXISTS").wstr());
    EXPECT_TRUE(exists(L"A.dwg.ddf"));
}

TEST_F(CadDrawingTest, RenamingTheFileMovesItAndTheNameFollows)
{
    zel_CadDrawing* d = drawing(L"r.dwg");
    wintest::writeBytes(nativeFile(L"r.dwg"), "plan");
    ASSERT_TRUE(d->renameFile(zel_UcString((folder + L"\\s.dwg").c_str())));
    EXPECT_EQ(wintest::readBytes(nativeFile(L"s.dwg")), "plan");
    EXPECT_EQ(drawingText(d->zel_WorldObject::name()), folder + L"\\s.dwg");
    EXPECT_EQ(drawingText(d->*kFileName), L"s.dwg");

    // Another drawing names a file that is not on disk: the file moves there and that drawing is set
    // aside, since the file is this drawing's now.
    zel_CadDrawing* other = drawing(L"t.dwg");
    EXPECT_TRUE(d->renameFile(zel_UcString((folder + L"\\t.dwg").c_str())));
    EXPECT_EQ(wintest::readBytes(nativeFile(L"t.dwg")), "plan");
    EXPECT_EQ(drawingText(d->name()), folder + L"\\t.dwg");
    EXPECT_EQ(drawingText(other->*kFileName), zel_LangInterface::langStr(L"DRAWINGDONOTEXISTS").wstr());
    // A file on disk at the new path is never moved over.
    wintest::writeBytes(nativeFile(L"u.dwg"), "other plan");
    EXPECT_FALSE(d->renameFile(zel_UcString((folder + L"\\u.dwg").c_str())));
    EXPECT_EQ(wintest::readBytes(nativeFile(L"u.dwg")), "other plan");
    EXPECT_EQ(drawingText(d->name()), folder + L"\\t.dwg");
}

TEST_F(CadDrawingTest, TheLinkFileGoesWithTheFileIntoTheDatabaseAndComesBackFirst)
{
    zel_CadDrawing* d = drawing(L"f.dwg");
    const std::string file = nativeFile(L"f.dwg");
    const std::string ddf = nativeFile(L"f.dwg.ddf");
    wintest::writeBytes(file, "drawing bytes");
    wintest::writeBytes(ddf, "[VSKR]\r\nLOID=old\r\n");
    ASSERT_TRUE(d->storeFileInDatabase());
    EXPECT_TRUE(d->hasNoFile());
    EXPECT_FALSE(win::FileExists(win::FromOsPath(ddf)));

    ASSERT_TRUE(win::DeleteFile(win::FromOsPath(file)));
    ASSERT_TRUE(d->restoreFileFromDatabase(false));
    EXPECT_EQ(wintest::readBytes(file), "drawing bytes");
    EXPECT_EQ(wintest::readBytes(ddf), "[VSKR]\r\nLOID=" + std::string(db->loidText(d).asChar()) +
                                           "\r\nDB=" + d->databaseName().asChar() + "\r\n");
    // A file that cannot be read in leaves the link file where it is.
    zel_CadDrawing* missing = drawing(L"m.dwg");
    wintest::writeBytes(nativeFile(L"m.dwg.ddf"), "[VSKR]\r\n");
    EXPECT_FALSE(missing->storeFileInDatabase());
    EXPECT_TRUE(win::FileExists(win::FromOsPath(nativeFile(L"m.dwg.ddf"))));
}

TEST_F(CadDrawingTest, ACopyIsADrawingWithKeysOfItsOwnAndNoCadObjects)
{
    zel_CadDrawing* d = drawing(L"c.dwg");
    std::unique_ptr<zel_GraphicKey> pid(key(2, 2, "PID"));
    vc_Collection<zel_GraphicKey> keys;
    keys.append(pid.get());
    d->setGraphicKeys(keys);
    d->saveIdentity(false);
    d->setCurrentScale(2.5);
    d->setCurrentUnitFactor(1000.0);
    storeContents(d, "stored drawing");
    graphicOf(world("ZEL-PUMP"), d);

    const struct {
        const char* what;
        bool current;
    } cases[] = {{"no project current", false}, {"the project current", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ow_GlobalContext::instance().setCurrentProject(c.current ? project : nullptr, false);
        zel_CadDrawing* copy = d->copyPersistent();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->is_instance_of(PClassObject<zel_CadDrawing>::Pointer()));
        EXPECT_EQ(std::string(copy->type().asChar()), "CadDrawing");
        EXPECT_EQ(std::string(copy->getLOID().asChar()), std::string(d->getLOID().asChar()));
        EXPECT_EQ(std::string(copy->getDbName().asChar()), std::string(d->getDbName().asChar()));
        EXPECT_EQ(copy->getCurrentScale(), 2.5);
        EXPECT_EQ(copy->getCurrentUnitFactor(), 1000.0);
        EXPECT_EQ(drawingText(copy->*kFileName), L"c.dwg");
        EXPECT_FALSE(copy->hasNoStoredContents());
        EXPECT_NE((copy->*kContents).loid(), (d->*kContents).loid());
        // Keys equal to the source's, stored apart from them; the source keeps its own.
        ASSERT_EQ((copy->*kKeys).size(), 1u);
        EXPECT_NE((copy->*kKeys)[0].loid(), (d->*kKeys)[0].loid());
        EXPECT_TRUE(copy->hasGraphicKey(*pid));
        EXPECT_NE(alive<zel_GraphicKey>((d->*kKeys)[0].loid()), nullptr);
        EXPECT_EQ((copy->*kCadObjects).size(), 0u);
        EXPECT_EQ((d->*kCadObjects).size(), 1u);
        EXPECT_EQ(copy->project(), c.current ? static_cast<zel_PropertyObject*>(project) : nullptr);
    }
    // A drawing never takes an object graphic of its own.
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    EXPECT_FALSE(d->canAddObjectGraphic(graphic));
    EXPECT_TRUE(world("ZEL-PUMP")->canAddObjectGraphic(graphic));
}

TEST_F(CadDrawingTest, StatusKeyFollowsTheFile)
{
    zel_CadDrawing* d = drawing(L"s.dwg");
    const std::string file = nativeFile(L"s.dwg");
    const auto status = [&] {
        zel_String* key = d->typeCopy();
        const std::string s = key->asChar();
        delete key;
        return s;
    };
    EXPECT_EQ(status(), "dwgnone");
    wintest::writeBytes(file, "x");
    EXPECT_EQ(status(), "dwgok");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(status(), "dwgmod");
    d->setOptionBits(0x10, true);
    EXPECT_EQ(status(), "CadDrawingINDB");
    ::chmod(file.c_str(), 0644);
}

// --- values ------------------------------------------------------------------------------------------------------

TEST_F(CadDrawingTest, UnitFactorAndScaleChangeBeyondTheTolerance)
{
    zel_CadDrawing* d = drawing(L"u.dwg");
    EXPECT_EQ(d->getCurrentScale(), 1.0);
    EXPECT_EQ(d->getCurrentUnitFactor(), 1.0);
    notices.changes.clear();
    const struct {
        const char* name;
        double value;
        int result;
    } cases[] = {{"P_currentscale", 1.0 + 1e-11, 3},
                 {"P_currentscale", 2.5, 2},
                 {"P_currentscale", 2.5, 3},
                 {"P_currentunitfactor", 1000.0, 2},
                 {"P_currentunitfactor", 1000.0 - 5e-11, 3}};
    for (const auto& c : cases) {
        zel_Property value(c.name, c.value, d);
        EXPECT_EQ(d->setProperty(&value, true), c.result) << c.name << " " << c.value;
    }
    EXPECT_EQ(d->getCurrentScale(), 2.5);
    EXPECT_EQ(d->getCurrentUnitFactor(), 1000.0);
    EXPECT_THAT(notices.changes, ElementsAre("P_currentscale:1.00000000000000000000>2.50000000000000000000",
                                             "P_currentunitfactor:1.00000000000000000000>1000.00000000000000000000"));
    EXPECT_EQ(property(d, L"P_currentscale").substr(0, 3), L"2.5");
}

TEST_F(CadDrawingTest, GraphicKeysAreStoredCopiesReplacedOnlyWhenTheyDiffer)
{
    zel_CadDrawing* d = drawing(L"k.dwg");
    EXPECT_EQ(property(d, L"P_viewtype"), L"");
    std::unique_ptr<zel_GraphicKey> pid(key(2, 2, "PID"));
    std::unique_ptr<zel_GraphicKey> model(key(2, 0, "MODEL"));
    vc_Collection<zel_GraphicKey> keys;
    keys.append(pid.get());
    keys.append(model.get());
    d->setGraphicKeys(keys);
    const std::vector<odb::Loid> stored = loidsOf(d->*kKeys);
    ASSERT_EQ(stored.size(), 2u);
    d->setGraphicKeys(keys);
    EXPECT_EQ(loidsOf(d->*kKeys), stored);
    EXPECT_TRUE(d->has3dGraphicKey());
    EXPECT_TRUE(d->hasGraphicKey(*model));
    EXPECT_EQ(property(d, L"P_viewtype"), L"PID");

    vc_Collection<zel_GraphicKey> swapped;
    swapped.append(model.get());
    swapped.append(pid.get());
    d->setGraphicKeys(swapped);
    const std::vector<odb::Loid> replaced = loidsOf(d->*kKeys);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_NE(replaced[0], stored[0]);
    EXPECT_NE(replaced[1], stored[1]);
    EXPECT_EQ(alive<zel_GraphicKey>(stored[0]), nullptr);  // the old keys are deleted

    const odb::Loid loid = PLink(d).loid();
    db->commit();
    reopen();
    d = PLink::fromLoid(loid).as<zel_CadDrawing>();
    ASSERT_NE(d, nullptr);
    vc_Collection<zel_GraphicKey> back;
    EXPECT_EQ(d->getGraphicKeys(back), 2);
    ASSERT_EQ(back.count(), 2u);
    EXPECT_EQ(back.at(0)->compare(*model), 0);
    EXPECT_EQ(back.at(1)->compare(*pid), 0);
    EXPECT_FALSE(back.at(0)->checkPersistent());
    EXPECT_EQ(property(d, L"P_viewtype"), L"MODEL");
    back.clearAndDestroy();
}

TEST_F(CadDrawingTest, IdentityAndValuesTakenOverOnlyFromADrawingOfTheSameType)
{
    zel_CadDrawing* d = drawing(L"i.dwg");
    EXPECT_EQ(std::string(d->getDbName().asChar()), std::string(db->projectDbName().asChar()));
    zel_XObjectGraphic* g = graphicOf(world("ZEL-PUMP"), d);
    d->saveIdentity(false);
    EXPECT_EQ(std::string(d->getLOID().asChar()), std::string(db->loidText(d).asChar()));
    EXPECT_EQ(property(g, L"SAVED_LOID"), L"<none>");
    d->saveIdentity(true);
    EXPECT_EQ(property(g, L"SAVED_LOID"), vc_String(db->loidText(g).asChar()).wstr());

    // Values are taken over where the drawing has the property (here a value of its own).
    d->setPropertyText(vc_String(L"SHEET"), vc_String(L"1"), false);
    zel_CadDrawing* source = drawing(L"j.dwg");
    EXPECT_EQ(source->setPropertyText(vc_String(L"SHEET"), vc_String(L"7"), false), 1);
    EXPECT_EQ(property(source, L"SHEET"), L"7");
    EXPECT_TRUE(d->takeOverValues(source, false, false, false));
    EXPECT_EQ(property(d, L"SHEET"), L"7");
    zel_WorldObject* notADrawing = world("ZEL-PUMP");
    EXPECT_FALSE(d->takeOverValues(notADrawing, true, true, true));
    source->setType("CadDrawing2");
    source->setPropertyText(vc_String(L"SHEET"), vc_String(L"8"), false);
    EXPECT_FALSE(d->takeOverValues(source, true, true, true));
    EXPECT_EQ(property(d, L"SHEET"), L"7");
    EXPECT_EQ(property(d, L"P_drawingcounter"), std::to_wstring(project->countDocuments()));
}

TEST_F(CadDrawingTest, ARevisionCountsOnAndTheCounterComesFromTheGroupFirst)
{
    zel_CadDrawing* d = drawing(L"r.dwg");
    d->setPropertyText(vc_String(L"VERSION_ID"), vc_String(L"4"), false);
    // Whatever the caller asks, a drawing counts its version on and makes no new revision.
    EXPECT_TRUE(d->revisions(true, false, zel_UcTokenString()));
    EXPECT_EQ(property(d, L"VERSION_ID"), L"5");
    EXPECT_TRUE(d->hasOption(0x4000));
    EXPECT_FALSE(d->hasOption(0x8000));

    bool readOnly = false;
    EXPECT_EQ(property(d, L"P_drawingcounter", &readOnly), std::to_wstring(project->countDocuments()));
    EXPECT_TRUE(readOnly);
    zel_WorldObject* group = world("VCS-DGRP");
    group->setPropertyText(vc_String(L"P_documentcount"), vc_String(L"12"), false);
    (group->*kFiled).add(d);
    EXPECT_EQ(property(d, L"P_drawingcounter"), property(group, L"P_documentcount"));
    zel_CadDrawing* loose = drawing(nullptr, reinterpret_cast<zel_Project*>(-1));
    EXPECT_EQ(property(loose, L"P_drawingcounter"), L"");
}

// --- contents ------------------------------------------------------------------------------------------------

TEST_F(CadDrawingTest, AnObjectMovesBetweenDrawingsWithANoticeOnEachSide)
{
    zel_CadDrawing* a = drawing(L"A.dwg");
    zel_CadDrawing* b = drawing(L"B.dwg");
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = graphicOf(pump, a);
    notices.links.clear();
    b->addXCadObject(g);
    EXPECT_EQ(plantlinks::drawingLinkOf(g).get(), b);
    EXPECT_EQ((a->*kCadObjects).size(), 0u);
    EXPECT_THAT(notices.links, ElementsAre(LinkNotice(a, g, 8, false), LinkNotice(b, g, 8, true)));
    notices.links.clear();
    b->addXCadObject(g);
    EXPECT_THAT(notices.links, IsEmpty());

    EXPECT_TRUE(b->hasDependents());
    EXPECT_FALSE(a->hasDependents());
    // Removing by another link kind than exactly STRUCTURE leaves the list alone.
    b->removeSubObject(g, 8 | 0x10);
    EXPECT_EQ((b->*kCadObjects).size(), 1u);
    b->removeSubObject(g, 8);
    EXPECT_EQ((b->*kCadObjects).size(), 0u);
    EXPECT_EQ(plantlinks::drawingLinkOf(g).get(), nullptr);
    // A CAD-side object joins whatever the link kind; a plant object it shows is not linked below.
    EXPECT_EQ(b->addSubObject(g, 0x4), 1);
    EXPECT_EQ(plantlinks::drawingLinkOf(g).get(), b);
    EXPECT_EQ(b->addSubObject(pump, 8), 0);
}

TEST_F(CadDrawingTest, WalksGiveEachObjectOnceAndPlacedObjectsSkipTexts)
{
    zel_CadDrawing* d = drawing(L"W.dwg");
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_XObjectGraphic* g1 = graphicOf(pump, d);
    zel_XObjectGraphic* g2 = graphicOf(pump, d);
    zel_XObjectGraphic* g3 = graphicOf(valve, d);
    auto* label = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText;
    label->*kTextGraphic = g3;
    d->addXCadObject(label);
    // A text graphic of a third object: not placed.
    zel_WorldObject* note = world("ZEL-NOTE");
    zel_XObjectGraphic* g4 = graphicOf(note, d);
    auto* textEntry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
    std::unique_ptr<zel_GraphicKey> textKey(key(2, 3, ""));
    textEntry->setGraphicKey(*textKey);
    g4->*kGraphicEntry = textEntry;

    vc_Collection<zel_XCadObject> listed;
    d->getXCadObjects(listed);
    EXPECT_THAT(modeltest::objectsOf(listed), ElementsAre(g4, label, g3, g2, g1));

    vc_Collection<zel_PropertyObject> placed;
    placed.append(valve);
    d->collectPlacedObjects(placed);
    EXPECT_THAT(modeltest::objectsOf(placed), ElementsAre(valve, pump));

    vc_Collection<zel_PropertyObject> subs;
    d->collectSubObjects(subs, 8, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_THAT(modeltest::objectsOf(subs), ElementsAre(pump, valve, note));
    vc_Collection<zel_PropertyObject> own;
    d->collectSubObjects(own, 0x10, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_THAT(modeltest::objectsOf(own), ElementsAre(g1, g2, g3, label, g4));

    vc_Collection<zel_PersistentObject> doomed;
    doomed.append(g2);
    vc_Collection<vc_LinkAction> actions;
    d->collectGraphics(doomed, actions);
    actions.clearAndDestroy();
    std::vector<zel_PersistentObject*> got;
    for (std::uint32_t i = 0; i < doomed.count(); ++i)
        got.push_back(doomed.at(i));
    EXPECT_EQ(std::count(got.begin(), got.end(), g2), 1);
    for (zel_PersistentObject* o : {static_cast<zel_PersistentObject*>(g1), static_cast<zel_PersistentObject*>(g3),
                                    static_cast<zel_PersistentObject*>(label), static_cast<zel_PersistentObject*>(g4)})
        EXPECT_EQ(std::count(got.begin(), got.end(), o), 1);
}

// More objects than the walks' presence table holds before it first grows, two graphics per plant
// object, and results that already hold some of what the walks find: each walk keeps what it was given,
// then adds each object it finds once, in the drawing's order.
TEST_F(CadDrawingTest, WalksOverManyObjectsKeepTheirOrderAndGiveEachObjectOnce)
{
    constexpr int kOwners = 400;
    zel_CadDrawing* d = drawing(L"Many.dwg");
    std::vector<zel_WorldObject*> owners;
    std::vector<zel_XCadObject*> graphics;  // in the drawing's order
    for (int i = 0; i < kOwners; ++i)
        owners.push_back(world("ZEL-PUMP"));
    for (int round = 0; round < 2; ++round)
        for (zel_WorldObject* owner : owners)
            graphics.push_back(graphicOf(owner, d));

    // What a walk gives: first what the result held, then each found object not yet in it.
    auto expected = [](std::vector<void*> given, const std::vector<void*>& found) {
        for (void* o : found)
            if (std::find(given.begin(), given.end(), o) == given.end())
                given.push_back(o);
        return given;
    };
    auto contents = [](auto& collection) {
        std::vector<void*> out;
        for (std::uint32_t i = 0; i < collection.count(); ++i)
            out.push_back(collection.at(i));
        return out;
    };
    const std::vector<void*> foundGraphics(graphics.begin(), graphics.end());
    std::vector<void*> foundOwners;
    for (zel_XCadObject* g : graphics)
        foundOwners.push_back(static_cast<zel_XObjectGraphic*>(g)->graphicObject());

    for (const int stride : {0, 1, 3}) {
        SCOPED_TRACE(stride);
        // Given: every stride-th graphic (or owner) from the end backwards, none for stride 0.
        std::vector<void*> givenGraphics;
        std::vector<void*> givenOwners;
        for (int i = int(graphics.size()) - 1; stride && i >= 0; i -= stride)
            givenGraphics.push_back(graphics[std::size_t(i)]);
        for (int i = kOwners - 1; stride && i >= 0; i -= stride)
            givenOwners.push_back(owners[std::size_t(i)]);

        vc_Collection<zel_PropertyObject> own;
        for (void* o : givenGraphics)
            own.append(static_cast<zel_XCadObject*>(o));
        d->collectSubObjects(own, 0x10, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(contents(own), expected(givenGraphics, foundGraphics));

        vc_Collection<zel_PropertyObject> subs;
        for (void* o : givenOwners)
            subs.append(static_cast<zel_WorldObject*>(o));
        d->collectSubObjects(subs, 8, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(contents(subs), expected(givenOwners, foundOwners));

        vc_Collection<zel_PropertyObject> placed;
        for (void* o : givenOwners)
            placed.append(static_cast<zel_WorldObject*>(o));
        d->collectPlacedObjects(placed);
        EXPECT_EQ(contents(placed), expected(givenOwners, foundOwners));
    }
    // The graphics gathered for deletion: each once, what was given first.
    vc_Collection<zel_PersistentObject> doomed;
    std::vector<void*> given;
    for (std::size_t i = 1; i < graphics.size(); i += 2) {
        doomed.append(graphics[i]);
        given.push_back(graphics[i]);
    }
    vc_Collection<vc_LinkAction> actions;
    d->collectGraphics(doomed, actions);
    actions.clearAndDestroy();
    EXPECT_EQ(contents(doomed), expected(given, foundGraphics));
}

TEST_F(CadDrawingTest, PlacedObjectsAreAssignedBelowTheAreaAndThePlantAboveTheDrawing)
{
    AssigningRules rules;
    zel_ObjectManagerRules::install(&rules);
    zel_WorldObject* plant = world("ZEL-PLNT");
    zel_WorldObject* area = world("ZEL-AREA");
    zel_WorldObject* other = world("ZEL-BLDG");
    zel_CadDrawing* d = drawing(L"assign.dwg");
    for (zel_WorldObject* major : {other, area, plant})
        (major->*kFiled).add(d);
    const auto filedUnder = [](zel_WorldObject* major, zel_PropertyObject* sub) {
        return (major->*kFiled).contains(static_cast<zel_WorldObject*>(sub));
    };
    const struct {
        const char* what;
        const wchar_t* noAutoAssign;
        bool excludeTarget;
        bool assigned;
    } cases[] = {
        {"assigned", nullptr, false, true},
        {"switched off", L"1", false, false},
        {"another value does not switch it off", L"0", false, true},
        {"target excluded", nullptr, true, false},
    };
    for (const auto& c : cases) {
        if (c.noAutoAssign)
            d->setPropertyText(vc_String(L"SUBNOAUTOASSIGN"), vc_String(c.noAutoAssign), false);
        zel_WorldObject* pump = world("ZEL-PUMP");
        vc_Collection<zel_PropertyObject> objects;
        objects.append(pump);
        vc_Collection<zel_PropertyObject> excluded;
        excluded.append(area);
        excluded.append(plant);
        d->autoAssignToArea(objects, c.excludeTarget ? &excluded : nullptr);
        d->autoAssignToPlant(objects, c.excludeTarget ? &excluded : nullptr);
        EXPECT_EQ(filedUnder(area, pump), c.assigned) << c.what;
        EXPECT_EQ(filedUnder(plant, pump), c.assigned) << c.what;
        EXPECT_FALSE(filedUnder(other, pump)) << c.what;
    }
    zel_ObjectManagerRules::install(nullptr);
}

// Filing a drawing under a plant or an area assigns the objects placed in
// it there as well; a drawing that already stood under a plant (or an
// area) leaves its objects where they are when it is filed under another.
TEST_F(CadDrawingTest, FilingADrawingAssignsItsObjectsBelowTheNewPlantOrArea)
{
    AssigningRules rules;
    zel_ObjectManagerRules::install(&rules);
    const auto filedUnder = [](zel_WorldObject* major, zel_WorldObject* sub) { return (major->*kFiled).contains(sub); };
    const struct {
        const char* what;
        const char* first;   // the major the drawing stands under before, or null
        const char* second;  // the major it is filed under
        bool underFirst;
        bool underSecond;
    } cases[] = {
        {"a plant", nullptr, "ZEL-PLNT", false, true},
        {"an area", nullptr, "ZEL-AREA", false, true},
        {"a room", nullptr, "ZEL-ROOM", false, true},
        {"a building is neither", nullptr, "ZEL-BLDG", false, false},
        {"a second plant", "ZEL-PLNT", "ZEL-PLNT", true, false},
        {"a plant after an area", "ZEL-AREA", "ZEL-PLNT", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_CadDrawing* d = drawing(L"filed.dwg");
        zel_WorldObject* pump = world("ZEL-PUMP");
        graphicOf(pump, d);
        zel_WorldObject* first = c.first ? world(c.first) : nullptr;
        if (first) {
            ASSERT_EQ(first->addSubObject(d, ow_LinkKind::STRUCTURE), 1);
            ASSERT_TRUE(filedUnder(first, pump)) << "the first filing assigns already";
        }
        zel_WorldObject* second = world(c.second);
        ASSERT_EQ(second->addSubObject(d, ow_LinkKind::STRUCTURE), 1);
        ASSERT_TRUE(filedUnder(second, d));
        if (first) {
            EXPECT_EQ(filedUnder(first, pump), c.underFirst);
        }
        EXPECT_EQ(filedUnder(second, pump), c.underSecond);
    }
    zel_ObjectManagerRules::install(nullptr);
}

TEST_F(CadDrawingTest, CleanFindsAndRepairsTheContentsTable)
{
    // What each drawing holds: a good graphic, an orphan (no plant object owns it), an unreadable entry
    // (its object deleted behind the list's back), an object of another drawing listed here too, and an
    // unreadable graphic key.
    struct Fixture {
        zel_CadDrawing* d;
        zel_CadDrawing* other;
        zel_XObjectGraphic* good;
        zel_XObjectGraphic* orphan;
        zel_XObjectGraphic* foreign;
        odb::Loid orphanLoid;
    };
    const auto build = [&](int n) {
        Fixture f{};
        f.d = drawing((L"clean" + std::to_wstring(n) + L".dwg").c_str());
        f.other = drawing((L"other" + std::to_wstring(n) + L".dwg").c_str());
        zel_WorldObject* pump = world("ZEL-PUMP");
        f.good = graphicOf(pump, f.d);
        f.orphan = graphicOf(nullptr, f.d);
        f.orphanLoid = PLink(f.orphan).loid();
        zel_XObjectGraphic* gone = graphicOf(world("ZEL-PUMP"), f.d);
        f.foreign = graphicOf(world("ZEL-VALV"), f.other);
        (f.d->*kCadObjects.*(&plantlinks::detail::BiListAccess::uvstr)).add(PLink(f.foreign));
        plantlinks::clearOneSided(gone, plantlinks::drawingLinkOf(gone));
        auto* doomedKey = new (PClassObject<zel_GraphicKey>::Pointer()) zel_GraphicKey;
        (f.d->*kKeys).add(doomedKey);
        db->commit();
        gone->deleteobj();
        doomedKey->deleteobj();
        db->commit();
        return f;
    };
    const struct {
        bool repair;
        int mode;
        std::size_t entriesLeft;
        bool orphanKept;
        bool foreignHere;
        std::size_t keysLeft;
    } cases[] = {
        // A check without repair still drops the entry of the object that lies in another drawing.
        {false, 0, 3, true, false, 1},
        {false, 2, 3, true, false, 1},
        {true, 0, 1, false, false, 0},
        {true, 2, 2, false, true, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        Fixture f = build(++n);
        SCOPED_TRACE(testing::Message() << "repair " << c.repair << " mode " << c.mode);
        EXPECT_TRUE(f.d->clean(c.repair, c.mode));
        EXPECT_EQ((f.d->*kCadObjects).size(), c.entriesLeft);
        EXPECT_EQ((f.d->*kKeys).size(), c.keysLeft);
        EXPECT_EQ(alive<zel_XObjectGraphic>(f.orphanLoid) != nullptr, c.orphanKept);
        EXPECT_TRUE((f.d->*kCadObjects).contains(f.good));
        EXPECT_EQ(plantlinks::drawingLinkOf(f.good).get(), f.d);
        EXPECT_EQ(plantlinks::drawingLinkOf(f.foreign).get(), c.foreignHere ? f.d : f.other);
        EXPECT_EQ((f.other->*kCadObjects).contains(f.foreign), !c.foreignHere);
        db->commit();
        if (c.repair) {
            EXPECT_FALSE(f.d->clean(true, c.mode));
        }
    }
}

}  // namespace
