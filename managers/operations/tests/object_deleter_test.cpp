// Deleting objects on real databases: sub objects by link kind, the waste
// basket taking a whole run, connection sets, spared PDF documents, the SAP
// warnings, folders on disk and counters given back.

#include "users_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_WasteBasket.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <cstdarg>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace userstest {
namespace {

using managerstest::writeBytes;

constexpr int kComposite = 4;
constexpr int kStructure = 8;

// Keeps what the deleter tells the user.
class Told : public zel_ErrorManager {
public:
    Told() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Told() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void messageFormatted(int32_t, int32_t, const wchar_t* format, ...) override { keep(format); }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        lines += std::wstring(text.asWChar()) + L"|";
    }
    void showText(const wchar_t* text) override { lines += std::wstring(text) + L"|"; }
    // Into the error file and before the user.
    void reportAndShow(const zel_UcString& text) override { lines += L"told:" + std::wstring(text.asWChar()) + L"|"; }
    std::wstring lines;

private:
    void keep(const wchar_t*) { lines += L"message|"; }
};

class ObjectDeleterTest : public UsersDbTest {
protected:
    bool alive(zel_PropertyObject* object) { return theDatabase().isValidObject(object, true); }
    void under(zel_PropertyObject* parent, zel_PropertyObject* child, int kind)
    {
        ASSERT_EQ(parent->addSubObject(child, kind), 1);
    }
    ow_WasteBasket* basket() { return theDatabase().wasteBasket(vc_String(L"plant.sys")); }
};

TEST_F(ObjectDeleterTest, CompositeTreesGoWithTheirObjectAtOnce)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* terminal = world("ZEL-TERM", L"terminal");
    zel_WorldObject* label = world("ZEL-LABL", L"label");
    under(pump, motor, kComposite);
    under(motor, terminal, kStructure);
    under(pump, label, kStructure);

    zel_ObjectDeleter deleter(true);
    EXPECT_EQ(deleter.deleteObject(pump, 0, false, false, false), 1);
    EXPECT_FALSE(alive(pump));
    EXPECT_FALSE(alive(motor));
    EXPECT_FALSE(alive(terminal));
    EXPECT_TRUE(alive(label));  // a structure sub object without kind flag 1
}

