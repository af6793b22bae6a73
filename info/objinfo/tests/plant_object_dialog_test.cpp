// The information dialog of a plant object on the headless core: the
// layout per variant, the article buttons and check boxes per session and
// object, the comment fields, and the change observer while it runs.

#include "plant_object_popup_world.h"

#include "SimulatedCadHost.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "zel_UpdateManagerInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace plant_object_dialog_test_cpp {

using plantobjectpopuptest::PlantObjectPopupTest;

// Counts the change notices the dialog's observer receives.
class CountingInfo : public zel_WorldObjectInfo {
public:
    bool objectsChanged(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                        const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes) override
    {
        ++notices;
        return zel_WorldObjectInfo::objectsChanged(links, changes, created, deletes);
    }
    int notices = 0;
};

class ObjectDialogTest : public PlantObjectPopupTest {
protected:
    void SetUp() override
    {
        PlantObjectPopupTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        PlantObjectPopupTest::TearDown();
    }
    // The state of a control: "on"/"off" for enabled, "+checked" for a
    // checked box; "missing" without the control.
    static std::string state(zel_WorldObjectInfo& info, const wchar_t* name)
    {
        VWindow* control = info.findControl(name);
        if (control == nullptr)
            return "missing";
        std::string text = control->isEnabled() ? "on" : "off";
        if (auto* box = kit_cast<VCheckBox>(control))
            text += box->isChecked() ? "+checked" : "";
        return text;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(ObjectDialogTest, TheArticleControlsFollowSessionTypeAndOptionBits)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setOptionBits(0x01 | 0x02, true);
    zel_WorldObject* plain = object("ZEL-VALV");
    zel_WorldObject* user = object("VCS-USER");
    // New plant objects may be linked and carry articles: take both away.
    for (zel_WorldObject* bare : {plain, user})
        bare->setOptionBits(0x01 | 0x02, false);
    const struct {
        const char* what;
        zel_WorldObject* shown;
        bool readOnly;
        const char* buttons;
        const char* noArticle;
        const char* canLink;
    } cases[] = {
        {"both option bits", pump, false, "on", "on+checked", "on+checked"},
        {"no option bits", plain, false, "on", "on", "on"},
        {"a read-only session: the boxes keep their states", pump, true, "off", "on+checked", "on+checked"},
        {"a user in a writable session", user, false, "off", "on", "on"},
    };
    for (const auto& c : cases) {
        readOnly(c.readOnly);
        zel_WorldObjectInfo info;
        info.loadDialog(L"igendlgc.vrf", L"ZElHTObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.prepareObjectDialog(c.shown);
        for (const wchar_t* button : {L"selectarticlebutton", L"removearticlebutton", L"updatearticledatabase"})
            EXPECT_EQ(state(info, button), c.buttons) << c.what;
        EXPECT_EQ(state(info, L"noarticle"), c.noArticle) << c.what;
        EXPECT_EQ(state(info, L"canlink"), c.canLink) << c.what;
        EXPECT_EQ(info.rtfFile(), vc_String(c.shown->type().asChar())) << c.what;
        EXPECT_EQ(info.selectArticleButton(), info.findControl(L"selectarticlebutton"));
        EXPECT_EQ(info.updateArticleButton(), info.findControl(L"updatearticledatabase"));
    }
}

TEST_F(ObjectDialogTest, TheNoArticleBoxTurnsTheSelectAndUpdateButtonsOff)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setOptionBits(0x02, false);
    zel_WorldObjectInfo info;
    info.loadDialog(L"igendlgc.vrf", L"ZElHTObject");
    info.prepareObjectDialog(pump);
    info.noArticleBox()->clicked();
    EXPECT_EQ(state(info, L"selectarticlebutton"), "off");
    EXPECT_EQ(state(info, L"updatearticledatabase"), "off");
    EXPECT_EQ(state(info, L"removearticlebutton"), "on");
    info.noArticleBox()->clicked();
    EXPECT_EQ(state(info, L"selectarticlebutton"), "on");

    // For a user the buttons stay off whatever the box says.
    zel_WorldObjectInfo forUser;
    forUser.loadDialog(L"igendlgc.vrf", L"ZElHTObject");
    forUser.prepareObjectDialog(object("VCS-USER"));
    forUser.noArticleBox()->clicked();
    forUser.noArticleBox()->clicked();
    EXPECT_EQ(state(forUser, L"selectarticlebutton"), "off");
}

TEST_F(ObjectDialogTest, TheVariantChoosesTheLayoutAndTheDialogObservesOnlyWhileItRuns)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
    ui::Core& core = ui::Core::instance();
    for (const char* variant : {"OFF", "ON"}) {
        setVariable("TARNEL", std::string(variant));
        CountingInfo info;
        std::wstring loaded;
        std::wstring comment;
        core.script().then([&] {
            loaded = info.loadedDialog() != nullptr ? info.loadedDialog()->text() : L"";
            comment = info.findControl(L"comment")->text();
            zel_UpdateManagerInfo::instance()->propertyChanged(pump, "P_name", L"a", L"b", 0);
            zel_UpdateManagerInfo::instance()->flush(false);
            info.findControl(L"comment")->setText(L"new comment");
            core.click(info.okButton()->handle());
        });
        EXPECT_EQ(info.runObjectDialog(pump), pump);
        EXPECT_EQ(loaded, std::string(variant) == "ON" ? L"TITLE_TARNELOBJECT" : L"TITLE_OBJECTDIALOG");
        EXPECT_EQ(comment, L"old comment");
        EXPECT_EQ(info.wasAccepted(), 1);
        EXPECT_EQ(pump->getPropertyValue(L"P_comment"), vc_String(L"new comment")) << "OK stores the comment";
        pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
        EXPECT_GE(info.notices, 1) << "notices while the dialog runs";
        const int seen = info.notices;
        zel_UpdateManagerInfo::instance()->propertyChanged(pump, "P_name", L"b", L"c", 0);
        zel_UpdateManagerInfo::instance()->flush(false);
        EXPECT_EQ(info.notices, seen) << "none after the dialog ended";
    }
    CountingInfo none;
    EXPECT_EQ(none.runObjectDialog(nullptr), nullptr);
    EXPECT_EQ(none.loadedDialog(), nullptr) << "no object, no dialog";
}

}  // namespace plant_object_dialog_test_cpp

