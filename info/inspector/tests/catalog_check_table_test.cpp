// The catalogue check table on stored plant objects: the status each
// object gets from its time stamp and the catalogue's, which objects a
// check takes, approval and reset with their questions and rights, and
// writes the object refuses.
#include "catalog_check_world.h"

#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_TableModel.h"

#include <gtest/gtest.h>

namespace catalogchecktest {
namespace {

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

using CvcTableTest = CatalogCheckTest;

TEST_F(CvcTableTest, TheStatusComesFromTheObjectsStampAndTheCataloguesStamp)
{
    writeUpdateConfig("ZEL-MOTR;P_itemno\n");
    const struct {
        const char* what;
        const char* type;
        const wchar_t* ownStamp;  // CATALOG_TIMESTAMP; null: none
        const wchar_t* itemNo;    // the substitute property's value; null: none
        std::vector<std::wstring> answer;
        int result;
        const wchar_t* status;
    } cases[] = {
        {"equal stamps", "ZEL-PUMP", L"2026-01-01", nullptr, {L"2026-01-01"}, 0, L"ACTUAL"},
        {"differing stamps", "ZEL-PUMP", L"2026-01-01", nullptr, {L"2026-02-01"}, 0, L"NOT_ACTUAL"},
        {"an empty stamp from the catalogue", "ZEL-PUMP", L"2026-01-01", nullptr, {L""}, 0, L"NOT_AVAILABLE"},
        {"no stamp from the catalogue", "ZEL-PUMP", L"2026-01-01", nullptr, {}, 0, L"NOT_AVAILABLE"},
        {"a failing request", "ZEL-PUMP", L"2026-01-01", nullptr, {L"2026-01-01"}, 3, L"NOT_AVAILABLE"},
        {"no own stamp, a substitute and a stamp", "ZEL-MOTR", nullptr, L"M-17", {L"2026-01-01"}, 0, L"NOT_ACTUAL"},
        {"no own stamp, a substitute, a failing request", "ZEL-MOTR", nullptr, L"M-17", {L"x"}, 1, L"NOT_AVAILABLE"},
        {"no own stamp, a substitute, an empty stamp", "ZEL-MOTR", nullptr, L"M-17", {L""}, 0, L"NOT_AVAILABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"},
                                   {L"OBJECT_STATUS", L"ASSIGNED"},
                                   {L"CATALOG_TIMESTAMP", c.ownStamp},
                                   {L"P_itemno", c.itemNo}},
                                  c.type);
        library.answer = c.answer;
        library.result = c.result;
        pressOn({o}, L"cvcstart", {});
        EXPECT_EQ(value(o, L"OBJECT_STATUS"), c.status);
        EXPECT_EQ(value(o, L"OBJECT_CHK_NAME"), zel_CvcTableDialog::checkUserName().wstr());
        EXPECT_FALSE(value(o, L"OBJECT_CHK_DATE").empty());
        EXPECT_TRUE(errors.messages.empty());
    }
}

