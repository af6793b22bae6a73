// The document manager without a document-management system: every
// operation fails, the actions say plainly why, and an installed manager
// takes over until it is removed.
#include "info_test_support.h"

#include "ow_GlobalContext.h"
#include "zel_DocuManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Messages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;
};

class InstalledSystem : public zel_DocuManager {
public:
    int initSystem(zel_InfoManager*) override { return 1; }
    int checkOut(zel_PropertyObject*) override { return 1; }
};

class DocuManagerTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        previous = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&messages);
    }
    void TearDown() override
    {
        zel_DocuManager::install(nullptr);
        ow_GlobalContext::instance().setErrorManager(previous);
        InfoProjectTest::TearDown();
    }
    Messages messages;
    zel_ErrorManager* previous = nullptr;
};

TEST_F(DocuManagerTest, WithoutASystemEveryOperationFailsAndTheActionsSaySo)
{
    zel_PropertyObject* document = world("ZEL-PIPE");
    zel_DocuManager* manager = zel_DocuManager::docuManager();
    EXPECT_FALSE(zel_DocuManager::isSystemConfigured());
    EXPECT_EQ(manager->initSystem(nullptr), 0);
    EXPECT_EQ(manager->status(document), 0);
    EXPECT_EQ(manager->writeValues(document), 0);
    // Asking for the system is no action: nothing is shown for it.
    EXPECT_TRUE(messages.shown.empty());

    const struct {
        const char* what;
        int (zel_DocuManager::*action)(zel_PropertyObject*);
    } actions[] = {
        {"insert", &zel_DocuManager::newDocument},     {"check out", &zel_DocuManager::checkOut},
        {"check in", &zel_DocuManager::checkIn},       {"cancel check-out", &zel_DocuManager::cancelCheckout},
        {"read values", &zel_DocuManager::readValues},
    };
    const std::wstring plain = zel_LangInterface::langStr(vc_String(L"DOCUMANAGER_NOT_CONFIGURED")).wstr();
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        messages.shown.clear();
        EXPECT_EQ((manager->*a.action)(document), 0);
        EXPECT_EQ(messages.shown, std::vector<std::wstring>{plain});
    }
}

TEST_F(DocuManagerTest, AnInstalledManagerServesUntilItIsRemoved)
{
    InstalledSystem system;
    zel_DocuManager::install(&system);
    EXPECT_TRUE(zel_DocuManager::isSystemConfigured());
    EXPECT_EQ(zel_DocuManager::docuManager(), &system);
    EXPECT_EQ(zel_DocuManager::docuManager()->initSystem(nullptr), 1);
    zel_DocuManager::install(nullptr);
    EXPECT_FALSE(zel_DocuManager::isSystemConfigured());
    EXPECT_EQ(zel_DocuManager::docuManager()->initSystem(nullptr), 0);
}

}  // namespace
