// A document's popup in the project tree, walked as the user takes it:
// started as its main starts it over the demo with a document below the
// project, a right click on its row. Workflow > Reset status fields empties
// its status fields and says so; Redline copies the file the user picks in
// the file chooser beside the document's file and hangs a red-line document
// that names it below the document.

#include "VskrInfoUser_run.h"

#include "PClass.h"
#include "PQuery.h"
#include "VskrInfoStored.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_User.h"
#include "vc_Collection.h"
#include "win_path.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vskrinfo_user_documents_test {

using namespace vskrinfo_user;

constexpr const wchar_t* kDocumentName = L"P1 layout";
constexpr const char* kStatusFields[] = {"CHECKED", "APPROVED", "STATE", "ISSUED", "REVISION"};

class InfoDocumentPopupTest : public InfoUserRun {
protected:
    void SetUp() override
    {
        InfoUserRun::SetUp();
        makeDemo(12);
        addDocumentAndRights();
    }

    // A document "P1 layout" with its file P1.dwg below the project, checked,
    // approved and issued; the red-line documents' default object; every
    // user of the network an administrator.
    void addDocumentAndRights()
    {
        db->openSession();
        const vc_String definitions = db->definitionDbName();
        ASSERT_TRUE(db->connectDatabase(definitions));
        ASSERT_TRUE(db->setDefaultDatabase(definitions));
        zel_ObjectManager* manager = vskrinfo::storedOrNew<zel_ObjectManager>(definitions);
        if (manager->defaultObjectOfType("QBR-REDL") == nullptr) {
            auto* redline = new (PClassObject<ow_Document>::Pointer()) ow_Document;
            redline->setType("QBR-REDL");
            redline->setName(zel_UcString(L"Red-line"));
            for (const wchar_t* name : {L"P_filename", L"VIEWTYPE"})
                redline->setPropertyText(vc_String(name), vc_String(L""), false);
            manager->addDefaultObject(redline);
        }
        db->commit();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        auto* project = static_cast<zel_Project*>(projects[0].get());
        auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        document->setType("ZEL-RDOC");
        document->setName(zel_UcString(kDocumentName));
        project->addSubObject(document, ow_LinkKind::STRUCTURE);
        document->setFileName(zel_UcString(L"P1.dwg"));
        for (const char* field : kStatusFields)
            document->setPropertyText(vc_String(field), vc_String(L"engineer"), false);
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        const vc_String network = db->systemDbName();
        ASSERT_TRUE(db->connectDatabase(network));
        PLinkVstr users = PClassObject<ow_User>::Pointer()->select(network.asChar(), 1, PPredicate());
        ASSERT_GT(users.size(), 0u);
        for (std::size_t i = 0; i < users.size(); ++i)
            static_cast<ow_User*>(users[i].get())->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"1"), false);
        db->commit();
        db->closeSession(true);
    }
};

zel_PropertyObject* pickedDocument(World& world)
{
    zel_PropertyObject* object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
    return object != nullptr && vc_String(object->name().asWChar()).wstr() == kDocumentName ? object : nullptr;
}

Case onDocumentRow(const char* name, std::vector<std::wstring> path)
{
    Case c;
    c.name = name;
    c.via = Via::TreeContext;
    c.popupPath = std::move(path);
    c.before = [](World& world) { pickTreeRowOfType(world, "ZEL-RDOC"); };
    return c;
}

TEST_F(InfoDocumentPopupTest, ResettingTheStatusFieldsEmptiesThemAndSaysSo)
{
    Case reset =
        onDocumentRow("document row: Workflow > Reset status fields", {L"MENU_WORKFLOW", L"MENU_RESETSTATUSFIELDS"});
    reset.expected = [] { return "box:" + utf8(shown(L"INFO_STATUSFIELDS_RESETED")); };
    reset.effect = [](World& world) -> std::string {
        zel_PropertyObject* document = pickedDocument(world);
        if (document == nullptr)
            return "the document's row was not picked";
        for (const char* field : kStatusFields) {
            const std::string value = document->getPropertyValue(vc_String(field).wstr().c_str()).copyAsUTF8();
            if (!value.empty())
                return std::string(field) + " is still '" + value + "'";
        }
        return std::string();
    };
    const std::vector<Case> cases{reset};
    expectWalked(run(cases), cases);
}

// The user picks scan.pdf in the file chooser: it is copied beside P1.dwg
// as P1_REDLINING.pdf, the source stays, and the document has a red-line
// document below it that names the copy.
TEST_F(InfoDocumentPopupTest, RedliningCopiesThePickedFileBesideTheDocumentAndDescribesIt)
{
    static std::string projectFolder;
    Case redline = onDocumentRow("document row: Redline, scan.pdf picked", {L"MENU_REDLINEDOC"});
    redline.fileName = "scan.pdf";
    redline.expected = [] { return std::string("file:*"); };
    redline.before = [](World& world) {
        pickTreeRowOfType(world, "ZEL-RDOC");
        std::ofstream(world.folder + "/scan.pdf", std::ios::binary) << "%PDF scan";
        auto* project = world.tree() != nullptr ? dynamic_cast<zel_Project*>(world.tree()->rootObject()) : nullptr;
        projectFolder = project != nullptr ? win::ToOsPath(project->getProjectPath().asWChar()) : "";
        std::error_code error;
        if (!projectFolder.empty())
            std::filesystem::create_directories(projectFolder, error);
    };
    redline.effect = [](World& world) -> std::string {
        zel_PropertyObject* document = pickedDocument(world);
        if (document == nullptr)
            return "the document's row was not picked";
        vc_Collection<zel_PropertyObject> below;
        document->collectSubObjects(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        zel_PropertyObject* made = nullptr;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (std::string(below.at(i)->type().asChar()) == "QBR-REDL")
                made = below.at(i);
        if (made == nullptr)
            return "no red-line document below the document";
        const std::wstring file = made->getPropertyValue(L"P_filename").wstr();
        const std::string copy = projectFolder + "/P1_REDLINING.pdf";
        std::ifstream in(copy, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str() != "%PDF scan")
            return "no copy of the scan at " + copy + " (the red-line names '" + vc_String(file).copyAsUTF8() + "')";
        const std::wstring copyName = L"P1_REDLINING.pdf";
        if (file.size() < copyName.size() ||
            file.compare(file.size() - copyName.size(), copyName.size(), copyName) != 0)
            return "the red-line names '" + vc_String(file).copyAsUTF8() + "'";
        const std::string view = made->getPropertyValue(L"VIEWTYPE").copyAsUTF8();
        if (view != "REDLINING")
            return "the red-line's VIEWTYPE is '" + view + "'";
        std::error_code error;
        if (!std::filesystem::is_regular_file(world.folder + "/scan.pdf", error))
            return "the picked file is gone";
        return std::string();
    };
    const std::vector<Case> cases{redline};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_documents_test
