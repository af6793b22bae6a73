// The copy of a database into a new one, with the build's copy tool and
// through a stream file: the same objects in the copy, its root project
// fitted to its name, the resets and the ERP clearing the check dialog asks
// for, and a failed copy that leaves nothing behind.

#include "database_transfer_world.h"
#include "vc_Environment.h"

#include "gi_CheckObjects.h"
#include "kit.h"
#include "vc_Environment.h"
#include "win_test_support.h"

#include "ui_Core.h"
#include "ui_Tree.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"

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
            for (const wchar_t* name :
                 {L"resetpacl", L"resetobjrev", L"resetdocurev", L"resetcreator", L"resetcounter", L"reseterp"}) {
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
        {"nothing reset",
         std::string("USE_VCOPYDB=1\n") + kErp,
         {},
         "REVISION=B;P_acl=42;SAP_STATE=ordered;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"revisions and access lists",
         std::string("USE_VCOPYDB=1\n") + kErp,
         {L"resetobjrev", L"resetpacl"},
         "REVISION=;P_acl=;SAP_STATE=ordered;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"the default ERP clearing",
         std::string("USE_VCOPYDB=1\n") + kErp,
         {L"reseterp"},
         "REVISION=B;P_acl=42;SAP_STATE=;SAP_BANFN=;SAP_UPDATE=1;"},
        {"a configured ERP clearing, with a word without name",
         std::string("USE_VCOPYDB=1\nERP_CLEAR_ORDERINFO=SAP_STATE:;:x\n") + kErp,
         {L"reseterp"},
         "REVISION=B;P_acl=42;SAP_STATE=;SAP_BANFN=100200;SAP_UPDATE=0;"},
        {"the ERP switch is not offered without the YOK interface",
         "USE_VCOPYDB=1\n",
         {L"reseterp"},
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

// A database entry dragged with Ctrl onto another group of the network
// tree: the copy is made there, on real databases, through the tree's drop.
TEST_F(CopyTest, ADatabaseDroppedOnAGroupInTheTreeIsCopiedThere)
{
    ow_DbNetwork* source = makeSource("plant", {"pump P-1", "valve V-7"});
    ow_DbNetwork* other = entry("VCS-DBGP", L"archive", hostEntry);
    db->commit();
    setSettings("USE_VCOPYDB=1\n");
    VDialog host(VFrame{0, 0, 400, 600}, nullptr, std::wstring(L"Network"));
    zel_UcTokenString definition(L"Network;SUB;STRUCTURE;;;", L";");
    auto* view = new zel_TreeView(VFrame{0, 0, 400, 600}, &host, domain, &definition);
    view->buildTree(4);
    host.show();
    zel_TreeControl* control = view->treeControl();
    ASSERT_NE(control, nullptr);
    const auto pointOf = [control](zel_PropertyObject* object) {
        const zel_TreeHandle handle = control->handleOfObject(object);
        EXPECT_NE(handle, 0u);
        ui::TreeNodes& nodes = control->nodes();
        nodes.ensureVisible(handle);
        const ui::TreeMetrics& m = nodes.metrics();
        return std::pair<int, int>{(nodes.depth(handle) + 1) * m.indent + 1,
                                   nodes.rowInView(handle) * m.rowHeight + m.rowHeight / 2};
    };
    core().script().answerText(1, L"dropped");
    answerCheck({}, false);
    const auto from = pointOf(source);
    ui::Core::instance().setKeyDown(1, true);
    ui::Core::instance().setKeyDown(ui::kKeyControl, true);
    ui::Core::instance().leftButtonDown(control->handle(), from.first, from.second);
    // The press drags world objects only: the network entry is taken as the
    // drag of the network tree takes it.
    zel_TreeView::draggedObject = source;
    zel_TreeView::setDragState(zel_TreeView::CopyDrag);
    const auto to = pointOf(other);
    ui::Core::instance().setKeyDown(1, false);
    ui::Core::instance().leftButtonUp(control->handle(), to.first, to.second);
    ui::Core::instance().setKeyDown(ui::kKeyControl, false);
    zel_TreeView::setDragState(zel_TreeView::Idle);
    zel_TreeView::draggedObject = nullptr;
    EXPECT_TRUE(core().script().empty()) << "the new name and the check dialog were asked";
    core().script().clear();
    ASSERT_NE(databaseEntry(other, local("dropped.prj")), nullptr) << "the copy is in the group it was dropped on";
    EXPECT_EQ(objectsOf("dropped.prj"), objectsOf("plant.prj"));
    EXPECT_EQ(databaseEntry(group, local("dropped.prj")), nullptr);
}

}  // namespace database_copy_test