TEST_F(ObjectDeleterTest, TheKindFlagsChooseTheSubObjects)
{
    const struct {
        const char* label;
        int flags;
        bool composite, structure, group;
    } cases[] = {
        {"composite only", 0, false, true, true},
        {"with every structure sub object", zel_ObjectDeleter::WithStructure, false, false, false},
        {"with the document groups", zel_ObjectDeleter::WithDocumentGroups, false, true, false},
        {"without composite", zel_ObjectDeleter::WithoutComposite, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zel_WorldObject* top = world("ZEL-AREA", L"top");
        zel_WorldObject* part = world("ZEL-PART", L"part");
        zel_WorldObject* child = world("ZEL-PUMP", L"child");
        zel_WorldObject* group = world("ZEL-DGRP", L"group");
        under(top, part, kComposite);
        under(top, child, kStructure);
        under(top, group, kStructure);
        zel_ObjectDeleter deleter(true);
        EXPECT_EQ(deleter.deleteObject(top, c.flags, false, false, false), 1);
        EXPECT_EQ(alive(part), c.composite);
        EXPECT_EQ(alive(child), c.structure);
        EXPECT_EQ(alive(group), c.group);
    }
}

TEST_F(ObjectDeleterTest, TheWasteBasketTakesTheWholeRunInOnePool)
{
    ASSERT_NE(basket(), nullptr);
    const std::size_t poolsBefore = basket()->poolCount();
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    zel_WorldObject* locked = world("ZEL-MOTO", L"locked");
    under(pump, motor, kComposite);
    under(pump, locked, kComposite);
    locked->setWriteProtected(true);

    vc_Collection<zel_PropertyObject> list;
    list.append(pump);
    list.append(valve);
    zel_ObjectDeleter deleter;
    EXPECT_EQ(deleter.deleteObjects(list, 0, false, false, false), 1);

    ASSERT_EQ(basket()->poolCount(), poolsBefore + 1);
    ow_DeletePool* pool = basket()->poolAt(basket()->poolCount() - 1);
    for (zel_PropertyObject* gone : {static_cast<zel_PropertyObject*>(pump), static_cast<zel_PropertyObject*>(motor),
                                     static_cast<zel_PropertyObject*>(valve)})
        EXPECT_TRUE(pool->holds(gone));
    // A read-only sub object is left where the basket is used.
    EXPECT_FALSE(pool->holds(locked));
    EXPECT_TRUE(alive(locked));
}

TEST_F(ObjectDeleterTest, AConnectionSetGoesWithItsLastMembers)
{
    for (bool allListed : {true, false}) {
        SCOPED_TRACE(allListed ? "every member listed" : "one member stays");
        zel_WorldObject* set = world("ZEL-CSET", L"set");
        zel_WorldObject* a = world("ZEL-PIPE", L"a");
        zel_WorldObject* b = world("ZEL-PIPE", L"b");
        under(set, a, kStructure);
        under(set, b, kStructure);
        vc_Collection<zel_PropertyObject> list;
        list.append(a);
        if (allListed)
            list.append(b);
        zel_ObjectDeleter deleter(true);
        EXPECT_EQ(deleter.deleteObjects(list, 0, false, false, false), 1);
        EXPECT_EQ(alive(set), !allListed);
        EXPECT_EQ(alive(b), !allListed);
    }
}

// An object whose access list refuses the user must not stay behind while
// what belongs to it goes: the whole deletion is refused before anything is
// removed, in either mode. Only the waste basket's own rule stays: it leaves
// a sub object that is read-only for the user and takes the rest.
TEST_F(ObjectDeleterTest, AnAccessListThatRefusesTheUserRefusesTheWholeDeletion)
{
    enum Guarded { None, Top, Part, Other };
    const struct {
        const char* label;
        bool atOnce;
        Guarded guarded;
        const wchar_t* access;  // the guarded object's list
        int result;
        bool removed;  // top, part, inner and other went
    } cases[] = {
        {"at once, the listed object refuses", true, Top, L"ops", 0, false},
        {"at once, a composite sub object refuses", true, Part, L"ops", 0, false},
        {"at once, another listed object refuses", true, Other, L"ops", 0, false},
        {"waste basket, the listed object refuses", false, Top, L"ops", 0, false},
        {"waste basket, another listed object refuses", false, Other, L"ops", 0, false},
        {"at once, the list admits the user", true, Top, L"ops;U-1", 1, true},
        {"at once, nothing guarded", true, None, L"", 1, true},
    };
    ow_User* anna = user(L"anna", L"u-1");
    login(anna);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto rights = [this](bool administrator) {
            um().setBasicRights(administrator, false, false, false, false, false, false, false, false, false, false,
                                false, false);
        };
        rights(true);  // the lists are written by an administrator
        zel_WorldObject* top = world("ZEL-PUMP", L"top");
        zel_WorldObject* part = world("ZEL-MOTO", L"part");
        zel_WorldObject* inner = world("ZEL-TERM", L"inner");
        zel_WorldObject* other = world("ZEL-VALV", L"other");
        under(top, part, kComposite);
        under(part, inner, kComposite);
        zel_WorldObject* guarded = c.guarded == Top     ? top
                                   : c.guarded == Part  ? part
                                   : c.guarded == Other ? other
                                                        : nullptr;
        if (guarded) {
            guarded->setOption(0x100000, true);
            set(guarded, "P_access", c.access);
        }
        rights(false);
        const std::size_t poolsBefore = basket()->poolCount();

        vc_Collection<zel_PropertyObject> list;
        list.append(top);
        list.append(other);
        zel_ObjectDeleter deleter(c.atOnce);
        EXPECT_EQ(deleter.deleteObjects(list, 0, false, false, false), c.result);
        const std::pair<const char*, zel_WorldObject*> objects[] = {
            {"top", top}, {"part", part}, {"inner", inner}, {"other", other}};
        for (const auto& [name, object] : objects) {
            SCOPED_TRACE(name);
            if (!c.removed) {
                EXPECT_TRUE(alive(object));
            } else if (c.atOnce) {
                EXPECT_FALSE(alive(object));
            }
        }
        if (!c.removed) {
            EXPECT_EQ(basket()->poolCount(), poolsBefore) << "nothing went to the waste basket";
        }
        rights(true);
    }
}

