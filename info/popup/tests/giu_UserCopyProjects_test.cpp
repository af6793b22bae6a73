// The copy of users, groups and roles into the projects of project
// databases, on real engine databases, with the questions and choices
// answered by a script.

#include "giu_UserCopy.h"

#include "PClass.h"
#include "PQuery.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "schema_fixture.h"
#include "ui_Core.h"
#include "user_copy_test_world.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_SelectDbInfo.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace giu_UserCopyProjects_test {

using Objects = vc_Collection<zel_PropertyObject>;

// The user's side of a copy: the databases chosen, the answers to the
// questions and the rows chosen in the tables, each in order; everything
// asked is written down.
class ScriptedDialogs : public giu_UserCopyDialogs {
public:
    struct Choice {
        bool accepted;
        std::vector<std::wstring> names;
    };

    std::vector<vc_String> chooseDatabases() override { return databases; }
    bool chooseObjects(const wchar_t* titleKey, const Objects& objects, Objects& chosen) override
    {
        std::string offered = vc_String(titleKey).copyAsUTF8() + ":";
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            offered += " " + objects.at(i)->getPropertyValue(L"P_name").copyAsUTF8();
        log.push_back(offered);
        if (choices.empty())
            return false;
        const Choice choice = choices.front();
        choices.pop_front();
        for (const std::wstring& name : choice.names)
            for (std::uint32_t i = 0; i < objects.count(); ++i)
                if (objects.at(i)->getPropertyValue(L"P_name").wstr() == name)
                    chosen.append(objects.at(i));
        return choice.accepted;
    }
    int ask(const wchar_t* questionKey, const wchar_t*) override
    {
        log.push_back(vc_String(questionKey).copyAsUTF8());
        if (answers.empty())
            return 3;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void openProgress() override { log.push_back("open"); }
    void progress(int step, const vc_String&) override { steps.push_back(step); }
    void closeProgress() override { log.push_back("close"); }

    std::vector<vc_String> databases;
    std::deque<int> answers;
    std::deque<Choice> choices;
    std::vector<std::string> log;
    std::vector<int> steps;
};

class UserCopyProjectsTest : public usercopytest::UserCopyWorld {
protected:
    void SetUp() override
    {
        UserCopyWorld::SetUp();
        home = db->defaultDatabaseName();
    }

    // A project database with projects of these names (and role links of
    // roleNames in each), left disconnected unless told otherwise.
    void projectDatabase(const std::string& name, std::vector<const wchar_t*> projects,
                         std::vector<const wchar_t*> roleNames = {}, bool stayConnected = false)
    {
        makeDatabase(name);
        const vc_String database(name.c_str());
        ASSERT_TRUE(db->connectDatabase(database));
        ASSERT_TRUE(db->setDefaultDatabase(database));
        for (const wchar_t* projectName : projects) {
            auto* made = new (PClassObject<zel_Project>::Pointer()) zel_Project;
            made->setName(zel_UcString(projectName));
            for (const wchar_t* roleName : roleNames) {
                auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-RLNK"), 2);
                link->setName(zel_UcString(roleName));
                made->addSubObject(link, ow_LinkKind::STRUCTURE);
            }
        }
        ASSERT_TRUE(db->setDefaultDatabase(home));
        db->commit();
        if (!stayConnected) {
            ASSERT_TRUE(db->disconnectDatabase(database));
        }
    }

    // The links below a project (and below its role links), as
    // "TYPE name uid [group]" lines, read from the database anew.
    std::vector<std::string> linksIn(const std::string& database, const wchar_t* projectName)
    {
        const vc_String name(database.c_str());
        const bool connectHere = !db->isConnected(name);
        if (connectHere) {
            EXPECT_TRUE(db->connectDatabase(name));
        }
        std::vector<std::string> lines;
        PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(database.c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* project = static_cast<zel_Project*>(found[i].get());
            if (project->getPropertyValue(L"P_name").wstr() != projectName)
                continue;
            describe(project, "", lines);
        }
        if (connectHere) {
            EXPECT_TRUE(db->disconnectDatabase(name));
        }
        return lines;
    }
    void describe(zel_PropertyObject* holder, const std::string& indent, std::vector<std::string>& lines)
    {
        Objects subs;
        holder->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString("VCS-ULNK;VCS-RLNK", ";"),
                                        zel_TokenString("", ";"));
        for (std::uint32_t i = 0; i < subs.count(); ++i) {
            zel_PropertyObject* link = subs.at(i);
            std::string line = indent + link->type().asChar() + " " + link->getPropertyValue(L"P_name").copyAsUTF8();
            const std::string uid = link->getPropertyValue(L"P_uid").copyAsUTF8();
            if (!uid.empty())
                line += " " + uid;
            if (link->getPropertyValue(L"P_isgroupref").wstr() == L"1")
                line += " group";
            lines.push_back(line);
            if (indent.empty() && std::string(link->type().asChar()) == "VCS-RLNK")
                describe(link, indent + "  ", lines);
        }
    }

