#pragma once
// The delete command's world: the database network of the network-entry
// tests (a system database, a domain, this computer's host, a project
// database "plant.prj" with its entries), the projects' folder of the
// settings in the scratch folder, a main view whose questions and delete
// dialogs answer from a script and record what they were asked, the console
// of the error manager, and a dump of the network, the users and the
// projects' folder for the golden files.

#include "admin_test_support.h"
#include "info_test_support.h"
#include "network_test_support.h"

#include "mi_DeleteDialogs.h"
#include "zel_DeleteCmd.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace deletetest {

inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}
inline std::string narrow(const wchar_t* text)
{
    return text ? narrow(std::wstring(text)) : std::string("-");
}

// The question dialog of the script: confirms or not, and records what it
// was given.
class ScriptedQuestionDialog : public mi_DeleteQuestionDialog {
public:
    void setObjects(vc_Collection<zel_PropertyObject>& objects, void*) override { given = objects.count(); }
    bool run() override { return confirm; }
    void setOption(unsigned char) override {}
    void enableAutoOptions() override {}
    bool isSelectionMode() override { return !selection.empty(); }
    void getSelection(vc_Collection<zel_PropertyObject>& objects) override
    {
        for (zel_PropertyObject* object : selection)
            objects.append(object);
    }
    void updateObjects(vc_Collection<zel_PropertyObject>&) override {}
    void completeObjects(vc_Collection<zel_PropertyObject>& objects) override
    {
        for (zel_PropertyObject* object : added)
            objects.appendIfAbsent(object);
    }
    bool withCompositeSubs() override { return true; }
    void getKeepObjects(vc_SSPCollection<zel_PropertyObject>&) override {}

    bool confirm = true;
    // Objects the dialog adds to the deletion.
    std::vector<zel_PropertyObject*> added;
    // Not empty: the dialog is in selection mode and these are what the user chose.
    std::vector<zel_PropertyObject*> selection;
    unsigned given = 0;
};

// A main view whose questions take the scripted answers and record each
// question as one line.
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* b1, const wchar_t* b2,
                          const wchar_t* b3, int) override
    {
        asked.push_back("buttons|" + narrow(text) + "|" + narrow(title) + "|" + narrow(b1) + "|" + narrow(b2) + "|" +
                        narrow(b3));
        if (buttonAnswers.empty())
            return 0;
        const int answer = buttonAnswers.front();
        buttonAnswers.pop_front();
        return answer;
    }
    int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* b1, const wchar_t* b2,
                                   const wchar_t* b3, const wchar_t* check) override
    {
        const int answer = messageBoxButtons(text, title, b1, b2, b3, 0);
        asked.back() += "|" + narrow(check);
        return answer;
    }
    bool askYesNo(bool, const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        asked.push_back("yesno|" + narrow(text.asWChar()));
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    int infoBox(const wchar_t*, const wchar_t* format, const zel_MessageArgs& args) override
    {
        zel_UcString text;
        formatMessage(format, args, text);
        asked.push_back("info|" + narrow(text.asWChar()));
        return 1;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back("error|" + narrow(caption) + "|" + narrow(format));
        return 1;
    }
    void* newDeleteQuestionDialog() override { return useOwnDialogs ? nullptr : &question; }
    void deleteDeleteQuestionDialog(void*) override { ++released; }

    std::deque<int> buttonAnswers;
    std::deque<bool> yesNoAnswers;
    std::vector<std::string> asked;
    ScriptedQuestionDialog question;
    bool useOwnDialogs = false;
    int released = 0;
};

// The console and the error file lines of the error manager.
class ConsoleLines : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { lines.push_back("show|" + narrow(text)); }
    void reportAndShow(const zel_UcString& text) override { lines.push_back("report|" + narrow(text.asWChar())); }
    std::vector<std::string> lines;
};