TEST_F(ObjectDeleterTest, TheWasteBasketLeavesASubObjectTheUserMayNotChange)
{
    ow_User* anna = user(L"anna", L"u-1");
    login(anna);
    um().setBasicRights(true, false, false, false, false, false, false, false, false, false, false, false, false);
    zel_WorldObject* top = world("ZEL-PUMP", L"top");
    zel_WorldObject* part = world("ZEL-MOTO", L"part");
    under(top, part, kComposite);
    part->setOption(0x100000, true);
    set(part, "P_access", L"ops");
    um().setBasicRights(false, false, false, false, false, false, false, false, false, false, false, false, false);

    zel_ObjectDeleter deleter;
    EXPECT_EQ(deleter.deleteObject(top, 0, false, false, false), 1);
    ow_DeletePool* pool = basket()->poolAt(basket()->poolCount() - 1);
    EXPECT_TRUE(pool->holds(top));
    EXPECT_FALSE(pool->holds(part));
    EXPECT_TRUE(alive(part));
}

TEST_F(ObjectDeleterTest, SparedPdfDocumentsMoveToTheFirstGroupLeft)
{
    zel_WorldObject* outer = world("VCS-DGRP", L"outer");
    zel_WorldObject* inner = world("VCS-DGRP", L"inner");
    zel_WorldObject* report = world("ZEL-REPO", L"report");
    zel_WorldObject* pdf = world("QBR-SPDF", L"pdf");
    under(outer, inner, kStructure);
    under(inner, report, kStructure);
    under(report, pdf, kStructure);

    vc_Collection<zel_PropertyObject> list;
    list.append(inner);
    list.append(report);
    zel_ObjectDeleter deleter;  // the waste basket's run: inner goes too
    EXPECT_EQ(deleter.deleteObjects(list, zel_ObjectDeleter::WithStructure, false, false, false), 1);
    ASSERT_TRUE(alive(pdf));
    vc_Collection<zel_PropertyObject> holders;
    pdf->collectMajorObjects(holders, kStructure, zel_TypeNumberList(), zel_TypeNumberList());
    bool underOuter = false;
    for (std::uint32_t i = 0; i < holders.count(); ++i)
        underOuter = underOuter || holders.at(i) == outer;
    EXPECT_TRUE(underOuter);
}

TEST_F(ObjectDeleterTest, SapPositionsWarnOnceButNeverStopTheDeletion)
{
    const struct {
        const char* label;
        std::vector<std::vector<std::pair<const char*, const wchar_t*>>> objects;
        const char* extraIni;
        std::wstring told;
    } cases[] = {
        {"two positions: one warning", {{{"SAP_POS", L"10"}}, {{"SAP_POS", L"20"}}}, "", L"told:WARNING_SAPDELPOS|"},
        {"position and requisition on one object",
         {{{"SAP_POS", L"10"}, {"SAP_BANFN", L"4711"}}},
         "",
         L"told:WARNING_SAPDELPOS|told:WARNING_SAPDELPOS|"},
        {"equipment", {{{"SAP_EQUIPMENT", L"E-1"}}}, "", L"WARNING_SAP_PM_DELPOS|"},
        {"no SAP values", {{{"P_name", L"x"}}}, "", L""},
        {"the change manager in use",
         {{{"SAP_POS", L"10"}}},
         "[SAP-INITIALISIERUNG]\nUSE_CHANGE_MANAGER= 1 \nOBSERVATION=yes\n",
         L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.file("prj") + "\n" + c.extraIni);
        vc_Environment::reload();
        vc_Collection<zel_PropertyObject> list;
        for (const auto& values : c.objects) {
            zel_WorldObject* object = world("ZEL-PUMP", L"pump");
            for (const auto& [name, text] : values)
                set(object, name, text);
            list.append(object);
        }
        Told told;
        zel_ObjectDeleter deleter(true);
        EXPECT_EQ(deleter.deleteObjects(list, 0, false, false, true), 1);
        EXPECT_EQ(told.lines, c.told);
        for (std::uint32_t i = 0; i < list.count(); ++i)
            EXPECT_FALSE(alive(list.at(i)));
    }
}

TEST_F(ObjectDeleterTest, EmptyListsAndGoneObjectsAnswerZero)
{
    zel_ObjectDeleter deleter(true);
    vc_Collection<zel_PropertyObject> empty;
    EXPECT_EQ(deleter.deleteObjects(empty, 0, false, false, false), 0);
    EXPECT_EQ(deleter.deleteObject(nullptr, 0, false, false, false), 0);

    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    under(pump, motor, kComposite);
    vc_Collection<zel_PropertyObject> list;
    list.append(nullptr);
    list.append(pump);
    list.append(motor);  // gone with the pump before its turn
    EXPECT_EQ(deleter.deleteObjects(list, 0, false, false, true), 0);
    EXPECT_FALSE(alive(pump));
    EXPECT_FALSE(alive(motor));
}

