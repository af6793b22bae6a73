// The project's popup entries and its commands: new order, document values,
// search and the user's paste containers.
#include "project_info_world.h"

#include "PClass.h"
#include "VirtualCmdSystem.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "vc_Environment.h"
#include "zel_DocuManager.h"
#include "zel_RootProject.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace projectinfotest {
namespace {

using objtest::Lines;

// The document manager of a test: one status and one read answer per
// document name, the documents read in order.
class ScriptedDocuManager : public zel_DocuManager {
public:
    int initSystem(zel_InfoManager*) override { return available ? 1 : 0; }
    int status(zel_PropertyObject* document) override
    {
        return std::wstring(document->name().asWChar()).find(L"unmanaged") == std::wstring::npos ? 1 : 0;
    }
    int readValues(zel_PropertyObject* document) override
    {
        read.emplace_back(document->name().asWChar());
        return std::wstring(document->name().asWChar()).find(L"broken") == std::wstring::npos ? 1 : 0;
    }
    bool available = true;
    std::vector<std::wstring> read;
};

class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        runs.push_back(std::string(className) + "|" +
                       (object != nullptr ? vc_String(object->name().asWChar()).asChar() : ""));
        return true;
    }
    std::vector<std::string> runs;
};

class ProjectPopupTest : public ProjectInfoTest {
protected:
    void TearDown() override
    {
        zel_DocuManager::install(nullptr);
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ProjectInfoTest::TearDown();
    }
    // The entries the project adds after those of the plant-object popup.
    Lines projectEntries()
    {
        const Lines plant = popup(prj);
        Lines all = projectPopup();
        EXPECT_GE(all.size(), plant.size());
        EXPECT_TRUE(std::equal(plant.begin(), plant.end(), all.begin())) << "the plant-object entries come first";
        return Lines(all.begin() + static_cast<long>(plant.size()), all.end());
    }
    ow_NamedContainer* container(const wchar_t* name, const char* type = "CTN-PASTE")
    {
        auto* made = makeIn<ow_NamedContainer>(project());
        made->setType(type);
        made->setName(zel_UcString(name));
        return made;
    }
};

TEST_F(ProjectPopupTest, EntriesFollowRightsAndSession)
{
    ScriptedDocuManager docs;
    const struct {
        const char* what;
        bool plainUser;
        bool readOnly;
        bool docuSystem;
        Lines expected;
    } cases[] = {
        {"administrator",
         false,
         false,
         false,
         {"MENU_ADDUSER", "MENU_ADDUGRP", "MENU_ADDROLE", "MENU_ADDORDER", "MENU_SEARCHOBJS"}},
        {"plain user: member entries kept, disabled",
         true,
         false,
         false,
         {"MENU_ADDUSER (off)", "MENU_ADDUGRP (off)", "MENU_ADDROLE (off)", "MENU_ADDORDER", "MENU_SEARCHOBJS"}},
        {"with a document manager",
         false,
         false,
         true,
         {"MENU_ADDUSER", "MENU_ADDUGRP", "MENU_ADDROLE", "MENU_ADDORDER", "MENU_DOCUMGR", "  MENU_READVALUES",
          "MENU_SEARCHOBJS"}},
        {"read-only session", false, true, true, {"MENU_DOCUMGR", "  MENU_READVALUES (off)", "MENU_SEARCHOBJS"}},
    };
    zel_DocuManager::install(&docs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plainUser)
            asPlainUser();
        else
            asAdministrator();
        docs.available = c.docuSystem;
        ow_KernelState::instance().setReadOnly(c.readOnly);
        EXPECT_EQ(projectEntries(), c.expected);
        ow_KernelState::instance().setReadOnly(false);
    }
}

TEST_F(ProjectPopupTest, PasteContainersOfTheCurrentUserOnly)
{
    const std::wstring me = vc_Environment::userName().wstr();
    container(me.c_str());
    container(L"somebody-else");
    container(me.c_str(), "CTN-TASK");
    container(me.c_str());
    const Lines plain = {"MENU_ADDUSER", "MENU_ADDUGRP", "MENU_ADDROLE", "MENU_ADDORDER", "MENU_SEARCHOBJS"};
    EXPECT_EQ(projectEntries(), plain) << "switch unset";
    setVariable("PASTECONTAINER", "ON");
    EXPECT_EQ(projectEntries(), plain) << "no current project";
    ow_GlobalContext::instance().setCurrentProject(prj, false);
    const std::string mine = vc_String(me.c_str()).asChar();
    Lines expected = plain;
    expected.insert(expected.end(), {"MENU_CONTAINER", "  " + mine, "  " + mine});
    EXPECT_EQ(projectEntries(), expected);

    // Each item carries its container's position.
    zel_ProjectInfo info;
    info.setProject(prj);
    VPopupMenu menu;
    info.showPopupMenu(0, 0, &menu, 0);
    VPopupMenu* list = menu.itemAt(menu.count() - 1)->submenu();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(list->itemAt(0)->itemData(), 0);
    EXPECT_EQ(list->itemAt(1)->itemData(), 1);
}