inline const char kDeleteTexts[] = "YESNO_DBDELQUEST=Delete the database?\n"
                                   "YESNO_DBDELPATHSQUEST=Delete the project folders too\n"
                                   "INFO_PRJDBDELETED=The project database was deleted.\n"
                                   "INFO_PRJDBNOTDEL=The project database could not be deleted.\n"
                                   "INFO_PRJDBNOTDEL_DBA=The project database could not be deleted; ask %s.\n"
                                   "INFO_NODENOTEMPTY=The entry is not empty.\n"
                                   "INFO_CANNOTDELDB=The root project cannot be deleted.\n"
                                   "SYSWARNING_NO_DELETE_RIGHT=You have no right to delete objects of the type\n"
                                   "SYSWARNING_OPEN_DOCUMENTS=Documents are open\n"
                                   "ERROR_DELPRJ=Delete project\n"
                                   "ERROR_ACTPRJDEL=The current project cannot be deleted.\n"
                                   "ERROR_MOREUSERSINSESSION=Other users work in the project.\n"
                                   "ERROR_DELDWG=Delete drawing\n"
                                   "ERROR_ACTDWGNDEL=The current drawing cannot be deleted.\n"
                                   "ERROR_DWGISOPEN=The drawing is open.\n"
                                   "ERROR_DWGISREADONLY=The drawing file is write-protected.\n"
                                   "YESNO_DELSESS=Delete the session?\n"
                                   "YESNO_DELETEOBJECTS=Delete the %d objects?\n"
                                   "YESNO_DELETEOBJECT=Delete the object?\n"
                                   "YESNO_DELETEDOCUMENTS=Delete the %d documents?\n"
                                   "YESNO_DELETEDOCUMENT=Delete the document?\n"
                                   "TEXT_QUESTION=Question\n"
                                   "TEXT_YES=Yes\n"
                                   "TEXT_NO=No\n"
                                   "BUTTON_OK=OK\n"
                                   "BUTTON_CANCEL=Cancel\n"
                                   "TEXT_DELETE_COMPOSITESUBS=With their composite sub objects\n";

// The network world: a system database with a domain and this computer's
// host entry, a project database "plant.prj" whose root project the current
// user belongs to, its database entry below the host and a project entry
// for the root; helpers for entries, objects and rights.
class NetworkWorld : public dbtest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        foundRights = ow_UserManager::instance()->saveRightsState();
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        ui::Core::instance().reset();
        view = std::make_unique<infotest::MainViewScope>();
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.1"), zel_UcString(L"anna"), kMemberUid);
        asAdministrator();
        domain = entry("VCS-DOM", L"plant", nullptr);
        hostEntry = entry("VCS-NODE", vc_String(host().c_str()).wstr().c_str(), domain);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        view.reset();
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        ow_KernelState::instance().setReadOnly(false);
        ui::Core::instance().reset();
        AdminTest::TearDown();
    }

    ow_DbNetwork* entry(const char* type, const wchar_t* entryName, ow_DbNetwork* parent)
    {
        return infotest::networkEntry(type, entryName, parent);
    }
    void asAdministrator() { infotest::rightsOfAdministrator(); }
    // A user whose stored rights are all refused except those named.
    void asUser(std::initializer_list<const char*> granted) { infotest::rightsOfUserWith(db, granted); }
    bool exists(const std::string& database) { return db->databaseExists(vc_String(local(database).c_str())); }

    // Runs fill with the project database as the default database, commits
    // and disconnects it again when it connected it.
    template <class Fill>
    void inDatabase(const vc_String& database, Fill fill)
    {
        infotest::inDatabase(db, database, fill);
    }
    void makeProject()
    {
        makeAdministeredDatabase("plant.prj");
        full = name(local("plant.prj"));
        inDatabase(full, [&] {
            auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
            root->setName(zel_UcString(L"P-100"));
            auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
            link->setType("VCS-ULNK");
            link->setPropertyText(vc_String(L"P_uid"), vc_String(kMemberUid), false);
            rootLoid = db->loidText(root).asChar();
        });
        databaseEntry = entry("VCS-DB", full.wstr().c_str(), hostEntry);
        projectEntry = entry("Project", L"P-100", databaseEntry);
        projectEntry->setLoid(zel_String(rootLoid.c_str()));
        db->commit();
    }
    // An object of the type below the parent object (structure link) in
    // the project database; its LOID text.
    std::string makeObject(const char* type, const wchar_t* objectName, const std::string& parentLoid)
    {
        std::string loid;
        inDatabase(full, [&] {
            auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
            object->setType(type);
            object->setName(zel_UcString(objectName));
            auto* parent = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(parentLoid.c_str())));
            parent->addSubObject(object, ow_LinkKind::STRUCTURE);
            loid = db->loidText(object).asChar();
        });
        return loid;
    }
    ow_DbNetwork* objectEntry(const char* type, const wchar_t* entryName, const std::string& loid, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = entry(type, entryName, parent);
        made->setLoid(zel_String(loid.c_str()));
        db->commit();
        return made;
    }

    static constexpr const wchar_t* kMemberUid = L"{6F1C2A3B-0D4E-4F5A-8B9C-0123456789AB}";
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
    std::unique_ptr<infotest::MainViewScope> view;
    ow_DbNetwork* domain = nullptr;
    ow_DbNetwork* hostEntry = nullptr;
    vc_String full;
    std::string rootLoid;
    ow_DbNetwork* databaseEntry = nullptr;
    ow_DbNetwork* projectEntry = nullptr;
};

