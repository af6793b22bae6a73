// The terminal and cable-set commands: terminals inserted into a row with
// the numbers of the device's rows moved up (by count, position and row
// device), and cable sets numbered and cleaned of the objects that nothing
// outside the set uses.

#include "object_commands_world.h"

#include "kit_Menu.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace object_terminal_commands_test_cpp {

using objectcommandstest::ObjectCommandsWorld;
using Ids = std::vector<std::wstring>;

class ObjectTerminalCommandsTest : public ObjectCommandsWorld {
protected:
    // A cabinet with an area holding the row of device "X1" with the
    // terminals of the given numbers, a second row of "X1" and one of "X2".
    zel_WorldObject* row(const wchar_t* device, zel_WorldObject* area)
    {
        zel_WorldObject* made = object("ZEL-TROW", area);
        set(made, "DEVICE", device);
        set(made, "USEDCABI", L"C1");
        return made;
    }
    zel_WorldObject* terminal(zel_WorldObject* in, const wchar_t* id)
    {
        zel_WorldObject* made = object("ZEL-TERM", in);
        set(made, "TERM_ID", id);
        return made;
    }
    Ids ids(zel_WorldObject* of)
    {
        Ids found;
        for (zel_PropertyObject* t : subs(of, ow_LinkKind::STRUCTURE))
            found.push_back(text(t, "TERM_ID"));
        std::sort(found.begin(), found.end());
        return found;
    }
    static Ids numbers(int from, int to)
    {
        Ids list;
        for (int i = from; i <= to; ++i) {
            wchar_t text[8];
            std::swprintf(text, 8, L"%03d", i);
            list.push_back(text);
        }
        return list;
    }
    static Ids joined(Ids a, const Ids& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    }
};

TEST_F(ObjectTerminalCommandsTest, InsertingTerminalsWithRenumbering)
{
    const struct {
        const char* what;
        const wchar_t* device;
        int last;  // the row holds 001 .. last
        const wchar_t* shown;
        int typed;  // 0: the count "2"; -1 cancelled; else the text below
        const wchar_t* count;
        int lastAnswer;  // 6 yes, 7 no, 0 not asked
        Ids row;         // afterwards, sorted
        const wchar_t* shownAfter;
        Ids second;  // the second row of the same device (holds 001 .. 003 before)
    } cases[] = {
        {"in the middle", L"X1", 10, L"005", 1, L"2", 0, joined(numbers(1, 12), {}), L"007", numbers(1, 3)},
        {"last, new ones after it", L"X1", 10, L"010", 1, L"2", 6, numbers(1, 12), L"010", numbers(1, 3)},
        {"last, new ones in its place", L"X1", 10, L"010", 1, L"2", 7, numbers(1, 12), L"012", numbers(1, 3)},
        {"the first moves every terminal of the device's rows", L"X1", 3, L"001", 1, L"1", 0, numbers(1, 4), L"002",
         numbers(2, 4)},
        {"a PE row is not numbered", L"PE", 3, L"002", 1, L"2", 0, joined(numbers(1, 3), {L"000", L"000"}), L"002",
         numbers(1, 3)},
        {"no number inserts nothing", L"X1", 3, L"002", 1, L"two", 0, numbers(1, 3), L"002", numbers(1, 3)},
        {"a negative count inserts nothing and moves nothing", L"X1", 3, L"002", 1, L"-2", 0, numbers(1, 3), L"002",
         numbers(1, 3)},
        {"cancelled", L"X1", 3, L"002", -1, L"", 0, numbers(1, 3), L"002", numbers(1, 3)},
    };
    for (const auto& c : cases) {
        ui::Core::instance().reset();
        infotest::MainViewScope mainView;
        zel_WorldObject* cabinet = object("ZEL-CABI");
        zel_WorldObject* area = object("ZEL-AREA", cabinet);
        zel_WorldObject* first = row(c.device, area);
        zel_WorldObject* shown = nullptr;
        for (const std::wstring& id : numbers(1, c.last)) {
            zel_WorldObject* made = terminal(first, id.c_str());
            if (id == c.shown)
                shown = made;
        }
        ASSERT_NE(shown, nullptr) << c.what;
        zel_WorldObject* second = row(c.device, area);
        for (const std::wstring& id : numbers(1, 3))
            terminal(second, id.c_str());
        zel_WorldObject* other = row(L"X2", area);
        for (const std::wstring& id : numbers(1, 3))
            terminal(other, id.c_str());

        if (c.typed < 0)
            ui::Core::instance().script().answerText(0, L"");
        else
            ui::Core::instance().script().answerText(1, c.count);
        if (c.lastAnswer != 0)
            ui::Core::instance().script().answer(c.lastAnswer);
        zel_WorldObjectInfo info;
        info.setObject(shown);
        VMenuItem item;
        info.insertTerminals(item);

        EXPECT_TRUE(ui::Core::instance().script().empty()) << c.what << ": every question asked";
        EXPECT_EQ(ids(first), c.row) << c.what;
        EXPECT_EQ(text(shown, "TERM_ID"), c.shownAfter) << c.what;
        EXPECT_EQ(ids(second), c.device == std::wstring(L"PE") ? numbers(1, 3) : c.second) << c.what;
        EXPECT_EQ(ids(other), numbers(1, 3)) << c.what << ": another device";
        EXPECT_FALSE(ui::Core::instance().isBusy()) << c.what;
    }
}

