// The reservation runs over stored pipes: which objects are sent and which
// leave the caller's collection, the request lines with and without
// summing, the bridge's run mode, the wait display and the values written
// back from the bridge's answer.

#include "sap_run_test_world.h"

#include "../../erp/tests/erp_pair_test_support.h"
#include "../../erp/tests/hostile_result_values.h"

namespace sap_reservations_test {

using saprun::Objects;
using Calls = std::vector<std::wstring>;

class SapReservations : public saprun::SapRunTest {
protected:
    void SetUp() override
    {
        SapRunTest::SetUp();
        define("SAP_QUANTITY", "ZEL-PIPE", 1);
        for (zel_PropertyObject* pipe : {P1, P2, E}) {
            set(pipe, "SAP_MATNO", L"M-100");
            set(pipe, "SAP_QUANTITY", L"2");
            set(pipe, "SAP_ORDERTEXT", L"");
        }
        set(P1, "PLANT_BMK", L"=A1");
        set(P2, "PLANT_BMK", L"=A2");
        set(E, "PLANT_BMK", L"=A3");
        set(P2, "SAP_QUANTITY", L"5");
    }
};

TEST_F(SapReservations, TheReservationNumberDecidesWhoIsSentAndTheCallerSeesTheShortenedCollection)
{
    struct Case {
        const wchar_t* number;  // null: no such property
        bool sent;
    } cases[] = {{L"999999999", true}, {L"0", true}, {L"-3", true}, {L"abc", true}, {L"12", false}, {nullptr, false}};
    for (const Case& c : cases) {
        zel_WorldObject* pipe = make("ZEL-PIPE", L"PIPE-X");
        if (c.number)
            set(pipe, "SAP_RESNO", c.number);
        parameters("SAPINI_RESERVE_CS", "LOID;MATNR");
        answer("LOID\n");
        Objects objects{pipe};
        EXPECT_TRUE(sap.createReservations(objects, 1));
        EXPECT_EQ(objects.count(), c.sent ? 1u : 0u) << (c.number ? vc_String(c.number).asChar() : "(none)");
    }
}

TEST_F(SapReservations, WithCommercialSplitEveryObjectIsALineAndTheAnswerGoesIntoTheObjectsItNames)
{
    set(P1, "SAP_RESNO", L"0");
    set(P2, "SAP_RESNO", L"999999999");
    set(E, "SAP_RESNO", L"12");
    set(P2, "SAP_QUANTITY", L"2");
    parameters("SAPINI_RESERVE_CS", "LOID;MATNR;MENGE;BMK");
    // One answer line for both pipes: the same values go into each; the
    // first two columns (the ids) are never written back.
    answer("LOID;MATNR;RSNUM;RSPOS\n" + loid(P1) + "," + loid(P2) + ";M-9;4711;0010\n");
    Objects objects{P1, P2, E};
    ASSERT_TRUE(sap.createReservations(objects, 1));

    EXPECT_EQ(objects.list(), (std::vector<zel_PropertyObject*>{P1, P2}));
    EXPECT_EQ(request(), "LOID;MATNR;MENGE;BMK\r\n" + loid(P1) + ";M-100;2;=A1\r\n" + loid(P2) + ";M-100;2;=A2\r\n");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"RES_CS"}));
    EXPECT_NE(bridgeLog().find("USER=anna\n"), std::string::npos) << bridgeLog();
    EXPECT_EQ(bridgeLog().find("PASS"), std::string::npos) << "no password among the arguments";
    for (zel_PropertyObject* pipe : {P1, P2}) {
        EXPECT_EQ(valueOf(pipe, "SAP_RESNO"), L"4711");
        EXPECT_EQ(valueOf(pipe, "SAP_MATNO"), L"M-100");
        EXPECT_EQ(valueOf(pipe, "SAP_POS"), L"");  // the pipes have no such property: nothing written
    }
    EXPECT_EQ(valueOf(E, "SAP_RESNO"), L"12");
    EXPECT_EQ(manager.calls, (Calls{wait(L"begin", L"WAIT_START_SAP_RESERVE"),
                                    wait(L"step 0", L"WAIT_START_SAP_RESERVE"), wait(L"step 2", L"WAIT_EXPORT_TO_SAP"),
                                    wait(L"step 3", L"WAIT_FOR_ERP"), wait(L"step 8", L"WAIT_READ_FROM_SAP"),
                                    wait(L"step 9", L"WAIT_SAP_ACTUAL_PRJ_DATA"), wait(L"end", L"WAIT_READY")}));
}