    vc_String home;
    ScriptedDialogs dialogs;
};

using Lines = std::vector<std::string>;

Lines sorted(Lines lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(UserCopyProjectsTest, AUserGoesIntoTheOnlyProjectWithoutAProjectChoice)
{
    projectDatabase("a.prj", {L"Alpha"});
    ow_User* anna = user(L"anna", L"{A}");
    dialogs.databases = {vc_String(L"a.prj")};
    dialogs.answers = {2};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna}), dialogs), 1);
    EXPECT_EQ(dialogs.log, (Lines{"open", "ASK_ROLESELECTION", "close"}));
    EXPECT_EQ(dialogs.steps, (std::vector<int>{2, 100}));
    EXPECT_EQ(linksIn("a.prj", L"Alpha"), (Lines{"VCS-ULNK anna {A}"}));
    // The copy connected the database and gives it back disconnected.
    EXPECT_FALSE(db->isConnected(vc_String(L"a.prj")));

    // Copied again: no second link.
    dialogs.answers = {2};
    dialogs.log.clear();
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna}), dialogs), 1);
    EXPECT_EQ(linksIn("a.prj", L"Alpha"), (Lines{"VCS-ULNK anna {A}"}));
}

TEST_F(UserCopyProjectsTest, ARoleQuestionAnsweredNoIsNotAskedAgain)
{
    projectDatabase("a.prj", {L"Alpha", L"Beta", L"Gamma"});
    ow_User* anna = user(L"anna", L"{A}");
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    zel_WorldObject* role = named("VCS-ROLE", L"designer");
    dialogs.databases = {vc_String(L"a.prj")};
    dialogs.choices = {{true, {L"Alpha", L"Gamma"}}};
    dialogs.answers = {2, 2, 2};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna, group, role}), dialogs), 1);
    EXPECT_EQ(dialogs.log, (Lines{"open", "TITLE_SELECTPROJECTS: Alpha Beta Gamma", "ASK_ROLESELECTION",
                                  "ASK_ASKFORALLROLESANDUSERS", "ASK_ASKFORALLROLESANDUSERS", "close"}));
    vc_String groupUid;
    ow_GlobalContext::instance().uidOf(group, groupUid);
    Lines expected = {"VCS-ULNK anna {A}", "VCS-RLNK designer", "VCS-ULNK pipers " + groupUid.copyAsUTF8() + " group"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted(linksIn("a.prj", L"Alpha")), expected);
    EXPECT_EQ(sorted(linksIn("a.prj", L"Gamma")), expected);
    EXPECT_EQ(linksIn("a.prj", L"Beta"), Lines{});
}