namespace plant_object_dialog_test_cpp {

// The simulated host, with the objects whose dialog was confirmed.
class AcceptingHost : public SimulatedCadHost {
public:
    void objectAccepted(zel_PropertyObject* object) override { accepted.push_back(object); }
    std::vector<zel_PropertyObject*> accepted;
};

// OK hands the object to the attached CAD host, after it was stored; cancel
// hands nothing, and without a host OK only stores.
TEST_F(ObjectDialogTest, OkHandsTheObjectToTheAttachedHost)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    ui::Core& core = ui::Core::instance();
    const struct {
        const char* what;
        bool attached;
        bool ok;
        bool handed;
    } cases[] = {
        {"host, OK", true, true, true},
        {"host, cancel", true, false, false},
        {"no host, OK", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AcceptingHost host;
        if (c.attached)
            host.attach();
        zel_WorldObjectInfo info;
        std::wstring storedWhenHanded = L"unseen";
        core.script().then([&] {
            info.findControl(L"comment")->setText(L"accepted");
            core.click(c.ok ? info.okButton()->handle() : info.cancelButton()->handle());
        });
        info.runObjectDialog(pump);
        host.detach();
        EXPECT_EQ(host.accepted,
                  c.handed ? std::vector<zel_PropertyObject*>{pump} : std::vector<zel_PropertyObject*>{});
        EXPECT_EQ(pump->getPropertyValue(L"P_comment"), vc_String(c.ok ? L"accepted" : L""));
        pump->setPropertyText(vc_String(L"P_comment"), vc_String(L""), false);
    }
}

}  // namespace plant_object_dialog_test_cpp
