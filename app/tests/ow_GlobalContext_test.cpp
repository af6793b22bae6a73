#include "ow_GlobalContext.h"

#include "app_test_support.h"

#include "OwHyperlinkManager.h"
#include "ow_KernelState.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using apptest::ascii;

// Records the projects it is told about.
class RecordingUpdateManager : public zel_UpdateManager {
public:
    int projectOpened(zel_Project* project) override
    {
        opened.push_back(project);
        return 7;
    }
    std::vector<zel_Project*> opened;
};

class GlobalContextTest : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        updates = new RecordingUpdateManager();
        zel_UpdateManager::setCurrent(updates);
        context().setCurrentProject(nullptr, true);
        updates->opened.clear();
    }
    void TearDown() override
    {
        context().setCurrentProject(nullptr, true);
        zel_UpdateManager::setCurrent(nullptr);
        AppWorld::TearDown();
    }
    std::string extraIni() const override { return "UNIT_SYSTEM=IMPERIAL\n"; }

    static ow_GlobalContext& context() { return ow_GlobalContext::instance(); }

    RecordingUpdateManager* updates = nullptr;
    // Transient projects: the context keeps and compares the pointers only.
    std::unique_ptr<zel_Project> projectA{new zel_Project()};
    std::unique_ptr<zel_Project> projectB{new zel_Project()};
    zel_Project* const a = projectA.get();
    zel_Project* const b = projectB.get();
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
    EXPECT_EQ(updates->opened, (std::vector<zel_Project*>{a, a}));
}

TEST_F(GlobalContextTest, ClearingTheProjectWithNoticeEmptiesTheChangeOrderAndAnnouncesNothing)
{
    context().setCurrentProject(a, true);
    context().setChangeOrderNumber(zel_UcString(L"CO-1"));
    EXPECT_EQ(context().setCurrentProject(nullptr, true), 0);
    EXPECT_EQ(context().currentProject(), nullptr);
    EXPECT_EQ(context().changeOrderNumber().length(), 0);
    EXPECT_EQ(updates->opened.size(), 1u);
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

} // namespace
