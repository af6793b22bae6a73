// The neutral files of the system database: the database-network structure
// and the user management written, read back and written again to the same
// records; the file's header byte for byte; a damaged file refused before
// anything goes; passwords only as their stored hashes.
#include "world_object_test_world.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "cm_ExportDBStructure.h"
#include "cm_ExportUserRigths.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "vc_NeutralFile.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace neutral_file_test {

class Console : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

class NeutralSystemFiles : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
        manager = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(manager);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        WorldObjectInfoTest::TearDown();
    }
    std::string bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The records of a file with every LOID (of the record and in its links)
    // replaced by the name of its object, sorted: two files of the same
    // objects compare although the objects are new.
    static std::vector<std::wstring> records(const std::string& path)
    {
        std::vector<vc_NeutralRecord> read;
        EXPECT_TRUE(vc_readNeutralRecords(vc_String(path.c_str()), read));
        std::map<std::wstring, std::wstring> names;
        for (const vc_NeutralRecord& r : read)
            for (const auto& v : r.values)
                if (v.first == L"P_name")
                    names[r.loid] = v.second;
        auto named = [&names](const std::wstring& loid) {
            auto found = names.find(loid);
            return found != names.end() ? L"<" + found->second + L">" : L"<?" + loid + L">";
        };
        std::vector<std::wstring> out;
        for (const vc_NeutralRecord& r : read) {
            std::wstring text = named(r.loid) + L" " + r.type1 + L" " + r.type2;
            std::vector<std::wstring> values;
            // The stamps of creation and change are the clock's when an
            // import makes or changes the objects: a second may have passed.
            static const std::set<std::wstring> stamps{L"P_uid", L"P_creationdate", L"P_creationdatetime",
                                                       L"P_updatedate", L"P_updatedatetime"};
            for (const auto& v : r.values)
                if (stamps.count(v.first) == 0)
                    values.push_back(v.first + L"=" + v.second);
            std::sort(values.begin(), values.end());
            for (const std::wstring& v : values)
                text += L" " + v;
            std::vector<std::wstring> links;
            for (const std::wstring& link : r.links) {
                std::vector<std::wstring> words;
                std::size_t from = 0;
                for (std::size_t at; (at = link.find(L';', from)) != std::wstring::npos; from = at + 1)
                    words.push_back(link.substr(from, at - from));
                words.push_back(link.substr(from));
                std::wstring line = words[0] + L";" + (words.size() > 1 ? words[1] : L"");
                for (std::size_t i = 2; i < words.size(); ++i)
                    line += L";" + named(words[i]);
                links.push_back(line);
            }
            std::sort(links.begin(), links.end());
            for (const std::wstring& l : links)
                text += L" " + l;
            out.push_back(text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<zel_WorldObject*> stored(const char* className = nullptr)
    {
        std::vector<zel_WorldObject*> found;
        PLinkVstr all =
            className != nullptr && std::string(className) == "ow_DbNetwork"
                ? PClassObject<ow_DbNetwork>::Pointer()->select(db->systemDbName().asAsciiChar(), 1, PPredicate())
                : PClassObject<zel_WorldObject>::Pointer()->select(db->systemDbName().asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i)
            found.push_back(static_cast<zel_WorldObject*>(all[i].get()));
        return found;
    }

    Console console;
    zel_ObjectManager* manager = nullptr;

private:
    zel_ErrorManager* previousErrors = nullptr;
};

class NeutralStructureFile : public NeutralSystemFiles {
protected:
    void SetUp() override
    {
        NeutralSystemFiles::SetUp();
        ow_DbNetwork* domain = entry("VCS-DOM", L"plant", nullptr);
        ow_DbNetwork* host = entry("VCS-NODE", L"srv1", domain);
        ow_DbNetwork* groups[] = {entry("VCS-DBGP", L"archive", host), entry("VCS-DBGP", L"work", host)};
        // A little more than 500 records: links whose ends lie on both sides
        // of the 500th record.
        for (int i = 0; i < databases(); ++i)
            entry("VCS-DB", (L"db" + std::to_wstring(i)).c_str(), groups[i % 2]);
        entry("VCS-DB", L"multi", groups[0])
            ->setPropertyText(vc_String(L"P_comment"), vc_String(L"first line\r\nsecond; with separator"), false);
    }
    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        EXPECT_NE(made, nullptr);
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // 4 + 497 + 1: a little more than 500 records.
    virtual int databases() const { return 497; }
};

// The same network with a few databases, where the number does not matter.
class NeutralSmallStructureFile : public NeutralStructureFile {
protected:
    int databases() const override { return 6; }
};

TEST_F(NeutralStructureFile, ExportImportExportGivesTheSameRecords)
{
    const std::string first = dir.file("voskare_dbstruct.txt");
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(first.c_str())));
    // The header: the compressed wide form and the offset of the records.
    EXPECT_EQ(bytes(first).substr(0, 26), std::string("VCDBCONVERT-CU\r\n00000026\r\n"));

    const std::vector<std::wstring> before = records(first);
    ASSERT_EQ(before.size(), std::size_t(4 + databases() + 1));
    ASSERT_GT(before.size(), 500u);
    auto recordOf = [&before](const wchar_t* name) {
        const auto found = std::find_if(before.begin(), before.end(), [name](const std::wstring& r) {
            return r.rfind(L"<" + std::wstring(name) + L">", 0) == 0;
        });
        return found != before.end() ? *found : std::wstring();
    };
    EXPECT_NE(recordOf(L"multi").find(L" P_comment=first line||second; with separator "), std::wstring::npos)
        << "line ends as \"|\"";
    EXPECT_EQ(recordOf(L"srv1").rfind(L"<srv1> VCS-NODE ow_DbNetwork ", 0), 0u) << "TYPE1 the type, TYPE2 the class";
    for (const wchar_t* link :
         {L"MAJLNK;STRUCTURE;<plant>;<srv1>", L"SUBLNK;STRUCTURE;<srv1>;<archive>", L"SUBLNK;STRUCTURE;<srv1>;<work>"})
        EXPECT_NE(recordOf(L"srv1").find(link), std::wstring::npos) << vc_String(link).copyAsUTF8();
    EXPECT_NE(recordOf(L"db495").find(L"MAJLNK;STRUCTURE;<work>;<db495>"), std::wstring::npos);
    EXPECT_NE(recordOf(L"work").find(L"SUBLNK;STRUCTURE;<work>;<db495>"), std::wstring::npos);

    const std::vector<zel_WorldObject*> old = stored("ow_DbNetwork");
    ASSERT_TRUE(cm_ExportDBStructure::importStructure(vc_String(first.c_str())));
    const std::vector<zel_WorldObject*> now = stored("ow_DbNetwork");
    EXPECT_EQ(now.size(), old.size());
    std::size_t kept = 0;
    for (zel_WorldObject* o : now)
        kept += std::count(old.begin(), old.end(), o);
    EXPECT_EQ(kept, 1u) << "only the domain stays; every other entry is new";

    const std::string second = dir.file("again.txt");
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(second.c_str())));
    std::vector<std::wstring> expected = before;
    // The line ends were "|" in the file: they come back as "|".
    EXPECT_EQ(records(second), expected);
}