// --- folders ---------------------------------------------------------------------------------------------

TEST_F(ObjectDeleterTest, FoldersGoFromTheInsideOutAndLinksAreNeverFollowed)
{
    namespace fs = std::filesystem;
    const std::string root = dir.file("project");
    const std::string outside = dir.file("outside");
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(outside);
    writeBytes(root + "/a.txt", "a");
    writeBytes(root + "/sub/b.txt", "b");
    writeBytes(root + "/sub/deeper/c.txt", "c");
    writeBytes(outside + "/keep.txt", "keep");
    fs::create_directory_symlink(outside, root + "/sub/link");

    zel_ObjectDeleter keeping;
    keeping.setFolderOptions(true, false);
    EXPECT_FALSE(keeping.deleteFolder(zel_UcString(vc_String(root.c_str()).asWChar())));
    EXPECT_TRUE(fs::exists(root + "/sub/deeper/c.txt"));

    fs::create_directories(root + "/empty");
    EXPECT_TRUE(keeping.deleteFolder(zel_UcString(vc_String((root + "/empty").c_str()).asWChar())));
    EXPECT_FALSE(fs::exists(root + "/empty"));

    Told told;
    zel_ObjectDeleter deleter;
    EXPECT_TRUE(deleter.deleteFolder(zel_UcString(vc_String(root.c_str()).asWChar())));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    EXPECT_FALSE(fs::exists(root + "/sub/deeper"));
    EXPECT_FALSE(fs::exists(root + "/a.txt"));

    EXPECT_FALSE(deleter.deleteFolder(zel_UcString(L"")));
}

// --- documents and groups --------------------------------------------------------------------------------

