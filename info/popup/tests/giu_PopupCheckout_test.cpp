// The check-in and check-out operations: which check dialog runs with which
// arguments (recording dialogs made by the layer's makers), the kernel's
// check-in/out bit around it, and the check-out marks, write protection and
// file attributes of object trees on a real database.

#include "popup_commands_world.h"

#include "gi_CheckDialogs.h"
#include "ow_KernelState.h"
#include "zel_CadDrawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using popuptest::PopupCommandsWorld;

// The object's name; a drawing's is its file path, of which the last part
// is kept.
std::string nameOf(zel_PropertyObject* object)
{
    if (object == nullptr)
        return "none";
    const std::string name = vc_String(object->name().asWChar()).asChar();
    return name.substr(name.find_last_of('\\') + 1);
}

// The layer's own dialogs, made through their makers, record every opening
// as "dialog(arguments)" with the kernel's check-in/out bit as it saw it.
std::vector<std::string> g_log;

std::string bit()
{
    return ow_KernelState::instance().isOldCheckInOut() ? " bit" : "";
}

class RecordingCheckOut : public gi_CheckOut {
public:
    using gi_CheckOut::gi_CheckOut;
    void open(zel_PropertyObject* object, bool copy) override
    {
        g_log.push_back("check-out(" + nameOf(object) + "," + (copy ? "copy" : "-") + ")" + bit());
    }
};

class RecordingCheckIn : public gi_CheckIn {
public:
    using gi_CheckIn::gi_CheckIn;
    void open(zel_PropertyObject* object, bool keep, zel_PropertyObject* drawing) override
    {
        g_log.push_back("check-in(" + nameOf(object) + "," + (keep ? "keep" : "-") + "," + nameOf(drawing) + ")" +
                        bit());
    }
};

class PopupCheckoutTest : public PopupCommandsWorld {
protected:
    void SetUp() override
    {
        PopupCommandsWorld::SetUp();
        g_log.clear();
        gi_CheckDialogs::checkOutMaker = [](VWindow* parent) -> gi_CheckOut* { return new RecordingCheckOut(parent); };
        gi_CheckDialogs::checkInMaker = [](VWindow* parent) -> gi_CheckIn* { return new RecordingCheckIn(parent); };
    }
    void TearDown() override
    {
        gi_CheckDialogs::checkOutMaker = savedOut;
        gi_CheckDialogs::checkInMaker = savedIn;
        ow_KernelState::instance().setOldCheckInOut(false);
        PopupCommandsWorld::TearDown();
    }
    zel_WorldObject* named(const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        return object;
    }
    static bool fileReadOnly(ow_Document* d) { return win::IsFileReadOnly(d->filePath().asWChar()); }

    gi_CheckDialogs::CheckOutMaker savedOut = gi_CheckDialogs::checkOutMaker;
    gi_CheckDialogs::CheckInMaker savedIn = gi_CheckDialogs::checkInMaker;
};

TEST_F(PopupCheckoutTest, DialogOperationsRunTheirDialogWithTheKernelBitSet)
{
    project->setName(zel_UcString(L"P"));
    zel_WorldObject* pipe = named("ZEL-PIPE", L"pipe");
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"plan.dwg");
    drawing->setName(zel_UcString(L"plan"));
    drawing->setKindCode(5);
    using Operation = int (giu_PopupUtil::*)(zel_PropertyObject*);
    // The main view has no check dialog of its own: whatever the setting
    // says, the layer's own dialogs run.
    const struct {
        const char* what;
        const char* oldDialogs;  // "ON", "OFF" or unset ("")
        Operation operation;
        zel_PropertyObject* object;
        std::vector<std::string> log;
    } cases[] = {
        {"check-out", "OFF", &giu_PopupUtil::checkOut, pipe, {"check-out(pipe,-) bit"}},
        {"check-out of a drawing", "", &giu_PopupUtil::checkOut, drawing, {"check-out(plan,-) bit"}},
        {"copy", "OFF", &giu_PopupUtil::checkCopy, pipe, {"check-out(pipe,copy) bit"}},
        {"check-in", "OFF", &giu_PopupUtil::checkIn, pipe, {"check-in(pipe,-,none) bit"}},
        {"synchronisation keeps the work copy checked out",
         "",
         &giu_PopupUtil::checkSync,
         pipe,
         {"check-in(pipe,keep,none) bit"}},
        {"drawing check-in: the drawing's project, limited to it",
         "OFF",
         &giu_PopupUtil::checkInDrawing,
         drawing,
         {"check-in(P,keep,plan) bit"}},
        {"old check-out dialog", "ON", &giu_PopupUtil::checkOut, pipe, {"check-out(pipe,-) bit"}},
        {"old copy dialog", "ON", &giu_PopupUtil::checkCopy, drawing, {"check-out(plan,copy) bit"}},
        {"old check-in dialog", "ON", &giu_PopupUtil::checkSync, pipe, {"check-in(pipe,keep,none) bit"}},
        {"no object", "OFF", &giu_PopupUtil::checkOut, nullptr, {}},
    };
    for (const auto& c : cases) {
        wintest::ScopedEnv old("USE_OLD_CHECK_IN_CHECK_OUT", c.oldDialogs);
        g_log.clear();
        EXPECT_EQ((util.*c.operation)(c.object), 1) << c.what;
        EXPECT_EQ(g_log, c.log) << c.what;
        EXPECT_FALSE(ow_KernelState::instance().isOldCheckInOut()) << c.what;
    }
}

