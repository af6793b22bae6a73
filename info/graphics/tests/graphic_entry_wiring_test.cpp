// The wiring helpers on the stored project: which ends a dropped cable or
// wire takes, the points a terminal offers, the question before a second
// wire at a point, and the clearing of the modification marks with the
// right to revise and the change tracking switched off meanwhile.
#include "graphic_entry_world.h"
#include "tree_test_world.h"

#include "PClass.h"
#include "giu_WiringHelper.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_UserManager.h"
#include "owu_CableChangeTracker.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace graphic_entry_wiring_test_cpp {

using graphicentrytest::GraphicEntryTest;

using treetest::narrow;

class WiringHelperTest : public GraphicEntryTest {
protected:
    static zel_ConnectionPoint* newPoint(zel_WorldObject* owner, const char* name)
    {
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        point->setName(zel_UcString(vc_String(name).wstr().c_str()));
        owner->addConnectionPoint(point);
        return point;
    }
    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* parent = nullptr)
    {
        zel_WorldObject* made = object(type, parent);
        made->setName(zel_UcString(name));
        return made;
    }
    static std::vector<std::string> connections(zel_WorldObject* object) { return treetest::connectionTexts(object); }
    static std::vector<std::string> pointNames(zel_WorldObject* object)
    {
        std::vector<std::string> out;
        vc_Collection<zel_ConnectionPoint> points;
        object->getConnectionPoints(points);
        for (std::uint32_t i = 0; i < points.count(); ++i)
            out.push_back(narrow(points.at(i)->name()));
        return out;
    }
    // The next point choice: records the offered points and takes the one
    // of that name (none: cancel).
    void choosePoint(const char* name)
    {
        core.script().then([this, name] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            offered.clear();
            zel_TableView* rows = dialog->tableView();
            for (int row = 0; row < rows->rowCount(); ++row) {
                offered.push_back(narrow(rows->rowObject(row)->name()));
                if (name != nullptr && offered.back() == name)
                    rows->selectObject(rows->rowObject(row), false, true);
            }
            core.click(name != nullptr ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        object->setPropertyText(vc_String(name), vc_String(text), false);
    }

    giu_WiringHelper helper;
    std::vector<std::string> offered;
};

TEST_F(WiringHelperTest, ACableTakesItsFreeEndAndTheTargetsPoint99)
{
    zel_WorldObject* cable = named("ZEL-ECAB", L"K1");
    zel_WorldObject* a = named("ZEL-TERM", L"X1");
    zel_WorldObject* b = named("ZEL-TERM", L"X2");
    zel_WorldObject* c = named("ZEL-TERM", L"X3");
    newPoint(b, "99");
    EXPECT_TRUE(helper.connectCableEnd(cable, nullptr, a, nullptr)) << "no points: \"1\" and \"99\" are made";
    EXPECT_TRUE(helper.connectCableEnd(cable, nullptr, b, nullptr)) << "\"1\" is connected: \"2\"";
    EXPECT_EQ(connections(cable), (std::vector<std::string>{"1>X1.99", "2>X2.99"}));
    EXPECT_EQ(pointNames(b), std::vector<std::string>{"99"}) << "an existing point 99 is taken";
    EXPECT_FALSE(helper.connectCableEnd(cable, nullptr, c, nullptr)) << "both ends hold a connection";
    EXPECT_TRUE(connections(c).empty());
    EXPECT_FALSE(helper.connectCableEnd(nullptr, nullptr, a, nullptr));
    EXPECT_FALSE(helper.connectCableEnd(cable, nullptr, nullptr, nullptr));
}

// The ends a drop makes are points of the database's connection-point
// types: the cable's end by the cable's type and name, the target's "99" by
// its type's default, each with its template's values.
TEST_F(WiringHelperTest, TheEndsADropMakesTakeTheirTypesFromTheTypeTable)
{
    zel_WorldObject* cable = named("ZEL-ECAB", L"K7");
    zel_WorldObject* terminal = named("ZEL-TERM", L"X7");
    ow_GlobalElements* elements = terminal->globalElements();
    ASSERT_NE(elements, nullptr);
    for (const char* type : {"VCS-CPC1", "VCS-CPT9"}) {
        auto* templ = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        templ->setType(type);
        set(templ, "DN", type[7] == '1' ? L"cable end" : L"terminal end");
        ASSERT_TRUE(elements->addConnectionPoint(templ));
    }
    elements->addTypeNameFromTokens(zel_TokenString(zel_String("ZEL-ECAB;1;VCS-CPC1"), ";"));
    elements->addTypeNameFromTokens(zel_TokenString(zel_String("ZEL-TERM;DEFAULT;VCS-CPT9"), ";"));

    ASSERT_TRUE(helper.connectCableEnd(cable, nullptr, terminal, nullptr));
    EXPECT_EQ(connections(cable), (std::vector<std::string>{"1>X7.99"}));
    zel_ConnectionPoint* end = static_cast<zel_ObjectWithGraphic*>(cable)->findConnectionPoint(zel_String("1"));
    zel_ConnectionPoint* at = static_cast<zel_ObjectWithGraphic*>(terminal)->findConnectionPoint(zel_String("99"));
    ASSERT_NE(end, nullptr);
    ASSERT_NE(at, nullptr);
    EXPECT_STREQ(end->type().asChar(), "VCS-CPC1");
    EXPECT_STREQ(at->type().asChar(), "VCS-CPT9");
    EXPECT_EQ(value(end, L"DN"), L"cable end");
    EXPECT_EQ(value(at, L"DN"), L"terminal end");
}

TEST_F(WiringHelperTest, AWireOffersTheTerminalsNamedPointsAndAsksBeforeASecondWire)
{
    zel_WorldObject* terminal = named("ZEL-TERM", L"X1");
    newPoint(terminal, "PE");
    set(terminal, "CONNECTION_A", L"left");
    set(terminal, "CONNECTION_B", L"right");
    zel_WorldObject* first = named("ZEL-WIRE", L"W1");
    zel_WorldObject* second = named("ZEL-WIRE", L"W2");

    choosePoint("A");
    EXPECT_TRUE(helper.connectWireEnd(first, nullptr, terminal, nullptr));
    std::vector<std::string> shown = offered;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "PE"}));
    EXPECT_EQ(connections(first), std::vector<std::string>{"1>X1.A"});
    EXPECT_TRUE(textView->asked.empty()) << "a free point is taken without a question";

    struct Case {
        const char* what;
        std::deque<bool> answers;
        std::vector<std::string> connected;
    };
    const Case cases[] = {
        {"no", {false}, {}},
        {"yes", {true}, {"1>X1.A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        textView->asked.clear();
        textView->answers = c.answers;
        choosePoint("A");
        EXPECT_EQ(helper.connectWireEnd(second, nullptr, terminal, nullptr), !c.connected.empty());
        ASSERT_EQ(textView->asked.size(), 1u);
        EXPECT_NE(textView->asked[0].find(zel_LangInterface::langStr(vc_String(L"Q1000_YESNO_ADDWIRETOTERM")).wstr()),
                  std::wstring::npos);
        EXPECT_EQ(connections(second), c.connected);
    }

    choosePoint(nullptr);
    EXPECT_FALSE(helper.connectWireEnd(named("ZEL-WIRE", L"W3"), nullptr, terminal, nullptr)) << "cancelled";
}

TEST_F(WiringHelperTest, ClearingTheMarksEmptiesThemBelowTheObjectAtAnyDepth)
{
    zel_WorldObject* unit = named("ZEL-UNIT", L"U1");
    zel_WorldObject* cabinet = named("ZEL-CABI", L"C1", unit);
    zel_WorldObject* terminal = named("ZEL-TERM", L"X1", cabinet);
    zel_WorldObject* other = named("ZEL-TERM", L"X2", cabinet);
    zel_WorldObject* outside = named("ZEL-UNIT", L"U2");
    for (zel_WorldObject* o : {unit, cabinet, terminal, outside})
        set(o, "OJM_MODIFY", L"A");
    set(terminal, "OJM_MODIFY_A", L"");
    set(terminal, "OJM_MODIFY_E", L"N");
    // Only one side stored: the sides stay as they are.
    set(other, "OJM_MODIFY_A", L"L");

    EXPECT_TRUE(helper.clearModificationMarks(unit));
    for (zel_WorldObject* o : {unit, cabinet, terminal})
        EXPECT_EQ(value(o, L"OJM_MODIFY"), L"") << narrow(o->name());
    EXPECT_EQ(value(terminal, L"OJM_MODIFY_A"), L"");
    EXPECT_EQ(value(terminal, L"OJM_MODIFY_E"), L"");
    EXPECT_EQ(value(other, L"OJM_MODIFY_A"), L"L");
    EXPECT_EQ(value(outside, L"OJM_MODIFY"), L"A");
    EXPECT_FALSE(helper.clearModificationMarks(nullptr));
}

// Keeps what the error manager shows (the program's shows a box).
class ShownMessages : public zel_ErrorManager {
public:
    ShownMessages() : m_previous(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~ShownMessages() override { ow_GlobalContext::instance().setErrorManager(m_previous); }
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;

private:
    zel_ErrorManager* m_previous;
};

TEST_F(WiringHelperTest, OnlyAUserWhoMayReviseClearsTheMarks)
{
    ShownMessages messages;
    zel_WorldObject* unit = named("ZEL-UNIT", L"U1");
    set(unit, "OJM_MODIFY", L"A");
    withoutRights();
    EXPECT_FALSE(helper.clearModificationMarks(unit));
    EXPECT_EQ(value(unit, L"OJM_MODIFY"), L"A");
    EXPECT_EQ(messages.shown,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_NORIGHT_CLEARMODIFY")).wstr()})
        << "the user is told why nothing changed";
    asAdministrator();
    EXPECT_TRUE(helper.clearModificationMarks(unit));
    EXPECT_EQ(value(unit, L"OJM_MODIFY"), L"");
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The tracker is taken off the update manager while the marks are cleared
// and registered again afterwards: later changes are marked again.
TEST_F(WiringHelperTest, TheChangeTrackingIsOffWhileTheMarksAreClearedAndOnAgainAfterwards)
{
    zel_WorldObject* unit = named("ZEL-UNIT", L"U1");
    set(unit, "OJM_MODIFY", L"A");
    zel_UpdateManager::instance()->flush(false);
    auto tracker = std::make_unique<owu_CableChangeTracker>();
    giu_WiringHelper::changeTrackingContext() = tracker.get();
    EXPECT_TRUE(helper.clearModificationMarks(unit));
    EXPECT_EQ(value(unit, L"OJM_MODIFY"), L"");
    set(unit, "P_name", L"renamed");
    zel_UpdateManager::instance()->flush(false);
    EXPECT_EQ(value(unit, L"OJM_MODIFY"), L"A") << "tracking again";
    giu_WiringHelper::changeTrackingContext() = nullptr;
    tracker.reset();
}

}  // namespace graphic_entry_wiring_test_cpp
