// The requisition revision and its confirmation over a stored project and a
// fake bridge: revision objects with the original values, the rollback on
// the revised objects, document positions replaced, confirmation by the
// message type SAP answers and by key, and a revision that never reaches
// SAP taken back.

#include "CustomerErpInterface.h"

#include "requisition_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sap_customer_revision_test {

using requisitiontest::RequisitionTest;

class Revision : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        for (const char* type : {"ZEL-PIPE", "QBR-DELO", "ZEL-SAPD", "VCS-FUNT"})
            for (const char* name :
                 {"SAP_RESNO", "SAP_RESPOS", "PLANT_BMK", "ORG_PLANT_BMK", "SAP_CONFIRMED", "SAP_ERRMSG", "SAP_STATUS"})
                if (std::string(type) != "ZEL-PIPE" ||
                    (std::string(name).find("SAP_RES") != 0 && std::string(name) != "PLANT_BMK"))
                    define(name, type, 0);
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(manager);
        model = worldIn(nullptr, "QBR-DELO");
        set(model, "ORG_PLANT_BMK", L"");
        set(model, "SAP_CONFIRMED", L"0");
        ASSERT_EQ(manager->addDefaultObject(model), model);

        sap("assign.txt", "SAP_RESNO;RSNUM\r\nSAP_RESPOS;RSPOS\r\nPLANT_BMK;KENNZ\r\nORG_PLANT_BMK;ORGKENNZ\r\n"
                          "SAP_ERRMSG;ERRTXT\r\n");
        for (const char* run : {"revi", "conf"})
            parameters(run, "RSNUM;RSPOS;KENNZ;ORGKENNZ");
        // The bridge answers each request row with its LOIDs, the message
        // type of answers/<run>.types (one line per row) and no error.
        const std::string script =
            "#!/bin/sh\n"
            "ini=\"\"\n"
            "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
            "name=$(basename \"$ini\" .ini)\n"
            "'" FAKE_PROGRAM "' bridge-to \"" +
            dir.file("calls") +
            "/$name.txt\" \"$@\"\n"
            "types=\"" +
            dir.file("answers") +
            "/$name.types\"\n"
            "[ -f \"$types\" ] || exit 0\n"
            "awk -F';' -v types=\"$types\" 'NR==1{print \"SUMLOIDS;MESSAGE_TYPE;ERRTXT\\r\"; next}"
            "{getline t < types; e=(t==\"E\")?\"failed\":\"\"; print $1\";\"t\";\"e\"\\r\"}' \"" +
            dir.file("sap") + "/$name-request.txt\" > \"" + dir.file("sap") + "/$name-result.txt\"\n";
        writeFile(bridge(), script);
        std::filesystem::permissions(bridge(), std::filesystem::perms::owner_all);
        ErpInterface::forgetCustomCommands();
    }
    void TearDown() override
    {
        ErpInterface::forgetCustomCommands();
        ow_GlobalContext::instance().setObjectManager(nullptr);
        RequisitionTest::TearDown();
    }
    std::string extraIni() const override
    {
        return RequisitionTest::extraIni() +
               "MENU_SAP_CMD_KQD_REVI=revi.cmd\nSAP_KQD_REVI=revi.ini\nSAP_KQD_CONF=conf.ini\n";
    }
    // The run mode of the revision command, whose rollback list is given.
    int32_t revisionMode(const std::string& rollback)
    {
        sap("revi.cmd", "INTERFACETYPE=KQD-SAP\r\nROLLBACKFIELDS_MOD=" + rollback + "\r\n");
        ErpInterface::forgetCustomCommands();
        ErpInterface erp;
        CustomSAPCommand* command = erp.selectCommandByKey(vc_String(L"MENU_SAP_CMD_KQD_REVI"));
        return command ? command->number : CustomerErpInterface::kNoRunMode;
    }
    std::vector<zel_PropertyObject*> revisions()
    {
        vc_Collection<zel_PropertyObject> found;
        project->collectObjectsOfTypes(zel_TokenString("QBR-DELO", ";"), found);
        std::vector<zel_PropertyObject*> list;
        for (uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) != model)
                list.push_back(found.at(i));
        return list;
    }
    static std::vector<zel_PropertyObject*> under(zel_PropertyObject* object, const char* type)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsBySpec(found, 8, zel_TokenString("", ","), zel_TokenString(type, ","));
        std::vector<zel_PropertyObject*> list;
        for (uint32_t i = 0; i < found.count(); ++i)
            list.push_back(found.at(i));
        return list;
    }
    void requisition(zel_PropertyObject* object, const wchar_t* number, const wchar_t* position, const wchar_t* marking)
    {
        set(object, "SAP_RESNO", number);
        set(object, "SAP_RESPOS", position);
        set(object, "PLANT_BMK", marking);
        set(object, "SAP_STATUS", L"B");
    }

    zel_ObjectManager* manager = nullptr;
    zel_WorldObject* model = nullptr;
    CustomerErpInterface customer;
};