TEST_F(CvcTableTest, ACheckTakesAssignedAndActualObjectsAndThoseWithASubstituteByCatalogue)
{
    writeUpdateConfig("ZEL-MOTR;P_itemno\n");
    zel_WorldObject* assigned = pump({{L"CATALOG_ID", L"K1"},
                                      {L"OBJECT_STATUS", L"ASSIGNED"},
                                      {L"CATALOG_GUID", L"G-A"},
                                      {L"CATALOG_TIMESTAMP", L"1"}});
    zel_WorldObject* other = pump({{L"CATALOG_ID", L"K2"},
                                   {L"OBJECT_STATUS", L"ACTUAL"},
                                   {L"CATALOG_GUID", L"G-B"},
                                   {L"CATALOG_TIMESTAMP", L"1"}});
    zel_WorldObject* outdated = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}});
    zel_WorldObject* approved = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"MANUAL_OK"}});
    zel_WorldObject* reset = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"999999999"}});
    zel_WorldObject* substitute = pump({{L"CATALOG_ID", L"K1"}, {L"P_itemno", L"M-1"}}, "ZEL-MOTR");
    zel_WorldObject* nothing = pump({{L"CATALOG_ID", L"K1"}});
    // Chosen but without a catalogue: the grouping drops it.
    zel_WorldObject* noCatalogue = pump({{L"OBJECT_STATUS", L"ASSIGNED"}});
    library.answer = {L"1", L"1"};
    pressOn({assigned, outdated, other, approved, reset, substitute, nothing, noCatalogue}, L"cvcstart", {});

    // One request per catalogue, in the order the catalogues first occur.
    EXPECT_EQ(library.calls, (std::vector<std::wstring>{L"K1|G-A|P_itemno:M-1", L"K2|G-B"}));
    EXPECT_EQ(value(assigned, L"OBJECT_STATUS"), L"ACTUAL");
    EXPECT_EQ(value(other, L"OBJECT_STATUS"), L"ACTUAL");
    EXPECT_EQ(value(substitute, L"OBJECT_STATUS"), L"NOT_ACTUAL");
    EXPECT_EQ(value(outdated, L"OBJECT_STATUS"), L"NOT_ACTUAL");
    EXPECT_EQ(value(approved, L"OBJECT_STATUS"), L"MANUAL_OK");
    EXPECT_EQ(value(reset, L"OBJECT_STATUS"), L"999999999");
    EXPECT_EQ(value(noCatalogue, L"OBJECT_STATUS"), L"ASSIGNED");
    for (zel_WorldObject* kept : {outdated, approved, reset, nothing, noCatalogue})
        EXPECT_EQ(value(kept, L"OBJECT_CHK_NAME"), L"");
}

TEST_F(CvcTableTest, ApprovalTakesOnlySelectedOutdatedObjectsAfterAYes)
{
    const struct {
        const char* what;
        const wchar_t* status;
        bool yes;
        std::vector<std::wstring> asked;
        std::vector<std::wstring> messages;
        const wchar_t* after;
    } cases[] = {
        {"outdated, yes", L"NOT_ACTUAL", true, {lang(L"CCC_YESNO_APPROVE_OBJECTS")}, {}, L"MANUAL_OK"},
        {"outdated, no", L"NOT_ACTUAL", false, {lang(L"CCC_YESNO_APPROVE_OBJECTS")}, {}, L"NOT_ACTUAL"},
        {"actual: nothing to approve", L"ACTUAL", true, {}, {lang(L"CCC_NO_OBJECTS_TO_APPROVE")}, L"ACTUAL"},
        {"assigned: nothing to approve", L"ASSIGNED", true, {}, {lang(L"CCC_NO_OBJECTS_TO_APPROVE")}, L"ASSIGNED"},
        {"not available: nothing to approve",
         L"NOT_AVAILABLE",
         true,
         {},
         {lang(L"CCC_NO_OBJECTS_TO_APPROVE")},
         L"NOT_AVAILABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.asked.clear();
        errors.messages.clear();
        errors.yes = c.yes;
        zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", c.status}});
        zel_WorldObject* unselected = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}});
        pressOn({unselected, o}, L"cvcapprove", {o});
        EXPECT_EQ(errors.asked, c.asked);
        EXPECT_EQ(errors.messages, c.messages);
        EXPECT_EQ(value(o, L"OBJECT_STATUS"), c.after);
        EXPECT_EQ(value(unselected, L"OBJECT_STATUS"), L"NOT_ACTUAL");
        if (std::wstring(c.after) == L"MANUAL_OK") {
            EXPECT_EQ(value(o, L"OBJECT_CHK_NAME"), zel_CvcTableDialog::checkUserName().wstr());
        }
    }
}

