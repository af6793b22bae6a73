#include "ow_GlobalContext.h"

#include "app_test_support.h"

#include "OwHyperlinkManager.h"
#include "ow_ContextServices.h"
#include "ow_KernelState.h"
#include "zel_ChangeNotices.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using apptest::ascii;

// Records the projects it is told about.
class RecordingNotices : public zel_ChangeNotices {
public:
    int projectOpened(zel_PropertyObject* project) override
    {
        opened.push_back(project);
        return 7;
    }
    std::vector<zel_PropertyObject*> opened;
};

RecordingNotices* g_notices = nullptr;
zel_ChangeNotices* recordingNotices()
{
    return g_notices;
}

// The settings of the projects, as the object model would read them, and
// the projects it was told became current or stopped being current.
class ProjectSettings : public ow_ModelServices {
public:
    struct Setting {
        std::wstring text;
        bool real = false;
    };
    bool projectSetting(zel_PropertyObject* project, const wchar_t* name, vc_String& text, bool& real) override
    {
        ++reads;
        const auto found = settings.find({project, name});
        if (found == settings.end())
            return false;
        text = vc_String(found->second.text.c_str());
        real = found->second.real;
        return true;
    }
    void projectEntered(zel_PropertyObject* project) override { events.push_back({'+', project}); }
    void projectLeft(zel_PropertyObject* project) override { events.push_back({'-', project}); }

    std::map<std::pair<zel_PropertyObject*, std::wstring>, Setting> settings;
    std::vector<std::pair<char, zel_PropertyObject*>> events;
    int reads = 0;
};

class GlobalContextTest : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        g_notices = &notices;
        zel_ChangeNotices::setProvider(&recordingNotices);
        ow_ModelServices::install(&projects);
        context().setCurrentProject(nullptr, true);
        notices.opened.clear();
        projects.events.clear();
    }
    void TearDown() override
    {
        context().setCurrentProject(nullptr, true);
        ow_ModelServices::install(nullptr);
        zel_ChangeNotices::setProvider(nullptr);
        g_notices = nullptr;
        AppWorld::TearDown();
    }
    std::string extraIni() const override { return "UNIT_SYSTEM=IMPERIAL\n"; }

    static ow_GlobalContext& context() { return ow_GlobalContext::instance(); }

    RecordingNotices notices;
    ProjectSettings projects;
    // The context keeps and compares the pointers only; the services above
    // it are the ones that look at a project.
    char storage[2] = {};
    zel_PropertyObject* const a = reinterpret_cast<zel_PropertyObject*>(&storage[0]);
    zel_PropertyObject* const b = reinterpret_cast<zel_PropertyObject*>(&storage[1]);
};

TEST_F(GlobalContextTest, IsOneObject)
{
    EXPECT_EQ(&ow_GlobalContext::instance(), &ow_GlobalContext::instance());
    EXPECT_EQ(&context().kernelState(), &ow_KernelState::instance());
    EXPECT_NE(context().hyperlinkManager(), nullptr);
    EXPECT_EQ(context().hyperlinkManager(), context().hyperlinkManager());
}

TEST_F(GlobalContextTest, SettingAProjectTellsTheUpdateManagerEveryTime)
{
    EXPECT_EQ(context().setCurrentProject(a, true), 7);
    EXPECT_EQ(context().currentProject(), a);
    context().setChangeOrderNumber(zel_UcString(L"CO-17"));
    // The same project again: announced again, the change order stays.
    EXPECT_EQ(context().setCurrentProject(a, true), 7);
    EXPECT_EQ(ascii(vc_String(context().changeOrderNumber().asWChar())), "CO-17");
    EXPECT_EQ(notices.opened, (std::vector<zel_PropertyObject*>{a, a}));
}

TEST_F(GlobalContextTest, ClearingTheProjectWithNoticeEmptiesTheChangeOrderAndAnnouncesNothing)
{
    context().setCurrentProject(a, true);
    context().setChangeOrderNumber(zel_UcString(L"CO-1"));
    EXPECT_EQ(context().setCurrentProject(nullptr, true), 0);
    EXPECT_EQ(context().currentProject(), nullptr);
    EXPECT_EQ(context().changeOrderNumber().length(), 0);
    EXPECT_EQ(notices.opened.size(), 1u);
}

TEST_F(GlobalContextTest, AnotherProjectWithoutNoticeKeepsTheChangeOrder)
{
    context().setCurrentProject(a, true);
    context().setChangeOrderNumber(zel_UcString(L"CO-2"));
    context().setCurrentProject(b, false);
    EXPECT_EQ(context().changeOrderNumber().length(), 4);
    context().setCurrentProject(a, true);
    EXPECT_EQ(context().changeOrderNumber().length(), 0);
}

