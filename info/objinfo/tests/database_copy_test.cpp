// The copy of a database into a new one, with the build's copy tool and
// through a stream file: the same objects in the copy, its root project
// fitted to its name, the resets and the ERP clearing the check dialog asks
// for, and a failed copy that leaves nothing behind.

#include "database_transfer_world.h"
#include "vc_Environment.h"

#include "gi_CheckObjects.h"
#include "kit.h"
#include "win_test_support.h"
#include "vc_Environment.h"

#include <memory>

#include <functional>

namespace database_copy_test {

using nettest::Lines;

class CopyTest : public nettest::TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        TransferTest::TearDown();
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    // A source with two pumps that carry revision, access list and ERP values.
    ow_DbNetwork* makeMarkedSource()
    {
        ow_DbNetwork* source = makeSource("plant", {"pump P-1", "pump P-2"});
        withDatabase("plant.prj", [&](const vc_String& name) {
            for (zel_PropertyObject* pump : pumps(name)) {
                pump->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false);
                pump->setPropertyText(vc_String(L"P_acl"), vc_String(L"42"), false);
                pump->setPropertyText(vc_String(L"SAP_STATE"), vc_String(L"ordered"), false);
                pump->setPropertyText(vc_String(L"SAP_BANFN"), vc_String(L"100200"), false);
                pump->setPropertyText(vc_String(L"SAP_UPDATE"), vc_String(L"0"), false);
            }
            return 0;
        });
        return source;
    }
    std::vector<zel_PropertyObject*> pumps(const vc_String& name)
    {
        std::vector<zel_PropertyObject*> found;
        PLinkVstr all = PClassObject<zel_PropertyObject>::Pointer()->select(
            name.asChar(), 1, PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("PUMP")));
        for (std::size_t i = 0; i < all.size(); ++i)
            found.push_back(static_cast<zel_PropertyObject*>(all[i].get()));
        return found;
    }
    // The values of the named properties of every pump, "name=value" joined by ";".
    Lines valuesOf(const std::string& database, std::vector<const wchar_t*> names)
    {
        return withDatabase(database, [&](const vc_String& name) {
            Lines values;
            for (zel_PropertyObject* pump : pumps(name)) {
                std::string line;
                for (const wchar_t* property : names)
                    line += vc_String(property).asChar() + std::string("=") +
                            pump->getPropertyValue(property).asChar() + ";";
                values.push_back(line);
            }
            return values;
        });
    }
    // The check dialog answered: the named switches on, all others off, then OK
    // (or cancel).
    void answerCheck(std::vector<const wchar_t*> on, bool ok = true)
    {
        core().script().then([this, on, ok] {
            auto* dialog = kit_cast<gi_CheckObjects>(VWindow::fromHandle(core().topModal()));
            ASSERT_NE(dialog, nullptr) << "the check dialog runs";
            for (const wchar_t* name : {L"resetpacl", L"resetobjrev", L"resetdocurev", L"resetcreator",
                                        L"resetcounter", L"reseterp"}) {
                auto* box = kit_cast<VCheckBox>(dialog->findControl(vc_String(name)));
                ASSERT_NE(box, nullptr) << vc_String(name).asChar();
                bool wanted = false;
                for (const wchar_t* n : on)
                    wanted = wanted || std::wstring(n) == name;
                box->setChecked(wanted);
            }
            if (ok)
                dialog->okPressed();
            else
                dialog->cancelPressed();
        });
    }
    void copy(ow_DbNetwork* source)
    {
        run(source, &zel_DbNetworkInfo::copyDatabase);
        EXPECT_TRUE(core().script().empty()) << "every scripted answer was asked for";
        core().script().clear();
    }
    static constexpr const char* kErp = "[SAP-INITIALISIERUNG]\nSAP=ON\nSAP_SYSTEM=YOK_WS\n";
};

TEST_F(CopyTest, BothWaysCopyTheObjectsAndFitTheCopy)
{
    for (const char* way : {"USE_VCOPYDB=1\n", "USE_VCOPYDB=0\n"}) {
        SCOPED_TRACE(way);
        setSettings(way);
        ow_DbNetwork* source = databaseEntry(group, local("plant.prj"));
        if (source == nullptr)
            source = makeSource("plant", {"pump P-1", "valve V-7"});
        const std::string copyName = std::string(way) == "USE_VCOPYDB=1\n" ? "bytool" : "bystream";
        core().script().answerText(1, vc_String(copyName.c_str()).wstr());
        answerCheck({}, false);
        copy(source);
        const std::string full = copyName + ".prj";
        EXPECT_TRUE(exists(full));
        EXPECT_EQ(objectsOf(full), objectsOf("plant.prj"));
        EXPECT_EQ(objectsOf(full).size(), 2u);
        ASSERT_NE(databaseEntry(group, local(full)), nullptr) << "in the source's group";
        const RootValues root = rootOf(full);
        EXPECT_EQ(root.name, local(full));
        EXPECT_EQ(root.dbName, local(full));
        EXPECT_EQ(root.dbid, std::string(databaseEntry(group, local(full))->getPropertyValue(L"P_dbid").asChar()));
        EXPECT_FALSE(db->isConnected(vc_String(local(full).c_str())));
        EXPECT_FALSE(db->isConnected(vc_String(local("plant.prj").c_str())));
        EXPECT_EQ(std::string(db->projectDbName().asChar()), "work.prj");
        EXPECT_EQ(vc_Environment::multiUser(), vc_NoMultiUser) << "the multi-user mode is set back";
    }
}

