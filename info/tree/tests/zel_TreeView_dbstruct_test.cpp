// The database-network structure file on a system database of real network
// entries: export and import give back the same entries and links, the file
// is the compressed Unicode neutral dump, and a file that cannot be taken as
// a whole leaves the network as it was.

#include "info_test_support.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "cm_ExportDBStructure.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "vc_DbObject.h"
#include "vc_NeutralFile.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zel_TreeView_dbstruct_test_cpp {

class Console : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

class StructureFile : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        ow_GlobalContext::instance().setErrorManager(&console);
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        domain = entry("VCS-DOM", L"plant", nullptr);
        ow_DbNetwork* host = entry("VCS-NODE", L"srv1", domain);
        ow_DbNetwork* group = entry("VCS-DBGP", L"archive", host);
        ow_DbNetwork* alpha = entry("VCS-DB", L"alpha", group);
        alpha->setPropertyText(vc_String(L"P_comment"), vc_String(L"first line\nsecond; with separator"), false);
        alpha->setLoid(zel_String("7.0.99"));
        entry("VCS-DB", L"beta", host);
        ow_DbNetwork* other = entry("VCS-NODE", L"srv2", domain);
        // A group reached from two hosts, and a composite link.
        other->addSubObject(group, ow_LinkKind::STRUCTURE);
        other->addSubObject(entry("VCS-DB", L"gamma", nullptr), ow_LinkKind::COMPOSITE);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ow_GlobalContext::instance().setErrorManager(nullptr);
        InfoProjectTest::TearDown();
    }
    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        EXPECT_NE(made, nullptr);
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    static std::string nameOf(zel_PropertyObject* object) { return vc_String(object->name().asWChar()).asChar(); }
    // The network below the domains as lines "kind parent > type name
    // [comment]", sorted, so that two networks of new objects compare.
    std::vector<std::string> network()
    {
        std::vector<std::string> lines;
        std::function<void(zel_WorldObject*)> walk = [&](zel_WorldObject* at) {
            for (int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
                vc_Collection<zel_PropertyObject> subs;
                at->zel_WorldObject::collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
                for (std::uint32_t i = 0; i < subs.count(); ++i) {
                    auto* sub = static_cast<ow_DbNetwork*>(subs.at(i));
                    lines.push_back(std::to_string(kind) + " " + nameOf(at) + " > " + sub->type().asChar() + " " +
                                    nameOf(sub) + " [" + sub->getPropertyValue(L"P_comment").asChar() + "] " +
                                    sub->loid().asChar());
                    walk(sub);
                }
            }
        };
        for (zel_WorldObject* top : entries())
            if (top->type() == zel_String("VCS-DOM"))
                walk(top);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // Every network entry of the system database.
    std::vector<zel_WorldObject*> entries()
    {
        std::vector<zel_WorldObject*> found;
        PLinkVstr all =
            PClassObject<ow_DbNetwork>::Pointer()->select(db->systemDbName().asAsciiChar(), 1, PPredicate());
        for (std::size_t i = 0; i < all.size(); ++i)
            found.push_back(static_cast<zel_WorldObject*>(all[i].get()));
        return found;
    }
    std::string file() const { return dir.file("voskare_dbstruct.txt"); }
    // The network as an import gives it back: line ends in values are "|".
    static std::vector<std::string> asImported(std::vector<std::string> lines)
    {
        for (std::string& line : lines)
            std::replace(line.begin(), line.end(), '\n', '|');
        return lines;
    }

    Console console;
    zel_ObjectManager* objects = nullptr;
    ow_DbNetwork* domain = nullptr;
};

