// The verification grid of the imports: cells by row and column, the
// "keep the present value" marks applied on acceptance (never in the key
// column), the view that the user accepts or rejects, and the unit check of
// a row against the units that a magnitude's definition unit allows.

#include "../../../reports/lists/tests/list_test_world.h"

#include "owu_VerificationData.h"

#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace owu_VerificationData_test {

using Cell = owu_VerificationCell;

// A view that runs a script on the grid and answers as told.
class ScriptedView : public owu_VerificationView {
public:
    ScriptedView(bool accept, std::function<void(owu_VerificationData&)> script)
        : accept(accept), script(std::move(script))
    {
        install(this);
    }
    ~ScriptedView() override { install(nullptr); }
    bool show(owu_VerificationData& data) override
    {
        ++shown;
        if (script)
            script(data);
        return accept;
    }
    bool accept;
    std::function<void(owu_VerificationData&)> script;
    int shown = 0;
};

// A 3 x 2 grid: the key column and two value columns, every cell "new" with
// the present text "old".
void fill(owu_VerificationData& data)
{
    ASSERT_NE(data.setTable(vc_TokenString(vc_String(L"P_loid;DESCRIPTION;COUNT")), 3, 2), nullptr);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            Cell* cell = data.cell(r, c);
            cell->value = vc_String((L"new" + std::to_wstring(r) + std::to_wstring(c)).c_str());
            cell->currentValue = vc_String((L"old" + std::to_wstring(r) + std::to_wstring(c)).c_str());
            cell->state = c == 0 ? Cell::KeyOrNoObject : Cell::Differs;
        }
}

std::vector<std::wstring> values(owu_VerificationData& data)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < data.rows() * data.columns(); ++i)
        texts.push_back(data.cells()[i].value.wstr());
    return texts;
}

TEST(VerificationData, GridIsRowMajorAndStartsEmpty)
{
    owu_VerificationData data;
    EXPECT_EQ(data.cells(), nullptr);
    Cell* cells = data.setTable(vc_TokenString(vc_String(L"A;B")), 2, 3);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(data.columns(), 2);
    EXPECT_EQ(data.rows(), 3);
    EXPECT_EQ(data.header().wstr(), L"A;B");
    EXPECT_EQ(data.cell(2, 1), cells + 5);
    EXPECT_EQ(data.cell(3, 0), nullptr);
    EXPECT_EQ(data.cell(0, 2), nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cells[i].state, Cell::Unchanged);
        EXPECT_TRUE(cells[i].value.isEmpty());
        EXPECT_FALSE(cells[i].marked);
        EXPECT_FALSE(cells[i].noObject);
    }
    // A new table replaces the old one; an impossible size leaves none.
    EXPECT_EQ(data.setTable(vc_TokenString(vc_String(L"A")), -1, 2), nullptr);
    EXPECT_EQ(data.columns(), 0);
    EXPECT_EQ(data.setTable(vc_TokenString(vc_String(L"A")), 0x10000, 0x10000), nullptr);
    EXPECT_EQ(data.rows(), 0);
}

TEST(VerificationData, AcceptedMarksTakeThePresentValueButNeverInTheKeyColumn)
{
    owu_VerificationData data;
    fill(data);
    ScriptedView view(true, [](owu_VerificationData& d) {
        d.cell(0, 0)->state = Cell::KeepCurrent;
        d.cell(0, 2)->state = Cell::KeepCurrent;
        d.cell(1, 1)->state = Cell::KeepCurrent;
    });
    EXPECT_TRUE(owu_verifyImport(data));
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(values(data), (std::vector<std::wstring>{L"new00", L"new01", L"old02", L"new10", L"old11", L"new12"}));
}

TEST(VerificationData, RejectedTableStaysAsImported)
{
    owu_VerificationData data;
    fill(data);
    ScriptedView view(false, [](owu_VerificationData& d) { d.cell(1, 2)->state = Cell::KeepCurrent; });
    EXPECT_FALSE(owu_verifyImport(data));
    EXPECT_EQ(values(data)[5], L"new12");
}

TEST(VerificationData, HeadlessViewAcceptsUnchanged)
{
    owu_VerificationData data;
    fill(data);
    data.cell(1, 1)->state = Cell::KeepCurrent;
    EXPECT_TRUE(owu_verifyImport(data));
    EXPECT_EQ(values(data)[4], L"old11");
    // Empty grids have nothing to apply.
    for (auto [columns, rows] : {std::pair{0, 3}, std::pair{3, 0}}) {
        owu_VerificationData empty;
        empty.setTable(vc_TokenString(), columns, rows);
        EXPECT_TRUE(owu_verifyImport(empty));
    }
}

// Records the log lines.
class LogRecorder : public zel_ErrorManager {
public:
    void log(const zel_String& text) override { lines.emplace_back(text.asChar()); }
    std::vector<std::string> lines;
};

class VerifyUnits : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // A magnitude in metres: the unit elements of base "m" (mm and m) are allowed.
        define("HEIGHT", "ZEL-PIPE", 3, L"m");
        set(P1, "HEIGHT", L"1");
    }
};

TEST_F(VerifyUnits, RowPassesOnlyWithAllowedUnits)
{
    struct Case {
        const wchar_t* names;
        std::vector<const wchar_t*> values;
        bool ok;
    };
    const std::vector<Case> cases{
        {L"P_loid;HEIGHT;NAME_UNIT", {L"1", L"2", L"mm"}, true},
        {L"HEIGHT;NAME_UNIT;COUNT", {L"2", L"m", L"4"}, true},
        {L"HEIGHT;NAME_UNIT", {L"2", L"MM"}, false},
        {L"HEIGHT;NAME_UNIT", {L"2", L"km"}, false},
        {L"HEIGHT;NAME_UNIT", {L"2", L""}, false},
        {L"NAME_UNIT;HEIGHT", {L"mm", L"2"}, false},
        {L"DESCRIPTION;NAME_UNIT", {L"text", L"zz"}, true},
        {L"MISSING;NAME_UNIT", {L"1", L""}, true},
        {L"HEIGHT;NAME_UNIT;WEIGHT;NAME_UNIT", {L"2", L"m", L"1", L"zz"}, true},
        {L"HEIGHT;NAME_UNIT;HEIGHT;NAME_UNIT", {L"2", L"m", L"1", L"zz"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.names).asChar());
        vc_ObjectCollection<vc_String> row;
        for (const wchar_t* value : c.values)
            row.append(new vc_String(value));
        EXPECT_EQ(owu_VerificationData::VerifyUnits(P1, vc_TokenString(vc_String(c.names)), row), c.ok);
    }
}

TEST_F(VerifyUnits, CountMismatchPassesWithOneLogLine)
{
    LogRecorder recorder;
    zel_ErrorManager* previous = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&recorder);
    vc_ObjectCollection<vc_String> row;
    row.append(new vc_String(L"2"));
    const bool ok = owu_VerificationData::VerifyUnits(P1, vc_TokenString(vc_String(L"HEIGHT;NAME_UNIT")), row);
    ow_GlobalContext::instance().setErrorManager(previous);
    EXPECT_TRUE(ok);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"owu_VerificationData::VerifyUnits:Error Count mismatch"}));
}

}  // namespace owu_VerificationData_test