TEST_F(CopyTest, TheResetsAndTheErpClearingOfTheCheckDialog)
{
    const struct {
        const char* what;
        std::string settings;
        std::vector<const wchar_t*> switches;
        std::string expected;
    } cases[] = {
        {"nothing reset", std::string("USE_VCOPYDB=1\n") + kErp, {},
         "REVISION=B;P_acl=42;SAP_STATE=ordered;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"revisions and access lists", std::string("USE_VCOPYDB=1\n") + kErp, {L"resetobjrev", L"resetpacl"},
         "REVISION=;P_acl=;SAP_STATE=ordered;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"the default ERP clearing", std::string("USE_VCOPYDB=1\n") + kErp, {L"reseterp"},
         "REVISION=B;P_acl=42;SAP_STATE=;SAP_BANFN=;SAP_UPDATE=1;"},
        {"a configured ERP clearing, with a word without name",
         std::string("USE_VCOPYDB=1\nERP_CLEAR_ORDERINFO=SAP_STATE:;:x\n") + kErp, {L"reseterp"},
         "REVISION=B;P_acl=42;SAP_STATE=;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"the ERP switch is not offered without the YOK interface", "USE_VCOPYDB=1\n", {L"reseterp"},
         "REVISION=B;P_acl=42;SAP_STATE=ordered;SAP_BANFN=100200;SAP_UPDATE=0;"},
    };
    ow_DbNetwork* source = makeMarkedSource();
    const std::vector<const wchar_t*> shown{L"REVISION", L"P_acl", L"SAP_STATE", L"SAP_BANFN", L"SAP_UPDATE"};
    const Lines before = valuesOf("plant.prj", shown);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSettings(c.settings);
        const std::string name = "copy" + std::to_string(++n);
        core().script().answerText(1, vc_String(name.c_str()).wstr());
        answerCheck(c.switches);
        copy(source);
        EXPECT_EQ(valuesOf(name + ".prj", shown), (Lines{c.expected, c.expected}));
        EXPECT_EQ(valuesOf("plant.prj", shown), before) << "the source keeps its values";
    }
}

TEST_F(CopyTest, AFailedCopyToolRunLeavesNoCopy)
{
    ow_DbNetwork* source = makeSource("plant", {"pump P-1"});
    setSettings("USE_VCOPYDB=1\n");
    useRecordingTool("vcopydb", "printf 'vcopydb: error: the target is full\\n'");
    core().script().answerText(1, L"broken").answer(mfc_info::kFirstButton);
    copy(source);
    EXPECT_EQ(recordedCalls(), (Lines{"vcopydb", "-nocreate", local("plant.prj"), local("broken.prj"), "--"}));
    ASSERT_FALSE(core().questions().empty());
    EXPECT_EQ(core().questions().back().question.text, L"Copy failed\r\n\r\nvcopydb: error: the target is full");
    EXPECT_FALSE(exists("broken.prj")) << "no check dialog, no post-processing: the half copy went";
    EXPECT_EQ(databaseEntry(group, local("broken.prj")), nullptr);
    EXPECT_FALSE(db->isConnected(vc_String(local("plant.prj").c_str())));
    EXPECT_EQ(std::string(db->projectDbName().asChar()), "work.prj");
}

TEST_F(CopyTest, WhereTheCopyGoes)
{
    ow_DbNetwork* source = makeSource("plant", {"pump P-1"});
    ow_DbNetwork* other = entry("VCS-DBGP", L"archive", hostEntry);
    db->commit();
    setSettings("USE_VCOPYDB=1\n");

    // Dropped on another group: the copy goes there.
    core().script().answerText(1, L"dropped");
    answerCheck({}, false);
    {
        zel_DbNetworkInfo info;
        info.copyDroppedDatabase(source, other);
        EXPECT_TRUE(core().script().empty());
        core().script().clear();
    }
    EXPECT_NE(databaseEntry(other, local("dropped.prj")), nullptr);
    EXPECT_EQ(databaseEntry(group, local("dropped.prj")), nullptr);

    // Dropped on a database or a domain: nothing happens, nothing is asked.
    for (ow_DbNetwork* target : {source, domain}) {
        zel_DbNetworkInfo info;
        info.copyDroppedDatabase(source, target);
    }
    EXPECT_TRUE(core().script().empty());
}

}  // namespace database_copy_test