TEST_F(Revision, ObjectsBecomeRevisionObjectsWithOriginalValuesAreRolledBackAndLoseTheirPositions)
{
    requisition(P1, L"100", L"10", L"=A1");
    zel_WorldObject* alone = make("ZEL-SAPD", L"DOC-1");   // only under P1: replaced
    zel_WorldObject* shared = make("ZEL-SAPD", L"DOC-2");  // also under P2: stays
    requisition(alone, L"100", L"11", L"=D1");
    link(P1, alone);
    link(P1, shared);
    link(P2, shared);
    customer.runMode = revisionMode("SAP_STATUS:R;PLANT_BMK:=A1;SAP_RESPOS:1:2;MISSING:X");
    answer("revi", "");
    writeFile(dir.file("answers/revi.types"), "S\nE\n");

    EXPECT_TRUE(customer.reviseRequisitions(vc_String(L"SAP_KQD_REVI"), objects({P1})));

    const std::vector<zel_PropertyObject*> made = revisions();
    ASSERT_EQ(made.size(), 2u);
    struct Expected {
        const wchar_t *number, *position, *marking, *original, *confirmed;
    } const expected[] = {{L"100", L"10", L"=A1", L"=A1", L"1"}, {L"100", L"11", L"=D1", L"=D1", L"0"}};
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(valueOf(made[i], "SAP_RESNO"), expected[i].number);
        EXPECT_EQ(valueOf(made[i], "SAP_RESPOS"), expected[i].position);
        EXPECT_EQ(valueOf(made[i], "PLANT_BMK"), expected[i].marking);
        EXPECT_EQ(valueOf(made[i], "ORG_PLANT_BMK"), expected[i].original);
        EXPECT_EQ(valueOf(made[i], "SAP_CONFIRMED"), expected[i].confirmed) << i;
    }
    EXPECT_EQ(valueOf(P1, "SAP_STATUS"), L"R");
    EXPECT_EQ(valueOf(P1, "SAP_RESPOS"), L"10") << "a word with two colons is passed over";
    EXPECT_TRUE(under(P1, "ZEL-SAPD").empty());
    EXPECT_EQ(under(P2, "ZEL-SAPD"), std::vector<zel_PropertyObject*>{shared});
    const std::string request = sapFile("revi-request.txt");
    EXPECT_EQ(request.rfind("SUMLOIDS;SUM;RSNUM;RSPOS;KENNZ;ORGKENNZ\r\n", 0), 0u) << request;
    EXPECT_NE(request.find(loid(made[0])), std::string::npos);
    EXPECT_NE(request.find(loid(made[1])), std::string::npos);
    EXPECT_EQ(calls("revi").find("PASS="), std::string::npos);
}

TEST_F(Revision, ConfirmedRevisionObjectsAndObjectsBelowAFunctionAreNotRevised)
{
    zel_WorldObject* confirmed = make("QBR-DELO", L"R1");
    requisition(confirmed, L"7", L"1", L"=C");
    set(confirmed, "SAP_CONFIRMED", L"1");
    zel_WorldObject* function = make("VCS-FUNT", L"F");
    link(function, P2);
    requisition(P2, L"8", L"1", L"=B");
    customer.runMode = revisionMode("SAP_STATUS:R");

    EXPECT_TRUE(customer.reviseRequisitions(vc_String(L"SAP_KQD_REVI"), objects({confirmed, P2})));
    EXPECT_EQ(revisions().size(), 1u);
    EXPECT_EQ(valueOf(P2, "SAP_STATUS"), L"B");
    EXPECT_TRUE(calls("revi").empty()) << "nothing was sent";
}

TEST_F(Revision, ARevisionWhoseBridgeCannotStartChangesNoObjectAndSaysWhy)
{
    requisition(P1, L"100", L"10", L"=A1");
    zel_WorldObject* alone = make("ZEL-SAPD", L"DOC-1");
    requisition(alone, L"100", L"11", L"=D1");
    link(P1, alone);
    customer.runMode = revisionMode("SAP_STATUS:R");
    std::filesystem::remove(bridge());

    EXPECT_FALSE(customer.reviseRequisitions(vc_String(L"SAP_KQD_REVI"), objects({P1})));

    EXPECT_TRUE(revisions().empty());
    EXPECT_EQ(valueOf(P1, "SAP_STATUS"), L"B");
    EXPECT_EQ(under(P1, "ZEL-SAPD"), std::vector<zel_PropertyObject*>{alone});
    EXPECT_EQ(valueOf(alone, "SAP_RESPOS"), L"11");
    ASSERT_FALSE(errors.events.empty());
    EXPECT_EQ(errors.events.back(),
              L"message " + zel_LangInterface::langStr(vc_String(L"INFO_SAP_REVISION_UNDONE")).wstr());
}

TEST_F(Revision, TheConfirmationSendsTheRevisionObjectsOfTheSameWholeKeyOrAllForTheProject)
{
    struct Stored {
        const wchar_t *number, *position;
    } const stored[] = {{L"100", L"10"}, {L"100", L"10"}, {L"1100", L"10"}, {L"", L"10"}};
    std::vector<zel_WorldObject*> revised;
    for (const Stored& s : stored) {
        revised.push_back(make("QBR-DELO", L"R"));
        requisition(revised.back(), s.number, s.position, L"=A");
    }
    const struct {
        std::vector<zel_PropertyObject*> selection;
        std::vector<zel_PropertyObject*> sent;
    } cases[] = {
        {{revised[0]}, {revised[0], revised[1]}},
        {{project}, {revised[0], revised[1], revised[2], revised[3]}},
        // "100:10" lies inside "1100:10" but is another requisition.
        {{revised[2]}, {revised[2]}},
        {{revised[3]}, {}},
    };
    writeFile(dir.file("answers/conf.types"), "S\nS\nS\nS\n");
    for (const auto& c : cases) {
        std::filesystem::remove(sapPath("conf-request.txt"));
        vc_Collection<zel_PropertyObject> selection;
        for (zel_PropertyObject* object : c.selection)
            selection.append(object);
        EXPECT_TRUE(CustomerErpInterface().confirmRevisions(vc_String(L"SAP_KQD_CONF"), selection));
        const std::string request = sapFile("conf-request.txt");
        for (zel_WorldObject* object : revised) {
            const bool wanted = std::find(c.sent.begin(), c.sent.end(), object) != c.sent.end();
            EXPECT_EQ(request.find(loid(object)) != std::string::npos, wanted) << request;
        }
    }
}

}  // namespace sap_customer_revision_test
