// Add-in programs: the list the configuration offers, the context text an
// add-in reads from its shared-memory block (seen by a fake add-in that
// copies the block into a file), and the report's add-in started by name.

#include "../../reports/lists/tests/list_test_world.h"

#include "owu_ObjectExport.h"
#include "owu_VskrAddIns.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace addins_test {

const std::string kFake = FAKE_PROGRAM;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The fake add-in under a name of this process: an add-in finds its block by
// its program's name, and the shards of these tests run side by side.
std::string addInName()
{
    return "fake_addin_" + std::to_string(::getpid());
}

// Where the fake add-in finds its block.
std::string blockFile()
{
    return "/dev/shm/Local\\" + upper(addInName());
}

class AddIns : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        std::filesystem::copy_file(kFake, addIn(), std::filesystem::copy_options::overwrite_existing);
        owu_VskrAddIns::forgetAddIns();
    }
    std::string addIn() const { return dir.file(addInName()); }
    void TearDown() override
    {
        owu_VskrAddIns::forgetAddIns();
        ListTest::TearDown();
    }

    std::string extraIni() const override
    {
        return ListTest::extraIni() +
               "[AddIns]\n"
               "#Hidden\n"
               "Viewer\n"
               "  \n"
               "SEPARATOR_1\n"
               "Broken\n"
               "Lister\n"
               "Sleeper\n"
               "[Viewer]\n"
               "MENU=MENU_ADDIN_VIEWER\n"
               "EXE=" +
               addIn() +
               "\n"
               "EXE_ARGS=copy-to " +
               blockFile() + " " + dir.file("tree.bin") +
               "\n"
               "STARTOBJECTS=Tree\n"
               "WAIT=1\n"
               "UPDATE_STARTOBJECTS_AFTER_WAIT=1\n"
               "[Broken]\n"
               "MENU=MENU_ADDIN_BROKEN\n"
               "[Lister]\n"
               "MENU=MENU_ADDIN_LISTER\n"
               "EXE=" +
               addIn() +
               "\n"
               "EXE_ARGS=copy-to " +
               blockFile() + " " + dir.file("table.bin") +
               "\n"
               "STARTOBJECTS=TABLE\n"
               "WAIT=0\n"
               "UPDATE_STARTOBJECTS_AFTER_WAIT=1\n"
               "[Sleeper]\n"
               "MENU=MENU_ADDIN_SLEEPER\n"
               "EXE=" +
               addIn() +
               "\n"
               "EXE_ARGS=sleep 30000 " +
               dir.file("slept.txt") +
               "\n"
               "WAIT=1\n"
               "[SAP-INITIALISIERUNG]\n"
               "BRIDGE_WAIT_TIME=300\n";
    }

    const VskrAddIn* named(const char* name)
    {
        vc_Collection<VskrAddIn>* list = owu_VskrAddIns().addIns();
        for (uint32_t i = 0; i < list->count(); ++i)
            if (list->at(i)->name.wstr() == vc_String(name).wstr())
                return list->at(i);
        return nullptr;
    }

    // The UTF-16 text the fake add-in copied, up to its zero character.
    std::wstring copiedText(const std::string& file)
    {
        std::string bytes;
        for (int i = 0; i < 500 && bytes.empty(); ++i) {
            bytes = readFile(file);
            if (bytes.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::wstring text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
            if (c == 0)
                break;
            text += c;
        }
        return text;
    }

    std::wstring loid(zel_PropertyObject* object)
    {
        return vc_String(getDatabaseMgr()->getDatabase()->loidText(object).asChar()).wstr();
    }
    std::wstring head()
    {
        const std::wstring s = L"\u00a7$%";
        return std::wstring() + s + s + getDatabaseMgr()->getDatabase()->projectDbName().wstr() + s +
               project->name().asWChar();
    }
};

TEST_F(AddIns, TheListKeepsRealAddInsAndSeparatorsInOrder)
{
    vc_Collection<VskrAddIn>* list = owu_VskrAddIns().addIns();
    ASSERT_EQ(list->count(), 4u) << "comments, blank lines and an entry without program are left out";
    struct Expected {
        const wchar_t* name;
        int index;
        int startObjects;
        bool wait;
        bool update;
    } expected[] = {
        {L"Viewer", 0, 1, true, true},
        {L"SEPARATOR", -1, 0, false, false},
        {L"Lister", 1, 2, false, false},  // no update without waiting
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const VskrAddIn& addIn = *list->at(i);
        const Expected& e = expected[i];
        EXPECT_EQ(addIn.name.wstr(), e.name);
        EXPECT_EQ(addIn.index, e.index) << i;
        EXPECT_EQ(addIn.startObjects, e.startObjects) << i;
        EXPECT_EQ(addIn.wait, e.wait) << i;
        EXPECT_EQ(addIn.updateStartObjectsAfterWait, e.update) << i;
    }
    EXPECT_TRUE(list->at(1)->exe.wstr().empty());
    EXPECT_EQ(owu_VskrAddIns::blockName(L"C:\\Tools\\addin.exe").wstr(), L"Local\\ADDIN.EXE");
}

