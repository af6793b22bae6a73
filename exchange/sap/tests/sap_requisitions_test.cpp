// The purchase requisition runs end to end over a stored project and a fake
// bridge: which objects each run sends, the request file it writes, what the
// bridge is handed (never the password), the answer written back into the
// objects, the wait display, and the ways a run stops.

#include "requisition_test_world.h"

#include "../../erp/tests/hostile_result_values.h"

#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sap_requisitions_test {

using requisitiontest::RequisitionTest;
using requisitiontest::ScopedUser;
using Texts = std::vector<std::wstring>;

class RequisitionRuns : public RequisitionTest {
protected:
    // The wait display as the kinds of its calls ("begin", "step N", "end")
    // and the messages in full.
    Texts display() const
    {
        Texts kinds;
        for (const std::wstring& event : errors.events) {
            if (event.rfind(L"message ", 0) == 0)
                kinds.push_back(event);
            else if (event.rfind(L"step ", 0) == 0)
                kinds.push_back(event.substr(0, event.find(L' ', 5)));
            else
                kinds.push_back(event.substr(0, event.find(L' ')));
        }
        return kinds;
    }
    static std::wstring message(const wchar_t* key)
    {
        return L"message " + zel_LangInterface::langStr(vc_String(key)).wstr();
    }
    // The bridge's arguments up to the password file, which must hold the
    // plain password for the own user alone.
    std::string argumentsOf(const std::string& run) const
    {
        const std::string seen = calls(run);
        const std::string marker = "[PASSFILE=";
        const size_t at = seen.find(marker);
        if (at == std::string::npos)
            return seen;
        const size_t end = seen.find("]\r\n", at);
        const std::string passFile = seen.substr(at + marker.size(), end - at - marker.size());
        EXPECT_NE(seen.find(passFile + " holds [psrutw] mode 600"), std::string::npos) << seen;
        EXPECT_FALSE(std::filesystem::exists(passFile)) << "the password file is gone after the run";
        return seen.substr(0, at);
    }
    std::string expectedArguments(const std::string& run) const
    {
        return "[INIFILE=" + sapPath(run + ".ini") + "]\r\n[DEFPATH=" + dir.file("sap") + "]\r\n[USER=!!!]\r\n";
    }
    std::string valueText(zel_PropertyObject* object, const char* name) const
    {
        return vc_String(valueOf(object, name).c_str()).asChar();
    }
};

TEST_F(RequisitionRuns, WithCommercialSplitEachObjectWithAMaterialAndNoRequisitionIsRequested)
{
    zel_WorldObject* user = make("ZEL-PIPE", L"Anna Admin");
    ScopedUser login(L"anna", loid(user));
    zel_WorldObject* lettered = make("ZEL-PIPE", L"PIPE-4");
    set(P1, "SAP_MATNO", L"4711");
    set(P1, "PLANT_BMK", L"=A1");
    set(P1, "SAP_QUANTITY", L"2");
    set(P1, "SAP_USERNAME", L"");
    set(P1, "SAP_RESNO", L"");
    set(P1, "SAP_RESPOS", L"");
    set(P2, "SAP_MATNO", L"4712");
    set(P2, "SAP_RESNO", L"100");        // has a requisition
    set(lettered, "SAP_MATNO", L"X12");  // reads 0: no material number
    set(E, "SAP_ERROR", L"");            // E lacks the material number property: it goes
    parameters("cs", "LOID;MATNR;KENNZ;BEZ;MENGE;AFNAM");
    answer("cs", withLoids("LOID;RSNUM;RSPOS;FEHLER\r\n<P1>;100200;10;\r\n<E>;;;no material\r\n"));

    EXPECT_TRUE(erp.createRequisitions(objects({P1, P2, lettered, E}), true));

    EXPECT_EQ(sapFile("cs-request.txt"), golden("banf_split_request.txt"));
    EXPECT_EQ(argumentsOf("cs"), expectedArguments("cs"));
    EXPECT_EQ(calls("cs").find("PASS="), std::string::npos);
    EXPECT_EQ(valueText(P1, "SAP_USERNAME"), "Anna Admin");
    EXPECT_EQ(valueText(P1, "SAP_RESNO"), "100200");
    EXPECT_EQ(valueText(P1, "SAP_RESPOS"), "10");
    EXPECT_EQ(valueText(P2, "SAP_RESNO"), "100");
    EXPECT_EQ(valueText(E, "SAP_ERROR"), "no material");
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"step 2", L"step 3", L"step 8", L"step 9", L"end"}));
}

