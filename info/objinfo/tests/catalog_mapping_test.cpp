// Attaching through a temporary object with a mapping of property names,
// and a new object made from the chosen entry.
#include "article_attach_world.h"
#include "catalog_takeover_world.h"

#include "PClass.h"
#include "ow_KernelState.h"
#include "zel_ObjectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace catalog_mapping_test_cpp {

// The fixture selector that records the filter lines it was handed.
class FilterSelector : public catalogtakeovertest::FixtureSelector {
public:
    FilterSelector() : FixtureSelector("typed_entry.item") {}
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int number, bool mode) override
    {
        std::wstring filter = request.typeCode.wstr() + L"|" + request.catalogId.wstr() + L"|";
        for (std::uint32_t i = 0; request.filterLines != nullptr && i < request.filterLines->count(); ++i)
            filter += L"[" + request.filterLines->at(i)->wstr() + L"]";
        asked.push_back(filter + (mode ? L"|mode" : L"|-"));
        return chooses ? FixtureSelector::mfc_showSelektor(request, item, number, mode) : 0;
    }
    bool chooses = true;
    std::vector<std::wstring> asked;
};

class MappedTest : public articleattachtest::ArticleAttachTest {
protected:
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        previousManager = ow_GlobalContext::instance().objectManager();
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        for (const char* type : {"ZEL-VALV", "ZEL-PUMP"}) {
            auto* model = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
            model->setType(type);
            model->setName(zel_UcString(vc_String(type).asWChar()));
            for (const wchar_t* name : {L"CATALOG_ID", L"MANUFACTURER", L"RATING"})
                model->setPropertyText(vc_String(name), vc_String(L""), false);
            ASSERT_EQ(manager->addDefaultObject(model), model);
        }
        ow_GlobalContext::instance().setObjectManager(manager);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(previousManager);
        ArticleAttachTest::TearDown();
    }
    bool attachMapped(zel_PropertyObject* object, const wchar_t* type, const wchar_t* mapping)
    {
        giu_WorldObjectUtil util;
        return util.attachMappedArticle(object, vc_String(type), vc_TokenString(vc_String(mapping)));
    }
    // The objects the delete command was handed, by type.
    std::vector<std::string> deletedTypes() const
    {
        std::vector<std::string> types;
        for (const auto& run : commands.ran)
            if (run.first == "zel_DeleteCmd")
                types.push_back(run.second.empty() ? "?" : run.second.front()->type().asChar());
        return types;
    }
    FilterSelector selector;
    zel_ObjectManager* manager = nullptr;
    zel_ObjectManager* previousManager = nullptr;
};

// The command system of these tests hands the object in the first
// argument: record it as the handed object.
class HandingCommands : public articleattachtest::RecordingCommands {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.push_back({className, {object}});
        return true;
    }
};

TEST_F(MappedTest, TheObjectsValuesFilterAndTheEntrysValuesComeBack)
{
    HandingCommands handing;
    ow_GlobalContext::instance().setCmdSystem(&handing);
    zel_WorldObject* pipe = object("ZEL-PIPE");
    set(pipe, L"P_size", L"DN50");
    set(pipe, L"P_empty", L"");
    set(pipe, L"P_maker", L"old");
    set(pipe, L"P_rating", L"old");
    set(pipe, L"P_cat", L"CAT-7");
    EXPECT_TRUE(attachMapped(pipe, L"ZEL-VALV",
                             L"NOMINAL:DN;P_size;EMPTY;P_empty;CATALOG_ID;P_cat;MANUFACTURER;P_maker;"
                             L"MISSING:RATING;P_rating"));
    // Every name of a list is a condition with the object's value; the empty
    // condition is dropped; the catalogue comes from the object's value of
    // the CATALOG_ID condition.
    EXPECT_EQ(selector.asked, std::vector<std::wstring>{L"ZEL-VALV|CAT-7|[0;1;NOMINAL;=;DN50;DN;=;DN50;CATALOG_ID;=;"
                                                        L"CAT-7;MANUFACTURER;=;old;MISSING;=;old;RATING;=;old]|mode"});
    EXPECT_EQ(value(pipe, L"P_maker"), L"KSB");
    EXPECT_EQ(value(pipe, L"P_rating"), L"PN16");
    EXPECT_EQ(value(pipe, L"P_size"), L"DN50");
    ASSERT_EQ(handing.ran.size(), 1u);
    EXPECT_EQ(handing.ran[0].first, "zel_DeleteCmd");
    EXPECT_EQ(std::string(handing.ran[0].second.front()->type().asChar()), "ZEL-VALV");
    ow_GlobalContext::instance().setCmdSystem(&commands);
}