TEST_F(GlobalContextTest, SettingsAreCachedUntilTheProjectIsSetAgain)
{
    // Without a project: the environment's language, no counter mode.
    EXPECT_EQ(ascii(context().language()), "FRENCH");
    EXPECT_EQ(ascii(context().counterMode()), "");
    EXPECT_FALSE(context().isUpdateMode());

    context().setLanguage(vc_String(L"GERMAN"));
    context().setCounterMode(vc_String(L"AUTO"));
    context().setUpdateMode(true);
    EXPECT_EQ(ascii(context().language()), "GERMAN");
    EXPECT_EQ(ascii(context().counterMode()), "AUTO");
    EXPECT_TRUE(context().isUpdateMode());

    // Setting even the same (no) project empties the three caches.
    context().setCurrentProject(nullptr, false);
    EXPECT_EQ(ascii(context().language()), "FRENCH");
    EXPECT_EQ(ascii(context().counterMode()), "");
    EXPECT_FALSE(context().isUpdateMode());

    context().setLanguage(vc_String());
    EXPECT_EQ(ascii(context().language()), "FRENCH") << "an empty language is the environment's";
}

TEST_F(GlobalContextTest, SettingsComeFromTheCurrentProjectOnceEach)
{
    projects.settings[{a, L"LANGUAGE"}] = {L"ENGLISH"};
    projects.settings[{a, L"COUNTERMODE"}] = {L"MANUAL"};
    projects.settings[{a, L"UPDATEMODE"}] = {L"0.5", true};  // a REAL: true when not zero
    projects.settings[{a, L"P_unit_system"}] = {L"1"};
    projects.settings[{b, L"UPDATEMODE"}] = {L"0.5"};  // an INTEGER: its integer is 0

    context().setCurrentProject(a, false);
    EXPECT_TRUE(context().isImperial());
    const int readsAtStart = projects.reads;
    EXPECT_EQ(ascii(context().language()), "ENGLISH");
    EXPECT_EQ(ascii(context().counterMode()), "MANUAL");
    EXPECT_TRUE(context().isUpdateMode());
    EXPECT_EQ(context().unitSystem(), 1);
    const int readsOnce = projects.reads;
    EXPECT_EQ(ascii(context().language()), "ENGLISH");
    EXPECT_EQ(ascii(context().counterMode()), "MANUAL");
    EXPECT_TRUE(context().isUpdateMode());
    EXPECT_EQ(projects.reads, readsOnce) << "each setting is read once per project";
    EXPECT_GT(readsOnce, readsAtStart);

    context().setCurrentProject(b, false);
    EXPECT_FALSE(context().isUpdateMode());
    EXPECT_EQ(ascii(context().language()), "FRENCH") << "a project without the setting: the environment's";
    EXPECT_FALSE(context().isImperial());

    // A project without UPDATEMODE is asked again next time.
    context().setCurrentProject(nullptr, false);
    context().setCurrentProject(a, false);
    projects.settings.erase({a, L"UPDATEMODE"});
    const int before = projects.reads;
    EXPECT_FALSE(context().isUpdateMode());
    EXPECT_FALSE(context().isUpdateMode());
    EXPECT_EQ(projects.reads, before + 2);
}

TEST_F(GlobalContextTest, TheProjectIsToldWhenItBecomesCurrentAndWhenItStops)
{
    context().setCurrentProject(a, false);
    context().setCurrentProject(a, false);  // the same project: nothing to tell
    context().setCurrentProject(b, true);
    context().setCurrentProject(nullptr, true);
    using Event = std::pair<char, zel_PropertyObject*>;
    EXPECT_EQ(projects.events, (std::vector<Event>{{'+', a}, {'-', a}, {'+', b}, {'-', b}}));
}

// Storing a project quietly tells neither the update manager nor the
// projects, and keeps the change order; the settings are read anew from the
// stored project, and the former one is read anew when it is put back.
TEST_F(GlobalContextTest, AProjectStoredQuietlyIsToldNothingButItsSettingsAreItsOwn)
{
    projects.settings[{a, L"LANGUAGE"}] = {L"ENGLISH"};
    projects.settings[{a, L"P_unit_system"}] = {L"1"};
    projects.settings[{b, L"LANGUAGE"}] = {L"GERMAN"};
    projects.settings[{b, L"P_unit_system"}] = {L"0"};
    context().setCurrentProject(a, false);
    context().setChangeOrderNumber(zel_UcString(L"CO-7"));
    EXPECT_EQ(ascii(context().language()), "ENGLISH");
    EXPECT_EQ(context().unitSystem(), 1);
    notices.opened.clear();
    projects.events.clear();

    context().storeCurrentProject(b);
    EXPECT_EQ(context().currentProject(), b);
    EXPECT_EQ(ascii(context().language()), "GERMAN");
    EXPECT_EQ(context().unitSystem(), 0);
    context().storeCurrentProject(nullptr);
    EXPECT_EQ(context().currentProject(), nullptr);
    EXPECT_EQ(ascii(context().language()), "FRENCH") << "no project: the environment's";
    context().storeCurrentProject(a);
    EXPECT_EQ(ascii(context().language()), "ENGLISH");
    EXPECT_EQ(context().unitSystem(), 1);

    EXPECT_TRUE(notices.opened.empty()) << "the update manager is told nothing";
    EXPECT_TRUE(projects.events.empty()) << "no project is told it became current or stopped";
    EXPECT_EQ(std::wstring(context().changeOrderNumber().asWChar()), L"CO-7");
}

