// The check-in and check-out operations: which check dialog runs with which
// arguments (a recording double stands for the dialogs), the kernel's
// check-in/out bit around it, and the check-out marks, write protection and
// file attributes of object trees on a real database.

#include "popup_commands_world.h"

#include "giu_CheckDialogs.h"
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

// Records every run as "dialog:operation(arguments)" with the kernel's
// check-in/out bit as the run saw it.
class RecordingDialog : public giu_CheckInOutDialog {
public:
    RecordingDialog(std::vector<std::string>& log, std::string kind) : m_log(log), m_kind(std::move(kind)) {}
    void checkOut(zel_PropertyObject* object, bool drawing, bool copy) override
    {
        m_log.push_back(m_kind + ":out(" + nameOf(object) + "," + (drawing ? "drawing" : "-") + "," +
                        (copy ? "copy" : "-") + ")" + bit());
    }
    void checkIn(zel_PropertyObject* object, int mode, zel_PropertyObject* drawing) override
    {
        m_log.push_back(m_kind + ":in(" + nameOf(object) + "," + std::to_string(mode) + "," + nameOf(drawing) + ")" +
                        bit());
    }

private:
    static std::string bit() { return ow_KernelState::instance().isOldCheckInOut() ? " bit" : ""; }
    std::vector<std::string>& m_log;
    std::string m_kind;
};

class RecordingDialogs : public giu_CheckDialogs {
public:
    std::unique_ptr<giu_CheckInOutDialog> newOwnDialog(VWindow*, bool checkOut) override
    {
        return std::make_unique<RecordingDialog>(log, checkOut ? "own check-out" : "own check-in");
    }
    std::vector<std::string> log;
};

class PopupCheckoutTest : public PopupCommandsWorld {
protected:
    void SetUp() override
    {
        PopupCommandsWorld::SetUp();
        giu_CheckDialogs::install(&dialogs);
    }
    void TearDown() override
    {
        giu_CheckDialogs::install(nullptr);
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

    RecordingDialogs dialogs;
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
        {"check-out", "OFF", &giu_PopupUtil::checkOut, pipe, {"own check-out:out(pipe,-,-) bit"}},
        {"check-out of a drawing", "", &giu_PopupUtil::checkOut, drawing, {"own check-out:out(plan,drawing,-) bit"}},
        {"copy", "OFF", &giu_PopupUtil::checkCopy, pipe, {"own check-out:out(pipe,-,copy) bit"}},
        {"check-in", "OFF", &giu_PopupUtil::checkIn, pipe, {"own check-in:in(pipe,0,none) bit"}},
        {"synchronisation", "", &giu_PopupUtil::checkSync, pipe, {"own check-in:in(pipe,1,none) bit"}},
        {"drawing check-in: the drawing's project, limited to it", "OFF", &giu_PopupUtil::checkInDrawing, drawing,
         {"own check-in:in(P,1,plan) bit"}},
        {"old check-out dialog", "ON", &giu_PopupUtil::checkOut, pipe, {"own check-out:out(pipe,-,-) bit"}},
        {"old copy dialog", "ON", &giu_PopupUtil::checkCopy, drawing, {"own check-out:out(plan,drawing,copy) bit"}},
        {"old check-in dialog", "ON", &giu_PopupUtil::checkSync, pipe, {"own check-in:in(pipe,1,none) bit"}},
        {"no object", "OFF", &giu_PopupUtil::checkOut, nullptr, {}},
    };
    for (const auto& c : cases) {
        wintest::ScopedEnv old("USE_OLD_CHECK_IN_CHECK_OUT", c.oldDialogs);
        dialogs.log.clear();
        EXPECT_EQ((util.*c.operation)(c.object), 1) << c.what;
        EXPECT_EQ(dialogs.log, c.log) << c.what;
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
