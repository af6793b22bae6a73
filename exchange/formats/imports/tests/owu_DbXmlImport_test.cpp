// The XML database import: the database name a file asks for, projects with
// unique names, objects made from the object manager's default objects and
// hung under their parents by the link rules, xmlids within one project,
// properties set or added, documents through the document maker, and the
// failures that end a run. The import of a whole file is dumped and
// compared with a golden text.

#include "../../../reports/lists/tests/list_test_world.h"

#include "ow_DocumentReadIn.h"
#include "owu_DbXmlImport.h"
#include "vc_HostileXml.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace owu_DbXmlImport_test {

std::string fixturePath(const std::string& name)
{
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

// Records the documents asked for and makes them as the default maker does;
// records the read-ins too.
class RecordingDocuments : public owu_DbXmlDocuments, public ow_DocumentReadIn {
public:
    RecordingDocuments()
    {
        owu_DbXmlDocuments::install(this);
        ow_DocumentReadIn::install(this);
    }
    ~RecordingDocuments() override
    {
        owu_DbXmlDocuments::install(nullptr);
        ow_DocumentReadIn::install(nullptr);
    }
    zel_PropertyObject* createDocument(zel_PropertyObject* parent, const char* type, const vc_String& fileName,
                                       const vc_String& extension, const vc_String& templatePath,
                                       const char* applicationId) override
    {
        calls.push_back(std::string("create ") + type + " [" + fileName.asChar() + "] [" + extension.asChar() + "] [" +
                        templatePath.asChar() + "] [" + applicationId + "]");
        return owu_DbXmlDocuments::createDocument(parent, type, fileName, extension, templatePath, applicationId);
    }
    bool readInDocument(ow_Document* document, bool) override
    {
        calls.push_back(std::string("read in ") + vc_String(document->getFileName().asWChar()).asChar());
        return true;
    }
    std::vector<std::string> calls;
};

class DbXmlImport : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        makeDatabase("xmlfill.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"xmlfill.prj")));
        define("NOTE", "ZEL-PIPE", 0);
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        for (const char* type : {"ZEL-PLNT", "ZEL-PIPE"}) {
            zel_WorldObject* model = make(type, L"default");
            // Default objects carry the values of their type.
            set(model, "DESCRIPTION", L"-");
            set(model, "COUNT", L"0");
            (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(model);
        }
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(document);
        for (const char* rule : {"RootProject;Project;1:n;STRUCTURE", "Project;ZEL-PLNT;1:n;STRUCTURE",
                                 "ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE", "ZEL-PIPE;Document;1:n;DOCUMENT"})
            objects->addLinkType(zel_TokenString(rule, ";"));
        ow_GlobalContext::instance().setObjectManager(objects);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ListTest::TearDown();
    }
    std::string extraIni() const override { return ListTest::extraIni() + "PAT_PATH=" + templates() + "\n"; }
    std::string templates() const { return dir.file("templates"); }

    vc_String databaseName() const { return vc_String(L"xmlfill.prj"); }
    zel_RootProject* store()
    {
        const vc_String previous = db->projectDbName();
        db->setProjectDbName(databaseName());
        zel_RootProject* root = zel_SelectionManager::instance().storeObject();
        db->setProjectDbName(previous);
        return root;
    }

    // One line per object: the link kind it hangs by, its type and values;
    // below it its structure, composite and document sub objects (below the
    // root project its projects).
    static void dump(zel_PropertyObject* object, int depth, std::string& out, const char* kind = "")
    {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += std::string(kind) + std::string(object->type().asChar());
        for (const wchar_t* name : {L"P_name", L"DESCRIPTION", L"COUNT", L"NOTE", L"REMARK", L"SECRET", L"LANGUAGE"}) {
            const vc_String value = object->getPropertyValue(name);
            // The root project's name holds the host.
            if (!value.isEmpty() && !(std::wstring(name) == L"P_name" && (value == L"default" || depth == 0)))
                line += std::string(" ") + vc_String(name).asChar() + "=" + value.asChar();
        }
        if (auto* document = dynamic_cast<ow_Document*>(object))
            line += std::string(" file=") + vc_String(document->getFileName().asWChar()).asChar();
        if (auto* folder = dynamic_cast<zel_Project*>(object))
            line += std::string(" folder=") + vc_String(folder->getFolderName().asWChar()).asChar();
        out += line + "\n";
        if (depth > 8)
            return;
        for (auto [mask, name] : {std::pair{ow_LinkKind::STRUCTURE, "S "}, std::pair{ow_LinkKind::COMPOSITE, "C "},
                                  std::pair{ow_LinkKind::DOCUMENT, "D "}}) {
            // A root project gives its projects, which hang by structure
            // links, to a walk over the project link kind alone.
            int asked = mask;
            if (dynamic_cast<zel_RootProject*>(object))
                asked = mask == ow_LinkKind::STRUCTURE ? ow_LinkKind::PROJECT : 0;
            if (asked == 0)
                continue;
            vc_Collection<zel_PropertyObject> subs;
            zel_TypeNumberList none;
            object->collectSubObjects(subs, asked, none, none);
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (!dynamic_cast<zel_RootProject*>(subs.at(i)))
                    dump(subs.at(i), depth + 1, out, name);
        }
    }
    std::string dumpStore()
    {
        std::string out;
        dump(store(), 0, out);
        return out;
    }

    zel_ObjectManager* objects = nullptr;
};

TEST_F(DbXmlImport, LoadTakesTheDatabaseName)
{
    struct Case {
        const char* xml;
        bool ok;
        const wchar_t* name;
    };
    const std::vector<Case> cases{
        {"<DATABASE name=\"My Plant Db\"/>", true, L"My_Plant_Db"},
        {"<DATABASE name=\"0123456789012345678901234567890123456789\"/>", true, L"012345678901234567890123456789"},
        {"<DATABASE name=\"\"/>", false, L""},
        {"<DATABASE/>", false, L""},
        {"<PROJECT name=\"x\"/>", false, L""},
        {"<DATABASE name=\"x\">", false, L""},
        {"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        owu_DbXmlImport import;
        EXPECT_EQ(import.loadText(c.xml), c.ok);
        EXPECT_EQ(import.databaseName().wstr(), c.name);
    }
    owu_DbXmlImport missing;
    EXPECT_FALSE(missing.load(vc_String((outFolder() + "/none.xml").c_str())));
}

// The hostile documents as database files: refused with a reason naming
// the file, or read with the database name spelled as the characters the
// predefined entities and character references stand for. A FIFO in the
// file's place is refused at once.
TEST_F(DbXmlImport, FilesWithEntitiesOfTheirOwnOrNoRegularFileAreRefused)
{
    const std::string path = outFolder() + "/hostile.xml";
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        wintest::writeBytes(path, "<?xml version=\"1.0\"?>\n" + c.prolog + "<DATABASE name=\"" + c.value +
                                      "\"><PROJECT name=\"P\" mainpath=\"/p\">" + c.text + "</PROJECT></DATABASE>");
        owu_DbXmlImport import;
        const bool loaded = import.load(vc_String(path.c_str()));
        if (c.refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(import.databaseName().wstr(), L"");
            EXPECT_NE(import.error().wstr().find(L"hostile.xml"), std::wstring::npos) << import.error().asChar();
            continue;
        }
        ASSERT_TRUE(loaded) << import.error().asChar();
        std::wstring name = win::utf8ToWide(c.readValue).substr(0, 30);
        std::replace(name.begin(), name.end(), L' ', L'_');
        EXPECT_EQ(import.databaseName().wstr(), name);
    }
    const std::string fifo = outFolder() + "/pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    owu_DbXmlImport import;
    bool loaded = true;
    EXPECT_TRUE(hostilexml::returnsOnFifo(fifo, [&] { loaded = import.load(vc_String(fifo.c_str())); }));
    EXPECT_FALSE(loaded);
    EXPECT_NE(import.error().wstr().find(L"pipe.xml"), std::wstring::npos) << import.error().asChar();
}

TEST_F(DbXmlImport, ImportsProjectsObjectsPropertiesAndDocuments)
{
    RecordingDocuments documents;
    owu_DbXmlImport import;
    ASSERT_TRUE(import.load(vc_String(fixturePath("plant.xml").c_str())));
    EXPECT_EQ(import.databaseName().wstr(), L"My_Plant_Db");
    ASSERT_TRUE(import.run(databaseName()));
    EXPECT_TRUE(db->isConnected(databaseName()));
    EXPECT_EQ(dumpStore(), readFile(fixturePath("plant.dump")));
    EXPECT_EQ(documents.calls,
              (std::vector<std::string>{"create Document [pipe.sheet] [doc] [" + templates() + "\\sheet.doc] [WORD]",
                                        "read in pipe.sheet.doc"}));
}

TEST_F(DbXmlImport, FailuresEndTheRunAndKeepWhatWasMade)
{
    struct Case {
        const char* name;
        const char* xml;
        int projects;  // made before the failure
    };
    const std::vector<Case> cases{
        {"no mainpath",
         "<DATABASE name='d'><PROJECT name='A' mainpath='a'/><PROJECT name='B'/>"
         "<PROJECT name='C' mainpath='c'/></DATABASE>",
         1},
        {"no name", "<DATABASE name='d'><PROJECT mainpath='a'/></DATABASE>", 0},
        {"file without template",
         "<DATABASE name='d'><PROJECT name='A' mainpath='a'><FILE type='Document'>x.doc"
         "</FILE></PROJECT><PROJECT name='B' mainpath='b'/></DATABASE>",
         1},
        // A failure below an object is that object's own affair.
        {"file without template deeper",
         "<DATABASE name='d'><PROJECT name='A' mainpath='a'><OBJECT type='ZEL-PLNT'>"
         "<FILE type='Document'>x.doc</FILE></OBJECT></PROJECT>"
         "<PROJECT name='B' mainpath='b'/><PROJECT name='C'/></DATABASE>",
         2},
        {"template outside the template folder",
         "<DATABASE name='d'><PROJECT name='A' mainpath='a'><FILE type='Document' template='\\..\\..\\etc\\passwd'>"
         "x.doc</FILE></PROJECT><PROJECT name='B' mainpath='b'/></DATABASE>",
         1},
        {"object without type", "<DATABASE name='d'><PROJECT name='A' mainpath='a'><OBJECT/></PROJECT></DATABASE>", 1},
        {"unknown type",
         "<DATABASE name='d'><PROJECT name='A' mainpath='a'><OBJECT type='NONE'/></PROJECT>"
         "</DATABASE>",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = store() ? dumpStore().size() : 0;
        owu_DbXmlImport import;
        ASSERT_TRUE(import.loadText(c.xml));
        EXPECT_FALSE(import.run(databaseName()));
        const std::string after = dumpStore().substr(before);
        int projects = 0;
        for (std::size_t at = after.find("\n  S Project"); at != std::string::npos;
             at = after.find("\n  S Project", at + 1))
            ++projects;
        if (after.rfind("  S Project", 0) == 0)
            ++projects;
        EXPECT_EQ(projects, c.projects) << after;
    }
}

TEST_F(DbXmlImport, ObjectIdIsAlternativeTypeAndChildrenApplyToAnObject)
{
    zel_WorldObject* plant = make("ZEL-PLNT", L"TARGET");
    set(plant, "DESCRIPTION", L"titled");
    const char* xml = "<ROOT><OBJECT type='ZEL-PIPE' objid='NONE'><PROPERTY name='COUNT'>9</PROPERTY></OBJECT>"
                      "<OBJECT type='NONE' objid='ZEL-PIPE'><PROPERTY name='COUNT'>10</PROPERTY></OBJECT>"
                      "<PROPERTY name='DESCRIPTION'>retitled</PROPERTY></ROOT>";
    vc_XmlData data;
    ASSERT_TRUE(data.readMemory(xml));
    owu_DbXmlImport import;
    EXPECT_TRUE(import.importChildren(plant, data.root()));
    std::string out;
    dump(plant, 0, out);
    EXPECT_EQ(
        out,
        "ZEL-PLNT DESCRIPTION=retitled\n  C ZEL-PIPE DESCRIPTION=- COUNT=9\n  C ZEL-PIPE DESCRIPTION=- COUNT=10\n");
}

// An imported project is taken in by the root project as every new project
// is: it links the logged-in user (a "VCS-ULNK" named after the login).
TEST_F(DbXmlImport, AnImportedProjectLinksTheLoggedInUser)
{
    const vc_String system = db->systemDbName();
    ASSERT_FALSE(system.isEmpty());
    ASSERT_TRUE(db->isConnected(system) || db->connectDatabase(system));
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(system);
    auto* users = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    users->setType("VCS-UMGR");
    users->setName(zel_UcString(L"Users"));
    auto* me = new (PClassObject<ow_User>::Pointer()) ow_User();
    me->setName(zel_UcString(vc_Environment::userName().asWChar()));
    users->addSubObject(me, ow_LinkKind::STRUCTURE);
    db->setDefaultDatabase(previous);
    zel_WorldObject* link = make("VCS-ULNK", L"default");
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(link);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefinitionObjects)).add(link);

    owu_DbXmlImport import;
    ASSERT_TRUE(import.loadText("<DATABASE name=\"x\"><PROJECT name=\"Linked\" mainpath=\"linked\"/></DATABASE>"));
    ASSERT_TRUE(import.run(databaseName()));
    vc_Collection<zel_PropertyObject> projects;
    store()->collectSubObjects(projects, ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList());
    zel_PropertyObject* imported = nullptr;
    for (std::uint32_t i = 0; i < projects.count(); ++i)
        if (projects.at(i) && projects.at(i)->name().asWChar() == std::wstring(L"Linked"))
            imported = projects.at(i);
    ASSERT_NE(imported, nullptr);
    std::vector<std::wstring> linked;
    vc_Collection<zel_PropertyObject> subs;
    imported->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i) && std::string(subs.at(i)->type().asChar()) == "VCS-ULNK")
            linked.push_back(subs.at(i)->name().asWChar());
    EXPECT_EQ(linked, std::vector<std::wstring>{vc_Environment::userName().wstr()});
}

TEST_F(DbXmlImport, DatabaseConnectedByTheRunIsDisconnectedAgain)
{
    makeDatabase("xmlother.prj");
    for (const char* xml : {"<DATABASE name='d'/>", "<DATABASE name='d'><PROJECT name='A'/></DATABASE>"}) {
        SCOPED_TRACE(xml);
        owu_DbXmlImport import;
        ASSERT_TRUE(import.loadText(xml));
        import.run(vc_String(L"xmlother.prj"));
        EXPECT_FALSE(db->isConnected(vc_String(L"xmlother.prj")));
    }
}

}  // namespace owu_DbXmlImport_test