TEST_F(ObjectDeleterTest, DocumentFilesGoOnlyOnceTheDatabaseHoldsTheirContent)
{
    namespace fs = std::filesystem;
    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    const std::string folder = win::ToOsPath(project->getProjectPath().asWChar());
    fs::create_directories(folder);
    auto document = [&](const wchar_t* name, const std::string& bytes) {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        project->addWorldObject(made);
        made->setFileName(zel_UcString(name));
        writeBytes(win::ToOsPath(made->filePath().asWChar()), bytes);
        made->updateFileInfo();
        return made;
    };
    Told told;
    zel_ObjectDeleter deleter;

    // Unchanged since the database last saw it: read in, then deleted.
    ow_Document* same = document(L"same.txt", "same");
    EXPECT_TRUE(deleter.deleteDocumentFile(same));
    EXPECT_FALSE(fs::exists(win::ToOsPath(same->filePath().asWChar())));
    EXPECT_TRUE(same->hasNoFile());

    // Changed on disk since the database last saw it: the read-in takes the new content first, so nothing is
    // lost, but the file itself goes only when changed files may go. The new time stamp is set, not waited
    // for, so the case does not hang on the clock's second.
    for (const bool deleteChanged : {false, true}) {
        SCOPED_TRACE(deleteChanged ? "changed files go" : "changed files stay");
        ow_Document* changed = document(deleteChanged ? L"changed-go.txt" : L"changed-stay.txt", "before");
        const std::string path = win::ToOsPath(changed->filePath().asWChar());
        writeBytes(path, "after, and longer");
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
        zel_ObjectDeleter chosen;
        chosen.setOptions(true, false, deleteChanged);
        EXPECT_EQ(chosen.deleteDocumentFile(changed), deleteChanged);
        EXPECT_EQ(fs::exists(path), !deleteChanged);
        EXPECT_TRUE(changed->hasNoFile());
        if (deleteChanged) {
            ASSERT_TRUE(changed->restoreFileFromDatabase(true));
            EXPECT_EQ(managerstest::readBytes(path), "after, and longer");
        }
    }

    // A file another program is writing cannot be read in: it is the only copy and stays.
    ow_Document* busy = document(L"busy.txt", "busy");
    const int fd = ::open(win::ToOsPath(busy->filePath().asWChar()).c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    win::ProcessOptions options;
    options.standardOutput = fd;
    win::Process writer;
    ASSERT_TRUE(writer.Start({L"sleep", L"30"}, options));
    ::close(fd);
    zel_ObjectDeleter careless;
    careless.setOptions(true, true, true);
    EXPECT_FALSE(careless.deleteDocumentFile(busy));
    EXPECT_TRUE(fs::exists(win::ToOsPath(busy->filePath().asWChar())));
    EXPECT_FALSE(busy->hasNoFile());
    writer.Kill();
    writer.Wait(5000);

    // Once the writer is gone the file is read in and goes.
    EXPECT_TRUE(careless.deleteDocumentFile(busy));
    EXPECT_FALSE(fs::exists(win::ToOsPath(busy->filePath().asWChar())));
    // A file left on disk is written to the error file and told to the user.
    EXPECT_NE(told.lines.find(L"told:ERROR_FILENOTDEL"), std::wstring::npos) << vc_String(told.lines).asChar();
}

TEST_F(ObjectDeleterTest, AGroupFolderSharedWithAnotherGroupStays)
{
    namespace fs = std::filesystem;
    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    ow_GlobalContext::instance().setCurrentProject(project, false);
    auto group = [&](const wchar_t* folder) {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        made->setType("VCS-DGRP");
        project->addWorldObject(made);
        project->addSubObject(made, ow_LinkKind::STRUCTURE);
        made->setPropertyText(vc_String(L"FOLDER"), vc_String(folder), false);
        fs::create_directories(win::ToOsPath(made->getFilePath().asWChar()));
        return made;
    };
    ow_DocuGroup* one = group(L"Shared");
    group(L"shared");
    ow_DocuGroup* alone = group(L"Alone");
    zel_ObjectDeleter deleter;
    deleter.deleteObjectFiles(one);
    EXPECT_TRUE(fs::exists(win::ToOsPath(one->getFilePath().asWChar())));
    deleter.deleteObjectFiles(alone);
    EXPECT_FALSE(fs::exists(win::ToOsPath(alone->getFilePath().asWChar())));
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

// --- counters --------------------------------------------------------------------------------------------

class CounterReleaseTest : public ObjectDeleterTest {
protected:
    // An area holding "CNT" at last and a pump under it that drew number
    // drawn from it through its counter property "P_number".
    zel_WorldObject* pumpWithCounter(int last, int drawn, const wchar_t* formula, const wchar_t* step, double minimum,
                                     zel_WorldObject*& area)
    {
        area = world("ZEL-AREA", L"area");
        zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
        under(area, pump, kStructure);
        set(area, "CNT", std::to_wstring(last).c_str());
        set(pump, "P_number", std::to_wstring(drawn).c_str());
        zel_Property* value = pump->getProperty(zel_UcString(L"P_number"));
        ow_PropertyDefinition* definition = value->definition();
        pump->deleteProperty(value);
        definition->setAccessType(9);
        definition->setUcFormula(zel_UcString(formula));
        definition->setStep(zel_TokenString(vc_String(step).asChar(), ";"));
        if (minimum == minimum)
            definition->setMinimum(minimum);
        return pump;
    }
};

TEST_F(CounterReleaseTest, TheLastNumberGoesBackWithinTheLimits)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        int last, drawn;
        const wchar_t* formula;
        const wchar_t* step;
        double minimum;
        bool pasting;
        int after;
    } cases[] = {
        {"the last number goes back by the step", 7, 7, L"ZEL-AREA,CNT", L"3", none, false, 4},
        {"not below a set minimum", 7, 7, L"ZEL-AREA,CNT", L"3", 5, false, 7},
        {"a step of 0 counts as 1", 7, 7, L"ZEL-AREA,CNT", L"0", none, false, 6},
        {"an earlier number is not the last", 7, 5, L"ZEL-AREA,CNT", L"1", none, false, 7},
        {"NOINCREMENT", 7, 7, L"ZEL-AREA,CNT,NOINCREMENT", L"1", none, false, 7},
        {"while pasting", 7, 7, L"ZEL-AREA,CNT", L"1", none, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zel_WorldObject* area = nullptr;
        zel_WorldObject* pump = pumpWithCounter(c.last, c.drawn, c.formula, c.step, c.minimum, area);
        zel_Project* project = newProject("plant.sys");
        project->addWorldObject(pump);
        ASSERT_EQ(pump->project(), project);
        ow_KernelState::instance().setPasting(c.pasting);
        EXPECT_TRUE(zel_ObjectDeleter().releaseCounters(pump));
        ow_KernelState::instance().setPasting(false);
        EXPECT_EQ(value(area, L"CNT"), std::to_string(c.after));
    }
    EXPECT_FALSE(zel_ObjectDeleter().releaseCounters(nullptr));
}

}  // namespace
}  // namespace userstest
