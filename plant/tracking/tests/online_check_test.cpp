// The online checks of a batch: which tables run on which objects, once
// each, and how the findings are shown.
#include "online_check_test_support.h"

#include "PClass.h"
#include "ow_Article.h"
#include "vc_Action.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace trackingtest {
namespace online {
namespace checks_test {

constexpr const char* kTexts = "lt3963=Online check\n"
                               "ERROR_OLC_CHECK_TABLE_OUTSIDE=outside: %s\n"
                               "ERROR_OLC_ERR_CONFIGURATION_FILE_READ=configuration unreadable\n";

constexpr const char* kConfig = "[ObjectTypes_To_Check]\n"
                                "ZEL-MOTR=ON\n"
                                "[Fields_For_Tracking]\n"
                                "ZEL-MOTR;POWER;single.chk;multi.chk\n"
                                "ZEL-MOTR;VOLTAGE;single.chk;multi.chk\n"
                                "ZEL-MOTR;POWER;power.chk;\n"
                                "COMMON;POWER;common.chk;commonmulti.chk\n"
                                "[New_Objects]\n"
                                "ZEL-MOTR;new.chk;newmulti.chk\n";

// The tables of several findings shown, each "title|label|row,row..." with
// a row as "object:type:text".
std::vector<std::wstring> g_tables;

void keepTable(const vc_String& title, vc_Collection<zel_PropertyObject>& rows, const zel_UcTokenString& label)
{
    std::wstring shown = title.wstr() + L"|" + label.asWChar() + L"|";
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        shown += std::wstring(i ? L"," : L"") + rows.at(i)->getPropertyValue(L"Check_checktext").wstr();
    g_tables.push_back(shown);
}

class OnlineChecksTest : public OnlineCheckTest {
protected:
    void SetUp() override
    {
        OnlineCheckTest::SetUp();
        g_tables.clear();
        owu_OnlineCheckManager::setFindingsTable(&keepTable);
        texts(kTexts);
        writeOck("check.ock", kConfig);
        writeTable("single.chk", "POWER;99;ERROR;power too high\nVOLTAGE;99;WARNING;voltage too high\n");
        writeTable("power.chk", "POWER;99;TIP;a smaller motor will do\nPOWER;99;NOTE;see the data sheet\n");
        writeTable("common.chk", "POWER;99;WARNING;common rule\n");
        writeTable("multi.chk", "POWER;99;ERROR;power too high\n");
        writeTable("commonmulti.chk", "");
        writeTable("new.chk", "");
        writeTable("newmulti.chk", "");
    }

    void TearDown() override
    {
        owu_OnlineCheckManager::setFindingsTable(nullptr);
        OnlineCheckTest::TearDown();
    }

    void clearSeen()
    {
        g_tables.clear();
        commands.calls.clear();
        messages->boxes.clear();
        messages->shown.clear();
    }

