#pragma once
// The database-network tests' world: a system database with a domain and
// the server's host, the layer's texts with the network's own, a scripted
// main view, and helpers for entries, users with chosen rights and the rows
// of an entry's popup.

#include "NameValueList.h"
#include "PClass.h"
#include "PDOM.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "admin_test_support.h"
#include "info_test_support.h"
#include "network_test_support.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_DbNetworkInfo.h"
#include "zel_LangInterface.h"
#include "zel_RootProject.h"
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <initializer_list>
#include <memory>

namespace nettest {

using Lines = std::vector<std::string>;

inline const char kNetworkTexts[] = "TEXT_DELETE=Delete %s\n"
                                    "VCS-NODE=host\n"
                                    "VCS-DBGP=group\n"
                                    "VCS-DB=database\n"
                                    "Project=project\n"
                                    "VCS-DGRP=document group\n"
                                    "MENUTEXT_LINK1=Unlink from\n"
                                    "MENUTEXT_LINK2=!\n"
                                    "TEXT_INPUTDBNAME=Name of the new database\n"
                                    "INFO_DBNAMENOVALID=%s is no database name\n"
                                    "INFO_DBNAMELENGTH=The name is too long\n"
                                    "INFO_DBNAMECHARS=The name holds a character that is not allowed\n"
                                    "INFO_DBEXISTS=%s exists already\n"
                                    "INFO_NOSCHEMA=The schema could not be loaded\n"
                                    "INFO_NOCREATEDB=The database could not be created\n";

class NetworkTest : public dbtest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        foundRights = ow_UserManager::instance()->saveRightsState();
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        std::string texts = dbtest::readBytes(dir.file("texts.lng")) + kNetworkTexts;
        dbtest::writeBytes(dir.file("texts.lng"), texts);
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str()));
        ui::Core::instance().reset();
        view = std::make_unique<infotest::MainViewScope>();
        asAdministrator();
        domain = entry("VCS-DOM", L"plant", nullptr);
        hostEntry = entry("VCS-NODE", vc_String(host().c_str()).wstr().c_str(), domain);
    }
    void TearDown() override
    {
        view.reset();
        // The tests after these find the rights as these found them.
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        ow_KernelState::instance().setReadOnly(false);
        ui::Core::instance().reset();
        AdminTest::TearDown();
    }

    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        return infotest::networkEntry(type, name, parent);
    }
    void asAdministrator() { infotest::rightsOfAdministrator(); }
    // A user whose stored rights are all refused except those named.
    void asUser(std::initializer_list<const char*> granted) { infotest::rightsOfUserWith(db, granted); }
    Lines popup(ow_DbNetwork* shown, std::vector<ow_DbNetwork*> several = {})
    {
        zel_DbNetworkInfo info;
        info.setPopupEntry(shown);
        VPopupMenu menu;
        if (several.empty()) {
            info.showPopupMenu(0, 0, &menu, 0);
        } else {
            vc_Collection<ow_DbNetwork> selection;
            for (ow_DbNetwork* e : several)
                selection.append(e);
            info.showPopupMenuForSeveral(0, 0, &menu, 0, selection);
        }
        return infotest::menuLines(menu);
    }
    // The names of the databases the server knows.
    bool exists(const std::string& database) { return db->databaseExists(vc_String(local(database).c_str())); }

    ui::Core& core() { return ui::Core::instance(); }

    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
    std::unique_ptr<infotest::MainViewScope> view;
    ow_DbNetwork* domain = nullptr;
    ow_DbNetwork* hostEntry = nullptr;
};

}  // namespace nettest