TEST_F(ObjectTerminalCommandsTest, NothingWithoutNumberRowOrMainView)
{
    zel_WorldObject* cabinet = object("ZEL-CABI");
    zel_WorldObject* area = object("ZEL-AREA", cabinet);
    zel_WorldObject* first = row(L"X1", area);
    zel_WorldObject* numbered = terminal(first, L"001");
    zel_WorldObject* loose = object("ZEL-TERM");
    set(loose, "TERM_ID", L"001");
    zel_WorldObject* unnumbered = object("ZEL-TERM", first);

    VMenuItem item;
    {
        zel_WorldObjectInfo info;
        info.setObject(numbered);
        info.insertTerminals(item);  // no main view: no question, nothing
    }
    infotest::MainViewScope mainView;
    for (zel_WorldObject* shown : {loose, unnumbered}) {
        zel_WorldObjectInfo info;
        info.setObject(shown);
        info.insertTerminals(item);
    }
    EXPECT_TRUE(ui::Core::instance().questions().empty()) << "no count is asked";
    EXPECT_EQ(subs(first, ow_LinkKind::STRUCTURE).size(), 2u);
}

// The new terminals are copies: a user without the right to create
// terminals is told so before the count is asked, and no terminal is made.
TEST_F(ObjectTerminalCommandsTest, WithoutTheCreateRightNoTerminalIsInserted)
{
    ui::Core::instance().reset();
    infotest::MainViewScope mainView;
    zel_WorldObject* cabinet = object("ZEL-CABI");
    zel_WorldObject* area = object("ZEL-AREA", cabinet);
    zel_WorldObject* first = row(L"X1", area);
    terminal(first, L"001");
    zel_WorldObject* shown = terminal(first, L"002");
    ow_UserManager::instance()->setDefaultRightsReadOnly();
    ui::Core::instance().script().answer(1);
    zel_WorldObjectInfo info;
    info.setObject(shown);
    VMenuItem item;
    info.insertTerminals(item);
    ow_UserManager::instance()->restoreDefaultRights();
    EXPECT_EQ(ids(first), numbers(1, 2));
    EXPECT_TRUE(ui::Core::instance().questions().empty()) << "no count is asked";
    ASSERT_EQ(ui::Core::instance().messageBoxes().size(), 1u);
    EXPECT_NE(ui::Core::instance().messageBoxes()[0].text.find(
                  zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).wstr()),
              std::wstring::npos);
}

class ObjectCableSetCommandsTest : public ObjectCommandsWorld {
protected:
    zel_WorldObject* cable(zel_WorldObject* in, const wchar_t* number, bool countable)
    {
        zel_WorldObject* made = object("ZEL-ECAB", in);
        set(made, "OJM_CALCCABLENO", number);
        set(made, "COUNTABLEFLAG", countable ? L"1" : L"0");
        set(made, "OJM_PCIRCCOUNTER", L"");
        return made;
    }
    zel_WorldObject* wire(zel_WorldObject* in)
    {
        zel_WorldObject* made = object("ZEL-WIRE");
        in->addSubObject(made, ow_LinkKind::COMPOSITE);
        return made;
    }
};