    static std::vector<std::wstring> sorted(std::vector<std::wstring> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
};

TEST_F(OnlineChecksTest, OneChangedObjectRunsEachSingleTableOnceAndShowsEachFinding)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const wchar_t*>> changes;
        std::vector<std::wstring> calls;
        std::vector<std::wstring> boxes;
    };
    const std::vector<Case> cases = {
        {"a tracked property with findings",
         {{"POWER", L"99"}},
         {L"M1:single.chk:0", L"M1:power.chk:0", L"M1:common.chk:0"},
         {L"Online check|16|power too high", L"Online check|64|a smaller motor will do",
          L"Online check|64|see the data sheet", L"Online check|48|common rule"}},
        {"two properties configured with the same table",
         {{"POWER", L"99"}, {"VOLTAGE", L"99"}},
         {L"M1:single.chk:0", L"M1:power.chk:0", L"M1:common.chk:0"},
         {L"Online check|16|power too high", L"Online check|48|voltage too high",
          L"Online check|64|a smaller motor will do", L"Online check|64|see the data sheet",
          L"Online check|48|common rule"}},
        {"no findings", {{"POWER", L"5"}}, {L"M1:single.chk:0", L"M1:power.chk:0", L"M1:common.chk:0"}, {}},
        {"a property no table checks", {{"NOTE", L"99"}}, {}, {}},
    };
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    checks();
    ASSERT_TRUE(manager->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSeen();
        set(motor, "VOLTAGE", L"1");
        set(motor, "POWER", L"1");
        flush();
        clearSeen();
        for (const auto& [name, value] : c.changes)
            set(motor, name, value);
        flush();
        EXPECT_EQ(commands.calls, c.calls);
        EXPECT_EQ(messages->boxes, c.boxes);
        EXPECT_TRUE(g_tables.empty()) << "one object's findings are messages, not a table";
    }
}

TEST_F(OnlineChecksTest, AnObjectOfATypeNotCheckedRunsNothing)
{
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    checks();
    set(pump, "POWER", L"99");
    flush();
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(OnlineChecksTest, SeveralObjectsRunTheMultiTablesOnTheBatchsObjectsOnly)
{
    zel_WorldObject* m1 = make("ZEL-MOTR", L"M1");
    zel_WorldObject* m2 = make("ZEL-MOTR", L"M2");
    zel_WorldObject* below = make("ZEL-MOTR", L"S1");
    zel_WorldObject* other = make("ZEL-MOTR", L"M3");
    link(m1, below);
    set(below, "POWER", L"99");
    set(other, "POWER", L"99");
    checks();
    set(m1, "POWER", L"99");
    set(m2, "POWER", L"99");
    flush();
    // Each multi table once per object of the batch, never over the project.
    EXPECT_EQ(sorted(commands.calls),
              sorted({L"M1:multi.chk:1", L"M2:multi.chk:1", L"M1:commonmulti.chk:1", L"M2:commonmulti.chk:1"}));
    EXPECT_TRUE(messages->boxes.empty());
    // One table of the batch's findings: the sub object S1 (found below M1)
    // and M3 have findings too; they are not of the batch.
    ASSERT_EQ(g_tables.size(), 1u);
    EXPECT_EQ(g_tables[0], L"Online check|Check_checktype;Check_name;Check_checkequal;Check_checktext;Check_table|"
                           L"power too high,power too high");
}

TEST_F(OnlineChecksTest, ACreatedObjectRunsTheTablesOfNewObjects)
{
    // The first object of a type brings the project's type master along.
    make("ZEL-MOTR", L"M0");
    make("ZEL-PUMP", L"P0");
    checks();
    make("ZEL-MOTR", L"M9");
    make("ZEL-PUMP", L"P9");
    flush();
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"M9:new.chk:0"});
}

TEST_F(OnlineChecksTest, TheProjectsSwitchesTakeEffectWithinTheBatch)
{
    writeOck("other.ock",
             "[ObjectTypes_To_Check]\nZEL-MOTR=ON\n[Fields_For_Tracking]\nZEL-MOTR;POWER;other.chk;m.chk\n");
    writeTable("other.chk", "");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    checks();

    setting("ONLINECHECK", L"OFF");
    set(motor, "POWER", L"99");
    flush();
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_EQ(manager->configuration().typeEntryCount(), 0u);

    setting("ONLINECHECK", L"on");
    set(motor, "POWER", L"98");
    flush();
    EXPECT_EQ(commands.calls, (std::vector<std::wstring>{L"M1:single.chk:0", L"M1:power.chk:0", L"M1:common.chk:0"}));

    clearSeen();
    setting("ONLINECHECKCFG", L"other");
    set(motor, "POWER", L"97");
    flush();
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"M1:other.chk:0"});
}

