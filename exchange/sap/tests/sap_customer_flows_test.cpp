// The customer requisition creation and the order update end to end over a
// stored project and a fake bridge: which objects each flow sends, the
// request file (the order texts of functions byte for byte), the answer
// written back, the stamps, the values a function hands down, the change
// notices held back, and flows that fail without changing an object.

#include "CustomerErpInterface.h"

#include "requisition_test_world.h"

#include "../../erp/tests/hostile_result_values.h"

#include "vc_DateTime.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace sap_customer_flows_test {

using requisitiontest::RequisitionTest;
using requisitiontest::ScopedUser;
using Texts = std::vector<std::wstring>;

constexpr std::int64_t kNow = 1700000000;

class CustomerFlows : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        // The pipes know the requisition properties already.
        for (const char* type : {"ZEL-PIPE", "VCS-FUNT", "ZEL-SAPD", "QBR-DELO"})
            for (const char* name : {"SAP_MATNO", "SAP_RESNO", "SAP_USERNAME", "PLANT_BMK", "SAP_ORDERTEXT", "TYPE",
                                     "SAP_ERRMSG", "SAP_RESDATE", "SAP_LAST_UPDATE", "ORDER_TEXT2", "SAP_STATUS"})
                if (std::strcmp(type, "ZEL-PIPE") != 0 || !knownToPipes(name))
                    define(name, type, 0);
        define("SAP_QUANTITY", "VCS-FUNT", 1);
        sap("assign.txt", "P_loid;LOID\r\nSAP_MATNO;MATNR\r\nSAP_RESNO;RSNUM\r\nPLANT_BMK;KENNZ\r\n"
                          "SAP_ORDERTEXT;TXZ01\r\nSAP_QUANTITY;MENGE\r\nORDER_TEXT2;OTEXT\r\nSAP_ERRMSG;FEHLER\r\n"
                          "SAP_STATUS;STATUS\r\n");
        vc_DateTime::setTestTime(kNow);
        for (zel_WorldObject* pipe : {P1, P2, E})
            carryStamps(pipe);
    }
    // The object has the properties a flow stamps and SAP answers, empty.
    static void carryStamps(zel_PropertyObject* object)
    {
        for (const char* name : {"SAP_RESDATE", "SAP_LAST_UPDATE", "SAP_STATUS", "SAP_USERNAME", "SAP_MATNO"})
            set(object, name, L"");
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        RequisitionTest::TearDown();
    }
    static bool knownToPipes(const char* name)
    {
        for (const char* known : {"SAP_MATNO", "SAP_RESNO", "SAP_USERNAME", "PLANT_BMK", "SAP_ORDERTEXT"})
            if (std::strcmp(name, known) == 0)
                return true;
        return false;
    }
    std::string extraIni() const override
    {
        return RequisitionTest::extraIni() + "SAP_SYSTEM=YOK_TBS\nSAP_BEST_UPDT=upd.ini\n";
    }

    // Each "<name>" mark of the text replaced by the LOID of the named object.
    std::string loids(std::string text) const
    {
        text = withLoids(text);
        for (const auto& [mark, object] : named)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), loid(object));
        return text;
    }
    zel_WorldObject* made(const char* type, const wchar_t* name, const std::string& mark)
    {
        zel_WorldObject* object = make(type, name);
        named.emplace_back(mark, object);
        return object;
    }
    std::string goldenFile(const char* name) const
    {
        return loids(readFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string()));
    }
    std::string text(zel_PropertyObject* object, const char* name) const
    {
        return vc_String(valueOf(object, name).c_str()).asChar();
    }
    static std::string stampOf(std::int64_t time) { return vc_DateTime::getTimeStampString(time).asChar(); }
    bool hasMessage(const wchar_t* key) const
    {
        const std::wstring wanted = L"message " + zel_LangInterface::langStr(vc_String(key)).wstr();
        for (const std::wstring& event : errors.events)
            if (event == wanted)
                return true;
        return false;
    }

    // A function F over three pipes: two equal ones and a third with its
    // own order text; a position object under it too.
    void functionWithPipes()
    {
        F = made("VCS-FUNT", L"F-1", "<F>");
        set(F, "ORDER_TEXT2", L"");
        set(F, "SAP_RESNO", L"");
        set(F, "SAP_USERNAME", L"");
        set(F, "SAP_ERRMSG", L"");
        carryStamps(F);
        set(F, "SAP_MATNO", L"F100");
        const struct {
            const wchar_t* name;
            const char* mark;
            const wchar_t* orderText;
            const wchar_t* type;
            const wchar_t* marking;
        } pipes[] = {{L"S-1", "<S1>", L"Flanged pipe", L"DN50", L"=A1"},
                     {L"S-2", "<S2>", L"Flanged pipe", L"DN50", L"=A2"},
                     {L"S-3", "<S3>", L"999999999", L"999999999", L""}};
        for (const auto& p : pipes) {
            zel_WorldObject* pipe = made("ZEL-PIPE", p.name, p.mark);
            set(pipe, "SAP_ORDERTEXT", p.orderText);
            set(pipe, "TYPE", p.type);
            set(pipe, "PLANT_BMK", p.marking);
            set(pipe, "SAP_RESNO", L"");
            carryStamps(pipe);
            link(F, pipe);
            S.push_back(pipe);
        }
        position = made("ZEL-SAPD", L"POS", "<D>");
        carryStamps(position);
        set(position, "SAP_MATNO", L"D1");
        link(F, position);
    }

    zel_WorldObject* F = nullptr;
    zel_WorldObject* position = nullptr;
    std::vector<zel_WorldObject*> S;
    std::vector<std::pair<std::string, zel_PropertyObject*>> named;
    CustomerErpInterface customer;
};