TEST_F(RequisitionRuns, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    parameters("cs", "LOID;MATNR");
    for (const char* other : {"SAP_MATNO", "SAP_ERROR"}) {
        for (const hostile::Cell& c : hostile::cells(other)) {
            SCOPED_TRACE(c.cell);
            set(P1, "SAP_MATNO", L"4711");
            set(P1, "SAP_RESNO", L"");
            set(P1, "SAP_ERROR", L"");
            set(P1, "SAP_ORDERTEXT", L"before");
            answer("cs", withLoids("LOID;RSNUM;TXZ01\r\n<P1>;100;" + c.cell + "\r\n"));
            EXPECT_TRUE(erp.createRequisitions(objects({P1}), true));
            EXPECT_EQ(valueText(P1, "SAP_ORDERTEXT"), c.stored);
            EXPECT_EQ(valueText(P1, "SAP_RESNO"), "100");
            EXPECT_EQ(valueText(P1, "SAP_MATNO"), "4711");
            EXPECT_EQ(valueText(P1, "SAP_ERROR"), "");
        }
    }
}

TEST_F(RequisitionRuns, WithoutCommercialSplitEqualObjectsGoAsOneLineWithTheirMarkingsInTheOrderText)
{
    ScopedUser login(L"anna", "");
    const struct {
        zel_PropertyObject* object;
        const wchar_t* marking;
        const wchar_t* orderText;
        const wchar_t* quantity;
    } plant[] = {{P1, L"=A1", L"Pump", L"1"}, {P2, L"=A2", L"Pump", L"2"}, {E, L"=B1", L"Valve", L"4"}};
    for (const auto& p : plant) {
        set(p.object, "SAP_MATNO", L"1");
        set(p.object, "PLANT_BMK", p.marking);
        set(p.object, "SAP_ORDERTEXT", p.orderText);
        set(p.object, "SAP_QUANTITY", p.quantity);
        set(p.object, "SAP_RESNO", L"");
        set(p.object, "SAP_RESPOS", L"");
    }
    parameters("ncs", "KENNZ;TXZ01;MENGE;AFNAM");
    answer("ncs", withLoids("SUMLOIDS;RSNUM;RSPOS\r\n<P1>,<P2>;555;1\r\n<E>;556;2\r\n"));

    EXPECT_TRUE(erp.createRequisitions(objects({P1, P2, E}), false));

    EXPECT_EQ(sapFile("ncs-request.txt"), golden("banf_summed_request.txt"));
    EXPECT_EQ(argumentsOf("ncs"), expectedArguments("ncs"));
    EXPECT_EQ(valueText(P1, "SAP_RESNO"), "555");
    EXPECT_EQ(valueText(P2, "SAP_RESNO"), "555");
    EXPECT_EQ(valueText(E, "SAP_RESNO"), "556");
    EXPECT_EQ(valueText(E, "SAP_RESPOS"), "2");
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"step 1", L"step 2", L"step 3", L"step 8", L"step 9", L"end"}));
}

TEST_F(RequisitionRuns, TheDeletionEmptiesNumberAndPositionOfTheRequisitionsSapDeleted)
{
    set(P1, "SAP_RESNO", L"100");
    set(P1, "SAP_RESPOS", L"10");
    set(P2, "SAP_RESNO", L"200");
    set(P2, "SAP_RESPOS", L"20");
    set(P2, "SAP_ERROR", L"");
    set(E, "SAP_RESNO", L"");  // no requisition: not sent
    parameters("loe", "LOID;RSNUM;RSPOS");
    answer("loe", withLoids("LOID;RSNUM;RSPOS;FEHLER;STATUS\r\n<P1>;100;10;;LOES\r\n<P2>;200;20;locked;\r\n"));

    EXPECT_TRUE(erp.deleteRequisitions(objects({P1, P2, E})));

    EXPECT_EQ(sapFile("loe-request.txt"), golden("banf_delete_request.txt"));
    EXPECT_EQ(argumentsOf("loe"), expectedArguments("loe"));
    EXPECT_EQ(valueText(P1, "SAP_RESNO"), "");
    EXPECT_EQ(valueText(P1, "SAP_RESPOS"), "");
    EXPECT_EQ(valueText(P2, "SAP_RESNO"), "200");
    EXPECT_EQ(valueText(P2, "SAP_RESPOS"), "20");
    EXPECT_EQ(valueText(P2, "SAP_ERROR"), "locked");
}