TEST_F(GlobalContextTest, UnitSystemFollowsTheEnvironmentWithoutProject)
{
    context().updateImperial();
    EXPECT_TRUE(context().isImperial());
    EXPECT_EQ(context().unitSystem(), 1);
}

TEST_F(GlobalContextTest, NormNames)
{
    context().addNormName(11, zel_UcString(L"ISO-A"));
    context().addNormName(11, zel_UcString(L"ignored"));
    context().addNormName(12, zel_UcString(L"ISO-B"));
    zel_UcString name(L"unchanged");
    context().normName(11, name);
    EXPECT_EQ(std::wstring(name.asWChar()), L"ISO-A");
    context().normName(99, name);
    EXPECT_EQ(std::wstring(name.asWChar()), L"ISO-A");
    EXPECT_EQ(context().normNumber(zel_UcString(L"ISO-B")), 12);
    EXPECT_EQ(context().normNumber(zel_UcString(L"iso-b")), -1);
    ow_GlobalContext::NormNameMap copy;
    copy.emplace(12, zel_UcString(L"kept"));
    context().copyNormNames(copy);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(std::wstring(copy.at(12).asWChar()), L"kept");
}

TEST_F(GlobalContextTest, WindowsAccountsOfUsers)
{
    context().setUserWindowsId(zel_UcString(L"u1"), zel_UcString(L"DOM\\anna"));
    context().setUserWindowsId(zel_UcString(L"u2"), zel_UcString(L"DOM\\bert"));
    context().setUserWindowsId(zel_UcString(L"u3"), zel_UcString(L"DOM\\bert"));
    context().setUserWindowsId(zel_UcString(L"u1"), zel_UcString(L"DOM\\anne"));
    zel_UcString account(L"x");
    context().userWindowsId(zel_UcString(L"u1"), account);
    EXPECT_EQ(std::wstring(account.asWChar()), L"DOM\\anne");
    context().userWindowsId(zel_UcString(L"nobody"), account);
    EXPECT_EQ(account.length(), 0);
    zel_UcString uid(L"x");
    context().userUidOfWindowsId(uid, zel_UcString(L"DOM\\bert"));
    EXPECT_EQ(std::wstring(uid.asWChar()), L"u3") << "the last pair wins";
    context().userUidOfWindowsId(uid, zel_UcString(L"DOM\\nobody"));
    EXPECT_EQ(uid.length(), 0);
    ow_GlobalContext::UcStringMap copy;
    context().copyUserWindowsIds(copy);
    EXPECT_EQ(copy.size(), 3u);
}

// The unit mapping is read once into the one context of the process, so this
// is its only test: a missing file is looked for again, then the file counts.
TEST_F(GlobalContextTest, UnitMappingFromTheConfigurationFile)
{
    zel_UcString mapped;
    context().mapUnit(zel_UcString(L"mm2"), mapped);
    EXPECT_EQ(std::wstring(mapped.asWChar()), L"mm2");

    apptest::writeBytes(dir.file("cfg/unitsmapping.CFG"), "mm2;mm\xC2\xB2\r\n"
                                                          "kg;kilogram;extra\r\n"
                                                          "m3;m\xC2\xB3\r\n"
                                                          "m3;ignored\r\n"
                                                          "\r\n");
    context().mapUnit(zel_UcString(L"mm2"), mapped);
    EXPECT_EQ(std::wstring(mapped.asWChar()), L"mm\u00b2");
    context().mapUnit(zel_UcString(L"m3"), mapped);
    EXPECT_EQ(std::wstring(mapped.asWChar()), L"m\u00b3") << "a unit listed twice keeps its first value";
    context().mapUnit(zel_UcString(L"kg"), mapped);
    EXPECT_EQ(std::wstring(mapped.asWChar()), L"kg") << "a line of three words is skipped";
    context().mapUnit(zel_UcString(L"MM2"), mapped);
    EXPECT_EQ(std::wstring(mapped.asWChar()), L"MM2") << "units compare exactly";
}

