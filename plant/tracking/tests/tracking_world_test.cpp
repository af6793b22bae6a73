// The change-tracking test world itself: what it promises the tests built on it.
#include "tracking_test_world.h"

#include "vc_Action.h"

namespace trackingtest {
namespace world_test {

std::wstring nameOf(zel_PropertyObject* object)
{
    if (!object)
        return L"-";
    const wchar_t* name = static_cast<zel_WorldObject*>(object)->name().asWChar();
    return name ? name : L"";
}

// Writes what each batch brought, one line per batch.
struct Batches {
    std::vector<std::wstring> lines;

    static bool update(void* context, const vc_Collection<vc_LinkAction>& links,
                       const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                       const vc_Collection<vc_DeleteAction>&)
    {
        auto* self = static_cast<Batches*>(context);
        std::wstring line;
        for (std::uint32_t i = 0; i < created.count(); ++i)
            line += L" +" + nameOf(created.at(i)->object());
        for (std::uint32_t i = 0; i < changes.count(); ++i)
            line += L" " + nameOf(changes.at(i)->object()) + L"." + changes.at(i)->propertyName().wstr() + L"=" +
                    changes.at(i)->newValue().wstr();
        for (std::uint32_t i = 0; i < links.count(); ++i)
            line += L" " + nameOf(links.at(i)->object()) + L">" + nameOf(links.at(i)->linkedObject()) + L":" +
                    std::to_wstring(links.at(i)->linkKind());
        self->lines.push_back(line);
        return true;
    }
};

using TrackingWorldTest = TrackingTest;

TEST_F(TrackingWorldTest, ChangesOfStoredObjectsReachTheObserverAtTheFlush)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P1");
    zel_WorldObject* valve = make("ZEL-VALV", L"V1");
    flush();

    Batches batches;
    zel_UpdateManager::instance()->addObserver(&batches, &Batches::update, nullptr, nullptr, nullptr, nullptr);
    set(pipe, "MEDIUM", L"water");
    link(pipe, valve);
    EXPECT_TRUE(batches.lines.empty()) << "nothing before the flush";
    flush();
    zel_WorldObject* made = make("ZEL-PUMP", L"M1");
    flush();
    zel_UpdateManager::instance()->removeObserver(&batches);

    ASSERT_EQ(batches.lines.size(), 2u);
    EXPECT_NE(batches.lines[0].find(L"P1.MEDIUM=water"), std::wstring::npos) << batches.lines[0];
    EXPECT_NE(batches.lines[0].find(L"P1>V1:8"), std::wstring::npos) << batches.lines[0];
    EXPECT_NE(batches.lines[1].find(L"+M1"), std::wstring::npos) << batches.lines[1];
    EXPECT_NE(made, nullptr);
}

TEST_F(TrackingWorldTest, DefaultObjectsCreateRecordsAndAreNotCountedAsStored)
{
    EXPECT_TRUE(storedOfType("VCS-MODI").empty());
    zel_WorldObject* record = objects->createObjectOfType(L"VCS-MODI");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->type().asChar()), "VCS-MODI");
    long position = 0;
    EXPECT_TRUE(record->findPropertyIndex("OLD_VALUE", position));
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P1");
    link(pipe, record, 4);
    EXPECT_EQ(recordsUnder(pipe), std::vector<zel_PropertyObject*>{record});
    EXPECT_EQ(storedOfType("VCS-MODI"), std::vector<zel_PropertyObject*>{record});
    ASSERT_NE(objects->createObjectOfType(L"QBR-TREC"), nullptr);
}

TEST_F(TrackingWorldTest, SettingsConfigurationFilesAndUsers)
{
    const std::string folder = cfgDir();
    EXPECT_EQ(vc_Environment::globalCfgPath().wstr(), std::wstring(folder.begin(), folder.end()));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    EXPECT_EQ(ow_GlobalContext::instance().objectManager(), objects);
    writeConfig("sub/a.moc", "[X]\n");
    EXPECT_TRUE(std::filesystem::exists(cfgDir() + "/sub/a.moc"));
    setting("NOTIFY_ALL", L"1");
    EXPECT_EQ(valueOf(project, "NOTIFY_ALL"), L"1");
    texts("MOC_TEST_TEXT=A text\n");
    EXPECT_EQ(zel_LangInterface::langStr(vc_String(L"MOC_TEST_TEXT")).wstr(), L"A text");
    EXPECT_EQ(zel_LangInterface::langStr(vc_String(L"ERROR_ON_COMMIT")).wstr(), L"The data could not be saved");

    ow_User* anna = user(L"anna", L"anna@example.com");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(valueOf(anna, "EMAIL"), L"anna@example.com");
    EXPECT_EQ(std::string(getDatabaseMgr()->getDatabase()->databaseNameOf(anna).asChar()).rfind("net.sys", 0), 0u);
    // Made first: the order in which the operands of a comparison are
    // worked out is the compiler's.
    owu_MOCManager* made = &moc();
    EXPECT_EQ(ObjectListHolder::instance().mocManager(), made);
    EXPECT_TRUE(outbox().empty());
}

}  // namespace world_test
}  // namespace trackingtest