TEST_F(SapReservations, WithoutCommercialSplitEqualObjectsAreSummedIntoOneLineWithTheirMarkings)
{
    set(P1, "SAP_RESNO", L"0");
    set(P2, "SAP_RESNO", L"0");
    set(E, "SAP_RESNO", L"0");
    set(E, "SAP_MATNO", L"M-200");
    set(P1, "SAP_ORDERTEXT", L"");
    parameters("SAPINI_RESERVE_NCS", "MATNR;MENGE;BMK;TEXT");
    answer("SUMLOIDS;SUM;RSNUM\n" + loid(P1) + "," + loid(P2) + ";2;900\n" + loid(E) + ";1;901\n");
    Objects objects{P1, P2, E};
    ASSERT_TRUE(sap.createReservations(objects, 2));

    const std::string marked = "G\xc3\xbcltig f\xc3\xbcr Kennzeichnungsnummern: ";
    EXPECT_EQ(request(), "SUMLOIDS;SUM;MATNR;MENGE;BMK;TEXT\r\n" + loid(P1) + "," + loid(P2) + ";2;M-100;7;*;" +
                             marked + "=A1,=A2\r\n" + loid(E) + ";1;M-200;2;*;" + marked + "=A3\r\n");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"RES_NCS"}));
    EXPECT_EQ(valueOf(P1, "SAP_RESNO"), L"900");
    EXPECT_EQ(valueOf(P2, "SAP_RESNO"), L"900");
    EXPECT_EQ(valueOf(E, "SAP_RESNO"), L"901");
    EXPECT_EQ(manager.calls.at(2), wait(L"step 1", L"WAIT_SAP_SUM_OBJECTS"));
}

TEST_F(SapReservations, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    parameters("SAPINI_RESERVE_CS", "LOID;MATNR");
    for (const hostile::Cell& c : hostile::cells("SAP_MATNO")) {
        SCOPED_TRACE(c.cell);
        set(P1, "SAP_RESNO", L"0");
        set(P1, "SAP_MATNO", L"M-100");
        set(P1, "SAP_ORDERTEXT", L"before");
        answer("LOID;MATNR;TEXT\n" + loid(P1) + ";M-9;" + c.cell + "\n");
        Objects objects{P1};
        ASSERT_TRUE(sap.createReservations(objects, 1));
        EXPECT_EQ(valueOf(P1, "SAP_ORDERTEXT"), c.storedWide());
        EXPECT_EQ(valueOf(P1, "SAP_MATNO"), L"M-100");
    }
}

TEST_F(SapReservations, NothingLeftToSendEndsTheRunWithoutFilesOrBridge)
{
    parameters("SAPINI_RESERVE_CS", "LOID");
    Objects none{};
    EXPECT_TRUE(sap.createReservations(none, 1));
    EXPECT_FALSE(std::filesystem::exists(sapFile("req.txt")));
    EXPECT_EQ(bridgeLog(), "");
    EXPECT_EQ(manager.calls, (Calls{wait(L"begin", L"WAIT_START_SAP_RESERVE"),
                                    wait(L"step 0", L"WAIT_START_SAP_RESERVE"), wait(L"end", L"WAIT_READY")}));

    // An unknown kind reads and shows nothing.
    manager.calls.clear();
    Objects objects{P1};
    EXPECT_FALSE(sap.createReservations(objects, 3));
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(objects.count(), 1u);
}

TEST_F(SapReservations, ReservingTakesOrderedMaterialsWithoutPositionAndStartsTheBridgeEvenForNone)
{
    zel_WorldObject* noInfo = make("ZEL-PIPE", L"NO-INFO");
    zel_WorldObject* positioned = make("ZEL-PIPE", L"POSITIONED");
    zel_WorldObject* noMaterial = make("ZEL-PIPE", L"NO-MATERIAL");
    zel_WorldObject* ready = make("ZEL-PIPE", L"READY");
    for (zel_WorldObject* pipe : {noInfo, positioned, noMaterial, ready}) {
        set(pipe, "SAP_ORDERINFO", L"1");
        set(pipe, "SAP_POS", L"999999999");
        set(pipe, "SAP_MATNO", L"M-7");
        set(pipe, "SAP_QUANTITY", L"3");
        set(pipe, "PLANT_BMK", L"=B");
    }
    set(noInfo, "SAP_ORDERINFO", L"0");
    set(positioned, "SAP_POS", L"0010");
    set(noMaterial, "SAP_MATNO", L"");
    parameters("SAPINI_RESERVE", "MATNR;MENGE;BMK;POTX1");
    Objects objects{noInfo, positioned, noMaterial, ready};
    ASSERT_FALSE(sap.reserveMaterials(objects)) << "no answer from the bridge";
    EXPECT_EQ(objects.list(), (std::vector<zel_PropertyObject*>{ready}));
    EXPECT_EQ(request(), "SUMLOIDS;SUM;MATNR;MENGE;BMK;POTX1\r\n" + loid(ready) + ";1;M-7;3;=B;1\r\n");
    EXPECT_EQ(manager.calls.back(), wait(L"end", L"WAIT_READY"));

    Objects none{noInfo};
    EXPECT_FALSE(sap.reserveMaterials(none));
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(request(), "SUMLOIDS;SUM;MATNR;MENGE;BMK;POTX1\r\n");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"RES", "RES"}));
}