TEST_F(RequisitionRuns, TheMaterialCreationSendsOnlyObjectsWhoseMaterialNumberReadsZero)
{
    set(P1, "SAP_MATNO", L"");
    set(P2, "SAP_MATNO", L"X12");
    set(E, "SAP_MATNO", L"4711");
    // PL lacks the property: it is never sent for a material.
    parameters("mat", "LOID;MATNR");
    answer("mat", withLoids("LOID;MATNR\r\n<P1>;9001\r\n<P2>;9002\r\n"));

    EXPECT_TRUE(erp.createRequisitionMaterials(objects({P1, P2, E, PL})));

    EXPECT_EQ(sapFile("mat-request.txt"), withLoids("LOID;MATNR\r\n<P1>;\r\n<P2>;X12\r\n"));
    EXPECT_EQ(argumentsOf("mat"), expectedArguments("mat"));
    EXPECT_EQ(valueText(P1, "SAP_MATNO"), "9001");
    EXPECT_EQ(valueText(P2, "SAP_MATNO"), "9002");
    EXPECT_EQ(valueText(E, "SAP_MATNO"), "4711");
}

TEST_F(RequisitionRuns, AProjectThatAsksForMaterialsFirstGetsTheNewNumbersRequested)
{
    set(project, "SAP_CREATEMAT", L"1");
    set(P1, "SAP_MATNO", L"");
    set(P1, "SAP_RESNO", L"");
    parameters("mat", "LOID;MATNR");
    parameters("cs", "LOID;MATNR");
    answer("mat", withLoids("LOID;MATNR\r\n<P1>;9001\r\n"));
    answer("cs", withLoids("LOID;RSNUM\r\n<P1>;777\r\n"));

    EXPECT_TRUE(erp.createRequisitions(objects({P1}), true));

    EXPECT_EQ(sapFile("mat-request.txt"), withLoids("LOID;MATNR\r\n<P1>;\r\n"));
    EXPECT_EQ(sapFile("cs-request.txt"), withLoids("LOID;MATNR\r\n<P1>;9001\r\n"));
    EXPECT_EQ(valueText(P1, "SAP_RESNO"), "777");
}

TEST_F(RequisitionRuns, TheFilterOfTheParameterFileKeepsOtherObjectsOut)
{
    set(P1, "SAP_RESNO", L"100");
    set(P2, "SAP_RESNO", L"200");
    parameters("loe", "LOID;RSNUM", "DESCRIPTION:EQUAL:Return line");
    EXPECT_FALSE(erp.deleteRequisitions(objects({P1, P2})));  // the bridge gives no answer
    EXPECT_EQ(sapFile("loe-request.txt"), withLoids("LOID;RSNUM\r\n<P2>;200\r\n"));
}

TEST_F(RequisitionRuns, NothingToSendEndsTheRunWithoutTouchingTheExchangeFiles)
{
    set(P1, "SAP_RESNO", L"0");
    set(E, "SAP_RESNO", L"");
    sap("loe-request.txt", "an earlier request\r\n");
    EXPECT_TRUE(erp.deleteRequisitions(objects({P1, E})));
    EXPECT_EQ(sapFile("loe-request.txt"), "an earlier request\r\n");
    EXPECT_EQ(calls("loe"), "");
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"end"}));
}

TEST_F(RequisitionRuns, ARunThatStopsSaysSoAndWritesNothingBack)
{
    set(P1, "SAP_MATNO", L"1");
    set(P1, "SAP_RESNO", L"");
    parameters("cs", "LOID;MATNR");

    // A bridge that leaves no answer: an earlier result file is not taken for one.
    sap("cs-result.txt", withLoids("LOID;RSNUM\r\n<P1>;999\r\n"));
    EXPECT_FALSE(erp.createRequisitions(objects({P1}), true));
    EXPECT_EQ(valueText(P1, "SAP_RESNO"), "");
    EXPECT_EQ(display().back(), message(L"INFO_SAP_BANF_NO_RESULT"));

    // A bridge that cannot be started: the request stays on disk.
    errors.events.clear();
    std::filesystem::remove(bridge());
    EXPECT_FALSE(erp.createRequisitions(objects({P1}), true));
    EXPECT_EQ(sapFile("cs-request.txt"), withLoids("LOID;MATNR\r\n<P1>;1\r\n"));
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"step 2", L"step 3", L"end", message(L"INFO_ERROR_ON_PROGRAM")}));

    // A request file that cannot be made: the wait display is closed.
    errors.events.clear();
    std::filesystem::remove(sapPath("cs-request.txt"));
    std::filesystem::create_directories(sapPath("cs-request.txt"));
    EXPECT_FALSE(erp.createRequisitions(objects({P1}), true));
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"end"}));

    // A parameter file that cannot be read: nothing at all.
    errors.events.clear();
    std::filesystem::remove(sapPath("cs.ini"));
    EXPECT_FALSE(erp.createRequisitions(objects({P1}), true));
    EXPECT_TRUE(errors.events.empty());
}

}  // namespace sap_requisitions_test
