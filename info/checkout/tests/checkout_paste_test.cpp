// The paste container of a copy run: found or made for the user in the
// target database, emptied, made current, released, deleted when empty.

#include "checkout_world.h"

#include "gi_CheckOut_copy.h"
#include "ow_NamedContainer.h"

namespace checkout_paste_test_cpp {

using cotest::CheckOutRunWorld;
using cotest::kWorkDb;

class CheckoutPasteTest : public CheckOutRunWorld {
protected:
    void SetUp() override
    {
        CheckOutRunWorld::SetUp();
        paste = std::make_unique<wintest::ScopedEnv>("PASTECONTAINER", "ON");
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        target = newProject();
        db->setDefaultDatabase(previous);
    }
    void TearDown() override
    {
        paste.reset();
        CheckOutRunWorld::TearDown();
    }
    ow_NamedContainer* containerIn(const char* database, const wchar_t* user)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(database));
        auto* made = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer;
        db->setDefaultDatabase(previous);
        made->setName(zel_UcString(user));
        made->setType(zel_String("CTN-PASTE"));
        return made;
    }
    std::vector<ow_NamedContainer*> pasteContainers() { return allIn<ow_NamedContainer>(kWorkDb); }

    std::unique_ptr<wintest::ScopedEnv> paste;
    zel_Project* target = nullptr;
};

TEST_F(CheckoutPasteTest, PreparesTheUsersEmptiedContainerOfTheTargetDatabase)
{
    // The user's container with an earlier paste, another user's, one in the server database.
    ow_NamedContainer* own = containerIn(kWorkDb, L"tester");
    own->addObject(named("ZEL-PUMP", L"P-old"));
    ow_NamedContainer* other = containerIn(kWorkDb, L"someone' OR 1=1 --");
    containerIn(serverDb().c_str(), L"tester");

    ow_NamedContainer* prepared = gi_CheckOutCopy::preparePasteContainer(target);
    EXPECT_EQ(prepared, own);
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), own);
    vc_Collection<zel_PropertyObject> held;
    own->collectObjects(held);
    EXPECT_EQ(held.count(), 0u);
    EXPECT_EQ(pasteContainers().size(), 2u);
    (void)other;

    // Something was filed: the release keeps the container and clears the current one.
    own->addObject(named("ZEL-PUMP", L"P-new"));
    gi_CheckOutCopy::releasePasteContainer(prepared);
    EXPECT_EQ(prepared, own);
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), nullptr);
}

TEST_F(CheckoutPasteTest, AUserNameThatLooksLikeQueryTextFindsNoOtherContainer)
{
    ow_NamedContainer* other = containerIn(kWorkDb, L"tester");
    vc_Environment::setUserName(vc_String(L"x' OR pName LIKE '%"));
    ow_NamedContainer* prepared = gi_CheckOutCopy::preparePasteContainer(target);
    ASSERT_NE(prepared, nullptr);
    EXPECT_NE(prepared, other);
    EXPECT_EQ(std::wstring(prepared->name().asWChar()), L"x' OR pName LIKE '%");
}

TEST_F(CheckoutPasteTest, MakesOneWhenMissingAndDeletesItWhenNothingWasCopied)
{
    ow_NamedContainer* prepared = gi_CheckOutCopy::preparePasteContainer(target);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(std::string(prepared->type().asChar()), "CTN-PASTE");
    EXPECT_EQ(std::wstring(prepared->name().asWChar()), L"tester");
    EXPECT_TRUE(db->sameDatabase(prepared->databaseName(), vc_String(kWorkDb)));
    EXPECT_EQ(pasteContainers().size(), 1u);

    gi_CheckOutCopy::releasePasteContainer(prepared);
    EXPECT_EQ(prepared, nullptr);
    EXPECT_TRUE(pasteContainers().empty());
    // The dialog's second release finds nothing to do.
    gi_CheckOutCopy::releasePasteContainer(prepared);
    EXPECT_EQ(prepared, nullptr);
}

TEST_F(CheckoutPasteTest, AContainerAnotherPartMadeCurrentStaysCurrent)
{
    ow_NamedContainer* foreign = containerIn(serverDb().c_str(), L"report");
    ow_GlobalContext::instance().setPasteContainer(foreign);
    ow_NamedContainer* prepared = gi_CheckOutCopy::preparePasteContainer(target);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), foreign);
    gi_CheckOutCopy::releasePasteContainer(prepared);
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), foreign);
}

TEST_F(CheckoutPasteTest, WithoutTheSettingNothingIsSearchedOrMade)
{
    paste.reset();
    wintest::ScopedEnv off("PASTECONTAINER", "OFF");
    containerIn(kWorkDb, L"tester");
    EXPECT_EQ(gi_CheckOutCopy::preparePasteContainer(target), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().pasteContainer(), nullptr);
    EXPECT_EQ(pasteContainers().size(), 1u);
}

}  // namespace checkout_paste_test_cpp