TEST_F(NeutralSmallStructureFile, ADamagedFileIsRefusedBeforeAnythingGoes)
{
    const std::string good = dir.file("good.txt");
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(good.c_str())));
    const std::vector<std::wstring> before = records(good);
    const std::vector<zel_WorldObject*> entries = stored("ow_DbNetwork");
    const std::string whole = bytes(good);
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"cut off", whole.substr(0, whole.size() * 2 / 3)},
        {"not a neutral file", "VCDBCONVERT\r\nhello\r\n"},
        {"the header only", whole.substr(0, 26)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = dir.file("bad.txt");
        std::ofstream(bad, std::ios::binary) << c.content;
        EXPECT_FALSE(cm_ExportDBStructure::importStructure(vc_String(bad.c_str())));
        EXPECT_EQ(stored("ow_DbNetwork"), entries) << "the network as it was";
    }
    EXPECT_FALSE(cm_ExportDBStructure::importStructure(vc_String(dir.file("missing.txt").c_str())));
    EXPECT_EQ(stored("ow_DbNetwork"), entries);
    const std::string check = dir.file("check.txt");
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(check.c_str())));
    EXPECT_EQ(records(check), before);
    // A failed export says so and leaves the old file.
    EXPECT_FALSE(cm_ExportDBStructure::exportStructure(vc_String(dir.file("no/such/folder/x.txt").c_str())));
}

