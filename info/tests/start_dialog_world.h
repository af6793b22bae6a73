#pragma once
// The start dialog's world: a session with the system database holding a
// network (the domain "plant", this computer's host, the database entry
// "plantdb" and two projects below it), the layer's layouts and texts, and
// a probe of the host check that records what it was asked.

#include "admin_test_support.h"
#include "gi_SelectStartObjectDialog.h"
#include "info_test_support.h"
#include "kit.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include <gtest/gtest.h>
#include <memory>

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "win_hostprobe.h"
#include "zel_TreeView.h"

#include <string>
#include <utility>
#include <vector>

namespace start_dialog_test {

class RecordingProbe : public win::HostProbe {
public:
    bool reachable(const std::string& host, uint32_t timeoutMs) override
    {
        asked.emplace_back(host, timeoutMs);
        return false;
    }
    std::vector<std::pair<std::string, uint32_t>> asked;
};

class StartDialogTest : public dbtest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        foundRights = ow_UserManager::instance()->saveRightsState();
        openSession();
        ASSERT_TRUE(theDatabase().connectDatabase(theDatabase().systemDbName()));
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
        core.reset();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        domain = entry("VCS-DOM", L"plant", nullptr);
        hostEntry = entry("VCS-NODE", vc_String(host().c_str()).wstr().c_str(), domain);
        gi_SelectStartObjectDialog::setHostProbe(&probe);
        settings("");
        database = entry("VCS-DB", L"plantdb", hostEntry);
        database->setPropertyText(vc_String(L"DBFILEPATH"), vc_String(L"/srv/db/plantdb"), false);
        project = entry("Project", L"Refinery", database);
        project->setLoid(zel_String("1.0.100"));
        other = entry("Project", L"Tank farm", database);
        other->setLoid(zel_String("1.0.200"));
        // The entries below are the stored ones: the tree reads no server.
        for (ow_DbNetwork* e : {domain, hostEntry, database})
            e->setSearched(true);
        theDatabase().commit();
    }
    void TearDown() override
    {
        gi_SelectStartObjectDialog::setHostProbe(nullptr);
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        core.reset();
        layouts.reset();
        AdminTest::TearDown();
    }
    ow_DbNetwork* entry(const char* type, const wchar_t* name, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = ow_DbNetwork::createEntry(zel_String(type), zel_UcString(name));
        EXPECT_NE(made, nullptr);
        if (parent != nullptr && made != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    void settings(const std::string& extra) { rewriteIni(extra); }
    static std::wstring loidOf(ow_DbNetwork* e) { return vc_String(theDatabase().loidText(e).asChar()).wstr(); }
    static std::wstring userValue(const wchar_t* name)
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(name)).wstr();
    }
    std::wstring historySection() const
    {
        return L"HISTORY\\" + vc_String(theDatabase().dbidNodeName().asChar()).wstr();
    }
    std::wstring historyValue(const wchar_t* key) const
    {
        return vc_Environment::getRegUserVar(vc_String(historySection()), vc_String(key)).wstr();
    }
    void setHistoryValue(const std::wstring& key, const std::wstring& value)
    {
        vc_Environment::setRegUserVar(vc_String(historySection()), vc_String(key), vc_String(value));
    }

    ui::Core& core = ui::Core::instance();
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
    std::unique_ptr<wintest::ScopedEnv> layouts;
    RecordingProbe probe;
    ow_DbNetwork* domain = nullptr;
    ow_DbNetwork* hostEntry = nullptr;
    ow_DbNetwork* database = nullptr;
    ow_DbNetwork* project = nullptr;
    ow_DbNetwork* other = nullptr;
};

}  // namespace start_dialog_test