TEST_F(PopupCheckoutTest, LocksOfAnObjectTree)
{
    // A pipeline with a pipe below it, a part of the pipe and a drawing
    // whose file is on disk, and a drawing whose file is missing.
    zel_WorldObject* pipeline = named("ZEL-PLIN", L"line");
    zel_WorldObject* pipe = named("ZEL-PIPE", L"pipe");
    zel_WorldObject* part = named("ZEL-FLAN", L"part");
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"iso.dwg");
    auto* missing = document<zel_CadDrawing>("CadDrawing", L"gone.dwg");
    win::DeleteFile(static_cast<ow_Document*>(missing)->filePath().asWChar());
    for (zel_CadDrawing* d : {drawing, missing})
        d->setKindCode(5);
    pipeline->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    pipe->addSubObject(part, ow_LinkKind::COMPOSITE);
    pipeline->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    pipeline->addSubObject(missing, ow_LinkKind::STRUCTURE);
    const std::vector<zel_PropertyObject*> tree{pipeline, pipe, part, drawing, missing};

    // Set: the part is already read-only and marked, the pipe only read-only.
    part->setCheckOutMark(true);
    part->setWriteProtected(true);
    pipe->setWriteProtected(true);
    {
        popuptest::DummyNotices notices;
        EXPECT_EQ(util.setLocks(pipeline), 1);
        for (zel_PropertyObject* object : tree) {
            EXPECT_TRUE(object->hasCheckOutMark()) << nameOf(object);
            EXPECT_TRUE(object->isReadOnly()) << nameOf(object);
        }
        EXPECT_TRUE(fileReadOnly(drawing));
        std::vector<zel_PropertyObject*> noticed = notices.take();
        EXPECT_EQ(std::count(noticed.begin(), noticed.end(), part), 0) << "left alone";
        for (zel_PropertyObject* object : std::vector<zel_PropertyObject*>{pipeline, pipe, drawing, missing})
            EXPECT_EQ(std::count(noticed.begin(), noticed.end(), object), 1) << nameOf(object);
    }
    // Delete: the pipe is neither read-only nor marked, the others are.
    pipe->setCheckOutMark(false);
    pipe->setWriteProtected(false);
    {
        popuptest::DummyNotices notices;
        EXPECT_EQ(util.deleteLocks(pipeline), 1);
        for (zel_PropertyObject* object : tree) {
            EXPECT_FALSE(object->hasCheckOutMark()) << nameOf(object);
            EXPECT_FALSE(object->isReadOnly()) << nameOf(object);
        }
        EXPECT_FALSE(fileReadOnly(drawing));
        EXPECT_FALSE(win::FileExists(static_cast<ow_Document*>(missing)->filePath().asWChar()));
        std::vector<zel_PropertyObject*> noticed = notices.take();
        EXPECT_EQ(std::count(noticed.begin(), noticed.end(), pipe), 0) << "nothing to delete on it";
        EXPECT_EQ(std::count(noticed.begin(), noticed.end(), part), 1) << "reached through the pipe";
    }
    EXPECT_EQ(util.setLocks(nullptr), 1);
    EXPECT_EQ(util.deleteLocks(nullptr), 1);
}

TEST_F(PopupCheckoutTest, DeletingTheActiveCheckOutClearsTheTree)
{
    zel_WorldObject* area = named("ZEL-AREA", L"area");
    zel_WorldObject* pump = named("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = named("ZEL-MOTO", L"motor");
    zel_WorldObject* connected = named("ZEL-PIPE", L"pipe");
    area->addSubObject(pump, ow_LinkKind::STRUCTURE);
    pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
    pump->addSubObject(connected, ow_LinkKind::CONNECTED);
    for (zel_WorldObject* object : {area, pump, motor, connected})
        object->setActiveCheckOut(true);
    EXPECT_EQ(util.deleteActiveCheckOut(area), 1);
    for (zel_WorldObject* object : {area, pump, motor})
        EXPECT_FALSE(object->isActiveCheckOut()) << nameOf(object);
    // A connected object is not part of the tree.
    EXPECT_TRUE(connected->isActiveCheckOut());
    EXPECT_EQ(util.deleteActiveCheckOut(nullptr), 1);
}

}  // namespace