TEST_F(UserCopyProjectsTest, AGroupLinkIsOnlyAMarkedLink)
{
    projectDatabase("a.prj", {L"Alpha"});
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    vc_String groupUid;
    ow_GlobalContext::instance().uidOf(group, groupUid);
    // A plain user link with the group's uid does not count as the group's link.
    {
        ASSERT_TRUE(db->connectDatabase(vc_String(L"a.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"a.prj")));
        PLinkVstr found = PClassObject<zel_Project>::Pointer()->select("a.prj", 0, PPredicate());
        auto* alpha = static_cast<zel_Project*>(found[0].get());
        auto* plain = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-ULNK"), 2);
        plain->setName(zel_UcString(L"plain"));
        plain->setPropertyText(vc_String(L"P_uid"), groupUid, false);
        alpha->addSubObject(plain, ow_LinkKind::STRUCTURE);
        ASSERT_TRUE(db->setDefaultDatabase(home));
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"a.prj")));
    }
    dialogs.databases = {vc_String(L"a.prj")};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({group}), dialogs), 1);
    EXPECT_EQ(dialogs.log, (Lines{"open", "close"}));  // no user: no role question
    const std::string uid = groupUid.copyAsUTF8();
    EXPECT_EQ(sorted(linksIn("a.prj", L"Alpha")),
              (Lines{"VCS-ULNK pipers " + uid + " group", "VCS-ULNK plain " + uid}));
    // Once linked as a group it is not linked again.
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({group}), dialogs), 1);
    EXPECT_EQ(linksIn("a.prj", L"Alpha").size(), 2u);
}

TEST_F(UserCopyProjectsTest, RolesChosenOnceApplyToAllFurtherProjects)
{
    projectDatabase("a.prj", {L"Alpha"}, {L"designer", L"checker"});
    projectDatabase("b.prj", {L"Beta", L"Delta"}, {L"designer", L"checker"});
    ow_User* anna = user(L"anna", L"{A}");
    ow_User* bert = user(L"bert", L"{B}");
    dialogs.databases = {vc_String(L"a.prj"), vc_String(L"b.prj")};
    dialogs.answers = {1, 1};  // roles: yes; the same for all: yes
    dialogs.choices = {{true, {L"checker"}}};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna, bert}), dialogs), 1);
    EXPECT_EQ(dialogs.log, (Lines{"open", "ASK_ROLESELECTION", "TITLE_SELECTROLS: designer checker",
                                  "ASK_ASKFORALLROLESANDUSERS", "close"}));
    EXPECT_EQ(dialogs.steps, (std::vector<int>{2, 3, 100}));
    const Lines expected = {"VCS-RLNK designer", "VCS-RLNK checker", "  VCS-ULNK anna {A}", "  VCS-ULNK bert {B}"};
    for (const auto& [database, project] : {std::pair{"a.prj", L"Alpha"}, {"b.prj", L"Beta"}, {"b.prj", L"Delta"}}) {
        SCOPED_TRACE(database);
        const Lines links = linksIn(database, project);
        // The users' links are the project's too; what counts is the role's.
        Lines roles;
        for (const std::string& line : links)
            if (line.rfind("VCS-RLNK", 0) == 0 || line.rfind("  ", 0) == 0)
                roles.push_back(line);
        EXPECT_EQ(roles, expected);
    }
}

TEST_F(UserCopyProjectsTest, EachChosenRoleGetsEveryUserNotUnderItYet)
{
    projectDatabase("a.prj", {L"Alpha"}, {L"designer", L"checker"});
    ow_User* anna = user(L"anna", L"{A}");
    ow_User* bert = user(L"bert", L"{B}");
    dialogs.databases = {vc_String(L"a.prj")};
    dialogs.answers = {1};
    dialogs.choices = {{true, {L"designer"}}};
    ASSERT_EQ(giu_UserCopy::copyToProjects(list({anna}), dialogs), 1);

    // Anna is under the designer already: that must not keep her from the checker.
    dialogs.answers = {1};
    dialogs.choices = {{true, {L"designer", L"checker"}}};
    ASSERT_EQ(giu_UserCopy::copyToProjects(list({anna, bert}), dialogs), 1);
    Lines roles;
    for (const std::string& line : linksIn("a.prj", L"Alpha"))
        if (line.rfind("VCS-RLNK", 0) == 0 || line.rfind("  ", 0) == 0)
            roles.push_back(line);
    EXPECT_EQ(roles, (Lines{"VCS-RLNK designer", "  VCS-ULNK anna {A}", "  VCS-ULNK bert {B}", "VCS-RLNK checker",
                            "  VCS-ULNK anna {A}", "  VCS-ULNK bert {B}"}));
}

