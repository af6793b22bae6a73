// The user exchange file: the user structure of the system database written
// as a compressed neutral file and read back (the round trip), links made
// once, passwords only as their stored hashes, and imports of damaged files
// or clear passwords that must not harm the structure.

#include "user_admin_world.h"

#include "cm_ExportUserRigths.h"
#include "info_test_support.h"
#include "ow_User.h"
#include "vc_DbObject.h"
#include "vc_NeutralFile.h"
#include "zel_LangInterface.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace user_exchange_file_test_cpp {

using Self = zel_WorldObjectInfo;

class UserFileTest : public useradmintest::UserAdminTest {
protected:
    void SetUp() override
    {
        UserAdminTest::SetUp();
        top = systemObject("VCS-UMGR");
        role = systemObject("VCS-ROLE", top);
        role->setName(zel_UcString(L"engineers"));
        user = static_cast<ow_User*>(systemObject("VCS-USER", top));
        role->addSubObject(user, ow_LinkKind::STRUCTURE);
        user->setName(zel_UcString(L"jo;smith"));
        user->setPassword(vc_String(L"pw-of-jo"));
        user->newUid();
        group = systemObject("VCS-UGRP", top);
        group->setName(zel_UcString(L"night shift"));
        group->addSubObject(user, ow_LinkKind::STRUCTURE);
        zel_WorldObject* state = systemObject("VCS-STAT", role);
        state->setPropertyText(vc_String(L"DEFAULT"), vc_String(L"1"), false);
        systemObject("VCS-SACC", state);
    }

    // The user structure as text: each object's type and name with the
    // names of its structure children, sorted.
    std::vector<std::string> structure()
    {
        std::vector<std::string> lines;
        for (const char* type : {"VCS-UMGR", "VCS-ROLE", "VCS-USER", "VCS-UGRP", "VCS-STAT", "VCS-SACC"})
            for (zel_WorldObject* object : stored(type)) {
                std::string line = std::string(type) + " " + vc_String(object->name().asWChar()).asChar() + ":";
                std::vector<std::string> subs;
                for (zel_PropertyObject* sub : children(object))
                    subs.push_back(std::string(sub->type().asChar()) + "/" + vc_String(sub->name().asWChar()).asChar());
                std::sort(subs.begin(), subs.end());
                for (const std::string& s : subs)
                    line += " " + s;
                lines.push_back(line);
            }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // Every property and link entry of the file's records, as text.
    std::vector<std::wstring> entries(const std::string& path)
    {
        std::vector<std::wstring> all;
        vc_NeutralFile file(vc_String(path.c_str()), 0);
        while (!file.isEof()) {
            vc_DbObject record(vc_DbConvLoid(0, 0));
            if (file.readObject(record) != vc_NeutralFile::kDone)
                break;
            all.push_back(L"TYPE1=" + record.type1.wstr() + L" TYPE2=" + record.type2.wstr());
            for (std::uint32_t i = 0; i < record.props.count(); ++i) {
                all.push_back(record.props.at(i)->wstr());
                delete record.props.at(i);
            }
            for (std::uint32_t i = 0; i < record.links.count(); ++i) {
                all.push_back(record.links.at(i)->wstr());
                delete record.links.at(i);
            }
        }
        return all;
    }
    std::wstring loid(zel_PersistentObject* object) { return vc_String(db->loidText(object).asChar()).wstr(); }

    zel_WorldObject* top = nullptr;
    zel_WorldObject* role = nullptr;
    zel_WorldObject* group = nullptr;
    ow_User* user = nullptr;
};

TEST_F(UserFileTest, TheFileHoldsTheStructureAndOnlyPasswordHashes)
{
    const std::string path = dir.file("users.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(path.c_str())), 1);
    std::ifstream in(path, std::ios::binary);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header.substr(0, 14), "VCDBCONVERT-CU");

    const std::vector<std::wstring> all = entries(path);
    auto has = [&all](const std::wstring& text) { return std::find(all.begin(), all.end(), text) != all.end(); };
    EXPECT_TRUE(has(L"TYPE1=VCS-USER TYPE2=ow_User"));
    EXPECT_TRUE(has(L"TYPE1=VCS-ROLE TYPE2=zel_WorldObject"));
    EXPECT_TRUE(has(L"P_name;jo;smith")) << "a value with \";\" is one entry";
    const std::wstring link = L"STRUCTURE;" + loid(role) + L";" + loid(user);
    EXPECT_TRUE(has(L"SUBLNK;" + link)) << "in the role's record";
    EXPECT_TRUE(has(L"MAJLNK;" + link)) << "and in the user's";
    int passwords = 0;
    for (const std::wstring& e : all) {
        EXPECT_EQ(e.find(L"pw-of-jo"), std::wstring::npos) << "no clear password anywhere";
        if (e.rfind(L"P_password;", 0) == 0) {
            ++passwords;
            EXPECT_GT(e.size(), std::wstring(L"P_password;").size()) << "the stored hash";
        }
    }
    EXPECT_EQ(passwords, 1) << "one for the one user";
}

TEST_F(UserFileTest, RoundTripReplacesTheStructure)
{
    const std::string path = dir.file("users.txt");
    const std::vector<std::string> before = structure();
    const std::wstring uid = user->getPropertyValue(L"P_uid").wstr();
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(path.c_str())), 1);

    // Changes after the export are undone by the import.
    zel_WorldObject* extra = systemObject("VCS-USER", top);
    extra->setName(zel_UcString(L"intruder"));
    role->removeSubObject(user, ow_LinkKind::STRUCTURE);
    ASSERT_NE(structure(), before);

    ASSERT_EQ(cm_ExportUserRigths().importUsers(vc_String(path.c_str())), 1);
    EXPECT_EQ(structure(), before);
    EXPECT_EQ(stored("VCS-UMGR"), std::vector<zel_WorldObject*>{top}) << "the user management object stays";
    const std::vector<zel_WorldObject*> users = stored("VCS-USER");
    ASSERT_EQ(users.size(), 1u);
    auto* back = dynamic_cast<ow_User*>(users[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->checkPassword(vc_String(L"pw-of-jo"))) << "the hash came back";
    EXPECT_EQ(back->getPropertyValue(L"P_uid").wstr(), uid);
    const std::vector<zel_WorldObject*> roles = stored("VCS-ROLE");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(children(roles[0], "VCS-USER").size(), 1u) << "the link made once";
}

