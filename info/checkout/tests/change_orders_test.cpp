// The change manager: which order becomes current, and which objects get its
// number as the project's "USEORDERS" and "UPDATEORDERS" ask, on a stored
// project. The updates are handed to the manager as the update manager
// hands them, and once through the update manager itself.

#include "gi_ChangeManageInfo.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "world_object_test_world.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace change_orders_test_cpp {

// The warnings written and the texts shown while it is the error manager.
class WarningRecorder : public zel_ErrorManager {
public:
    WarningRecorder() : m_previous(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~WarningRecorder() override { ow_GlobalContext::instance().setErrorManager(m_previous); }
    void reportWarning(const wchar_t* text) override { warnings.push_back(text); }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> shown;

private:
    zel_ErrorManager* m_previous;
};

class ChangeOrdersTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        current = makeIn<zel_Project>(project());
        ow_GlobalContext::instance().setCurrentProject(current, false);
        ow_GlobalContext::instance().setChangeOrderNumber(zel_UcString(L""));
        renewManager();
    }
    void TearDown() override
    {
        renewManager();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setChangeOrderNumber(zel_UcString(L""));
        WorldObjectInfoTest::TearDown();
    }

    zel_WorldObject* order(const wchar_t* number, bool open = true)
    {
        zel_WorldObject* made = object("VCS-ORDR");
        set(made, "ORDER_NO", number);
        set(made, "FINISHED", open ? L"NO" : L"YES");
        current->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // A plant object that carries an (empty) order number.
    zel_WorldObject* pump()
    {
        zel_WorldObject* made = object("ZEL-PUMP");
        set(made, "ORDER_NO", L"-");
        return made;
    }
    static void set(zel_PropertyObject* o, const char* name, const wchar_t* value)
    {
        o->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::wstring value(zel_PropertyObject* o, const wchar_t* name) { return o->getPropertyValue(name).wstr(); }
    std::wstring published() const { return ow_GlobalContext::instance().changeOrderNumber().asWChar(); }

    // One update as the update manager delivers it.
    struct Update {
        vc_Collection<vc_LinkAction> links;
        vc_Collection<vc_ChangeAction> changes;
        vc_Collection<vc_Action> created;
        vc_Collection<vc_DeleteAction> deletes;
        ~Update()
        {
            links.clearAndDestroy();
            changes.clearAndDestroy();
            created.clearAndDestroy();
        }
    };
    void deliver(Update& u) { EXPECT_TRUE(manager->onUpdate(u.links, u.changes, u.created, u.deletes)); }
    void changed(Update& u, zel_PropertyObject* o, const char* name, const wchar_t* now = L"new")
    {
        u.changes.append(new vc_ChangeAction(o, name, L"old", now, 0));
    }

    // The program's own change manager, made anew so that no test finds
    // the orders and projects of another.
    void renewManager()
    {
        delete giu_GuiContext::instance().changeOrderInfo();
        gi_ChangeManageInfo::install();
        manager = giu_GuiContext::instance().changeOrderInfo();
        ASSERT_NE(manager, nullptr);
    }

    zel_Project* current = nullptr;
    gi_ChangeManageInfo* manager = nullptr;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(ChangeOrdersTest, TheOrderThatBecomesCurrent)
{
    // No open order: one warning per update, written with the user and
    // shown to the user, no order, an empty number.
    order(L"CO-0", false);
    {
        WarningRecorder errors;
        manager->selectOrder();
        manager->selectOrder();
        const std::vector<std::wstring> once{zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_ORDER")).wstr()};
        EXPECT_EQ(errors.warnings, once);
        EXPECT_EQ(errors.shown, once);
    }
    EXPECT_EQ(manager->currentOrder(), nullptr);
    EXPECT_EQ(published(), L"");

    // One open order: current without a question.
    zel_WorldObject* first = order(L"CO-1");
    const std::size_t asked = ui::Core::instance().messageBoxes().size();
    manager->selectOrder();
    EXPECT_EQ(manager->currentOrder(), first);
    EXPECT_EQ(published(), L"CO-1");
    EXPECT_EQ(manager->orderNumber().wstr(), L"CO-1");

    // Several: the one the project's number names.
    zel_WorldObject* second = order(L"CO-2");
    set(current, "ORDER_NO", L"CO-2");
    manager->setCurrentOrder(nullptr);
    manager->selectOrder();
    EXPECT_EQ(manager->currentOrder(), second);
    EXPECT_EQ(ui::Core::instance().questions().size(), asked) << "no question while the choice is clear";

    // Anything but an order changes nothing.
    manager->setCurrentOrder(pump());
    EXPECT_EQ(manager->currentOrder(), second);
    EXPECT_EQ(published(), L"CO-2");
}

TEST_F(ChangeOrdersTest, ANamedFinishedOrderLeavesTheChoiceToTheUser)
{
    order(L"CO-1");
    zel_WorldObject* second = order(L"CO-2");
    order(L"CO-3", false);
    set(current, "ORDER_NO", L"CO-3");
    // A CAD host of kind 1 hears that the system's dialog runs, and ends.
    struct BulkHost : zel_XCadEvent {
        double mapLength(double length) override { return length; }
        void setBulkMode(int on) override { calls.push_back(on); }
        std::vector<int> calls;
    } host;
    host.setHostKind(1);
    ow_UtilityContext::instance().setCadApplication(&host);
    bool offered = false;
    std::vector<int> whileOffered;
    ui::Core::instance().script().then([&] {
        auto* dialog = kit_cast<zel_TableDialog>(VWindow::fromHandle(ui::Core::instance().topModal()));
        ASSERT_NE(dialog, nullptr) << "the orders are offered in a table";
        offered = true;
        whileOffered = host.calls;
        EXPECT_EQ(dialog->text(), L"TITLE_SELORDER");
        dialog->cancelPressed();
    });
    manager->selectOrder();
    ow_UtilityContext::instance().setCadApplication(nullptr);
    EXPECT_TRUE(offered);
    EXPECT_EQ(whileOffered, std::vector<int>{1});
    EXPECT_EQ(host.calls, (std::vector<int>{1, 0}));
    EXPECT_EQ(manager->currentOrder(), nullptr) << "nothing chosen: the order stays as it was";
    manager->setCurrentOrder(second);
    EXPECT_EQ(published(), L"CO-2");
}

TEST_F(ChangeOrdersTest, NewObjectsGetTheNumberWhenTheProjectUsesOrders)
{
    order(L"CO-7");
    set(current, "USEORDERS", L"YES");
    zel_WorldObject* made = pump();
    zel_WorldObject* anotherOrder = order(L"CO-8", false);
    zel_WorldObject* plain = object("ZEL-VALVE");
    Update u;
    u.created.append(new vc_Action(made));
    u.created.append(new vc_Action(anotherOrder));
    u.created.append(new vc_Action(plain));
    deliver(u);
    EXPECT_EQ(value(made, L"ORDER_NO"), L"CO-7");
    EXPECT_EQ(value(anotherOrder, L"ORDER_NO"), L"CO-8") << "an order is never stamped";
    EXPECT_EQ(value(plain, L"ORDER_NO"), L"") << "an object without the property gets none";

    // Without "USEORDERS" nothing is stamped.
    set(current, "USEORDERS", L"NO");
    zel_WorldObject* later = pump();
    Update v;
    changed(v, current, "USEORDERS", L"NO");
    v.created.append(new vc_Action(later));
    deliver(v);
    EXPECT_EQ(value(later, L"ORDER_NO"), L"-") << "the switch takes effect in the same update";
}

TEST_F(ChangeOrdersTest, AutomaticUpdatesStampRevisionRelevantEditableChanges)
{
    order(L"CO-9");
    set(current, "UPDATEORDERS", L"AUTO");
    struct Defined {
        const char* name;
        int access;
        bool revision;
        bool stamps;
    };
    const std::vector<Defined> properties = {
        {"SIZE", ow_PropertyAccessType::EDITABLE, true, true},
        {"NOTE", ow_PropertyAccessType::EDITABLE, false, false},
        {"WEIGHT", ow_PropertyAccessType::CALCULATE, true, false},
        {"KEY", ow_PropertyAccessType::READONLY, true, false},
        {"FLOW", ow_PropertyAccessType::QUICKEDIT, true, true},
        {"LINKED", ow_PropertyAccessType::FIRSTLINK, true, false},
        {"UNDEFINED", -1, true, false},
    };
    for (const Defined& d : properties) {
        SCOPED_TRACE(d.name);
        if (d.access >= 0) {
            ow_PropertyDefinition* definition = newDefinition(project(), d.name, "ZEL-PUMP");
            definition->setAccessType(d.access);
            definition->setRevisionProperty(d.revision);
        }
        zel_WorldObject* object = pump();
        Update u;
        changed(u, object, d.name);
        deliver(u);
        EXPECT_EQ(value(object, L"ORDER_NO"), d.stamps ? L"CO-9" : L"-");
    }
}

TEST_F(ChangeOrdersTest, ManualUpdatesAskBeforeAnyArticleChangeIsStamped)
{
    infotest::MainViewScope mainView;
    order(L"CO-4");
    set(current, "UPDATEORDERS", L"MAN");
    zel_WorldObject* article = object("ZEL-ARTI");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        zel_WorldObject* first = pump();
        zel_WorldObject* second = pump();
        Update u;
        u.links.append(new vc_LinkAction(first, article, 256, 0));
        u.links.append(new vc_LinkAction(second, article, 256, 0));
        const std::size_t asked = ui::Core::instance().messageBoxes().size();
        ui::Core::instance().script().answer(yes ? 6 : 7);
        deliver(u);
        ASSERT_EQ(ui::Core::instance().messageBoxes().size(), asked + 1) << "one question per update";
        EXPECT_EQ(ui::Core::instance().messageBoxes().back().text, L"Q1010_YESNO_UPDATEORDER");
        EXPECT_EQ(value(first, L"ORDER_NO"), yes ? L"CO-4" : L"-") << "nothing stamped before the answer";
        EXPECT_EQ(value(second, L"ORDER_NO"), yes ? L"CO-4" : L"-");
    }
}

TEST_F(ChangeOrdersTest, AnOrderMadeCurrentFromOutsideSurvivesTheNextUpdate)
{
    // A project without order settings: the first update of a new project
    // would drop the order, unless the order was made current for it.
    zel_WorldObject* chosen = order(L"CO-5");
    order(L"CO-6");
    manager->setCurrentOrder(chosen);
    Update u;
    changed(u, pump(), "SIZE");
    deliver(u);
    EXPECT_EQ(manager->currentOrder(), chosen);
    EXPECT_EQ(published(), L"CO-5");

    // A change of the order's number is published at once.
    Update v;
    changed(v, chosen, "ORDER_NO", L"CO-5a");
    deliver(v);
    EXPECT_EQ(manager->orderNumber().wstr(), L"CO-5a");
    EXPECT_EQ(published(), L"CO-5a");
}

TEST_F(ChangeOrdersTest, TheUpdateManagerDeliversToTheRegisteredManager)
{
    order(L"CO-1");
    set(current, "UPDATEORDERS", L"AUTO");
    ow_PropertyDefinition* definition = newDefinition(project(), "SIZE", "ZEL-PUMP");
    definition->setRevisionProperty(true);
    zel_WorldObject* object = pump();
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->flush(false);
    ASSERT_EQ(static_cast<zel_UpdateManager*>(updates), zel_UpdateManager::instance());
    updates->propertyChanged(object, "SIZE", "DN50", "DN80", 0);
    updates->flush(false);
    EXPECT_EQ(value(object, L"ORDER_NO"), L"CO-1");
}

}  // namespace change_orders_test_cpp