TEST_F(UserCopyProjectsTest, CancelEndsTheCopyAndGivesTheDatabaseBack)
{
    projectDatabase("a.prj", {L"Alpha"});
    projectDatabase("b.prj", {L"Beta"});
    ow_User* anna = user(L"anna", L"{A}");
    dialogs.databases = {vc_String(L"a.prj"), vc_String(L"b.prj")};
    dialogs.answers = {3};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna}), dialogs), 0);
    EXPECT_EQ(dialogs.log, (Lines{"open", "ASK_ROLESELECTION", "close"}));
    EXPECT_FALSE(db->isConnected(vc_String(L"a.prj")));
    EXPECT_EQ(linksIn("b.prj", L"Beta"), Lines{});
}

TEST_F(UserCopyProjectsTest, DatabasesThatFailAreReportedAndSkipped)
{
    projectDatabase("a.prj", {L"Alpha"}, {}, true);
    projectDatabase("empty.prj", {});
    ow_User* anna = user(L"anna", L"{A}");
    dialogs.databases = {vc_String(L"missing.prj"), vc_String(L"empty.prj"), vc_String(L"a.prj")};
    dialogs.answers = {2, 2};
    EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna}), dialogs), 1);
    EXPECT_EQ(dialogs.steps, (std::vector<int>{2, 3, 100}));
    // A database connected before stays connected.
    EXPECT_TRUE(db->isConnected(vc_String(L"a.prj")));
    EXPECT_FALSE(db->isConnected(vc_String(L"empty.prj")));
    EXPECT_EQ(linksIn("a.prj", L"Alpha"), (Lines{"VCS-ULNK anna {A}"}));
    const std::string reported = errorFile();
    EXPECT_NE(reported.find("ERROR_PDBNOTCONNECT missing.prj"), std::string::npos) << reported;
    EXPECT_NE(reported.find("ERROR_PDBHASNOPROJECT empty.prj"), std::string::npos) << reported;
}

// The layer's own dialogs: the user picks the project databases in the
// database choice, which offers the network's project databases only; the
// copy then goes into the projects of the chosen ones and no other.
TEST_F(UserCopyProjectsTest, TheDatabaseChoiceOffersTheProjectDatabasesAndTheCopyTakesTheChosen)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    projectDatabase("a.prj", {L"Alpha"});
    projectDatabase("b.prj", {L"Beta"});
    makeDatabase("stock.art");
    ow_User* anna = user(L"anna", L"{A}");
    ui::Core& core = ui::Core::instance();
    const auto bare = [](const zel_TableLine* line) {
        const std::string name = vc_String(line->name().asWChar()).asChar();
        return name.substr(0, name.find('@'));
    };
    struct Run {
        const char* name;
        std::vector<std::string> picked;  // empty: the user cancels
        int result;
        Lines alpha;
        Lines beta;
    };
    const Run runs[] = {
        {"cancelled", {}, 1, {}, {}},
        {"one of two", {"b.prj"}, 1, {}, {"VCS-ULNK anna {A}"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        Lines offered;
        bool shown = false;
        core.script().then([&] {
            auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->tableView(), nullptr);
            shown = true;
            EXPECT_TRUE(dialog->multipleSelection());
            for (std::uint32_t i = 0; i < dialog->entries().count(); ++i)
                offered.push_back(bare(dialog->entries().at(i)));
            // A click on each picked row, the first without extending.
            bool first = true;
            for (std::uint32_t i = 0; i < dialog->entries().count(); ++i)
                for (const std::string& wanted : run.picked)
                    if (bare(dialog->entries().at(i)) == wanted) {
                        if (first)
                            dialog->tableView()->setCurrentRow(static_cast<int>(i));
                        else
                            dialog->tableView()->selectObject(dialog->entries().at(i), true, false);
                        first = false;
                    }
            core.click((run.picked.empty() ? dialog->cancelButton() : dialog->okButton())->handle());
        });
        // The role question, when the copy gets that far: no roles.
        if (!run.picked.empty())
            core.script().answer(2);
        EXPECT_EQ(giu_UserCopy::copyToProjects(list({anna})), run.result);
        EXPECT_TRUE(shown);
        EXPECT_EQ(sorted(offered), (Lines{"a.prj", "b.prj"}));
        EXPECT_EQ(linksIn("a.prj", L"Alpha"), run.alpha);
        EXPECT_EQ(linksIn("b.prj", L"Beta"), run.beta);
    }
}

}  // namespace giu_UserCopyProjects_test