TEST_F(CustomerFlows, TheSummedRequisitionSendsFunctionsWithTheirOrderTextsAndHandsTheAnswerDown)
{
    zel_WorldObject* user = make("ZEL-PIPE", L"Anna Admin");
    ScopedUser login(L"anna", loid(user));
    functionWithPipes();
    set(P1, "SAP_MATNO", L"4711");
    set(P1, "SAP_ORDERTEXT", L"Feed pipe");
    set(P1, "PLANT_BMK", L"=B1");
    set(P1, "SAP_RESNO", L"0");
    set(P1, "SAP_ERRMSG", L"");
    set(P1, "SAP_RESDATE", L"");
    set(P1, "SAP_USERNAME", L"");
    set(P2, "SAP_RESNO", L"100");  // ordered already
    set(E, "SAP_RESNO", L"");      // no SAP_ERRMSG: stamped without the requisition date
    set(E, "SAP_MATNO", L"4711");
    set(E, "SAP_ORDERTEXT", L"Feed pipe");
    parameters("ncs", "LOID;MATNR;TXZ01;KENNZ;OTEXT");
    answer("ncs", loids("SUMLOIDS;RSNUM;FEHLER\r\n<P1>,<E>;555;\r\n<F>;556;\r\n"));

    // S1 is below the function: it goes through it, not by itself.
    EXPECT_TRUE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_NCS"), objects({P1, P2, F, S[0], E}), false));

    EXPECT_EQ(text(F, "ORDER_TEXT2"), "Pos 1\r\n2 St\xc3\xbc"
                                      "ck\tDN50\r\nFlanged pipe\r\nKennzeichnung: =A1,=A2\r\n\r\n"
                                      "Pos 2\r\n1 St\xc3\xbc"
                                      "ck\t\r\n---\r\n"
                                      "Pos 3\r\n1 St\xc3\xbc"
                                      "ck\t\r\n")
        << "two equal pipes, one without texts, the position object without a type";
    EXPECT_EQ(sapFile("ncs-request.txt"), goldenFile("customer_flow_summed_request.txt"));
    EXPECT_EQ(calls("ncs").find("PASS="), std::string::npos);
    EXPECT_EQ(text(P1, "SAP_RESNO"), "555");
    EXPECT_EQ(text(E, "SAP_RESNO"), "555");
    EXPECT_EQ(text(F, "SAP_RESNO"), "556");
    EXPECT_EQ(text(P2, "SAP_RESNO"), "100");
    EXPECT_EQ(text(P1, "SAP_USERNAME"), "anna");
    EXPECT_EQ(text(P1, "SAP_RESDATE"), stampOf(kNow).substr(0, 10));
    EXPECT_EQ(text(P1, "SAP_LAST_UPDATE"), stampOf(kNow));
    EXPECT_EQ(text(E, "SAP_RESDATE"), "");
    EXPECT_EQ(text(E, "SAP_LAST_UPDATE"), stampOf(kNow));
    for (zel_WorldObject* pipe : S) {
        EXPECT_EQ(text(pipe, "SAP_MATNO"), "F100") << "a readable field handed down";
        EXPECT_EQ(text(pipe, "SAP_USERNAME"), "anna");
        EXPECT_EQ(text(pipe, "SAP_LAST_UPDATE"), stampOf(kNow));
    }
    EXPECT_EQ(text(position, "SAP_MATNO"), "D1") << "a position object keeps its own values";
    EXPECT_EQ(text(position, "SAP_USERNAME"), "");
}