TEST_F(CvcTableTest, ResetClearsAnyCheckStateAndTheNextCheckPassesItOver)
{
    zel_WorldObject* approved = pump({{L"CATALOG_ID", L"K1"},
                                      {L"OBJECT_STATUS", L"MANUAL_OK"},
                                      {L"OBJECT_CHK_NAME", L"someone"},
                                      {L"OBJECT_CHK_DATE", L"01.01.2026"}});
    zel_WorldObject* never = pump({{L"CATALOG_ID", L"K1"}, {L"CATALOG_TIMESTAMP", L"1"}});
    pressOn({approved, never}, L"cvcreset", {approved, never});
    EXPECT_EQ(errors.asked, std::vector<std::wstring>{lang(L"CCC_YESNO_RESET_STATUS")});
    for (zel_WorldObject* o : {approved, never}) {
        EXPECT_EQ(value(o, L"OBJECT_STATUS"), L"999999999");
        EXPECT_EQ(value(o, L"OBJECT_CHK_NAME"), L"");
    }
    library.answer = {L"1"};
    pressOn({approved, never}, L"cvcstart", {});
    EXPECT_TRUE(library.calls.empty());
    EXPECT_EQ(value(never, L"OBJECT_STATUS"), L"999999999");
}

TEST_F(CvcTableTest, ApprovalAndResetNeedTheRightToWriteTheCheckState)
{
    const struct {
        const char* what;
        const wchar_t* button;
        bool readOnlySession;
    } cases[] = {
        {"approve without write rights", L"cvcapprove", false},
        {"reset without write rights", L"cvcreset", false},
        {"approve in a read-only session", L"cvcapprove", true},
        {"reset in a read-only session", L"cvcreset", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.asked.clear();
        errors.messages.clear();
        zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}});
        if (c.readOnlySession)
            ow_KernelState::instance().setReadOnly(true);
        else
            ow_UserManager::instance()->setDefaultRightsReadOnly();
        pressOn({o}, c.button, {o});
        ow_KernelState::instance().setReadOnly(false);
        ow_UserManager::instance()->restoreDefaultRights();
        EXPECT_TRUE(errors.asked.empty());
        EXPECT_EQ(errors.messages, std::vector<std::wstring>{lang(L"CCC_NO_RIGHT_CHECK_STATE")});
        EXPECT_EQ(value(o, L"OBJECT_STATUS"), L"NOT_ACTUAL");
    }
}

TEST_F(CvcTableTest, AWriteTheObjectRefusesIsReportedNotPassedAsDone)
{
    // An object whose access list keeps the user out refuses every change.
    zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"},
                               {L"OBJECT_STATUS", L"ASSIGNED"},
                               {L"CATALOG_TIMESTAMP", L"1"},
                               {L"P_access", L"SOMEONE_ELSE"}});
    o->setPropertyText(vc_String(L"P_name"), vc_String(L"LOCKED-PUMP"), false);
    o->setOption(0x100000, true);
    asPlainUser();
    library.answer = {L"2"};
    pressOn({o}, L"cvcstart", {});
    asAdministrator();
    EXPECT_EQ(value(o, L"OBJECT_STATUS"), L"ASSIGNED");
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], lang(L"CCC_STATUS_NOT_WRITTEN") + L" LOCKED-PUMP");
}

TEST_F(CvcTableTest, TheTableShowsWhatTheButtonsWrote)
{
    zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}});
    std::wstring shown;
    run({o}, [&](zel_CvcTableDialog& d) {
        d.tableView()->setColumnProperties(zel_TokenString("OBJECT_STATUS", ";"));
        press(d, L"cvcapprove", {o});
        shown = d.tableView()->tableModel()->cellText(0, 0).asWChar();
    });
    EXPECT_EQ(shown, L"MANUAL_OK");
}

TEST_F(CvcTableTest, TheTitleAndTheMinimumSizeComeFromTheLoadedLayout)
{
    zel_CvcTableDialog before;
    EXPECT_EQ(before.minimumSize(), (std::pair<int, int>{100, 100}));
    zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}});
    std::pair<int, int> loaded;
    run({o}, [&](zel_CvcTableDialog& d) {
        loaded = d.minimumSize();
        EXPECT_EQ(std::wstring(d.text()), lang(L"CCC_EDIT"));
    });
    EXPECT_GT(loaded.first, 100);
    EXPECT_GT(loaded.second, 100);
}

}  // namespace
}  // namespace catalogchecktest