TEST_F(ProjectPopupTest, PasteContainerShowsItsValidPlantObjects)
{
    setVariable("PASTECONTAINER", "ON");
    ow_GlobalContext::instance().setCurrentProject(prj, false);
    ow_NamedContainer* box = container(vc_Environment::userName().wstr().c_str());
    zel_WorldObject* pump = object("ZEL-PUMP");
    box->addObject(pump);
    box->addObject(newObject(project(), "ZEL-NOTE"));
    std::vector<std::vector<zel_PropertyObject*>> shown;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(core.info(dialog->handle())->text, L"Default");
        std::vector<zel_PropertyObject*> rows;
        zel_TableView* table = dialog->tableView();
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < table->rowCount(); ++i)
            rows.push_back(table->rowObject(i));
        shown.push_back(rows);
        core.click(dialog->cancelButton()->handle());
    });
    runOnProject(&zel_ProjectInfo::onPasteContainer, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::vector<zel_PropertyObject*>{pump}) << "only the plant object stays";
    // A position past the containers, and the submenu's own entry, do nothing.
    runOnProject(&zel_ProjectInfo::onPasteContainer, 1);
    runOnProject(&zel_ProjectInfo::onPasteContainer, -1);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ProjectPopupTest, NewOrderIsKeptOnlyWhenTheEditorConfirms)
{
    auto orders = [&] { return children(prj, "VCS-ORDR"); };
    view->editorAnswer = false;
    runOnProject(&zel_ProjectInfo::onAddOrder);
    ASSERT_EQ(view->edited.size(), 1u);
    EXPECT_TRUE(orders().empty());
    EXPECT_TRUE(stored("VCS-ORDR").empty()) << "the unconfirmed order is deleted again";
    view->editorAnswer = true;
    runOnProject(&zel_ProjectInfo::onAddOrder);
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0], view->edited.back());
    EXPECT_EQ(orders()[0]->databaseName(), prj->databaseName()) << "stored with the project";
}

TEST_F(ProjectPopupTest, DocumentValuesAreReadForManagedDocuments)
{
    ScriptedDocuManager docs;
    zel_DocuManager::install(&docs);
    for (const wchar_t* name : {L"a", L"unmanaged broken", L"b"}) {
        zel_WorldObject* document = object("ZEL-RDOC");
        document->setName(zel_UcString(name));
        prj->addSubObject(document, ow_LinkKind::STRUCTURE);
    }
    object("ZEL-PUMP", nullptr);
    runOnProject(&zel_ProjectInfo::onReadDocumentValues);
    std::sort(docs.read.begin(), docs.read.end());
    EXPECT_EQ(docs.read, (std::vector<std::wstring>{L"a", L"b"})) << "status 0 is skipped";
    EXPECT_TRUE(console.messages.empty()) << "a skipped document never fails the run";
    ASSERT_EQ(console.progress.size(), 5u);
    EXPECT_EQ(console.progress[1], L"WAIT_DOCUMGR_READ_DATA 1/3|0");
    EXPECT_EQ(console.progress[3], L"WAIT_DOCUMGR_READ_DATA 3/3|8") << "step 14/3 in whole numbers";
    EXPECT_EQ(console.progress[4], L"end|WAIT_READY");

    zel_WorldObject* broken = object("ZEL-RDOC");
    broken->setName(zel_UcString(L"broken"));
    prj->addSubObject(broken, ow_LinkKind::STRUCTURE);
    runOnProject(&zel_ProjectInfo::onReadDocumentValues);
    EXPECT_EQ(console.messages, std::vector<std::wstring>{L"INFO_ERRORON_READVALUES"}) << "one notice per run";
}

TEST_F(ProjectPopupTest, SearchNeedsARootProject)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    runOnProject(&zel_ProjectInfo::onSearchObjects);
    EXPECT_TRUE(commands.runs.empty());
    auto* root = makeIn<zel_RootProject>(project());
    root->addSubObject(prj, ow_LinkKind::STRUCTURE);
    ASSERT_NE(prj->getRootProject(), nullptr);
    runOnProject(&zel_ProjectInfo::onSearchObjects);
    EXPECT_EQ(commands.runs, std::vector<std::string>{"cm_SearchInDatabases|Plant"});
}

}  // namespace
}  // namespace projectinfotest
