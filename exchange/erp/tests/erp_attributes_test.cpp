// The ERP lines of a project's attribute exchange file rename or hide a
// field per command and object type; object filters of groups,
// alternatives and operators evaluated on stored objects of each data type.

#include "ErpInterface.h"

#include "../../reports/lists/tests/list_test_world.h"
#include "ow_GlobalContext.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

namespace erp_attributes_test {

const char* const kExchange = "; ERP names of the pipe exchange\n"
                              "\n"
                              "SAP;*;*;PLANT_BMK;BMK_ALL\n"
                              "SAP;*;ZEL-PIPE;DN;NW\n"
                              "SAP;ORDER*;ZEL-PIPE;DN;NOMINAL\n"
                              "SAP;*;ZEL-PIPE;DN;NW2\n"
                              "SAP;*;ZEL-VALV;PN;PN_VALVE;HIDE\n"
                              "SAP;QUOTE;*;SAP_QUANTITY;MENGE\n"
                              "REPORT;*;*;DESCRIPTION;REPORT_TEXT\n"
                              "SAP;*;ZEL-PIPE;LENGTH;LAENGE\n"
                              "SAP;*;ZEL-P*;LENGTH;HIDDEN;HIDE\n";

class ErpAttributesTest : public listtest::ListTest {
protected:
    void writeExchange(const char* name, const std::string& text, const wchar_t* setting)
    {
        writeFile(cfgFolder() + "/" + name, text);
        project->setPropertyText(vc_String(L"ATTEXCHANGE"), vc_String(setting), false);
    }
    static std::wstring exchanged(ErpInterface& erp, const wchar_t* field, const wchar_t* objectText)
    {
        return erp.exchangeAttributeName(field, vc_String(objectText)).wstr();
    }
};

}  // namespace erp_attributes_test

using namespace erp_attributes_test;

TEST_F(ErpAttributesTest, ErpLinesRenameOrHideByCommandAndType)
{
    writeExchange("pipes.aex", kExchange, L"pipes");
    ErpInterface erp;
    erp.readAttributeExchange();
    EXPECT_EQ(erp.attributeTable.count(), 9u) << "comment and empty lines are left out";

    CustomSAPCommand command;
    const struct {
        const wchar_t* key;  // null: no current command
        const wchar_t* field;
        const wchar_t* objectText;
        const wchar_t* expected;
    } cases[] = {
        {L"ORDER1", L"PLANT_BMK", L"ZEL-ANY", L"BMK_ALL"},
        {L"ORDER1", L"DN", L"ZEL-PIPE", L"NOMINAL"},  // the command's line wins over "*" lines before and after
        {L"QUOTE", L"DN", L"ZEL-PIPE", L"NW2"},       // among "*" lines the last one wins
        {L"order1", L"DN", L"ZEL-PIPE", L"NW2"},      // the command pattern minds case
        {L"", L"DN", L"ZEL-PIPE", L"NOMINAL"},        // no key: every command pattern applies
        {nullptr, L"DN", L"ZEL-PIPE", L"NOMINAL"},
        {L"ORDER1", L"DN", L"ZEL-VALV", L"DN"},  // no line for the type
        {L"ORDER1", L"dn", L"ZEL-PIPE", L"dn"},  // field names are exact
        {L"QUOTE", L"SAP_QUANTITY", L"ZEL-PIPE", L"MENGE"},
        {L"ORDER1", L"SAP_QUANTITY", L"ZEL-PIPE", L"SAP_QUANTITY"},
        {L"ORDER1", L"PN", L"ZEL-VALV", L""},      // hidden
        {L"ORDER1", L"LENGTH", L"ZEL-PIPE", L""},  // a later hiding line hides a renamed field
        {L"ORDER1", L"LENGTH", L"ZEL-CABI", L"LENGTH"},
        {L"ORDER1", L"DESCRIPTION", L"ZEL-PIPE", L"DESCRIPTION"},  // the reports' line is not the ERP's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.key ? c.key : L"<none>") + L" " + c.field + L" " + c.objectText);
        command.key = vc_String(c.key ? c.key : L"");
        erp.currentCommand = c.key ? &command : nullptr;
        EXPECT_EQ(exchanged(erp, c.field, c.objectText), c.expected);
    }
}