TEST_F(OnlineChecksTest, ChangesOfCalculatedAndLinkedValuesAreNotCheckedCountersAre)
{
    struct Case {
        int accessType;
        bool checked;
    };
    const Case cases[] = {
        {ow_PropertyAccessType::COUNTABLE, true},   {ow_PropertyAccessType::EDITABLE, true},
        {ow_PropertyAccessType::CALCULATE, false},  {ow_PropertyAccessType::LINKABLE, false},
        {ow_PropertyAccessType::CALCALWAYS, false}, {ow_PropertyAccessType::CALCONDEMAND, false},
    };
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    set(motor, "VOLTAGE", L"1");
    checks();
    int value = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "access type " << c.accessType);
        defineAccess(motor, "VOLTAGE", c.accessType);
        clearSeen();
        set(motor, "VOLTAGE", std::to_wstring(++value).c_str());
        flush();
        EXPECT_EQ(commands.calls,
                  c.checked ? std::vector<std::wstring>{L"M1:single.chk:0"} : std::vector<std::wstring>{});
    }
}

TEST_F(OnlineChecksTest, ATableOutsideTheCheckFolderIsSkipped)
{
    namespace fs = std::filesystem;
    writeOck("confined.ock", "[ObjectTypes_To_Check]\nZEL-MOTR=ON\n[Fields_For_Tracking]\n"
                             "ZEL-MOTR;POWER;..\\..\\evil.chk;m.chk\n"
                             "ZEL-MOTR;POWER;..\\outside.chk;m.chk\n"
                             "ZEL-MOTR;POWER;link.chk;m.chk\n"
                             "ZEL-MOTR;POWER;sub\\inside.chk;m.chk\n"
                             "ZEL-MOTR;POWER;\\rooted.chk;m.chk\n");
    writeConfig("evil.chk", "POWER;99;ERROR;evil\n");
    writeOck("outside.chk", "POWER;99;ERROR;outside\n");
    writeTable("sub/inside.chk", "POWER;99;ERROR;inside\n");
    writeTable("rooted.chk", "");
    fs::create_symlink(fs::path(cfgDir()) / "evil.chk", fs::path(cfgDir()) / "ENGLISH" / "!Online_CHK" / "link.chk");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    checks(L"confined");
    set(motor, "POWER", L"99");
    flush();
    EXPECT_EQ(commands.calls, (std::vector<std::wstring>{L"M1:inside.chk:0", L"M1:rooted.chk:0"}));
    EXPECT_EQ(messages->boxes, std::vector<std::wstring>{L"Online check|16|inside"});
    EXPECT_EQ(messages->shown, (std::vector<std::wstring>{L"outside: ..\\..\\evil.chk", L"outside: ..\\outside.chk",
                                                          L"outside: link.chk"}));
}

TEST_F(OnlineChecksTest, WithoutACommandSystemNothingIsChecked)
{
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    checks();
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    set(motor, "POWER", L"99");
    flush();
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_TRUE(messages->boxes.empty());
}

}  // namespace checks_test
}  // namespace online
}  // namespace trackingtest

namespace trackingtest {
namespace online {
namespace checks_test {

TEST_F(OnlineChecksTest, AValueTakenFromALinkedCatalogueArticleIsNotChecked)
{
    struct Case {
        const char* what;
        const wchar_t* articleValue;
        int32_t linkKind;
        int32_t removed;
        bool checked;
    };
    const Case cases[] = {
        {"the article holds the new value", L"99", 256, 0, false},
        {"the article holds another value", L"50", 256, 0, true},
        {"another link kind", L"99", 8, 0, true},
        {"the article's link was removed", L"99", 256, 1, true},
    };
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    checks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSeen();
        auto* article =
            new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A1"), zel_String("ZEL-MOTR"));
        article->setPropertyText(vc_String(L"POWER"), vc_String(c.articleValue), false);
        vc_LinkAction link(motor, article, c.linkKind, c.removed);
        vc_ChangeAction change(motor, "POWER", L"1", L"99", 0);
        vc_Collection<vc_LinkAction> links;
        vc_Collection<vc_ChangeAction> changes;
        links.append(&link);
        changes.append(&change);
        EXPECT_TRUE(manager->onUpdate(links, changes, vc_Collection<vc_Action>(), vc_Collection<vc_DeleteAction>()));
        EXPECT_EQ(commands.calls.size(), c.checked ? 3u : 0u);
    }
}

}  // namespace checks_test
}  // namespace online
}  // namespace trackingtest