TEST_F(CustomerFlows, TheDirectRequisitionSendsOneLinePerObjectAndNoFunction)
{
    functionWithPipes();
    set(P1, "SAP_MATNO", L"4711");
    set(P1, "SAP_RESNO", L"");
    set(P1, "SAP_ERRMSG", L"");
    set(P2, "SAP_MATNO", L"4712");
    set(P2, "SAP_RESNO", L"");
    set(P2, "SAP_ERRMSG", L"");
    parameters("cs", "LOID;MATNR;TXZ01");
    answer("cs", loids("LOID;RSNUM;FEHLER\r\n<P1>;700;\r\n<P2>;;no price\r\n"));

    EXPECT_TRUE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects({P1, F, P2}), true));

    EXPECT_EQ(sapFile("cs-request.txt"), loids("LOID;MATNR;TXZ01\r\n<P1>;4711;\r\n<P2>;4712;\r\n"));
    EXPECT_EQ(text(P1, "SAP_RESNO"), "700");
    EXPECT_EQ(text(P1, "SAP_RESDATE"), stampOf(kNow).substr(0, 10));
    EXPECT_EQ(text(P2, "SAP_ERRMSG"), "no price");
    EXPECT_EQ(text(P2, "SAP_RESDATE"), "") << "an object SAP refused gets no requisition date";
    EXPECT_EQ(text(P2, "SAP_LAST_UPDATE"), stampOf(kNow));
    EXPECT_EQ(text(F, "SAP_LAST_UPDATE"), "") << "functions are not sent in this form";
}

TEST_F(CustomerFlows, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    parameters("cs", "LOID;MATNR");
    for (const char* other : {"SAP_MATNO", "SAP_ERRMSG"}) {
        for (const hostile::Cell& c : hostile::cells(other)) {
            SCOPED_TRACE(c.cell);
            set(P1, "SAP_MATNO", L"4711");
            set(P1, "SAP_RESNO", L"");
            set(P1, "SAP_ERRMSG", L"");
            set(P1, "SAP_ORDERTEXT", L"before");
            answer("cs", loids("LOID;RSNUM;TXZ01\r\n<P1>;700;" + c.cell + "\r\n"));
            EXPECT_TRUE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects({P1}), true));
            EXPECT_EQ(text(P1, "SAP_ORDERTEXT"), c.stored);
            EXPECT_EQ(text(P1, "SAP_RESNO"), "700");
            EXPECT_EQ(text(P1, "SAP_MATNO"), "4711");
            EXPECT_EQ(text(P1, "SAP_ERRMSG"), "");
        }
    }
}

TEST_F(CustomerFlows, AFlowThatGetsNoAnswerChangesNoObjectAndSaysWhy)
{
    const struct {
        const char* name;
        bool bridgeGone;
        const wchar_t* message;
    } cases[] = {{"the bridge leaves no result", false, L"INFO_SAP_CUSTOMER_NO_RESULT"},
                 {"the bridge cannot be started", true, L"INFO_ERROR_ON_PROGRAM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.events.clear();
        set(P1, "SAP_RESNO", L"");
        set(P1, "SAP_ERRMSG", L"");
        set(P1, "SAP_RESDATE", L"");
        set(P1, "SAP_LAST_UPDATE", L"");
        parameters("cs", "LOID;MATNR");
        std::filesystem::remove(sapPath("cs-result.txt"));
        if (c.bridgeGone)
            std::filesystem::remove(bridge());

        EXPECT_FALSE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects({P1}), true));

        EXPECT_EQ(text(P1, "SAP_RESDATE"), "");
        EXPECT_EQ(text(P1, "SAP_LAST_UPDATE"), "");
        EXPECT_EQ(text(P1, "SAP_RESNO"), "");
        EXPECT_TRUE(hasMessage(c.message));
    }
}

TEST_F(CustomerFlows, AStaleResultFileIsNeverReadAsTheAnswer)
{
    set(P1, "SAP_RESNO", L"");
    set(P1, "SAP_LAST_UPDATE", L"");
    parameters("cs", "LOID;MATNR");
    sap("cs-result.txt", loids("LOID;RSNUM\r\n<P1>;999\r\n"));  // an earlier run's answer

    EXPECT_FALSE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects({P1}), true));

    EXPECT_EQ(text(P1, "SAP_RESNO"), "");
    EXPECT_EQ(text(P1, "SAP_LAST_UPDATE"), "");
}

TEST_F(CustomerFlows, NothingToRequestEndsWithoutStartingTheBridge)
{
    set(P1, "SAP_RESNO", L"12");
    parameters("cs", "LOID;MATNR");

    EXPECT_TRUE(customer.createRequisition(vc_String(L"SAP_BANF_ANL_CS"), objects({P1}), true));

    EXPECT_EQ(calls("cs"), "");
    ASSERT_FALSE(errors.events.empty());
    EXPECT_EQ(errors.events.back().substr(0, 4), L"end ");
}

// --- the order update ---------------------------------------------------------------------------------------

class OrderUpdate : public CustomerFlows {
protected:
    void SetUp() override
    {
        CustomerFlows::SetUp();
        savedMode = zel_UpdateManager::instance()->mode();
        parameters("upd", "LOID;RSNUM;STATUS");
    }
    void TearDown() override
    {
        zel_UpdateManager::instance()->setMode(savedMode);
        CustomerFlows::TearDown();
    }
    int32_t savedMode = 1;
};