TEST_F(ErpAttributesTest, WithoutLinesEveryNameStays)
{
    writeExchange("pipes.aex", kExchange, L"pipes");
    ErpInterface unread;
    EXPECT_EQ(exchanged(unread, L"PLANT_BMK", L"ZEL-PIPE"), L"PLANT_BMK") << "the table is read only when asked";

    const struct {
        const char* label;
        const wchar_t* setting;
        bool currentProject;
    } cases[] = {
        {"no current project", L"pipes", false},
        {"no setting", L"", true},
        {"no such file", L"missing", true},
        {"a name leading out of the configuration folder", L"../outside", true},
    };
    writeFile(dir.file("outside.aex"), kExchange);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        project->setPropertyText(vc_String(L"ATTEXCHANGE"), vc_String(c.setting), false);
        ow_GlobalContext::instance().setCurrentProject(c.currentProject ? project : nullptr, false);
        ErpInterface erp;
        // Lines of an earlier read go.
        erp.attributeTable.append(new vc_TokenString(vc_String(L"SAP;*;*;PLANT_BMK;OLD")));
        erp.readAttributeExchange();
        EXPECT_EQ(erp.attributeTable.count(), 0u);
        EXPECT_EQ(exchanged(erp, L"PLANT_BMK", L"ZEL-PIPE"), L"PLANT_BMK");
    }
    ow_GlobalContext::instance().setCurrentProject(project, false);
}

TEST_F(ErpAttributesTest, FiltersMatchByGroupsAlternativesAndOperators)
{
    define("LIMIT", "ZEL-PIPE", 1);
    set(P1, "LIMIT", L"2");
    set(P2, "LIMIT", L"9");
    // P1: COUNT 3, WEIGHT 12.5, LENGTH 1500 mm, DESCRIPTION "Feed line", LIMIT 2
    // P2: COUNT 5, WEIGHT 7.25, LENGTH 2250 mm, DESCRIPTION "Return line", LIMIT 9
    const struct {
        const char* condition;
        bool p1;
        bool p2;
    } cases[] = {
        {"COUNT:EQUAL:3", true, false},
        {"COUNT:=:5", false, true},
        {"COUNT:NOTEQUAL:3", false, true},
        {"COUNT:LESS:5", true, false},
        {"COUNT:LESS:10", true, true},  // numbers, not texts
        {"COUNT:GREATER:3", false, true},
        {"COUNT:GREATEROREQUAL:5", false, true},
        {"COUNT:LESSOREQUAL:3", true, false},
        {"WEIGHT:GREATER:7.25", true, false},
        {"LENGTH:GREATER:2000", false, true},
        {"DESCRIPTION:LIKE:Feed*", true, false},
        {"DESCRIPTION:NOTLIKE:Feed*", false, true},
        // Groups must all hold, one alternative of each is enough.
        {"COUNT:EQUAL:1,COUNT:EQUAL:3;WEIGHT:GREATER:10", true, false},
        {"COUNT:EQUAL:3,COUNT:EQUAL:5&WEIGHT:GREATER:7.25", true, false},
        {"COUNT:EQUAL:3,COUNT:EQUAL:5;WEIGHT:LESS:8", false, true},
        {"COUNT:EQUAL:3;", true, false},  // a trailing separator adds a group that holds
        {"COUNT:EQUAL:5&&", false, true},
        // A value naming a property compares with that property.
        {"COUNT:GREATER:LIMIT", true, false},
        {"COUNT:GREATER:P_treeobject.LIMIT", true, false},
        {"COUNT:GREATER:p_TREEOBJECT.LIMIT", true, false},
        {"DESCRIPTION:EQUAL:DESCRIPTION", true, true},
        // Properties the object lacks and operators it does not know fail.
        {"NOSUCH:EQUAL:1", false, false},
        {"NOSUCH:EQUAL:1,COUNT:EQUAL:5", false, true},
        {"COUNT:equal:3", false, false},
        {"COUNT:ABOUT:3", false, false},
        {"", false, false},
    };
    ErpInterface erp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const vc_String wide(c.condition);
        const zel_String narrow(c.condition);
        EXPECT_EQ(erp.matchesFilter(P1, wide), c.p1);
        EXPECT_EQ(erp.matchesFilter(P2, wide), c.p2);
        EXPECT_EQ(erp.matchesFilter(P1, narrow), c.p1) << "narrow form";
        EXPECT_EQ(erp.matchesFilter(P2, narrow), c.p2) << "narrow form";
    }
    // Comparing with a literal never writes it into the object.
    EXPECT_EQ(valueOf(P1, "COUNT"), L"3");
    EXPECT_EQ(valueOf(P2, "DESCRIPTION"), L"Return line");
}
