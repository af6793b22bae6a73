// The online checks' switch and their ".ock" configuration: which lines
// count, which types and properties take part, the activation conditions,
// and that the file is read only from the language folder.
#include "online_check_test_support.h"

#include "ow_TypeManager.h"
#include "vc_Action.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace trackingtest {
namespace online {
namespace config_test {

constexpr const char* kMessages = "ERROR_OLC_NO_CONFIGURATION_AVAILABLE=no configuration\n"
                                  "ERROR_OLC_ERR_CONFIGURATION_FILE_READ=configuration unreadable\n";

constexpr const char* kOneType = "[ObjectTypes_To_Check]\n"
                                 "ZEL-MOTR=ON\n"
                                 "[Fields_For_Tracking]\n"
                                 "ZEL-MOTR;POWER;s1.chk;m1.chk\n";

class OnlineCheckConfigTest : public OnlineCheckTest {
protected:
    void SetUp() override
    {
        OnlineCheckTest::SetUp();
        texts(kMessages);
    }

    o_2b typeOf(const char* code) { return project->typeManager()->typeNumber(zel_String(code)); }

    // "single|multi": the tables of the field, joined by ",", "-" when the
    // query gives false.
    std::wstring tablesOf(const char* code, const wchar_t* field)
    {
        const OnlineCheckConfig& config = manager->configuration();
        std::vector<zel_UcString> single;
        std::vector<zel_UcString> multi;
        const bool hasSingle = config.singleObjectTables(typeOf(code), zel_UcString(field), single);
        const bool hasMulti = config.multiObjectTables(typeOf(code), zel_UcString(field), multi);
        const auto join = [](bool found, const std::vector<zel_UcString>& list) {
            if (!found)
                return std::wstring(L"-");
            std::wstring text;
            for (const zel_UcString& name : list)
                text += (text.empty() ? L"" : L",") + std::wstring(name.asWChar());
            return text;
        };
        return join(hasSingle, single) + L"|" + join(hasMulti, multi);
    }
};

TEST_F(OnlineCheckConfigTest, OffClearsTheConfigurationAndAnyOtherValueTurnsTheChecksOn)
{
    writeOck("check.ock", kOneType);
    struct Case {
        const wchar_t* value;
        bool on;
        std::size_t typeEntries;
    };
    const Case cases[] = {
        {L"OFF", false, 0},
        {L"on", true, 1},
        {L"ON", true, 1},
        {L"off", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ONLINECHECK \"" << c.value << "\"");
        checks();
        ASSERT_TRUE(manager->isEnabled());
        ASSERT_EQ(manager->configuration().typeEntryCount(), 1u);
        setting("ONLINECHECK", c.value);
        EXPECT_EQ(manager->readSwitch(), c.on);
        EXPECT_EQ(manager->isEnabled(), c.on);
        EXPECT_EQ(manager->configuration().typeEntryCount(), c.typeEntries);
    }
}

TEST_F(OnlineCheckConfigTest, WithoutTheSwitchTheConfigurationIsNotRead)
{
    writeOck("check.ock", kOneType);
    checks(L"check", nullptr);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(manager->configuration().typeEntryCount(), 0u);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(OnlineCheckConfigTest, LinesOfTheFileAsEachSectionReadsThem)
{
    struct Query {
        const char* type;
        const wchar_t* field;
        const wchar_t* tables;  // "single|multi"
    };
    struct Case {
        const char* what;
        const char* ock;
        bool loads;
        std::vector<const char*> typesToCheck;
        std::vector<const char*> typesNotToCheck;
        std::vector<Query> queries;
    };
    const std::vector<Case> cases = {
        {"a type line compares ON exactly",
         "[ObjectTypes_To_Check]\nZEL-MOTR=on\nZEL-PUMP=ON\n"
         "[Fields_For_Tracking]\nZEL-MOTR,ZEL-PUMP;POWER;s1.chk;m1.chk\n",
         true,
         {"ZEL-PUMP"},
         {"ZEL-MOTR"},
         {{"ZEL-MOTR", L"POWER", L"-|-"}, {"ZEL-PUMP", L"POWER", L"s1.chk|m1.chk"}}},
        {"a tracking line before its type line",
         "[ObjectTypes_To_Check]\nZEL-PUMP=ON\n"
         "[Fields_For_Tracking]\nZEL-MOTR;POWER;s1.chk;m1.chk\nZEL-PUMP;POWER;s2.chk;m2.chk\n"
         "[ObjectTypes_To_Check]\nZEL-MOTR=ON\n",
         true,
         {"ZEL-PUMP", "ZEL-MOTR"},
         {},
         {{"ZEL-MOTR", L"POWER", L"-|-"}, {"ZEL-PUMP", L"POWER", L"s2.chk|m2.chk"}}},
        {"COMMON",
         "[ObjectTypes_To_Check]\nZEL-MOTR=ON\nZEL-PUMP=ON\n"
         "[Fields_For_Tracking]\nCOMMON;NOTE;c1.chk;cm1.chk\nZEL-MOTR;POWER;s1.chk;m1.chk\n",
         true,
         {"ZEL-MOTR", "ZEL-PUMP"},
         {"COMMON"},
         {{"COMMON", L"NOTE", L"c1.chk|cm1.chk"},
          {"ZEL-MOTR", L"NOTE", L"-|-"},
          {"ZEL-MOTR", L"POWER", L"s1.chk|m1.chk"}}},
        {"new objects: three words, four are ignored",
         "[ObjectTypes_To_Check]\nZEL-MOTR=ON\nZEL-PUMP=ON\n"
         "[New_Objects]\nZEL-MOTR;POWER;n1.chk;nm1.chk\nZEL-PUMP;n2.chk;nm2.chk\n",
         true,
         {"ZEL-MOTR", "ZEL-PUMP"},
         {},
         {{"ZEL-MOTR", L"<NEW>", L"-|-"}, {"ZEL-MOTR", L"POWER", L"-|-"}, {"ZEL-PUMP", L"<NEW>", L"n2.chk|nm2.chk"}}},
        {"types only", "[ObjectTypes_To_Check]\nZEL-MOTR=ON\nZEL-PUMP=ON\n", false, {"ZEL-MOTR", "ZEL-PUMP"}, {}, {}},
        {"comments, other sections, lines before the first header, wrong word counts",
         "ZEL-PUMP=ON\n"
         "[ObjectTypes_To_Check]\n"
         "; a comment\n"
         "# another\n"
         "ZEL-MOTR=ON=ON\n"
         "  ZEL-PUMP=ON  \n"
         "[Other]\n"
         "ZEL-PUMP;POWER;x.chk;y.chk\n"
         "[Fields_For_Tracking]\n"
         "ZEL-PUMP;POWER;s1.chk\n"
         "ZEL-PUMP;POWER;s1.chk;m1.chk;extra\n"
         "\n"
         "  ZEL-PUMP;VOLTAGE,POWER;s2.chk;m2.chk  \n"
         "ZEL-PUMP;POWER;s2.chk;\n",
         true,
         {"ZEL-PUMP"},
         {"ZEL-MOTR"},
         // Repeated names stay; empty ones are not handed out.
         {{"ZEL-PUMP", L"POWER", L"s2.chk,s2.chk|m2.chk"}, {"ZEL-PUMP", L"VOLTAGE", L"s2.chk|m2.chk"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOck("check.ock", c.ock);
        checks();
        EXPECT_EQ(manager->isEnabled(), c.loads);
        const OnlineCheckConfig& config = manager->configuration();
        for (const char* type : c.typesToCheck) {
            EXPECT_TRUE(config.isTypeToCheck(typeOf(type))) << type;
            EXPECT_TRUE(config.isTypeCodeToCheck(zel_String(type))) << type;
        }
        for (const char* type : c.typesNotToCheck)
            EXPECT_FALSE(config.isTypeToCheck(typeOf(type))) << type;
        for (const Query& q : c.queries)
            EXPECT_EQ(tablesOf(q.type, q.field), q.tables) << q.type << " " << std::string(vc_String(q.field).asChar());
    }
}

TEST_F(OnlineCheckConfigTest, ACommonLineTracksItsPropertiesOfEveryListedType)
{
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    writeOck("check.ock", "[ObjectTypes_To_Check]\nZEL-MOTR=ON\nZEL-PUMP=ON\n"
                          "[Fields_For_Tracking]\nCOMMON;NOTE;c1.chk;cm1.chk\nZEL-MOTR;POWER;s1.chk;m1.chk\n");
    checks();
    const OnlineCheckConfig& config = manager->configuration();
    EXPECT_TRUE(config.isCommonPresent());
    EXPECT_EQ(config.commonType(), typeOf("COMMON"));
    EXPECT_TRUE(config.isTrackedField(motor, zel_UcString(L"NOTE")));
    EXPECT_TRUE(config.isTrackedField(pump, zel_UcString(L"NOTE")));
    EXPECT_TRUE(config.isTrackedField(motor, zel_UcString(L"POWER")));
    EXPECT_FALSE(config.isTrackedField(pump, zel_UcString(L"POWER")));
}

TEST_F(OnlineCheckConfigTest, ActivationConditionsOfTheTypeOrOfCommon)
{
    writeOck("check.ock", "[ObjectTypes_To_Check]\nZEL-MOTR=ON\nZEL-PUMP=ON\n"
                          "[Fields_To_Activate]\nZEL-MOTR=STATUS:FROZEN\nCOMMON=PHASE:OLD\nZEL-PUMP=\n"
                          "[Fields_For_Tracking]\nZEL-MOTR,ZEL-PUMP;POWER;s1.chk;m1.chk\n");
    struct Case {
        const char* what;
        const char* type;
        const char* property;  // set on the object when not null
        const wchar_t* value;
        const wchar_t* changedFrom;  // a change of the property from this value, when not null
        bool active;
    };
    const Case cases[] = {
        {"own condition holds", "ZEL-MOTR", "STATUS", L"DRAFT", nullptr, true},
        {"the value the condition names", "ZEL-MOTR", "STATUS", L"FROZEN", nullptr, false},
        {"no such property: nothing matched", "ZEL-MOTR", nullptr, nullptr, nullptr, false},
        {"an empty value", "ZEL-MOTR", "STATUS", L"", nullptr, false},
        {"a change away from the value", "ZEL-MOTR", "STATUS", L"DRAFT", L"FROZEN", false},
        {"a change between other values", "ZEL-MOTR", "STATUS", L"DRAFT", L"NEW", true},
        {"a type without a list of its own takes common", "ZEL-PUMP", "PHASE", L"NEW", nullptr, true},
        {"common's value", "ZEL-PUMP", "PHASE", L"OLD", nullptr, false},
        {"common holds, but the type is not checked", "ZEL-VALV", "PHASE", L"NEW", nullptr, false},
    };
    int number = 0;
    std::vector<zel_WorldObject*> objects;
    for (const Case& c : cases) {
        zel_WorldObject* object = make(c.type, (L"X" + std::to_wstring(++number)).c_str());
        if (c.property)
            set(object, c.property, c.value);
        objects.push_back(object);
    }
    checks();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        vc_Collection<vc_ChangeAction> changes;
        std::unique_ptr<vc_ChangeAction> change;
        if (c.changedFrom) {
            change = std::make_unique<vc_ChangeAction>(objects[i], c.property, c.changedFrom, c.value, 0);
            changes.append(change.get());
        }
        EXPECT_EQ(manager->configuration().isTrackingActive(objects[i], c.changedFrom ? &changes : nullptr), c.active);
    }
}

TEST_F(OnlineCheckConfigTest, TheFileIsReadFromTheLanguageFolderOnly)
{
    namespace fs = std::filesystem;
    writeConfig("outside.ock", kOneType);
    writeConfig("ENGLISH/sub/inner.ock", kOneType);
    writeConfig("ENGLISH/Mixed.ock", kOneType);
    writeOck("blank.ock", kOneType);
    fs::create_symlink(fs::path(cfgDir()) / "outside.ock", fs::path(cfgDir()) / "ENGLISH" / "link.ock");
    const std::wstring rooted = vc_String(cfgDir().c_str()).wstr() + L"/outside";

    struct Case {
        std::wstring name;
        bool loads;
    };
    const Case cases[] = {
        {L"sub\\inner", true},
        {L"sub/inner.ock", true},
        {L"\\sub\\inner", true},
        {L"mixed", true},
        {L"blank   ", true},
        {L"..\\outside", false},
        {L"sub\\..\\..\\outside", false},
        {L"sub/../../outside.ock", false},
        {L"link", false},
        // A rooted name is read below the folder, never at its root.
        {rooted, false},
        {L"missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.name.c_str()).asChar()));
        messages->shown.clear();
        checks(c.name.c_str());
        EXPECT_EQ(manager->isEnabled(), c.loads);
        if (c.loads) {
            EXPECT_TRUE(messages->shown.empty());
            const std::wstring read = manager->configuration().path().wstr();
            const std::wstring folder = vc_String(cfgDir().c_str()).wstr() + L"/ENGLISH/";
            EXPECT_EQ(read.compare(0, folder.size(), folder), 0) << std::string(vc_String(read).asChar());
        } else {
            EXPECT_EQ(messages->shown, std::vector<std::wstring>{L"configuration unreadable"});
            EXPECT_TRUE(manager->configuration().path().isEmpty());
        }
    }
}

TEST_F(OnlineCheckConfigTest, WithoutTheConfigurationPropertyAMessageSaysSo)
{
    writeOck("check.ock", kOneType);
    checks(nullptr);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(messages->shown, std::vector<std::wstring>{L"no configuration"});
}

}  // namespace config_test
}  // namespace online
}  // namespace trackingtest