class NeutralUserFile : public NeutralSystemFiles {
protected:
    void SetUp() override
    {
        NeutralSystemFiles::SetUp();
        auto* prototype = makeIn<ow_User>(definitions());
        prototype->setObjectState(0);
        manager->addDefaultObject(prototype);
        for (const char* type : {"VCS-UGRP", "VCS-ROLE", "VCS-STAT", "VCS-GACC", "VCS-CACC", "VCS-SACC"}) {
            auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
            made->setObjectState(0);
            manager->addDefaultObject(made);
        }
        top = makeIn<zel_WorldObject>(db->systemDbName(), zel_String("VCS-UMGR"), 2);
        top->setName(zel_UcString(L"users"));
        user = makeIn<ow_User>(db->systemDbName());
        user->setName(zel_UcString(L"jo"));
        user->setPassword(vc_String(L"secret-of-jo"));
        // One object of each further type below the user manager, the user
        // below each of them.
        const struct {
            const char* type;
            const wchar_t* name;
        } others[] = {
            {"VCS-UGRP", L"night shift"}, {"VCS-ROLE", L"engineers"}, {"VCS-STAT", L"released"},
            {"VCS-GACC", L"general"},     {"VCS-CACC", L"classes"},   {"VCS-SACC", L"states"},
        };
        top->addSubObject(user, ow_LinkKind::STRUCTURE);
        for (const auto& o : others) {
            auto* made = makeIn<zel_WorldObject>(db->systemDbName(), zel_String(o.type), 2);
            made->setName(zel_UcString(o.name));
            top->addSubObject(made, ow_LinkKind::STRUCTURE);
            made->addSubObject(user, ow_LinkKind::STRUCTURE);
        }
    }
    zel_WorldObject* top = nullptr;
    ow_User* user = nullptr;
};

TEST_F(NeutralUserFile, EightTypesAndOnlyHashes)
{
    const std::string first = dir.file("voskare_users.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(first.c_str())), 1);
    EXPECT_EQ(bytes(first).substr(0, 26), std::string("VCDBCONVERT-CU\r\n00000026\r\n"));
    const std::vector<std::wstring> before = records(first);
    ASSERT_EQ(before.size(), 8u);
    std::set<std::wstring> types;
    std::size_t hashes = 0;
    for (const std::wstring& r : before) {
        types.insert(r.substr(r.find(L"> ") + 2, 8));
        EXPECT_EQ(r.find(L"secret-of-jo"), std::wstring::npos) << "no clear password";
        if (r.find(L"P_password=") != std::wstring::npos) {
            ++hashes;
            EXPECT_EQ(r.find(L"P_password= "), std::wstring::npos) << "the stored hash, not nothing";
        }
    }
    EXPECT_EQ(types.size(), 8u);
    EXPECT_EQ(hashes, 1u) << "for the one user";
    // The user: below the manager and each of the six others, each link in
    // the records of both its ends.
    const auto jo =
        std::find_if(before.begin(), before.end(), [](const std::wstring& r) { return r.rfind(L"<jo>", 0) == 0; });
    ASSERT_NE(jo, before.end());
    for (const wchar_t* above :
         {L"users", L"night shift", L"engineers", L"released", L"general", L"classes", L"states"}) {
        EXPECT_NE(jo->find(L"MAJLNK;STRUCTURE;<" + std::wstring(above) + L">;<jo>"), std::wstring::npos);
        const auto upper = std::find_if(before.begin(), before.end(), [above](const std::wstring& r) {
            return r.rfind(L"<" + std::wstring(above) + L">", 0) == 0;
        });
        ASSERT_NE(upper, before.end());
        EXPECT_NE(upper->find(L"SUBLNK;STRUCTURE;<" + std::wstring(above) + L">;<jo>"), std::wstring::npos);
    }
    const std::string all = bytes(first);
    EXPECT_EQ(all.find("secret"), std::string::npos);
    for (const std::wstring& line : console.shown)
        EXPECT_EQ(line.find(L"secret"), std::wstring::npos);

    ASSERT_EQ(cm_ExportUserRigths().importUsers(vc_String(first.c_str())), 1);
    std::vector<ow_User*> users;
    for (zel_WorldObject* o : stored())
        if (auto* u = dynamic_cast<ow_User*>(o))
            users.push_back(u);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_NE(users[0], user) << "a new user";
    EXPECT_TRUE(users[0]->checkPassword(vc_String(L"secret-of-jo"))) << "from the hash";

    const std::string second = dir.file("again.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(second.c_str())), 1);
    EXPECT_EQ(records(second), before);

    // A damaged file changes nothing.
    const std::string bad = dir.file("bad.txt");
    std::ofstream(bad, std::ios::binary) << bytes(second).substr(0, bytes(second).size() / 2);
    EXPECT_EQ(cm_ExportUserRigths().importUsers(vc_String(bad.c_str())), 0);
    const std::string third = dir.file("third.txt");
    ASSERT_EQ(cm_ExportUserRigths().exportUsers(vc_String(third.c_str())), 1);
    EXPECT_EQ(records(third), before);
}

}  // namespace neutral_file_test