TEST_F(GlobalContextTest, ContainersAreSetOnce)
{
    int firstStorage = 0;
    int secondStorage = 0;
    auto* first = reinterpret_cast<ow_NamedContainer*>(&firstStorage);
    auto* second = reinterpret_cast<ow_NamedContainer*>(&secondStorage);
    context().setPasteContainer(first);
    context().setPasteContainer(second);
    EXPECT_EQ(context().pasteContainer(), first);
    context().setPasteContainer(nullptr);
    EXPECT_EQ(context().pasteContainer(), nullptr);
    context().setPasteContainer(second);
    EXPECT_EQ(context().pasteContainer(), second);
    context().setPasteContainer(nullptr);

    context().setReportContainer(first);
    context().setReportContainer(second);
    EXPECT_EQ(context().reportContainer(), first);
    context().setReportContainer(nullptr);
    EXPECT_EQ(context().reportContainer(), nullptr);
}

// What the installed container operations were asked: 'f' file, 't' take out.
struct ContainerCall {
    char what;
    ow_NamedContainer* container;
    zel_PropertyObject* object;
    bool operator==(const ContainerCall&) const = default;
};
std::vector<ContainerCall> g_containerCalls;

TEST_F(GlobalContextTest, CopiesAreFiledInThePasteContainerOnlyWhileOneIsRegistered)
{
    int pasteStorage = 0;
    int reportStorage = 0;
    int objectStorage = 0;
    auto* paste = reinterpret_cast<ow_NamedContainer*>(&pasteStorage);
    auto* report = reinterpret_cast<ow_NamedContainer*>(&reportStorage);
    auto* object = reinterpret_cast<zel_PropertyObject*>(&objectStorage);
    g_containerCalls.clear();

    // Without the containers' operations nothing is asked, registered or not.
    context().setPasteContainer(paste);
    context().fileInCurrentContainer(object);
    context().takeOutOfCurrentContainer(object);
    context().setPasteContainer(nullptr);

    ow_GlobalContext::setContainerHooks(
        [](ow_NamedContainer* c, zel_PropertyObject* o) {
            g_containerCalls.push_back({'f', c, o});
        },
        [](ow_NamedContainer* c, zel_PropertyObject* o) {
            g_containerCalls.push_back({'t', c, o});
        });
    // The report container is no container of copies.
    context().setReportContainer(report);
    EXPECT_EQ(context().currentContainer(), nullptr);
    context().fileInCurrentContainer(object);
    context().takeOutOfCurrentContainer(object);
    EXPECT_TRUE(g_containerCalls.empty());

    context().setPasteContainer(paste);
    EXPECT_EQ(context().currentContainer(), paste);
    context().fileInCurrentContainer(object);
    context().takeOutOfCurrentContainer(object);
    context().fileInCurrentContainer(nullptr);
    EXPECT_EQ(g_containerCalls, (std::vector<ContainerCall>{{'f', paste, object}, {'t', paste, object}}));

    ow_GlobalContext::setContainerHooks(nullptr, nullptr);
    context().setPasteContainer(nullptr);
    context().setReportContainer(nullptr);
    EXPECT_EQ(context().currentContainer(), nullptr);
}

TEST_F(GlobalContextTest, MarkDataChangedSetsBothBits)
{
    ow_KernelState& state = context().kernelState();
    const bool pending = state.isChangesPending();
    const bool changed = state.isDataChanged();
    state.setChangesPending(false);
    state.setDataChanged(false);
    context().markDataChanged();
    EXPECT_TRUE(state.isChangesPending());
    EXPECT_TRUE(state.isDataChanged());
    state.setChangesPending(pending);
    state.setDataChanged(changed);
}

TEST_F(GlobalContextTest, SharedValues)
{
    EXPECT_STREQ(context().applicationName().asChar(), "notdefined");
    context().setApplicationName(zel_String("Halvard"));
    EXPECT_STREQ(context().applicationName().asChar(), "Halvard");
    context().setApplicationName(zel_String("notdefined"));
    EXPECT_EQ(context().emptyString().length(), 0);
    EXPECT_EQ(context().emptyUcString().length(), 0);
    EXPECT_TRUE(context().emptyVcString().isEmpty());
    EXPECT_EQ(context().currentUserName().length(), 0) << "nobody logged in";
    EXPECT_STREQ(context().currentUserUid(), L"");
    vc_Collection<vc_String>* names = nullptr;
    vc_Collection<vc_String>* values = nullptr;
    context().rightLists(names, values);
    EXPECT_NE(names, nullptr);
    EXPECT_NE(values, nullptr);
    void* memory = ow_GlobalContext::allocate(16);
    EXPECT_NE(memory, nullptr);
    std::free(memory);
}

}  // namespace
