// The component question, the branch table, the catalogue usage log and the
// action files of the article attaching.
#include "article_attach_world.h"

#include "vc_DateTime.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <filesystem>
#include <fstream>

namespace articleattachtest {

class ComponentQuestionTest : public ArticleAttachTest {
protected:
    // A pump with two composite components, a modification and a tracking
    // record below it.
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        pump = object("ZEL-PUMP");
        for (const char* type : {"ZEL-MOTO", "ZEL-COUP", "VCS-MODI", "QBR-TREC"}) {
            zel_WorldObject* part = object(type);
            part->setName(zel_UcString(type));
            pump->addSubObject(part, ow_LinkKind::COMPOSITE);
            parts.push_back(part);
        }
    }
    // Picks the rows of the objects in the table dialog that opens, then OK
    // (or Cancel).
    void pickInTable(std::vector<zel_PropertyObject*> pick, bool ok = true)
    {
        core.script().then([this, pick, ok] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            vc_Collection<zel_PropertyObject> shown;
            dialog->tableView()->shownObjects(shown);
            shownRows = shown.count();
            bool extend = false;
            for (zel_PropertyObject* o : pick) {
                dialog->tableView()->selectObject(o, extend, true);
                extend = true;
            }
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }

    zel_WorldObject* pump = nullptr;
    std::vector<zel_WorldObject*> parts;
    std::uint32_t shownRows = 0;
};

TEST_F(ComponentQuestionTest, OnlyModificationsAndTrackingRecordsAttachWithoutAQuestion)
{
    zel_WorldObject* valve = object("ZEL-VALV");
    for (const char* type : {"VCS-MODI", "QBR-TREC"})
        valve->addSubObject(object(type), ow_LinkKind::COMPOSITE);
    giu_WorldObjectUtil util;
    EXPECT_TRUE(util.askRemoveComponents(valve, true, true));
    EXPECT_TRUE(view().asked.empty());
    EXPECT_EQ(util.storedAnswer, -1);
}

TEST_F(ComponentQuestionTest, TheButtonsAndTheCheckTextFollowTheOptions)
{
    const struct {
        bool allowCancel, offerStore;
        const wchar_t* asked;
    } cases[] = {
        {true, true, L"TITLE_REMOVECOMPONENTS|ASK_REMOVECOMPONENTS|3|TEXT_STORE_ANSWER"},
        {false, true, L"TITLE_REMOVECOMPONENTS|ASK_REMOVECOMPONENTS|2|TEXT_STORE_ANSWER"},
        {true, false, L"TITLE_REMOVECOMPONENTS|ASK_REMOVECOMPONENTS|3|-"},
    };
    for (const auto& c : cases) {
        view().asked.clear();
        view().answers = {2};
        giu_WorldObjectUtil util;
        EXPECT_TRUE(util.askRemoveComponents(pump, c.allowCancel, c.offerStore));
        ASSERT_EQ(view().asked.size(), 1u);
        EXPECT_EQ(view().asked[0], c.asked);
        EXPECT_EQ(util.storedAnswer, 2);
    }
    EXPECT_TRUE(commands.ran.empty()) << "No deletes nothing";
}

TEST_F(ComponentQuestionTest, AStoredAnswerIsAskedOnceAndKeptForLaterObjects)
{
    // Cancel with the check ticked: 13. Every later question of the same
    // utility object is a Cancel, also one without a cancel button.
    view().answers = {13};
    giu_WorldObjectUtil util;
    EXPECT_FALSE(util.askRemoveComponents(pump, true, true));
    EXPECT_EQ(util.storedAnswer, 3);
    EXPECT_FALSE(util.askRemoveComponents(pump, false, false));
    EXPECT_EQ(view().asked.size(), 1u);

    // Nothing shown (0) counts as No.
    giu_WorldObjectUtil unanswered;
    EXPECT_TRUE(unanswered.askRemoveComponents(pump, true, false));
    EXPECT_EQ(unanswered.storedAnswer, 0);
    EXPECT_TRUE(commands.ran.empty());

    // A silent utility asks nothing.
    giu_WorldObjectUtil quiet;
    quiet.setSilent(true);
    view().asked.clear();
    EXPECT_TRUE(quiet.askRemoveComponents(pump, true, true));
    EXPECT_TRUE(view().asked.empty());
}

TEST_F(ComponentQuestionTest, YesShowsTheComponentsAndDeletesThePickedOnes)
{
    view().answers = {11};
    giu_WorldObjectUtil util;
    pickInTable({parts[1]});
    EXPECT_TRUE(util.askRemoveComponents(pump, true, true));
    EXPECT_EQ(shownRows, 2u) << "the modification and the tracking record are not offered";
    ASSERT_EQ(commands.ran.size(), 1u);
    EXPECT_EQ(commands.ran[0].first, "zel_DeleteCmd");
    EXPECT_EQ(commands.ran[0].second, (std::vector<zel_PropertyObject*>{parts[1]}));

    // The stored Yes: the table again for the next object, the question not.
    pickInTable({parts[0]}, false);
    EXPECT_TRUE(util.askRemoveComponents(pump, true, true)) << "a cancelled table still attaches";
    EXPECT_EQ(view().asked.size(), 1u);
    EXPECT_EQ(commands.ran.size(), 1u) << "the cancelled table deletes nothing";
}

class UsageLogTest : public ArticleAttachTest {
protected:
    void SetUp() override
    {
        ArticleAttachTest::SetUp();
        useFolder();
        vc_DateTime::setTestTime(1797854400);  // 21.12.2026, noon UTC
        vc_Environment::setUserName(vc_String(L"jo"));
        tz = std::make_unique<wintest::ScopedEnv>("TZ", std::string("UTC"));
        tzset();
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        vc_Environment::setUserName(vc_String());
        ArticleAttachTest::TearDown();
        tz.reset();
        tzset();
    }
    std::unique_ptr<wintest::ScopedEnv> tz;
    static std::string golden(const char* name)
    {
        std::ifstream in(std::string(OBJINFO_FIXTURES) + "/article_attach/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

TEST_F(UsageLogTest, OneLinePerAttachIsAppendedToTheProjectsLog)
{
    setVariable("LOG_ATTACH_CAT_USAGE", std::string("USER;DATE;P_name;CATALOG_ID;NOSUCHPROPERTY"));
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setName(zel_UcString(L"P-101"));
    set(pump, L"CATALOG_ID", L"PUMPS");
    giu_WorldObjectUtil ui;
    ui.finishAttach(pump, vc_String(L"ZEL-PUMP"));
    giu_WorldObjectUtil quiet;
    quiet.setSilent(true);
    quiet.finishAttach(pump, vc_String(L"ZEL-PUMP"));
    EXPECT_EQ(readFile("CATALOG.LOG"), golden("CATALOG.LOG"));
}

TEST_F(UsageLogTest, NothingIsLoggedWithoutTheSettingOrThroughALink)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    giu_WorldObjectUtil util;
    util.finishAttach(pump, vc_String(L"ZEL-PUMP"));
    EXPECT_FALSE(std::filesystem::exists(file("CATALOG.LOG")));

    setVariable("LOG_ATTACH_CAT_USAGE", std::string("USER"));
    const std::string target = elsewhere + "/other.txt";
    std::ofstream(target) << "kept\n";
    std::filesystem::create_symlink(target, file("CATALOG.LOG"));
    util.finishAttach(pump, vc_String(L"ZEL-PUMP"));
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "kept\n") << "the link is not followed";
}

TEST_F(ArticleAttachTest, ABranchTableIsReadOnlyForPipeSpecSheetsThatNameOne)
{
    zel_WorldObject* spec = object("ZEL-PSPC");
    set(spec, L"CATALOG_ID", L"CS150");
    set(spec, L"MPDOCUFILE", L"branch.tbl");
    // Without BRANCHTABLE: no table, no message, whatever the data sheet.
    giu_WorldObjectUtil util;
    util.finishAttach(spec, vc_String(L"ZEL-PSPC"));
    EXPECT_TRUE(console.lines.empty());

    setVariable("CATALOG_PATH", folder);
    set(spec, L"BRANCHTABLE", L"TEE-TABLE");
    util.finishAttach(spec, vc_String(L"ZEL-PSPC"));
    ASSERT_EQ(console.shown.size(), 1u) << "the data sheet is missing: the user is told";
    vc_String expected;
    expected.format(zel_LangInterface::langStr(L"INFO_BRANCHTABLENOTFOUND").wstr().c_str(), L"TEE-TABLE");
    EXPECT_EQ(console.shown[0], expected.wstr());

    giu_WorldObjectUtil quiet;
    quiet.setSilent(true);
    quiet.finishAttach(spec, vc_String(L"ZEL-PSPC"));
    util.finishAttach(spec, vc_String(L"ZEL-PIPE"));
    EXPECT_EQ(console.lines.size(), 1u) << "silent, and not a pipe spec sheet: no message";
}

TEST_F(ArticleAttachTest, TheActionFileResetsTheTrimmedNamesOnce)
{
    useFolder();
    writeFile("attach.act", "  P_desc  \r\n\r\n   \r\nP_weight\r\nNO_SUCH\r\n");
    setVariable("ATTACH_CATALOG_ENTRY_ACTION", std::string("\\attach.act"));
    zel_WorldObject* pump = object("ZEL-PUMP");
    set(pump, L"P_desc", L"old");
    set(pump, L"P_weight", L"12");
    set(pump, L"P_kept", L"stays");
    giu_WorldObjectUtil util;
    util.resetActionProperties(util.attachActionProperties, pump, vc_String(L"ATTACH_CATALOG_ENTRY_ACTION"));
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; i < util.attachActionProperties.count(); ++i)
        names.push_back(util.attachActionProperties.at(i)->wstr());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"P_desc", L"P_weight", L"NO_SUCH"}));
    EXPECT_EQ(value(pump, L"P_desc"), L"");
    EXPECT_EQ(value(pump, L"P_weight"), L"");
    EXPECT_EQ(value(pump, L"P_kept"), L"stays");

    // Read once per utility object: a changed file does not change the cache.
    writeFile("attach.act", "P_kept\r\n");
    set(pump, L"P_desc", L"again");
    util.resetActionProperties(util.attachActionProperties, pump, vc_String(L"ATTACH_CATALOG_ENTRY_ACTION"));
    EXPECT_EQ(value(pump, L"P_desc"), L"");
    EXPECT_EQ(value(pump, L"P_kept"), L"stays");
}

TEST_F(ArticleAttachTest, AnActionFileOutsideTheConfigurationFolderIsNotRead)
{
    useFolder();
    std::ofstream(elsewhere + "/evil.act") << "P_desc\n";
    zel_WorldObject* pump = object("ZEL-PUMP");
    set(pump, L"P_desc", L"old");
    for (const std::string& name : {std::string("..\\") + std::string("elsewhere") + "\\evil.act",
                                    elsewhere + "/evil.act", std::string("missing.act")}) {
        setVariable("REMOVE_CATALOG_ENTRY_ACTION", name);
        vc_Collection<vc_String> cache;
        giu_WorldObjectUtil util;
        util.resetActionProperties(cache, pump, vc_String(L"REMOVE_CATALOG_ENTRY_ACTION"));
        EXPECT_EQ(cache.count(), 0u) << name;
    }
    EXPECT_EQ(value(pump, L"P_desc"), L"old");
}

}  // namespace articleattachtest