TEST_F(AddIns, TheAddInReadsWhoRunsItAndForWhichObjects)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(P1);
    objects.append(nullptr);
    objects.append(P2);
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_EQ(owu_VskrAddIns().runAddIn(named("Viewer"), objects), -1) << "no current project";
    EXPECT_EQ(owu_VskrAddIns().runAddIn(nullptr, objects), -1);

    ow_GlobalContext::instance().setCurrentProject(project, false);
    ASSERT_EQ(owu_VskrAddIns().runAddIn(named("Viewer"), objects), 1);
    EXPECT_EQ(copiedText(dir.file("tree.bin")), head() + L"\u00a7$%TREE\u00a7$%" + loid(P1));

    ASSERT_EQ(owu_VskrAddIns().runAddIn(named("Lister"), objects), 1);
    EXPECT_EQ(copiedText(dir.file("table.bin")), head() + L"\u00a7$%TABLE\u00a7$%" + loid(P1) + L":" + loid(P2))
        << "null entries are skipped";

    // A table run without objects still names its kind, with an empty list.
    std::filesystem::remove(dir.file("table.bin"));
    vc_Collection<zel_PropertyObject> none;
    ASSERT_EQ(owu_VskrAddIns().runAddIn(named("Lister"), none), 1);
    EXPECT_EQ(copiedText(dir.file("table.bin")), head() + L"\u00a7$%TABLE\u00a7$%");
    ow_GlobalContext::instance().setCurrentProject(current, false);
}

// The messages of a run, and the wait display's cancel.
class AddInMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.push_back(text); }
    bool waitCancelled() override { return cancel; }
    std::vector<std::wstring> messages;
    bool cancel = false;
};

TEST_F(AddIns, AnAddInThatIsWaitedForIsStoppedAtTheBridgeLimitOrOnCancel)
{
    const struct Case {
        bool cancel;
        const wchar_t* message;
    } cases[] = {{false, L"ERROR_ADDIN_TIMEOUT"}, {true, L"ERROR_ADDIN_CANCELLED"}};
    vc_Collection<zel_PropertyObject> objects;
    objects.append(P1);
    for (const Case& c : cases) {
        AddInMessages messages;
        messages.cancel = c.cancel;
        zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&messages);
        const auto started = std::chrono::steady_clock::now();
        const int result = owu_VskrAddIns().runAddIn(named("Sleeper"), objects);
        const auto took = std::chrono::steady_clock::now() - started;
        ow_GlobalContext::instance().setErrorManager(previous);
        EXPECT_EQ(result, 0) << "an add-in that was stopped did not do its work";
        EXPECT_LT(took, std::chrono::seconds(20)) << "the 30 s add-in was waited for to its end";
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], zel_LangInterface::langStr(c.message).wstr());
        EXPECT_FALSE(std::filesystem::exists(dir.file("slept.txt"))) << "the add-in was ended, not left running";
    }
}

// A block the system cannot make (a program name too long for one) is said
// to the user, and the add-in is not started.
TEST_F(AddIns, AnAddInWhoseBlockCannotBeMadeSaysSo)
{
    VskrAddIn addIn;
    addIn.name = L"Long";
    addIn.exe = vc_String(dir.file(std::string(300, 'a')).c_str());
    addIn.startObjects = 2;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(P1);
    AddInMessages messages;
    zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&messages);
    const int result = owu_VskrAddIns().runAddIn(&addIn, objects);
    ow_GlobalContext::instance().setErrorManager(previous);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], zel_LangInterface::langStr(L"ERROR_ADDIN_INIT_FAILED").wstr());
}

TEST_F(AddIns, AReportStartsTheAddInNamedForItsObjects)
{
    struct Case {
        const wchar_t* single;
        const wchar_t* multi;
        bool selection;
        bool started;
    } cases[] = {
        {L"Viewer", L"", false, true},  {L"Viewer", L"", true, false},   // selected objects take the multi add-in
        {L"", L"Viewer", true, true},   {L"viewer", L"", false, false},  // names compare exactly
        {L"Nobody", L"", false, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("tree.bin"));
        owu_ObjectExport report;
        report.addInSingle = c.single;
        report.addInMulti = c.multi;
        if (c.selection) {
            vc_Collection<zel_PropertyObject> selection;
            selection.append(P2);
            report.setSelectedObjects(selection);
        }
        report.startReportAddIn(P1);
        EXPECT_EQ(std::filesystem::exists(dir.file("tree.bin")), c.started) << vc_String(c.single).asChar();
        if (c.started) {
            EXPECT_EQ(copiedText(dir.file("tree.bin")), head() + L"\u00a7$%TREE\u00a7$%" + loid(c.selection ? P2 : P1));
        }
    }
}

}  // namespace addins_test
