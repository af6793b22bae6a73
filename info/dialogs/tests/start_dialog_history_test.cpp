// The history of recent projects: read from the per-user values of the
// domain's section (pairs whose project is gone are left out), shown above
// the tree, opened by a click, the chosen project put first when the run is
// accepted, and at most ten pairs written back when the dialog goes.

#include "start_dialog_world.h"

#include "kit.h"
#include "zel_TreeControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace start_dialog_history_test {

class StartHistoryTest : public start_dialog_test::StartDialogTest {
protected:
    void SetUp() override
    {
        StartDialogTest::SetUp();
        settings("HLV_HISTORY=ON\n");
    }
    std::vector<std::wstring> stored(const wchar_t* prefix) const
    {
        std::vector<std::wstring> values;
        for (int n = 0; n < 10; ++n)
            values.push_back(historyValue((prefix + std::to_wstring(n)).c_str()));
        return values;
    }
    void store(const std::vector<std::pair<std::wstring, std::wstring>>& pairs)
    {
        for (std::size_t n = 0; n < pairs.size(); ++n) {
            setHistoryValue(L"PRJ_NAME" + std::to_wstring(n), pairs[n].first);
            setHistoryValue(L"PRJ_ID" + std::to_wstring(n), pairs[n].second);
        }
    }
};

TEST_F(StartHistoryTest, AClickedProjectOpensAndTheAcceptedOneComesFirstWhileStalePairsGo)
{
    store({{L"Tank farm", loidOf(other)}, {L"Gone", L"9.9.9"}, {L"Refinery", loidOf(project)}});
    {
        gi_SelectStartObjectDialog dialog;
        core.script().then([&] {
            ASSERT_NE(dialog.historyList(), nullptr);
            EXPECT_FALSE(dialog.historyList()->isHidden());
            EXPECT_EQ(dialog.historyList()->rowCount(), 2) << "the pair whose project is gone is not shown";
            EXPECT_GT(dialog.tree()->frame().y, dialog.historyList()->frame().y) << "the tree lies below the list";
            ASSERT_TRUE(core.chooseRow(dialog.historyList()->handle(), 1));
            EXPECT_EQ(dialog.tree()->selectedObject(), project);
            EXPECT_TRUE(dialog.okButton()->isEnabled());
            dialog.zel_InfoObject::okPressed();
        });
        vc_String name;
        zel_String loid;
        EXPECT_TRUE(dialog.run(name, loid));
        EXPECT_STREQ(loid.asChar(), "1.0.100");
    }
    const std::vector<std::wstring> ids = stored(L"PRJ_ID");
    EXPECT_EQ(ids[0], loidOf(project));
    EXPECT_EQ(ids[1], loidOf(other));
    EXPECT_EQ(ids[2], L"") << "the stale slot is cleared";
    EXPECT_EQ(stored(L"PRJ_NAME")[0], L"Refinery");
}

TEST_F(StartHistoryTest, AddingKeepsTenPairsAndMovesARepeatedProjectToTheFront)
{
    struct Case {
        const char* what;
        std::vector<int> added;              // numbers of projects, oldest first
        std::vector<std::wstring> expected;  // the LOIDs written, slot by slot
    };
    auto id = [](int n) { return L"7.0." + std::to_wstring(n); };
    std::vector<int> eleven;
    std::vector<std::wstring> newestTen;
    for (int n = 1; n <= 11; ++n)
        eleven.push_back(n);
    for (int n = 11; n >= 2; --n)
        newestTen.push_back(id(n));
    const std::vector<Case> cases = {
        {"eleven projects: the oldest is lost", eleven, newestTen},
        {"the first added again: unchanged", {1, 2, 2}, {id(2), id(1), L"", L"", L"", L"", L"", L"", L"", L""}},
        {"an older one added again: moved first, its old pair gone",
         {1, 2, 3, 1},
         {id(1), id(3), id(2), L"", L"", L"", L"", L"", L"", L""}},
    };
    for (const Case& c : cases) {
        store(std::vector<std::pair<std::wstring, std::wstring>>(10, {L"", L""}));
        {
            gi_SelectStartObjectDialog dialog;
            dialog.transferHistory(true);
            ASSERT_TRUE(dialog.historyOn());
            for (int n : c.added)
                dialog.addToHistory(vc_String(L"P" + std::to_wstring(n)), vc_String(id(n)));
            dialog.addToHistory(vc_String(L""), vc_String(id(99)));  // no name: not added
        }
        EXPECT_EQ(stored(L"PRJ_ID"), c.expected) << c.what;
    }
}

TEST_F(StartHistoryTest, WithoutTheSwitchNothingIsReadShownOrWritten)
{
    settings("HLV_HISTORY=OFF\n");
    store({{L"Refinery", loidOf(project)}});
    {
        gi_SelectStartObjectDialog dialog;
        core.script().then([&] {
            EXPECT_EQ(dialog.historyList(), nullptr);
            EXPECT_TRUE(dialog.historyNames().count() == 0);
            dialog.close();
        });
        vc_String name;
        zel_String loid;
        EXPECT_FALSE(dialog.run(name, loid));
        dialog.addToHistory(vc_String(L"Tank farm"), vc_String(loidOf(other)));
    }
    EXPECT_EQ(stored(L"PRJ_ID")[0], loidOf(project)) << "nothing written";
}

}  // namespace start_dialog_history_test