TEST_F(MappedTest, NothingIsAttachedOrMadeForBadArgumentsAndTheTemporaryObjectGoesAfterACancel)
{
    HandingCommands handing;
    ow_GlobalContext::instance().setCmdSystem(&handing);
    zel_WorldObject* pipe = object("ZEL-PIPE");
    set(pipe, L"P_maker", L"old");
    const struct {
        zel_PropertyObject* object;
        const wchar_t* type;
        const wchar_t* mapping;
    } refused[] = {
        {nullptr, L"ZEL-VALV", L"MANUFACTURER;P_maker"},
        {pipe, L"", L"MANUFACTURER;P_maker"},
        {pipe, L"ZEL-VALV", L"MANUFACTURER;P_maker;RATING"},
        {pipe, L"NO-SUCH-TYPE", L"MANUFACTURER;P_maker"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(attachMapped(c.object, c.type, c.mapping)) << c.type << " " << c.mapping;
    EXPECT_EQ(selector.calls, 0);
    EXPECT_TRUE(handing.ran.empty());
    selector.chooses = false;
    EXPECT_FALSE(attachMapped(pipe, L"ZEL-VALV", L"MANUFACTURER;P_maker"));
    EXPECT_EQ(value(pipe, L"P_maker"), L"old");
    ASSERT_EQ(handing.ran.size(), 1u);
    EXPECT_EQ(std::string(handing.ran[0].second.front()->type().asChar()), "ZEL-VALV");
    ow_GlobalContext::instance().setCmdSystem(&commands);
}

TEST_F(MappedTest, ANewObjectOfTheEntrysType)
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setCheckMode(3);
    giu_WorldObjectUtil util;
    zel_WorldObject* made = util.createObjectFromCatalog();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->type().asChar()), "ZEL-VALV") << "the type of the entry's P_type line";
    EXPECT_EQ(value(made, L"MANUFACTURER"), L"KSB");
    EXPECT_EQ(value(made, L"CATALOG_ID"), L"FIXTURE");
    EXPECT_EQ(state.checkMode(), 3);
    EXPECT_EQ(selector.asked, std::vector<std::wstring>{L"|||-"});
    state.setCheckMode(0);

    selector.chooses = false;
    EXPECT_EQ(util.createObjectFromCatalog(), nullptr);
    selector.chooses = true;
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(util.createObjectFromCatalog(), nullptr);
    EXPECT_EQ(selector.calls, 1) << "no selector without an object manager";
}

}  // namespace catalog_mapping_test_cpp

namespace catalog_mapping_test_cpp {

// A command system that knows no delete command: records the object and
// runs nothing.
class UnknownCommands : public articleattachtest::RecordingCommands {
public:
    bool runCommand(const char*, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        handed.push_back(object);
        return false;
    }
    std::vector<zel_PropertyObject*> handed;
};

TEST_F(MappedTest, WithoutADeleteCommandTheTemporaryObjectIsDeletedAllTheSame)
{
    UnknownCommands unknown;
    ow_GlobalContext::instance().setCmdSystem(&unknown);
    zel_WorldObject* pipe = object("ZEL-PIPE");
    set(pipe, L"P_maker", L"old");
    EXPECT_TRUE(attachMapped(pipe, L"ZEL-VALV", L"MANUFACTURER;P_maker"));
    EXPECT_EQ(value(pipe, L"P_maker"), L"KSB");
    ASSERT_EQ(unknown.handed.size(), 1u);
    const zel_String loid(unknown.handed[0]->loidText().asChar());
    EXPECT_FALSE(loid.length() == 0);
    EXPECT_EQ(db->objectFromLoid(loid), nullptr) << "the temporary object stayed behind";
    ow_GlobalContext::instance().setCmdSystem(&commands);
}

}  // namespace catalog_mapping_test_cpp