TEST_F(OrderUpdate, SelectedObjectsBringEveryObjectOfTheirOrdersAndFunctionsHandTheStateDown)
{
    functionWithPipes();
    zel_WorldObject* deleted = made("QBR-DELO", L"DEL", "<X>");
    set(deleted, "SAP_RESNO", L"900");  // contributes no order number
    set(P1, "SAP_RESNO", L"700");
    set(P2, "SAP_RESNO", L"700");
    set(E, "SAP_RESNO", L"900");
    set(F, "SAP_RESNO", L"700");
    set(S[0], "SAP_RESNO", L"700");  // below the function: never sent by itself
    for (zel_WorldObject* object : {P1, P2, E, F})
        set(object, "SAP_LAST_UPDATE", L"");
    answer("upd", loids("SUMLOIDS;STATUS\r\n<P1>,<P2>;delivered\r\n<F>;ordered\r\n"));
    zel_UpdateManager::instance()->setMode(2);

    EXPECT_TRUE(customer.updateOrders(vc_String(L"SAP_BEST_UPDT"), objects({P1, deleted})));

    EXPECT_EQ(sapFile("upd-request.txt"), loids("SUMLOIDS;SUM;LOID;RSNUM;STATUS\r\n"
                                                "<P1>;1;<P1>;700;\r\n<P2>;1;<P2>;700;\r\n<F>;1;<F>;700;\r\n"));
    EXPECT_EQ(text(P1, "SAP_STATUS"), "delivered");
    EXPECT_EQ(text(P2, "SAP_STATUS"), "delivered");
    EXPECT_EQ(text(F, "SAP_STATUS"), "ordered");
    EXPECT_EQ(text(E, "SAP_LAST_UPDATE"), "");
    EXPECT_EQ(text(P1, "SAP_LAST_UPDATE"), stampOf(kNow));
    EXPECT_EQ(text(P1, "SAP_RESDATE"), "") << "the update writes no requisition date";
    for (zel_WorldObject* pipe : S)
        EXPECT_EQ(text(pipe, "SAP_STATUS"), "ordered");
    EXPECT_EQ(text(position, "SAP_STATUS"), "ordered") << "the update hands down to positions too";
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1) << "notices on again, in mode 1";
}

TEST_F(OrderUpdate, TheProjectAloneAsksForEveryOrderAndHandsNothingDown)
{
    functionWithPipes();
    set(P1, "SAP_RESNO", L"700");
    set(P2, "SAP_RESNO", L"0");
    set(E, "SAP_RESNO", L"900");
    set(F, "SAP_RESNO", L"800");
    set(S[1], "SAP_RESNO", L"800");
    answer("upd", loids("SUMLOIDS;STATUS\r\n<F>;ordered\r\n"));
    zel_UpdateManager::instance()->setMode(0);

    EXPECT_TRUE(customer.updateOrders(vc_String(L"SAP_BEST_UPDT"), objects({project})));

    EXPECT_EQ(sapFile("upd-request.txt"), loids("SUMLOIDS;SUM;LOID;RSNUM;STATUS\r\n"
                                                "<P1>;1;<P1>;700;\r\n<E>;1;<E>;900;\r\n<F>;1;<F>;800;\r\n"));
    EXPECT_EQ(text(F, "SAP_STATUS"), "ordered");
    EXPECT_EQ(text(S[1], "SAP_STATUS"), "");
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 0) << "notices stay off when they were off";
}

TEST_F(OrderUpdate, ASelectionWithoutOrderNumbersTouchesNoExchangeFile)
{
    set(P1, "SAP_RESNO", L"");
    sap("upd-request.txt", "an earlier request\r\n");

    EXPECT_TRUE(customer.updateOrders(vc_String(L"SAP_BEST_UPDT"), objects({P1})));

    EXPECT_EQ(sapFile("upd-request.txt"), "an earlier request\r\n");
    EXPECT_EQ(calls("upd"), "");
}

TEST_F(OrderUpdate, AnUpdateWithoutAnswerChangesNothingAndTurnsNoticesBackOn)
{
    set(P1, "SAP_RESNO", L"700");
    set(P1, "SAP_LAST_UPDATE", L"");
    zel_UpdateManager::instance()->setMode(1);

    EXPECT_FALSE(customer.updateOrders(vc_String(L"SAP_BEST_UPDT"), objects({P1})));

    EXPECT_EQ(text(P1, "SAP_LAST_UPDATE"), "");
    EXPECT_TRUE(hasMessage(L"INFO_SAP_CUSTOMER_NO_RESULT"));
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1);
}

}  // namespace sap_customer_flows_test