class DeleteWorld : public NetworkWorld {
protected:
    void SetUp() override
    {
        NetworkWorld::SetUp();
        std::string texts = dbtest::readBytes(dir.file("texts.lng")) + kDeleteTexts;
        dbtest::writeBytes(dir.file("texts.lng"), texts);
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str()));
        projects = narrow(win::ToNativePath(vc_Environment::prjPath().wstr()));
        std::filesystem::create_directories(projects);
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
        scripted = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(scripted.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(&view->view());
        scripted.reset();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        layouts.reset();
        NetworkWorld::TearDown();
    }

    ScriptedView& ask() { return *scripted; }

    // The next dialog of the command's own is answered: its question text
    // recorded, the check box of the name (if any) clicked, then OK or
    // cancel.
    void answerOwnDialog(bool confirm, const wchar_t* toggle = nullptr)
    {
        ui::Core::instance().script().then([this, confirm, toggle] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(ui::Core::instance().topModal()));
            ASSERT_NE(dialog, nullptr) << "a dialog of the command is shown";
            auto* question = dialog->findControl(vc_String(L"question"));
            ownDialogs.push_back(question ? narrow(question->text()) : std::string("-"));
            if (toggle != nullptr) {
                VWindow* box = dialog->findControl(vc_String(toggle));
                ASSERT_NE(box, nullptr);
                ui::Core::instance().click(box->handle());
            }
            VWindow* button = dialog->findControl(vc_String(confirm ? L"okbutton" : L"cancelbutton"));
            ASSERT_NE(button, nullptr);
            ui::Core::instance().click(button->handle());
        });
    }

    // A file with the text, its folders made.
    void file(const std::string& path, const std::string& text = "x")
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        dbtest::writeBytes(path, text);
    }

    // The folder's contents below it, one line each, sorted: folders end in
    // "/", links show where they lead.
    std::string listing(const std::string& root)
    {
        std::vector<std::string> lines;
        namespace fs = std::filesystem;
        if (!fs::exists(root))
            return "(none)\n";
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            std::string line = it->path().lexically_relative(root).generic_string();
            if (it->is_symlink())
                line += " -> link";
            else if (it->is_directory())
                line += "/";
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return withoutHost(out);
    }

    // The network below the domain as stored (type and name, indented by
    // depth) and whether the project database still exists.
    std::string networkDump()
    {
        std::string out;
        dumpEntry(domain, 0, out);
        out += "database plant.prj: ";
        out += exists("plant.prj") ? "exists\n" : "gone\n";
        return withoutHost(out);
    }
    // This computer's name (in host entries, database names and folders) as "HOST".
    std::string withoutHost(std::string text)
    {
        const std::string me = host();
        for (std::size_t at = text.find(me); !me.empty() && at != std::string::npos; at = text.find(me, at))
            text.replace(at, me.size(), "HOST");
        return text;
    }
    void dumpEntry(ow_DbNetwork* entry, int depth, std::string& out)
    {
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += entry->type().asChar();
        line += " ";
        line += narrow(entry->name().asWChar());
        out += line + "\n";
        vc_Collection<zel_PropertyObject> subs;
        entry->subEntries(subs);
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (auto* sub = dynamic_cast<ow_DbNetwork*>(subs.at(i)))
                dumpEntry(sub, depth + 1, out);
    }

    // Compares the text with the golden file of the name; a missing golden
    // file is written (and the test fails, to be looked at).
    static void golden(const std::string& goldenName, const std::string& text)
    {
        const std::string path = std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/delete/" + goldenName;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::ofstream(path, std::ios::binary) << text;
            ADD_FAILURE() << "golden file written: " << path;
            return;
        }
        std::stringstream stored;
        stored << in.rdbuf();
        EXPECT_EQ(stored.str(), text) << goldenName;
    }

    std::string projects;
    // The question texts of the command's own dialogs, in turn.
    std::vector<std::string> ownDialogs;
    std::unique_ptr<wintest::ScopedEnv> layouts;
    ConsoleLines console;
    zel_ErrorManager* previousErrors = nullptr;
    std::unique_ptr<ScriptedView> scripted;
};

}  // namespace deletetest