TEST_F(SapReservations, ABridgeThatCannotStartEndsTheWaitAndIsReportedWhileTheRequestStays)
{
    set(P1, "SAP_RESNO", L"0");
    parameters("SAPINI_RESERVE_CS", "LOID");
    Objects objects{P1};
    const std::string program = bridgeScript();
    std::filesystem::remove(program);
    EXPECT_FALSE(sap.createReservations(objects, 1));
    EXPECT_EQ(request(), "LOID\r\n" + loid(P1) + "\r\n");
    // The wait display is closed first, then the message is shown; nothing is read.
    const std::wstring message = L"message:" + zel_LangInterface::langStr(vc_String(L"INFO_ERROR_ON_PROGRAM")).wstr();
    EXPECT_EQ(manager.calls, (Calls{wait(L"begin", L"WAIT_START_SAP_RESERVE"),
                                    wait(L"step 0", L"WAIT_START_SAP_RESERVE"), wait(L"step 2", L"WAIT_EXPORT_TO_SAP"),
                                    wait(L"step 3", L"WAIT_FOR_ERP"), wait(L"end", L"WAIT_READY"), message}));
}

TEST_F(SapReservations, ItemsCarryUnitsAndTheProjectsDeliveryPointAndUnitsConvertOnTheWayBack)
{
    set(P1, "SAP_DELIVERY", L"DELIVERY_POINT");
    set(P2, "SAP_DELIVERY", L"NO_SUCH_POINT");
    set(project, "DELIVERY_POINT", L"Dock 4");
    set(P1, "DESCRIPTION", L"a;b");
    Objects objects{P1, P2};
    SapItemList items;
    sap.buildObjectItems(project, objects, vc_TokenString(vc_String(L"SAP_DELIVERY;LENGTH;UNIT;DESCRIPTION;NOSUCH")),
                         items);
    ASSERT_EQ(items.count(), 2u);
    using erppairs::Pairs;
    EXPECT_EQ(erppairs::pairsOf(items.at(0)),
              (Pairs{{L"Dock 4", L"SAP_DELIVERY"}, {L"1500", L"LENGTH", L"mm"}, {L"a;b", L"DESCRIPTION"}}));
    EXPECT_EQ(
        erppairs::pairsOf(items.at(1)),
        (Pairs{{L"NO_SUCH_POINT", L"SAP_DELIVERY"}, {L"2250", L"LENGTH", L"mm"}, {L"Return line", L"DESCRIPTION"}}));
    // The request carries the ";" of a value as "¦".
    ASSERT_TRUE(sap.writeMaterialRequest(2, nullptr, vc_String(sapFile("req.txt").c_str()),
                                         vc_String(L"SAP_DELIVERY;DESCRIPTION"), items));
    EXPECT_EQ(request(), "SAP_DELIVERY;DESCRIPTION\r\nDock 4;a\xC2\xA6"
                         "b\r\nNO_SUCH_POINT;Return line\r\n");
    SapMaterialExchange::clearItems(items);

    // Back: the first two entries are the ids; a unit converts into the definition's unit.
    items.append(erppairs::recordOf({{vc_String(loid(P1).c_str()).wstr(), L"SUMLOIDS"},
                                     {L"1", L"SUM"},
                                     {L"2", L"LENGTH", L"m"},
                                     {L"New", L"DESCRIPTION"},
                                     {L"x", L"NOSUCH"}}));
    items.append(new SapExchangeLine());
    sap.writeItemsToObjects(items);
    SapMaterialExchange::clearItems(items);
    EXPECT_DOUBLE_EQ(std::stod(valueOf(P1, "LENGTH")), 2000.0);
    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"New");
    EXPECT_EQ(valueOf(P1, "NOSUCH"), L"");
}

}  // namespace sap_reservations_test