TEST_F(UserFileTest, FilesThatMustNotHarmTheStructure)
{
    const std::vector<std::string> before = structure();
    const std::string good = dir.file("good.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(good.c_str())), 1);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"not a neutral file", "hello\r\nworld\r\n"},
        {"cut off in the middle", bytes.substr(0, bytes.size() / 2)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.txt");
        std::ofstream(path, std::ios::binary) << c.content;
        EXPECT_EQ(cm_ExportUserRigths().importUsers(vc_String(path.c_str())), 0) << c.what;
        EXPECT_EQ(structure(), before) << c.what << ": the users stay";
    }
    EXPECT_EQ(cm_ExportUserRigths().importUsers(vc_String(dir.file("missing.txt").c_str())), 0);
    EXPECT_EQ(structure(), before);
}

// The import's progress is all the user sees of it: a wait dialog over the
// main view that names the system database, then the creation, then the end.
TEST_F(UserFileTest, TheImportShowsItsProgressOverTheMainView)
{
    const std::string path = dir.file("users.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(path.c_str())), 1);
    ASSERT_TRUE(view->exists());
    infotest::WaitWatch screen(view->handle());
    ui::Core::instance().setPresenter(&screen);
    const int imported = cm_ExportUserRigths().importUsers(vc_String(path.c_str()));
    ui::Core::instance().setPresenter(nullptr);
    ASSERT_EQ(imported, 1);
    ASSERT_EQ(screen.opened.size(), 1u) << "one wait dialog shown over the main view";
    EXPECT_EQ(screen.closed, screen.opened) << "closed when the import is done";
    const auto lang = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };
    const std::vector<std::wstring> steps = {lang(L"TEXT_INITUSERMANAGEMENT") + db->systemDbName().wstr(),
                                             lang(L"TEXT_CREATEUSERS"), lang(L"TEXT_READY")};
    EXPECT_EQ(screen.shownOf(steps), steps);
}

TEST_F(UserFileTest, AClearPasswordInAFileIsNeverTaken)
{
    const std::string path = dir.file("clear.txt");
    {
        vc_NeutralFile file(vc_String(path.c_str()), 1);
        ASSERT_EQ(file.setEncoding(1), vc_NeutralFile::kDone);
        vc_Collection<vc_TokenString> props, links;
        vc_TokenString name(vc_String(L"P_name;eve"), vc_String(L";"));
        vc_TokenString password(vc_String(L"P_password;letmein"), vc_String(L";"));
        props.append(&name);
        props.append(&password);
        vc_DbObject record(vc_DbConvLoid(7, 1));
        record.setTypes(vc_String(L"VCS-USER"), vc_String(L"ow_User"));
        record.setProps(props);
        record.setLinks(links);
        ASSERT_EQ(file.writeObject(record), vc_NeutralFile::kDone);
        ASSERT_EQ(file.close(), vc_NeutralFile::kDone);
    }
    ASSERT_EQ(cm_ExportUserRigths().importUsers(vc_String(path.c_str())), 1);
    const std::vector<zel_WorldObject*> users = stored("VCS-USER");
    ASSERT_EQ(users.size(), 1u);
    auto* eve = dynamic_cast<ow_User*>(users[0]);
    ASSERT_NE(eve, nullptr);
    EXPECT_EQ(std::wstring(eve->name().asWChar()), L"eve");
    EXPECT_FALSE(eve->checkPassword(vc_String(L"letmein"))) << "the account stays locked";
}

TEST_F(UserFileTest, TheCommandsAskForTheFile)
{
    const std::string path = dir.file("chosen.txt");
    core.script().answer(0);
    run(top, &Self::writeUserData);
    EXPECT_FALSE(std::ifstream(path).good()) << "cancelled: nothing written";
    core.script().answerText(1, vc_String(path.c_str()).wstr());
    run(top, &Self::writeUserData);
    EXPECT_TRUE(std::ifstream(path).good());

    const std::vector<std::string> before = structure();
    systemObject("VCS-USER", top)->setName(zel_UcString(L"later"));
    view->yes = false;
    run(top, &Self::readUserData);
    EXPECT_NE(structure(), before) << "not confirmed: nothing read";
    view->yes = true;
    core.script().answerText(1, vc_String(path.c_str()).wstr());
    run(top, &Self::readUserData);
    EXPECT_EQ(structure(), before);
    ASSERT_FALSE(view->questions.empty());
    EXPECT_EQ(view->questions.back(), L"no||YESNO_USERIMPORT");
}

// A file the entry could not write, or a file it could not read, is told
// in a box that names it; a file written and read is not.
TEST_F(UserFileTest, TheEntriesTellTheUserWhenNothingWasWrittenOrRead)
{
    const auto lang = [](const wchar_t* key) { return zel_LangInterface::langStr(key).wstr(); };
    const std::string good = dir.file("users.txt");
    const std::string nowhere = dir.file("no such folder/users.txt");
    const std::string bad = dir.file("bad.txt");
    std::ofstream(bad, std::ios::binary) << "hello\r\n";
    const std::vector<std::string> before = structure();
    struct Case {
        const char* what;
        bool write;
        std::string path;
        std::vector<std::wstring> errors;
    };
    const std::wstring written = lang(L"MENU_WRITE_USR_DATA") + L"|" + lang(L"TEXT_USERS_NOTWRITTEN") + L"|";
    const std::wstring read = lang(L"MENU_READ_USR_DATA") + L"|" + lang(L"TEXT_USERS_NOTREAD") + L"|";
    const Case cases[] = {
        {"written", true, good, {}},
        {"a folder that is not there", true, nowhere, {written + vc_String(nowhere.c_str()).wstr()}},
        {"read back", false, good, {}},
        {"not a user file", false, bad, {read + vc_String(bad.c_str()).wstr()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->errors.clear();
        view->yes = true;
        core.script().answerText(1, vc_String(c.path.c_str()).wstr());
        run(top, c.write ? &Self::writeUserData : &Self::readUserData);
        EXPECT_EQ(view->errors, c.errors);
        EXPECT_EQ(structure(), before) << "the users as they were";
    }
}

}  // namespace user_exchange_file_test_cpp