TEST_F(StructureFile, ExportThenImportGivesTheSameEntriesAndLinks)
{
    const std::vector<std::string> before = network();
    ASSERT_EQ(before.size(), 8u);
    const std::vector<zel_WorldObject*> oldEntries = entries();

    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(file().c_str())));
    EXPECT_EQ(dbtest::readBytes(file()).substr(0, 14), "VCDBCONVERT-CU");
    EXPECT_NE(std::find(console.shown.begin(), console.shown.end(), L"Write alpha"), console.shown.end());

    ASSERT_TRUE(cm_ExportDBStructure::importStructure(vc_String(file().c_str())));
    EXPECT_EQ(network(), asImported(before));
    // The domain stayed; everything else was made anew, and nothing doubled.
    const std::vector<zel_WorldObject*> now = entries();
    EXPECT_EQ(now.size(), oldEntries.size());
    int kept = 0;
    for (zel_WorldObject* e : now)
        kept += std::count(oldEntries.begin(), oldEntries.end(), e) ? 1 : 0;
    EXPECT_EQ(kept, 1);
    EXPECT_NE(std::find(now.begin(), now.end(), domain), now.end());
}

TEST_F(StructureFile, ImportIntoANetworkWithoutEntriesRebuildsIt)
{
    const std::vector<std::string> before = network();
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(file().c_str())));
    for (zel_WorldObject* e : entries())
        e->deleteObject();
    ASSERT_TRUE(entries().empty());

    ASSERT_TRUE(cm_ExportDBStructure::importStructure(vc_String(file().c_str())));
    EXPECT_EQ(network(), asImported(before));
}

// Files the import cannot take as a whole: the network stays as it was.
TEST_F(StructureFile, AFileThatCannotBeTakenWholeLeavesTheNetwork)
{
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(file().c_str())));
    const std::string good = dbtest::readBytes(file());
    const std::vector<std::string> before = network();
    const std::vector<zel_WorldObject*> oldEntries = entries();

    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const std::string bad = dir.file("bad.txt");
    const std::vector<Case> cases = {
        {"cut short", [&] { dbtest::writeBytes(bad, good.substr(0, good.size() - 12)); }},
        {"not a dump", [&] { dbtest::writeBytes(bad, "plain text\n"); }},
        {"missing", [&] { std::remove(bad.c_str()); }},
        {"foreign class after good records",
         [&] {
             vc_NeutralFile writer(vc_String(bad.c_str()), 1);
             ASSERT_EQ(writer.setEncoding(1), vc_NeutralFile::kDone);
             vc_Collection<vc_TokenString> props;
             vc_TokenString name(vc_String(L"P_name;x"));
             props.append(&name);
             vc_Collection<vc_TokenString> links;
             vc_DbObject first(vc_DbConvLoid(1, 1));
             first.setAll(vc_DbConvLoid(1, 1), vc_String(L"ow_DbNetwork"), vc_String(L"VCS-NODE"), props, links);
             vc_DbObject second(vc_DbConvLoid(2, 1));
             second.setAll(vc_DbConvLoid(2, 1), vc_String(L"zel_Pipe"), vc_String(L"VCS-DB"), props, links);
             ASSERT_EQ(writer.writeObject(first), vc_NeutralFile::kDone);
             ASSERT_EQ(writer.writeObject(second), vc_NeutralFile::kDone);
             ASSERT_EQ(writer.close(), vc_NeutralFile::kDone);
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        EXPECT_FALSE(cm_ExportDBStructure::importStructure(vc_String(bad.c_str()))) << c.what;
        EXPECT_EQ(network(), before) << c.what;
        std::vector<zel_WorldObject*> now = entries();
        std::sort(now.begin(), now.end());
        std::vector<zel_WorldObject*> old = oldEntries;
        std::sort(old.begin(), old.end());
        EXPECT_EQ(now, old) << c.what;
    }
}

TEST_F(StructureFile, ImportWithoutAnObjectManagerChangesNothing)
{
    ASSERT_TRUE(cm_ExportDBStructure::exportStructure(vc_String(file().c_str())));
    const std::vector<zel_WorldObject*> oldEntries = entries();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_FALSE(cm_ExportDBStructure::importStructure(vc_String(file().c_str())));
    EXPECT_EQ(console.shown.back(), L"Invalide objectmanager!");
    EXPECT_EQ(entries().size(), oldEntries.size());
}

}  // namespace zel_TreeView_dbstruct_test_cpp