TEST_F(ObjectCableSetCommandsTest, CircuitCountersPerPrefix)
{
    zel_WorldObject* area = object("ZEL-AREA");
    zel_WorldObject* set_ = object("ZEL-CSET", area);
    zel_WorldObject* rcab = object("VCE-RCAB");
    const struct {
        const wchar_t* number;
        bool countable;
        bool internal;
        const wchar_t* counter;
    } cables[] = {
        {L"4711.1", true, false, L"1"}, {L"4711.2", true, false, L"2"},
        {L"4712.1", true, false, L"1"}, {L"4711.9", false, false, L""},  // takes its place in the count
        {L"4711.3", true, false, L"4"}, {L"4711.4", true, true, L"0"},   // inside its cabinet: not counted
        {L"4712", true, false, L"2"},                                    // no dot: the whole number is the prefix
    };
    std::vector<zel_WorldObject*> made;
    for (const auto& c : cables) {
        made.push_back(cable(set_, c.number, c.countable));
        if (c.internal)
            rcab->addSubObject(made.back(), ow_LinkKind::STRUCTURE);
        set(made.back(), "P_viewstring", L"shown before");
    }
    for (const char* mode : {"update", "clean"}) {
        zel_WorldObjectInfo info;
        info.setObject(std::string(mode) == "update" ? static_cast<zel_WorldObject*>(made[0]) : set_);
        VMenuItem item;
        if (std::string(mode) == "update") {
            info.setObject(set_);
            info.updateCableSet(item);
        } else {
            info.cleanCableSet(item);
        }
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(text(made[i], "OJM_PCIRCCOUNTER"), cables[i].counter) << mode << " " << i;
        for (zel_WorldObject* c : made) {
            zel_OwnedProperty view(c, zel_UcString(L"P_viewstring"));
            ASSERT_TRUE(view) << mode;
            EXPECT_EQ(std::wstring(view->value().asWChar()), L"$empty$")
                << mode << ": the display text is marked for rebuilding, not reset to its standard value";
            set(c, "P_viewstring", L"shown before");
        }
    }
}

TEST_F(ObjectCableSetCommandsTest, CleaningKeepsWhatIsUsedOutside)
{
    // A cable set is linked into drawings and groups itself (under other
    // objects its members are linked instead); a group is no outside user,
    // but a drawing above the set would make every member used.
    zel_WorldObject* group = object("VCE-CSGP");
    zel_WorldObject* set_ = object("ZEL-CSET");
    group->addSubObject(set_, ow_LinkKind::STRUCTURE);
    zel_WorldObject* area = object("ZEL-AREA");

    zel_WorldObject* holder = cable(set_, L"1.1", false);
    zel_WorldObject* usedWire = wire(holder);
    area->addSubObject(usedWire, ow_LinkKind::STRUCTURE);
    wire(holder);
    zel_WorldObject* idle = cable(set_, L"2.1", false);
    wire(idle);
    zel_WorldObject* shared = cable(set_, L"3.1", false);
    area->addSubObject(shared, ow_LinkKind::STRUCTURE);

    zel_WorldObjectInfo info;
    info.setObject(set_);
    VMenuItem item;
    info.cleanCableSet(item);

    EXPECT_EQ(subs(group, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{set_})
        << "the set being cleaned stays, although only its group holds it";
    EXPECT_EQ(subs(set_, ow_LinkKind::STRUCTURE), (std::vector<zel_PropertyObject*>{holder, shared}))
        << "the holder of a wire used outside and a cable linked outside stay; the idle cable goes";
    EXPECT_EQ(subs(holder, ow_LinkKind::COMPOSITE), std::vector<zel_PropertyObject*>{usedWire})
        << "the wire linked only inside the set is deleted";
    EXPECT_EQ(subs(area, ow_LinkKind::STRUCTURE), (std::vector<zel_PropertyObject*>{usedWire, shared}));

    zel_WorldObject* drawing = object("CadDrawing");
    zel_WorldObject* placed = object("ZEL-CSET");
    drawing->addSubObject(placed, ow_LinkKind::STRUCTURE);
    zel_WorldObject* inDrawing = cable(placed, L"4.1", false);
    info.setObject(placed);
    info.cleanCableSet(item);
    EXPECT_EQ(subs(placed, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{inDrawing})
        << "the drawing above the set uses all of it";

    zel_WorldObject* notASet = object("ZEL-AREA");
    zel_WorldObject* below = object("ZEL-ECAB", notASet);
    info.setObject(notASet);
    info.cleanCableSet(item);
    EXPECT_EQ(subs(notASet, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{below})
        << "only a cable set is cleaned";
}

}  // namespace object_terminal_commands_test_cpp
